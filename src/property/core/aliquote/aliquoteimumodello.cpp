/*
 * Keeps the IMU rates of the municipalities in memory and writes changes back to one table, where
 * tiporec tells the row kinds apart: C municipality, A rate, D deduction, P document. LoadInfo
 * reads the whole table into m_tutte, and the Focus methods derive the visible lists and the
 * selected indexes from it. The save and delete methods validate the input, write through
 * TScrittura under the table lock and then call LoadInfo again, so the lists come from the table
 * after a write. TrovaImmobili uses the current selection to find the properties that refer to it.
 */
#include "property/core/aliquote/aliquoteimumodello.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/tabelladatiquery.h"
#include "database/core/definizioni/resinfo.h"
#include "app/core/servizi/serviziimmobili.h"
#include "property/core/elementiimmobili.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/testi.h"

namespace {

// A missing column, a null and a blank value all come back as empty text, so comparisons made
// through this function cannot tell them apart. Code that builds SQL conditions has to handle null
// separately.
QString testoDi(const TRigaAliquote &r, const char *c)
{
    return r.value(QLatin1String(c)).toString().trimmed();
}

QString flag(bool v)
{
    return v ? QStringLiteral("X") : QString();
}

// Brings sub codes and deduction codes to the width used for storing and comparing: "7" becomes
// "007", "1234" stays as it is because rightJustified does not cut, and empty stays empty, which
// means no sub code.
QString pad3(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? s : s.rightJustified(3, QLatin1Char('0'));
}

void info(const QString &Testo)
{
    ViewMessaggio({Testo}, QString(), tmInformazione);
}

// One write under the table's lock, in one transaction: the row whose stored values are Chiave is
// updated, or (Chiave empty) a row with Nuova is added; Altre rows are added after it.
class TScrittura {
public:
    explicit TScrittura(const QString &Tabella) : m_tabella(Tabella) {}
    // Returns false at once if the lock is not obtained. Campi and Valori run in parallel, and the
    // rows of Altre belong to the same transaction as the main write, so they are committed
    // together with it or not at all.
    bool Esegui(const TRigaAliquote *Chiave, const QStringList &Campi, const QVariantList &Valori,
                const QList<std::pair<QStringList, QVariantList>> &Altre = {})
    {
        TUniTable *t = LockTabella(m_tabella, QStringLiteral("Aggiornamento aliquote IMU"), false);
        if (!t)
            return false;
        bool ok = false;
        {
            // The inner block ends the life of the transaction level before UnlockTabella, so the
            // lock is still held while the transaction closes.
            TLivelloTransazione livello;
            ok = livello.Iniziato();
            if (ok && Chiave) {
                QStringList set, dove;
                // Starts with the new values because the set placeholders come first in the
                // statement; the loop below appends the values of the where clause in the order of
                // its conditions. For a deduction, the bound list is amount, description, then
                // key1 and the rest.
                QVariantList v = Valori;
                for (const QString &c : Campi)
                    set << c + QStringLiteral(" = ?");
                // These columns identify the row across all four row kinds. The ones that belong
                // to another kind normally hold null, and "= null" matches nothing in SQL, hence
                // the "is null" form. The values are taken as loaded, not trimmed, so they equal
                // what is stored. A new identifying column has to be added here as well.
                for (const char *c : {"key1", "tiporec", "a_codaliq", "a_subaliq", "d_coddetraz", "d_codaliq", "d_subaliq",
                                      "p_tipo", "p_ndocum", "p_datapub", "p_datadoc", "p_stato", "p_ident"}) {
                    const QVariant x = Chiave->value(QLatin1String(c));
                    if (x.isNull()) {
                        dove << QLatin1String(c) + QStringLiteral(" is null");
                    } else {
                        dove << QLatin1String(c) + QStringLiteral(" = ?");
                        v << x;
                    }
                }
                ok = EseguiSQLValori(QStringLiteral("update ") + m_tabella + QStringLiteral(" set ") + set.join(QStringLiteral(", ")) +
                                         QStringLiteral(" where ") + dove.join(QStringLiteral(" and ")),
                                     v);
            } else if (ok) {
                ok = InsertValoreCampo(m_tabella, Campi, Valori);
            }
            // After the first failure ok stays false and the remaining inserts are skipped.
            // Consolida is then not called either.
            for (const auto &[c, v] : Altre)
                ok = ok && InsertValoreCampo(m_tabella, c, v);
            ok = ok && livello.Consolida();
        }
        UnlockTabella(t);
        return ok;
    }
    // Dove is the condition with its ? placeholders and Valori their values in the same order. It
    // is a single statement, so no transaction level is opened here.
    bool Elimina(const QString &Dove, const QVariantList &Valori)
    {
        TUniTable *t = LockTabella(m_tabella, QStringLiteral("Aggiornamento aliquote IMU"), false);
        if (!t)
            return false;
        const bool ok = EseguiSQLValori(QStringLiteral("delete from ") + m_tabella + QStringLiteral(" where ") + Dove, Valori);
        UnlockTabella(t);
        return ok;
    }

private:
    QString m_tabella;
};

} // namespace

