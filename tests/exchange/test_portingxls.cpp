// The porting of a folder of workbooks into the current year: rows staged in the previous-year
// tables, carried over by the edition's events, the current year's other declarants kept, the
// previous-year tables given back; a bad workbook leaves the archive as it was.

#include "exchange/core/porting/portingxls.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/definizionidiprova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/formati/filexls.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tables whose rows Stato compares before and after. The year macros are string literals
// joined to the names, so for edition 2025 the first entry reads prova_ra_2025.
const QStringList TabelleOsservate{"prova_ra_" EDIZIONE_ANNO, "prova_rb_" EDIZIONE_ANNO, "prova_ra_" EDIZIONE_ANNO_PRECEDENTE, "prova_au_altro_" EDIZIONE_ANNO_PRECEDENTE, "prova_au_altro"};

class DbPortingXls : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // the fixtures, written for the 2025 edition, stored as the running edition's files: their
        // names and the files and tables they name carry its years
        const QString d = QStringLiteral("definizioni/porting/");
        ASSERT_TRUE(CaricaDefinizioniDiProva(QStringLiteral("definizioni/base"),
                                             {{"porting-" EDIZIONE_ANNO ".inf", d + "porting-2025.inf"},
                                              {"porting-" EDIZIONE_ANNO_PRECEDENTE ".inf", d + "porting-2024.inf"},
                                              {"ra-" EDIZIONE_ANNO ".res", d + "ra-2025.res"},
                                              {"ra-" EDIZIONE_ANNO_PRECEDENTE ".res", d + "ra-2024.res"},
                                              {"rb-" EDIZIONE_ANNO ".res", d + "rb-2025.res"},
                                              {"rb-" EDIZIONE_ANNO_PRECEDENTE ".res", d + "rb-2024.res"},
                                              {"au-" EDIZIONE_ANNO_PRECEDENTE "-altro.res", d + "au-2024-altro.res"}},
                                             true));
        PrgConf.NomeFileRes = QStringLiteral("porting-" EDIZIONE_ANNO ".inf");
        ASSERT_TRUE(CreaResInfoList(PrgConf.NomeFileRes)) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
        // Ids may have gaps, so each one is checked before its table is created.
        for (int id = 0; id < NumeroResInfo(); ++id)
            if (EsisteResInfo(id))
                CreaTabellaDaIdRes(id, {}, {}, false, true);
        // The previous-year ra table exists and gets a row further down, so the import has real
        // content to set aside and put back. The previous-year rb table is the opposite case: it
        // must be absent once the import is over.
        ASSERT_TRUE(CreaTabellaDaFileRes(QStringLiteral("ra-" EDIZIONE_ANNO_PRECEDENTE ".res")));
        ASSERT_TRUE(InitLocks(GetNomeDatabase()));
        ASSERT_TRUE(cartella.isValid());
        // The edition's carry-over of one table, as the yearly transfer would do it.
        precedente = HandleEventApp;
        // Each event is noted as message:id, for example 180:4, before anything is carried over,
        // so the tests can check the order too. The handler captures this fixture and must not
        // outlive it.
        HandleEventApp = [this](quint32 msg, int id, int, THandleEventParams &) {
            Eventi << QStringLiteral("%1:%2").arg(msg).arg(id);
            // Ids 4 and 5 are the ra and rb tables. Each insert copies whatever is staged in the
            // previous-year table, so rows not set aside beforehand would be carried into the
            // current year as well.
            if (msg == MSG_IMPORTA_DA_TELEMATICO && id == 4)
                EseguiSQL(QStringLiteral("insert into prova_ra_" EDIZIONE_ANNO " (key1, key2, importo, data, nota) "
                                         "select key1, key2, importo, data, nota from prova_ra_" EDIZIONE_ANNO_PRECEDENTE));
            if (msg == MSG_IMPORTA_DA_TELEMATICO && id == 5)
                EseguiSQL(QStringLiteral("insert into prova_rb_" EDIZIONE_ANNO " (key1, descriz) select key1, descriz from prova_rb_" EDIZIONE_ANNO_PRECEDENTE));
            return 0;
        };
        // Declarant A is in both current-year tables and is the one the workbooks bring again; B
        // is in ra alone and must survive; C exists only in the previous year and must never reach
        // the current one.
        riga("prova_ra_" EDIZIONE_ANNO " (key1, key2, importo, nota)", "\"AAAAAA80A01H501U\", 1, 10, \"vecchia A\"");
        riga("prova_ra_" EDIZIONE_ANNO " (key1, key2, importo, nota)", "\"BBBBBB80A01H501U\", 1, 20, \"solo B\"");
        riga("prova_rb_" EDIZIONE_ANNO " (key1, descriz)", "\"AAAAAA80A01H501U\", \"vecchia A\"");
        riga("prova_ra_" EDIZIONE_ANNO_PRECEDENTE " (key1, key2, importo, nota)", "\"CCCCCC80A01H501U\", 1, 30, \"anno scorso C\"");
    }
    void TearDown() override
    {
        // The old handler goes back first: the one from SetUp refers to this object, which is
        // about to be destroyed.
        HandleEventApp = precedente;
        FreeLocks();
        FreeResInfoList();
    }
    // The first argument is the table with its column list, the second the values with their
    // quotes; both go into the statement as they are.
    static void riga(const char *tabella, const char *valori)
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 values (%2)").arg(QLatin1String(tabella), QLatin1String(valori))));
    }
    // The name decides the destination: a workbook is matched to a table by its file name without
    // .xls. Rows may have different lengths, and cells past the end of a short row are not
    // written.
    void cartellaDiLavoro(const QString &nome, const QList<QStringList> &righe)
    {
        TFileXLS xls;
        ASSERT_TRUE(xls.Create(cartella.filePath(nome)));
        for (int r = 0; r < righe.size(); ++r)
            for (int c = 0; c < righe[r].size(); ++c)
                xls.WriteText(r + 1, c + 1, righe[r][c]);
        ASSERT_TRUE(xls.Save(cartella.filePath(nome)));
    }
    // Takes a picture of the archive as text, so that two moments can be compared with a single
    // equality: presence and rows of each observed table, plus any backup still lying around.
    static QStringList Stato()
    {
        QStringList s;
        for (const QString &t : TabelleOsservate) {
            s << t + QStringLiteral(": ") + (EsisteTabella(t, false) ? QStringLiteral("si") : QStringLiteral("no"));
            if (EsisteTabella(t, false))
                s << RigheQuery(QStringLiteral("select * from ") + t + QStringLiteral(" order by key1"));
            // Backups carry a year in front of the full table name, such as _2025_prova_ra_2025. A
            // line is added only when one is found, so a forgotten backup makes the two pictures
            // differ.
            for (const char *anno : {"_" EDIZIONE_ANNO "_", "_" EDIZIONE_ANNO_PRECEDENTE "_"})
                if (EsisteTabella(QLatin1String(anno) + t, false))
                    s << QStringLiteral("backup rimasto: ") + QLatin1String(anno) + t;
        }
        // For this table only its presence is recorded.
        s << QStringLiteral("prova_rb_" EDIZIONE_ANNO_PRECEDENTE ": ") + (EsisteTabella(QStringLiteral("prova_rb_" EDIZIONE_ANNO_PRECEDENTE), false) ? "si" : "no");
        return s;
    }
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir cartella;
    THandleEventCallBack precedente;
    QStringList Eventi;
};

