/*
 * Maps an input kind to its table, key column and description columns, and builds from that entry
 * both the description of a code and the picker of rows. The list in tabelle() is the shared
 * source: TabellaLookup finds the entry by position, and NomeTabellaLookup replaces an empty table
 * name with the central registry's. GetDescrInput and SQLElencoLookup have a reference table
 * loaded through PreparaTabellaRiferimento before they query it. ApriElencoLookup runs the
 * resulting SQL in a grid, or hands it to ScegliCodiceAnagrafica when the kind reads the registry.
 */
#include "masks/core/anagrafica/serviziolookup.h"

#include "masks/core/definizione/tipiinput.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "database/core/definizioni/tabelleriferimento.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDate>
#include <QSet>

namespace {

const QStringList registro = {QStringLiteral("key1"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")};
const QStringList comuni = {QStringLiteral("key1"), QStringLiteral("prov"), QStringLiteral("cap"), QStringLiteral("comune"),
                            QStringLiteral("zonepostal")};

TTabellaLookup voce(int tipo, const char *tabella, const char *chiave, const QStringList &descrizione, const char *caption,
                    const QStringList &elenco = {})
{
    return {tipo, QString::fromLatin1(tabella), QString::fromLatin1(chiave), descrizione, elenco, QString::fromLatin1(caption)};
}

// The entries must stay in kind order without gaps, because TabellaLookup takes kind 117 from
// position 17. A new kind goes at the end, together with a higher upper bound in TabellaLookup.
const QList<TTabellaLookup> &tabelle()
{
    // Filled on the first call and constant from then on, so the pointers that TabellaLookup
    // returns into it stay valid while the program runs.
    static const QList<TTabellaLookup> t = [] {
        const auto d = [](const char *c) { return QStringList{QString::fromLatin1(c)}; };
        const QStringList nomi = {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")};
        return QList<TTabellaLookup>{
            voce(100, "", "key1", nomi, "Tabella anagrafica", registro),
            voce(101, "", "part_iva", nomi, "Tabella anagrafica",
                 {QStringLiteral("part_iva"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}),
            voce(102, "tbgen_regioni", "key1", d("regione"), "Regioni"),
            voce(103, "tbgen_2007_atecofin", "key1", d("descr"), "Codici attività"),
            voce(104, "tbgen_eintiloc", "key1", d("ente"), "Enti locali"),
            voce(105, "tbgen_paesi", "key1", d("descr"), "Paesi"),
            voce(106, "tbgen_coiva", "key1", d("descr"), "Ufficio I.V.A."),
            voce(107, "tbgen_f24_codici_tributo", "key1", d("descrizion"), "Codice tributo"),
            voce(108, "tbgen_cauinps", "key1", d("descr"), "Causali I.N.P.S."),
            voce(109, "tbgen_giuridica_2005", "key1", d("descr"), "Natura giuridica"),
            voce(110, "tbgen_inail", "key1", d("descr"), "I.N.A.I.L."),
            voce(111, "tbgen_inpdai", "campo1", d("campo2"), "I.N.P.D.A.I"),
            voce(112, "tbgen_inps", "key1", d("comune"), "I.N.P.S."),
            voce(113, "tbgen_tabb", "key1", d("descr"), "T.A.B.B"),
            voce(114, "tbgen_tabcatas", "key1",
                 {QStringLiteral("key2"), QStringLiteral("descrizion"), QStringLiteral("sigla_prov")}, "T.A.B. Catastali"),
            voce(115, "tbgen_entiprev", "key1", d("descr"), "Enti previdenziali"),
            voce(116, "tbgen_2009_prov2reg", "key1", d("descrizion"), "Province"),
            voce(117, "tbgen_cfdati15", "cap", {QStringLiteral("comune"), QStringLiteral("prov")}, "C.A.P.", comuni),
            voce(118, "tbgen_carica2004", "key1", d("descr"), "Codice carica"),
            voce(119, "tbgen_2007_uff_locali", "key1", d("denominazi"), "Uffici locali"),
            voce(120, "tbgen_cfdati15", "key1", {QStringLiteral("cap"), QStringLiteral("comune"), QStringLiteral("prov")},
                 "Codici catastali", comuni),
            voce(121, "", "key1", nomi, "Tabella anagrafica", registro),
            voce(122, "tbgen_ateco2025", "key1", d("descr"), "Codici attività 2025"),
        };
    }();
    return t;
}

// Covers whichever table TabelleRiferimento() lists, not just the municipalities; a name outside
// that list is left alone. The result of the load is dropped, so the caller goes on to its query
// even after a failed load.
void assicuraComuni(const QString &tabella)
{
    if (TabelleRiferimento().contains(tabella, Qt::CaseInsensitive))
        PreparaTabellaRiferimento(tabella);
}

bool isLettera(QChar c, char da, char a)
{
    return c.unicode() >= char16_t(da) && c.unicode() <= char16_t(a);
}

} // namespace

// A reference table is filled from its data set the first time a field needs it in an archive
// where start-up did not: the loader reports what fails; a missing data set leaves the table as it
// is (start-up has said so). The table is ready only when it is there: one found filled is not
// counted again while the same archive stays open on the same connection, and is looked for again
// before it is answered ready.
bool PreparaTabellaRiferimento(const QString &Tabella)
{
    static QSet<QString> pronte;
    if (!UniDB || !UniDB->Connesso())
        return false;
    // A different session or archive gives a different key, so a table found ready in one is
    // checked afresh in the other. Lower case makes two spellings of one table share a key.
    const QString chiave = QString::number(UniDB->Sessione()) + u'|' + GetNomeDatabase() + u'|' + Tabella.toLower();
    if (pronte.contains(chiave) && EsisteTabella(Tabella, false))
        return true;
    // Forgets a remembered table that has since disappeared. If the load below fails, the key
    // stays out and the next call tries again.
    pronte.remove(chiave);
    if (!EsisteTabella(Tabella, false) || GetNumeroRecord(Tabella) <= 0) {
        const TEsitoCaricamentoRiferimento esito = CaricaTabelleRiferimento(CartellaDatiRiferimento(), {Tabella});
        // A load without errors that leaves the table present but empty passes; the table is then
        // remembered as ready and not loaded again under the same key while it exists.
        if (!esito.Errori.isEmpty() || !EsisteTabella(Tabella, false))
            return false;
    }
    pronte.insert(chiave);
    return true;
}

bool PreparaTabellaComuni()
{
    return PreparaTabellaRiferimento(QStringLiteral("tbgen_cfdati15"));
}

// Kinds 100 to 122 become positions 0 to 22, and the test keeps the index inside the list. Callers
// must handle the null pointer for other kinds.
const TTabellaLookup *TabellaLookup(int TipoInput)
{
    if (TipoInput < 100 || TipoInput > 122)
        return nullptr;
    return &tabelle()[TipoInput - 100];
}

QString NomeTabellaLookup(int TipoInput)
{
    const TTabellaLookup *t = TabellaLookup(TipoInput);
    if (!t)
        return {};
    return t->Tabella.isEmpty() ? GetNomeTabellaRes(0, 0) : t->Tabella;
}

QStringList TabelleRiferimentoLookup()
{
    QStringList nomi;
    for (const TTabellaLookup &t : tabelle())
        if (!t.Tabella.isEmpty() && !nomi.contains(t.Tabella))
            nomi << t.Tabella;
    return nomi;
}

QString CapitalizzaDescrizione(const QString &Testo)
{
    QString t = Testo;
    // Adding 32 turns an ASCII capital into its small letter. "REGGIO EMILIA" becomes "reggio
    // emilia" here and "Reggio emilia" after the step below; accented letters and digits pass
    // unchanged.
    for (QChar &c : t)
        if (isLettera(c, 'A', 'Z'))
            c = QChar(c.unicode() + 32);
    if (!t.isEmpty() && isLettera(t.front(), 'a', 'z'))
        t.front() = QChar(t.front().unicode() - 32);
    return t;
}

void GetDescrInput(int TipoInput, const QString &Valore, const QString &Predefinito, QString &Descrizione)
{
    // Set first, so an unknown kind, an empty value, no matching row or an exception during the
    // query leaves the default. A row that is found replaces it even when its description columns
    // are all empty, and the result is then empty.
    Descrizione = Predefinito;
    const TTabellaLookup *t = TabellaLookup(TipoInput);
    if (Valore.isEmpty() || !t)
        return;
    const QString tabella = NomeTabellaLookup(TipoInput);
    TUniQuery *q = nullptr;
    try {
        if (tabella.isEmpty())
            return;
        assicuraComuni(tabella);
        q = EseguiQuery(SQLSelect(t->CampiDescrizione) + SQLFrom(tabella) +
                        SQLWhere(CondizioneChiavi({t->CampoChiave}, {Valore})));
        if (q && !q->IsEmpty()) {
            // Just the first row is described, even when the key matches several, as a CAP shared
            // by municipalities does for kind 117.
            q->First();
            // An empty column (the first name of a company) adds no lone " - ".
            QStringList testi;
            // For kind 117 a row with "ROMA" and "RM" gives "Roma - Rm".
            for (const QString &campo : t->CampiDescrizione)
                if (const QString testo = q->Valore(campo).toString().trimmed(); !testo.isEmpty())
                    testi << CapitalizzaDescrizione(testo);
            Descrizione = testi.join(QStringLiteral(" - "));
        }
        ChiudiQuery(q);
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezione(QStringLiteral("GetDescrInput"), {QStringLiteral("Tipo input: ") + QString::number(TipoInput),
                                                         QStringLiteral("Valore key: ") + Valore});
    }
}

QString SQLElencoLookup(int TipoInput)
{
    const TTabellaLookup *t = TabellaLookup(TipoInput);
    const QString tabella = NomeTabellaLookup(TipoInput);
    if (!t || tabella.isEmpty())
        return {};
    assicuraComuni(tabella);
    QStringList colonne = t->CampiElenco;
    // Without an answer on the columns the declared list is used whole; a kind with no declared
    // list is not checked.
    const std::optional<QStringList> presenti = colonne.isEmpty() ? std::nullopt : GetListaNomeCampi(tabella);
    if (presenti) {
        QStringList restano;
        for (const QString &c : colonne)
            if (presenti->contains(c, Qt::CaseInsensitive))
                restano << c;
        colonne = restano;
    }
    QString condizione;
    if (TipoInput == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA)
        condizione = SQLCondizioneStringa(QStringLiteral("part_iva"), osDiverso, QString());
    else if (TipoInput == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA)
        condizione = SQLCondizioneLike(QStringLiteral("key1"), tlInizia, QString(16, QLatin1Char('_')));
    else if ((TipoInput == 117 || TipoInput == 120) && EsisteCampo(tabella, {QStringLiteral("datafineval")}))
        condizione = QStringLiteral("( datafineval is null or ") +
                     SQLCondizioneData(QStringLiteral("datafineval"), osMinore, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))) +
                     QStringLiteral(") ");
    return SQLSelect(colonne) + SQLFrom(tabella) + (condizione.isEmpty() ? QString() : SQLWhere(condizione));
}

std::optional<QString> ApriElencoLookup(int TipoInput, const QString &ValoreCorrente)
{
    const TTabellaLookup *t = TabellaLookup(TipoInput);
    const QString sql = SQLElencoLookup(TipoInput);
    if (!t || sql.isEmpty())
        return std::nullopt;
    // The registry picker can return a card just saved instead of a listed row, which calls for
    // the question in ScegliCodiceAnagrafica.
    if (t->Tabella.isEmpty())
        return ScegliCodiceAnagrafica(sql, t->Caption, t->CampoChiave, ValoreCorrente);
    QVariant risultato;
    // The key column is passed twice, to find the current value in the grid and to name the column
    // handed back: kind 117 returns the CAP, not key1.
    if (!ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, t->Caption, t->CampoChiave, ValoreCorrente, -1, t->CampoChiave, risultato))
        return std::nullopt;
    return risultato.toString();
}

std::optional<QString> ScegliCodiceAnagrafica(const QString &SQL, const QString &Titolo, const QString &CampoChiave, const QString &Attuale)
{
    QVariant risultato;
    bool nuova = false;
    if (!ViewDBGridFormBySQLAnagrafica(SQL, Titolo, CampoChiave, Attuale, CampoChiave, risultato, nuova))
        return std::nullopt;
    const QString codice = risultato.toString().trimmed(), attuale = Attuale.trimmed();
    if (codice.isEmpty())
        return std::nullopt;
    // "Nuova" gives the card saved last, and the registry mask saves several with "Nuovo": it need
    // not be the one the field was opened for, so a code already there changes only when the user
    // says so.
    if (nuova && !attuale.isEmpty() && codice.compare(attuale, Qt::CaseInsensitive) != 0 &&
        ViewQueryMessaggioRigheStd({QStringLiteral("Il campo contiene il codice %1; la scheda anagrafica salvata per ultima ha il "
                                                   "codice %2.")
                                        .arg(attuale, codice),
                                    QStringLiteral("Sostituire %1 con %2?").arg(attuale, codice)},
                                   Titolo, tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
        return std::nullopt;
    // A row picked from the list gets here without a question. So does a new card when the field
    // was empty or held the same code in another letter case.
    return codice;
}
