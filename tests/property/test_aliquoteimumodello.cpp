// The rules of the IMU rates editor: amounts as typed, the standard rates of a new municipality,
// padded codes, one row per rate and per document being edited, the deletes. Both backends.

#include "provaimmobili.h"

#include "property/core/aliquote/aliquoteimumodello.h"
#include "property/core/aliquote/estrattoaliquote.h"
#include "property/core/aliquoteimu.h"

namespace {

// Checks the editor's rules without a window: first the plain conversions, then the model m
// working on a real table. The model keeps a focused municipality, rate, deduction and document,
// and what a save or a delete touches depends on that focus. So the tests call LoadInfo first,
// save a municipality, and only then its rates, deductions or documents. Results are read back
// from the table with righe, while refusals are checked through the message in host and the
// absence of new rows.
TEST(AliquoteImuModello, NormalizzaImporto)
{
    // A lone dot is the decimal separator, but when a comma is present the dots are thousands:
    // "1.5" gives "1,5" and "1.234,50" gives "1234,5". Trailing zeros, blanks, the percent sign
    // and a leading plus are dropped; empty or unreadable text counts as "0".
    const struct {
        const char *testo, *atteso;
    } casi[] = {{"1.5", "1,5"},       {"1,5", "1,5"},   {" 0,76 % ", "0,76"}, {"1.234,50", "1234,5"},
                {"-2", "-2"},         {"+3", "3"},      {"abc", "0"},         {"", "0"},
                {"10,600", "10,6"}};
    for (const auto &c : casi)
        EXPECT_EQ(NormalizzaImporto(QString::fromUtf8(c.testo)), QString::fromLatin1(c.atteso)) << c.testo;
}

TEST(AliquoteImuModello, OneMappingOfDocumentStates)
{
    // A code without a description, such as 2 or 9, comes back as it is instead of becoming empty.
    const struct {
        const char *codice, *descrizione;
    } casi[] = {{"0", "Da esaminare"}, {"1", "Esaminata"}, {"3", "Non valida"}, {"4", "Fuori termine"}, {"2", "2"}, {"9", "9"}};
    for (const auto &c : casi)
        EXPECT_EQ(DescrizioneStatoDocumento(QString::fromLatin1(c.codice)), QString::fromLatin1(c.descrizione)) << c.codice;
    QStringList codici;
    for (const auto &s : StatiDocumento())
        codici << s.Codice;
    // The list offers only the states with a description, so 2 is skipped.
    EXPECT_EQ(codici, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
}

class DbAliquoteImuModello : public TProvaImmobiliDb {
protected:
    // Reads the table, not the model's lists, so a value the model holds but did not write is
    // noticed. The default condition takes all the rows.
    QStringList righe(const QString &colonne, const QString &dove = QStringLiteral("1 = 1"))
    {
        return RigheQuery(QStringLiteral("select %1 from %2 where %3 order by tiporec, a_codaliq, a_subaliq, d_coddetraz, p_ndocum")
                              .arg(colonne, NomeTabellaAliquoteImu, dove));
    }
    // Built with the fixture, before SetUp has created the tables; that is why the tests call
    // LoadInfo themselves.
    TAliquoteImuModello m{NomeTabellaAliquoteImu};
};

TEST_F(DbAliquoteImuModello, NewMunicipalityGetsTheStandardRatesOnce)
{
    ASSERT_TRUE(m.LoadInfo());
    TDatiComune c{QStringLiteral("A001"), QStringLiteral("ALFA"), QStringLiteral("AA"), QStringLiteral("XX"), QStringLiteral("1.5")};
    ASSERT_TRUE(m.SalvaComune(c));
    c.Minimo = QStringLiteral("12,5");
    c.Bloccato = true;
    // The second save finds the municipality already there: it has to update that row and not add
    // the ten standard rates again.
    ASSERT_TRUE(m.SalvaComune(c));
    // Typed as "12,5" and stored with a decimal point.
    EXPECT_EQ(righe(QStringLiteral("tiporec, c_minimo, c_tipo, c_bloccato"), QStringLiteral("tiporec = 'C'")),
              QStringList{QStringLiteral("C|12.5||X")});
    const QStringList aliquote = righe(QStringLiteral("a_codaliq, a_descraliq"), QStringLiteral("tiporec = 'A'"));
    ASSERT_EQ(aliquote.size(), 10);
    EXPECT_EQ(aliquote.first(), QStringLiteral("1|Aliquota ordinaria"));
    // The rate codes sort as numbers; as text, 10 would come right after 1 and not at the end.
    EXPECT_EQ(aliquote.last(), QStringLiteral("10|Aree fabbricabili"));
    EXPECT_EQ(m.Aliquote.size(), 10);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbAliquoteImuModello, PaddedCodesAndDecimalPoint)
{
    ASSERT_TRUE(m.LoadInfo());
    ASSERT_TRUE(m.SalvaComune({QStringLiteral("A001"), QStringLiteral("ALFA"), QStringLiteral("AA")}));
    ASSERT_TRUE(m.SalvaAliquota({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("Prima")}));
    // Sub code "1" is padded to "001", so this save hits the row just written: one row remains,
    // with 0.96 and "Seconda". The standard rate 3, whose sub code is empty, is a different row
    // and stays as it was.
    ASSERT_TRUE(m.SalvaAliquota({QStringLiteral("3"), QStringLiteral("001"), QStringLiteral("0,96"), QStringLiteral("Seconda")}));
    EXPECT_EQ(righe(QStringLiteral("a_subaliq, a_aliquota, a_descraliq, comune"), QStringLiteral("tiporec = 'A' and a_codaliq = 3")),
              (QStringList{QStringLiteral("|0|Immobili dati in uso a familiari|"), QStringLiteral("001|0.96|Seconda|ALFA")}));
    ASSERT_TRUE(m.SalvaDetrazione({QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("200.50"),
                                   QStringLiteral("Base")}));
    // The deduction code is padded to 007 and the sub code to 001, while the rate code stays 3;
    // "200.50" is read back as 200.5.
    EXPECT_EQ(righe(QStringLiteral("d_coddetraz, d_codaliq, d_subaliq, d_detrazione"), QStringLiteral("tiporec = 'D'")),
              QStringList{QStringLiteral("007|3|001|200.5")});
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // Deleting the rate takes its deductions along.
    for (int i = 0; i < m.Aliquote.size(); ++i)
        if (m.Aliquote[i].value(QStringLiteral("a_subaliq")).toString() == QLatin1String("001"))
            m.FocusAliquota(i);
    // Makes sure the loop found rate 3/001, since the delete works on the focused rate.
    ASSERT_GE(m.IndiceAliquota(), 0);
    ASSERT_TRUE(m.EliminaAliquota());
    EXPECT_TRUE(righe(QStringLiteral("key1"), QStringLiteral("tiporec = 'D' or a_subaliq = '001'")).isEmpty());
    // Only the ten standard rates are left: the plain rate 3 is not taken away with its sub code.
    EXPECT_EQ(righe(QStringLiteral("key1"), QStringLiteral("tiporec = 'A'")).size(), 10);
}

TEST_F(DbAliquoteImuModello, EditingADocumentChangesItsRowOnly)
{
    ASSERT_TRUE(m.LoadInfo());
    ASSERT_TRUE(m.SalvaComune({QStringLiteral("A001"), QStringLiteral("ALFA"), QStringLiteral("AA")}));
    // The publication date is typed without separators and is stored as 20/02/2024; the empty
    // fifth field, the elimination date, is accepted.
    TDatiDocumento d{QStringLiteral("D"), QStringLiteral("12"), QStringLiteral("20022024"), QStringLiteral("10/02/2024"), QString(),
                     QStringLiteral("0"), QStringLiteral("ID-1")};
    ASSERT_TRUE(m.SalvaDocumento(d));
    // The saved document stays focused, so the next save changes this row even though its
    // identifier becomes ID-2.
    ASSERT_EQ(m.IndiceDocumento(), 0);
    d.Stato = QStringLiteral("3");
    d.Identificativo = QStringLiteral("ID-2");
    ASSERT_TRUE(m.SalvaDocumento(d));
    EXPECT_EQ(righe(QStringLiteral("p_tipo, p_ndocum, p_datapub, p_stato, p_ident"), QStringLiteral("tiporec = 'P'")),
              QStringList{QStringLiteral("D|12|20/02/2024|3|ID-2")});
    EXPECT_EQ(DescrizioneStatoDocumento(QStringLiteral("3")), QStringLiteral("Non valida"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // Missing or wrong input is told and writes nothing.
    const struct {
        // Each case has one wrong field: no type, a 31 February as publication date, and "99" as
        // elimination date.
        TDatiDocumento dati;
        const char *testo;
    } casi[] = {
        {{QString(), QStringLiteral("1"), QStringLiteral("01/01/2024"), QStringLiteral("01/01/2024"), {}, QStringLiteral("0"), QStringLiteral("x")},
         "Tipo non selezionato"},
        {{QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("31/02/2024"), QStringLiteral("01/01/2024"), {}, QStringLiteral("0"), QStringLiteral("x")},
         "Data pubblicazione non valida"},
        {{QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("01/01/2024"), QStringLiteral("01/01/2024"), QStringLiteral("99"),
          QStringLiteral("0"), QStringLiteral("x")},
         "Data eliminazione non valida"},
    };
    // With no document focused a save would add a row, so an input wrongly accepted would show up
    // beside ID-2 in the last check.
    m.FocusDocumento(-1);
    for (const auto &c : casi) {
        // Cleared at each turn, so that the comparison sees the message of this case alone.
        host.Mostrati.clear();
        EXPECT_FALSE(m.SalvaDocumento(c.dati)) << c.testo;
        EXPECT_EQ(host.Testi(), QStringList{QString::fromUtf8(c.testo)});
    }
    EXPECT_EQ(righe(QStringLiteral("p_ident"), QStringLiteral("tiporec = 'P'")), QStringList{QStringLiteral("ID-2")});
}

TEST_F(DbAliquoteImuModello, ARateOfAnotherMunicipalityIsRefused)
{
    ASSERT_TRUE(m.LoadInfo());
    ASSERT_TRUE(m.SalvaComune({QStringLiteral("A001"), QStringLiteral("ALFA"), QStringLiteral("AA")}));
    ASSERT_TRUE(m.SalvaComune({QStringLiteral("B002"), QStringLiteral("BETA"), QStringLiteral("BB")}));
    m.FocusComune(0);
    m.FocusAliquota(0);
    // The window's lists came from another municipality than the one now focused.
    const QList<TRigaAliquote> altre = m.Aliquote;
    // Changing municipality reloads the model's rates; the copy in altre keeps those of A001,
    // which are then put back to create the mismatch.
    m.FocusComune(1);
    m.Aliquote = altre;
    m.FocusAliquota(0);
    // The focused rate belongs to A001 and the focused municipality is B002: the save must stop
    // before writing rate 11 under either.
    EXPECT_FALSE(m.SalvaAliquota({QStringLiteral("11"), QString(), QStringLiteral("1")}));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Codice comune differente da quello selezionato")});
    EXPECT_TRUE(righe(QStringLiteral("key1"), QStringLiteral("a_codaliq = 11")).isEmpty());
}

} // namespace

namespace {

// The elements that use a municipality, a rate or a deduction, found with bound values; the pages
// where the search does not apply say so.
TEST_F(DbAliquoteImuModello, ElementsUsingTheFocusedItem)
{
    ASSERT_TRUE(CreaTabellaDaIdRes(0, QString(), QString(), false, true));
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(0), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")},
                                  {CfSocieta, QStringLiteral("ROSSI SNC")}));
    // Three pieces of land and a building: elements 1 and 2 belong to A001 with different rates,
    // element 3 to a code containing an apostrophe, and the building carries deduction 007.
    Elemento(Terreni, 1, {{"codicecomu", QStringLiteral("A001")}, {"a_codaliq", QStringLiteral("3")}, {"a_subaliq", QStringLiteral("001")}});
    Elemento(Terreni, 2, {{"codicecomu", QStringLiteral("A001")}, {"a_codaliq", QStringLiteral("1")}});
    Elemento(Terreni, 3, {{"codicecomu", QStringLiteral("A0'1")}});
    Elemento(Fabbricati, 1, {{"codicecomu", QStringLiteral("A001")}, {"d_coddetraz", QStringLiteral("007")}});
    ASSERT_TRUE(m.LoadInfo());
    ASSERT_TRUE(m.SalvaComune({QStringLiteral("A001"), QStringLiteral("ALFA"), QStringLiteral("AA")}));
    ASSERT_TRUE(m.SalvaAliquota({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1")}));
    ASSERT_TRUE(m.SalvaDetrazione({QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("100")}));
    // Joins the element number to the declarant's name, so a result without the name from the
    // declarants' table would fail as well.
    const auto elementi = [](const TTabellaDati &d) {
        QStringList r;
        for (int i = 0; i < d.NumeroRighe(); ++i)
            r << d.Testo(i, d.IndiceCampo(QStringLiteral("key2"))) + QLatin1Char('|') + d.Testo(i, d.IndiceCampo(QStringLiteral("cogn_rag_s")));
        return r;
    };
    TTabellaDati d;
    QStringList titolo;
    // Page 0 searches by municipality and true asks for the land: both elements of A001 are found,
    // whatever their rate, and the one with the apostrophe is not.
    ASSERT_TRUE(m.TrovaImmobili(0, true, d, titolo));
    EXPECT_EQ(elementi(d), (QStringList{QStringLiteral("1|ROSSI SNC"), QStringLiteral("2|ROSSI SNC")}));
    for (int i = 0; i < m.Aliquote.size(); ++i)
        if (m.Aliquote[i].value(QStringLiteral("a_subaliq")).toString() == QLatin1String("001"))
            m.FocusAliquota(i);
    // Emptied before the next search, so rows of the previous one cannot be taken for its result.
    d = {};
    ASSERT_TRUE(m.TrovaImmobili(1, true, d, titolo));
    // Rate and sub code are both part of the search: only element 1 has 3 and 001.
    EXPECT_EQ(elementi(d), QStringList{QStringLiteral("1|ROSSI SNC")});
    EXPECT_EQ(titolo.value(1), QStringLiteral("Codice aliquota: 3 - Sub codice aliquota: 001"));
    m.FocusDetrazione(0);
    d = {};
    // On page 2 the search goes by deduction and looks among the buildings.
    ASSERT_TRUE(m.TrovaImmobili(2, false, d, titolo));
    EXPECT_EQ(elementi(d), QStringList{QStringLiteral("1|ROSSI SNC")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // The same page refuses the land, and page 3 has no search even for the buildings; each
    // refusal returns false and leaves its own message, checked in order below.
    EXPECT_FALSE(m.TrovaImmobili(2, true, d, titolo));
    EXPECT_FALSE(m.TrovaImmobili(3, false, d, titolo));
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Operazione non applicabile sulla tabella dei terreni"),
                                         QStringLiteral("Operazione non applicabile sulla tabella immobili")}));
}

} // namespace
