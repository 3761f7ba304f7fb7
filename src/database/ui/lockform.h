#pragma once
// The lock, unlock and file-in-use waiting windows: one window shows any TAttesaLock (the holder
// list for a lock, the memo for the other two), runs its timer and forwards the user's close.

#include "database/core/lock/attesalock.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class TLockForm : public QDialog {
    Q_OBJECT
public:
    explicit TLockForm(TAttesaLock &attesa, QWidget *parent = nullptr);

    QLabel *LabelInfo = nullptr;
    QTreeWidget *LockList = nullptr;
    QPlainTextEdit *MemoLock = nullptr;
    QLabel *LabelCount = nullptr;
    QPushButton *ButtonAbort = nullptr;
    QTimer *Timer1 = nullptr;

    void done(int risultato) override;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void Timer1Timer();
    void aggiorna();
    void chiudiDaUtente(bool dalBottone);
    TAttesaLock &m_attesa;
    bool m_inCorso = false;
    bool m_chiusuraConsentita = false;
};

// Runs the wait in the window; true when it ended with success.
bool ExecuteLockFormQt(TAttesaLock &attesa);
// Makes the waits of the locks and of files in use use the windows.
void InstallaFinestreLock();
