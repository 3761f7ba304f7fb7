// The file store: which files are stored, byte-exact round trips, the exchange folder emptied,
// and two workstations storing the same files at once.

#include "definizionidiprova.h"

#include "database/core/accessodati.h"
#include "database/core/filestore.h"
#include "database/core/unidb.h"
#include "foundation/core/inifile.h"
#include "foundation/core/prgconf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Gen = QStringLiteral("tbl_file_gen");
const QString Res = QStringLiteral("tbl_file_res");

bool scriviFile(const QString &percorso, const QByteArray &dati, const QDateTime &data)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size())
        return false;
    f.close();
    if (!f.open(QIODevice::Append))
        return false;
    return f.setFileTime(data, QFileDevice::FileModificationTime);
}

QDateTime data(int giorno)
{
    return QDateTime(QDate(2025, 3, giorno), QTime(10, 0, 0));
}

int righe(const QString &tabella, const QString &nome)
{
    TUniQuery *q = EseguiQuery(QStringLiteral("select count(*) cnt from ") + tabella + QStringLiteral(" where key1 = \"") + nome +
                               QStringLiteral("\""));
    const int n = q ? q->Valore(0).toInt() : -1;
    ChiudiQuery(q);
    return n;
}

struct TFileStoreDiProva {
    TAvviata avviata;
    TFileStoreDiProva()
    {
        aperto = archivio.Apri();
        for (const QString &t : {QStringLiteral("tbl_file_inf"), Res, QStringLiteral("tbl_file_msk"), Gen})
            aperto = aperto && CreaFileTabella(t);
    }
    TMessaggiScriptati host;
    TArchivioTest archivio;
    bool aperto = false;
};

TEST(DbFileStore, SoloIlFilePiuRecenteVieneMemorizzato)
{
    RICHIEDI_BACKEND();
    TFileStoreDiProva fs;
    ASSERT_TRUE(fs.aperto);
    EXPECT_TRUE(EsisteTabella(Gen, false));
    EXPECT_TRUE(EsisteIndice(Gen));
    // date matrix: a missing row takes anything, then only a greater date replaces
    struct TPasso {
        const char *Testo, *Data, *Atteso;
    };
    const TPasso passi[] = {{"uno", "20250301100000", "uno"},
                            {"vecchio", "20250228100000", "uno"},
                            {"uguale", "20250301100000", "uno"},
                            {"nuovo", "20250302100000", "nuovo"}};
    for (const TPasso &p : passi) {
        EXPECT_TRUE(AggiornaFileTabella(Gen, QStringLiteral("modello.ini"), p.Testo, QString::fromLatin1(p.Data)));
        EXPECT_EQ(GetTestoFileTabella(QStringLiteral("MODELLO.INI")), QString::fromLatin1(p.Atteso)) << p.Testo;
    }
    EXPECT_EQ(righe(Gen, QStringLiteral("modello.ini")), 1);
    EXPECT_TRUE(fs.host.Mostrati.isEmpty()) << fs.host.Testi().join(u'|').toStdString();

    // a name of 51 characters is refused
    const QString lungo = QString(47, u'x') + QStringLiteral(".ini");
    EXPECT_FALSE(AggiornaFileTabella(Gen, lungo, "x", QStringLiteral("20250301100000")));
    EXPECT_EQ(fs.host.Testi(), QStringList{QStringLiteral("Funzione: AggiornaFileTabella\r\nLunghezza nome file ") + lungo +
                                           QStringLiteral(" > di 50")});
    fs.host.Mostrati.clear();

    // readers of a file that is not stored
    const std::unique_ptr<TMemIniFile> vuoto = FileTabellaToMemIni(QStringLiteral("manca.ini"));
    ASSERT_NE(vuoto, nullptr);
    EXPECT_TRUE(vuoto->ReadSections().isEmpty());
    EXPECT_FALSE(EsisteFileTabella(QStringLiteral("manca.ini")));
    EXPECT_TRUE(fs.host.Mostrati.isEmpty());
    EXPECT_TRUE(GetTestoFileTabella(QStringLiteral("manca.ini")).isEmpty());
    ASSERT_EQ(fs.host.Mostrati.size(), 1);
    EXPECT_TRUE(fs.host.Testi()[0].contains(QStringLiteral("Record non trovato")));
}

