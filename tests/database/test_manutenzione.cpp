/*
 * Tests the maintenance tools against a small real database: renaming, duplicating and deleting a
 * declarant's code, renumbering elements, text search, the table console, and export and import
 * through XLS, XML, DBF and resource files. Most tests share a fixture that builds the same few
 * tables and rows, runs a tool, then compares the tables, the tool's memo and the messages shown
 * with what is expected. Two shared pieces of global state steer the tools, the lock window
 * callback and the table name resolver; the fixture clears both after each test. A recurring
 * pattern is a snapshot before a refused, failed or stopped operation that must equal the snapshot
 * after it. A second lock holder with its own identity plays another workstation.
 */
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/manutenzione/codicidichiarante.h"
#include "database/core/manutenzione/console.h"
#include "database/core/manutenzione/elaborazioni.h"
#include "database/core/manutenzione/ricercatesto.h"
#include "database/core/manutenzione/trasferimenti.h"
#include "database/core/filestore/filestore.h"
#include "database/core/formati/tabellexml.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/formati/filexls.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Target of the renames and duplications. No fixture row holds it, so the tools accept it as new,
// and it sorts before the two fixture codes, which the lists ordered by key1 rely on. Its 16
// characters fill the key columns exactly.
const QString NUOVO = QStringLiteral("BNCLRA85C41F205Z");

// One column for crea(); Size is 0 for the numeric types, which are declared without a length.
struct TColonnaProva {
    QString Nome;
    TTipoCampo Tipo;
    int Size;
};

// Builds four tables and a view in a test archive. The rows are chosen so that a tool matching too
// widely is caught: an extended key, a code in lower case, a code inside free text and a table
// whose key1 is a number.
class DbManutenzione : public ::testing::Test {
protected:
    // The tables must exist before the view over them and before the rows. The rows go in through
    // a separate method so that a test can empty the tables and fill them again.
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The resolver captures this fixture, so TearDown must clear it before the object goes. An
        // id missing from tabelle gives an empty name.
        ImpostaRisolviNomeTabellaRes([this](int IdRes, bool) { return tabelle.value(IdRes); });
        // Id 3 resolves to anagrafica through tabelle; TearDown puts the global setting back to 0.
        PrgConf.SelDich.IdRes = 3;
        crea(QStringLiteral("anagrafica"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("cogn_rag_s"), tcText, 60}});
        // key1 is 20 wide here to make room for the extended key, a 16 character code followed by
        // _1. socio has the width of a code and so takes part in a rename, while descr at 60 does
        // not.
        crea(QStringLiteral("quadro_a"), {{QStringLiteral("key1"), tcText, 20}, {QStringLiteral("key2"), tcInteger, 0},
                                          {QStringLiteral("socio"), tcText, 16}, {QStringLiteral("descr"), tcText, 60}});
        crea(QStringLiteral("quadro_b"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("note"), tcText, 60}});
        // An integer key1 can't hold a code, so this table has to come through rename, duplicate
        // and delete unchanged.
        crea(QStringLiteral("numeri"), {{QStringLiteral("key1"), tcInteger, 0}, {QStringLiteral("descr"), tcText, 60}});
        // a view over the registry: the walks must leave it alone (an update through it fails)
        QSqlDatabase db = UniDB->Connessione();
        EseguiDiretto(db, QStringLiteral("create view vista_anagrafica as select key1, cogn_rag_s from anagrafica"));
        SetUpRighe();
    }
    // Inserts without deleting first, so the four tables must be empty when it is called.
    void SetUpRighe()
    {
        riga(QStringLiteral("anagrafica"), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")}, {CfPersonaProva, QStringLiteral("ROSSI SNC")});
        riga(QStringLiteral("anagrafica"), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")}, {CfAltraPersonaProva, QStringLiteral("VERDI SAS")});
        const QStringList a{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("socio"), QStringLiteral("descr")};
        riga(QStringLiteral("quadro_a"), a, {CfPersonaProva, 1, CfAltraPersonaProva, QStringLiteral("primo")});
        // The same code in lower case in the socio column: a rename has to find it whatever its
        // case.
        riga(QStringLiteral("quadro_a"), a, {CfAltraPersonaProva, 1, CfPersonaProva.toLower(), QStringLiteral("socio minuscolo")});
        // The code with a suffix is a different key. Tools that matched by prefix would change
        // this row, and several tests check that it stays.
        riga(QStringLiteral("quadro_a"), a, {CfPersonaProva + QStringLiteral("_1"), 1, QString(), QStringLiteral("esteso")});
        riga(QStringLiteral("quadro_b"), {QStringLiteral("key1"), QStringLiteral("note")}, {CfPersonaProva, QStringLiteral("nota")});
        // Here the code is plain text in a wide column, not a reference to a declarant.
        riga(QStringLiteral("numeri"), {QStringLiteral("key1"), QStringLiteral("descr")}, {7, CfPersonaProva});
    }
    // Undoes the global settings a test may have left: the lock window callback, which can capture
    // a test's local variables, then the locks, the resolver and the current id.
    void TearDown() override
    {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
        ImpostaRisolviNomeTabellaRes(nullptr);
        PrgConf.SelDich.IdRes = 0;
    }
    // A failed assertion leaves just this helper, not the test that called it, so a table that
    // could not be created also shows up in later checks.
    void crea(const QString &nome, const QList<TColonnaProva> &colonne)
    {
        TListaCampiDef campi;
        for (const TColonnaProva &c : colonne)
            AggiungiCampoListaCampi(campi, c.Nome, c.Tipo, c.Size);
        ASSERT_TRUE(CreaTabella(nome, campi));
    }
    // Values pair with the column names by position. On failure the messages collected by host are
    // printed, since the reason for a refused write ends up there.
    void riga(const QString &tabella, const QStringList &campi, const QVariantList &valori)
    {
        ASSERT_TRUE(InsertValoreCampo(tabella, campi, valori)) << tabella.toStdString() << ' ' << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
    }
    // Every table's rows, for comparing before and after.
    QStringList istantanea()
    {
        // Each query has a fixed order, so two snapshots compare equal when the rows do. quadro_a
        // is ordered by descr, which differs in each fixture row and which the code tools leave as
        // it is.
        return RigheQuery(QStringLiteral("select key1, cogn_rag_s from anagrafica order by key1")) +
               RigheQuery(QStringLiteral("select key1, key2, socio, descr from quadro_a order by descr")) +
               RigheQuery(QStringLiteral("select key1, note from quadro_b order by key1")) +
               RigheQuery(QStringLiteral("select key1, descr from numeri order by key1"));
    }
    // Another workstation that holds the table lock of a table; this one gives up waiting.
    std::unique_ptr<TLocks> altraPostazioneTiene(TLockType Tipo, const QString &Id)
    {
        // This workstation's own locks have to be set up too, otherwise there would be no second
        // party to meet the lock taken below.
        EXPECT_TRUE(InitLocks(archivio.Parametri().Database));
        const TDBParams &p = archivio.Parametri();
        // Same database but a different user and machine, so that the lock counts as somebody
        // else's.
        auto altra = std::make_unique<TLocks>(p, p.Database, TIdentitaLock{QStringLiteral("luigi"), QStringLiteral("PC2"),
                                                                         QStringLiteral("KQW"), QStringLiteral("Redditi")});
        EXPECT_TRUE(altra->ApriTabellaLocks());
        // The id is normalised for its lock type, as the tools' own ids must be for the two to
        // collide. A result of 0 means the lock was obtained.
        EXPECT_EQ(altra->StartLockTipo(Tipo, NormalizzaIdLock(Id, Tipo), QStringLiteral("Prova"), 1000), 0);
        // Tries once and then gives up, so no test hangs. This replaces the callback in force: a
        // test that needs its own window has to install it after calling this helper.
        ImpostaFinestraAttesaLock([](TAttesaLock &a) {
            a.Prova();
            return false;
        });
        // The caller keeps the pointer while the other workstation is needed, and can release the
        // lock through it.
        return altra;
    }

    // Declared before archivio, so it is built first and destroyed last, and can collect messages
    // for the archive's whole life. Mostrati holds what was shown; Rispondi queues answers for
    // questions still to come.
    TMessaggiScriptati host;
    TArchivioTest archivio;
    // Ids 0 and 3 both lead to the registry table.
    QHash<int, QString> tabelle = {{0, QStringLiteral("anagrafica")}, {3, QStringLiteral("anagrafica")}};
};

} // namespace

