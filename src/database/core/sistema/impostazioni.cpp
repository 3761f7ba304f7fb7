/*
 * Keeps the program's options in step with a settings table named after the edition year, one row
 * per option. A TVoce ties a row's identifier to a field of PrgConf and a default, and the same
 * lists drive loading and saving. Rows are found by scope, year and identifier, plus application
 * and user where the scope needs them. Loading first brings over the previous year's rows if this
 * year's table is empty. Saving runs the same code twice: once to look for a difference, then
 * under lock and transaction to write. The shared pointer differenzeTrovate tells the two passes
 * apart.
 */
#include "database/core/sistema/impostazioni.h"

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/valori/arraytesti.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/valori/credenziali.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDate>

#include <algorithm>

// The edition's names, here so that a new edition compiles this file, not the includers.
const char NomeTabellaImpostazioni[] = "tbl_impostazioni_" EDIZIONE_ANNO;
const char NomeTabellaImpostazioniAnnoPrecedente[] = "tbl_impostazioni_" EDIZIONE_ANNO_PRECEDENTE;

namespace {

// Several functions below have a parameter also called Tabella; inside them the name means the
// data set, not this table name.
const QString Tabella = QString::fromLatin1(NomeTabellaImpostazioni);
const QString AnnoImpostazioni = QStringLiteral(EDIZIONE_ANNO);
constexpr int MassimoDocumentiRecenti = 30;

// Set while SalvaImpostazioni only looks whether any option differs from its stored row.
bool *differenzeTrovate = nullptr;

// Indexed directly by TAmbitoImpostazione, so the words must stay in the order of its values. They
// are stored in key1, and changing one would leave the existing rows unfound.
const char *const ParoleAmbito[] = {"globale", "utente", "applicazione", "applicazione_utente"};

// Builds the field names and values that identify one row, in parallel lists. GiorniBackup in the
// global scope gives key1 "globale", key2 the year and identificativo "GiorniBackup"; a user
// option adds utente before the identifier. Search and write both use it, so a row is written with
// the very keys it is later looked up by.
void chiaviAmbito(TAmbitoImpostazione ambito, const QString &identificativo, QStringList &campi, QVariantList &valori)
{
    campi = {QStringLiteral("key1"), QStringLiteral("key2")};
    valori = {QString::fromLatin1(ParoleAmbito[ambito]), AnnoImpostazioni};
    if (ambito == aiApplicazione || ambito == aiApplicazioneUtente) {
        campi << QStringLiteral("applicazione");
        valori << PrgConf.AppInfo.Sigla;
    }
    if (ambito == aiUtente || ambito == aiApplicazioneUtente) {
        campi << QStringLiteral("utente");
        valori << PrgConf.AppInfo.UserName;
    }
    campi << QStringLiteral("identificativo");
    valori << identificativo;
}

// One option kept in a field of PrgConf.
struct TVoce {
    // Exactly one of the three pointers is set, and it decides the type. With neither Booleano nor
    // Intero, Testo is dereferenced without a check.
    const char *Identificativo;
    bool *Booleano = nullptr;
    int *Intero = nullptr;
    QString *Testo = nullptr;
    QVariant Predefinito;
};

// A stored text that does not convert raises EConvertError, which stops the loading there: fields
// already read keep their new values, the later ones the old.
void carica(TDataSet *q, TAmbitoImpostazione ambito, const TVoce &v)
{
    QVariant valore;
    LeggiImpostazione(q, ambito, QString::fromLatin1(v.Identificativo), valore, v.Predefinito);
    if (v.Booleano)
        *v.Booleano = ImpostazioneToBool(valore);
    else if (v.Intero)
        *v.Intero = ImpostazioneToInt(valore);
    else
        *v.Testo = valore.toString();
}

// The value goes on with its own type, because TestoImpostazione writes a bool differently from
// other values.
void salva(TDataSet *t, TAmbitoImpostazione ambito, const TVoce &v)
{
    QVariant valore;
    if (v.Booleano)
        valore = *v.Booleano;
    else if (v.Intero)
        valore = *v.Intero;
    else
        valore = *v.Testo;
    ScriviImpostazione(t, ambito, QString::fromLatin1(v.Identificativo), valore);
}

// The pointers refer to the global PrgConf, so the list can be built afresh at each call and
// always reads or sets the live fields. The identifiers are what the table stores and need not
// equal the field names: "DataSuPdf" belongs to StampaDataSuPdf.
QList<TVoce> vociGlobale()
{
    auto &g = PrgConf.Impostazioni.Globale;
    QList<TVoce> voci = {
        {"CheckUpgradeOnStart", &g.CheckUpgradeOnStart, nullptr, nullptr, true},
        {"DisabilitaSegnalazioneAC", &g.DisabilitaSchedaAC, nullptr, nullptr, false},
        {"ControlloTelematico", &g.ControlloTelematico, nullptr, nullptr, true},
        {"DataSuPdf", &g.StampaDataSuPdf, nullptr, nullptr, true},
        {"GiorniBackup", nullptr, &g.GiorniBackup, nullptr, 15},
        {"BackupDiTuttiIDatabase", &g.BackupDiTuttiIDatabase, nullptr, nullptr, true},
        {"BackupUscita", &g.BackupUscita, nullptr, nullptr, false},
    };
    static const char *const percorsi[] = {"PathBackup1", "PathBackup2", "PathBackup3", "PathBackup4"};
    static const char *const abilita[] = {"AbilitaGiorniBackup1", "AbilitaGiorniBackup2", "AbilitaGiorniBackup3",
                                          "AbilitaGiorniBackup4"};
    static const char *const giorni[] = {"GiorniBackup1", "GiorniBackup2", "GiorniBackup3", "GiorniBackup4"};
    // Stored numbers run from 1 to 4 and the arrays from 0 to 3, so "PathBackup1" is
    // PathBackupSupp[0].
    for (int i = 0; i < 4; ++i)
        voci << TVoce{percorsi[i], nullptr, nullptr, &g.PathBackupSupp[i], QString()};
    for (int i = 0; i < 4; ++i)
        voci << TVoce{abilita[i], &g.AbilitaGiorniBackupSupp[i], nullptr, nullptr, false};
    for (int i = 0; i < 4; ++i)
        voci << TVoce{giorni[i], nullptr, &g.GiorniBackupSupp[i], nullptr, 15};
    return voci;
}

// The default of PathImpExpDich is the value the field holds when the list is built, so a missing
// or empty row leaves the folder unchanged.
QList<TVoce> vociUtente()
{
    auto &u = PrgConf.Impostazioni.Utente;
    return {
        {"PrintScreen", &u.PrintScreen, nullptr, nullptr, true},
        {"BoldInput", &u.BoldInput, nullptr, nullptr, false},
        {"VisualizzaNews", &u.VisualizzaNews, nullptr, nullptr, true},
        {"EMail", nullptr, nullptr, &u.TestoEMail, QString()},
        {"RicordaPathBackupSupplementare", &u.RicordaPathBackupSupplementare, nullptr, nullptr, true},
        {"Skin", nullptr, &u.CurrentSkin, nullptr, 0},
        {"PathImpExpDich", nullptr, nullptr, &PrgConf.Dirs.ImpExpDich, PrgConf.Dirs.ImpExpDich},
        {"Stampante", nullptr, nullptr, &u.Stampante, QString()},
        {"VisualizzatorePdf", nullptr, nullptr, &u.VisualizzatorePdf, QString()},
        {"ArgomentiPdfPagina", nullptr, nullptr, &u.ArgomentiPdfPagina, QString()},
    };
}

// GiorniDaConsiderare and DataDaConsiderare belong together: after loading, an empty date is
// worked out from the number of days.
QList<TVoce> vociApplicazione()
{
    auto &f = PrgConf.Impostazioni.Applicazione.F24;
    return {
        {"F24_DisabilitaINPS", &f.DisabilitaINPS, nullptr, nullptr, false},
        {"F24_AbilitaLog", &f.AbilitaLog, nullptr, nullptr, false},
        {"F24_ConsideraGiorni", &f.ConsideraGiorni, nullptr, nullptr, true},
        {"F24_GiorniDaConsiderare", nullptr, &f.GiorniDaConsiderare, nullptr, 365},
        {"F24_DataDaConsiderare", nullptr, nullptr, &f.DataDaConsiderare, QString()},
        {"F24_GenerazioneAutomatizzataMassiva", &f.GenerazioneAutomatizzataMassiva, nullptr, nullptr, true},
        {"F24_GenerazioneAutomatizzataSQ", &f.GenerazioneAutomatizzataSQ, nullptr, nullptr, false},
        {"F24_DisabilitaAutoCompensazione", &f.DisabilitaAutoCompensazione, nullptr, nullptr, false},
    };
}

// The recent documents and the two folders of this scope are not listed here: they need a numbered
// series and setter functions, so the load and save functions handle them apart.
QList<TVoce> vociApplicazioneUtente()
{
    auto &a = PrgConf.Impostazioni.ApplicazioneUtente;
    return {
        {"ChiediConfermaExitMaskForm", &a.ChiediConfermaExitMaskForm, nullptr, nullptr, true},
        {"UltimoCF", nullptr, nullptr, &a.UltimoCF, QString()},
        {"UltimoGruppo", nullptr, nullptr, &a.UltimoGruppo, QString()},
        {"AccountUsername", nullptr, nullptr, &a.NomeAccount, QString()},
        {"RicordaInfoBackup", &a.RicordaInfoBackup, nullptr, nullptr, true},
    };
}

// Numbered from 1, so the first recent document is "DocumentiRecenti1".
QString chiaveDocumento(int i)
{
    return QStringLiteral("DocumentiRecenti") + QString::number(i);
}

} // namespace