// Drops spaces, currency signs and other characters before the text is parsed, then a leading
// plus. For example "+ 4,6 %" is reduced to "+4,6" and then to "4,6", which TDecimale reads and
// writes back in its own form. A minus sign is kept.
QString NormalizzaImporto(const QString &Testo)
{
    QString s;
    for (const QChar c : Testo.trimmed())
        if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            s += c;
    if (s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    return TDecimale::DaTesto(s).Testo();
}

// Code and description of the rates given to a municipality that has none. The list is built at
// the first call and shared afterwards, so callers get a reference that stays valid.
const QList<std::pair<int, QString>> &AliquoteStandard()
{
    static const QList<std::pair<int, QString>> a = {
        {1, QStringLiteral("Aliquota ordinaria")},
        {2, QStringLiteral("Abitazione principale")},
        {3, QStringLiteral("Immobili dati in uso a familiari")},
        {4, QStringLiteral("Pertinenze dell'immobile principale")},
        {5, QStringLiteral("Immobili locati")},
        {6, QStringLiteral("Immobili a disposizione")},
        {7, QStringLiteral("Immobili strumentali all'esercizio dell'attività agricola")},
        {8, QStringLiteral("Immobili diversi dalle abitazioni")},
        {9, QStringLiteral("Terreni agricoli")},
        {10, QStringLiteral("Aree fabbricabili")}};
    return a;
}

TAliquoteImuModello::TAliquoteImuModello(const QString &NomeTabella) : m_tabella(NomeTabella) {}

// Gives "name - province" for headings, or empty text if the query fails or the code is not found.
QString TAliquoteImuModello::GetInfoComune(const QString &Codice)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select comune, prov from tbgen_cfdati15 where key1 = ?"), {Codice}, false, {}, false);
    QString r;
    if (q && !q->IsEmpty())
        r = q->Valore(0).toString().trimmed() + QStringLiteral(" - ") + q->Valore(1).toString().trimmed();
    ChiudiQuery(q);
    return r;
}

// Reloads everything and selects the municipality with the given code, or the first one if the
// code is empty or not found. The selections of rate, deduction and document are lost, so a caller
// that wants one back has to set it again afterwards.
bool TAliquoteImuModello::LoadInfo(const QString &Codice)
{
    try {
        // The copy keeps the code usable even if the argument refers to text held in the lists
        // cleared just below.
        const QString prima = Codice;
        m_tutte.clear();
        Comuni.clear();
        TUniQuery *q = EseguiQuery(QStringLiteral("select * from ") + m_tabella + QStringLiteral(" order by key1, key2"));
        if (!q)
            return false;
        const QStringList nomi = q->NomiCampi();
        for (q->First(); !q->Eof(); q->Next()) {
            TRigaAliquote r;
            // Column names are stored in lower case because the lookups in this code use
            // lower-case names, whatever case the database reports.
            for (int i = 0; i < nomi.size(); ++i)
                r.insert(nomi[i].toLower(), q->Valore(i));
            m_tutte << r;
            if (testoDi(r, "tiporec") == QLatin1String("C"))
                Comuni << r;
        }
        ChiudiQuery(q);
        // Index 0 is the fallback and -1 stands for an empty table. With three municipalities and
        // a code equal to the third, indice ends at 2.
        int indice = Comuni.isEmpty() ? -1 : 0;
        for (int i = 0; i < Comuni.size(); ++i)
            if (!prima.isEmpty() && TestiUguali(testoDi(Comuni[i], "key1"), prima))
                indice = i;
        FocusComune(indice);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("LoadInfo"), Codice);
        return false;
    }
}

// Filters m_tutte by the focused municipality and the row kind, keeping the order of loading.
// Without a focused municipality the result is empty.
QList<TRigaAliquote> TAliquoteImuModello::righeDi(const QString &Tipo) const
{
    QList<TRigaAliquote> r;
    const QString codice = ComuneFocalizzato();
    for (const TRigaAliquote &x : m_tutte)
        if (!codice.isEmpty() && TestiUguali(testoDi(x, "key1"), codice) && testoDi(x, "tiporec") == Tipo)
            r << x;
    return r;
}