// Works on plain lists and strings, so it needs no fixture and no database.
TEST(Manutenzione, FiltriDellaConsoleEPatternLetterali)
{
    // Two names carry the year and two do not; one of the two with the year is also in the
    // program's list.
    const QStringList tutte{QStringLiteral("anagrafica"), QStringLiteral("tbgen_2025_isa"), QStringLiteral("quadro_rn2025"),
                            QStringLiteral("log_vario")};
    // The case differs from the names above on purpose: membership ignores case, and the result
    // keeps the spelling and order of the full list.
    const QStringList definite{QStringLiteral("ANAGRAFICA"), QStringLiteral("Quadro_RN2025")};
    struct Caso {
        TFiltroTabelle Filtro;
        QString Testo;
        QStringList Attese;
    };
    // The typed text narrows what the filter has let through. With the program filter, two names
    // pass, and "Rn" leaves quadro_rn2025 alone, again ignoring case.
    const QList<Caso> casi = {
        {TFiltroTabelle::Tutte, {}, tutte},
        {TFiltroTabelle::ProgrammaCorrente, {}, {QStringLiteral("anagrafica"), QStringLiteral("quadro_rn2025")}},
        {TFiltroTabelle::AnnoApplicazione, {}, {QStringLiteral("tbgen_2025_isa"), QStringLiteral("quadro_rn2025")}},
        {TFiltroTabelle::Tutte, QStringLiteral("TBGEN"), {QStringLiteral("tbgen_2025_isa")}},
        {TFiltroTabelle::ProgrammaCorrente, QStringLiteral("Rn"), {QStringLiteral("quadro_rn2025")}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(FiltraTabelle(tutte, c.Filtro, definite, QStringLiteral("2025"), c.Testo), c.Attese) << c.Testo.toStdString();
    // the options follow their captions; wildcards typed are themselves
    EXPECT_EQ(PatternRicerca(QStringLiteral("10%_a!"), TModoRicerca::IniziaPer), QStringLiteral("10!%!_a!!%"));
    // The bare % marks the open side of the pattern. Wildcards that were typed get a ! in front,
    // and so does ! itself, which is why 10%_a! above becomes 10!%!_a!! before the closing %.
    EXPECT_EQ(PatternRicerca(QStringLiteral("x"), TModoRicerca::FiniscePer), QStringLiteral("%x"));
    EXPECT_EQ(PatternRicerca(QStringLiteral("x"), TModoRicerca::Contiene), QStringLiteral("%x%"));
}

// Checks that the list the scans walk holds base tables and no views, and that the server views
// offered to the user can be read on the database in use.
TEST_F(DbManutenzione, SoloTabelleBaseNelleScansioni)
{
    // An empty optional means the list could not be read, which differs from an archive with no
    // tables; it is checked before being dereferenced.
    const std::optional<QStringList> t = ListaTabelleBase();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->contains(QStringLiteral("quadro_a")));
    EXPECT_FALSE(t->contains(QStringLiteral("vista_anagrafica")));
    // Each statement really runs. Rows may be missing, but column names must come back even then.
    for (const TDialetto::TVistaServer &v : VisteServer()) {
        QStringList colonne;
        QList<QStringList> righe;
        EXPECT_TRUE(LeggiVistaServer(v.SQL, colonne, righe)) << v.Titolo.toStdString();
        EXPECT_FALSE(colonne.isEmpty()) << v.Titolo.toStdString();
    }
    // Keeps the loop above from passing merely because the list of views is empty.
    EXPECT_GE(VisteServer().size(), 5);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
}

// Renames the code in key1 and, where a column has the width of a code, in the other columns too.
// The extended key and the code inside free text stay.
TEST_F(DbManutenzione, RinominaRiscriveChiaveECodiciSociMaiLaChiaveEstesa)
{
    TStrumentiCodice s;
    EXPECT_EQ(s.Rinomina(CfPersonaProva, NUOVO), TEsitoStrumento::Completata);
    // Ordered by the name, which the rename leaves alone, so the position of the rows does not
    // depend on the new code.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, cogn_rag_s from anagrafica order by cogn_rag_s")),
              (QStringList{NUOVO + QStringLiteral("|ROSSI SNC"), CfAltraPersonaProva + QStringLiteral("|VERDI SAS")}));
    // By descr the rows are esteso, primo and socio minuscolo: the first keeps its extended key,
    // the second gets a new key1, the third a new socio although it was stored in lower case.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, socio from quadro_a order by descr")),
              (QStringList{CfPersonaProva + QStringLiteral("_1|"), NUOVO + u'|' + CfAltraPersonaProva, CfAltraPersonaProva + u'|' + NUOVO}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from quadro_b")), QStringList{NUOVO});
    EXPECT_EQ(RigheQuery(QStringLiteral("select descr from numeri")), QStringList{CfPersonaProva});  // 60 characters: not a code column
    // One row of quadro_a names the code as socio, hence the count of 1; the key1 change is not
    // part of it.
    EXPECT_TRUE(s.Memo().contains(QStringLiteral("Tabella: quadro_a; Campo: socio; Record: 1")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Operazione completata con successo")});
}

// A target code already in use stops both tools before any write, since going on would mix the
// rows of two declarants.
TEST_F(DbManutenzione, RinominaODuplicaVersoUnCodiceEsistenteRifiutata)
{
    const QStringList prima = istantanea();
    // The duplicate gets its target in lower case, so the check for an existing code must ignore
    // case as well.
    for (bool duplica : {false, true}) {
        // A new object for each pass, so the memo read below comes from this run alone.
        TStrumentiCodice s;
        EXPECT_EQ(duplica ? s.Duplica(CfPersonaProva, CfAltraPersonaProva.toLower()) : s.Rinomina(CfPersonaProva, CfAltraPersonaProva), TEsitoStrumento::Rifiutata);
        EXPECT_TRUE(s.Memo().contains(QStringLiteral("Codice fiscale già presente nella tabella: anagrafica")));
        // Both tables holding the target are listed: the check goes on after the first hit, and
        // the user sees the full extent.
        EXPECT_TRUE(s.Memo().contains(QStringLiteral("Codice fiscale già presente nella tabella: quadro_a")));
        EXPECT_EQ(istantanea(), prima);
    }
    // One message for each of the two refusals.
    EXPECT_EQ(host.Testi().size(), 2);
    EXPECT_TRUE(host.Testi().first().startsWith(QStringLiteral("Impossibile completare l'operazione")));
}

// With quadro_b locked elsewhere, each tool meets an error on that table, and what it did to the
// others must be undone as well.
TEST_F(DbManutenzione, GuastoAMetaPercorsoLasciaOgniTabellaComEra)
{
    const QStringList prima = istantanea();
    // Kept in a named variable because the lock has to last through the three cases and is
    // released by hand further down.
    const auto altra = altraPostazioneTiene(ltTabella, QStringLiteral("quadro_b"));
    struct Caso {
        const char *Nome;
        std::function<TEsitoStrumento(TStrumentiCodice &)> Esegui;
    };
    const QList<Caso> casi = {
        {"rinomina", [](TStrumentiCodice &s) { return s.Rinomina(CfPersonaProva, NUOVO); }},
        {"duplica", [](TStrumentiCodice &s) { return s.Duplica(CfPersonaProva, NUOVO); }},
        {"elimina", [](TStrumentiCodice &s) { return s.Elimina(CfPersonaProva); }},
    };
    for (const Caso &c : casi) {
        TStrumentiCodice s;
        EXPECT_EQ(c.Esegui(s), TEsitoStrumento::Fallita) << c.Nome;
        // The memo names the table that failed, while the message shown to the user speaks of the
        // operation as a whole.
        EXPECT_TRUE(s.Memo().contains(QStringLiteral("Tabella: quadro_b errore"))) << c.Nome;
        EXPECT_EQ(istantanea(), prima) << c.Nome;
    }
    // and a stop asked half-way changes nothing either
    int passi = 0;
    // The first callback notes the step reported, the second asks to stop once step 2 is reached.
    // The run is thus under way when it stops, and there may be work to undo. passi is captured by
    // reference and must outlive the object.
    TStrumentiCodice fermato({[&](const QString &, int p, int) { passi = p; }, [&] { return passi >= 2; }});
    // Released first, so that the result below comes from the stop and not from the lock.
    altra->EndLockTabella(NormalizzaIdLock(QStringLiteral("quadro_b"), ltTabella), 1000);
    EXPECT_EQ(fermato.Rinomina(CfPersonaProva, NUOVO), TEsitoStrumento::Interrotta);
    EXPECT_EQ(istantanea(), prima);
    // Neither the failed runs nor the interrupted one may leave a lock behind; the other
    // workstation's own lock has just been released.
    EXPECT_TRUE(Locks->LeggiLocks(1000)->size() == 0);
    // Three for the three failed cases; the interrupted run does not show this text.
    EXPECT_EQ(host.Testi().count(QStringLiteral("Operazione non completata: nessuna tabella è stata modificata.\r\n"
                                                 "Le tabelle con errore sono indicate nell'elenco.")),
              3);
}

// A declarant another workstation holds is never touched: each tool waits for it in the lock
// window as a save does; given up, nothing changes; let go during the wait, the tool runs.
TEST_F(DbManutenzione, StrumentiAttendonoIlDichiaranteInUsoAltrove)
{
    // A case is run twice: once with the lock kept, to see the refusal, and once with the lock let
    // go during the wait, to see the tool finish.
    struct Caso {
        const char *Nome;
        QString Tenuto;  // the declarant the other workstation works on
        std::function<TEsitoStrumento(TStrumentiCodice &)> Esegui;
    };
    // In the second case the held declarant is not the one renamed: its row names the old code as
    // socio, so the rename would write it and must lock it too. Duplicating locks both ends,
    // including a destination that has no rows yet.
    const QList<Caso> casi = {
        {"rinomina: il codice vecchio", CfPersonaProva, [](TStrumentiCodice &s) { return s.Rinomina(CfPersonaProva, NUOVO); }},
        {"rinomina: il dichiarante con il socio", CfAltraPersonaProva, [](TStrumentiCodice &s) { return s.Rinomina(CfPersonaProva, NUOVO); }},
        {"duplica: la destinazione", NUOVO, [](TStrumentiCodice &s) { return s.Duplica(CfPersonaProva, NUOVO); }},
        {"duplica: l'origine", CfPersonaProva, [](TStrumentiCodice &s) { return s.Duplica(CfPersonaProva, NUOVO); }},
        {"elimina", CfPersonaProva, [](TStrumentiCodice &s) { return s.Elimina(CfPersonaProva); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        const QStringList prima = istantanea();
        const auto altra = altraPostazioneTiene(ltKey, c.Tenuto);
        QStringList attesi;
        // Installed after the helper, which sets a callback of its own. It notes which item the
        // tool waits for before giving up.
        ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
            attesi << a.Item;
            a.Prova();
            return false;
        });
        // Clears the messages of the previous case, since exactly one is expected below.
        host.Mostrati.clear();
        TStrumentiCodice s;
        EXPECT_EQ(c.Esegui(s), TEsitoStrumento::Rifiutata);
        // A single wait, and for the held declarant: once the user gives up, the tool doesn't go
        // on to ask for other locks.
        EXPECT_EQ(attesi, QStringList{c.Tenuto});
        EXPECT_EQ(istantanea(), prima);
        ASSERT_EQ(host.Testi().size(), 1);
        EXPECT_EQ(host.Testi()[0], QStringLiteral("Operazione non eseguita: nessuna tabella è stata modificata.\r\nIl dichiarante ") +
                                       c.Tenuto + QStringLiteral(" è in uso su un'altra postazione."));
        // the other workstation lets it go while this one waits
        ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
            // A lock that is free already needs no release. Otherwise the first try fails, the
            // other side lets go, and the second try succeeds, so the window closes with the lock
            // obtained.
            if (a.Prova())
                return true;
            EXPECT_TRUE(altra->EndLockKey(c.Tenuto, 1000));
            return a.Prova();
        });
        // The same operation with a new object, to show that the refused attempt has left nothing
        // in its way.
        TStrumentiCodice poi;
        EXPECT_EQ(c.Esegui(poi), TEsitoStrumento::Completata);
        // Guards against a tool that reports completion without having changed anything.
        EXPECT_NE(istantanea(), prima);
        // nothing of the tool's locks is left behind
        EXPECT_TRUE(Locks->LeggiLocks(1000)->isEmpty());
        // The callback refers to variables that end with this pass, so it is removed before they
        // go. Freeing the locks lets the helper start afresh for the next case.
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
        // back to the fixture's rows for the next case
        EXPECT_TRUE(EseguiSQL(QStringLiteral("delete from anagrafica")) && EseguiSQL(QStringLiteral("delete from quadro_a")) &&
                    EseguiSQL(QStringLiteral("delete from quadro_b")) && EseguiSQL(QStringLiteral("delete from numeri")));
        // The tables have just been emptied, as this method only inserts. The comparison that
        // follows proves that the next case starts from the same rows.
        SetUpRighe();
        EXPECT_EQ(istantanea(), prima);
    }
}

// Both tools act on rows whose key1 equals the code exactly: neither the extended key nor rows
// that merely mention the code as socio are copied or deleted.
TEST_F(DbManutenzione, DuplicaEdEliminaSoloLeRigheConLaChiaveEsatta)
{
    TStrumentiCodice s;
    EXPECT_EQ(s.Duplica(CfPersonaProva, NUOVO), TEsitoStrumento::Completata);
    EXPECT_EQ(RigheQuery(QStringLiteral("select cogn_rag_s from anagrafica where key1 = '") + NUOVO + u'\''),
              QStringList{QStringLiteral("ROSSI SNC")});
    // The copy changes key1 alone; key2, socio and descr are carried over as they are.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key2, socio, descr from quadro_a where key1 = '") + NUOVO + u'\''),
              QStringList{QStringLiteral("1|") + CfAltraPersonaProva + QStringLiteral("|primo")});
    // Three fixture rows plus one copy. The table with a numeric key gains nothing.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("quadro_a")), 4);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("numeri")), 1);

    // Deletes the original after the copy, so the duplicated rows must prove independent of it.
    EXPECT_EQ(s.Elimina(CfPersonaProva), TEsitoStrumento::Completata);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from anagrafica order by key1")), (QStringList{NUOVO, CfAltraPersonaProva}));
    // Of the four rows, one goes. The row of the other declarant stays even though its socio is
    // the deleted code.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from quadro_a order by key1")),
              (QStringList{NUOVO, CfPersonaProva + QStringLiteral("_1"), CfAltraPersonaProva}));
    EXPECT_TRUE(s.Memo().contains(QStringLiteral("Tabella: quadro_a elaborata (1)")));
    // An empty code is refused instead of being used as a key to match, and the count of rows
    // stays at 3.
    EXPECT_EQ(s.Elimina(QString()), TEsitoStrumento::Rifiutata);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("quadro_a")), 3);
}

