#pragma once
// The system's exceptions and its one way of reporting an unexpected failure: every routine that
// can fail catches in its own handler and calls ViewEccezione with its name and context lines.

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// Base of the system's exceptions; NomeClasse() is what reports print as the exception's type.
class EEccezione : public std::exception {
public:
    explicit EEccezione(QString messaggio, int codice = 0);
    const char *what() const noexcept override;
    const QString &Messaggio() const { return m_messaggio; }
    virtual QString NomeClasse() const { return QStringLiteral("Exception"); }
    virtual int ErrorCode() const { return m_codice; }
    // What the user reads in the dialog: the message, unless the exception words it for the user
    // and keeps the technical text (a driver's, in English) for DettaglioTecnico.
    virtual QString MessaggioUtente() const { return m_messaggio; }
    // Shown only in the expandable details and written to the log, whole; empty by default.
    virtual QString DettaglioTecnico() const { return {}; }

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

// An error of the dBase engine used by the data exchange: a list of errors, as the engine reports them.
struct TErroreDBEngine {
    int Codice = 0, Categoria = 0, SubCodice = 0, NativeError = 0;
    QString Messaggio;
};
class EDBEngineError : public EEccezione {
public:
    EDBEngineError(QString messaggio, QList<TErroreDBEngine> errori);
    QString NomeClasse() const override { return QStringLiteral("EDBEngineError"); }
    const QList<TErroreDBEngine> &Errori() const { return m_errori; }

private:
    QList<TErroreDBEngine> m_errori;
};

extern const QString VersioneLibreria;     // "04.12.2023"
extern QString VersioneAmbienteDiLavoro;   // no part of this edition fills it

// Report the exception being handled (call only inside a catch block); nothing outside a handler
// or for an EAbort.
void ViewEccezione(const QString &NomeFunzione, const QStringList &Parametri);
void ViewEccezioneTesto(const QString &NomeFunzione, const QString &Parametro);
// Builds the report of the exception being handled, shows it when asked, appends it to the log.
void DettaglioEccezione(bool MostraDettaglio, const QString &NomeFunzione, const QStringList &Parametri,
                        const QStringList &Suggerimenti, int ErrorCode);
void GetMessaggioEccezione(QString &Testo);

[[noreturn]] void GeneraEccezione(const QString &Messaggio, const QString &NomeFunzione = {});
[[noreturn]] void GeneraEccezioneRighe(const QStringList &Righe, const QString &NomeFunzione = {});
[[noreturn]] void SollevaErroreSistema(int CodiceErrore, const QString &Messaggio, const QString &NomeFunzione);
[[noreturn]] void SollevaErroreSistemaRighe(int CodiceErrore, const QStringList &Righe, const QString &NomeFunzione);
// Modo 0 nothing, 1 an error message, 2 or more raises the lines.
void SegnalaErrore(quint8 Modo, const QStringList &Righe, const QString &NomeFunzione);
// Ends the program after a fatal error, optionally asking first; acts once. Raises EAbort when it ends.
void TerminaApplicazione(bool Chiedi, const QString &Domanda);
// What TerminaApplicazione does to stop the program (default: leave every running event loop).
void ImpostaAzioneTerminazione(std::function<void()> azione);

// The text of a dBase engine error code (from the reader installed by the data exchange) and the
// dump of an engine error appended to a report.
void GetTestoErroreBDE(quint16 Codice, QString &Testo);
void ImpostaTestiErroreBDE(std::function<QString(quint16)> lettore);
void DettaglioErroreBDE(QStringList &Lista, const EDBEngineError &Eccezione);

// Lines of the report (without showing or writing it); exposed for the log and its tests.
QStringList RigheRapportoEccezione(const QString &NomeFunzione, const QStringList &Parametri,
                                   const QStringList &Suggerimenti, int ErrorCode);
// Suggestions and error code chosen for the exception being handled.
void SuggerimentiEccezione(QStringList &Suggerimenti, int &ErrorCode);

// The catch barrier between the event loop and the program: runs azione, reports whatever escapes
// it under NomeFunzione (an EAbort silently) and answers false then. Never raises.
bool EseguiProtetto(const QString &NomeFunzione, const std::function<void()> &azione,
                    const std::function<QStringList()> &parametri = {});