QString TestoImpostazione(const QVariant &Valore)
{
    // QVariant would turn a bool into lower case "true". ScriviImpostazione compares texts
    // exactly, so a different spelling would make each stored bool look changed.
    if (Valore.typeId() == QMetaType::Bool)
        return Valore.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return Valore.toString();
}

// Accepts a real bool, the two words in any case, or a whole number: "TRUE" and "-1" give true,
// "0" gives false. Any other text, the empty one included, raises EConvertError.
bool ImpostazioneToBool(const QVariant &Valore)
{
    if (Valore.typeId() == QMetaType::Bool)
        return Valore.toBool();
    const QString t = Valore.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'") + t + QStringLiteral("' non è un valore booleano valido"));
    return n != 0;
}

// Integers pass through; everything else is trimmed and read as text, so " 15 " gives 15, while
// "True" or an empty text raises EConvertError.
int ImpostazioneToInt(const QVariant &Valore)
{
    if (Valore.typeId() == QMetaType::Int || Valore.typeId() == QMetaType::LongLong)
        return Valore.toInt();
    const QString t = Valore.toString().trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'") + t + QStringLiteral("' non è un valore intero valido"));
    return n;
}

// On success the data set stands on the row found. LeggiImpostazione reads from that position and
// the trimming of the recent documents deletes there.
bool TrovaImpostazione(TDataSet *DataSet, TAmbitoImpostazione Ambito, const QString &Identificativo)
{
    QStringList campi;
    QVariantList valori;
    chiaviAmbito(Ambito, Identificativo, campi, valori);
    return DataSet->Locate(campi, valori, true);
}

