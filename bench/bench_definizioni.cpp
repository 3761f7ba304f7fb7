// The start-up walk over the definitions on an existing archive, with the table locks the program
// takes: the file store refreshed (nothing newer), 100 definitions with 3,000 columns loaded from
// it and every table verified.
//   bench_definizioni [sqlite|postgres] [runs] [--prova]
// PostgreSQL connects with the PG* environment variables. Prints the time of each part and per table;
// the goal is the whole walk under 1 s on SQLite. Fails when a table or column is missing after it.
#include "archiviobench.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Total width of a generated table, key and closing columns included. res() fills up to this
// number and verificaTabelle() multiplies it by 100 for the expected total.
constexpr int Colonne = 30;
// The position in this list matters: it gives the table its name (interna_0 to interna_9) and,
// when odd, a second key column.
const QStringList Interne = {QStringLiteral("au-" EDIZIONE_ANNO ".res"),         QStringLiteral("au-" EDIZIONE_ANNO "-altro.res"),
                             QStringLiteral("tel-fornitori-v12.res"),           QStringLiteral("f24-banca-v12.res"),
                             QStringLiteral("immagini.res"),                    QStringLiteral("trace.res"),
                             QStringLiteral(EDIZIONE_ANNO "-distinte.res"),     QStringLiteral("appunti.res"),
                             QStringLiteral("tel-" EDIZIONE_ANNO "-registro.res"), QStringLiteral("tel-controlli.res")};

// Builds the text of one definition. Whatever the two flags add at the front, the filler columns
// shrink to match, so the table ends with exactly Colonne columns: key1 alone leaves room for 26
// fillers, key1 and key2 for 25, key1 with statosq and relazsq for 24.
QString res(const QString &tabella, bool elementi, bool frontespizio)
{
    QStringList righe = {QStringLiteral("[globale]"), QStringLiteral("FileDBF=") + tabella, QString()};
    int posizione = 0;
    // Takes the position from the shared counter, so the order of the calls is the order of the
    // columns.
    const auto colonna = [&](const QString &nome, const QString &tipo, int lunghezza, int idMask) {
        righe << u'[' + nome + u']' << QStringLiteral("Posizione=%1").arg(++posizione) << QStringLiteral("TipoCampo=") + tipo;
        // A negative length leaves the line out, while zero is still written: type M gets
        // LenCampo=0, type N gets no length.
        if (lunghezza >= 0)
            righe << QStringLiteral("LenCampo=%1").arg(lunghezza);
        // Keys and closing columns pass 0 and so carry no input settings.
        if (idMask > 0)
            righe << QStringLiteral("TipoInput=5") << QStringLiteral("IdMask=%1").arg(idMask);
        righe << QStringLiteral("Descrizione=Colonna ") + nome << QString();
    };
    colonna(QStringLiteral("key1"), QStringLiteral("A"), 20, 0);
    if (elementi)
        colonna(QStringLiteral("key2"), QStringLiteral("S"), -1, 0);
    if (frontespizio) {
        colonna(QStringLiteral("statosq"), QStringLiteral("A"), 100, 0);
        colonna(QStringLiteral("relazsq"), QStringLiteral("A"), 100, 0);
    }
    const QStringList tipi = {QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("D"),
                              QStringLiteral("$"), QStringLiteral("E"), QStringLiteral("M")};
    // The loop is bounded by posizione, which colonna() advances, and not by i. It stops at 27,
    // leaving three places for the closing columns.
    for (int i = 0; posizione < Colonne - 3; ++i) {
        const QString tipo = tipi[i % tipi.size()];
        // The seven types repeat in turn. For i = 1 this gives c001 of type A, with LenCampo=16
        // and IdMask=101; for i = 7 the type is N again.
        colonna(QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0')), tipo, tipo == u'A' ? 16 : tipo == u'M' ? 0 : -1, 100 + i);
    }
    colonna(QStringLiteral("newstatus"), QStringLiteral("A"), 1, 0);
    colonna(QStringLiteral("ultmoddate"), QStringLiteral("A"), 12, 0);
    colonna(QStringLiteral("username"), QStringLiteral("A"), 20, 0);
    // The empty string that closes a section becomes the blank line before the next one.
    return righe.join(QStringLiteral("\r\n"));
}

// Answers false also for an empty text, since at least one byte must be written.
bool scrivi(const QString &percorso, const QString &testo)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(testo.toUtf8()) > 0;
}

// 10 tables behind the 12 built-in IdRes and 90 of the edition: 100 tables, 3,000 columns.
bool creaDefinizioni(const QString &cartella)
{
    QString inf;
    for (int i = 0; i < Interne.size(); ++i)
        if (!scrivi(cartella + Interne[i], res(QStringLiteral("interna_%1").arg(i), i % 2 == 1, false)))
            return false;
    int tabelle = 0;
    // Counts the tables made, not the ids: the 90 tables take ids 3 to 92.
    for (int id = 3; tabelle < 90; ++id) {
        if (id == 98 || id == 99)
            continue;
        const QString nome = QStringLiteral("bench-%1.res").arg(id);
        // For id 3 the index gets section [3] with FileRes=bench-3.res, the name under which the
        // file is written just below.
        inf += QStringLiteral("[%1]\r\nFileRes=%2\r\n\r\n").arg(id).arg(nome);
        // Even ids get key2; id 3 alone gets the two extra columns statosq and relazsq.
        if (!scrivi(cartella + nome, res(QStringLiteral("bench_%1").arg(id), id % 2 == 0, id == 3)))
            return false;
        ++tabelle;
    }
    // The index lists only the 90 edition files; the ten in Interne are left out of it.
    return scrivi(cartella + QStringLiteral("BENCH.INF"), inf);
}

