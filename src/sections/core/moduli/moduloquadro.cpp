/*
 * Turns the numbered events of a section's mask into calls on the virtual routines of its module,
 * and keeps the process-wide register of functions that create such modules. Registration files a
 * creator under its section number, and a later lookup hands back a copy of it. The module made by
 * it is given the mask's fields through ImpostaCampi, then GestisciEvento finds each event in one
 * static table, runs the matching routine and reduces its result to one int. While no fields are
 * set, field calls land on a shared object that does nothing.
 */
#include "sections/core/moduli/moduloquadro.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/eventi.h"

#include <QHash>

namespace {

// A module without fields (no mask raised an event yet) reads nothing and writes nowhere, as the
// field API does without a current mask.
class TSenzaCampi : public TCampiQuadro {
public:
    int GetMaskObjAsInteger(int) override { return 0; }
    QString GetMaskObjAsString(int) override { return {}; }
    void SetMaskObjAsInteger(int, int) override {}
    void SetMaskObjAsString(int, const QString &) override {}
    void ClearItemsComboBoxMaskObj(int) override {}
    void AddItemComboBoxMaskObj(int, const QString &, const QString &) override {}
    void SetMaskObjStringRange(int, const QString &, const QString &) override {}
    void AddEditButtonMaskObj(int, int, int, const QString &) override {}
    void SetVisibleMaskObjs(const QList<int> &, bool) override {}
    void SetVisibleMaskObjRange(int, int, bool) override {}
    void SetStatoSezioni(const QList<int> &, bool, bool, bool) override {}
    void AssignIdMaskToAnagrUnica(const QStringList &, const QList<int> &) override {}
    void SetFocusMaskObj(int) override {}
    void DisplayInfoMask(bool, const QString &) override {}
    bool IsMaskFormInserimento() override { return true; }
    QString ChiaveDichiarazione() override { return {}; }
    void CompilaDatiNascitaDaCodFisc(int, int, int, int, int, int, int) override {}
    void VediTabella(const QString &, const QString &, int, int, int) override {}
};

// One instance can serve every module because the class holds no state.
TSenzaCampi senzaCampi;

// The map is a local static because registration objects in other source files fill it during
// static initialization, whose order across files is not fixed. The first call builds it,
// whichever file comes first.
QHash<int, TCreaModuloQuadro> &moduliRegistrati()
{
    static QHash<int, TCreaModuloQuadro> moduli;
    return moduli;
}

} // namespace

// Keeps one creator per section number. With 7 already present, a second call for 7 ends the
// program in qFatal, so the insert never replaces an earlier creator.
void RegistraModuloQuadro(int Numero, TCreaModuloQuadro Crea)
{
    // a programming error found when the library loads
    if (moduliRegistrati().contains(Numero))
        qFatal("Modulo del quadro %d registrato due volte", Numero);
    moduliRegistrati().insert(Numero, std::move(Crea));
}

// An unregistered number gives an empty function and adds no entry to the map, so test the result
// before calling it.
TCreaModuloQuadro ModuloQuadroRegistrato(int Numero)
{
    return moduliRegistrati().value(Numero);
}

