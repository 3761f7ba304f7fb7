/*
 * Exercises the SQL helpers around the registry on a test archive: the trace log, the temporary
 * lookup copy of the registry, the deletion of a declarant and the search in the ISA table, plus a
 * plain string function that shortens a key. The fixture creates the tables and installs a
 * resolver that turns IdRes numbers into table names through a map, which a test can alter midway
 * to make a table vanish or to put another in its place. The lookup tests follow rows from the
 * registry into the copy, counting SQL statements and window notifications on the way. Resolver,
 * callback and settings are global, so each fixture test has to leave them reset.
 */
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sistema/tracelog.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class DbDichiaranti : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The lambda reads the fixture's map at each call, so a change to it takes effect at once,
        // and an id that is not in the map resolves to an empty name. It holds this, so it must be
        // removed before the fixture goes.
        ImpostaRisolviNomeTabellaRes([this](int IdRes, bool) { return tabelle.value(IdRes); });
        PrgConf.SelDich.IdRes = 7;
        crea(QStringLiteral("anagrafica"), {QStringLiteral("key1"), QStringLiteral("part_iva"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")});
        crea(QStringLiteral("tracelog"), {QStringLiteral("key1"), QStringLiteral("descriz")});
        crea(QStringLiteral("tbgen_" EDIZIONE_ANNO "_isa"), {QStringLiteral("key1")});
    }
    void TearDown() override
    {
        FreeLocks();
        ImpostaRisolviNomeTabellaRes(nullptr);
        ImpostaAggiornaLookupMainForm(nullptr);
        PrgConf.SelDich.IdRes = 0;
        // Left set, the name would make the next test start with a copy it has not made; the
        // first-use test asserts that it is empty.
        PrgConf.LookupAU.NomeTabella.clear();
    }
    // Every column is text of size 60. The ASSERT leaves only this helper: a test body that calls
    // it goes on after a failure.
    void crea(const QString &nome, const QStringList &colonne)
    {
        TListaCampiDef campi;
        for (const QString &c : colonne)
            AggiungiCampoListaCampi(campi, c, tcText, 60);
        ASSERT_TRUE(CreaTabella(nome, campi));
    }

    // Members are destroyed in reverse order, so host is still there while the archive closes.
    TMessaggiScriptati host;
    TArchivioTest archivio;
    // SetUp makes no table "seldich": id 7 resolves to a name with nothing behind it, which the
    // deletion test uses first.
    QHash<int, QString> tabelle = {{0, QStringLiteral("anagrafica")}, {495, QStringLiteral("tracelog")}, {7, QStringLiteral("seldich")}};
};

} // namespace

