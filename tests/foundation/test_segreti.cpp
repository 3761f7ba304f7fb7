// Saved secrets: the keyring first, the private file only where no keyring answers (said once), a
// secret never readable in any file in clear or in hexadecimal, the earlier hexadecimal file still
// read and moved on, the private file written without touching the process's file mode mask.

#include "foundation/core/file/segreti.h"

#include "support/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The accented letter has different bytes in UTF-8 and in Latin-1, so a search for the secret has
// to try both encodings.
const QString Segreto = QStringLiteral("S3gr3t0-è");

// A keyring that answers as told.
class TPortachiaviProva : public TPortachiaviSegreti {
public:
    // The test keeps ownership of Voci and looks into it afterwards; it must outlive this object,
    // so the tests declare it before the store.
    explicit TPortachiaviProva(TEsitoPortachiavi Stato, QHash<QString, QString> *Voci) : m_stato(Stato), m_voci(Voci) {}
    TEsitoPortachiavi Leggi(const QString &Chiave, QString &Valore) override
    {
        // A state other than Ok is returned before the table is consulted, so an unavailable
        // keyring is told apart from one that answers Assente for a missing key.
        if (m_stato != TEsitoPortachiavi::Ok)
            return m_stato;
        if (!m_voci->contains(Chiave))
            return TEsitoPortachiavi::Assente;
        Valore = m_voci->value(Chiave);
        return TEsitoPortachiavi::Ok;
    }
    TEsitoPortachiavi Scrivi(const QString &Chiave, const QString &Valore) override
    {
        // The table changes only under Ok; otherwise it stays as it was, and a test can tell from
        // it where the secret went.
        if (m_stato == TEsitoPortachiavi::Ok)
            m_voci->insert(Chiave, Valore);
        return m_stato;
    }
    TEsitoPortachiavi Elimina(const QString &Chiave) override
    {
        if (m_stato == TEsitoPortachiavi::Ok)
            m_voci->remove(Chiave);
        return m_stato;
    }

private:
    TEsitoPortachiavi m_stato;
    QHash<QString, QString> *m_voci;
};

// Every file under the folder that shows the secret in clear, in hexadecimal or in Base64.
QStringList fileCheMostrano(const QString &Cartella, const QString &Valore)
{
    const QByteArray utf8 = Valore.toUtf8();
    QStringList trovati;
    // Hidden files and subfolders are included because the store writes below folders such as
    // config and dati.
    QDirIterator it(Cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray t = f.readAll();
        // toHex gives lower-case digits, so the content is lowered before that comparison; the
        // other forms are compared as they stand.
        if (t.contains(utf8) || t.toLower().contains(utf8.toHex()) || t.contains(utf8.toBase64()) ||
            t.contains(Valore.toLatin1()))
            trovati << f.fileName();
    }
    return trovati;
}

bool soloUtente(const QString &File)
{
    return (QFile(File).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                         QFileDevice::WriteOther)) == QFileDevice::Permissions();
}

TEST(Segreti, PortachiaviPrimaIlFileSoloSenzaServizio)
{
    const struct {
        const char *Nome;
        TEsitoPortachiavi Stato;
        bool NelPortachiavi, Avviso;
    } casi[] = {
        {"portachiavi attivo", TEsitoPortachiavi::Ok, true, false},
        {"nessun servizio", TEsitoPortachiavi::NonDisponibile, false, true},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.Nome);
        TMessaggiScriptati host;
        QTemporaryDir dir;
        QHash<QString, QString> voci;
        auto proprio = std::make_unique<TDepositoSegretiFile>(dir.filePath(QStringLiteral("config/segreti")),
                                                              dir.filePath(QStringLiteral("dati/chiave")));
        // Taken before std::move empties proprio; from then on this pointer serves only to ask the
        // file store for its paths.
        const TDepositoSegretiFile *file = proprio.get();
        TDepositoSegretiSistema deposito(std::make_unique<TPortachiaviProva>(k.Stato, &voci), std::move(proprio));
        ASSERT_TRUE(deposito.Scrivi(QStringLiteral("database/password"), Segreto));
        ASSERT_TRUE(deposito.Scrivi(QStringLiteral("gestionale/firebird/SYSDBA"), QStringLiteral("masterkey2")));
        QString letto;
        ASSERT_TRUE(deposito.Leggi(QStringLiteral("database/password"), letto));
        EXPECT_EQ(letto, Segreto);
        EXPECT_EQ(voci.contains(QStringLiteral("database/password")), k.NelPortachiavi);
        EXPECT_EQ(deposito.SenzaPortachiavi(), !k.NelPortachiavi);
        // With a keyring that answers, two writes and a read must leave no secrets file at all.
        EXPECT_EQ(QFile::exists(file->NomeFile()), !k.NelPortachiavi);
        // said once, whatever the number of secrets
        if (k.Avviso) {
            ASSERT_EQ(host.Mostrati.size(), 1);
            EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il portachiavi di sistema non è disponibile"))) << host.Testi()[0].toStdString();
            EXPECT_TRUE(soloUtente(file->NomeFile()));
            EXPECT_TRUE(soloUtente(file->NomeChiave()));
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty());
        }
        EXPECT_EQ(fileCheMostrano(dir.path(), Segreto), QStringList());
        EXPECT_EQ(fileCheMostrano(dir.path(), QStringLiteral("masterkey2")), QStringList());
        deposito.Elimina(QStringLiteral("database/password"));
        EXPECT_FALSE(deposito.Leggi(QStringLiteral("database/password"), letto));
    }
}

