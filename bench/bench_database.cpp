// Inserts and reads back N rows through the data-access routines and through bare prepared Qt SQL
// statements on the same connection and table shape, and prints the times and their ratio.
//
//   bench_database [sqlite|postgres] [rows] [transazione|autocommit] [runs] [--prova]
//
// The goal: the routines at most 1.3 times the bare statements, on reads and writes.
//
// The two sides run one after the other in each run, in turn first (same rows, same reads); the figures are the
// medians of the runs (at least 5), the ratio that of the medians. Each run reads the table
// Letture times walking it once forward (ScorriQuery against a forward-only QSqlQuery, neither
// keeps the rows): the first reading apart, then the others together; then once more into a
// dataset, which keeps every row to move back, against a bare forward-only query whose every value
// is kept in a list and then walked (Qt's own row cache, of a query not forward-only, would keep
// the raw result instead and convert each value only when asked: not the same work).
// PostgreSQL is reached through the PG* variables (pg_virtualenv sets them).

#include "archiviobench.h"
#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "database/core/sql/scorriquery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const TListaCampiDef Campi = {{QStringLiteral("key1"), tcText, 20},
                              {QStringLiteral("key2"), tcInteger, 0},
                              {QStringLiteral("importo"), tcFloat, 0},
                              {QStringLiteral("data"), tcDate, 0},
                              {QStringLiteral("descrizione"), tcText, 60}};

constexpr int Letture = 5;

struct TTempi {
    double scrittura = 0, primaLettura = 0, altreLetture = 0, dataset = 0;
};

template <typename F> double cronometra(F Fai)
{
    QElapsedTimer cronometro;
    cronometro.start();
    Fai();
    return cronometro.nsecsElapsed() / 1e9;
}

// Times Letture readings by Leggi: the first apart, the others together.
template <typename F> void letture(TTempi &t, F Leggi)
{
    for (int i = 0; i < Letture; ++i)
        (i == 0 ? t.primaLettura : t.altreLetture) += cronometra(Leggi);
}

TTempi conRoutine(int righe, bool transazione)
{
    TTempi t;
    controlla(EliminaTabella(QStringLiteral("bench_api")) && CreaTabella(QStringLiteral("bench_api"), Campi), "crea bench_api");
    // The statements as a caller writes them, made before the clock starts (as the values of the
    // bare statements are): the time is the routines'.
    QStringList istruzioni;
    for (int i = 0; i < righe; ++i)
        istruzioni << QStringLiteral("insert into bench_api (key1, key2, importo, data, descrizione) values "
                                     "(\"RSSMRA80A01H%1\", %2, \"%3\", \"21/12/2024\", \"D'ANGELO riga %2\")")
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .arg(i)
                          .arg(QString::number(i * 0.5).replace(u'.', u','));
    QElapsedTimer cronometro;
    cronometro.start();
    if (transazione)
        controlla(InizioTransazione(), "inizio");
    for (const QString &sql : std::as_const(istruzioni))
        controlla(EseguiSQL(sql), "insert");
    if (transazione) {
        controlla(ConsolidaTransazione(), "commit");
        FineTransazione();
    }
    t.scrittura = cronometro.nsecsElapsed() / 1e9;
    letture(t, [&] {
        double somma = 0;
        controlla(ScorriQuery(QStringLiteral("select * from bench_api"),
                              [&](const TRigaQuery &r) {
                                  for (int c = 0; c < r.FieldCount(); ++c)
                                      somma += r.Valore(c).isNull() ? 0 : 1;
                                  return true;
                              }),
                  "select");
        ControllaRisultato(somma == Atteso(5LL * righe), "valori letti");
    });
    t.dataset = cronometra([&] {
        TUniQuery *q = EseguiQuery(QStringLiteral("select * from bench_api"));
        controlla(q != nullptr, "select");
        ControllaRisultato(q->RecordCount() == Atteso(righe), "righe lette");
        double somma = 0;
        for (q->First(); !q->Eof(); q->Next())
            for (int c = 0; c < q->FieldCount(); ++c)
                somma += q->Valore(c).isNull() ? 0 : 1;
        ChiudiQuery(q);
        ControllaRisultato(somma == Atteso(5LL * righe), "valori letti");
    });
    return t;
}

