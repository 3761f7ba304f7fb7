#include "database/core/backup/backup.h"

#include "database/core/sql/accessodati.h"
#include "database/core/backup/filebackup.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/unidb.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/file/scritturadisco.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

// Holds every other workstation off the archive while a restore replaces it: the full lock, and
// the declarants they hold taken from them (their next save finds its lock lost and is refused,
// never written over the restored archive). While another workstation runs a work on the whole
// archive or on a table, which checks no lock at each write, nothing is done. nullptr after the
// message.
std::unique_ptr<TLocks> escludiAltrePostazioni(const QString &NomeDatabase)
{
    auto blocco = std::make_unique<TLocks>(UniDB->Parametri(), NomeDatabase);
    if (!blocco->ApriTabellaLocks())
        return nullptr;
    // this program's own locks on the archive stay its own
    QSet<qint64> proprie;
    if (Locks)
        proprie.insert(Locks->Sessione());
    TVoceLock titolare;
    const int esito = blocco->StartLockFullRevoca(QStringLiteral("Ripristino del database in corso..."), proprie, 3000, &titolare);
    if (esito == 0)
        return blocco;
    const QString chi = QStringLiteral(" (in uso da ") + titolare.NomeUtente + QStringLiteral(" - ") + titolare.Computer +
                        (titolare.Info.isEmpty() ? QString() : QStringLiteral(": ") + titolare.Info) + u')';
    QStringList righe{QStringLiteral("Il ripristino dell'archivio ") + NomeDatabase + QStringLiteral(" non è stato eseguito: "),
                      QStringLiteral("L'archivio non è stato modificato."), QString()};
    if (esito == 2)
        righe[0] += QStringLiteral("un'altra postazione sta lavorando sull'intero archivio") + chi + u'.';
    else if (esito == 1)
        righe[0] += QStringLiteral("un'altra postazione sta aggiornando la tabella ") + titolare.Sezione.mid(4) + chi + u'.';
    else if (blocco->DiscoPieno())
        righe[0] += QStringLiteral("spazio su disco esaurito nella cartella ") + blocco->CartellaArchivio() +
                    QStringLiteral(": i blocchi dell'archivio non possono essere registrati.");
    else
        righe[0] += QStringLiteral("l'archivio dei blocchi non risponde.");
    righe << (esito > 0 ? QStringLiteral("Ripetere il ripristino quando l'altra postazione ha terminato.")
                        : QStringLiteral("Ripetere il ripristino più tardi."));
    blocco->ChiudiTabellaLocks();
    ViewMessaggio(righe, QString(), tmErrore);
    return nullptr;
}

// The archive held by another workstation inside its save beyond the restore's wait: Righe say
// why and who.
class EArchivioTenuto : public EEccezione {
public:
    explicit EArchivioTenuto(const QStringList &Righe) : EEccezione(Righe.join(QLatin1Char('\n'))), m_righe(Righe) {}
    QString NomeClasse() const override { return QStringLiteral("EArchivioTenuto"); }
    const QStringList &Righe() const { return m_righe; }

private:
    QStringList m_righe;
};

QString secondiAttesaRipristino(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" secondo") : QStringLiteral(" secondi"));
}

