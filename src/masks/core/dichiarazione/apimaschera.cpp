/*
 * Lets callers reach the fields of the current mask form by id, without holding a form or field
 * pointer. No form is remembered here: the calls that need one ask MaskFormCorrente anew, so the
 * target follows whichever form is current at that moment. Field calls mostly go through campo and
 * conCampo, which turn a missing form or field into a null pointer or a skipped action, and the
 * getters then supply a fallback. Section, panel and ribbon calls pass straight to the form.
 */
#include "masks/core/dichiarazione/apimaschera.h"

#include "masks/core/definizione/conversione.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/finestra/maskobj.h"
#include "masks/core/anagrafica/serviziolookup.h"

namespace {

// The integer and text getters and the three value setters divert this id to the selection box
// before any field lookup; the other routines here treat it like any id.
constexpr int IdSelezione = 15;

TMaskForm *formCorrente()
{
    return MaskFormCorrente();
}

// Null has two causes, no form or no such field. Segnala reaches only the form's own lookup, so a
// missing form stays unreported.
TMaskObj *campo(int IdMask, bool Segnala)
{
    TMaskForm *f = formCorrente();
    return f ? f->GetMaskObj(IdMask, Segnala) : nullptr;
}

// Runs Fai on the field when it exists.
template <class F>
void conCampo(int IdMask, bool Segnala, F Fai)
{
    // Fai runs here, before conCampo returns, which is why the callers' lambdas may capture their
    // parameters by reference.
    if (TMaskObj *c = campo(IdMask, Segnala))
        Fai(*c);
}

} // namespace

TMaskObj *GetMaskObj(int IdMask, bool Segnala)
{
    return campo(IdMask, Segnala);
}

// Passes false because absence is a normal answer here and must not be reported.
bool EsisteMaskObj(int IdMask)
{
    return campo(IdMask, false) != nullptr;
}

int GetIdMaskByNomeCampo(const QString &NomeCampo)
{
    TMaskForm *f = formCorrente();
    return f ? f->Maschera().GetIdMaskByNomeCampo(NomeCampo) : -1;
}

// A missing form counts as insertion, whereas IsMaskFormRicalcolo answers false in that case.
bool IsMaskFormInserimento()
{
    TMaskForm *f = formCorrente();
    return !f || f->EditMode() == emInserimento;
}

bool IsMaskFormRicalcolo()
{
    TMaskForm *f = formCorrente();
    return f && f->Ricalcolo();
}

// The main window is tested first, so the list of forms is not asked for without one.
int ContaMaskFormAperte()
{
    return EsisteMainForm() ? int(ElencoMaskForm().size()) : 0;
}

// --- values

int GetMaskObjAsInteger(int IdMask, bool Segnala)
{
    TMaskForm *f = formCorrente();
    if (!f)
        return 0;
    // Text that is not a whole number becomes 0: " 12 " gives 12, "A12" gives 0. During a
    // recomputation that 0, typed or not, is replaced by CurrKey2.
    if (IdMask == IdSelezione) {
        bool ok = false;
        const int n = f->Stato().EditSelezione.Testo.trimmed().toInt(&ok);
        const int valore = ok ? n : 0;
        return valore == 0 && f->Ricalcolo() ? f->CurrKey2() : valore;
    }
    const TMaskObj *c = f->GetMaskObj(IdMask, Segnala);
    return c ? c->AsInteger() : 0;
}

TDecimale GetMaskObjAsDecimale(int IdMask, bool Segnala)
{
    const TMaskObj *c = campo(IdMask, Segnala);
    return c ? c->AsDecimale() : TDecimale();
}

void GetMaskObjAsString(int IdMask, bool Segnala, QString &Testo)
{
    // Cleared before any test, so the caller never keeps an old text when the form or the field is
    // missing.
    Testo.clear();
    TMaskForm *f = formCorrente();
    if (!f)
        return;
    // The selection text is returned as typed; only the integer getter and TestoMaskObj trim it.
    if (IdMask == IdSelezione) {
        Testo = f->Stato().EditSelezione.Testo;
        return;
    }
    if (const TMaskObj *c = f->GetMaskObj(IdMask, Segnala))
        Testo = c->AsString();
}

