#pragma once
// libxml2, for the XML documents read and queried, opened on first use
// (foundation/core/sistema/libreriadinamica.h): its functions are called as Xml().funzione(...),
// and the first call raises ELibreriaMancante when it cannot be opened. xmlFree is the library's
// variable holding its deallocator: (*Xml().xmlFree)(p).

#include "foundation/core/sistema/libreriadinamica.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/entities.h>
#include <libxml/xpath.h>

#define REDDITI_FUNZIONI_XML(X) \
    X(xmlCtxtGetLastError) \
    X(xmlCtxtReadMemory) \
    X(xmlFree) \
    X(xmlFreeDoc) \
    X(xmlFreeParserCtxt) \
    X(xmlGetDocEntity) \
    X(xmlGetProp) \
    X(xmlHasProp) \
    X(xmlIsBlankNode) \
    X(xmlNewParserCtxt) \
    X(xmlNodeGetContent) \
    X(xmlStrlen) \
    X(xmlXPathEvalExpression) \
    X(xmlXPathFreeContext) \
    X(xmlXPathFreeObject) \
    X(xmlXPathNewContext)

struct TFunzioniXml {
    REDDITI_FUNZIONI_XML(REDDITI_PUNTATORE_FUNZIONE)
};

TLibreriaPigra<TFunzioniXml> &LibreriaXml();
inline const TFunzioniXml &Xml() { return LibreriaXml().Funzioni(); }
