/*
 * Turns the exception being handled into messages, dialogs and log entries, and holds the helpers
 * that raise errors. The reporting functions take no exception argument: they rethrow the current
 * one and sort it by handler, so they belong inside a catch block. ViewEccezione gathers hints,
 * code and message and shows them; after its dialog, DettaglioEccezione builds the full report and
 * appends it to the log named in PrgConf. EAbort is the silent exception: TerminaApplicazione
 * throws it to leave the running code, and ViewEccezione shows nothing for it.
 */
#include "foundation/core/eccezioni.h"

#include "foundation/core/eventi.h"
#include "foundation/core/globali.h"
#include "foundation/core/messaggi.h"
#include "foundation/core/prgconf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QSysInfo>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <typeinfo>

const QString VersioneLibreria = QStringLiteral("04.12.2023");
QString VersioneAmbienteDiLavoro;

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString classeEccezioneCorrente()
{
    // A bare throw with no exception in progress ends the program, so callers test
    // eccezioneInCorso first. The EEccezione handler stands before the general one, which would
    // give only the implementation's type name.
    try {
        throw;
    } catch (const EEccezione &e) {
        return e.NomeClasse();
    } catch (const std::exception &e) {
        return QString::fromLatin1(typeid(e).name());
    } catch (...) {
        return QStringLiteral("Unknown");
    }
}

bool eccezioneInCorso()
{
    return std::current_exception() != nullptr;
}

bool eAbortInCorso()
{
    // Rethrows as well, so it may be called only when an exception is in progress.
    try {
        throw;
    } catch (const EAbort &) {
        return true;
    } catch (...) {
        return false;
    }
}

// A plain box with a text and an OK button, shown when the reporting itself fails.
TRichiestaDialogo messageBoxErrore(const QString &testo)
{
    TRichiestaDialogo r;
    r.MessageBox = true;
    r.Titolo = QStringLiteral("Errore");
    r.Contenuto = testo;
    r.Icona = TIconaDialogo::Errore;
    r.BottoneOk = true;
    r.SempreInPrimoPiano = true;
    return r;
}

// The log is written in the ANSI code page of the original (Windows-1252).
bool appendiAlLog(const QStringList &righe)
{
    // Having no log configured counts as success; otherwise DettaglioEccezione would treat it as a
    // write failure.
    if (PrgConf.NomeFileLogEccezioni.isEmpty())
        return true;
    QFile file(PrgConf.NomeFileLogEccezioni);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    auto codifica = QStringConverter::encodingForName("windows-1252");
    QStringEncoder encoder(codifica.value_or(QStringConverter::Latin1));
    // A row of 50 signs opens each entry, so that entries appended one after another stay apart.
    QString testo = QString(50, QLatin1Char('#')) + QLatin1Char('\n') + QLatin1Char('\n');
    for (const QString &riga : righe)
        testo += riga + QLatin1Char('\n');
    testo += QStringLiteral("\n\n");
    const QByteArray dati = encoder.encode(testo);
    // write may only fill the buffer; a full disk can show up as late as flush, so both must
    // succeed.
    return file.write(dati) == dati.size() && file.flush();
}

} // namespace

// The UTF-8 copy is made once so that what() can return a pointer that stays valid as long as the
// exception does, without converting anything. It reads the member, since the parameter has
// already been moved from; this needs m_messaggio to be declared before m_utf8, because members
// are initialised in declaration order.
EEccezione::EEccezione(QString messaggio, int codice)
    : m_messaggio(std::move(messaggio)), m_utf8(m_messaggio.toUtf8()), m_codice(codice)
{
}

const char *EEccezione::what() const noexcept
{
    return m_utf8.constData();
}

void GetMessaggioEccezione(QString &Testo)
{
    Testo.clear();
    // With no exception in progress Testo stays empty, and the bare throw below is not reached.
    if (!eccezioneInCorso())
        return;
    try {
        throw;
    } catch (const EEccezione &e) {
        Testo = e.Messaggio();
    } catch (const std::exception &e) {
        // Standard exceptions give a local 8-bit text, cut at 255 characters; the message of an
        // EEccezione is taken whole.
        Testo = QString::fromLocal8Bit(e.what()).left(255);
    } catch (...) {
        Testo = QStringLiteral("Unknown exception");
    }
}

