#include "app/core/principale/comandimain.h"
#include "foundation/core/file/scritturafile.h"

#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/avvio/canalefamiglia.h"
#include "app/core/principale/eventiapp.h"
#include "app/core/principale/galleriaprocedure.h"
#include "app/core/calcolatrice/immaginepdf.h"
#include "app/core/servizi/servizivicini.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/connessione/unidb.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/sistema/tabellesistema.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <utility>

namespace {

constexpr int IdResAltriDatiAnagrafici = 98;

bool dichiaranteCorrente()
{
    return !DichiarazioneCorrente().CodFiscEsteso.isEmpty();
}

} // namespace

TVistaMain::~TVistaMain() = default;

TComandiMain::TComandiMain(TVistaMain &Vista, TBusFinestra *Bus)
    : HandleEvent(AppHandleEvent),
      AvviaProgramma([](const QString &programma, const QStringList &argomenti) {
          return QProcess::startDetached(programma, argomenti, QFileInfo(programma).absolutePath());
      }),
      ProgrammaAttivo([](const QString &programma) { return ProgrammaInEsecuzione(programma); }),
      ApriDocumento([](const QString &nomeFile) { return ::ApriDocumento(nomeFile); }),
      m_vista(Vista),
      m_bus(Bus ? *Bus : BusMainForm())
{
    registra();
}

TComandiMain::~TComandiMain()
{
    m_bus.Rimuovi(this);
}

void TComandiMain::registra()
{
    auto gestisci = [this](int msg, std::function<void(const TMessaggioFinestra &)> azione) {
        m_bus.Registra(
            msg,
            [msg, azione](const TMessaggioFinestra &m) {
                EseguiProtetto(QStringLiteral("WndProc"), [&] { azione(m); },
                               [msg] { return QStringList{QStringLiteral("Msg: ") + QString::number(msg)}; });
            },
            this);
    };
    gestisci(WM_AFTER_FREE_MASKFORM, [this](const TMessaggioFinestra &m) { m_vista.AfterFreeMaskForm(m.WParam, m.LParam != 0); });
    gestisci(WM_MODIFICA_AU, [this](const TMessaggioFinestra &m) { DoHandleEvent(MSG_MODIFICA_AU, m.WParam, m.LParam); });
    gestisci(WM_MINIMIZZA_CHIAMANTE, [](const TMessaggioFinestra &) {
        // The program that started this one ("/RUNHANDLE=") steps aside.
        if (PrgConf.CommandLine.RunHandle != 0)
            TCanaleFamiglia::InviaAProcesso(PrgConf.CommandLine.RunHandle, QStringLiteral("MINIMIZZA"));
    });
    gestisci(WM_CHIUDI_MAINFORM, [this](const TMessaggioFinestra &) { m_vista.Chiudi(); });
    gestisci(WM_SET_SKIN_FORM, [this](const TMessaggioFinestra &m) {
        if (m.Oggetto)
            m_vista.SetSkinForm(m.Oggetto);
    });
    gestisci(WM_AUTO_APRI_DICHIARANTE, [this](const TMessaggioFinestra &m) { AutoApriDichiarante(FCFAutoOpenSQ, m.WParam != 0); });
    gestisci(WM_APRI_STATO_QUADRI, [this](const TMessaggioFinestra &) { ApriStatoQuadri(); });
    gestisci(WM_APRI_QUADRO_RIGA_COMANDO, [this](const TMessaggioFinestra &) { m_vista.ApriQuadroDaRigaComando(); });
    gestisci(WM_STATO_QUADRI, [this](const TMessaggioFinestra &m) { DoHandleEvent(MSG_STATO_QUADRI, m.WParam, m.LParam); });
}

