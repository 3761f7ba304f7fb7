/*
 * Loads XML with libxml2 from a file or a text, and reads node texts and attributes by XPath. A
 * loaded tree belongs to a shared pointer that travels inside each node, so a node found by a
 * query keeps its whole document alive even after the document object is gone. The queries go
 * through seleziona, which throws when an expression cannot be evaluated. The load, select and get
 * functions catch exceptions, report them through ViewEccezioneTesto and return an empty result,
 * so a caller sees a failure as an empty node, list or text.
 */
#include "foundation/core/xml.h"

#include "foundation/core/eccezioni.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

// Builds nodes of a document; the only code that touches their inside.
class TXMLAccesso {
public:
    // A null node gives an empty TXMLNodo, which does not hold the document either.
    static TXMLNodo Nodo(const std::shared_ptr<xmlDoc> &doc, xmlNode *nodo)
    {
        TXMLNodo n;
        if (nodo) {
            n.m_doc = doc;
            n.m_nodo = nodo;
        }
        return n;
    }
    static xmlNode *Interno(const TXMLNodo &n) { return n.m_nodo; }
    static const std::shared_ptr<xmlDoc> &Documento(const TXMLNodo &n) { return n.m_doc; }
};

namespace {

// No DTD, no entity substitution, no network; errors are collected instead of printed.
const int opzioniLettura = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Copies the UTF-8 text, so the caller may free the source afterwards; null gives an empty text.
QString daXml(const xmlChar *testo)
{
    return testo ? QString::fromUtf8(reinterpret_cast<const char *>(testo)) : QString();
}

// The message of the last libxml2 error of a parse.
QString erroreParser(xmlParserCtxtPtr ctx)
{
    const xmlError *e = ctx ? xmlCtxtGetLastError(ctx) : nullptr;
    if (!e || !e->message)
        return QStringLiteral("Documento XML non valido");
    return QString::fromUtf8(e->message).trimmed() + QStringLiteral(" (riga ") + QString::number(e->line) +
           QLatin1Char(')');
}

// Takes ownership of doc: the last node or document to go frees the tree, so a raw pointer must
// pass through here only once. The cast relies on xmlDoc and xmlNode having the same leading
// fields, which lets the document serve as the starting node of a query.
TXMLDocumento documento(xmlDocPtr doc)
{
    std::shared_ptr<xmlDoc> condiviso(doc, xmlFreeDoc);
    return TXMLAccesso::Nodo(condiviso, reinterpret_cast<xmlNode *>(doc));
}

struct TLiberaContesto {
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

// Collects the XPath error of one evaluation.
QString erroreXPath;
// Keeps the first message of an evaluation; seleziona must empty the shared text beforehand, or an
// old message would stay.
void raccogliErrore(void *, xmlErrorPtr e)
{
    if (e && e->message && erroreXPath.isEmpty())
        erroreXPath = QString::fromUtf8(e->message).trimmed();
}

// An empty node gives an empty list without evaluating the path. With soloPrimo the whole
// expression is still evaluated, but only the first node is wrapped.
QList<TXMLNodo> seleziona(const TXMLNodo &nodo, const QString &percorso, bool soloPrimo)
{
    QList<TXMLNodo> risultato;
    xmlNode *interno = TXMLAccesso::Interno(nodo);
    if (!interno)
        return risultato;
    const auto &doc = TXMLAccesso::Documento(nodo);
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> ctx(xmlXPathNewContext(doc.get()), xmlXPathFreeContext);
    if (!ctx)
        throw EEccezione(QStringLiteral("Memoria insufficiente"));
    // Relative paths start from this node; a path that begins with "/" still starts from the
    // document root.
    ctx->node = interno;
    erroreXPath.clear();
    ctx->error = raccogliErrore;
    const QByteArray espressione = percorso.toUtf8();
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> esito(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(espressione.constData()), ctx.get()), xmlXPathFreeObject);
    if (!esito)
        throw EEccezione(QStringLiteral("Espressione XPath non valida: ") + erroreXPath);
    // An expression such as count(x) gives a number instead of nodes: it counts as no match, not
    // as an error.
    if (esito->type != XPATH_NODESET || !esito->nodesetval)
        return risultato;
    for (int i = 0; i < esito->nodesetval->nodeNr; ++i) {
        risultato << TXMLAccesso::Nodo(doc, esito->nodesetval->nodeTab[i]);
        if (soloPrimo)
            break;
    }
    return risultato;
}

// The type test is needed because xmlIsBlankNode also accepts blank CDATA, which counts as content
// here.
bool soloSpazi(const xmlNode *n)
{
    return n->type == XML_TEXT_NODE && xmlIsBlankNode(n);
}

// The children that count: blank text between elements is layout, not content.
QList<xmlNode *> figli(xmlNode *n)
{
    QList<xmlNode *> elenco;
    for (xmlNode *f = n->children; f; f = f->next)
        if (!soloSpazi(f))
            elenco << f;
    return elenco;
}

} // namespace

QString TXMLNodo::Nome() const
{
    // The document node passes as a plain xmlNode, but it is no element and so has no name to
    // give.
    if (!m_nodo || m_nodo->type == XML_DOCUMENT_NODE)
        return {};
    return daXml(m_nodo->name);
}

