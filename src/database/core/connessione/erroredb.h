#pragma once
// The error of a statement refused by the backend, carried to the handler of the routine that
// reports it. Messaggio() is the backend's own text, which the dialect reads to tell a lock or a
// lost connection; the user reads an Italian sentence of the kind of error, and the backend's
// text, whole, only in the expandable details and the log. The code is the native error code
// (reports show it as the ErrorCode when it is a number).

#include "foundation/core/messaggi/eccezioni.h"

#include <QSqlError>

// The code of a login the server refused (role, password or a rule of the server), whatever the
// reason: the messages do not tell which.
inline const QString CodiceAccessoNegato = QStringLiteral("28000");

class EErroreDatabase : public EEccezione {
public:
    // One of our own messages, already in Italian.
    explicit EErroreDatabase(const QString &messaggio, const QString &codiceNativo = {})
        : EEccezione(messaggio), m_codiceNativo(codiceNativo) {}
    explicit EErroreDatabase(const QSqlError &errore)
        : EEccezione(errore.text()), m_codiceNativo(errore.nativeErrorCode()), m_tipo(errore.type()),
          m_delDriver(true) {}
    // The text and code the backend's own library gave (statements run below Qt's driver).
    static EErroreDatabase DalDriver(const QString &testo, const QString &codiceNativo,
                                     QSqlError::ErrorType tipo = QSqlError::StatementError)
    {
        EErroreDatabase e(testo, codiceNativo);
        e.m_tipo = tipo;
        e.m_delDriver = true;
        return e;
    }
    // The driver's error under a sentence of ours for the user; the driver's text stays the detail.
    static EErroreDatabase Spiegato(const QSqlError &errore, const QString &spiegazione)
    {
        EErroreDatabase e(errore);
        e.m_spiegazione = spiegazione;
        return e;
    }
    // A sentence of ours for the user in place of the kind of error; the driver's text stays the detail.
    void Spiega(const QString &Spiegazione) { m_spiegazione = Spiegazione; }
    bool HaSpiegazione() const { return !m_spiegazione.isEmpty(); }
    QString NomeClasse() const override { return QStringLiteral("EUniError"); }
    int ErrorCode() const override { return m_codiceNativo.toInt(); }
    const QString &CodiceNativo() const { return m_codiceNativo; }
    bool AccessoNegato() const { return m_codiceNativo == CodiceAccessoNegato; }
    // A write refused because the disk (the archive's, or the server's) has no room left: also
    // SQLite's log index that could not grow (SQLITE_IOERR_SHMSIZE).
    bool DiscoPieno() const
    {
        return m_codiceNativo == QLatin1String("13") || m_codiceNativo == QLatin1String("4874") ||
               m_codiceNativo == QLatin1String("53100") ||
               Messaggio().contains(QLatin1String("disk is full")) || Messaggio().contains(QLatin1String("No space left on device"));
    }
    QString MessaggioUtente() const override
    {
        if (!m_delDriver)
            return Messaggio();
        if (!m_spiegazione.isEmpty())
            return m_spiegazione;
        if (DiscoPieno())
            return QStringLiteral("Spazio su disco esaurito: il database non ha potuto scrivere i dati.");
        // SQLite's commit refused by our hook (SQLITE_CONSTRAINT_COMMITHOOK): the archive's file is
        // no longer under its name.
        if (m_codiceNativo == QLatin1String("531"))
            return QStringLiteral("L'archivio non esiste più: il suo file è stato eliminato o sostituito mentre il programma lo "
                                  "usava: i dati non sono stati salvati.");
        // The office server refused by its grants (a workstation's role changes data, not structure).
        if (m_codiceNativo == QLatin1String("42501"))
            return QStringLiteral("Il server non consente l'operazione al ruolo di questa postazione. La struttura dell'archivio "
                                  "(tabelle nuove o cambiate) si aggiorna avviando il programma con il ruolo proprietario.");
        switch (m_tipo) {
        case QSqlError::ConnectionError: return QStringLiteral("Impossibile connettersi al server.");
        case QSqlError::StatementError: return QStringLiteral("Il database non ha eseguito l'istruzione SQL.");
        case QSqlError::TransactionError: return QStringLiteral("Il database non ha completato la transazione.");
        default: return QStringLiteral("Errore del database.");
        }
    }
    QString DettaglioTecnico() const override
    {
        if (!m_delDriver)
            return {};
        return m_codiceNativo.isEmpty() ? Messaggio() : Messaggio() + QStringLiteral("\n(codice: ") + m_codiceNativo + u')';
    }

private:
    QString m_codiceNativo;
    QSqlError::ErrorType m_tipo = QSqlError::UnknownError;
    bool m_delDriver = false;
    QString m_spiegazione;
};
