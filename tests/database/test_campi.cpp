/*
 * Runs the field-level read, write and delete functions against a real table and checks both the
 * stored data and the messages shown. The fixture makes the table "prova" before each test, so a
 * test only adds the rows it needs. Writes go through the insert, update and set calls. Their
 * effect is then read back with the matching getters or with a row count, so a wrong return value
 * and a wrong stored value are caught separately. The scripted host gathers the messages, and
 * tests compare its list with what should have been shown, often nothing.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so the message list starts empty and no row is
// carried over in the members. The fields of "prova" cover text, integer, float and date, which
// the conversion tests rely on.
class DbCampi : public ::testing::Test {
protected:
    // A fatal assertion here keeps gtest from running the test body, so the tests can take for
    // granted that the archive is open and the table exists.
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 40);
        AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcText, 40);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("data"), tcDate, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), campi));
    }
    // Counts the rows of "prova" that meet the condition, or the whole table when it is empty. An
    // answer that is not a number would also become 0, so an expected 0 says less than an expected
    // positive count.
    int righe(const QString &condizione = {}) { return EseguiSQLCount(QStringLiteral("prova"), QStringLiteral("*"), condizione).toInt(); }

    // Declared before the archive, so it is built first and destroyed last: the host still exists
    // while the archive's destructor runs.
    TMessaggiScriptati host;
    TArchivioTest archivio;
};

} // namespace

// Crosses the three write modes with a key that is present or absent.
TEST_F(DbCampi, MatriceDelModo)
{
    // One cell of the matrix: whether the row is there beforehand, the mode used, then the row
    // count and the descr expected afterwards.
    struct Caso {
        bool esiste;
        TModoScrittura modo;
        int righeAttese;
        QString descrAttesa;
    };
    // The old text is "vecchia" and the written one "nuova", so descr tells which survived. An
    // append-only write on an existing key keeps "vecchia" and adds no second row; a modify-only
    // write on a missing key leaves 0 rows.
    const QList<Caso> casi = {
        {true, msSoloModifica, 1, QStringLiteral("nuova")},  {true, msSoloAggiunta, 1, QStringLiteral("vecchia")},
        {true, msModificaOAggiunta, 1, QStringLiteral("nuova")}, {false, msSoloModifica, 0, QString()},
        {false, msSoloAggiunta, 1, QStringLiteral("nuova")},  {false, msModificaOAggiunta, 1, QStringLiteral("nuova")},
    };
    // Keep a case that leaves a row at the end of the list: the lookup after the loop reads the
    // row left by the last one.
    for (const Caso &c : casi) {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova")));
        if (c.esiste)
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr")},
                                          {CfPersonaProva, 1, QStringLiteral("vecchia")}));
        // True is expected in all six cases, also in the two where the mode leaves nothing to
        // write. The result means "no error", not "row written".
        EXPECT_TRUE(SetValoreCampoChiave(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("key2")}, {CfPersonaProva, 1},
                                         {QStringLiteral("descr")}, {QStringLiteral("nuova")}, c.modo));
        EXPECT_EQ(righe(), c.righeAttese) << int(c.esiste) << " " << int(c.modo);
        // key2 was written as the integer 1 and is searched here as the text "1", so the key is
        // converted to the field's type. With no row the default QString() comes back, which
        // equals the expected empty text.
        EXPECT_EQ(SQLGetValoreCampoChiavi(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("key2")}, {CfPersonaProva, QStringLiteral("1")},
                                          QStringLiteral("descr"), QString(), false)
                      .toString(),
                  c.descrAttesa);
    }
    // The keys of an appended row are set, the locate ignores case.
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva.toLower(), QStringLiteral("key2"), 0, true, tdIntero),
              QVariant(1));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbCampi, DefaultSuNullETestoVuotoMaNonSuUnoSpazio)
{
    // Row A never receives descr, B receives an empty text, C a single space and D a zero amount:
    // four values that are easily confused with "no value".
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("A"), 1}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("descr")}, {QStringLiteral("B"), QString()}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("descr")}, {QStringLiteral("C"), QStringLiteral(" ")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("importo")}, {QStringLiteral("D"), 0}));
    // Reads one field by key1 with "DEF" as the default, so a default answer can be told from a
    // stored one.
    const auto leggi = [](const QString &chiave, const QString &campo) {
        return SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), chiave, campo, QStringLiteral("DEF"), true);
    };
    EXPECT_EQ(leggi(QStringLiteral("A"), QStringLiteral("descr")), QVariant(QStringLiteral("DEF")));
    EXPECT_EQ(leggi(QStringLiteral("B"), QStringLiteral("descr")), QVariant(QStringLiteral("DEF")));
    EXPECT_EQ(leggi(QStringLiteral("C"), QStringLiteral("descr")), QVariant(QStringLiteral(" ")));
    EXPECT_EQ(leggi(QStringLiteral("D"), QStringLiteral("importo")).toDouble(), 0.0);
    // The check on the number is not enough by itself: "DEF" converted to double also gives 0.0.
    // Only the text "0" proves that the stored zero was returned.
    EXPECT_EQ(leggi(QStringLiteral("D"), QStringLiteral("importo")).toString(), QStringLiteral("0"));
    // An empty key value runs no query, even asking for messages.
    EXPECT_EQ(leggi(QString(), QStringLiteral("descr")), QVariant(QStringLiteral("DEF")));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    // No row has the key 'Z', so the maximum has nothing to work on and the given default 0 is
    // answered.
    EXPECT_EQ(EseguiSQLMax(QStringLiteral("prova"), QStringLiteral("key2"), QStringLiteral("key1 = 'Z'"), 0), QVariant(0));
}

// Values go in as text with a decimal comma and day/month/year dates, and come back in the type
// asked for.
TEST_F(DbCampi, TestiNelFormatoDelProgrammaDiventanoNumeriEDate)
{
    // The table is empty, so this mode appends the row. "1234,5" must be stored as 1234.5, and 21
    // can only be a day, so a month-first reading would not fit.
    ASSERT_TRUE(SetValoreCampoChiave(QStringLiteral("prova"), {QStringLiteral("key1")}, {CfPersonaProva},
                                     {QStringLiteral("importo"), QStringLiteral("data")},
                                     {QStringLiteral("1234,5"), QStringLiteral("21/12/2024")}, msModificaOAggiunta));
    EXPECT_DOUBLE_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, QStringLiteral("importo"), 0, true, tdFloat).toDouble(),
                     1234.5);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, QStringLiteral("data")), QVariant(QStringLiteral("21/12/2024")));
    ASSERT_TRUE(UpdateValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, {QStringLiteral("importo"), QStringLiteral("data")},
                                  {QStringLiteral("7,25"), QStringLiteral("01/02/2025")}));
    // The list must already have one slot per field asked: a different size is an argument error,
    // as MessaggiDegliErroriDiArgomento shows.
    QVariantList valori(2);
    ASSERT_TRUE(GetValoreCampi(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, {QStringLiteral("importo"), QStringLiteral("data")}, valori));
    EXPECT_DOUBLE_EQ(valori[0].toDouble(), 7.25);
    EXPECT_EQ(valori[1], QVariant(QStringLiteral("01/02/2025")));
    // Asked as a string, the number returns with the comma: 7.25 becomes "7,25".
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, QStringLiteral("importo"), 0, true, tdStringa),
              QVariant(QStringLiteral("7,25")));
    // One slot per summed field. The empty condition takes in the whole table, which holds a
    // single row, so the sum is its 7.25.
    QVariantList somme(1);
    ASSERT_TRUE(EseguiSQLSum(QStringLiteral("prova"), {QStringLiteral("importo")}, somme, QString()));
    EXPECT_DOUBLE_EQ(somme[0].toDouble(), 7.25);
    // Must come before the failing read below, which adds a message to the same list.
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // Letters asked as an integer: the failure is reported and the default answered.
    ASSERT_TRUE(UpdateValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, {QStringLiteral("descr")}, {QStringLiteral("abc")}));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, QStringLiteral("descr"), -1, true, tdIntero), QVariant(-1));
    // Fatal because the next line indexes the first message.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("GetValoreCampo")));
}

// Each case calls a function with arguments that do not fit together and gives the whole message
// expected.
TEST_F(DbCampi, MessaggiDegliErroriDiArgomento)
{
    QVariantList due(2), tre(3);
    // A call with wrong arguments and the lines of its message, in order.
    struct Caso {
        std::function<void()> chiamata;
        QStringList righe;
    };
    // Lists inside a message are joined with a line break too: the keys CfPersonaProva, 1 and 2
    // take three lines, and the two empty slots of "due" give a lone "\r\n". The function named
    // may differ from the one called, as SetValoreCampo for SetValoreCampoChiave. The first two
    // calls pass false as their last argument and still show a message.
    const QList<Caso> casi = {
        {[] { SQLGetValoreCampoChiavi(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("key2")}, {CfPersonaProva, 1, 2}, QStringLiteral("descr"), {}, false); },
         {QStringLiteral("Funzione: SQLGetValoreCampo"), QStringLiteral("Size nome campi <> Valori"), QStringLiteral("Nome tabella: prova"),
          QStringLiteral("Nome campo: descr"), QStringLiteral("Nome campo chiave: key1\r\nkey2"),
          QStringLiteral("Valore campo chiave: ") + CfPersonaProva + QStringLiteral("\r\n1\r\n2")}},
        {[&] { GetValoreCampi(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, {QStringLiteral("descr")}, due, false); },
         {QStringLiteral("Funzione: GetValoreCampi"), QStringLiteral("Size campi <> valori"), QStringLiteral("Nome tabella: prova"),
          QStringLiteral("Valore campo chiave: ") + CfPersonaProva, QStringLiteral("Nome campi: descr"), QStringLiteral("Valore campi: \r\n")}},
        {[] { UpdateValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, {}, {}); },
         {QStringLiteral("Funzione: UpdateValoreCampo"), QStringLiteral("NomeCampo non assegnato"), QStringLiteral("Nome tabella: prova"),
          QStringLiteral("Nome campo chiave: key1"), QStringLiteral("Valore campo chiave: ") + CfPersonaProva, QStringLiteral("Nome campo: "),
          QStringLiteral("Valore campo: ")}},
        {[] { DeleteRecords(QStringLiteral("prova"), {QStringLiteral("key1")}, {CfPersonaProva}, QStringLiteral("xor")); },
         {QStringLiteral("Funzione: DeleteRecords"), QStringLiteral("Operatore non valido"), QStringLiteral("Valori ammessi: \"or\", \"and\""),
          QStringLiteral("Nome tabella: prova"), QStringLiteral("Nome campo: key1"), QStringLiteral("Valore campo: ") + CfPersonaProva,
          QStringLiteral("Operatore: xor")}},
        {[] { DeleteRecords(QStringLiteral("prova"), {QStringLiteral("key1")}, {}, QStringLiteral("or")); },
         {QStringLiteral("Funzione: DeleteRecords"), QStringLiteral("Numero nome campi <>  valore campi: DeleteRecords"),
          QStringLiteral("Nome tabella: prova"), QStringLiteral("Nome campo: key1"), QStringLiteral("Valore campo: "),
          QStringLiteral("Operatore: or")}},
        {[] { SetValoreCampoChiave(QStringLiteral("prova"), {QString()}, {CfPersonaProva}, {QStringLiteral("descr")}, {1}, msModificaOAggiunta); },
         {QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Nome tabella: prova"), QStringLiteral("Nome campo chiave non assegnato"),
          QStringLiteral("Nome campo chiave: "), QStringLiteral("Valore campo chiave: ") + CfPersonaProva, QStringLiteral("Nome campo: descr"),
          QStringLiteral("Valore campo: 1")}},
    };
    for (const Caso &c : casi) {
        // The host keeps messages from one call to the next, so without this the count of 1 would
        // fail from the second case on.
        host.Mostrati.clear();
        c.chiamata();
        ASSERT_EQ(host.Mostrati.size(), 1) << c.righe.first().toStdString();
        // Compares the full text, so changing the wording, the order of the lines or the separator
        // breaks the case.
        EXPECT_EQ(host.Mostrati[0].Contenuto, c.righe.join(QStringLiteral("\r\n")));
    }
    EXPECT_EQ(tre.size(), 3);
}

TEST_F(DbCampi, CampoMancanteNonScriveNullaEDiceFalso)
{
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("descr"), QStringLiteral("importo")},
                                  {CfPersonaProva, QStringLiteral("prima"), 5}));
    // The first name exists and the second does not. Were fields written one at a time, descr
    // would already be "dopo" when "manca" is found missing.
    const QStringList campi = {QStringLiteral("descr"), QStringLiteral("manca")};
    const QVariantList valori = {QStringLiteral("dopo"), 1};
    EXPECT_FALSE(SetValoreCampoChiave(QStringLiteral("prova"), {QStringLiteral("key1")}, {CfPersonaProva}, campi, valori, msModificaOAggiunta, false));
    TUniTable *t = LockTabella(QStringLiteral("prova"), QString());
    ASSERT_NE(t, nullptr);
    // Same refusal as above, but with messages on. The joined text must equal this one message,
    // which also proves that the earlier call, made with false, showed none.
    EXPECT_FALSE(SetValoreCampoLocate(t, {QStringLiteral("key1")}, {CfPersonaProva}, campi, valori, msModificaOAggiunta, true));
    EXPECT_EQ(host.Testi().join(u'|'),
              QStringLiteral("Funzione: SetValoreCampo\r\nNome campo non trovato\r\nDataset: prova\r\nNome campo: descr\r\nmanca"));
    // A number field given letters is refused, not stored as something else.
    EXPECT_FALSE(SetValoreCampoLocate(t, {QStringLiteral("key1")}, {CfPersonaProva}, {QStringLiteral("importo")}, {QStringLiteral("abc")},
                                      msModificaOAggiunta, true));
    // The table taken with LockTabella is given back before the row is read again by key.
    UnlockTabella(t);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, QStringLiteral("descr")), QVariant(QStringLiteral("prima")));
    // The default -1 differs from the stored 5 and from 0, so a failed read or a zero written for
    // "abc" would show.
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, QStringLiteral("importo"), -1).toInt(), 5);
}

// Text full of SQL punctuation must work as a key and as a value without changing the statement it
// travels in.
TEST_F(DbCampi, ValoriOstiliRestanoDati)
{
    // Holds both kinds of quote, an "or" that is true for any row and a comment mark. Pasted
    // unescaped into a condition, it could end the literal and match other rows.
    const QString ostile = QStringLiteral("a\" or \"1\"=\"1' --");
    // This row is the witness: a condition widened by the text would change its "x" or delete it.
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("descr")}, {CfPersonaProva, QStringLiteral("x")}));
    ASSERT_TRUE(SetValoreCampoChiave(QStringLiteral("prova"), {QStringLiteral("key1")}, {ostile}, {QStringLiteral("descr")}, {ostile},
                                     msModificaOAggiunta));
    // Two rows mean the key matched nothing and a row was appended, rather than the witness being
    // modified.
    EXPECT_EQ(righe(), 2);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), ostile, QStringLiteral("descr")), QVariant(ostile));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("prova"), QStringLiteral("key1"), CfPersonaProva, QStringLiteral("descr")), QVariant(QStringLiteral("x")));
    ASSERT_TRUE(DeleteRecordsCampo(QStringLiteral("prova"), QStringLiteral("key1"), ostile));
    EXPECT_EQ(righe(), 1);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Starts from three rows, (CfPersonaProva, 1), (CfPersonaProva, 2) and ALTRO with a null key2, and
// removes them step by step.
TEST_F(DbCampi, CancellazioniPerCampo)
{
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("key2")}, {CfPersonaProva, 1}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1"), QStringLiteral("key2")}, {CfPersonaProva, 2}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova"), {QStringLiteral("key1")}, {QStringLiteral("ALTRO")}));
    // Sets the null explicitly, so the later deletion by null does not depend on what an insert
    // leaves in a field it was not given.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update prova set key2 = null where key1 = 'ALTRO'")));
    // A null or empty value is refused by this call with false, and the three rows remain.
    EXPECT_FALSE(DeleteRecordsCampo(QStringLiteral("prova"), QStringLiteral("key1"), QVariant()));
    EXPECT_FALSE(DeleteRecordsCampo(QStringLiteral("prova"), QStringLiteral("key1"), QString()));
    EXPECT_EQ(righe(), 3);
    // Here, unlike in DeleteRecordsCampo, a null value is a valid condition: it matches the null
    // key2 and removes ALTRO. The operator is accepted in any of the letter cases tried.
    EXPECT_TRUE(DeleteRecords(QStringLiteral("prova"), {QStringLiteral("key2")}, {QVariant()}, QStringLiteral("AND")));
    EXPECT_EQ(righe(), 2);
    // The same field may appear twice: key2 = 1 or key2 = 7 removes the first row, and the 7 that
    // matches nothing does not make the call fail. The row with key2 = 2 is left.
    EXPECT_TRUE(DeleteRecords(QStringLiteral("prova"), {QStringLiteral("key2"), QStringLiteral("key2")}, {1, 7}, QStringLiteral("Or")));
    EXPECT_EQ(righe(), 1);
    // The remaining row does have this key1, so the unchanged count after the call shows that
    // false came with nothing deleted.
    EXPECT_FALSE(DeleteRecordsRes(495, QStringLiteral("key1"), CfPersonaProva));
    EXPECT_EQ(righe(), 1);
}
