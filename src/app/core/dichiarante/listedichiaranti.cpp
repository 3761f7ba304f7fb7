/*
 * Fills the declarant and group boxes of the session from lists, and passes most choices on to the
 * session's validation. The list functions build a query or an in-memory table, show it in a
 * picker with the row of the current box preselected, and return before touching the box when the
 * picker is cancelled. The chosen code then goes through one local helper that writes the box and
 * validates it. Choosing another group first releases the open declarant, because its lock and
 * notes belong to the code that was current.
 */
#include "app/core/dichiarante/listedichiaranti.h"

#include "app/core/dichiarante/sessionedichiarante.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizimaschere.h"

namespace {

// One optional column of the declarants list: the filter bit that asks for it, the table column
// read and the alias it gets in the result.
struct TMarca {
    quint8 Bit;
    const char *Colonna, *Alias;
};
const TMarca Marche[] = {{fsStatosq, "statosq", "R__"}, {fsRelazsq, "relazsq", "C__"}, {fsKey20, "key20", "V__"},
                         {fsKey98, "key98", "S__"},     {fsKey97, "key97", "G__"},     {fsKey99, "key99", "E__"}};

QString captionDichiarante()
{
    return PrgConf.SelDich.LabelCaption;
}

QString messaggioVuoto()
{
    // A caption "Dichiarante" gives "Nessun dichiarante trovato".
    return QStringLiteral("Nessun ") + captionDichiarante().toLower() + QStringLiteral(" trovato");
}

// The chosen code goes into the box and is validated.
bool convalida(TSessioneDichiarante &s, const QString &codice, bool chiediCreazione)
{
    s.TestoDichiarante = codice.trimmed();
    // Never silent, so the session can tell the user why it refuses the code. With chiediCreazione
    // false a missing declaration is created without the question.
    return s.ConvalidaDichiarante(false, chiediCreazione);
}

// The registry holds a card of the code (its real part).
bool inRegistro(const QString &registro, const QString &codice)
{
    // The empty code is ruled out before the query. An extended code is looked up by its real
    // part, because the registry holds one card per taxpayer.
    return !codice.isEmpty() &&
           !SQLGetValoreCampo(registro, ColonnaKey1, GetCodFiscReale(codice), ColonnaKey1, QString(), false).toString().isEmpty();
}

} // namespace