// The upper bound is checked too, because LoadInfo empties Comuni before it sets a new index. A
// non-empty result therefore proves that m_comune is a valid index, and the save methods rely on
// this.
QString TAliquoteImuModello::ComuneFocalizzato() const
{
    return m_comune >= 0 && m_comune < Comuni.size() ? testoDi(Comuni[m_comune], "key1") : QString();
}

// The index has to be set before the lists are rebuilt, since righeDi reads it through
// ComuneFocalizzato. Detrazioni holds all deductions of the municipality until a rate is focused.
// The other selections are reset because they were indexes into the previous lists.
void TAliquoteImuModello::FocusComune(int Indice)
{
    m_comune = Indice >= 0 && Indice < Comuni.size() ? Indice : -1;
    Aliquote = righeDi(QStringLiteral("A"));
    Detrazioni = righeDi(QStringLiteral("D"));
    Documenti = righeDi(QStringLiteral("P"));
    m_aliquota = m_detrazione = m_documento = -1;
}

// Selecting a rate narrows Detrazioni to the deductions with the same rate code and sub code, and
// clears the selected deduction, whose index referred to the previous list. An index out of range
// only clears the two selections.
void TAliquoteImuModello::FocusAliquota(int Indice)
{
    m_aliquota = Indice >= 0 && Indice < Aliquote.size() ? Indice : -1;
    m_detrazione = -1;
    if (m_aliquota < 0)
        return;
    const TRigaAliquote &a = Aliquote[m_aliquota];
    Detrazioni.clear();
    // Starts again from all deductions of the municipality, not from the narrowed list, so moving
    // from one rate to another finds the right rows.
    for (const TRigaAliquote &d : righeDi(QStringLiteral("D")))
        if (TestiUguali(testoDi(d, "d_codaliq"), testoDi(a, "a_codaliq")) && TestiUguali(testoDi(d, "d_subaliq"), testoDi(a, "a_subaliq")))
            Detrazioni << d;
}

// The index refers to Detrazioni as it is now, which may be narrowed to one rate.
void TAliquoteImuModello::FocusDetrazione(int Indice)
{
    m_detrazione = Indice >= 0 && Indice < Detrazioni.size() ? Indice : -1;
}

void TAliquoteImuModello::FocusDocumento(int Indice)
{
    m_documento = Indice >= 0 && Indice < Documenti.size() ? Indice : -1;
}

// Shared check of the methods that save a rate, deduction or document. A null CodiceRiga means
// that no row is selected and only the municipality is required; otherwise the row must belong to
// the focused municipality.
bool TAliquoteImuModello::comuneValido(const QString &CodiceRiga)
{
    if (ComuneFocalizzato().isEmpty()) {
        info(QStringLiteral("Codice comune non selezionato"));
        return false;
    }
    if (!CodiceRiga.isNull() && !TestiUguali(CodiceRiga, ComuneFocalizzato())) {
        info(QStringLiteral("Codice comune differente da quello selezionato"));
        return false;
    }
    return true;
}

