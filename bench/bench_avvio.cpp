// Start-up to the first window: redditi-sp started offscreen, as a user starts it, on its own
// archive (SQLite) of N declarants, against a bare Qt main window (bench_finestranuda) in the same
// run. Each start is timed from the launch to the first painting of its main window (the line
// "Finestra principale mostrata" on standard error); the process's CPU time and peak memory are
// read at that moment. The two programs take turns going first; one start of each before the runs
// warms the disk cache and makes the archive (the program's first start of the day also takes its
// daily backup). Figures are medians of the runs (at least 5).
//
// The archive is an office's at work: the backup advice was answered once and shows no more.
//
//   bench_avvio [runs] [declarants ...] [--prova]  (default: 5 runs, 10 and 10000 declarants)
// The goal: the first window within 0.3 s warm, or within 2 times the bare window in the same run.
//   bench_avvio --prepara <folder> <declarants>
// The second form only makes the program's folders and archive of N declarants in <folder> (for a
// profiler): the program then starts there with XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
// XDG_RUNTIME_DIR set to its subfolders data, config, cache and runtime.
#include "archiviobench.h"
#include "percorsibench.h"
#include "support/attese.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/campi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct TMisura {
    double Secondi = 0, Cpu = 0, MegaByte = 0;
};

// CPU seconds (user + system) and peak resident memory of a running process.
void risorse(qint64 Pid, TMisura &m)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray testo = stat.readAll();
        // the fields after the command name, which may hold spaces, closed by ')'
        const QList<QByteArray> campi = testo.mid(testo.lastIndexOf(')') + 2).split(' ');
        if (campi.size() > 13)
            m.Cpu = double(campi[11].toLongLong() + campi[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    QFile stato(QStringLiteral("/proc/%1/status").arg(Pid));
    if (stato.open(QIODevice::ReadOnly))
        for (const QByteArray &riga : stato.readAll().split('\n'))
            if (riga.startsWith("VmHWM:"))
                m.MegaByte = riga.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
}

QProcessEnvironment ambiente(const QString &Cartella)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("redditi.avvio.info=true"));
    // the program closes its window by itself, and any dialog, once the start is timed
    env.insert(QStringLiteral("REDDITI_SP_CHIUDI_DOPO_MS"), QStringLiteral("800"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Cartella + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Cartella + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Cartella + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Cartella + QStringLiteral("/runtime"));
    return env;
}