void SuggerimentiEccezione(QStringList &Suggerimenti, int &ErrorCode)
{
    Suggerimenti.clear();
    ErrorCode = 0;
    // Must run while an exception is being handled, as nothing here tests for it. EFCreateError
    // gets the list of hints and leaves the code at 0, another EEccezione gives its own code, and
    // anything else leaves both results cleared.
    try {
        throw;
    } catch (const EFCreateError &) {
        Suggerimenti = {QStringLiteral("Questo errore si verifica per i seguenti motivi"),
                        QStringLiteral("Nome file non valido"),
                        QStringLiteral("Attributo del file impostato a sola lettura"),
                        QStringLiteral("Verificare i diritti di lettura/scrittura del Server di rete"),
                        QStringLiteral("Antivirus che interferisce con gli attributi del file (Provare a disabilitare l'antivirus)")};
    } catch (const EEccezione &e) {
        ErrorCode = e.ErrorCode();
    } catch (...) {
    }
}

QStringList RigheRapportoEccezione(const QString &NomeFunzione, const QStringList &Parametri,
                                   const QStringList &Suggerimenti, int ErrorCode)
{
    QString messaggio;
    GetMessaggioEccezione(messaggio);
    // The report can also be built with no exception in progress: the class and message are then
    // empty. The test is needed because classeEccezioneCorrente rethrows.
    const QString classe = eccezioneInCorso() ? classeEccezioneCorrente() : QString();
    QStringList l;
    const QDateTime adesso = QDateTime::currentDateTime();
    l << QStringLiteral("Data: ") + adesso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << QString()
      << QStringLiteral("Applicazione: ") + PrgConf.AppInfo.Titolo
      << QStringLiteral("Nome utente: ") + PrgConf.AppInfo.UserName
      << QStringLiteral("Nome macchina: ") + PrgConf.AppInfo.NomeComputer << QString()
      << QStringLiteral("Tipo eccezione: ") + classe
      << QStringLiteral("Eccezione catturata dalla funzione: ") + NomeFunzione
      << QStringLiteral("Messaggio: ") + messaggio.trimmed()
      << QStringLiteral("ErrorCode: ") + QString::number(ErrorCode) << QString();
    l << Parametri;
    if (!Suggerimenti.isEmpty())
        l << QString() << QStringLiteral("Suggerimento:") << Suggerimenti;
    l << QString() << QStringLiteral("***Informazioni di sistema***") << QString();
    l << QStringLiteral("Ver. lib. ") + VersioneLibreria
      << QStringLiteral("Ambiente di lavoro ver: ") + VersioneAmbienteDiLavoro;
    l << QString() << QStringLiteral("Sistema operativo");
    l << QStringLiteral("Nome prodotto: ") + QSysInfo::prettyProductName();
    l << QStringLiteral("ServicePack: ") + QString();
    l << (PrgConf.AppInfo.Windows64 ? QStringLiteral("64Bit: Si") : QStringLiteral("64Bit: No"));
    l << QString() << QStringLiteral("Versione applicazione: ") + PrgConf.AppInfo.Build;
    // applicationFilePath needs the application object, which may not exist yet or any more when
    // an error is reported.
    const QString percorso = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    l << QStringLiteral("Percorso applicazione: ") + percorso.toLower();
    l << QStringLiteral("Percorso temp: ") +
             (PrgConf.Dirs.Temp.isEmpty() ? QString() : QFileInfo(PrgConf.Dirs.Temp).absoluteFilePath());
    l << QString();
    // The event's numbers are added only while an event is being handled, since otherwise they
    // would describe an earlier one.
    if (UltimoEvento.InCorso)
        l << QStringLiteral("Parametri HandleEvent") << QStringLiteral("Msg: ") + QString::number(UltimoEvento.Msg)
          << QStringLiteral("wParam: ") + QString::number(UltimoEvento.wParam)
          << QStringLiteral("lParam: ") + QString::number(UltimoEvento.lParam) << QString();
    return l;
}

