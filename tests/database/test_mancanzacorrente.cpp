// A power cut right after the saves: the archive on a disk of its own (an ext4 image on a loop
// device, in memory), its image copied as it is the moment after the last save was acknowledged,
// without asking the system to write anything first; the copy is what the disk would hold after
// the power went.
#include "database/core/connessione/unidb.h"
#include "database/core/sql/accessodati.h"
#include "support/attese.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/mount.h>

#include <gtest/gtest.h>

namespace {

// An ext4 file system in an image file, mounted on a folder through a loop device; unmounted at
// the end. Needs the right to mount (root) and mkfs.ext4.
class TDiscoExt4 {
public:
    TDiscoExt4() = default;
    ~TDiscoExt4()
    {
        for (const QString &c : std::as_const(m_montate))
            ::umount2(QFile::encodeName(c).constData(), MNT_DETACH);
    }
    TDiscoExt4(const TDiscoExt4 &) = delete;
    TDiscoExt4 &operator=(const TDiscoExt4 &) = delete;
    // A new file system of Byte bytes in Immagine.
    static bool Crea(const QString &Immagine, qint64 Byte, QString &Motivo)
    {
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty()) {
            Motivo = QStringLiteral("mkfs.ext4 non disponibile (pacchetto e2fsprogs)");
            return false;
        }
        QFile f(Immagine);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(Byte)) {
            Motivo = QStringLiteral("immagine non creata: ") + f.errorString();
            return false;
        }
        f.close();
        return esegui(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), Immagine}, Motivo);
    }
    bool Monta(const QString &Immagine, const QString &Cartella, QString &Motivo)
    {
        if (!esegui(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), Immagine, Cartella}, Motivo))
            return false;
        m_montate << Cartella;
        return true;
    }

private:
    static bool esegui(const QString &Programma, const QStringList &Argomenti, QString &Motivo)
    {
        QProcess p;
        p.start(Programma, Argomenti);
        if (p.waitForFinished(LimiteAttesaMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        Motivo = Programma + QStringLiteral(" non riuscito: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed() +
                 p.errorString();
        return false;
    }
    QStringList m_montate;
};

// The rows of the table salvataggi in a copy of the archive file; -1 when it cannot be read.
int salvataggiNellaCopia(const QString &File)
{
    const QString nome = QUuid::createUuid().toString();
    int righe = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(File);
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("select count(*) from salvataggi")) && q.next())
            righe = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(nome);
    return righe;
}

} // namespace

// Every save acknowledged is in the image copied right after it: none waits for a later flush.
TEST(MancanzaCorrente, OgniSalvataggioConfermatoEGiaSulDisco)
{
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "l'archivio è sul disco del server";
    TMessaggiScriptati host;
    PulisciPrgConf();
    // the images in memory, on a disk of the test's own (its mounts stay in this process)
    QTemporaryDir base;
    const QString immagini = base.filePath(QStringLiteral("immagini"));
    ASSERT_TRUE(QDir().mkpath(immagini));
    TDiscoPiccolo memoria;
    QString motivo;
    if (!memoria.Monta(immagini, 48 * 1024 * 1024, motivo))
        GTEST_SKIP() << motivo.toStdString();
    const QString immagine = immagini + QStringLiteral("/archivio.img");
    if (!TDiscoExt4::Crea(immagine, 16 * 1024 * 1024, motivo))
        GTEST_SKIP() << motivo.toStdString();
    TArchivioTest archivio;
    TDiscoExt4 dischi;
    if (!dischi.Monta(immagine, archivio.Parametri().CartellaSQLite, motivo))
        GTEST_SKIP() << motivo.toStdString();
    ASSERT_TRUE(archivio.Apri());
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("numero"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
    constexpr int Salvataggi = 20;
    for (int n = 1; n <= Salvataggi; ++n) {
        TLivelloTransazione livello;
        ASSERT_TRUE(livello.Iniziato());
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into salvataggi (key1, numero) values (?, ?)"), {CfPersonaProva, n}));
        ASSERT_TRUE(livello.Consolida());
    }

    // the power goes: the disk as it is now
    const QString copia = immagini + QStringLiteral("/copia.img");
    ASSERT_TRUE(ScriviFileProva(copia, LeggiFileProva(immagine)));
    const QString cartellaCopia = base.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkpath(cartellaCopia));
    ASSERT_TRUE(dischi.Monta(copia, cartellaCopia, motivo)) << motivo.toStdString();
    EXPECT_EQ(salvataggiNellaCopia(cartellaCopia + u'/' + archivio.Parametri().Database + QStringLiteral(".sqlite")), Salvataggi);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}
