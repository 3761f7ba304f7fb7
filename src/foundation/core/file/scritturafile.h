#pragma once
// The program's one way of writing a file: whole on the disk or not at all, and only into a new
// file of its own. The bytes go to a new file beside the old one, made under a random name with
// O_EXCL and O_NOFOLLOW and held by its descriptor until it has taken the name; every write is
// checked as it is made, the file is synced, takes the name in one step and the folder is synced.
// Whatever another account plants in a shared folder, nothing is written through it: a name that
// is a symbolic link is followed (to the end of the chain) only when the link is the user's own in
// a folder no other account may change; a link of another account, or in a folder where another
// account could have put it, is refused with that reason. A plain file in a shared folder is
// replaced as anywhere else. Whatever fails (a full disk, a folder without the right to write, a
// disk that goes away) the old file is left as it was, nothing half-written is left behind, and
// EErroreScrittura says in Italian which file was not written and why, the system's words in the
// technical detail. Files another library or program writes by their own names are made in a
// private temporary folder (QTemporaryDir) and reach their place through ScriviFileDaCopia.

#include "foundation/core/messaggi/eccezioni.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class TDestinazioneDisco;

class EErroreScrittura : public EEccezione {
public:
    // Passo names the call that failed (write, fsync, rename...), CodiceErrore is its errno.
    EErroreScrittura(const QString &NomeFile, int CodiceErrore, const QString &Passo);
    QString NomeClasse() const override { return QStringLiteral("EErroreScrittura"); }
    QString DettaglioTecnico() const override { return m_dettaglio; }
    const QString &NomeFile() const { return m_file; }
    const QString &Cartella() const { return m_cartella; }
    bool DiscoPieno() const;

private:
    QString m_file, m_cartella, m_dettaglio;
};

// A file being written. Also a QIODevice for the writers that stream into one (XML, text): their
// writes are kept until Conferma, which raises the first error met. Destroyed without Conferma,
// the new bytes are thrown away.
class TFileScritto : public QIODevice {
public:
    explicit TFileScritto(const QString &NomeFile);
    ~TFileScritto() override;
    TFileScritto(const TFileScritto &) = delete;
    TFileScritto &operator=(const TFileScritto &) = delete;

    // Raise EErroreScrittura.
    void Apri();
    void Scrivi(const QByteArray &Dati);
    // Bytes already written, from Posizione on, written again (a heading whose values are known at
    // the end).
    void Riscrivi(qint64 Posizione, const QByteArray &Dati);
    // Whole on the disk under its name when this returns.
    void Conferma();
    // The new bytes thrown away, the old file untouched.
    void Annulla();

    const QString &NomeFile() const { return m_nome; }
    bool isSequential() const override { return true; }
    bool open(OpenMode) override;
    void close() override;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *Dati, qint64 Lunghezza) override;

private:
    bool svuota();
    void fallito(int codice, const QString &passo);
    [[noreturn]] void rilancia() const;

    QString m_nome, m_provvisorio;
    std::unique_ptr<TDestinazioneDisco> m_destinazione;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_errore = 0;
    QString m_passo;
};

// The new files that writes of NomeFile left beside it when they were killed, removed: this
// account's, held by no write still running.
void RimuoviScrittureInterrotte(const QString &NomeFile);
// The whole of Dati as the file NomeFile: raises EErroreScrittura.
void ScriviFileIntero(const QString &NomeFile, const QByteArray &Dati);
// The same for callers that report it themselves: false with the Italian text and its detail.
bool ScriviFileIntero(const QString &NomeFile, const QByteArray &Dati, QString &Errore);
// Dati added at the end of NomeFile (made when missing; its name found as above and opened without
// following a link), synced; on a failure the file is cut back to what it held before and
// EErroreScrittura is raised.
void AccodaAFile(const QString &NomeFile, const QByteArray &Dati);
// A file written in place by design (the records a run keeps before it sorts them, the mark put on
// a file taken in): its name found as above and opened there without following a link, made when
// missing if Modo (the flags of open) holds O_CREAT; anything but a plain file is refused. Answers
// the descriptor, which the caller closes, and in Trovato, when given, the path the name led to;
// raises EErroreScrittura.
int ApriFileSulPosto(const QString &NomeFile, int Modo, QString *Trovato = nullptr);
// A work file: one of this run's private temporary folder that only this run reads back and that
// is written again from nothing before it is read again (the copies of the records the print
// reads). Every write is checked as above and a failure raises EErroreScrittura with the old file
// as it was, but nothing is synced: after a crash no one reads it, the next run has a folder of its
// own.
void ScriviFileDiLavoro(const QString &NomeFile, const QByteArray &Dati);
void AccodaAFileDiLavoro(const QString &NomeFile, const QByteArray &Dati);
// The bytes of Copia, a file another library or program wrote by its own name in a private
// temporary folder (a workbook) or any file copied, written whole as NomeFile; raises
// EErroreScrittura.
void ScriviFileDaCopia(const QString &Copia, const QString &NomeFile);
// The folder's entry of a file just made or renamed on the disk (a sync of the folder).
void SincronizzaCartella(const QString &Cartella);
