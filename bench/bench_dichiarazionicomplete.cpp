// The supply file of N complete declarations (cover page with its flags, every section with a field
// map filled in each mapped column, 10 partners with their own cards, an administrator, RP, DI and a
// condominium with 3 suppliers with their own cards) written by ScriviDichiarazioneKQW, each under its
// key lock as the command takes it, against the
// bare reading of the same rows by prepared Qt SQL statements (every column as text; each section's
// rows in one query, each card the writer reads once, the cards of a declaration in one query per
// table) and the writing of the same number of bytes, made durable as the supply file is (written
// aside and renamed over once flushed to disk). Prints the median of both times over the
// runs (default 5) and their ratio (the goal is at most 2), then the time of the whole check of the
// file written (our own layout check: the Agency's control modules are programs of their own, not
// part of this build). Land and buildings are left out: their work tables come from the property
// subsystem, which is not linked here.
//
//   bench_dichiarazionicomplete [sqlite|postgres] [declarations] [runs] [--prova]
//
// PostgreSQL connects with the PG* environment variables (pg_virtualenv sets them).
#include "archiviobench.h"
#include "percorsibench.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "dichiarazionibench.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/lettura/controllofornitura.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// As the command writes the file: each declaration under its key lock, taken as the batch window
// takes it.
qint64 scriviFornitura(int dichiarazioni, const QString &file)
{
    PulisciIntermediarioAttivo();
    TScrittoreFornitura t(file, QString(), true, TELEMATICO);
    controlla(t.ScrivoRecordA(QStringLiteral(EDIZIONE_FORNITURA), LIGHT), "record A");
    TBloccoLotto blocco(QStringLiteral("Selezione"));
    for (int i = 0; i < dichiarazioni; ++i) {
        TPrgConfCurrDich d;
        d.CodFiscEsteso = d.CodFiscReale = codice(i);
        controlla(blocco.Prendi(d.CodFiscEsteso,
                                [&](int n) {
                                    QStringList chiavi;
                                    for (int j = i; j < dichiarazioni && chiavi.size() < n; ++j)
                                        chiavi << codice(j);
                                    return chiavi;
                                }),
                  "lock");
        const bool scritta = ScriviDichiarazioneKQW(t, d);
        blocco.Fatto(d.CodFiscEsteso);
        controlla(scritta, "dichiarazione");
    }
    blocco.Rilascia();
    controlla(t.Dealloca(true), "Dealloca");
    return QFile(file).size();
}

