#pragma once
// The steps of writing a file whole (scritturafile.h) at the level of the system's calls, with
// nothing but QtCore: the PDF module, which links no part of the program, writes through them too.
// Each step answers 0 or the errno of the call that failed, Passo naming that call.

#include <QByteArray>
#include <QString>

// The Italian sentence of a file not written: what, which folder, why.
QString FraseErroreScrittura(const QString &NomeFile, int CodiceErrore);
// The system's words of the failure ("write(...): No space left on device (errno 28)").
QString DettaglioErroreScrittura(const QString &Passo, int CodiceErrore);

// The name a file is written to (where a link points), absolute.
QString DestinazioneScrittura(const QString &NomeFile);
// A new file beside Finale, of the mode of the file it will replace: its descriptor in Fd, its name
// in Provvisorio.
int CreaFileAccanto(const QString &Finale, QString &Provvisorio, int &Fd, QString &Passo);
// Every byte written (a short write goes on, an interrupted one is repeated).
int ScriviTuttoSuDisco(int Fd, const char *Dati, qsizetype Lunghezza, const QString &Nome, QString &Passo);
// Synced, closed and renamed over Finale, then the folder synced; the descriptor is closed and the
// provisional file removed whatever happens. Without Sincronizza (a work file, see
// ScriviFileDiLavoro) the close and the rename are checked and nothing is synced.
int SostituisciFile(int Fd, const QString &Provvisorio, const QString &Finale, QString &Passo, bool Sincronizza = true);
// The folder's entries on the disk (a file system that cannot sync a folder answers 0).
int SincronizzaCartellaSuDisco(const QString &Cartella, QString &Passo);
// The name given to a new file beside Finale: ".<name>.<random>.tmp".
bool NomeFileAccanto(const QString &Finale, const QString &Nome);
// The whole of Dati as NomeFile by the steps above; the old file stays when it fails.
int ScriviFileSuDisco(const QString &NomeFile, const QByteArray &Dati, QString &Passo, bool Sincronizza = true);
