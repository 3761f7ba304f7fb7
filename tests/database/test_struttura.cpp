// A table against its definition, and the rebuild that fails midway.

#include "definizionidiprova.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/manutenzione.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/sistema/tracelog.h"
#include "database/core/connessione/unidb.h"
#include "support/attese.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Shortens the column lists below. The size stays 0 where a test gives none, as for the memo and
// float columns.
TCampoDef campo(const char *nome, TTipoCampo tipo, int size = 0)
{
    return {QString::fromLatin1(nome), tipo, size};
}

// VerificaStruttura answers 0 when the table agrees with its definition, 1 when it differs and -1
// when the table is missing. A difference is a plain answer and shows no message; a missing table
// also shows one.
TEST(DbStruttura, VerificaStrutturaConfrontaColonneOrdineTipiEDimensioni)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto) << d.host.Testi().join(u'|').toStdString();
    const QString elenco = QStringLiteral("prova_elenco");  // IdRes 120: key1 A 10, descriz A 40
    struct TCaso {
        const char *Nome;
        TListaCampiDef Colonne;
        int Atteso;
    };
    // Each case departs from the definition in one respect. Upper and lower case in names do not
    // count, while an extra or missing column, a swapped order, a text of 30 instead of 40 or
    // another type each give 1.
    const TCaso casi[] = {
        {"uguale", {campo("key1", tcText, 10), campo("descriz", tcText, 40)}, 0},
        {"maiuscole", {campo("KEY1", tcText, 10), campo("Descriz", tcText, 40)}, 0},
        {"colonna in piu", {campo("key1", tcText, 10), campo("descriz", tcText, 40), campo("altro", tcText, 5)}, 1},
        {"colonna mancante", {campo("key1", tcText, 10)}, 1},
        {"colonne scambiate", {campo("descriz", tcText, 40), campo("key1", tcText, 10)}, 1},
        {"lunghezza testo", {campo("key1", tcText, 10), campo("descriz", tcText, 30)}, 1},
        {"tipo diverso", {campo("key1", tcText, 10), campo("descriz", tcMemo)}, 1},
    };
    for (const TCaso &c : casi) {
        // Dropping the table first lets CreaTabella build exactly the columns of the case, with
        // nothing left from the previous one.
        ASSERT_TRUE(EliminaTabella(elenco));
        ASSERT_TRUE(CreaTabella(elenco, c.Colonne)) << c.Nome;
        EXPECT_EQ(VerificaStruttura(120), c.Atteso) << c.Nome;
    }
    // a number column of another scale (IdRes 4: importo is N, scale 5)
    TListaCampiDef rf = GetListaCampiTabella(4);
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova_rf"), rf));
    EXPECT_EQ(VerificaStruttura(4), 0);
    // Only the type of this column changes, while names and order stay the same, so the 1 below
    // can come from nothing else.
    rf[2].Tipo = tcPercent;
    ASSERT_TRUE(EliminaTabella(QStringLiteral("prova_rf")));
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova_rf"), rf));
    EXPECT_EQ(VerificaStruttura(4), 1);
    // Checked before the table is dropped, because the missing table further down does produce a
    // message.
    EXPECT_TRUE(d.host.Mostrati.isEmpty()) << d.host.Testi().join(u'|').toStdString();

    ASSERT_TRUE(EliminaTabella(elenco));
    EXPECT_EQ(VerificaStruttura(120), -1);
    // Comparing the whole list also proves that exactly one message was shown, naming the
    // function, the table and the IdRes.
    EXPECT_EQ(d.host.Testi(), QStringList{QStringLiteral("Funzione: VerificaStruttura\r\nTabella non trovata: prova_elenco\r\nIdRes: 120")});
}

