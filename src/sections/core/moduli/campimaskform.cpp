/*
 * Carries a section module's field requests to the mask field API: nearly every method hands its
 * arguments to a free function and adds the report flag where that function takes one. The mask is
 * not held here; the label and key methods ask MaskFormCorrente for it at each call and cope with
 * null. Amounts take two routes, direct or through the text methods of the base class, and the
 * lookup table method runs its own query before attaching the rows. CampiMaskFormCorrente is how
 * callers get the object.
 */
#include "sections/core/moduli/campimaskform.h"

#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/anagrafica/linkanagrafica.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskformcorrente.h"

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"

namespace {

constexpr bool Segnala = true;

} // namespace

int TCampiMaskForm::GetMaskObjAsInteger(int IdMask)
{
    return ::GetMaskObjAsInteger(IdMask, Segnala);
}

QString TCampiMaskForm::GetMaskObjAsString(int IdMask)
{
    // Filled through the last argument of the call; it stays empty if nothing is written to it.
    QString testo;
    ::GetMaskObjAsString(IdMask, Segnala, testo);
    return testo;
}

void TCampiMaskForm::SetMaskObjAsInteger(int IdMask, int Valore)
{
    ::SetMaskObjAsInteger(IdMask, Valore, Segnala);
}

void TCampiMaskForm::SetMaskObjAsString(int IdMask, const QString &Testo)
{
    ::SetMaskObjAsString(IdMask, Testo, Segnala);
}

// The selection box holds the element number as text.
TDecimale TCampiMaskForm::GetMaskObjAsDecimale(int IdMask)
{
    // The base version reads through the virtual GetMaskObjAsString, so it comes back to this
    // class for the text and then parses it with TDecimale::DaTesto.
    if (IdMask == IdSelezioneMaschera)
        return TCampiQuadro::GetMaskObjAsDecimale(IdMask);
    return ::GetMaskObjAsDecimale(IdMask, Segnala);
}

