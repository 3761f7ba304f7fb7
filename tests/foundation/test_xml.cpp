/*
 * Checks XML loading, from a file or from a text, and the XPath reading built on it. Failures do
 * not throw: the loader returns a null document, a query a null node or an empty text, and real
 * errors also go to the user as messages, which a TMessaggiScriptati gathers so that the tests can
 * count them. The later tests cover input that could tie up the program, such as entities that
 * expand enormously, and names that are not ordinary local files.
 */
#include "foundation/core/formati/xml.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

TEST(Xml, LetturaEPercorsi)
{
    // Must exist before the first call, since the test tells silent results from reported ones by
    // the number of messages gathered.
    TMessaggiScriptati host;
    const TXMLDocumento doc = XMLLoadDocument(PercorsoDatiTest(QStringLiteral("xml/aliquote.xml")));
    ASSERT_TRUE(doc);
    const QList<TXMLNodo> comuni = XMLSelectNodes(doc, QStringLiteral("/Aliquote/Comune"));
    ASSERT_EQ(comuni.size(), 2);
    EXPECT_EQ(XMLGetNodeAttributeValue(comuni[0], QStringLiteral("nome"), QStringLiteral("x")), QStringLiteral("Forlì"));
    EXPECT_EQ(XMLGetNodeValue(comuni[1], QStringLiteral("Aliquota"), QStringLiteral("x")), QStringLiteral("11,4"));
    EXPECT_EQ(XMLGetNodeAttributeValue2(doc, QStringLiteral("//Comune[@codice='D704']/Aliquota"), QStringLiteral("tipo"), {}),
              QStringLiteral("ordinaria"));

    // Every row passes a default, and none expects it back: no match, an empty element and mixed
    // content all give an empty text. Callers cannot count on the default for a missing node.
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
    // A null node is accepted as the starting point and gives a null node, with no message.
    EXPECT_FALSE(XMLSelectNode(TXMLNodo(), QStringLiteral("//Comune")));
    // Paths are relative to the node passed, so ".." climbs from the Comune to its parent.
    EXPECT_EQ(XMLSelectNode(comuni[1], QStringLiteral("..")).Nome(), QStringLiteral("Aliquote"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // A malformed path is a mistake and not a missing node: the result is null in both cases, but
    // here one message appears, with the function and the path in its details.
    EXPECT_FALSE(XMLSelectNode(doc, QStringLiteral("//Comune[")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("XMLSelectNode"))) << host.Dettagli()[0].toStdString();
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("NodePath: //Comune[")));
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
    // A document with such a reference is not refused: it loads without a message and the
    // reference adds no text.
    ASSERT_TRUE(esterna);
    const TXMLNodo valore = XMLSelectNode(esterna, QStringLiteral("//valore"));
    EXPECT_EQ(valore.Testo(), QStringLiteral("[]"));
    EXPECT_EQ(XMLSelectNode(esterna, QStringLiteral("//altro")).Testo(), QString());
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_FALSE(XMLLoadData(QStringLiteral("<a><b></a>")));
    EXPECT_FALSE(XMLLoadDocument(QStringLiteral("/non/esiste.xml")));
    // Messages keep the order of the calls: first the badly nested text, then the missing file.
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("XMLLoadData")));
    EXPECT_TRUE(host.Dettagli()[1].contains(QStringLiteral("Nome file: /non/esiste.xml")));
}

namespace {

// An entity of the given length (through a second one that doubles a first), used the given
// number of times in the text or in an attribute.
QString risate(int lunghezza, int usi, bool inAttributo = false)
{
    // The length must be even, as the second entity is the first one twice: 1000 is 500 letters
    // doubled. The expanded size is then lunghezza times usi, the figure the limit is tested
    // against.
    const QString dtd = QStringLiteral("<!ENTITY mezza \"") + QString(lunghezza / 2, u'a') +
                        QStringLiteral("\"><!ENTITY intera \"&mezza;&mezza;\">");
    QString uso;
    for (int i = 0; i < usi; ++i)
        uso += QStringLiteral("&intera;");
    return QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE d [") + dtd + QStringLiteral("]>") +
           (inAttributo ? QStringLiteral("<d a=\"") + uso + QStringLiteral("\"/>") : QStringLiteral("<d>") + uso + QStringLiteral("</d>"));
}

} // namespace

