/*
 * Writes and reads a backup file: a text heading that identifies the copy, then the bytes of the
 * copy. Writing streams the copy in blocks, counting and hashing as it goes, and then returns to
 * the start to fill in the totals. Both reading routines parse the heading through
 * leggiIntestazione: one hands back the identity, the other goes on to check length and digest
 * while it extracts. The extraction does not compare identities, so a restore has to call
 * ControllaIdentitaBackup itself.
 */
#include "database/core/backup/filebackup.h"

#include "database/core/connessione/erroredb.h"
#include "database/core/dialetti/dialetto.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/scritturafile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSostituzione, "redditi.backup.sostituzione", QtWarningMsg)

namespace {

// The final newline is part of the mark, so a first line such as "RSP-BACKUP 12" does not pass the
// startsWith test.
const QByteArray Intestazione = QByteArrayLiteral("RSP-BACKUP 1\n");
// The heading is read whole before anything else: it never grows beyond this.
constexpr qint64 DimensioneMassimaIntestazione = 4096;
constexpr qint64 Blocco = 1024 * 1024;

// A line break inside a value would end its line early, and two in a row would end the heading;
// each becomes a space, so "A\nB" is written "A B". An '=' may stay, because the reader splits at
// the first one.
QByteArray valoreRiga(const QString &testo)
{
    QString v = testo;
    v.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return v.toUtf8();
}

// The length must not depend on byte or digest, because the finished heading overwrites the
// provisional one in place. The count is padded to 20 digits, so 123456 becomes
// 00000000000000123456, and a 32-byte digest gives 64 hex digits.
QByteArray intestazione(const TIdentitaBackup &i, const QDateTime &creato, qint64 byte, const QByteArray &digest)
{
    return Intestazione + "archivio=" + valoreRiga(i.Archivio) + "\nedizione=" + valoreRiga(i.Edizione) + "\nformato=" +
           valoreRiga(i.Formato) + "\ncreato=" + creato.toString(Qt::ISODate).toLatin1() + "\nbyte=" +
           QByteArray::number(byte).rightJustified(20, '0') + "\nblake2b=" + digest.toHex() + "\n\n";
}

struct TIntestazioneLetta {
    TIdentitaBackup Identita;
    // Inizio is the offset of the first byte of the copy. Byte starts at -1 so that a heading
    // without its "byte" line is told apart from a copy of length 0.
    qint64 Inizio = 0, Byte = -1;
    QByteArray Digest;
};

QStringList righeNonBackup(const QString &file)
{
    return {QStringLiteral("Il file non è un backup di un archivio di questo programma."), QStringLiteral("Nome file: ") + file,
            QStringLiteral("L'archivio non è stato modificato.")};
}

TIntestazioneLetta leggiIntestazione(QFile &f)
{
    const QByteArray testa = f.read(DimensioneMassimaIntestazione);
    if (!testa.startsWith(Intestazione))
        throw EBackupRifiutato(righeNonBackup(f.fileName()));
    const qsizetype fine = testa.indexOf("\n\n");
    if (fine < 0)
        throw EBackupRifiutato(righeNonBackup(f.fileName()));
    TIntestazioneLetta l;
    // Skips the two newlines that close the heading: with the pair found at offset 200, the copy
    // begins at 202.
    l.Inizio = fine + 2;
    for (const QByteArray &riga : testa.mid(Intestazione.size(), fine - Intestazione.size()).split('\n')) {
        // The name before '=' must not be empty, hence the test for 0 as well as -1. Names not
        // listed below, "creato" among them, are passed over.
        const qsizetype uguale = riga.indexOf('=');
        if (uguale <= 0)
            throw EBackupRifiutato(righeNonBackup(f.fileName()));
        const QByteArray chiave = riga.left(uguale);
        const QString valore = QString::fromUtf8(riga.mid(uguale + 1));
        if (chiave == "archivio")
            l.Identita.Archivio = valore;
        else if (chiave == "edizione")
            l.Identita.Edizione = valore;
        else if (chiave == "formato")
            l.Identita.Formato = valore;
        else if (chiave == "byte")
            l.Byte = valore.toLongLong();
        else if (chiave == "blake2b")
            l.Digest = QByteArray::fromHex(riga.mid(uguale + 1));
    }
    // An empty edition gets through here and is left to the comparison of identities. 32 bytes is
    // the size of a BLAKE2b-256 digest.
    if (l.Identita.Archivio.isEmpty() || l.Identita.Formato.isEmpty() || l.Byte < 0 || l.Digest.size() != 32)
        throw EBackupRifiutato(righeNonBackup(f.fileName()));
    return l;
}

} // namespace

TIdentitaBackup IdentitaBackup(const QString &Archivio, const QString &Formato)
{
    return {Archivio, (PrgConf.AppInfo.Sigla + QLatin1Char(' ') + QString::number(AnnoEdizione)).trimmed(), Formato};
}