void LeggiImpostazione(TDataSet *Query, TAmbitoImpostazione Ambito, const QString &Identificativo, QVariant &Valore,
                       const QVariant &Predefinito)
{
    // Set first, so the default stands in each case where the row gives nothing usable.
    Valore = Predefinito;
    if (!TrovaImpostazione(Query, Ambito, Identificativo))
        return;
    const QVariant letto = Query->Valore(QStringLiteral("valore"));
    // An empty stored value counts as not set. This is how a folder at its default location, saved
    // as empty text, comes back as the default.
    if (!letto.isNull() && !letto.toString().isEmpty())
        Valore = letto;
}

// Also serves as the comparison: while differenzeTrovate is set, it records a difference and
// changes nothing. A missing row counts as a difference even if the value is empty.
void ScriviImpostazione(TDataSet *Tabella, TAmbitoImpostazione Ambito, const QString &Identificativo,
                        const QVariant &Valore)
{
    QStringList campi;
    QVariantList valori;
    chiaviAmbito(Ambito, Identificativo, campi, valori);
    const QString testo = TestoImpostazione(Valore);
    const bool trovata = Tabella->Locate(campi, valori, true);
    // An option as stored is not written again.
    if (trovata && Tabella->Valore(QStringLiteral("valore")).toString() == testo)
        return;
    // Must stay ahead of Edit and Append, since in the comparing pass the data set is a plain
    // query on a table that is not locked.
    if (differenzeTrovate) {
        *differenzeTrovate = true;
        return;
    }
    if (trovata)
        Tabella->Edit();
    else
        Tabella->Append();
    try {
        // The key fields are written along with the value, which a newly appended row needs and an
        // existing one receives again.
        for (qsizetype i = 0; i < campi.size(); ++i)
            Tabella->SetValore(campi[i], valori[i]);
        Tabella->SetValore(QStringLiteral("valore"), testo);
        Tabella->Post();
    } catch (...) {
        // Takes the data set out of the unfinished edit before the error goes on to the caller,
        // which gives up the whole save.
        Tabella->Cancel();
        throw;
    }
}

