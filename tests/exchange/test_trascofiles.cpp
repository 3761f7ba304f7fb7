// The previous-year table transfer through a ".TRC" map: the map's lines, the copy with its status
// marks, the tables it refuses, and a failure that leaves nothing behind.

#include "exchange/core/trascofiles.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "processoripresa.h"
#include "exchange/core/splashtrasco.h"
#include "exchange/ui/splashtrascoqt.h"

#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "foundation/aiutitest.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QScopeGuard>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Of the lines in the first text, "7>" has no target and takes its source, giving 7 to 7, "0>3"
// and "4>0" are dropped because a side is zero, the blank line is skipped, and " 5 > 9 " is read
// despite its spaces.
TEST(MappaTrasferimento, RigheEErrori)
{
    // Starts at -1, so the 0 expected after a good map shows that the reader sets it on success
    // too.
    int riga = -1;
    const auto mappa = LeggiMappaTrasferimento(QStringLiteral("1>1\r\n7>\r\n0>3\r\n4>0\r\n\r\n 5 > 9 \r\n"), riga);
    ASSERT_TRUE(mappa.has_value());
    EXPECT_EQ(*mappa, (QList<TRigaTrasferimento>{{1, 1}, {7, 7}, {5, 9}}));
    EXPECT_EQ(riga, 0);
    struct Caso {
        const char *testo;
        int riga;
    } errati[] = {{"1>1\n3\n", 2}, {"a>2", 1}, {"1>1\n\n2>b", 3}, {"-1>2", 1}};
    for (const auto &c : errati) {
        EXPECT_FALSE(LeggiMappaTrasferimento(QString::fromLatin1(c.testo), riga).has_value()) << c.testo;
        EXPECT_EQ(riga, c.riga) << c.testo;
    }
}

// Fixture with an old and a new table whose columns agree except for the fifth, "testo" in vecchia
// and "datatesto" in nuova. Both end with the status, date and user columns, which the copy
// carries over although the map does not name them.
class DbTrascoFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The code set here is what the copy appends to the user name, as in "lucia TRV-KQW".
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        ASSERT_TRUE(CreaFileTabella(QStringLiteral("tbl_file_gen")));
        ASSERT_TRUE(CreaTabella(QStringLiteral("vecchia"), {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0},
                                                            {"data", tcDate, 0}, {"testo", tcText, 20}, {"newstatus", tcText, 5},
                                                            {"ultmoddate", tcText, 12}, {"username", tcText, 50}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("nuova"), {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0},
                                                          {"data", tcDate, 0}, {"datatesto", tcText, 10}, {"newstatus", tcText, 5},
                                                          {"ultmoddate", tcText, 12}, {"username", tcText, 50}}));
        // The numbers are column positions counted from 1, old on the left and new on the right.
        // Column 4 is used twice, so "data" reaches both the date column and the text column
        // "datatesto", while "testo" is not copied.
        mappa(QStringLiteral("1>1\r\n2>\r\n3>3\r\n4>4\r\n4>5\r\n"));
    }
    // Each map is stored as newer than the one before.
    void mappa(const QString &testo)
    {
        // The stamp ends in a counter padded to two digits, 01 then 02, so later maps also sort
        // later when compared as text.
        ASSERT_TRUE(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), QStringLiteral("prova.trc"), testo.toLatin1(),
                                        QStringLiteral("202501010000%1").arg(++versioneMappa, 2, 10, QLatin1Char('0'))));
    }
    int versioneMappa = 0;
    // valori is placed in the statement as it is, so the caller writes the eight values already
    // quoted and in the order of this column list. The list includes "testo", so it fits vecchia
    // and not nuova.
    static void riga(const QString &tabella, const QString &valori)
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, key2, importo, data, testo, newstatus, ultmoddate, username) "
                                             "values (%2)")
                                  .arg(tabella, valori)));
    }
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
};

