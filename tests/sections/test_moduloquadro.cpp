// The section module frame: the dispatch table from events to routines and modes, the answers the
// mask reads, a failing save check, a module without a mask.

#include "campidiprova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "sections/core/moduli/moduloquadro.h"

#include "foundation/aiutitest.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records each routine reached with its arguments.
class TModuloFinto : public TModuloQuadro {
public:
    // The base gets section number 40, which the failing-check test later looks for in the log as
    // "Quadro: 40". Click only fixes what RiceveClick answers, so one class plays modules with and
    // without clickable fields.
    explicit TModuloFinto(bool Click = false) : TModuloQuadro(40), m_click(Click) {}
    QStringList Chiamate;
    bool RispostaCampo = false;
    int RispostaControllo = 0;
    // When true, ControlloSalvataggio throws after recording its call, so RispostaControllo is
    // never returned.
    bool ControlloFallisce = false;

    void Imposta() override { Chiamate << QStringLiteral("Imposta"); }
    void ImpostaDopoAvvio() override { Chiamate << QStringLiteral("ImpostaDopoAvvio"); }
    void ValoriPredefiniti() override { Chiamate << QStringLiteral("ValoriPredefiniti"); }
    void Ripresa() override { Chiamate << QStringLiteral("Ripresa"); }
    void Calcolo() override { Chiamate << QStringLiteral("Calcolo"); }
    int DopoSalvataggio() override
    {
        Chiamate << QStringLiteral("DopoSalvataggio");
        return RispostaDopo;
    }
    // Const, so it cannot append to Chiamate: asking about the transaction leaves no trace in the
    // recorded calls.
    bool SalvaInTransazione() const override { return Transazione; }
    int RispostaDopo = 0;
    bool Transazione = false;
    int ControlloSalvataggio() override
    {
        Chiamate << QStringLiteral("ControlloSalvataggio");
        if (ControlloFallisce)
            GeneraEccezione(QStringLiteral("Divisione per zero"));
        return RispostaControllo;
    }
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override
    {
        // Id, value and numeric mode go into one string, so a single comparison checks all three:
        // entering field 150 with value 7 gives "Campo 150 7 modo 0".
        Chiamate << QStringLiteral("Campo %1 %2 modo %3").arg(IdMask).arg(Valore).arg(int(Modo));
        return RispostaCampo;
    }
    bool RiceveClick() const override { return m_click; }
    using TModuloQuadro::Campi;

private:
    bool m_click;
};

TEST(ModuloQuadro, OgniEventoRaggiungeLaSuaRoutine)
{
    // The expected strings also pin the numeric values of TModoCampo, 0 for entering up to 4 for a
    // click. Saving and deleting share DopoSalvataggio, so that routine appears twice.
    const std::pair<quint32, const char *> attesi[] = {
        {MSG_INIT_MASK_FORM, "Imposta"},
        {MSG_AFTER_INIT_MASK_FORM, "ImpostaDopoAvvio"},
        {MSG_ON_ENTER, "Campo 150 7 modo 0"},
        {MSG_ON_EXIT, "Campo 150 7 modo 1"},
        {MSG_ON_KEY_DOWN, "Campo 150 7 modo 2"},
        {MSG_ON_CLICK_EDIT_BUTTON, "Campo 150 7 modo 3"},
        {MSG_ON_CLICK, "Campo 150 7 modo 4"},
        {MSG_ON_SAVE_DB, "ControlloSalvataggio"},
        {MSG_ON_AFTER_SAVE_DB, "DopoSalvataggio"},
        {MSG_ON_AFTER_DELETE_DB, "DopoSalvataggio"},
        {MSG_SETUP_CAMPI, "ValoriPredefiniti"},
        {MSG_DORIPRESA, "Ripresa"},
        {MSG_CALCOLO, "Calcolo"},
    };
    // The sweep also covers numbers absent from the table, whose expected list stays empty. An
    // event in this range that starts reaching a recording routine therefore fails here until it
    // gets a row.
    for (quint32 evento = 0; evento <= 300; ++evento) {
        // A fresh module for each event keeps Chiamate down to that event's calls. It accepts
        // clicks, otherwise the MSG_ON_CLICK row could not match.
        TModuloFinto modulo(true);
        EXPECT_EQ(modulo.GestisciEvento(evento, 150, 7), 0) << evento;
        QStringList atteso;
        for (const auto &[e, routine] : attesi)
            if (e == evento)
                atteso << QString::fromLatin1(routine);
        // Comparing whole lists catches a routine called twice or an extra one, as well as a
        // missing call.
        EXPECT_EQ(modulo.Chiamate, atteso) << evento;
    }
    // deletions, the save of a hidden run, an empty section, menus, duplicates: 0 without the module
    TModuloFinto modulo;
    // With a nonzero answer, an event wrongly routed to the save check would show in the result as
    // well as in Chiamate.
    modulo.RispostaControllo = 2;
    for (quint32 evento : std::initializer_list<quint32>{MSG_ON_DELETE_DB, MSG_ON_SAVE_DB_RICALCOLO, MSG_ON_QUADRO_VUOTO,
                           MSG_ON_MENU, MSG_IF_ESEGUI_RICALCOLO, 156})
        EXPECT_EQ(modulo.GestisciEvento(evento, 1, 1), 0) << evento;
    EXPECT_TRUE(modulo.Chiamate.isEmpty());
}