TEST_F(DbDichiaranti, TraceLogUnaRigaPerChiave)
{
    EXPECT_FALSE(EsisteTraceLog(QStringLiteral("F24_") + CfPersonaProva));
    EXPECT_TRUE(ScriviTraceLog(QStringLiteral("F24_") + CfPersonaProva, QStringLiteral("prima")));
    // The same key again replaces the row: the count stays 1 and the later text is the one read
    // back.
    EXPECT_TRUE(ScriviTraceLog(QStringLiteral("F24_") + CfPersonaProva, QStringLiteral("seconda")));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tracelog")), 1);
    QString descrizione;
    LeggiTraceLog(QStringLiteral("F24_") + CfPersonaProva, descrizione);
    EXPECT_EQ(descrizione, QStringLiteral("seconda"));
    EXPECT_TRUE(EsisteTraceLog(QStringLiteral("F24_") + CfPersonaProva));
    // Quotes in a key must be matched as plain text. Pasted into the statement, this one would
    // make the condition true for every row, so the search would find something and the deletion
    // would empty the table.
    const QString ostile = QStringLiteral("x' or '1'='1");
    EXPECT_FALSE(EsisteTraceLog(ostile));
    // Deleting a key that is not there succeeds; the count below shows that the real row stayed.
    EXPECT_TRUE(CancellaTraceLog(ostile));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tracelog")), 1);
    EXPECT_TRUE(CancellaTraceLog(QStringLiteral("F24_") + CfPersonaProva));
    EXPECT_FALSE(EsisteTraceLog(QStringLiteral("F24_") + CfPersonaProva));
    // From here id 495 resolves to an empty name. Writing reports failure, reading clears the
    // description that still held "seconda", and no message is shown.
    tabelle.remove(495);
    EXPECT_FALSE(ScriviTraceLog(QStringLiteral("X"), QString()));
    LeggiTraceLog(QStringLiteral("X"), descrizione);
    EXPECT_TRUE(descrizione.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbDichiaranti, LookupAnagraficaMostraLaNuovaRigaDopoLaRicostruzione)
{
    int aggiornamenti = 0;
    QStringList codici;
    // Captures locals by reference, so the callback must not outlive the test body's use of it;
    // TearDown removes it.
    ImpostaAggiornaLookupMainForm([&](const QString &Key1) {
        ++aggiornamenti;
        codici << Key1;
    });
    ASSERT_TRUE(SetValoreCampoKey1(CfPersonaProva, {QStringLiteral("cogn_rag_s")}, {QStringLiteral("ROSSI")}));
    AggiornaTabellaLookupAnagraficaUnica();
    const QString lookup = (QStringLiteral("#anagrafica_") + archivio.Parametri().Database).toLower();
    EXPECT_EQ(PrgConf.LookupAU.NomeTabella, lookup);
    EXPECT_EQ(GetNumeroRecord(lookup), 1);
    ASSERT_TRUE(SetValoreCampoKey1(QStringLiteral("01234567890"), {QStringLiteral("cogn_rag_s"), QStringLiteral("part_iva")},
                                   {QStringLiteral("ALFA SNC"), QStringLiteral("01234567890")}));
    // The copy does not follow the registry by itself: the second row appears only after the
    // rebuild.
    EXPECT_EQ(GetNumeroRecord(lookup), 1);
    AggiornaTabellaLookupAnagraficaUnica();
    EXPECT_EQ(GetNumeroRecord(lookup), 2);
    EXPECT_EQ(SQLGetValoreCampo(lookup, QStringLiteral("key1"), QStringLiteral("01234567890"), QStringLiteral("cogn_rag_s")),
              QVariant(QStringLiteral("ALFA SNC")));
    EXPECT_EQ(aggiornamenti, 2);
    // one card written: its row alone, the others stay, the window told which
    ASSERT_TRUE(SetValoreCampoKey1(QStringLiteral("09876543217"), {QStringLiteral("cogn_rag_s")}, {QStringLiteral("BETA SAS")}));
    ASSERT_TRUE(SetValoreCampoKey1(CfPersonaProva, {QStringLiteral("cogn_rag_s")}, {QStringLiteral("ROSSI BIANCHI")}));
    // a card changed without telling stays as it was: the table is not read again
    ASSERT_TRUE(SetValoreCampoKey1(QStringLiteral("01234567890"), {QStringLiteral("cogn_rag_s")}, {QStringLiteral("ALFA & C. SNC")}));
    const qint64 prima = IstruzioniSQLInviate();
    AggiornaTabellaLookupAnagraficaUnica(QStringLiteral("09876543217"));
    // The cost of refreshing one row that the copy did not have yet. The next two calls, one for a
    // changed row and one repeated, must cost the same, which makes the total 3 * una.
    const qint64 una = IstruzioniSQLInviate() - prima;
    AggiornaTabellaLookupAnagraficaUnica(CfPersonaProva);
    AggiornaTabellaLookupAnagraficaUnica(QStringLiteral("09876543217"));
    EXPECT_EQ(IstruzioniSQLInviate() - prima, 3 * una);
    // Three distinct keys: refreshing 09876543217 twice replaced its row rather than adding
    // another.
    EXPECT_EQ(GetNumeroRecord(lookup), 3);
    EXPECT_EQ(SQLGetValoreCampo(lookup, QStringLiteral("key1"), QStringLiteral("09876543217"), QStringLiteral("cogn_rag_s")),
              QVariant(QStringLiteral("BETA SAS")));
    EXPECT_EQ(SQLGetValoreCampo(lookup, QStringLiteral("key1"), CfPersonaProva, QStringLiteral("cogn_rag_s")), QVariant(QStringLiteral("ROSSI BIANCHI")));
    EXPECT_EQ(SQLGetValoreCampo(lookup, QStringLiteral("key1"), QStringLiteral("01234567890"), QStringLiteral("cogn_rag_s")),
              QVariant(QStringLiteral("ALFA SNC")));
    // A full rebuild notifies with an empty key, a single refresh with the key it was given: two
    // of the former, then three of the latter, in call order.
    EXPECT_EQ(codici, (QStringList{QString(), QString(), QStringLiteral("09876543217"), CfPersonaProva, QStringLiteral("09876543217")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Asked for by a mask before anything made it, the lookup copy is made then, once, and the main
// window (which reads the registry itself) is not told to read it again.
TEST_F(DbDichiaranti, LookupAnagraficaFattaAlPrimoUso)
{
    int aggiornamenti = 0;
    ImpostaAggiornaLookupMainForm([&](const QString &) { ++aggiornamenti; });
    ASSERT_TRUE(SetValoreCampoKey1(CfPersonaProva, {QStringLiteral("cogn_rag_s")}, {QStringLiteral("ROSSI")}));
    const QString lookup = (QStringLiteral("#anagrafica_") + archivio.Parametri().Database).toLower();
    ASSERT_TRUE(PrgConf.LookupAU.NomeTabella.isEmpty());
    EXPECT_EQ(TabellaLookupAnagraficaUnica(), lookup);
    EXPECT_EQ(GetNumeroRecord(lookup), 1);
    // The second request must be answered from the remembered name, without sending a single
    // statement.
    const qint64 prima = IstruzioniSQLInviate();
    EXPECT_EQ(TabellaLookupAnagraficaUnica(), lookup);
    EXPECT_EQ(IstruzioniSQLInviate(), prima);
    EXPECT_EQ(aggiornamenti, 0);
    // with no registry table there is nothing to make, and nothing is said
    PrgConf.LookupAU.NomeTabella.clear();
    // The name was cleared first because a remembered one would be returned without looking for
    // the registry; now the copy would have to be made, and id 0 resolves to nothing.
    tabelle.remove(0);
    EXPECT_TRUE(TabellaLookupAnagraficaUnica().isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The lookup copy is a temporary table of the connection it was made on: once the connection is
// opened again, or another archive is opened in the same process, it is made again for the
// archive and the connection open now, never named while it is not there.
TEST_F(DbDichiaranti, LookupAnagraficaDellArchivioEDellaConnessioneAperti)
{
    ASSERT_TRUE(SetValoreCampoKey1(CfPersonaProva, {QStringLiteral("cogn_rag_s")}, {QStringLiteral("ROSSI")}));
    const QString lookup = (QStringLiteral("#anagrafica_") + archivio.Parametri().Database).toLower();
    ASSERT_EQ(TabellaLookupAnagraficaUnica(), lookup);
    // the same archive on a connection opened again: its temporary tables went with the old one
    FreeConnessioneSQLServer();
    // Opening the server connection is not enough: the archive has to be selected on it again as
    // well.
    ASSERT_TRUE(CreaConnessioneSQLServer(archivio.Parametri()));
    ASSERT_TRUE(ConnettiDatabase(archivio.Parametri().Database));
    // Confirms the starting point: the table is gone while PrgConf still holds its name, so the
    // name alone cannot be relied on.
    ASSERT_FALSE(EsisteTabella(lookup, false));
    EXPECT_EQ(TabellaLookupAnagraficaUnica(), lookup);
    EXPECT_TRUE(EsisteTabella(lookup, false));
    EXPECT_EQ(GetNumeroRecord(lookup), 1);
    // a card written after a new connection: the copy is made whole, without a failed statement
    FreeConnessioneSQLServer();
    ASSERT_TRUE(CreaConnessioneSQLServer(archivio.Parametri()));
    ASSERT_TRUE(ConnettiDatabase(archivio.Parametri().Database));
    ASSERT_TRUE(SetValoreCampoKey1(PivaSocietaProva, {QStringLiteral("cogn_rag_s")}, {QStringLiteral("ALFA SNC")}));
    AggiornaTabellaLookupAnagraficaUnica(PivaSocietaProva);
    EXPECT_EQ(PrgConf.LookupAU.NomeTabella, lookup);
    // Two rows, not one: asked to refresh a single key with no copy present, the call brought in
    // the earlier row too.
    EXPECT_EQ(GetNumeroRecord(lookup), 2);
    // another archive in the same process: its own copy
    FreeConnessioneSQLServer();
    {
        TArchivioTest altro;
        ASSERT_TRUE(altro.Apri());
        // The new archive starts without the registry. The resolver still maps id 0 to this name,
        // so the table has to exist here under it.
        crea(QStringLiteral("anagrafica"), {QStringLiteral("key1"), QStringLiteral("part_iva"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")});
        ASSERT_TRUE(SetValoreCampoKey1(CfAltraPersonaProva, {QStringLiteral("cogn_rag_s")}, {QStringLiteral("VERDI")}));
        const QString altraLookup = (QStringLiteral("#anagrafica_") + altro.Parametri().Database).toLower();
        EXPECT_EQ(TabellaLookupAnagraficaUnica(), altraLookup);
        EXPECT_TRUE(EsisteTabella(altraLookup, false));
        EXPECT_EQ(SQLGetValoreCampo(altraLookup, QStringLiteral("key1"), CfAltraPersonaProva, QStringLiteral("cogn_rag_s"), QString(), false),
                  QVariant(QStringLiteral("VERDI")));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
}

TEST_F(DbDichiaranti, CancellazioneDichiaranteSottoBloccoDellaChiave)
{
    // The deletion works under a lock on the key, so the lock store has to be open; TearDown frees
    // it.
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    EXPECT_FALSE(CancellaDichiaranteDaTabella(CfPersonaProva));  // no declarant-selection table
    // A deletion that fails must also give its lock back, as the successful one does at the end.
    EXPECT_TRUE(Locks->LeggiLocks(1000)->isEmpty());
    // Points the declarant selection at a table that exists, without creating another one.
    tabelle[7] = QStringLiteral("anagrafica");
    ASSERT_TRUE(SetValoreCampoKey1(CfPersonaProva, {QStringLiteral("nome")}, {QStringLiteral("MARIO")}));
    // Shares its beginning with the first key: the deletion must match the whole key and leave
    // this one in place.
    ASSERT_TRUE(SetValoreCampoKey1(CfPersonaProva + QStringLiteral("_2"), {QStringLiteral("nome")}, {QStringLiteral("MARIO")}));
    EXPECT_TRUE(EsisteDichiaranteInTabella(CfPersonaProva, 7));
    EXPECT_TRUE(CancellaDichiaranteDaTabella(CfPersonaProva));
    EXPECT_FALSE(EsisteDichiaranteInTabella(CfPersonaProva, 7));
    EXPECT_TRUE(EsisteDichiaranteInTabella(CfPersonaProva + QStringLiteral("_2"), 7));
    // Id 99 is not in the map, so there is no table to search and the answer is simply false.
    EXPECT_FALSE(EsisteDichiaranteInTabella(CfPersonaProva, 99));
    EXPECT_TRUE(Locks->LeggiLocks(1000)->isEmpty());
}

TEST_F(DbDichiaranti, IndicatoriAffidabilitaConPiuChiavi)
{
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("tbgen_" EDIZIONE_ANNO "_isa"), {QStringLiteral("key1")}, {QStringLiteral("BK01U")}));
    // One matching key is enough, wherever it stands in the list; an empty list matches nothing.
    EXPECT_TRUE(EsisteInTabellaISA({QStringLiteral("AA00"), QStringLiteral("BK01U")}));
    EXPECT_FALSE(EsisteInTabellaISA({QStringLiteral("AA00")}));
    EXPECT_FALSE(EsisteInTabellaISA({}));
}

// Needs neither archive nor fixture: the function works on the string alone.
TEST(CodiceFiscaleReale, ParteInnanziAlPrimoTrattino)
{
    // The cut is at the first underscore, so "A_B_C" gives "A" and not "A_B". Without an
    // underscore the key comes back whole, and "_3" has nothing before it and gives an empty
    // string.
    const QList<QPair<QString, QString>> casi = {{QStringLiteral("RSSMRA80A01H501U_2"), QStringLiteral("RSSMRA80A01H501U")},
                                                 {QStringLiteral("01234567890"), QStringLiteral("01234567890")},
                                                 {QStringLiteral("_3"), QString()},
                                                 {QStringLiteral("A_B_C"), QStringLiteral("A")}};
    for (const auto &c : casi)
        EXPECT_EQ(GetCodFiscReale(c.first), c.second) << c.first.toStdString();
}
