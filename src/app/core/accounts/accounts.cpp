/*
 * Reads and writes the accounts in an archive table, with passwords kept as libsodium hashes.
 * Access goes through VerificaTabellaAccounts, which creates the table, or rebuilds it when its
 * columns differ from ListaCampiAccounts. Deleting, renaming and saving work under a table lock,
 * and the first and last of these count the administrators inside it so that the last one is not
 * lost. LeggiAccount leaves out the stored hash and SalvaAccount takes an empty password as "keep
 * the one stored", so an account can be read, changed and saved without knowing its password.
 */
#include "app/core/accounts/accounts.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/valori/credenziali.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "database/core/definizioni/resinfo.h"

#include <optional>
#include <sodium.h>

namespace {

const QString Psw = QStringLiteral("psw");
const QString FormatoDataAccount = QStringLiteral("dd/MM/yyyy");
// Where the rows wait while the table is rebuilt with new columns (inside the transaction).
const QString TabellaPrecedente = QStringLiteral("tbl_accounts_prec");

// These costs apply to new hashes only: a libsodium hash string carries its own cost, so hashes
// made earlier still verify after a change.
unsigned long long operazioniHash = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t memoriaHash = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// The order matters: SalvaAccount lists its values and LeggiAccount reads v[0] to v[9] by position
// in ListaCampiAccounts. A column inserted there moves the positions in both.
const QStringList &nomiColonne()
{
    static const QStringList nomi = [] {
        QStringList n;
        for (const TCampoDef &c : ListaCampiAccounts())
            n << c.Nome;
        return n;
    }();
    return nomi;
}

// The opposite of valoreData. A value that is no date is given back as its trimmed text rather
// than lost.
QString testoDataAccount(const QVariant &valore)
{
    if (valore.isNull())
        return {};
    const QDate data = valore.toDate();
    return data.isValid() ? data.toString(FormatoDataAccount) : valore.toString().trimmed();
}

// The value of a date column: the date of the text, NULL when empty or not a date.
QVariant valoreData(const QString &testo)
{
    const QDate data = DataAccount(testo);
    // The null still carries the date type, so the column receives an empty date and not an
    // untyped value.
    return data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate));
}

void riferisciLastAdmin(const QString &nome, const QString &motivo)
{
    ViewMessaggio({QStringLiteral("Impossibile completare l'operazione."),
                   QStringLiteral("L'account ") + nome + QStringLiteral(" è l'unico amministratore: ") + motivo},
                  QString(), tmInformazione);
}

// Leaves the cursor at the end of the table, so callers must Locate their row after it.
int amministratoriInTabella(TDataSet &t)
{
    int n = 0;
    // Null is tested first because toInt would turn it into 0, as if a type had been stored.
    for (t.First(); !t.Eof(); t.Next())
        if (!t.Valore(QStringLiteral("tipoaccount")).isNull() && t.Valore(QStringLiteral("tipoaccount")).toInt() == taAmministratore)
            ++n;
    return n;
}

// Older rows kept the password scrambled: each becomes the hash of its upper-cased text.
bool convertiPasswordScramblate()
{
    // Rows already hashed and rows without a password are skipped, so running it twice does not
    // hash a hash.
    TUniQuery *q = EseguiQuery(QStringLiteral("select * from ") + NomeTabellaAccounts);
    if (!q)
        return false;
    bool esito = true;
    try {
        for (q->First(); esito && !q->Eof(); q->Next()) {
            const QString psw = q->Valore(Psw).toString();
            if (psw.isEmpty() || IsHashPassword(psw))
                continue;
            QString chiaro;
            DecriptaTestoWide(psw, chiaro);
            const QString hash = chiaro.isEmpty() ? QString() : HashPassword(chiaro);
            // Only a text that was there but could not be hashed is a failure. It ends the loop,
            // and the caller then leaves the transaction uncommitted. A row whose text comes out
            // empty gets an empty psw, which no password matches.
            esito = chiaro.isEmpty() || !hash.isEmpty();
            q->Edit();
            q->SetValore(Psw, hash);
            q->Post();
        }
    } catch (...) {
        q->Cancel();
        ChiudiQuery(q);
        // Thrown on so that migraTabellaAccounts reports it and gives up the whole rebuild.
        throw;
    }
    ChiudiQuery(q);
    return esito;
}

