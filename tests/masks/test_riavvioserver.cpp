// The office's PostgreSQL server restarted under the program, on a cluster of the suite's own that
// the tests stop and start: a workstation's role and the archive's owner, each connected afresh and
// idle (nothing read yet), read a declaration in the mask's window, save it with F10 and close it,
// each time just after a restart; every question is the real dialog, answered from the keyboard.
// With the server down, a close the user confirms closes and asks nothing more.
#include "provamaskform.h"

#include "database/core/connessione/unidb.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/ui/lockform.h"
#include "app/core/dichiarante/sessionedichiarante.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/dialoghi/taskdialogform.h"
#include "foundation/ui/host/dialoghiqt.h"
#include "masks/ui/vistamaschera.h"
#include "support/clusterprova.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <deque>
#include <functional>

namespace {

const QString PasswordPostazione = QStringLiteral("Postazione1-segreta");

// The real message dialogs, answered from the keyboard: each expected one by the start of its
// text and a button it must offer, with the keys the user presses in it; any other is recorded and
// closed with Escape. The
// program that asks on and on (a question no answer ends) is let close after a while, so that
// the test fails on what it recorded instead of hanging.
class TTastieraDialoghi : public QObject {
public:
    TTastieraDialoghi() : m_precedente(&InterfacciaMessaggi())
    {
        qApp->installEventFilter(this);
        ImpostaInterfacciaMessaggi(&m_dialoghi);
    }
    ~TTastieraDialoghi() override
    {
        qApp->removeEventFilter(this);
        ImpostaInterfacciaMessaggi(m_precedente);
    }
    // Prima: what happens while the dialog is up, before the user presses the keys.
    void Atteso(const QString &Inizio, const QString &Bottone, QList<Qt::Key> Tasti, std::function<void()> Prima = {})
    {
        m_attesi.push_back({Inizio, Bottone, std::move(Tasti), std::move(Prima)});
    }
    bool TuttiMostrati() const { return m_attesi.empty(); }
    QStringList Mostrati, Inattesi;