// What the walk left: every table of the set in the definitions and in the archive, with its columns.
void verificaTabelle()
{
    int tabelle = 0;
    qint64 colonne = 0;
    const std::optional<QStringList> nomi = GetListaTabelleRes(true);
    controlla(nomi.has_value(), "elenco delle tabelle");
    for (const QString &nome : *nomi) {
        // Tables that the bench did not generate would upset the two totals, so only its own
        // prefixes are counted.
        if (!nome.startsWith(QLatin1String("bench_")) && !nome.startsWith(QLatin1String("interna_")))
            continue;
        ControllaRisultato(EsisteTabella(nome, false), "tabella nell'archivio");
        ++tabelle;
        // Splitting an empty string still yields one item, so a table with no column names would
        // add 1 instead of 30 and the total would not match.
        colonne += GetNomiCampiRes(GetIdResDaNomeTabella(nome)).split(u',').size();
    }
    ControllaRisultato(tabelle == Atteso(100), "tabelle caricate");
    ControllaRisultato(colonne == Atteso(100 * Colonne), "colonne caricate");
}

// Reads the timer without restarting it, and from nanoseconds, so that parts shorter than a
// millisecond keep their fraction.
double millisecondi(QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = ArgomentiBench();
    const bool postgres = a.value(0) == QLatin1String("postgres");
    const int prove = ProveBench(a.value(1));
    QTemporaryDir definizioni, archivi;
    // The closing slash is needed because file names are simply appended to this string.
    const QString cartella = definizioni.path() + u'/';
    if (!creaDefinizioni(cartella))
        return 1;
    // The generated folder reaches the program only through this variable, so it must be set
    // before the file store is first refreshed.
    qputenv("REDDITI_DATA_DIR", cartella.toLocal8Bit());
    ApplicazioneAvviata = true;

    TDBParams p;
    if (!ApriArchivioBench(postgres, archivi.path(), p))
        return 1;
    // The table locks are taken as the program takes them.
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.AppInfo.NomeComputer = QStringLiteral("PC-BENCH");
    PrgConf.AppInfo.Sigla = QStringLiteral(EDIZIONE_SIGLA);
    if (!InitLocks(p.Database))
        return 1;

    // the first start: the set stored, every table created
    QElapsedTimer t;
    t.start();
    // The order matters: the list is loaded from the stored files, and the tables are created from
    // the list. The first failure skips the remaining steps.
    if (!AggiornaFileTabelleDiSistema() || !CreaResInfoList(QStringLiteral("BENCH.INF")) || !CreaTabelleDiPartenza(true))
        return 1;
    std::printf("backend %s, 100 tabelle, %d colonne\n", postgres ? "postgres" : "sqlite", 100 * Colonne);
    std::printf("primo avvio (memorizzazione e creazione): %.1f ms\n", millisecondi(t));

    // the walk of every later start, on the existing archive
    QList<double> store, carica, verifica;
    for (int i = 0; i < prove; ++i) {
        // Drops the list left by the previous pass, so that loading starts from nothing. It comes
        // before the restart and is therefore not timed.
        FreeResInfoList();
        t.restart();
        if (!AggiornaFileTabelleDiSistema())
            return 1;
        store << millisecondi(t);
        t.restart();
        if (!CreaResInfoList(QStringLiteral("BENCH.INF")))
            return 1;
        carica << millisecondi(t);
        t.restart();
        if (!CreaTabelleDiPartenza(true))
            return 1;
        verifica << millisecondi(t);
    }
    // Checked once, after the last pass, so that its queries do not enter the times.
    verificaTabelle();
    // A sum of three medians, which may come from different runs, and so not necessarily the time
    // of any single walk.
    const double totale = Mediana(store) + Mediana(carica) + Mediana(verifica);
    std::printf("avvii successivi (mediana di %d):\n", prove);
    std::printf("  file store confrontato:   %7.1f ms\n", Mediana(store));
    std::printf("  definizioni caricate:     %7.1f ms  (%.2f ms per tabella)\n", Mediana(carica), Mediana(carica) / 100);
    std::printf("  tabelle verificate:       %7.1f ms  (%.2f ms per tabella)\n", Mediana(verifica), Mediana(verifica) / 100);
    std::printf("  totale:                   %7.1f ms  (%.2f ms per tabella; obiettivo < 1000 ms su SQLite)\n", totale, totale / 100);
    // The goal is set for SQLite only; on PostgreSQL the times are just printed.
    if (!postgres)
        Obiettivo("avvio delle definizioni", totale, 1000, " ms");

    FreeResInfoList();
    // The locks are released while the archive is still connected, and the archive is deleted only
    // after disconnecting from it.
    FreeLocks();
    DisconnettiDatabase();
    EliminaDatabase(p.Database);
    FreeConnessioneSQLServer();
    return 0;
}
