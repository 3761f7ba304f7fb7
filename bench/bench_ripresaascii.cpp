// Imports an exchange file of N declarants (cover page, two rows of one section, one of another)
// into empty tables and prints the median of 5 runs, in total and per declarant.
//
//   bench_ripresaascii [sqlite|postgres] [declarants]
//
// PostgreSQL is reached through the PG* variables (pg_virtualenv sets them).

#include "archiviobench.h"
#include "database/core/definizioni/nometabellares.h"
#include "exchange/core/ripresaascii.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString risolvi(int id, bool)
{
    switch (id) {
    case 3: return QStringLiteral("bench_frontespizio");
    case 4: return QStringLiteral("bench_rf");
    case 5: return QStringLiteral("bench_rg");
    default: return QString();
    }
}

void creaTabelle()
{
    const TListaCampiDef quadro = {{QStringLiteral("key1"), tcText, 16},   {QStringLiteral("key2"), tcInteger, 0},
                                   {QStringLiteral("importo"), tcFloat, 0}, {QStringLiteral("data"), tcDate, 0},
                                   {QStringLiteral("descr"), tcText, 60},   {QStringLiteral("username"), tcText, 50}};
    for (const char *t : {"bench_rf", "bench_rg"})
        controlla(EliminaTabella(QString::fromLatin1(t)) && CreaTabella(QString::fromLatin1(t), quadro), t);
    controlla(EliminaTabella(QStringLiteral("bench_frontespizio")) &&
                  CreaTabella(QStringLiteral("bench_frontespizio"),
                              {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("key3"), tcText, 10},
                               {QStringLiteral("denominazi"), tcText, 60}, {QStringLiteral("username"), tcText, 50}}),
              "frontespizio");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool postgres = argc > 1 && qstrcmp(argv[1], "postgres") == 0;
    const int n = argc > 2 ? std::atoi(argv[2]) : 1000;
    QTemporaryDir cartella;
    TDBParams p;
    controlla(ApriArchivioBench(postgres, cartella.path(), p), "connessione");
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    ImpostaRisolviNomeTabellaRes(risolvi);
    QByteArray testo;
    for (int i = 0; i < n; ++i) {
        const QByteArray cf = "RSSMRA80A01H" + QByteArray::number(i).rightJustified(4, '0');
        testo += "[3]\nkey1=" + cf + "\ndenominazi=Società " + QByteArray::number(i) + "\n";
        for (int r = 1; r <= 2; ++r)
            testo += "[4]\nkey1=" + cf + "\nkey2=" + QByteArray::number(r) + "\nimporto=1.234,56\ndata=31/03/2025\ndescr=riga\n";
        testo += "[5]\nkey1=" + cf + "\nkey2=1\nimporto=10\n";
    }
    const QString file = cartella.filePath(QStringLiteral("bench.KQW"));
    QList<double> tempi;
    for (int r = 0; r < 5; ++r) {
        creaTabelle();
        QFile f(file);
        controlla(f.open(QIODevice::WriteOnly) && f.write(testo) == testo.size(), "file");
        f.close();
        QElapsedTimer t;
        t.start();
        controlla(RipresaDaAscii(file, 1), "importazione");
        tempi << double(t.nsecsElapsed()) / 1e6;
    }
    const double m = Mediana(tempi);
    std::printf("%s, %d dichiaranti: mediana di 5 esecuzioni %.1f ms, %.3f ms per dichiarante\n", postgres ? "postgres" : "sqlite", n,
                m, m / n);
    // no archive left behind: on the server a schema, which cannot go while connected to it
    ImpostaRisolviNomeTabellaRes(nullptr);
    DisconnettiDatabase();
    controlla(EliminaDatabase(p.Database), "eliminazione dell'archivio");
    FreeConnessioneSQLServer();
    return 0;
}
