/*
 * Connects the start-up and shut-down steps to the routines that do the work. Most methods pass
 * straight on to a free function of the same name; the leading "::" is essential there, since
 * without it the call would resolve to the method itself. The class holds no data: its arguments
 * come from PrgConf, and the database steps share PrgConf.DBParams, which is handed whole to
 * CaricaParametriDatabase and to the connection. A few methods add something of their own, such as
 * the single-copy check, the reference tables and the service tables.
 */
#include "app/core/avvio/serviziavvio.h"

#include "app/core/accounts/accesso.h"
#include "app/core/avvio/canalefamiglia.h"
#include "app/core/avvio/datieditore.h"
#include "app/core/principale/menuapp.h"
#include "app/core/principale/strumenti.h"
#include "app/core/avvio/versioneapp.h"
#include "database/core/sql/accessodati.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/formati/ricaricatabelle.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/connessione/versioneserver.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/definizioni/tabelleriferimento.h"
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "foundation/core/configurazione/impostazionidisco.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/semaforo.h"

namespace {
// The channel is built on first use and not while the program loads, so it does not depend on the
// initialisation order of other static objects. Everyone who asks gets the same instance.
TCanaleFamiglia *canale()
{
    static TCanaleFamiglia istanza;
    return &istanza;
}
} // namespace

TCanaleFamiglia &CanaleFamiglia()
{
    return *canale();
}

void TServiziAvvioStandard::LeggiCopyrightInstallazione()
{
    ::LeggiDatiEditore();
}

void TServiziAvvioStandard::LeggiIndirizziWeb()
{
    ::LeggiIndirizziWeb();
}

int TServiziAvvioStandard::GetIdApplicazione(const QString &sigla)
{
    return ::GetIdApplicazione(sigla);
}

int TServiziAvvioStandard::GetIdApplicazioneCaf(const QString &sigla)
{
    return ::GetIdApplicazioneCaf(sigla);
}

// Has side effects: when no other copy holds the claim, this one takes it and starts listening. A
// claim that is refused for whatever reason is reported as another copy running.
bool TServiziAvvioStandard::AltraCopiaInEsecuzione()
{
    if (!CanaleFamiglia().AcquisisciCopiaUnica(PrgConf.AppInfo.Sigla))
        return true;
    // Listening starts only once the claim is held, so a second copy returns before this point.
    CanaleFamiglia().AscoltaProcesso();
    return false;
}

bool TServiziAvvioStandard::CreaCartelle()
{
    return CreaCartelleApplicazione();
}

bool TServiziAvvioStandard::CaricaImpostazioniDaDisco()
{
    return ::CaricaImpostazioniDaDisco();
}

// Hands over PrgConf.DBParams itself, the same structure the connection, database and lock steps
// use later.
bool TServiziAvvioStandard::CaricaParametriDatabase()
{
    return ::CaricaParametriDatabase(PrgConf.DBParams);
}

bool TServiziAvvioStandard::CreaConnessioneSQLServer()
{
    return ::CreaConnessioneSQLServer(PrgConf.DBParams);
}

bool TServiziAvvioStandard::VerificaVersioneSQLServer()
{
    return ::VerificaVersioneSQLServer();
}

// The existence test, the creation and the connection all take the name from DBParams.Database, so
// it must not change between these steps.
bool TServiziAvvioStandard::EsisteDatabase()
{
    return ::EsisteDatabase(PrgConf.DBParams.Database);
}

bool TServiziAvvioStandard::CreaDatabase()
{
    return ::CreaDatabase(PrgConf.DBParams.Database);
}

bool TServiziAvvioStandard::ConnettiDatabase()
{
    return ::ConnettiDatabase(PrgConf.DBParams.Database);
}

bool TServiziAvvioStandard::CreaTabellaImpostazioni()
{
    return ::CreaTabellaImpostazioni();
}

bool TServiziAvvioStandard::CaricaImpostazioni()
{
    return ::CaricaImpostazioni();
}

bool TServiziAvvioStandard::SalvaImpostazioni()
{
    return ::SalvaImpostazioni();
}

