#pragma once
// The waits of the locks and of files in use: the lock window (a lock held elsewhere), the unlock
// window (the lock store busy while releasing), the file-in-use window and the wait of a
// statement the server refuses for a lock held by another transaction (gaBloccoServer). Each is a retry loop
// whose state lives here: one attempt per tick, the count of failed attempts, the holder's details
// and the questions asked when the user closes. The windows (database/ui) only show this state
// and run the timer; without them the wait makes at most TentativiSenzaFinestraLock attempts.

#include "database/core/lock/locks.h"

#include <QList>
#include <QString>

#include <functional>

class TAttesaLock;
// One attempt; true when it succeeded. The wait passes itself.
using TCallBackLock = std::function<bool(TAttesaLock &)>;

// gaBloccoServer: a statement refused by the server for a lock held by another transaction.
enum class TGenereAttesa : quint8 { gaLock, gaUnlock, gaFileInUso, gaBloccoServer };

struct TRigaLock {
    QString Descrizione, Valore;
    bool operator==(const TRigaLock &) const = default;
};

class TAttesaLock {
public:
    TGenereAttesa Genere = TGenereAttesa::gaLock;
    QString Caption;
    QString Item, Info;
    TLockType LockType = ltKey;
    int Intervallo = 1000;  // milliseconds between attempts
    bool AbortLockOp = false;
    TCallBackLock CallBack;

    QString LabelInfo = QStringLiteral("  Attendere completamento operazioni");
    QList<TRigaLock> LockList;  // lock window: the holder's details
    QString Dettaglio;          // unlock and file-in-use windows: the memo
    QString LabelCount;
    int Count = 0;
    bool Complete = false;

    // One tick: the callback (an exception counts as a failed attempt). On failure the counter
    // and its label grow.
    bool Prova();
    // The user closes the window (its interrupt button, the close icon or Esc). Asks what the
    // kind of wait asks; true when the window must close without success.
    bool ConfermaChiusura(bool DalBottone);

    // The header above the holder's details (the list is emptied).
    void ImpostaIntestazione(const QString &Testo);
    void AggiungiRiga(const QString &Descrizione, const QString &Valore);
};

// Shows the wait modally and runs its timer; true when it ended with success.
using TFinestraAttesaLock = std::function<bool(TAttesaLock &attesa)>;
void ImpostaFinestraAttesaLock(TFinestraAttesaLock finestra);
inline constexpr int TentativiSenzaFinestraLock = 60;
// Runs the wait in the installed window, or without one.
bool EseguiAttesaLock(TAttesaLock &Attesa);

bool ExecuteLockForm(const QString &Item, const QString &Info, TLockType LockType, int Intervallo, bool AbortLockOp,
                     const TCallBackLock &CallBack);
bool ExecuteUnlockForm(const QString &Item, const QString &Info, const QString &Dettaglio, int Intervallo, bool AbortLockOp,
                       const TCallBackLock &CallBack, TLockType LockType);
// True when the user gave up, false when the file became free.
bool FileInUseWF(const QString &NomeFile, int IntervalloSecondi, const QStringList &Righe);

// Callbacks of the locks.
bool CallBackStartLock(TAttesaLock &Form);
bool CallBackEndLock(TAttesaLock &Form);
bool CallBackRimuoviUser(TAttesaLock &Form);