QString dataOraTitolare(const QDateTime &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// A holder of the archive as the user reads it: the workstation by the name its program gave the
// lock store (an embedded archive's process is found among its sessions), else its computer; then
// program, process, the role or account it is connected as and since when.
QString descriviTitolare(const TTitolareArchivio &t, const QList<TVoceLock> &sessioni)
{
    QString chi;
    QDateTime dal = t.Dal;
    for (const TVoceLock &s : sessioni)
        if (t.Processo > 0 && s.Processo == t.Processo && !(s.NomeUtente.isEmpty() && s.Computer.isEmpty())) {
            chi = s.NomeUtente + QStringLiteral(" - ") + s.Computer;
            // the server shows a role the start of its own sessions only
            if (!dal.isValid())
                dal = s.Dal;
        }
    if (chi.isEmpty())
        chi = t.Computer.isEmpty() ? QStringLiteral("computer non indicato dal server") : t.Computer;
    QStringList parti;
    if (!t.Programma.isEmpty())
        parti << QStringLiteral("programma ") + t.Programma;
    if (t.Processo > 0)
        parti << QStringLiteral("processo ") + QString::number(t.Processo);
    if (!t.Ruolo.isEmpty() || dal.isValid())
        parti << QStringLiteral("collegato") + (t.Ruolo.isEmpty() ? QString() : QStringLiteral(" come ") + t.Ruolo) +
                     (dal.isValid() ? QStringLiteral(" dal ") + dataOraTitolare(dal) : QString());
    if (t.TransazioneDal.isValid())
        parti << QStringLiteral("salvataggio aperto dal ") + dataOraTitolare(t.TransazioneDal);
    return parti.isEmpty() ? chi : chi + QStringLiteral(" (") + parti.join(QStringLiteral(", ")) + u')';
}

// The restore's wait for the archive that another workstation holds inside its save: one attempt
// at each tick of the lock window, which shows who holds it and how long is left and lets the user
// give up. At the limit, or given up, it raises with the message, naming the holders.
void attendiArchivio(const QString &NomeDatabase, TLocks &Blocco, const std::function<std::optional<QList<TTitolareArchivio>>()> &Prova)
{
    const int limite = qMax(LimitiRipristino().AttesaMs, 0);
    QElapsedTimer tempo;
    tempo.start();
    // the sessions of the lock store name an embedded archive's processes
    const QList<TVoceLock> sessioni = Blocco.AltreSessioni(3000).value_or(QList<TVoceLock>());
    QStringList titolari;
    bool preso = false, scaduta = false;
    std::exception_ptr errore;
    TAttesaLock attesa;
    attesa.Caption = PrgConf.AppInfo.Titolo;
    attesa.Item = NomeDatabase;
    attesa.LockType = ltFull;
    attesa.AbortLockOp = true;
    // the attempts without a window reach the limit too
    attesa.Intervallo = qBound(100, limite / TentativiSenzaFinestraLock + 1, 1000);
    attesa.CallBack = [&](TAttesaLock &a) {
        try {
            const auto chi = Prova();
            if (!chi) {
                preso = true;
                return true;
            }
            titolari.clear();
            for (const TTitolareArchivio &t : *chi)
                titolari << descriviTitolare(t, sessioni);
        } catch (...) {
            errore = std::current_exception();
            return true;
        }
        if (tempo.elapsed() >= limite) {
            scaduta = true;
            return true;
        }
        a.ImpostaIntestazione(QStringLiteral("Ripristino dell'archivio ") + NomeDatabase +
                              QStringLiteral(" in attesa: un'altra postazione sta salvando (") + QString::number(tempo.elapsed() / 1000) +
                              QStringLiteral(" di ") + secondiAttesaRipristino(limite / 1000) + u')');
        for (const QString &t : std::as_const(titolari))
            a.AggiungiRiga(QStringLiteral("Postazione"), t);
        if (titolari.isEmpty())
            a.AggiungiRiga(QStringLiteral("Postazione"), QStringLiteral("non identificata"));
        return false;
    };
    const bool finita = EseguiAttesaLock(attesa);
    if (errore)
        std::rethrow_exception(errore);
    if (preso)
        return;
    QStringList righe{QStringLiteral("Il ripristino dell'archivio ") + NomeDatabase + QStringLiteral(" non è stato eseguito: ") +
                          (scaduta || finita ? QStringLiteral("un'altra postazione ha un salvataggio in corso sull'archivio e non lo ha "
                                                              "concluso entro ") +
                                                   secondiAttesaRipristino((limite + 999) / 1000) + u'.'
                                             : QStringLiteral("l'attesa del salvataggio in corso su un'altra postazione è stata interrotta.")),
                      QStringLiteral("L'archivio non è stato modificato."), QString()};
    if (titolari.isEmpty())
        righe << QStringLiteral("La postazione che sta salvando non è stata identificata.");
    else if (titolari.size() == 1)
        righe << QStringLiteral("Postazione che sta salvando: ") + titolari[0];
    else {
        righe << QStringLiteral("Postazioni che stanno salvando:");
        for (const QString &t : std::as_const(titolari))
            righe << QStringLiteral("- ") + t;
    }
    righe << QString()
          << QStringLiteral("Ripetere il ripristino quando il salvataggio è terminato; se quella postazione non risponde, chiudere il "
                            "programma su di essa.");
    throw EArchivioTenuto(righe);
}

// The connections the server left without computer or time, completed from the session of their
// process in the lock store; a number two sessions share names neither.
void completaDalleSessioni(TListaUtentiConnessi &Lista, const QList<TVoceLock> &Sessioni)
{
    for (TUtenteConnesso &u : Lista) {
        if (!u.HostName.isEmpty() && u.Dal.isValid())
            continue;
        bool ok = false;
        const qint64 processo = u.HostProcess.toLongLong(&ok);
        if (!ok || processo <= 0)
            continue;
        const TVoceLock *trovata = nullptr;
        int trovate = 0;
        for (const TVoceLock &s : Sessioni)
            if (s.Processo == processo) {
                trovata = &s;
                ++trovate;
            }
        if (trovate != 1)
            continue;
        if (u.HostName.isEmpty())
            u.HostName = trovata->Computer;
        if (!u.Dal.isValid())
            u.Dal = trovata->Dal;
    }
}

const QRegularExpression &formaNomeBackup()
{
    static const QRegularExpression forma(QStringLiteral("^backup_[a-z0-9_$#-]*_([0-9]{8})([0-9]{6})?\\.bak$"));
    return forma;
}

} // namespace

