/*
 * Reads a stored XML list of cadastral properties into a table of texts, pairs its rows with the
 * elements of a declaration and writes chosen rows into the land or building table. A document
 * passes radiceValida first, then perOgniImmobile walks it and LeggiElencoImmobili builds one row
 * per property of the wanted kind. AbbinaElementi must run before rows are imported, because its
 * column decides between update and insert. valoriElemento turns a row into column names and
 * values for both ways of writing. The table is locked only after the user has chosen.
 */
#include "property/core/rintraccio/elencoimmobili.h"

#include "database/core/finestre/dbgrid.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/decimale.h"
#include "property/core/categoriacatastale.h"
#include "property/core/elementiimmobili.h"
#include "sections/core/calcoli/naturagiuridica.h"

#include <QDomDocument>
#include <QHash>
#include <QRegularExpression>

namespace {

// Where a column's text is found: on the municipality node, on the property node or on the subject
// node, each either in a child element or in an attribute. AttrFiglio is an attribute of a child
// of the property. Nessuna has no source in the document: its cell starts empty and is filled
// later.
enum class TFonte { AttrComune, FiglioComune, Figlio, AttrFiglio, FiglioSoggetto, AttrSoggetto, Nessuna };

struct TColonna {
    const char *nome;
    int larghezza;
    TFonte fonte;
    // The source decides which of the two names is read: the child sources use elemento, the node
    // attributes use attributo, and AttrFiglio needs both.
    const char *elemento, *attributo;
    int solo;  // -1 both kinds, else the kind
};

// The order here is the order of the fields and of the values in each row. Other functions find
// the columns by these names, so a renamed entry must be renamed in those lookups too. An entry
// tied to one kind is absent from the other kind's table: a land list has no Rendita_catastale, a
// building list no Rendita_agraria.
const TColonna Colonne[] = {
    {"Elemento_corrispondente", 6, TFonte::Nessuna, "", "", -1},
    {"Codice_comune", 5, TFonte::AttrComune, "", "codcom", -1},
    {"Codice_conserv", 5, TFonte::AttrComune, "", "codcons", -1},
    {"Codice_conserv_dh", 5, TFonte::AttrComune, "", "codcons-dh", -1},
    {"Prov_conserv", 5, TFonte::AttrComune, "", "pr-cons", -1},
    {"Desc_comune", 40, TFonte::FiglioComune, "DescCom", "", -1},
    {"Sigla_prov", 2, TFonte::FiglioComune, "SiglaProv", "", -1},
    {"Desc_prov", 20, TFonte::FiglioComune, "DescProv", "", -1},
    {"Titolarità", 60, TFonte::Figlio, "Titolarita", "", -1},
    {"Ubicazione", 50, TFonte::Figlio, "Ubicazione", "", -1},
    {"Ubicazione_sezione", 20, TFonte::AttrFiglio, "Ubicazione", "sezione", -1},
    {"Foglio", 10, TFonte::Figlio, "Foglio", "", -1},
    {"Foglio_sez_urbana", 5, TFonte::AttrFiglio, "Foglio", "sez-urbana", -1},
    {"Mappale", 5, TFonte::Figlio, "Mappale", "", -1},
    {"Sub", 2, TFonte::Figlio, "Sub", "", -1},
    {"Partita", 5, TFonte::Figlio, "Partita", "", -1},
    {"Categoria", 15, TFonte::Figlio, "Categoria", "", -1},
    {"Categoria_codice", 3, TFonte::AttrFiglio, "Categoria", "codice", -1},
    {"Categoria_descr", 20, TFonte::AttrFiglio, "Categoria", "descrizione", -1},
    {"Categoria_zone", 10, TFonte::AttrFiglio, "Categoria", "zona", -1},
    {"Classe", 2, TFonte::Figlio, "Classe", "", -1},
    {"Consistenza", 10, TFonte::Figlio, "Consistenza", "", -1},
    {"Consistenza_ha", 10, TFonte::AttrFiglio, "Consistenza", "ha", -1},
    {"Consistenza_ca", 10, TFonte::AttrFiglio, "Consistenza", "ca", -1},
    {"Consistenza_are", 10, TFonte::AttrFiglio, "Consistenza", "are", -1},
    {"Consistenza_um", 10, TFonte::AttrFiglio, "Consistenza", "um", -1},
    {"Consistenza_valore", 10, TFonte::AttrFiglio, "Consistenza", "valore", -1},
    {"Rendita_catastale", 15, TFonte::Figlio, "RenditaCatastale", "", ElencoFabbricati},
    {"Rendita_catastale_divisa", 5, TFonte::AttrFiglio, "RenditaCatastale", "divisa", ElencoFabbricati},
    {"Rendita_catastale_nota1", 20, TFonte::AttrFiglio, "RenditaCatastale", "nota1", ElencoFabbricati},
    {"Rendita_agraria", 15, TFonte::Figlio, "RenditaAgraria", "", ElencoTerreni},
    {"Rendita_agraria_divisa", 5, TFonte::AttrFiglio, "RenditaAgraria", "divisa", ElencoTerreni},
    {"Rendita_agraria_nota1", 20, TFonte::AttrFiglio, "RenditaAgraria", "nota1", ElencoTerreni},
    {"Rendita_dominicale", 15, TFonte::Figlio, "RenditaDominicale", "", ElencoTerreni},
    {"Rendita_dominicale_divisa", 5, TFonte::AttrFiglio, "RenditaDominicale", "divisa", ElencoTerreni},
    {"Rendita_dominicale_nota1", 20, TFonte::AttrFiglio, "RenditaDominicale", "nota1", ElencoTerreni},
    {"Codice_fiscale", 16, TFonte::FiglioSoggetto, "CF", "", -1},
    {"Denominazione", 60, TFonte::FiglioSoggetto, "denominazione", "", -1},
    {"Sede", 30, TFonte::FiglioSoggetto, "sede", "", -1},
    {"Cognome", 40, TFonte::FiglioSoggetto, "Cognome", "", -1},
    {"Nome", 20, TFonte::FiglioSoggetto, "Nome", "", -1},
    {"Luogo_nascita", 40, TFonte::FiglioSoggetto, "LuogoNascita", "", -1},
    {"Dati_aggiornati_al", 12, TFonte::AttrSoggetto, "", "dati-aggiornati-al", -1},
    {"PF_PG", 1, TFonte::AttrSoggetto, "", "PFPG", -1},
};

// The document's element when it has children and the four header elements. A stored document
// is outside text too: checked for depth and size before a tree is built on it.
QDomElement radiceValida(const QString &Documento, QDomDocument &Doc)
{
    // The reason for a refusal stays here; callers see only a null element. The check has to come
    // before setContent, since parsing is what builds the tree. Doc belongs to the caller, so the
    // tree is still there while the caller walks the returned element.
    QString errore;
    if (Documento.isEmpty() || !VerificaXmlEsterno(Documento, errore) || !Doc.setContent(Documento))
        return {};
    const QDomElement r = Doc.documentElement();
    if (!r.hasChildNodes())
        return {};
    // The paths start below the document element, so WSRBS has to be its child and not the root
    // itself. With these four present, the header reads in LeggiElencoImmobili start from existing
    // elements.
    for (const char *p : {"WSRBS/TRANSAZIONE", "WSRBS/TRANSAZIONE/RECACCOUNT", "WSRBS/TRANSAZIONE/RISPOSTA/Paginazione",
                          "WSRBS/TRANSAZIONE/RISPOSTA/Prodotto"})
        if (ElementoDaPercorso(r, QLatin1String(p)).isNull())
            return {};
    return r;
}

// Calls Funzione with the subject, municipality and property nodes for each property, in document
// order. The children of each list are taken whatever their tag is. A missing list yields a null
// element, whose first child is null too, so that loop simply does not run. A property listed
// under two subjects is visited twice.
template <typename F>
void perOgniImmobile(const QDomElement &Radice, F Funzione)
{
    const QDomElement prodotto = ElementoDaPercorso(Radice, QStringLiteral("WSRBS/TRANSAZIONE/RISPOSTA/Prodotto"));
    for (QDomElement s = prodotto.firstChildElement(QStringLiteral("Soggetti")).firstChildElement(); !s.isNull(); s = s.nextSiblingElement())
        for (QDomElement c = s.firstChildElement(QStringLiteral("elenco-comuni")).firstChildElement(); !c.isNull();
             c = c.nextSiblingElement())
            for (QDomElement i = c.firstChildElement(QStringLiteral("elenco-immobili")).firstChildElement(); !i.isNull();
                 i = i.nextSiblingElement())
                Funzione(s, c, i);
}

// Puts the document's decimal point into the comma form written to the amount columns: "125.50"
// becomes "125,50".
QString importo(const QString &Testo)
{
    return QString(Testo).replace(QLatin1Char('.'), QLatin1Char(','));
}

void informa(const QStringList &Righe)
{
    ViewMessaggio(Righe, QString(), tmInformazione);
}

} // namespace