const QList<TVoceSmistamento> &SmistamentoEventiQuadro()
{
    static const QList<TVoceSmistamento> tabella = {
        {MSG_INIT_MASK_FORM, TRoutineQuadro::Imposta, TModoCampo::Entrata},
        {MSG_AFTER_INIT_MASK_FORM, TRoutineQuadro::ImpostaDopoAvvio, TModoCampo::Entrata},
        {MSG_ON_ENTER, TRoutineQuadro::Campo, TModoCampo::Entrata},
        {MSG_ON_EXIT, TRoutineQuadro::Campo, TModoCampo::Uscita},
        {MSG_ON_KEY_DOWN, TRoutineQuadro::Campo, TModoCampo::Tasto},
        {MSG_ON_CLICK_EDIT_BUTTON, TRoutineQuadro::Campo, TModoCampo::Bottone},
        {MSG_ON_CLICK, TRoutineQuadro::Campo, TModoCampo::Click},
        {MSG_ON_SAVE_DB_INIT_TRANSACTION, TRoutineQuadro::Transazione, TModoCampo::Entrata},
        {MSG_ON_SAVE_DB, TRoutineQuadro::Controllo, TModoCampo::Entrata},
        {MSG_ON_AFTER_SAVE_DB, TRoutineQuadro::DopoSalvataggio, TModoCampo::Entrata},
        {MSG_ON_AFTER_DELETE_DB, TRoutineQuadro::DopoSalvataggio, TModoCampo::Entrata},
        {MSG_SETUP_CAMPI, TRoutineQuadro::Predefiniti, TModoCampo::Entrata},
        {MSG_DORIPRESA, TRoutineQuadro::Ripresa, TModoCampo::Entrata},
        {MSG_CALCOLO, TRoutineQuadro::Calcolo, TModoCampo::Entrata},
    };
    return tabella;
}

TModuloQuadro::TModuloQuadro(int NumeroQuadro) : m_numero(NumeroQuadro) {}

TModuloQuadro::~TModuloQuadro() = default;

void TModuloQuadro::ImpostaCampi(TCampiQuadro *Campi)
{
    m_campi = Campi;
}

// The pointer is tested at each call, so a new ImpostaCampi takes effect at once and a null one
// brings back the empty fields.
TCampiQuadro &TModuloQuadro::Campi()
{
    return m_campi ? *m_campi : senzaCampi;
}

bool TModuloQuadro::GestioneCampo(int, int, TModoCampo)
{
    return false;
}

int TModuloQuadro::GestisciEvento(quint32 Msg, int Param, int Valore)
{
    // every event but the one after the write comes after the save's transaction ended
    if (Msg != MSG_ON_AFTER_SAVE_DB)
        SalvataggioConcluso();
    // SalvataggioConcluso has already run here even for an event the table lacks; such an event
    // matches no row and answers 0.
    for (const TVoceSmistamento &v : SmistamentoEventiQuadro()) {
        if (v.Evento != Msg)
            continue;
        switch (v.Routine) {
        case TRoutineQuadro::Imposta: Imposta(); return 0;
        case TRoutineQuadro::ImpostaDopoAvvio: ImpostaDopoAvvio(); return 0;
        case TRoutineQuadro::Campo:
            // A click the module did not ask for ends here without reaching GestioneCampo. In the
            // other modes the routine runs and its answer is then filtered: true on Entrata gives
            // 1, true on Uscita gives 0.
            if (v.Modo == TModoCampo::Click && !RiceveClick())
                return 0;
            // only the answer on entering means something to the mask
            return GestioneCampo(Param, Valore, v.Modo) && v.Modo == TModoCampo::Entrata ? 1 : 0;
        case TRoutineQuadro::Controllo:
            // A check that fails by an error does not refuse the save, but the error is reported
            // and logged, with the section, instead of vanishing.
            try {
                return ControlloSalvataggio();
            } catch (const EAbort &) {
                // This handler must stay ahead of the general one, so that EAbort reaches the
                // caller of GestisciEvento instead of being reported and turned into 0.
                throw;
            } catch (...) {
                ViewEccezione(QStringLiteral("ControlloSalvataggio"),
                              {QStringLiteral("Quadro: ") + QString::number(m_numero)});
                return 0;
            }
        case TRoutineQuadro::Transazione: return SalvaInTransazione() ? 1 : 0;
        case TRoutineQuadro::DopoSalvataggio: {
            // The routine runs for both events, but its answer counts only after a write: 2 stays
            // 2 there and becomes 0 after a delete.
            const int risposta = DopoSalvataggio();
            return Msg == MSG_ON_AFTER_SAVE_DB ? risposta : 0;
        }
        case TRoutineQuadro::Predefiniti: ValoriPredefiniti(); return 0;
        case TRoutineQuadro::Ripresa: Ripresa(); return 0;
        case TRoutineQuadro::Calcolo: Calcolo(); return 0;
        }
    }
    return 0;
}
