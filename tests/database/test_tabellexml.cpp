/*
 * Exports a database table to an XML recordset file and imports such files into new tables,
 * checking the exact text written on one side and the recreated columns and rows on the other. A
 * fixture opens a test archive and offers a temporary folder; where a source table is needed, it
 * is built through a locked table, exported, and read back under another name. Messages raised
 * along the way are collected by a scripted host, so a success shows as an empty list and a
 * refusal as one message in it. The remaining tests start from a recordset kept with the test
 * data.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/connessione/unidb.h"
#include "support/testsupport.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives a null string and no error, so a missing file shows up in the
// comparisons made on the returned text.
QString leggiFile(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class DbTabelleXML : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_archivio.Apri()); }
    QString File(const QString &nome) const { return m_cartella.filePath(nome); }

    // Builds the source table: one row with a value that is awkward to write in XML in nearly each
    // column, and one row left mostly unset. It returns void because the gtest ASSERT macros need
    // that.
    void CreaProva()
    {
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("cognome"), tcText, 40);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("aliquota"), tcPercent, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("coefficiente"), tcExtended, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("datanas"), tcDate, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("note"), tcMemo, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), campi));
        TUniTable *t = LockTabella(QStringLiteral("prova"), QString());
        ASSERT_NE(t, nullptr);
        t->Append();
        t->SetValore(QStringLiteral("key1"), QStringLiteral("DNGLGU70B02F205X"));
        t->SetValore(QStringLiteral("key2"), 3);
        t->SetValore(QStringLiteral("cognome"), QStringLiteral("D'ANGELO <&> \"Gino\""));
        // Five decimals, as many as the scale the export declares for this column, so the value
        // must come back without rounding.
        t->SetValore(QStringLiteral("importo"), -1234.56789);
        t->SetValore(QStringLiteral("aliquota"), 12.5);
        // Small enough that a general number format would turn to an exponent; the export is
        // expected to write 0.000001 in full.
        t->SetValore(QStringLiteral("coefficiente"), 0.000001);
        // A typed but null date: the column holds no value, which the export has to tell apart
        // from an empty text.
        t->SetValore(QStringLiteral("datanas"), QVariant(QMetaType::fromType<QDate>()));
        // A raw line break or tab inside an XML attribute is read back as a space, so these
        // characters survive the round trip only as character references.
        t->SetValore(QStringLiteral("note"), QStringLiteral("Perché è così\r\nseconda riga\tcon tab"));
        t->Post();
        t->Append();
        t->SetValore(QStringLiteral("key1"), QStringLiteral("RSSMRA80A01H501U"));
        t->SetValore(QStringLiteral("datanas"), QDate(1980, 1, 1));
        t->Post();
        UnlockTabella(t);
    }

    QTemporaryDir m_cartella;
    TArchivioTest m_archivio;
};

} // namespace

// Goes out and back: the file is compared piece by piece with the expected text, then imported as
// "copia" and compared with the source through the database.
TEST_F(DbTabelleXML, TabellaEsportataERicaricataMantieneTipiEValori)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    CreaProva();
    const QString file = File(QStringLiteral("prova.xml"));
    ASSERT_TRUE(TabellaToXML(QStringLiteral("prova"), file, false)) << host.TestiUniti().toStdString();
    const QString xml = leggiFile(file);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                                              "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                                              "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
                                              "  <s:Schema id='RowsetSchema'>\n")));
    // importo is the fourth column added, hence rs:number='4'.
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:AttributeType name='importo' rs:number='4' rs:nullable='true' "
                                            "rs:writeunknown='true'>\n        <s:datatype dt:type='number' "
                                            "rs:dbtype='numeric' dt:maxLength='19' rs:scale='5' rs:precision='15'/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:datatype dt:type='string' dt:maxLength='16' rs:dbtype='str'/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:datatype dt:type='number' rs:dbtype='currency'")));
    EXPECT_TRUE(xml.contains(QStringLiteral("dt:maxLength='2147483647' rs:long='true'")));
    // The empty date is a missing attribute.
    EXPECT_TRUE(xml.contains(QStringLiteral("<z:row key1='DNGLGU70B02F205X' key2='3' cognome='D&apos;ANGELO &lt;&amp;&gt; "
                                            "&quot;Gino&quot;' importo='-1234.56789' aliquota='12.5' coefficiente='0.000001' "
                                            "note='Perché è così&#13;&#10;seconda riga&#9;con tab'/>")))
        << xml.toStdString();
    // The second row sets just the key and this date, so it also carries the unset columns through
    // the import.
    EXPECT_TRUE(xml.contains(QStringLiteral("datanas='1980-01-01'")));

    ASSERT_TRUE(XMLToTabella(file, QStringLiteral("copia"))) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetListaCampiTabella(QStringLiteral("copia")), GetListaCampiTabella(QStringLiteral("prova")));
    EXPECT_EQ(RigheTabella(QStringLiteral("copia")), RigheTabella(QStringLiteral("prova")));
    // Two tables that both came back empty would compare equal, so the count is checked on its
    // own.
    EXPECT_EQ(RigheTabella(QStringLiteral("copia")).size(), 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST_F(DbTabelleXML, FileEsistenteETabellaEsistenteNonVengonoToccati)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    CreaProva();
    const QString file = File(QStringLiteral("prova.xml"));
    EXPECT_TRUE(ScriviFileProva(file, "vecchio"));
    EXPECT_FALSE(TabellaToXML(QStringLiteral("prova"), file, false));
    EXPECT_EQ(leggiFile(file), QStringLiteral("vecchio"));
    // The third argument decides what happens to a file already there: with false it kept the text
    // "vecchio", with true it is replaced.
    ASSERT_TRUE(TabellaToXML(QStringLiteral("prova"), file, true));
    EXPECT_FALSE(XMLToTabella(file, QStringLiteral("prova")));
    // One message after two refusals: the export that found the file returned false without
    // showing anything, and this one comes from the import.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Tabella già presente")));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    host.Mostrati.clear();
    EXPECT_FALSE(XMLToTabella(File(QStringLiteral("manca.xml")), QStringLiteral("nuova")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("File XML non trovato: ")));
}

TEST_F(DbTabelleXML, FileScrittoAManoConColonnaC1)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    ASSERT_TRUE(XMLToTabella(PercorsoDatiTest(QStringLiteral("xml/recordset_colonna_c1.xml")), QStringLiteral("importata")))
        << host.TestiUniti().toStdString();
    // The declared types must lead back to the column kinds of the program; the number with scale
    // 5 becomes a tcFloat of size 5.
    const TListaCampiDef attese = {{QStringLiteral("key1"), tcText, 16},
                                   {QStringLiteral("importo_2024"), tcFloat, 5},
                                   {QStringLiteral("datavers"), tcDate, 0},
                                   {QStringLiteral("note"), tcMemo, 0}};
    EXPECT_EQ(GetListaCampiTabella(QStringLiteral("importata")), attese);
    EXPECT_EQ(RigheTabella(QStringLiteral("importata")),
              QStringList({QStringLiteral("DNGLGU70B02F205X|NULL|NULL|NULL"),
                           QStringLiteral("RSSMRA80A01H501U|1234.5|2025-06-30|Società & C.\nseconda riga")}));
}

TEST_F(DbTabelleXML, TipoRifiutatoOFileGuastoNonLascianoNulla)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    QString xml = leggiFile(PercorsoDatiTest(QStringLiteral("xml/recordset_colonna_c1.xml")));
    const QString fileTipo = File(QStringLiteral("tipo.xml"));
    // The replacement runs on a copy, since replace changes the string in place and the intact
    // text is needed again below. With scale 2 instead of 5 the column matches no known type.
    EXPECT_TRUE(ScriviFileProva(fileTipo, QString(xml).replace(QStringLiteral("rs:scale='5'"), QStringLiteral("rs:scale='2'")).toUtf8()));
    EXPECT_FALSE(XMLToTabella(fileTipo, QStringLiteral("t1")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Tipo non trovato:")));
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Nome campo: importo_2024")));
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Precision: 15")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("t1"), false));

    host.Mostrati.clear();
    const QString fileGuasto = File(QStringLiteral("guasto.xml"));
    // Here the columns are valid and a row value is wrong, so the import fails at a later point
    // than above; even so table t2 must not exist afterwards.
    EXPECT_TRUE(ScriviFileProva(fileGuasto, QString(xml).replace(QStringLiteral("datavers='2025-06-30'"), QStringLiteral("datavers='30/06'")).toUtf8()));
    EXPECT_FALSE(XMLToTabella(fileGuasto, QStringLiteral("t2")));
    EXPECT_EQ(host.Mostrati.size(), 1);
    EXPECT_FALSE(EsisteTabella(QStringLiteral("t2"), false));
}
