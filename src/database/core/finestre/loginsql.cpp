/*
 * Runs the choice and trial of a database access, either a PostgreSQL server or a folder for the
 * embedded archive. LoginSQLServer builds the form from the caller's parameters, hands it to the
 * installed window and copies the result back only if the window accepts. TestConnessione and
 * Connetti take the same path: valida checks the fields, scelta turns them into parameters and
 * prova opens a trial connection; only Connetti then stores them in m_params. Refused logins are
 * counted in a table shared by all forms of the process, which delays further attempts.
 */
#include "database/core/finestre/loginsql.h"

#include "database/core/connessione/connessioneprivata.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/dialetti/dialetto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "foundation/core/sistema/attesatentativi.h"

#include <QFileInfo>
#include <QHash>

namespace {

const QString AuWindows = QStringLiteral("auWindows");
const QString AuServer = QStringLiteral("auServer");

// Empty until ImpostaFinestraLoginSQL is called; LoginSQLServer then returns false without a
// message.
std::function<bool(TLoginSQLForm &)> &finestraLogin()
{
    static std::function<bool(TLoginSQLForm &)> f;
    return f;
}

// Where the data are, as the messages name it: the server, or the folder of the embedded archive.
QString luogo(const TDBParams &p)
{
    return p.Backend == TBackend::PostgreSQL ? p.Server : p.CartellaSQLite;
}

// The result is always false, so a failed check can show its message and return in one statement.
bool informaLogin(const QString &testo)
{
    ViewMessaggioTesto(testo, QString(), tmInformazione);
    return false;
}

// The logins the server refused, per server, database and user, since this program started: each
// further attempt waits as a program account's does.
struct TRifiutiLogin {
    int Falliti = 0;
    QDateTime Ultimo;
};

QHash<QString, TRifiutiLogin> &rifiutiLogin()
{
    static QHash<QString, TRifiutiLogin> rifiuti;
    return rifiuti;
}

// Lower case makes "SRV" and "srv" share one count. The password is not part of the key, so trying
// another one does not restart the count; an operating-system login has an empty user name here.
QString chiaveRifiuti(const TDBParams &p)
{
    return (p.Server + u'|' + QString::number(p.Porta) + u'|' + p.DatabaseServer + u'|' + p.Username).toLower();
}

} // namespace

TLoginSQLForm::TLoginSQLForm(const TDBParams &Parametri) : m_params(Parametri)
{
    PostgreSQL = Parametri.Backend == TBackend::PostgreSQL;
    CartellaSQLite = Parametri.CartellaSQLite;
    Server = Parametri.Server;
    Porta = Parametri.Porta;
    DatabaseServer = Parametri.DatabaseServer;
    // an older unverified mode ("prefer", "require"...) is shown, and saved, as the verified default
    ModoTLS = ModiTLS().contains(Parametri.ModoTLS) ? Parametri.ModoTLS : QString();
    CertificatoCA = Parametri.CertificatoCA;
    // Comes after m_params is initialised, because it reads the stored login from there.
    ImpostaModificaAccesso(Parametri.LoginModificato);
}

const QStringList &TLoginSQLForm::VociAutenticazione()
{
    // The positions are the values of Autenticazione: 0 for the system user, 1 for name and
    // password. Reordering them would change what valida and scelta do.
    static const QStringList voci = {QStringLiteral("Utente del sistema operativo"), QStringLiteral("Utente e password")};
    return voci;
}

// Also the list the constructor accepts: a stored mode that is not in it goes back to the default.
const QStringList &TLoginSQLForm::ModiTLS()
{
    static const QStringList modi = {QString(), QStringLiteral("verify-ca"), QStringLiteral("disable")};
    return modi;
}

