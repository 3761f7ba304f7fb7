#pragma once
// The steps of writing a file whole (scritturafile.h) at the level of the system's calls, with
// nothing but QtCore: the PDF module, which links no part of the program, writes through them too.
// Each step answers 0, the errno of the call that failed or one of the refusals below, Passo naming
// that call.

#include <QByteArray>
#include <QString>

#include <functional>

// Refusals of a destination, beside the system's errno values.
// A symbolic link of another account.
inline constexpr int ErroreCollegamentoAltrui = 0x10001;
// A symbolic link in a folder where another account may put its own in its place.
inline constexpr int ErroreCollegamentoEsposto = 0x10002;
// The name no longer holds the file written: another account changed the folder meanwhile.
inline constexpr int ErroreFileSostituito = 0x10003;

// The Italian sentence of a file not written: what, which folder, why.
QString FraseErroreScrittura(const QString &NomeFile, int CodiceErrore);
// The system's words of the failure ("write(...): No space left on device (errno 28)").
QString DettaglioErroreScrittura(const QString &Passo, int CodiceErrore);

// Where a file is written: its folder, held open, and its name there. The name is followed through
// the user's own symbolic links to the end of the chain; a link is followed only when it belongs to
// the user and lies in a folder no other account may change (its own or root's, not writable by
// others unless sticky). Any other link is refused: another account could point it anywhere.
class TDestinazioneDisco {
public:
    TDestinazioneDisco() = default;
    ~TDestinazioneDisco();
    TDestinazioneDisco(const TDestinazioneDisco &) = delete;
    TDestinazioneDisco &operator=(const TDestinazioneDisco &) = delete;

    int Trova(const QString &NomeFile, QString &Passo);
    // The folder's descriptor; -1 before Trova.
    int Cartella() const { return m_fd; }
    // The folder's descriptor can sync it (a folder that cannot be read is only held).
    bool Sincronizzabile() const { return m_leggibile; }
    const QString &Nome() const { return m_nome; }
    // The path of Nome, or of another name in the same folder.
    QString Percorso(const QString &Altro = QString()) const;

private:
    int m_fd = -1;
    bool m_leggibile = false;
    QString m_cartella, m_nome;
};

// A new file beside the destination, its name random, made here and nowhere else (never through a
// link), of the mode of the file it will replace and locked while its descriptor lives: its
// descriptor in Fd, its name in the folder in Provvisorio.
int CreaFileAccanto(const TDestinazioneDisco &Destinazione, QString &Provvisorio, int &Fd, QString &Passo);
// Every byte written (a short write goes on, an interrupted one is repeated).
int ScriviTuttoSuDisco(int Fd, const char *Dati, qsizetype Lunghezza, const QString &Nome, QString &Passo);
// Synced and renamed over the destination while its descriptor is held, checked to be the file
// that takes the name, then closed and the folder synced; the provisional file is removed when it
// fails. Without Sincronizza (a work file, see ScriviFileDiLavoro) nothing is synced.
int SostituisciFile(int Fd, const TDestinazioneDisco &Destinazione, const QString &Provvisorio, QString &Passo,
                    bool Sincronizza = true);
// The folder's entries on the disk (a file system that cannot sync a folder answers 0).
int SincronizzaCartellaSuDisco(const QString &Cartella, QString &Passo);
// The name of the file a new file beside it stands for (".<name>.<random>.tmp"), empty for any
// other name.
QString NomeFinaleAccanto(const QString &Nome);
// The new files in Cartella left by writes that were killed (of this account, held by no write
// still running) of the files whose names DiChi accepts, removed; how many.
int RimuoviFileAccantoAbbandonati(const QString &Cartella, const std::function<bool(const QString &)> &DiChi);
// The whole of Dati as NomeFile by the steps above; the old file stays when it fails.
int ScriviFileSuDisco(const QString &NomeFile, const QByteArray &Dati, QString &Passo, bool Sincronizza = true);