// Goes down one level per name and takes the first child so called, without trying later siblings
// if the next name is not under it. A missing step ends the walk with a null element, which
// callers test or read as empty text.
QDomElement ElementoDaPercorso(const QDomElement &Radice, const QString &Percorso)
{
    QDomElement e = Radice;
    for (const QString &p : Percorso.split(QLatin1Char('/'))) {
        if (e.isNull())
            break;
        e = e.firstChildElement(p);
    }
    return e;
}

QString TElencoImmobili::Valore(int Riga, const QString &Colonna) const
{
    return ListaImmobili.Valore(Riga, ListaImmobili.IndiceCampo(Colonna)).toString();
}

// Uses the same filter and order as LeggiElencoImmobili, so the names given to a grid are the
// fields that the table of the same kind has.
QStringList ColonneElencoImmobili(int Tipo)
{
    QStringList c;
    for (const auto &col : Colonne)
        if (col.solo < 0 || col.solo == Tipo)
            c << QString::fromUtf8(col.nome);
    return c;
}

// Builds the header data and the rows of one kind. The answer is null both for a document that
// radiceValida refuses and for one without properties of this kind, so a non-null list has at
// least one row.
std::unique_ptr<TElencoImmobili> LeggiElencoImmobili(const QString &Documento, int Tipo)
{
    QDomDocument doc;
    const QDomElement radice = radiceValida(Documento, doc);
    if (radice.isNull())
        return nullptr;
    auto elenco = std::make_unique<TElencoImmobili>();
    const QDomElement t = ElementoDaPercorso(radice, QStringLiteral("WSRBS/TRANSAZIONE"));
    // Keeps date and time to the second: "2023-05-10T09:30:00.000" becomes "2023-05-10 09:30:00".
    // The text is shown to the user as the date of the last cadastral search.
    elenco->Info.Transazione.Data = t.attribute(QStringLiteral("data")).left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
    elenco->Info.TickedId = t.firstChildElement(QStringLiteral("TICKETID")).text();
    const QDomElement conto = t.firstChildElement(QStringLiteral("RECACCOUNT")).firstChildElement(QStringLiteral("CODICE"));
    elenco->Info.RecAccount.Codice = conto.text();
    elenco->Info.RecAccount.Qta = conto.attribute(QStringLiteral("qta"));
    const QDomElement pag = ElementoDaPercorso(t, QStringLiteral("RISPOSTA/Paginazione"));
    // The braces fill the members by position, so these three reads must stay in the order in
    // which the members are declared.
    elenco->Info.Paginazione = {pag.firstChildElement(QStringLiteral("NroPag")).text(),
                                pag.firstChildElement(QStringLiteral("PagCorrente")).text(),
                                pag.firstChildElement(QStringLiteral("NroRigheTot")).text()};
    const QDomElement prod = ElementoDaPercorso(t, QStringLiteral("RISPOSTA/Prodotto"));
    elenco->Info.Prodotto = {prod.attribute(QStringLiteral("cd")), prod.attribute(QStringLiteral("fmt"))};

    // The categories' descriptions, when the reference table is there.
    QHash<QString, QString> categorie;
    if (Tipo == ElencoFabbricati && EsisteTabella(QStringLiteral("tbgen_tabb"), false)) {
        TUniQuery *q = EseguiQuery(QStringLiteral("select key1, descr from tbgen_tabb"));
        // Keys are stored trimmed and in capitals because the lookup below capitalises the row's
        // category code as well.
        if (q)
            for (q->First(); !q->Eof(); q->Next())
                categorie.insert(q->Valore(0).toString().trimmed().toUpper(), q->Valore(1).toString().trimmed());
        ChiudiQuery(q);
    }
    // The chosen columns and the table's fields are collected in one loop, so value n of a row
    // always belongs to field n. The pointers refer to the static table above and stay valid
    // throughout.
    QList<const TColonna *> colonne;
    for (const auto &c : Colonne)
        if (c.solo < 0 || c.solo == Tipo) {
            colonne << &c;
            elenco->ListaImmobili.Campi << TCampoDati{QString::fromUtf8(c.nome), QMetaType::QString, c.larghezza};
        }
    const QString tipo = Tipo == ElencoFabbricati ? QStringLiteral("F") : QStringLiteral("T");
    perOgniImmobile(radice, [&](const QDomElement &s, const QDomElement &c, const QDomElement &i) {
        // The other kind is skipped, and so is a property without the attribute, as an empty text
        // matches neither letter.
        if (i.attribute(QStringLiteral("tipo-catasto")).compare(tipo, Qt::CaseInsensitive) != 0)
            return;
        QVariantList riga;
        // Every column adds a value, even an empty one. Skipping Nessuna would shift the whole row
        // by one, since Elemento_corrispondente is the first column.
        for (const TColonna *col : colonne) {
            const QString el = QString::fromUtf8(col->elemento), at = QString::fromUtf8(col->attributo);
            QString v;
            switch (col->fonte) {
            case TFonte::AttrComune: v = c.attribute(at); break;
            case TFonte::FiglioComune: v = c.firstChildElement(el).text(); break;
            case TFonte::Figlio: v = i.firstChildElement(el).text(); break;
            case TFonte::AttrFiglio: v = i.firstChildElement(el).attribute(at); break;
            case TFonte::FiglioSoggetto: v = s.firstChildElement(el).text(); break;
            case TFonte::AttrSoggetto: v = s.attribute(at); break;
            case TFonte::Nessuna: break;
            }
            // Keeps only the day of a date and time: "2023-05-10T00:00:00" becomes "2023-05-10".
            if (col->fonte == TFonte::AttrSoggetto && at == QLatin1String("dati-aggiornati-al"))
                v = v.left(10);
            riga << v.trimmed();
        }
        if (Tipo == ElencoFabbricati) {
            const int codice = elenco->ListaImmobili.IndiceCampo(QStringLiteral("Categoria_codice"));
            // The reference table's description replaces the document's own; for an unknown code,
            // or when the table is not there, the document's text stays.
            const QString descr = categorie.value(riga[codice].toString().toUpper());
            if (!descr.isEmpty())
                riga[elenco->ListaImmobili.IndiceCampo(QStringLiteral("Categoria_descr"))] = descr;
        }
        elenco->ListaImmobili.Righe << riga;
    });
    if (elenco->ListaImmobili.Righe.isEmpty())
        return nullptr;
    return elenco;
}