void ScriviFileBackup(TFileScritto &File, const TIdentitaBackup &Identita, const QString &Copia)
{
    QFile da(Copia);
    if (!da.open(QIODevice::ReadOnly))
        throw EErroreDatabase(QStringLiteral("Impossibile leggere il file: ") + Copia);
    // A caller may hand over the file already open; only a closed one is opened here.
    if (!File.isOpen())
        File.Apri();
    const QDateTime creato = QDateTime::currentDateTime();
    // The heading has a fixed length: written first with an empty digest, again at the end.
    File.Scrivi(intestazione(Identita, creato, 0, QByteArray(32, '\0')));
    QCryptographicHash digest(QCryptographicHash::Blake2b_256);
    qint64 byte = 0;
    while (!da.atEnd()) {
        const QByteArray blocco = da.read(Blocco);
        // An empty block alone is not a failure: the error state of the file decides.
        if (blocco.isEmpty() && da.error() != QFileDevice::NoError)
            throw EErroreDatabase(QStringLiteral("Impossibile leggere il file: ") + Copia);
        digest.addData(blocco);
        byte += blocco.size();
        File.Scrivi(blocco);
    }
    // The same creato as in the first heading is used, so the text keeps its length and stops
    // exactly where the copy begins. Conferma must come after this, or the file would take its
    // name with a zero count and digest.
    File.Riscrivi(0, intestazione(Identita, creato, byte, digest.result()));
    qCInfo(lcSostituzione) << "sostituzione" << File.NomeFile();
    File.Conferma();
    qCInfo(lcSostituzione) << "sostituito" << File.NomeFile();
}

void ScriviFileBackup(const QString &File, const TIdentitaBackup &Identita, const QString &Copia)
{
    TFileScritto file(File);
    ScriviFileBackup(file, Identita, Copia);
}

TIdentitaBackup LeggiIdentitaBackup(const QString &File)
{
    QFile f(File);
    if (!QFileInfo(File).isFile() || !f.open(QIODevice::ReadOnly))
        throw EBackupRifiutato({QStringLiteral("File di backup non trovato: ") + File});
    return leggiIntestazione(f).Identita;
}

void ControllaIdentitaBackup(const QString &File, const TIdentitaBackup &Letta, const TIdentitaBackup &Attesa)
{
    // The archive name is compared without regard to case, edition and format exactly: "FISCALI"
    // matches "Fiscali", but "SQLite" does not match "sqlite".
    if (Letta.Archivio.compare(Attesa.Archivio, Qt::CaseInsensitive) == 0 && Letta.Edizione == Attesa.Edizione &&
        Letta.Formato == Attesa.Formato)
        return;
    throw EBackupRifiutato({QStringLiteral("Il file di backup non è un backup dell'archivio ") + Attesa.Archivio +
                                QStringLiteral(" di questa edizione: il ripristino non è stato eseguito."),
                            QStringLiteral("L'archivio non è stato modificato."), QString(), QStringLiteral("Nome file: ") + File,
                            QStringLiteral("Archivio del backup: ") + TestoEsternoPerMessaggio(Letta.Archivio) +
                                QStringLiteral(" (atteso ") + Attesa.Archivio + QLatin1Char(')'),
                            QStringLiteral("Edizione del backup: ") + TestoEsternoPerMessaggio(Letta.Edizione) +
                                QStringLiteral(" (attesa ") + Attesa.Edizione + QLatin1Char(')'),
                            QStringLiteral("Formato del backup: ") + TestoEsternoPerMessaggio(Letta.Formato) +
                                QStringLiteral(" (atteso ") + Attesa.Formato + QLatin1Char(')')});
}

void EstraiCopiaBackup(const QString &File, const QString &Copia)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        throw EBackupRifiutato({QStringLiteral("File di backup non trovato: ") + File});
    const TIntestazioneLetta l = leggiIntestazione(f);
    const QStringList incompleto = {QStringLiteral("Il file di backup è incompleto o danneggiato: il ripristino non è stato eseguito."),
                                    QStringLiteral("L'archivio non è stato modificato."), QString(), QStringLiteral("Nome file: ") + File};
    // The length is compared before any byte is extracted. With Inizio 202 and Byte 1000 the file
    // must measure 1202 bytes; 1201 or 1203 is refused. The seek is needed because the heading
    // read went past its end.
    if (f.size() - l.Inizio != l.Byte || !f.seek(l.Inizio))
        throw EBackupRifiutato(incompleto + QStringList{QStringLiteral("Dettaglio tecnico: attesi ") + QString::number(l.Byte) +
                                                         QStringLiteral(" byte, presenti ") + QString::number(f.size() - l.Inizio)});
    // the copy is whole on its disk or raises with its folder (a full temporary folder is told as such)
    TFileScritto a(Copia);
    if (!Copia.isEmpty())
        a.Apri();
    QCryptographicHash digest(QCryptographicHash::Blake2b_256);
    qint64 letti = 0;
    while (letti < l.Byte) {
        // The last block is cut to what remains, so letti ends exactly at l.Byte.
        const QByteArray blocco = f.read(qMin(Blocco, l.Byte - letti));
        if (blocco.isEmpty())
            throw EBackupRifiutato(incompleto);
        digest.addData(blocco);
        letti += blocco.size();
        if (a.isOpen())
            a.Scrivi(blocco);
    }
    // The blocks are already written by now, but Conferma has not been called: content that fails
    // the digest is never confirmed as Copia.
    if (digest.result() != l.Digest)
        throw EBackupRifiutato(incompleto + QStringList{QStringLiteral("Dettaglio tecnico: il contenuto non corrisponde all'impronta registrata")});
    if (a.isOpen())
        a.Conferma();
}