// The table with other columns: its rows go into a new table with the current columns, all in
// one transaction, so that a failure leaves the old table and its rows as they were.
bool migraTabellaAccounts(const TListaCampiDef &lista)
{
    bool esito = false;
    bool bloccata = false;
    TUniQuery *righe = nullptr;
    // Optional, so that the transaction begins only once the lock is held and can be ended by hand
    // before the lock is released.
    std::optional<TLivelloTransazione> livello;
    try {
        SetSplashDescr(QStringLiteral("Aggiornamento tabella: ") + NomeTabellaAccounts + QStringLiteral(" in corso.."));
        bloccata = StartLockNomeTabella(NomeTabellaAccounts, QStringLiteral("Aggiornamento tabella accounts"), false);
        if (bloccata)
            livello.emplace();
        if (livello && livello->Iniziato()) {
            // The rename below needs this name free.
            if (EsisteTabella(TabellaPrecedente, false))
                EliminaTabella(TabellaPrecedente);
            // The old table is renamed rather than copied aside, which frees its name for the new
            // one while its rows stay readable.
            if (UniDB->RinominaTabella(NomeTabellaAccounts, TabellaPrecedente) && CreaTabella(NomeTabellaAccounts, lista)) {
                righe = EseguiQuery(QStringLiteral("select * from ") + TabellaPrecedente);
                if (righe && CopiaRigheInTabella(*righe, NomeTabellaAccounts)) {
                    // This query still reads the table that the next step drops, so it is closed
                    // first.
                    ChiudiQuery(righe);
                    // Passwords are converted after the copy because the new psw column has the
                    // width of a hash. Only when every step has succeeded, the index last, is the
                    // transaction committed; esito is true in no other case.
                    if (convertiPasswordScramblate() && EliminaTabella(TabellaPrecedente) && CreaIndice(NomeTabellaAccounts))
                        esito = livello->Consolida();
                }
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaTabellaAccounts"), QStringLiteral("Nome tabella: ") + NomeTabellaAccounts);
        esito = false;
    }
    // Reached with the query still open when the copy failed or something threw.
    ChiudiQuery(righe);
    livello.reset(); // the level ends before the table is unlocked
    if (bloccata)
        EndLockNomeTabella(NomeTabellaAccounts);
    SetSplashDescr(QString());
    return esito;
}

bool colonneAttuali()
{
    return EsisteTabella(NomeTabellaAccounts, false) &&
           ConfrontaListaCampi(GetListaCampiTabella(NomeTabellaAccounts), ListaCampiAccounts());
}

QString condizioneNome(const QString &nome)
{
    return CondizioneChiavi({ColonnaKey1}, {nome});
}

} // namespace

// This list is the definition of the table: a change to it makes the next VerificaTabellaAccounts
// rebuild the table and carry its rows over.
TListaCampiDef ListaCampiAccounts()
{
    return CreaListaCampi({{ColonnaKey1, tcText, 20},
                           {QStringLiteral("tipoaccount"), tcInteger, 0},
                           {QStringLiteral("scadenzaaccount"), tcDate, 0},
                           {QStringLiteral("scadenzapsw"), tcDate, 0},
                           {QStringLiteral("disabilitascadenzapsw"), tcInteger, 0},
                           {QStringLiteral("dirittidistampa"), tcInteger, 0},
                           {Psw, tcText, crypto_pwhash_STRBYTES},
                           {QStringLiteral("descrizione"), tcText, 30},
                           {QStringLiteral("info"), tcText, 50},
                           {QStringLiteral("reserved"), tcText, 50}});
}

// Three outcomes: a table with the current columns is left alone, one with other columns is
// rebuilt, a missing one is created with its index.
bool CreaTabellaAccounts()
{
    if (!IsDBAssegnato())
        return false;
    const TListaCampiDef lista = ListaCampiAccounts();
    if (EsisteTabella(NomeTabellaAccounts, false)) {
        if (ConfrontaListaCampi(GetListaCampiTabella(NomeTabellaAccounts), lista))
            return true;
        return migraTabellaAccounts(lista);
    }
    bool esito = false;
    try {
        SetSplashDescr(QStringLiteral("Creazione tabella: ") + NomeTabellaAccounts + QStringLiteral(" in corso.."));
        esito = CreaTabella(NomeTabellaAccounts, lista) && CreaIndice(NomeTabellaAccounts);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaTabellaAccounts"), QStringLiteral("Nome tabella: ") + NomeTabellaAccounts);
        esito = false;
    }
    SetSplashDescr(QString());
    // Another workstation may have created it at the same moment.
    return esito || colonneAttuali();
}

bool VerificaTabellaAccounts()
{
    // The plain comparison runs first, so in the usual case nothing is created and no progress
    // text appears.
    return IsDBAssegnato() && (colonneAttuali() || CreaTabellaAccounts());
}

// Also 0 when the table cannot be checked or made, so 0 alone does not prove that there is no
// administrator.
int GetNumeroAmministratori()
{
    if (!VerificaTabellaAccounts())
        return 0;
    return EseguiSQLCount(NomeTabellaAccounts, QStringLiteral("tipoaccount"),
                          QStringLiteral("tipoaccount = ") + QString::number(taAmministratore), 0)
        .toInt();
}

bool EsisteAccount(const QString &Nome)
{
    if (!VerificaTabellaAccounts())
        return false;
    return EseguiSQLCount(NomeTabellaAccounts, ColonnaKey1, condizioneNome(Nome), 0).toInt() > 0;
}

bool CancellaAccount(const QString &Nome)
{
    if (!VerificaTabellaAccounts())
        return false;
    TUniTable *t = LockTabella(NomeTabellaAccounts, QStringLiteral("Eliminazione account"));
    if (!t)
        return false;
    bool esito = false;
    try {
        // Counted under the lock, so no other workstation can remove an administrator between the
        // count and the delete.
        int amministratori = amministratoriInTabella(*t);
        int cancellati = 0;
        bool rifiutato = false;
        // Loops because the name may stand on more than one row. With two administrators, deleting
        // one takes the count to 1; the next Locate finds nothing and the loop ends. With the
        // count already at 1, an administrator's row is refused.
        while (!rifiutato && t->Locate({ColonnaKey1}, {Nome}, true)) {
            const QVariant tipo = t->Valore(QStringLiteral("tipoaccount"));
            if (!tipo.isNull() && tipo.toInt() == taAmministratore) {
                if (amministratori <= 1) {
                    rifiutato = true;
                    riferisciLastAdmin(t->Valore(ColonnaKey1).toString().trimmed(), QStringLiteral("non può essere eliminato."));
                    break;
                }
                --amministratori;
            }
            t->Delete();
            ++cancellati;
        }
        // A name that was not found gives false as well, without a message.
        esito = !rifiutato && cancellati > 0;
    } catch (...) {
        ViewEccezione(QStringLiteral("CancellaAccount"), {QStringLiteral("Nome account: ") + Nome});
        esito = false;
    }
    UnlockTabella(t);
    return esito;
}

// Only the key changes: the hash does not depend on the name, so the password stays valid under
// the new one. False when the old name is not found.
bool RinominaAccount(const QString &Vecchio, const QString &Nuovo)
{
    if (!VerificaTabellaAccounts())
        return false;
    TUniTable *t = LockTabella(NomeTabellaAccounts, QStringLiteral("Rinomina account"));
    if (!t)
        return false;
    bool esito = false;
    try {
        if (t->Locate({ColonnaKey1}, {Vecchio}, true)) {
            t->Edit();
            t->SetValore(ColonnaKey1, Nuovo);
            t->Post();
            esito = true;
        }
    } catch (...) {
        // The exception may come before Edit, when there is no change to cancel.
        if (t->Stato() != dsBrowse)
            t->Cancel();
        ViewEccezione(QStringLiteral("RinominaAccount"),
                      {QStringLiteral("Vecchio nome: ") + Vecchio, QStringLiteral("Nuovo nome: ") + Nuovo});
        esito = false;
    }
    UnlockTabella(t);
    return esito;
}

bool SalvaAccount(const TAccountData &Data)
{
    if (!VerificaTabellaAccounts())
        return false;
    // Hashing is slow by design, so it is done before the table is locked for the others. If it
    // fails nothing is saved, or the account would be stored with no password.
    const QString hash = Data.Password.isEmpty() ? QString() : HashPassword(Data.Password);
    if (!Data.Password.isEmpty() && hash.isEmpty())
        return false;
    TUniTable *t = LockTabella(NomeTabellaAccounts, QStringLiteral("Salvataggio account"));
    if (!t)
        return false;
    bool esito = false;
    try {
        // Must come before Locate, since counting moves the cursor away from the row.
        const int amministratori = amministratoriInTabella(*t);
        const bool esistente = t->Locate({ColonnaKey1}, {Data.NomeAccount}, true);
        const QVariant tipoPrima = esistente ? t->Valore(QStringLiteral("tipoaccount")) : QVariant();
        // Refuses only the change of the sole administrator to another type; saving it again as
        // administrator passes, and so does a new account.
        if (esistente && !tipoPrima.isNull() && tipoPrima.toInt() == taAmministratore && Data.Tipo != taAmministratore &&
            amministratori <= 1) {
            riferisciLastAdmin(t->Valore(ColonnaKey1).toString().trimmed(), QStringLiteral("il tipo non può essere cambiato."));
        } else {
            // An empty password keeps the hash of an existing row. On a new row it stores an empty
            // psw, with which no login succeeds until a password is set.
            const QVariant psw = hash.isEmpty() && esistente ? t->Valore(Psw) : QVariant(hash);
            esistente ? t->Edit() : t->Append();
            // Ten values in the order of ListaCampiAccounts; a value out of place would land in
            // another column.
            esito = SetValoreCampo(t, nomiColonne(),
                                   {Data.NomeAccount, Data.Tipo, valoreData(Data.DataScadenzaAccount),
                                    valoreData(Data.DataScadenzaPassword), Data.DisabilitaScadenzaPassword,
                                    Data.DirittiDiStampa, psw, Data.Descrizione, Data.Info, Data.Reserved});
            esito ? t->Post() : t->Cancel();
        }
    } catch (...) {
        if (t->Stato() != dsBrowse)
            t->Cancel();
        ViewEccezione(QStringLiteral("SalvaAccount"), {QStringLiteral("Nome account: ") + Data.NomeAccount});
        esito = false;
    }
    UnlockTabella(t);
    return esito;
}

bool LeggiAccount(const QString &Nome, TAccountData &Data)
{
    // Reset first, so a failed read leaves no data of a former account in it.
    Data = TAccountData();
    if (!VerificaTabellaAccounts())
        return false;
    QVariantList v(nomiColonne().size());
    if (!SQLGetValoreCampi(NomeTabellaAccounts, {ColonnaKey1}, {Nome}, nomiColonne(), v, false))
        return false;
    // v[6], the hash, is passed over on purpose: a Data handed back to SalvaAccount with no
    // password keeps the stored one. Callers also test NomeAccount for empty before they trust the
    // rest.
    Data.NomeAccount = v[0].toString().trimmed();
    // -1 stands for no type, as in GetTipoAccount, so a null is not taken for type 0.
    Data.Tipo = v[1].isNull() ? -1 : v[1].toInt();
    Data.DataScadenzaAccount = testoDataAccount(v[2]);
    Data.DataScadenzaPassword = testoDataAccount(v[3]);
    Data.DisabilitaScadenzaPassword = v[4].toInt();
    Data.DirittiDiStampa = v[5].toInt();
    Data.Descrizione = v[7].toString().trimmed();
    Data.Info = v[8].toString();
    Data.Reserved = v[9].toString();
    return true;
}

int GetTipoAccount(const QString &Nome)
{
    if (!VerificaTabellaAccounts())
        return -1;
    const int tipo = SQLGetValoreCampo(NomeTabellaAccounts, ColonnaKey1, Nome, QStringLiteral("tipoaccount"), -1, false, tdIntero).toInt();
    // Any number other than the two known types is answered as -1, the same as an account that is
    // not there.
    return tipo == taAmministratore || tipo == taUtenteStandard ? tipo : -1;
}

bool VerificaPasswordAccount(const QString &Nome, const QString &Password)
{
    if (!VerificaTabellaAccounts())
        return false;
    const QString hash = SQLGetValoreCampo(NomeTabellaAccounts, ColonnaKey1, Nome, Psw, QString(), false, tdStringa).toString();
    // An account that does not exist gives an empty hash, which is refused like a wrong password.
    return VerificaHashPassword(hash, Password);
}

// nullopt means the names could not be read; an empty list means there are none. Callers should
// keep the two apart.
std::optional<QStringList> GetListaAccounts()
{
    if (!VerificaTabellaAccounts())
        return std::nullopt;
    TUniQuery *q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select key1 from ") + NomeTabellaAccounts + QStringLiteral(" order by key1"));
        if (!q)
            return std::nullopt;
        QStringList nomi;
        for (q->First(); !q->Eof(); q->Next())
            if (const QString nome = q->Valore(0).toString().trimmed(); !nome.isEmpty())
                nomi << nome;
        ChiudiQuery(q);
        return nomi;
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezioneTesto(QStringLiteral("GetListaAccounts"), QStringLiteral("Nome tabella: ") + NomeTabellaAccounts);
        return std::nullopt;
    }
}

