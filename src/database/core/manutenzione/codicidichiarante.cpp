/*
 * Searches, renames, duplicates or deletes a fiscal code across the base tables of the archive.
 * The three changing operations meet in esegui, which refuses a target code already in use, locks
 * the declarants concerned, then walks the tables inside one transaction. A table is locked and
 * handed to passo only when it has matching rows. An error or a stop leaves the transaction
 * without a commit, so a run takes effect as a whole or not at all. Along the way m_memo gathers
 * the log and m_avanzamento shows progress and carries the user's request to stop.
 */
#include "database/core/manutenzione/codicidichiarante.h"

#include "database/core/connessione/unidb.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/codicefiscale.h"
#include "database/core/definizioni/resinfo.h"

namespace {

// A count of rows; -1 when the statement failed (the database layer showed why).
int conta(const QString &sql, const QVariantList &valori)
{
    TUniQuery *q = EseguiQueryValori(sql, valori, false, {}, true);
    if (!q)
        return -1;
    q->First();
    // An empty result counts as 0, so a negative answer means only a failed statement. Callers
    // must test for it before using the number.
    const int n = q->Eof() ? 0 : q->Valore(0).toInt();
    ChiudiQuery(q);
    return n;
}

// Picks the columns that may hold a code by type and width alone: text of 11 to 20 characters.
// Sizes 11 and 20 pass, 10 and 21 do not. The column's name plays no part, so a rename reaches any
// column of that shape whose value equals the code.
QList<TColonnaDb> colonneCodice(const QList<TColonnaDb> &colonne)
{
    QList<TColonnaDb> r;
    for (const TColonnaDb &c : colonne)
        if (IsColonnaTesto(c) && c.Size > 10 && c.Size <= 20)
            r << c;
    return r;
}

// The table locks taken by a run, released once its transaction ended.
class TBlocchiTabelle {
public:
    ~TBlocchiTabelle()
    {
        for (const QString &t : std::as_const(m_tenute))
            EndLockNomeTabella(t);
    }
    bool Prendi(const QString &tabella, const QString &info)
    {
        // A table already held is not asked for again, so m_tenute has it once and the destructor
        // releases it once.
        if (m_tenute.contains(tabella))
            return true;
        if (!StartLockNomeTabella(tabella, info, true))
            return false;
        // Noted only after the lock was granted: the destructor must not release a table this run
        // never got.
        m_tenute << tabella;
        return true;
    }

private:
    QStringList m_tenute;
};

// The declarants (key1) of the rows whose code columns hold the code: a rename writes them too.
std::optional<QStringList> dichiarantiConCodice(const QStringList &tabelle, const QString &codice)
{
    // A set, because the same declarant usually turns up in several tables.
    QSet<QString> codici;
    for (const QString &t : tabelle) {
        const QList<TColonnaDb> colonne = ColonneTabellaBase(t);
        // Without a text key1 the rows name no declarant to lock. The rename still writes such a
        // table, under its table lock.
        if (!HaColonnaTesto(colonne, ColonnaKey1))
            continue;
        QStringList condizioni;
        QVariantList valori;
        for (const TColonnaDb &c : colonneCodice(colonne))
            if (c.Size >= codice.size()) {
                // One value is bound for each condition, which keeps the list in step with the
                // question marks. The test must stay the same as in esegui and passo, or a row
                // could be rewritten whose declarant was not locked.
                condizioni << QStringLiteral("lower(") + c.Nome + QStringLiteral(") = lower(?)");
                valori << codice;
            }
        // Without conditions the statement would end in a bare "where", so the table is skipped.
        if (condizioni.isEmpty())
            continue;
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select distinct key1 from ") + t + QStringLiteral(" where ") +
                                             condizioni.join(QStringLiteral(" or ")),
                                         valori, false, {}, true);
        // One unread table makes the whole answer unknown. A partial list would let the rename go
        // on with declarants left unlocked.
        if (!q)
            return std::nullopt;
        for (q->First(); !q->Eof(); q->Next())
            codici.insert(q->Valore(0).toString());
        ChiudiQuery(q);
    }
    QStringList r(codici.cbegin(), codici.cend());
    // QSet has no fixed order; sorting makes the order in which the locks are requested
    // repeatable.
    r.sort();
    return r;
}

} // namespace

