#pragma once
// The system's exceptions and its one way of reporting an unexpected failure: every routine that
// can fail catches in its own handler and calls ViewEccezione with its name and context lines.

#include <QString>
#include <QStringList>
#include <exception>

// Base of the system's exceptions; NomeClasse() is what reports print as the exception's type.
class EEccezione : public std::exception {
public:
    explicit EEccezione(QString messaggio, int codice = 0);
    const char *what() const noexcept override;
    const QString &Messaggio() const { return m_messaggio; }
    virtual QString NomeClasse() const { return QStringLiteral("Exception"); }
    virtual int ErrorCode() const { return m_codice; }

private:
    QString m_messaggio;
    QByteArray m_utf8;
    int m_codice;
};

// Silent abort: unwinds without a report.
class EAbort : public EEccezione {
public:
    EAbort() : EEccezione(QStringLiteral("Operation aborted")) {}
    QString NomeClasse() const override { return QStringLiteral("EAbort"); }
};

// An operating-system error with its code.
class EOSError : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString NomeClasse() const override { return QStringLiteral("EOSError"); }
};

// A file could not be created.
class EFCreateError : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString NomeClasse() const override { return QStringLiteral("EFCreateError"); }
};

extern const QString VersioneLibreria;     // "04.12.2023"
extern QString VersioneAmbienteDiLavoro;   // no part of this edition fills it

// Report the exception being handled (call only inside a catch block); nothing outside a handler
// or for an EAbort.
void ViewEccezione(const QString &NomeFunzione, const QStringList &Parametri);
void ViewEccezioneTesto(const QString &NomeFunzione, const QString &Parametro);
void DettaglioEccezione(bool MostraDettaglio, const QString &NomeFunzione, const QStringList &Parametri,
                        const QStringList &Suggerimenti, int ErrorCode);
void GetMessaggioEccezione(QString &Testo);

[[noreturn]] void GeneraEccezione(const QString &Messaggio, const QString &NomeFunzione = {});
[[noreturn]] void GeneraEccezioneRighe(const QStringList &Righe, const QString &NomeFunzione = {});
[[noreturn]] void SollevaErroreSistema(int CodiceErrore, const QString &Messaggio, const QString &NomeFunzione);
[[noreturn]] void SollevaErroreSistemaRighe(int CodiceErrore, const QStringList &Righe, const QString &NomeFunzione);
void SegnalaErrore(quint8 Modo, const QStringList &Righe, const QString &NomeFunzione);
// Ends the program after a fatal error, optionally asking first; acts once.
void TerminaApplicazione(bool Chiedi, const QString &Domanda);

// Lines of the report (without showing or writing it); exposed for the log and its tests.
QStringList RigheRapportoEccezione(const QString &NomeFunzione, const QStringList &Parametri,
                                   const QStringList &Suggerimenti, int ErrorCode);
// Suggestions and error code chosen for the exception being handled.
void SuggerimentiEccezione(QStringList &Suggerimenti, int &ErrorCode);