void CaricaImpostazioniGlobale(TDataSet *Query)
{
    for (const TVoce &v : vociGlobale())
        carica(Query, aiGlobale, v);
    auto &g = PrgConf.Impostazioni.Globale;
    // The interval has a floor of seven days: a stored 3 becomes 7. The corrected number then
    // differs from the row, so the next save writes it.
    if (g.GiorniBackup < 7)
        g.GiorniBackup = 7;
}

void CaricaImpostazioniUtente(TDataSet *Query)
{
    for (const TVoce &v : vociUtente())
        carica(Query, aiUtente, v);
    // The folder gets its separator here and again before saving, so other code finds it in one
    // form. An empty path is left empty.
    if (!PrgConf.Dirs.ImpExpDich.isEmpty())
        PrgConf.Dirs.ImpExpDich = ConSeparatore(PrgConf.Dirs.ImpExpDich);
}

void CaricaImpostazioniApplicazione(TDataSet *Query)
{
    for (const TVoce &v : vociApplicazione())
        carica(Query, aiApplicazione, v);
    auto &f = PrgConf.Impostazioni.Applicazione.F24;
    // Relies on GiorniDaConsiderare having been loaded just above: with 365 the date is 365 days
    // from today. The result stays in the field and is stored by the next save like any other
    // text.
    if (f.DataDaConsiderare.isEmpty())
        f.DataDaConsiderare = QDate::currentDate().addDays(f.GiorniDaConsiderare).toString(QStringLiteral("dd/MM/yyyy"));
}