bool IsNomeFileBackup(const QString &Nome)
{
    return formaNomeBackup().match(Nome).hasMatch();
}

int RimuoviResiduiBackup(const QString &Cartella)
{
    // A backup running in another program holds its file: it is passed by.
    return RimuoviFileAccantoAbbandonati(Cartella, [](const QString &finale) { return IsNomeFileBackup(finale); });
}

QString GetDirectoryBackup()
{
    if (!UniDBConnesso() || UniDB->Parametri().CartellaSQLite.isEmpty())
        return QString();
    return ConSeparatore(UniDB->Parametri().CartellaSQLite) + QStringLiteral("Backup/");
}

bool EsisteFileBackup(const QString &NomeFile)
{
    return UniDBConnesso() && QFileInfo::exists(NomeFile);
}

bool DeleteFileBackup(const QString &PathBackup, const QString &DataStart)
{
    if (!UniDBConnesso())
        return false;
    try {
        const QString limite = QString(DataStart).remove(u'/').remove(u'-');
        if (limite.size() != 8)
            throw EEccezione(QStringLiteral("Data non valida: ") + DataStart);
        const QDir cartella(PathBackup);
        for (const QFileInfo &f : cartella.entryInfoList({QStringLiteral("*.bak")}, QDir::Files)) {
            const auto m = formaNomeBackup().match(f.fileName());
            if (m.hasMatch() && m.captured(1) < limite && !QFile::remove(f.absoluteFilePath()))
                throw EEccezione(QStringLiteral("Impossibile eliminare il file: ") + f.absoluteFilePath());
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("DeleteFileBackup"),
                      {QStringLiteral("Percorso: ") + PathBackup, QStringLiteral("Data: ") + DataStart});
        return false;
    }
}

