/*
 * Turns a command number into the action it stands for, by means of constant tables.
 * EseguiComandoComune looks first among the commands run here, then among the windows of the
 * telematic, exchange and shell services, and last among documents and folders, stopping at the
 * first match. The service tables name an entry of a service structure, and the function held
 * there is fetched only when the command runs. ComandiComuni walks the same tables to list the
 * numbers handled, so a new table has to be added in both functions.
 */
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
#include "foundation/core/servizi/serviziinstallati.h"

namespace {

// Windows of another subsystem, each complete in itself.
template <typename S>
struct TVoceFinestra {
    int Id;
    // A pointer to a member, not a copy of the function: it is applied to the service object at
    // the time of the command, so a function assigned to the entry later is used without touching
    // the table.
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
    {CmdPrelevaRicevuteSuite, &TServiziComandiComuni::PrelevaRicevute, "Preleva ricevute"},
    {CmdAccessoSuiteInvio, &TServiziComandiComuni::AccessoSuiteInvio, "Accesso a Velmora Suite"},
};

// S ties the table to its own service structure, so pairing a table with another service does not
// compile; N is deduced from the array. True means only that the number belongs to the table: the
// outcome of EseguiServizio is not passed on.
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

// The table name serves both as argument and as the end of the caption: CmdEditAddizionali2013
// gives "Modifica tabella tbgen_2014_addizionali2013".
void editaTabella(const QString &tabella)
{
    EseguiServizio(ServiziScambio().ViewEditDBGridForm, QStringLiteral("Modifica tabella ") + tabella, tabella,
                   QStringLiteral("Codice"));
}

// Help documents and folders open with the desktop's program: the folder and the file in it, or
// the folder with the caption of its button.
struct TVoceDocumento {
    int Id;
    // Points to a field of PrgConf.Dirs that is read when the command runs, so the table holds no
    // path of its own and follows the current configuration.
    QString TPrgConfDirs::*Cartella;
    // Each row fills either File or NomeCartella and leaves the other null. NomeCartella decides:
    // when set, the folder is opened; when null, File is taken as a document's name, so a row with
    // both null would pass on the bare folder path.
    const char *File;
    const char *NomeCartella;
};

const TVoceDocumento documenti[] = {
    {CmdNoteRete, &TPrgConfDirs::Help, "Note sul funzionamento in rete.pdf", nullptr},
    {CmdSupportoClienti, &TPrgConfDirs::Help, "Supporto Clienti.pdf", nullptr},
    {CmdNoteSistemaOperativo, &TPrgConfDirs::Help, "Note sul Sistema Operativo.pdf", nullptr},
    {CmdCartellaTelematici, &TPrgConfDirs::Telematici, nullptr, "FILE controllati"},
    {CmdCartellaTelematiciTemp, &TPrgConfDirs::TelematiciTemp, nullptr, "file NON controllati"},
    {CmdApriCartellaDocumenti, &TPrgConfDirs::Documenti, nullptr, "Stampe"},
};

bool apriDocumentoOCartella(int id)
{
    for (const TVoceDocumento &v : documenti)
        if (v.Id == id) {
            const QString &cartella = PrgConf.Dirs.*v.Cartella;
            // The document's path is the folder followed directly by the file name, so the
            // configured folder must end with its separator.
            if (v.NomeCartella)
                ApriCartella(cartella, QString::fromUtf8(v.NomeCartella));
            else
                RunShellExecute(cartella + QString::fromUtf8(v.File), true, QStringLiteral("open"), QString(), QString(),
                                SW_SHOWNORMAL);
            return true;
        }
    return false;
}

// The commands run here.
struct TComandoComune {
    int Id;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need, such as the declaration to open, they ask for when they run.
    void (*Esegui)();
};

const TComandoComune comandiComuni[] = {
    {CmdEditAddizionali2013, [] { editaTabella(QStringLiteral("tbgen_2014_addizionali2013")); }},
    {CmdEditAddizionali2014, [] { editaTabella(QStringLiteral("tbgen_2014_addizionali2014")); }},
    {CmdElencoAnagrafiche, [] { ElencoAnagraficheInserite(1); }},
    {CmdElencoAnagraficheCodice, [] { ElencoAnagraficheInserite(3); }},
    {CmdControlloElementi, [] { EseguiServizio(ServiziScambio().ControlloElementi, QStringLiteral("Controllo elementi"), 1); }},
    {CmdAnagraficaUnica, [] { ApriMaskAnagrafica(DichiarazioneDaAprire()); }},
    {CmdAnagraficaAltro,
     [] {
         ChiamaServizio(ServiziMaschere().ApriMaskAnagraficaAltro, QStringLiteral("Anagrafica - altri dati"), false,
                        DichiarazioneDaAprire());
     }},
    {CmdRicostruisciStati,
     [] { EseguiServizio(ServiziMaschere().RicostuisciStatusCompleto, QStringLiteral("Ricostruzione stato di compilazione")); }},
    {CmdStampePersonalizzate,
     [] { ChiamaServizio(ServiziStampe().OpenStampePersForm, QStringLiteral("Stampe personalizzate"), false); }},
};

} // namespace