TEST_F(DbPortingXls, IDichiarantiPortatiSostituisconoIVecchiEGliAltriRestano)
{
    // Headings are accepted in any letter case. The amount 1.234,5 is read with a decimal comma as
    // 1234.5, the date becomes 2025-01-31 and the blank one NULL. The row that has a key and
    // nothing else brings no row into the current year.
    cartellaDiLavoro(QStringLiteral("prova_ra_" EDIZIONE_ANNO_PRECEDENTE ".xls"), {{"KEY1", "key2", "importo", "data", "nota"},
                                                            {"AAAAAA80A01H501U", "3", "1.234,5", "31/01/2025", "portata 1"},
                                                            {"AAAAAA80A01H501U", "7", "2", "", "portata 2"},
                                                            {"DDDDDD80A01H501U"}});
    // The file name may be in capitals. The second row is the same declarant in small letters,
    // hence a duplicate key, and the first one read wins.
    cartellaDiLavoro(QStringLiteral("PROVA_RB_" EDIZIONE_ANNO_PRECEDENTE ".xls"), {{"key1", "descriz"},
                                                            {"AAAAAA80A01H501U", "prima"},
                                                            {"aaaaaa80a01h501u", "seconda"}});
    // A workbook that matches no table is passed over, unknown column included, and does not stop
    // the others.
    cartellaDiLavoro(QStringLiteral("sconosciuta.xls"), {{"key1", "xyz"}, {"AAAAAA80A01H501U", "1"}});
    ASSERT_TRUE(ImportazioneDaTelematico(cartella.path()));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, importo, data, nota from prova_ra_" EDIZIONE_ANNO " order by key1, key2")),
              (QStringList{"AAAAAA80A01H501U|1|1234.5|2025-01-31|portata 1", "AAAAAA80A01H501U|2|2|NULL|portata 2",
                           "BBBBBB80A01H501U|1|20|NULL|solo B"}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descriz from prova_rb_" EDIZIONE_ANNO)), (QStringList{"AAAAAA80A01H501U|prima"}));
    // The previous-year table holds its own row again and none of the staged ones.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, nota from prova_ra_" EDIZIONE_ANNO_PRECEDENTE)), (QStringList{"CCCCCC80A01H501U|anno scorso C"}));
    const QStringList stato = Stato();
    EXPECT_TRUE(stato.filter(QStringLiteral("backup rimasto")).isEmpty()) << stato.join(u'\n').toStdString();
    EXPECT_TRUE(stato.contains(QStringLiteral("prova_rb_" EDIZIONE_ANNO_PRECEDENTE ": no"))) << stato.join(u'\n').toStdString();
    // Checked with ASSERT because first() and last() may not be called on an empty list.
    ASSERT_GE(Eventi.size(), 4);
    EXPECT_EQ(Eventi.first(), QStringLiteral("179:-1"));
    // One opening event, then one per table in id order, then a closing one; the opening and
    // closing events carry -1 since they concern no single table.
    EXPECT_EQ(Eventi.mid(1, 3), (QStringList{"180:3", "180:4", "180:5"}));
    EXPECT_EQ(Eventi.last(), QStringLiteral("181:-1"));
    EXPECT_EQ(host.Testi(), (QStringList{"Operazione di porting completata"})) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
}

// Each case fails at a different point: an unknown column, a missing key column, and an empty key
// met only after a good row. In all of them the archive must match the picture taken before.
TEST_F(DbPortingXls, UnErroreLasciaLArchivioComEra)
{
    struct Caso {
        const char *nome;
        QList<QStringList> righe;
        const char *messaggio;
    } casi[] = {
        {"colonna sconosciuta", {{"key1", "key2", "nota", "colore"}, {"AAAAAA80A01H501U", "1", "x", "rosso"}},
         "Campo non trovato in tabella."},
        {"senza key1", {{"key2", "nota"}, {"1", "x"}}, "Nome campo Key1 non presente."},
        {"key1 vuota", {{"key1", "key2", "nota"}, {"AAAAAA80A01H501U", "1", "x"}, {"", "2", "y"}},
         "Valore campo Key1 non presente."},
    };
    for (const auto &c : casi) {
        const QStringList prima = Stato();
        host.Mostrati.clear();
        // The previous case's workbook has to go first: Create would open it again, and its extra
        // columns or rows would remain beside the new ones.
        QFile::remove(cartella.filePath(QStringLiteral("prova_ra_" EDIZIONE_ANNO_PRECEDENTE ".xls")));
        // A correct workbook goes along with the bad one, so the test also proves that the good
        // table is not imported on its own.
        cartellaDiLavoro(QStringLiteral("prova_rb_" EDIZIONE_ANNO_PRECEDENTE ".xls"), {{"key1", "descriz"}, {"AAAAAA80A01H501U", "nuova"}});
        cartellaDiLavoro(QStringLiteral("prova_ra_" EDIZIONE_ANNO_PRECEDENTE ".xls"), c.righe);
        EXPECT_FALSE(ImportazioneDaTelematico(cartella.path())) << c.nome;
        EXPECT_EQ(Stato(), prima) << c.nome;
        // Only the first line of the message is compared; the lines after it may carry details.
        EXPECT_EQ(host.Testi().join(u'|').split(u'\n').first().trimmed(), QString::fromUtf8(c.messaggio)) << c.nome;
    }
}

// Two refusals: a readable workbook whose name matches no table, and a folder that does not exist.
// Neither may change the archive.
TEST_F(DbPortingXls, NessunFileValido)
{
    const QStringList prima = Stato();
    cartellaDiLavoro(QStringLiteral("altro.xls"), {{"key1"}, {"AAAAAA80A01H501U"}});
    EXPECT_FALSE(ImportazioneDaTelematico(cartella.path()));
    EXPECT_EQ(host.Testi(), (QStringList{"Nessun file xls valido per il porting"}));
    EXPECT_EQ(Stato(), prima);
    EXPECT_FALSE(ImportazioneDaTelematico(cartella.filePath(QStringLiteral("manca"))));
    // The folder in the message ends with a slash although the call passed it without one.
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Percorso non trovato: ") + cartella.filePath(QStringLiteral("manca/")));
}

} // namespace