// Checks the two typed codes before a rename or a duplicate and tells the user what is wrong. It
// is a separate step that esegui does not call, so the caller has to run it first.
bool TStrumentiCodice::VerificaCodici(const QString &Vecchio, const QString &Nuovo, bool Duplica)
{
    const QString da = Vecchio.trimmed(), a = Nuovo.trimmed();
    auto avviso = [](const QString &testo) {
        ViewMessaggioTesto(testo, QString(), tmInformazione);
        return false;
    };
    if (da.isEmpty())
        return avviso(Duplica ? QStringLiteral("Campo origine codice fiscale non assegnato")
                              : QStringLiteral("Campo vecchio codice fiscale non assegnato"));
    if (a.isEmpty())
        return avviso(Duplica ? QStringLiteral("Campo destinazione codice fiscale non assegnato")
                              : QStringLiteral("Campo nuovo codice fiscale non assegnato"));
    // Case is ignored because the rename matches without regard to case: "abc" to "ABC" counts as
    // the same code.
    if (da.compare(a, Qt::CaseInsensitive) == 0)
        return avviso(Duplica ? QStringLiteral("Campo origine codice fiscale e destinazione codice fiscale non possono coincidere")
                              : QStringLiteral("Campo nuovo codice fiscale e vecchio codice fiscale non possono coincidere"));
    // Only the new code has its form checked. The old one may be malformed, which is what lets a
    // rename correct it.
    return VerificaCodiceFiscale(a, QString(), QString(), false);
}

// Counts the rows filed under the code, table by table. It answers nullopt as soon as the table
// list or one count fails, so a partial search is not taken for a complete one.
std::optional<QList<QPair<QString, int>>> TStrumentiCodice::TabelleConKey1(const QString &Codice)
{
    const std::optional<QStringList> tabelle = ListaTabelleBase();
    if (!tabelle)
        return std::nullopt;
    QList<QPair<QString, int>> r;
    const int n = static_cast<int>(tabelle->size());
    for (int i = 0; i < n; ++i) {
        const QString &t = tabelle->at(i);
        m_avanzamento.Passo(QStringLiteral("Attendere: ricerca in corso... ") + QString::number(i + 1) + QStringLiteral(" di ") +
                                QString::number(n) + QStringLiteral(" tabella: ") + t,
                            i + 1, n);
        if (!HaColonnaTesto(ColonneTabellaBase(t), ColonnaKey1))
            continue;
        const int righe = conta(QStringLiteral("select count(*) from ") + t + QStringLiteral(" where key1 = ?"), {Codice});
        if (righe < 0)
            return std::nullopt;
        // Tables without rows are left out, so an empty list means the code was found nowhere.
        // codicePresente and Cerca both rely on that.
        if (righe > 0)
            r.append({t, righe});
    }
    // Closes the progress with an empty text and a total of 0, which the step of a table cannot
    // have.
    m_avanzamento.Passo(QString(), 0, 0);
    return r;
}

// Guards the target code of a rename or duplicate. Each table that already holds it goes to
// m_memo, so the user can see where the refusal comes from.
bool TStrumentiCodice::codicePresente(const QString &Codice)
{
    const auto presenti = TabelleConKey1(Codice);
    if (!presenti)
        return true;  // unknown counts as present: nothing is changed
    for (const auto &p : *presenti)
        m_memo << QStringLiteral("Codice fiscale già presente nella tabella: ") + p.first;
    return !presenti->isEmpty();
}

// False covers two cases: the code was not found, which the user is told, or the search failed,
// which returns before anything says "non trovato".
bool TStrumentiCodice::Cerca(const QString &Codice)
{
    m_memo << QString() << QStringLiteral("Verifica esistenza del codice fiscale: ") + Codice;
    const auto presenti = TabelleConKey1(Codice);
    if (!presenti)
        return false;
    for (const auto &p : *presenti)
        m_memo << QStringLiteral("Tabella: ") + p.first + QStringLiteral(" (") + QString::number(p.second) + QLatin1Char(')');
    if (!presenti->isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Codice fiscale: ") + Codice + QStringLiteral(" presente in una o più tabella"), QString(),
                           tmInformazione);
        return true;
    }
    m_memo << QStringLiteral("Codice fiscale: ") + Codice + QStringLiteral(" non trovato");
    ViewMessaggioTesto(QStringLiteral("Codice fiscale: non trovato"), QString(), tmInformazione);
    return false;
}

TEsitoStrumento TStrumentiCodice::Rinomina(const QString &Vecchio, const QString &Nuovo)
{
    return esegui(TTipo::Rinomina, Vecchio.trimmed(), Nuovo.trimmed());
}

TEsitoStrumento TStrumentiCodice::Duplica(const QString &Origine, const QString &Destinazione)
{
    return esegui(TTipo::Duplica, Origine.trimmed(), Destinazione.trimmed());
}