    static inline const QList<Qt::Key> Predefinito{Qt::Key_Return};  // "Riprova", "Sì"
    static inline const QList<Qt::Key> Secondo{Qt::Key_Tab, Qt::Key_Space};  // "Annulla", "No"

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override
    {
        auto *d = Evento->type() == QEvent::Show ? qobject_cast<TTaskDialogForm *>(Oggetto) : nullptr;
        if (!d)
            return false;
        const auto *contenuto = d->findChild<QLabel *>(QStringLiteral("contenuto"));
        const QString testo = contenuto ? contenuto->text() : QString();
        Mostrati << testo;
        QList<Qt::Key> tasti{Qt::Key_Escape};
        std::function<void()> prima;
        const auto offre = [d](const QString &Bottone) {
            for (const QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (QString(b->text()).remove(u'&') == Bottone)
                    return true;
            return false;
        };
        if (!m_attesi.empty() && testo.startsWith(m_attesi.front().Inizio) && offre(m_attesi.front().Bottone)) {
            tasti = m_attesi.front().Tasti;
            prima = m_attesi.front().Prima;
            m_attesi.pop_front();
        } else {
            Inattesi << testo;
            if (Inattesi.size() > 8)
                ApplicazioneTerminata = false;
        }
        QPointer<TTaskDialogForm> dialogo(d);
        QTimer::singleShot(0, d, [dialogo, tasti, prima] {
            if (!dialogo || !QTest::qWaitForWindowExposed(dialogo, LimiteAttesaMs))
                return;
            if (prima)
                prima();
            for (const Qt::Key tasto : tasti) {
                if (!dialogo || !dialogo->isVisible())
                    return;
                QWidget *fuoco = dialogo->focusWidget();
                QTest::keyClick(fuoco ? fuoco : dialogo.data(), tasto);
            }
        });
        return false;
    }

private:
    TDialoghiQt m_dialoghi;
    TInterfacciaMessaggi *m_precedente;
    struct TAtteso {
        QString Inizio, Bottone;
        QList<Qt::Key> Tasti;
        std::function<void()> Prima;
    };
    std::deque<TAtteso> m_attesi;
};

// The lock windows shown: whether each offered its interrupt button, which is pressed from the
// keyboard. A window without it waits for the server: the server is started (Avvia), so that the
// wait ends instead of hanging the test.
class TFinestreAttesa : public QObject {
public:
    explicit TFinestreAttesa(std::function<void()> Avvia) : m_avvia(std::move(Avvia)) { qApp->installEventFilter(this); }
    ~TFinestreAttesa() override { qApp->removeEventFilter(this); }
    QList<bool> ConBottone;

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override
    {
        auto *f = Evento->type() == QEvent::Show ? qobject_cast<TLockForm *>(Oggetto) : nullptr;
        if (!f)
            return false;
        QPointer<TLockForm> finestra(f);
        QTimer::singleShot(0, f, [this, finestra] {
            if (!finestra || !QTest::qWaitForWindowExposed(finestra, LimiteAttesaMs))
                return;
            ConBottone << finestra->ButtonAbort->isVisible();
            if (ConBottone.last())
                QTest::keyClick(finestra->ButtonAbort, Qt::Key_Space);
            else
                m_avvia();
        });
        return false;
    }

private:
    std::function<void()> m_avvia;
};

const QString ServerPerso = QStringLiteral("Impossibile connettersi al server.");
const QString Riprova = QStringLiteral("Riprova");

class DbRiavvioServer : public TProvaMaskForm {
protected:
    static void SetUpTestSuite()
    {
        if (BackendDiTest() != TBackend::PostgreSQL || qEnvironmentVariableIsEmpty("PGHOST"))
            return;
        cluster = new TClusterProva;
        pronto = cluster->Crea(QStringLiteral("host all +studio 127.0.0.1/32 scram-sha-256"), QString(), preparazione) &&
                 cluster->Sql(QStringLiteral("create role studio nologin; create role postazione1 login password '%1' in role studio;")
                                  .arg(PasswordPostazione),
                              QStringLiteral("postgres"), &preparazione);
        // the suite's archives are made on this cluster, as the tests' server
        for (const char *nome : {"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD", "PGDATABASE", "PGSSLMODE"}) {
            ambiente.insert(QByteArray(nome), qgetenv(nome));
            qunsetenv(nome);
        }
        qputenv("PGHOST", QFile::encodeName(cluster->Cartella()));
        qputenv("PGPORT", QByteArray::number(cluster->Porta()));
        qputenv("PGUSER", "postgres");
    }
    static void TearDownTestSuite()
    {
        for (auto v = ambiente.cbegin(); v != ambiente.cend(); ++v)
            if (v.value().isNull())
                qunsetenv(v.key().constData());
            else
                qputenv(v.key().constData(), v.value());
        ambiente.clear();
        delete cluster;
        cluster = nullptr;
    }
    void SetUp() override
    {
        if (BackendDiTest() != TBackend::PostgreSQL)
            GTEST_SKIP() << "solo sul server";
        if (!pronto) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "server di prova non preparato: " << preparazione.toStdString();
            GTEST_SKIP() << "server di prova non preparato: " << preparazione.toStdString();
        }
        TProvaMaskForm::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = true;
        proprietario = UniDB->Parametri();
        // the workstations' group changes the archive's data, not its structure
        ASSERT_TRUE(cluster->Sql(QStringLiteral("grant usage on schema %1 to studio; "
                                                "grant select, insert, update, delete on all tables in schema %1 to studio; "
                                                "grant usage, select on all sequences in schema %1 to studio;")
                                     .arg(proprietario.Database.toLower()),
                                 proprietario.DatabaseServer, &preparazione))
            << preparazione.toStdString();
        ASSERT_TRUE(TArchivioMaschere::sql(
            QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"PRIMA\")").arg(tabella(IdResProva), Dichiarante)));
    }
    // The declaration's text written by another hand, leaving this program's connection untouched.
    void scriviTesto(const QString &Testo)
    {
        ASSERT_TRUE(cluster->Sql(QStringLiteral("update %1.%2 set testo = '%3'").arg(proprietario.Database.toLower(), tabella(IdResProva), Testo),
                                 proprietario.DatabaseServer, &preparazione))
            << preparazione.toStdString();
    }
    void TearDown() override
    {
        QString uscita;
        if (cluster && !cluster->Avviato())
            EXPECT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
        TProvaMaskForm::TearDown();
    }
    // The program started afresh by the role: connected, nothing read yet.
    void connetti(bool Postazione)
    {
        TDBParams p = proprietario;
        if (Postazione) {
            p.Server = QStringLiteral("127.0.0.1");
            p.ModoTLS = QStringLiteral("disable");
            p.LoginModificato = true;
            p.Authentication = QStringLiteral("auServer");
            p.Username = QStringLiteral("postazione1");
            p.Password = PasswordPostazione;
        }
        FreeConnessioneSQLServer();
        ASSERT_TRUE(CreaConnessioneSQLServer(p)) << host.TestiUniti().toStdString();
        ASSERT_TRUE(ConnettiDatabase(p.Database)) << host.TestiUniti().toStdString();
    }
    static void riavvia()
    {
        QString uscita;
        ASSERT_TRUE(cluster->Riavvia(uscita)) << uscita.toStdString();
    }
    // Text typed over what a field shows, as a user selects it and types.
    static void digita(QWidget *Campo, const QString &Testo)
    {
        QTest::keyClick(Campo, Qt::Key_Home);
        QTest::keyClick(Campo, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(Campo, Testo);
    }
    static QStringList testo() { return RigheQuery(QStringLiteral("select testo from %1").arg(tabella(IdResProva))); }

    static inline TClusterProva *cluster = nullptr;
    static inline QString preparazione;
    static inline bool pronto = false;
    static inline QHash<QByteArray, QByteArray> ambiente;
    TDBParams proprietario;
};

} // namespace

