#include "foundation/core/file/segreti.h"

#include "foundation/core/messaggi/eccezioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

TDepositoSegreti *installato = nullptr;

// One "key<TAB>hex(UTF-8 value)" line per secret; hexadecimal keeps any character on one line.
QHash<QString, QString> leggiFile(const QString &nomeFile)
{
    QHash<QString, QString> voci;
    QFile f(nomeFile);
    if (!f.open(QIODevice::ReadOnly))
        return voci;
    for (const QByteArray &riga : f.readAll().split('\n')) {
        const qsizetype tab = riga.indexOf('\t');
        if (tab <= 0)
            continue;
        voci.insert(QString::fromUtf8(riga.left(tab)), QString::fromUtf8(QByteArray::fromHex(riga.mid(tab + 1))));
    }
    return voci;
}

bool scriviFile(const QString &nomeFile, const QHash<QString, QString> &voci)
{
    QByteArray testo;
    QStringList chiavi = voci.keys();
    chiavi.sort();
    for (const QString &k : std::as_const(chiavi))
        testo += k.toUtf8() + '\t' + voci.value(k).toUtf8().toHex() + '\n';
    return ScriviFilePrivato(nomeFile, testo);
}

} // namespace

TDepositoSegreti::~TDepositoSegreti() = default;

TDepositoSegretiFile::TDepositoSegretiFile(QString nomeFile) : m_nomeFile(std::move(nomeFile))
{
    if (m_nomeFile.isEmpty())
        m_nomeFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Marendil/segreti");
}

bool TDepositoSegretiFile::Leggi(const QString &Chiave, QString &Valore)
{
    const auto voci = leggiFile(m_nomeFile);
    const auto it = voci.constFind(Chiave);
    if (it == voci.cend())
        return false;
    Valore = it.value();
    return true;
}

bool TDepositoSegretiFile::Scrivi(const QString &Chiave, const QString &Valore)
{
    auto voci = leggiFile(m_nomeFile);
    voci.insert(Chiave, Valore);
    return scriviFile(m_nomeFile, voci);
}

void TDepositoSegretiFile::Elimina(const QString &Chiave)
{
    auto voci = leggiFile(m_nomeFile);
    if (voci.remove(Chiave) > 0)
        scriviFile(m_nomeFile, voci);
}

void ImpostaDepositoSegreti(TDepositoSegreti *Deposito)
{
    installato = Deposito;
}

TDepositoSegreti &DepositoSegreti()
{
    static TDepositoSegretiFile file;
    return installato ? *installato : file;
}

bool ScriviFilePrivato(const QString &NomeFile, const QByteArray &Contenuto)
{
    try {
        const QString cartella = QFileInfo(NomeFile).absolutePath();
        if (!QDir().mkpath(cartella))
            throw EEccezione(QStringLiteral("Impossibile creare la cartella: ") + cartella);
        // The file is created 0600 before any byte is written (umask only removes bits).
        const mode_t prima = ::umask(077);
        QSaveFile f(NomeFile);
        const bool aperto = f.open(QIODevice::WriteOnly);
        ::umask(prima);
        if (!aperto)
            throw EEccezione(f.errorString());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (f.write(Contenuto) != Contenuto.size() || !f.commit())
            throw EEccezione(f.errorString());
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ScriviFilePrivato"), QStringLiteral("Nome file: ") + NomeFile);
        return false;
    }
}
