#include "foundation/core/formati/xml.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/operazionifile.h"

#include <QHash>

#include <QFile>

#include "foundation/core/sistema/funzionixml.h"

#include <libxml/xpathInternals.h>

// Builds nodes of a document; the only code that touches their inside.
class TXMLAccesso {
public:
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

// Characters that the entity references of a document may add to its text, all of them
// together: entities that expand into entities would otherwise give gigabytes from a few
// kilobytes when the text is read.
class TMisuraEntita {
public:
    explicit TMisuraEntita(xmlDoc *doc) : m_doc(doc) {}

    // The characters the nodes of the list give, their entities expanded; stops counting past the
    // limit.
    qint64 Lista(xmlNode *n)
    {
        qint64 totale = 0;
        for (; n && totale <= LimiteEspansioneEntitaXML; n = n->next)
            totale += Nodo(n);
        return totale;
    }
    qint64 Espansione() const { return m_espansione; }

private:
    qint64 Nodo(xmlNode *n)
    {
        switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            return n->content ? Xml().xmlStrlen(n->content) : 0;
        case XML_ENTITY_REF_NODE: {
            const qint64 testo = Entita(Xml().xmlGetDocEntity(m_doc, n->name));
            m_espansione += testo;
            return testo;
        }
        case XML_ELEMENT_NODE: {
            qint64 totale = Lista(n->children);
            for (xmlAttr *a = n->properties; a; a = a->next)
                Lista(a->children);  // read on their own, only their references count
            return totale;
        }
        default:
            return 0;
        }
    }

    // The text of an entity, computed once; an entity that contains itself gives nothing more.
    qint64 Entita(xmlEntity *e)
    {
        if (!e)
            return 0;
        const auto trovata = m_misure.constFind(e);
        if (trovata != m_misure.cend())
            return *trovata;
        m_misure.insert(e, 0);
        const qint64 prima = m_espansione;
        const qint64 testo = qMin(Lista(e->children), LimiteEspansioneEntitaXML + 1);
        m_espansione = prima;  // counted where the entity is used, once per use
        m_misure.insert(e, testo);
        return testo;
    }

    xmlDoc *m_doc;
    QHash<xmlEntity *, qint64> m_misure;
    qint64 m_espansione = 0;
};

QString daXml(const xmlChar *testo)
{
    return testo ? QString::fromUtf8(reinterpret_cast<const char *>(testo)) : QString();
}

// The message of the last libxml2 error of a parse.
QString erroreParser(xmlParserCtxtPtr ctx)
{
    const xmlError *e = ctx ? Xml().xmlCtxtGetLastError(ctx) : nullptr;
    if (!e || !e->message)
        return QStringLiteral("Documento XML non valido");
    return QString::fromUtf8(e->message).trimmed() + QStringLiteral(" (riga ") + QString::number(e->line) +
           QLatin1Char(')');
}

TXMLDocumento documento(xmlDocPtr doc)
{
    std::shared_ptr<xmlDoc> condiviso(doc, Xml().xmlFreeDoc);
    return TXMLAccesso::Nodo(condiviso, reinterpret_cast<xmlNode *>(doc));
}

struct TLiberaContesto {
    void operator()(xmlParserCtxt *c) const { Xml().xmlFreeParserCtxt(c); }
};

// Collects the XPath error of one evaluation.
QString erroreXPath;
void raccogliErrore(void *, xmlErrorPtr e)
{
    if (e && e->message && erroreXPath.isEmpty())
        erroreXPath = QString::fromUtf8(e->message).trimmed();
}

QList<TXMLNodo> seleziona(const TXMLNodo &nodo, const QString &percorso, bool soloPrimo)
{
    QList<TXMLNodo> risultato;
    xmlNode *interno = TXMLAccesso::Interno(nodo);
    if (!interno)
        return risultato;
    const auto &doc = TXMLAccesso::Documento(nodo);
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> ctx(Xml().xmlXPathNewContext(doc.get()), Xml().xmlXPathFreeContext);
    if (!ctx)
        throw EEccezione(QStringLiteral("Memoria insufficiente"));
    ctx->node = interno;
    erroreXPath.clear();
    ctx->error = raccogliErrore;
    const QByteArray espressione = percorso.toUtf8();
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> esito(
        Xml().xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(espressione.constData()), ctx.get()), Xml().xmlXPathFreeObject);
    if (!esito)
        throw EEccezione(QStringLiteral("Espressione XPath non valida: ") + erroreXPath);
    if (esito->type != XPATH_NODESET || !esito->nodesetval)
        return risultato;
    for (int i = 0; i < esito->nodesetval->nodeNr; ++i) {
        risultato << TXMLAccesso::Nodo(doc, esito->nodesetval->nodeTab[i]);
        if (soloPrimo)
            break;
    }
    return risultato;
}

