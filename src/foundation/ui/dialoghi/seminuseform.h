#pragma once
// The window that waits for the semaphore file held by another workstation: one attempt per
// interval, the count shown, "Interrompi operazione" gives up.

#include "foundation/core/file/semaforo.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;

class TFormSemInUse : public QDialog {
    Q_OBJECT
public:
    explicit TFormSemInUse(TAttesaSemaforo &attesa, QWidget *parent = nullptr);

    QPlainTextEdit *MemoInfo = nullptr;
    QLabel *LabelCount = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Timer1Timer();
    TAttesaSemaforo &m_attesa;
    bool m_inCorso = false;
};

// Runs the wait in the window; true when the semaphore was taken.
bool SemInUseWFQt(TAttesaSemaforo &attesa);
// Makes the semaphore waits of the core use the window.
void InstallaFinestraSemaforo();
