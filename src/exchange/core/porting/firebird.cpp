/*
 * Each TFirebird object holds one archive open through Qt's QIBASE driver and hands out its rows
 * as text. Connetti picks the route: with a server name it needs the password from the secret
 * store, without one it works on a temporary copy of the file. EseguiQuery and EsisteTabella use
 * the connection Connetti left open, found again by its name, and the static readers turn columns
 * of the current row into text. Disconnetti closes the connection and deletes the copy; it also
 * runs at the start of Connetti and in the destructor.
 */
#include "exchange/core/porting/firebird.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/registro.h"
#include "foundation/core/file/segreti.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/datetesto.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString ChiavePassword = QStringLiteral("gestionale/firebird/SYSDBA");

// A private copy (0600) of another program's archive: the embedded engine writes into the file it
// opens (its header, the transactions), and the management program's file must stay as it is.
bool copiaPrivata(const QString &Sorgente, const QString &Destinazione, QString &Errore)
{
    QFile in(Sorgente);
    if (!in.open(QIODevice::ReadOnly)) {
        Errore = in.errorString();
        return false;
    }
    // A leftover of the same name has to go first, or the exclusive creation below would fail. The
    // result of unlink is ignored because a missing file is the usual case.
    const QByteArray nome = QFile::encodeName(Destinazione);
    ::unlink(nome.constData());
    // O_EXCL refuses a name that already exists and O_NOFOLLOW a symbolic link, so the data goes
    // only into a file created here, readable by the owner alone from the start.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Errore = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile out;
    // AutoCloseHandle passes the descriptor to out, which closes it from here on; only when this
    // open fails must it be closed by hand.
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Errore = out.errorString();
        return false;
    }
    // Blocks of 1 MiB keep memory use independent of the archive's size. read returns an empty
    // block both at the end and on an error, hence the check of in.error() after the loop.
    QByteArray blocco;
    while (!(blocco = in.read(1024 * 1024)).isEmpty())
        if (out.write(blocco) != blocco.size()) {
            Errore = out.errorString();
            out.close();
            QFile::remove(Destinazione);
            return false;
        }
    if (in.error() != QFileDevice::NoError) {
        Errore = in.errorString();
        out.close();
        QFile::remove(Destinazione);
        return false;
    }
    // the copy is read by another program: whole on the disk before it is handed over
    errno = 0;
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        // errno was cleared beforehand: if it is still 0 the failure brought no system code, and
        // EIO gives the message a text.
        Errore = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
        out.close();
        QFile::remove(Destinazione);
        return false;
    }
    return true;
}
const QString ChiaveGestionale = QStringLiteral("\\Software\\Db Soft Informatica Srl\\NewEra\\1.0\\");
// Qt keeps connections by name for the whole process, so each object needs its own: the first is
// "gestionale-firebird-0", the next "gestionale-firebird-1".
QAtomicInt numeroConnessioni;

} // namespace

bool LeggiPasswordArchiviGestionale(QString &Password)
{
    // An empty stored password counts as none, so Connetti asks for one instead of trying it.
    return DepositoSegreti().Leggi(ChiavePassword, Password) && !Password.isEmpty();
}

bool SalvaPasswordArchiviGestionale(const QString &Password)
{
    return DepositoSegreti().Scrivi(ChiavePassword, Password);
}