TEST(ModuloQuadro, RisposteLetteDallaMaschera)
{
    TModuloFinto modulo;
    modulo.RispostaCampo = true;
    // only entering a field makes it read-only; the other modes' answers mean nothing
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_ENTER, 105, 0), 1);
    for (quint32 evento : {MSG_ON_EXIT, MSG_ON_KEY_DOWN, MSG_ON_CLICK_EDIT_BUTTON})
        EXPECT_EQ(modulo.GestisciEvento(evento, 105, 0), 0) << evento;
    // a module without clickable fields never hears of a click
    modulo.Chiamate.clear();
    // RispostaCampo is still true, so the empty list is what proves that GestioneCampo was skipped
    // and not merely its answer dropped.
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_CLICK, 105, 0), 0);
    EXPECT_TRUE(modulo.Chiamate.isEmpty());
    modulo.RispostaCampo = false;
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_ENTER, 105, 0), 0);
    // the check's answer passes: 2 refuses the save
    modulo.RispostaControllo = 2;
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_SAVE_DB, 0, 0), 2);
    // a transaction only for a module that asks; after saving, 2 rolls it back (not after deleting)
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_SAVE_DB_INIT_TRANSACTION, 0, 0), 0);
    modulo.Transazione = true;
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_SAVE_DB_INIT_TRANSACTION, 0, 0), 1);
    modulo.RispostaDopo = 2;
    // Both events run DopoSalvataggio, which answers 2 each time; the frame passes that on after a
    // save and returns 0 after a deletion.
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_AFTER_SAVE_DB, 0, 0), 2);
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_AFTER_DELETE_DB, 0, 0), 0);
}

TEST(ModuloQuadro, UnControlloCheFallisceERegistratoEIlSalvataggioProcede)
{
    QTemporaryDir cartella;
    TAvviata avviata;
    TMessaggiScriptati host;
    // The log path is global state: it points into the temporary folder for this test and is
    // cleared at the end, so later tests do not inherit a path to a deleted folder.
    PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog_KQW_" EDIZIONE_ANNO ".txt"));
    TModuloFinto modulo;
    modulo.ControlloFallisce = true;
    // Had the check returned normally, this 2 would have refused the save. The 0 expected below
    // can thus only come from the handling of the exception.
    modulo.RispostaControllo = 2;
    EXPECT_EQ(modulo.GestisciEvento(MSG_ON_SAVE_DB, 0, 0), 0);
    // The failure is shown to the user exactly once, besides being written to the log.
    ASSERT_EQ(host.Mostrati.size(), 1);
    QFile log(PrgConf.NomeFileLogEccezioni);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString testo = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(testo.contains(QStringLiteral("ControlloSalvataggio"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Divisione per zero"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Quadro: 40"))) << testo.toStdString();
    PrgConf.NomeFileLogEccezioni.clear();
}

TEST(ModuloQuadro, SenzaMascheraNonLeggeNulla)
{
    TModuloFinto modulo;
    // With no mask behind it the write of 5 is dropped without an error, and reading the same
    // field gives a default TDecimale.
    modulo.Campi().SetMaskObjAsDecimale(201, 5);
    EXPECT_EQ(modulo.Campi().GetMaskObjAsDecimale(201), TDecimale());
    EXPECT_TRUE(modulo.Campi().IsMaskFormInserimento());
}

} // namespace