void DettaglioEccezione(bool MostraDettaglio, const QString &NomeFunzione, const QStringList &Parametri,
                        const QStringList &Suggerimenti, int ErrorCode)
{
    try {
        // The report is built inside the caller's handler, so it describes the exception the
        // caller is handling.
        const QStringList righe = RigheRapportoEccezione(NomeFunzione, Parametri, Suggerimenti, ErrorCode);
        // The flag governs only the window; the log is written in either case, after the window
        // has been shown.
        if (MostraDettaglio)
            ViewMsgMemoForm(righe, QStringLiteral("Errore"), true);
        // Thrown to reach the handler just below, so a log that cannot be written ends in the same
        // box as a failure while building the report.
        if (!appendiAlLog(righe))
            throw EFCreateError(QStringLiteral("Impossibile scrivere il file: ") + PrgConf.NomeFileLogEccezioni);
    } catch (...) {
        InterfacciaMessaggi().MostraDialogo(
            messageBoxErrore(QStringLiteral("Doppia eccezione in *DettaglioEccezione*: (") + NomeFunzione + QLatin1Char(')')));
    }
}

void ViewEccezione(const QString &NomeFunzione, const QStringList &Parametri)
{
    // The order matters: eAbortInCorso rethrows, so it may run only once an exception is known to
    // exist.
    if (!eccezioneInCorso() || eAbortInCorso())
        return;
    // Declared outside the try so that the handler can still pass on what was gathered before the
    // failure.
    QStringList suggerimenti;
    int codice = 0;
    try {
        SuggerimentiEccezione(suggerimenti, codice);
        QString messaggio;
        GetMessaggioEccezione(messaggio);
        messaggio = messaggio.trimmed();
        const QString classe = classeEccezioneCorrente();
        if (DialoghiConsentiti()) {
            TRichiestaDialogo r;
            r.Titolo = PrgConf.AppInfo.Titolo;
            r.Icona = TIconaDialogo::Errore;
            r.Istruzione = QStringLiteral("Errore");
            r.Contenuto = messaggio;
            r.TestoEspandi = QStringLiteral("Più informazioni");
            r.TestoComprimi = QStringLiteral("Meno informazioni");
            QString dettagli = QStringLiteral("Tipo eccezione: ") + CRLF + classe + CRLF + CRLF +
                               QStringLiteral("Eccezione catturata dalla funzione: ") + CRLF + NomeFunzione + CRLF + CRLF +
                               QStringLiteral("Messaggio: ") + CRLF + messaggio + CRLF + CRLF +
                               QStringLiteral("ErrorCode: ") + CRLF + QString::number(codice) + CRLF + CRLF +
                               QStringLiteral("Parametro: ") + CRLF + Parametri.join(CRLF);
            if (!suggerimenti.isEmpty())
                dettagli += CRLF + CRLF + QStringLiteral("Suggerimento: ") + CRLF + suggerimenti.join(CRLF);
            r.Dettagli = dettagli;
            r.BottoneOk = true;
            // 100 is the identifier compared with the answer below; the two must change together.
            r.Bottoni << TBottoneDialogo{100, QStringLiteral("Dettaglio")};
            r.SempreInPrimoPiano = true;
            const TRispostaDialogo risposta = InterfacciaMessaggi().MostraDialogo(r);
            // Called whichever button closed the dialog, so the entry is logged anyway; only the
            // Dettaglio button also opens the full report.
            DettaglioEccezione(risposta.IdBottone == 100, NomeFunzione, Parametri, suggerimenti, codice);
        } else {
            // Without dialogs the same facts go out as one message, and DettaglioEccezione is not
            // called on this path.
            ViewMessaggio({QStringLiteral("Tipo eccezione: ") + classe,
                           QStringLiteral("Eccezione catturata dalla funzione: ") + NomeFunzione,
                           QStringLiteral("Messaggio: ") + messaggio,
                           QStringLiteral("Messaggio supp.: ") + Parametri.join(CRLF),
                           QStringLiteral("Suggerimento: ") + suggerimenti.join(CRLF),
                           QStringLiteral("ErrorCode: ") + QString::number(codice)},
                          QString(), tmInformazione);
        }
    } catch (...) {
        InterfacciaMessaggi().MostraDialogo(
            messageBoxErrore(QStringLiteral("Doppia eccezione: (") + NomeFunzione + QLatin1Char(')')));
        // Within this handler the current exception is the one raised while reporting, so the
        // logged class and message are those of the second failure, next to the function name,
        // parameters and hints of the first.
        DettaglioEccezione(false, NomeFunzione, Parametri, suggerimenti, codice);
    }
}

