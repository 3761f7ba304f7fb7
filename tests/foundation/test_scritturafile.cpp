// Files written whole or not at all, on a real small disk the test mounts: a full disk or a
// read-only one raises with the folder in Italian, the older file stays byte for byte, nothing
// half-written is left; the settings file among them.
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/formati/inifile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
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
