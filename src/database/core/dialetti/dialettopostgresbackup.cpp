// Backups of the office archives: pg_dump and pg_restore of the archive's schema, started with an
// argument list (never a shell), the password handed over in a password file readable only by the
// user (never on the command line or in the environment). A copy is restored only after its table
// of contents was checked, and its rows go into the archive's own tables as data (copiapostgres.h).

#include "database/core/dialetti/dialettopostgres.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/backup/filebackup.h"
#include "database/core/dialetti/copiapostgres.h"
#include "database/core/dialetti/funzionipq.h"
#include "database/core/connessione/connessioneprivata.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/scritturafile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>

namespace {

// A field of libpq's password file: ":" and "\" escaped.
QString campoPassfile(const QString &testo)
{
    QString r = testo;
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    r.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return r;
}

// What a client program's failure means for the user, in Italian: NonFatto says what was not
// done; the program's own words stay the technical detail.
EErroreDatabase erroreClient(const QString &programma, const QString &errore, const QString &NonFatto, const TDBParams &p)
{
    EErroreDatabase e = EErroreDatabase::DalDriver(programma + QStringLiteral(": ") + errore, QString());
    QString causa;
    static const QRegularExpression diritto(QStringLiteral("permission denied for (\\w+) ([^\\s]+)"));
    if (const QRegularExpressionMatch m = diritto.match(errore); m.hasMatch()) {
        const QString ruolo = p.Username.isEmpty() ? QStringLiteral("di questa postazione") : u'"' + p.Username + u'"';
        causa = QStringLiteral("il ruolo ") + ruolo + QStringLiteral(" non ha sul server il diritto di leggere ") +
                (m.captured(1) == QLatin1String("table") ? QStringLiteral("la tabella ") : m.captured(1) + u' ') + m.captured(2) +
                QStringLiteral(". Il diritto va concesso dal ruolo proprietario dell'archivio, oppure l'operazione va eseguita "
                               "con quel ruolo.");
    } else if (errore.contains(QLatin1String("No space left on device"))) {
        causa = QStringLiteral("spazio su disco esaurito.");
    } else if (errore.contains(QLatin1String("could not connect")) || errore.contains(QLatin1String("connection to server"))) {
        causa = QStringLiteral("il server non risponde.");
    } else {
        causa = QStringLiteral("il programma ") + programma + QStringLiteral(" di PostgreSQL ha terminato con un errore.");
    }
    e.Spiega(NonFatto + QStringLiteral(": ") + causa);
    return e;
}

// Runs a client program of PostgreSQL against the parameters' server; raises with what was not
// done (NonFatto) and why when it fails.
void eseguiClient(const QString &programma, QStringList argomenti, const TDBParams &p, const QString &NonFatto)
{
    const QString eseguibile = QStandardPaths::findExecutable(programma);
    if (eseguibile.isEmpty())
        throw EErroreDatabase(QStringLiteral("Programma non trovato: ") + programma);
    if (!p.Server.isEmpty())
        argomenti << QStringLiteral("--host=") + p.Server;
    if (p.Porta > 0)
        argomenti << QStringLiteral("--port=") + QString::number(p.Porta);
    if (!p.Username.isEmpty())
        argomenti << QStringLiteral("--username=") + p.Username;
    argomenti << QStringLiteral("--no-password");
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("PGPASSWORD"));
    ambiente.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("60"));
    // the same protection as the program's own connection
    const QString modo = TDialettoPostgres::ModoTLSEffettivo(p);
    if (!modo.isEmpty())
        ambiente.insert(QStringLiteral("PGSSLMODE"), modo);
    if (modo.startsWith(QLatin1String("verify")) && !p.CertificatoCA.isEmpty())
        ambiente.insert(QStringLiteral("PGSSLROOTCERT"), p.CertificatoCA);
    // QTemporaryFile creates its file with mode 0600, in this run's own folder, which the next start
    // clears if this run is killed.
    QTemporaryFile passfile(CartellaTempEsecuzione() + QStringLiteral("credenziali-XXXXXX"));
    if (!p.Password.isEmpty()) {
        if (!passfile.open())
            throw EErroreDatabase(QStringLiteral("Impossibile creare il file delle credenziali"));
        const QByteArray riga = (QStringLiteral("*:*:*:*:") + campoPassfile(p.Password) + QLatin1Char('\n')).toUtf8();
        errno = 0;
        if (passfile.write(riga) != riga.size() || !passfile.flush())
            throw EErroreScrittura(passfile.fileName(), errno != 0 ? errno : EIO, QStringLiteral("write"));
        ambiente.insert(QStringLiteral("PGPASSFILE"), passfile.fileName());
    }
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setProgram(eseguibile);
    processo.setArguments(argomenti);
    processo.start();
    if (!processo.waitForStarted(30000))
        throw EErroreDatabase(QStringLiteral("Impossibile avviare: ") + programma);
    // The program may run for a while: the windows keep painting meanwhile. The events handled may
    // be the program's end itself, after which waiting answers false at once: test the state.
    while (processo.state() != QProcess::NotRunning && !processo.waitForFinished(200))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw erroreClient(programma, QString::fromLocal8Bit(processo.readAllStandardError()).trimmed(), NonFatto, p);
}