bool soloSpazi(const xmlNode *n)
{
    return n->type == XML_TEXT_NODE && Xml().xmlIsBlankNode(n);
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
    if (!m_nodo || m_nodo->type == XML_DOCUMENT_NODE)
        return {};
    return daXml(m_nodo->name);
}

QString TXMLNodo::Testo() const
{
    if (!m_nodo)
        return {};
    xmlChar *testo = Xml().xmlNodeGetContent(m_nodo);
    const QString t = daXml(testo);
    (*Xml().xmlFree)(testo);
    return t;
}

namespace {

// Parses bytes without touching the network; refuses a document whose entity references would
// grow its text past the limit.
TXMLDocumento leggiDocumento(const QByteArray &dati, const char *codifica)
{
    std::unique_ptr<xmlParserCtxt, TLiberaContesto> ctx(Xml().xmlNewParserCtxt());
    if (!ctx)
        throw EEccezione(QStringLiteral("Memoria insufficiente"));
    xmlDocPtr doc = Xml().xmlCtxtReadMemory(ctx.get(), dati.constData(), int(dati.size()), nullptr, codifica, opzioniLettura);
    if (!doc)
        throw EEccezione(erroreParser(ctx.get()));
    TXMLDocumento risultato = documento(doc);
    TMisuraEntita misura(doc);
    misura.Lista(doc->children);
    if (misura.Espansione() > LimiteEspansioneEntitaXML)
        throw EEccezione(QStringLiteral("Documento XML rifiutato: le entità ne espandono il testo oltre ") +
                         QString::number(LimiteEspansioneEntitaXML) + QStringLiteral(" caratteri"));
    return risultato;
}

} // namespace

TXMLDocumento XMLLoadDocument(const QString &NomeFile)
{
    try {
        // Read here, from the file system only: a name such as "http://..." is not an address.
        return leggiDocumento(LeggiFileRegolare(NomeFile, LunghezzaMassimaDocumentoXML), nullptr);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLLoadDocument"), QStringLiteral("Nome file: ") + NomeFile);
        return {};
    }
}

TXMLDocumento XMLLoadData(const QString &Testo)
{
    try {
        // The text is already decoded: its bytes are UTF-8 whatever the declaration says.
        return leggiDocumento(Testo.toUtf8(), "UTF-8");
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLLoadData"), QString());
        return {};
    }
}

TXMLNodo XMLSelectNode(const TXMLNodo &Nodo, const QString &NodePath)
{
    try {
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

QString XMLGetNodeValue(const TXMLNodo &Nodo, const QString &NodePath, const QString &Predefinito)
{
    try {
        const TXMLNodo trovato = XMLSelectNode(Nodo, NodePath);
        xmlNode *n = TXMLAccesso::Interno(trovato);
        if (!n || n->type != XML_ELEMENT_NODE)
            return {};
        const QList<xmlNode *> contenuto = figli(n);
        if (contenuto.size() == 1 && contenuto[0]->type == XML_TEXT_NODE)
            return contenuto[0]->content ? daXml(contenuto[0]->content) : Predefinito;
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
        if (!Xml().xmlHasProp(n, chiave))
            return {};
        xmlChar *valore = Xml().xmlGetProp(n, chiave);
        const QString t = valore ? daXml(valore) : Predefinito;
        (*Xml().xmlFree)(valore);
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
        return XMLGetNodeAttributeValue(XMLSelectNode(Nodo, NodePath), Attributo, Predefinito);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("XMLGetNodeAttributeValue2"), QStringLiteral("Attributo: ") + Attributo);
        return {};
    }
}