// Builds the select from the configured columns, reads all the rows, then drops those of other
// groups and rewrites the marks in memory. Dati is emptied first, so after a failure the caller
// finds no old rows in it.
bool LeggiElencoDichiaranti(const QString &TestoGruppo, TTabellaDati &Dati)
{
    Dati = TTabellaDati();
    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    if (tabella.isEmpty())
        return false;
    QStringList colonne = PrgConf.SelDich.View.ListaNomeCampi.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &c : colonne)
        c = c.trimmed();
    // Counted before the marks and the link are appended: the sort depends on the configured
    // columns alone, and a single one is left unsorted.
    const int elencate = int(colonne.size());
    QString lista = colonne.join(QLatin1Char(','));
    // With just the fsStatosq bit set, the list gains " ,statosq as R__" and no other mark.
    for (const TMarca &m : Marche)
        if (PrgConf.SelDich.View.Filtro & m.Bit)
            lista += QStringLiteral(" ,") + QLatin1String(m.Colonna) + QStringLiteral(" as ") + QLatin1String(m.Alias);
    // the group is compared in the rows below, never spliced into the query
    const QString gruppo = TestoGruppo.trimmed();
    const QString link = PrgConf.SelGruppo.NomeCampoLinkFRD;
    const bool perGruppo = PrgConf.SelGruppo.Visibile && !gruppo.isEmpty() && !link.isEmpty();
    // The link column must stay last, since it is found by position and cut off below.
    if (perGruppo)
        lista += QLatin1Char(',') + link;
    QString sql = QStringLiteral("select ") + lista + QStringLiteral(" from ") + tabella;
    if (elencate > 1)
        sql += QStringLiteral(" order by ") + colonne.first() + QStringLiteral(" asc");
    TTabellaDati letti;
    if (!LeggiTabellaDati(sql, letti))
        return false;
    // With two list columns, one mark and the link, four fields are read: iLink is 3 and the
    // result keeps fields 0 to 2. Without a group iLink is -1 and nothing is cut.
    const int iLink = perGruppo ? int(letti.Campi.size()) - 1 : -1;
    Dati.Campi = letti.Campi.mid(0, iLink < 0 ? letti.Campi.size() : iLink);
    for (int r = 0; r < letti.NumeroRighe(); ++r) {
        if (iLink >= 0) {
            const QString g = letti.Testo(r, iLink).trimmed();
            // A blank link means a declaration of no group, which is shown under any of them. The
            // comparison is case sensitive.
            if (!g.isEmpty() && g != gruppo)
                continue;
        }
        Dati.Righe << letti.Righe[r].mid(0, Dati.Campi.size());
    }
    // Turns one mark column into "X" or empty text by the given rule. A mark that the filter did
    // not ask for is not in the result and is skipped. The type becomes text because the original
    // values are replaced.
    const auto marca = [&](const char *alias, auto regola) {
        const int c = Dati.IndiceCampo(QLatin1String(alias));
        if (c < 0)
            return;
        Dati.Campi[c].Nome = QLatin1String(alias);
        Dati.Campi[c].Tipo = QMetaType::QString;
        for (int r = 0; r < Dati.NumeroRighe(); ++r)
            Dati.ImpostaValore(r, c, regola(Dati.Testo(r, c)) ? QStringLiteral("X") : QString());
    };
    // An uppercase R anywhere in the status sets the mark: "CR" gives "X", "C" gives empty.
    const auto contieneR = [](const QString &t) { return t.contains(QLatin1Char('R')); };
    const auto pieno = [](const QString &t) { return !t.trimmed().isEmpty(); };
    marca("R__", contieneR);
    marca("C__", contieneR);
    marca("S__", pieno);
    marca("G__", pieno);
    marca("E__", pieno);
    // This column keeps the values it was read with; just its name is set.
    if (const int v = Dati.IndiceCampo(QStringLiteral("V__")); v >= 0)
        Dati.Campi[v].Nome = QStringLiteral("V__");
    return true;
}

bool ApriDichiarante(TSessioneDichiarante &Sessione)
{
    if (PrgConf.SelDich.DisabilitaListaCampi || GetNomeTabellaRes(PrgConf.SelDich.IdRes).isEmpty())
        return false;
    // An exception from the query or the grid ends as a message and a false result, so it does not
    // reach the caller.
    try {
        TTabellaDati dati;
        if (!LeggiElencoDichiaranti(Sessione.TestoGruppo, dati))
            return false;
        if (!ViewDBGridFormLarghezzeAuto(dati, {}, {}, captionDichiarante(), ColonnaKey1,
                                         Sessione.ConvDenomToCodFisc(Sessione.TestoDichiarante), PrgConf.SelDich.IdRes,
                                         messaggioVuoto(), {}, true))
            return false;
        // On OK the grid leaves the chosen row in RigaCorrente. The code is read by column name
        // because the position of key1 depends on the configured columns.
        return convalida(Sessione, dati.Testo(dati.RigaCorrente, dati.IndiceCampo(ColonnaKey1)), true);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriDichiarante"), QString());
        return false;
    }
}

