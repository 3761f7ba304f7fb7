/*
 * Gives the start-up its standard services by forwarding to the program's free functions, with
 * arguments taken from the global PrgConf where they are needed. CaricaParametriDatabase writes
 * the connection parameters into PrgConf.DBParams. The methods that look for, create and connect
 * the database, or set up the locks, read them from there, so it has to run before them. The
 * single-copy check goes through the one family channel of the process.
 */
#include "app/core/serviziavvio.h"

#include "app/core/canalefamiglia.h"
#include "app/core/versioneapp.h"
#include "database/core/accessodati.h"
#include "database/core/dichiaranti.h"
#include "database/core/filestore.h"
#include "database/core/locks.h"
#include "database/core/resinfo.h"
#include "database/core/tabelleavvio.h"
#include "foundation/core/applicazioni.h"
#include "foundation/core/cartelle.h"
#include "foundation/core/prgconf.h"
#include "foundation/core/semaforo.h"

namespace {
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

int TServiziAvvioStandard::GetIdApplicazione(const QString &sigla)
{
    // The leading :: picks the free function. Without it the name would resolve to this method,
    // which would call itself without end.
    return ::GetIdApplicazione(sigla);
}

int TServiziAvvioStandard::GetIdApplicazioneCaf(const QString &sigla)
{
    return ::GetIdApplicazioneCaf(sigla);
}

bool TServiziAvvioStandard::AltraCopiaInEsecuzione()
{
    // A failed acquisition is read as another copy running. Listening starts only after a
    // successful one, so a copy that is refused returns without listening.
    if (!CanaleFamiglia().AcquisisciCopiaUnica(PrgConf.AppInfo.Sigla))
        return true;
    CanaleFamiglia().AscoltaProcesso();
    return false;
}

bool TServiziAvvioStandard::CreaCartelle()
{
    return CreaCartelleApplicazione();
}

bool TServiziAvvioStandard::CaricaParametriDatabase()
{
    // Until the settings store holds connection parameters: the embedded archive "Fiscali".
    auto &p = PrgConf.DBParams;
    // PrgConf.OldDirs.Dati must already be filled in, because the archive folder is taken from it
    // here.
    p.Backend = TBackend::SQLite;
    p.CartellaSQLite = PrgConf.OldDirs.Dati;
    p.Database = QStringLiteral("Fiscali");
    return true;
}

bool TServiziAvvioStandard::CreaConnessioneSQLServer()
{
    return ::CreaConnessioneSQLServer(PrgConf.DBParams);
}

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
    ::AggiornaTabellaLookupAnagraficaUnica();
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

bool TServiziAvvioStandard::CreaTabelleDiServizio()
{
    return ::CreaTabelleDiServizio();
}

bool TServiziAvvioStandard::CreaTabelleDiPartenza()
{
    return ::CreaTabelleDiPartenza(true);
}

void TServiziAvvioStandard::FreeResInfoList()
{
    ::FreeResInfoList();
}

void TServiziAvvioStandard::AggiornaInfoApplicazioni()
{
    // A second table name, the one of resource 85, is passed only when the running program's code
    // is F24; otherwise that argument is a null string. The first name follows the IdRes currently
    // in PrgConf.SelDich.
    const bool f24 = PrgConf.AppInfo.Sigla == QLatin1String("F24");
    ::AggiornaInfoApplicazioni(GetNomeTabellaRes(PrgConf.SelDich.IdRes, 0), f24 ? GetNomeTabellaRes(85, 0) : QString());
}

void TServiziAvvioStandard::RilasciaSemaforo()
{
    ::RilasciaSemaforo();
}