const QList<TComandiMain::TComandoProprio> &TComandiMain::comandiPropri()
{
    // the registry cards: a name typed in the box becomes its code; the registry belongs to the real code
    const auto schedaDichiarante = [](TComandiMain &c, int Id) {
        const QString codice = GetCodFiscReale(c.m_vista.ConvDenomToCodFisc(c.m_vista.TestoDichiarante().trimmed()));
        if (!codice.isEmpty())
            c.m_vista.ApriMaskForm(-1, Id == CMD_AU_DICHIARANTE ? IdResAnagraficaDichiarante : IdResAltriDatiAnagrafici, false,
                                   true, codice);
        return true;
    };
    const auto schedaGruppo = [](TComandiMain &c, int Id) {
        const QString codice = c.m_vista.TestoGruppo().trimmed();
        if (!codice.isEmpty())
            c.m_vista.ApriMaskForm(-1, Id == CMD_AU_GRUPPO ? IdResAnagraficaDichiarante : IdResAltriDatiAnagrafici, false, true,
                                   codice);
        return true;
    };
    // the states of the tree: nothing to pass on when no declarant is current after the validation
    const auto stati = [](TComandiMain &c, int Id) {
        if (!c.m_vista.ConvalidaDichiarante(true, true))
            c.m_vista.FocusDichiarante();
        if (!dichiaranteCorrente())
            return false;
        Id == CMD_AGGIORNA_STATI ? c.m_vista.ComandoAggiornaStati() : c.m_vista.ComandoRimuoviFlagDaRivedere();
        return true;
    };
    static const QList<TComandoProprio> comandi = {
        {CMD_DESKTOP_CONTROL, [](TComandiMain &c, int) { c.AvviaDesktopControl(); return true; }},
        {CMD_APRI_DICHIARANTE, [](TComandiMain &c, int) { c.m_vista.ApriDichiarante(); return true; }},
        {CMD_APRI_ANAGRAFICA_CENTRALE, [](TComandiMain &c, int) { c.m_vista.ApriAnagraficaCentrale(); return true; }},
        {CMD_AGGIORNA_STATI, stati},
        {CMD_RIMUOVI_FLAG_DA_RIVEDERE, stati},
        {CMD_ESPANDI_LISTA, [](TComandiMain &c, int) { c.m_vista.ComandoEspandiLista(); return true; }},
        {CMD_AU_DICHIARANTE, schedaDichiarante},
        {CMD_ALTRI_DATI_DICHIARANTE, schedaDichiarante},
        {CMD_AU_GRUPPO, schedaGruppo},
        {CMD_ALTRI_DATI_GRUPPO, schedaGruppo},
        {CMD_TRASCO, [](TComandiMain &, int) { ViewTrascoForm(true); return true; }},
    };
    return comandi;
}

QList<int> TComandiMain::ComandiPropri()
{
    QList<int> id;
    for (const TComandoProprio &c : comandiPropri())
        id << c.Id;
    return id;
}

int TComandiMain::DoHandleEvent(quint32 Codice, int Param, THandleEventParams &Scratch, int Valore)
{
    try {
        if (Codice == MSG_ON_MENU) {
            for (const TComandoProprio &c : comandiPropri())
                if (c.Id == Param && !c.Esegui(*this, Param))
                    return 0;
        } else if (Codice == MSG_DICHIARAZIONE_VERIFICATA) {
            // A verified declaration cannot open its registry cards.
            if (Param == 0 || Param == 1)
                for (int id : {CMD_AU_DICHIARANTE, CMD_ALTRI_DATI_DICHIARANTE, CMD_AU_GRUPPO, CMD_ALTRI_DATI_GRUPPO})
                    m_vista.AbilitaComando(id, Param == 0);
        } else if (Codice == MSG_STATO_QUADRI && Param == CMD_STATI_AGGIORNATI) {
            if (!m_vista.PannelloQuadriVisibile() || !dichiaranteCorrente())
                return 0;
            m_vista.AggiornaInfoSQ();
        }
        return HandleEvent ? HandleEvent(Codice, Param, Valore, Scratch) : 0;
    } catch (...) {
        ViewEccezione(QStringLiteral("DoHandleEvent (TMainForm)"),
                      {QStringLiteral("Msg: ") + QString::number(Codice), QStringLiteral("WParam: ") + QString::number(Param),
                       QStringLiteral("LParam: ") + QString::number(Valore)});
        return -1;
    }
}

