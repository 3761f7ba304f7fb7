/*
 * Copies the requested municipalities of an XML extract into a work table, as one row for the
 * municipality and one for each of its rates, deductions and documents. CaricaFileXML walks the
 * child elements of the root in document order, skips those whose code was not asked for and sends
 * the rest through aggiungiRiga, which posts a row or gives it up. A TLettore reads the attributes
 * and keeps the last text read, so that the final catch can report where the load stood. A
 * TRigaAttesa owns the progress line for the length of the call. There is no rollback: rows posted
 * before a failure stay in the table.
 */
#include "property/core/aliquoteimu.h"

#include "foundation/core/configurazione/descrittoreedizione.h"

#include "database/core/sql/campi.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/formati/xml.h"

#include <QDate>
#include <QFileInfo>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString NomeTabellaAliquoteImu = QStringLiteral("ici_" EDIZIONE_ANNO "_aliquote_imu");

namespace {

constexpr int RigaAvanzamento = 4;

// The attributes read, the last one remembered for the report of a failure.
class TLettore {
public:
    // A null node reads as an empty text instead of failing, which lets an optional branch of the
    // extract be absent. Ultimo changes once the read has succeeded; if the read throws, it still
    // holds the attribute before.
    QString operator()(const TXMLNodo &Nodo, const QString &Attributo)
    {
        Ultimo = Nodo ? XMLGetNodeAttributeValue(Nodo, Attributo, QString()) : QString();
        return Ultimo;
    }
    // "X" for a yes ("S", any case), else empty.
    QString Flag(const TXMLNodo &Nodo, const QString &Attributo)
    {
        // " s " gives "X", while "N", "SI" or a missing attribute gives an empty text. Ultimo
        // keeps the text as it was read, not the flag.
        return (*this)(Nodo, Attributo).trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ? QStringLiteral("X")
                                                                                                         : QString();
    }
    QString Ultimo;
};

// Line 4 of the wait window, cleared however the load ends.
class TRigaAttesa {
public:
    explicit TRigaAttesa(TWaitForm *Form) : m_form(Form) {}
    ~TRigaAttesa() { Imposta(QString()); }
    // Not copyable, because the destructor of a copy would clear the line while the load is still
    // showing its progress.
    TRigaAttesa(const TRigaAttesa &) = delete;
    TRigaAttesa &operator=(const TRigaAttesa &) = delete;
    void Imposta(const QString &Testo)
    {
        if (m_form)
            m_form->ImpostaRiga(RigaAvanzamento, Testo);
    }

private:
    TWaitForm *m_form;
};

// Appends a row with the columns and posts it; false (the row given up) when a column cannot be written.
bool aggiungiRiga(TDataSet *Tabella, const QStringList &Colonne, const QVariantList &Valori)
{
    // Names and values are paired by position, so a column added to one list of a call needs its
    // value at the same place in the other. The row opened here must end in Post or Cancel before
    // the next Append.
    Tabella->Append();
    if (!SetValoreCampo(Tabella, Colonne, Valori, true)) {
        Tabella->Cancel();
        return false;
    }
    Tabella->Post();
    return true;
}

// Blanks around a code and empty items are dropped: "A001, ,B002" gives "A001" and "B002".
// Duplicates are kept, so a code given twice counts twice in the total shown to the user.
QStringList codiciRichiesti(const QString &Comuni)
{
    QStringList codici;
    for (const QString &c : Comuni.split(u','))
        if (!c.trimmed().isEmpty())
            codici << c.trimmed();
    return codici;
}

} // namespace

// Cuts at the first blank and returns that part as it was written, without reformatting it:
// "15/03/2021 10:20:00" gives "15/03/2021". A date of 1999 gives an empty text, as does one of
// 2051.
QString FiltraDataAliquota(const QString &Testo)
{
    if (Testo.isEmpty())
        return QString();
    const QString data = Testo.section(u' ', 0, 0);
    QDate d;
    if (!LeggiData(data, d) || d.year() < 2000 || d.year() > 2050)
        return QString();
    return data;
}

