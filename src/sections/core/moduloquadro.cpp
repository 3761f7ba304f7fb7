/*
 * Runs a section module from its mask's events and, while name checking is on, records the field
 * ids the module uses without having declared them. Creators are registered by section number;
 * each module then owns a TCampiDichiarati, which stands between its code and the mask's real
 * fields. An event enters through GestisciEvento, the static table selects a virtual routine, and
 * that routine's field calls go through Campi, where ids are checked and then forwarded.
 * CampiModulo reaches the same fields without the check. With no real fields set, both paths end
 * at a shared object that does nothing.
 */
#include "sections/core/moduloquadro.h"

#include "foundation/core/eccezioni.h"
#include "foundation/core/eventi.h"

#include <QHash>

namespace {

// A module without fields (no mask raised an event yet) reads nothing and writes nowhere, as the
// field API does without a current mask.
class TSenzaCampi : public TCampiQuadro {
public:
    int GetMaskObjAsInteger(int) override { return 0; }
    double GetMaskObjAsFloat(int) override { return 0; }
    QString GetMaskObjAsString(int) override { return {}; }
    void SetMaskObjAsInteger(int, int) override {}
    void SetMaskObjAsFloat(int, double) override {}
    void SetMaskObjAsString(int, const QString &) override {}
    void ClearItemsComboBoxMaskObj(int) override {}
    void AddItemComboBoxMaskObj(int, const QString &, const QString &) override {}
    void SetMaskObjStringRange(int, const QString &, const QString &) override {}
    void SetMaskObjFloatRange(int, double, double) override {}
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

// Calls not overridden above, such as EsisteMaskObj and IsMaskFormRicalcolo, keep the behaviour of
// TCampiQuadro itself.
TSenzaCampi senzaCampi;

// Built on first use, so that registration objects in other source files can fill it during static
// initialization in whatever order those files are initialized.
QHash<int, TCreaModuloQuadro> &moduliRegistrati()
{
    static QHash<int, TCreaModuloQuadro> moduli;
    return moduli;
}

} // namespace

// A number can be registered once: if 7 is present, a second 7 stops the program before the insert
// could replace the first creator.
void RegistraModuloQuadro(int Numero, TCreaModuloQuadro Crea)
{
    // a programming error found when the library loads
    if (moduliRegistrati().contains(Numero))
        qFatal("Modulo del quadro %d registrato due volte", Numero);
    moduliRegistrati().insert(Numero, std::move(Crea));
}

// An empty declaration: HaId answers false for every id, so a module given this one has each
// checked id recorded while the check is on. It is static so that the returned reference stays
// valid.
const TNomiQuadro &NomiModuloSezione()
{
    static const TNomiQuadro nessuno;
    return nessuno;
}

// The lookup returns a copy of the creator, or an empty function for an unknown number, which the
// caller must test before calling.
TCreaModuloQuadro ModuloQuadroRegistrato(int Numero)
{
    return moduliRegistrati().value(Numero);
}

// Five events share the Campo routine and are told apart by the mode. The two events that lead to
// DopoSalvataggio carry the same mode, so GestisciEvento tells them apart by the event number.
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

// The fields as the module sees them: every id is checked against the declaration (while the
// check is on) and then passed to the mask's fields.
class TModuloQuadro::TCampiDichiarati : public TCampiQuadro {
public:
    // Only the reference is stored, because the module is still under construction when this runs
    // and its members must not be read yet.
    TCampiDichiarati(const TModuloQuadro &Modulo) : m_modulo(Modulo) {}
    // Set by ImpostaCampi and not deleted here; null means that no mask is attached.
    TCampiQuadro *Reali = nullptr;