// The codes of the definition set's maps, as the check of a supply file knows them.
TCodiciMappe codiciMappe()
{
    TCodiciMappe c;
    const QDir dati(QString::fromUtf8(CartellaDatiSorgente));
    for (const QString &mappa : dati.entryList({QStringLiteral("*.DEF")}, QDir::Files)) {
        QFile f(dati.filePath(mappa));
        controlla(f.open(QIODevice::ReadOnly), "mappa");
        c.AggiungiMappa(QString::fromLatin1(f.readAll()), mappa == QLatin1String(EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-ro2.DEF"));
    }
    AggiungiCodiciKQW(c);
    return c;
}

// The same rows read bare, by prepared Qt SQL statements on the archive's connection (every column
// as text), and the same number of bytes written and flushed to disk.
void leggiEScrivi(int dichiarazioni, const QList<int> &Tabelle, qint64 byte, const QString &file)
{
    qint64 caratteri = 0;
    QSqlDatabase db = UniDB->Connessione();
    const auto leggi = [&](QSqlQuery &q) {
        controlla(q.exec(), "lettura");
        const int colonne = q.record().count();
        while (q.next())
            for (int c = 0; c < colonne; ++c)
                caratteri += q.value(c).toString().size();
    };
    std::vector<std::unique_ptr<QSqlQuery>> sezioni;
    for (const int id : Tabelle) {
        sezioni.push_back(std::make_unique<QSqlQuery>(db));
        sezioni.back()->setForwardOnly(true);
        controlla(sezioni.back()->prepare(QStringLiteral("select * from ") + NomeTabellaDaIdRes(id) + QStringLiteral(" where key1 = ?")),
                  "prepare");
    }
    for (int i = 0; i < dichiarazioni; ++i)
        for (auto &q : sezioni) {
            q->bindValue(0, codice(i));
            leggi(*q);
        }
    // the registry cards the writer reads, each once, in the registry and in its other data: one
    // query per table and declaration
    std::vector<std::unique_ptr<QSqlQuery>> schedeLette;
    for (const int id : {0, 500}) {
        schedeLette.push_back(std::make_unique<QSqlQuery>(db));
        schedeLette.back()->setForwardOnly(true);
        QStringList segni;
        for (int n = 0; n < schede(0).size(); ++n)
            segni << QStringLiteral("?");
        controlla(schedeLette.back()->prepare(QStringLiteral("select * from ") + NomeTabellaDaIdRes(id) + QStringLiteral(" where key1 in (") +
                                              segni.join(u',') + QLatin1Char(')')),
                  "prepare");
    }
    for (int i = 0; i < dichiarazioni; ++i) {
        const QStringList codici = schede(i);
        for (auto &q : schedeLette) {
            for (int n = 0; n < codici.size(); ++n)
                q->bindValue(n, codici[n]);
            leggi(*q);
        }
    }
    QSaveFile f(file);
    controlla(f.open(QIODevice::WriteOnly), "file");
    QByteArray record(1900, ' ');
    for (qint64 scritti = 0; scritti < byte; scritti += record.size())
        controlla(f.write(record) == record.size(), "scrittura");
    controlla(f.commit(), "file scritto");
    controlla(caratteri > 0, "valori letti");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = ArgomentiBench();
    const bool postgres = a.value(0) == QLatin1String("postgres");
    const int dichiarazioni = a.value(1, QStringLiteral("1000")).toInt();
    const int prove = ProveBench(a.value(2));
    QTemporaryDir cartella;
    PrgConf.AppInfo.Sigla = QStringLiteral(EDIZIONE_SIGLA);
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.NomeFileRes = QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO ".INF");
    PrgConf.Dirs.Temp = cartella.path() + QLatin1Char('/');
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ApplicazioneAvviata = true;
    TDBParams p;
    controlla(ApriArchivioBench(postgres, cartella.path(), p), "connessione");
    for (const QString &t : {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"), QStringLiteral("tbl_file_msk"),
                             QStringLiteral("tbl_file_gen")})
        controlla(CreaFileTabella(t), "tabella dei file");
    controlla(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.DEF"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_msk"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.MSK"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_res"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.res"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_inf"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.INF"), false),
              "definizioni");
    controlla(CreaResInfoList(PrgConf.NomeFileRes), "CreaResInfoList");
    QList<int> tabelle = {3, 24, 19, 18, 84, 95, 96};
    for (const TSezioneMappaKQW &s : SezioniMappaKQW())
        if (!NomeTabellaDaIdRes(s.IdRes, false).isEmpty() && !tabelle.contains(s.IdRes))
            tabelle << s.IdRes;
    for (const int id : QList<int>{0, 500, 201} + tabelle)
        controlla(CreaTabellaDaIdRes(id, QString(), QString(), false, true), "crea tabella");
    const std::vector<TTabellaMappata> mappate = tabelleMappate();
    preparaArchivio(dichiarazioni, mappate);
    controlla(InitLocks(p.Database), "tabella dei lock");
    const TCodiciMappe codici = codiciMappe();

    // CPU time of this process (not of the server): steadier than the clock on a shared machine.
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec / 1e9;
    };
    std::vector<double> tempiScrittore, tempiBase, cpuScrittore, cpuBase, tempiControllo;
    qint64 recordErrati = 0;
    qint64 byte = 0, istruzioniScrittore = 0, istruzioniBase = 0;
    for (int n = 0; n < prove; ++n) {
        QElapsedTimer cronometro;
        qint64 istruzioni = IstruzioniSQLInviate();
        double inizioCpu = cpu();
        cronometro.start();
        byte = scriviFornitura(dichiarazioni, cartella.filePath(QStringLiteral("fornitura.tel")));
        tempiScrittore.push_back(cronometro.nsecsElapsed() / 1e9);
        cpuScrittore.push_back(cpu() - inizioCpu);
        istruzioniScrittore = IstruzioniSQLInviate() - istruzioni;
        // the file checked whole before it is handed over
        cronometro.restart();
        const TEsitoControlloFornitura esito = ControllaFileFornitura(cartella.filePath(QStringLiteral("fornitura.tel")), codici,
                                                                      QStringLiteral(EDIZIONE_FORNITURA));
        tempiControllo.push_back(cronometro.nsecsElapsed() / 1e9);
        // every value the bench writes is one its field takes: the file passes as a whole
        if (!esito.Valido())
            std::fprintf(stderr, "%s\n", qPrintable(esito.Errori.join(u'\n')));
        ControllaRisultato(esito.Valido(), "controllo del file");
        ControllaFigure({{"dichiarazioni nel file", esito.Dichiarazioni, dichiarazioni}, {"byte fuori dai record", byte % 1900, 0}});
        recordErrati = esito.RecordErrati;
        istruzioni = IstruzioniSQLInviate();
        inizioCpu = cpu();
        cronometro.restart();
        leggiEScrivi(dichiarazioni, tabelle, byte, cartella.filePath(QStringLiteral("base.bin")));
        tempiBase.push_back(cronometro.nsecsElapsed() / 1e9);
        cpuBase.push_back(cpu() - inizioCpu);
        // bare statements do not pass through the program's counter
        istruzioniBase = static_cast<qint64>(dichiarazioni) * (tabelle.size() + 2);
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double scrittore = mediana(tempiScrittore), base = mediana(tempiBase);
    std::printf("%s, %d dichiarazioni complete (%zu quadri con mappa), %lld byte (%lld record)\n", postgres ? "postgres" : "sqlite",
                dichiarazioni, mappate.size(), static_cast<long long>(byte), static_cast<long long>(byte / 1900));
    std::printf("file telematico (mediana di %d):           %8.3f s\n", prove, scrittore);
    std::printf("lettura righe e scrittura (mediana di %d): %8.3f s\n", prove, base);
    std::printf("rapporto:                  %8.2f (obiettivo <= 2)\n", scrittore / base);
    Obiettivo("file telematico di " + QByteArray::number(dichiarazioni) + " dichiarazioni, volte la lettura nuda", scrittore / base, 2);
    std::printf("controllo del file scritto (mediana di %d): %8.3f s (letto per intero; %lld record errati)\n",
                prove, mediana(tempiControllo), static_cast<long long>(recordErrati));
    std::printf("CPU di questo processo (mediane): file telematico %.3f s, lettura %.3f s\n", mediana(cpuScrittore), mediana(cpuBase));
    std::printf("istruzioni SQL per dichiarazione: file telematico %.1f, lettura %.1f\n",
                static_cast<double>(istruzioniScrittore) / dichiarazioni, static_cast<double>(istruzioniBase) / dichiarazioni);
    FreeLocks();
    FreeResInfoList();
    // no archive left behind: on the server a schema, which cannot go while connected to it
    DisconnettiDatabase();
    controlla(EliminaDatabase(p.Database), "eliminazione dell'archivio");
    FreeConnessioneSQLServer();
    return 0;
}