// Null stands for no stored list, a refused document, no property of the kind or an exception. The
// exception is shown here, so callers only test the pointer.
std::unique_ptr<TElencoImmobili> GetElencoImmobili(const QString &CodiceFiscale, int Tipo)
{
    try {
        const QString cf = GetCodFiscReale(CodiceFiscale);
        if (!rintraccio::EsisteElenco(cf))
            return nullptr;
        return LeggiElencoImmobili(GetFileXMLElencoImmobili(cf), Tipo);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetElencoImmobili"), QStringLiteral("Codice fiscale: ") + CodiceFiscale);
        return nullptr;
    }
}

// The counts are zeroed first, so a missing or refused list leaves 0 and 0. Here "T" counts as
// land and everything else as a building. The answer says whether the document has a subject at
// all, so it can be true with both counts at 0.
bool GetCountElencoImmobili(const QString &CodiceFiscale, int &Terreni, int &Fabbricati)
{
    Terreni = Fabbricati = 0;
    try {
        const QString cf = GetCodFiscReale(CodiceFiscale);
        if (!rintraccio::EsisteElenco(cf))
            return false;
        QDomDocument doc;
        const QDomElement radice = radiceValida(GetFileXMLElencoImmobili(cf), doc);
        if (radice.isNull())
            return false;
        perOgniImmobile(radice, [&](const QDomElement &, const QDomElement &, const QDomElement &i) {
            if (i.attribute(QStringLiteral("tipo-catasto")).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
                ++Terreni;
            else
                ++Fabbricati;
        });
        return !ElementoDaPercorso(radice, QStringLiteral("WSRBS/TRANSAZIONE/RISPOSTA/Prodotto/Soggetti")).firstChildElement().isNull();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetCountElencoImmobili"), QStringLiteral("Codice fiscale: ") + CodiceFiscale);
        return false;
    }
}

QString GetPercentualePossesso(const QString &Titolo)
{
    // The first "n/m" of the title: other figures in it (a date, a second share) are not part of it.
    static const QRegularExpression quota(QStringLiteral("(\\d+)\\s*/\\s*(\\d+)"));
    const QRegularExpressionMatch m = quota.match(Titolo);
    if (!m.hasMatch())
        return {};
    const TDecimale num = TDecimale::DaTesto(m.captured(1)), den = TDecimale::DaTesto(m.captured(2));
    // A zero numerator gives no percentage, and a zero denominator must not reach the division. An
    // empty answer makes valoriElemento leave the possession columns out.
    if (num.IsZero() || den.IsZero())
        return {};
    // "Proprietà per 1/2" gives 1 * 100 / 2 = 50 and "1000/1000" gives 100. A share above the
    // whole, such as 3/2 with 150, is set to 0.
    TDecimale p = TDecimale::MoltiplicaDividi(num, TDecimale(100), den);
    if (p > TDecimale(100))
        p = TDecimale(0);
    return p.Testo();
}

// Writes into each row the number of the element with the same cadastral data, or "Nuovo" if none
// has it. The comparison is of five trimmed texts, all of which must be equal, so sheet "12" does
// not match "012". Two rows with the same five texts get the same element. False means that the
// elements could not be read.
bool AbbinaElementi(TElencoImmobili &Elenco, const QString &Key1, int IdRes, int Tipo)
{
    const QString tabella = NomeTabellaImmobili(IdRes);
    try {
        if (tabella.isEmpty())
            return false;
        // The fifth part of the key depends on the kind: the sub-unit for buildings, the partita
        // for land. It must stay last in the query and pair with the last entry of the row's key
        // below.
        const QString ultimo = Tipo == ElencoFabbricati ? QStringLiteral("subalterno") : QStringLiteral("partitacat");
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select key2, codicecomu, sezione, foglio, numero, ") + ultimo +
                                             QStringLiteral(" from ") + tabella + QStringLiteral(" where key1 = ? order by key2"),
                                         {Key1});
        if (!q)
            return false;
        QList<std::pair<int, QStringList>> elementi;
        for (q->First(); !q->Eof(); q->Next())
            elementi.append({q->Valore(0).toInt(),
                             {q->Valore(1).toString().trimmed(), q->Valore(2).toString().trimmed(), q->Valore(3).toString().trimmed(),
                              q->Valore(4).toString().trimmed(), q->Valore(5).toString().trimmed()}});
        ChiudiQuery(q);
        const int colonna = Elenco.ListaImmobili.IndiceCampo(QStringLiteral("Elemento_corrispondente"));
        for (int r = 0; r < Elenco.ListaImmobili.NumeroRighe(); ++r) {
            // Same order as the query's columns after key2: municipality, section, sheet, number,
            // then the part that depends on the kind. The lists are compared position by position,
            // so a change to one needs the same change to the other.
            const QStringList chiave = {Elenco.Valore(r, QStringLiteral("Codice_comune")), Elenco.Valore(r, QStringLiteral("Ubicazione_sezione")),
                                        Elenco.Valore(r, QStringLiteral("Foglio")), Elenco.Valore(r, QStringLiteral("Mappale")),
                                        Elenco.Valore(r, Tipo == ElencoFabbricati ? QStringLiteral("Sub") : QStringLiteral("Partita"))};
            QString trovato = QStringLiteral("Nuovo");
            for (const auto &[key2, valori] : elementi)
                if (valori == chiave) {
                    trovato = QString::number(key2);  // the lowest: the elements come in key2 order
                    break;
                }
            Elenco.ListaImmobili.ImpostaValore(r, colonna, trovato);
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaElencoImmobiliConElementoCorrispondente"),
                      {QStringLiteral("Codice fiscale: ") + Key1, QStringLiteral("Nome tabella: ") + tabella});
        return false;
    }
}