// The end of a program that read a copy: stopped by a signal (killed, or crashed) it is not the
// copy's fault and says so (EProgrammaFermato); an error of its own raises with its words.
void controllaFineClient(QProcess &processo, const QString &programma)
{
    const QString errore = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
    if (processo.exitStatus() != QProcess::NormalExit)
        throw EProgrammaFermato(QStringLiteral("Il programma ") + programma +
                                    QStringLiteral(" di PostgreSQL si è fermato prima di finire (fermato dal sistema o da un altro programma)."),
                                programma + QStringLiteral(": terminato da un segnale") + (errore.isEmpty() ? QString() : QStringLiteral(": ") + errore));
    if (processo.exitCode() != 0)
        throw EErroreDatabase(programma + QStringLiteral(": ") + (errore.isEmpty() ? QStringLiteral("codice di uscita ") + QString::number(processo.exitCode()) : errore));
}

// Starts a client program that needs no server (reading a backup copy).
void avviaClientLocale(QProcess &processo, const QString &programma, const QStringList &argomenti)
{
    const QString eseguibile = QStandardPaths::findExecutable(programma);
    if (eseguibile.isEmpty())
        throw EErroreDatabase(QStringLiteral("Programma non trovato: ") + programma);
    processo.start(eseguibile, argomenti);
    if (!processo.waitForStarted(30000))
        throw EErroreDatabase(QStringLiteral("Impossibile avviare: ") + programma);
}

// What a copy said of itself grew past the bytes a restore takes of it: refused, naming the limit.
[[noreturn]] void rifiutaOltreIlLimite(const QString &cosa, qint64 massimo)
{
    throw EBackupRifiutato({QStringLiteral("Il file di backup contiene ") + cosa + QStringLiteral(" più grande di ") +
                                QString::number(massimo / (1024 * 1024)) +
                                QStringLiteral(" MB, il massimo che il ripristino accetta: il ripristino non è stato eseguito."),
                            QStringLiteral("L'archivio non è stato modificato.")});
}

// Runs a client program that needs no server (reading a backup copy) and gives what it printed,
// at most Massimo bytes (beyond, the copy is refused: Cosa says what it printed); raises with its
// message.
QByteArray eseguiLocale(const QString &programma, const QStringList &argomenti, qint64 Massimo, const QString &Cosa)
{
    QProcess processo;
    QByteArray uscita;
    bool oltre = false;
    QObject::connect(&processo, &QProcess::readyReadStandardOutput, [&] {
        uscita += processo.readAllStandardOutput();
        if (uscita.size() > Massimo && !oltre) {
            oltre = true;
            processo.kill();
        }
    });
    avviaClientLocale(processo, programma, argomenti);
    while (processo.state() != QProcess::NotRunning && !processo.waitForFinished(200))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    uscita += processo.readAllStandardOutput();
    if (oltre || uscita.size() > Massimo)
        rifiutaOltreIlLimite(Cosa, Massimo);
    controllaFineClient(processo, programma);
    return uscita;
}

