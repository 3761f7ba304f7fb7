/*
 * Checks how field definitions become real tables and how those tables are read back: column types
 * and scales, defaults, text comparison, indexes, name length and default constraints. The two
 * CampiDef tests work on definitions alone, while the DbSchema tests each open an archive and
 * create their tables in it. A message collector is declared before the archive, and most tests
 * end by requiring it to be empty, so an operation that succeeds but shows a message also fails.
 * Several tests share one table definition that holds a column of each type, and their expected
 * counts depend on it.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/sql/sqlbuilder.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/servizi/eventi.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// One column for each modelled type. Adding a column here changes the expected field list, the 7
// fields and the 6 default constraints checked below.
TListaCampiDef tuttiITipi()
{
    return CreaListaCampi({{QStringLiteral("key1"), tcText, 16},
                           {QStringLiteral("importo"), tcFloat, 0},
                           {QStringLiteral("numero"), tcInteger, 0},
                           {QStringLiteral("aliquota"), tcPercent, 0},
                           {QStringLiteral("data"), tcDate, 0},
                           {QStringLiteral("note"), tcMemo, 0},
                           {QStringLiteral("grande"), tcExtended, 0}});
}

// Returns the first column of the first row. No rows gives a null value, while a failed query
// gives the text "<errore>", so a test for null cannot pass on an error.
QVariant valoreQuery(const QString &sql)
{
    TUniQuery *q = EseguiQuery(sql);
    if (!q)
        return QStringLiteral("<errore>");
    // The value is taken before the query is closed, since q must not be used after that.
    const QVariant v = q->IsEmpty() ? QVariant() : q->Valore(0);
    ChiudiQuery(q);
    return v;
}

// Collects the first column of all rows. A failed query gives an empty list, just like one without
// rows; the callers expect at least one value, so either outcome fails their check.
QStringList colonna(const QString &sql)
{
    QStringList valori;
    TUniQuery *q = EseguiQuery(sql);
    for (; q && !q->Eof(); q->Next())
        valori << q->Valore(0).toString();
    ChiudiQuery(q);
    return valori;
}

} // namespace

TEST(CampiDef, LettereDeiTipi)
{
    // Letters and expected types are paired by position: "$", the fourth letter, must give
    // tcPercent.
    const QString lettere = QStringLiteral("ANS$DME");
    const TTipoCampo attesi[] = {tcText, tcFloat, tcInteger, tcPercent, tcDate, tcMemo, tcExtended};
    for (int i = 0; i < lettere.size(); ++i)
        EXPECT_EQ(ParadoxToTipoCampo(lettere[i]), attesi[i]) << i;
    // Letters are case sensitive, and an unrecognised one gives tcUnknown.
    EXPECT_EQ(ParadoxToTipoCampo(u'a'), tcUnknown);
    EXPECT_EQ(ParadoxToTipoCampo(u'?'), tcUnknown);
}

TEST(CampiDef, TestoDelleColonne)
{
    TMessaggiScriptati host;
    // Text uses the given size as its length, while a float with size 0 becomes decimal(15,5).
    EXPECT_EQ(ListaCampiToSQL({{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("importo"), tcFloat, 0}}),
              QStringLiteral("(\r\nkey1 varchar(16) default '',\r\nimporto decimal(15,5) default 0)"));
    EXPECT_EQ(ListaCampiToSQL({}), QStringLiteral("(\r\n)"));
    // A text size of 0 is written as it is, and a date is the one type here without a default, so
    // it stays null when not given.
    EXPECT_EQ(ListaCampiToSQL({{QStringLiteral("a"), tcText, 0}, {QStringLiteral("d"), tcDate, 0}, {QStringLiteral("m"), tcMemo, 0}}),
              QStringLiteral("(\r\na varchar(0) default '',\r\nd date,\r\nm text default '')"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    // One unknown type discards the whole text: the result is empty and a message names the
    // column.
    EXPECT_EQ(ListaCampiToSQL({{QStringLiteral("x"), tcUnknown, 0}}), QString());
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Nome funzione: ListaCampiToSQL\r\nNome campo : x\r\nTipo campo non trovato"));
    const TListaCampiDef doppio = {{QStringLiteral("key1"), tcText, 1}, {QStringLiteral("KEY1"), tcText, 1}};
    // Names are compared without regard to case and must match exactly once. Both key1 and KEY1
    // match here, so the answer is false.
    EXPECT_FALSE(EsisteCampoLista(doppio, {QStringLiteral("key1")}));
    EXPECT_TRUE(EsisteCampoLista(tuttiITipi(), {QStringLiteral("NOTE"), QStringLiteral("data")}));
    EXPECT_FALSE(EsisteCampoLista({}, {QStringLiteral("a")}));
}

TEST(DbSchema, OgniTipoRitornaConDimensioneEScala)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("tipi"), tuttiITipi()));
    const TListaCampiDef letti = GetListaCampiTabella(QStringLiteral("tipi"));
    // For text the third value is the length, for decimal types the number of decimals. The
    // columns were declared with 0, so 5, 3 and 6 are the scales that the types bring with them.
    const TListaCampiDef attesi = {{QStringLiteral("key1"), tcText, 16},  {QStringLiteral("importo"), tcFloat, 5},
                                   {QStringLiteral("numero"), tcInteger, 0}, {QStringLiteral("aliquota"), tcPercent, 3},
                                   {QStringLiteral("data"), tcDate, 0},   {QStringLiteral("note"), tcMemo, 0},
                                   {QStringLiteral("grande"), tcExtended, 6}};
    EXPECT_EQ(letti, attesi);
    // Values are given as quoted text in Italian form, with a decimal comma and day/month/year, to
    // check that they are converted on the way in.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tipi (key1, importo, numero, aliquota, data, note, grande) values "
                                         "(\"abc\", \"12345,123456\", \"12,7\", \"12,3456\", \"21/12/2024\", \"testo lungo\", "
                                         "\"1234567,1234567\")")));
    TUniQuery *q = EseguiQuery(QStringLiteral("select * from tipi"));
    ASSERT_NE(q, nullptr);
    // Extra decimals are rounded to the column's scale, not cut: 12345,123456 keeps five and
    // becomes 12345.12346.
    EXPECT_DOUBLE_EQ(q->Valore(QStringLiteral("importo")).toDouble(), 12345.12346);
    // An integer column rounds as well: 12,7 becomes 13.
    EXPECT_EQ(q->Valore(QStringLiteral("numero")), QVariant(13LL));
    EXPECT_DOUBLE_EQ(q->Valore(QStringLiteral("aliquota")).toDouble(), 12.346);
    EXPECT_EQ(q->Valore(QStringLiteral("data")), QVariant(QDate(2024, 12, 21)));
    EXPECT_EQ(q->Valore(QStringLiteral("note")).toString(), QStringLiteral("testo lungo"));
    // Six decimals are kept, so 1234567,1234567 becomes 1234567.123457.
    EXPECT_DOUBLE_EQ(q->Valore(QStringLiteral("grande")).toDouble(), 1234567.123457);
    ChiudiQuery(q);
    // Defaults: empty text and 0, no date.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tipi (key1) values (\"def\")")));
    q = EseguiQuery(QStringLiteral("select * from tipi where key1 = \"def\""));
    EXPECT_EQ(q->Valore(QStringLiteral("note")).toString(), QString());
    EXPECT_EQ(q->Valore(QStringLiteral("importo")).toDouble(), 0.0);
    EXPECT_TRUE(q->Valore(QStringLiteral("data")).isNull());
    ChiudiQuery(q);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST(DbSchema, TestoTroppoLungoEOverflowSonoErrori)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("tipi"), tuttiITipi()));
    // In order: 17 characters for a 16-character key, 11 integer digits where decimal(15,5) has
    // room for 10, two numbers too large for their columns, a word in place of a number, and a day
    // that does not exist.
    const QStringList rifiutate = {
        QStringLiteral("insert into tipi (key1) values (\"12345678901234567\")"),
        QStringLiteral("insert into tipi (importo) values (\"12345678901,5\")"),
        QStringLiteral("insert into tipi (numero) values (1234567)"),
        QStringLiteral("insert into tipi (aliquota) values (1000)"),
        QStringLiteral("insert into tipi (importo) values (\"dodici\")"),
        QStringLiteral("insert into tipi (data) values (\"31/02/2024\")"),
    };
    for (const QString &sql : rifiutate) {
        // Cleared on each round, so that the count of one below belongs to this statement alone.
        host.Mostrati.clear();
        EXPECT_FALSE(EseguiSQL(sql)) << sql.toStdString();
        ASSERT_EQ(host.Mostrati.size(), 1) << sql.toStdString();
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Eccezione catturata dalla funzione: EseguiSQL")));
    }
    // A refused statement must not leave a partial or shortened row behind.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tipi")), 0);
    // The largest values that fit: exactly 16 characters, and 15 digits of which 5 are decimals.
    EXPECT_TRUE(EseguiSQL(QStringLiteral("insert into tipi (key1, importo) values (\"1234567890123456\", \"9999999999,99999\")")));
}

TEST(DbSchema, TestoSenzaRiguardoAMaiuscole)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    // One varchar and one memo column, because the same comparison rules must hold for both.
    ASSERT_TRUE(CreaTabella(QStringLiteral("nomi"), {{QStringLiteral("key1"), tcText, 20}, {QStringLiteral("note"), tcMemo, 0}}));
    // arg replaces both occurrences of %1, so key1 and note receive the same value.
    for (const QString &v : {QStringLiteral("ABC"), QStringLiteral("b"), QStringLiteral("Àrea"), QStringLiteral("c")})
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into nomi (key1, note) values (\"%1\", \"%1\")").arg(v)));
    EXPECT_EQ(valoreQuery(QStringLiteral("select key1 from nomi where key1 = \"abc\"")).toString(), QStringLiteral("ABC"));
    // Case is ignored for accented letters too: à matches À.
    EXPECT_EQ(valoreQuery(QStringLiteral("select key1 from nomi where note = \"àREA\"")).toString(), QStringLiteral("Àrea"));
    // Accents do count: "arEa" must not find "Àrea".
    EXPECT_EQ(valoreQuery(QStringLiteral("select count(*) from nomi where key1 = \"arEa\"")).toInt(), 0);
    // The like condition follows the same rule, so a search for what begins with "a" leaves "Àrea"
    // out.
    EXPECT_EQ(colonna(QStringLiteral("select key1 from nomi where ") + SQLCondizioneLike(QStringLiteral("key1"), tlInizia, QStringLiteral("a"))),
              QStringList{QStringLiteral("ABC")});
    EXPECT_EQ(colonna(QStringLiteral("select key1 from nomi where ") + SQLCondizioneLike(QStringLiteral("note"), tlContiene, QStringLiteral("RE"))),
              QStringList{QStringLiteral("Àrea")});
    EXPECT_EQ(colonna(QStringLiteral("select key1 from nomi where ") + SQLCondizioneLike(QStringLiteral("key1"), tlUguale, QStringLiteral("àrea"))),
              QStringList{QStringLiteral("Àrea")});
    // Although not equal to "a", "À" sorts among the a's, between "ABC" and "b"; by character code
    // it would come last. The row "c" is left out because it equals the bound "C" when case is
    // ignored.
    EXPECT_EQ(colonna(QStringLiteral("select key1 from nomi where key1 < \"C\" order by key1")),
              (QStringList{QStringLiteral("ABC"), QStringLiteral("Àrea"), QStringLiteral("b")}));
    ASSERT_TRUE(CreaIndice(QStringLiteral("nomi")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    // One clustered key, one value whatever its case: a unique index refuses "abc" next to "ABC".
    ASSERT_TRUE(UniDB->CreaIndiceDaListaCampi(QStringLiteral("nomi"), {{QStringLiteral("key1"), tcText, 20}}, true,
                                              QStringLiteral("CreaIndiceDaIdRes")));
    // The final false keeps the expected refusal from being shown as a message.
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into nomi (key1) values (\"abc\")"), {}, {}, false));
}

TEST(DbSchema, RegoleDellIndice)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    // creato tells whether an index must exist afterwards, duplicatiAmmessi whether the same key1
    // can be inserted twice.
    struct Caso {
        TListaCampiDef campi;
        bool unico;
        bool creato;
        bool duplicatiAmmessi;
    };
    const TCampoDef key1 = {QStringLiteral("key1"), tcText, 16};
    const TCampoDef key2 = {QStringLiteral("key2"), tcInteger, 0};
    const TCampoDef altro = {QStringLiteral("altro"), tcText, 5};
    const QList<Caso> casi = {
        {{key1, key2}, true, true, true},      // key1 + key2, never unique
        {{key1, altro}, true, true, false},    // unique on key1
        {{key1, altro}, false, true, true},    // the first two columns
        {{altro, key1}, true, false, true},    // no key1 first: no index
    };
    int n = 0;
    for (const Caso &c : casi) {
        const QString tabella = QStringLiteral("indice%1").arg(++n);
        // The counter serves both as identifier and in the table name, so the fourth case leaves
        // the table indice4 used after the loop.
        ASSERT_TRUE(UniDB->CreaTabellaDaDefinizione(n, tabella, c.campi, c.unico, false, true)) << n;
        EXPECT_EQ(EsisteIndice(tabella), c.creato) << n;
        const QString riga = QStringLiteral("insert into %1 (key1) values (\"A\")").arg(tabella);
        ASSERT_TRUE(EseguiSQL(riga));
        // The same row a second time: it is accepted unless the index is unique. Passing false
        // keeps the refusal out of host, which must still be empty at the end.
        EXPECT_EQ(EseguiSQL(riga, {}, {}, false), c.duplicatiAmmessi) << n;
    }
    // A definition that does not begin with key1 drops an index the table had, silently.
    ASSERT_TRUE(CreaIndice(QStringLiteral("indice4")));
    // False means that no index was created, although the call did remove the one made just above.
    EXPECT_FALSE(UniDB->CreaIndiceDaListaCampi(QStringLiteral("indice4"), {altro, key1}, true, QString()));
    EXPECT_FALSE(EsisteIndice(QStringLiteral("indice4")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST(DbSchema, NomeTabellaDiMassimo28Caratteri)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    const TListaCampiDef campi = {{QStringLiteral("key1"), tcText, 16}};
    int eventi = 0;
    // The handler is global and the lambda refers to the local eventi, so the old handler must be
    // back before this function returns. Up to that point the checks use EXPECT, because a failed
    // ASSERT would return early.
    const THandleEventCallBack precedente = HandleEventApp;
    HandleEventApp = [&](quint32 msg, int wParam, int, THandleEventParams &) {
        // Adds 1 for a before or after event that carries identifier 7, so one creation counts 2.
        eventi += (msg == MSG_BEFORE_CREATE_FILE_DBF || msg == MSG_AFTER_CREATE_FILE_DBF) && wParam == 7;
        return 0;
    };
    EXPECT_TRUE(UniDB->CreaTabellaDaDefinizione(7, QString(28, u'a'), campi, true, true, true));
    EXPECT_EQ(eventi, 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    EXPECT_FALSE(UniDB->CreaTabellaDaDefinizione(7, QString(29, u'a'), campi, true, true, true));
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Nome tabella troppo lungo (Max = 28)\r\nNome tabella: ") + QString(29, u'a'));
    // Still 2: the name that is too long is refused before any event is sent.
    EXPECT_EQ(eventi, 2);
    // An existing table is left as it is.
    EXPECT_FALSE(UniDB->CreaTabellaDaDefinizione(7, QString(28, u'a'), campi, true, false, false));
    EXPECT_TRUE(EsisteTabella(QString(28, u'a'), false));
    HandleEventApp = precedente;
}

TEST(DbSchema, IndiceSenzaDefinizioneEliminaRinomina)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("elementi"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("key2"), tcInteger, 0}}));
    ASSERT_TRUE(CreaIndice(QStringLiteral("elementi")));
    EXPECT_TRUE(EsisteIndice(QStringLiteral("elementi")));
    // Rebuilding works on an index that was created without a definition.
    EXPECT_TRUE(RebuildIndice(QStringLiteral("elementi")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into elementi (key1, key2) values (\"A\", 1)")));
    // An index made without a definition is not unique, so an identical row is accepted.
    EXPECT_TRUE(EseguiSQL(QStringLiteral("insert into elementi (key1, key2) values (\"A\", 1)")));
    // The index follows its table, so the old name can be created again with its own.
    ASSERT_TRUE(UniDB->RinominaTabella(QStringLiteral("elementi"), QStringLiteral("elementi_old")));
    EXPECT_TRUE(EsisteIndice(QStringLiteral("elementi_old")));
    ASSERT_TRUE(CreaTabella(QStringLiteral("elementi"), {{QStringLiteral("key1"), tcText, 16}}));
    // Would fail if the renamed table's index still held the name that this one needs.
    EXPECT_TRUE(CreaIndice(QStringLiteral("elementi")));
    EXPECT_TRUE(UniDB->EliminaIndice(QStringLiteral("elementi_old")));
    EXPECT_FALSE(EsisteIndice(QStringLiteral("elementi_old")));
    // The brackets are needed because the name begins with a digit. The functions below take it
    // without them.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table [2025] (a varchar(5))")));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("2025"), false));
    EXPECT_TRUE(EliminaTabella(QStringLiteral("2025")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("2025"), false));
    // Deleting a table that no longer exists counts as success and shows no message.
    EXPECT_TRUE(EliminaTabella(QStringLiteral("2025")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST(DbSchema, VincoliDiDefault)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("tipi"), tuttiITipi()));
    ASSERT_TRUE(CreaIndice(QStringLiteral("tipi")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tipi (key1, importo) values (\"A\", 5)")));
    int vincoli = 0;
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("tipi"), vincoli));
    EXPECT_EQ(vincoli, 6);  // every column but the date
    ASSERT_TRUE(UniDB->EliminaVincoliTabella(QStringLiteral("tipi")));
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("tipi"), vincoli));
    EXPECT_EQ(vincoli, 0);
    // With no constraints left to remove, the call returns false but stays silent.
    EXPECT_FALSE(UniDB->EliminaVincoliTabella(QStringLiteral("tipi")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tipi (key1) values (\"B\")")));
    // Without its default, a column that is not given stays null instead of becoming 0.
    EXPECT_TRUE(valoreQuery(QStringLiteral("select importo from tipi where key1 = \"B\"")).isNull());
    ASSERT_TRUE(CreaVincoliTabella(QStringLiteral("tipi")));
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("tipi"), vincoli));
    EXPECT_EQ(vincoli, 6);
    // Removing and restoring the constraints must keep both rows, the value 5 already stored and
    // the index.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tipi")), 2);
    EXPECT_DOUBLE_EQ(valoreQuery(QStringLiteral("select importo from tipi where key1 = \"a\"")).toDouble(), 5);
    EXPECT_TRUE(EsisteIndice(QStringLiteral("tipi")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST(DbSchema, CampiEColonneDiTabelle)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("tipi"), tuttiITipi()));
    EXPECT_TRUE(EsisteCampo(QStringLiteral("tipi"), {QStringLiteral("KEY1"), QStringLiteral("grande")}));
    // All the names must exist: one missing field makes the answer false.
    EXPECT_FALSE(EsisteCampo(QStringLiteral("tipi"), {QStringLiteral("key1"), QStringLiteral("manca")}));
    EXPECT_EQ(UniDB->GetTipoCampo(QStringLiteral("tipi"), QStringLiteral("aliquota")), tcPercent);
    EXPECT_EQ(UniDB->GetNumeroCampi(QStringLiteral("tipi")), 7);
    EXPECT_EQ(GetListaNomeCampi(QStringLiteral("tipi"))->size(), 7);
    // A missing table gives no list at all, which differs from an empty one, and shows no message.
    EXPECT_FALSE(GetListaNomeCampi(QStringLiteral("manca")).has_value());
    // Creates copia with the columns of tipi; types, lengths and scales must come back identical.
    ASSERT_TRUE(UniDB->CreaTabella(QStringLiteral("copia"), QStringLiteral("tipi")));
    EXPECT_EQ(GetListaCampiTabella(QStringLiteral("copia")), GetListaCampiTabella(QStringLiteral("tipi")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    // An empty list of names is treated as an error with a message, not as trivially true. It
    // comes after the check on host because it adds that message.
    EXPECT_FALSE(EsisteCampo(QStringLiteral("tipi"), {}));
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Nome campo non assegnato\r\nNome tabella: tipi"));
    // A column of a type outside the model stops the list with its message.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table strana (key1 varchar(5), n integer)")));
    const TListaCampiDef lista = GetListaCampiTabella(QStringLiteral("strana"));
    // The unrecognised column is still in the list, as its last element with type tcUnknown, so a
    // caller can see where reading stopped.
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[1].Tipo, tcUnknown);
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Nome funzione: GetListaCampiTabella\r\nNome tabella: strana\r\n"
                                                              "Tipo non trovato:\r\nNome campo: n\r\n")));
}