bool BackupDatabase(const QString &NomeDatabase, const QString &BackupFile, const QString &Nome,
                    const QString &Descrizione, bool Verifica)
{
    if (!UniDBConnesso())
        return false;
    if (NomeDatabase.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione BackupDatabase: Nome database non assegnato"),
                       QStringLiteral("Backup file : ") + BackupFile, QStringLiteral("Nome: ") + Nome,
                       QStringLiteral("Descrizione: ") + Descrizione},
                      QString(), tmInformazione);
        return false;
    }
    if (BackupFile.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione BackupDatabase: Backup file non assegnato"),
                       QStringLiteral("Nome database : ") + NomeDatabase, QStringLiteral("Nome: ") + Nome,
                       QStringLiteral("Descrizione: ") + Descrizione},
                      QString(), tmInformazione);
        return false;
    }
    const QString cartella = QFileInfo(BackupFile).absolutePath();
    // the folder a full disk is told of: the temporary one while the backend's copy is made there
    QString inUso = cartella;
    try {
        if (!QDir().mkpath(cartella))
            throw EEccezione(QStringLiteral("Impossibile creare la cartella: ") + cartella);
        const TDialetto &dialetto = UniDB->Dialetto();
        const TIdentitaBackup identita = IdentitaBackup(NomeDatabase, dialetto.FormatoBackup());
        // What a backup of this name left when it was killed goes; its destination is checked (a
        // link refused) before the long copy begins.
        RimuoviScrittureInterrotte(BackupFile);
        TFileScritto file(BackupFile);
        file.Apri();
        // The backend writes its copy by name: in a folder of this backup alone, never where
        // another account could have put a link first; inside this run's own folder, which the
        // next start clears if this run is killed.
        QTemporaryDir lavoro(CartellaTempEsecuzione() + QStringLiteral("backup-XXXXXX"));
        if (!lavoro.isValid())
            throw EEccezione(QStringLiteral("Cartella temporanea non disponibile: ") + lavoro.errorString());
        const QString copia = lavoro.filePath(QStringLiteral("copia"));
        inUso = QFileInfo(lavoro.path()).absolutePath();
        try {
            dialetto.BackupArchivio(UniDB->Parametri(), NomeDatabase, copia);
        } catch (const EErroreDatabase &e) {
            // a full disk, or a cause the dialect already put in words (a right the role lacks)
            if (e.DiscoPieno() || e.HaSpiegazione())
                throw;
            // the copy program's own words (a server's, in English) stay the technical detail
            EErroreDatabase spiegato = EErroreDatabase::DalDriver(e.Messaggio(), e.CodiceNativo());
            spiegato.Spiega(QStringLiteral("La copia dell'archivio ") + NomeDatabase +
                            QStringLiteral(" non è riuscita: il backup non è stato scritto e l'archivio non è stato modificato. "
                                           "Sul server dello studio, il ruolo di questa postazione deve poter leggere "
                                           "tutto l'archivio (lo concede lo script di impostazione del server)."));
            throw spiegato;
        }
        dialetto.VerificaBackup(UniDB->Parametri(), NomeDatabase, copia);
        inUso = cartella;
        ScriviFileBackup(file, identita, copia);
        // Read back from the disk: the file there is the one written (nothing is written now).
        inUso.clear();
        if (Verifica)
            EstraiCopiaBackup(BackupFile, QString());
        return true;
    } catch (...) {
        QString pieno, testo;
        try {
            throw;
        } catch (const EErroreScrittura &e) {
            if (e.DiscoPieno())
                pieno = e.Cartella();
            testo = e.Messaggio() + u' ' + e.DettaglioTecnico();
        } catch (const EEccezione &e) {
            testo = e.Messaggio();
        } catch (...) {
        }
        if (pieno.isEmpty() && !inUso.isEmpty() && IsDiscoPieno(inUso))
            pieno = inUso;
        if (pieno.isEmpty()) {
            ViewEccezione(QStringLiteral("BackupDatabase"),
                          {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Backup file: ") + BackupFile});
            return false;
        }
        ViewMessaggio({QStringLiteral("Spazio su disco esaurito nella cartella ") + pieno + QLatin1Char('.'),
                       QStringLiteral("Il backup dell'archivio ") + NomeDatabase + QStringLiteral(" non è stato scritto: ") + BackupFile,
                       QStringLiteral("L'archivio non è stato modificato e il backup precedente con lo stesso nome, se c'era, è "
                                      "rimasto com'era."),
                       QStringLiteral("Liberare spazio nella cartella o sceglierne un'altra e ripetere il backup."), QString(),
                       QStringLiteral("Dettaglio tecnico: ") + testo},
                      QString(), tmErrore);
        return false;
    }
}

TLimitiRipristino &LimitiRipristino()
{
    static TLimitiRipristino limiti;
    return limiti;
}

namespace {

// Why a restore was not done, said to the user: the exception in flight.
void mostraRipristinoNonEseguito(const QString &NomeDatabase, const QString &BackupFile)
{
    try {
        throw;
    } catch (const EBackupRifiutato &e) {
        ViewMessaggio(e.Righe(), QString(), tmErrore);
    } catch (const EArchivioTenuto &e) {
        ViewMessaggio(e.Righe(), QString(), tmErrore);
    } catch (const EProgrammaFermato &e) {
        // the copy was read back whole against its digest before: the program is to blame
        QString causa = e.Messaggio();
        if (!causa.isEmpty())
            causa[0] = causa[0].toLower();
        ViewMessaggio({QStringLiteral("Il ripristino dell'archivio ") + NomeDatabase + QStringLiteral(" non è stato eseguito: ") + causa,
                       QStringLiteral("L'archivio non è stato modificato e il file di backup non risulta danneggiato: ripetere il "
                                      "ripristino."),
                       QString(), QStringLiteral("Nome file: ") + BackupFile, QStringLiteral("Dettaglio tecnico: ") + e.DettaglioTecnico()},
                      QString(), tmErrore);
    } catch (...) {
        // The restore is all or nothing: the archive is as it was and the program goes on. The
        // folder a failed write names comes first: a full temporary folder is not the archive's.
        QString pieno, dettaglio;
        try {
            throw;
        } catch (const EErroreScrittura &e) {
            if (e.DiscoPieno())
                pieno = e.Cartella();
            dettaglio = e.DettaglioTecnico();
        } catch (...) {
        }
        for (const QString &c : {UniDB->Parametri().CartellaSQLite, QDir::tempPath()})
            if (pieno.isEmpty() && !c.isEmpty() && IsDiscoPieno(c))
                pieno = c;
        if (!pieno.isEmpty()) {
            QStringList righe{QStringLiteral("Spazio su disco esaurito nella cartella ") + pieno + QLatin1Char('.'),
                              QStringLiteral("Il ripristino dell'archivio ") + NomeDatabase +
                                  QStringLiteral(" non è stato eseguito: l'archivio non è stato modificato."),
                              QString(), QStringLiteral("Nome file: ") + BackupFile};
            if (!dettaglio.isEmpty())
                righe << QStringLiteral("Dettaglio tecnico: ") + dettaglio;
            ViewMessaggio(righe, QString(), tmErrore);
        } else
            ViewEccezione(QStringLiteral("RestoreDatabase"),
                          {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Backup file: ") + BackupFile});
    }
}

} // namespace

bool RestoreDatabase(const QString &NomeDatabase, const QString &BackupFile)
{
    if (!UniDBConnesso())
        return false;
    const bool corrente = NomeDatabase.compare(UniDB->Database(), Qt::CaseInsensitive) == 0;
    bool esito = false;
    bool disconnesso = false;
    std::unique_ptr<TLocks> blocco;
    // The keys taken go back to their holders unless the archive was replaced, before this user is
    // told anything (the others' saves wait meanwhile). A restore that failed first gives back the
    // room it took beside the archive: on a full disk the lock store cannot be written either.
    const auto restituisci = [&] {
        if (!blocco)
            return;
        const std::unique_ptr<TLocks> b = std::move(blocco);
        if (!esito)
            UniDB->Dialetto().LiberaSpazioRipristino(UniDB->Parametri(), NomeDatabase);
        // Not given back now, they go back at the next visit of the store by any workstation
        // once this session is closed, unless the archive may have been replaced.
        if (!b->EndLockFullRevoca(esito, 1000))
            qCWarning(lcSQL).noquote() << "Ripristino: blocchi delle altre postazioni non restituiti," << NomeDatabase;
        // closed, its session ends: a lock not released goes with it
        b->ChiudiTabellaLocks();
    };
    const auto rilascia = qScopeGuard(restituisci);
    QStringList mantenute;
    try {
        // Whose backup it is, whole and sound, before anything is touched.
        const TDialetto &dialetto = UniDB->Dialetto();
        ControllaIdentitaBackup(BackupFile, LeggiIdentitaBackup(BackupFile), IdentitaBackup(NomeDatabase, dialetto.FormatoBackup()));
        // in this run's own folder, which the next start clears if this run is killed
        QTemporaryDir lavoro(CartellaTempEsecuzione() + QStringLiteral("ripristino-XXXXXX"));
        if (!lavoro.isValid())
            throw EEccezione(QStringLiteral("Cartella temporanea non disponibile: ") + lavoro.errorString());
        const QString copia = lavoro.filePath(QStringLiteral("copia"));
        EstraiCopiaBackup(BackupFile, copia);
        dialetto.VerificaBackup(UniDB->Parametri(), NomeDatabase, copia);
        blocco = escludiAltrePostazioni(NomeDatabase);
        if (!blocco)
            return false;
        if (corrente) {
            if (!DisconnettiDatabase())
                return false;
            disconnesso = true;
        }
        QSqlDatabase db = UniDB->Connessione();
        TOpzioniRipristino opzioni;
        opzioni.RigaMassima = LimitiRipristino().RigaMassima;
        opzioni.Attesa = [&](const std::function<std::optional<QList<TTitolareArchivio>>()> &prova) {
            attendiArchivio(NomeDatabase, *blocco, prova);
        };
        opzioni.Sostituisce = [&] {
            if (blocco->SegnaSostituzione(3000))
                return;
            if (blocco->DiscoPieno())
                throw EEccezione(QStringLiteral("Archivio dei blocchi non aggiornato: ") + blocco->NomeTabellaLocks());
            throw EArchivioTenuto({QStringLiteral("Il ripristino dell'archivio ") + NomeDatabase +
                                       QStringLiteral(" non è stato eseguito: l'archivio dei blocchi non risponde e le altre postazioni "
                                                      "potrebbero salvare durante il ripristino."),
                                   QStringLiteral("L'archivio non è stato modificato."), QString(),
                                   QStringLiteral("Ripetere il ripristino più tardi.")});
        };
        mantenute = dialetto.RestoreArchivio(db, UniDB->Parametri(), NomeDatabase, copia, opzioni);
        esito = true;
    } catch (...) {
        restituisci();
        mostraRipristinoNonEseguito(NomeDatabase, BackupFile);
    }
    restituisci();
    if (disconnesso && !ConnettiDatabase(NomeDatabase))
        return false;
    if (esito && !mantenute.isEmpty())
        ViewMessaggio({QStringLiteral("Il ripristino dell'archivio ") + NomeDatabase + QStringLiteral(" è stato eseguito."),
                       QStringLiteral("Il backup non contiene ") +
                           (mantenute.size() == 1 ? QStringLiteral("la tabella ") : QStringLiteral("le tabelle ")) +
                           mantenute.join(QStringLiteral(", ")) +
                           (mantenute.size() == 1 ? QStringLiteral(", che è rimasta com'era") : QStringLiteral(", che sono rimaste com'erano")) +
                           QStringLiteral(" prima del ripristino (un backup fatto da una versione precedente del programma non le ha).")},
                      QString(), tmAttenzione);
    return esito;
}

bool ShrinkDatabase()
{
    if (!UniDBConnesso())
        return false;
    try {
        const auto tabelle = UniDB->GetListaTabelle(QString(), false);
        if (!tabelle)
            return false;
        QSqlDatabase db = UniDB->Connessione();
        UniDB->Dialetto().CompattaArchivio(db, *tabelle);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ShrinkDatabase"), QStringLiteral("Nome database: ") + UniDB->Database());
        return false;
    }
}

TListaUtentiConnessi GetListaUtentiConnessi()
{
    if (!UniDBConnesso())
        return {};
    try {
        QSqlDatabase db = UniDB->Connessione();
        TListaUtentiConnessi lista = UniDB->Dialetto().UtentiConnessi(db, UniDB->Parametri());
        // An embedded archive has no server to ask: the other programs on it are the live
        // sessions of its lock store, each told by a lock it holds.
        if (UniDB->Parametri().Backend == TBackend::SQLite && Locks && !lista.isEmpty()) {
            const auto altre = Locks->AltreSessioni(3000);
            if (!altre)
                throw EEccezione(QStringLiteral("Archivio dei blocchi non disponibile: ") + Locks->NomeTabellaLocks());
            for (const TVoceLock &v : *altre)
                lista << TUtenteConnesso{v.Computer.isEmpty() ? QStringLiteral("Altra postazione") : v.Computer,
                                         v.Applicazione.isEmpty() ? QStringLiteral("nessun dato in uso") : v.Applicazione,
                                         QStringLiteral("sessione ") + QString::number(v.Sessione), v.NomeUtente, v.Dal};
        } else if (Locks) {
            // The server shows a role the address and the start of its own sessions only: another
            // workstation's process is named by the session its program recorded in the lock
            // store (its computer, since when), when one process alone has that number.
            completaDalleSessioni(lista, Locks->AltreSessioni(3000).value_or(QList<TVoceLock>()));
        }
        return lista;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetListaUtentiConnessi"), QString());
        return {};
    }
}

int GetNumeroUtentiConnessi(const QString &ExeName)
{
    if (!UniDBConnesso())
        return 0;
    // One per workstation process: a program may hold more than one connection (its locks).
    const QString programma = QFileInfo(ExeName).fileName();
    QSet<QString> processi;
    for (const TUtenteConnesso &u : GetListaUtentiConnessi())
        if (programma.isEmpty() || u.ProgramName == programma)
            processi.insert(u.HostName + QLatin1Char('/') + u.HostProcess);
    return static_cast<int>(processi.size());
}