QString TestoMaskObj(int IdMask)
{
    QString t;
    GetMaskObjAsString(IdMask, true, t);
    return t.trimmed();
}

// Without a form the else branch is taken even for id 15, and conCampo then does nothing.
void SetMaskObjAsInteger(int IdMask, int Valore, bool Segnala)
{
    TMaskForm *f = formCorrente();
    if (f && IdMask == IdSelezione)
        f->SetTestoSelezione(QString::number(Valore));
    else
        conCampo(IdMask, Segnala, [Valore](TMaskObj &c) { c.SetAsInteger(Valore); });
}

void SetMaskObjAsDecimale(int IdMask, const TDecimale &Valore, bool Segnala)
{
    TMaskForm *f = formCorrente();
    // The 15 passed to TestoCifre is an argument of that call, not the selection id.
    if (f && IdMask == IdSelezione)
        f->SetTestoSelezione(Valore.TestoCifre(15));
    else
        conCampo(IdMask, Segnala, [&Valore](TMaskObj &c) { c.SetAsDecimale(Valore); });
}

void SetMaskObjAsString(int IdMask, const QString &Testo, bool Segnala)
{
    TMaskForm *f = formCorrente();
    if (f && IdMask == IdSelezione)
        f->SetTestoSelezione(Testo);
    else
        conCampo(IdMask, Segnala, [&Testo](TMaskObj &c) { c.SetAsString(Testo); });
}

// Both ends are included. With Segnala true each id missing between them is reported, so ranges
// with gaps call for false. Id 15 inside the range does not clear the selection box, because
// conCampo looks only for a field.
void ClearMaskObjs(int Da, int A, bool Segnala)
{
    if (!formCorrente())
        return;
    for (int id = Da; id <= A; ++id)
        conCampo(id, Segnala, [](TMaskObj &c) { c.SetAsString(QString()); });
}

// --- limits, lists and buttons

void SetMaskObjIntRange(int IdMask, int Min, int Max, bool Segnala)
{
    conCampo(IdMask, Segnala, [=](TMaskObj &c) { c.SetIntRange(Min, Max); });
}


void SetMaskObjStringRange(int IdMask, const QString &Min, const QString &Max, bool Segnala)
{
    conCampo(IdMask, Segnala, [&](TMaskObj &c) { c.SetStringRange(Min, Max); });
}

void SetFormaCodiceMaskObj(int IdMask, const TFormaCodice &Forma, bool Segnala)
{
    conCampo(IdMask, Segnala, [&](TMaskObj &c) { c.ImpostaFormaCodice(Forma); });
}

void AddItemComboBoxMaskObj(int IdMask, const QString &Valore, const QString &Descrizione, bool Segnala)
{
    conCampo(IdMask, Segnala, [&](TMaskObj &c) { c.AddItemComboBox(Valore, Descrizione); });
}

void ClearItemsComboBoxMaskObj(int IdMask, bool Segnala)
{
    conCampo(IdMask, Segnala, [](TMaskObj &c) { c.ClearItemsComboBox(); });
}

// The result is the button's number for later calls such as SetImageEditButtonMaskObj; a field of
// kind 0 is refused like a missing one.
int AddEditButtonMaskObj(int IdMask, quint16 Tasto, int ImageIndex, const QString &Hint, bool Segnala,
                         const QString &ChiaveBottone, const QString &Caption, bool Trasparente)
{
    TMaskObj *c = campo(IdMask, Segnala);
    if (!c || c->TipoInput() == 0)
        return -1;
    // AddEditButton takes hint, image and key in this order, unlike the parameters above; the two
    // numbers would swap without a compile error.
    return c->AddEditButton(Hint, ImageIndex, Tasto, ChiaveBottone, Caption, Trasparente);
}

