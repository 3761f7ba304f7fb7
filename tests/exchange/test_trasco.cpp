// The porting window's commands: the frame that stops at the first step that fails, the
// operations that exclude each other, and a whole tax porting against a stub import program.

#include "exchange/core/porting/programmiporting.h"
#include "exchange/core/porting/recordporting.h"
#include "exchange/core/porting/trasco.h"

#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/aiutitest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for the tests that run porting commands on a real archive. The program and porting
// folders are redirected into a fresh temporary folder, so files left by one test are not seen by
// the next. Members are destroyed in reverse order, so trasco goes first, while the archive and
// the message host still exist.
class DbTrasco : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(InitLocks(GetNomeDatabase()));
        ASSERT_TRUE(dir.isValid());
        // The trailing slash belongs to the value: the tests below join Dirs.App and a file name
        // with no separator between them.
        PrgConf.Dirs.App = dir.filePath(QStringLiteral("app/"));
        PrgConf.Dirs.Porting = dir.filePath(QStringLiteral("porting/"));
        ASSERT_TRUE(QDir().mkpath(PrgConf.Dirs.App));
        ASSERT_TRUE(QDir().mkpath(PrgConf.Dirs.Porting));
        // The hook is set through a free function and would outlive the fixture, so TearDown puts
        // an empty one back.
        ImpostaApriFilePorting([](const QString &) {});
    }
    void TearDown() override
    {
        ImpostaApriFilePorting({});
        FreeLocks();
    }
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir dir;
    TTrasco trasco;
};

// Three steps are given and the second returns false, so "tre" must not run, the command must
// return false and the busy state must be gone afterwards.
TEST_F(DbTrasco, IlComandoSiFermaAlPrimoPassoFallito)
{
    QStringList eseguiti;
    // Builds a step that notes its name, checks the busy state from inside the command and returns
    // the given result. nome and esito are captured by value because the step runs after this
    // lambda has returned.
    const auto passo = [&](const char *nome, bool esito) {
        return std::function<bool()>([&, nome, esito] {
            eseguiti << QLatin1String(nome);
            EXPECT_TRUE(trasco.OperazioneInCorso());
            EXPECT_FALSE(trasco.PuoChiudere());
            return esito;
        });
    };
    EXPECT_FALSE(trasco.EseguiComandoPorting(QStringLiteral("Prova"), {passo("uno", true), passo("due", false), passo("tre", true)}));
    EXPECT_EQ(eseguiti, (QStringList{"uno", "due"}));
    EXPECT_FALSE(trasco.OperazioneInCorso());
    // One wait message for each of the two steps that ran, from their attempt to close, then the
    // closing message of the command itself.
    EXPECT_EQ(host.Testi(), (QStringList{"Attendere completamento operazioni", "Attendere completamento operazioni",
                                         "Porting \"Prova\" interrotta"}));
    // The lock was released: the next command runs.
    host.Mostrati.clear();
    EXPECT_TRUE(trasco.PortingCreditiF24(TModoPorting::Importa));
    EXPECT_EQ(host.Testi(), (QStringList{"Porting \"Crediti F24\" completata"}));
}

// The inner command is started from a step of the outer one. It must be refused with the wait
// message, while the outer command completes because its step returns true whatever the inner
// result was.
TEST_F(DbTrasco, UnComandoNonNeAvviaUnAltro)
{
    // Starts as true, so the false expected below can only come from the refused call.
    bool interno = true;
    EXPECT_TRUE(trasco.EseguiComandoPorting(QStringLiteral("Esterno"), {[&] {
                                                interno = trasco.PortingCreditiF24(TModoPorting::Importa);
                                                return true;
                                            }}));
    EXPECT_FALSE(interno);
    EXPECT_EQ(host.Testi(), (QStringList{"Attendere completamento operazioni", "Porting \"Esterno\" completata"}));
}