void ViewEccezioneTesto(const QString &NomeFunzione, const QString &Parametro)
{
    ViewEccezione(NomeFunzione, QStringList{Parametro});
}

void GeneraEccezione(const QString &Messaggio, const QString &NomeFunzione)
{
    // Throws on both paths, so code after a call is not reached. A function name goes on a line of
    // its own before the message.
    if (NomeFunzione.isEmpty())
        throw EEccezione(Messaggio);
    throw EEccezione(QStringLiteral("Eccezione generata dalla funzione: ") + NomeFunzione + CRLF + Messaggio);
}

void GeneraEccezioneRighe(const QStringList &Righe, const QString &NomeFunzione)
{
    GeneraEccezione(Righe.join(CRLF), NomeFunzione);
}

void SollevaErroreSistema(int CodiceErrore, const QString &Messaggio, const QString &NomeFunzione)
{
    // The context follows the system's text: first the function, then the message, each only when
    // given.
    QString contesto;
    if (!NomeFunzione.isEmpty())
        contesto = QStringLiteral(" Eccezione generata dalla funzione: ") + NomeFunzione + CRLF;
    if (!Messaggio.isEmpty())
        contesto += QLatin1Char(' ') + Messaggio + CRLF;
    // 0 asks for the error left in errno by the last system call; any other code is used as given.
    int codice = CodiceErrore == 0 ? errno : CodiceErrore;
    // errno was 0 too, so there is no system text to quote and the exception carries code 0.
    if (codice == 0)
        throw EOSError(QStringLiteral("A call to an OS function failed") + contesto, 0);
    throw EOSError(QStringLiteral("System Error.  Code: ") + QString::number(codice) + QLatin1Char('.') + CRLF +
                       QString::fromLocal8Bit(std::strerror(codice)) + contesto,
                   codice);
}

void SollevaErroreSistemaRighe(int CodiceErrore, const QStringList &Righe, const QString &NomeFunzione)
{
    SollevaErroreSistema(CodiceErrore, Righe.join(CRLF), NomeFunzione);
}

void SegnalaErrore(quint8 Modo, const QStringList &Righe, const QString &NomeFunzione)
{
    // Modo 0 ignores the error, 1 shows it and returns, and any other value throws. With 0 or 1
    // the caller goes on running and must cope with the failed operation itself.
    if (Modo == 0)
        return;
    if (Modo == 1) {
        QString testo = Righe.join(CRLF);
        if (!NomeFunzione.isEmpty())
            testo = QStringLiteral("Nome funzione : ") + NomeFunzione + CRLF + testo;
        ViewMessaggioTesto(testo, QString(), tmErrore);
        return;
    }
    GeneraEccezioneRighe(Righe, NomeFunzione);
}

void TerminaApplicazione(bool Chiedi, const QString &Domanda)
{
    // Once the end has been decided, further calls made while the program closes return at once,
    // without asking again or throwing.
    if (ApplicazioneTerminata)
        return;
    if (!Chiedi) {
        ViewMessaggioTesto(QStringLiteral("Applicazione terminata"), QString(), tmInformazione);
    } else if (ViewQueryMessaggioStd(Domanda, QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrNo) {
        return;
    }
    // exit only tells the event loop to stop and then returns, so the EAbort below is what leaves
    // the current code.
    if (QCoreApplication::instance())
        QCoreApplication::exit(1);
    // Set before throwing, so that handlers and destructors run by the exception already see the
    // flag.
    ApplicazioneTerminata = true;
    throw EAbort();
}