// The code is passed on untrimmed, unlike in the two methods above, so blanks around it reach the
// where clause.
TEsitoStrumento TStrumentiCodice::Elimina(const QString &Codice)
{
    return esegui(TTipo::Elimina, Codice, QString());
}

// Rifiutata means a precondition did not hold: an empty code, a target already present or a
// declarant in use elsewhere. Fallita means a read, a table lock, a statement or the commit
// failed, and Interrotta that the user stopped the run. Completata is answered only after
// Consolida succeeded.
TEsitoStrumento TStrumentiCodice::esegui(TTipo Tipo, const QString &Da, const QString &A)
{
    // Indexed by the value of TTipo, as is the loop array further down: a new or moved enumerator
    // needs both changed.
    static const QString titoli[] = {QStringLiteral("Sostituzione codice fiscale"), QStringLiteral("Duplica codice fiscale"),
                                     QStringLiteral("Elimina codice fiscale")};
    const QString titolo = titoli[static_cast<int>(Tipo)];
    if (Da.isEmpty()) {
        // an empty code would match the rows that have none
        ViewMessaggioTesto(QStringLiteral("Campo codice fiscale non assegnato"), QString(), tmInformazione);
        return TEsitoStrumento::Rifiutata;
    }
    // A must be free before rows are filed under it. Otherwise the rows of two declarants would
    // mix under one key1 and could no longer be told apart. A delete has no target to check.
    if (Tipo != TTipo::Elimina) {
        m_memo << QString();
        m_memo << QStringLiteral("Verifica esistenza codice fiscale: ") + A;
        if (codicePresente(A)) {
            const QString testo = QStringLiteral("Codice fiscale: ") + A + QStringLiteral(" già presente in una o più tabella");
            m_memo << testo;
            ViewMessaggio({QStringLiteral("Impossibile completare l'operazione"), testo}, QString(), tmInformazione);
            return TEsitoStrumento::Rifiutata;
        }
    }
    m_memo << QString() << QString() << titolo << QString();
    if (Tipo == TTipo::Rinomina)
        m_memo << QStringLiteral("Vecchio codice fiscale: ") + Da << QStringLiteral("Nuovo codice fiscale: ") + A;
    else if (Tipo == TTipo::Duplica)
        m_memo << QStringLiteral("Codice fiscale origine: ") + Da << QStringLiteral("Codice fiscale destinazione: ") + A;
    else
        m_memo << QStringLiteral("Codice fiscale da eliminare: ") + Da;
    // Read once and used both for finding the declarants to lock and for the walk, so the two
    // cover the same tables.
    const std::optional<QStringList> tabelle = ListaTabelleBase();
    if (!tabelle)
        return TEsitoStrumento::Fallita;
    m_memo << QString();

    // Every declarant the tool reads or writes is held against the other workstations, waited for
    // as a save waits: a clone copies its source only while nobody is saving it, and a table lock
    // never keeps out a workstation working on one declarant.
    QStringList scritti = Tipo == TTipo::Elimina ? QStringList{Da} : QStringList{Da, A};
    // A rename also rewrites rows of other declarants that mention the code. If a row with key1 X
    // holds Da in another column, X joins the list and is locked too.
    if (Tipo == TTipo::Rinomina) {
        const std::optional<QStringList> altri = dichiarantiConCodice(*tabelle, Da);
        if (!altri)
            return TEsitoStrumento::Fallita;
        scritti += *altri;
    }
    // Declared outside the inner block so that the keys are held until the function returns, after
    // the transaction has ended. Released earlier, a declarant could be saved elsewhere while its
    // rows are still uncommitted.
    TBloccoDichiaranti dichiaranti;
    QString inUso;
    // This comes before the transaction starts, and a failed Prendi keeps no key, so the message
    // that nothing was modified holds.
    if (!dichiaranti.Prendi(scritti, titolo + QStringLiteral(" in corso (") + Da + QLatin1Char(')'), &inUso)) {
        const QString testo = QStringLiteral("Il dichiarante ") + inUso + QStringLiteral(" è in uso su un'altra postazione.");
        m_memo << testo << QStringLiteral("Operazione non eseguita: nessuna tabella è stata modificata");
        ViewMessaggio({QStringLiteral("Operazione non eseguita: nessuna tabella è stata modificata."), testo}, QString(),
                      tmAttenzione);
        return TEsitoStrumento::Rifiutata;
    }

    TEsitoStrumento esito = TEsitoStrumento::Completata;
    {
        // Locals are destroyed in reverse order, so livello ends first and blocchi lets the tables
        // go afterwards. Swapping the two declarations would free the tables while the changes are
        // still pending.
        TBlocchiTabelle blocchi;  // released after the transaction ended
        TLivelloTransazione livello;
        // With esito no longer Completata the loop below does not run at all, and the normal
        // ending reports the failure.
        if (!livello.Iniziato())
            esito = TEsitoStrumento::Fallita;
        const int n = static_cast<int>(tabelle->size());
        for (int i = 0; i < n && esito == TEsitoStrumento::Completata; ++i) {
            const QString &t = tabelle->at(i);
            m_avanzamento.Passo(QStringLiteral("Elaborazione tabella: ") + t + QStringLiteral(" (") + QString::number(i + 1) +
                                    QStringLiteral(" di ") + QString::number(n) + QStringLiteral(") in corso..."),
                                i + 1, n);
            // Caught for each table so that the report can name it; the exception then ends the
            // run through the same path as a failed statement.
            try {
                const QList<TColonnaDb> colonne = ColonneTabellaBase(t);
                // With a Da of 16 characters, a column of Size 12 passes colonneCodice but is
                // dropped by the next step, while one of Size 16 stays.
                QList<TColonnaDb> codici = colonneCodice(colonne);
                // a column shorter than the old code cannot hold it: left out, so that the new
                // code is never bound to it (the server would refuse the value even for no row)
                codici.removeIf([&](const TColonnaDb &c) { return c.Size < Da.size(); });
                // Rows are counted before anything is locked or written. A table left at 0 costs
                // no lock and is passed over, and a -1 from conta stops the run.
                int righe = 0;
                if (Tipo == TTipo::Rinomina) {
                    QStringList condizioni;
                    QVariantList valori;
                    for (const TColonnaDb &c : codici) {
                        condizioni << QStringLiteral("lower(") + c.Nome + QStringLiteral(") = lower(?)");
                        valori << Da;
                    }
                    // When no column can hold the code, righe stays 0 and the table is skipped.
                    if (!condizioni.isEmpty())
                        righe = conta(QStringLiteral("select count(*) from ") + t + QStringLiteral(" where ") +
                                          condizioni.join(QStringLiteral(" or ")),
                                      valori);
                } else if (HaColonnaTesto(colonne, ColonnaKey1)) {
                    righe = conta(QStringLiteral("select count(*) from ") + t + QStringLiteral(" where key1 = ?"), {Da});
                }
                bool riuscito = righe >= 0;
                // The order of the conditions matters: passo writes only once the table lock is
                // granted. A rename gets just the code columns, while a duplicate needs the full
                // list because it copies whole rows.
                if (riuscito && righe > 0)
                    riuscito = blocchi.Prendi(t, titolo + QStringLiteral(" in corso (") + Da + QLatin1Char(')')) &&
                               passo(Tipo, t, Tipo == TTipo::Rinomina ? codici : colonne, Da, A);
                // passo logs its own counts for a rename and a duplicate but not for a delete, so
                // the delete is logged here with the count taken beforehand.
                if (riuscito && Tipo == TTipo::Elimina && righe > 0)
                    m_memo << QStringLiteral("Tabella: ") + t + QStringLiteral(" elaborata (") + QString::number(righe) + QLatin1Char(')');
                if (!riuscito) {
                    m_memo << QStringLiteral("Tabella: ") + t + QStringLiteral(" errore");
                    esito = TEsitoStrumento::Fallita;
                }
            } catch (...) {
                static const QString loop[] = {QStringLiteral("LoopRenameCodFisc"), QStringLiteral("LoopCloneCodFisc"),
                                               QStringLiteral("LoopDeleteCodFisc")};
                ViewEccezione(loop[static_cast<int>(Tipo)],
                              {QStringLiteral("Nome tabella: ") + t, QStringLiteral("Codice fiscale: ") + Da});
                m_memo << QStringLiteral("Tabella: ") + t + QStringLiteral(" errore");
                esito = TEsitoStrumento::Fallita;
            }
            // The stop is polled only when another table follows. With 3 tables it is asked after
            // the first and the second; after the third the work is done and goes on to the
            // commit.
            if (esito == TEsitoStrumento::Completata && i + 1 < n && m_avanzamento.Fermato())
                esito = TEsitoStrumento::Interrotta;
        }
        if (esito == TEsitoStrumento::Completata && !livello.Consolida())
            esito = TEsitoStrumento::Fallita;
        // any other ending leaves the level without committing: every table goes back as it was
    }
    m_avanzamento.Passo(QString(), 0, 0);
    switch (esito) {
    case TEsitoStrumento::Completata:
        m_memo << QStringLiteral("Operazione completata");
        ViewMessaggioTesto(QStringLiteral("Operazione completata con successo"), QString(), tmInformazione);
        break;
    case TEsitoStrumento::Interrotta:
        m_memo << QStringLiteral("Operazione interrotta: nessuna tabella è stata modificata");
        ViewMessaggioTesto(QStringLiteral("Operazione interrotta: nessuna tabella è stata modificata"), QString(), tmInformazione);
        break;
    // Only Fallita arrives here, since the refusals have already returned above.
    default:
        m_memo << QStringLiteral("Operazione non completata: nessuna tabella è stata modificata");
        ViewMessaggio({QStringLiteral("Operazione non completata: nessuna tabella è stata modificata."),
                       QStringLiteral("Le tabelle con errore sono indicate nell'elenco.")},
                      QString(), tmErrore);
        break;
    }
    return esito;
}