namespace {

// The element's columns from a row of the list.
void valoriElemento(const TElencoImmobili &E, int r, bool Terreni, QStringList &Campi, QVariantList &Valori)
{
    const auto v = [&](const char *c) { return E.Valore(r, QString::fromUtf8(c)); };
    // Names and values must grow in step, because the update binds them by position. Both lists
    // are appended to and not cleared, so the caller passes empty ones and may add its own columns
    // afterwards.
    Campi << QStringLiteral("codicecomu") << QStringLiteral("sezione") << QStringLiteral("foglio") << QStringLiteral("numero");
    Valori << v("Codice_comune") << v("Ubicazione_sezione") << v("Foglio") << v("Mappale");
    if (Terreni) {
        Campi << QStringLiteral("partitacat") << QStringLiteral("qualita") << QStringLiteral("valoreagr") << QStringLiteral("valoredom")
              << QStringLiteral("valorevena");
        // The dominicale income goes into both valoredom and valorevena, so after a write the two
        // columns hold the same amount.
        Valori << v("Partita") << v("Categoria") << importo(v("Rendita_agraria")) << importo(v("Rendita_dominicale"))
               << importo(v("Rendita_dominicale"));
    } else {
        Campi << QStringLiteral("indirizzo") << QStringLiteral("subalterno") << QStringLiteral("categoriac") << QStringLiteral("rendita")
              << QStringLiteral("renditair");
        // the cadastre's code ("A02") in the form every reader of the category takes
        const QString categoria = v("Categoria_codice");
        // A code that cannot be converted is kept as the document gives it. The cadastral income
        // fills both rendita and renditair.
        Valori << v("Ubicazione") << v("Sub") << FormaCategoriaCatastale(categoria).value_or(categoria) << importo(v("Rendita_catastale"))
               << importo(v("Rendita_catastale"));
    }
    const QString perc = GetPercentualePossesso(v("Titolarità"));
    // Without a readable share the two possession columns are not named at all, so an update keeps
    // the percentages the element already has.
    if (!perc.isEmpty()) {
        Campi << QStringLiteral("possesso") << QStringLiteral("possesso1_");
        Valori << perc << perc;
    }
}

// Makes "foglio = ?, numero = ?" from the names and binds the values in the same order, with the
// two keys last for the where clause. The names go into the statement as they are, so they must be
// column names fixed in the code; text from the document goes only into the values.
bool aggiorna(const QString &Tabella, const QString &Key1, int Key2, const QStringList &Campi, const QVariantList &Valori)
{
    QStringList set;
    for (const QString &c : Campi)
        set << c + QStringLiteral(" = ?");
    QVariantList v = Valori;
    v << Key1 << Key2;
    return EseguiSQLValori(QStringLiteral("update ") + Tabella + QStringLiteral(" set ") + set.join(QStringLiteral(", ")) +
                               QStringLiteral(" where key1 = ? and key2 = ?"),
                           v);
}

bool esisteElemento(const QString &Tabella, const QString &Key1, int Key2)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select key2 from ") + Tabella + QStringLiteral(" where key1 = ? and key2 = ?"),
                                     {Key1, Key2});
    // A query that fails answers false as well, so the caller treats it like a missing element.
    const bool esiste = q && !q->IsEmpty();
    ChiudiQuery(q);
    return esiste;
}

} // namespace

