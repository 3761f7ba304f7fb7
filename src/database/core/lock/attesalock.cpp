/*
 * Runs the waits for locks and for files in use as retry loops: the Execute routines and
 * FileInUseWF fill in a TAttesaLock and pass it through esegui to EseguiAttesaLock, which hands it
 * to the installed window or, without one, loops here. Prova makes one attempt by way of the
 * callback and keeps the count; ConfermaChiusura decides whether the user may leave the wait. The
 * lock callbacks call the global Locks with a timeout of zero, since the retrying is done by the
 * loop around them. After a refused lock the callback also rewrites the list of holders that the
 * window shows.
 */
#include "database/core/lock/attesalock.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

TFinestraAttesaLock &finestraAttesaLock()
{
    // Built on the first call, so a window can be installed whatever the order in which static
    // objects are set up; it stays empty, and so tests false, until then.
    static TFinestraAttesaLock f;
    return f;
}

// Without a window: the same ticks, waiting the interval before each, for a bounded time.
bool eseguiSenzaFinestra(TAttesaLock &a)
{
    // The interval comes before each attempt, because the callers have normally just tried once
    // themselves. With Intervallo at 250 the 60 rounds last at least 15 seconds, with 1000 at
    // least a minute.
    for (int i = 0; i < TentativiSenzaFinestraLock; ++i) {
        const QDeadlineTimer scadenza(qMax(a.Intervallo, 1));
        while (!scadenza.hasExpired()) {
            QCoreApplication::processEvents();
            // Slices of at most 20 ms keep events flowing during the wait; the lower bound of 0
            // covers a deadline that expires between the loop's test and this line.
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(qMax<qint64>(scadenza.remainingTime(), 0), 20)));
        }
        if (a.Prova())
            return true;
    }
    return false;
}

bool domanda(const QStringList &righe)
{
    return ViewQueryMessaggioRighe(righe, QString(), tmConferma, {tbSi, tbNo}, tbNo) == mrYes;
}

void righeTitolare(TAttesaLock &f, const TVoceLock *v)
{
    if (!v)
        return;
    f.AggiungiRiga(QStringLiteral("Dettaglio"), v->Info);
    f.AggiungiRiga(QStringLiteral("Nome utente"), v->NomeUtente);
    f.AggiungiRiga(QStringLiteral("Computer"), v->Computer);
    f.AggiungiRiga(QStringLiteral("Applicazione"), v->Applicazione);
    f.AggiungiRiga(QStringLiteral("Anno"), v->Anno);
}

// Shows who holds what the wait is waiting for.
void mostraTitolari(TAttesaLock &f, int esito)
{
    // The store itself gave no answer, so reading the holders, which needs the same mutex, would
    // only add another wait; just the name of the table is shown.
    if (esito == -1) {
        f.ImpostaIntestazione(QStringLiteral("Attesa sincronizzazione semaforo"));
        f.AggiungiRiga(QStringLiteral("Nome tabella"), Locks->NomeTabellaSemaforo());
        return;
    }
    // A second visit to the store after the refusal: the holder may have released the lock in
    // between, and then the list holds no row for it.
    const std::optional<QList<TVoceLock>> voci = Locks->LeggiLocks(3000);
    if (!voci)
        return;
    if (f.LockType == ltFull) {
        f.ImpostaIntestazione(QStringLiteral("Attendere per la modalità esclusiva (Full Lock)"));
        for (const TVoceLock &v : *voci) {
            // Both prefixes are four characters long, hence mid(4) below: "TBL_CLIENTI" is shown
            // as "CLIENTI".
            if (v.Sezione == QLatin1String("FULL_LOCK"))
                f.AggiungiRiga(QStringLiteral("Tipo lock"), QStringLiteral("Full lock"));
            else if (v.Sezione.startsWith(QLatin1String("KEY_")))
                f.AggiungiRiga(QStringLiteral("Identificativo"), v.Sezione.mid(4));
            else
                f.AggiungiRiga(QStringLiteral("Tabella"), v.Sezione.mid(4));
            righeTitolare(f, &v);
            f.AggiungiRiga(QString(), QString());
        }
        return;
    }
    // Indexed by the numeric value of the lock type, so the order must follow the enum's.
    static const QStringList intestazioni = {QStringLiteral("Identificativo ("), QStringLiteral("Tabella ("),
                                             QStringLiteral("Identificativo condiviso (")};
    f.ImpostaIntestazione(intestazioni.value(f.LockType) + f.Item + QStringLiteral(") già in uso da:"));
    // Result 2 means that a full lock is in the way, so its holder is named instead of the
    // section's. A null entry adds no rows.
    righeTitolare(f, TrovaVoceLock(*voci, esito == 2 ? SezioneLock(ltFull, QString()) : SezioneLock(f.LockType, f.Item)));
}

} // namespace