int TComandiMain::DoHandleEvent(quint32 Codice, int Param, int Valore)
{
    THandleEventParams vuoto{};
    return DoHandleEvent(Codice, Param, vuoto, Valore);
}

void TComandiMain::ClickItem(int Id, int Tag)
{
    if (Id == 0)
        return;
    const bool gruppiVisibili = m_vista.GruppiTabVisibili();
    const bool altraTab = !m_vista.TabCompilazioneAttiva() && !m_vista.PannelloQuadriVisibile();
    if (altraTab) {
        m_vista.MostraGruppiTab(false);
    } else if (!m_vista.ConvalidaDichiarante(false, true)) {
        m_vista.FocusDichiarante();
        return;
    }
    DoHandleEvent(MSG_ON_MENU, Id, Tag);
    // The groups hidden here come back also when the command moved to "Compilazione".
    if (altraTab || (!m_vista.TabCompilazioneAttiva() && !m_vista.PannelloQuadriVisibile()))
        m_vista.MostraGruppiTab(gruppiVisibili);
}

bool TComandiMain::convalidaDichiarante()
{
    if (m_vista.ConvalidaDichiarante(false, true))
        return true;
    m_vista.FocusDichiarante();
    return false;
}

void TComandiMain::ClickModificaDichiarante(bool AltriDati)
{
    if (convalidaDichiarante())
        DoHandleEvent(MSG_ON_MENU, AltriDati ? CMD_ALTRI_DATI_DICHIARANTE : CMD_AU_DICHIARANTE, 0);
}

void TComandiMain::ClickModificaGruppo(bool AltriDati)
{
    if (!m_vista.ConvalidaGruppo(false)) {
        AltriDati ? m_vista.FocusDichiarante() : m_vista.FocusGruppo();
        return;
    }
    DoHandleEvent(MSG_ON_MENU, AltriDati ? CMD_ALTRI_DATI_GRUPPO : CMD_AU_GRUPPO, 0);
}

void TComandiMain::ClickNuova()
{
    m_vista.NuovaAnagrafica();
}

void TComandiMain::ClickSelezione()
{
    m_vista.ApriAnagraficaCentrale();
}

void TComandiMain::ClickNuovaRichiestaImmobili()
{
    if (convalidaDichiarante())
        AggiornaElencoImmobili(DichiarazioneCorrente().CodFiscReale);
}

void TComandiMain::ClickAggiungiImmobili(bool Terreni)
{
    if (!convalidaDichiarante())
        return;
    const QString codice = DichiarazioneCorrente().CodFiscEsteso;
    bool aggiunti = false;
    const bool esito = Terreni
                           ? AggiungiTerreniDaElencoImmobili(codice, PrgConf.RintraccioImmobili.IdResTerreni, aggiunti)
                           : AggiungiFabbricatiDaElencoImmobili(codice, PrgConf.RintraccioImmobili.IdResFabbricati, aggiunti);
    if (!esito)
        return;
    AggiornaRelazioniQuadri(codice, {});
    UpdateStatusSQ(0, codice);
}

void TComandiMain::ClickElencoImmobili(bool Terreni)
{
    try {
        if (!convalidaDichiarante())
            return;
        const QString codice = DichiarazioneCorrente().CodFiscReale;
        if (!EsisteElencoImmobili(codice)) {
            ViewMessaggio({QStringLiteral("Elenco immobili da visura non presente in tabella"),
                           QStringLiteral("Per popolare la tabella elenco terreni/fabbricati,"),
                           QStringLiteral("è necessario effettuare l'operazione di acquisto elenco immobili,"),
                           QStringLiteral("attraverso il menù \"Nuova richiesta\"")},
                          QString(), tmInformazione);
            return;
        }
        MostraElencoImmobili(codice, Terreni);
    } catch (...) {
        ViewEccezioneTesto(Terreni ? QStringLiteral("ButtonElencoTerreniClick") : QStringLiteral("ButtonElencoFabbricatiClick"),
                           QString());
    }
}