// Built at the first call and then shared. The reference is not const, so a caller can assign the
// entries left empty here, and later commands will find them. The initialisers go by position and
// must follow the order of the structure's members.
TServiziComandiComuni &ServiziComandiComuni()
{
    // The archives window and the company information are built; the sending suite's are not.
    static TServiziComandiComuni servizi{[] { ::CambiaDatabase(DichiarazioneCorrente().CodFiscEsteso); }, [] { ApriFormInfoSocieta(); }, {}, {}};
    return servizi;
}

// Ordine 3 sorts by key1; every other value sorts by the surname column. With columns A and B
// configured for surname and name, Ordine 1 on table T gives "select key1,A,B from T order by A
// asc".
void ElencoAnagraficheInserite(int Ordine)
{
    const QString cognome = PrgConf.SelDich.NomeCampoCognome;
    const QString nome = PrgConf.SelDich.NomeCampoNome;
    QStringList campi{QStringLiteral("key1"), cognome};
    QStringList titoli{QStringLiteral("Cod.Fiscale"), QStringLiteral("Cognome/Denominazione")};
    // The name column is optional in the configuration. Fields and titles grow together, because a
    // title belongs to the field at the same position.
    if (!nome.isEmpty()) {
        campi << nome;
        titoli << QStringLiteral("Nome");
    }
    // The three values go into a single arg call, which replaces the markers in one pass; chained
    // calls could take a percent marker inside a name for one of their own.
    const QString sql = QStringLiteral("select %1 from %2 order by %3 asc")
                            .arg(campi.join(QLatin1Char(',')), GetNomeTabellaRes(PrgConf.SelDich.IdRes),
                                 Ordine == 3 ? QStringLiteral("key1") : cognome);
    TTabellaDati dati;
    // A failed read and an empty table end the same way, with no window opened.
    if (!LeggiTabellaDati(sql, dati) || dati.NumeroRighe() == 0)
        return;
    ViewDBGridForm(dati, campi, titoli, {}, QStringLiteral("Anagrafiche inserite"), QString(), QString(), -1);
}

// True means the number was recognised, even when the action itself had nothing to show; false
// leaves the command to the caller. If two tables held the same number, only the first would run.
bool EseguiComandoComune(int Id)
{
    for (const TComandoComune &c : comandiComuni)
        if (c.Id == Id) {
            c.Esegui();
            return true;
        }
    // The chain stops at the first table that knows the number, so the later tables are not
    // searched and their services are not even asked for.
    return apriFinestra(ServiziTelematico(), finestreTelematico, Id) || apriFinestra(ServiziScambio(), finestreScambio, Id) ||
           apriFinestra(ServiziComandiComuni(), finestreShell, Id) || apriDocumentoOCartella(Id);
}

// The numbers come out table by table, in nearly the order of the search, and a number present
// twice would be listed twice.
QList<int> ComandiComuni()
{
    QList<int> id;
    for (const TComandoComune &c : comandiComuni)
        id << c.Id;
    for (const auto &v : finestreTelematico)
        id << v.Id;
    for (const auto &v : finestreScambio)
        id << v.Id;
    for (const auto &v : finestreShell)
        id << v.Id;
    for (const TVoceDocumento &v : documenti)
        id << v.Id;
    return id;
}

QStringList VociVuote(const TServiziComandiComuni &Servizi)
{
    // The count ties this list to the structure: adding an entry stops the build here until the
    // number is raised, which is the moment to add its line below. The check covers only how many
    // entries there are, not which ones are listed.
    static_assert(ContaVoci<TServiziComandiComuni>(4), "a new entry of TServiziComandiComuni is listed here");
    return TVociServizio(QStringLiteral("ServiziComandiComuni"))
        .VOCE_SERVIZIO(Servizi, CambiaDatabase)
        .VOCE_SERVIZIO(Servizi, ApriInfoSocieta)
        .VOCE_SERVIZIO(Servizi, PrelevaRicevute)
        .VOCE_SERVIZIO(Servizi, AccessoSuiteInvio)
        .Vuote();
}
