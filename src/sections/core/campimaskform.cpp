/*
 * Carries the same field operations to the mask form that is currently open, mostly by forwarding
 * to global functions of the same name. The form is looked up again at each use and is not stored
 * here, so a call acts on whichever form is current at that moment. AssignIdMaskToAnagrUnica
 * records on the form which registry columns feed which fields, and LeggiAnagraficaChiaveMaskForm
 * later uses that record to fill them; without the link it does nothing.
 */
#include "sections/core/campimaskform.h"

#include "masks/core/apimaschera.h"
#include "masks/core/maskformcorrente.h"
#include "masks/core/maskobj.h"
#include "database/core/campi.h"
#include "database/core/dichiaranti.h"
#include "database/core/resinfo.h"
#include "foundation/core/messaggi.h"

namespace {

constexpr bool Segnala = true;

QString righe(const QList<int> &Ids)
{
    QStringList testi;
    for (int id : Ids)
        testi << QString::number(id);
    return testi.join(u'\n');
}

} // namespace

int TCampiMaskForm::GetMaskObjAsInteger(int IdMask)
{
    return ::GetMaskObjAsInteger(IdMask, Segnala);
}

double TCampiMaskForm::GetMaskObjAsFloat(int IdMask)
{
    return ::GetMaskObjAsFloat(IdMask, Segnala);
}

QString TCampiMaskForm::GetMaskObjAsString(int IdMask)
{
    QString testo;
    ::GetMaskObjAsString(IdMask, Segnala, testo);
    return testo;
}

void TCampiMaskForm::SetMaskObjAsInteger(int IdMask, int Valore)
{
    ::SetMaskObjAsInteger(IdMask, Valore, Segnala);
}

void TCampiMaskForm::SetMaskObjAsFloat(int IdMask, double Valore)
{
    ::SetMaskObjAsFloat(IdMask, Valore, Segnala);
}

void TCampiMaskForm::SetMaskObjAsString(int IdMask, const QString &Testo)
{
    ::SetMaskObjAsString(IdMask, Testo, Segnala);
}

void TCampiMaskForm::ClearItemsComboBoxMaskObj(int IdMask)
{
    ::ClearItemsComboBoxMaskObj(IdMask, Segnala);
}

void TCampiMaskForm::AddItemComboBoxMaskObj(int IdMask, const QString &Valore, const QString &Descrizione)
{
    ::AddItemComboBoxMaskObj(IdMask, Valore, Descrizione, Segnala);
}

void TCampiMaskForm::SetMaskObjStringRange(int IdMask, const QString &Minimo, const QString &Massimo)
{
    ::SetMaskObjStringRange(IdMask, Minimo, Massimo, Segnala);
}

void TCampiMaskForm::SetMaskObjFloatRange(int IdMask, double Minimo, double Massimo)
{
    ::SetMaskObjFloatRange(IdMask, Minimo, Massimo, Segnala);
}

void TCampiMaskForm::AddEditButtonMaskObj(int IdMask, int Tasto, int ImageIndex, const QString &Hint)
{
    ::AddEditButtonMaskObj(IdMask, quint16(Tasto), ImageIndex, Hint, Segnala);
}

void TCampiMaskForm::SetVisibleMaskObjs(const QList<int> &IdMasks, bool Visibile)
{
    ::SetVisibleMaskObjs(IdMasks, Visibile, Segnala);
}

void TCampiMaskForm::SetVisibleMaskObjRange(int Da, int A, bool Visibile)
{
    // a range may span ids the mask does not have
    ::SetVisibleMaskObjRange(Da, A, Visibile, false);
}

void TCampiMaskForm::SetStatoSezioni(const QList<int> &Sezioni, bool Collassata, bool Visibile, bool CaptionVisibile)
{
    ::SetStatoSezioni(Sezioni, Collassata, Visibile, CaptionVisibile);
}