// The status gains an "R" only when it has none: "M" becomes "RM" and "RM" stays "RM". An empty
// user name still gets the suffix, which leaves a leading space in " TRV-KQW".
TEST_F(DbTrascoFiles, CopiaLeColonneEMarcaDaRivedere)
{
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 1, 12.5, \"01/03/2024\", \"x\", \"M\", \"202403011200\", \"lucia\""));
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 2, 0, \"\", \"\", \"RM\", \"202403011201\", \"\""));
    ASSERT_TRUE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    // The same old date is read back as 2024-03-01 from the date column and as 01/03/2024 from the
    // text column. An empty date gives NULL in the first and an empty string in the second.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, importo, data, datatesto, newstatus, ultmoddate, username from nuova "
                                        "order by key2")),
              (QStringList{"01234567897|1|12.5|2024-03-01|01/03/2024|RM|202403011200|lucia TRV-KQW",
                           "01234567897|2|0|NULL||RM|202403011201| TRV-KQW"}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Goes through the refusals one at a time. Each returns false, but only the missing map shows a
// message.
TEST_F(DbTrascoFiles, TabelleRifiutate)
{
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 1, 1, \"\", \"\", \"\", \"\", \"\""));
    // a table that already has rows is never overwritten
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into nuova (key1, key2) values (\"09876543217\", 4)")));
    EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2 from nuova")), QStringList{"09876543217|4"});
    // Emptied again, so the refusals that follow cannot be due to rows already in the new table.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from nuova")));
    // no old table, an empty old table: nothing and no message
    EXPECT_FALSE(TrascoFiles(QStringLiteral("mancante"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from vecchia")));
    EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // a map that is not in the file store
    EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("manca.trc"), true, false));
    // vecchia is still empty at this point, and the same call with a valid map was silent just
    // above. The message therefore shows that the map is looked up before an empty old table ends
    // the call.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("File trasferimento non trovato: manca.trc")});
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 0);
}

// Whatever the cause, a failure must leave nuova empty and show exactly one message, whose details
// name the function and the column or map file at fault.
TEST_F(DbTrascoFiles, UnErroreNonLasciaRighe)
{
    struct Caso {
        const char *nome;
        const char *mappa;
        const char *campo;  // reported with the failure
    } casi[] = {
        // the second row's text is not a date: the first row goes too
        {"valore rifiutato", "1>1\r\n2>2\r\n5>4\r\n", "NewFld: 4"},
        {"riga della mappa illeggibile", "1>1\r\n2>2\r\nx\r\n", "File Transfer: prova.trc"},
        {"colonna inesistente", "1>1\r\n12>2\r\n", "OldFld: 12"},
    };
    // With the map "5>4" the text goes into a date column. This first row converts and the second
    // does not, so the failure comes after a row has already been accepted.
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 1, 1, \"\", \"02/01/2024\", \"\", \"\", \"\""));
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 2, 1, \"\", \"non una data\", \"\", \"\", \"\""));
    for (const auto &c : casi) {
        // Hides the fixture's host, so each case counts its messages from zero.
        TMessaggiScriptati host;
        // Stored under the same name with a later stamp, so it takes the place of the previous
        // case's map. In the last case, column 12 does not exist because vecchia has only eight.
        mappa(QString::fromLatin1(c.mappa));
        EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false))
            << c.nome;
        EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 0) << c.nome;
        ASSERT_EQ(host.Mostrati.size(), 1) << c.nome;
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("TrascoFiles"))) << c.nome;
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QString::fromLatin1(c.campo))) << c.nome << host.Mostrati[0].Dettagli.toStdString();
    }
}

