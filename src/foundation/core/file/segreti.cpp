/*
 * Keeps named secrets for the user and reads them back, from the system keyring or from a text
 * file of encrypted lines. The file store loads the whole file into a map, changes one entry and
 * rewrites everything through ScriviFilePrivato, which also writes the key file. The system store
 * asks the keyring first; once that answers NonDisponibile to a direct request it shows a message
 * and uses the file store for the rest of its life. Callers reach the installed store through
 * DepositoSegreti, which otherwise gives a file store of its own.
 */
#include "foundation/core/file/segreti.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringList>

#include <sodium.h>

#include <cerrno>
#include <optional>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Only borrowed: the object must stay alive until another one, or nullptr, is installed in its
// place.
TDepositoSegreti *installato = nullptr;

// Lines "key<TAB>value"; a value written by this version is "s1:" + Base64(nonce + box of
// "key\n" + UTF-8 value), one of an earlier version the hexadecimal UTF-8 value.
const QByteArray Cifrato = "s1:";

// A file that cannot be opened gives an empty map, the same answer as a file without entries.
QHash<QString, QByteArray> leggiRighe(const QString &nomeFile)
{
    QHash<QString, QByteArray> voci;
    QFile f(nomeFile);
    if (!f.open(QIODevice::ReadOnly))
        return voci;
    // At most the first 1 MiB is read.
    for (const QByteArray &riga : f.read(1024 * 1024).split('\n')) {
        // The first tab ends the key. A line without a tab (-1) or with an empty key (0) is
        // skipped, and of two lines with the same key the later one wins.
        const qsizetype tab = riga.indexOf('\t');
        if (tab > 0)
            voci.insert(QString::fromUtf8(riga.left(tab)), riga.mid(tab + 1).trimmed());
    }
    return voci;
}

bool scriviRighe(const QString &nomeFile, const QHash<QString, QByteArray> &voci)
{
    QByteArray testo;
    QStringList chiavi = voci.keys();
    // QHash has no fixed order; sorting keeps the lines in the same order from one rewrite to the
    // next.
    chiavi.sort();
    // The key is written as it stands, so it must hold no tab or newline: "a<TAB>b" would be read
    // back as the key "a".
    for (const QString &k : std::as_const(chiavi))
        testo += k.toUtf8() + '\t' + voci.value(k) + '\n';
    return ScriviFilePrivato(nomeFile, testo);
}

// The key of the file, made (and kept 0600) when Crea and missing; empty when there is none.
QByteArray chiaveFile(const QString &nome, bool crea)
{
    // sodium_init answers 1 when it has already run, so only a negative result is a failure and
    // calling it each time does no harm.
    if (sodium_init() < 0)
        return {};
    QFile f(nome);
    if (f.open(QIODevice::ReadOnly)) {
        // One byte more than a key is asked for, so that a longer file shows itself by its size
        // instead of passing as a key once cut.
        const QByteArray k = f.read(crypto_secretbox_KEYBYTES + 1);
        if (k.size() == crypto_secretbox_KEYBYTES)
            return k;
        // A key file of the wrong size is left alone even when Crea is set: no new key replaces
        // it, and the caller gets an empty one.
        return {};
    }
    if (!crea)
        return {};
    QByteArray k(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(k.data()));
    // The new key is handed out only once it is on the disk; otherwise a value could be encrypted
    // with a key that nobody can find again.
    return ScriviFilePrivato(nome, k) ? k : QByteArray();
}

// The result holds the nonce (24 bytes), then the tag (16) and the encrypted text. With key "db"
// and value "abc" the text is "db\nabc", 6 bytes, so the box is 46 bytes and its Base64 form 64
// characters after the "s1:".
QByteArray cifra(const QByteArray &chiaveFile, const QString &chiave, const QString &valore)
{
    // The entry's name goes inside the box, so that decifra notices a value that was moved under
    // another name.
    const QByteArray chiaro = chiave.toUtf8() + '\n' + valore.toUtf8();
    QByteArray scatola(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + chiaro.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(scatola.data());
    // A nonce must not serve twice with the same key, so each call draws a new one; the same value
    // saved twice gives two different lines.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(chiaro.constData()),
                          quint64(chiaro.size()), nonce, reinterpret_cast<const unsigned char *>(chiaveFile.constData()));
    return Cifrato + scatola.toBase64();
}