// The rebuild has to bring "troppo lungo", 12 characters, into a column of 5 and fails there. The
// test then checks that the old table, its rows and the connection are as they were before.
TEST(DbStruttura, RistrutturazioneFallitaLasciaTabellaERighe)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto);
    TEventiRegistrati eventi;
    // the table as an older definition made it: "codice" holds texts longer than the 5 of today
    TListaCampiDef vecchia = GetListaCampiTabella(4);
    // The list starts from today's definition, so the width of this column is the only difference.
    // The assertion below guards the index: if the definition gained or lost a column before it,
    // the test would stop here.
    vecchia[7].Size = 20;
    ASSERT_EQ(vecchia[7].Nome, QStringLiteral("codice"));
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova_rf"), vecchia));
    // "corto" has exactly 5 characters and fits the new width, so the other row alone makes the
    // import fail.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, codice) values (\"A\", 1, \"corto\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, codice) values (\"B\", 1, \"troppo lungo\")")));
    ASSERT_EQ(VerificaStruttura(4), 1);

    QStringList progressi;
    // The callback keeps only the text of each progress step and ignores the two numbers.
    EXPECT_FALSE(RistrutturaTabella(4, true, [&](const QString &t, int, int) { progressi << t; }));
    // The event before the rebuild goes out with the IdRes, but the one after it must not, since
    // nothing was rebuilt.
    EXPECT_EQ(eventi.Di(MSG_BEFORE_RESTRUCTURE_FILE_DBF), QList<int>{4});
    EXPECT_TRUE(eventi.Di(MSG_AFTER_RESTRUCTURE_FILE_DBF).isEmpty());
    ASSERT_EQ(d.host.Mostrati.size(), 1);
    EXPECT_TRUE(d.host.Mostrati[0].Dettagli.contains(QStringLiteral("ImportaTabella")));
    // The last progress text is empty even though the rebuild failed.
    EXPECT_EQ(progressi.last(), QString());
    // A transaction left open here would take in the statements that follow.
    EXPECT_FALSE(UniDB->InTransazione());

    // the old table with its rows, and the connection usable on it
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova_rf")), 2);
    // Asked by name, the function reads the columns of the real table; asked by number, as above,
    // it gives those of the definition. A width of 20 therefore shows that the old table is still
    // in place.
    EXPECT_EQ(GetListaCampiTabella(QStringLiteral("prova_rf"))[7].Size, 20);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, codice) values (\"C\", 1, \"ancora lungo\")")));
    TUniQuery *q = EseguiQuery(QStringLiteral("select codice from prova_rf where key1 = \"B\""));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Valore(0).toString(), QStringLiteral("troppo lungo"));
    ChiudiQuery(q);
    // Still the single message of the failed rebuild: the work done afterwards on the old table
    // added none.
    EXPECT_EQ(d.host.Mostrati.size(), 1);
}

// The rows of a table given its defaults go and come back together: a workstation killed half-way
// through leaves every row in place.
TEST(DbStruttura, RigheRiscritteTutteONessuna)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto);
    // Created with direct SQL and not through CreaTabella, so its columns have no defaults.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table senza (key1 varchar(10), importo decimal(15,5))")));
    for (const char *riga : {"(\"A\", 1.5)", "(\"B\", 2)", "(\"C\", 0.25)"})
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into senza (key1, importo) values ") + QLatin1String(riga)));
    const TDBParams &p = d.archivio.Parametri();
    QProcess aiuto;
    // The work runs in a separate process because it has to be killed without ending the test. The
    // helper receives the backend, the folder, the database and the table, so that it opens the
    // same archive.
    aiuto.start(ProgrammaAiuto(AIUTO_VINCOLI), {d.archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                p.CartellaSQLite, p.Database, QStringLiteral("senza")});
    // Waiting for output, not for a fixed time, ties the kill to the point the helper announces
    // with A META.
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("A META"));
    // kill gives the process no chance to finish or undo its work, so whatever keeps the rows in
    // place has to come from the database.
    aiuto.kill();
    // The process must be gone before the rows are read, or it could still be holding the
    // database.
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from senza order by key1")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

// The steps build on one another: the table senza, given its defaults in the first half, is one of
// those whose index is checked in the second.
TEST(DbStruttura, VincoliEIndiciRipristinati)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto);
    ASSERT_TRUE(CreaTabellaDaIdRes(4, QString(), QString(), false, true));
    ASSERT_TRUE(CreaTabella(QStringLiteral("libera"), {campo("key1", tcText, 10), campo("valore", tcFloat)}));
    // every table has its defaults: nothing to show
    VerificaVincoliTabelle();
    EXPECT_TRUE(d.host.Memo.isEmpty());

    // a table made elsewhere without defaults gets them, keeping its rows
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table senza (key1 varchar(10), importo decimal(15,5))")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into senza (key1, importo) values (\"A\", 1.5)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into senza (key1, importo) values (\"B\", 2)")));
    VerificaVincoliTabelle();
    ASSERT_EQ(d.host.Memo.size(), 1);
    // The memo lists a title and then the rebuilt tables. prova_rf and libera do not appear,
    // because they already had their defaults.
    EXPECT_EQ(d.host.Memo[0], (QStringList{QStringLiteral("Lista tabelle ristrutturate"), QStringLiteral("senza")}));
    int vincoli = 0;
    EXPECT_TRUE(GetNumeroVincoliTabella(QStringLiteral("senza"), vincoli));
    // One default for each of the two columns, key1 and importo.
    EXPECT_EQ(vincoli, 2);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("senza")), 2);
    const std::optional<QStringList> tabelle = UniDB->GetListaTabelle(QString(), false);
    ASSERT_TRUE(tabelle);
    // No table with the prefix _bck_ may remain once the rows are back in place.
    for (const QString &t : *tabelle)
        EXPECT_FALSE(t.startsWith(QStringLiteral("_bck_"))) << t.toStdString();

    // indexes: the definition's for its table, the plain one for the others
    ASSERT_TRUE(UniDB->EliminaIndice(QStringLiteral("prova_rf")));
    ASSERT_TRUE(UniDB->EliminaIndice(QStringLiteral("libera")));
    EXPECT_TRUE(VerificaIndici());
    EXPECT_TRUE(EsisteIndice(QStringLiteral("prova_rf")));
    EXPECT_TRUE(EsisteIndice(QStringLiteral("libera")));
    EXPECT_TRUE(EsisteIndice(QStringLiteral("senza")));
    // The two rows share key1 and differ in key2, so the inserts and the rebuild succeed only if
    // the index does not require key1 alone to be unique.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2) values (\"A\", 1)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2) values (\"A\", 2)")));
    EXPECT_TRUE(RebuildIndici());
    EXPECT_TRUE(d.host.Mostrati.isEmpty()) << d.host.Testi().join(u'|').toStdString();
}