    int GetMaskObjAsInteger(int Id) override { return c(Id).GetMaskObjAsInteger(Id); }
    double GetMaskObjAsFloat(int Id) override { return c(Id).GetMaskObjAsFloat(Id); }
    QString GetMaskObjAsString(int Id) override { return c(Id).GetMaskObjAsString(Id); }
    void SetMaskObjAsInteger(int Id, int V) override { c(Id).SetMaskObjAsInteger(Id, V); }
    void SetMaskObjAsFloat(int Id, double V) override { c(Id).SetMaskObjAsFloat(Id, V); }
    void SetMaskObjAsString(int Id, const QString &T) override { c(Id).SetMaskObjAsString(Id, T); }
    void ClearItemsComboBoxMaskObj(int Id) override { c(Id).ClearItemsComboBoxMaskObj(Id); }
    void AddItemComboBoxMaskObj(int Id, const QString &V, const QString &D) override { c(Id).AddItemComboBoxMaskObj(Id, V, D); }
    void SetMaskObjStringRange(int Id, const QString &Min, const QString &Max) override
    {
        c(Id).SetMaskObjStringRange(Id, Min, Max);
    }
    void SetMaskObjFloatRange(int Id, double Min, double Max) override { c(Id).SetMaskObjFloatRange(Id, Min, Max); }
    void AddEditButtonMaskObj(int Id, int Tasto, int Immagine, const QString &Hint) override
    {
        c(Id).AddEditButtonMaskObj(Id, Tasto, Immagine, Hint);
    }
    void SetVisibleMaskObjs(const QList<int> &Ids, bool V) override
    {
        // Each id is checked singly, but the list is forwarded whole, undeclared ids included: the
        // check records and does not filter.
        for (int id : Ids)
            verifica(id);
        reali().SetVisibleMaskObjs(Ids, V);
    }
    void SetVisibleMaskObjRange(int Da, int A, bool V) override
    {
        // Both ends are included, so 10 to 12 checks 10, 11 and 12, and a gap in the declaration
        // inside the run is recorded. If Da is greater than A nothing is checked, yet the call is
        // still forwarded.
        for (int id = Da; id <= A; ++id)
            verifica(id);
        reali().SetVisibleMaskObjRange(Da, A, V);
    }
    // The list holds section numbers, not field ids, so it must not go through verifica.
    void SetStatoSezioni(const QList<int> &S, bool Coll, bool Vis, bool Cap) override { reali().SetStatoSezioni(S, Coll, Vis, Cap); }
    void AssignIdMaskToAnagrUnica(const QStringList &Nomi, const QList<int> &Ids) override
    {
        for (int id : Ids)
            verifica(id);
        // Registry columns are looked up under IdRes 0, so a module has to declare them in an
        // entry with that number. A missing one is recorded and the assignment still goes ahead.
        for (const QString &n : Nomi)
            if (VerificaNomiQuadriAbilitata() && !m_modulo.Nomi().HaColonna(0, n))
                RegistraNomeNonDichiarato(QStringLiteral("quadro %1: colonna %2 dell'anagrafica non dichiarata")
                                              .arg(m_modulo.NumeroQuadro()).arg(n));
        reali().AssignIdMaskToAnagrUnica(Nomi, Ids);
    }
    void SetFocusMaskObj(int Id) override { c(Id).SetFocusMaskObj(Id); }
    void DisplayInfoMask(bool Pulisci, const QString &Testo) override { reali().DisplayInfoMask(Pulisci, Testo); }
    bool IsMaskFormInserimento() override { return reali().IsMaskFormInserimento(); }
    QString ChiaveDichiarazione() override { return reali().ChiaveDichiarazione(); }
    int AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize, qint32 Colore) override
    {
        return reali().AddLabelRigaSezione(Sezione, Left, Riga, Caption, FontSize, Colore);
    }
    void SetCaptionLabelSezione(int Etichetta, const QString &Caption) override { reali().SetCaptionLabelSezione(Etichetta, Caption); }
    bool EsisteMaskObj(int Id) override { return c(Id).EsisteMaskObj(Id); }
    bool IsMaskFormRicalcolo() override { return reali().IsMaskFormRicalcolo(); }
    int AddEditButtonChiaveMaskObj(int Id, int Immagine, const QString &Chiave, const QString &Caption, const QString &Hint) override
    {
        return c(Id).AddEditButtonChiaveMaskObj(Id, Immagine, Chiave, Caption, Hint);
    }
    int IndexEditButtonMaskObj(int Id, const QString &Chiave) override { return c(Id).IndexEditButtonMaskObj(Id, Chiave); }
    void SetImageEditButtonMaskObj(int Id, int Immagine, int Indice) override { c(Id).SetImageEditButtonMaskObj(Id, Immagine, Indice); }
    void AbilitaMaskObjs(const QList<int> &Ids, bool Abilita) override
    {
        for (int id : Ids)
            verifica(id);
        reali().AbilitaMaskObjs(Ids, Abilita);
    }
    void AssegnaTabellaDiControllo(const QList<int> &Ids, const QString &Tabella, const QString &Colonna, const QStringList &Codici) override
    {
        for (int id : Ids)
            verifica(id);
        reali().AssegnaTabellaDiControllo(Ids, Tabella, Colonna, Codici);
    }
    void VediTabellaDiControllo(int Id) override { c(Id).VediTabellaDiControllo(Id); }
    void CompilaDatiNascitaDaCodFisc(int Cf, int Cognome, int Nome, int Provincia, int Comune, int Sesso, int Data) override
    {
        // A zero or negative id is skipped by the check and passed on unchanged, so a caller can
        // leave out one of the seven fields without creating a record.
        for (int id : {Cf, Cognome, Nome, Provincia, Comune, Sesso, Data})
            if (id > 0)
                verifica(id);
        reali().CompilaDatiNascitaDaCodFisc(Cf, Cognome, Nome, Provincia, Comune, Sesso, Data);
    }
    void VediTabella(const QString &Tabella, const QString &Titolo, int Id, int Id2, int NumeroCampo) override
    {
        // The second field is optional in the same way, while Id is checked whatever its value.
        if (Id2 > 0)
            verifica(Id2);
        c(Id).VediTabella(Tabella, Titolo, Id, Id2, NumeroCampo);
    }

private:
    // The target is chosen again at each call, so a change made by ImpostaCampi reaches code that
    // already holds the reference from Campi.
    TCampiQuadro &reali() { return Reali ? *Reali : senzaCampi; }
    void verifica(int Id)
    {
        // 15 is the mask's selection box (the element number), not a field of the definition
        if (VerificaNomiQuadriAbilitata() && Id != IdSelezioneMaschera && !m_modulo.Nomi().HaId(Id))
            RegistraNomeNonDichiarato(QStringLiteral("quadro %1: IdMask %2 non dichiarato").arg(m_modulo.NumeroQuadro()).arg(Id));
    }
    // Checks the id, then returns the real fields. An undeclared id still reaches the mask, so the
    // module behaves the same with the check on or off, apart from the record.
    TCampiQuadro &c(int Id)
    {
        verifica(Id);
        return reali();
    }
    const TModuloQuadro &m_modulo;
};

