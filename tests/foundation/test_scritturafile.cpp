// Files written whole or not at all, on a real small disk the test mounts: a full disk or a
// read-only one raises with the folder in Italian, the older file stays byte for byte, nothing
// half-written is left; the settings file among them.
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/formati/esportaxlsx.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/sistema/internet.h"
#include "support/altroutente.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Seeded varied bytes: a file that reads back equal was not replaced by another.
QByteArray dati(qsizetype n, quint32 seme)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        seme = seme * 1103515245u + 12345u;
        b[i] = char(seme >> 24);
    }
    return b;
}

} // namespace

// Written, the file holds its bytes and keeps who may read it; given up, the older file stays.
TEST(ScritturaFile, ScrittoInteroOAbbandonato)
{
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("dati.txt"));
    ASSERT_TRUE(ScriviFileProva(nome, "vecchio"));
    ASSERT_EQ(::chmod(QFile::encodeName(nome).constData(), 0640), 0);
    const QByteArray nuovo = dati(300 * 1024, 7);
    ScriviFileIntero(nome, nuovo);
    EXPECT_EQ(LeggiFileProva(nome), nuovo);
    EXPECT_EQ(QFile::permissions(nome), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    {
        TFileScritto f(nome);
        f.Apri();
        f.Scrivi("interrotto");
    }
    EXPECT_EQ(LeggiFileProva(nome), nuovo);
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dati.txt")});
}

// A full disk (to the last byte, so that only the last flush meets it, or a large write) and a
// disk that can only be read: each writer raises, says which folder in Italian, and the older file
// stays as it was with nothing beside it.
TEST(ScritturaFile, DiscoPienoODiSolaLettura)
{
    const QByteArray vecchio = "[Generale]\r\nCartella=C:\\Dati\r\nUtente=Mario\r\n";
    struct TCaso {
        const char *nome;
        bool solaLettura;
        qint64 liberi;
        std::function<void(const QString &)> scrivi;
        const char *frase;
    };
    const TCaso casi[] = {
        {"file piccolo, ultimo byte", false, 0, [](const QString &f) { ScriviFileIntero(f, dati(3000, 1)); },
         "Spazio su disco esaurito nella cartella "},
        {"file grande", false, 64 * 1024, [](const QString &f) { ScriviFileIntero(f, dati(2 * 1024 * 1024, 2)); },
         "Spazio su disco esaurito nella cartella "},
        {"a flusso", false, 0,
         [](const QString &f) {
             TFileScritto uscita(f);
             uscita.Apri();
             QTextStream s(&uscita);
             for (int i = 0; i < 200; ++i)
                 s << "riga " << i << "\r\n";
             s.flush();
             uscita.Conferma();
         },
         "Spazio su disco esaurito nella cartella "},
        {"impostazioni", false, 0,
         [](const QString &f) {
             TMemIniFile ini(f);
             ini.WriteString(QStringLiteral("Generale"), QStringLiteral("Utente"), QStringLiteral("Luigi"));
             ini.WriteString(QStringLiteral("Stampa"), QStringLiteral("Margine"), QString(4000, u'x'));
             ini.UpdateFile();
         },
         "Spazio su disco esaurito nella cartella "},
        {"testo", false, 0,
         [](const QString &f) {
             TFileTesto t;
             ApriFileTestoScrittura(t, f);
             t.ScriviRiga(QString(5000, u'è'));
             ChiudiFileTesto(t);
         },
         "Spazio su disco esaurito nella cartella "},
        {"in coda", false, 0, [](const QString &f) { AccodaAFile(f, dati(5000, 3)); }, "Spazio su disco esaurito nella cartella "},
        // a work file is not synced, yet a write the disk refuses is reported all the same
        {"di lavoro, file grande", false, 64 * 1024, [](const QString &f) { ScriviFileDiLavoro(f, dati(2 * 1024 * 1024, 4)); },
         "Spazio su disco esaurito nella cartella "},
        {"di lavoro in coda", false, 0, [](const QString &f) { AccodaAFileDiLavoro(f, dati(5000, 5)); },
         "Spazio su disco esaurito nella cartella "},
        {"sola lettura", true, -1, [](const QString &f) { ScriviFileIntero(f, "nuovo"); }, " è di sola lettura: "},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir base;
        const QString cartella = base.filePath(QStringLiteral("disco"));
        ASSERT_TRUE(QDir().mkpath(cartella));
        TDiscoPiccolo disco;
        QString motivo;
        if (!disco.Monta(cartella, 4 * 1024 * 1024, motivo))
            GTEST_SKIP() << motivo.toStdString();
        const QString nome = cartella + QStringLiteral("/impostazioni.ini");
        ASSERT_TRUE(ScriviFileProva(nome, vecchio));
        ASSERT_TRUE(caso.solaLettura ? disco.SolaLettura(true) : disco.Riempi(caso.liberi));
        try {
            caso.scrivi(nome);
            ADD_FAILURE() << "nessun errore";
        } catch (const EErroreScrittura &e) {
            EXPECT_TRUE(e.Messaggio().contains(QString::fromUtf8(caso.frase) + QDir::toNativeSeparators(cartella)) ||
                        e.Messaggio().contains(QDir::toNativeSeparators(cartella) + QString::fromUtf8(caso.frase)))
                << e.Messaggio().toStdString();
            EXPECT_TRUE(e.Messaggio().contains(QStringLiteral("non è stato scritto"))) << e.Messaggio().toStdString();
            EXPECT_FALSE(e.DettaglioTecnico().isEmpty());
        }
        EXPECT_EQ(LeggiFileProva(nome), vecchio);
        QStringList presenti = QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System);
        presenti.removeAll(QStringLiteral("riempitivo"));
        EXPECT_EQ(presenti, QStringList{QStringLiteral("impostazioni.ini")});
        if (caso.solaLettura)
            disco.SolaLettura(false);
    }
}