// Checks that key2 is renumbered from 1 without gaps for each code, keeping the order of the rows,
// and that a code that can't be written is counted and named in the report.
TEST_F(DbManutenzione, RinumerazioneElementiEFallimentiContati)
{
    struct Caso {
        QString Codice;
        QVariantList Key2;
        QStringList Attesi;
    };
    // AAA is in order already, BBB has 2, 3, 5 and must close its gaps, CCC starts from 0. In CCC
    // the row at 0 moves to 1 while another row is still there, so the letters show that no row
    // was lost or swapped.
    const QList<Caso> casi = {
        {QStringLiteral("AAA"), {1, 2, 3}, {QStringLiteral("1|a"), QStringLiteral("2|b"), QStringLiteral("3|c")}},
        {QStringLiteral("BBB"), {2, 3, 5}, {QStringLiteral("1|a"), QStringLiteral("2|b"), QStringLiteral("3|c")}},
        {QStringLiteral("CCC"), {0, 1}, {QStringLiteral("1|a"), QStringLiteral("2|b")}},
    };
    QStringList codici;
    for (const Caso &c : casi) {
        codici << c.Codice;
        // The letter follows the position, a for the first row, b for the second, and so ties each
        // row to its place before the renumbering.
        for (int i = 0; i < c.Key2.size(); ++i)
            riga(QStringLiteral("quadro_a"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr")},
                 {c.Codice, c.Key2[i], QString(QChar(u'a' + i))});
    }
    TEsitoElaborazione esito = ControllaElementi(codici, {QStringLiteral("quadro_a")}, {});
    EXPECT_EQ(esito.Falliti, 0);
    EXPECT_EQ(esito.Righe(), QStringList{QStringLiteral("Operazione completata")});
    for (const Caso &c : casi)
        EXPECT_EQ(RigheQuery(QStringLiteral("select key2, descr from quadro_a where key1 = '") + c.Codice +
                             QStringLiteral("' order by key2")),
                  c.Attesi)
            << c.Codice.toStdString();

    // BBB now runs 1, 2, 3, 9 and needs one write again, to bring 9 to 4.
    riga(QStringLiteral("quadro_a"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr")},
         {QStringLiteral("BBB"), 9, QStringLiteral("d")});
    const auto altra = altraPostazioneTiene(ltTabella, QStringLiteral("quadro_a"));
    esito = ControllaElementi(codici, {QStringLiteral("quadro_a")}, {});
    // the others are numbered already and need no write: only BBB meets the lock
    EXPECT_EQ(esito.Falliti, 1);
    // The report opens with the outcome and then names the code and table that failed.
    EXPECT_EQ(esito.Righe().first(), QStringLiteral("Operazione terminata con errori"));
    EXPECT_TRUE(esito.Righe().contains(QStringLiteral("Codice fiscale: BBB - Tabella: quadro_a")));
    // The 9 is still there: a failed renumbering leaves the numbers as they were.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key2 from quadro_a where key1 = 'BBB' order by key2")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("9")}));
}

// Deletes a list of declarants in two runs: the first stopped by the user, the second meeting a
// code in use elsewhere. A stop ends the run, a held code is skipped and counted.
TEST_F(DbManutenzione, CancellazioneDichiarantiFineELockAltrove)
{
    // Set up here because the first run comes before the helper that would otherwise do it.
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    EXPECT_TRUE(EseguiSQL(QStringLiteral("delete from anagrafica")));
    QStringList codici;
    for (int i = 1; i <= 10; ++i) {
        // Two digits with a leading zero, COD01 to COD10, so that text order and number order
        // agree.
        codici << QStringLiteral("COD%1").arg(i, 2, 10, QLatin1Char('0'));
        riga(QStringLiteral("anagrafica"), {QStringLiteral("key1")}, {codici.last()});
    }
    // "Fine" chosen while the fourth code is under way: it is deleted, no further one
    bool fine = false;
    QStringList eliminati;
    // The progress callback latches the stop when code 4 is reported. That code is still deleted,
    // because a stop takes effect between codes and not within one: 4 gone, 6 left.
    TEsitoElaborazione esito = CancellaCodici(
        TTipoCancellazione::Dichiaranti, codici,
        {[&](const QString &, int p, int) { fine = fine || p == 4; }, [&] { return fine; }}, &eliminati);
    EXPECT_TRUE(esito.Interrotta);
    EXPECT_EQ(eliminati, codici.mid(0, 4));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("anagrafica")), 6);
    // A stopped run reports this single line, without the counts that a run with errors gives.
    EXPECT_EQ(esito.Righe(), QStringList{QStringLiteral("Operazione interrotta")});

    // a declarant held by another workstation stays; the run goes on
    const auto altra = altraPostazioneTiene(ltKey, QStringLiteral("COD06"));
    // Emptied so that the list shows the second run alone.
    eliminati.clear();
    // Starts again from the fifth code: six are left, COD06 is held, so five succeed and one
    // fails.
    esito = CancellaCodici(TTipoCancellazione::Dichiaranti, codici.mid(4), {}, &eliminati);
    EXPECT_FALSE(esito.Interrotta);
    EXPECT_EQ(esito.Falliti, 1);
    EXPECT_EQ(eliminati, (QStringList{QStringLiteral("COD05"), QStringLiteral("COD07"), QStringLiteral("COD08"),
                                      QStringLiteral("COD09"), QStringLiteral("COD10")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from anagrafica")), QStringList{QStringLiteral("COD06")});
    // The first three lines are fixed; the rest of the report is not compared here.
    EXPECT_EQ(esito.Righe().mid(0, 3), (QStringList{QStringLiteral("Operazione terminata con errori"),
                                                    QStringLiteral("Elaborazioni riuscite: 5 di 6"),
                                                    QStringLiteral("Elaborazioni non riuscite: 1")}));
}

// Looks for text as typed: quotes, % and _ are ordinary characters, and case is ignored.
TEST_F(DbManutenzione, RicercaTestoLetterale)
{
    crea(QStringLiteral("testi"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("descr"), tcText, 60}});
    // The values come in pairs that tell a literal match from a wildcard. Were % or _ live,
    // searching for it would find all six rows; taken literally, each finds one.
    const QStringList valori{QStringLiteral("l'albero"), QStringLiteral("dice \"ciao\""), QStringLiteral("100% sicuro"),
                             QStringLiteral("100 sicuro"), QStringLiteral("a_b"), QStringLiteral("axb")};
    // The rows share one key that contains none of the searched texts, so the counts come from
    // descr.
    for (const QString &v : valori)
        riga(QStringLiteral("testi"), {QStringLiteral("key1"), QStringLiteral("descr")}, {QStringLiteral("T"), v});
    struct Caso {
        QString Testo;
        TModoRicerca Modo;
        int Righe;
    };
    // The position matters as well: 100 opens two values and ends none, sicuro does the reverse.
    // An empty text matches all six rows.
    const QList<Caso> casi = {
        {QStringLiteral("'"), TModoRicerca::Contiene, 1},      {QStringLiteral("\""), TModoRicerca::Contiene, 1},
        {QStringLiteral("%"), TModoRicerca::Contiene, 1},      {QStringLiteral("_"), TModoRicerca::Contiene, 1},
        {QStringLiteral("L'ALBERO"), TModoRicerca::Contiene, 1}, {QStringLiteral("100"), TModoRicerca::IniziaPer, 2},
        {QStringLiteral("sicuro"), TModoRicerca::FiniscePer, 2}, {QStringLiteral("sicuro"), TModoRicerca::IniziaPer, 0},
        {QStringLiteral("100"), TModoRicerca::FiniscePer, 0},  {QString(), TModoRicerca::Contiene, 6},
    };
    TRicercaTesto r;
    for (const Caso &c : casi)
        EXPECT_EQ(r.EsisteTesto(QStringLiteral("testi"), c.Testo, c.Modo), c.Righe) << c.Testo.toStdString();
    // Searches the whole archive instead of one table; the memo lists the table with its number of
    // matching rows.
    EXPECT_TRUE(r.Cerca(QStringLiteral("100%"), TModoRicerca::IniziaPer));
    EXPECT_TRUE(r.Memo().contains(QStringLiteral("Tabella: testi (1)")));
    EXPECT_FALSE(r.Memo().contains(QStringLiteral("Tabella: vista_anagrafica (1)")));
    // One message, from the search over the archive: the counts on a single table above show
    // nothing.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Testo: <100%> presente in una o più tabella")});
}

// Takes the console through its filters, the commands that ask for confirmation, and a typed query
// with its log entry.
TEST_F(DbManutenzione, ConsoleElencoComandiEQueryRegistrata)
{
    // The year is joined into the name from the edition constant, so the table passes the year
    // filter whichever edition is built.
    crea(QStringLiteral("tbgen_" EDIZIONE_ANNO "_isa"), {{QStringLiteral("key1"), tcText, 16}});
    TConsoleTabelle console;
    console.Filtro = TFiltroTabelle::AnnoApplicazione;
    ASSERT_TRUE(console.Carica());
    ASSERT_EQ(console.Righe().size(), 1);
    EXPECT_EQ(console.Righe()[0].Tabella, QStringLiteral("tbgen_" EDIZIONE_ANNO "_isa"));
    // Changing filter, text or row count has no effect on the list until Carica() runs again.
    console.Filtro = TFiltroTabelle::Tutte;
    console.Testo = QStringLiteral("QUADRO");
    console.NumeroRecord = true;
    ASSERT_TRUE(console.Carica());
    ASSERT_EQ(console.Righe().size(), 2);
    // quadro_a comes first, with the three rows of the fixture.
    EXPECT_EQ(console.Righe()[0].NumeroRecord, 3);
    EXPECT_EQ(console.Totale(), QStringLiteral("Totale tabelle: 2"));

    // Answers are queued before the command, because the question is asked inside the call. 101
    // declines and 100 confirms.
    host.Rispondi(101);  // "No": nothing emptied
    EXPECT_FALSE(console.Svuota(QStringLiteral("quadro_a")));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("quadro_a")), 3);
    host.Rispondi(100);
    EXPECT_TRUE(console.Svuota(QStringLiteral("quadro_a")));
    // The list already shows the new count, without another Carica(); deleting a table below
    // shortens it in the same way.
    EXPECT_EQ(console.Righe()[0].NumeroRecord, 0);
    host.Rispondi(100);
    EXPECT_TRUE(console.Elimina(QStringLiteral("quadro_b")));
    EXPECT_EQ(console.Righe().size(), 1);
    EXPECT_FALSE(EsisteTabella(QStringLiteral("quadro_b"), false));
    EXPECT_TRUE(host.Testi().contains(QStringLiteral("Operazione completata\r\n\r\nComando: Elimina tabella\r\nNome tabella: quadro_b")))
        << host.Testi().join(u'|').toStdString();

    QTemporaryDir cartella;
    // Directs the log setting to a temporary folder before the query runs; it is cleared at the
    // end because it is global.
    PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog.txt"));
    // The spaces in front and the line break at the end are deliberate: the logged statement
    // starts straight at select.
    TUniQuery *q = EseguiQueryConsole(QStringLiteral("  select key1 from anagrafica where cogn_rag_s = 'ROSSI SNC'\n"));
    ASSERT_TRUE(q);
    // Moves to the first record before a value is read. The query is handed back with
    // ChiudiQuery() once its values have been used.
    q->First();
    EXPECT_EQ(q->Valore(0).toString(), CfPersonaProva);
    ChiudiQuery(q);
    QFile log(FileLogQueryConsole());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // the statement by its shape: the value it looked for stays out of the log, which is the user's alone
    const QString registro = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(registro.contains(QStringLiteral("| SQL: select key1 from anagrafica where cogn_rag_s = ?"))) << registro.toStdString();
    EXPECT_FALSE(registro.contains(QStringLiteral("ROSSI")));
    // Removes the owner's and user's read and write bits and expects nothing to remain, so group
    // and others have no access and nobody may execute the file.
    EXPECT_EQ(log.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
    PrgConf.NomeFileLogEccezioni.clear();
}

// Covers three limits: the number of columns in an exported sheet, the key columns that go out
// even when not chosen, and the table names accepted from a file name.
TEST_F(DbManutenzione, StrutturaA254ColonneETabellaDaXMLConNomeValido)
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    // key1 plus c001 to c299 makes 300 columns, well over what the sheet takes.
    for (int i = 1; i < 300; ++i)
        AggiungiCampoListaCampi(campi, QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0')), tcText, 4);
    ASSERT_TRUE(CreaTabella(QStringLiteral("larga"), campi));
    // These two fall on either side of the limit: with key1 in column 1, c253 lands in column 254
    // and c254 would need column 255.
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("larga"), {QStringLiteral("key1"), QStringLiteral("c253"), QStringLiteral("c254")},
                                  {CfPersonaProva, QStringLiteral("x"), QStringLiteral("y")}));
    QTemporaryDir cartella;
    QStringList scelte;
    // key1 is left out of the choice; the export puts it first by itself.
    for (int i = 1; i < 300; ++i)
        scelte << QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString file = cartella.filePath(QStringLiteral("larga.xls"));
    ASSERT_TRUE(EsportaStrutturaTabella(QStringLiteral("larga"), file, true, scelte));
    TFileXLS xls;
    ASSERT_TRUE(xls.Create(file));
    EXPECT_EQ(xls.GetColCount(), MassimoColonneStruttura);
    // Rows and columns count from 1: names in row 1, types in row 2, data from row 3.
    EXPECT_EQ(xls.ReadText(1, 1), QStringLiteral("key1"));
    EXPECT_EQ(xls.ReadText(2, 1), QStringLiteral("varchar(16)"));
    EXPECT_EQ(xls.ReadText(1, 254), QStringLiteral("c253"));
    EXPECT_EQ(xls.ReadText(3, 254), QStringLiteral("x"));
    EXPECT_TRUE(xls.ReadText(1, 255).isEmpty());

    // no column ticked in the chooser: key1 and key2 still go first
    TTabellaDati scelta = ColonneDaScegliere(QStringLiteral("quadro_a"));
    // The chooser has one row for each column of the table, with the name first and the type next
    // to it.
    ASSERT_EQ(scelta.NumeroRighe(), 4);
    EXPECT_EQ(scelta.Valore(0, 1).toString(), QStringLiteral("varchar(20)"));
    // The tick column comes after name and type, so its index is 2; row 3 is the fourth column of
    // the table, descr.
    scelta.AggiungiCampo({CampoSelezione, QMetaType::Bool, 0, {}}, false);
    scelta.ImpostaValore(3, 2, true);
    EXPECT_EQ(ColonneScelte(scelta), QStringList{QStringLiteral("descr")});
    // Unticked again, so that the export below receives an empty choice.
    scelta.ImpostaValore(3, 2, false);
    const QString chiavi = cartella.filePath(QStringLiteral("quadro_a.xls"));
    ASSERT_TRUE(EsportaStrutturaTabella(QStringLiteral("quadro_a"), chiavi, false, ColonneScelte(scelta)));
    TFileXLS soloChiavi;
    ASSERT_TRUE(soloChiavi.Create(chiavi));
    EXPECT_EQ(soloChiavi.GetColCount(), 2);
    EXPECT_EQ(soloChiavi.ReadText(1, 1), QStringLiteral("key1"));
    EXPECT_EQ(soloChiavi.ReadText(1, 2), QStringLiteral("key2"));

    // the table name comes from the file name: only a plain identifier reaches the DDL
    const QString buono = cartella.filePath(QStringLiteral("Nuova_Tabella.xml"));
    // A copy of the valid dump under another name: the content is the same, so a refusal can come
    // only from the name.
    const QString ostile = cartella.filePath(QStringLiteral("x; drop table anagrafica.xml"));
    ASSERT_TRUE(TabellaToXML(QStringLiteral("quadro_b"), buono, true));
    ASSERT_TRUE(QFile::copy(buono, ostile));
    QString nome;
    EXPECT_FALSE(CreaTabellaDaXML(ostile, nome));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("anagrafica"), false));
    // Creates the table under the file's name in lower case and brings the rows across too, as the
    // query below shows.
    EXPECT_TRUE(CreaTabellaDaXML(buono, nome));
    EXPECT_EQ(nome, QStringLiteral("nuova_tabella"));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, note from nuova_tabella")), QStringList{CfPersonaProva + QStringLiteral("|nota")});
    // The second attempt finds the table just created and refuses, rather than replacing it or
    // adding to it.
    EXPECT_FALSE(CreaTabellaDaXML(buono, nome));
    EXPECT_EQ(host.Testi().size(), 2);
    EXPECT_TRUE(host.Testi().last().contains(QStringLiteral("Tabella già esistente")));
}

