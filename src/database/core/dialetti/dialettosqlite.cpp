#include "database/core/dialetti/dialettosqlite.h"

#include "database/core/connessione/erroredb.h"
#include "foundation/core/configurazione/infosistema.h"
#include "foundation/core/file/scritturadisco.h"
#include "foundation/core/valori/decimale.h"

#include <QCollator>
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QSysInfo>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool soloLettereECifre(const unsigned char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z')))
            return false;
    return true;
}

// The order of the PostgreSQL archives' collation (ICU root, case ignored, accents kept), so
// both backends sort and compare alike. Texts of plain ASCII letters and digits, the common
// case of codes, take a byte loop that gives the same order.
int confrontaCI(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    if (soloLettereECifre(a, n1) && soloLettereECifre(b, n2)) {
        const int n = qMin(n1, n2);
        for (int i = 0; i < n; ++i) {
            const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
            const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
            if (ca != cb)
                return ca - cb;
        }
        return n1 - n2;
    }
    thread_local const QCollator collatore = [] {
        QCollator c{QLocale(QLocale::Italian, QLocale::Italy)};  // no tailoring: the root order
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collatore.compare(QString::fromUtf8(reinterpret_cast<const char *>(a), n1),
                             QString::fromUtf8(reinterpret_cast<const char *>(b), n2));
}

bool corrisponde(QStringView testo, QStringView modello, QChar escape)
{
    qsizetype t = 0, m = 0, tStella = -1, mStella = -1;
    while (t < testo.size()) {
        if (m < modello.size() && !escape.isNull() && modello[m] == escape && m + 1 < modello.size()) {
            if (modello[m + 1] == testo[t]) {
                m += 2;
                ++t;
                continue;
            }
        } else if (m < modello.size() && modello[m] == u'%') {
            mStella = ++m;
            tStella = t;
            continue;
        } else if (m < modello.size() && (modello[m] == u'_' || modello[m] == testo[t])) {
            ++m;
            ++t;
            continue;
        }
        if (mStella < 0)
            return false;
        m = mStella;
        t = ++tStella;
    }
    while (m < modello.size() && modello[m] == u'%')
        ++m;
    return m == modello.size();
}

// LIKE ignoring case on every letter (SQLite's own folds ASCII only).
void funzioneLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *pm = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto *pt = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    if (!pm || !pt) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const auto *pe = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
        const QString e = pe ? QString::fromUtf8(pe) : QString();
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    const QString modello = QString::fromUtf8(pm, sqlite3_value_bytes(argv[0])).toCaseFolded();
    const QString testo = QString::fromUtf8(pt, sqlite3_value_bytes(argv[1])).toCaseFolded();
    sqlite3_result_int(ctx, corrisponde(testo, modello, escape) ? 1 : 0);
}

// A text of SQLite as a decimal, rounded to Cifre decimals.
std::optional<TDecimale> decimaleDaTesto(const void *testo, int n, int cifre = TDecimale::Decimali,
                                         TDecimale::TLettura *esito = nullptr)
{
    return TDecimale::LeggiTesto(QString::fromUtf8(static_cast<const char *>(testo), n), cifre, esito);
}

std::optional<TDecimale> decimaleDaValore(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return TDecimale(static_cast<qint64>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return TDecimale::DaDoubleBreve(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return decimaleDaTesto(sqlite3_value_text(v), sqlite3_value_bytes(v));
    default:
        return std::nullopt;
    }
}

// Texts of exact decimals compared as numbers (a text that is not one sorts after, as itself).
int confrontaDEC(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto a = decimaleDaTesto(p1, n1);
    const auto b = decimaleDaTesto(p2, n2);
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a || b)
        return a ? -1 : 1;
    const int c = std::memcmp(p1, p2, static_cast<size_t>(qMin(n1, n2)));
    return c != 0 ? c : n1 - n2;
}

// redditi_decimale(x, precision, scale): x is a decimal text within the column's format, every
// digit of it held by the scale.
void funzioneDecimale(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int precisione = sqlite3_value_int(argv[1]);
    const int scala = sqlite3_value_int(argv[2]);
    TDecimale::TLettura esito = TDecimale::TLettura::NonNumero;
    const auto d = sqlite3_value_type(argv[0]) == SQLITE_TEXT
                       ? decimaleDaTesto(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), scala, &esito)
                       : std::nullopt;
    sqlite3_result_int(ctx, d && esito == TDecimale::TLettura::Esatta && d->CifreIntere() <= precisione - scala ? 1 : 0);
}

// sum, total and avg exact on decimals: each value is the decimal it stands for (a double by its
// shortest text), added without binary rounding. A value or a total beyond the range of TDecimale
// fails the statement rather than count as 0.
struct TSomma {
    TDecimale Totale;
    qint64 Numero = 0;
    bool SoloInteri = true;
    bool FuoriScala = false;
};

// The aggregate's memory holds only a pointer: SQLite does not align it for the decimal.
TSomma *somma(sqlite3_context *ctx, bool crea)
{
    auto **p = static_cast<TSomma **>(sqlite3_aggregate_context(ctx, crea ? static_cast<int>(sizeof(TSomma *)) : 0));
    if (!p)
        return nullptr;
    if (!*p && crea)
        *p = new TSomma();
    return *p;
}

