#pragma once
// A PostgreSQL cluster of a test's own, which the test may stop, start and restart under the
// program: its own folder, socket and loopback port, run by the user a server runs as (the test as
// root: "postgres", as the Debian package makes it). Its superuser comes in on the socket only;
// the other ways in are the rules the test gives. pg_ctl waits for the server's state, never for
// a time.

#include "foundation/core/configurazione/prgconf.h"
#include "support/attese.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

class TClusterProva {
public:
    TClusterProva() = default;
    ~TClusterProva() { Ferma(); }
    TClusterProva(const TClusterProva &) = delete;
    TClusterProva &operator=(const TClusterProva &) = delete;

    // A new cluster (initdb), its pg_hba.conf (the superuser on the socket, then Regole, one rule
    // a line, if any) and its start on a free loopback port; Impostazioni are further
    // "-c name=value" of the server. False with the programs' output in Errore.
    bool Crea(const QString &Regole, const QString &Impostazioni, QString &Errore)
    {
        QStringList versioni = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versioni.begin(), versioni.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (!versioni.isEmpty())
            m_bin = QStringLiteral("/usr/lib/postgresql/") + versioni.last() + QStringLiteral("/bin/");
        if (!AlServer(Cartella())) {
            Errore = QStringLiteral("cartella del server non assegnabile all'utente postgres");
            return false;
        }
        if (!Esegui(m_bin + QStringLiteral("initdb"),
                    {QStringLiteral("-D"), dati(), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
                     QStringLiteral("trust"), QStringLiteral("--no-sync"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                     QStringLiteral("--locale=C.UTF-8")},
                    {}, Errore))
            return false;
        QFile hba(dati() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            hba.write(QByteArrayLiteral("local all postgres trust\n") + (Regole.isEmpty() ? QByteArray() : Regole.toUtf8() + '\n')) < 0) {
            Errore = hba.errorString();
            return false;
        }
        hba.close();
        m_impostazioni = Impostazioni;
        for (int prova = 0; prova < 5 && !m_avviato; ++prova) {
            QTcpServer libera;
            if (!libera.listen(QHostAddress::LocalHost, 0))
                continue;
            m_porta = libera.serverPort();
            libera.close();
            Avvia(Errore);
        }
        return m_avviato;
    }
    bool Avvia(QString &Errore)
    {
        if (!m_avviato)
            m_avviato = pgCtl({QStringLiteral("start")}, Errore);
        return m_avviato;
    }
    bool Avviato() const { return m_avviato; }
    // Stopped as "systemctl stop" does (fast: every session ended), waiting until it is down.
    bool Ferma()
    {
        QString uscita;
        if (!m_avviato)
            return true;
        m_avviato = !pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}, uscita);
        return !m_avviato;
    }
    // Restarted as "systemctl restart postgresql" does: every session ended, back when it accepts
    // connections again.
    bool Riavvia(QString &Errore)
    {
        m_avviato = pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("restart")}, Errore);
        return m_avviato;
    }
    // A program of the server's user with the environment of the superuser on the socket
    // (Variabili: "NAME=value" that change it).
    bool Esegui(const QString &Programma, const QStringList &Argomenti, const QByteArray &Ingresso, QString &Uscita,
                const QStringList &Variabili = {}) const
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const QString &k : ambiente.keys())
            if (k.startsWith(QLatin1String("PG")))
                ambiente.remove(k);
        ambiente.insert(QStringLiteral("PGHOST"), Cartella());
        if (m_porta > 0)
            ambiente.insert(QStringLiteral("PGPORT"), QString::number(m_porta));
        ambiente.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
        for (const QString &v : Variabili)
            ambiente.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.setWorkingDirectory(Cartella());
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (::geteuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), Programma} +
                                                   Argomenti);
        else
            p.start(Programma, Argomenti);
        if (!p.waitForStarted(LimiteAttesaMs))
            return false;
        p.write(Ingresso);
        p.closeWriteChannel();
        const bool finito = p.waitForFinished(LimiteAttesaMs);
        Uscita = QString::fromLocal8Bit(p.readAll());
        return finito && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Statements of the superuser in a database of the server, stopping at the first error.
    bool Sql(const QString &Istruzioni, const QString &Database = QStringLiteral("postgres"), QString *Uscita = nullptr) const
    {
        QString uscita;
        const bool ok = Esegui(m_bin + QStringLiteral("psql"),
                               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                QStringLiteral("-d"), Database},
                               Istruzioni.toUtf8(), uscita);
        if (Uscita)
            *Uscita = uscita;
        return ok;
    }
    // A file or folder handed to the user the server runs as (the test as root), so it reads it.
    static bool AlServer(const QString &Nome)
    {
        if (::geteuid() != 0)
            return true;
        const passwd *utente = ::getpwnam("postgres");
        return utente && ::chown(QFile::encodeName(Nome).constData(), utente->pw_uid, utente->pw_gid) == 0;
    }
    // The superuser on the socket, as the PG* variables of the tests give a server.
    TDBParams Parametri() const
    {
        TDBParams p;
        p.Backend = TBackend::PostgreSQL;
        p.Server = Cartella();
        p.Porta = m_porta;
        p.Username = QStringLiteral("postgres");
        p.DatabaseServer = QStringLiteral("postgres");
        return p;
    }
    QString Cartella() const { return m_cartella.path(); }
    int Porta() const { return m_porta; }

private:
    QString dati() const { return Cartella() + QStringLiteral("/dati"); }
    bool pgCtl(const QStringList &Azione, QString &Uscita) const
    {
        return Esegui(m_bin + QStringLiteral("pg_ctl"),
                      QStringList{QStringLiteral("-w"), QStringLiteral("-t"), QString::number(LimiteAttesaMs / 1000), QStringLiteral("-D"),
                                  dati(), QStringLiteral("-l"), Cartella() + QStringLiteral("/server.log"), QStringLiteral("-o"),
                                  QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off %3")
                                      .arg(m_porta)
                                      .arg(Cartella(), m_impostazioni)} +
                          Azione,
                      {}, Uscita);
    }

    QTemporaryDir m_cartella{QStringLiteral("/tmp/cluster-prova-XXXXXX")};
    QString m_bin, m_impostazioni;
    int m_porta = 0;
    bool m_avviato = false;
};