// A secret that an earlier version kept in hexadecimal is still read, and leaves that form: into
// the keyring when it answers, else into the encrypted file.
TEST(Segreti, IlFileEsadecimaleDiPrimaVieneLettoESpostato)
{
    for (const TEsitoPortachiavi stato : {TEsitoPortachiavi::Ok, TEsitoPortachiavi::NonDisponibile}) {
        TMessaggiScriptati host;
        QTemporaryDir dir;
        const QString nome = dir.filePath(QStringLiteral("segreti"));
        // The first line is the old form: key, tab, hexadecimal. The second has a value that is
        // not hexadecimal and must not prevent reading the first.
        ASSERT_TRUE(ScriviFilePrivato(nome, "database/password\t" + Segreto.toUtf8().toHex() + "\naltro\tzz\n"));
        QHash<QString, QString> voci;
        TDepositoSegretiSistema deposito(std::make_unique<TPortachiaviProva>(stato, &voci), std::make_unique<TDepositoSegretiFile>(nome));
        QString letto;
        ASSERT_TRUE(deposito.Leggi(QStringLiteral("database/password"), letto));
        EXPECT_EQ(letto, Segreto);
        // QHash::value gives an empty string for a missing key, which is what the case without a
        // keyring must show.
        EXPECT_EQ(voci.value(QStringLiteral("database/password")), stato == TEsitoPortachiavi::Ok ? Segreto : QString());
        // The file held the hexadecimal form before Leggi, so an empty list shows that the read
        // itself removed it.
        EXPECT_EQ(fileCheMostrano(dir.path(), Segreto), QStringList());
        // Cleared so that the second read, made after the move, cannot pass on the value left by
        // the first.
        letto.clear();
        ASSERT_TRUE(deposito.Leggi(QStringLiteral("database/password"), letto));
        EXPECT_EQ(letto, Segreto);
    }
}

// An entry copied under another key, or a damaged one, reads as no secret; the key of the file
// decides.
TEST(Segreti, VoceSpostataODanneggiataNonLetta)
{
    QTemporaryDir dir;
    TDepositoSegretiFile file(dir.filePath(QStringLiteral("segreti")));
    ASSERT_TRUE(file.Scrivi(QStringLiteral("a"), Segreto));
    QFile f(file.NomeFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray testo = f.readAll();
    f.close();
    const QByteArray valore = testo.mid(testo.indexOf('\t') + 1).trimmed();
    // Entry a keeps its own value, b gets the same bytes under another key, and c has a body that
    // no write produced.
    ASSERT_TRUE(ScriviFilePrivato(file.NomeFile(), "a\t" + valore + "\nb\t" + valore + "\nc\ts1:rotto\n"));
    QString letto;
    EXPECT_TRUE(file.Leggi(QStringLiteral("a"), letto));
    EXPECT_FALSE(file.Leggi(QStringLiteral("b"), letto));
    EXPECT_FALSE(file.Leggi(QStringLiteral("c"), letto));
    // Without the key file even the intact entry a, read a moment ago, must fail.
    ASSERT_TRUE(QFile::remove(file.NomeChiave()));
    EXPECT_FALSE(file.Leggi(QStringLiteral("a"), letto));
}

TEST(Segreti, FilePrivatoSenzaToccareLaMaschera)
{
    QTemporaryDir dir;
    // Under 022 a file created with mode 0666 would come out as 0644, readable by group and
    // others, so the private permissions checked below must come from ScriviFilePrivato itself.
    const mode_t prima = ::umask(022);
    // The folder nuova does not exist yet: the write has to create it, and make it private too.
    const QString nome = dir.filePath(QStringLiteral("nuova/privato"));
    ASSERT_TRUE(ScriviFilePrivato(nome, "contenuto"));
    // umask can only be read by setting it: this call restores the earlier mask and returns the
    // one in force after the write.
    const mode_t durante = ::umask(prima);
    EXPECT_EQ(durante, mode_t(022));
    EXPECT_TRUE(soloUtente(nome));
    EXPECT_TRUE(soloUtente(dir.filePath(QStringLiteral("nuova"))));
    ASSERT_TRUE(ScriviFilePrivato(nome, "nuovo"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nuovo"));
    EXPECT_FALSE(QFile::exists(nome + QStringLiteral(".nuovo")));
}

} // namespace
