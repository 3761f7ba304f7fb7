/*
 * Runs the mask of the intermediaries table: it adds the look-up buttons, refills the list of
 * supplier types and checks codes as the user moves between fields. The mask sends its messages to
 * the callback made by NuovoHandleEventIntermediari, which passes them to evento; field messages
 * go on to campoIntermediari with the message turned into a TModo. The field numbers at the top
 * tie the code to the mask and must match its layout. No state is kept here between events.
 */
#include "telematic/core/invio/intermediari.h"

#include "foundation/core/valori/codicefiscale.h"
#include "masks/core/anagrafica/regoleanagrafica.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "masks/core/finestra/createmaskform.h"

#include <memory>

namespace {

constexpr quint16 VK_F8 = 119;
// These values are offsets from MSG_ON_ENTER: evento subtracts it from the message, so enter,
// exit, key down and edit-button click must stay consecutive and in this order in the message
// numbering.
enum TModo : int { Entrata = 0, Uscita = 1, Tasto = 2, Bottone = 3 };
enum TIdCampoIntermediari : int { IdCodice = 15, IdTipoFornitore = 115 };

// The three addresses: CAP, municipality, province.
struct TIndirizzo {
    int Cap, Comune, Provincia;
};
constexpr TIndirizzo Indirizzi[] = {{107, 108, 109}, {111, 112, 113}, {117, 118, 119}};

void campoIntermediari(int IdMask, int Modo)
{
    if (IdMask == IdTipoFornitore && Modo == Entrata) {
        // the whole list each time, whatever the field holds
        ClearItemsComboBoxMaskObj(IdTipoFornitore, true);
        for (const auto &[codice, descrizione] : VociTipoFornitore())
            AddItemComboBoxMaskObj(IdTipoFornitore, codice, descrizione, true);
        return;
    }
    for (const TIndirizzo &i : Indirizzi) {
        if (IdMask != i.Cap)
            continue;
        // Leaving a CAP checks it with the municipality and province of its own address; the
        // button opens the table of municipalities. Entering the field and pressing a key do
        // nothing here.
        if (Modo == Uscita)
            VerificaCapComune(i.Cap, i.Comune, i.Provincia, false);
        else if (Modo == Bottone)
            VediTabella(TabellaComuni, QStringLiteral("Elenco"), i.Cap, 0, QStringLiteral("cap"));
    }
}

int evento(quint32 Msg, int wParam, int)
{
    switch (Msg) {
    case MSG_INIT_MASK_FORM:
        for (const TIndirizzo &i : Indirizzi)
            AddEditButtonMaskObj(i.Cap, VK_F8, -1, QStringLiteral("Elenco"), true);
        return 0;
    case MSG_ON_ENTER:
    case MSG_ON_EXIT:
    case MSG_ON_KEY_DOWN:
    case MSG_ON_CLICK_EDIT_BUTTON:
        campoIntermediari(wParam, int(Msg - MSG_ON_ENTER));
        return 0;
    case MSG_ON_EXIT_EDIT_EXTERNAL:
        // the messages only: the focus is not kept on the selection box
        VerificaCodiceFiscale(TestoMaskObj(IdCodice), QString(), QString(), false);
        return 0;
    default:
        return 0;
    }
}

} // namespace

const QList<QPair<QString, QString>> &VociTipoFornitore()
{
    // Six entries share the code "10", so the code alone does not tell which description was
    // chosen. The list is built at the first call and the returned reference stays valid
    // afterwards.
    static const QList<QPair<QString, QString>> voci = {
        {QStringLiteral("01"), QStringLiteral("Soggetti che inviano le proprie dichiarazioni")},
        {QStringLiteral("10"), QStringLiteral("C.A.F. dipendenti e pensionati")},
        {QStringLiteral("10"), QStringLiteral("C.A.F. imprese")},
        {QStringLiteral("10"), QStringLiteral("Società ed enti di cui all'art.3, comma 2 del DPR 322/98(se tale società appartiene ad un "
                                              "gruppo può trasmettere la propria dichiarazione e quelle del gruppo)")},
        {QStringLiteral("10"), QStringLiteral("Altri intermediari di cui all'art.3, comma 3 lett a),b),c) ed e) del DPR 322/98 ")},
        {QStringLiteral("10"), QStringLiteral("Società degli ordini di cui all'art.3 Decr. Dir 18/2/99")},
        {QStringLiteral("10"), QStringLiteral("Soggetto che trasmette le dichiarazioni per le quali l'impegno è stato assunto da un "
                                              "professionista deceduto")},
    };
    return voci;
}

THandleEventCallBack NuovoHandleEventIntermediari()
{
    return [](quint32 Msg, int wParam, int lParam, THandleEventParams &) { return evento(Msg, wParam, lParam); };
}

bool ApriTabellaIntermediari(const TPrgConfCurrDich &Dichiarazione)
{
    return CreateMaskForm(Dichiarazione, IdResIntermediari, {}, QStringLiteral("5.2.1"), NuovoHandleEventIntermediari(), {}, 0, true, false,
                          QString(), false, 0);
}
