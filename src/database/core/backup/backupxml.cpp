#include "database/core/backup/backupxml.h"

#include "database/core/sql/accessodati.h"
#include "database/core/backup/backup.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/manutenzione.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/dialetti/dialetto.h"
#include "database/core/sql/scorriquery.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/valori/testi.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/finestre/utilitafinestre.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSet>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <cmath>

namespace {

// Does not own the window. ProgressoXML is handed to the loader as a plain function with no object
// of its own, so it finds the window here; null means that no operation is running.
TWaitForm *finestraXML = nullptr;

// The wait window of one operation, known to ProgressoXML while it lives.
struct TAttesaXML {
    std::unique_ptr<TWaitForm> Form;
    // Objects of this type must not overlap: a second one would take over finestraXML and set it
    // to null at its end, leaving the first without progress.
    explicit TAttesaXML(const QString &riga1) : Form(CreateWaitForm(riga1)) { finestraXML = Form.get(); }
    ~TAttesaXML()
    {
        // The pointer is cleared before the window is freed, so that a late progress call finds
        // null and not a destroyed window.
        finestraXML = nullptr;
        FreeWaitForm(Form);
    }
    void Riga(int n, const QString &testo)
    {
        if (Form)
            Form->ImpostaRiga(n, testo);
    }
};

// A file of an XML backup: archive, time and table.
struct TFileXML {
    // Percorso is absolute; the other three are cut from the file name: Data is its 14 digits,
    // Tabella the rest without ".xml".
    QString Percorso, Database, Data, Tabella;
};

// The summary a backup writes last, once every table is in its file: its completion mark.
// "RSP-BACKUP-XML 1", then "archivio=", "edizione=", "data=", "tabelle=" and one line
// "tabella=<name>;<rows>;<bytes>;<BLAKE2b>" per table.
struct TTabellaRiepilogo {
    QString Tabella;
    // Righe is the count given by the export, which a load compares with the rows it read; Byte
    // and Impronta are taken from the finished file on disk.
    qint64 Righe = 0, Byte = 0;
    QByteArray Impronta;
};
struct TRiepilogo {
    QString Database, Edizione, Data;
    // Kept in the order in which the tables were written: verificaBackupScritto compares the two
    // lists position by position.
    QList<TTabellaRiepilogo> Tabelle;
};

// The first line must equal this text exactly, so a summary with another number at its end is
// refused.
const QByteArray IntestazioneRiepilogo = QByteArrayLiteral("RSP-BACKUP-XML 1");
// The summary is read into memory in one piece, so a file above 4 MiB is refused before reading.
constexpr qint64 DimensioneMassimaRiepilogo = 4 * 1024 * 1024;

QString nomeRiepilogo(const QString &cartella, const QString &database, const QString &data)
{
    return cartella + database + QLatin1Char('@') + data + QStringLiteral("@riepilogo.txt");
}

// Size and digest of a file read in blocks; false when it cannot be read.
bool impronta(const QString &file, qint64 &byte, QByteArray &digest)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash h(QCryptographicHash::Blake2b_256);
    // addData reads to the end of the device and answers false when it can't, so a digest of half
    // a file is not returned. On failure byte and digest keep the caller's values.
    if (!h.addData(&f))
        return false;
    byte = f.size();
    digest = h.result();
    return true;
}

void scriviRiepilogo(const QString &file, const TRiepilogo &r)
{
    // A table clienti with 120 rows in 45678 bytes becomes "tabella=clienti;120;45678;" followed
    // by 64 hexadecimal digits. The "tabelle=" count lets the reader notice a summary cut short.
    // Any change of this form must be made in leggiRiepilogo too.
    QByteArray t = IntestazioneRiepilogo + "\narchivio=" + r.Database.toUtf8() + "\nedizione=" + r.Edizione.toUtf8() + "\ndata=" +
                   r.Data.toUtf8() + "\ntabelle=" + QByteArray::number(r.Tabelle.size()) + '\n';
    for (const TTabellaRiepilogo &x : r.Tabelle)
        t += "tabella=" + x.Tabella.toUtf8() + ';' + QByteArray::number(x.Righe) + ';' + QByteArray::number(x.Byte) + ';' +
             x.Impronta.toHex() + '\n';
    ScriviFileIntero(file, t);
}