// HOOK (issue 22): the key box's link (AssignIdMaskExtToAnagrUnica of the field API) with its
// checks; the mask writes the linked fields back to the registry at every save.
void TCampiMaskForm::AssignIdMaskToAnagrUnica(const QStringList &NomiCampi, const QList<int> &IdMasks)
{
    TMaskForm *f = MaskFormCorrente();
    if (!f)
        return;
    // The checks run in order and the first failure is the one reported. Three names with two ids,
    // for example, are refused, and the form keeps the link it had before.
    QString errore;
    if (NomiCampi.isEmpty())
        errore = QStringLiteral("Nome campi anagrafica unica non assegnato");
    else if (IdMasks.isEmpty())
        errore = QStringLiteral("IdMaskDest non assegnato");
    else if (NomiCampi.size() != IdMasks.size())
        errore = QStringLiteral("Numero NomeCampiAnagrUnica <> IdMaskDest");
    if (!errore.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione: AssignIdMaskExtToAnagrUnica"), errore,
                       QStringLiteral("Nome campi: ") + NomiCampi.join(u'\n'), QStringLiteral("Id mask dest: ") + righe(IdMasks)},
                      QString(), tmInformazione);
        return;
    }
    // The two lists are paired by position: name i feeds field id i. They replace any earlier link
    // as a whole and have to be changed together, because the reader ignores lists of different
    // length.
    f->NomeCampiAUExt = NomiCampi;
    f->IdMaskDestAUExt = IdMasks;
}

void TCampiMaskForm::SetFocusMaskObj(int IdMask)
{
    ::SetFocusMaskObj(IdMask, Segnala);
}

void TCampiMaskForm::DisplayInfoMask(bool Pulisci, const QString &Testo)
{
    ::DisplayInfoMask(Pulisci, Testo);
}

bool TCampiMaskForm::IsMaskFormInserimento()
{
    return ::IsMaskFormInserimento();
}

int TCampiMaskForm::AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize, qint32 FontColor)
{
    TMaskForm *f = MaskFormCorrente();
    // With no form open, or when the label could not be added, 0 is returned, a number no label
    // can have.
    if (!f || !::AddLabelRigaSezione(Sezione, Left, Riga, Caption, FontSize, Qt::AlignLeft, -1, FontColor))
        return 0;
    // The count after the addition serves as the label's number, so the first is 1.
    // SetCaptionLabelSezione subtracts 1 to get back to the form's own index.
    return int(f->EtichetteSezione().size());
}

void TCampiMaskForm::SetCaptionLabelSezione(int Etichetta, const QString &Caption)
{
    if (TMaskForm *f = MaskFormCorrente())
        f->SetCaptionEtichettaSezione(Etichetta - 1, Caption);
}

TCampiQuadro *CampiMaskFormCorrente()
{
    // One object serves every form, so a pointer obtained earlier does not identify the form it
    // was requested for; null means that no form is open.
    static TCampiMaskForm campi;
    return MaskFormCorrente() ? &campi : nullptr;
}

void LeggiAnagraficaChiaveMaskForm()
{
    TMaskForm *f = MaskFormCorrente();
    // Nothing is filled during a recalculation, in a section open for consultation only, or before
    // the form has a key. The size test protects the loop below, which uses one index for both
    // lists.
    if (!f || f->Ricalcolo || f->QuadroSolaConsultazione() || f->CurrKey1.isEmpty() || f->NomeCampiAUExt.isEmpty() ||
        f->NomeCampiAUExt.size() != f->IdMaskDestAUExt.size())
        return;
    // The list is sized to the number of names beforehand, so each value can be matched to its
    // column and field by index.
    QVariantList valori(f->NomeCampiAUExt.size());
    // The registry is searched by the real tax code derived from the form's key; if the read
    // fails, the fields stay untouched.
    if (!GetValoreCampi(GetNomeTabellaRes(0), QStringLiteral("key1"), GetCodFiscReale(f->CurrKey1), f->NomeCampiAUExt, valori, false))
        return;
    for (qsizetype i = 0; i < valori.size(); ++i) {
        const QString valore = valori[i].toString().trimmed();
        // An empty registry value never blanks a field, since it is skipped before the field is
        // even looked up.
        TMaskObj *c = valore.isEmpty() ? nullptr : f->GetMaskObj(f->IdMaskDestAUExt[i], true);
        if (!c)
            continue;
        const QString &nome = f->NomeCampiAUExt[i];
        // These two columns overwrite the field even when it is filled; the others only fill an
        // empty one. A field holding "Roma" keeps it although the registry says "Milano", whereas
        // a different surname is replaced.
        const bool sempre = nome.compare(QLatin1String("cogn_rag_s"), Qt::CaseInsensitive) == 0 ||
                            nome.compare(QLatin1String("nome"), Qt::CaseInsensitive) == 0;
        if (sempre || c->AsString().trimmed().isEmpty())
            c->SetAsString(valore);
    }
}