// Adds or updates the municipality with the code given in Dati, whichever one is focused. A code
// not yet in the table therefore creates a new municipality.
bool TAliquoteImuModello::SalvaComune(const TDatiComune &Dati)
{
    try {
        const QString codice = Dati.Codice.trimmed();
        if (codice.isEmpty()) {
            info(QStringLiteral("Codice non inserito"));
            return false;
        }
        // Points into m_tutte, so the list must not change until the write is done. Going through
        // std::as_const keeps the loop from detaching the list, which would move its elements.
        const TRigaAliquote *riga = nullptr;
        bool conAliquote = false;
        for (const TRigaAliquote &r : std::as_const(m_tutte)) {
            if (!TestiUguali(testoDi(r, "key1"), codice))
                continue;
            if (testoDi(r, "tiporec") == QLatin1String("C") && !riga)
                riga = &r;
            conAliquote = conAliquote || testoDi(r, "tiporec") == QLatin1String("A");
        }
        // Only the exact values MN, T and P are stored; anything else is saved as empty.
        const QString tipo = QStringList{QStringLiteral("MN"), QStringLiteral("T"), QStringLiteral("P")}.contains(Dati.Tipo)
                                 ? Dati.Tipo
                                 : QString();
        QStringList campi = {QStringLiteral("comune"),     QStringLiteral("provincia"), QStringLiteral("c_tipo"),
                             QStringLiteral("c_delibera"), QStringLiteral("c_checkmin"), QStringLiteral("c_minimo"),
                             QStringLiteral("c_detrmax"),  QStringLiteral("c_bloccato")};
        QVariantList valori = {Dati.Comune, Dati.Provincia, tipo, flag(Dati.Delibera), flag(Dati.CheckMinimo),
                               NormalizzaImporto(Dati.Minimo), flag(Dati.DetrazioneMax), flag(Dati.Bloccato)};
        // The key columns are written only for a new row. An update leaves them alone, as the row
        // was found by that same code.
        if (!riga) {
            campi << QStringLiteral("key1") << QStringLiteral("key2") << QStringLiteral("tiporec");
            valori << codice << 1 << QStringLiteral("C");
        }
        QList<std::pair<QStringList, QVariantList>> standard;
        // Also applies to an existing municipality without rates. The rows leave a_subaliq out,
        // which is why the deletion of a rate has to accept a null sub code. They go into the same
        // transaction as the municipality row.
        if (!conAliquote)
            for (const auto &[c, d] : AliquoteStandard())
                standard.append({{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("tiporec"), QStringLiteral("a_codaliq"),
                                  QStringLiteral("a_descraliq")},
                                 {codice, 1, QStringLiteral("A"), c, d}});
        if (!TScrittura(m_tabella).Esegui(riga, campi, valori, standard))
            return false;
        return LoadInfo(codice);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SalvaComune"), Dati.Codice);
        return false;
    }
}

// Updates the rate with the same code and sub code in the focused municipality, or adds it. The
// selected row is used only for the municipality check, so changing the code adds another rate and
// leaves the selected one as it was.
bool TAliquoteImuModello::SalvaAliquota(const TDatiAliquota &Dati)
{
    try {
        if (!comuneValido(m_aliquota >= 0 ? testoDi(Aliquote[m_aliquota], "key1") : QString()))
            return false;
        const QString codice = Dati.Codice.trimmed();
        if (codice.isEmpty()) {
            info(QStringLiteral("Codice aliquota non inserita"));
            return false;
        }
        // Only the sub code is padded: "1" is searched for and stored as "001", while the rate
        // code is just trimmed.
        const QString sub = pad3(Dati.SubCodice), comune = ComuneFocalizzato();
        const TRigaAliquote *riga = nullptr;
        for (const TRigaAliquote &r : std::as_const(m_tutte))
            if (!riga && TestiUguali(testoDi(r, "key1"), comune) && testoDi(r, "tiporec") == QLatin1String("A") &&
                TestiUguali(testoDi(r, "a_codaliq"), codice) && TestiUguali(testoDi(r, "a_subaliq"), sub))
                riga = &r;
        QStringList campi = {QStringLiteral("a_aliquota"),   QStringLiteral("a_descraliq"),   QStringLiteral("a_assimilato"),
                             QStringLiteral("a_abit_princ"), QStringLiteral("a_cond_dir"),    QStringLiteral("a_assim_param"),
                             QStringLiteral("a_assim_opera"), QStringLiteral("a_assim_importo")};
        QVariantList valori = {NormalizzaImporto(Dati.Aliquota), Dati.Descrizione,    flag(Dati.Assimilato),
                               flag(Dati.AbitPrincipale),        flag(Dati.CondDiretta), Dati.AssimParametro,
                               Dati.AssimOperatore,              NormalizzaImporto(Dati.AssimImporto)};
        if (!riga) {
            // The index is valid here because comuneValido has already required a focused
            // municipality. Its name and province are copied into the new row.
            const TRigaAliquote &c = Comuni[m_comune];
            campi << QStringLiteral("key1") << QStringLiteral("key2") << QStringLiteral("tiporec") << QStringLiteral("a_codaliq")
                  << QStringLiteral("a_subaliq") << QStringLiteral("comune") << QStringLiteral("provincia");
            valori << comune << 1 << QStringLiteral("A") << codice << sub << testoDi(c, "comune") << testoDi(c, "provincia");
        }
        if (!TScrittura(m_tabella).Esegui(riga, campi, valori))
            return false;
        // The reload rebuilds Aliquote and clears the selection, and a new rate may shift the
        // positions, so the saved row is looked up again by its codes. Focusing it also narrows
        // Detrazioni to its deductions.
        LoadInfo(comune);
        for (int i = 0; i < Aliquote.size(); ++i)
            if (TestiUguali(testoDi(Aliquote[i], "a_codaliq"), codice) && TestiUguali(testoDi(Aliquote[i], "a_subaliq"), sub))
                FocusAliquota(i);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SalvaAliquota"), Dati.Codice);
        return false;
    }
}