// The summary of the backup D@S in the folder; false with the reason when it is missing or unreadable.
bool leggiRiepilogo(const QString &file, TRiepilogo &r, QString &motivo)
{
    QFile f(file);
    if (!f.exists()) {
        motivo = QStringLiteral("manca il riepilogo che il backup scrive per ultimo, quando tutte le tabelle sono salvate");
        return false;
    }
    if (!f.open(QIODevice::ReadOnly) || f.size() > DimensioneMassimaRiepilogo) {
        motivo = QStringLiteral("il riepilogo non è leggibile");
        return false;
    }
    const QList<QByteArray> righe = f.readAll().split('\n');
    // Set in advance as the reason for each plain "return false" below. It stays filled on success
    // too, so callers must go by the result and not by whether motivo is empty.
    motivo = QStringLiteral("il riepilogo non è valido");
    if (righe.isEmpty() || righe[0] != IntestazioneRiepilogo)
        return false;
    qint64 attese = -1;
    QSet<QString> viste;
    for (const QByteArray &riga : righe.mid(1)) {
        // The text ends with a line feed, so the split leaves an empty last piece, which is
        // skipped here.
        if (riga.isEmpty())
            continue;
        // The key ends at the first '=', so a value may hold others. A line without '=' or with
        // nothing before it makes the whole summary invalid, while an unknown key is passed over.
        const qsizetype uguale = riga.indexOf('=');
        if (uguale <= 0)
            return false;
        const QByteArray chiave = riga.left(uguale);
        const QString valore = QString::fromUtf8(riga.mid(uguale + 1));
        if (chiave == "archivio") {
            r.Database = valore;
        } else if (chiave == "edizione") {
            r.Edizione = valore;
        } else if (chiave == "data") {
            r.Data = valore;
        } else if (chiave == "tabelle") {
            // No check of the conversion is needed: text that is not a number gives 0, which the
            // final test refuses.
            attese = valore.toLongLong();
        } else if (chiave == "tabella") {
            const QStringList parti = valore.split(u';');
            bool okRighe = false, okByte = false;
            TTabellaRiepilogo t;
            if (parti.size() != 4)
                return false;
            t.Tabella = parti[0];
            t.Righe = parti[1].toLongLong(&okRighe);
            t.Byte = parti[2].toLongLong(&okByte);
            t.Impronta = QByteArray::fromHex(parti[3].toLatin1());
            // The digest is 256 bits, hence 32 bytes; fromHex skips characters that are not
            // hexadecimal, so a damaged digest shows up as a shorter one. Names are compared in
            // lower case, so Clienti and clienti count as the same table given twice.
            if (!okRighe || !okByte || t.Impronta.size() != 32 || !IsIdentificatoreValido(t.Tabella) ||
                viste.contains(t.Tabella.toLower()))
                return false;
            viste.insert(t.Tabella.toLower());
            r.Tabelle << t;
        }
    }
    // attese is still -1 when the "tabelle=" line is missing, so that case fails as well. With
    // "tabelle=12" and 11 table lines the summary is refused, and so is one that lists no table.
    // After a false answer r may be partly filled.
    return attese == r.Tabelle.size() && attese > 0;
}

void passaMessaggi(int i)
{
    // Events are handled at items 0, 10, 20 and so on, which lets the wait window repaint during a
    // long loop on the same thread.
    if (i % 10 == 0)
        QCoreApplication::processEvents();
}

bool cartellaValida(QString &cartella)
{
    // Changes the caller's text: the trailing separator is needed because file names are later
    // appended to it directly.
    cartella = ConSeparatore(cartella);
    if (QFileInfo(cartella).isDir())
        return true;
    ViewMessaggio({QStringLiteral("Percorso non trovato"), cartella}, QString(), tmErrore);
    return false;
}

// The tables of the archive without the lock store, which the operations never touch.
QStringList tabelleDaCopiare()
{
    // A list that can't be read becomes an empty one, which the backup treats as nothing to save.
    QStringList tabelle = UniDB->GetListaTabelle(QString(), false).value_or(QStringList());
    // A restore drops the tables of this list while it holds the full lock, so the tables of the
    // lock store must not be among them. Without a Locks object there are no names to take out.
    if (Locks) {
        tabelle.removeIf([](const QString &t) {
            return t.compare(Locks->NomeTabellaLocks(), Qt::CaseInsensitive) == 0 ||
                   t.compare(Locks->NomeTabellaSemaforo(), Qt::CaseInsensitive) == 0;
        });
    }
    return tabelle;
}