QString ServerGestionalePreimpostato()
{
    const QString s = ReadRegString(rrUtente, ChiaveGestionale + QStringLiteral("Configurazione"), QStringLiteral("NomeServer"), {});
    return s.compare(QLatin1String("LocalServer"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Localhost") : s;
}

QString PercorsoDatiGestionalePreimpostato()
{
    // File names are appended directly to this path, so "/dati/gest" becomes "/dati/gest/". An
    // unset value stays empty, since a lone slash would mean the root folder.
    QString p = ReadRegString(rrUtente, ChiaveGestionale + QStringLiteral("Percorsi"), QStringLiteral("Dati"), {});
    if (!p.isEmpty() && !p.endsWith(u'/'))
        p += u'/';
    return p;
}

bool ImpostaServerGestionalePreimpostato(const QString &Server)
{
    return WriteRegString(rrUtente, ChiaveGestionale + QStringLiteral("Configurazione"), QStringLiteral("NomeServer"), Server);
}

bool ImpostaPercorsoDatiGestionalePreimpostato(const QString &Percorso)
{
    return WriteRegString(rrUtente, ChiaveGestionale + QStringLiteral("Percorsi"), QStringLiteral("Dati"), Percorso);
}

TFirebird::TFirebird()
    : m_nomeConnessione(QStringLiteral("gestionale-firebird-") + QString::number(numeroConnessioni.fetchAndAddRelaxed(1)))
{
}

TFirebird::~TFirebird()
{
    Disconnetti();
}

bool ChiediPasswordArchiviGestionale()
{
    QString password;
    if (ViewInputMessaggio(QStringLiteral("Inserire la password dell'utente SYSDBA degli archivi del gestionale"), QString(),
                           password, TInputType::itPassword, {}, tmConferma, {tbOk, tbAnnulla}, tbOk) != mrOk ||
        password.isEmpty())
        return false;
    if (SalvaPasswordArchiviGestionale(password))
        return true;
    // a locked or refusing keyring: the user typed a password that is not kept, so say it
    ViewMessaggioDettaglioTecnico({QStringLiteral("La password dell'utente SYSDBA degli archivi del gestionale non è stata salvata."),
                                   QString(),
                                   QStringLiteral("Il portachiavi di sistema non è raggiungibile o ha rifiutato la scrittura. "
                                                  "Riprovare con il portachiavi sbloccato.")},
                                  {QStringLiteral("Chiave non scritta: ") + ChiavePassword});
    return false;
}

bool TFirebird::Connetti(const QString &Server, const QString &Database, bool Silenzioso)
{
    // The connection name and m_copia are used again below; an earlier copy would lose its only
    // reference if it were not removed now.
    Disconnetti();
    QString errore;
    // A server checks the password; a file opened directly does not need one.
    QString password;
    // The order of the tests matters: without a server no password is needed, with a stored one
    // nobody is asked, and a silent call gives up rather than open a dialog.
    if (!Server.trimmed().isEmpty() && !LeggiPasswordArchiviGestionale(password) &&
        (Silenzioso || !ChiediPasswordArchiviGestionale())) {
        if (!Silenzioso)
            ViewMessaggio({QStringLiteral("Password dell'utente SYSDBA degli archivi del gestionale non impostata."),
                           QStringLiteral("Impossibile aprire l'archivio: ") + Database},
                          {}, tmAttenzione);
        return false;
    }
    // An archive file opened directly is read from a private copy, removed when disconnected.
    QString apri = Database;
    if (Server.trimmed().isEmpty()) {
        // Dirs.Temp is joined as it stands and so must end with a slash. Process id and connection
        // name keep copies apart, as in "gestionale-4321-gestionale-firebird-0.gdb".
        const QString cartella = PrgConf.Dirs.Temp.isEmpty() ? QDir::tempPath() + u'/' : PrgConf.Dirs.Temp;
        m_copia = cartella + QStringLiteral("gestionale-") + QString::number(QCoreApplication::applicationPid()) + u'-' +
                  m_nomeConnessione + QStringLiteral(".gdb");
        if (!QFileInfo(Database).isFile()) {
            errore = QStringLiteral("Archivio non trovato");
            m_copia.clear();
        } else if (!copiaPrivata(Database, m_copia, errore)) {
            errore = QStringLiteral("Copia dell'archivio non riuscita: ") + errore;
            m_copia.clear();
        } else {
            apri = m_copia;
        }
    }
    if (errore.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nomeConnessione);
        if (!db.isValid())
            errore = QStringLiteral("Driver Firebird (QIBASE) non disponibile");
        else {
            // Read again because a password just typed went into the store, not into this
            // variable. For a file opened directly the result is ignored and the password may stay
            // empty.
            LeggiPasswordArchiviGestionale(password);
            db.setHostName(Server.trimmed());
            db.setDatabaseName(apri);
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(password);
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (db.open())
                m_connesso = true;
            else
                errore = db.lastError().text();
        }
    }
    if (m_connesso)
        return true;
    // The handle db ended with the block above, as removeDatabase requires.
    if (QSqlDatabase::contains(m_nomeConnessione))
        QSqlDatabase::removeDatabase(m_nomeConnessione);
    rimuoviCopia();
    if (!Silenzioso)
        ViewMessaggioDettaglioTecnico({QStringLiteral("Impossibile aprire l'archivio del gestionale."),
                                       QStringLiteral("Database: ") + Database},
                                      {QStringLiteral("Funzione: TFirebird.Connetti"), QStringLiteral("Server: ") + Server,
                                       QStringLiteral("Errore: ") + errore});
    return false;
}

void TFirebird::Disconnetti()
{
    // The inner braces destroy db before removeDatabase, which wants no handle left on the
    // connection; queries from EseguiQuery must be gone by then too. The false keeps database()
    // from reopening a closed connection. The copy is deleted last, once the engine has let go of
    // it.
    if (QSqlDatabase::contains(m_nomeConnessione)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nomeConnessione, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nomeConnessione);
    }
    m_connesso = false;
    rimuoviCopia();
}