// Passing *this from the initializer list works because TCampiDichiarati only binds a reference to
// it; the names are first read when a field call is checked.
TModuloQuadro::TModuloQuadro(int NumeroQuadro, const TNomiQuadro &Nomi)
    : m_numero(NumeroQuadro), m_nomi(Nomi), m_campi(std::make_unique<TCampiDichiarati>(*this))
{
}

// Defined in this file because TCampiDichiarati is complete only here, and destroying the object
// held by m_campi needs the complete type.
TModuloQuadro::~TModuloQuadro() = default;

// Changes only the target behind the wrapper, so references from Campi stay good, while one
// obtained earlier from CampiModulo still points to the previous fields.
void TModuloQuadro::ImpostaCampi(TCampiQuadro *Campi)
{
    m_campi->Reali = Campi;
}

TCampiQuadro &TModuloQuadro::Campi()
{
    return *m_campi;
}

// Bypasses TCampiDichiarati, so ids used through this reference are never compared with the
// declaration.
TCampiQuadro &TModuloQuadro::CampiModulo()
{
    return m_campi->Reali ? *m_campi->Reali : senzaCampi;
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
    // By now SalvataggioConcluso has run for every event but the one after a write, including
    // events without a row, so an override must cope with having nothing to release.
    for (const TVoceSmistamento &v : SmistamentoEventiQuadro()) {
        if (v.Evento != Msg)
            continue;
        switch (v.Routine) {
        case TRoutineQuadro::Imposta: Imposta(); return 0;
        case TRoutineQuadro::ImpostaDopoAvvio: ImpostaDopoAvvio(); return 0;
        case TRoutineQuadro::Campo:
            // Unrequested clicks stop here. Otherwise GestioneCampo stands first in the condition
            // below and so runs in each mode, even though its answer is used only on Entrata: true
            // on Tasto still gives 0.
            if (v.Modo == TModoCampo::Click && !RiceveClick())
                return 0;
            // only the answer on entering means something to the mask
            return GestioneCampo(Param, Valore, v.Modo) && v.Modo == TModoCampo::Entrata ? 1 : 0;
        case TRoutineQuadro::Controllo:
            // A check that fails by an error does not refuse the save, but the error is reported
            // and logged, with the section, instead of vanishing.
            try {
                // The check's own number goes back unchanged, so a 2 refuses the save; an
                // exception other than EAbort ends as 0 and lets it proceed.
                return ControlloSalvataggio();
            } catch (const EAbort &) {
                // Rethrown so that an abort is not mistaken for a failed check; the general
                // handler would swallow it if it came first.
                throw;
            } catch (...) {
                ViewEccezione(QStringLiteral("ControlloSalvataggio"),
                              {QStringLiteral("Quadro: ") + QString::number(m_numero)});
                return 0;
            }
        case TRoutineQuadro::Transazione: return SalvaInTransazione() ? 1 : 0;
        case TRoutineQuadro::DopoSalvataggio: {
            // Called after both a write and a delete, but an answer of 2 following a delete is
            // returned as 0.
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