void CaricaImpostazioniApplicazioneUtente(TDataSet *Query)
{
    for (const TVoce &v : vociApplicazioneUtente())
        carica(Query, aiApplicazioneUtente, v);
    auto &recenti = PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti;
    // The list is rebuilt from the rows, so loading twice does not double the entries.
    recenti.clear();
    for (int i = 1; i <= MassimoDocumentiRecenti; ++i) {
        QVariant valore;
        LeggiImpostazione(Query, aiApplicazioneUtente, chiaveDocumento(i), valore, QString());
        const QString testo = valore.toString();
        // The series is stored without gaps, so the first missing or empty number ends it.
        if (testo.isEmpty())
            break;
        QStringList parti;
        DividiStringa(testo, parti, 3, u'*');
        // An entry whose first part, before the "*", is empty is skipped, but the reading goes on.
        // value(0) gives an empty text even if the split returned no parts.
        if (parti.value(0).isEmpty())
            continue;
        recenti << testo;
    }
    QVariant telematici, documenti;
    LeggiImpostazione(Query, aiApplicazioneUtente, QStringLiteral("PathTelematici"), telematici, QString());
    LeggiImpostazione(Query, aiApplicazioneUtente, QStringLiteral("PathDocumenti"), documenti, QString());
    // The setters are called only for a stored folder; otherwise the paths already in use stay as
    // they are.
    if (!telematici.toString().isEmpty())
        ImpostaPathTelematici(telematici.toString());
    if (!documenti.toString().isEmpty())
        ImpostaPathDocumenti(documenti.toString());
}

void SalvaImpostazioniGlobale(TDataSet *Tabella)
{
    for (const TVoce &v : vociGlobale())
        salva(Tabella, aiGlobale, v);
}

// The separator is added before the rows are compared, otherwise the same folder with and without
// it would look like a change.
void SalvaImpostazioniUtente(TDataSet *Tabella)
{
    if (!PrgConf.Dirs.ImpExpDich.isEmpty())
        PrgConf.Dirs.ImpExpDich = ConSeparatore(PrgConf.Dirs.ImpExpDich);
    for (const TVoce &v : vociUtente())
        salva(Tabella, aiUtente, v);
}

void SalvaImpostazioniApplicazione(TDataSet *Tabella)
{
    for (const TVoce &v : vociApplicazione())
        salva(Tabella, aiApplicazione, v);
}

// Besides the listed options it renumbers the recent documents from 1 and stores the two folders.
// Each step respects differenzeTrovate, directly or through ScriviImpostazione.
void SalvaImpostazioniApplicazioneUtente(TDataSet *Tabella)
{
    for (const TVoce &v : vociApplicazioneUtente())
        salva(Tabella, aiApplicazioneUtente, v);
    const auto &recenti = PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti;
    const int numeroRecenti = static_cast<int>(std::min<qsizetype>(recenti.size(), MassimoDocumentiRecenti));
    for (int i = 0; i < numeroRecenti; ++i)
        ScriviImpostazione(Tabella, aiApplicazioneUtente, chiaveDocumento(i + 1), recenti[i]);
    // Removes the rows beyond the current list. With 3 documents, numbers 4 to 30 are looked for
    // and deleted if found, otherwise old entries would return at the next load.
    for (int i = numeroRecenti + 1; i <= MassimoDocumentiRecenti; ++i) {
        if (!TrovaImpostazione(Tabella, aiApplicazioneUtente, chiaveDocumento(i)))
            continue;
        // The deletion does not pass through ScriviImpostazione, so the comparing pass has to be
        // recognised here too. Without it a shortened list would not be noticed, or rows would be
        // deleted without the lock.
        if (differenzeTrovate)
            *differenzeTrovate = true;
        else
            Tabella->Delete();
    }
    // A folder equal to the default, ignoring case, is stored as empty text. The row then does not
    // tie the user to today's default path.
    QString predefinito;
    GetPathTelematiciPredefinito(predefinito);
    const QString &telematici = PrgConf.Dirs.Telematici;
    ScriviImpostazione(Tabella, aiApplicazioneUtente, QStringLiteral("PathTelematici"),
                       telematici.compare(predefinito, Qt::CaseInsensitive) == 0 ? QString() : telematici);
    GetPathDocumentiPredefinito(predefinito);
    const QString &documenti = PrgConf.Dirs.Documenti;
    ScriviImpostazione(Tabella, aiApplicazioneUtente, QStringLiteral("PathDocumenti"),
                       documenti.compare(predefinito, Qt::CaseInsensitive) == 0 ? QString() : documenti);
}

