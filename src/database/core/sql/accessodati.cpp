#include "database/core/sql/accessodati.h"

#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

bool CreaConnessioneSQLServer(const TDBParams &Params)
{
    FreeConnessioneSQLServer();
    try {
        auto db = std::make_unique<TUniDB>(Params);
        if (!db->ConnettiServer())
            return false;
        UniDB = db.release();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaConnessioneSQLServer"), QString());
        return false;
    }
}

void FreeConnessioneSQLServer()
{
    delete UniDB;
    UniDB = nullptr;
}

TUscitaFinestra::TUscitaFinestra() : m_db(UniDB)
{
    if (m_db)
        m_db->IniziaUscita();
}

TUscitaFinestra::~TUscitaFinestra()
{
    // a connection replaced meanwhile has no leaving of ours
    if (m_db && m_db == UniDB)
        m_db->FineUscita();
}

bool IsDBAssegnato()
{
    return UniDB != nullptr;
}

bool EsisteDatabase(const QString &NomeDatabase)
{
    return UniDB && UniDB->EsisteDatabase(NomeDatabase);
}

bool CreaDatabase(const QString &NomeDatabase)
{
    return UniDB && UniDB->CreaDatabase(NomeDatabase);
}

bool EliminaDatabase(const QString &NomeDatabase)
{
    return UniDB && UniDB->EliminaDatabase(NomeDatabase);
}

bool ConnettiDatabase(const QString &NomeDatabase)
{
    return UniDB && UniDB->ConnettiDatabase(NomeDatabase);
}

bool DisconnettiDatabase()
{
    return UniDB && UniDB->DisconnettiDatabase();
}

std::optional<bool> StrutturaDatabaseModificabile(const QString &NomeDatabase)
{
    return UniDBConnesso() ? UniDB->StrutturaModificabile(NomeDatabase) : std::nullopt;
}

QString GetNomeDatabase()
{
    return UniDB ? UniDB->Database() : QString();
}

QString StatoConnessioneDatabase()
{
    return UniDB ? UniDB->StatoConnessione() : QString();
}

QString DirittiDatabase()
{
    return UniDB ? UniDB->DirittiArchivio() : QString();
}

QString GetNomeTabellaFromDataSet(const TDataSet *DataSet)
{
    return UniDB ? UniDB->GetNomeTabellaFromDataSet(DataSet) : QString();
}

bool EsisteTabella(const QString &NomeTabella, bool ShowError)
{
    return UniDBConnesso() && UniDB->EsisteTabella(NomeTabella, ShowError);
}

TUniTable *LockTabella(const QString &NomeTabella, const QString &InfoLock, bool Apri, bool AbortLockOp, bool AbilitaLock,
                       bool CheckExists)
{
    return UniDBConnesso() ? UniDB->ApriTabella(NomeTabella, InfoLock, Apri, AbortLockOp, AbilitaLock, CheckExists) : nullptr;
}

void UnlockTabella(TUniTable *&Tabella)
{
    if (!Tabella)
        return;
    if (UniDBConnesso())
        UniDB->ChiudiDataSet(Tabella);
}

void UnlockTabella(TDataSet *&Tabella)
{
    if (!Tabella)
        return;
    const QString classe = Tabella->NomeClasse();
    if (classe != QLatin1String("TUniTable") && classe != QLatin1String("TVirtualTable")) {
        ViewMessaggioTesto(QStringLiteral("Errore UnlockTabella: Oggetto sconosciuto (") + classe + QLatin1Char(')'), QString(),
                           tmInformazione);
        return;
    }
    if (UniDBConnesso())
        UniDB->ChiudiDataSet(Tabella);
}

TUniQuery *EseguiQuery(const QString &SQL, bool AbilitaLock, const QString &InfoLock, bool ViewError)
{
    return UniDBConnesso() ? UniDB->EseguiQuery(SQL, AbilitaLock, InfoLock, ViewError) : nullptr;
}

TUniQuery *EseguiQueryValori(const QString &SQL, const QVariantList &Valori, bool AbilitaLock, const QString &InfoLock,
                             bool ViewError)
{
    return UniDBConnesso() ? UniDB->EseguiQueryValori(SQL, Valori, AbilitaLock, InfoLock, ViewError) : nullptr;
}

void ChiudiQuery(TUniQuery *&Query)
{
    if (Query && UniDBConnesso())
        UniDB->ChiudiDataSet(Query);
}

bool EseguiSQL(const QString &SQL, const QStringList &NomeTabelleLock, const QString &InfoLock, bool ViewError)
{
    return UniDBConnesso() && UniDB->EseguiSQL(SQL, NomeTabelleLock, InfoLock, QString(), ViewError);
}