QString TXMLNodo::Testo() const
{
    if (!m_nodo)
        return {};
    // The content joins the text of all descendants in a newly allocated buffer, so it is copied
    // first and then freed.
    xmlChar *testo = xmlNodeGetContent(m_nodo);
    const QString t = daXml(testo);
    xmlFree(testo);
    return t;
}

TXMLDocumento XMLLoadDocument(const QString &NomeFile)
{
    try {
        std::unique_ptr<xmlParserCtxt, TLiberaContesto> ctx(xmlNewParserCtxt());
        if (!ctx)
            throw EEccezione(QStringLiteral("Memoria insufficiente"));
        xmlDocPtr doc = xmlCtxtReadFile(ctx.get(), QFile::encodeName(NomeFile).constData(), nullptr, opzioniLettura);
        // The error belongs to the context, so its text is built while ctx is still alive.
        if (!doc)
            throw EEccezione(erroreParser(ctx.get()));
        return documento(doc);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLLoadDocument"), QStringLiteral("Nome file: ") + NomeFile);
        return {};
    }
}

TXMLDocumento XMLLoadData(const QString &Testo)
{
    try {
        std::unique_ptr<xmlParserCtxt, TLiberaContesto> ctx(xmlNewParserCtxt());
        if (!ctx)
            throw EEccezione(QStringLiteral("Memoria insufficiente"));
        // The text is already decoded: its bytes are UTF-8 whatever the declaration says.
        const QByteArray dati = Testo.toUtf8();
        xmlDocPtr doc = xmlCtxtReadMemory(ctx.get(), dati.constData(), int(dati.size()), nullptr, "UTF-8", opzioniLettura);
        if (!doc)
            throw EEccezione(erroreParser(ctx.get()));
        return documento(doc);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLLoadData"), QString());
        return {};
    }
}

TXMLNodo XMLSelectNode(const TXMLNodo &Nodo, const QString &NodePath)
{
    try {
        // No match gives an empty node silently; only an expression that fails is reported.
        return seleziona(Nodo, NodePath, true).value(0);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLSelectNode"), QStringLiteral("NodePath: ") + NodePath);
        return {};
    }
}

QList<TXMLNodo> XMLSelectNodes(const TXMLNodo &Nodo, const QString &NodePath)
{
    try {
        return seleziona(Nodo, NodePath, false);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLSelectNodes"), QStringLiteral("NodePath: ") + NodePath);
        return {};
    }
}

// Reads the text of an element that holds only text. A missing node, an empty element or one with
// child elements gives an empty text; Predefinito is used only when the text node exists with null
// content.
QString XMLGetNodeValue(const TXMLNodo &Nodo, const QString &NodePath, const QString &Predefinito)
{
    try {
        const TXMLNodo trovato = XMLSelectNode(Nodo, NodePath);
        xmlNode *n = TXMLAccesso::Interno(trovato);
        if (!n || n->type != XML_ELEMENT_NODE)
            return {};
        // With blank text dropped, <a>12</a> has one child and gives "12", while <a>x<b/></a> has
        // two and gives an empty text.
        const QList<xmlNode *> contenuto = figli(n);
        if (contenuto.size() == 1 && contenuto[0]->type == XML_TEXT_NODE)
            return contenuto[0]->content ? daXml(contenuto[0]->content) : Predefinito;
        // For CDATA the first child decides alone, and whatever follows it is ignored.
        if (!contenuto.isEmpty() && contenuto[0]->type == XML_CDATA_SECTION_NODE)
            return contenuto[0]->content ? daXml(contenuto[0]->content) : Predefinito;
        return {};
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLGetNodeValue"), QStringLiteral("NodePath: ") + NodePath);
        return {};
    }
}

QString XMLGetNodeAttributeValue(const TXMLNodo &Nodo, const QString &Attributo, const QString &Predefinito)
{
    try {
        xmlNode *n = TXMLAccesso::Interno(Nodo);
        if (!n || n->type != XML_ELEMENT_NODE)
            return {};
        const QByteArray nome = Attributo.toUtf8();
        const auto *chiave = reinterpret_cast<const xmlChar *>(nome.constData());
        // Tells a missing attribute, which gives an empty text, from one whose value cannot be
        // obtained, which gives Predefinito. An attribute written as x="" is present and gives its
        // own empty value.
        if (!xmlHasProp(n, chiave))
            return {};
        xmlChar *valore = xmlGetProp(n, chiave);
        const QString t = valore ? daXml(valore) : Predefinito;
        xmlFree(valore);
        return t;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLGetNodeAttributeValue"), QStringLiteral("Attributo: ") + Attributo);
        return {};
    }
}

QString XMLGetNodeAttributeValue2(const TXMLNodo &Nodo, const QString &NodePath, const QString &Attributo,
                                  const QString &Predefinito)
{
    try {
        // When the path finds nothing, the empty node passes on and the result is an empty text,
        // not Predefinito.
        return XMLGetNodeAttributeValue(XMLSelectNode(Nodo, NodePath), Attributo, Predefinito);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLGetNodeAttributeValue2"), QStringLiteral("Attributo: ") + Attributo);
        return {};
    }
}