TMisura avvia(const QString &Programma, const QProcessEnvironment &Env)
{
    QProcess p;
    p.setProcessEnvironment(Env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setReadChannel(QProcess::StandardError);
    QElapsedTimer t;
    t.start();
    p.start(Programma, {});
    controlla(p.waitForStarted(LimiteAttesaMs), "avvio del programma");
    TMisura m;
    QByteArray errori;
    while (!errori.contains("Finestra principale mostrata")) {
        if (!p.waitForReadyRead(LimiteAttesaMs)) {
            std::fprintf(stderr, "%s\n", errori.constData());
            controlla(false, "finestra principale non mostrata");
        }
        errori += p.readAllStandardError();
        if (errori.contains("Finestra principale mostrata")) {
            m.Secondi = t.nsecsElapsed() / 1e9;
            risorse(p.processId(), m);
        }
    }
    controlla(p.waitForFinished(LimiteAttesaMs), "fine del programma");
    errori += p.readAllStandardError();
    if (p.exitCode() != 0 || errori.contains("Finestra di dialogo (errore)")) {
        std::fprintf(stderr, "%s\n", errori.constData());
        controlla(false, "il programma ha mostrato un errore");
    }
    return m;
}

// Connects to the archive the program made in Cartella, with the edition's definitions.
void apriArchivio(const QString &Cartella)
{
    QString file;
    for (QDirIterator it(Cartella, {QStringLiteral("Fiscali.sqlite")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file = it.next();
    controlla(!file.isEmpty(), "archivio del programma");
    TDBParams p;
    p.Backend = TBackend::SQLite;
    p.CartellaSQLite = QFileInfo(file).absolutePath();
    p.Database = QStringLiteral("Fiscali");
    controlla(CreaConnessioneSQLServer(p) && ConnettiDatabase(p.Database), "connessione all'archivio");
    PrgConf.AppInfo.Sigla = QStringLiteral(EDIZIONE_SIGLA);
    PrgConf.NomeFileRes = QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO ".INF");
    controlla(CreaResInfoList(PrgConf.NomeFileRes), "definizioni");
}

void chiudiArchivio()
{
    FreeResInfoList();
    DisconnettiDatabase();
    FreeConnessioneSQLServer();
}

// After the starts: the archive still holds the declarants' cover pages, and the program made none.
void verificaArchivio(const QString &Cartella, int Dichiaranti)
{
    apriArchivio(Cartella);
    const qint64 frontespizi = EseguiSQLCount(NomeTabellaDaIdRes(3), QStringLiteral("*"), QString()).toLongLong();
    chiudiArchivio();
    ControllaFigure({{"frontespizi nell'archivio", frontespizi, Dichiaranti}});
}

// N declarants (a registry card and a cover page each) added to the program's archive.
void semina(const QString &Cartella, int Dichiaranti)
{
    apriArchivio(Cartella);
    const QString registro = NomeTabellaDaIdRes(0), frontespizio = NomeTabellaDaIdRes(3);
    {
        TLivelloTransazione livello;
        for (int i = 0; i < Dichiaranti; ++i) {
            const QString cf = codice(i);
            controlla(EseguiSQLValori(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s) values (?, ?, ?)").arg(registro),
                                      {cf, cf, QStringLiteral("SOCIETA %1 DI ROSSI MARIO E BIANCHI GIUSEPPE S.N.C.").arg(i)}) &&
                          EseguiSQLValori(QStringLiteral("insert into %1 (key1, key3, denominazi) values (?, ?, ?)").arg(frontespizio),
                                          {cf, QString::number(i + 1), QStringLiteral("SOCIETA %1 S.N.C.").arg(i)}),
                      "dichiarante");
        }
        // an office at work has answered the backup advice once ("Non ricordarmelo più"): no
        // dialog stands between the start and the window, as none does for the bare window
        controlla(EseguiSQLValori(QStringLiteral("update tbl_impostazioni_" EDIZIONE_ANNO " set valore = ? where identificativo = ?"),
                                  {QStringLiteral("False"), QStringLiteral("RicordaInfoBackup")}),
                  "impostazioni");
        controlla(livello.Consolida(), "commit");
    }
    chiudiArchivio();
}

// The program's folders in Cartella, its archive made by a first start and N declarants added.
QProcessEnvironment prepara(const QString &Programma, const QString &Cartella, int Dichiaranti)
{
    for (const char *sotto : {"data", "config/Marendil", "cache", "runtime"})
        controlla(QDir(Cartella).mkpath(QString::fromLatin1(sotto)), "cartelle");
    QFile::setPermissions(Cartella + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // the update and video addresses point at a closed port of this machine
    QFile conf(Cartella + QStringLiteral("/config/Marendil/Fiscali.conf"));
    controlla(conf.open(QIODevice::WriteOnly) && conf.write("[Aggiornamenti]\nHost=http://127.0.0.1:9/\n") > 0, "configurazione");
    conf.close();
    const QProcessEnvironment env = ambiente(Cartella);
    avvia(Programma, env);
    semina(Cartella, Dichiaranti);
    return env;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QStringList{QString()} + ArgomentiBench();
    QList<int> quanti;
    for (int i = 2; i < a.size(); ++i)
        quanti << a[i].toInt();
    if (quanti.isEmpty())
        quanti = ModoProva() ? QList<int>{10} : QList<int>{10, 10000};
    const int prove = ProveBench(a.value(1) == QLatin1String("--prepara") ? QString() : a.value(1));
    const QString programma = QString::fromUtf8(ProgrammaRedditi), nuda = QString::fromUtf8(ProgrammaFinestraNuda);
    if (a.value(1) == QLatin1String("--prepara")) {
        controlla(a.size() == 4 && QDir().mkpath(a[2]), "uso: bench_avvio --prepara <cartella> <dichiaranti>");
        prepara(programma, QDir(a[2]).absolutePath(), a[3].toInt());
        return 0;
    }
    double carico[3] = {};
    getloadavg(carico, 3);
    std::printf("avvio fino alla prima finestra, SQLite, mediana di %d prove, carico medio %.2f\n", prove, carico[0]);
    std::printf("obiettivo: al più 0,3 s a caldo, o entro 2 volte la finestra nuda\n");
    std::printf("%-12s %22s %22s %9s %9s\n", "dichiaranti", "Qt nudo s (CPU, MB)", "programma s (CPU, MB)", "rapporto", "CPU");
    for (const int n : quanti) {
        QTemporaryDir cartella;
        const QProcessEnvironment env = prepara(programma, cartella.path(), n);
        avvia(programma, env);
        avvia(nuda, env);
        QList<double> tempi[2], cpu[2], memoria[2];
        for (int giro = 0; giro < prove; ++giro)
            for (int k = 0; k < 2; ++k) {
                const int lato = (giro + k) % 2;
                const TMisura m = avvia(lato == 0 ? nuda : programma, env);
                tempi[lato] << m.Secondi;
                cpu[lato] << m.Cpu;
                memoria[lato] << m.MegaByte;
            }
        verificaArchivio(cartella.path(), n);
        std::printf("%-12d %8.3f (%5.2f, %5.1f) %8.3f (%5.2f, %5.1f) %9.2f %9.2f\n", n, Mediana(tempi[0]), Mediana(cpu[0]), Mediana(memoria[0]),
                    Mediana(tempi[1]), Mediana(cpu[1]), Mediana(memoria[1]), Mediana(tempi[1]) / Mediana(tempi[0]),
                    Mediana(cpu[1]) / qMax(0.01, Mediana(cpu[0])));
        const QByteArray dichiaranti = QByteArray::number(n);
        Obiettivo("prima finestra, " + dichiaranti + " dichiaranti", Mediana(tempi[1]), 0.3, " s");
        Obiettivo("prima finestra, " + dichiaranti + " dichiaranti, volte la finestra nuda", Mediana(tempi[1]) / Mediana(tempi[0]), 2);
    }
    getloadavg(carico, 3);
    std::printf("carico medio alla fine %.2f\n", carico[0]);
    return 0;
}