TEST_F(DbTrasco, PortingAnagraficaVersoLaPiattaforma)
{
    const QString piattaforma = dir.filePath(QStringLiteral("piattaforma"));
    ASSERT_TRUE(QDir().mkpath(piattaforma + QStringLiteral("/Zelm-Std")));
    QFile stub(PrgConf.Dirs.App + ProgrammaImportazione);
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    // The stub looks for the /NomeFileOut= argument, strips the prefix and writes two CRLF lines
    // to that path: "1" and the platform folder. The doubled backslashes leave \r and \n for the
    // shell's printf to expand, and %1 is filled by arg() before the script is saved.
    stub.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in /NomeFileOut=*) out=\"${a#/NomeFileOut=}\";; esac; done\n"
                              "printf '1\\r\\n%1\\r\\n' > \"$out\"\n")
                   .arg(piattaforma)
                   .toLocal8Bit());
    stub.close();
    // The script is started as a program, so the owner needs the execute permission as well as
    // read.
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The stub never loads the library, so an empty file under its name is enough here.
    QFile lib(PrgConf.Dirs.App + LibreriaImportazione);
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.close();
    // Without the platform's server configuration the command ends at the drive.
    EXPECT_FALSE(trasco.PortingAnagrafica(TModoPorting::EsportaEImporta));
    // The work file remains although the command failed: it was written before the step that
    // stopped, and the failure does not remove it.
    EXPECT_TRUE(QFile::exists(NomeFileLavoroPorting(TabellaAnagraficaPorting)));
    // Only the first line of each message is compared. section() cuts at the first newline and
    // trimmed() drops a carriage return left before it, so "File non trovato.\r\n..." becomes
    // "File non trovato.".
    QStringList prime;
    for (const QString &t : host.Testi())
        prime << t.section(u'\n', 0, 0).trimmed();
    EXPECT_EQ(prime, (QStringList{"File non trovato.", "Porting \"Anagrafica\" interrotta"}));
    QFile config(piattaforma + QStringLiteral("/Zelm-Std/ServerConfig.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.close();
    host.Mostrati.clear();
    EXPECT_TRUE(trasco.PortingAnagrafica(TModoPorting::Importa));
    EXPECT_EQ(host.Testi(), (QStringList{"Porting \"Anagrafica\" completata"}));
}

} // namespace

#include "exchange/core/porting/firebird.h"
#include "exchange/ui/trascoform.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/file/segreti.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Builds the window without the database fixture. The order of the tabs matters beyond the titles,
// since widget(0) below stands for "Installazione".
TEST(TrascoForm, SchedeEInstallazioneDisabilitata)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TTrascoForm finestra;
    auto *schede = finestra.findChild<QTabWidget *>();
    ASSERT_TRUE(schede);
    QStringList titoli;
    for (int i = 0; i < schede->count(); ++i)
        titoli << schede->tabText(i);
    EXPECT_EQ(titoli, (QStringList{"Installazione", "Porting fiscali", "Porting gestionale", "Altro"}));
    for (auto *b : schede->widget(0)->findChildren<QPushButton *>())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Records that the action was really found; without it, a renamed action would let the loop
    // pass with nothing checked.
    bool importaF24 = false;
    for (auto *a : finestra.findChildren<QAction *>())
        if (a->text() == QLatin1String("Importa F24")) {
            importaF24 = true;
            EXPECT_FALSE(a->isEnabled());
        }
    EXPECT_TRUE(importaF24);
    for (auto *b : finestra.findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Interrompi"))
            EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}


// A folder chooser that answers with a folder chosen beforehand.
class TSceltaCartella : public TInterfacciaFinestre {
public:
    // The object registers itself as the program's window interface and its destructor resets it
    // to null, so it has to be declared before the windows that use it.
    TSceltaCartella() { ImpostaInterfacciaFinestre(this); }
    ~TSceltaCartella() override { ImpostaInterfacciaFinestre(nullptr); }
    QString ScegliCartella(const QString &, const QString &) override { return Scelta; }
    QString Scelta;
};