void TComandiMain::ClickSitoInternet()
{
    // Only a web address is handed to the desktop, never a file or another scheme.
    const QUrl url = IndirizzoWebConfigurato(PrgConf.Copyright.Sito);
    if (url.isEmpty())
        return;
    if (ApriDocumento)
        ApriDocumento(url.toString());
}

void TComandiMain::ClickBottoneApplicazione()
{
    m_vista.AttivaTabCompilazione();
    if (m_vista.TabCompilazioneAttiva())
        return;
    m_vista.MostraTabCompilazione(false);
    m_vista.MostraBottoneApplicazione(true);
    m_vista.AttivaPrimaTab();
}

QStringList TComandiMain::TestoHelp()
{
    return {QStringLiteral("Versione programma: ") + PrgConf.AppInfo.Build + QStringLiteral(" del ") + PrgConf.AppInfo.UltimaModifica,
            QStringLiteral("Versione libreria: ") + VersioneLibreria};
}

void TComandiMain::ClickHelp()
{
    ViewMessaggio(TestoHelp(), QString(), tmInformazione);
}

void TComandiMain::CambioTab(bool VersoCompilazione)
{
    if (m_aperturaStatoQuadri)
        return;
    if (VersoCompilazione && !m_vista.PannelloQuadriVisibile()) {
        // The box still shows the code of the last session (or one typed without Enter): it is
        // opened with the panel, not shown over a tree of empty sections and a clear verified box.
        m_convalidaAllApertura = !dichiaranteCorrente() && !m_vista.TestoDichiarante().trimmed().isEmpty();
        m_vista.MostraTabCompilazione(true);
        m_vista.MostraBottoneApplicazione(false);
        m_vista.Ridisegna();
        m_bus.Posta(WM_APRI_STATO_QUADRI);
    } else if (!VersoCompilazione && m_vista.PannelloQuadriVisibile() && !dichiaranteCorrente()) {
        // with a declarant open its commands stay on their tab: another tab closes nothing
        m_vista.ChiudiDichiarante();
        m_vista.MostraTabCompilazione(false);
        m_vista.MostraBottoneApplicazione(true);
    }
}

void TComandiMain::ApriStatoQuadri()
{
    m_aperturaStatoQuadri = true;
    struct TFine {
        bool &flag;
        ~TFine() { flag = false; }
    } fine{m_aperturaStatoQuadri};
    try {
        m_vista.AggiornaBarraAvanzate();
        m_vista.MostraTabCompilazione(true);
        m_vista.AttivaTabCompilazione();
        m_vista.MostraBottoneApplicazione(false);
        m_vista.PreparaAlbero();
        if (m_vista.PannelloQuadriVisibile()) {
            m_vista.PortaPannelloInPrimoPiano();
            return;
        }
        m_vista.MostraPannelloQuadri();
        if (std::exchange(m_convalidaAllApertura, false) && !dichiaranteCorrente() &&
            !m_vista.TestoDichiarante().trimmed().isEmpty() && m_vista.ConvalidaDichiarante(false, false) && dichiaranteCorrente())
            return;
        if (PrgConf.SelGruppo.Visibile && m_vista.TestoGruppo().trimmed().isEmpty())
            m_vista.FocusGruppo();
        else
            m_vista.FocusDichiarante();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriStatoQuadri"), QString());
    }
}

void TComandiMain::AutoApriDichiarante(const QString &Codice, bool ApriElenco)
{
    const QString codice = Codice.section(QLatin1Char(' '), 0, 0);
    m_vista.ChiudiDichiarante();
    m_vista.ImpostaDichiarante(codice);
    m_bus.Invia(WM_APRI_STATO_QUADRI);
    m_vista.ProcessaEventi();
    if (ApriElenco)
        m_vista.ApriDichiarante();
}