TTempi nudo(int righe, bool transazione)
{
    TTempi t;
    controlla(EliminaTabella(QStringLiteral("bench_bare")) && CreaTabella(QStringLiteral("bench_bare"), Campi), "crea bench_bare");
    QSqlDatabase db = UniDB->Connessione();
    const bool sqlite = UniDB->Parametri().Backend == TBackend::SQLite;
    const QDate data(2024, 12, 21);
    QList<QVariantList> valori;
    for (int i = 0; i < righe; ++i)
        valori << QVariantList{QStringLiteral("RSSMRA80A01H%1").arg(i, 4, 10, QLatin1Char('0')), i, i * 0.5,
                               sqlite ? QVariant(data.toString(Qt::ISODate)) : QVariant(data), QStringLiteral("D'ANGELO riga %1").arg(i)};
    QElapsedTimer cronometro;
    cronometro.start();
    if (transazione)
        controlla(db.transaction(), "begin");
    {
        QSqlQuery q(db);
        controlla(q.prepare(QStringLiteral("insert into bench_bare (key1, key2, importo, data, descrizione) values (?, ?, ?, ?, ?)")),
                  "prepare");
        for (const QVariantList &v : std::as_const(valori)) {
            for (int c = 0; c < 5; ++c)
                q.bindValue(c, v[c]);
            controlla(q.exec(), "exec");
        }
    }
    if (transazione)
        controlla(db.commit(), "commit");
    t.scrittura = cronometro.nsecsElapsed() / 1e9;
    const auto leggi = [&] {
        double somma = 0;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        controlla(q.exec(QStringLiteral("select * from bench_bare")), "select");
        while (q.next())
            for (int c = 0; c < 5; ++c)
                somma += q.value(c).isNull() ? 0 : 1;
        ControllaRisultato(somma == Atteso(5LL * righe), "valori letti");
    };
    letture(t, leggi);
    t.dataset = cronometra([&] {
        // every value kept, as a dataset keeps it, then walked
        QSqlQuery q(db);
        q.setForwardOnly(true);
        controlla(q.exec(QStringLiteral("select * from bench_bare")), "select");
        QList<QVariantList> tenute;
        while (q.next()) {
            QVariantList riga;
            riga.reserve(5);
            for (int c = 0; c < 5; ++c)
                riga << q.value(c);
            tenute << riga;
        }
        ControllaRisultato(tenute.size() == Atteso(righe), "righe tenute");
        double somma = 0;
        for (const QVariantList &riga : std::as_const(tenute))
            for (const QVariant &v : riga)
                somma += v.isNull() ? 0 : 1;
        ControllaRisultato(somma == Atteso(5LL * righe), "valori letti");
    });
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = ArgomentiBench();
    const bool postgres = args.value(0) == QLatin1String("postgres");
    const int righe = args.value(1, QStringLiteral("100000")).toInt();
    const bool transazione = args.value(2, QStringLiteral("transazione")) != QLatin1String("autocommit");

    QTemporaryDir cartella;
    TDBParams p;
    controlla(ApriArchivioBench(postgres, cartella.path(), p), "connessione");

    const int prove = ProveBench(args.value(3));
    QList<double> nudoScrittura, nudoPrima, nudoAltre, routineScrittura, routinePrima, routineAltre, nudoTotale, routineTotale,
        nudoDataset, routineDataset;
    for (int giro = 0; giro < prove; ++giro) {
        // Each side goes first in every other run: what the server does after a run (its
        // background work, a table read for the first time) weighs on both alike.
        TTempi n, r;
        if (giro % 2 == 0) {
            n = nudo(righe, transazione);
            r = conRoutine(righe, transazione);
        } else {
            r = conRoutine(righe, transazione);
            n = nudo(righe, transazione);
        }
        nudoScrittura << n.scrittura;
        nudoPrima << n.primaLettura;
        nudoAltre << n.altreLetture;
        nudoTotale << n.scrittura + n.primaLettura;
        routineScrittura << r.scrittura;
        routinePrima << r.primaLettura;
        routineAltre << r.altreLetture;
        routineTotale << r.scrittura + r.primaLettura;
        nudoDataset << n.dataset;
        routineDataset << r.dataset;
    }
    std::printf("%s, %d righe, %s, mediana di %d prove\n", postgres ? "PostgreSQL" : "SQLite", righe,
                transazione ? "in una transazione" : "autocommit", prove);
    std::printf("%-12s %12s %12s %12s (obiettivo <= 1.3)\n", "", "Qt SQL (s)", "routine (s)", "rapporto");
    const auto riga = [](const char *nome, const QList<double> &nudi, const QList<double> &routine) {
        std::printf("%-12s %12.3f %12.3f %12.2f\n", nome, Mediana(nudi), Mediana(routine), Mediana(routine) / Mediana(nudi));
    };
    riga("scrittura", nudoScrittura, routineScrittura);
    riga("1a lettura", nudoPrima, routinePrima);
    Obiettivo("scrittura, volte Qt SQL", Mediana(routineScrittura) / Mediana(nudoScrittura), 1.3);
    Obiettivo("prima lettura, volte Qt SQL", Mediana(routinePrima) / Mediana(nudoPrima), 1.3);
    riga(qPrintable(QStringLiteral("altre %1").arg(Letture - 1)), nudoAltre, routineAltre);
    riga("scr.+1a let.", nudoTotale, routineTotale);
    riga("in dataset", nudoDataset, routineDataset);

    DisconnettiDatabase();
    controlla(EliminaDatabase(p.Database), "eliminazione dell'archivio");
    FreeConnessioneSQLServer();
    return 0;
}
