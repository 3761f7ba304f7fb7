#pragma once
// XML documents read with libxml2 and queried by XPath. Documents are parsed without loading a
// DTD, without substituting entities and without network access, so an external entity never
// reads a file or an address. A node keeps its document alive.

#include <QList>
#include <QString>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

class TXMLNodo {
public:
    TXMLNodo() = default;
    bool Assegnato() const { return m_nodo != nullptr; }
    explicit operator bool() const { return Assegnato(); }
    // Element or attribute name (without prefix); empty for the document.
    QString Nome() const;
    // The text of the node and of its descendants.
    QString Testo() const;

private:
    friend class TXMLAccesso;
    std::shared_ptr<_xmlDoc> m_doc;
    _xmlNode *m_nodo = nullptr;
};
// A loaded document is its document node: queries start from it.
using TXMLDocumento = TXMLNodo;

// A document is read from a regular file of at most LunghezzaMassimaDocumentoXML bytes (never
// from an address) and refused when its entity references would add more than
// LimiteEspansioneEntitaXML characters to its text.
inline constexpr qint64 LunghezzaMassimaDocumentoXML = 64 * 1024 * 1024;
inline constexpr qint64 LimiteEspansioneEntitaXML = 1024 * 1024;
TXMLDocumento XMLLoadDocument(const QString &NomeFile);
TXMLDocumento XMLLoadData(const QString &Testo);
// The first node NodePath selects from Nodo; none when nothing matches.
TXMLNodo XMLSelectNode(const TXMLNodo &Nodo, const QString &NodePath);
// Every node NodePath selects, in document order.
QList<TXMLNodo> XMLSelectNodes(const TXMLNodo &Nodo, const QString &NodePath);
// The text of the element NodePath selects when it holds only text, or of its first child when
// that is a CDATA section; empty otherwise (also when nothing matches).
QString XMLGetNodeValue(const TXMLNodo &Nodo, const QString &NodePath, const QString &Predefinito);
// The attribute's text; empty when the node has no such attribute.
QString XMLGetNodeAttributeValue(const TXMLNodo &Nodo, const QString &Attributo, const QString &Predefinito);
QString XMLGetNodeAttributeValue2(const TXMLNodo &Nodo, const QString &NodePath, const QString &Attributo,
                                  const QString &Predefinito);
