/*
 * Writes and reads a table as an XML recordset: a schema that describes the columns, then one
 * element per row with the values as attributes. The writer works in a fixed order, Apri for the
 * schema, ScriviRiga for each row and Chiudi for the closing tags and the confirmation of the
 * file. The reader, LeggiRecordsetXMLARighe, goes through the file as a stream and hands over
 * first the columns, once, then each row as it is met; LeggiRecordsetXML only collects these in
 * memory. The two sides share the namespaces, the escape for forbidden characters and the type
 * mapping, so datatype and tipoLetto, or testoValore and valoreDaXml, have to change together.
 */
#include "database/core/formati/recordsetxml.h"

#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// The reader compares these URIs and not the prefixes, so a file that binds them to other prefixes
// still reads; the text must match to the letter.
const QString NsS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString NsDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString NsRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString NsZ = QStringLiteral("#RowsetSchema");
// The largest 32-bit signed number, used as "no limit" for memo and binary columns. tipoLetto
// compares it as text and takes a string column of this length for a memo even without rs:long.
const QString MemoMaxLength = QStringLiteral("2147483647");

bool inizioNome(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Stricter than XML itself: a colon is refused, as it would read as a namespace prefix. "rata_2"
// passes, "2rata" and an empty name do not, and the writer then gives the column a substitute
// name.
bool isNomeXML(const QString &nome)
{
    if (nome.isEmpty() || !inizioNome(nome[0]))
        return false;
    for (QChar c : nome)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    return true;
}

// Characters XML 1.0 cannot carry (controls other than tab and line ends, U+FFFE, U+FFFF) travel
// as the escape mark followed by a private-use character standing for them; the mark itself is
// doubled. Other writers show them as private-use characters; this reader gives them back.
constexpr char16_t SegnoEscape = 0xF7FF;
// Added to a control character's code, which is below 0x20, it gives U+F700 to U+F71F, clear of
// the two codes for U+FFFE and U+FFFF and of the mark.
constexpr char16_t BaseEscape = 0xF700;

bool vietatoInXML(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

// Expects a character vietatoInXML has refused. A vertical tab, 0x0B, becomes U+F70B; of the other
// two, U+FFFE becomes U+F7FC and U+FFFF becomes U+F7FD.
char16_t codificaVietato(char16_t c)
{
    return c < 0x20 ? static_cast<char16_t>(BaseEscape + c) : static_cast<char16_t>(c == 0xFFFE ? 0xF7FC : 0xF7FD);
}

QString decodificaTesto(const QString &t)
{
    // Most texts hold no mark and are returned without being rebuilt.
    if (!t.contains(QChar(SegnoEscape)))
        return t;
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // A mark at the very end has nothing after it to decode and is kept as it is.
        if (c != SegnoEscape || i + 1 >= t.size()) {
            r += t[i];
            continue;
        }
        // Mark and follower are consumed together. A doubled mark followed by U+F70B therefore
        // gives one mark and a plain U+F70B, not a vertical tab.
        const char16_t x = t[++i].unicode();
        if (x == SegnoEscape)
            r += QChar(SegnoEscape);
        else if (x == 0xF7FC)
            r += QChar(0xFFFE);
        else if (x == 0xF7FD)
            r += QChar(0xFFFF);
        else
            r += QChar(static_cast<char16_t>(x - BaseEscape));
    }
    return r;
}

// An attribute value between apostrophes. Line ends and tabs are written as character references
// so that they survive attribute normalisation.
QString valoreAttributo(const QString &testo)
{
    QString r;
    r.reserve(testo.size() + 8);
    // Goes by UTF-16 units: the halves of a surrogate pair are not among the forbidden values and
    // pass through one after the other.
    for (QChar c : testo) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '\'': r += QStringLiteral("&apos;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\n': r += QStringLiteral("&#10;"); break;
        case '\r': r += QStringLiteral("&#13;"); break;
        case '\t': r += QStringLiteral("&#9;"); break;
        case SegnoEscape:
            r += QChar(SegnoEscape);
            r += QChar(SegnoEscape);
            break;
        default:
            if (vietatoInXML(c.unicode())) {
                r += QChar(SegnoEscape);
                r += QChar(codificaVietato(c.unicode()));
            } else {
                r += c;
            }
        }
    }
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString attributo(const QString &nome, const QString &valore)
{
    // The leading blank lets callers chain attributes directly after an element name. Only the
    // value is escaped, so the name must already be a valid XML name.
    return QLatin1Char(' ') + nome + QLatin1Char('=') + valoreAttributo(valore);
}

QString datatype(const TCampoDef &c)
{
    int precisione = 0, scala = 0;
    PrecisioneScalaTipoCampo(c.Tipo, precisione, scala);
    switch (c.Tipo) {
    case tcText:
        return attributo(QStringLiteral("dt:type"), QStringLiteral("string")) +
               attributo(QStringLiteral("dt:maxLength"), QString::number(c.Size)) +
               attributo(QStringLiteral("rs:dbtype"), QStringLiteral("str"));
    case tcMemo:
        return attributo(QStringLiteral("dt:type"), QStringLiteral("string")) +
               attributo(QStringLiteral("dt:maxLength"), MemoMaxLength) + attributo(QStringLiteral("rs:long"), QStringLiteral("true"));
    case tcInteger:
        return attributo(QStringLiteral("dt:type"), QStringLiteral("number")) +
               attributo(QStringLiteral("rs:dbtype"), QStringLiteral("currency")) +
               attributo(QStringLiteral("dt:maxLength"), QStringLiteral("8")) +
               attributo(QStringLiteral("rs:precision"), QStringLiteral("19"));
    case tcFloat:
    case tcPercent:
    case tcExtended:
        // These three types differ only in scale and precision, and tipoLetto tells them apart by
        // scale alone: 3 for tcPercent, 5 for tcFloat, 6 for tcExtended. Any other scale would be
        // refused on reading.
        return attributo(QStringLiteral("dt:type"), QStringLiteral("number")) +
               attributo(QStringLiteral("rs:dbtype"), QStringLiteral("numeric")) +
               attributo(QStringLiteral("dt:maxLength"), QStringLiteral("19")) +
               attributo(QStringLiteral("rs:scale"), QString::number(scala)) +
               attributo(QStringLiteral("rs:precision"), QString::number(precisione));
    case tcDate:
        return attributo(QStringLiteral("dt:type"), QStringLiteral("date")) +
               attributo(QStringLiteral("dt:maxLength"), QStringLiteral("6")) +
               attributo(QStringLiteral("rs:scale"), QStringLiteral("0")) +
               attributo(QStringLiteral("rs:precision"), QStringLiteral("10"));
    case tcBinario:
        return attributo(QStringLiteral("dt:type"), QStringLiteral("bin.hex")) +
               attributo(QStringLiteral("dt:maxLength"), MemoMaxLength) + attributo(QStringLiteral("rs:long"), QStringLiteral("true"));
    default:
        // Raised while Apri builds the schema, so a column without a mapping stops the writing
        // before any row.
        throw EFormatoXML(QStringLiteral("Tipo campo non gestito: ") + c.Nome);
    }
}

// Expects a value that is not null: ScriviRiga leaves nulls out before calling it.
QString testoValore(const TCampoDef &c, const QVariant &v)
{
    switch (c.Tipo) {
    case tcInteger:
    case tcFloat:
    case tcPercent:
    case tcExtended: {
        // The exact decimal, rounded to the column's scale; no trailing zeros.
        int precisione = 0, scala = 0;
        PrecisioneScalaTipoCampo(c.Tipo, precisione, scala);
        const std::optional<TDecimale> d = TDecimale::LeggiVariante(v, scala);
        if (!d)
            throw EFormatoXML(QStringLiteral("Valore non numerico per il campo ") + c.Nome + QStringLiteral(": ") + v.toString());
        return d->TestoPunto();
    }
    case tcDate:
        return v.toDate().toString(Qt::ISODate);
    case tcBinario:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

QVariant valoreDaXml(const TCampoDef &c, const QString &t)
{
    bool ok = true;
    QVariant v;
    switch (c.Tipo) {
    case tcInteger:
    case tcFloat:
    case tcPercent:
    case tcExtended: {
        // No scale is passed here, unlike in testoValore: the number is taken as the file gives
        // it.
        const std::optional<TDecimale> d = TDecimale::LeggiTesto(t);
        ok = d.has_value();
        if (ok)
            v = VarianteDaDecimale(*d, c.Tipo == tcInteger);
        break;
    }
    case tcBinario:
        v = QByteArray::fromHex(t.toLatin1());
        break;
    case tcText:
    case tcMemo:
        // Returns at once, since every string is acceptable here; the check on ok below concerns
        // numbers and dates.
        return decodificaTesto(t);
    case tcDate: {
        // Only the date part counts: "2023-05-17T00:00:00" is cut to "2023-05-17".
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        ok = d.isValid();
        v = d;
        break;
    }
    default:
        return t;
    }
    if (!ok)
        throw EFormatoXML(QStringLiteral("Valore non valido per il campo ") + c.Nome + QStringLiteral(": ") + TestoEsternoPerMessaggio(t));
    return v;
}

} // namespace

// The writer's state between calls. NomiXML runs index by index with Campi and holds the attribute
// names that schema and rows must both use. Text goes out as UTF-8, which XML assumes when, as
// here, there is no declaration.
struct TScrittoreRecordsetXML::TDati {
    TFileScritto File;
    TListaCampiDef Campi;
    QStringList NomiXML;
    explicit TDati(const QString &nome) : File(nome) {}
    void Scrivi(const QString &testo) { File.Scrivi(testo.toUtf8()); }
};

// Prepares the names without opening the file; Apri does that. The counter moves only on names XML
// does not accept: "2rata", "totale", "%" become "c0", "totale", "c1".
TScrittoreRecordsetXML::TScrittoreRecordsetXML(const QString &NomeFile, const TListaCampiDef &Campi)
    : d(std::make_unique<TDati>(NomeFile))
{
    d->Campi = Campi;
    int invalidi = 0;
    for (const TCampoDef &c : Campi)
        d->NomiXML << (isNomeXML(c.Nome) ? c.Nome : QStringLiteral("c") + QString::number(invalidi++));
}

// Defined here, where TDati is complete, because destroying it through d needs the full type.
TScrittoreRecordsetXML::~TScrittoreRecordsetXML() = default;

// Must come before the first row, and once: it leaves the rs:data element open for ScriviRiga to
// fill and Chiudi to close.
void TScrittoreRecordsetXML::Apri()
{
    d->File.Apri();
    QString t = QStringLiteral("<xml") + attributo(QStringLiteral("xmlns:s"), NsS) + attributo(QStringLiteral("xmlns:dt"), NsDt) +
                attributo(QStringLiteral("xmlns:rs"), NsRs) + attributo(QStringLiteral("xmlns:z"), NsZ) + QStringLiteral(">\n");
    t += QStringLiteral("  <s:Schema id='RowsetSchema'>\n");
    t += QStringLiteral("    <s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n");
    for (qsizetype i = 0; i < d->Campi.size(); ++i) {
        const TCampoDef &c = d->Campi[i];
        t += QStringLiteral("      <s:AttributeType") + attributo(QStringLiteral("name"), d->NomiXML[i]);
        // The real name is written only where a substitute stands in its place; the reader prefers
        // it when present.
        if (d->NomiXML[i] != c.Nome)
            t += attributo(QStringLiteral("rs:name"), c.Nome);
        t += attributo(QStringLiteral("rs:number"), QString::number(i + 1)) +
             QStringLiteral(" rs:nullable='true' rs:writeunknown='true'>\n");
        t += QStringLiteral("        <s:datatype") + datatype(c) + QStringLiteral("/>\n");
        t += QStringLiteral("      </s:AttributeType>\n");
    }
    t += QStringLiteral("      <s:extends type='rs:rowbase'/>\n    </s:ElementType>\n  </s:Schema>\n  <rs:data>\n");
    d->Scrivi(t);
}

void TScrittoreRecordsetXML::ScriviRiga(const QVariantList &Valori)
{
    QString t = QStringLiteral("    <z:row");
    // A null is written by leaving its attribute out, and the reader gives null for an absent one:
    // the values 1, null, "x" for columns a, b, c give a='1' c='x'. A list shorter than the
    // columns counts as null for the rest, and values beyond the columns are ignored. A row of
    // nulls is still written, so the number of rows is kept.
    for (qsizetype i = 0; i < d->Campi.size() && i < Valori.size(); ++i)
        if (!Valori[i].isNull())
            t += attributo(d->NomiXML[i], testoValore(d->Campi[i], Valori[i]));
    d->Scrivi(t + QStringLiteral("/>\n"));
}

// Comes last, after the rows. It is the only place that confirms the file, so a writing that stops
// earlier remains unconfirmed.
void TScrittoreRecordsetXML::Chiudi()
{
    d->Scrivi(QStringLiteral("  </rs:data>\n</xml>\n"));
    d->File.Conferma();
}

namespace {

// The column type by the reading map; false when it is refused.
bool tipoLetto(const QXmlStreamAttributes &a, TCampoDef &c, TTipoRifiutato &r)
{
    const QString tipo = a.value(NsDt, QStringLiteral("type")).toString();
    const QString dbtype = a.value(NsRs, QStringLiteral("dbtype")).toString();
    const QString maxLength = a.value(NsDt, QStringLiteral("maxLength")).toString();
    const int scala = a.value(NsRs, QStringLiteral("scale")).toInt();
    // Filled before any decision, so that a refusal can name the column, its type, precision and
    // length. It is overwritten for each column even when accepted, so it means something only
    // when the reading returns false.
    r = {c.Nome, dbtype.isEmpty() ? tipo : tipo + QLatin1Char('/') + dbtype, a.value(NsRs, QStringLiteral("precision")).toInt(),
         maxLength.toInt()};
    // A missing dt:type is accepted when rs:dbtype says string.
    if (tipo == QLatin1String("string") || (tipo.isEmpty() && (dbtype == QLatin1String("str") || dbtype == QLatin1String("wstr")))) {
        const bool lungo = a.value(NsRs, QStringLiteral("long")) == QLatin1String("true") || maxLength == MemoMaxLength;
        c.Tipo = lungo ? tcMemo : tcText;
        c.Size = lungo ? 0 : maxLength.toInt();
        // A text column needs a length: "40" gives a text of 40, while a missing, zero or
        // unreadable length is refused. A memo needs none.
        return lungo || c.Size > 0;
    }
    if (tipo == QLatin1String("number") && dbtype == QLatin1String("currency")) {
        c.Tipo = tcInteger;
        return true;
    }
    if (tipo == QLatin1String("number") && dbtype == QLatin1String("numeric")) {
        // A scale of 2, for example, matches no column type and is refused rather than rounded; a
        // missing scale reads as 0 and is refused too.
        c.Tipo = scala == 3 ? tcPercent : scala == 5 ? tcFloat : scala == 6 ? tcExtended : tcUnknown;
        return c.Tipo != tcUnknown;
    }
    if (tipo == QLatin1String("date")) {
        c.Tipo = tcDate;
        return true;
    }
    if (tipo == QLatin1String("bin.hex")) {
        c.Tipo = tcBinario;
        return true;
    }
    return false;
}

} // namespace

// Starts from an empty Recordset. After an exception it may hold the rows read up to that point,
// so the caller should not take them for the whole file.
bool LeggiRecordsetXML(const QString &NomeFile, TRecordsetXML &Recordset, TTipoRifiutato &Rifiutato)
{
    Recordset = {};
    return LeggiRecordsetXMLARighe(
        NomeFile, Rifiutato, [&](const TListaCampiDef &Campi) { Recordset.Campi = Campi; },
        [&](QVariantList &&Riga) { Recordset.Righe.push_back(std::move(Riga)); });
}

// Ends in one of three ways: true when all was read, false when a column type was refused, with
// Rifiutato filled and neither callback called, or EFormatoXML for a file that cannot be read as a
// recordset. An exception can come after rows were handed over, so the receiver must be able to
// undo them.
bool LeggiRecordsetXMLARighe(const QString &NomeFile, TTipoRifiutato &Rifiutato,
                             const std::function<void(const TListaCampiDef &)> &Schema,
                             const std::function<void(QVariantList &&)> &Riga)
{
    TRecordsetXML Recordset;
    bool schemaDato = false;
    // Gives the columns at most once, and not while there are none. The flag also closes the
    // schema: later columns are an error, as rows may already have been delivered with the earlier
    // ones.
    const auto daiSchema = [&] {
        if (!schemaDato && !Recordset.Campi.isEmpty()) {
            schemaDato = true;
            Schema(Recordset.Campi);
        }
    };
    QFile f(NomeFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EFormatoXML(QStringLiteral("Impossibile aprire il file: ") + NomeFile);
    if (f.size() > DimensioneMassimaRecordsetXML)
        throw EFormatoXML(QStringLiteral("File troppo grande (massimo ") + QString::number(DimensioneMassimaRecordsetXML) +
                          QStringLiteral(" byte): ") + NomeFile);
    QXmlStreamReader x(&f);
    // rows are attributes of one element each: the count of nodes grows with the file, not the depth
    TControlloXml controllo({.Nodi = std::numeric_limits<qint64>::max()});
    // Rows are matched by XML name, case included, while duplicates among the real names are
    // sought without regard to case.
    QHash<QString, int> colonne;  // XML attribute name -> column
    QSet<QString> nomi;           // the columns' names, lower case
    bool schema = false, dati = false;
    // Always throws, and the code after its calls relies on that: the column lookup below, for
    // one, would otherwise use an iterator past the end.
    auto errore = [&](const QString &testo) {
        throw EFormatoXML(testo + QStringLiteral(" (riga ") + QString::number(x.lineNumber()) + QStringLiteral("): ") + NomeFile);
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!controllo.Controlla(x))
            break;
        if (!x.isStartElement())
            continue;
        // Both are views into the reader and hold only until the next token is read.
        const QStringView ns = x.namespaceUri();
        const QStringView nome = x.name();
        if (ns == NsS && nome == QLatin1String("Schema")) {
            schema = true;
        } else if (ns == NsS && nome == QLatin1String("AttributeType")) {
            const QXmlStreamAttributes a = x.attributes();
            TCampoDef c;
            const QString nomeXML = a.value(QStringLiteral("name")).toString();
            c.Nome = a.hasAttribute(NsRs, QStringLiteral("name")) ? a.value(NsRs, QStringLiteral("name")).toString() : nomeXML;
            if (nomeXML.isEmpty())
                errore(QStringLiteral("Colonna senza nome"));
            if (schemaDato)
                errore(QStringLiteral("Colonna dopo i dati del recordset"));
            // The type sits in the "s:datatype" child (or, in some writers, on the column itself).
            QXmlStreamAttributes tipo = a;
            // walked token by token, so that the limits see every element
            for (int livello = 1; livello > 0 && !x.atEnd();) {
                x.readNext();
                if (!controllo.Controlla(x))
                    break;
                if (x.isStartElement()) {
                    ++livello;
                    if (x.namespaceUri() == NsS && x.name() == QLatin1String("datatype"))
                        tipo = x.attributes();
                } else if (x.isEndElement()) {
                    --livello;
                }
            }
            if (x.hasError())
                break;
            if (!tipoLetto(tipo, c, Rifiutato))
                return false;
            // Without this a repeated XML name would redirect its values to the later column.
            // "Codice" and "codice" also count as the same column.
            if (colonne.contains(nomeXML) || nomi.contains(c.Nome.toLower()))
                errore(QStringLiteral("Colonna indicata due volte: ") + TestoEsternoPerMessaggio(c.Nome));
            nomi.insert(c.Nome.toLower());
            colonne.insert(nomeXML, static_cast<int>(Recordset.Campi.size()));
            Recordset.Campi << c;
        } else if (ns == NsRs && nome == QLatin1String("data")) {
            dati = true;
            daiSchema();
        } else if (ns == NsZ && nome == QLatin1String("row") && dati) {
            if (!schemaDato)
                errore(QStringLiteral("Riga prima dello schema del recordset"));
            // Begins with a null for each column, so attributes missing from the row leave null in
            // their place.
            QVariantList riga(Recordset.Campi.size());
            for (const QXmlStreamAttribute &a : x.attributes()) {
                // Column values carry no prefix; attributes belonging to a namespace are passed
                // over, not reported as unknown columns.
                if (!a.namespaceUri().isEmpty())
                    continue;
                const auto it = colonne.constFind(a.name().toString());
                if (it == colonne.cend())
                    errore(QStringLiteral("Colonna sconosciuta ") + TestoEsternoPerMessaggio(a.name()));
                try {
                    riga[it.value()] = valoreDaXml(Recordset.Campi[it.value()], a.value().toString());
                } catch (const EFormatoXML &e) {
                    errore(e.Messaggio());  // with the line where the value sits
                }
            }
            Riga(std::move(riga));
        }
    }
    // A malformed or truncated document ends the loop and is reported here, possibly after good
    // rows were already delivered.
    if (x.hasError())
        errore(x.errorString());
    if (!schema || Recordset.Campi.isEmpty())
        errore(QStringLiteral("Schema del recordset non trovato"));
    // A file with a schema but no rs:data element still delivers its columns, with no rows; after
    // a normal reading this call does nothing.
    daiSchema();
    return true;
}