namespace {

// A chooser's copy of rows of quadro_a: key1, key2, socio, descr and the tick column last.
TTabellaDati righeQuadroA(const QList<QVariantList> &righe)
{
    // Values are stored as given, so each row must list them in the order of these fields, five in
    // all with the tick.
    TTabellaDati dati;
    dati.Campi = {{QStringLiteral("key1"), QMetaType::QString, 20, {}}, {QStringLiteral("key2"), QMetaType::LongLong, 0, {}},
                  {QStringLiteral("socio"), QMetaType::QString, 16, {}}, {QStringLiteral("descr"), QMetaType::QString, 60, {}},
                  {CampoSelezione, QMetaType::Bool, 0, {}}};
    dati.Righe = righe;
    return dati;
}

} // namespace

// Covers the three ways of importing, replace, append and keep, along with what happens on a
// duplicate key, a stop and a lock held elsewhere. An import that does not succeed leaves the
// table as it was.
TEST_F(DbManutenzione, ImportaSostituisceSullaChiaveCompletaEAccodaOMantiene)
{
    // A second row with the same key1. If replacing matched on key1 alone, the row with key2 1
    // would be lost as well.
    riga(QStringLiteral("quadro_a"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr")}, {CfPersonaProva, 2, QStringLiteral("secondo")});
    const auto quadro = [] { return RigheQuery(QStringLiteral("select key1, key2, socio, descr from quadro_a order by descr")); };
    // replace matches (key1, key2), key1 ignoring case; an empty first column or an unticked row is left out
    TEsitoImportazione esito = ImportaRigheInTabella(
        QStringLiteral("quadro_a"),
        righeQuadroA({{CfPersonaProva, 2, QString(), QStringLiteral("secondo nuovo"), true},
                      {CfPersonaProva, 3, QString(), QStringLiteral("terzo"), true},
                      {CfAltraPersonaProva.toLower(), 1, CfPersonaProva, QStringLiteral("socio sostituito"), true},
                      {QString(), 1, QString(), QStringLiteral("vuota"), true},
                      {CfPersonaProva + QStringLiteral("_1"), 1, QString(), QStringLiteral("non spuntata"), false}}),
        TModoImportazione::Sostituisci, QStringLiteral("ImportaXML"), QStringLiteral("quadro_a.xml"));
    EXPECT_TRUE(esito.Riuscita);
    // Of five rows, two replace existing ones and one is new. A replaced row takes the key as the
    // file writes it, hence the lower case key in the list below.
    EXPECT_EQ(esito.Importati, 3);
    EXPECT_EQ(quadro(), (QStringList{CfPersonaProva + QStringLiteral("_1|1||esteso"), CfPersonaProva + QStringLiteral("|1|") + CfAltraPersonaProva + QStringLiteral("|primo"),
                                     CfPersonaProva + QStringLiteral("|2||secondo nuovo"),
                                     CfAltraPersonaProva.toLower() + QStringLiteral("|1|") + CfPersonaProva + QStringLiteral("|socio sostituito"),
                                     CfPersonaProva + QStringLiteral("|3||terzo")}))
        << quadro().join(u' ').toStdString();
    EXPECT_TRUE(host.Testi().isEmpty()) << host.Testi().join(u'|').toStdString();

    // on a unique key a duplicate fails to post: "No" passes over it, "Si" gives the whole file up
    QSqlDatabase db = UniDB->Connessione();
    // Without the index an appended duplicate would simply be inserted, and there would be no
    // failure to ask about.
    EseguiDiretto(db, QStringLiteral("create unique index quadro_a_univoco on quadro_a (key1, key2)"));
    const QStringList prima = quadro();
    // The duplicate sits between two good rows, so the result shows both whether the run goes on
    // past it and whether the row before it is undone.
    const TTabellaDati conDoppione = righeQuadroA({{CfPersonaProva, 20, QString(), QStringLiteral("nuovo"), true},
                                                   {CfPersonaProva, 1, QString(), QStringLiteral("doppione"), true},
                                                   {CfPersonaProva, 21, QString(), QStringLiteral("dopo"), true}});
    struct Caso {
        int Risposta;
        bool Riuscita;
        int Importati, Scartati;
        QStringList Aggiunte;
    };
    // With "No" two rows enter and one is discarded. With "Si" the counts are zero, although the
    // row with key2 20 came before the failure.
    const Caso casi[] = {{101, true, 2, 1, {CfPersonaProva + QStringLiteral("|21||dopo"), CfPersonaProva + QStringLiteral("|20||nuovo")}},
                         {100, false, 0, 0, {}}};
    for (const Caso &c : casi) {
        // Removes what the previous pass added: the rows appended here are the ones with key2 from
        // 20 up.
        EseguiDiretto(db, QStringLiteral("delete from quadro_a where key2 >= 20"));
        host.Mostrati.clear();
        host.Rispondi(100);  // the report of the failed write
        host.Rispondi(c.Risposta);
        esito = ImportaRigheInTabella(QStringLiteral("quadro_a"), conDoppione, TModoImportazione::Accoda, QStringLiteral("ImportaXML"),
                                      QStringLiteral("quadro_a.xml"));
        EXPECT_EQ(esito.Riuscita, c.Riuscita);
        EXPECT_EQ(esito.Importati, c.Importati);
        EXPECT_EQ(esito.Scartati, c.Scartati);
        QStringList attese = prima + c.Aggiunte;
        // Both lists are sorted as text, because the added rows are appended here but fall among
        // the others in the query's order.
        attese.sort();
        QStringList dopo = quadro();
        dopo.sort();
        EXPECT_EQ(dopo, attese) << c.Risposta;
        ASSERT_GE(host.Mostrati.size(), 2);
        EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("ImportaXML"))) << host.Dettagli()[0].toStdString();
        EXPECT_EQ(host.Testi()[1], QStringLiteral("Annullare l'operazione di importazione?"));
        EXPECT_EQ(host.Mostrati.size(), c.Riuscita ? 2 : 3);  // given up: the table stayed as it was, and it says so
    }

    // keeping what is there (the dBase import): a present key is left out without a word; a stop changes nothing
    EseguiDiretto(db, QStringLiteral("delete from quadro_a where key2 >= 20"));
    host.Mostrati.clear();
    esito = ImportaRigheInTabella(QStringLiteral("quadro_a"),
                                  righeQuadroA({{CfPersonaProva, 1, QString(), QStringLiteral("doppione"), true},
                                                {CfPersonaProva, 22, QString(), QStringLiteral("nuova"), true}}),
                                  TModoImportazione::Mantieni, QStringLiteral("ImportaDBF"), QStringLiteral("quadro_a.dbf"));
    EXPECT_TRUE(esito.Riuscita);
    // The row already there is counted in Presenti, not among the discarded ones, as it is an
    // expected outcome here and no error.
    EXPECT_EQ(esito.Importati, 1);
    EXPECT_EQ(esito.Presenti, 1);
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EseguiDiretto(db, QStringLiteral("delete from quadro_a where key2 >= 20"));
    int passi = 0;
    // Counts its own calls: the first answers no, the second yes. One row has been handled by then
    // and must not stay.
    TAvanzamento fermo{{}, [&] { return ++passi > 1; }};  // "Fine" after the first row
    esito = ImportaRigheInTabella(QStringLiteral("quadro_a"), conDoppione, TModoImportazione::Accoda, QStringLiteral("ImportaXML"),
                                  QStringLiteral("quadro_a.xml"), fermo);
    EXPECT_FALSE(esito.Riuscita);
    EXPECT_EQ(quadro(), prima);
    // a table held by another workstation is not written either
    const auto altra = altraPostazioneTiene(ltTabella, QStringLiteral("quadro_a"));
    esito = ImportaRigheInTabella(QStringLiteral("quadro_a"), conDoppione, TModoImportazione::Accoda, QStringLiteral("ImportaXML"),
                                  QStringLiteral("quadro_a.xml"));
    EXPECT_FALSE(esito.Riuscita);
    EXPECT_EQ(quadro(), prima);
    // One message for the stop and one for the lock; the keeping import before them showed none.
    ASSERT_EQ(host.Testi().size(), 2);
    for (const QString &t : host.Testi())
        EXPECT_TRUE(t.startsWith(QStringLiteral("Importazione non eseguita: la tabella è rimasta com'era."))) << t.toStdString();
}