TEST(DbFileStore, CartellaDiScambioSvuotataEFileBinarioIdentico)
{
    RICHIEDI_BACKEND();
    TFileStoreDiProva fs;
    ASSERT_TRUE(fs.aperto);
    QTemporaryDir cartella, uscita;
    const QString c = cartella.path() + QLatin1Char('/');
    // a PDF with every byte value, NUL and the bytes no code page maps
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    for (int i = 0; i < 4096; ++i)
        pdf.append(static_cast<char>(i * 7 % 256));
    ASSERT_TRUE(scriviFile(c + QStringLiteral("Modello.PDF"), pdf, data(2)));
    ASSERT_TRUE(scriviFile(c + QStringLiteral("TABELLA.RES"), "[globale]\r\nFileDBF=tabella\r\n", data(2)));
    ASSERT_TRUE(scriviFile(c + QStringLiteral("note.txt"), "da eliminare", data(2)));
    const QString lungo = QString(47, u'y') + QStringLiteral(".res");
    ASSERT_TRUE(scriviFile(c + lungo, "[globale]", data(2)));
    // the stored copy of this one is newer: the file is deleted, the row kept
    ASSERT_TRUE(AggiornaFileTabella(Gen, QStringLiteral("vecchio.ini"), "registrato", QStringLiteral("20250305100000")));
    ASSERT_TRUE(scriviFile(c + QStringLiteral("vecchio.ini"), "su disco", data(4)));

    PulisciPrgConf();
    PrgConf.Dirs.ImportaDati = c;
    QTemporaryDir installazione;
    qputenv("REDDITI_DATA_DIR", installazione.path().toLocal8Bit());
    ASSERT_TRUE(scriviFile(installazione.path() + QStringLiteral("/installato.ini"), "[a]\r\nb=1\r\n", data(1)));
    EXPECT_TRUE(AggiornaFileTabelleDiSistema());
    qunsetenv("REDDITI_DATA_DIR");

    // the exchange folder keeps only the file that could not be stored, reported
    EXPECT_EQ(QDir(c).entryList(QDir::Files), QStringList{lungo});
    ASSERT_EQ(fs.host.Mostrati.size(), 1);
    EXPECT_TRUE(fs.host.Testi()[0].startsWith(QStringLiteral("Funzione: AggiornaFileTabella\r\nLunghezza nome file ")));
    // the installation folder is never emptied
    EXPECT_TRUE(QFileInfo::exists(installazione.path() + QStringLiteral("/installato.ini")));
    EXPECT_EQ(GetTestoFileTabella(QStringLiteral("installato.ini")), QStringLiteral("[a]\r\nb=1\r\n"));

    EXPECT_EQ(righe(Res, QStringLiteral("tabella.res")), 1);
    EXPECT_EQ(GetNomeTabellaFile(QStringLiteral("TABELLA.RES")), Res);
    EXPECT_EQ(GetTestoFileTabella(QStringLiteral("vecchio.ini")), QStringLiteral("registrato"));
    EXPECT_EQ(GetDatiFileTabella(QStringLiteral("modello.pdf")), pdf);
    ASSERT_TRUE(FileTabellaToFile(QStringLiteral("modello.pdf"), uscita.path() + QLatin1Char('/')));
    QFile scritto(uscita.path() + QStringLiteral("/modello.pdf"));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    EXPECT_EQ(scritto.readAll(), pdf);
    EXPECT_EQ(fs.host.Mostrati.size(), 1);
}

TEST(DbFileStore, DuePostazioniInsiemeUnaRigaPerFile)
{
    RICHIEDI_BACKEND();
    TFileStoreDiProva fs;
    ASSERT_TRUE(fs.aperto);
    QTemporaryDir prima, seconda;
    constexpr int Numero = 40;
    for (int i = 0; i < Numero; ++i)
        for (const QTemporaryDir *d : {&prima, &seconda}) {
            const QString nome = QStringLiteral("file%1.%2").arg(i).arg(i % 2 ? QStringLiteral("res") : QStringLiteral("ini"));
            ASSERT_TRUE(scriviFile(d->path() + QLatin1Char('/') + nome, QByteArray::number(i), data(3)));
        }
    const TDBParams &p = fs.archivio.Parametri();
    QList<QProcess *> postazioni;
    int numero = 0;
    for (const QTemporaryDir *d : {&prima, &seconda}) {
        auto *processo = new QProcess;
        processo->start(QStringLiteral(AIUTO_FILESTORE),
                        {fs.archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"), p.CartellaSQLite, p.Database,
                         d->path(), QStringLiteral("PC%1").arg(++numero)});
        postazioni << processo;
    }
    for (QProcess *processo : postazioni) {
        ASSERT_TRUE(processo->waitForFinished(60000));
        EXPECT_EQ(processo->exitCode(), 0) << processo->readAllStandardError().toStdString();
        EXPECT_EQ(processo->readAllStandardOutput(), QByteArray("ok\n"));
        delete processo;
    }
    for (int i = 0; i < Numero; ++i) {
        const QString nome = QStringLiteral("file%1.%2").arg(i).arg(i % 2 ? QStringLiteral("res") : QStringLiteral("ini"));
        EXPECT_EQ(righe(GetNomeTabellaFile(nome), nome), 1) << nome.toStdString();
        EXPECT_EQ(GetDatiFileTabella(nome), QByteArray::number(i));
    }
    EXPECT_TRUE(QDir(prima.path()).isEmpty());
    EXPECT_TRUE(QDir(seconda.path()).isEmpty());
    EXPECT_TRUE(fs.host.Mostrati.isEmpty()) << fs.host.Testi().join(u'|').toStdString();
}

} // namespace