// By column name: a column only the new table has keeps its default, a row whose value a column
// cannot take is reported with its keys and left out, the others are copied.
TEST_F(DbTrascoFiles, AggiungendoUnCampo)
{
    // "importo" is text here and a number in nuova, so each value has to be converted: "1,5"
    // becomes 1.5, an empty text becomes 0 and "non numero" is refused.
    ASSERT_TRUE(CreaTabella(QStringLiteral("altri_vecchi"), {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"importo", tcText, 10},
                                                            {"solovecchia", tcText, 5}}));
    for (const char *valori : {R"("A", 1, "1,5", "x")", R"("B", 2, "non numero", "y")", R"("C", 3, "", "z")"})
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into altri_vecchi (key1, key2, importo, solovecchia) values (%1)")
                                  .arg(QString::fromLatin1(valori))));
    // The result is true even though row B is left out: a refused row is reported but does not
    // fail the transfer, unlike in TrascoFiles, where one bad value undoes everything.
    EXPECT_TRUE(Trascofileaggiungendouncampo(QStringLiteral("altri_vecchi"), QStringLiteral("nuova")));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, importo, datatesto from nuova order by key1")),
              (QStringList{"A|1|1.5|", "C|3|0|"}));
    ASSERT_EQ(host.Mostrati.size(), 1);
    // The second key is reported under the label "Nome campo elemento" rather than as key2, so row
    // B appears as key1 B and element 2.
    for (const char *riga : {"Trascofileaggiungendouncampo", "Questo record non verrà importato", "Nome tabella old: altri_vecchi",
                             "Nome tabella new: nuova", "Nome campo key1: B", "Nome campo elemento: 2"})
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QString::fromUtf8(riga))) << riga << host.Mostrati[0].Dettagli.toStdString();
    // a table that has rows is left alone
    host.Mostrati.clear();
    EXPECT_FALSE(Trascofileaggiungendouncampo(QStringLiteral("altri_vecchi"), QStringLiteral("nuova")));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 2);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// Another workstation holds this year's table: the carry-over waits, given up copies nothing, and
// runs once the table is free.
TEST_F(DbTrascoFiles, TabellaInUsoSuUnAltraPostazione)
{
    const TDBParams &p = archivio.Parametri();
    // The fixture does not start the lock system, so this test does, and the guard undoes it on
    // every way out, including an early return from a failed ASSERT.
    ASSERT_TRUE(InitLocks(p.Database));
    const auto fine = qScopeGuard([] {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    });
    // A second lock object with another user and computer name plays the other workstation. It is
    // declared after the guard, so it is destroyed before FreeLocks runs.
    TLocks altra(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altra.ApriTabellaLocks());
    ASSERT_EQ(altra.StartLockTabella(QStringLiteral("nuova"), QStringLiteral("Prova"), 1000), 0);
    int attese = 0;
    // Called when the table is found locked. It tries once more, counts the wait and gives up. It
    // refers to the local counter, so it must not stay installed after the test; the guard removes
    // it.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up waiting
    });
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 1, 1, \"\", \"\", \"M\", \"\", \"\""));
    EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(attese, 1);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 0);
    // Released with the same table and the same number 1000 used to take the lock.
    ASSERT_TRUE(altra.EndLockTabella(QStringLiteral("nuova"), 1000));
    // The callback is still installed and would give up again, so success here means the copy got
    // the lock without having to wait.
    EXPECT_TRUE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key2, newstatus from nuova")), QStringList{"1|RM"});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A workstation killed inside the copy, its first row written: the table stays empty and the
// next carry-over fills it.
TEST_F(DbTrascoFiles, ProcessoUccisoAMeta)
{
    // Three rows, so that a stop at the second insert falls between a row already written and rows
    // still to come.
    for (int i = 1; i <= 3; ++i)
        riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", %1, 1, \"\", \"\", \"M\", \"\", \"\"").arg(i));
    ASSERT_TRUE(UccisoAMeta(archivio, QStringLiteral("riporto"), QString(), QString(), QStringLiteral("insert into nuova"), 2));
    // The row written before the kill must not survive. If it did, the next run would find a table
    // with rows and refuse to fill it.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 0);
    EXPECT_TRUE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key2, newstatus from nuova order by key2")), (QStringList{"1|RM", "2|RM", "3|RM"}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A window whose user stops the copy at row 50 (while Ferma), recording what it shows.