// Writes a table to XML, reads it back and expects the same rows, then checks that a damaged file
// is rejected as a whole.
TEST_F(DbManutenzione, DumpAndataERitornoEFileGuastoNonCambiaNulla)
{
    const auto quadro = [] { return RigheQuery(QStringLiteral("select key1, key2, socio, descr from quadro_a order by descr")); };
    const QStringList prima = quadro();
    QTemporaryDir cartella;
    const QString tutte = cartella.filePath(QStringLiteral("quadro_a.xml"));
    ASSERT_TRUE(TabellaToXML(QStringLiteral("quadro_a"), tutte, true));
    TTabellaDati letta;
    ASSERT_TRUE(LeggiFileXMLInTabellaDati(tutte, letta));
    ASSERT_EQ(letta.NumeroRighe(), 3);

    // the chosen rows only, with the table's types; then both dumps back into the emptied table
    TTabellaDati scelte = letta;
    // The call gives back the index of the new column, used next to tick row 1 alone. The ticks go
    // on a copy, so letta remains without that column.
    const int spunta = scelte.AggiungiCampo({CampoSelezione, QMetaType::Bool, 0, {}}, false);
    scelte.ImpostaValore(1, spunta, true);
    const QString scelta = cartella.filePath(QStringLiteral("scelta.xml"));
    ASSERT_TRUE(EsportaRigheInXML(QStringLiteral("quadro_a"), scelte, scelta));
    TTabellaDati una;
    ASSERT_TRUE(LeggiFileXMLInTabellaDati(scelta, una));
    ASSERT_EQ(una.NumeroRighe(), 1);
    // The single row in the file is the ticked one, compared through descr.
    EXPECT_EQ(una.Valore(0, 3), letta.Valore(1, 3));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from quadro_a")));
    // letta has no tick column, and then all its rows count as chosen: the emptied table gets back
    // its three rows.
    EXPECT_TRUE(ImportaRigheInTabella(QStringLiteral("quadro_a"), letta, TModoImportazione::Accoda, QStringLiteral("ImportaXML"), tutte).Riuscita);
    EXPECT_EQ(quadro(), prima);
    // Replaces a row with an identical one: it counts as imported, yet the table reads the same
    // and has no duplicate.
    EXPECT_EQ(ImportaRigheInTabella(QStringLiteral("quadro_a"), una, TModoImportazione::Sostituisci, QStringLiteral("ImportaXML"), scelta).Importati, 1);
    EXPECT_EQ(quadro(), prima);

    // the structure dump: the columns and types, no rows
    const QString struttura = cartella.filePath(QStringLiteral("struttura.xml"));
    ASSERT_TRUE(EsportaStrutturaTabellaXML(QStringLiteral("quadro_a"), struttura));
    TTabellaDati vuota;
    ASSERT_TRUE(LeggiFileXMLInTabellaDati(struttura, vuota));
    EXPECT_EQ(vuota.NumeroRighe(), 0);
    ASSERT_EQ(vuota.Campi.size(), 4);
    EXPECT_EQ(vuota.Campi[0].Nome, QStringLiteral("key1"));
    // The declared width survives the dump, so a table created from the file can hold the extended
    // keys.
    EXPECT_EQ(vuota.Campi[0].Dimensione, 20);
    // A heading, an empty line, then one line for each column, with padded fields that the
    // comparison takes to the last space.
    EXPECT_EQ(ListaStrutturaTabella(QStringLiteral("quadro_a")).mid(0, 3),
              (QStringList{QStringLiteral("Indice  Nome                          Tipo                Size    "), QString(),
                           QStringLiteral("1       key1                          varchar                   20")}));

    // a file cut short or with a value that is not its type is refused whole, saying where
    QFile f(tutte);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray testo = f.readAll();
    f.close();
    // The first text is cut before its last row and so lacks that row and the closing tags; the
    // second puts a word where key2 needs a number.
    const struct {
        QByteArray Testo;
    } guasti[] = {{testo.left(testo.lastIndexOf("<z:row"))}, {QByteArray(testo).replace("key2='1'", "key2='uno'")}};
    for (const auto &g : guasti) {
        host.Mostrati.clear();
        const QString guasto = cartella.filePath(QStringLiteral("guasto.xml"));
        // The same file name serves both passes, so the one left by the first is removed.
        QFile::remove(guasto);
        QFile s(guasto);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(g.Testo);
        // Closed before the read, so that the whole text has reached the disk.
        s.close();
        TTabellaDati dati;
        EXPECT_FALSE(LeggiFileXMLInTabellaDati(guasto, dati));
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("(riga "))) << host.Dettagli()[0].toStdString();
        // Reading fills a copy in memory and never the table, which therefore keeps its rows.
        EXPECT_EQ(quadro(), prima);
    }
}