void TFirebird::rimuoviCopia()
{
    if (!m_copia.isEmpty())
        QFile::remove(m_copia);
    m_copia.clear();
}

std::unique_ptr<QSqlQuery> TFirebird::EseguiQuery(const QString &SQL, bool Silenzioso)
{
    if (!m_connesso)
        return nullptr;
    auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_nomeConnessione, false));
    // ElaboraTabella jumps to the last row to count and then back, which a forward-only query does
    // not allow.
    q->setForwardOnly(false);
    if (q->exec(SQL))
        return q;
    if (!Silenzioso)
        ViewMessaggioDettaglioTecnico({QStringLiteral("Lettura dell'archivio del gestionale non riuscita.")},
                                      {QStringLiteral("Funzione: TFirebird.EseguiQuery"), QStringLiteral("SQL: ") + SQL,
                                       QStringLiteral("Errore: ") + q->lastError().text()});
    return nullptr;
}

bool TFirebird::EsisteTabella(const QString &Tabella, bool Silenzioso)
{
    // Only plain names reach the text of the query.
    for (QChar c : Tabella)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127)
            return false;
    // A missing table makes the count fail, so every failure reads as "not there". An existing
    // table without rows still returns one row, holding 0, and is found.
    auto q = EseguiQuery(QStringLiteral("select count(*) from ") + Tabella, Silenzioso);
    return q && q->next();
}

QString TFirebird::GetValoreCampo(const QSqlQuery &Query, const QString &Colonna, const QString &Default)
{
    const QSqlRecord r = Query.record();
    // indexOf ignores case, which matters because Firebird reports unquoted names in capitals.
    const int i = r.indexOf(Colonna);
    if (i < 0 || Query.value(i).isNull())
        return Default;
    return Query.value(i).toString();
}

QString TFirebird::GetValoreCampoData(const QSqlQuery &Query, const QString &Colonna, const QString &Default)
{
    const QSqlRecord r = Query.record();
    const int i = r.indexOf(Colonna);
    if (i < 0 || Query.value(i).isNull())
        return Default;
    const QVariant v = Query.value(i);
    // Every kind of value first becomes day/month/year text, then eight digits: 5 March 1960
    // passes through "05/03/1960" to "19600305". Empty text gives Default, but text that is not a
    // valid date gives an empty string.
    QString testo;
    if (v.typeId() == QMetaType::QDate)
        testo = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    else if (v.typeId() == QMetaType::QDateTime)
        testo = v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    else
        testo = NormalizzaData(v.toString().trimmed());
    if (testo.isEmpty())
        return Default;
    return IsDataValida(testo) ? DataToAAAAMMGG(testo) : QString();
}