bool TLoginSQLForm::ImpostaModoTLS(const QString &Modo)
{
    // Choosing the current mode again returns at once, so a connection already set to "disable"
    // does not ask for confirmation a second time.
    if (Modo == ModoTLS)
        return true;
    // Leaving encryption is the user's explicit choice, after being told what it costs.
    if (Modo == QLatin1String("disable") &&
        ViewQueryMessaggioRigheStd(
            {QStringLiteral("Con la connessione \"Non cifrata\" i dati delle dichiarazioni e la password del database "
                            "viaggiano in chiaro sulla rete: chi vi ha accesso può leggerli o modificarli, e il server non è "
                            "verificato."),
             QStringLiteral("Sceglierla solo in una rete fidata e con un server che la accetta."), QString(),
             QStringLiteral("Rinunciare alla cifratura della connessione?")},
            QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
        return false;
    // Reached only after a Yes or for the encrypted modes; on a refusal ModoTLS keeps its earlier
    // value.
    ModoTLS = Modo;
    return true;
}

QString TLoginSQLForm::CaptionModoTLS(const QString &Modo)
{
    if (Modo == QLatin1String("verify-ca"))
        return QStringLiteral("Cifrata, verificato solo il certificato");
    if (Modo == QLatin1String("disable"))
        return QStringLiteral("Non cifrata (solo in una rete fidata)");
    // Any mode other than the two above is described as the default.
    return QStringLiteral("Cifrata, verificati certificato e nome del server");
}

void TLoginSQLForm::ImpostaModificaAccesso(bool Valore)
{
    ModificaAccesso = Valore;
    // Stored credentials are brought back only if the parameters already held an own login.
    // Switching off clears the fields but not m_params, so switching on again restores them.
    if (Valore && m_params.LoginModificato) {
        // Any stored value other than "auWindows", ignoring case, is taken as name and password.
        Autenticazione = m_params.Authentication.compare(AuWindows, Qt::CaseInsensitive) == 0 ? 0 : 1;
        Username = m_params.Username;
        Password = m_params.Password;
        SalvaPassword = m_params.SalvaPassword;
        return;
    }
    // The default access, and a first own access, is the operating-system user: no built-in login.
    Autenticazione = 0;
    Username.clear();
    Password.clear();
    SalvaPassword = false;
}

void TLoginSQLForm::ImpostaAutenticazione(int Indice)
{
    // With the default access the choice is fixed, so the call has no effect.
    if (!ModificaAccesso)
        return;
    Autenticazione = Indice;
    // Choosing name and password starts from empty fields, even if it was already chosen. Choosing
    // 0 leaves the fields as they are, and scelta drops them.
    if (Indice == 1) {
        Username.clear();
        Password.clear();
    }
}

// Stops at the first field that fails, shows its message and records it in m_focus; when
// everything passes m_focus stays clNessuno.
bool TLoginSQLForm::valida()
{
    m_focus = clNessuno;
    // The embedded archive needs only a folder name, so the server and login checks are skipped.
    if (!PostgreSQL) {
        if (CartellaSQLite.trimmed().isEmpty()) {
            m_focus = clCartella;
            return informaLogin(QStringLiteral("Cartella dati non selezionata"));
        }
        return true;
    }
    if (Server.trimmed().isEmpty()) {
        m_focus = clServer;
        return informaLogin(QStringLiteral("Server non selezionato"));
    }
    const QString certificato = CertificatoCA.trimmed();
    // The certificate is optional and is not checked when encryption is off. A path with a
    // semicolon is refused even if the file exists: in Qt's connection options that character
    // separates the entries.
    if (!certificato.isEmpty() && ModoTLS != QLatin1String("disable") &&
        (certificato.contains(u';') || !QFileInfo(certificato).isFile())) {
        m_focus = clCertificato;
        return informaLogin(QStringLiteral("Certificato CA non trovato: ") + certificato);
    }
    // The default access has no credentials to check.
    if (!ModificaAccesso)
        return true;
    if (Autenticazione < 0 || Autenticazione > 1) {
        m_focus = clAutenticazione;
        return informaLogin(QStringLiteral("Autenticazione non selezionata"));
    }
    if (Autenticazione == 1 && Username.trimmed().isEmpty()) {
        m_focus = clUtente;
        return informaLogin(QStringLiteral("Nome utente non inserito"));
    }
    // The password is not trimmed here or in scelta, so spaces in it count.
    if (Autenticazione == 1 && Password.isEmpty()) {
        m_focus = clPassword;
        return informaLogin(QStringLiteral("Password non inserita"));
    }
    return true;
}

// Starts from a copy of m_params, so settings the form does not edit, such as Database, are kept.
// The server fields are emptied for the embedded archive, so nothing from an earlier server choice
// lingers.
TDBParams TLoginSQLForm::scelta() const
{
    TDBParams p = m_params;
    p.Backend = PostgreSQL ? TBackend::PostgreSQL : TBackend::SQLite;
    p.CartellaSQLite = CartellaSQLite.trimmed();
    p.Server = PostgreSQL ? Server.trimmed() : QString();
    p.Porta = PostgreSQL ? Porta : 0;
    p.DatabaseServer = PostgreSQL ? DatabaseServer.trimmed() : QString();
    p.ModoTLS = PostgreSQL ? ModoTLS : QString();
    p.CertificatoCA = PostgreSQL ? CertificatoCA.trimmed() : QString();
    p.LoginModificato = PostgreSQL && ModificaAccesso;
    // Name and password survive only with PostgreSQL, own access and choice 1 together. Own access
    // with choice 0 gives LoginModificato true, "auWindows" and empty credentials.
    const bool conCredenziali = p.LoginModificato && Autenticazione == 1;
    p.Authentication = conCredenziali ? AuServer : AuWindows;
    p.Username = conCredenziali ? Username.trimmed() : QString();
    p.Password = conCredenziali ? Password : QString();
    p.SalvaPassword = conCredenziali && SalvaPassword;
    return p;
}

// Opens a connection with p just to see whether it works, and fills archivi with the server's
// databases if the pointer is given. Each failure is reported here, so callers simply return.
bool TLoginSQLForm::prova(const TDBParams &p, QStringList *archivi)
{
    const QString chiave = chiaveRifiuti(p);
    if (p.Backend == TBackend::PostgreSQL) {
        // value() gives a zero count for an unknown key without adding an entry.
        const TRifiutiLogin rifiuti = rifiutiLogin().value(chiave);
        // While the wait lasts the server is not contacted and the count does not grow.
        if (const int attesa = AttesaTentativoRestante(rifiuti.Falliti, rifiuti.Ultimo); attesa > 0) {
            ViewAttesaTentativi(attesa);
            return false;
        }
    }
    ImpostaCursore(static_cast<int>(Qt::WaitCursor));
    QString dettaglio, spiegazione;
    bool connesso = false;
    try {
        const std::unique_ptr<TDialetto> dialetto = TDialetto::Crea(p.Backend);
        TConnessionePrivata connessione(dialetto->NomeDriver(), QStringLiteral("login-"));
        // The inner try keeps a failed connection, explained below with its technical detail,
        // apart from other errors, which go to the outer catch.
        try {
            dialetto->ApriServer(connessione.Db(), p);
            connesso = true;
            // One successful login clears the earlier refusals.
            rifiutiLogin().remove(chiave);
        } catch (const EEccezione &e) {
            dettaglio = e.DettaglioTecnico().isEmpty() ? e.Messaggio() : e.DettaglioTecnico();
            // The generic text would only repeat the first line of the message; left empty, it
            // gives way to the advice on what to check.
            if (e.MessaggioUtente() != QLatin1String("Impossibile connettersi al server."))
                spiegazione = e.MessaggioUtente();
            // Only a denied access counts as a refusal; a server that is down or a wrong port does
            // not lengthen the wait.
            if (const auto *db = dynamic_cast<const EErroreDatabase *>(&e); db && db->AccessoNegato()) {
                TRifiutiLogin &rifiuti = rifiutiLogin()[chiave];
                ++rifiuti.Falliti;
                rifiuti.Ultimo = OraTentativiAccesso();
            }
        }
        if (connesso && archivi) {
            try {
                *archivi = dialetto->ListaArchivi(connessione.Db(), p);
            } catch (...) {
                // Each exit restores the cursor before its message, so the dialog does not appear
                // under the wait cursor.
                RipristinaCursore();
                ViewEccezioneTesto(QStringLiteral("CheckEsisteDatabase"), QStringLiteral("Server: ") + luogo(p));
                return false;
            }
        }
    } catch (...) {
        RipristinaCursore();
        ViewEccezioneTesto(QStringLiteral("Connetti"), QStringLiteral("Server: ") + luogo(p));
        return false;
    }
    RipristinaCursore();
    if (!connesso)
        // Why in Italian; the driver's own words (name, port, TLS) under the technical detail.
        ViewMessaggioDettaglioTecnico(
            {QStringLiteral("Impossibile connettersi al server: ") + luogo(p),
             spiegazione.isEmpty() ? QStringLiteral("Controllare nome del server, porta e database, e che il server sia avviato e "
                                                    "raggiungibile da questa postazione: il motivo dato dal server è nel dettaglio "
                                                    "tecnico.")
                                   : spiegazione},
            {dettaglio.trimmed()}, QString(), tmErrore);
    return connesso;
}

bool TLoginSQLForm::TestConnessione()
{
    if (!valida())
        return false;
    const TDBParams p = scelta();
    // No list of databases is requested, and the parameters tried are not stored: a successful
    // test changes nothing in m_params.
    if (!prova(p, nullptr))
        return false;
    ViewMessaggioTesto(QStringLiteral("Test di connessione al server: ") + luogo(p) + QStringLiteral(" avvenuta con successo"),
                       QString(), tmInformazione);
    return true;
}

bool TLoginSQLForm::Connetti()
{
    if (!valida())
        return false;
    const TDBParams p = scelta();
    QStringList archivi;
    if (!prova(p, &archivi))
        return false;
    // Taken from the parameters held before this choice, with "Fiscali" when they name no
    // database.
    const QString principale = m_params.Database.isEmpty() ? QStringLiteral("Fiscali") : m_params.Database;
    // The warning appears only if the server already has that database, ignoring case; otherwise
    // the new access is accepted without asking. No is the default button.
    if (archivi.contains(principale, Qt::CaseInsensitive) &&
        ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: Si sta impostando una nuova \"Istanza/Server\""),
                                    QStringLiteral("questo comporterà un cambiamento della base dati"),
                                    QStringLiteral("di tutti i programmi associati a questa installazione."), QString(),
                                    QStringLiteral("Continuare con l'operazione")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
        return false;
    // The last step, so a failed check, a failed connection or a No leaves the earlier parameters
    // in place.
    m_params = p;
    return true;
}

void ImpostaFinestraLoginSQL(std::function<bool(TLoginSQLForm &)> Finestra)
{
    finestraLogin() = std::move(Finestra);
}

bool LoginSQLServer(TDBParams &DBParams)
{
    try {
        if (!finestraLogin())
            return false;
        TLoginSQLForm form(DBParams);
        if (!finestraLogin()(form))
            return false;
        // Not reached on a cancel, so the caller's parameters then stay as they were.
        DBParams = form.Parametri();
        return true;
    } catch (const EAbort &) {
        // Passed on without a message; this handler must stay before the general one, which would
        // report it as an error.
        throw;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("LoginSQLServer"), QStringLiteral("Server: ") + luogo(DBParams));
        return false;
    }
}