// The order matters: the previous year's rows are copied before the select, so the first start of
// a new edition already loads them. A false answer can come after some of the fields were set.
bool CaricaImpostazioni()
{
    TUniQuery *query = nullptr;
    try {
        if (!EsisteTabella(Tabella, false))
            return false;
        if (!CaricaImpostazioniAnnoPrecedente())
            return false;
        // A key that "EMail" replaced.
        if (!EseguiSQL(QStringLiteral("delete from ") + Tabella + QStringLiteral(" where identificativo = \"TestoEMail\"")))
            return false;
        // Restricted to the edition's year, the same value that chiaviAmbito looks for in key2.
        // One query serves all four scopes, each option being located in it.
        query = EseguiQuery(QStringLiteral("select * from ") + Tabella + QStringLiteral(" where key2 = " EDIZIONE_ANNO));
        if (!query)
            return false;
        CaricaImpostazioniGlobale(query);
        CaricaImpostazioniUtente(query);
        CaricaImpostazioniApplicazione(query);
        CaricaImpostazioniApplicazioneUtente(query);
        ChiudiQuery(query);
        return true;
    } catch (...) {
        ChiudiQuery(query);
        ViewEccezioneTesto(QStringLiteral("CaricaImpostazioni"), QString());
        return false;
    }
}

namespace {

// Shared by the comparing pass and the real save, so the two cannot disagree on what is stored.
// Options of a new scope must be added here to take part in both.
void salvaTutte(TDataSet *Tabella)
{
    SalvaImpostazioniGlobale(Tabella);
    SalvaImpostazioniUtente(Tabella);
    SalvaImpostazioniApplicazione(Tabella);
    SalvaImpostazioniApplicazioneUtente(Tabella);
}

// Whether any option differs from the stored rows, read once without taking the table.
bool impostazioniCambiate()
{
    TUniQuery *q = EseguiQuery(QStringLiteral("select * from ") + Tabella);
    if (!q)
        throw EEccezione(QStringLiteral("Lettura impostazioni non riuscita"));
    bool cambiate = false;
    // Points to a local variable, so it has to be cleared on each way out. Left set, it would
    // dangle and a later save would take itself for a comparison and write nothing.
    differenzeTrovate = &cambiate;
    try {
        salvaTutte(q);
    } catch (...) {
        differenzeTrovate = nullptr;
        ChiudiQuery(q);
        throw;
    }
    differenzeTrovate = nullptr;
    ChiudiQuery(q);
    return cambiate;
}

} // namespace

// The comparison runs before the lock and its answer may be out of date once the lock is granted.
// That does no harm, because salvaTutte compares each option again with the locked table and
// writes only what differs.
bool SalvaImpostazioni()
{
    TUniTable *tabella = nullptr;
    std::optional<TLivelloTransazione> livello;
    try {
        if (!EsisteTabella(Tabella, false))
            return false;
        // Nothing to write: no lock, no transaction.
        if (!impostazioniCambiate())
            return true;
        tabella = LockTabella(Tabella, QStringLiteral("Salvataggio impostazioni in corso..."));
        if (!tabella)
            return false;
        // One level of the transaction for the whole set (its own, or the caller's).
        livello.emplace();
        // A transaction that did not start is raised as an error, so that the handler below
        // releases the lock and reports it in one place.
        if (!livello->Iniziato())
            throw EEccezione(QStringLiteral("Salvataggio impostazioni non riuscito"));
        salvaTutte(tabella);
        if (!livello->Consolida())
            throw EEccezione(QStringLiteral("Salvataggio impostazioni non riuscito"));
        // The transaction level ends before the table is unlocked, here and in the handler, so no
        // other workstation gets the table while the outcome is still open.
        livello.reset();
        UnlockTabella(tabella);
        return true;
    } catch (...) {
        livello.reset();
        UnlockTabella(tabella);
        ViewEccezioneTesto(QStringLiteral("SalvaImpostazioni"), QString());
        return false;
    }
}