// Works like the saving of a rate, but the row is identified by three values: deduction code, rate
// code and rate sub code. The same deduction code can therefore exist under several rates.
bool TAliquoteImuModello::SalvaDetrazione(const TDatiDetrazione &Dati)
{
    try {
        if (!comuneValido(m_detrazione >= 0 ? testoDi(Detrazioni[m_detrazione], "key1") : QString()))
            return false;
        if (Dati.Codice.trimmed().isEmpty()) {
            info(QStringLiteral("Codice detrazione non inserito"));
            return false;
        }
        // The sub code is padded just as when a rate is saved; FocusAliquota compares the two
        // texts, so the forms have to agree. The deduction code is padded too: "7" becomes "007".
        const QString codice = pad3(Dati.Codice), aliquota = Dati.CodiceAliquota.trimmed(), sub = pad3(Dati.SubAliquota);
        if (aliquota.isEmpty()) {
            info(QStringLiteral("Codice aliquota non inserita"));
            return false;
        }
        const QString comune = ComuneFocalizzato();
        const TRigaAliquote *riga = nullptr;
        for (const TRigaAliquote &r : std::as_const(m_tutte))
            if (!riga && TestiUguali(testoDi(r, "key1"), comune) && testoDi(r, "tiporec") == QLatin1String("D") &&
                TestiUguali(testoDi(r, "d_coddetraz"), codice) && TestiUguali(testoDi(r, "d_codaliq"), aliquota) && TestiUguali(testoDi(r, "d_subaliq"), sub))
                riga = &r;
        QStringList campi = {QStringLiteral("d_detrazione"), QStringLiteral("d_descrdetr")};
        QVariantList valori = {NormalizzaImporto(Dati.Detrazione), Dati.Descrizione};
        if (!riga) {
            const TRigaAliquote &c = Comuni[m_comune];
            campi << QStringLiteral("key1") << QStringLiteral("key2") << QStringLiteral("tiporec") << QStringLiteral("d_coddetraz")
                  << QStringLiteral("d_codaliq") << QStringLiteral("d_subaliq") << QStringLiteral("comune") << QStringLiteral("provincia");
            valori << comune << 1 << QStringLiteral("D") << codice << aliquota << sub << testoDi(c, "comune") << testoDi(c, "provincia");
        }
        if (!TScrittura(m_tabella).Esegui(riga, campi, valori))
            return false;
        // The reload leaves no rate selected, so Detrazioni again shows all deductions of the
        // municipality.
        return LoadInfo(comune);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SalvaDetrazione"), Dati.Codice);
        return false;
    }
}