void TCampiMaskForm::SetMaskObjAsDecimale(int IdMask, const TDecimale &Valore)
{
    // The base version turns the amount into text and writes it with SetMaskObjAsString; the
    // return keeps the direct decimal write below from running as well.
    if (IdMask == IdSelezioneMaschera)
        return TCampiQuadro::SetMaskObjAsDecimale(IdMask, Valore);
    ::SetMaskObjAsDecimale(IdMask, Valore, Segnala);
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

void TCampiMaskForm::SetFormaCodiceMaskObj(int IdMask, const TFormaCodice &Forma)
{
    ::SetFormaCodiceMaskObj(IdMask, Forma, Segnala);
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

bool TCampiMaskForm::SezioniVisibili(const QList<int> &Sezioni)
{
    // The leading :: is essential: the member has the same name and parameters, so an unqualified
    // call would recurse without end. The same holds for the other forwarders with matching
    // signatures, such as EsisteMaskObj and IsMaskFormRicalcolo.
    return ::SezioniVisibili(Sezioni);
}

// The key box's link: the mask copies the registry columns into the fields after every load and
// writes them back at every save.
void TCampiMaskForm::AssignIdMaskToAnagrUnica(const QStringList &NomiCampi, const QList<int> &IdMasks)
{
    ::AssignIdMaskExtToAnagrUnica(NomiCampi, IdMasks);
}

// Mind the names: this method calls the free AssignIdMaskToAnagrUnica, while the member of that
// name calls AssignIdMaskExtToAnagrUnica. The difference is IdMask, the field that carries the
// link.
void TCampiMaskForm::AssignIdMaskToAnagrUnicaCampo(int IdMask, const QStringList &NomiCampi, const QList<int> &IdMasks)
{
    ::AssignIdMaskToAnagrUnica(IdMask, NomiCampi, IdMasks);
}

void TCampiMaskForm::SetFocusMaskObj(int IdMask)
{
    ::SetFocusMaskObj(IdMask, Segnala);
}

void TCampiMaskForm::DisplayInfoMask(bool Pulisci, const QString &Testo)
{
    ::DisplayInfoMask(Pulisci, Testo);
}

void TCampiMaskForm::AvvisoMaskObj(int IdMask, const QString &Testo)
{
    ::AvvisoMaskObj(IdMask, Testo, Segnala);
}

void TCampiMaskForm::SegnalazioneMaskObj(int IdMask, const QString &Motivo)
{
    ::SegnalazioneMaskObj(IdMask, Motivo, Segnala);
}

bool TCampiMaskForm::IsMaskFormInserimento()
{
    return ::IsMaskFormInserimento();
}

QString TCampiMaskForm::ChiaveDichiarazione()
{
    const TMaskForm *f = MaskFormCorrente();
    return f ? f->CurrKey1() : QString();
}

int TCampiMaskForm::AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize, qint32 FontColor)
{
    TMaskForm *f = MaskFormCorrente();
    if (!f || !::AddLabelRigaSezione(Sezione, Left, Riga, Caption, FontSize, Qt::AlignLeft, -1, FontColor))
        return 0;
    // The count after adding serves as the label's number: with two labels present the new one
    // makes three, so 3 is returned. Numbers therefore start at 1, which leaves 0 free for
    // failure.
    return int(f->EtichetteSezione().size());
}

void TCampiMaskForm::SetCaptionLabelSezione(int Etichetta, const QString &Caption)
{
    // Back from number to zero-based index: label 3 is at index 2. Must stay in step with the
    // value AddLabelRigaSezione returns.
    if (TMaskForm *f = MaskFormCorrente())
        f->SetCaptionEtichettaSezione(Etichetta - 1, Caption);
}

void TCampiMaskForm::SetObbligatorioMaskObjs(const QList<int> &IdMasks, bool Obbligatorio)
{
    ::SetObbligatorioMaskObjs(IdMasks, Obbligatorio, Segnala);
}

bool TCampiMaskForm::EsisteMaskObj(int IdMask)
{
    return ::EsisteMaskObj(IdMask);
}

bool TCampiMaskForm::IsMaskFormRicalcolo()
{
    return ::IsMaskFormRicalcolo();
}

int TCampiMaskForm::AddEditButtonChiaveMaskObj(int IdMask, int ImageIndex, const QString &Chiave, const QString &Caption,
                                               const QString &Hint)
{
    return ::AddEditButtonMaskObj(IdMask, 0, ImageIndex, Hint, Segnala, Chiave, Caption);
}

int TCampiMaskForm::IndexEditButtonMaskObj(int IdMask, const QString &Chiave)
{
    return ::IndexEditButtonMaskObj(IdMask, Chiave);
}

void TCampiMaskForm::SetImageEditButtonMaskObj(int IdMask, int ImageIndex, int IndiceBottone)
{
    ::SetImageEditButtonMaskObj(IdMask, ImageIndex, IndiceBottone);
}

void TCampiMaskForm::AbilitaMaskObjs(const QList<int> &IdMasks, bool Abilita)
{
    ::AbilitaMaskObjs(IdMasks, Abilita);
}

void TCampiMaskForm::AssegnaTabellaDiControllo(const QList<int> &IdMasks, const QString &NomeTabella, const QString &Colonna,
                                               const QStringList &Codici)
{
    // Tested before the name is joined into the statement, so a missing table leaves the fields
    // untouched and no query is run.
    if (!EsisteTabella(NomeTabella, false))
        return;
    // the codes are bound values; table and column are names of the program
    QString sql = QStringLiteral("select * from ") + NomeTabella;
    QVariantList valori;
    if (!Codici.isEmpty()) {
        QStringList condizioni;
        for (const QString &codice : Codici) {
            // One placeholder and one value are added in the same pass, so they match by position.
            // Two codes A and B on column c give "where c = ? or c = ?" with the values A, B; an
            // empty list adds no condition and selects every row.
            condizioni << Colonna + QStringLiteral(" = ?");
            valori << codice;
        }
        sql += QStringLiteral(" where ") + condizioni.join(QStringLiteral(" or "));
    }
    sql += QStringLiteral(" order by ") + Colonna;
    TUniQuery *query = EseguiQueryValori(sql, valori);
    if (!query)
        return;
    ::AssignTabellaDiControlloMaskObjs(IdMasks, query, Colonna, Segnala);
    // Must follow the assignment, which is handed the open query.
    ChiudiQuery(query);
}

void TCampiMaskForm::VediTabellaDiControllo(int IdMask)
{
    ::ViewTabellaDiControlloMaskObj(IdMask, Segnala);
}

TCampiQuadro *CampiMaskFormCorrente()
{
    // One object, built at the first call and never owned by the caller. A pointer kept after the
    // current mask changes is not tied to the old mask, so ask again for each use to get the null
    // check.
    static TCampiMaskForm campi;
    return MaskFormCorrente() ? &campi : nullptr;
}