QString dataLeggibile(const QString &s)
{
    // 20240131080509 becomes 31/01/2024 08:05:09; digits that make no real date, such as month 13,
    // give an empty text.
    return QDateTime::fromString(s, QStringLiteral("yyyyMMddHHmmss")).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The files of one backup in the folder. Files whose names lack the archive@time@table form take
// no part; a folder mixing archives or times is refused. False when the work must stop.
bool leggiFileBackup(const QString &cartella, TAttesaXML &attesa, QList<TFileXML> &file)
{
    file.clear();
    attesa.Riga(2, QStringLiteral("Verifica formato file xml in corso..."));
    const QFileInfoList trovati = QDir(cartella).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    if (trovati.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun file xml presente"), QString(), tmInformazione);
        return false;
    }
    for (const QFileInfo &f : trovati) {
        attesa.Riga(3, QStringLiteral("File xml: ") + f.absoluteFilePath());
        const QString nome = f.fileName();
        const qsizetype primo = nome.indexOf(u'@');
        if (primo < 0)
            continue;
        const qsizetype secondo = nome.indexOf(u'@', primo + 1);
        const QString data = nome.mid(primo + 1, 14);
        if (secondo != primo + 15 || data.size() != 14 || !std::all_of(data.cbegin(), data.cend(), [](QChar c) { return c.isDigit(); }))
            continue;
        const TFileXML x{f.absoluteFilePath(), nome.left(primo), data, nome.mid(secondo + 1).chopped(4)};
        // The first accepted file sets the archive and the time for the rest: the archive is
        // compared without regard to case, the time exactly. This is why the later code may take
        // both from file[0].
        if (!file.isEmpty() && (x.Database.compare(file[0].Database, Qt::CaseInsensitive) != 0 || x.Data != file[0].Data)) {
            ViewMessaggio({QStringLiteral("Il formato dei file xml non è valido"), x.Percorso}, QString(), tmErrore);
            return false;
        }
        file << x;
    }
    if (file.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun file xml presente"), QString(), tmInformazione);
        return false;
    }
    // A table name taken from a file name reaches DDL: it must be a plain identifier.
    for (const TFileXML &x : std::as_const(file)) {
        if (!IsIdentificatoreValido(x.Tabella) || IsTabellaTemporanea(x.Tabella)) {
            ViewMessaggio({QStringLiteral("Il formato dei file xml non è valido"), x.Percorso}, QString(), tmErrore);
            return false;
        }
    }
    return true;
}

QString descrizioneBackup(const TFileXML &f)
{
    return f.Database + QStringLiteral(" del ") + dataLeggibile(f.Data);
}

// The backup's files against its summary: the same tables, each file of the size and digest it was
// written with. False with the reason; Assente tells a folder without a summary.
bool controllaRiepilogo(const QString &cartella, const QList<TFileXML> &file, TAttesaXML &attesa, TRiepilogo &r, QString &motivo,
                        bool &assente)
{
    const QString nome = nomeRiepilogo(cartella, file[0].Database, file[0].Data);
    // Noted before the reading, because an import treats a missing summary differently from a
    // damaged one, and leggiRiepilogo answers false to both.
    assente = !QFileInfo::exists(nome);
    if (!leggiRiepilogo(nome, r, motivo))
        return false;
    // The map holds pointers into the list file, which must not change while the map is in use.
    QHash<QString, const TFileXML *> perTabella;
    for (const TFileXML &f : file)
        perTabella.insert(f.Tabella.toLower(), &f);
    for (const TTabellaRiepilogo &t : std::as_const(r.Tabelle)) {
        // take removes the entry it finds, so what remains after the loop are files that the
        // summary does not name. A table without a file gives null.
        const TFileXML *f = perTabella.take(t.Tabella.toLower());
        if (!f) {
            motivo = QStringLiteral("manca il file della tabella ") + t.Tabella;
            return false;
        }
        attesa.Riga(3, QStringLiteral("File xml: ") + f->Percorso);
        qint64 byte = 0;
        QByteArray digest;
        // The digest is computed again from the whole file, so this step takes time on large
        // backups; a file edited after the backup is refused even if its size is the same.
        if (!impronta(f->Percorso, byte, digest) || byte != t.Byte || digest != t.Impronta) {
            motivo = QStringLiteral("il file della tabella ") + t.Tabella + QStringLiteral(" non è quello salvato dal backup");
            return false;
        }
    }
    if (!perTabella.isEmpty()) {
        motivo = QStringLiteral("la tabella ") + perTabella.begin().value()->Tabella + QStringLiteral(" non fa parte del backup");
        return false;
    }
    return true;
}

// A backup just written read back from the disk: its summary as it was written, every file it
// names of the size and digest recorded. False with the reason.
bool verificaBackupScritto(const QString &nome, const TRiepilogo &scritto, const QString &cartella, QString &motivo)
{
    TRiepilogo letto;
    if (!leggiRiepilogo(nome, letto, motivo))
        return false;
    // The sizes are compared first because the loop below uses one index for both lists.
    if (letto.Tabelle.size() != scritto.Tabelle.size()) {
        motivo = QStringLiteral("il riepilogo non elenca tutte le tabelle");
        return false;
    }
    for (qsizetype i = 0; i < letto.Tabelle.size(); ++i) {
        const TTabellaRiepilogo &t = letto.Tabelle[i];
        const TTabellaRiepilogo &w = scritto.Tabelle[i];
        // Names are compared with regard to case here, unlike in controllaRiepilogo: both lists
        // come from the same run and must be identical.
        if (t.Tabella != w.Tabella || t.Righe != w.Righe || t.Byte != w.Byte || t.Impronta != w.Impronta) {
            motivo = QStringLiteral("il riepilogo non è quello scritto per la tabella ") + w.Tabella;
            return false;
        }
        qint64 byte = 0;
        QByteArray digest;
        // The path is built from what was read back, in the form used by
        // BackupDatabaseInXMLCartella, so a wrong archive or time in the summary leads to a file
        // that can't be read.
        const QString file = cartella + letto.Database + QLatin1Char('@') + letto.Data + QLatin1Char('@') + t.Tabella + QStringLiteral(".xml");
        if (!impronta(file, byte, digest) || byte != t.Byte || digest != t.Impronta) {
            motivo = QStringLiteral("il file della tabella ") + t.Tabella + QStringLiteral(" non è quello salvato dal backup");
            return false;
        }
    }
    return true;
}

// The columns of a table's file, read from its head; nullopt when the file's types are refused
// (the load itself says so).
std::optional<QStringList> colonneFile(const QString &file)
{
    // An exception of this private type is the way out of the reader: it is thrown as soon as the
    // columns are known, so the rows of a large file are not read just to learn its shape. Other
    // exceptions pass through to the caller.
    struct TSchemaLetto {};
    QStringList colonne;
    TTipoRifiutato rifiutato;
    try {
        if (!LeggiRecordsetXMLARighe(
                file, rifiutato,
                [&](const TListaCampiDef &Campi) {
                    for (const TCampoDef &c : Campi)
                        colonne << c.Nome;
                    throw TSchemaLetto();
                },
                [](QVariantList &&) {}))
            return std::nullopt;
    } catch (const TSchemaLetto &) {
    }
    return colonne;
}

QString elencoEsterno(const QStringList &nomi)
{
    QStringList e;
    // At most ten names are shown: twelve give the first ten and then "...". They may come from a
    // file, so each goes through TestoEsternoPerMessaggio first.
    for (const QString &n : nomi.mid(0, 10))
        e << TestoEsternoPerMessaggio(n);
    if (nomi.size() > 10)
        e << QStringLiteral("...");
    return e.join(QStringLiteral(", "));
}

// A restore takes only a backup of this edition whose tables have the columns the archive's have:
// the rows of another edition, or of a table of another shape, would not be what the program
// reads there. Refused whole, before anything is touched; false after the message.
bool controllaEdizioneEColonne(const QString &cartella, const QList<TFileXML> &file, const TRiepilogo &r, TAttesaXML &attesa)
{
    // Must be put together exactly as BackupDatabaseInXMLCartella does when it fills the summary,
    // otherwise a restore would refuse the program's own backups. Sigla ABC and year 2024 give
    // "ABC 2024".
    const QString edizione = (PrgConf.AppInfo.Sigla + u' ' + QString::number(AnnoEdizione)).trimmed();
    const QStringList nonEseguito{QStringLiteral("L'archivio non è stato modificato."), QString()};
    if (r.Edizione != edizione) {
        ViewMessaggio(QStringList{QStringLiteral("Il backup XML nella cartella ") + cartella +
                                  QStringLiteral(" non è di questa edizione del programma: il ripristino non è stato eseguito.")} +
                          nonEseguito +
                          QStringList{QStringLiteral("Edizione del backup: ") + TestoEsternoPerMessaggio(r.Edizione) +
                                      QStringLiteral(" (attesa ") + edizione + u')'},
                      QString(), tmErrore);
        return false;
    }
    for (const TFileXML &f : file) {
        // A table the archive lacks has no columns to compare with; the load will create it from
        // the file.
        if (!EsisteTabella(f.Tabella, false))
            continue;
        attesa.Riga(3, QStringLiteral("File xml: ") + f.Percorso);
        const auto archivio = GetListaNomeCampi(f.Tabella);
        const auto backup = colonneFile(f.Percorso);
        if (!archivio || !backup)
            continue;
        // The names are compared both ways, without regard to case or order. A file with key1,
        // note, vecchia against a table with key1, note, nuova gives vecchia in inPiu and nuova in
        // mancanti. The first table that differs ends the check.
        QStringList inPiu, mancanti;
        for (const QString &c : *backup)
            if (!archivio->contains(c, Qt::CaseInsensitive))
                inPiu << c;
        for (const QString &c : *archivio)
            if (!backup->contains(c, Qt::CaseInsensitive))
                mancanti << c;
        if (inPiu.isEmpty() && mancanti.isEmpty())
            continue;
        QStringList righe{QStringLiteral("Il backup XML nella cartella ") + cartella + QStringLiteral(" ha la tabella ") + f.Tabella +
                          QStringLiteral(" con colonne diverse da quelle dell'archivio: il ripristino non è stato eseguito.")};
        righe << nonEseguito;
        if (!inPiu.isEmpty())
            righe << QStringLiteral("Colonne del backup che l'archivio non ha: ") + elencoEsterno(inPiu);
        if (!mancanti.isEmpty())
            righe << QStringLiteral("Colonne dell'archivio che il backup non ha: ") + elencoEsterno(mancanti);
        ViewMessaggio(righe, QString(), tmErrore);
        return false;
    }
    return true;
}

// The files of the backup, whole, and the user's go-ahead of a restore or an import. A folder
// without a summary is refused by a restore; an import asks first (a backup of another version
// of the program has none).
bool preparaCaricamento(const QString &cartella, TAttesaXML &attesa, QList<TFileXML> &file, TRiepilogo &riepilogo,
                        const QString &domanda, bool restore)
{
    // The order matters: names, summary, edition and columns come first and the question last, so
    // the user is asked to go on only with a folder that has passed the checks. Nothing in the
    // archive has been changed up to here.
    if (!leggiFileBackup(cartella, attesa, file))
        return false;
    QString motivo;
    bool assente = false;
    riepilogo = {};
    if (!controllaRiepilogo(cartella, file, attesa, riepilogo, motivo, assente)) {
        const QString operazione =
            restore ? QStringLiteral("il ripristino non è stato eseguito.") : QStringLiteral("l'importazione non è stata eseguita.");
        // Only an import with no summary at all gets past this point; a summary that is damaged or
        // does not match the files stops both operations.
        if (restore || !assente) {
            ViewMessaggio({QStringLiteral("Il backup XML nella cartella ") + cartella +
                               QStringLiteral(" non è completo o non corrisponde al suo riepilogo: ") + operazione,
                           QStringLiteral("L'archivio non è stato modificato."), QString(), QStringLiteral("Motivo: ") + motivo},
                          QString(), tmErrore);
            return false;
        }
        // The default button is No, since the program can't tell here whether tables are missing.
        // If the user accepts, riepilogo stays empty and righeAttese will answer -1 for each
        // table.
        if (ViewQueryMessaggioRigheStd({QStringLiteral("Il backup XML nella cartella ") + cartella +
                                            QStringLiteral(" non ha il riepilogo che il backup scrive per ultimo:"),
                                        QStringLiteral("è di un'altra versione del programma, oppure è stato interrotto o non è "
                                                       "riuscito e può mancare di tabelle."),
                                        QStringLiteral("Importare comunque le tabelle presenti?")},
                                       QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
            return false;
    }
    // An import does not need the same columns: aggiungiRigheNuove uses the ones that the file and
    // the table share.
    if (restore && !controllaEdizioneEColonne(cartella, file, riepilogo, attesa))
        return false;
    return ViewQueryMessaggioStd(domanda + descrizioneBackup(file[0]), QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes;
}

// Rows a summary gives for a table; -1 when there is no summary.
qint64 righeAttese(const TRiepilogo &r, const QString &tabella)
{
    // The caller decides what -1 means: a restore leaves such a table of the archive alone, an
    // import skips the comparison of the row count.
    for (const TTabellaRiepilogo &t : r.Tabelle)
        if (t.Tabella.compare(tabella, Qt::CaseInsensitive) == 0)
            return t.Righe;
    return -1;
}

// The end of a restore or an import: what failed before the commit leaves nothing.
enum class TConclusione { Fallita, Completata, SenzaCompressione };

// Indexes of the loaded tables, every index rebuilt, then the commit; the shrink follows outside
// the transaction, and its failure leaves the committed data as they are.
TConclusione concludi(const QStringList &tabelle, TAttesaXML &attesa, TLivelloTransazione &livello)
{
    // The file store keeps one row per file: its index is unique. Then the indexes from the
    // stored definitions where there are any, the plain index otherwise.
    for (const QString &t : tabelle)
        if (IsTabellaFile(t) && !EsisteIndice(t) &&
            !UniDB->CreaIndiceDaListaCampi(t, {{QStringLiteral("key1"), tcText, LunghezzaMassimaNomeFileTabella}}, true,
                                           QStringLiteral("RestoreDatabaseInXML")))
            return TConclusione::Fallita;
    if (EsisteTabella(QStringLiteral("tbl_file_res"), false) && !VerificaIndici())
        return TConclusione::Fallita;
    // Comes after VerificaIndici on purpose: a plain index is made only for a loaded table that
    // still has none.
    for (const QString &t : tabelle)
        if (!EsisteIndice(t) && !CreaIndice(t))
            return TConclusione::Fallita;
    VerificaVincoliTabelle();
    const QString database = GetNomeDatabase();
    attesa.Riga(2, QStringLiteral("Ricostruzione indici database ") + database + QStringLiteral(" in corso.."));
    // The rebuild goes over the archive's tables, not just the loaded ones, and one failure is
    // enough to give up the whole load, since the commit has not happened yet.
    const QStringList tutte = tabelleDaCopiare();
    for (int i = 0; i < tutte.size(); ++i) {
        attesa.Riga(3, QStringLiteral("Tabella: ") + tutte[i]);
        attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(tutte.size()));
        if (EsisteIndice(tutte[i]) && !RebuildIndice(tutte[i]))
            return TConclusione::Fallita;
    }
    if (!livello.Consolida())
        return TConclusione::Fallita;
    // The level must be closed before the shrink: SQLite, for one, refuses VACUUM inside a
    // transaction. From here on the data are committed, so a failure can no longer be reported as
    // Fallita.
    livello.Fine();
    attesa.Riga(2, QStringLiteral("Compressione database ") + database + QStringLiteral(" in corso.."));
    return ShrinkDatabase() ? TConclusione::Completata : TConclusione::SenzaCompressione;
}

// The final message of a restore or an import that reached its commit.
void messaggioFinale(const QString &testo, TConclusione esito)
{
    QStringList righe{testo, QStringLiteral("Per rendere effettive le impostazioni, è necessario uscire e rientrare nel programma")};
    if (esito == TConclusione::SenzaCompressione)
        righe << QString()
              << QStringLiteral("I dati sono stati salvati; la compressione del database non è riuscita e può essere ripetuta "
                                "dalla manutenzione degli archivi.");
    ViewMessaggio(righe, QString(), esito == TConclusione::Completata ? tmInformazione : tmAttenzione);
}

// An empty tabella stands for a failure that belongs to no single table, as when concludi fails;
// the line with the name is then left out.
void messaggioNonEseguito(bool restore, const QString &tabella)
{
    QStringList righe;
    // an embedded archive whose disk is full: said with its folder
    const TDBParams &p = UniDB->Parametri();
    if (p.Backend == TBackend::SQLite && !p.CartellaSQLite.isEmpty() && IsDiscoPieno(p.CartellaSQLite))
        righe << QStringLiteral("Spazio su disco esaurito nella cartella ") + p.CartellaSQLite + u'.';
    righe << (restore ? QStringLiteral("Il ripristino del database non è stato eseguito")
                      : QStringLiteral("L'importazione del database non è stata eseguita")) +
                 QStringLiteral(": nessun dato dell'archivio è stato modificato.");
    if (!tabella.isEmpty())
        righe << QStringLiteral("Tabella non caricata: ") + tabella;
    ViewMessaggio(righe, QString(), tmErrore);
}

// Runs a restore or an import under the full lock; its transaction level always ends (rolled back
// when not committed) before the lock is released.
bool sottoBloccoCompleto(const QString &nomeFunzione, const QString &infoLock, const std::function<bool()> &lavoro)
{
    // Without the lock the work is not started and EndLock must not be called.
    if (!StartLock(QString(), ltFull, infoLock, true))
        return false;
    bool esito = false;
    try {
        // The wait window and the transaction level are locals of lavoro, so they are destroyed on
        // leaving it, by return or by exception, before EndLock below. A level created outside
        // lavoro would break that order.
        esito = lavoro();
    } catch (...) {
        ViewEccezioneTesto(nomeFunzione, QString());
    }
    // Reached after an exception too, because the catch block reports it and does not throw again.
    EndLock(QString(), ltFull);
    return esito;
}

// The key by which an import matches a row of the file with a row of the table: key1 (with key2
// when the table has it) or else the table's first column.
QStringList chiaveTabella(const QStringList &colonne)
{
    // A table with key1, key2, valore is matched by key1 and key2; one with codice, nome by codice
    // alone. A key2 without key1 is not used. An empty list comes back only for a table without
    // columns.
    if (colonne.contains(QStringLiteral("key1"), Qt::CaseInsensitive)) {
        QStringList chiave{QStringLiteral("key1")};
        if (colonne.contains(QStringLiteral("key2"), Qt::CaseInsensitive))
            chiave << QStringLiteral("key2");
        return chiave;
    }
    return colonne.isEmpty() ? QStringList() : QStringList{colonne.first()};
}

// A key's values as the table compares them (texts without regard to case).
QString testoChiave(const QVariantList &valori)
{
    QStringList parti;
    // A null gets a mark of its own so that it differs from an empty text, and the separator keeps
    // ("a", "bc") apart from ("ab", "c"). Table and file values both pass through here; a change
    // for one side alone would make known rows look new.
    for (const QVariant &v : valori)
        parti << (v.isNull() ? QStringLiteral("\x01") : VariantToStrDef(v, QString()).toCaseFolded());
    return parti.join(QChar(0x1f));
}

// Adds to an existing table the file's rows whose key it does not hold yet; false after a report.
bool aggiungiRigheNuove(const QString &file, const QString &tabella, const QStringList &colonneTabella, qint64 &lette)
{
    const QStringList chiave = chiaveTabella(colonneTabella);
    if (chiave.isEmpty())
        return false;
    // The keys of the whole table are held in memory, so that each row of the file is checked
    // without a query. Rows already in the table are not updated, even when the file has other
    // values for them.
    QSet<QString> presenti;
    if (!ScorriQuery(QStringLiteral("select ") + chiave.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella,
                     [&](const TRigaQuery &r) {
                         QVariantList v;
                         for (int i = 0; i < r.FieldCount(); ++i)
                             v << r.Valore(i);
                         presenti.insert(testoChiave(v));
                         return true;
                     }))
        return false;
    // Positions in the file's rows: indici of the columns to insert, indiciChiave of the key
    // columns, in the order of chiave so that the texts match those read from the table.
    QList<int> indici, indiciChiave;
    QString sql;
    TTipoRifiutato rifiutato;
    lette = 0;
    try {
        const bool letto = LeggiRecordsetXMLARighe(
            file, rifiutato,
            [&](const TListaCampiDef &Campi) {
                QStringList nomi;
                for (int i = 0; i < Campi.size(); ++i) {
                    // Columns unknown to the table are dropped, and those the file lacks are left
                    // out of the insert. A file with key1, vecchia, note for a table with key1,
                    // note gives indici 0 and 2 and "insert into t (key1, note) values (?, ?)".
                    if (colonneTabella.contains(Campi[i].Nome, Qt::CaseInsensitive)) {
                        nomi << Campi[i].Nome;
                        indici << i;
                    }
                }
                for (const QString &k : chiave) {
                    const auto it = std::find_if(Campi.cbegin(), Campi.cend(),
                                                 [&](const TCampoDef &c) { return c.Nome.compare(k, Qt::CaseInsensitive) == 0; });
                    // Without its key column no row could be matched, so the import stops; the
                    // exception is reported by the last catch block with the file and the table.
                    if (it == Campi.cend())
                        throw EEccezione(QStringLiteral("Il file non ha la colonna chiave ") + k + QStringLiteral(" della tabella ") + tabella);
                    indiciChiave << static_cast<int>(it - Campi.cbegin());
                }
                sql = QStringLiteral("insert into ") + tabella + QStringLiteral(" (") + nomi.join(QStringLiteral(", ")) +
                      QStringLiteral(") values (") + QStringList(nomi.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                      QLatin1Char(')');
            },
            [&](QVariantList &&Riga) {
                // Counts the rows that are skipped too, because the caller compares the number
                // with the summary's. A file of 100 rows with 30 keys already present gives 100,
                // although 70 are inserted.
                ++lette;
                QVariantList k;
                for (int i : std::as_const(indiciChiave))
                    k << Riga[i];
                // a key the table holds, or one the file gave already, is not added again
                const QString chiaveRiga = testoChiave(k);
                if (presenti.contains(chiaveRiga))
                    return;
                presenti.insert(chiaveRiga);
                QVariantList valori;
                for (int i : std::as_const(indici))
                    valori << Riga[i];
                // The row callback has no result, so an exception is the way to stop the reading
                // at the first failed insert. The false answer then makes the caller give up the
                // whole import.
                if (!EseguiSQLValori(sql, valori, {}, QString(), true))
                    throw EAbort();
            });
        // False means a column type that the reader refused; rifiutato holds the field and the
        // type for the message.
        if (!letto) {
            ViewMessaggio({QStringLiteral("Tipo non trovato:"), QStringLiteral("Nome campo: ") + rifiutato.Campo,
                           QStringLiteral("DataType: ") + rifiutato.Tipo, QStringLiteral("Nome file XML: ") + file},
                          QString(), tmErrore);
            return false;
        }
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (...) {
        ViewEccezione(QStringLiteral("ImportaDatabaseInXML"), {QStringLiteral("Nome file XML: ") + file, QStringLiteral("Nome tabella: ") + tabella});
        return false;
    }
}

QString chiediCartella()
{
    QString cartella;
    GetSelDirectory(QString(), QString(), cartella);
    return cartella;
}

} // namespace

void ProgressoXML(const QString &Descr, int Position, int Max)
{
    // Outside an operation, or when the window could not be created, progress is simply dropped.
    if (!finestraXML)
        return;
    QString testo = Descr;
    if (Max > 0) {
        // Position 0 is handled apart because it would be a divisor. For 25 of 200 the result is
        // 100 / (200 / 25) = 12.5, which nearbyint in its default mode rounds to the even 12.
        const double percento = (Position == 0) ? 0.0 : 100.0 / (static_cast<double>(Max) / Position);
        // A Max of -1 means that the total is unknown, so the plain count is shown; for 0 the text
        // stays without a number.
        testo += QLatin1Char(' ') + QString::number(static_cast<int>(std::nearbyint(percento))) + QLatin1Char('%');
    } else if (Max == -1) {
        testo += QLatin1Char(' ') + QString::number(Position) + QStringLiteral(" elementi ");
    }
    finestraXML->ImpostaRiga(5, testo);
}

bool BackupDatabaseInXMLCartella(const QString &Cartella)
{
    QString cartella = Cartella;
    if (!UniDB || !UniDB->Connesso() || !cartellaValida(cartella))
        return false;
    // Serves as both the list for the message and the stop signal: once it holds a name, the loop
    // writes no further table.
    QStringList fallite;
    QStringList scritti;
    QString motivo;
    const QString database = GetNomeDatabase();
    // a backup that did not finish leaves none of its files: they would look like a backup
    const auto rimuoviScritti = [&] {
        for (const QString &f : std::as_const(scritti))
            QFile::remove(f);
    };
    try {
        TAttesaXML attesa(QStringLiteral("Backup database: ") + database + QStringLiteral(" in corso..."));
        const QStringList tabelle = tabelleDaCopiare();
        if (tabelle.isEmpty())
            return false;
        // The time is taken once, so the files and the summary carry the same 14 digits, without
        // which leggiFileBackup would refuse the folder as mixed.
        TRiepilogo riepilogo{database, (PrgConf.AppInfo.Sigla + u' ' + QString::number(AnnoEdizione)).trimmed(),
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")), {}};
        for (int i = 0; i < tabelle.size(); ++i) {
            passaMessaggi(i);
            const QString &t = tabelle[i];
            // once a table is missing the backup is lost: the others are named, not written
            if (!fallite.isEmpty()) {
                fallite << t;
                continue;
            }
            attesa.Riga(2, QStringLiteral("Tabella: ") + t);
            attesa.Riga(3, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(tabelle.size()));
            const QString file = cartella + database + QLatin1Char('@') + riepilogo.Data + QLatin1Char('@') + t + QStringLiteral(".xml");
            TTabellaRiepilogo voce{t, 0, 0, {}};
            const bool scritto = TabellaToXML(t, file, true, &voce.Righe);
            // Noted even when the export failed, so that a half-written file is removed with the
            // others.
            if (QFileInfo::exists(file))
                scritti << file;
            // Size and digest are read from the file on disk right after its export, and the table
            // enters the summary only if both steps succeed.
            if (!scritto || !impronta(file, voce.Byte, voce.Impronta))
                fallite << t;
            else
                riepilogo.Tabelle << voce;
        }
        // Last, and only when every table is in its file: the summary that says the backup is whole,
        // then read back from the disk with every file it names.
        if (fallite.isEmpty()) {
            const QString nome = nomeRiepilogo(cartella, database, riepilogo.Data);
            // Added before the writing, so that a summary left incomplete by an exception is
            // removed too.
            scritti << nome;
            scriviRiepilogo(nome, riepilogo);
            // When the read-back fails, the first table's name is added just to make fallite
            // non-empty; the message then shows motivo in place of the table names.
            if (!verificaBackupScritto(nome, riepilogo, cartella, motivo))
                fallite << riepilogo.Tabelle.value(0).Tabella;
        }
    } catch (...) {
        rimuoviScritti();
        ViewEccezioneTesto(QStringLiteral("BackupDatabaseInXML"), QString());
        return false;
    }
    // A backup that misses a table is not a backup: the tables left out are named.
    if (!fallite.isEmpty()) {
        rimuoviScritti();
        QStringList righe{QStringLiteral("Backup del database ") + database + QStringLiteral(" in formato XML non riuscito: ") +
                          QStringLiteral("nessun file del backup è rimasto nella cartella ") + cartella};
        if (!motivo.isEmpty())
            righe << QStringLiteral("Il backup riletto dal disco non è quello scritto: ") + motivo;
        else
            righe << QStringLiteral("Tabelle non salvate:") << fallite;
        ViewMessaggio(righe, QString(), tmErrore);
        return false;
    }
    ViewMessaggioTesto(QStringLiteral("Backup del database ") + database + QStringLiteral(" in formato XML completato"), QString(),
                       tmInformazione);
    return true;
}

bool RestoreDatabaseInXMLCartella(const QString &Cartella)
{
    QString cartella = Cartella;
    if (!UniDB || !UniDB->Connesso() || !cartellaValida(cartella))
        return false;
    const QString database = GetNomeDatabase();
    return sottoBloccoCompleto(QStringLiteral("RestoreDatabaseInXML"), QStringLiteral("Ripristino del database XML in corso..."), [&] {
        TAttesaXML attesa(QStringLiteral("Ripristino del database: ") + database + QStringLiteral(" in corso..."));
        QList<TFileXML> file;
        TRiepilogo riepilogo;
        if (!preparaCaricamento(cartella, attesa, file, riepilogo, QStringLiteral("Continuare con il restore del database "), true))
            return false;
        // Opened after the user's answer, so that no transaction waits on a question. Each "return
        // false" below leaves without a commit, and the tables dropped so far come back.
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        // Only the tables the backup holds are replaced: any other table of the archive stays.
        attesa.Riga(2, QStringLiteral("Eliminazione tabelle in corso..."));
        const QStringList esistenti = tabelleDaCopiare();
        for (int i = 0; i < esistenti.size(); ++i) {
            if (righeAttese(riepilogo, esistenti[i]) < 0)
                continue;
            attesa.Riga(3, QStringLiteral("Tabella: ") + esistenti[i]);
            attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(esistenti.size()));
            if (!EliminaTabella(esistenti[i])) {
                messaggioNonEseguito(true, esistenti[i]);
                return false;
            }
        }
        attesa.Riga(2, QStringLiteral("Importazione file xml in corso..."));
        QStringList caricate;
        for (int i = 0; i < file.size(); ++i) {
            passaMessaggi(i);
            attesa.Riga(3, QStringLiteral("Caricamento file xml: ") + file[i].Percorso);
            attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(file.size()));
            attesa.Riga(5, QString());
            qint64 righe = -1;
            // righe starts at -1, so a load that gives no count can't pass for a good one. A file
            // with 120 rows in the summary of which 119 were loaded undoes the whole restore.
            if (!XMLToTabella(file[i].Percorso, file[i].Tabella, ProgressoXML, &righe) ||
                righe != righeAttese(riepilogo, file[i].Tabella)) {
                messaggioNonEseguito(true, file[i].Tabella);
                return false;
            }
            caricate << file[i].Tabella;
        }
        const TConclusione esito = concludi(caricate, attesa, livello);
        if (esito == TConclusione::Fallita) {
            messaggioNonEseguito(true, QString());
            return false;
        }
        messaggioFinale(QStringLiteral("Restore del database ") + database + QStringLiteral(" in formato XML completato"), esito);
        // True also when just the shrink failed: the data are committed and messaggioFinale has
        // told the user.
        return true;
    });
}

bool ImportaDatabaseInXMLCartella(const QString &Cartella)
{
    QString cartella = Cartella;
    if (!UniDB || !UniDB->Connesso() || !cartellaValida(cartella))
        return false;
    const QString database = GetNomeDatabase();
    return sottoBloccoCompleto(QStringLiteral("ImportaDatabaseInXML"), QStringLiteral("Importazione database xml in corso..."), [&] {
        TAttesaXML attesa(QStringLiteral("Importazione database: ") + database + QStringLiteral(" in corso..."));
        QList<TFileXML> file;
        TRiepilogo riepilogo;
        if (!preparaCaricamento(cartella, attesa, file, riepilogo, QStringLiteral("Importare il database "), false))
            return false;
        // One transaction for the whole import: a table that does not load leaves nothing of any.
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        const QString descrizione = descrizioneBackup(file[0]);
        attesa.Riga(2, QStringLiteral("Importazione file xml in corso..."));
        // The tables this import creates. They alone are passed to concludi as needing new
        // indexes; the others keep the ones they have, which are rebuilt there.
        QStringList create;
        for (int i = 0; i < file.size(); ++i) {
            passaMessaggi(i);
            const QString &t = file[i].Tabella;
            attesa.Riga(3, QStringLiteral("Caricamento file xml: ") + file[i].Percorso);
            attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(file.size()));
            const qint64 attese = righeAttese(riepilogo, t);
            qint64 righe = -1;
            bool caricata = false;
            if (!EsisteTabella(t, false)) {
                caricata = XMLToTabella(file[i].Percorso, t, ProgressoXML, &righe);
                create << t;
            } else {
                const auto colonne = GetListaNomeCampi(t);
                attesa.Riga(5, QStringLiteral("Aggiorna tabella: ") + t);
                // If the columns can't be read, caricata stays false and the import ends, because
                // without them neither the key nor the insert can be made.
                caricata = colonne && aggiungiRigheNuove(file[i].Percorso, t, *colonne, righe);
            }
            // Without a summary attese is -1 and only the success of the load counts. For an
            // existing table righe is the number of rows read, not inserted, so rows already
            // present do not make the test fail.
            if (!caricata || (attese >= 0 && righe != attese)) {
                messaggioNonEseguito(false, t);
                return false;
            }
        }
        const TConclusione esito = concludi(create, attesa, livello);
        if (esito == TConclusione::Fallita) {
            messaggioNonEseguito(false, QString());
            return false;
        }
        messaggioFinale(QStringLiteral("Importazione database ") + descrizione + QStringLiteral(" in formato XML completato"), esito);
        return true;
    });
}

void BackupDatabaseInXML()
{
    // An empty text means that no folder was chosen: nothing starts and no message appears.
    const QString cartella = chiediCartella();
    if (!cartella.isEmpty())
        BackupDatabaseInXMLCartella(cartella);
}

void RestoreDatabaseInXML()
{
    const QString cartella = chiediCartella();
    // The folder is passed on as chosen; the called routine adds the separator, checks that it
    // exists and shows the messages.
    if (!cartella.isEmpty())
        RestoreDatabaseInXMLCartella(cartella);
}

void ImportaDatabaseInXML()
{
    const QString cartella = chiediCartella();
    // The result is not used here: a caller that needs to know whether the import succeeded must
    // call the routine with the folder directly.
    if (!cartella.isEmpty())
        ImportaDatabaseInXMLCartella(cartella);
}