bool CaricaFileXML(const QString &NomeFile, TDataSet *Tabella, TDataSet *QueryComuni, TWaitForm *WaitForm, const QString &Comuni)
{
    // Declared outside the try block, so that its destructor clears the line on every return.
    // While the catch block shows its report the line still names the municipality reached.
    TRigaAttesa avanzamento(WaitForm);
    if (!QFileInfo::exists(NomeFile)) {
        ViewMessaggio({QStringLiteral("File non trovato: ") + NomeFile}, QString(), tmErrore);
        return false;
    }
    // The reader and the three texts live outside the try block because the catch block prints
    // them.
    TLettore leggi;
    QString codice, comune, provincia;
    try {
        if (!Tabella)
            return false;
        const TXMLDocumento documento = XMLLoadDocument(NomeFile);
        const TXMLNodo radice = documento ? XMLSelectNode(documento, QStringLiteral("/*")) : TXMLNodo();
        if (!radice)
            return false;
        const QStringList richiesti = codiciRichiesti(Comuni);
        const QString totale = QString::number(richiesti.size());
        const QList<TXMLNodo> elementi = XMLSelectNodes(radice, QStringLiteral("*"));
        const QString key1 = QStringLiteral("key1"), key2 = QStringLiteral("key2"), tiporec = QStringLiteral("tiporec");
        int caricati = 0;
        for (int i = 0; i < elementi.size(); ++i) {
            const TXMLNodo &elemento = elementi[i];
            // The code is compared as read, with its case and any blanks around it, while the
            // requested codes have been trimmed.
            codice = leggi(elemento, QStringLiteral("codicecatasto"));
            // Emptied for each element, so that a failed search below, or a report, does not show
            // the names of the municipality before.
            comune.clear();
            provincia.clear();
            if (!richiesti.contains(codice))
                continue;
            // The counter advances on matches, not on elements: with 3 codes asked for, the first
            // match shows "Comune 1 di 3" even if it is the fortieth element.
            avanzamento.Imposta(QStringLiteral("Comune ") + QString::number(++caricati) + QStringLiteral(" di ") + totale);
            // A code not found here, or a null QueryComuni, leaves name and province empty; the
            // rows are written all the same.
            if (QueryComuni && QueryComuni->Locate({key1}, {codice}, true)) {
                comune = QueryComuni->Valore(QStringLiteral("comune")).toString();
                provincia = QueryComuni->Valore(QStringLiteral("prov")).toString();
            }
            // May be null when the element has no such branch; the reader then fills the five
            // statistics columns with empty texts.
            const TXMLNodo statistici = XMLSelectNode(elemento, QStringLiteral("dati/statistici"));
            // key2 is the position among all the elements of the extract, skipped ones included: a
            // municipality that is the fifth element gets 5 even when it is the first one loaded.
            if (!aggiungiRiga(Tabella,
                              {key1, key2, tiporec, QStringLiteral("dataagg"), QStringLiteral("c_minimo"), QStringLiteral("c_delibera"),
                               QStringLiteral("c_stato"), QStringLiteral("c_perrata"), QStringLiteral("c_part"), QStringLiteral("comune"),
                               QStringLiteral("provincia"), QStringLiteral("c_zona"), QStringLiteral("c_superf"),
                               QStringLiteral("c_altitud"), QStringLiteral("c_nabitanti"), QStringLiteral("c_tipo")},
                              {codice, i + 1, QStringLiteral("C"), FiltraDataAliquota(leggi(elemento, QStringLiteral("ultimamodifica"))),
                               leggi(elemento, QStringLiteral("importominimo")), leggi.Flag(elemento, QStringLiteral("hadeliberato")),
                               leggi(elemento, QStringLiteral("stato")), leggi(elemento, QStringLiteral("perrata")),
                               leggi(elemento, QStringLiteral("part")), comune, provincia, leggi(statistici, QStringLiteral("zona")),
                               leggi(statistici, QStringLiteral("superficie")), leggi(statistici, QStringLiteral("altitudine")),
                               leggi(statistici, QStringLiteral("abitanti")), leggi(statistici, QStringLiteral("tipo"))}))
                return false;

            // The path accepts children of any name. A municipality without rates gives an empty
            // list and no "A" row, which is no error.
            const QList<TXMLNodo> aliquote = XMLSelectNodes(elemento, QStringLiteral("aliquote/*"));
            for (int j = 0; j < aliquote.size(); ++j) {
                const TXMLNodo &a = aliquote[j];
                // Here key2 restarts from 1 for each municipality, as it does for deductions and
                // documents, so the same key1 and key2 can occur under several values of tiporec.
                // Name and province are repeated from the municipality's row.
                if (!aggiungiRiga(
                        Tabella,
                        {key1, key2, tiporec, QStringLiteral("comune"), QStringLiteral("provincia"), QStringLiteral("dataagg"),
                         QStringLiteral("dataelimin"), QStringLiteral("a_aliquota"), QStringLiteral("a_descraliq"),
                         QStringLiteral("a_subaliq"), QStringLiteral("a_codaliq"), QStringLiteral("a_ridaliq"),
                         QStringLiteral("a_assim_param"), QStringLiteral("a_assim_opera"), QStringLiteral("a_assim_importo"),
                         QStringLiteral("a_assimilato"), QStringLiteral("a_abit_princ"), QStringLiteral("a_cond_dir")},
                        {codice, j + 1, QStringLiteral("A"), comune, provincia, FiltraDataAliquota(leggi(a, QStringLiteral("ultimamodifica"))),
                         FiltraDataAliquota(leggi(a, QStringLiteral("dataeliminazione"))), leggi(a, QStringLiteral("valore")),
                         leggi(a, QStringLiteral("descrizione")), leggi(a, QStringLiteral("sub")), leggi(a, QStringLiteral("codice")),
                         leggi(a, QStringLiteral("riduzione")), leggi(a, QStringLiteral("par")), leggi(a, QStringLiteral("ope")),
                         leggi(a, QStringLiteral("imp")), leggi.Flag(a, QStringLiteral("assimilato")),
                         leggi.Flag(a, QStringLiteral("abpri")), leggi.Flag(a, QStringLiteral("condir"))}))
                    return false;
            }

            const QList<TXMLNodo> detrazioni = XMLSelectNodes(elemento, QStringLiteral("detrazioni/*"));
            for (int j = 0; j < detrazioni.size(); ++j) {
                const TXMLNodo &d = detrazioni[j];
                // A deduction has its own code in d_coddetraz and, apart from it, the code and
                // sub-code of a rate in d_codaliq and d_subaliq.
                if (!aggiungiRiga(Tabella,
                                  {key1, key2, tiporec, QStringLiteral("comune"), QStringLiteral("provincia"), QStringLiteral("dataagg"),
                                   QStringLiteral("dataelimin"), QStringLiteral("d_detrazione"), QStringLiteral("d_descrdetr"),
                                   QStringLiteral("d_coddetraz"), QStringLiteral("d_subaliq"), QStringLiteral("d_codaliq")},
                                  {codice, j + 1, QStringLiteral("D"), comune, provincia,
                                   FiltraDataAliquota(leggi(d, QStringLiteral("ultimamodifica"))),
                                   FiltraDataAliquota(leggi(d, QStringLiteral("dataeliminazione"))), leggi(d, QStringLiteral("valore")),
                                   leggi(d, QStringLiteral("descrizione")), leggi(d, QStringLiteral("codice")),
                                   leggi(d, QStringLiteral("aliquotasub")), leggi(d, QStringLiteral("aliquotacodice"))}))
                    return false;
            }

            const QList<TXMLNodo> documenti = XMLSelectNodes(elemento, QStringLiteral("documenti/*"));
            for (int j = 0; j < documenti.size(); ++j) {
                const TXMLNodo &p = documenti[j];
                // Document rows leave dataagg unset; their three dates pass through the same
                // filter, so an unusable date is stored as empty and does not stop the load.
                if (!aggiungiRiga(Tabella,
                                  {key1, key2, tiporec, QStringLiteral("comune"), QStringLiteral("provincia"), QStringLiteral("p_stato"),
                                   QStringLiteral("p_tipo"), QStringLiteral("p_ident"), QStringLiteral("p_ndocum"),
                                   QStringLiteral("dataelimin"), QStringLiteral("p_datapub"), QStringLiteral("p_datadoc")},
                                  {codice, j + 1, QStringLiteral("P"), comune, provincia, leggi(p, QStringLiteral("stato")),
                                   leggi(p, QStringLiteral("tipo")), leggi(p, QStringLiteral("id")), leggi(p, QStringLiteral("numero")),
                                   FiltraDataAliquota(leggi(p, QStringLiteral("dataeliminazione"))),
                                   FiltraDataAliquota(leggi(p, QStringLiteral("datapubblicazione"))),
                                   FiltraDataAliquota(leggi(p, QStringLiteral("data")))}))
                    return false;
            }
        }
        // Also reached when no element matched: true means that nothing failed, not that rows were
        // added.
        return true;
    } catch (...) {
        // Catches whatever the XML or table calls throw. The code and names are empty when the
        // failure came before the first element was read.
        ViewEccezione(QStringLiteral("CaricaFileXML"), {QStringLiteral("Codice comune: ") + codice, QStringLiteral("Comune: ") + comune,
                                                         QStringLiteral("Provincia: ") + provincia, QStringLiteral("Valore : ") + leggi.Ultimo});
        return false;
    }
}