// True means that loading may go on, also when there was nothing to copy; false makes
// CaricaImpostazioni stop.
bool CaricaImpostazioniAnnoPrecedente()
{
    const QString precedente = QString::fromLatin1(NomeTabellaImpostazioniAnnoPrecedente);
    // Declared outside the try so that the final report can name the row being copied.
    QString identificativo;
    TUniQuery *query = nullptr;
    TUniTable *tabella = nullptr;
    try {
        // The tests run from left to right, so the previous table's rows are counted only once it
        // is known to exist. Rows already in this year's table mean the copy was done or is not
        // wanted.
        if (!EsisteTabella(precedente, false) || GetNumeroRecord(precedente) == 0 || GetNumeroRecord(Tabella) > 0)
            return true;
        query = EseguiQuery(QStringLiteral("select * from ") + precedente);
        tabella = LockTabella(Tabella, QStringLiteral("Salvataggio impostazioni in corso..."));
        if (!query || !tabella) {
            ChiudiQuery(query);
            UnlockTabella(tabella);
            return false;
        }
        // another workstation may have copied them while this one waited for the table
        if (GetNumeroRecord(Tabella) > 0) {
            ChiudiQuery(query);
            UnlockTabella(tabella);
            return true;
        }
        // The two years may differ in their columns, so only those that this year's table also has
        // are copied.
        const QStringList colonne = tabella->NomiCampi();
        // The whole year or nothing: a copy cut short would stop every later start from copying the rest.
        TLivelloTransazione livello;
        if (!livello.Iniziato()) {
            ChiudiQuery(query);
            UnlockTabella(tabella);
            return false;
        }
        for (query->First(); !query->Eof(); query->Next()) {
            identificativo = query->Valore(QStringLiteral("identificativo")).toString();
            tabella->Append();
            try {
                for (int i = 0; i < query->FieldCount(); ++i)
                    if (colonne.contains(query->Campo(i).Nome, Qt::CaseInsensitive))
                        tabella->SetValore(query->Campo(i).Nome, query->Valore(i));
                // These two options start each new year switched on, whatever the user had chosen.
                // They are set after the copy loop, which would otherwise put the old value back.
                if (identificativo.compare(QLatin1String("RicordaPathBackupSupplementare"), Qt::CaseInsensitive) == 0 ||
                    identificativo.compare(QLatin1String("RicordaInfoBackup"), Qt::CaseInsensitive) == 0)
                    tabella->SetValore(QStringLiteral("valore"), TestoImpostazione(true));
                // Replaces the year copied from the old row. Without it the select in
                // CaricaImpostazioni would not find the new rows.
                tabella->SetValore(QStringLiteral("key2"), AnnoEdizione);
                tabella->Post();
            } catch (const EEccezione &) {
                // A row that cannot be written is left behind; the others go on.
                tabella->Cancel();
            }
        }
        // The commit's result is what the caller gets, so a copy that was not confirmed also stops
        // the loading.
        const bool copiate = livello.Consolida();
        // The level is ended explicitly, as its scope would otherwise close only after the table
        // had been unlocked.
        livello.Fine();
        ChiudiQuery(query);
        UnlockTabella(tabella);
        return copiate;
    } catch (...) {
        ChiudiQuery(query);
        UnlockTabella(tabella);
        ViewEccezioneTesto(QStringLiteral("CaricaImpostazioniAnnoPrecedente"), QStringLiteral("Identificativo: ") + identificativo);
        return false;
    }
}