// An administrator's account does not expire, whatever date is stored, and neither does an account
// without a valid date.
bool IsAccountScaduto(const QString &Nome)
{
    TAccountData d;
    if (Nome.isEmpty() || !LeggiAccount(Nome, d) || d.NomeAccount.isEmpty() || d.Tipo == taAmministratore)
        return false;
    const QDate scadenza = DataAccount(d.DataScadenzaAccount);
    // The day itself already counts: with 31/12/2024 the account is expired on 31/12/2024 and
    // still good on 30/12/2024.
    return scadenza.isValid() && scadenza <= QDate::currentDate();
}

// Unlike IsAccountScaduto it makes no exception for administrators; only
// DisabilitaScadenzaPassword or a missing date prevents the expiry.
bool IsPasswordScaduta(const QString &Nome)
{
    TAccountData d;
    if (Nome.isEmpty() || !LeggiAccount(Nome, d) || d.NomeAccount.isEmpty() || d.DisabilitaScadenzaPassword != 0)
        return false;
    const QDate scadenza = DataAccount(d.DataScadenzaPassword);
    return scadenza.isValid() && scadenza <= QDate::currentDate();
}

bool CambiaPasswordAccount(const QString &Nome, const QString &Nuova, const QDate &Scadenza)
{
    TAccountData d;
    // An empty new password is refused here because SalvaAccount would keep the old hash and still
    // answer true.
    if (Nuova.isEmpty() || !LeggiAccount(Nome, d) || d.NomeAccount.isEmpty())
        return false;
    d.Password = Nuova;
    // With the expiry disabled the stored date goes back as it was read. An invalid Scadenza gives
    // an empty text, stored as NULL, so the password then has no expiry.
    if (d.DisabilitaScadenzaPassword == 0)
        d.DataScadenzaPassword = Scadenza.toString(QStringLiteral("dd/MM/yyyy"));
    return SalvaAccount(d);
}