void TComandiMain::AvviaDesktopControl()
{
    const QString nome = PrgConf.DesktopControl.FileName.trimmed();
    if (nome.isEmpty())
        return;
    // Only the installation's own program: a bare name is looked for in its programs folder.
    const QString programma = QFileInfo(nome).isAbsolute() ? nome : PrgConf.Dirs.App + nome;
    if (!ProgrammaDellaCartella(programma, PrgConf.Dirs.App) || !QFileInfo(programma).isExecutable()) {
        ViewMessaggio({QStringLiteral("Applicazione non trovata"), programma}, QString(), tmInformazione);
        return;
    }
    // A running copy keeps its own window; the desktop decides which window is on top.
    if (ProgrammaAttivo && ProgrammaAttivo(programma))
        return;
    if (AvviaProgramma && AvviaProgramma(programma, {}))
        m_vista.Minimizza();
}

QString TComandiMain::CodiceProcedura() const
{
    if (!m_vista.PannelloQuadriVisibile())
        return {};
    return PrgConf.SelGruppo.Visibile ? m_vista.TestoGruppo().trimmed()
                                      : m_vista.ConvDenomToCodFisc(m_vista.TestoDichiarante().trimmed());
}

void TComandiMain::ClickProcedura(const TVoceProcedura &Voce)
{
    RunProceduraInstallata(Voce, CodiceProcedura());
}

int TComandiMain::CodiceComandoNascosto(const QString &Testo)
{
    bool ok = false;
    const int numero = Testo.trimmed().toInt(&ok);
    return ok ? numero : 0;
}

void TComandiMain::ComandoNascosto()
{
    QString valore;
    if (ViewInputMessaggio(QStringLiteral("Inserire codice comando"), QString(), valore, TInputType::itPassword, {},
                           tmConferma, {tbOk, tbAnnulla}, tbOk) != mrOk)
        return;
    if (const int numero = CodiceComandoNascosto(valore); numero != 0)
        DoHandleEvent(MSG_COMANDO_NASCOSTO, numero, 0);
}

QString TComandiMain::PrintScreen()
{
    if (!PrgConf.Impostazioni.Utente.PrintScreen)
        return {};
    QString immagine;
    try {
        m_vista.ProcessaEventi();
        m_vista.Ridisegna();
        if (PrgConf.Dirs.Temp.isEmpty())
            GeneraEccezione(QStringLiteral("Cartella temporanea non impostata"), QStringLiteral("PrintScreen"));
        const QString base = PrgConf.Dirs.Temp + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        immagine = base + QStringLiteral(".png");
        TFileScritto png(immagine);
        png.Apri();
        if (!m_vista.CatturaFinestra().save(&png, "PNG"))
            GeneraEccezione(QStringLiteral("Impossibile salvare l'immagine: ") + immagine, QStringLiteral("PrintScreen"));
        png.Conferma();
        const QString pdf = base + QStringLiteral(".pdf");
        if (!DUDEImageToPDF(immagine, pdf, true))
            return {};
        if (ApriDocumento)
            ApriDocumento(pdf);
        return pdf;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("PrintScreen"), QStringLiteral("Nome file: ") + immagine);
        return {};
    }
}

void TComandiMain::AllaVisualizzazione()
{
    m_bus.Posta(WM_MINIMIZZA_CHIAMANTE);
    // The news pane stays hidden: only the settings window switches it on again.
    PrgConf.Impostazioni.Utente.VisualizzaNews = false;
    m_vista.MostraTabCompilazione(false);
    m_vista.MostraBottoneApplicazione(true);
}

bool TComandiMain::ChiusuraRichiesta()
{
    // from here on a server that does not answer is asked about once, not at every step out
    if (UniDB)
        UniDB->ImpostaInChiusura();
    m_vista.ChiudiDichiarante();
    return true;
}