void passoSomma(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    TSomma *s = somma(ctx, true);
    if (!s)
        return;
    auto d = decimaleDaValore(argv[0]);
    if (!d)
        d = TDecimale::DaDoubleBreve(sqlite3_value_double(argv[0]));
    s->SoloInteri = s->SoloInteri && sqlite3_value_type(argv[0]) == SQLITE_INTEGER;
    ++s->Numero;
    if (!d || s->FuoriScala) {
        s->FuoriScala = true;
        return;
    }
    try {
        s->Totale += *d;
    } catch (const EEccezione &) {
        s->FuoriScala = true;
    }
}

void risultatoDecimale(sqlite3_context *ctx, const TDecimale &d)
{
    if (d.CifreSignificative() <= 15) {
        sqlite3_result_double(ctx, d.ToDouble());
        return;
    }
    const QByteArray t = d.TestoPunto().toLatin1();
    sqlite3_result_text(ctx, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

void fineSomma(sqlite3_context *ctx, bool totale)
{
    std::unique_ptr<TSomma> s(somma(ctx, false));
    if (!s || s->Numero == 0) {
        if (totale)
            sqlite3_result_double(ctx, 0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    if (s->FuoriScala) {
        sqlite3_result_error(ctx, "decimal sum out of range", -1);
        return;
    }
    if (!totale && s->SoloInteri) {
        if (const auto i = s->Totale.Intero()) {
            sqlite3_result_int64(ctx, *i);
            return;
        }
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    risultatoDecimale(ctx, s->Totale);
}

void fineMedia(sqlite3_context *ctx)
{
    std::unique_ptr<TSomma> s(somma(ctx, false));
    if (!s || s->Numero == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->FuoriScala) {
        sqlite3_result_error(ctx, "decimal sum out of range", -1);
        return;
    }
    sqlite3_result_double(ctx, s->Totale.ToDouble() / static_cast<double>(s->Numero));
}

// Whether the archive's file was deleted, renamed or replaced since the connection opened it.
bool archivioSpostato(sqlite3 *h)
{
    int spostato = 0;
    return sqlite3_file_control(h, "main", SQLITE_FCNTL_HAS_MOVED, &spostato) == SQLITE_OK && spostato != 0;
}

// A commit into a file no longer under the archive's name would land where nobody opens it again:
// it is turned into a rollback (SQLITE_CONSTRAINT_COMMITHOOK), so such a save is never told done.
int rifiutaCommitSpostato(void *h)
{
    return archivioSpostato(static_cast<sqlite3 *>(h)) ? 1 : 0;
}

sqlite3 *maniglia(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QString clausolaCheck(const TCampoDef &c)
{
    const QString n = c.Nome;
    int precisione = 0, scala = 0;
    switch (c.Tipo) {
    case tcText:
        return QStringLiteral(" check (%1 is null or length(%1) <= %2)").arg(n).arg(c.Size);
    case tcExtended:
        PrecisioneScalaTipoCampo(c.Tipo, precisione, scala);
        return QStringLiteral(" check (%1 is null or (typeof(%1) = 'text' and redditi_decimale(%1, %2, %3)))")
            .arg(n)
            .arg(precisione)
            .arg(scala);
    case tcFloat:
    case tcInteger:
    case tcPercent:
        PrecisioneScalaTipoCampo(c.Tipo, precisione, scala);
        return QStringLiteral(" check (%1 is null or (typeof(%1) in ('integer', 'real') and abs(%1) < 1e%2))")
            .arg(n)
            .arg(precisione - scala);
    case tcDate:
        return QStringLiteral(" check (%1 is null or (typeof(%1) = 'text' and date(%1) is %1))").arg(n);
    default:
        return QString();
    }
}

// A decimal of more digits than a double holds is kept as its exact text, compared as a number.
bool decimaleInTesto(TTipoCampo tipo)
{
    int precisione = 0, scala = 0;
    return PrecisioneScalaTipoCampo(tipo, precisione, scala) && precisione > 15;
}

} // namespace

QString TDialettoSQLite::FileArchivio(const TDBParams &params, const QString &nome)
{
    return QDir(params.CartellaSQLite).filePath(nome + QStringLiteral(".sqlite"));
}

namespace {

// The files SQLite makes beside an archive under names of its own, as the user is told of them.
struct TFileAccantoSQLite {
    QLatin1String Suffisso, Descrizione;
};
constexpr TFileAccantoSQLite FileAccantoSQLite[] = {
    {QLatin1String("-wal"), QLatin1String(", registro dell'archivio,")},
    {QLatin1String("-shm"), QLatin1String(", indice del registro dell'archivio,")},
    {QLatin1String("-journal"), QLatin1String(", giornale dell'archivio,")},
};

// A link of the user's own where SQLite keeps a file beside the archive: SQLite does not follow it.
constexpr int CollegamentoProprioAccanto = -1;

QString motivoFileNonAperto(int Codice)
{
    switch (Codice) {
    case ErroreCollegamentoAltrui:
        return QStringLiteral(" è un collegamento simbolico di un altro utente del computer, che può portare l'archivio su un file "
                              "non suo. Eliminare il collegamento o scegliere un'altra cartella.");
    case ErroreCollegamentoEsposto:
        return QStringLiteral(" è un collegamento simbolico in una cartella in cui altri utenti del computer possono sostituirlo con "
                              "uno proprio. Mettere al posto del collegamento il file stesso o scegliere un'altra cartella.");
    case CollegamentoProprioAccanto:
        return QStringLiteral(" è un collegamento simbolico, che l'archivio non segue. Eliminare il collegamento e riprovare.");
    default:
        return QStringLiteral(" non è un file ordinario.");
    }
}

} // namespace

QString TDialettoSQLite::FileDaAprire(const QString &File, const QString &Nome, TUsoFile Uso)
{
    const auto rifiuto = [&](const QString &file, QLatin1String descrizione, int codice, const QString &passo) {
        EErroreDatabase e = EErroreDatabase::DalDriver(
            codice == CollegamentoProprioAccanto ? passo : DettaglioErroreScrittura(passo, codice), QString(),
            QSqlError::ConnectionError);
        e.Spiega((Uso == TUsoFile::Blocchi
                      ? QStringLiteral("L'archivio dei blocchi di ") + Nome + QStringLiteral(" non è stato aperto: ")
                      : QStringLiteral("L'archivio ") + Nome + QStringLiteral(" non è stato aperto e non è stato modificato: ")) +
                 QStringLiteral("il file ") + QDir::toNativeSeparators(file) + descrizione + motivoFileNonAperto(codice));
        return e;
    };
    const auto rifiutato = [](int codice) {
        return codice == ErroreCollegamentoAltrui || codice == ErroreCollegamentoEsposto || codice == EISDIR;
    };
    TDestinazioneDisco archivio;
    QString passo;
    int codice = archivio.Trova(File, passo);
    // Made here in the folder found, not by SQLite after this check: a link put at the name
    // meanwhile makes it fail (EEXIST) and the name is found again.
    if (codice == 0 && Uso != TUsoFile::Archivio) {
        const int fd = ::openat(archivio.Cartella(), QFile::encodeName(archivio.Nome()).constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        else if (errno == EEXIST)
            codice = archivio.Trova(File, passo);
    }
    if (rifiutato(codice))
        throw rifiuto(File, {}, codice, passo);
    // a folder missing or closed to the user is SQLite's to tell, as for any archive
    if (codice != 0)
        return File;
    const QString trovato = archivio.Percorso();
    for (const TFileAccantoSQLite &accanto : FileAccantoSQLite) {
        const QString file = trovato + accanto.Suffisso;
        TDestinazioneDisco destinazione;
        int c = destinazione.Trova(file, passo);
        if (c == 0 && destinazione.Percorso() != file) {
            c = CollegamentoProprioAccanto;
            passo = QStringLiteral("lstat(") + file + QStringLiteral("): collegamento simbolico verso ") + destinazione.Percorso();
        }
        if (rifiutato(c) || c == CollegamentoProprioAccanto)
            throw rifiuto(file, accanto.Descrizione, c, passo);
    }
    return trovato;
}

void RegistraFunzioniSQLite(sqlite3 *h)
{
    sqlite3_create_collation(h, "CI", SQLITE_UTF8, nullptr, confrontaCI);
    sqlite3_create_collation(h, "DEC", SQLITE_UTF8, nullptr, confrontaDEC);
    sqlite3_create_function(h, "redditi_decimale", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, funzioneDecimale, nullptr,
                            nullptr);
    sqlite3_create_function(h, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, passoSomma,
                            [](sqlite3_context *ctx) { fineSomma(ctx, false); });
    sqlite3_create_function(h, "total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, passoSomma,
                            [](sqlite3_context *ctx) { fineSomma(ctx, true); });
    sqlite3_create_function(h, "avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, passoSomma, fineMedia);
    sqlite3_create_function(h, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, funzioneLike, nullptr, nullptr);
    sqlite3_create_function(h, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, funzioneLike, nullptr, nullptr);
}

void TDialettoSQLite::inizializza(QSqlDatabase &db) const
{
    sqlite3 *h = maniglia(db);
    if (!h)
        throw EErroreDatabase(QStringLiteral("Connessione SQLite non disponibile"));
    RegistraFunzioniSQLite(h);
    sqlite3_busy_timeout(h, m_attesaBlocco);
    // SQLite's codes whole: they tell a commit our hook refused, or a log index that could not
    // grow, from the other failures
    sqlite3_extended_result_codes(h, 1);
    if (db.databaseName() != QLatin1String(":memory:")) {
        EseguiDiretto(db, QStringLiteral("pragma journal_mode = wal"));
        // A save the program acknowledges is on the disk, as the server's is: the log is flushed
        // at each commit ("normal" flushes it only at a checkpoint, and a power cut loses every
        // save since). The lock store's connection, which need not outlive a crash, keeps "normal".
        EseguiDiretto(db, QStringLiteral("pragma synchronous = full"));
        sqlite3_commit_hook(h, rifiutaCommitSpostato, h);
    }
}

void TDialettoSQLite::ApriServer(QSqlDatabase &db, const TDBParams &params) const
{
    if (params.CartellaSQLite.isEmpty() || !QDir().mkpath(params.CartellaSQLite))
        throw EErroreDatabase(QStringLiteral("Cartella dell'archivio non disponibile: ") + params.CartellaSQLite);
    SelezionaArchivio(db, params, QString());
}

bool TDialettoSQLite::EsisteArchivio(QSqlDatabase &, const TDBParams &params, const QString &nome) const
{
    return QFileInfo::exists(FileArchivio(params, nome));
}

void TDialettoSQLite::CreaArchivio(QSqlDatabase &, const TDBParams &params, const QString &nome) const
{
    const QString connessione = QStringLiteral("crea-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlError errore;
    {
        QSqlDatabase nuovo = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connessione);
        nuovo.setDatabaseName(FileDaAprire(FileArchivio(params, nome), nome, TUsoFile::ArchivioNuovo));
        if (!nuovo.open()) {
            errore = nuovo.lastError();
        } else {
            QSqlQuery q(nuovo);
            if (!q.exec(QStringLiteral("pragma journal_mode = wal")))
                errore = q.lastError();
        }
        nuovo.close();
    }
    QSqlDatabase::removeDatabase(connessione);
    if (errore.isValid())
        throw EErroreDatabase(errore);
}

void TDialettoSQLite::EliminaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const
{
    const QString file = FileArchivio(params, nome);
    if (QFileInfo(db.databaseName()) == QFileInfo(file))
        throw EErroreDatabase(QStringLiteral("Impossibile eliminare il database in uso: ") + nome);
    if (!QFileInfo::exists(file))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + nome);
    for (const QString &f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        if (QFileInfo::exists(f) && !QFile::remove(f))
            throw EErroreDatabase(QStringLiteral("Impossibile eliminare il file: ") + f);
}

QStringList TDialettoSQLite::ListaArchivi(QSqlDatabase &, const TDBParams &params) const
{
    QStringList nomi;
    const QFileInfoList files = QDir(params.CartellaSQLite).entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
    for (const QFileInfo &f : files)
        nomi << f.completeBaseName();
    return nomi;
}

// An archive that cannot be opened because of its folder (read-only, or its disk full): said with
// the folder; the driver's text stays the technical detail.
class EArchivioNonApribile : public EErroreDatabase {
public:
    EArchivioNonApribile(const EErroreDatabase &e, QString spiegazione) : EErroreDatabase(e), m_spiegazione(std::move(spiegazione)) {}
    QString MessaggioUtente() const override { return m_spiegazione; }

private:
    QString m_spiegazione;
};

namespace {

QString testoPermessi(QFileDevice::Permissions p)
{
    static constexpr QFileDevice::Permission bit[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                                      QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                                      QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    QString t;
    for (int i = 0; i < 9; ++i)
        t += p.testFlag(bit[i]) ? QLatin1Char("rwx"[i % 3]) : QLatin1Char('-');
    return t;
}

// Why this account cannot write the archive, told before SQLite opens it: SQLite would open a file
// it cannot write for reading only, without a word, and make its log and the log's index with the
// file's permissions, so that every save fails, also after the permission is given back. None
// when the archive, its log and the log's index (where present) can be written.
std::optional<EArchivioNonApribile> archivioNonScrivibile(const QString &file, const QString &nome)
{
    const QString cartella = QFileInfo(file).absolutePath();
    const QString esito = QStringLiteral(": l'archivio ") + nome + QStringLiteral(" non può essere aperto e non è stato modificato.");
    const auto errore = [](const QString &f, const char *prova, int codice) {
        return EErroreDatabase::DalDriver(QStringLiteral("euidaccess(") + f + QStringLiteral(", ") + QLatin1String(prova) +
                                              QStringLiteral("): ") + QString::fromLocal8Bit(std::strerror(codice)),
                                          QString());
    };
    // the embedded archive serves one account of the computer: another one's is not shared
    const QFileInfo info(file);
    if (info.ownerId() != ::geteuid() && ::euidaccess(QFile::encodeName(file).constData(), R_OK | W_OK) != 0) {
        const int codice = errno;
        return EArchivioNonApribile(errore(file, "R_OK | W_OK", codice),
                                    QStringLiteral("L'archivio ") + nome + QStringLiteral(" nella cartella ") + cartella +
                                        QStringLiteral(" appartiene a un altro utente del computer (") + info.owner() +
                                        QStringLiteral(") e non è stato modificato. L'archivio interno serve un solo utente: "
                                                       "per lavorare in più persone usare il server dello studio (PostgreSQL)."));
    }
    for (const QString &f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
        if (::euidaccess(QFile::encodeName(f).constData(), W_OK) == 0 || errno == ENOENT)
            continue;
        const int codice = errno;
        if (codice == EROFS)
            return EArchivioNonApribile(errore(f, "W_OK", codice), QStringLiteral("La cartella dell'archivio ") + cartella +
                                                                       QStringLiteral(" è di sola lettura") + esito +
                                                                       QStringLiteral(" Renderla scrivibile (permessi o disco "
                                                                                      "condiviso) e riprovare."));
        const QFileInfo protetto(f);
        return EArchivioNonApribile(errore(f, "W_OK", codice),
                                    QStringLiteral("L'archivio ") + nome + QStringLiteral(" è di sola lettura: il file ") +
                                        QDir::toNativeSeparators(f) + QStringLiteral(" non può essere scritto dall'utente ") +
                                        NomeUtenteSistema() + QStringLiteral(" (permessi ") + testoPermessi(protetto.permissions()) +
                                        QStringLiteral(", proprietario ") + protetto.owner() + QStringLiteral(")") + esito +
                                        QStringLiteral(" Renderlo scrivibile (permessi del file) e riprovare."));
    }
    return std::nullopt;
}

} // namespace

void TDialettoSQLite::SelezionaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const
{
    const QString file = nome.isEmpty() ? QStringLiteral(":memory:") : FileDaAprire(FileArchivio(params, nome), nome);
    if (!nome.isEmpty() && !QFileInfo::exists(file))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + nome);
    if (!nome.isEmpty())
        if (const auto motivo = archivioNonScrivibile(file, nome))
            throw *motivo;
    db.close();
    db.setDatabaseName(file);
    try {
        if (!db.open())
            throw EErroreDatabase(db.lastError());
        inizializza(db);
    } catch (const EErroreDatabase &e) {
        if (nome.isEmpty())
            throw;
        // the failed call's own code: a log or its index that could not grow found no room
        sqlite3 *h = maniglia(db);
        const int sistema = h ? sqlite3_system_errno(h) : 0;
        // the archive's journal lives beside it: a folder that cannot be written keeps it closed
        const QString cartella = QFileInfo(file).absolutePath();
        const QString esito = QStringLiteral(": l'archivio ") + nome + QStringLiteral(" non può essere aperto e non è stato modificato.");
        if (::access(QFile::encodeName(cartella).constData(), W_OK) != 0 || !QFileInfo(file).isWritable())
            throw EArchivioNonApribile(e, QStringLiteral("La cartella dell'archivio ") + cartella + QStringLiteral(" è di sola lettura") +
                                              esito + QStringLiteral(" Renderla scrivibile (permessi o disco condiviso) e riprovare."));
        const QStorageInfo disco(cartella);
        if (e.DiscoPieno() || sistema == ENOSPC || sistema == EDQUOT ||
            (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < 64 * 1024))
            throw EArchivioNonApribile(e, QStringLiteral("Spazio su disco esaurito nella cartella ") + cartella + esito +
                                              QStringLiteral(" Liberare spazio sul disco e riprovare."));
        throw;
    }
}

bool TDialettoSQLite::EsisteTabella(QSqlDatabase &db, const QString &nome) const
{
    // A table of the schema the connection holds is there, as one of the catalogue read is: found
    // by its name in any case without a statement. A name not found there (another workstation
    // may have made it since), a view or a name of SQLite's own is looked for by the statement,
    // which reads the schema again when another connection changed it.
    if (sqlite3 *h = maniglia(db); h && !nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
        const QByteArray utf8 = nome.toUtf8();
        for (const char *schema : {"main", "temp"})
            if (sqlite3_table_column_metadata(h, schema, utf8.constData(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
                return true;
    }
    // the schema the connection holds in memory, looked up by name in any case, instead of a scan of
    // the text of every table's definition: the archive's tables and views, temporary tables
    return !LeggiRighe(db,
                       QStringLiteral("select 1 from pragma_table_list(?) where substr(name, 1, 7) <> 'sqlite_' "
                                      "and (schema = 'main' or (schema = 'temp' and type <> 'view'))"),
                       {nome})
                .isEmpty();
}

QStringList TDialettoSQLite::ListaTabelle(QSqlDatabase &db, const TDBParams &params, const QString &archivio) const
{
    const QString sql = QStringLiteral("select name from %1sqlite_master where type in ('table', 'view') "
                                       "and name not like 'sqlite!_%' escape '!' order by rowid");
    QStringList nomi;
    if (archivio.isEmpty() || QFileInfo(db.databaseName()) == QFileInfo(FileArchivio(params, archivio))) {
        for (const QVariantList &r : LeggiRighe(db, sql.arg(QString())))
            nomi << r[0].toString();
        return nomi;
    }
    if (!QFileInfo::exists(FileArchivio(params, archivio)))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    EseguiDiretto(db, QStringLiteral("attach database ? as redditi_altro"), {FileDaAprire(FileArchivio(params, archivio), archivio)});
    try {
        for (const QVariantList &r : LeggiRighe(db, sql.arg(QStringLiteral("redditi_altro."))))
            nomi << r[0].toString();
    } catch (...) {
        EseguiDiretto(db, QStringLiteral("detach database redditi_altro"));
        throw;
    }
    EseguiDiretto(db, QStringLiteral("detach database redditi_altro"));
    return nomi;
}

QList<TColonnaDb> TDialettoSQLite::ColonneTabella(QSqlDatabase &db, const QString &nome) const
{
    QList<TColonnaDb> colonne;
    const auto righe = LeggiRighe(db, QStringLiteral("select name, type from pragma_table_info(?) order by cid"), {nome});
    for (const QVariantList &r : righe)
        colonne << DescriviTipoDichiarato(r[0].toString(), r[1].toString());
    return colonne;
}

QStringList TDialettoSQLite::ListaTabelleBase(QSqlDatabase &db) const
{
    QStringList nomi;
    for (const QVariantList &r : LeggiRighe(db, QStringLiteral("select name from sqlite_master where type = 'table' "
                                                               "and name not like 'sqlite!_%' escape '!' order by rowid")))
        nomi << r[0].toString();
    return nomi;
}

QHash<QString, QList<TColonnaDb>> TDialettoSQLite::ColonneArchivio(QSqlDatabase &db) const
{
    QHash<QString, QList<TColonnaDb>> tabelle;
    const auto righe = LeggiRighe(db, QStringLiteral("select m.name, p.name, p.type from sqlite_master m join "
                                                     "pragma_table_info(m.name) p where m.type in ('table', 'view') "
                                                     "order by m.name, p.cid"));
    for (const QVariantList &r : righe)
        tabelle[r[0].toString().toLower()] << DescriviTipoDichiarato(r[1].toString(), r[2].toString());
    return tabelle;
}

std::optional<qint64> TDialettoSQLite::VersioneSchema(QSqlDatabase &db) const
{
    // the schema cookie of the file's header: every DDL of any connection moves it
    const auto righe = LeggiRighe(db, QStringLiteral("pragma schema_version"));
    if (righe.size() != 1 || righe[0].isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 versione = righe[0][0].toLongLong(&ok);
    return ok ? std::optional<qint64>(versione) : std::nullopt;
}

QStringList TDialettoSQLite::IndiciTabella(QSqlDatabase &db, const QString &nome) const
{
    QStringList nomi;
    for (const QVariantList &r : LeggiRighe(db, QStringLiteral("select name from pragma_index_list(?) where origin <> 'pk'"), {nome}))
        nomi << r[0].toString();
    return nomi;
}

QStringList TDialettoSQLite::ColonneConDefault(QSqlDatabase &db, const QString &nome) const
{
    QStringList nomi;
    for (const QVariantList &r :
         LeggiRighe(db, QStringLiteral("select name from pragma_table_info(?) where dflt_value is not null order by cid"), {nome}))
        nomi << r[0].toString();
    return nomi;
}

QString TDialettoSQLite::DefinizioneColonna(const TCampoDef &c, bool conDefault) const
{
    const QString testoVuoto = conDefault ? QStringLiteral(" default ''") : QString();
    switch (c.Tipo) {
    case tcText:
        return QStringLiteral("varchar(%1) collate CI").arg(c.Size) + testoVuoto + clausolaCheck(c);
    case tcMemo:
        return QStringLiteral("text collate CI") + testoVuoto;
    case tcDate:
        return QStringLiteral("date") + clausolaCheck(c);
    case tcUnknown:
        return QString();
    case tcBinario:
        return TipoBinario();
    default:
        if (decimaleInTesto(c.Tipo))
            return QStringLiteral("text ") + NomeTipoCampoSQL[c.Tipo] + QStringLiteral(" collate DEC") +
                   (conDefault ? QStringLiteral(" default '0'") : QString()) + clausolaCheck(c);
        return NomeTipoCampoSQL[c.Tipo] + (conDefault ? QStringLiteral(" default 0") : QString()) + clausolaCheck(c);
    }
}

bool TDialettoSQLite::ColonnaComeDefinita(const TColonnaDb &colonna, TTipoCampo tipo) const
{
    // Archives of older versions kept such decimals as numbers, which lose digits.
    return !decimaleInTesto(tipo) || colonna.Dichiarato.trimmed().startsWith(QLatin1String("text"), Qt::CaseInsensitive);
}

QString TDialettoSQLite::DefinizioneChiaveRiga(qint64) const
{
    return NomeChiaveRiga + QStringLiteral(" integer primary key autoincrement, ") + NomeVersioneRiga +
           QStringLiteral(" integer not null default 0");
}

QStringList TDialettoSQLite::DopoCreazioneSQL(const QString &tabella, bool temporanea, qint64 Inizio) const
{
    // The keys start where no earlier table of that name could have reached; every change of a
    // row made without moving its version moves it.
    const QString schema = temporanea ? QStringLiteral("temp.") : QString();
    return {QStringLiteral("insert into ") + schema + QStringLiteral("sqlite_sequence (name, seq) values ('%1', %2)").arg(tabella).arg(Inizio - 1),
            QStringLiteral("create ") + (temporanea ? QStringLiteral("temp ") : QString()) + QStringLiteral("trigger ") + tabella +
                QStringLiteral("_rv after update on ") + tabella + QStringLiteral(" for each row when new.") + NomeVersioneRiga +
                QStringLiteral(" = old.") + NomeVersioneRiga + QStringLiteral(" begin update ") + tabella + QStringLiteral(" set ") +
                NomeVersioneRiga + QStringLiteral(" = old.") + NomeVersioneRiga + QStringLiteral(" + 1 where ") + NomeChiaveRiga +
                QStringLiteral(" = old.") + NomeChiaveRiga + QStringLiteral("; end")};
}

namespace {

// SQLite cannot change a table's columns in place: the table is made again under a provisional
// name with the row key first, its rows copied (with their keys when it had them), then it takes
// the old name back with its indexes and the trigger of its version.
QStringList ricostruzione(const TDialettoSQLite &d, QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                          bool conDefault, qint64 inizio)
{
    QStringList definizioni, nomi;
    for (const TCampoDef &c : colonne) {
        definizioni << c.Nome + QLatin1Char(' ') + d.DefinizioneColonna(c, conDefault);
        nomi << c.Nome;
    }
    bool conChiave = false;
    for (const TColonnaDb &c : d.ColonneTabella(db, tabella))
        conChiave = conChiave || c.Nome.compare(NomeChiaveRiga, Qt::CaseInsensitive) == 0;
    QStringList copiati = nomi;
    if (conChiave)
        copiati = QStringList{NomeChiaveRiga, NomeVersioneRiga} + nomi;
    const QString appoggio = QStringLiteral("redditi_ricostruzione");
    QStringList sql = {QStringLiteral("drop table if exists ") + appoggio,
                       QStringLiteral("create table ") + appoggio + QStringLiteral(" (") + d.DefinizioneChiaveRiga(inizio) +
                           QStringLiteral(", ") + definizioni.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       QStringLiteral("insert into ") + appoggio + QStringLiteral(" (") + copiati.join(QStringLiteral(", ")) +
                           QStringLiteral(") select ") + copiati.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella,
                       QStringLiteral("drop table ") + tabella,
                       QStringLiteral("alter table ") + appoggio + QStringLiteral(" rename to ") + tabella};
    for (const QVariantList &r : LeggiRighe(db, QStringLiteral("select sql from sqlite_master where type = 'index' and "
                                                               "tbl_name = ? collate nocase and sql is not null"),
                                            {tabella}))
        sql << r[0].toString();
    QStringList dopo = d.DopoCreazioneSQL(tabella, false, inizio);
    if (conChiave)
        dopo.removeFirst();  // the keys copied keep the sequence beyond them
    return sql + dopo;
}

} // namespace

// SQLite keeps defaults in the table definition: the table is rebuilt with or without them.
QStringList TDialettoSQLite::DefaultSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                                       bool conDefault) const
{
    return ricostruzione(*this, db, tabella, colonne, conDefault, QDateTime::currentMSecsSinceEpoch() * 1000);
}

QStringList TDialettoSQLite::AggiungiChiaveRigaSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                                                  qint64 Inizio) const
{
    return ricostruzione(*this, db, tabella, colonne, true, Inizio);
}

QStringList TDialettoSQLite::RinominaIndiceSQL(QSqlDatabase &db, const QString &vecchio, const QString &nuovo,
                                              const QString &tabellaNuova) const
{
    const auto righe = LeggiRighe(db, QStringLiteral("select sql from sqlite_master where type = 'index' and name = ? "
                                                     "collate nocase and sql is not null"),
                                  {vecchio});
    if (righe.isEmpty())
        return {};
    // "create [unique] index <old> on <table> (<columns>)": same kind and columns, new names.
    const QString definizione = righe[0][0].toString();
    const qsizetype colonne = definizione.indexOf(u'(');
    const bool unico = definizione.startsWith(QLatin1String("create unique"), Qt::CaseInsensitive);
    return {QStringLiteral("drop index ") + vecchio,
            (unico ? QStringLiteral("create unique index ") : QStringLiteral("create index ")) + nuovo +
                QStringLiteral(" on ") + tabellaNuova + QLatin1Char(' ') + definizione.mid(colonne)};
}

QStringList TDialettoSQLite::RinominaTriggerSQL(QSqlDatabase &db, const QString &vecchia, const QString &nuova) const
{
    const QString vecchio = vecchia + QStringLiteral("_rv");
    if (LeggiRighe(db, QStringLiteral("select 1 from sqlite_master where type = 'trigger' and name = ? collate nocase"), {vecchio})
            .isEmpty())
        return {};
    return QStringList{QStringLiteral("drop trigger ") + vecchio} + DopoCreazioneSQL(nuova, false, 0).mid(1);
}

QVariant TDialettoSQLite::ValorePerDriver(const QVariant &v) const
{
    switch (v.typeId()) {
    case QMetaType::QDate: {
        if (v.isNull())
            return QVariant(QMetaType::fromType<QString>());
        const QDate d = v.toDate();
        const int anno = d.year(), mese = d.month(), giorno = d.day();
        if (anno < 0 || anno > 9999)
            return QVariant(d.toString(Qt::ISODate));
        const char16_t testo[10] = {char16_t(u'0' + anno / 1000),     char16_t(u'0' + anno / 100 % 10), char16_t(u'0' + anno / 10 % 10),
                                    char16_t(u'0' + anno % 10),       u'-',
                                    char16_t(u'0' + mese / 10),       char16_t(u'0' + mese % 10),       u'-',
                                    char16_t(u'0' + giorno / 10),     char16_t(u'0' + giorno % 10)};
        return QVariant(QString(reinterpret_cast<const QChar *>(testo), 10));
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        // An exact decimal as its text: a number column keeps it as a number, a column of more
        // than 15 digits as the exact text.
        if (v.metaType() == QMetaType::fromType<TDecimale>())
            return v.value<TDecimale>().TestoPunto();
        return v;
    }
}

bool TDialettoSQLite::IsErroreBlocco(const QString &codiceNativo, const QString &) const
{
    // A transaction whose snapshot another workstation has since overtaken can never write:
    // waiting does not help, the transaction fails.
    const int esteso = codiceNativo.toInt();
    if (esteso == SQLITE_BUSY_SNAPSHOT)
        return false;
    const int codice = esteso & 0xff;
    return codice == SQLITE_BUSY || codice == SQLITE_LOCKED;
}

bool TDialettoSQLite::IsErroreChiaveDuplicata(const QString &codiceNativo) const
{
    const int esteso = codiceNativo.toInt();
    return esteso == SQLITE_CONSTRAINT_UNIQUE || esteso == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool TDialettoSQLite::TransazioneAttiva(QSqlDatabase &db) const
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return true;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    return h && sqlite3_get_autocommit(h) == 0;
}

void TDialettoSQLite::IniziaTransazione(QSqlDatabase &db) const
{
    EseguiDiretto(db, QStringLiteral("begin immediate"));
    sqlite3 *h = maniglia(db);
    if (!h || db.databaseName() == QLatin1String(":memory:") || !archivioSpostato(h))
        return;
    EseguiDiretto(db, QStringLiteral("rollback"));
    const QFileInfo file(db.databaseName());
    throw EErroreDatabase(QStringLiteral("L'archivio ") + file.completeBaseName() + QStringLiteral(" non esiste più: il suo file ") +
                          QDir::toNativeSeparators(file.absoluteFilePath()) +
                          QStringLiteral(" è stato eliminato o sostituito mentre il programma lo usava: i dati non sono stati "
                                         "salvati."));
}

void TDialettoSQLite::ImpostaAttesaBlocco(QSqlDatabase &db, int millisecondi) const
{
    m_attesaBlocco = millisecondi;
    if (sqlite3 *h = maniglia(db))
        sqlite3_busy_timeout(h, millisecondi);
}

QDateTime TDialettoSQLite::DataOraServer(QSqlDatabase &) const
{
    return QDateTime::currentDateTime();
}

QString TDialettoSQLite::VersioneServer(QSqlDatabase &) const
{
    return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

QString TDialettoSQLite::VersioneClient() const
{
    return QString::fromLatin1(sqlite3_libversion());
}

QStringList TDialettoSQLite::ProprietaServer(QSqlDatabase &) const
{
    return {QStringLiteral("ProductName=SQLite"), QStringLiteral("ProductVersion=") + QString::fromLatin1(sqlite3_libversion()),
            QStringLiteral("Platform=") + QSysInfo::prettyProductName(),
            QStringLiteral("Language=Italiano")};
}

QList<TDialetto::TVistaServer> TDialettoSQLite::VisteServer() const
{
    // An embedded archive: the library and the settings of this connection stand for the server.
    return {
        {QStringLiteral("Versione"), QStringLiteral("select sqlite_version() as versione, sqlite_source_id() as sorgente")},
        {QStringLiteral("File databases"), QStringLiteral("select * from pragma_database_list")},
        {QStringLiteral("Opzioni di compilazione"), QStringLiteral("select * from pragma_compile_options")},
        {QStringLiteral("Impostazioni"),
         QStringLiteral("select (select journal_mode from pragma_journal_mode) as journal_mode, "
                        "(select synchronous from pragma_synchronous) as synchronous, "
                        "(select foreign_keys from pragma_foreign_keys) as foreign_keys, "
                        "(select encoding from pragma_encoding) as encoding, "
                        "(select page_size from pragma_page_size) as page_size, "
                        "(select page_count from pragma_page_count) as page_count, "
                        "(select freelist_count from pragma_freelist_count) as freelist_count, "
                        "(select cache_size from pragma_cache_size) as cache_size")},
        {QStringLiteral("Collazioni"), QStringLiteral("select * from pragma_collation_list")},
        {QStringLiteral("Data ora"), QStringLiteral("select datetime('now', 'localtime') as dataoraserver")},
    };
}

QString TDialettoSQLite::DirittiArchivio(QSqlDatabase &db) const
{
    const QFileInfo file(db.databaseName());
    if (db.databaseName() == QLatin1String(":memory:") || !file.exists())
        return {};
    // whoever may write the file, or replace it in its folder
    const QFileInfo cartella(file.absolutePath());
    QStringList chi;
    if (file.permission(QFile::WriteOwner) || cartella.permission(QFile::WriteOwner))
        chi << QStringLiteral("l'utente \"") + file.owner() + u'"';
    if (file.permission(QFile::WriteGroup) || cartella.permission(QFile::WriteGroup))
        chi << QStringLiteral("il gruppo \"") + cartella.group() + u'"';
    if (file.permission(QFile::WriteOther) || cartella.permission(QFile::WriteOther))
        chi << QStringLiteral("tutti gli utenti del sistema");
    return QStringLiteral("L'archivio è il file ") + QDir::toNativeSeparators(file.absoluteFilePath()) +
           QStringLiteral(": chi può scriverci lo cambia con qualunque strumento, account del programma compresi. Possono "
                          "scriverci: ") +
           (chi.isEmpty() ? QStringLiteral("nessuno") : chi.join(QStringLiteral(", "))) + u'.';
}

int TDialettoSQLite::IdProcesso(QSqlDatabase &) const
{
    return static_cast<int>(QCoreApplication::applicationPid());
}

int TDialettoSQLite::SpazioLibero(QSqlDatabase &, const TDBParams &params) const
{
    const QStorageInfo info(params.CartellaSQLite);
    return info.isValid() ? static_cast<int>(info.bytesAvailable() / (1024 * 1024)) : -1;
}
