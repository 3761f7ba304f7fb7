// The assignment of the mask's links to the central registry by the section module; the links
// themselves (reading, picker, buttons, write-back) are the mask's TCollegamentiAnagrafica.
#include "masks/core/anagrafica/linkanagrafica.h"

#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/definizione/tipiinput.h"
#include "foundation/core/messaggi/messaggi.h"
#include "masks/core/definizione/regoleinput.h"

#include <QDate>

namespace {

constexpr int ImmagineTabella = 75, ImmagineAnagrafica = 38;

// Used for the error messages below: 12 and 15 come out as two lines, an empty list as an empty
// string.
QString unisci(const QList<int> &Ids)
{
    QStringList t;
    for (int id : Ids)
        t << QString::number(id);
    return t.join(QStringLiteral("\r\n"));
}

// The field's place in definition order.
int posizione(const TMaskForm &Form, const TMaskObj *Campo)
{
    // Compares pointers, not ids. A field that does not belong to this mask gives the number of
    // fields, one past the last valid index.
    const TMaschera &m = Form.Maschera();
    for (int i = 0; i < m.NumeroCampi(); ++i)
        if (m.Campo(i) == Campo)
            return i;
    return m.NumeroCampi();
}

} // namespace

QString TestoValoreAnagrafica(const QVariant &Valore)
{
    // Dates are tested before the general case because QVariant would write them in ISO form
    // (2024-03-05) and not as 05/03/2024.
    if (Valore.typeId() == QMetaType::QDate)
        return Valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The time of day is dropped, so a timestamp reads the same as a plain date.
    if (Valore.typeId() == QMetaType::QDateTime)
        return Valore.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    // An invalid value ends here and gives an empty string.
    return Valore.toString().trimmed();
}

void AssignIdMaskToAnagrUnica(int IdMask, const QStringList &NomeCampiAnagrUnica, const QList<int> &IdMaskDest)
{
    // 15 is the selection box, which is no field of the mask. It takes the other function, which
    // refuses empty lists.
    if (IdMask == 15) {
        AssignIdMaskExtToAnagrUnica(NomeCampiAnagrUnica, IdMaskDest);
        return;
    }
    TMaskForm *form = MaskFormCorrente();
    if (!form)
        return;
    // With true, GetMaskObj itself reports a missing id, so the null case needs no second message
    // here.
    TMaskObj *campo = form->GetMaskObj(IdMask, true);
    if (!campo || campo->TipoInput() == 0)
        return;
    QString errore;
    // The first failing check gives the message. Two empty lists pass them all: that is a link
    // without copies. Three names with two ids stop at the size check.
    if (campo->TipoInput() != TIPO_INPUT_STRINGA && campo->TipoInput() != TIPO_INPUT_STRINGA_NUMERICA)
        errore = QStringLiteral("Tipo di input valido: [TIPO_INPUT_STRINGA, TIPO_INPUT_STRING_NUMERICA]");
    else if (NomeCampiAnagrUnica.isEmpty() && !IdMaskDest.isEmpty())
        errore = QStringLiteral("NomeCampiAnagrUnica non assegnato");
    else if (!NomeCampiAnagrUnica.isEmpty() && IdMaskDest.isEmpty())
        errore = QStringLiteral("IdMaskDest non assegnato");
    else if (NomeCampiAnagrUnica.size() != IdMaskDest.size())
        errore = QStringLiteral("Numero NomeCampiAnagrUnica <> IdMaskDest");
    if (!errore.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione: AssignIdMaskToAnagrUnica"), errore, QStringLiteral("Nome campo: ") + campo->NomeCampo(),
                       QStringLiteral("Nome campi anagrafica unica: ") + NomeCampiAnagrUnica.join(QStringLiteral("\r\n")),
                       QStringLiteral("Id mask dest: ") + unisci(IdMaskDest)},
                      QString(), tmInformazione);
        return;
    }
    // From here both lists have the same length, possibly zero.
    campo->NomeCampiAU = NomeCampiAnagrUnica;
    campo->IdMaskDestAU = IdMaskDest;
    // Without copies the second button only shows or manages the registry data, as there is
    // nothing to take over again; the caption follows from that.
    const bool senzaCopie = NomeCampiAnagrUnica.isEmpty();
    campo->AddEditButton(QStringLiteral("Tabella anagrafica"), ImmagineTabella, VK_F8, QString(), QString(), true);
    campo->AddEditButton(senzaCopie ? QStringLiteral("Visualizza/Gestione informazioni anagrafica")
                                    : QStringLiteral("Forza ripresa da anagrafica"),
                         ImmagineAnagrafica, VK_F5, QString(), QString(), true);
    campo->LinkAnagrUnica = true;
    // The registry links get the place in definition order together with the id, since the two
    // numbers are independent.
    form->Anagrafica().CampoCollegato(posizione(*form, campo), IdMask);
}

void AssignIdMaskExtToAnagrUnica(const QStringList &NomeCampiAnagrUnica, const QList<int> &IdMaskDest)
{
    TMaskForm *form = MaskFormCorrente();
    if (!form)
        return;
    QString errore;
    // Stricter than for a field: two empty lists are refused too, so a link of the selection box
    // has at least one column and one destination.
    if (NomeCampiAnagrUnica.isEmpty())
        errore = QStringLiteral("Nome campi anagrafica unica non assegnato");
    else if (IdMaskDest.isEmpty())
        errore = QStringLiteral("IdMaskDest non assegnato");
    else if (NomeCampiAnagrUnica.size() != IdMaskDest.size())
        errore = QStringLiteral("Numero NomeCampiAnagrUnica <> IdMaskDest");
    if (!errore.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione: AssignIdMaskExtToAnagrUnica"), errore,
                       QStringLiteral("Nome campi: ") + NomeCampiAnagrUnica.join(QStringLiteral("\r\n")),
                       QStringLiteral("Id mask dest: ") + unisci(IdMaskDest)},
                      QString(), tmInformazione);
        return;
    }
    form->Anagrafica().CollegaSelezione(NomeCampiAnagrUnica, IdMaskDest);
}