// Imports the rows ticked by the user: a row paired with an element updates it, any other becomes
// a new element. False covers a refusal by the user, an error and an empty choice; true means that
// at least one row was written and committed. Cambiato tells the caller that the element numbered
// Elemento was among those updated, so its values on screen are out of date.
bool AggiungiDaElencoImmobili(const QString &Key1, int Elemento, int IdRes, bool Terreni, bool &Cambiato)
{
    Cambiato = false;
    const QString tabella = NomeTabellaImmobili(IdRes);
    // Declared outside the try so that the handler can close the wait window too.
    std::unique_ptr<TWaitForm> attesa;
    try {
        const QString cf = GetCodFiscReale(Key1);
        if (!rintraccio::EsisteElenco(cf)) {
            informa({QStringLiteral("Elenco non presente in tabella"), QStringLiteral("Per popolare la tabella elenco terreni/fabbricati,"),
                     QStringLiteral("è necessario effettuare l'operazione di rintraccio immobili"),
                     QStringLiteral("attraverso il menù \"Nuova richiesta\"")});
            return false;
        }
        if (tabella.isEmpty())
            return false;
        const int tipo = Terreni ? ElencoTerreni : ElencoFabbricati;
        auto elenco = GetElencoImmobili(cf, tipo);
        if (!elenco) {
            informa({Terreni ? QStringLiteral("Nessun terreno presente in visura") : QStringLiteral("Nessun fabbricato presente in visura")});
            return false;
        }
        // Has to come before the selection: the dialog shows the pairing, and the loop below reads
        // it back from the chosen rows.
        if (!AbbinaElementi(*elenco, Key1, IdRes, tipo))
            return false;
        auto scelti = ViewSelectForm(Terreni ? QStringLiteral("Aggiungi terreno da elenco visura catastale")
                                             : QStringLiteral("Aggiungi fabbricato da elenco visura catastale"),
                                     QStringLiteral("Ultima visura effettuata il: ") + elenco->Info.Transazione.Data, QString(), {},
                                     elenco->ListaImmobili, {}, true, QString(),
                                     Elemento != 0 ? QStringLiteral("Elemento_corrispondente") : QString(),
                                     Elemento != 0 ? QString::number(Elemento) : QString());
        if (!scelti)
            return false;
        if (ViewQueryMessaggioRighe({Terreni ? QStringLiteral("I terreni non presenti nell'archivio verranno inseriti.")
                                             : QStringLiteral("I fabbricati non presenti nell'archivio verranno inseriti."),
                                     QString(), QStringLiteral("Mentre le informazioni degli elementi già presenti saranno aggiornate."),
                                     QString(), QStringLiteral("Si vuole proseguire?")},
                                    QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
            return false;
        // a building's income tick follows the partnership's legal form, as on the mask
        const QString natura = Terreni ? QString() : NaturaGiuridicaDichiarante(cf).value_or(QString());
        const bool impresa = RedditoFabbricatiNatura(natura) == TRedditoFabbricati::Impresa;
        // Taken only after both dialogs, so the table is not held while the user is deciding.
        TUniTable *lock = LockTabella(tabella, QStringLiteral("Aggiornamento record: ") + Key1, false);
        if (!lock)
            return false;
        attesa = CreateWaitForm(QStringLiteral("Creazione nuovi elementi da elenco visura"));
        // The positions are looked up in the table the dialog returned, which also carries the
        // tick column, and not in the list passed to it.
        const int tick = scelti->IndiceCampo(CampoSelezione), corrispondente = scelti->IndiceCampo(QStringLiteral("Elemento_corrispondente"));
        // Wraps the returned rows so that valoriElemento can read them by column name; its header
        // data stays unset and is not used.
        TElencoImmobili selezione;
        selezione.ListaImmobili = *scelti;
        int contati = 0, ultimo = 0;
        bool ok = false, cambiato = false;
        {
            // All the ticked properties or none.
            TLivelloTransazione livello;
            ok = livello.Iniziato();
            TUniQuery *q = ok ? EseguiQueryValori(QStringLiteral("select max(key2) from ") + tabella + QStringLiteral(" where key1 = ?"), {Key1})
                              : nullptr;
            // Also covers a transaction that did not start, because the query was then skipped and
            // is null.
            ok = q != nullptr;
            // For a declaration without elements max gives a single null, which reads as 0, so the
            // first new element is number 1.
            if (q && !q->IsEmpty())
                ultimo = q->Valore(0).toInt();
            ChiudiQuery(q);
            for (int r = 0; ok && r < scelti->NumeroRighe(); ++r) {
                if (!scelti->Valore(r, tick).toBool())
                    continue;
                // "Nuovo" is not a number and converts to 0, which is what sends the row to the
                // insert branch.
                const int numero = scelti->Valore(r, corrispondente).toString().toInt();
                QStringList campi;
                QVariantList valori;
                valoriElemento(selezione, r, Terreni, campi, valori);
                // The ticks go with the property's data. Business income leaves soggirpef empty
                // and sets soggimpr; otherwise soggirpef is set and soggimpr is not named, so an
                // update leaves it as it was. soggici is set in both cases.
                campi << QStringLiteral("soggirpef") << QStringLiteral("soggici");
                valori << (impresa ? QString() : QStringLiteral("X")) << QStringLiteral("X");
                if (impresa) {
                    campi << QStringLiteral("soggimpr");
                    valori << QStringLiteral("X");
                }
                if (numero != 0) {
                    // The pairing was read before the lock, so the element may have been deleted
                    // since. An SQL update that matches no row is not an error in itself, hence
                    // the separate check; a miss abandons the whole import.
                    if (!esisteElemento(tabella, Key1, numero)) {
                        ViewMessaggio({QStringLiteral("Elemento non trovato in fase di aggiornamento record"),
                                       QStringLiteral("Codice fiscale: ") + Key1, QStringLiteral("Elemento: ") + QString::number(numero)},
                                      QString(), tmErrore);
                        ok = false;
                        break;
                    }
                    if (attesa)
                        attesa->ImpostaRiga(2, QStringLiteral("Aggiornamento elemento: ") + QString::number(numero));
                    ok = aggiorna(tabella, Key1, numero, campi, valori);
                    cambiato = cambiato || numero == Elemento;
                } else {
                    // Numbers go on from the highest one read above, without asking again: with 7
                    // as the highest, two new rows become 8 and 9.
                    ++ultimo;
                    if (attesa)
                        attesa->ImpostaRiga(2, QStringLiteral("Creazione elemento: ") + QString::number(ultimo));
                    const QString id = NuovoIdUnivoco(IdRes, Key1);
                    // Without an identifier the row is not inserted, and the failure ends the
                    // loop.
                    ok = !id.isEmpty();
                    campi << QStringLiteral("key1") << QStringLiteral("key2") << CampoIdUnivoco(IdRes);
                    valori << Key1 << ultimo << id;
                    ok = ok && InsertValoreCampo(tabella, campi, valori);
                }
                contati += ok ? 1 : 0;
            }
            // Reached after a failed row too, but then nothing is committed. The block closes
            // before the unlock, so the transaction level ends while the table is still locked.
            ok = ok && livello.Consolida();
        }
        UnlockTabella(lock);
        FreeWaitForm(attesa);
        if (!ok)
            return false;
        // Handed out only after the commit, so the caller is not told of a change that was not
        // kept.
        Cambiato = cambiato;
        // Nothing was ticked: the user is told, and the answer is false although no error
        // occurred. contati includes updated elements as well as new ones.
        if (contati == 0) {
            informa({QStringLiteral("Nessun elemento selezionato")});
            return false;
        }
        QStringList esito{QStringLiteral("Operazione di importazione completata"), QStringLiteral("Totale elementi aggiunti: ") + QString::number(contati)};
        if (impresa)
            esito << QStringLiteral("I fabbricati sono spuntati \"Reddito d'impresa\": per %1 il reddito dei fabbricati è reddito d'impresa.")
                         .arg(SocietaNatura(natura));
        informa(esito);
        return true;
    } catch (...) {
        FreeWaitForm(attesa);
        ViewEccezione(Terreni ? QStringLiteral("AggiungiTerreniDaElencoImmobili") : QStringLiteral("AggiungiFabbricatiDaElencoImmobili"),
                      {QStringLiteral("Codice fiscale: ") + Key1, QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

// Overwrites one element with the data of the row picked in the grid. The row goes to Key2
// whatever its Elemento_corrispondente says; the pairing only helps the user to find it. Unlike
// the import, the income and IMU ticks are not touched and no element is created.
bool AggiornaDaRintraccioImmobili(const QString &Key1, int Key2, int IdRes, bool Terreni)
{
    try {
        const QString cf = GetCodFiscReale(Key1), tabella = NomeTabellaImmobili(IdRes);
        if (!rintraccio::EsisteElenco(cf)) {
            informa({QStringLiteral("Elenco immobili da visura non presente in tabella"),
                     QStringLiteral("Per popolare la tabella elenco terreni/fabbricati,"),
                     QStringLiteral("è necessario effettuare l'operazione di acquisto elenco immobili,"),
                     QStringLiteral("attraverso il menù \"Nuova richiesta\"")});
            return false;
        }
        const int tipo = Terreni ? ElencoTerreni : ElencoFabbricati;
        auto elenco = GetElencoImmobili(cf, tipo);
        if (!elenco) {
            informa({Terreni ? QStringLiteral("Nessun terreno presente in visura") : QStringLiteral("Nessun fabbricato presente in visura")});
            return false;
        }
        if (tabella.isEmpty() || !AbbinaElementi(*elenco, Key1, IdRes, tipo))
            return false;
        // A reference and not a copy: the row current in the grid is read from it afterwards, and
        // valoriElemento reads the same table through elenco.
        TTabellaDati &dati = elenco->ListaImmobili;
        if (!ViewDBGridFormLarghezzeAuto(dati, ColonneElencoImmobili(tipo), {},
                                         Terreni ? QStringLiteral("Aggiorna terreno da elenco visura catastale")
                                                 : QStringLiteral("Aggiorna fabbricato da elenco visura catastale"),
                                         Key2 != 0 ? QStringLiteral("Elemento_corrispondente") : QString(),
                                         Key2 != 0 ? QString::number(Key2) : QString(), IdRes, QString(), QString(), false,
                                         QStringLiteral("Ultima visura effettuata il: ") + elenco->Info.Transazione.Data))
            return false;
        QStringList campi;
        QVariantList valori;
        valoriElemento(*elenco, dati.RigaCorrente, Terreni, campi, valori);
        TUniTable *lock = LockTabella(tabella, QStringLiteral("Aggiornamento record: ") + Key1, false);
        if (!lock)
            return false;
        // A single statement, so no transaction level is opened here as it is for the import.
        const bool ok = aggiorna(tabella, Key1, Key2, campi, valori);
        UnlockTabella(lock);
        return ok;
    } catch (...) {
        ViewEccezioneTesto(Terreni ? QStringLiteral("AggiornaTerrenoDaRintraccioImmobili")
                                   : QStringLiteral("AggiornaFabbricatoDaRintraccioImmobili"),
                           QString());
        return false;
    }
}

bool rintraccio::EsisteElenco(const QString &CodiceFiscale)
{
    // The leading colons name the global function, which is asked with the code that
    // GetCodFiscReale returns.
    return ::EsisteElencoImmobili(GetCodFiscReale(CodiceFiscale));
}

// Display only, with no lock and no write. AbbinaElementi is not called, so the
// Elemento_corrispondente column appears empty. A missing or refused document gives the same
// message as a list without properties of the kind.
void rintraccio::MostraElencoImmobili(const QString &CodiceFiscale, bool Terreni)
{
    const int tipo = Terreni ? ElencoTerreni : ElencoFabbricati;
    auto elenco = GetElencoImmobili(CodiceFiscale, tipo);
    if (!elenco) {
        informa({Terreni ? QStringLiteral("Nessun terreno presente in visura") : QStringLiteral("Nessun fabbricato presente in visura")});
        return;
    }
    ViewDBGridFormLarghezzeAuto(elenco->ListaImmobili, ColonneElencoImmobili(tipo), {},
                                Terreni ? QStringLiteral("Elenco terreni disponibili da visura catastale")
                                        : QStringLiteral("Elenco fabbricati disponibili da visura catastale"),
                                QString(), QString(), 0, QString(), QString(), false,
                                QStringLiteral("Ultima visura effettuata il: ") + elenco->Info.Transazione.Data);
}
