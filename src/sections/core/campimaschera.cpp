/*
 * Lets section code work on a mask that has no window, by finding the field object for an id and
 * passing the operation to it. Most routines go through campo, which shows a message for an
 * unknown id and returns null, so the caller then skips the write or answers with zero or empty
 * text. The element number is held in Elemento and handled before any field lookup. Panel lines
 * and label captions are kept in lists that can be read afterwards.
 */
#include "sections/core/campimaschera.h"

#include "masks/core/maschera.h"
#include "masks/core/maskobj.h"
#include "database/core/nometabellares.h"
#include "foundation/core/messaggi.h"

TMaskObj *TCampiMaschera::campo(int IdMask)
{
    if (TMaskObj *c = m_maschera.GetMaskObj(IdMask))
        return c;
    ViewMessaggio({QStringLiteral("Errore interno"), QStringLiteral("GetMaskObj"),
                   QStringLiteral("Identificativo campo non trovato nella res"), QStringLiteral("IdMask: ") + QString::number(IdMask),
                   QStringLiteral("IdRes: ") + QString::number(m_maschera.IdRes()),
                   QStringLiteral("NomeTabella: ") + NomeTabellaDaIdRes(m_maschera.IdRes(), false)},
                  QString(), tmInformazione);
    return nullptr;
}

int TCampiMaschera::GetMaskObjAsInteger(int IdMask)
{
    // The element number is answered here because a lookup through campo could report its id as
    // missing.
    if (IdMask == IdSelezioneMaschera)
        return Elemento;
    const TMaskObj *c = campo(IdMask);
    return c ? c->AsInteger() : 0;
}

double TCampiMaschera::GetMaskObjAsFloat(int IdMask)
{
    const TMaskObj *c = campo(IdMask);
    return c ? c->AsFloat() : 0;
}

QString TCampiMaschera::GetMaskObjAsString(int IdMask)
{
    // Zero reads as empty text, so a test for an empty field also works on the element number.
    if (IdMask == IdSelezioneMaschera)
        return Elemento ? QString::number(Elemento) : QString();
    const TMaskObj *c = campo(IdMask);
    return c ? c->AsString() : QString();
}

void TCampiMaschera::SetMaskObjAsInteger(int IdMask, int Valore)
{
    if (IdMask == IdSelezioneMaschera)
        Elemento = Valore;
    else if (TMaskObj *c = campo(IdMask))
        c->SetAsInteger(Valore);
}

void TCampiMaschera::SetMaskObjAsFloat(int IdMask, double Valore)
{
    if (TMaskObj *c = campo(IdMask))
        c->SetAsFloat(Valore);
}

void TCampiMaschera::SetMaskObjAsString(int IdMask, const QString &Testo)
{
    // Text that is not a whole number becomes 0, while " 7 " becomes 7; empty text therefore
    // survives a write followed by a read.
    if (IdMask == IdSelezioneMaschera)
        Elemento = Testo.trimmed().toInt();
    else if (TMaskObj *c = campo(IdMask))
        c->SetAsString(Testo);
}

void TCampiMaschera::ClearItemsComboBoxMaskObj(int IdMask)
{
    if (TMaskObj *c = campo(IdMask))
        c->ClearItemsComboBox();
}

void TCampiMaschera::AddItemComboBoxMaskObj(int IdMask, const QString &Valore, const QString &Descrizione)
{
    if (TMaskObj *c = campo(IdMask))
        c->AddItemComboBox(Valore, Descrizione);
}

void TCampiMaschera::SetMaskObjStringRange(int IdMask, const QString &Minimo, const QString &Massimo)
{
    if (TMaskObj *c = campo(IdMask))
        c->SetStringRange(Minimo, Massimo);
}

void TCampiMaschera::SetMaskObjFloatRange(int IdMask, double Minimo, double Massimo)
{
    if (TMaskObj *c = campo(IdMask))
        c->SetFloatRange(Minimo, Massimo);
}

void TCampiMaschera::AddEditButtonMaskObj(int IdMask, int Tasto, int ImageIndex, const QString &Hint)
{
    if (TMaskObj *c = campo(IdMask))
        c->AddEditButton(Hint, ImageIndex, quint16(Tasto), QString(), QString(), false);
}

void TCampiMaschera::SetVisibleMaskObjs(const QList<int> &IdMasks, bool Visibile)
{
    for (int id : IdMasks)
        if (TMaskObj *c = campo(id))
            c->SetVisible(Visibile);
}

void TCampiMaschera::SetVisibleMaskObjRange(int Da, int A, bool Visibile)
{
    // The mask is asked directly, not through campo, so gaps in the range pass without a message
    // for each absent id.
    for (int id = Da; id <= A; ++id)
        if (TMaskObj *c = m_maschera.GetMaskObj(id))
            c->SetVisible(Visibile);
}

void TCampiMaschera::DisplayInfoMask(bool Pulisci, const QString &Testo)
{
    // Clearing comes before adding, so a call with both replaces the panel with one line, and a
    // clear with empty text just empties it.
    if (Pulisci)
        Info.clear();
    if (!Testo.isEmpty())
        Info << Testo;
}

int TCampiMaschera::AddLabelRigaSezione(int, int, int, const QString &Caption, int, qint32)
{
    // Position and font mean nothing without a window. The number returned is the new size of the
    // list, so the first label is 1.
    Etichette << Caption;
    return int(Etichette.size());
}

void TCampiMaschera::SetCaptionLabelSezione(int Etichetta, const QString &Caption)
{
    // Numbers start at 1, hence the subtraction; 0 or a number beyond the list is ignored.
    if (Etichetta >= 1 && Etichetta <= Etichette.size())
        Etichette[Etichetta - 1] = Caption;
}
