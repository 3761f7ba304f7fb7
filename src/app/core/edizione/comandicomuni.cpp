#include "app/core/edizione/comandicomuni.h"

#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/edizione/infosocieta.h"
#include "app/core/servizi/serviziscambio.h"
#include "app/core/servizi/servizistampe.h"
#include "app/core/servizi/servizitelematico.h"
#include "database/core/finestre/cambiadatabase.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/servizi/servizinondisponibili.h"

namespace {

// Windows of another subsystem, each complete in itself.
template <typename S>
struct TVoceFinestra {
    int Id;
    std::function<void()> S::*Voce;
    const char *Nome;
};

const TVoceFinestra<TServiziTelematico> finestreTelematico[] = {
    {CmdTabellaIntermediari, &TServiziTelematico::ApriTabellaIntermediari, "Tabella intermediari"},
    {CmdSelezionaIntermediario, &TServiziTelematico::SelezionaIntermediario, "Attiva l'intermediario"},
    {CmdRegistroTelematici, &TServiziTelematico::OpenRegTelForm, "Registro dei file telematici"},
    {CmdVisualizzatoreTelematici, &TServiziTelematico::OpenDisplayTelematicoForm, "Visualizzatore file telematici"},
    {CmdFirmaAutomatica, &TServiziTelematico::FirmaAutomatica, "Firma dichiarazione"},
    {CmdLettereImpegno, &TServiziTelematico::StampaLettereImpegno, "Lettera impegno"},
    {CmdStampaFileTelematico, &TServiziTelematico::StampaFileTelematicoPDF, "Stampa file telematico"},
    {CmdStatoInvii, &TServiziTelematico::OpenFormInvii, "Stato invii"},
    {CmdRicevuteEntratel, &TServiziTelematico::ElaboraRicevuteEntratel, "Acquisisci ricevute"},
    {CmdAvviaSuiteInvio, &TServiziTelematico::AvviaSuiteInvio, "Avvia Velmora Suite"},
    {CmdAggiornaControlli, &TServiziTelematico::OpenAggiornamentoControlliTelematiciForm, "Aggiorna controlli"},
    {CmdDesktopTelematico, &TServiziTelematico::AvviaDesktopTelematico, "Desktop telematico"},
    {CmdUnioneTelematici, &TServiziTelematico::UnisciFileTelematici, "Unione files telematici"},
};

const TVoceFinestra<TServiziScambio> finestreScambio[] = {
    {CmdRinominaDichiarante, &TServiziScambio::ViewRenameDichForm, "Rinomina dichiarante"},
    {CmdEliminaDichiaranti, &TServiziScambio::CreateDeleteDichForm, "Elimina dichiaranti"},
    {CmdEliminaAnagrafiche, &TServiziScambio::CreateDeleteAnagUnicaForm, "Elimina anagrafiche"},
    {CmdEsportaDichiaranti, &TServiziScambio::ViewEsportaDichForm, "Esportazione dichiaranti"},
    {CmdImportaDichiaranti, &TServiziScambio::CreateImportDichForm, "Importazione dichiaranti"},
    {CmdImportaFileScambio, &TServiziScambio::ViewFormAscii, "Importazione da file esterno"},
};

const TVoceFinestra<TServiziComandiComuni> finestreShell[] = {
    {CmdCambiaDatabase, &TServiziComandiComuni::CambiaDatabase, "Cambia database"},
    {CmdInfoSocieta, &TServiziComandiComuni::ApriInfoSocieta, "Informazioni società"},
    {CmdPrelevaRicevuteSuite, &TServiziComandiComuni::PrelevaRicevuteSuiteInvio, "Preleva ricevute"},
    {CmdAccessoSuiteInvio, &TServiziComandiComuni::AccessoSuiteInvio, "Accesso a Velmora Suite"},
};

template <typename S, std::size_t N>
bool apriFinestra(const S &servizi, const TVoceFinestra<S> (&tabella)[N], int id)
{
    for (const TVoceFinestra<S> &v : tabella)
        if (v.Id == id) {
            EseguiServizio(servizi.*(v.Voce), QString::fromUtf8(v.Nome));
            return true;
        }
    return false;
}

void editaTabella(const QString &tabella)
{
    EseguiServizio(ServiziScambio().ViewEditDBGridForm, QStringLiteral("Modifica tabella ") + tabella, tabella,
                   QStringLiteral("Codice"));
}

// Help documents and folders open with the desktop's program.
bool apriDocumentoOCartella(int id)
{
    const auto &d = PrgConf.Dirs;
    QString nome;
    switch (id) {
    case CmdNoteRete: nome = d.Help + QStringLiteral("Note sul funzionamento in rete.pdf"); break;
    case CmdSupportoClienti: nome = d.Help + QStringLiteral("Supporto Clienti.pdf"); break;
    case CmdNoteSistemaOperativo: nome = d.Help + QStringLiteral("Note sul Sistema Operativo.pdf"); break;
    case CmdCartellaTelematici: ApriCartella(d.Telematici, QStringLiteral("FILE controllati")); return true;
    case CmdCartellaTelematiciTemp: ApriCartella(d.TelematiciTemp, QStringLiteral("file NON controllati")); return true;
    case CmdApriCartellaDocumenti: ApriCartella(d.Documenti, QStringLiteral("Stampe")); return true;
    default: return false;
    }
    RunShellExecute(nome, true, QStringLiteral("open"), QString(), QString(), SW_SHOWNORMAL);
    return true;
}

} // namespace