// The standard output of a running program read as a device: a read waits for the program's data,
// the windows painting meanwhile, and the device ends with the program.
class TUscitaProgramma : public QIODevice {
public:
    explicit TUscitaProgramma(QProcess &Processo) : m_processo(Processo)
    {
        m_processo.setReadChannel(QProcess::StandardOutput);
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override
    {
        return QIODevice::atEnd() && m_processo.bytesAvailable() == 0 && m_processo.state() == QProcess::NotRunning;
    }

protected:
    qint64 readData(char *dati, qint64 massimo) override
    {
        for (;;) {
            if (m_processo.bytesAvailable() > 0)
                return m_processo.read(dati, massimo);
            if (m_processo.state() == QProcess::NotRunning)
                return -1;
            if (!m_processo.waitForReadyRead(200))
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QProcess &m_processo;
};

// The computer of a session as pg_stat_activity shows it: its name or address; through the local
// socket, the server itself; empty where the server does not show it to this role.
QString computerSessionePostgres(const QString &computer, const QVariant &porta)
{
    return computer.isEmpty() && !porta.isNull() && porta.toInt() == -1 ? QStringLiteral("collegamento locale al server") : computer;
}

// The sessions that hold a lock on a table of the schema (a workstation inside its save), with
// their role, computer and program, since when they are connected and since when their transaction
// is open.
QList<TTitolareArchivio> titolariSchema(QSqlDatabase &db, const QString &schema)
{
    QList<TTitolareArchivio> titolari;
    for (const QVariantList &r :
         LeggiRighe(db, QStringLiteral("select a.pid, coalesce(a.usename, ''), coalesce(a.client_hostname, host(a.client_addr), ''), "
                                       "coalesce(a.application_name, ''), cast(extract(epoch from a.backend_start) as bigint), "
                                       "cast(extract(epoch from a.xact_start) as bigint), a.client_port from pg_stat_activity a "
                                       "where a.pid <> pg_backend_pid() and a.pid in (select l.pid from pg_locks l "
                                       "join pg_class c on c.oid = l.relation join pg_namespace n on n.oid = c.relnamespace "
                                       "where n.nspname = ? and l.granted) order by a.xact_start, a.pid"),
                    {schema})) {
        TTitolareArchivio t;
        t.Ruolo = r[1].toString();
        t.Computer = computerSessionePostgres(r[2].toString(), r[6]);
        // "program#pid" names a workstation of this program family and its process
        const QString nome = r[3].toString();
        const qsizetype cancelletto = nome.lastIndexOf(u'#');
        t.Programma = cancelletto > 0 ? nome.left(cancelletto) : nome;
        t.Processo = cancelletto > 0 ? nome.mid(cancelletto + 1).toLongLong() : 0;
        if (!r[4].isNull())
            t.Dal = QDateTime::fromSecsSinceEpoch(r[4].toLongLong());
        if (!r[5].isNull())
            t.TransazioneDal = QDateTime::fromSecsSinceEpoch(r[5].toLongLong());
        titolari << t;
    }
    return titolari;
}

// The libpq connection under the driver's, for the rows sent as COPY data.
PGconn *connessioneServer(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        throw EErroreDatabase(QStringLiteral("Connessione PostgreSQL non disponibile"));
    PGconn *c = *static_cast<PGconn *const *>(h.constData());
    if (!c)
        throw EErroreDatabase(QStringLiteral("Connessione PostgreSQL non disponibile"));
    return c;
}

QString argomentoDatabase(const TDBParams &p)
{
    return QStringLiteral("--dbname=") + (p.DatabaseServer.isEmpty() ? QStringLiteral("postgres") : p.DatabaseServer);
}

} // namespace

QString TDialettoPostgres::FormatoBackup() const
{
    return QStringLiteral("postgresql");
}

void TDialettoPostgres::BackupArchivio(const TDBParams &params, const QString &archivio, const QString &copia) const
{
    if (!IsIdentificatoreValido(archivio))
        throw EErroreDatabase(QStringLiteral("Nome database non valido: ") + archivio);
    eseguiClient(QStringLiteral("pg_dump"),
                 {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-acl"),
                  QStringLiteral("--schema=") + NomeQuotatoPostgres(NomeSchema(archivio)), QStringLiteral("--file=") + copia,
                  argomentoDatabase(params)},
                 params, QStringLiteral("Il backup dell'archivio ") + archivio + QStringLiteral(" non è stato scritto"));
}

void TDialettoPostgres::VerificaBackup(const TDBParams &, const QString &archivio, const QString &copia) const
{
    if (!QFileInfo::exists(copia))
        throw EErroreDatabase(QStringLiteral("File di backup non trovato: ") + copia);
    // The table of contents of the copy: pg_restore reads it without a server. A copy it cannot
    // read is damaged; pg_restore stopped before its end says nothing of the copy.
    QByteArray indice;
    try {
        indice = eseguiLocale(QStringLiteral("pg_restore"), {QStringLiteral("--list"), copia}, DimensioneMassimaFileEsterno,
                              QStringLiteral("un indice"));
    } catch (const EErroreDatabase &e) {
        throw EBackupRifiutato({QStringLiteral("Il file di backup è incompleto o danneggiato: il ripristino non è stato eseguito."),
                                QStringLiteral("L'archivio non è stato modificato."), QString(),
                                QStringLiteral("Dettaglio tecnico: ") + e.Messaggio()});
    }
    ControllaIndiceCopiaPostgres(indice, NomeSchema(archivio));
}

QStringList TDialettoPostgres::RestoreArchivio(QSqlDatabase &db, const TDBParams &params, const QString &archivio, const QString &copia,
                                               const TOpzioniRipristino &Opzioni) const
{
    if (!IsIdentificatoreValido(archivio))
        throw EErroreDatabase(QStringLiteral("Nome database non valido: ") + archivio);
    VerificaBackup(params, archivio, copia);
    const QString schema = NomeSchema(archivio);
    RecuperaArchivio(db, archivio);
    // Nothing of the copy is executed: pg_restore writes its rows as text, which is read as data
    // and loaded into the archive's own tables, so the archive keeps its tables, their grants and
    // their definitions. One transaction empties them and loads the rows: stopped at any point
    // (a refused row, the program killed, the server gone) the archive is as it was. The rows
    // come straight from pg_restore, never through a file: a small copy that unpacks into a
    // great deal of text takes no room on the disk, and a row takes at most Opzioni.RigaMassima.
    // The definitions of the copy's tables are read only for those the archive lacks.
    const QByteArray testoSchema =
        eseguiLocale(QStringLiteral("pg_restore"), {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"), QStringLiteral("--no-acl"),
                                                    QStringLiteral("--no-comments"), QStringLiteral("--schema=") + schema, QStringLiteral("--file=-"), copia},
                     DimensioneMassimaFileEsterno, QStringLiteral("una definizione delle tabelle"));
    PGconn *pg = connessioneServer(db);
    QStringList mantenute;
    InTransazionePrivata(db, [&] {
        if (!EsisteArchivio(db, params, archivio))
            CreaArchivio(db, params, archivio);
        // the archive's tables and their columns, from its own catalogue
        QHash<QString, QStringList> colonne;
        QStringList tabelle;
        const auto leggiColonne = [&] {
            colonne.clear();
            tabelle.clear();
            for (const QVariantList &r :
                 LeggiRighe(db, QStringLiteral("select c.relname, a.attname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                               "join pg_attribute a on a.attrelid = c.oid where n.nspname = ? and c.relkind in ('r', 'p') "
                                               "and a.attnum > 0 and not a.attisdropped order by c.relname, a.attnum"),
                            {schema})) {
                if (!colonne.contains(r[0].toString()))
                    tabelle << r[0].toString();
                colonne[r[0].toString()] << r[1].toString();
            }
        };
        leggiColonne();
        const auto nomeTabella = [&](const QString &t) { return NomeQuotatoPostgres(schema) + u'.' + IdentificatoreQuotato(t); };
        // A workstation inside its save holds the tables it wrote until it ends: they are all
        // taken first, one short attempt at a time, in the restore's wait.
        if (!tabelle.isEmpty()) {
            QStringList nomi;
            for (const QString &t : std::as_const(tabelle))
                nomi << nomeTabella(t);
            const QString prendiTutte = QStringLiteral("lock table ") + nomi.join(QStringLiteral(", ")) + QStringLiteral(" in access exclusive mode");
            const auto prendi = [&]() -> std::optional<QList<TTitolareArchivio>> {
                EseguiDiretto(db, QStringLiteral("savepoint redditi_attesa"));
                try {
                    EseguiDiretto(db, QStringLiteral("set local lock_timeout = 200"));
                    EseguiDiretto(db, prendiTutte);
                    EseguiDiretto(db, QStringLiteral("release savepoint redditi_attesa"));
                    return std::nullopt;
                } catch (const EErroreDatabase &e) {
                    EseguiDiretto(db, QStringLiteral("rollback to savepoint redditi_attesa"));
                    if (!IsErroreBlocco(e.CodiceNativo(), e.Messaggio()))
                        throw;
                }
                return titolariSchema(db, schema);
            };
            if (prendi()) {
                if (!Opzioni.Attesa)
                    throw EErroreDatabase(QStringLiteral("Archivio in uso da un'altra postazione: ") + schema, QStringLiteral("55P03"));
                Opzioni.Attesa(prendi);
            }
            EseguiDiretto(db, QStringLiteral("set local lock_timeout = %1").arg(m_attesaBlocco));
        }
        // A table made only on first use may be missing from an archive just created (a new
        // server): it is created from the copy's definition as this code rebuilt it.
        const QList<TTabellaCopiaPostgres> nuove = LeggiTabelleNuoveCopiaPostgres(testoSchema, schema, tabelle);
        for (const TTabellaCopiaPostgres &t : nuove)
            for (const QString &istruzione : t.Istruzioni)
                EseguiDiretto(db, istruzione);
        if (!nuove.isEmpty())
            leggiColonne();
        QSet<QString> caricate;
        QHash<QString, qint64> sequenze;
        bool inCopia = false;
        const auto rifiutaRighe = [&](const QString &causa) {
            throw EBackupRifiutato({QStringLiteral("Il file di backup contiene righe che l'archivio non può accogliere: il ripristino "
                                                   "non è stato eseguito."),
                                    QStringLiteral("L'archivio non è stato modificato."), QString(),
                                    QStringLiteral("Dettaglio tecnico: ") + causa});
        };
        const auto fineCopia = [&](const char *errore) {
            inCopia = false;
            const bool inviata = Pq().PQputCopyEnd(pg, errore) == 1;
            QString messaggio = inviata ? QString() : QString::fromUtf8(Pq().PQerrorMessage(pg)).trimmed();
            while (PGresult *r = Pq().PQgetResult(pg)) {
                if (messaggio.isEmpty() && Pq().PQresultStatus(r) != PGRES_COMMAND_OK)
                    messaggio = QString::fromUtf8(Pq().PQresultErrorMessage(r)).trimmed();
                Pq().PQclear(r);
            }
            return messaggio;
        };
        TDestinazioneRighe destinazione;
        destinazione.Tabella = [&](const QString &t, const QStringList &campi) {
            if (!colonne.contains(t))
                throw EBackupRifiutato({QStringLiteral("Il file di backup contiene la tabella ") + t +
                                            QStringLiteral(", che l'archivio non ha: il ripristino non è stato eseguito."),
                                        QStringLiteral("L'archivio non è stato modificato."), QString(),
                                        QStringLiteral("Dettaglio tecnico: tabella assente nello schema ") + schema});
            if (caricate.contains(t))
                rifiutaRighe(QStringLiteral("tabella ripetuta: ") + t);
            caricate.insert(t);
            // emptied only when the copy holds it: a table the copy lacks stays as it is
            EseguiDiretto(db, QStringLiteral("truncate table ") + nomeTabella(t));
            QStringList lista;
            for (const QString &c : campi) {
                if (!colonne[t].contains(c) || lista.contains(IdentificatoreQuotato(c)))
                    rifiutaRighe(QStringLiteral("colonna assente nella tabella ") + t + QStringLiteral(": ") + c);
                lista << IdentificatoreQuotato(c);
            }
            PGresult *r = Pq().PQexec(pg, (QStringLiteral("copy ") + nomeTabella(t) + QStringLiteral(" (") + lista.join(QStringLiteral(", ")) +
                                           QStringLiteral(") from stdin")).toUtf8().constData());
            const bool pronta = r && Pq().PQresultStatus(r) == PGRES_COPY_IN;
            const QString errore = QString::fromUtf8(r ? Pq().PQresultErrorMessage(r) : Pq().PQerrorMessage(pg)).trimmed();
            Pq().PQclear(r);
            if (!pronta)
                throw EErroreDatabase(QStringLiteral("Tabella ") + t + QStringLiteral(": ") + errore);
            inCopia = true;
        };
        destinazione.Righe = [&](const QByteArray &b) {
            if (Pq().PQputCopyData(pg, b.constData(), static_cast<int>(b.size())) != 1)
                throw EErroreDatabase(QString::fromUtf8(Pq().PQerrorMessage(pg)).trimmed());
        };
        destinazione.FineTabella = [&] {
            const QString errore = fineCopia(nullptr);
            if (!errore.isEmpty() && Pq().PQstatus(pg) == CONNECTION_BAD)
                throw EErroreDatabase::DalDriver(errore, QStringLiteral("08006"), QSqlError::ConnectionError);
            if (!errore.isEmpty())
                rifiutaRighe(errore);
        };
        destinazione.Sequenza = [&](const QString &s, qint64 valore, bool chiamata) { sequenze.insert(s, chiamata ? valore : valore - 1); };
        QProcess pgRestore;
        avviaClientLocale(pgRestore, QStringLiteral("pg_restore"), {QStringLiteral("--data-only"), QStringLiteral("--schema=") + schema, QStringLiteral("--file=-"), copia});
        TUscitaProgramma righe(pgRestore);
        try {
            LeggiDatiCopiaPostgres(righe, schema, destinazione, Opzioni.RigaMassima);
        } catch (const EBackupRifiutato &) {
            if (inCopia)
                fineCopia("ripristino interrotto");
            // rows cut short because pg_restore stopped are not the copy's fault
            if (pgRestore.state() == QProcess::NotRunning && pgRestore.exitStatus() != QProcess::NormalExit)
                controllaFineClient(pgRestore, QStringLiteral("pg_restore"));
            throw;
        } catch (...) {
            if (inCopia)
                fineCopia("ripristino interrotto");
            throw;
        }
        pgRestore.waitForFinished(-1);
        controllaFineClient(pgRestore, QStringLiteral("pg_restore"));
        if (caricate.isEmpty())
            rifiutaRighe(QStringLiteral("nessuna tabella dell'archivio"));
        for (const QString &t : std::as_const(tabelle))
            if (!caricate.contains(t))
                mantenute << t;
        // A key given before stays given: each sequence of the archive goes to the highest of its
        // own value, the copy's and the keys loaded.
        for (const QVariantList &r :
             LeggiRighe(db, QStringLiteral("select c.relname, a.attname, s.relname from pg_class c "
                                           "join pg_namespace n on n.oid = c.relnamespace join pg_attribute a on a.attrelid = c.oid "
                                           "join pg_depend d on d.refobjid = c.oid and d.refobjsubid = a.attnum and d.classid = 'pg_class'::regclass "
                                           "join pg_class s on s.oid = d.objid and s.relkind = 'S' where n.nspname = ?"),
                        {schema})) {
            const QString sequenza = NomeQuotatoPostgres(schema) + u'.' + IdentificatoreQuotato(r[2].toString());
            const auto massimo =
                LeggiRighe(db,
                           QStringLiteral("select greatest(cast(? as bigint), coalesce(pg_sequence_last_value(cast(? as regclass)), 0), "
                                          "coalesce((select max(") + IdentificatoreQuotato(r[1].toString()) +
                               QStringLiteral(") from ") + nomeTabella(r[0].toString()) + QStringLiteral("), 0))"),
                           {sequenze.value(r[2].toString(), 0), sequenza});
            if (!massimo.isEmpty() && massimo[0][0].toLongLong() >= 1)
                LeggiRighe(db, QStringLiteral("select setval(cast(? as regclass), ?, true)"), {sequenza, massimo[0][0].toLongLong()});
        }
        if (Opzioni.Sostituisce)
            Opzioni.Sostituisce();
    });
    return mantenute;
}

void TDialettoPostgres::RecuperaArchivio(QSqlDatabase &db, const QString &archivio) const
{
    // An archive set aside by a restore of an older version that was stopped midway goes back.
    const QString schema = NomeSchema(archivio);
    const QString accantonato = schema + QStringLiteral("_redditi_restore");
    const auto esiste = [&](const QString &nome) {
        return !LeggiRighe(db, QStringLiteral("select 1 from pg_namespace where nspname = ?"), {nome}).isEmpty();
    };
    if (!esiste(schema) && esiste(accantonato))
        EseguiDiretto(db, QStringLiteral("alter schema ") + NomeQuotatoPostgres(accantonato) + QStringLiteral(" rename to ") + NomeQuotatoPostgres(schema));
}

void TDialettoPostgres::CompattaArchivio(QSqlDatabase &db, const QStringList &tabelle) const
{
    for (const QString &t : tabelle)
        if (IsIdentificatoreValido(t))
            EseguiDiretto(db, QStringLiteral("vacuum (analyze) ") + t);
}

TListaUtentiConnessi TDialettoPostgres::UtentiConnessi(QSqlDatabase &db, const TDBParams &) const
{
    TListaUtentiConnessi lista;
    for (const QVariantList &r :
         LeggiRighe(db, QStringLiteral("select coalesce(client_hostname, host(client_addr), ''), application_name, "
                                       "cast(pid as text), usename, cast(extract(epoch from backend_start) as bigint), client_port "
                                       "from pg_stat_activity "
                                       "where datname = current_database() and (backend_type = 'client backend' or "
                                       "(backend_type is null and usesysid is not null)) order by pid")))
    {
        // Another role's session shows its database, role and program but not its kind: a
        // workstation's all the same (the server's own workers have no role).
        // "program#pid" names a connection of this program family: the process is the user's.
        const QString nome = r[1].toString();
        const qsizetype cancelletto = nome.lastIndexOf(u'#');
        const QDateTime dal = r[4].isNull() ? QDateTime() : QDateTime::fromSecsSinceEpoch(r[4].toLongLong());
        const QString computer = computerSessionePostgres(r[0].toString(), r[5]);
        if (cancelletto > 0)
            lista << TUtenteConnesso{computer, nome.left(cancelletto), nome.mid(cancelletto + 1), r[3].toString(), dal};
        else
            lista << TUtenteConnesso{computer, nome, r[2].toString(), r[3].toString(), dal};
    }
    return lista;
}

bool TDialettoPostgres::CollazioneCorretta(QSqlDatabase &db, const TDBParams &params, const QString &archivio) const
{
    if (!EsisteArchivio(db, params, archivio))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    const QString schema = NomeSchema(archivio);
    // The archive's collation as it behaves: case ignored, accents kept.
    const auto collazione = LeggiRighe(db, QStringLiteral("select 1 from pg_collation c join pg_namespace n on n.oid = c.collnamespace "
                                                          "where n.nspname = ? and c.collname = 'ci'"),
                                       {schema});
    if (collazione.isEmpty())
        return false;
    const QString ci = NomeQuotatoPostgres(schema) + QStringLiteral(".ci");
    const auto prova = LeggiRighe(db, QStringLiteral("select ('abc' = 'ABC' collate %1) and not ('a' = 'à' collate %1)").arg(ci));
    if (prova.isEmpty() || !prova[0][0].toBool())
        return false;
    // And every text column uses it.
    const auto altre = LeggiRighe(db, QStringLiteral("select count(*) from information_schema.columns where table_schema = ? and "
                                                     "data_type in ('character varying', 'text') and "
                                                     "(collation_name is null or collation_name <> 'ci')"),
                                  {schema});
    return !altre.isEmpty() && altre[0][0].toLongLong() == 0;
}

qint64 TDialettoPostgres::DimensioneArchivio(QSqlDatabase &db, const TDBParams &params, const QString &archivio, bool Registro) const
{
    if (!EsisteArchivio(db, params, archivio))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    if (Registro)
        return 0;  // the server keeps one log for every archive
    const auto r = LeggiRighe(db, QStringLiteral("select coalesce(sum(pg_total_relation_size(c.oid)), 0) from pg_class c "
                                                 "join pg_namespace n on n.oid = c.relnamespace "
                                                 "where n.nspname = ? and c.relkind in ('r', 'm', 'p')"),
                              {NomeSchema(archivio)});
    return r.isEmpty() ? 0 : r[0][0].toLongLong();
}
