#pragma once
// The semaphore file with which workstations take turns in changing the shared configuration
// files. It is held with an open-file-description lock on PrgConf.FileSemaforo.NomeFile: the
// kernel drops the lock when its holder ends, also by a crash, so a dead holder never blocks the
// others. The file is created readable and writable by every user of the shared folder, so that
// a file left by a holder that died serves the next user whoever it is; it is removed on an
// orderly release. Only a plain file under that name is the semaphore: a link or a pipe put in its
// place is never opened, and the wait ends at once saying so.

#include <QString>

#include <functional>

// Takes the semaphore without waiting; true when this process now holds it.
bool ApriSemaforo();
// Releases the semaphore when this process holds it.
void ChiudiSemaforo();
void RilasciaSemaforo();
// Releases the semaphore when the guarded work ends, also by an exception.
struct TRilascioSemaforo {
    TRilascioSemaforo() = default;
    TRilascioSemaforo(const TRilascioSemaforo &) = delete;
    TRilascioSemaforo &operator=(const TRilascioSemaforo &) = delete;
    ~TRilascioSemaforo() { RilasciaSemaforo(); }
};
// Takes the semaphore, waiting in the semaphore window when another holds it; false when the
// user gave up.
bool AttendiSemaforo(const QString &Descrizione);
// The waiting window: one attempt every IntervalloSecondi; true when the semaphore was taken.
bool SemInUseWF(const QString &Descrizione, int IntervalloSecondi);

// The state of one wait: the window makes one attempt per tick and shows the count.
class TAttesaSemaforo {
public:
    TAttesaSemaforo(QString testo, int intervalloMs) : Testo(std::move(testo)), Intervallo(intervalloMs) {}
    // One attempt; true when the semaphore was taken.
    bool Prova();
    QString TestoTentativo() const { return QStringLiteral("Tentativo numero: ") + QString::number(Tentativo); }

    QString Testo;
    int Intervallo;     // milliseconds between two attempts
    int Tentativo = 0;  // attempts made
};

// The window that runs a wait (installed by the application's windows); it answers true when the
// semaphore was taken and false when the user interrupted. Without a window the wait goes on
// without showing anything for at most TentativiSenzaFinestra attempts.
using TFinestraSemaforo = std::function<bool(TAttesaSemaforo &attesa)>;
void ImpostaFinestraSemaforo(TFinestraSemaforo finestra);
inline constexpr int TentativiSenzaFinestra = 60;