// Saves a document after checking the required fields and the dates. Unlike rates and deductions,
// a focused document can have its identifying values changed, because the row is found by its
// stored values and not by the new ones.
bool TAliquoteImuModello::SalvaDocumento(const TDatiDocumento &Dati)
{
    try {
        const TRigaAliquote *focalizzato = m_documento >= 0 ? &Documenti[m_documento] : nullptr;
        if (!comuneValido(focalizzato ? testoDi(*focalizzato, "key1") : QString()))
            return false;
        // The order of the entries is the order of the checks: the first missing field is reported
        // and the rest are not looked at.
        const struct {
            bool mancante;
            const char *testo;
        } controlli[] = {{Dati.Tipo.trimmed().isEmpty(), "Tipo non selezionato"},
                         {Dati.Stato.trimmed().isEmpty(), "Stato non selezionato"},
                         {Dati.Numero.trimmed().isEmpty(), "Numero non inserito"},
                         {Dati.DataPubblicazione.trimmed().isEmpty(), "Data pubblicazione non inserita"},
                         {Dati.DataDocumento.trimmed().isEmpty(), "Data documento non inserita"},
                         {Dati.Identificativo.trimmed().isEmpty(), "Identificativo non inserito"}};
        for (const auto &c : controlli)
            if (c.mancante) {
                info(QString::fromUtf8(c.testo));
                return false;
            }
        // Normalised before the validity check, the search and the write, so that all three use
        // the same form of the date.
        const QString pubblicazione = NormalizzaData(Dati.DataPubblicazione.trimmed()),
                      documento = NormalizzaData(Dati.DataDocumento.trimmed()),
                      eliminazione = NormalizzaData(Dati.DataEliminazione.trimmed());
        if (!IsDataValida(pubblicazione)) {
            info(QStringLiteral("Data pubblicazione non valida"));
            return false;
        }
        if (!IsDataValida(documento)) {
            info(QStringLiteral("Data documento non valida"));
            return false;
        }
        // The elimination date is optional, so an empty one passes; one that was entered has to be
        // valid.
        if (!eliminazione.isEmpty() && !IsDataValida(eliminazione)) {
            info(QStringLiteral("Data eliminazione non valida"));
            return false;
        }
        const QString comune = ComuneFocalizzato();
        // The focused document is the row being edited: found by the key it had when focused.
        const TRigaAliquote *riga = focalizzato;
        // With no focused document, a row equal in all six values is updated instead of being
        // added a second time. In practice only its elimination date can then change.
        if (!riga)
            for (const TRigaAliquote &r : std::as_const(m_tutte))
                if (!riga && TestiUguali(testoDi(r, "key1"), comune) && testoDi(r, "tiporec") == QLatin1String("P") &&
                    TestiUguali(testoDi(r, "p_tipo"), Dati.Tipo) && TestiUguali(testoDi(r, "p_ndocum"), Dati.Numero) &&
                    TestiUguali(testoDi(r, "p_datapub"), pubblicazione) && TestiUguali(testoDi(r, "p_datadoc"), documento) &&
                    TestiUguali(testoDi(r, "p_stato"), Dati.Stato) && TestiUguali(testoDi(r, "p_ident"), Dati.Identificativo))
                    riga = &r;
        // The identifying columns are part of the update. If a focused document has number 12 and
        // the form says 15, the statement sets p_ndocum to 15 where p_ndocum is 12.
        QStringList campi = {QStringLiteral("p_tipo"),     QStringLiteral("p_ndocum"), QStringLiteral("p_datapub"),
                             QStringLiteral("p_datadoc"),  QStringLiteral("dataelimin"), QStringLiteral("p_stato"),
                             QStringLiteral("p_ident")};
        QVariantList valori = {Dati.Tipo, Dati.Numero, pubblicazione, documento, eliminazione, Dati.Stato, Dati.Identificativo};
        if (!riga) {
            const TRigaAliquote &c = Comuni[m_comune];
            campi << QStringLiteral("key1") << QStringLiteral("key2") << QStringLiteral("tiporec") << QStringLiteral("comune")
                  << QStringLiteral("provincia");
            valori << comune << 1 << QStringLiteral("P") << testoDi(c, "comune") << testoDi(c, "provincia");
        }
        if (!TScrittura(m_tabella).Esegui(riga, campi, valori))
            return false;
        LoadInfo(comune);
        // Selects the saved document again in the reloaded list, by type, number and the two dates
        // that were just written.
        for (int i = 0; i < Documenti.size(); ++i)
            if (TestiUguali(testoDi(Documenti[i], "p_tipo"), Dati.Tipo) && TestiUguali(testoDi(Documenti[i], "p_ndocum"), Dati.Numero) &&
                TestiUguali(testoDi(Documenti[i], "p_datapub"), pubblicazione) && TestiUguali(testoDi(Documenti[i], "p_datadoc"), documento))
                FocusDocumento(i);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SalvaDocumento"), Dati.Numero);
        return false;
    }
}