namespace {

// A write of the tests: the Italian text of its failure, empty when it wrote.
QString erroreDellaScrittura(const std::function<void()> &scrivi)
{
    try {
        scrivi();
        return QString();
    } catch (const EErroreScrittura &e) {
        return e.Messaggio() + QStringLiteral(" | ") + e.DettaglioTecnico();
    }
}

} // namespace

// What another account puts in a shared folder never takes the program's bytes elsewhere: a link is
// written through only when it is the user's own in a folder no one else may change, to the end of
// the chain; any other is refused with its reason and the file it points to stays as it was. A
// plain file in a shared folder is replaced as anywhere else, and a library's workbook is made where
// no one can put a link first.
TEST(ScritturaFile, CollegamentiDiUnAltroAccount)
{
    RICHIEDI_ALTRO_UTENTE(altro, gruppo);
    const QByteArray segretoPrima = "la chiave privata dell'utente";
    const QString rifiutoAltrui = QStringLiteral("è un collegamento simbolico di un altro utente del computer");
    const QString rifiutoEsposto = QStringLiteral("è un collegamento simbolico in una cartella in cui altri utenti");
    struct TCaso {
        const char *nome;
        mode_t cartella;  // of the shared folder
        // plants in the shared folder and in the user's private one; answers the name written
        std::function<QString(const QString &condivisa, const QString &privata)> prepara;
        std::function<void(const QString &nome)> scrivi;
        QString rifiuto;  // empty: written
        // where the new bytes must be, beside the name
        std::function<QString(const QString &condivisa, const QString &privata)> scritto;
    };
    const auto intero = [](const QString &f) { ScriviFileIntero(f, "nuovo"); };
    const auto inCoda = [](const QString &f) { AccodaAFile(f, "nuovo"); };
    const auto collegamento = [&](const QString &verso, const QString &nome, bool proprio) {
        EXPECT_TRUE(proprio ? QFile::link(verso, nome) : PiantaCollegamento(verso, nome, altro, gruppo)) << nome.toStdString();
        return nome;
    };
    const TCaso casi[] = {
        {"collegamento altrui in una cartella condivisa con sticky", 01777,
         [&](const QString &c, const QString &p) { return collegamento(p + QStringLiteral("/segreto"), c + QStringLiteral("/esporta.csv"), false); },
         intero, rifiutoAltrui, nullptr},
        {"in coda attraverso un collegamento altrui", 01777,
         [&](const QString &c, const QString &p) { return collegamento(p + QStringLiteral("/segreto"), c + QStringLiteral("/registro.txt"), false); },
         inCoda, rifiutoAltrui, nullptr},
        {"collegamento proprio in una cartella che altri possono scrivere", 0777,
         [&](const QString &c, const QString &p) { return collegamento(p + QStringLiteral("/segreto"), c + QStringLiteral("/esporta.csv"), true); },
         intero, rifiutoEsposto, nullptr},
        {"catena di due collegamenti propri", 0755,
         [&](const QString &, const QString &p) {
             EXPECT_TRUE(ScriviFileProva(p + QStringLiteral("/vero.csv"), "vecchio"));
             collegamento(p + QStringLiteral("/vero.csv"), p + QStringLiteral("/medio.csv"), true);
             return collegamento(QStringLiteral("medio.csv"), p + QStringLiteral("/esporta.csv"), true);
         },
         intero, QString(), [](const QString &, const QString &p) { return p + QStringLiteral("/vero.csv"); }},
        {"collegamento proprio in una cartella condivisa con sticky", 01777,
         [&](const QString &c, const QString &p) { return collegamento(p + QStringLiteral("/vero.csv"), c + QStringLiteral("/esporta.csv"), true); },
         intero, QString(), [](const QString &, const QString &p) { return p + QStringLiteral("/vero.csv"); }},
        {"file di un altro account in una cartella condivisa", 0777,
         [&](const QString &c, const QString &) {
             const QString f = c + QStringLiteral("/esporta.csv");
             EXPECT_TRUE(ScriviFileProva(f, "del collega"));
             EXPECT_EQ(::chown(QFile::encodeName(f).constData(), altro, gruppo), 0);
             return f;
         },
         intero, QString(), [](const QString &c, const QString &) { return c + QStringLiteral("/esporta.csv"); }},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir privata, condivisa;
        ASSERT_EQ(::chmod(QFile::encodeName(privata.path()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(condivisa.path()).constData(), caso.cartella), 0);
        const QString segreto = privata.filePath(QStringLiteral("segreto"));
        ASSERT_TRUE(ScriviFileProva(segreto, segretoPrima));
        ASSERT_EQ(::chmod(QFile::encodeName(segreto).constData(), 0600), 0);
        const QString nome = caso.prepara(condivisa.path(), privata.path());
        const auto collegamenti = [&] {
            QStringList trovati;
            for (const QString &c : {privata.path(), condivisa.path()})
                for (const QFileInfo &f : QDir(c).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    if (f.isSymLink())
                        trovati << f.filePath();
            return trovati;
        };
        const QStringList prima = collegamenti();
        const QString errore = erroreDellaScrittura([&] { caso.scrivi(nome); });
        EXPECT_EQ(LeggiFileProva(segreto), segretoPrima);
        // every link stays a link: the new file takes the place of the file at the end of the chain
        EXPECT_EQ(collegamenti(), prima);
        if (!caso.rifiuto.isEmpty()) {
            EXPECT_TRUE(errore.contains(caso.rifiuto)) << errore.toStdString();
            EXPECT_TRUE(errore.contains(QStringLiteral("non è stato scritto"))) << errore.toStdString();
            continue;
        }
        EXPECT_TRUE(errore.isEmpty()) << errore.toStdString();
        EXPECT_EQ(LeggiFileProva(caso.scritto(condivisa.path(), privata.path())), QByteArray("nuovo"));
    }
}

// Another account's watcher plants a link at the name a workbook library would be given beside the
// export, again as soon as it is removed: the workbook is made elsewhere, the export is whole and
// the user's file the link points to is untouched.
TEST(ScritturaFile, CartellaDiLavoroConUnCollegamentoAlNomeProvvisorio)
{
    RICHIEDI_ALTRO_UTENTE(altro, gruppo);
    QTemporaryDir privata, condivisa;
    ASSERT_EQ(::chmod(QFile::encodeName(privata.path()).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(condivisa.path()).constData(), 0777), 0);
    const QString segreto = privata.filePath(QStringLiteral("segreto"));
    ASSERT_TRUE(ScriviFileProva(segreto, "la chiave privata dell'utente"));
    const QString nome = condivisa.filePath(QStringLiteral("esporta.xlsx"));
    TOsservatoreAltrui osservatore(altro, gruppo, condivisa.path(), {{QStringLiteral(".esporta.xlsx.nuovo.tmp"), segreto}});
    ASSERT_TRUE(osservatore.Pronto());
    // rows enough that the watcher is back before the workbook is written
    QList<TRigaEsportazione> righe;
    for (int i = 0; i < 5000; ++i)
        righe.append({{QStringLiteral("A%1").arg(i), i}, 0});
    QString errore;
    ASSERT_TRUE(EsportaInXlsx(nome, {QStringLiteral("Codice"), QStringLiteral("Numero")}, righe, errore)) << errore.toStdString();
    EXPECT_EQ(LeggiFileProva(segreto), QByteArray("la chiave privata dell'utente"));
    EXPECT_FALSE(QFileInfo(nome).isSymLink());
    EXPECT_TRUE(LeggiFileProva(nome).startsWith("PK"));
}

// The names a user or a setting chooses, in a shared folder where another account planted a link
// to the user's file: each write is refused, saying why, and the user's file stays as it was.
TEST(ScritturaFile, DestinazioniScelteConUnCollegamentoAltrui)
{
    TServerHttpProva server;
    server.Pubblica("/modulo.bin", "contenuto scaricato");
    struct TCaso {
        const char *nome;
        std::function<bool(const QString &nome, const QString &cartella)> scrivi;
    };
    const TCaso casi[] = {
        {"copia in coda",
         [](const QString &nome, const QString &cartella) {
             const QString sorgente = cartella + QStringLiteral("/sorgente.txt");
             return ScriviFileProva(sorgente, "righe aggiunte") && AppendSecondFile(sorgente, nome);
         }},
        {"scaricamento",
         [&](const QString &nome, const QString &) { return GetInetFileURL(server.Url("/modulo.bin"), nome, {}, {QStringLiteral("Prova")}); }},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        TMessaggiScriptati host;
        TCollegamentoAltrui altrui;
        QString motivo;
        if (!altrui.Pianta(QStringLiteral("destinazione.txt"), motivo))
            GTEST_SKIP() << motivo.toStdString();
        QTemporaryDir lavoro;
        EXPECT_FALSE(caso.scrivi(altrui.Percorso(QStringLiteral("destinazione.txt")), lavoro.path()));
        EXPECT_TRUE(altrui.Intatto(QStringLiteral("destinazione.txt")));
        EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("è un collegamento simbolico di un altro utente del computer")))
            << host.TestiUniti().toStdString();
    }
}