// A read, a save with F10 and a close that saves, each the first work after a restart: the
// connection is opened again without asking and the work is done, as if nothing had happened.
TEST_F(DbRiavvioServer, LetturaSalvataggioEChiusuraDopoUnRiavvio)
{
    for (const bool postazione : {true, false}) {
        SCOPED_TRACE(postazione ? "postazione" : "proprietario");
        ASSERT_NO_FATAL_FAILURE(scriviTesto(QStringLiteral("PRIMA")));
        ASSERT_NO_FATAL_FAILURE(connetti(postazione));
        TTastieraDialoghi tastiera;
        ASSERT_NO_FATAL_FAILURE(riavvia());
        tastiera.Atteso(QStringLiteral("Salvare il quadro prima di uscire?"), QStringLiteral("Sì"), TTastieraDialoghi::Predefinito);
        ASSERT_TRUE(apri(IdResProva, true, [&](TMaskForm &f) {
            auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
            ASSERT_TRUE(finestra);
            // what the declaration holds, not an empty mask
            EXPECT_EQ(TestoCampo(201), QStringLiteral("PRIMA"));
            QWidget *w = finestra->VistaMaschera()->WidgetCampo(201);
            w->setFocus(Qt::TabFocusReason);
            digita(w, QStringLiteral("uno"));
            ASSERT_NO_FATAL_FAILURE(riavvia());
            QTest::keyClick(w, Qt::Key_F10);
            EXPECT_FALSE(f.QuadroModificato());
            EXPECT_EQ(testo(), QStringList{QStringLiteral("UNO")});
            digita(w, QStringLiteral("due"));
            ASSERT_NO_FATAL_FAILURE(riavvia());
            finestra->close();
            EXPECT_TRUE(f.Chiusa());
        }));
        EXPECT_EQ(testo(), QStringList{QStringLiteral("DUE")});
        EXPECT_TRUE(tastiera.Inattesi.isEmpty()) << tastiera.Inattesi.join(u'|').toStdString();
        EXPECT_TRUE(tastiera.TuttiMostrati()) << tastiera.Mostrati.join(u'|').toStdString();
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    }
}

