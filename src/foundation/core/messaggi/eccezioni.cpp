/*
 * Turns the exception being handled into the user's message, the log entry and the full report,
 * and raises the program's own errors. Helpers take an exception_ptr and rethrow it to choose text
 * by type; ViewEccezione captures the current exception, collects hints, message and detail,
 * writes the log, then shows the dialog, with plainer boxes as fallback. The raising functions
 * near the end write system-error texts that the helpers recognise again by their opening words.
 * Two process-wide hooks, the termination action and the reader of engine texts, are used only
 * when set.
 */
#include "foundation/core/messaggi/eccezioni.h"

#include "foundation/core/messaggi/registri.h"

#include "foundation/core/valori/testi.h"

#include "foundation/core/servizi/eventi.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

const QString VersioneLibreria = QStringLiteral("04.12.2023");
QString VersioneAmbienteDiLavoro;

namespace {

// The phrases start in lower case and have no full stop because the callers embed them:
// messaggioErroreSistema capitalises and closes them, appendiAlLog puts them between parentheses.
// An unlisted code is shown by number, so the result is never empty.
QString FraseErroreSistema(int Codice)
{
    switch (Codice) {
    case EACCES:
    case EPERM: return QStringLiteral("permesso negato: l'utente non ha i diritti di scrittura o di lettura in questa posizione");
    case EROFS: return QStringLiteral("il disco o la cartella sono di sola lettura");
    case ENOENT: return QStringLiteral("file o cartella inesistente");
    case ENOSPC: return QStringLiteral("spazio su disco esaurito");
    case EDQUOT: return QStringLiteral("spazio concesso all'utente sul disco esaurito");
    case EEXIST: return QStringLiteral("esiste già un file con questo nome");
    case ENOTDIR: return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR: return QStringLiteral("il nome indica una cartella, non un file");
    case ENOTEMPTY: return QStringLiteral("la cartella non è vuota");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("il file è in uso da un altro programma");
    case ENAMETOOLONG: return QStringLiteral("nome del file troppo lungo");
    case EIO: return QStringLiteral("errore di lettura o scrittura del disco");
    default: return QStringLiteral("errore del sistema operativo (codice ") + QString::number(Codice) + u')';
    }
}

// These openings must stay the same as those SollevaErroreSistema writes: the first with a known
// code, the second when the code is 0. If one side changed alone, the raw system text would reach
// the user as the message.
bool testoDiSistema(const QString &Messaggio)
{
    return Messaggio.startsWith(QLatin1String("System Error.")) || Messaggio.startsWith(QLatin1String("A call to an OS function"));
}

// The system's own text of an operating-system error ("System Error. Code: 13 ...", in English,
// with the routine) told as an Italian sentence by error code, naming the file or folder; the text
// goes whole to the technical detail. Other texts are already the user's.
QString messaggioErroreSistema(const EOSError &x)
{
    const QString &m = x.Messaggio();
    if (!testoDiSistema(m))
        return m;
    // what was being done, from the routine the text names, and the file or folder it names
    static const struct {
        // The routine name is looked for anywhere in the text, in table order, and the first hit
        // wins; a name that contains another listed name would have to stand before it.
        const char *Routine, *Azione;
    } azioni[] = {{"SafeForceDirectories", "Impossibile creare la cartella"},
                  {"SafeRemoveDir", "Impossibile eliminare la cartella"},
                  {"SafeDeleteFile", "Impossibile eliminare il file"},
                  {"SafeSetFileAttributes", "Impossibile modificare gli attributi del file"},
                  {"SafeCopiaFile", "Impossibile copiare il file"}};
    QString azione = QStringLiteral("Operazione sul disco non riuscita");
    for (const auto &a : azioni)
        if (m.contains(QLatin1String(a.Routine))) {
            azione = QString::fromUtf8(a.Azione);
            break;
        }
    QString oggetto;
    // Takes the first labelled name up to the end of its line: "Directory: /tmp/a" gives "/tmp/a".
    // The labels are case-sensitive and must match what the raising routines put in their message,
    // otherwise the sentence names no object.
    static const QRegularExpression nome(QStringLiteral("(?:Directory|File|Nome file|Cartella): ([^\r\n]+)"));
    if (const QRegularExpressionMatch t = nome.match(m); t.hasMatch())
        oggetto = t.captured(1).trimmed();
    QString testo = azione + (oggetto.isEmpty() ? QString() : QStringLiteral(": ") + oggetto);
    // Code 0 means the cause is unknown, so only the action is told. Otherwise the cause follows
    // on its own line, its first letter raised and a full stop added.
    if (const QString frase = FraseErroreSistema(x.ErrorCode()); x.ErrorCode() != 0)
        testo += QStringLiteral("\r\n") + frase.left(1).toUpper() + frase.mid(1) + u'.';
    return testo;
}


// When set, TerminaApplicazione runs this instead of leaving the event loop itself.
std::function<void()> azioneTerminazione;
std::function<QString(quint16)> lettoreTestiBDE;

// Codes of the database engine for which the file suggestions apply.
bool codiceSuggerito(int codice)
{
    static const int codici[] = {11013, 11846, 11847, 9218, 11868, 14924};
    return std::find(std::begin(codici), std::end(codici), codice) != std::end(codici);
}

QString nomeTipo(const std::type_info &tipo)
{
    int stato = 0;
    // __cxa_demangle returns a buffer allocated with malloc, so it must be released with free and
    // not delete. If demangling fails, the raw type name is used.
    std::unique_ptr<char, decltype(&std::free)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &stato),
                                                     &std::free);
    return QString::fromLatin1(stato == 0 && nome ? nome.get() : tipo.name());
}

