/*
 * Builds the "Strumenti" tab and the video menu, and connects the tool commands to their windows.
 * A video's link is stored on its ribbon item under a property, and the LinkVoce callback later
 * finds the item by command id and reads the link back. InstallaComandiStrumenti only hands over
 * callbacks, which look up the ribbon when called. Both building functions report exceptions
 * themselves, leaving in place what was already added.
 */
#include "app/ui/ribbonstrumenti.h"

#include "app/core/avvio/aggiornamento.h"
#include "app/core/principale/skin.h"
#include "app/core/principale/strumenti.h"
#include "app/ui/responsabilitaform.h"
#include "app/ui/skinqt.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "foundation/ui/dialoghi/suggform.h"


namespace {

// One key shared by the setter and the getter below; changing it in only one place would make
// links read as empty.
const char *const proprietaDescrizione = "Descrizione";

// Uses the given ribbon, else the main window's; the result can still be null, so callers check
// it.
TRibbon *manager(TRibbon *m)
{
    return m ? m : FinestraPrincipale().RibbonMainForm.data();
}

void bottone(QObject *contenitore, const QString &caption, int id, bool stessoGruppo)
{
    AggiungiBottoneBar(contenitore, caption, id, -1, true, false, stessoGruppo);
}

} // namespace

QString DescrizioneItem(const TBarItem *Item)
{
    // A null item and an item without the property both give an empty string.
    return Item ? Item->property(proprietaDescrizione).toString() : QString();
}

void ImpostaDescrizioneItem(TBarItem *Item, const QString &Descrizione)
{
    if (Item)
        Item->setProperty(proprietaDescrizione, Descrizione);
}

void CreaRibbonStrumenti(TRibbon *Manager)
{
    TRibbon *ribbon = manager(Manager);
    if (!ribbon)
        return;
    try {
        TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Strumenti"), true, ribbon);
        TRibbonGruppo *impostazioni = AggiungiGruppoRibbon(tab, QStringLiteral("Impostazioni"), true);
        bottone(impostazioni, QStringLiteral("Modifica"), IdModificaImpostazioni, false);
        bottone(impostazioni, QStringLiteral("Suggerimenti"), IdSuggerimenti, false);
        bottone(impostazioni, QStringLiteral("Accounts"), IdGestioneAccounts, false);
        bottone(impostazioni, QStringLiteral("Dati società"), IdDatiSocieta, false);
        bottone(impostazioni, QStringLiteral("Servizi"), IdImpostazioniServizi, false);
        bottone(impostazioni, QStringLiteral("Responsabilità"), IdResponsabilita, false);
        // The condition is evaluated once, while the tab is built; a later change does not add or
        // remove this group.
        if (AggiornamentiAbilitati()) {
            TRibbonGruppo *aggiornamenti = AggiungiGruppoRibbon(tab, QStringLiteral("Aggiornamenti"), true);
            bottone(aggiornamenti, QStringLiteral("Ricerca"), IdRicercaAggiornamenti, false);
            bottone(aggiornamenti, QStringLiteral("Apri cartella"), IdApriCartellaAggiornamenti, false);
        }
        TRibbonGruppo *aspetto = AggiungiGruppoRibbon(tab, QStringLiteral("Aspetto"), true);
        TBarSubItem *tema = AggiungiSubItemBar(aspetto, QStringLiteral("Tema"), IdMenuSkin, QString(), false, true, -1);
        for (const TVoceMenuSkin &voce : VociMenuSkin)
            AggiungiBottoneBar(tema, QString::fromUtf8(voce.Caption), voce.IdMenu, -1, true, true, false);
        // Runs after the loop because the theme entries must exist before the current one can be
        // highlighted.
        EvidenziaSkinCorrente(ribbon);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaRibbonStrumenti"), QString());
    }
}

void AddMenuVideo(TRibbon *Manager)
{
    TRibbon *ribbon = manager(Manager);
    try {
        // Without the tab that would hold it the list is not even asked for.
        TRibbonTab *home = ribbon ? TrovaRibbonTab(QStringLiteral("Home"), ribbon) : nullptr;
        if (!home)
            return;
        // The list is fetched before any control is made, so an empty one leaves no empty
        // "Formazione" group behind.
        const QList<TVoceVideo> voci = ScaricaListaVideo();
        if (voci.isEmpty())
            return;
        TRibbonGruppo *gruppo = AggiungiGruppoRibbon(home, QStringLiteral("Formazione"), true);
        TBarSubItem *video = AggiungiSubItemBar(gruppo, QStringLiteral("Video"), IdMenuVideo, QString(), false, true, -1);
        for (int i = 0; i < voci.size(); ++i) {
            const TVoceVideo &v = voci[i];
            // Ids follow the list's order: the third video, i = 2, gets IdPrimoVideo + 2. The ids
            // after IdPrimoVideo must therefore stay free for as many entries as the list can
            // hold.
            TBarItem *item = AggiungiBottoneBar(video, v.Caption, IdPrimoVideo + i, -1, true, true, false,
                                                Qt::ToolButtonTextUnderIcon, v.Descrizione);
            // Despite the property's name, what is stored here is the link; the video's
            // description was passed as the hint above.
            ImpostaDescrizioneItem(item, v.Link);
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AddMenuVideo"), QString());
    }
}

void InstallaComandiStrumenti()
{
    TFinestreStrumenti finestre;
    finestre.CreaResponsabilitaForm = [](bool MostraScelte) { return CreaResponsabilitaForm(MostraScelte); };
    finestre.ApriSuggerimenti = [] { ApriSuggerimenti(); };
    finestre.SetSkinGlb = [](int IndiceSkin) { SetSkinGlb(IndiceSkin); };
    // An id with no item on the ribbon ends in an empty link, provided the search returns null for
    // it.
    finestre.LinkVoce = [](int IdComando) {
        return DescrizioneItem(TrovaBarItem(FinestraPrincipale().RibbonMainForm.data(), IdComando));
    };
    // The set of callbacks is moved away, so finestre must be complete by this point and not used
    // afterwards.
    ImpostaFinestreStrumenti(std::move(finestre));
}