bool EseguiSQLValori(const QString &SQL, const QVariantList &Valori, const QStringList &NomeTabelleLock, const QString &InfoLock,
                     bool ViewError)
{
    // As EseguiSQL with a table list: the tables are not locked around the statement.
    Q_UNUSED(NomeTabelleLock)
    int righe = 0;
    return UniDBConnesso() && UniDB->EseguiSQLValori(SQL, Valori, QStringList(), righe, InfoLock, QString(), ViewError);
}

bool EliminaTabella(const QString &NomeTabella)
{
    return UniDBConnesso() && UniDB->EliminaTabella(NomeTabella);
}

bool SvuotaTabella(const QString &NomeTabella, int MaxRecords)
{
    if (!UniDBConnesso() || MaxRecords < 0)
        return false;
    TUniTable *tabella = nullptr;
    try {
        if (!EsisteTabella(NomeTabella, false))
            return true;
        if (MaxRecords == 0)
            return EseguiSQL(QStringLiteral("delete from ") + NomeTabella, {NomeTabella},
                             QStringLiteral("Svuota tabella: ") + NomeTabella, true);
        tabella = LockTabella(NomeTabella, QStringLiteral("Svuota tabella (") + NomeTabella + QLatin1Char(')'), true, false,
                              true, true);
        if (!tabella)
            return false;
        const bool esito = SvuotaTabellaDataSet(tabella, MaxRecords);
        UnlockTabella(tabella);
        return esito;
    } catch (...) {
        UnlockTabella(tabella);
        ViewEccezione(QStringLiteral("SvuotaTabella"), {QStringLiteral("NomeTabella: ") + NomeTabella,
                                                        QStringLiteral("Max records: ") + QString::number(MaxRecords)});
        return false;
    }
}

bool SvuotaTabellaDataSet(TDataSet *DataSet, int MaxRecords)
{
    if (!UniDBConnesso() || MaxRecords < 0 || !DataSet)
        return false;
    try {
        while (DataSet->RecordCount() > MaxRecords) {
            DataSet->Last();
            DataSet->Delete();
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("SvuotaTabella"), {QStringLiteral("Max records: ") + QString::number(MaxRecords),
                                                        QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        return false;
    }
}

int GetNumeroRecord(const QString &NomeTabella)
{
    if (!UniDBConnesso())
        return 0;
    const QString sql = QStringLiteral("select count(*) cnt from ") + NomeTabella;
    TUniQuery *q = nullptr;
    try {
        q = EseguiQuery(sql, false, QString(), true);
        int n = 0;
        if (q && q->FindField(QStringLiteral("cnt")) >= 0 && !q->IsEmpty())
            n = q->Valore(QStringLiteral("cnt")).toInt();
        ChiudiQuery(q);
        return n;
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezione(QStringLiteral("GetNumeroRecord"), {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ") + sql});
        return 0;
    }
}

TListaCampiDef GetListaCampiTabella(const QString &NomeTabella)
{
    return UniDBConnesso() ? UniDB->GetListaCampiTabella(NomeTabella) : TListaCampiDef();
}

bool EsisteIndice(const QString &NomeTabella)
{
    return UniDBConnesso() && UniDB->EsisteIndice(NomeTabella);
}

bool CreaIndice(const QString &NomeTabella)
{
    return UniDBConnesso() && UniDB->CreaIndice(NomeTabella);
}

bool RebuildIndice(const QString &NomeTabella)
{
    return UniDBConnesso() && UniDB->RebuildIndice(NomeTabella);
}

bool CreaTabella(const QString &NomeTabella, const TListaCampiDef &ListaCampi)
{
    return UniDBConnesso() && UniDB->CreaTabella(NomeTabella, ListaCampi);
}

bool EsisteCampo(const QString &NomeTabella, const QStringList &NomeCampo)
{
    return UniDBConnesso() && UniDB->EsisteCampo(NomeTabella, NomeCampo);
}

std::optional<QStringList> GetListaNomeCampi(const QString &NomeTabella)
{
    return UniDBConnesso() ? UniDB->GetListaNomeCampi(NomeTabella) : std::nullopt;
}

bool GetNumeroVincoliTabella(const QString &NomeTabella, int &NumeroVincoli)
{
    NumeroVincoli = 0;
    return UniDBConnesso() && UniDB->GetNumeroVincoliTabella(NomeTabella, NumeroVincoli);
}

bool CreaVincoliTabella(const QString &NomeTabella)
{
    return UniDBConnesso() && UniDB->CreaVincoliTabella(NomeTabella);
}