// Reports and the log never carry a secret: the value of a "password=" (also "pwd", "passwd",
// "pass", and ":") is masked whole: quoted, between braces, or up to the next ";", the end of
// the line or the next "key=" of a connection string. A secret is never searched for as text,
// which would scramble a report wherever its letters occur and show where they did.
QString senzaSegreti(QString testo)
{
    // The alternatives are tried in order, so a quoted or braced value is taken whole, with any
    // ";" inside it, before the bare form is considered. The bare form is lazy and ends at the
    // first lookahead that holds: "pwd=abc;server=x" becomes "pwd=***;server=x". The multiline
    // option lets $ match at the end of every line, not just of the text.
    static const QRegularExpression chiave(
        QStringLiteral("\\b(password|passwd|pwd|pass)(\\s*[=:]\\s*)"
                       "('(?:[^'\\\\]|\\\\.|'')*'|\"[^\"]*\"|\\{[^}]*\\}|"
                       "[^;\\r\\n]*?(?=\\s*;|[\\r\\n]|$|\\s+[A-Za-z_][\\w.]*\\s*=))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Key and separator are put back as written, so the report still shows that a value was given.
    testo.replace(chiave, QStringLiteral("\\1\\2***"));
    return testo;
}

QStringList senzaSegreti(const QStringList &righe)
{
    QStringList l;
    for (const QString &r : righe)
        l << senzaSegreti(r);
    return l;
}

// The routines below work on an explicit exception, so that a failure inside the reporter (handled
// in a nested catch) does not replace the exception being reported.
QString classeDi(const std::exception_ptr &e)
{
    // The pointer is rethrown unchecked, so callers rule out null first: righeRapporto tests it
    // and ViewEccezione has already returned. An EEccezione supplies its own class name; other
    // standard exceptions get theirs from the run-time type.
    try {
        std::rethrow_exception(e);
    } catch (const EEccezione &x) {
        return x.NomeClasse();
    } catch (const std::exception &x) {
        return nomeTipo(typeid(x));
    } catch (...) {
        return QStringLiteral("Unknown");
    }
}

QString messaggioDi(const std::exception_ptr &e)
{
    // A null pointer gives an empty message, which lets a report be built outside a catch block.
    if (!e)
        return {};
    try {
        // The first handler that fits wins, so the order goes from the specific type to the
        // general one. Moving EOSError lower could let a broader handler take it and skip the
        // translation of the system text.
        std::rethrow_exception(e);
    } catch (const EOSError &x) {
        return senzaSegreti(messaggioErroreSistema(x));
    } catch (const EEccezione &x) {
        return senzaSegreti(x.MessaggioUtente());
    } catch (const std::exception &x) {
        return senzaSegreti(QString::fromLocal8Bit(x.what()).left(255));
    } catch (...) {
        return QStringLiteral("Eccezione sconosciuta");
    }
}

// The technical text of an exception, whole, its lines ended by CRLF; empty for most.
QString dettaglioDi(const std::exception_ptr &e)
{
    if (!e)
        return {};
    // For a system error the detail is filled only when messaggioDi replaced the text with a
    // sentence; otherwise the user has already read the whole text and it would appear twice.
    try {
        std::rethrow_exception(e);
    } catch (const EOSError &x) {
        // the system's text, in English, only here
        return testoDiSistema(x.Messaggio()) ? senzaSegreti(DividiRighe(x.Messaggio().trimmed()).join(FineRiga)) : QString();
    } catch (const EEccezione &x) {
        return senzaSegreti(DividiRighe(x.DettaglioTecnico().trimmed()).join(FineRiga));
    } catch (...) {
        return {};
    }
}

// Needs a non-null pointer: ViewEccezione tests for null first and relies on the short circuit of
// its condition.
bool eAbort(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const EAbort &) {
        return true;
    } catch (...) {
        return false;
    }
}

void suggerimentiDi(const std::exception_ptr &e, QStringList &suggerimenti, int &codice)
{
    // Both results are reset first, so nothing from an earlier call survives when no handler below
    // applies.
    suggerimenti.clear();
    codice = 0;
    const QString motivi = QStringLiteral("Questo errore si verifica per i seguenti motivi");
    const QString nomeFile = QStringLiteral("Nome file non valido");
    const QStringList altri = {QStringLiteral("Attributo del file impostato a sola lettura"),
                               QStringLiteral("Verificare i diritti di lettura/scrittura del Server di rete"),
                               QStringLiteral("Antivirus che interferisce con gli attributi del file (Provare a "
                                              "disabilitare l'antivirus)")};
    try {
        std::rethrow_exception(e);
    } catch (const EFCreateError &) {
        suggerimenti << motivi << nomeFile << altri;
    } catch (const EDBEngineError &x) {
        // The loop stops at the first code that has suggestions and leaves codice there; when none
        // has, codice keeps the last error's code. Errors 5, 11013, 7 give 11013 with suggestions;
        // errors 5, 7 give 7 without.
        for (const TErroreDBEngine &errore : x.Errori()) {
            codice = errore.Codice;
            if (codiceSuggerito(errore.Codice)) {
                suggerimenti << motivi << altri;
                break;
            }
        }
    } catch (const EEccezione &x) {
        // The database layer's error carries the server's code; the other errors report 0.
        if (x.NomeClasse() == QLatin1String("EUniError"))
            codice = x.ErrorCode();
    } catch (...) {
    }
}

// The double-fault box: caption "Errore", stop icon.
TRichiestaDialogo messageBoxErrore(const QString &testo)
{
    return RichiestaMessageBox(testo, QStringLiteral("Errore"), TIconaDialogo::Errore);
}

void appendiAlLog(const QStringList &righe)
{
    // An empty name switches the log off: the function returns normally and the caller counts the
    // report as recorded.
    const QString nome = PrgConf.NomeFileLogEccezioni;
    if (nome.isEmpty())
        return;
    // the log keeps what went wrong, not the data it went wrong on (statements by shape, no codes)
    QString testo = QString(50, QLatin1Char('#')) + FineRiga + FineRiga;
    for (const QString &riga : righe)
        testo += RigaPerRegistro(riga) + FineRiga;
    testo += FineRiga + FineRiga;
    const QByteArray dati = TestoAnsi(testo);
    // Cleared so that a failure which sets no system code is not explained by an older, unrelated
    // one.
    errno = 0;
    if (!AccodaARegistro(nome, dati)) {
        // Copied at once, because building the message below may itself change errno. The
        // exception thrown here is meant for the reporter: ViewEccezione adds its text to the
        // dialog, dettaglio shows it in its last-resort box.
        const int codice = errno;
        throw EFCreateError(QStringLiteral("Impossibile scrivere il registro delle eccezioni: ") + nome +
                            (codice != 0 ? QStringLiteral(" (") + FraseErroreSistema(codice) + u')' : QString()));
    }
}

// Builds the lines shown in the memo form and written to the log, so both have the same content
// and order. With a null pointer the type and message stay empty and the engine section is left
// out, while the system information is still given.
QStringList righeRapporto(const std::exception_ptr &e, const QString &NomeFunzione, const QStringList &Parametri,
                          const QStringList &Suggerimenti, int ErrorCode)
{
    QStringList l;
    l << QStringLiteral("Data: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
      << QString() << QStringLiteral("Applicazione: ") + PrgConf.AppInfo.Titolo
      << QStringLiteral("Nome utente: ") + PrgConf.AppInfo.UserName
      << QStringLiteral("Nome macchina: ") + PrgConf.AppInfo.NomeComputer << QString()
      << QStringLiteral("Tipo eccezione: ") + (e ? classeDi(e) : QString())
      << QStringLiteral("Eccezione catturata dalla funzione: ") + NomeFunzione
      << QStringLiteral("Messaggio: ") + messaggioDi(e).trimmed();
    const QString tecnico = dettaglioDi(e);
    // Split again so that each list entry is a single line, which is how appendiAlLog treats them.
    if (!tecnico.isEmpty())
        l << (QStringLiteral("Dettaglio tecnico: ") + tecnico).split(FineRiga);
    l << QStringLiteral("ErrorCode: ") + QString::number(ErrorCode) << QString();
    // Masked here as well because RigheRapportoEccezione and DettaglioEccezione pass the
    // parameters as received. Masking twice does no harm: "pwd=***" comes out unchanged.
    l << senzaSegreti(Parametri);
    if (!Suggerimenti.isEmpty())
        l << QString() << QStringLiteral("Suggerimento:") << Suggerimenti;
    if (e) {
        // Rethrown only to find out whether it is an engine error, whose list is then added. A
        // failure while listing leaves one line in its place and the rest of the report goes on.
        try {
            std::rethrow_exception(e);
        } catch (const EDBEngineError &x) {
            try {
                DettaglioErroreBDE(l, x);
            } catch (...) {
                l << QString() << QStringLiteral(" GetDBEngineError: Failed");
            }
        } catch (...) {
        }
    }
    l << QString() << QStringLiteral("***Informazioni di sistema***") << QString();
    l << QStringLiteral("Ver. lib. ") + VersioneLibreria
      << QStringLiteral("Ambiente di lavoro ver: ") + VersioneAmbienteDiLavoro;
    l << QString() << QStringLiteral("Sistema operativo");
    l << QStringLiteral("Nome prodotto: ") + QSysInfo::prettyProductName();
    l << QStringLiteral("ServicePack: ");
    l << (PrgConf.AppInfo.Windows64 ? QStringLiteral("64Bit: Si") : QStringLiteral("64Bit: No"));
    l << QString() << QStringLiteral("Versione applicazione: ") + PrgConf.AppInfo.Build;
    // Qt can give the path only once an application object exists; an error reported before that
    // has an empty path.
    const QString percorso = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    l << QStringLiteral("Percorso applicazione: ") + percorso.toLower();
    l << QStringLiteral("Percorso temp: ") +
             (PrgConf.Dirs.Temp.isEmpty() ? QString() : QFileInfo(PrgConf.Dirs.Temp).absoluteFilePath());
    l << QString();
    if (UltimoEvento.InCorso)
        l << QStringLiteral("Parametri HandleEvent") << QStringLiteral("Msg: ") + QString::number(UltimoEvento.Msg)
          << QStringLiteral("wParam: ") + QString::number(UltimoEvento.wParam)
          << QStringLiteral("lParam: ") + QString::number(UltimoEvento.lParam) << QString();
    return l;
}

void dettaglio(const std::exception_ptr &e, bool MostraDettaglio, const QString &NomeFunzione,
               const QStringList &Parametri, const QStringList &Suggerimenti, int ErrorCode)
{
    // Building the report, showing it and logging it share one try, so the first failure skips the
    // remaining steps. With MostraDettaglio the form comes before the log, so a form that fails
    // also means no log entry.
    try {
        const QStringList righe = righeRapporto(e, NomeFunzione, Parametri, Suggerimenti, ErrorCode);
        if (MostraDettaglio)
            ViewMsgMemoForm(righe, QStringLiteral("Errore"), false);
        appendiAlLog(righe);
    } catch (...) {
        // The last resort: a plain box that also says why (the log could not be written, mostly).
        QString testo = QStringLiteral("Doppia eccezione in *DettaglioEccezione*: (") + NomeFunzione + QLatin1Char(')');
        // In this handler the current exception is the reporter's own failure, not e, so the box
        // explains why the reporting went wrong.
        const QString causa = messaggioDi(std::current_exception());
        if (!causa.isEmpty())
            testo += FineRiga + causa;
        // A failing box is swallowed: nothing is left to report it with, and callers are
        // themselves handling an exception.
        try {
            InterfacciaMessaggi().MostraDialogo(messageBoxErrore(testo));
        } catch (...) {
        }
    }
}

} // namespace

// m_utf8 is made from the member, not from the parameter, which has been moved from by then. This
// relies on m_messaggio being declared before m_utf8 in the class, since members are initialised
// in declaration order.
EEccezione::EEccezione(QString messaggio, int codice)
    : m_messaggio(std::move(messaggio)), m_utf8(m_messaggio.toUtf8()), m_codice(codice)
{
}

const char *EEccezione::what() const noexcept
{
    // The bytes were prepared by the constructor, so nothing is allocated in this noexcept
    // function; the pointer stays valid only as long as the exception object.
    return m_utf8.constData();
}


EDBEngineError::EDBEngineError(QString messaggio, QList<TErroreDBEngine> errori)
    : EEccezione(std::move(messaggio)), m_errori(std::move(errori))
{
}

void GetMessaggioEccezione(QString &Testo)
{
    Testo = messaggioDi(std::current_exception());
}

void SuggerimentiEccezione(QStringList &Suggerimenti, int &ErrorCode)
{
    // Call this from inside a catch block: suggerimentiDi rethrows the pointer without testing it
    // for null.
    suggerimentiDi(std::current_exception(), Suggerimenti, ErrorCode);
}

QStringList RigheRapportoEccezione(const QString &NomeFunzione, const QStringList &Parametri,
                                   const QStringList &Suggerimenti, int ErrorCode)
{
    return righeRapporto(std::current_exception(), NomeFunzione, Parametri, Suggerimenti, ErrorCode);
}

void DettaglioEccezione(bool MostraDettaglio, const QString &NomeFunzione, const QStringList &Parametri,
                        const QStringList &Suggerimenti, int ErrorCode)
{
    dettaglio(std::current_exception(), MostraDettaglio, NomeFunzione, Parametri, Suggerimenti, ErrorCode);
}

void GetTestoErroreBDE(quint16 Codice, QString &Testo)
{
    try {
        // A missing reader is raised as an error so that it ends, like a reader that throws, in
        // the fixed text below. Testo is therefore set in both cases, and a failed lookup does not
        // interrupt the report that asked for it.
        if (!lettoreTestiBDE)
            throw EEccezione(QString());
        Testo = lettoreTestiBDE(Codice).left(127).trimmed();
    } catch (...) {
        Testo = QStringLiteral("Eccezione in DbiGetErrorString");
    }
}

void ImpostaTestiErroreBDE(std::function<QString(quint16)> lettore)
{
    // An empty function removes the reader, and the fixed text is used again.
    lettoreTestiBDE = std::move(lettore);
}

void DettaglioErroreBDE(QStringList &Lista, const EDBEngineError &Eccezione)
{
    Lista << QStringLiteral("Numero di errori: ") + QString::number(Eccezione.Errori().size()) << QString();
    for (const TErroreDBEngine &errore : Eccezione.Errori()) {
        QString testo;
        GetTestoErroreBDE(quint16(errore.Codice), testo);
        Lista << QString(40, QLatin1Char('*')) << QStringLiteral("Messaggio: ") + errore.Messaggio
              << QStringLiteral("Errore : ") + testo << QStringLiteral("Categoria: ") + QString::number(errore.Categoria)
              << QStringLiteral("Error code: ") + QString::number(errore.Codice)
              << QStringLiteral("Sub code: ") + QString::number(errore.SubCodice)
              << QStringLiteral("Native error: ") + QString::number(errore.NativeError) << QString();
    }
    Lista << QString();
}

void ViewEccezione(const QString &NomeFunzione, const QStringList &ParametriChiamante)
{
    // Masked once at the entrance, so dialog, log and fallback boxes all work on the masked
    // parameters.
    const QStringList Parametri = senzaSegreti(ParametriChiamante);
    // Held for the whole function: each nested catch below changes the current exception, while e
    // goes on naming the one to report.
    const std::exception_ptr e = std::current_exception();
    // EAbort ends here in silence. TerminaApplicazione throws it after the user has been told, so
    // another message would be out of place.
    if (!e || eAbort(e))
        return;
    QStringList suggerimenti;
    int codice = 0;
    // Tells the outer handler whether the log already has the report, so that a dialog failing
    // afterwards does not cause a second entry.
    bool registrato = false;
    try {
        suggerimentiDi(e, suggerimenti, codice);
        const QString messaggio = messaggioDi(e).trimmed();
        const QString tecnico = dettaglioDi(e);
        const QString classe = classeDi(e);
        if (DialoghiConsentiti()) {
            TRichiestaDialogo r;
            r.Titolo = PrgConf.AppInfo.Titolo;
            r.Icona = TIconaDialogo::Errore;
            r.Istruzione = QStringLiteral("Errore");
            r.Contenuto = messaggio;
            r.TestoEspandi = QStringLiteral("Più informazioni");
            r.TestoComprimi = QStringLiteral("Meno informazioni");
            QString dettagli = QStringLiteral("Tipo eccezione: ") + FineRiga + classe + FineRiga + FineRiga +
                               QStringLiteral("Eccezione catturata dalla funzione: ") + FineRiga + NomeFunzione + FineRiga +
                               FineRiga + QStringLiteral("Messaggio: ") + FineRiga + messaggio + FineRiga + FineRiga +
                               (tecnico.isEmpty() ? QString()
                                                  : QStringLiteral("Dettaglio tecnico: ") + FineRiga + tecnico + FineRiga + FineRiga) +
                               QStringLiteral("ErrorCode: ") + FineRiga + QString::number(codice) + FineRiga + FineRiga +
                               QStringLiteral("Parametro: ") + FineRiga + Parametri.join(FineRiga);
            if (!suggerimenti.isEmpty())
                dettagli += FineRiga + FineRiga + QStringLiteral("Suggerimento: ") + FineRiga + suggerimenti.join(FineRiga);
            r.Dettagli = dettagli;
            r.BottoneOk = true;
            // The number is the button's identity: the test on IdBottone after the dialog must use
            // the same one.
            r.Bottoni << TBottoneDialogo{100, QStringLiteral("Dettaglio")};
            r.SempreInPrimoPiano = true;
            // The report reaches the log before the dialog: a log that cannot be written (its disk
            // full, as often as not the very failure reported) is said in the same dialog, not in
            // a second one.
            QStringList righe;
            // The two steps fail differently. If only the log write fails, righe is already filled
            // and the detail button still opens the report; if building it fails, righe stays
            // empty and the button opens nothing. Either way the dialog is shown with the cause
            // added.
            try {
                righe = righeRapporto(e, NomeFunzione, Parametri, suggerimenti, codice);
                appendiAlLog(righe);
                registrato = true;
            } catch (...) {
                r.Contenuto += FineRiga + FineRiga + messaggioDi(std::current_exception());
            }
            const TRispostaDialogo risposta = InterfacciaMessaggi().MostraDialogo(r);
            if (risposta.IdBottone == 100 && !righe.isEmpty()) {
                // A failure of the detail form is handled on the spot. If it reached the outer
                // handler, the user would get the general double-fault box for an error already
                // shown.
                try {
                    ViewMsgMemoForm(righe, QStringLiteral("Errore"), false);
                } catch (...) {
                    try {
                        InterfacciaMessaggi().MostraDialogo(messageBoxErrore(
                            QStringLiteral("Doppia eccezione in *DettaglioEccezione*: (") + NomeFunzione + QLatin1Char(')')));
                    } catch (...) {
                    }
                }
            }
        } else {
            // Before start-up and while closing: a plain box, and nothing reaches the log. The
            // sentence and the hints for the user; routine, class and parameters only in the
            // technical detail.
            QStringList righe{QStringLiteral("Tipo eccezione: ") + classe,
                              QStringLiteral("Eccezione catturata dalla funzione: ") + NomeFunzione,
                              QStringLiteral("Messaggio: ") + messaggio};
            if (!tecnico.isEmpty())
                righe << QStringLiteral("Dettaglio tecnico: ") + tecnico;
            righe << QStringLiteral("Messaggio supp.: ") + Parametri.join(FineRiga)
                  << QStringLiteral("Suggerimento: ") + suggerimenti.join(FineRiga)
                  << QStringLiteral("ErrorCode: ") + QString::number(codice);
            // An exception may carry no text, and the box would then be empty; the generic
            // sentence stands in for it.
            QStringList testo{messaggio.isEmpty() ? QStringLiteral("Operazione non riuscita.") : messaggio};
            if (!suggerimenti.isEmpty())
                testo << QString() << suggerimenti;
            ViewMessaggioDettaglioTecnico(testo, righe, QString(), tmInformazione);
        }
    } catch (...) {
        // The box and the log are tried separately, so a box that cannot be shown does not prevent
        // the entry. The call to dettaglio passes false because it should only write the log, not
        // open the form.
        try {
            InterfacciaMessaggi().MostraDialogo(
                messageBoxErrore(QStringLiteral("Doppia eccezione: (") + NomeFunzione + QLatin1Char(')')));
        } catch (...) {
        }
        if (!registrato)
            dettaglio(e, false, NomeFunzione, Parametri, suggerimenti, codice);
    }
}

void ViewEccezioneTesto(const QString &NomeFunzione, const QString &Parametro)
{
    ViewEccezione(NomeFunzione, QStringList{Parametro});
}

void GeneraEccezione(const QString &Messaggio, const QString &NomeFunzione)
{
    if (NomeFunzione.isEmpty())
        throw EEccezione(Messaggio);
    // The routine name becomes a first line of the message itself, so it is also part of what the
    // user reads.
    throw EEccezione(QStringLiteral("Eccezione generata dalla funzione: ") + NomeFunzione + FineRiga + Messaggio);
}

void GeneraEccezioneRighe(const QStringList &Righe, const QString &NomeFunzione)
{
    GeneraEccezione(Righe.join(FineRiga), NomeFunzione);
}

void SollevaErroreSistema(int CodiceErrore, const QString &Messaggio, const QString &NomeFunzione)
{
    // Saved before any string is built, since allocations may change errno. A caller passing 0
    // must in turn make no other call between the failing one and this.
    const int ultimo = errno;
    QString contesto;
    if (!NomeFunzione.isEmpty())
        contesto = QStringLiteral(" Eccezione generata dalla funzione: ") + NomeFunzione + FineRiga;
    if (!Messaggio.isEmpty())
        contesto += QLatin1Char(' ') + Messaggio + FineRiga;
    // A code given by the caller wins; 0 asks for the errno saved above. If that is 0 too, the
    // error is raised without a code and with the other opening text.
    const int codice = CodiceErrore == 0 ? ultimo : CodiceErrore;
    if (codice == 0)
        throw EOSError(QStringLiteral("A call to an OS function failed") + contesto, 0);
    // The routine and the caller's text are appended because messaggioErroreSistema reads them
    // back. Code 2 with routine "SafeDeleteFile" and text "File: a.txt" is told to the user as
    // "Impossibile eliminare il file: a.txt", then "File o cartella inesistente."
    throw EOSError(QStringLiteral("System Error.  Code: ") + QString::number(codice) + QLatin1Char('.') + FineRiga +
                       QString::fromLocal8Bit(std::strerror(codice)) + contesto,
                   codice);
}

void SollevaErroreSistemaRighe(int CodiceErrore, const QStringList &Righe, const QString &NomeFunzione)
{
    SollevaErroreSistema(CodiceErrore, Righe.join(FineRiga), NomeFunzione);
}

void SegnalaErrore(quint8 Modo, const QStringList &Righe, const QString &NomeFunzione)
{
    // Modo decides whether control comes back: 0 ignores the error, 1 shows it and returns, any
    // other value throws. Code after the call must therefore cope with the error still being
    // there.
    if (Modo == 0)
        return;
    if (Modo == 1) {
        QString testo = Righe.join(FineRiga);
        if (!NomeFunzione.isEmpty())
            testo = QStringLiteral("Nome funzione : ") + NomeFunzione + FineRiga + testo;
        ViewMessaggioTesto(testo, QString(), tmErrore);
        return;
    }
    GeneraEccezioneRighe(Righe, NomeFunzione);
}

void ImpostaAzioneTerminazione(std::function<void()> azione)
{
    azioneTerminazione = std::move(azione);
}

void TerminaApplicazione(bool Chiedi, const QString &Domanda)
{
    // A second request returns normally and does not throw, so a caller cannot count on this
    // function never returning.
    if (ApplicazioneTerminata)
        return;
    // Only an explicit mrNo cancels; any other answer goes on with the termination.
    if (!Chiedi)
        ViewMessaggioTesto(QStringLiteral("Applicazione terminata"), QString(), tmInformazione);
    else if (ViewQueryMessaggioStd(Domanda, QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrNo)
        return;
    if (azioneTerminazione)
        azioneTerminazione();
    else if (QCoreApplication::instance())
        QCoreApplication::exit(1);  // leaves every running event loop, modal ones included
    // Set after the action, so an action that throws leaves the flag unset and the termination can
    // be requested again.
    ApplicazioneTerminata = true;
    // Unwinds the caller's work; ViewEccezione and EseguiProtetto let it end without a message.
    throw EAbort();
}

bool EseguiProtetto(const QString &NomeFunzione, const std::function<void()> &azione,
                    const std::function<QStringList()> &parametri)
{
    try {
        azione();
        return true;
    } catch (...) {
        // The parameters are asked for only after a failure, so a successful run does not pay for
        // building them. If that call throws, its error is dropped and the report goes out without
        // parameters.
        QStringList righe;
        try {
            if (parametri)
                righe = parametri();
        } catch (...) {
        }
        // Once the inner handler has ended, the current exception is again the one from azione,
        // and that is what gets reported. An EAbort also returns false, but with nothing shown.
        ViewEccezione(NomeFunzione, righe);
        return false;
    }
}
