#pragma once
// Section modules on the real definitions: an archive with the edition's tables (both backends),
// the current declaration set to the first partnership, rows of the sections a module reads written
// straight into their tables, and the module run on the section's mask without window (TMaskForm)
// through the field API, so the fields' input kinds decide cents or whole euros.

#include "app/archiviodichiaranti.h"

#include "sections/core/moduli/campimaskform.h"
#include "sections/core/moduli/moduloquadro.h"

#include "database/core/sql/campi.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/servizi/eventi.h"
#include "masks/core/finestra/maschera.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/finestra/maskobj.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const TDecimale &Valore, std::ostream *os)
{
    *os << Valore.Testo().toStdString();
}

inline void PrintTo(const QString &Testo, std::ostream *os)
{
    *os << '"' << Testo.toStdString() << '"';
}

// Texts of a section's mask fields by id: what a case writes into them, or what it expects there.
using TValoriCampi = QList<std::pair<int, const char *>>;

inline TDecimale Dec(const char *Testo)
{
    return TDecimale::DaTesto(QString::fromLatin1(Testo));
}

// A module with its mask: the mask without window (TMaskForm, current while the fixture lives) and
// the module reaching its fields through the field API, as the frame gives them.
template <class TModulo>
struct TModuloSuMaschera {
    explicit TModuloSuMaschera(int IdRes) : Form(IsTabellaElementi(IdRes) ? tqElementi : tqSingolo), Maschera(Form.Maschera())
    {
        Form.SetCurrIdRes(IdRes);
        Form.SetCurrNomeTabella(GetNomeTabellaRes(IdRes));
        Form.SetRicalcolo(true);
        Form.CostruisciMaschera();
        Form.SetCurrKey1(PrgConf.CurrDich.CodFiscEsteso);
        Modulo.ImpostaCampi(&Campi);
    }
    int Evento(quint32 Msg, int Param = 0) { return Modulo.GestisciEvento(Msg, Param, 0); }
    // Take-over and calculation, as the mask raises them after loading a row.
    void Ricalcola()
    {
        Evento(MSG_DORIPRESA);
        Evento(MSG_CALCOLO);
    }
    // The element shown (the selection box, id 15).
    void Elemento(int Numero)
    {
        Form.SetCurrKey2(Numero);
        Form.SetTestoSelezione(QString::number(Numero));
    }
    TDecimale Importo(int IdMask) { return Campi.GetMaskObjAsDecimale(IdMask); }
    QString Testo(int IdMask) { return Campi.GetMaskObjAsString(IdMask); }
    // The text the control shows.
    QString Mostrato(int IdMask) { return Maschera.GetMaskObj(IdMask)->Testo(); }
    // The field's value list as the mask holds it: (code, description) in display order.
    QList<std::pair<QString, QString>> Voci(int IdMask)
    {
        QList<std::pair<QString, QString>> voci;
        const TMaskObj *campo = Maschera.GetMaskObj(IdMask);
        for (int i = 1; campo && i <= campo->GetCountComboBox(); ++i)
            voci.append({campo->GetValoreComboBox(i, QString()), campo->GetDescrizioneComboBox(i, QString())});
        return voci;
    }
    QStringList Codici(int IdMask)
    {
        QStringList codici;
        for (const auto &[codice, descrizione] : Voci(IdMask))
            codici << codice;
        return codici;
    }
    // The captions of the labels the module added, and the lines of the information panel.
    QStringList Etichette() const
    {
        QStringList testi;
        for (const TEtichettaSezione &e : Form.EtichetteSezione())
            testi << e.Caption;
        return testi;
    }
    QStringList Info() const { return Form.Stato().InfoRighe; }

    TMaskFormCorrente Precedente{false};
    TMaskForm Form;
    TMaschera &Maschera;
    TCampiMaskForm Campi;
    TModulo Modulo;
};

// The archive and the current declaration.
class TProvaQuadroDb : public TProvaConSessione {
protected:
    void SetUp() override
    {
        TProvaConSessione::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PrgConf.CurrDich.CodFiscReale = CfSocieta;
        PrgConf.CurrDich.CodFiscEsteso = CfSocieta;
    }
    // A row of the current declaration (element Elemento of an element section) with the values.
    static void Semina(int IdRes, const QList<std::pair<const char *, QVariant>> &Valori, int Elemento = 0)
    {
        QStringList campi = {QStringLiteral("key1")};
        QVariantList valori = {PrgConf.CurrDich.CodFiscEsteso};
        if (IsTabellaElementi(IdRes)) {
            campi << QStringLiteral("key2");
            valori << Elemento;
        }
        for (const auto &[c, v] : Valori) {
            campi << QString::fromLatin1(c);
            valori << v;
        }
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(IdRes), campi, valori)) << IdRes;
    }
};