int SetImageEditButtonMaskObj(int IdMask, int ImageIndex, int IndiceBottone)
{
    if (!formCorrente())
        return -1;
    TMaskObj *c = campo(IdMask, true);
    // The field method wants the button index first and the image second, the reverse of this
    // function's parameters.
    return c ? c->SetImageEditButton(IndiceBottone, ImageIndex) : -1;
}

int IndexEditButtonMaskObj(int IdMask, const QString &ChiaveBottone)
{
    if (!formCorrente())
        return -1;
    const TMaskObj *c = campo(IdMask, true);
    return c ? c->IndexEditButton(ChiaveBottone) : -1;
}

// Every listed field receives the same Query pointer and column name; a missing id is skipped and
// the rest still get theirs.
void AssignTabellaDiControlloMaskObjs(const QList<int> &IdMasks, TDataSet *Query, const QString &NomeCampo, bool Segnala)
{
    for (int id : IdMasks)
        conCampo(id, Segnala, [&](TMaskObj &c) { c.AssignTabellaDiControllo(Query, NomeCampo); });
}

void ViewTabellaDiControlloMaskObj(int IdMask, bool Segnala)
{
    conCampo(IdMask, Segnala, [](TMaskObj &c) { c.ViewTabellaDiControllo(); });
}

// Needs no current form: the code is resolved by GetDescrInput from the kind alone, not from a
// field.
void GetDescrizioneLookupMaskObj(int TipoInput, const QString &Codice, const QString &Predefinito, QString &Descrizione)
{
    GetDescrInput(TipoInput, Codice, Predefinito, Descrizione);
}

// --- state of fields

void AbilitaMaskObjs(const QList<int> &IdMasks, bool Abilita)
{
    for (int id : IdMasks)
        AbilitaMaskObj(id, Abilita);
}

void AbilitaMaskObj(int IdMask, bool Abilita)
{
    conCampo(IdMask, true, [Abilita](TMaskObj &c) {
        // Fields of kind 0 keep their state, so a list of ids may include them without effect.
        if (c.TipoInput() == 0)
            return;
        // The two flags are set together and always opposite: Abilita true gives read-only false
        // and enabled true.
        c.SetReadOnly(!Abilita);
        c.SetEnabled(Abilita);
    });
}

void SetVisibleMaskObjs(const QList<int> &IdMasks, bool Visibile, bool Segnala)
{
    for (int id : IdMasks)
        conCampo(id, Segnala, [Visibile](TMaskObj &c) { c.SetVisible(Visibile); });
}

void SetVisibleMaskObjRange(int Da, int A, bool Visibile, bool Segnala)
{
    // Leaves at once without a form, instead of trying each id in turn.
    if (!formCorrente())
        return;
    for (int id = Da; id <= A; ++id)
        conCampo(id, Segnala, [Visibile](TMaskObj &c) { c.SetVisible(Visibile); });
}

void SetObbligatorioMaskObjs(const QList<int> &IdMasks, bool Obbligatorio, bool Segnala)
{
    for (int id : IdMasks)
        conCampo(id, Segnala, [Obbligatorio](TMaskObj &c) { c.SetObbligatorio(Obbligatorio); });
}

// Walks the fields by position, 0 to NumeroCampi() - 1, not by id, so it needs no list of ids and
// reports nothing.
void ResetObbligatorioMaskObjs()
{
    TMaskForm *f = formCorrente();
    if (!f)
        return;
    for (int i = 0; i < f->Maschera().NumeroCampi(); ++i)
        f->Maschera().Campo(i)->SetObbligatorio(false);
}

void SetFocusMaskObj(int IdMask, bool Segnala)
{
    if (TMaskForm *f = formCorrente())
        f->SetFocusMaskObj(IdMask, Segnala);
}

