#include "foundation/core/xml.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

TEST(Xml, LetturaEPercorsi)
{
    TMessaggiScriptati host;
    const TXMLDocumento doc = XMLLoadDocument(PercorsoDatiTest(QStringLiteral("xml/aliquote.xml")));
    ASSERT_TRUE(doc);
    const QList<TXMLNodo> comuni = XMLSelectNodes(doc, QStringLiteral("/Aliquote/Comune"));
    ASSERT_EQ(comuni.size(), 2);
    EXPECT_EQ(XMLGetNodeAttributeValue(comuni[0], QStringLiteral("nome"), QStringLiteral("x")), QStringLiteral("Forlì"));
    EXPECT_EQ(XMLGetNodeValue(comuni[1], QStringLiteral("Aliquota"), QStringLiteral("x")), QStringLiteral("11,4"));
    EXPECT_EQ(XMLGetNodeAttributeValue2(doc, QStringLiteral("//Comune[@codice='D704']/Aliquota"), QStringLiteral("tipo"), {}),
              QStringLiteral("ordinaria"));

    struct Caso { const char *percorso; const char *atteso; } casi[] = {
        {"//Comune[1]/Aliquota", "10,6"},
        {"//Comune[1]/Nota", "delibera <n. 12>"},  // first child a CDATA section
        {"//Comune[1]/Vuoto", ""},
        {"//Comune[1]/Misto", ""},                 // text mixed with elements
        {"//Comune[@codice='Z999']/Aliquota", ""},  // nothing matches: empty, not the default
        {"/Aliquote/@anno", ""},                    // not an element
    };
    for (const auto &c : casi)
        EXPECT_EQ(XMLGetNodeValue(doc, QString::fromLatin1(c.percorso), QStringLiteral("predefinito")), QString::fromUtf8(c.atteso))
            << c.percorso;
    EXPECT_EQ(XMLGetNodeAttributeValue(comuni[0], QStringLiteral("manca"), QStringLiteral("x")), QString());
    EXPECT_FALSE(XMLSelectNode(doc, QStringLiteral("//Manca")));
    EXPECT_FALSE(XMLSelectNode(TXMLNodo(), QStringLiteral("//Comune")));
    EXPECT_EQ(XMLSelectNode(comuni[1], QStringLiteral("..")).Nome(), QStringLiteral("Aliquote"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_FALSE(XMLSelectNode(doc, QStringLiteral("//Comune[")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("XMLSelectNode"))) << host.Testi()[0].toStdString();
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("NodePath: //Comune[")));
}

TEST(Xml, TestoEntitaEsterneEErrori)
{
    TMessaggiScriptati host;
    // A text declared in another encoding is read as the text it is.
    const TXMLDocumento doc = XMLLoadData(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"però\">città</a>"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(XMLGetNodeValue(doc, QStringLiteral("/a"), {}), QStringLiteral("città"));
    EXPECT_EQ(XMLGetNodeAttributeValue2(doc, QStringLiteral("/a"), QStringLiteral("b"), {}), QStringLiteral("però"));

    // External entities are neither read from disk nor fetched.
    const TXMLDocumento esterna = XMLLoadDocument(PercorsoDatiTest(QStringLiteral("xml/entita-esterna.xml")));
    ASSERT_TRUE(esterna);
    const TXMLNodo valore = XMLSelectNode(esterna, QStringLiteral("//valore"));
    EXPECT_EQ(valore.Testo(), QStringLiteral("[]"));
    EXPECT_EQ(XMLSelectNode(esterna, QStringLiteral("//altro")).Testo(), QString());
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_FALSE(XMLLoadData(QStringLiteral("<a><b></a>")));
    EXPECT_FALSE(XMLLoadDocument(QStringLiteral("/non/esiste.xml")));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("XMLLoadData")));
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("Nome file: /non/esiste.xml")));
}