bool TAttesaLock::Prova()
{
    bool riuscito = false;
    try {
        // A wait without a callback counts as a failed attempt instead of calling an empty
        // function.
        riuscito = CallBack && CallBack(*this);
    } catch (const EAbort &) {
        // Caught ahead of the catch-all, so that an abort ends the wait and is not counted as one
        // more failed attempt.
        throw;
    } catch (...) {
        riuscito = false;
    }
    if (riuscito) {
        Complete = true;
        if (Genere == TGenereAttesa::gaFileInUso)
            LabelCount = QStringLiteral("Tentativo numero: ") + QString::number(++Count);
        return true;
    }
    LabelCount = QStringLiteral("Tentativo numero: ") + QString::number(++Count);
    return false;
}

bool TAttesaLock::ConfermaChiusura(bool DalBottone)
{
    // An attempt has already succeeded: closing now as a failure would make the caller believe it
    // does not hold what it has just obtained.
    if (Complete)
        return false;
    switch (Genere) {
    case TGenereAttesa::gaFileInUso:
        // Only the interrupt button ends this wait; the close icon and Esc are ignored, and
        // nothing is asked.
        return DalBottone;
    case TGenereAttesa::gaUnlock:
        return domanda({QStringLiteral("L'applicazione verrà chiusa."),
                        QStringLiteral("L'interruzione di questa operazione può provocare la perdita dei dati."),
                        QStringLiteral("Si vuole procedere comunque?")});
    case TGenereAttesa::gaLock:
    case TGenereAttesa::gaBloccoServer:
        break;
    }
    if (AbortLockOp)
        return domanda({QStringLiteral("Interrompere l'operazione?")});
    // Here the wait may not be given up on its own: the button does nothing, while the close icon
    // or Esc leads to the question and then to the end of the program.
    if (DalBottone)
        return false;
    if (!domanda({QStringLiteral("L'interruzione di questa operazione può provocare la perdita dei dati."),
                  QStringLiteral("Si vuole procedere comunque?")}))
        return false;
    TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
    return true;
}

void TAttesaLock::ImpostaIntestazione(const QString &Testo)
{
    LockList.clear();
    LabelInfo = QStringLiteral("  ") + Testo;
}

void TAttesaLock::AggiungiRiga(const QString &Descrizione, const QString &Valore)
{
    LockList << TRigaLock{Descrizione, Valore};
}

void ImpostaFinestraAttesaLock(TFinestraAttesaLock f)
{
    finestraAttesaLock() = std::move(f);
}

bool EseguiAttesaLock(TAttesaLock &Attesa)
{
    return finestraAttesaLock() ? finestraAttesaLock()(Attesa) : eseguiSenzaFinestra(Attesa);
}

namespace {

// Runs a wait prepared by the caller; an exception is reported under the function's name.
bool esegui(TAttesaLock &a, const QString &funzione, bool seEccezione)
{
    try {
        // Set for every kind of wait in one place, before the window reads the state.
        a.Caption = PrgConf.AppInfo.Titolo;
        return EseguiAttesaLock(a);
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezione(funzione, {});
        return seEccezione;
    }
}

} // namespace