// Upper-casing makes passwords independent of case, and VerificaHashPassword must do the same.
// Each call draws a new salt, so two hashes of one password differ and cannot be compared as
// texts. Empty when libsodium fails, for example for lack of memory.
QString HashPassword(const QString &Password)
{
    if (sodium_init() < 0)
        return {};
    const QByteArray chiaro = Password.toUpper().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, chiaro.constData(), static_cast<unsigned long long>(chiaro.size()), operazioniHash,
                          memoriaHash) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool VerificaHashPassword(const QString &Hash, const QString &Password)
{
    // Turns away an empty psw and the older scrambled texts before libsodium sees them.
    if (!IsHashPassword(Hash) || sodium_init() < 0)
        return false;
    const QByteArray hash = Hash.toLatin1();
    const QByteArray chiaro = Password.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), chiaro.constData(), static_cast<unsigned long long>(chiaro.size())) == 0;
}

bool IsHashPassword(const QString &Testo)
{
    // The prefix is shared by the argon2i and argon2id strings, so either is recognised.
    return Testo.startsWith(QLatin1String("$argon2"));
}

void ImpostaCostoHashPassword(unsigned long long Operazioni, size_t Memoria)
{
    operazioniHash = Operazioni;
    memoriaHash = Memoria;
}

void RipristinaCostoHashPassword()
{
    ImpostaCostoHashPassword(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

QDate DataAccount(const QString &Testo)
{
    const QDate data = QDate::fromString(Testo.trimmed(), FormatoDataAccount);
    // The second format takes days and months without a leading zero, such as 5/3/2024. If neither
    // fits, the date answered is invalid, which callers treat as no date.
    return data.isValid() ? data : QDate::fromString(Testo.trimmed(), QStringLiteral("d/M/yyyy"));
}