// Each setting is changed through its button, read back through its own function and then looked
// for in a second window, which has to load it from where it was kept.
TEST(TrascoForm, LeImpostazioniDelPortingSiScelgonoNellaFinestraERestano)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TSceltaCartella scelta;
    QTemporaryDir programmi, dati;
    scelta.Scelta = programmi.path();
    // The chosen folder has no final slash but the stored value must have one: "/tmp/a" is kept as
    // "/tmp/a/". The server name is kept as typed.
    const struct {
        const char *bottone;
        QString risposta;  // typed in the question, when the button asks
        std::function<QString()> salvata;
        QString attesa;
    } casi[] = {
        {"Modifica cartella", {}, [] { return CartellaProgrammiPorting(); }, programmi.path() + u'/'},
        {"Modifica nome server", QStringLiteral("srv.studio.lan"), [] { return ServerGestionalePreimpostato(); },
         QStringLiteral("srv.studio.lan")},
    };
    for (const auto &c : casi) {
        TTrascoForm finestra;
        // The folder case has no typed answer, so nothing is queued that a later question could
        // pick up by mistake.
        if (!c.risposta.isEmpty())
            host.Rispondi(100, false, c.risposta);  // "OK" with the name typed
        QPushButton *bottone = nullptr;
        for (auto *b : finestra.findChildren<QPushButton *>())
            if (b->text() == QLatin1String(c.bottone))
                bottone = b;
        ASSERT_NE(bottone, nullptr) << c.bottone;
        bottone->click();
        EXPECT_EQ(c.salvata(), c.attesa) << c.bottone;
        // a new window starts from what was kept, and shows it
        TTrascoForm nuova;
        QStringList testi;
        for (auto *e : nuova.findChildren<QLineEdit *>())
            testi << e->text();
        EXPECT_TRUE(testi.contains(c.attesa)) << c.bottone << testi.join(u'|').toStdString();
    }
    // the question of the server name, nothing else
    EXPECT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    // an empty value is no value: the other tests find the defaults
    EXPECT_TRUE(ImpostaCartellaProgrammiPorting(QString()));
    EXPECT_TRUE(ImpostaServerGestionalePreimpostato(QString()));
}

// A secret store in memory that, like a locked keyring, can refuse every write.
class TSegretiInMemoria : public TDepositoSegreti {
public:
    // Installs itself as the secret store for its own lifetime. With Rifiuta true, reads and
    // deletions still work but nothing can ever be added.
    explicit TSegretiInMemoria(bool Rifiuta) : rifiuta(Rifiuta) { ImpostaDepositoSegreti(this); }
    ~TSegretiInMemoria() override { ImpostaDepositoSegreti(nullptr); }
    bool Leggi(const QString &Chiave, QString &Valore) override
    {
        // value() gives an empty string for a missing key, so Valore is overwritten in either case
        // and only the return value tells a missing secret from an empty one.
        Valore = valori.value(Chiave);
        return valori.contains(Chiave);
    }
    bool Scrivi(const QString &Chiave, const QString &Valore) override
    {
        if (!rifiuta)
            valori.insert(Chiave, Valore);
        return !rifiuta;
    }
    void Elimina(const QString &Chiave) override { valori.remove(Chiave); }
    const bool rifiuta;
    QHash<QString, QString> valori;
};

// One round with a store that accepts and one with a store that refuses. Everything is rebuilt in
// each round, so no message or stored password carries over.
TEST(TrascoForm, LaPasswordSysdbaVaNelDepositoOSiDiceCheNonESalvata)
{
    const QString segreta = QStringLiteral("s3greta");
    for (const bool rifiuta : {false, true}) {
        TAvviata avviata;
        TMessaggiScriptati host;
        TSegretiInMemoria segreti(rifiuta);
        TTrascoForm finestra;
        host.Rispondi(100, false, segreta);  // "OK" with the password typed
        QPushButton *bottone = nullptr;
        for (auto *b : finestra.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Password SYSDBA"))
                bottone = b;
        ASSERT_NE(bottone, nullptr);
        bottone->click();
        ASSERT_FALSE(host.Mostrati.isEmpty());
        EXPECT_EQ(host.Mostrati[0].TipoInput, TInputType::itPassword) << rifiuta;
        QString salvata;
        // The password is read back through the program's own function: found when the store
        // accepted it, not found when it refused.
        EXPECT_EQ(LeggiPasswordArchiviGestionale(salvata), !rifiuta);
        if (rifiuta) {
            // the refusal is told, not passed over as if the password were kept
            ASSERT_EQ(host.Mostrati.size(), 2) << host.Testi().join(u'|').toStdString();
            EXPECT_TRUE(host.Testi().last().contains(QStringLiteral("non è stata salvata"))) << host.Testi().last().toStdString();
            EXPECT_TRUE(host.Dettagli().last().contains(QStringLiteral("gestionale/firebird/SYSDBA")));
        } else {
            EXPECT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
            EXPECT_EQ(salvata, segreta);
        }
        // the password is never shown back, neither in the window nor in a message
        for (auto *e : finestra.findChildren<QLineEdit *>())
            EXPECT_FALSE(e->text().contains(segreta));
        EXPECT_FALSE(host.Testi().join(u'|').contains(segreta));
        EXPECT_FALSE(host.Dettagli().join(u'|').contains(segreta));
    }
}

} // namespace