// The owner checks for a table after a restart: the connection is opened again without asking.
// With the server down, "Annulla" to each question and "Sì" to "Chiudere l'applicazione?" close
// the program once; while it closes, nothing asks again.
TEST_F(DbRiavvioServer, UnaChiusuraConfermataChiudeSempre)
{
    ASSERT_NO_FATAL_FAILURE(connetti(false));
    int chiusure = 0;
    ImpostaAzioneTerminazione([&chiusure] { ++chiusure; });
    const auto ripristina = qScopeGuard([] {
        ImpostaAzioneTerminazione({});
        ApplicazioneTerminata = false;
    });
    {
        TTastieraDialoghi tastiera;
        ASSERT_NO_FATAL_FAILURE(riavvia());
        EXPECT_TRUE(EsisteTabella(tabella(IdResProva), false));
        EXPECT_TRUE(tastiera.Mostrati.isEmpty()) << tastiera.Mostrati.join(u'|').toStdString();
    }
    ASSERT_TRUE(cluster->Ferma());
    TTastieraDialoghi tastiera;
    tastiera.Atteso(ServerPerso, Riprova, TTastieraDialoghi::Secondo);
    tastiera.Atteso(QStringLiteral("Impossibile completare l'operazione."), Riprova, TTastieraDialoghi::Secondo);
    tastiera.Atteso(QStringLiteral("Chiudere l'applicazione?"), QStringLiteral("Sì"), TTastieraDialoghi::Predefinito);
    EXPECT_FALSE(EsisteTabella(tabella(IdResProva), false));
    EXPECT_EQ(chiusure, 1);
    EXPECT_TRUE(ApplicazioneTerminata);
    EXPECT_TRUE(tastiera.TuttiMostrati()) << tastiera.Mostrati.join(u'|').toStdString();
    // the program is closing: the next check answers at once
    EXPECT_FALSE(EsisteTabella(tabella(IdResProva), false));
    EXPECT_EQ(chiusure, 1);
    EXPECT_EQ(tastiera.Mostrati.size(), 3) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_TRUE(tastiera.Inattesi.isEmpty()) << tastiera.Inattesi.join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// As the program works: the lock store open and the declarant held by this workstation. After a
// restart F10 saves without a word; with the server still down it asks once, "Riprova" pressed
// once the server is back saves what was typed, and the technical names of the failed operation
// stay under "Dettaglio tecnico".
TEST_F(DbRiavvioServer, SalvataggioConIBlocchiDopoUnRiavvioEConIlServerFermo)
{
    ASSERT_NO_FATAL_FAILURE(scriviTesto(QStringLiteral("PRIMA")));
    ASSERT_NO_FATAL_FAILURE(connetti(false));
    ASSERT_TRUE(InitLocks(UniDB->Database())) << host.TestiUniti().toStdString();
    const auto fine = qScopeGuard([] { FreeLocks(); });
    ASSERT_TRUE(StartLock(Dichiarante, ltShareKey, QStringLiteral("Identificativo già in uso dallo stato quadri"), true));
    // the section reads the database as it computes, on leaving a field (F10 leaves it first)
    eventi.Azione = [](quint32 Msg, int, int) {
        if (Msg == MSG_CALCOLO)
            RigheQuery(QStringLiteral("select key1 from %1").arg(tabella(IdResProva)));
    };
    TTastieraDialoghi tastiera;
    ASSERT_TRUE(apri(IdResProva, true, [&](TMaskForm &f) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        EXPECT_EQ(TestoCampo(201), QStringLiteral("PRIMA"));
        QWidget *w = finestra->VistaMaschera()->WidgetCampo(201);
        w->setFocus(Qt::TabFocusReason);
        digita(w, QStringLiteral("uno"));
        ASSERT_NO_FATAL_FAILURE(riavvia());
        QTest::keyClick(w, Qt::Key_F10);
        EXPECT_FALSE(f.QuadroModificato());
        EXPECT_EQ(testo(), QStringList{QStringLiteral("UNO")});
        EXPECT_TRUE(tastiera.Mostrati.isEmpty()) << tastiera.Mostrati.join(u'|').toStdString();

        w = finestra->VistaMaschera()->WidgetCampo(201);
        w->setFocus(Qt::TabFocusReason);
        digita(w, QStringLiteral("due"));
        ASSERT_TRUE(f.QuadroModificato());
        ASSERT_TRUE(cluster->Ferma());
        tastiera.Atteso(ServerPerso, Riprova, TTastieraDialoghi::Predefinito, [] {
            QString uscita;
            EXPECT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
        });
        QTest::keyClick(w, Qt::Key_F10);
        EXPECT_TRUE(tastiera.TuttiMostrati()) << tastiera.Mostrati.join(u'|').toStdString();
        EXPECT_FALSE(f.QuadroModificato());
        EXPECT_EQ(testo(), QStringList{QStringLiteral("DUE")});
        finestra->close();
        EXPECT_TRUE(f.Chiusa());
    }));
    ASSERT_EQ(tastiera.Mostrati.size(), 1) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_FALSE(tastiera.Mostrati[0].contains(QStringLiteral("Nome componente"))) << tastiera.Mostrati[0].toStdString();
    EXPECT_FALSE(tastiera.Mostrati[0].contains(QStringLiteral("Tipo operazione"))) << tastiera.Mostrati[0].toStdString();
    EXPECT_TRUE(tastiera.Inattesi.isEmpty()) << tastiera.Inattesi.join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// The program closed while the server is down: one question about the lost connection, and after
// "Annulla" the way out (the declarant left, the recent list kept, the locks given back) asks
// nothing more.
TEST_F(DbRiavvioServer, UnaChiusuraConIlServerFermoChiedeUnaVolta)
{
    ASSERT_NO_FATAL_FAILURE(connetti(false));
    ASSERT_TRUE(InitLocks(UniDB->Database())) << host.TestiUniti().toStdString();
    const auto fine = qScopeGuard([] {
        FreeLocks();
        ApplicazioneInChiusura = false;
    });
    TSessioneDichiarante sessione;
    ASSERT_TRUE(cluster->Ferma());
    TTastieraDialoghi tastiera;
    tastiera.Atteso(ServerPerso, Riprova, TTastieraDialoghi::Secondo);
    // as the main window's close and the program's end run them
    const auto passo = [&](const char *Nome, const std::function<void()> &Passo) {
        try {
            Passo();
        } catch (...) {
            ADD_FAILURE() << Nome << ": " << tastiera.Mostrati.join(u'|').toStdString();
        }
    };
    UniDB->ImpostaInChiusura();
    passo("ChiudiDichiarante", [&] { sessione.ChiudiDichiarante(); });
    ApplicazioneInChiusura = true;
    passo("DoneDichiarantiRecenti", [&] { sessione.DoneDichiarantiRecenti(); });
    passo("FreeLocks", [] { FreeLocks(); });
    EXPECT_TRUE(tastiera.TuttiMostrati()) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_EQ(tastiera.Mostrati.size(), 1) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}


// A section window with a change, closed with Esc and "No" while the server is down: one question
// about the server, whose "Annulla" closes the window; no wait for the server, and the states
// stored before are found as they were once the server is back.
TEST_F(DbRiavvioServer, UnaFinestraChiusaSenzaServerChiedeUnaVoltaELasciaGliStati)
{
    ASSERT_NO_FATAL_FAILURE(scriviTesto(QStringLiteral("PRIMA")));
    ASSERT_NO_FATAL_FAILURE(connetti(false));
    ASSERT_TRUE(InitLocks(UniDB->Database())) << host.TestiUniti().toStdString();
    InstallaFinestreLock();
    const auto fine = qScopeGuard([] {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    });
    // the declarant open in the main window
    ASSERT_TRUE(StartLock(Dichiarante, ltShareKey, QStringLiteral("Identificativo già in uso dallo stato quadri"), true));
    QString stato = StatoSQVuoto(), relaz = StatoSQVuoto();
    stato[IdResProva - 1] = u'C';
    stato[IdResElementi - 1] = u'O';
    relaz[IdResProva - 1] = u'R';
    ASSERT_TRUE(ScriviStatusSQ(Dichiarante, stato) && ScriviRelazioniQuadri(Dichiarante, relaz));
    const QString statiScritti = QStringLiteral("select key1, statosq, relazsq, ultmoddate, username from %1").arg(tabella(IdResFrontespizio));
    const QString prima = RigheQuery(statiScritti).join(u'\n');
    ASSERT_TRUE(prima.contains(stato)) << prima.toStdString();

    TFinestreAttesa attese([] {
        QString uscita;
        EXPECT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
    });
    TTastieraDialoghi tastiera;
    tastiera.Atteso(QStringLiteral("Salvare il quadro prima di uscire?"), QStringLiteral("No"), TTastieraDialoghi::Secondo);
    tastiera.Atteso(ServerPerso, QStringLiteral("Annulla"), TTastieraDialoghi::Secondo);
    ASSERT_TRUE(apri(IdResProva, true, [&](TMaskForm &f) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        QWidget *w = finestra->VistaMaschera()->WidgetCampo(201);
        w->setFocus(Qt::TabFocusReason);
        digita(w, QStringLiteral("uno"));
        ASSERT_TRUE(cluster->Ferma());
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(f.Chiusa());
    }));
    // the main window's refresh after the close still leaves the window: it asks nothing and keeps
    // what the main window shows
    TSessioneDichiarante sessione;
    const TSessioneDichiarante::TDopoMaschera dopo = sessione.AfterFreeMaskForm(IdResProva, false);
    EXPECT_FALSE(dopo.AggiornaInfoSQ);
    EXPECT_TRUE(dopo.MostraPannello);
    EXPECT_TRUE(tastiera.TuttiMostrati()) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_EQ(tastiera.Mostrati.size(), 2) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_TRUE(tastiera.Mostrati.value(1).contains(QStringLiteral("\"Annulla\" chiude la finestra"))) << tastiera.Mostrati.value(1).toStdString();
    EXPECT_TRUE(tastiera.Inattesi.isEmpty()) << tastiera.Inattesi.join(u'|').toStdString();
    EXPECT_TRUE(attese.ConBottone.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();

    // the next work asks again; "Riprova" once the server is back reads the states as they were
    tastiera.Atteso(ServerPerso, Riprova, TTastieraDialoghi::Predefinito, [] {
        QString uscita;
        EXPECT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
    });
    EXPECT_EQ(RigheQuery(statiScritti).join(u'\n').toStdString(), prima.toStdString());
    EXPECT_TRUE(tastiera.TuttiMostrati()) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_EQ(testo(), QStringList{QStringLiteral("PRIMA")});
}

// A lock released while the server is down is not waited for: left to the server, and removed by
// this program when it reaches the server again, even where it takes its session back: the other
// workstations find it free.
TEST_F(DbRiavvioServer, UnBloccoRilasciatoSenzaServerNonSiAttendeENonResta)
{
    ASSERT_NO_FATAL_FAILURE(connetti(false));
    ASSERT_TRUE(InitLocks(UniDB->Database())) << host.TestiUniti().toStdString();
    QStringList attese;
    ImpostaFinestraAttesaLock([&attese](TAttesaLock &a) {
        attese << a.Dettaglio;
        QString uscita;
        EXPECT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
        return a.Prova();
    });
    const auto fine = qScopeGuard([] {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    });
    ASSERT_TRUE(StartLock(Dichiarante, ltKey, QStringLiteral("Prova")));
    ASSERT_TRUE(cluster->Ferma());
    EXPECT_TRUE(EndLock(Dichiarante, ltKey));
    EXPECT_TRUE(attese.isEmpty()) << attese.join(u'|').toStdString();
    EXPECT_FALSE(Locks->Tenuto(SezioneLock(ltKey, Dichiarante)));

    QString uscita;
    ASSERT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
    // the check the program runs every half minute
    Locks->ControllaConnessione();
    TLocks altra(UniDB->Parametri(), UniDB->Database(), {QStringLiteral("altro"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Prova")});
    ASSERT_TRUE(altra.ApriTabellaLocks()) << host.TestiUniti().toStdString();
    EXPECT_EQ(altra.StartLockKey(Dichiarante, QStringLiteral("Prova"), 3000), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// The wait for a lock while the server is down offers its interrupt button: pressed, and confirmed,
// the lock is not taken and the program goes on.
TEST_F(DbRiavvioServer, LAttesaDiUnBloccoSenzaServerSiInterrompe)
{
    ASSERT_NO_FATAL_FAILURE(connetti(false));
    ASSERT_TRUE(InitLocks(UniDB->Database())) << host.TestiUniti().toStdString();
    InstallaFinestreLock();
    int chiusure = 0;
    ImpostaAzioneTerminazione([&chiusure] { ++chiusure; });
    const auto fine = qScopeGuard([] {
        ImpostaAzioneTerminazione({});
        ApplicazioneTerminata = false;
        ImpostaFinestraAttesaLock(nullptr);
        // the program's own locks are removed with the server back
        QString uscita;
        EXPECT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
        FreeLocks();
    });
    ASSERT_TRUE(cluster->Ferma());
    TFinestreAttesa attese([] {
        QString uscita;
        EXPECT_TRUE(cluster->Avvia(uscita)) << uscita.toStdString();
    });
    TTastieraDialoghi tastiera;
    // "No" has the focus: the user goes back to "Sì"
    tastiera.Atteso(QStringLiteral("Interrompere l'operazione?"), QStringLiteral("Sì"), {Qt::Key_Backtab, Qt::Key_Space});
    EXPECT_FALSE(StartLock(Dichiarante, ltKey, QStringLiteral("Prova")));
    EXPECT_EQ(attese.ConBottone, QList<bool>{true});
    EXPECT_TRUE(tastiera.TuttiMostrati()) << tastiera.Mostrati.join(u'|').toStdString();
    EXPECT_TRUE(tastiera.Inattesi.isEmpty()) << tastiera.Inattesi.join(u'|').toStdString();
    EXPECT_EQ(chiusure, 0);
    EXPECT_FALSE(Locks->Tenuto(SezioneLock(ltKey, Dichiarante)));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}
