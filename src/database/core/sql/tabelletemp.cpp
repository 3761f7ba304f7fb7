#include "database/core/sql/tabelletemp.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/sql/testosql.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"

namespace {

bool nomeTemporaneoValido(const QString &nome, const QString &messaggio)
{
    if (IsTabellaTemporanea(nome))
        return true;
    ViewMessaggio({messaggio, nome}, QString(), tmErrore);
    return false;
}

const QString MessaggioNomeEsteso = QStringLiteral("Nome tabella temporanea non valido (Es.: # + Nome tabella)");

void chiudiAvanzamento(const TProgressCallBack &cb)
{
    if (cb)
        cb(QString(), 0, 0);
}

// Runs the work as one level of the transaction (its own, or the caller's it joins): a failure
// fails the caller's transaction too.
bool inTransazione(const std::function<bool()> &lavoro)
{
    TLivelloTransazione livello;
    return livello.Iniziato() && lavoro() && livello.Consolida();
}

} // namespace

bool CreaTabellaTemp(const QString &NomeTabellaTemp, const TListaCampiDef &ListaCampi)
{
    if (!UniDBConnesso())
        return false;
    if (!nomeTemporaneoValido(NomeTabellaTemp, QStringLiteral("Nome tabella temporanea non valido")))
        return false;
    try {
        if (EsisteTabella(NomeTabellaTemp, false) && !EliminaTabella(NomeTabellaTemp))
            return false;
        return CreaTabella(NomeTabellaTemp, ListaCampi);
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabellaTemp"), {QStringLiteral("Nome tabella temporanea: ") + NomeTabellaTemp});
        return false;
    }
}

bool CreaTabellaTemp(TDataSet *DataSet, const QString &NomeTabellaTemp, TBatchMode Mode, bool SoloStruttura)
{
    if (!UniDBConnesso() || !DataSet || !nomeTemporaneoValido(NomeTabellaTemp, MessaggioNomeEsteso))
        return false;
    if (!SoloStruttura)
        return CopiaTabella(DataSet, NomeTabellaTemp, Mode);
    const TListaCampiDef lista = UniDB->GetListaCampiTabella(DataSet);
    return !lista.isEmpty() && CreaTabellaTemp(NomeTabellaTemp, lista);
}

bool CreaTabellaTemp(const QString &NomeTabellaSource, const QString &NomeTabellaTemp, bool SoloStruttura)
{
    if (!UniDBConnesso() || !nomeTemporaneoValido(NomeTabellaTemp, MessaggioNomeEsteso))
        return false;
    if (!SoloStruttura)
        return CopiaTabella(NomeTabellaSource, NomeTabellaTemp);
    const TListaCampiDef lista = GetListaCampiTabella(NomeTabellaSource);
    return !lista.isEmpty() && CreaTabellaTemp(NomeTabellaTemp, lista);
}

bool CopiaDataSet(TDataSet *DataSetSrc, TDataSet *DataSetDest, const TProgressCallBack &ProgressCallBack)
{
    if (!UniDBConnesso() || !DataSetSrc || !DataSetDest)
        return false;
    const QString src = GetNomeTabellaFromDataSet(DataSetSrc);
    const QString dst = GetNomeTabellaFromDataSet(DataSetDest);
    const QStringList dettagli = {UniDB->GetSQLFromDataSet(DataSetSrc), UniDB->GetSQLFromDataSet(DataSetDest)};
    try {
        DataSetSrc->First();
        const int n = DataSetSrc->RecordCount();
        for (int i = 1; i <= n; ++i, DataSetSrc->Next()) {
            if (ProgressCallBack && i % 50 == 0)
                ProgressCallBack(QStringLiteral("Copia dati in corso...: da ") + src + QStringLiteral(" a ") + dst, i, n);
            DataSetDest->Append();
            try {
                if (!CopiaValoriRiga(DataSetSrc, DataSetDest))
                    throw EEccezione(QStringLiteral("Valore non valido nella riga ") + QString::number(i));
                DataSetDest->Post();
            } catch (...) {
                DataSetDest->Cancel();
                ViewEccezione(QStringLiteral("CopiaDataSet"),
                              QStringList{QStringLiteral("Nome tabella src: ") + src, QStringLiteral("Nome tabella dst: ") + dst} +
                                  dettagli);
                chiudiAvanzamento(ProgressCallBack);
                return false;
            }
        }
        chiudiAvanzamento(ProgressCallBack);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CopiaDataSet"),
                      {QStringLiteral("DataSet source: ") + dettagli[0], QStringLiteral("DataSet dest: ") + dettagli[1]});
        chiudiAvanzamento(ProgressCallBack);
        return false;
    }
}

bool ImportaTabella(const QString &NomeTabellaDest, TDataSet *DataSetSrc, const TProgressCallBack &ProgressCallBack)
{
    TUniQuery *dest = nullptr;
    try {
        dest = EseguiQuery(QStringLiteral("select * from ") + NomeTabellaDest, false, QString(), true);
        if (!dest)
            return false;
        const bool esito = CopiaDataSet(DataSetSrc, dest, ProgressCallBack);
        ChiudiQuery(dest);
        return esito;
    } catch (...) {
        ChiudiQuery(dest);
        ViewEccezione(QStringLiteral("ImportaTabella"), {QStringLiteral("Nome tabella dest: ") + NomeTabellaDest});
        return false;
    }
}