TEST(Xml, EntitaCheCresconoSenzaLimiteRifiutate)
{
    // The limit lies between 1000 x 1000 = 1,000,000 characters, accepted, and 1000 x 1100 =
    // 1,100,000, refused. Text and attribute are both tried, so that neither place lets through
    // what the other stops.
    struct Caso { int lunghezza, usi; bool attributo, accettato; } casi[] = {
        {20, 3, false, true},           // a document that uses its entities
        {1000, 1000, false, true},      // a million characters: still within the limit
        {1000, 1000, true, true},
        {1000, 1100, false, false},     // past it
        {1000, 1100, true, false},
        {100000, 10000, false, false}};  // 1 GB from 190 KB: today the text cannot even be held
    for (const auto &c : casi) {
        // A fresh collector for each row, so that the count of messages starts from zero.
        TMessaggiScriptati host;
        const TXMLDocumento doc = XMLLoadData(risate(c.lunghezza, c.usi, c.attributo));
        EXPECT_EQ(bool(doc), c.accettato) << c.lunghezza << " x " << c.usi;
        if (c.accettato) {
            // An accepted document must hold its full expansion, not a shortened one: 20 x 3 gives
            // 60 characters.
            const qsizetype atteso = qsizetype(c.lunghezza) * c.usi;
            if (c.attributo)
                EXPECT_EQ(XMLGetNodeAttributeValue2(doc, QStringLiteral("/d"), QStringLiteral("a"), {}).size(), atteso);
            else
                EXPECT_EQ(XMLSelectNode(doc, QStringLiteral("/d")).Testo().size(), atteso);
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        } else {
            ASSERT_EQ(host.Mostrati.size(), 1) << c.lunghezza << " x " << c.usi;
            EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("XMLLoadData")));
            // The message has to speak of entities, which tells this refusal from an ordinary
            // syntax error.
            EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("entità"))) << host.Testi()[0].toStdString();
        }
    }
    // the same from a file
    QTemporaryDir cartella;
    QFile f(cartella.filePath(QStringLiteral("risate.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(risate(100000, 10000).toUtf8());
    // Closed before loading, so that the whole text is on disk when the loader opens it.
    f.close();
    TMessaggiScriptati host;
    EXPECT_FALSE(XMLLoadDocument(f.fileName()));
    EXPECT_EQ(host.Mostrati.size(), 1);
}

TEST(Xml, SoloFileLocaliEOrdinari)
{
    TServerHttpProva server;
    // The document served is well formed, so a refusal can only come from where it is, not from
    // what it holds.
    server.Pubblica("/documento.xml", "<a>remoto</a>");
    QTemporaryDir cartella;
    const QString tubo = cartella.filePath(QStringLiteral("tubo.xml"));
    // Opening a pipe that nobody writes to would block for ever, so a loader that did not refuse
    // it beforehand would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
    const QString dispositivo = cartella.filePath(QStringLiteral("zero.xml"));
    // A device reached through a link with an ordinary name: the check has to look at the target,
    // as reading it would never end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dispositivo));
    for (const QString &nome : {server.Url("/documento.xml"), tubo, dispositivo}) {
        TMessaggiScriptati host;
        EXPECT_FALSE(XMLLoadDocument(nome)) << nome.toStdString();
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("Nome file: ") + nome));
    }
    // Gives the server a chance to handle a connection still waiting; without it, the empty list
    // of requests could just mean that nothing had been read yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.Richieste.isEmpty());
}