bool TServiziAvvioStandard::SalvaImpostazioniSuDisco()
{
    return ::SalvaImpostazioniSuDisco();
}

void TServiziAvvioStandard::ConsiglioPercorsiBackup()
{
    ::ConsiglioPercorsiBackup();
}

// The mode is narrowed to eight bits, so it must stay within 0 to 255: 256 would arrive as 0.
void TServiziAvvioStandard::EseguiBackupGiornaliero(int modo)
{
    ::EseguiBackupGiornaliero(static_cast<quint8>(modo));
}

void TServiziAvvioStandard::EseguiBackupUscita()
{
    ::EseguiBackupUscita();
}

void TServiziAvvioStandard::CreaTabellaInfoPC()
{
    ::CreaTabellaInfoPC();
}

void TServiziAvvioStandard::ImportaAnagraficaUnicaDaDBF()
{
    ::ImportaAnagraficaUnicaDaDBF();
}

void TServiziAvvioStandard::AggiornaTabelleDaImportaDati()
{
    ::AggiornaTabelleDaImportaDati();
}

// The locks are tied to the database name, which must therefore be set in DBParams before this
// call.
bool TServiziAvvioStandard::InitLocks()
{
    return ::InitLocks(PrgConf.DBParams.Database);
}

void TServiziAvvioStandard::FreeLocks()
{
    ::FreeLocks();
}

void TServiziAvvioStandard::AggiornaTabellaLookupAnagraficaUnica()
{
    // unless a mask opened before (a declarant from the command line) made it already
    ::TabellaLookupAnagraficaUnica();
}

void TServiziAvvioStandard::CaricaTabelleRiferimento()
{
    // The folder is looked up once, so the loading and the notice of missing sets speak of the
    // same place.
    const QString cartella = CartellaDatiRiferimento();
    ::CaricaTabelleRiferimento(cartella);
    AvvisaDatiRiferimentoMancanti(cartella);
}

void TServiziAvvioStandard::FreeConnessioneSQLServer()
{
    ::FreeConnessioneSQLServer();
}

bool TServiziAvvioStandard::AggiornaFileTabelleDiSistema()
{
    return ::AggiornaFileTabelleDiSistema();
}

bool TServiziAvvioStandard::CreaTabellaVersioneApplicazione()
{
    return ::CreaTabellaVersioneApplicazione();
}

bool TServiziAvvioStandard::VerificaVersioneApplicazione()
{
    return ::VerificaVersioneApplicazione();
}

bool TServiziAvvioStandard::CreaResInfoList(const QString &nomeFileRes)
{
    return ::CreaResInfoList(nomeFileRes);
}

// The second call is skipped when the first fails, so the accounts' tables are attempted only
// after the service tables succeed, and true means that both are there.
bool TServiziAvvioStandard::CreaTabelleDiServizio()
{
    // the accounts' tables too: a workstation that may change data only finds them made
    return ::CreaTabelleDiServizio() && CreaTabelleAccesso();
}

bool TServiziAvvioStandard::CreaTabelleDiPartenza()
{
    return ::CreaTabelleDiPartenzaAvvio();
}

void TServiziAvvioStandard::FreeResInfoList()
{
    ::FreeResInfoList();
}

// The first table name depends on PrgConf.SelDich.IdRes, which must be set by now. The second is
// filled only when the product code is exactly "F24", upper case included; other products pass an
// empty text.
void TServiziAvvioStandard::AggiornaInfoApplicazioni()
{
    const bool f24 = PrgConf.AppInfo.Sigla == QLatin1String("F24");
    ::AggiornaInfoApplicazioni(GetNomeTabellaRes(PrgConf.SelDich.IdRes, 0), f24 ? GetNomeTabellaRes(85, 0) : QString());
}

void TServiziAvvioStandard::AggiornaFileMenuApp()
{
    ::AggiornaFileMenuApp();
}

void TServiziAvvioStandard::InizializzaFinestraPrincipale()
{
    ::InizializzaFinestraPrincipale();
}

void TServiziAvvioStandard::RilasciaSemaforo()
{
    ::RilasciaSemaforo();
}