namespace {

// Asks a yes or no question for the delete methods, which leave the table untouched when it
// returns false.
bool conferma(const QStringList &Righe)
{
    return ViewQueryMessaggioRigheStd(Righe, QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrNo;
}

} // namespace

// Deletes the focused municipality after confirmation and moves the selection to the one before
// it.
bool TAliquoteImuModello::EliminaComune()
{
    if (m_comune < 0)
        return false;
    const QString codice = ComuneFocalizzato();
    if (!conferma({QStringLiteral("Attenzione: l'elemento: "), QStringLiteral("Codice: ") + codice,
                   QStringLiteral("Comune: ") + testoDi(Comuni[m_comune], "comune"), QStringLiteral("verrà cancellato"),
                   QStringLiteral("Procedere con l'operazione?")}))
        return false;
    // Read before the deletion, while the list still has its old positions. With index 3 focused,
    // the code of index 2 is kept; with index 0 the text is empty and LoadInfo selects the first
    // municipality left.
    const QString prima = m_comune > 0 ? testoDi(Comuni[m_comune - 1], "key1") : QString();
    // The condition has no tiporec, so the rates, deductions and documents under the same code go
    // with the municipality row.
    if (!TScrittura(m_tabella).Elimina(QStringLiteral("key1 = ?"), {codice}))
        return false;
    return LoadInfo(prima);
}

// Needs a selected rate. After the deletion the reload keeps the municipality but leaves no rate
// selected.
bool TAliquoteImuModello::EliminaAliquota()
{
    if (m_aliquota < 0 || testoDi(Aliquote[m_aliquota], "key1").isEmpty()) {
        info(QStringLiteral("Codice comune non trovato"));
        return false;
    }
    const TRigaAliquote a = Aliquote[m_aliquota];
    if (!conferma({QStringLiteral("Attenzione: l'elemento:"), QStringLiteral("Codice: ") + testoDi(a, "a_codaliq"),
                   QStringLiteral("Sub codice: ") + testoDi(a, "a_subaliq"), QStringLiteral("verrà cancellato"),
                   QStringLiteral("Procedere con l'operazione?")}))
        return false;
    const QString comune = testoDi(a, "key1"), sub = testoDi(a, "a_subaliq");
    // The rate and the deductions that refer to it, together.
    const QString subA = sub.isEmpty() ? QStringLiteral("(a_subaliq is null or a_subaliq = ?)") : QStringLiteral("a_subaliq = ?");
    const QString subD = sub.isEmpty() ? QStringLiteral("(d_subaliq is null or d_subaliq = ?)") : QStringLiteral("d_subaliq = ?");
    // The outer parentheses keep the municipality condition on both branches, since "and" binds
    // tighter than "or"; without them the deductions of other municipalities would be deleted too.
    // The seven values follow the placeholders: municipality, then kind, code and sub code for the
    // rate and again for the deductions.
    if (!TScrittura(m_tabella).Elimina(QStringLiteral("key1 = ? and ((tiporec = ? and a_codaliq = ? and ") + subA +
                                           QStringLiteral(") or (tiporec = ? and d_codaliq = ? and ") + subD + QStringLiteral("))"),
                                       {comune, QStringLiteral("A"), a.value(QStringLiteral("a_codaliq")), sub, QStringLiteral("D"),
                                        testoDi(a, "a_codaliq"), sub}))
        return false;
    return LoadInfo(comune);
}

// Deletes the selected deduction by municipality, deduction code, rate code and sub code, so the
// same deduction code under another rate is kept.
bool TAliquoteImuModello::EliminaDetrazione()
{
    if (m_detrazione < 0 || testoDi(Detrazioni[m_detrazione], "key1").isEmpty()) {
        info(QStringLiteral("Codice comune non trovato"));
        return false;
    }
    const TRigaAliquote d = Detrazioni[m_detrazione];
    if (!conferma({QStringLiteral("Attenzione: l'elemento:"), QString(), QStringLiteral("Codice: ") + testoDi(d, "d_coddetraz"),
                   QStringLiteral("Codice aliquota: ") + testoDi(d, "d_codaliq"),
                   QStringLiteral("Sub codice aliquota: ") + testoDi(d, "d_subaliq"), QString(), QStringLiteral("verrà cancellato"),
                   QStringLiteral("Procedere con l'operazione?")}))
        return false;
    const QString comune = testoDi(d, "key1");
    const QString sub = testoDi(d, "d_subaliq");
    // An empty sub code again has to match null as well as empty text, and both forms hold one
    // placeholder.
    if (!TScrittura(m_tabella).Elimina(QStringLiteral("key1 = ? and tiporec = ? and d_coddetraz = ? and d_codaliq = ? and ") +
                                           (sub.isEmpty() ? QStringLiteral("(d_subaliq is null or d_subaliq = ?)")
                                                          : QStringLiteral("d_subaliq = ?")),
                                       {comune, QStringLiteral("D"), testoDi(d, "d_coddetraz"), testoDi(d, "d_codaliq"), sub}))
        return false;
    return LoadInfo(comune);
}

// Deletes the selected document, found by municipality, type, number and its two dates.
bool TAliquoteImuModello::EliminaDocumento()
{
    if (m_documento < 0 || testoDi(Documenti[m_documento], "key1").isEmpty()) {
        info(QStringLiteral("Codice comune non trovato"));
        return false;
    }
    const TRigaAliquote p = Documenti[m_documento];
    if (!conferma({QStringLiteral("Attenzione: l'elemento:"), QStringLiteral("Numero: ") + testoDi(p, "p_ndocum"),
                   QStringLiteral("Tipo: ") + testoDi(p, "p_tipo"), QStringLiteral("Data pubblicazione: ") + testoDi(p, "p_datapub"),
                   QStringLiteral("Data documento: ") + testoDi(p, "p_datadoc"), QStringLiteral("Procedere con l'operazione?")}))
        return false;
    QString dove = QStringLiteral("key1 = ? and tiporec = ?");
    QVariantList v = {testoDi(p, "key1"), QStringLiteral("P")};
    for (const char *c : {"p_tipo", "p_ndocum", "p_datapub", "p_datadoc"}) {
        const QString x = testoDi(p, c);
        // The condition is built column by column because each of the four may be null. With an
        // empty p_datapub, the part added is "(p_datapub is null or p_datapub = ?)". One
        // placeholder is added in both branches, so the value is appended once, after them.
        if (x.isEmpty()) {
            dove += QStringLiteral(" and (") + QLatin1String(c) + QStringLiteral(" is null or ") + QLatin1String(c) + QStringLiteral(" = ?)");
        } else {
            dove += QStringLiteral(" and ") + QLatin1String(c) + QStringLiteral(" = ?");
        }
        v << x;
    }
    if (!TScrittura(m_tabella).Elimina(dove, v))
        return false;
    return LoadInfo(testoDi(p, "key1"));
}

// Lists the properties that use the current selection. Pagina chooses the filter: 0 the
// municipality, 1 the selected rate, 2 the selected deduction. Intestazione receives the heading
// lines and Dati the rows found.
bool TAliquoteImuModello::TrovaImmobili(int Pagina, bool Terreni, TTabellaDati &Dati, QStringList &Intestazione)
{
    try {
        // Land accepts only pages 0 and 1, buildings also page 2. These refusals show a message,
        // while a missing selection below just returns false.
        if ((Terreni && Pagina >= 2) || Pagina >= 3) {
            info(Terreni ? QStringLiteral("Operazione non applicabile sulla tabella dei terreni")
                         : QStringLiteral("Operazione non applicabile sulla tabella immobili"));
            return false;
        }
        const QString comune = ComuneFocalizzato();
        if (comune.isEmpty() || (Pagina == 1 && m_aliquota < 0) || (Pagina == 2 && m_detrazione < 0))
            return false;
        const QString tabella = NomeTabellaImmobili(Terreni ? IdResQuadroTerreni : IdResQuadroFabbricati);
        if (tabella.isEmpty())
            return false;
        // Both variants return six columns, the last two depending on the kind of property. Table
        // names cannot be bound as parameters and are joined into the text, while the codes are
        // passed as values. The left join keeps properties whose key1 has no match in the second
        // table; their name columns are then null.
        QString sql = QStringLiteral("select ti.key1, ti.key2, tau.nome, tau.cogn_rag_s, ") +
                      (Terreni ? QStringLiteral("ti.comuneloc_, ti.qualita") : QStringLiteral("ti.categoriac, ti.indirizzo")) +
                      QStringLiteral(" from ") + tabella + QStringLiteral(" ti left join ") + GetNomeTabellaRes(0) +
                      QStringLiteral(" tau on ti.key1 = tau.key1 where ti.codicecomu = ?");
        QVariantList valori = {comune};
        Intestazione = {QStringLiteral("Comune: ") + comune + QStringLiteral(" - ") + GetInfoComune(comune)};
        if (Pagina == 1) {
            const TRigaAliquote &a = Aliquote[m_aliquota];
            sql += QStringLiteral(" and ti.a_codaliq = ? and ti.a_subaliq = ?");
            // Added after the municipality code, in the order of the placeholders, because the
            // condition is appended to the end of the statement.
            valori << testoDi(a, "a_codaliq") << testoDi(a, "a_subaliq");
            Intestazione << QStringLiteral("Codice aliquota: ") + testoDi(a, "a_codaliq") + QStringLiteral(" - Sub codice aliquota: ") +
                                testoDi(a, "a_subaliq");
        } else if (Pagina == 2) {
            const TRigaAliquote &d = Detrazioni[m_detrazione];
            sql += QStringLiteral(" and ti.d_coddetraz = ?");
            valori << testoDi(d, "d_coddetraz");
            Intestazione << QStringLiteral("Codice detrazione: ") + testoDi(d, "d_coddetraz");
        }
        // The sort clause is added last, after the optional conditions, since nothing can be added
        // to the where part once it is in place.
        TUniQuery *q = EseguiQueryValori(sql + QStringLiteral(" order by ti.key1, ti.key2"), valori);
        if (!q)
            return false;
        // The rows are copied out before the query is closed, so Dati can be used after this
        // method returns.
        CopiaDataSetInTabellaDati(q, Dati);
        ChiudiQuery(q);
        return true;
    } catch (...) {
        ViewEccezioneTesto(Terreni ? QStringLiteral("TrovaImmobiliTerreni") : QStringLiteral("TrovaImmobiliFabbricati"), ComuneFocalizzato());
        return false;
    }
}
