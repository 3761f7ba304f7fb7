#pragma once
// The program's one way of writing a file: whole on the disk or not at all. The bytes go to a new
// file beside the old one; every write is checked as it is made, the file is synced, then takes
// the name in one step and the folder is synced. Whatever fails (a full disk, a folder without the
// right to write, a disk that goes away) the old file is left as it was, nothing half-written is
// left behind, and EErroreScrittura says in Italian which file was not written and which folder
// is the cause, the system's words in the technical detail.

#include "foundation/core/messaggi/eccezioni.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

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
    QByteArray m_buffer;
    int m_fd = -1;
    int m_errore = 0;
    QString m_passo;
};

// The new files a write of NomeFile killed before it took its name left beside it, removed.
void RimuoviScrittureInterrotte(const QString &NomeFile);
// The whole of Dati as the file NomeFile: raises EErroreScrittura.
void ScriviFileIntero(const QString &NomeFile, const QByteArray &Dati);
// The same for callers that report it themselves: false with the Italian text and its detail.
bool ScriviFileIntero(const QString &NomeFile, const QByteArray &Dati, QString &Errore);
// Dati added at the end of NomeFile (made when missing), synced; on a failure the file is cut back
// to what it held before and EErroreScrittura is raised.
void AccodaAFile(const QString &NomeFile, const QByteArray &Dati);
// A work file: one of this run's private temporary folder that only this run reads back and that
// is written again from nothing before it is read again (the copies of the records the print
// reads). Every write is checked as above and a failure raises EErroreScrittura with the old file
// as it was, but nothing is synced: after a crash no one reads it, the next run has a folder of its
// own.
void ScriviFileDiLavoro(const QString &NomeFile, const QByteArray &Dati);
void AccodaAFileDiLavoro(const QString &NomeFile, const QByteArray &Dati);
// A file another library wrote by its own name (a workbook) beside NomeFile: NomeProvvisorio
// gives that name; ConfermaFileProvvisorio syncs it, puts it in place of NomeFile in one step and
// syncs the folder. Raises EErroreScrittura, the provisional file removed and the old file kept.
QString NomeProvvisorio(const QString &NomeFile);
void ConfermaFileProvvisorio(const QString &Provvisorio, const QString &NomeFile);
// The folder's entry of a file just made or renamed on the disk (a sync of the folder).
void SincronizzaCartella(const QString &Cartella);
