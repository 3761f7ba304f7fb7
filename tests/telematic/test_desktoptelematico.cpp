// The Agency's desktop client: its users read from its log, the choice of a user's folder, and the
// client started with its own folder, on a fixture client folder with a stub launcher.
#include "foundation/core/configurazione/prgconf.h"
#include "telematic/core/controlli/desktoptelematico.h"

#include "foundation/aiutitest.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// An install folder (with blanks in its path) holding the client's folder, its stub launcher,
// which records its arguments, and its log; the users' working folders beside it.
struct TClienteDiProva {
    TClienteDiProva()
    {
        Installazione = cartella.path() + QStringLiteral("/Programmi Agenzia/");
        Avvio = Installazione + QStringLiteral("DesktopTelematico/DesktopTelematico");
        EXPECT_TRUE(ScriviFileProva(Avvio,
                                    "#!/bin/sh\n: > \"$0.tmp\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.tmp\"; done\n"
                                    "mv \"$0.tmp\" \"$0.arg\"\n",
                                    true));
        for (const char *nome : {"Mario", "Mario due", "Luisa"})
            QDir().mkpath(cartella.path() + QStringLiteral("/utenti/") + QLatin1String(nome));
        const QByteArray utenti = QFile::encodeName(cartella.path() + QStringLiteral("/utenti/"));
        EXPECT_TRUE(ScriviFileProva(Installazione + QStringLiteral("DesktopTelematico/Logs/rcp.log"),
                                    "2025-03-01 INFO avvio\n"
                                    "2025-03-01 INFO DesktopDB - user: Mario " + utenti + "Mario\n"
                                    "2025-03-02 INFO desktopdb - user: luisa-b " + utenti + "Luisa\n"
                                    "2025-03-03 INFO desktopdb - user: perso " + utenti + "cancellato\n"
                                    "2025-03-04 INFO DESKTOPDB - USER: mario " + utenti + "Mario due\r\n"));
        PrgConf.Impostazioni.SuDisco.PathDesktopTelematico = Installazione;
    }
    ~TClienteDiProva() { PrgConf.Impostazioni.SuDisco.PathDesktopTelematico.clear(); }
    QString Utenti(const QString &nome) const { return cartella.path() + QStringLiteral("/utenti/") + nome; }
    QTemporaryDir cartella;
    QString Installazione, Avvio;
};

} // namespace

TEST(DesktopTelematico, UtentiDalLogDelCliente)
{
    TClienteDiProva cliente;
    QString log;
    QFile f(LogDesktopTelematico(cliente.Installazione));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    log = QString::fromUtf8(f.readAll());
    // the later line of a user wins and moves the user to the end; a folder that is gone is not
    // offered; names and folders keep their letter case
    const QList<QPair<QString, QString>> utenti = LeggiUtentiDesktopTelematico(log);
    ASSERT_EQ(utenti.size(), 2);
    EXPECT_EQ(utenti[0], qMakePair(QStringLiteral("luisa-b"), cliente.Utenti(QStringLiteral("Luisa"))));
    EXPECT_EQ(utenti[1], qMakePair(QStringLiteral("mario"), cliente.Utenti(QStringLiteral("Mario due"))));

    // Windows separators; a line without a blank after the user has only a folder
    const QString cartella = cliente.Utenti(QStringLiteral("Luisa"));
    const QList<QPair<QString, QString>> altri = LeggiUtentiDesktopTelematico(
        QStringLiteral("x desktopdb - user: anna ") + QString(cartella).replace(u'/', u'\\') +
        QStringLiteral("\ny desktopdb - user: ") + cartella);
    ASSERT_EQ(altri.size(), 2);
    EXPECT_EQ(altri[0], qMakePair(QStringLiteral("anna"), cartella));
    EXPECT_EQ(altri[1], qMakePair(QString(), cartella));
}

TEST(DesktopTelematico, SceltaDellUtenteEDellaCartella)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TClienteDiProva cliente;
    const QString luisa = QStringLiteral("luisa-b - ") + cliente.Utenti(QStringLiteral("Luisa"));
    QString utente, cartella;

    // the name holding "-" keeps its folder whole
    host.Rispondi(100, false, luisa);
    ASSERT_TRUE(GetPathDaDesktopTelematico(utente, cartella));
    EXPECT_EQ(utente, QStringLiteral("luisa-b"));
    EXPECT_EQ(cartella, cliente.Utenti(QStringLiteral("Luisa")) + u'/');
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].VociInput,
              QStringList({luisa, QStringLiteral("mario - ") + cliente.Utenti(QStringLiteral("Mario due"))}));
    EXPECT_EQ(host.Mostrati[0].TipoInput, TInputType::itComboList);

    host.Rispondi(100, false, QString());  // confirmed without a choice
    EXPECT_FALSE(GetPathDaDesktopTelematico(utente, cartella));
    host.Rispondi(101, false, luisa);  // cancelled
    EXPECT_FALSE(GetPathDaDesktopTelematico(utente, cartella));
    EXPECT_TRUE(utente.isEmpty() && cartella.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 4);
    EXPECT_EQ(host.Mostrati[2].Contenuto, QStringLiteral("Utente non selezionato"));

    QFile::remove(LogDesktopTelematico(cliente.Installazione));
    EXPECT_FALSE(GetPathDaDesktopTelematico(utente, cartella));
    EXPECT_EQ(host.Mostrati.last().Contenuto,
              QStringLiteral("File non trovato\r\n") + LogDesktopTelematico(cliente.Installazione));
}

TEST(DesktopTelematico, AvvioDelClienteONienteSeNonInstallato)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    {
        TClienteDiProva cliente;
        AvviaDesktopTelematico();
        // the stub goes on by itself: its record appears once it has written it
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(cliente.Avvio + QStringLiteral(".arg")) && t.elapsed() < LimiteAttesaMs)
            QThread::msleep(20);
        QFile arg(cliente.Avvio + QStringLiteral(".arg"));
        ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(arg.readAll()), cliente.Installazione + QStringLiteral("DesktopTelematico\n"));
        EXPECT_TRUE(host.Mostrati.isEmpty());
    }
    // nothing set, and no folder chosen (the folder window answers "cancelled" here)
    AvviaDesktopTelematico();
    QString utente, cartella;
    EXPECT_FALSE(GetPathDaDesktopTelematico(utente, cartella));
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Programma non installato"),
                                         QStringLiteral("Programma \"Desktop Telematico\" non installato")}));
}
