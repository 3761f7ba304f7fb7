#include "app/core/principale/strumenti.h"

#include "app/core/avvio/aggiornamento.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/principale/skin.h"
#include "app/core/servizi/servizivicini.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/finestre/configform.h"
#include "foundation/core/configurazione/fileconfigurazione.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/servizi/servizinondisponibili.h"

#include <QDate>
#include <QUrl>

const std::array<TVoceMenuSkin, 26> VociMenuSkin{{
    {50301, "Blu"},
    {50302, "Nero"},
    {50303, "Argento"},
    {50304, "Caramel"},
    {50305, "Imaginary"},
    {50306, "Lilian"},
    {50307, "Money Twins"},
    {50308, "Office 2007 Nero"},
    {50309, "Office 2007 Blu"},
    {50310, "Office 2007 Argento"},
    {50311, "Office 2007 Green"},
    {50312, "Office 2007 Pink"},
    {50313, "Coffee"},
    {50314, "Glass Oceans"},
    {50315, "Liquid Sky"},
    {50316, "London Liquid Sky"},
    {50317, "Mac"},
    {50318, "Stardust"},
    {50326, "Office 2010 Nero"},
    {50327, "Office 2010 Blu"},
    {50328, "Office 2010 Argento"},
    {50331, "Office 2013 Grigio scuro"},
    {50332, "Office 2013 Grigio chiaro"},
    {50333, "Office 2013 Bianco"},
    {50329, "Express style"},
    {50330, "VS 2010"},
}};

namespace {

TFinestreStrumenti finestreStrumenti;

} // namespace

void ImpostaFinestreStrumenti(TFinestreStrumenti Finestre)
{
    finestreStrumenti = std::move(Finestre);
}

namespace {

// The framework's commands with a fixed id; the skins and the videos are ranges of ids.
struct TComandoStrumenti {
    int Id;
    void (*Esegui)(int lParam);
};

const TComandoStrumenti comandiStrumenti[] = {
    {IdModificaImpostazioni, [](int lParam) { OpenConfigForm(lParam); }},
    {IdRicercaAggiornamenti, [](int) { CheckUpgrade(true); }},
    {IdApriCartellaAggiornamenti, [](int) { ApriDocumento(PrgConf.Dirs.Aggiornamenti); }},
    {IdResponsabilita,
     [](int) {
         if (finestreStrumenti.CreaResponsabilitaForm)
             finestreStrumenti.CreaResponsabilitaForm(false);
     }},
    {IdSuggerimenti,
     [](int) {
         if (finestreStrumenti.ApriSuggerimenti)
             finestreStrumenti.ApriSuggerimenti();
     }},
    {IdGestioneAccounts, [](int) { OpenAccountsManagerForm(false); }},
    {IdImpostazioniServizi,
     [](int) { EseguiServizio(ServiziVicini().ApriImpostazioniServizi, QStringLiteral("Impostazioni dei servizi")); }},
};

} // namespace

bool EseguiComandoStrumenti(int IdComando, int lParam)
{
    for (const TComandoStrumenti &c : comandiStrumenti)
        if (c.Id == IdComando) {
            c.Esegui(lParam);
            return true;
        }
    if (const int skin = GetSkinDaIdMenu(IdComando); skin >= 0) {
        if (finestreStrumenti.SetSkinGlb)
            finestreStrumenti.SetSkinGlb(skin);
        return true;
    }
    if (IdComando >= IdMenuVideo && IdComando <= IdUltimoLinkVideo) {
        ApriLinkVideo(IdComando);
        return true;
    }
    return false;
}

QList<int> ComandiStrumenti()
{
    QList<int> id;
    for (const TComandoStrumenti &c : comandiStrumenti)
        id << c.Id;
    for (int i = IdPrimaVoceSkin; i <= IdUltimoLinkVideo; ++i)
        if (GetSkinDaIdMenu(i) >= 0 || i >= IdMenuVideo)
            id << i;
    return id;
}

bool ApriLinkVideo(int IdComando)
{
    const QString link = finestreStrumenti.LinkVoce ? finestreStrumenti.LinkVoce(IdComando).trimmed() : QString();
    if (link.isEmpty())
        return false;
    if (!IndirizzoWeb(QUrl(link, QUrl::StrictMode))) {
        ViewMessaggio({QStringLiteral("Il collegamento del video non è un indirizzo web e non viene aperto."),
                       QStringLiteral("Collegamento: ") + link});
        return false;
    }
    return ApriDocumentoShow(link, SW_SHOWNORMAL);
}

QString UrlListaVideo()
{
    return HostAggiornamenti() + QStringLiteral("dwl/video/") + PrgConf.AppInfo.Sigla + QStringLiteral("_video_" EDIZIONE_ANNO ".txt");
}

QList<TVoceVideo> LeggiVociVideo(const QString &Testo)
{
    TMemIniFile ini;
    ini.SetStrings(DividiRighe(Testo));
    QList<TVoceVideo> voci;
    for (const QString &sezione : ini.ReadSections())
        voci << TVoceVideo{ini.ReadString(sezione, QStringLiteral("caption")), ini.ReadString(sezione, QStringLiteral("descrizione")),
                           ini.ReadString(sezione, QStringLiteral("link"))};
    return voci;
}

QList<TVoceVideo> ScaricaListaVideo()
{
    const QString url = UrlListaVideo();
    if (!VerificaConnessioneInternet(url))
        return {};
    QString testo;
    HTTPReadString(url, 0, testo);
    if (testo.isEmpty())
        return {};
    return LeggiVociVideo(testo);
}

void InizializzaFinestraPrincipale()
{
    const QString globale = QStringLiteral("Globale");
    if (LeggiFileConfigurazione(afEdizione, globale, QStringLiteral("FirstTime"), QString()).isEmpty())
        ScriviFileConfigurazione(afEdizione, globale, QStringLiteral("FirstTime"),
                                 QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ScriviFileConfigurazione(afEdizione, globale, QStringLiteral("Versione"), PrgConf.AppInfo.Build);
    const QString url = PrgConf.UpgradeInfo.UrlFileIni;
    if (const auto inizio = url.indexOf(QLatin1String("set"), 0, Qt::CaseInsensitive); inizio >= 0)
        ScriviFileConfigurazione(afEdizione, globale, QStringLiteral("News"), url.mid(inizio));
}