// Creates a table from a description stored in the archive. Here the name comes from the FileDBF
// entry inside the text, so that entry has to be a plain identifier too.
TEST_F(DbManutenzione, TabellaDaFileResConNomeValido)
{
    ASSERT_TRUE(CreaFileTabella(QStringLiteral("tbl_file_res")));
    // Builds the same two-column description around whatever name is given, so the two files below
    // differ in the name alone.
    const auto res = [](const QString &tabella) {
        return (QStringLiteral("[globale]\nFileDBF=") + tabella +
                QStringLiteral("\n\n[key1]\nPosizione=1\nTipoCampo=A\nLenCampo=16\n\n[importo]\nPosizione=2\nTipoCampo=N\n"))
            .toUtf8();
    };
    ASSERT_TRUE(AggiornaFileTabella(QStringLiteral("tbl_file_res"), QStringLiteral("nuova.res"), res(QStringLiteral("Tab_Nuova")),
                                    QStringLiteral("20250101000000")));
    ASSERT_TRUE(AggiornaFileTabella(QStringLiteral("tbl_file_res"), QStringLiteral("ostile.res"),
                                    res(QStringLiteral("x; drop table anagrafica")), QStringLiteral("20250101000000")));
    QString nome;
    // The refused name must do nothing to the registry table, whose existence is checked next.
    EXPECT_FALSE(CreaTabellaDaRes(QStringLiteral("ostile.res"), nome));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("anagrafica"), false));
    EXPECT_TRUE(CreaTabellaDaRes(QStringLiteral("nuova.res"), nome));
    // The name is put in lower case, as for tables created from XML.
    EXPECT_EQ(nome, QStringLiteral("tab_nuova"));
    EXPECT_EQ(GetListaNomeCampi(nome), (QStringList{QStringLiteral("key1"), QStringLiteral("importo")}));
    // Creating from a description also gives the table an index.
    EXPECT_TRUE(EsisteIndice(nome));
    EXPECT_FALSE(CreaTabellaDaRes(QStringLiteral("nuova.res"), nome));
    // One message for the name that is not valid and one for the table that exists already; the
    // successful creation is silent.
    ASSERT_EQ(host.Testi().size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("non è valido")));
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("Tabella già esistente")));
}