struct TFinestra : TSplashTrasco {
    // The copy refreshes the window every 50 rows, so with Ferma set the first position that stops
    // it is 50, not 0.
    bool Interrotto() const override { return Ferma && Posizione >= 50; }
    // Keeps the two table labels as "new<old", for example "nuova<vecchia".
    void Mostra() override { Viste << LMDLabel1 + QLatin1Char('<') + LMDLabel2; }
    void Aggiorna() override { Viste << QString::number(Posizione) + QLatin1Char('/') + QString::number(Massimo); }
    // Static because the copy creates its own window through the factory and the test never holds
    // that object. The values outlive each window, so the test has to reset them between runs.
    static inline bool Ferma = true;
    static inline QStringList Viste;
};

// The user stops the copy in its window at row 50: every row copied goes, the table stays empty
// and the next carry-over fills it.
TEST_F(DbTrascoFiles, InterruzioneLasciaLaTabellaVuota)
{
    // The previous factory is kept and put back at the end, since it is shared by the whole
    // program.
    const TCreaSplashTrasco prima = ImpostaCreaSplashTrasco([] { return std::make_unique<TFinestra>(); });
    for (int i = 1; i <= 120; ++i)
        riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", %1, 1, \"\", \"\", \"\", \"\", \"\"").arg(i));
    // The names are passed in mixed case on purpose of the checks below: the window shows them in
    // lower case, while the closing message repeats them as they were given.
    EXPECT_FALSE(TrascoFiles(QStringLiteral("Vecchia"), QStringLiteral("NUOVA"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 0);
    EXPECT_EQ(TFinestra::Viste, (QStringList{"nuova<vecchia", "0/120", "50/120"}));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Elaborazione interrotta.\r\nNessuna riga di Vecchia è stata riportata in NUOVA.")});
    TFinestra::Ferma = false;
    TFinestra::Viste.clear();
    EXPECT_TRUE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 120);
    // Without the stop, the refreshes fall at 0, 50 and 100; the final 120 is not a multiple of 50
    // and is not shown.
    EXPECT_EQ(TFinestra::Viste, (QStringList{"nuova<vecchia", "0/120", "50/120", "100/120"}));
    ImpostaCreaSplashTrasco(prima);
}

// Checks the real progress window without any copy, driving it by hand through Avvia, Avanza and
// its button.
TEST(SplashTrasco, Finestra)
{
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone - " EDIZIONE_ANNO);
    TSplashTrascoQt f;
    EXPECT_EQ(f.windowTitle(), PrgConf.AppInfo.Titolo);
    // With no close button in the title bar, stopping goes through the Interrompi button, whose
    // state the copy can read.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f.Intestazione()->text(), QStringLiteral("Elaborazione dei file"));
    EXPECT_EQ(f.Versione()->text(), QStringLiteral("Ver. 12.10.24"));
    EXPECT_FALSE(f.Barra()->isTextVisible());
    // Takes the new table, the old table and the number of rows. The names are shown in lower case
    // in labels 1 and 2, labels 3 and 4 stay empty, and 200 becomes the maximum of the bar.
    f.Avvia(QStringLiteral("KQW_" EDIZIONE_ANNO "_RF"), QStringLiteral("kqw_" EDIZIONE_ANNO_PRECEDENTE "_rf"), 200);
    EXPECT_TRUE(f.isVisible());
    QStringList etichette;
    for (int n = 1; n <= 4; ++n)
        etichette << f.Etichetta(n)->text();
    EXPECT_EQ(etichette, (QStringList{"kqw_" EDIZIONE_ANNO "_rf", "kqw_" EDIZIONE_ANNO_PRECEDENTE "_rf", "", ""}));
    f.Avanza(150);
    EXPECT_EQ(f.Barra()->maximum(), 200);
    EXPECT_EQ(f.Barra()->value(), 150);
    // Progress alone must not count as a stop: the answer turns true only after the click.
    EXPECT_FALSE(f.Interrotto());
    f.Interrompi()->click();
    EXPECT_TRUE(f.Interrotto());
}

} // namespace