bool ImportaTabella(const QString &NomeTabellaDest, const QString &NomeTabellaSrc, const TProgressCallBack &ProgressCallBack)
{
    TUniQuery *src = EseguiQuery(QStringLiteral("select * from ") + NomeTabellaSrc, false, QString(), true);
    if (!src)
        return false;
    const bool esito = ImportaTabella(NomeTabellaDest, src, ProgressCallBack);
    ChiudiQuery(src);
    return esito;
}

bool CopiaTabella(const QString &NomeTabellaSource, const QString &NomeTabellaDest)
{
    if (!UniDBConnesso())
        return false;
    if (!EsisteTabella(NomeTabellaDest, false) && !CreaTabella(NomeTabellaDest, GetListaCampiTabella(NomeTabellaSource)))
        return false;
    // The columns are named: a destination whose columns stand in another order still gets each
    // value in its own column.
    const std::optional<QStringList> dest = GetListaNomeCampi(NomeTabellaDest);
    const std::optional<QStringList> source = GetListaNomeCampi(NomeTabellaSource);
    if (!dest || !source)
        return false;
    QStringList comuni;
    for (const QString &c : *dest)
        if (source->contains(c, Qt::CaseInsensitive))
            comuni << c;
    if (comuni.isEmpty())
        return false;
    const QString colonne = comuni.join(QStringLiteral(", "));
    return EseguiSQL(QStringLiteral("insert into ") + NomeTabellaDest + QStringLiteral(" (") + colonne + QStringLiteral(") select ") +
                         colonne + QStringLiteral(" from ") + NomeTabellaSource,
                     {NomeTabellaDest, NomeTabellaSource}, QStringLiteral("Copia tabella in corso..."), true);
}

bool CopiaTabella(TDataSet *DataSetSrc, const QString &NomeTabellaDest, TBatchMode Mode)
{
    if (!UniDBConnesso() || !DataSetSrc)
        return false;
    if (Mode != batAppend && Mode != batCopy) {
        ViewMessaggio({QStringLiteral("CopiaTabella"), QStringLiteral("Parametro <> da (batCopy, batAppend)")}, QString(), tmInformazione);
        return false;
    }
    try {
        const bool esiste = EsisteTabella(NomeTabellaDest, false);
        if (Mode == batCopy && esiste && !EliminaTabella(NomeTabellaDest))
            return false;
        if ((Mode == batCopy || !esiste) && !UniDB->CreaTabella(NomeTabellaDest, DataSetSrc))
            return false;
        return LoadFromDataSet(NomeTabellaDest, DataSetSrc);
    } catch (...) {
        ViewEccezione(QStringLiteral("CopiaTabella"), {QStringLiteral("Nome tabella src: ") + GetNomeTabellaFromDataSet(DataSetSrc),
                                                       QStringLiteral("Nome tabella dst: ") + NomeTabellaDest,
                                                       QStringLiteral("DataSet: ") + UniDB->GetSQLFromDataSet(DataSetSrc)});
        return false;
    }
}

bool LoadFromDataSet(const QString &NomeTabellaDest, TDataSet *DataSet)
{
    if (!UniDBConnesso() || !DataSet)
        return false;
    // The destination is held with its table lock (and its existence checked) for the whole load.
    TUniTable *blocco = LockTabella(NomeTabellaDest, QString(), false, false, true, true);
    if (!blocco)
        return false;
    try {
        const std::optional<QStringList> colonne = GetListaNomeCampi(NomeTabellaDest);
        QStringList nomi;
        QList<int> indici;
        if (colonne) {
            for (const QString &c : *colonne) {
                const int i = DataSet->FindField(c);
                if (i >= 0) {
                    nomi << c;
                    indici << i;
                }
            }
        }
        // One prepared insert per row with the values as they are (typed), all in one transaction.
        const QString sql = QStringLiteral("insert into ") + NomeTabellaDest + QStringLiteral(" (") + nomi.join(QStringLiteral(", ")) +
                            QStringLiteral(") values (") + QStringList(nomi.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                            QLatin1Char(')');
        const bool esito = !nomi.isEmpty() && inTransazione([&] {
            QVariantList valori;
            for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
                valori.clear();
                for (int i : std::as_const(indici))
                    valori << DataSet->Valore(i);
                if (!EseguiSQLValori(sql, valori, {}, QString(), true))
                    return false;
            }
            return true;
        });
        UnlockTabella(blocco);
        return esito;
    } catch (...) {
        UnlockTabella(blocco);
        ViewEccezione(QStringLiteral("LoadFromDataSet"), {QStringLiteral("Nome tabella src: ") + GetNomeTabellaFromDataSet(DataSet),
                                                          QStringLiteral("Nome tabella dest: ") + NomeTabellaDest,
                                                          QStringLiteral("SQL: ") + UniDB->GetSQLFromDataSet(DataSet)});
        return false;
    }
}