// Each InizioTransazione is paired with one FineTransazione, and ConsolidaTransazione comes
// between them when the level succeeds. A level that ends without it counts as failed. The three
// scenarios use the same table, and the first two must leave it empty for the final count to be 2.
TEST(DbTransazioni, SoloIlLivelloEsternoConsolida)
{
    RICHIEDI_BACKEND();
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), {campo("key1", tcText, 5)}));
    const auto inserisci = [](const char *k) {
        return EseguiSQL(QStringLiteral("insert into prova (key1) values (\"%1\")").arg(QString::fromLatin1(k)));
    };

    // an inner commit leaves the outer work open: the outer end without commit undoes both
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci("A"));
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci("B"));
    EXPECT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    // The inner level has ended, yet the transaction is still open because the outer level has
    // not.
    EXPECT_TRUE(UniDB->InTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);

    // an inner level that fails rolls everything back; the outer commit then answers false
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci("A"));
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci("B"));
    // Ending the inner level without a commit still answers true; the failure shows up in the
    // outer commit on the next line.
    EXPECT_TRUE(FineTransazione());
    EXPECT_FALSE(ConsolidaTransazione());
    // The outer level has to be closed even after its commit was refused, otherwise the next
    // scenario would start one level deep.
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);

    // both levels commit: the outermost commit writes
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci("A"));
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci("B"));
    EXPECT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_TRUE(ConsolidaTransazione());
    // The state is read between the outer commit and its end, when the commit has already been
    // carried out.
    EXPECT_EQ(UniDB->StatoTransazione(), stTransazioneCompletata);
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace

namespace {

// A definition that arrives damaged (a column lost) does not destroy the column's data: the rows'
// keys and the values go to a table of their own, and the trace log says so.
TEST(DbStruttura, ColonneTolteConDatiConservate)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto);
    ASSERT_TRUE(CreaTabellaDaIdRes(495, QString(), QString(), false, true));
    TListaCampiDef vecchia = GetListaCampiTabella(4);
    // Neither column is in the definition, so the rebuild removes both. ricavi receives a value
    // and vuota never does, which separates the column to keep from the one to drop.
    vecchia << campo("ricavi", tcFloat) << campo("vuota", tcText, 10);
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova_rf"), vecchia));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, ricavi) values (\"A\", 1, 1234.5)")));
    // This row gives no ricavi, to show what the copy holds for a row without a value of its own.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2) values (\"A\", 2)")));
    ASSERT_EQ(VerificaStruttura(4), 1);
    ASSERT_TRUE(RistrutturaTabella(4, false, {}));
    EXPECT_EQ(VerificaStruttura(4), 0);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova_rf")), 2);
    QString copia;
    // Only the start of the copy's name is known to the test, so the table is looked up by prefix.
    // If the list cannot be read, the loop runs on an empty one and the assertion below fails.
    for (const QString &t : UniDB->GetListaTabelle(QString(), false).value_or(QStringList()))
        if (t.startsWith(QStringLiteral("prova_rf_tolte_")))
            copia = t;
    ASSERT_FALSE(copia.isEmpty());
    // The copy holds the keys, needed to trace each value back to its row, and ricavi. vuota is
    // absent because it had no data.
    EXPECT_EQ(GetListaNomeCampi(copia), (QStringList{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("ricavi")}));
    // Both rows are copied, including the second, whose ricavi reads as 0.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, ricavi from ") + copia + QStringLiteral(" order by key2")),
              (QStringList{QStringLiteral("A|1|1234.5"), QStringLiteral("A|2|0")}));
    QString traccia;
    // The log entry is filed under the name of the copy, not under prova_rf.
    LeggiTraceLog(copia, traccia);
    EXPECT_TRUE(traccia.contains(QStringLiteral("colonne tolte con dati (ricavi)"))) << traccia.toStdString();
    EXPECT_TRUE(d.host.Mostrati.isEmpty()) << d.host.Testi().join(u'|').toStdString();
}

} // namespace