TServiziComandiComuni &ServiziComandiComuni()
{
    // The archives window and the company information are built; the sending suite's are not.
    static TServiziComandiComuni servizi{[] { ::CambiaDatabase(DichiarazioneCorrente().CodFiscEsteso); }, [] { ApriFormInfoSocieta(); }, {}, {}};
    return servizi;
}

void ElencoAnagraficheInserite(int Ordine)
{
    const QString cognome = PrgConf.SelDich.NomeCampoCognome;
    const QString nome = PrgConf.SelDich.NomeCampoNome;
    QStringList campi{QStringLiteral("key1"), cognome};
    QStringList titoli{QStringLiteral("Cod.Fiscale"), QStringLiteral("Cognome/Denominazione")};
    if (!nome.isEmpty()) {
        campi << nome;
        titoli << QStringLiteral("Nome");
    }
    const QString sql = QStringLiteral("select %1 from %2 order by %3 asc")
                            .arg(campi.join(QLatin1Char(',')), GetNomeTabellaRes(PrgConf.SelDich.IdRes),
                                 Ordine == 3 ? QStringLiteral("key1") : cognome);
    TTabellaDati dati;
    if (!LeggiTabellaDati(sql, dati) || dati.NumeroRighe() == 0)
        return;
    ViewDBGridForm(dati, campi, titoli, {}, QStringLiteral("Anagrafiche inserite"), QString(), QString(), -1);
}

bool EseguiComandoComune(int Id)
{
    switch (Id) {
    case CmdEditAddizionali2013: editaTabella(QStringLiteral("tbgen_2014_addizionali2013")); return true;
    case CmdEditAddizionali2014: editaTabella(QStringLiteral("tbgen_2014_addizionali2014")); return true;
    case CmdElencoAnagrafiche: ElencoAnagraficheInserite(1); return true;
    case CmdElencoAnagraficheCodice: ElencoAnagraficheInserite(3); return true;
    case CmdControlloElementi:
        EseguiServizio(ServiziScambio().ControlloElementi, QStringLiteral("Controllo elementi"), 1);
        return true;
    case CmdAnagraficaUnica: ApriMaskAnagrafica(DichiarazioneDaAprire()); return true;
    case CmdAnagraficaAltro:
        ChiamaServizio(ServiziMaschere().ApriMaskAnagraficaAltro, QStringLiteral("Anagrafica - altri dati"), false,
                       DichiarazioneDaAprire());
        return true;
    case CmdRicostruisciStati:
        EseguiServizio(ServiziMaschere().RicostuisciStatusCompleto, QStringLiteral("Ricostruzione stato di compilazione"));
        return true;
    case CmdStampePersonalizzate:
        ChiamaServizio(ServiziStampe().OpenStampePersForm, QStringLiteral("Stampe personalizzate"), false);
        return true;
    default: break;
    }
    return apriFinestra(ServiziTelematico(), finestreTelematico, Id) || apriFinestra(ServiziScambio(), finestreScambio, Id) ||
           apriFinestra(ServiziComandiComuni(), finestreShell, Id) || apriDocumentoOCartella(Id);
}