// The value of an entry; nullopt when it cannot be read (another key, a damaged line).
std::optional<QString> decifra(const QByteArray &chiaveFile, const QString &chiave, const QByteArray &testo)
{
    // The two forms cannot be confused: neither "s" nor ":" is a hexadecimal digit.
    if (!testo.startsWith(Cifrato))
        return QString::fromUtf8(QByteArray::fromHex(testo));  // written by an earlier version
    if (chiaveFile.isEmpty())
        return std::nullopt;
    const QByteArray scatola = QByteArray::fromBase64(testo.mid(Cifrato.size()));
    // Anything shorter than nonce plus tag (40 bytes) would make the size computed below negative.
    if (scatola.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    QByteArray chiaro(scatola.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(scatola.constData());
    // A non-zero answer means that the tag does not match: another key, or bytes that have
    // changed.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(chiaro.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(scatola.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(chiaveFile.constData())) != 0)
        return std::nullopt;
    const QByteArray prefisso = chiave.toUtf8() + '\n';
    if (!chiaro.startsWith(prefisso))
        return std::nullopt;
    return QString::fromUtf8(chiaro.mid(prefisso.size()));
}

} // namespace

TDepositoSegreti::~TDepositoSegreti() = default;
TPortachiaviSegreti::~TPortachiaviSegreti() = default;

// The two standard folders are used only when no file name is given, and a key name given alone is
// kept. The last test is therefore true only for a file name given without a key name.
TDepositoSegretiFile::TDepositoSegretiFile(QString nomeFile, QString nomeChiave)
    : m_nomeFile(std::move(nomeFile)), m_nomeChiave(std::move(nomeChiave))
{
    if (m_nomeFile.isEmpty()) {
        m_nomeFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Marendil/segreti");
        if (m_nomeChiave.isEmpty())
            m_nomeChiave = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Marendil/segreti.chiave");
    }
    if (m_nomeChiave.isEmpty())
        m_nomeChiave = m_nomeFile + QStringLiteral(".chiave");
}

// False stands both for a missing entry and for one that cannot be decrypted; Valore is changed
// only on success.
bool TDepositoSegretiFile::Leggi(const QString &Chiave, QString &Valore)
{
    const auto voci = leggiRighe(m_nomeFile);
    const auto it = voci.constFind(Chiave);
    if (it == voci.cend())
        return false;
    // Reading never creates a key. An entry in the old form does not need one.
    const std::optional<QString> v = decifra(chiaveFile(m_nomeChiave, false), Chiave, it.value());
    if (!v)
        return false;
    // The outcome of the rewrite below is not looked at: the value has been read, and a failed
    // conversion is tried again at the next reading.
    Valore = *v;
    // a value of an earlier version leaves the hexadecimal form at once
    if (!it.value().startsWith(Cifrato))
        Scrivi(Chiave, *v);
    return true;
}

bool TDepositoSegretiFile::Scrivi(const QString &Chiave, const QString &Valore)
{
    // The key comes first: without one the file of secrets is not touched.
    const QByteArray k = chiaveFile(m_nomeChiave, true);
    if (k.isEmpty())
        return false;
    // Only the new value is encrypted here; the other entries are carried over as they stand, even
    // those this key cannot open.
    auto voci = leggiRighe(m_nomeFile);
    voci.insert(Chiave, cifra(k, Chiave, Valore));
    return scriviRighe(m_nomeFile, voci);
}

void TDepositoSegretiFile::Elimina(const QString &Chiave)
{
    auto voci = leggiRighe(m_nomeFile);
    // Nothing is written when the key was not there, so deleting an unknown entry does not create
    // the file.
    if (voci.remove(Chiave) > 0)
        scriviRighe(m_nomeFile, voci);
}

// Both objects become the store's own and must not be null, since the methods use them without a
// test.
TDepositoSegretiSistema::TDepositoSegretiSistema(std::unique_ptr<TPortachiaviSegreti> Portachiavi,
                                                 std::unique_ptr<TDepositoSegretiFile> File)
    : m_portachiavi(std::move(Portachiavi)), m_file(std::move(File))
{
}

void TDepositoSegretiSistema::ripiego()
{
    if (m_senzaPortachiavi)
        return;
    // Set before the message, so that a call arriving while it is shown goes straight to the file
    // and no second message appears.
    m_senzaPortachiavi = true;
    ViewMessaggio({QStringLiteral("Il portachiavi di sistema non è disponibile su questa postazione."),
                   QStringLiteral("Le password salvate sono conservate cifrate in un file leggibile solo dall'utente:"),
                   m_file->NomeFile(), QString(),
                   QStringLiteral("Per conservarle nel portachiavi di sistema avviare il suo servizio (ad esempio "
                                  "gnome-keyring o KWallet) e salvarle di nuovo.")},
                  QString(), tmAttenzione);
}

bool TDepositoSegretiSistema::Leggi(const QString &Chiave, QString &Valore)
{
    if (!m_senzaPortachiavi) {
        switch (m_portachiavi->Leggi(Chiave, Valore)) {
        case TEsitoPortachiavi::Ok: return true;
        // A refusal ends the search: the file is not consulted, even if it holds the key.
        case TEsitoPortachiavi::Rifiutato: return false;
        case TEsitoPortachiavi::Assente: {
            // kept in the file by an earlier run without the keyring: it moves into the keyring
            QString vecchio;
            if (!m_file->Leggi(Chiave, vecchio))
                return false;
            // The file's copy goes only after the keyring has taken the value. With any other
            // answer it stays, the caller still gets the value, and the next reading tries the
            // move again.
            if (m_portachiavi->Scrivi(Chiave, vecchio) == TEsitoPortachiavi::Ok)
                m_file->Elimina(Chiave);
            Valore = vecchio;
            return true;
        }
        // Leaves the switch and goes on to the file below.
        case TEsitoPortachiavi::NonDisponibile: ripiego(); break;
        }
    }
    return m_file->Leggi(Chiave, Valore);
}

bool TDepositoSegretiSistema::Scrivi(const QString &Chiave, const QString &Valore)
{
    if (!m_senzaPortachiavi) {
        switch (m_portachiavi->Scrivi(Chiave, Valore)) {
        case TEsitoPortachiavi::Ok:
            m_file->Elimina(Chiave);  // no copy left behind
            return true;
        case TEsitoPortachiavi::Assente:
        // A keyring that runs but refuses does not send the secret to the file; the caller learns
        // of the failure and a copy already in the file stays as it was.
        case TEsitoPortachiavi::Rifiutato: return false;
        case TEsitoPortachiavi::NonDisponibile: ripiego(); break;
        }
    }
    return m_file->Scrivi(Chiave, Valore);
}

void TDepositoSegretiSistema::Elimina(const QString &Chiave)
{
    if (!m_senzaPortachiavi && m_portachiavi->Elimina(Chiave) == TEsitoPortachiavi::NonDisponibile)
        ripiego();
    // Done whatever the keyring answered: a copy left in the file would be found by a later Leggi
    // and moved back into the keyring.
    m_file->Elimina(Chiave);
}

void ImpostaDepositoSegreti(TDepositoSegreti *Deposito)
{
    installato = Deposito;
}

TDepositoSegreti &DepositoSegreti()
{
    // Built at the first call, with the standard paths, even when a store is installed; building
    // it touches no file.
    static TDepositoSegretiFile file;
    return installato ? *installato : file;
}

// Each failure is thrown as an exception to the catch below, which shows it and answers false.
bool ScriviFilePrivato(const QString &NomeFile, const QByteArray &Contenuto)
{
    try {
        const QFileInfo info(NomeFile);
        const QString cartella = info.absolutePath();
        if (!QDir(cartella).exists()) {
            if (!QDir().mkpath(cartella))
                throw EEccezione(QStringLiteral("Impossibile creare la cartella: ") + cartella);
            // Only a folder made here is restricted; one that already exists keeps its
            // permissions.
            QFile::setPermissions(cartella, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // A new file of mode 0600 in the same folder, written whole, then put in place: the mode is
        // given when the file is created, so no byte is ever readable by others.
        const QByteArray provvisorio = QFile::encodeName(info.absoluteFilePath() + QStringLiteral(".nuovo"));
        ::unlink(provvisorio.constData());
        // O_EXCL refuses a name already present, which is why a ".nuovo" left by an interrupted
        // run is removed just before.
        const int fd = ::open(provvisorio.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            throw EEccezione(QString::fromLocal8Bit(std::strerror(errno)));
        // Until this becomes true, leaving the block removes the temporary file. The error texts
        // are built from errno before the guard's close and unlink can change it.
        bool scritto = false;
        const auto fine = qScopeGuard([&] {
            ::close(fd);
            if (!scritto)
                ::unlink(provvisorio.constData());
        });
        qsizetype fatti = 0;
        // write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
        // offset 4 with the remaining 6. Empty content skips the loop and gives an empty file.
        while (fatti < Contenuto.size()) {
            const ssize_t n = ::write(fd, Contenuto.constData() + fatti, size_t(Contenuto.size() - fatti));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw EEccezione(QString::fromLocal8Bit(std::strerror(errno)));
            fatti += n;
        }
        // The sync comes before the rename, so that the final name does not pass to a file whose
        // bytes may still be missing after a crash. If the sync fails the rename is not tried and
        // the old file remains.
        if (::fsync(fd) != 0 || ::rename(provvisorio.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
            throw EEccezione(QString::fromLocal8Bit(std::strerror(errno)));
        scritto = true;
        return true;
    } catch (...) {
        // The message carries the file's name and not its content, which may be a key.
        ViewEccezioneTesto(QStringLiteral("ScriviFilePrivato"), QStringLiteral("Nome file: ") + NomeFile);
        return false;
    }
}