// Three outcomes: a code from the new-code window, the code typed in the box when that window is
// not available, or a row chosen from the registry list. Each of them is validated without asking
// whether to create the declaration.
bool ApriAnagraficaCentrale(TSessioneDichiarante &Sessione)
{
    const QString registro = GetNomeTabellaRes(0);
    if (PrgConf.SelDich.DisabilitaListaCampi || registro.isEmpty())
        return false;
    // Each non-empty condition ends with a space, because "order by" is appended to it directly
    // further down.
    QString condizione;
    const QString cognome = QStringLiteral("cogn_rag_s <> \"\"");
    switch (PrgConf.SelDich.FiltroCF) {
    case tlPersonaFisica: condizione = cognome + QStringLiteral(" and nome <> \"\" "); break;
    // A company is a card with a surname field but no name; null is tested apart because in SQL a
    // null never equals an empty string.
    case tlSocieta: condizione = cognome + QStringLiteral(" and (nome = \"\" or nome is null) "); break;
    case tlAll: condizione = cognome + QLatin1Char(' '); break;
    case tlNone: break;
    }
    const QString testo = Sessione.TestoDichiarante.trimmed();
    // Empty when the box holds neither a valid code nor a name found in the lookup.
    const QString codice = Sessione.ConvDenomToCodFisc(testo).trimmed();
    // Nothing to list (a new office), or the box names no card: a new subject. The registry's
    // new-code window asks its code at once; the validation then offers its card and creates the
    // declaration, whose cover page opens.
    const bool vuoto = EseguiSQLCount(registro, QStringLiteral("*"), condizione).toInt() == 0;
    // The cheap tests come first, so the second count runs only for a typed text that matches no
    // card by code. A text contained in some surname allowed by the filter still opens the list;
    // one found nowhere leads to the new-code window.
    const bool nessunaCorrispondenza =
        !vuoto && !testo.isEmpty() && !inRegistro(registro, codice) &&
        EseguiSQLCount(registro, QStringLiteral("*"),
                       (condizione.isEmpty() ? QString() : QStringLiteral("(") + condizione + QStringLiteral(") and ")) +
                           SQLCondizioneLike(QStringLiteral("cogn_rag_s"), tlContiene, testo))
                .toInt() == 0;
    if (vuoto || nessunaCorrispondenza) {
        TInfoCodiceFiscale info;
        info.CodiceFiscale = codice.toUpper();
        const int nuovo = InputNuovoCodiceAnagrafica(info);
        // Zero, or a positive answer with a blank code, ends here with the box unchanged.
        if (nuovo == 0 || (nuovo > 0 && info.CodiceFiscale.trimmed().isEmpty()))
            return false;
        if (nuovo > 0)
            return convalida(Sessione, info.CodiceFiscale.trimmed().toUpper(), false);
        // without the registry's window the code typed in the box starts the new declarant
        if (vuoto && !codice.isEmpty())
            return convalida(Sessione, codice, false);
    }
    // Also reached when the new-code window is not available and the box gives no code to start
    // from, or when the registry has cards but none matches.
    QString sql = QStringLiteral("select * from ") + registro + QLatin1Char(' ');
    if (!condizione.isEmpty())
        sql += QStringLiteral("where ") + condizione;
    sql += QStringLiteral("order by cogn_rag_s asc");
    QVariant risultato;
    if (!ViewDBGridFormBySQLLarghezzeAuto(sql, {ColonnaKey1, QStringLiteral("part_iva"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")},
                                          {QStringLiteral("Codice fiscale"), QStringLiteral("P.iva"),
                                           QStringLiteral("Cognome/denominazione"), QStringLiteral("Nome")},
                                          QStringLiteral("Anagrafica centrale"), ColonnaKey1,
                                          Sessione.ConvDenomToCodFisc(Sessione.TestoDichiarante), 0, ColonnaKey1, risultato,
                                          QStringLiteral("Nessuna anagrafica trovata")))
        return false;
    // Read again before validating, because the validation takes the label of the declarant from
    // this lookup.
    Sessione.AggiornaLookupAnagraficaDichiarante();
    // a subject with no declaration yet gets one without asking
    return convalida(Sessione, risultato.toString(), false);
}

bool ApriDichiarantiRecenti(TSessioneDichiarante &Sessione)
{
    try {
        TTabellaDati dati;
        // the whole code: an extended code reopens its own declaration
        dati.Campi << TCampoDati{ColonnaKey1, QMetaType::QString, 0, {}} << TCampoDati{QStringLiteral("cognome"), QMetaType::QString, 40, {}}
                   << TCampoDati{QStringLiteral("nome"), QMetaType::QString, 30, {}}
                   << TCampoDati{QStringLiteral("lastaccess"), QMetaType::QDateTime, 0, {}};
        // The rows come from memory, already newest first, so no query is needed here.
        for (const TDichiaranteRecente &r : Sessione.Recenti.Ordinati())
            dati.Righe << QVariantList{r.Codice, r.Cognome, r.Nome, r.UltimoAccesso};
        if (!ViewDBGridFormLarghezzeAuto(dati, {}, {}, captionDichiarante(), ColonnaKey1,
                                         Sessione.ConvDenomToCodFisc(Sessione.TestoDichiarante), -1, messaggioVuoto()))
            return false;
        return convalida(Sessione, dati.Testo(dati.RigaCorrente, 0), true);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriDichiarantiRecenti"), QString());
        return false;
    }
}

// The picker starts on the group in the box, but the choice is compared with the validated group
// in PrgConf, which can differ from the typed one.
bool ApriGruppo(TSessioneDichiarante &Sessione)
{
    const auto &sel = PrgConf.SelGruppo;
    const QString tabella = GetNomeTabellaRes(sel.IdRes);
    if (PrgConf.SelDich.DisabilitaListaCampi || tabella.isEmpty())
        return false;
    QStringList colonne = sel.View.ListaNomeCampi.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &c : colonne)
        c = c.trimmed();
    QString sql = QStringLiteral("select ") + (colonne.isEmpty() ? QStringLiteral("*") : colonne.join(QLatin1Char(','))) +
                  QStringLiteral(" from ") + tabella + QLatin1Char(' ');
    if (colonne.size() > 1)
        sql += QStringLiteral(" order by ") + colonne.first() + QStringLiteral(" asc");
    // Shown in place of an empty list, to tell the user where groups are entered.
    const QString vuoto = QStringLiteral("Nessun \"") + sel.LabelCaption + QStringLiteral("\" trovato.\r\n") +
                          QStringLiteral("Compilare la scheda \"Dati Sostituto\"\r\n") +
                          QStringLiteral("sotto il menu Home->Dati Sostituto");
    QVariant risultato;
    if (!ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, sel.LabelCaption, ColonnaKey1, Sessione.TestoGruppo.trimmed(), sel.IdRes, ColonnaKey1,
                                          risultato, vuoto))
        return false;
    const QString codice = risultato.toString().trimmed();
    if (codice.compare(PrgConf.CurrGruppo.Gruppo, Qt::CaseInsensitive) == 0)
        return true;
    Sessione.TestoGruppo = codice;
    // Set before the validation, which copies HintGruppo into the current group together with its
    // code.
    Sessione.HintGruppo = SQLGetValoreCampo(tabella, ColonnaKey1, codice, QStringLiteral("Cognome"), QString(), false).toString().trimmed();
    // The release must come first: it saves the notes and frees the lock under the current code,
    // which AzzeraDichiarante then empties even if the release was refused.
    Sessione.RilasciaDichiarante();
    Sessione.AzzeraDichiarante();
    // A declarant still in the box is validated again under the new group, and that result is
    // returned.
    return Sessione.ConvalidaGruppo(true);
}

bool CreaCodiceFiscaleDichiarante(TSessioneDichiarante &Sessione, const QString &CodiceCreato)
{
    if (CodiceCreato.trimmed().isEmpty())
        return false;
    Sessione.TestoDichiarante = CodiceCreato.trimmed();
    // The lookup is refreshed first, so that the validation finds the current names.
    Sessione.AggiornaLookupAnagraficaDichiarante();
    return Sessione.ConvalidaDichiarante(false, true);
}

bool NuovaAnagrafica(TSessioneDichiarante &Sessione)
{
    if (PrgConf.SelDich.DisabilitaListaCampi)
        return false;
    // Zero for both ids opens an empty registry card that is tied to no declarant.
    Sessione.ApriMaskForm(0, 0, false, false, QString());
    if (PrgConf.LastCodFiscMaskForm.isEmpty())
        return false;
    // The box is filled but not validated; no declaration is opened or locked here.
    Sessione.TestoDichiarante = PrgConf.LastCodFiscMaskForm;
    return true;
}