// Imports a DBF file in keeping mode: rows with a new key are added, while one whose key is
// present leaves the stored row as it was.
TEST_F(DbManutenzione, ImportaDBFAccodaSoloINuovi)
{
    crea(QStringLiteral("soci_dbf"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("nome"), tcText, 30},
                                      {QStringLiteral("reddito"), tcFloat, 0}});
    // Shares its key with one of the three rows in the file. The different name shows below that
    // the stored row won, and the income left out here reads back as 0.
    riga(QStringLiteral("soci_dbf"), {QStringLiteral("key1"), QStringLiteral("nome")}, {CfPersonaProva, QStringLiteral("già qui")});
    TTabellaDati dati;
    ASSERT_TRUE(LeggiFileDBFInTabellaDati(PercorsoDatiTest(QStringLiteral("dbf/prova.dbf")), dati));
    ASSERT_EQ(dati.NumeroRighe(), 3);
    const TEsitoImportazione esito =
        ImportaRigheInTabella(QStringLiteral("soci_dbf"), dati, TModoImportazione::Mantieni, QStringLiteral("ImportaDBF"), QStringLiteral("prova.dbf"));
    EXPECT_TRUE(esito.Riuscita);
    EXPECT_EQ(esito.Importati, 2);
    EXPECT_EQ(esito.Presenti, 1);
    // Joined into one text so that a mismatch prints legibly. The amounts check that decimals and
    // a negative sign survive the import.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, nome, reddito from soci_dbf order by key1")).join(u'\n').toStdString(),
              (QStringList{QStringLiteral("BNCNNA75C43L219K|Bianchi Anna|99999999.99"), CfPersonaProva + QStringLiteral("|già qui|0"),
                           QStringLiteral("VRDLGU70B02F205X|Verdi Luigi|-0.5")})
                  .join(u'\n')
                  .toStdString());
    // A missing file gives a failed read and a single message, the first one of this test.
    TTabellaDati manca;
    EXPECT_FALSE(LeggiFileDBFInTabellaDati(QStringLiteral("/non/esiste.dbf"), manca));
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("File DBF non trovato")));
}