void AvvisoMaskObj(int IdMask, const QString &Testo, bool Segnala)
{
    conCampo(IdMask, Segnala, [&Testo](TMaskObj &c) { c.Avvisa(Testo); });
}

// The form's refresh follows the change of mark, so that it sees the new state; it runs even when
// the field was not found.
void SegnalazioneMaskObj(int IdMask, const QString &Motivo, bool Segnala)
{
    conCampo(IdMask, Segnala, [&Motivo](TMaskObj &c) { c.Segnala(Motivo); });
    if (TMaskForm *f = formCorrente())
        f->AggiornaSegnalazioni();
}

// --- page groups, labels, information panel

bool SezioniVisibili(const QList<int> &Sezioni)
{
    TMaskForm *f = formCorrente();
    if (!f)
        return true;
    // A section the form does not know gives a null state and does not count as hidden; the first
    // hidden one decides the answer.
    for (int s : Sezioni)
        if (const TStatoPagina *p = f->GetStatoPagina(s); p && !p->Visibile)
            return false;
    return true;
}

void SetStatoSezioni(const QList<int> &Sezioni, bool Collassata, bool Visibile, bool CaptionVisibile)
{
    if (TMaskForm *f = formCorrente())
        for (int s : Sezioni)
            f->SetStatoPagina(s, Collassata, Visibile, CaptionVisibile);
}

// With Top 60 the label is placed at 18. The fourth value stays 0 here, while AddLabelRigaSezione
// puts the line number there.
TEtichettaSezione *AddLabelSezione(int Sezione, int Left, int Top, const QString &Caption, int FontSize,
                                   Qt::Alignment Allineamento, int Width, qint32 FontColor)
{
    TMaskForm *f = formCorrente();
    if (!f)
        return nullptr;
    // The page box begins under the group's header, 42 high.
    return f->AddLabelSezione(TEtichettaSezione{Sezione, Left, Top - 42, 0, Caption, FontSize, Allineamento, Width, FontColor});
}

TEtichettaSezione *AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize,
                                       Qt::Alignment Allineamento, int Width, qint32 FontColor)
{
    TMaskForm *f = formCorrente();
    if (!f)
        return nullptr;
    // 18 pixels per line from 6 in the layout's measures; the window puts it on the line itself.
    return f->AddLabelSezione(
        TEtichettaSezione{Sezione, Left, (Riga - 1) * 18 + 6, qMax(1, Riga), Caption, FontSize, Allineamento, Width, FontColor});
}

void SetCaptionLabelSezione(TEtichettaSezione *Etichetta, const QString &Caption)
{
    if (TMaskForm *f = formCorrente())
        f->SetCaptionEtichetta(Etichetta, Caption);
}

void DisplayInfoMask(bool Pulisci, const QString &Testo)
{
    if (TMaskForm *f = formCorrente())
        f->DisplayInfoMask(Pulisci, Testo);
}

// An empty list becomes an empty text, but the call is still made, so Pulisci reaches the form.
void DisplayInfoMaskArray(bool Pulisci, const QStringList &Righe)
{
    DisplayInfoMask(Pulisci, Righe.join(QLatin1Char('\n')));
}

void FocusDisplayInfoMask(const QString &Chiave)
{
    if (TMaskForm *f = formCorrente())
        f->FocusDisplayInfoMask(Chiave);
}

// --- ribbon buttons

void AbilitaBottoniMaskForm(const QList<quint8> &Bottoni, bool Abilitato)
{
    if (TMaskForm *f = formCorrente())
        for (quint8 b : Bottoni)
            f->AbilitaBottone(b, Abilitato);
}

// The bars are refreshed once, after the loop, because whether a bar has a visible item is known
// only when all the listed buttons are set.
void VisualizzaBottoniMaskForm(const QList<quint8> &Bottoni, bool Visibile)
{
    TMaskForm *f = formCorrente();
    if (!f)
        return;
    for (quint8 b : Bottoni)
        f->VisualizzaBottone(b, Visibile);
    f->AggiornaBarre();
}