bool ExecuteLockForm(const QString &Item, const QString &Info, TLockType LockType, int Intervallo, bool AbortLockOp,
                     const TCallBackLock &CallBack)
{
    if (!CallBack)
        return false;
    TAttesaLock a;
    a.Item = Item;
    a.Info = Info;
    a.LockType = LockType;
    a.Intervallo = Intervallo;
    a.AbortLockOp = AbortLockOp;
    a.CallBack = CallBack;
    // Drops the default text: the header comes from the first refused attempt, through
    // ImpostaIntestazione.
    a.LabelInfo.clear();
    return esegui(a, QStringLiteral("ExecuteLockForm"), false);
}

bool ExecuteUnlockForm(const QString &Item, const QString &Info, const QString &Dettaglio, int Intervallo, bool AbortLockOp,
                       const TCallBackLock &CallBack, TLockType LockType)
{
    if (!CallBack)
        return false;
    TAttesaLock a;
    a.Genere = TGenereAttesa::gaUnlock;
    a.Item = Item;
    a.LockType = LockType;
    a.Intervallo = Intervallo;
    a.AbortLockOp = AbortLockOp;
    a.CallBack = CallBack;
    a.LabelInfo = QStringLiteral("  ") + Info;
    a.Dettaglio = Dettaglio;
    return esegui(a, QStringLiteral("ExecuteUnlockForm"), false);
}

// An exception also comes back as true: esegui reports it and answers false, which is negated here
// just like a wait given up.
bool FileInUseWF(const QString &NomeFile, int IntervalloSecondi, const QStringList &Righe)
{
    TAttesaLock a;
    a.Genere = TGenereAttesa::gaFileInUso;
    a.Item = NomeFile;
    // Seconds become milliseconds, 3 giving 3000; zero or a negative number falls back to one
    // second.
    a.Intervallo = IntervalloSecondi > 0 ? IntervalloSecondi * 1000 : 1000;
    a.AbortLockOp = true;
    a.LabelInfo = QStringLiteral("Attendere completamento operazioni");
    a.Dettaglio = Righe.isEmpty() ? QStringList{QStringLiteral("Il file: \"") + NomeFile +
                                                    QStringLiteral("\" è già in uso da un altro utente o programma."),
                                                QString(), QStringLiteral("Chiudere il programma che sta utilizzando il file.")}
                                        .join(QStringLiteral("\r\n"))
                                  : Righe.join(QStringLiteral("\r\n"));
    a.CallBack = [](TAttesaLock &f) { return !IsFileInUso(f.Item); };
    // The window answers whether the file became free; the caller asks whether the user gave up.
    return !esegui(a, QStringLiteral("FileInUseWF"), false);
}

bool CallBackStartLock(TAttesaLock &Form)
{
    if (!Locks)
        return false;
    // Emptied before the attempt, so that the holder seen at the previous tick does not linger
    // when the new details cannot be read.
    Form.LockList.clear();
    // A timeout of 0 still makes one attempt at the mutex; the next one comes with the next tick.
    const int esito = Locks->StartLockTipo(Form.LockType, Form.Item, Form.Info, 0);
    if (esito == 0)
        return true;
    // a store that stops answering may not come back: the wait can be given up from now on
    if (esito == -1)
        Form.AbortLockOp = true;
    // The details are only for show: failing to read them must not end the wait nor alter the
    // result of the attempt.
    try {
        mostraTitolari(Form, esito);
    } catch (const EAbort &) {
        throw;
    } catch (...) {
    }
    return false;
}

bool CallBackEndLock(TAttesaLock &Form)
{
    if (!Locks)
        return false;
    return Form.LockType <= ltFull && Locks->EndLockTipo(Form.LockType, Form.Item, 0);
}

bool CallBackRimuoviUser(TAttesaLock &)
{
    return Locks && Locks->RimuoviUser(0);
}