// Writes one table, inside the transaction and under the table lock taken by esegui. A false
// answer makes esegui give up the whole run, including columns already updated here. Table and
// column names are joined into the SQL text, so they must be valid identifiers; the codes are
// bound.
bool TStrumentiCodice::passo(TTipo Tipo, const QString &Tabella, const QList<TColonnaDb> &Colonne, const QString &Da,
                             const QString &A)
{
    int righe = 0;
    switch (Tipo) {
    case TTipo::Rinomina:
        for (const TColonnaDb &c : Colonne) {
            // Each column gets its own update with its own condition. In a row where key1 holds Da
            // and another code column holds a different code, only key1 changes; one statement
            // setting all the columns would overwrite the other code too.
            if (!UniDB->EseguiSQLValori(QStringLiteral("update ") + Tabella + QStringLiteral(" set ") + c.Nome +
                                            QStringLiteral(" = ? where lower(") + c.Nome + QStringLiteral(") = lower(?)"),
                                        {A, Da}, {}, righe, QString(), QStringLiteral("RenameCodFisc"), true))
                return false;
            if (righe > 0)
                m_memo << QStringLiteral("Tabella: ") + Tabella + QStringLiteral("; Campo: ") + c.Nome.toLower() +
                              QStringLiteral("; Record: ") + QString::number(righe);
        }
        return true;
    case TTipo::Duplica: {
        QStringList nomi, valori;
        for (const TColonnaDb &c : Colonne) {
            // The copy is refused instead of leaving the column out, which would produce rows
            // silently lacking a value.
            if (!IsIdentificatoreValido(c.Nome))
                return false;
            nomi << c.Nome;
            // The cast gives the parameter a type and the width of key1, which a bare question
            // mark in a select list does not state. qMax keeps a Size of 0 or less from producing
            // an invalid length.
            valori << (c.Nome.compare(ColonnaKey1, Qt::CaseInsensitive) == 0
                           ? QStringLiteral("cast(? as varchar(") + QString::number(qMax(c.Size, 1)) + QStringLiteral("))")
                           : c.Nome);
        }
        // For key1 of Size 16 and a column nome this reads "insert into t (key1,nome) select
        // cast(? as varchar(16)),nome from t where key1 = ?". A is bound first and Da second,
        // following the question marks. The column list comes without the row key and version, so
        // these are not copied from the source rows.
        if (!UniDB->EseguiSQLValori(QStringLiteral("insert into ") + Tabella + QStringLiteral(" (") + nomi.join(u',') +
                                        QStringLiteral(") select ") + valori.join(u',') + QStringLiteral(" from ") + Tabella +
                                        QStringLiteral(" where key1 = ?"),
                                    {A, Da}, {}, righe, QString(), QStringLiteral("CloneCodFisc"), true))
            return false;
        m_memo << QStringLiteral("Tabella: ") + Tabella + QStringLiteral("; Record: ") + QString::number(righe);
        return true;
    }
    case TTipo::Elimina:
        // Only rows filed under the code go. A row of another declarant that mentions it in a
        // different column stays as it is.
        return UniDB->EseguiSQLValori(QStringLiteral("delete from ") + Tabella + QStringLiteral(" where key1 = ?"), {Da}, {}, righe,
                                      QString(), QStringLiteral("DeleteRecordsCampo"), true);
    }
    // Each case above returns, so this answers only a value outside the three, which esegui then
    // treats as a failure.
    return false;
}
