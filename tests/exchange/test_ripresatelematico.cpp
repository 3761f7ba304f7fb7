// Declarations from the accounting product in telematic format: the records read (dates, zeros,
// continuations across records, the activity code), the maps read backwards, and the start-up
// scan (new and existing declarants, verified ones, empty and damaged files, a failing file).

#include "exchange/core/ripresatelematico.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "processoripresa.h"
#include "recordripresa.h"
#include "tabelleripresa.h"

#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/definizionidiprova.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A C record with its slots (code, value) from slot 0.
QByteArray recordCConSlot(const QByteArray &Codice, const QList<QPair<QByteArray, QByteArray>> &Slot)
{
    // Lays the slots out at fixed positions of the record: slot k has its code at 90 + 24k and its
    // value at 98 + 24k, so slot 1 starts at 114 with its value at 122.
    QList<QPair<int, QByteArray>> campi{{2, Codice}};
    for (qsizetype k = 0; k < Slot.size(); ++k) {
        campi << qMakePair(int(90 + 24 * k), Slot[k].first.leftJustified(8, ' '));
        // The value is cut at 16 characters as well as padded, so a longer one would lose its tail
        // without notice. Longer texts must be given as a further slot with the same code and a
        // value beginning with "+".
        campi << qMakePair(int(98 + 24 * k), Slot[k].second.leftJustified(16, ' ', true));
    }
    return RecordRipresaProva('C', campi);
}

QByteArray recordBConDate(const QByteArray &Codice, const QByteArray &Inizio = "01012025", const QByteArray &Fine = "31122025")
{
    // Dates are written as eight digits, day first. The defaults cover the whole of 2025, and the
    // other fields are the same for every declarant, so the expected rows show the same name,
    // legal form and representative whatever the code.
    return RecordRipresaProva('B', {{2, Codice}, {151, "ALFA SNC DI ROSSI"}, {211, "01234567890"}, {709, Inizio}, {717, Fine},
                        {726, "01"}, {1430, "RSSMRA80A01H501U"}});
}

TEST(RipresaTelematico, LetturaRecord)
{
    TFileRipresaTelematico f;
    // 1901 bytes do not make a whole number of records, which is refused before any content is
    // looked at.
    EXPECT_FALSE(LeggiFileTelematico(QByteArray(1901, ' '), f));
    // An empty file is a valid reading with no B record and no details. It is the scan that later
    // refuses it, for containing no declaration.
    ASSERT_TRUE(LeggiFileTelematico(QByteArray(), f));
    EXPECT_FALSE(f.ConRecordB);
    EXPECT_TRUE(f.Dettagli.isEmpty());

    // The code is written with two spaces, one and none inside, and must come out as one
    // declarant. The first part of RF002001 fills its slot exactly, 16 characters with the final
    // space; trimming it before the join would give "DELTESTO". The A and Z records add nothing to
    // the result.
    const QByteArray dati = RecordRipresaProva('A', {}) + recordBConDate("AAA  BBB", "00000000", "31122025") +
                            recordCConSlot("AAA BBB", {{"RF002001", "PRIMA PARTE DEL "}, {"RF002001", "+TESTO"}, {"RF001001", "111111"},
                                                {"RS001001", "ABCDEFGHIJKLMNOP"}, {"RF003001", "0000"}}) +
                            recordCConSlot("AAABBB", {{"RS001001", "+QRSTU"}, {"RG001001", "222222"}}) + RecordRipresaProva('Z', {});
    ASSERT_TRUE(LeggiFileTelematico(dati, f));
    EXPECT_EQ(f.B.Codice, QStringLiteral("AAABBB"));
    // A date of eight zeros means no date and becomes an empty string, which the import then
    // stores as NULL.
    EXPECT_EQ(f.B.InizioPeriodo, QString());
    EXPECT_EQ(f.B.FinePeriodo, QStringLiteral("31/12/2025"));
    EXPECT_EQ(f.B.Denominazione, QStringLiteral("ALFA SNC DI ROSSI"));
    EXPECT_EQ(f.B.NaturaGiuridica, QStringLiteral("01"));
    // One detail only, although the file has two C records: they share the code once its spaces
    // are removed.
    ASSERT_EQ(f.Dettagli.size(), 1);
    const QHash<QString, QString> &c = f.Dettagli[0].Campi;
    EXPECT_EQ(c.value(QStringLiteral("RF002001")), QStringLiteral("PRIMA PARTE DEL TESTO"));
    // the continuation in the next record joins the part before it
    EXPECT_EQ(c.value(QStringLiteral("RS001001")), QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    // Zeros in a slot are a value and stay as written, unlike the zero date above.
    EXPECT_EQ(c.value(QStringLiteral("RF003001")), QStringLiteral("0000"));
    // The code of section RG replaces that of RF read in the earlier record.
    EXPECT_EQ(f.CodiceAttivita, QStringLiteral("222222"));
}

TEST(RipresaTelematico, CodiceAttivita)
{
    // Each slot holds its own code as value, so the result names the section that won. The rows
    // rank RE before RG before RF whatever comes last in the file: an RF read after RG does not
    // displace it, nor does an RG read after RE. Without any of them the code is empty.
    const struct {
        QList<QByteArray> Codici;  // in file order, one record each
        const char *Atteso;
    } casi[] = {
        {{"RF001001"}, "RF001001"}, {{"RG001001", "RF001001"}, "RG001001"}, {{"RE001001", "RF001001", "RG001001"}, "RE001001"}, {{}, ""},
    };
    for (const auto &k : casi) {
        QByteArray dati = recordBConDate("AAA");
        for (const QByteArray &codice : k.Codici)
            dati += recordCConSlot("AAA", {{codice, codice}});
        TFileRipresaTelematico f;
        ASSERT_TRUE(LeggiFileTelematico(dati, f));
        EXPECT_EQ(f.CodiceAttivita, QString::fromLatin1(k.Atteso));
    }
}

TEST(RipresaTelematico, Mappa)
{
    QStringList errate;
    const QHash<QString, int> m = LeggiMappaTelematico(QStringLiteral("RF001001|3||\r\nbreve\nRF002001| 4 |NU|\nRF003001|x|\n"),
                                                       QStringLiteral("KQW-" EDIZIONE_ANNO "-rf.DEF"), errate);
    EXPECT_EQ(m, (QHash<QString, int>{{QStringLiteral("RF001001"), 3}, {QStringLiteral("RF002001"), 4}}));
    EXPECT_EQ(errate, QStringList{QStringLiteral("Errore nella riga con id: RF003001 nfile: KQW-" EDIZIONE_ANNO "-rf.DEF riga: 4")});
}

// The declarants of the scan (partite IVA with their check digit).
const QByteArray PivaNuova = "09876543217", PivaEsistente = "01234567897", PivaVerificata = "03333333338";

// Sets up the start-up scan with two folders: one holds the .DEF maps that tie each telematic code
// to a column, the other is the folder scanned. The tests drop files into the second, run the
// scan, then look at the tables through tutto(), at the files left through cartellaDopo() and at
// the reason noted beside a refused file through nota().
class DbRipresaTelematico : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.Dirs.Temp = temp.path() + QLatin1Char('/');
        PrgConf.Dirs.Norvalis = cartella.path() + QLatin1Char('/');
        ImpostaRisolviNomeTabellaRes(TabellaRipresaProva);
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_au"), {{"key1", tcText, 16}, {"cogn_rag_s", tcText, 60}, {"nome", tcText, 30},
                                                           {"part_iva", tcText, 11}, {"cfrapprleg", tcText, 16}}));
        // The table of section 98, written for new declarants only; FileCheFallisce drops it to
        // make an import fail.
        ASSERT_TRUE(CreaTabella(QStringLiteral("altri"), {{"key1", tcText, 16}, {"cod_att_", tcText, 6}, {"cod_nat_gi", tcText, 2},
                                                          {"cod_region", tcText, 2}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("frontespizio"),
                                {{"key1", tcText, 16}, {"key3", tcText, 10}, {"denominazi", tcText, 60}, {"daperiodoi", tcDate, 0},
                                 {"aperiodoim", tcDate, 0}, {"codicefis2", tcText, 16}}));
        // The four sections share one layout, whose column order matters: the maps refer to
        // columns by position counted from 1, so 3 is testo and 4 is importo.
        for (const char *t : {"quadro_rs", "quadro_rf", "quadro_re", "quadro_rg"})
            ASSERT_TRUE(CreaTabella(QString::fromLatin1(t), {{"key1", tcText, 16}, {"key2", tcInteger, 0}, {"testo", tcText, 40},
                                                             {"importo", tcFloat, 0}}));
        for (const char *q : {"rs", "re", "rg"})
            mappa(q, QString::fromLatin1(q).toUpper() + QStringLiteral("001001|3||\n") + QString::fromLatin1(q).toUpper() +
                         QStringLiteral("002001|4||\n"));
        // The third entry points to position 9, past the four columns of the table. None of the
        // files imported with this fixture carries RF003001.
        mappa("rf", QStringLiteral("RF001001|3||\nRF002001|4||\nRF003001|9||\n"));
        sql(QStringLiteral("insert into frontespizio (key1, key3, denominazi) values ('01234567897', '7', 'ESISTENTE')"));
        // Leaves 7 as the largest key3 although it is not in the last row, so a new declarant gets
        // 8.
        sql(QStringLiteral("insert into frontespizio (key1, key3, denominazi) values ('01111111116', '2', 'ALTRA')"));
        sql(QStringLiteral("insert into tbl_au (key1, cogn_rag_s) values ('01234567897', 'ESISTENTE')"));
    }
    // The resolver is global and would otherwise stay in force for the tests that follow.
    void TearDown() override { ImpostaRisolviNomeTabellaRes({}); }

    static void sql(const QString &s) { ASSERT_TRUE(EseguiSQL(s)) << s.toStdString(); }
    void mappa(const char *quadro, const QString &testo)
    {
        QFile f(temp.filePath(QStringLiteral("KQW-" EDIZIONE_ANNO "-") + QString::fromLatin1(quadro) + QStringLiteral(".DEF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.toLatin1());
    }
    // Puts a file into the scanned folder. The tests begin the names with a_, b_ and so on because
    // the scan takes the files in name order, and what happens to one file is judged by what
    // became of the next.
    void file(const QString &nome, const QByteArray &dati)
    {
        QFile f(cartella.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    static QStringList tutto()
    {
        QStringList r = RigheQuery(QStringLiteral("select key1, key3, denominazi, daperiodoi, aperiodoim, codicefis2 from frontespizio "
                                                  "order by key1")) +
                        RigheQuery(QStringLiteral("select key1, cogn_rag_s, part_iva, cfrapprleg from tbl_au order by key1")) +
                        RigheQuery(QStringLiteral("select key1, cod_att_, cod_nat_gi from altri order by key1"));
        // The table name is selected as the first cell, so that equal rows of different sections
        // cannot be confused in the joined list.
        for (const char *t : {"quadro_rs", "quadro_rf", "quadro_re", "quadro_rg"})
            r += RigheQuery(QStringLiteral("select '%1', key1, key2, testo, importo from %1 order by key1").arg(QString::fromLatin1(t)));
        return r;
    }
    // Joins the files of the scanned folder and those set aside in one list. Subfolders are left
    // out, and a missing "scartati" simply adds nothing.
    QStringList cartellaDopo() const
    {
        return QDir(cartella.path()).entryList(QDir::Files, QDir::Name) +
               QDir(cartella.filePath(QStringLiteral("scartati"))).entryList(QDir::Files, QDir::Name);
    }
    // An absent note gives an empty string, so a check for a fragment of the reason fails without
    // a separate test for the file.
    QString nota(const QString &nome) const
    {
        QFile f(cartella.filePath(QStringLiteral("scartati/") + nome + QStringLiteral(".txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir temp, cartella;
};

QString spostato(const char *Nome)
{
    return QStringLiteral("Il file ") + QString::fromLatin1(Nome) +
           QStringLiteral(" non è stato importato ed è stato spostato nella cartella \"scartati\".");
}

TEST_F(DbRipresaTelematico, Scansione)
{
    // A new declarant whose start date is all zeros, with figures spread over two C records; it
    // must get a registry card, other data, a cover page and one row per section.
    file(QStringLiteral("a_09876543217.KQW"), RecordRipresaProva('A', {}) + recordBConDate(PivaNuova, "00000000") +
                                            recordCConSlot(PivaNuova, {{"RF001001", "471100"}, {"RF002001", "1.234,50"}, {"RS001001", "NOTA"}}) +
                                            recordCConSlot(PivaNuova, {{"RG001001", "561010"}}));
    // This declarant already has a cover page and a registry card. Both stay as they are, no row
    // goes into altri, and only the RE section is written.
    file(QStringLiteral("b_01234567897.KQW"), recordBConDate(PivaEsistente) + recordCConSlot(PivaEsistente, {{"RE001001", "691000"}, {"RE002001", "10"}}));
    file(QStringLiteral("c_ROTTO.KQW"), QByteArray(1901, 'C'));
    file(QStringLiteral("d_VUOTO.kqw"), QByteArray());
    // The callback below reports this declarant as verified, so its file is to disappear with no
    // message and nothing written.
    file(QStringLiteral("e_03333333338.KQW"), recordBConDate(PivaVerificata) + recordCConSlot(PivaVerificata, {{"RF001001", "1"}}));
    file(QStringLiteral("altro.txt"), "x");
    ImportazioneAutomaticaDaContabilita([](const QString &c) { return c == QLatin1String(PivaVerificata); });
    // A refused file gives two messages, the reason and then where it went. The imported files and
    // the verified one give none.
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Lunghezza record errata"), spostato("c_ROTTO.KQW"),
                                         QStringLiteral("Il file non contiene una dichiarazione (nessun record B o C).\r\n"
                                                        "Nessun dato del file è stato importato."),
                                         spostato("d_VUOTO.kqw")}));
    // nothing deleted unread: the files refused for good wait aside, each with its reason
    EXPECT_EQ(cartellaDopo(), (QStringList{QStringLiteral("altro.txt"), QStringLiteral("c_ROTTO.KQW"), QStringLiteral("c_ROTTO.KQW.txt"),
                                           QStringLiteral("d_VUOTO.kqw"), QStringLiteral("d_VUOTO.kqw.txt")}));
    EXPECT_TRUE(nota(QStringLiteral("c_ROTTO.KQW")).contains(QStringLiteral("Lunghezza record errata")));
    // Amounts arrive in Italian form, 1.234,50 becoming 1234.5, and an importo the file does not
    // give is stored as 0. The section rows are numbered from 1 in key2.
    EXPECT_EQ(tutto(), (QStringList{
                           QStringLiteral("01111111116|2|ALTRA|NULL|NULL|"),
                           QStringLiteral("01234567897|7|ESISTENTE|NULL|NULL|"),  // an existing cover page stays
                           QStringLiteral("09876543217|8|ALFA SNC DI ROSSI|NULL|2025-12-31|RSSMRA80A01H501U"),
                           QStringLiteral("01234567897|ESISTENTE||"),
                           QStringLiteral("09876543217|ALFA SNC DI ROSSI|01234567890|RSSMRA80A01H501U"),
                           QStringLiteral("09876543217|561010|01"),  // RG over RF
                           QStringLiteral("quadro_rs|09876543217|1|NOTA|0"),
                           QStringLiteral("quadro_rf|09876543217|1|471100|1234.5"),
                           QStringLiteral("quadro_re|01234567897|1|691000|10"),
                           QStringLiteral("quadro_rg|09876543217|1|561010|0"),
                       }))
        << tutto().join(QLatin1Char('\n')).toStdString();
}

// A file that can never be imported as it is goes aside with its reason, writes nothing, and the
// scan goes on with the next file.
TEST_F(DbRipresaTelematico, FileScartati)
{
    const QByteArray bloccoC = recordCConSlot(PivaEsistente, {{"RE001001", "691000"}});
    // Each row passes the checks that come before the one it is aimed at: the blank file is two
    // full records long, so it fails on the record type and not on its length. A NUL type is
    // printed as <U+0000> to stay visible in the message. Offset 200 falls inside the name field,
    // which starts at 151 and ends before the next one at 211. C records without a B are refused
    // here because the new declarant has no cover page in the archive either.
    const struct {
        const char *Nome;
        QByteArray Dati;
        const char *Messaggio;
    } casi[] = {
        {"spazi", QByteArray(2 * LunghezzaRecordRipresa, ' '), "Il record 1 del file non è un record della dichiarazione"},
        {"NUL", QByteArray(LunghezzaRecordRipresa, '\0'), "(tipo \"<U+0000>\")"},
        {"NUL in un campo", recordBConDate(PivaNuova).replace(200, 1, QByteArray(1, '\0')), "contiene il carattere U+0000 (NUL)"},
        {"codice non fiscale", recordBConDate("ABC") + recordCConSlot("ABC", {{"RF001001", "1"}}), "Il codice \"ABC\" non è un codice fiscale"},
        {"C senza B né frontespizio", recordCConSlot(PivaNuova, {{"RF001001", "1"}}), "che non ha il frontespizio né nel file"},
        {"due dichiarazioni", recordBConDate(PivaNuova) + recordBConDate(PivaVerificata), "più di una dichiarazione"},
        {"valore non numerico", recordBConDate(PivaNuova) + recordCConSlot(PivaNuova, {{"RF001001", "471100"}, {"RF002001", "non numero"}}), "non è un numero"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.Nome);
        host.Mostrati.clear();
        // Taken afresh at each round, since the good file imported in one round leaves its row for
        // the next.
        const QStringList prima = tutto();
        file(QStringLiteral("a_ostile.KQW"), k.Dati);
        // The good file sorts after the bad one, so its import proves that the scan went on.
        file(QStringLiteral("b_01234567897.KQW"), recordBConDate(PivaEsistente) + bloccoC);
        ImportazioneAutomaticaDaContabilita([](const QString &) { return false; });
        ASSERT_EQ(host.Testi().size(), 2);
        EXPECT_TRUE(host.Testi()[0].contains(QString::fromUtf8(k.Messaggio))) << host.Testi()[0].toStdString();
        EXPECT_EQ(host.Testi()[1], spostato("a_ostile.KQW"));
        EXPECT_TRUE(nota(QStringLiteral("a_ostile.KQW")).contains(QString::fromUtf8(k.Messaggio)));
        EXPECT_EQ(cartellaDopo(), (QStringList{QStringLiteral("a_ostile.KQW"), QStringLiteral("a_ostile.KQW.txt")}));
        // the file after it was imported
        QStringList attese = prima;
        // Only the first round adds the row. Later rounds import the same file again, which must
        // leave that single row and not a second one. Adding it at the end suits the order of
        // tutto() because no other section has rows in this test.
        if (!prima.contains(QStringLiteral("quadro_re|01234567897|1|691000|0")))
            attese << QStringLiteral("quadro_re|01234567897|1|691000|0");
        EXPECT_EQ(tutto(), attese);
        // Empties the set-aside folder, so that the list checked in the next round holds just that
        // round's files.
        ASSERT_TRUE(QDir(cartella.filePath(QStringLiteral("scartati"))).removeRecursively());
    }
}

// A reason that cannot be written beside the refused file is said, not dropped: the file is
// aside all the same and the scan goes on.
TEST_F(DbRipresaTelematico, MotivoNonScrittoDetto)
{
    file(QStringLiteral("a_ostile.KQW"), QByteArray(LunghezzaRecordRipresa, ' '));
    file(QStringLiteral("b_01234567897.KQW"), recordBConDate(PivaEsistente) + recordCConSlot(PivaEsistente, {{"RE001001", "691000"}}));
    // A folder bearing the name of the note makes it impossible to create the note, while the
    // refused file itself can still be moved.
    ASSERT_TRUE(QDir().mkpath(cartella.filePath(QStringLiteral("scartati/a_ostile.KQW.txt"))));
    ImportazioneAutomaticaDaContabilita([](const QString &) { return false; });
    ASSERT_EQ(host.Mostrati.size(), 2) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Testi()[1].startsWith(spostato("a_ostile.KQW"))) << host.Testi()[1].toStdString();
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("non è stato scritto accanto al file"))) << host.Testi()[1].toStdString();
    // The name of the note that failed goes into the details of the message, apart from the text
    // shown first.
    EXPECT_TRUE(host.Dettagli()[1].contains(QStringLiteral("a_ostile.KQW.txt"))) << host.Dettagli()[1].toStdString();
    // The folder that blocks the note is not listed, since only files are; the good file was
    // imported and is gone.
    EXPECT_EQ(cartellaDopo(), QStringList{QStringLiteral("a_ostile.KQW")});
    EXPECT_TRUE(tutto().contains(QStringLiteral("quadro_re|01234567897|1|691000|0")));
}

// A file that fails for a passing reason (here a table of the archive missing) stays whole in the
// folder with those after it, and nothing is written, the registry card included.
TEST_F(DbRipresaTelematico, FileCheFallisce)
{
    const QStringList prima = tutto();
    file(QStringLiteral("a_09876543217.KQW"), recordBConDate(PivaNuova) + recordCConSlot(PivaNuova, {{"RF001001", "471100"}}));
    file(QStringLiteral("b_01234567897.KQW"), recordBConDate(PivaEsistente) + recordCConSlot(PivaEsistente, {{"RE001001", "691000"}}));
    // From here on tutto() cannot be used, as it reads this table too, so the checks below query
    // the registry directly.
    sql(QStringLiteral("drop table altri"));
    ImportazioneAutomaticaDaContabilita();
    // A single message: the scan stops at this file and does not say it was set aside, because the
    // same file can succeed once the archive is in order.
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("La tabella del quadro 98 non esiste"))) << host.Testi()[0].toStdString();
    // A new declarant also needs a registry card, and finding only the old one shows that no part
    // of the file was kept.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from tbl_au")), QStringList{QStringLiteral("01234567897")});
    // The second file is left waiting although its declarant is free of the problem, so that the
    // next start takes both in order.
    EXPECT_EQ(cartellaDopo(), (QStringList{QStringLiteral("a_09876543217.KQW"), QStringLiteral("b_01234567897.KQW")}));
}

// A workstation killed inside a file's transaction, the new declarant's registry card, other data
// and cover page already written: the archive is as before and the file stays for the next start.
TEST_F(DbRipresaTelematico, ProcessoUccisoAMeta)
{
    const QStringList prima = tutto();
    file(QStringLiteral("a_09876543217.KQW"), recordBConDate(PivaNuova) + recordCConSlot(PivaNuova, {{"RF001001", "471100"}, {"RS001001", "NOTA"}}));
    // Here the path given is the scanned folder, not a single file, because the process to be
    // killed runs the whole scan. It dies at the first row of section RF.
    ASSERT_TRUE(UccisoAMeta(archivio, QStringLiteral("telematico"), cartella.path(), temp.path(), QStringLiteral("insert into quadro_rf")));
    EXPECT_EQ(tutto(), prima);
    // The file may be deleted only after the commit; deleted earlier, its data would now be lost.
    EXPECT_EQ(cartellaDopo(), QStringList{QStringLiteral("a_09876543217.KQW")});
    ImportazioneAutomaticaDaContabilita([](const QString &) { return false; });
    EXPECT_TRUE(host.Testi().isEmpty()) << host.Testi().join(QLatin1Char('\n')).toStdString();
    // The number is still 8: the interrupted attempt did not use it up.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key3 from frontespizio where key1 = '09876543217'")), QStringList{QStringLiteral("09876543217|8")});
    EXPECT_EQ(cartellaDopo(), QStringList());
}

// Another workstation works on the file's declarant: the import waits for it; the user gives up,
// the file is kept with those after it and nothing is written; once free, the next start imports both.
TEST_F(DbRipresaTelematico, DichiaranteInUsoSuUnAltraPostazione)
{
    const TDBParams &p = archivio.Parametri();
    ASSERT_TRUE(InitLocks(p.Database));
    TLocks altra(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altra.ApriTabellaLocks());
    // Held by the second lock object, which plays the other workstation, until EndLockKey below
    // releases it.
    ASSERT_EQ(altra.StartLockKey(QStringLiteral("01234567897"), QStringLiteral("Dichiarazione"), 1000), 0);
    // Stands in for the waiting window: it tries once, finds the lock still held and gives up.
    ImpostaFinestraAttesaLock([](TAttesaLock &a) {
        a.Prova();
        return false;  // the user gives up waiting
    });
    const QStringList prima = tutto();
    file(QStringLiteral("a_01234567897.KQW"), recordBConDate(PivaEsistente) + recordCConSlot(PivaEsistente, {{"RE001001", "691000"}}));
    // A declaration with just a B record is enough for an import, and its declarant is free. It
    // still has to wait, because giving up on the first file ends the scan.
    file(QStringLiteral("b_09876543217.KQW"), recordBConDate(PivaNuova));
    ImportazioneAutomaticaDaContabilita([](const QString &) { return false; });
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Il dichiarante 01234567897 è in uso su un'altra postazione: il file non è stato importato.")});
    EXPECT_EQ(tutto(), prima);
    // Neither file is set aside: a busy declarant is a passing obstacle, not a fault of the file.
    EXPECT_EQ(cartellaDopo(), (QStringList{QStringLiteral("a_01234567897.KQW"), QStringLiteral("b_09876543217.KQW")}));
    ASSERT_TRUE(altra.EndLockKey(QStringLiteral("01234567897"), 1000));
    host.Mostrati.clear();
    ImportazioneAutomaticaDaContabilita([](const QString &) { return false; });
    EXPECT_TRUE(host.Testi().isEmpty()) << host.Testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cartellaDopo(), QStringList());
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, testo from quadro_re")), QStringList{QStringLiteral("01234567897|691000")});
    ImpostaFinestraAttesaLock({});
    FreeLocks();
}

// With the edition's own definitions and maps: a declaration marked verified on its cover page is
// not touched, its file is deleted; the other file is imported.
TEST(DbRipresaTelematicoEdizione, DichiarazioneVerificataSaltata)
{
    RICHIEDI_BACKEND();
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir cartella;
    ASSERT_TRUE(archivio.Apri());
    // The path is relative, so the test depends on the folder it is run from. The definitions must
    // be loaded before the section list and the tables, which are built from them.
    ASSERT_TRUE(CaricaDefinizioniDiProva(QStringLiteral("../../data")));
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("KQW-" EDIZIONE_ANNO ".INF")));
    // Only the sections this test needs get a table, among them 0 for the registry, 3 for the
    // cover page and 98 for the other data of a new declarant.
    for (int idRes : {0, 3, 4, 5, 6, 20, 98})
        ASSERT_TRUE(CreaTabellaDaFileRes(GetNomeFileRes(idRes))) << idRes;
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    // Tells the program which section is the cover page, the one that carries the verified mark.
    PrgConf.SelDich.IdRes = 3;
    PrgConf.Dirs.Norvalis = cartella.path() + QLatin1Char('/');
    const QString fr = GetNomeTabellaRes(3);
    // The X in key20 is what marks the declaration as verified. With key3 at 1, the next new
    // declarant must get 2.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, key3, denominazi, key20) values ('01234567897', 1, 'VERIFICATA', 'X')").arg(fr)));
    for (const auto &[nome, dati] : {std::pair{"a_01234567897.KQW", recordBConDate("01234567897") + recordCConSlot("01234567897", {{"RF001001", "1"}})},
                                     std::pair{"b_09876543217.KQW", recordBConDate("09876543217")}}) {
        QFile f(cartella.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    // Called without a callback, so the scan's own check of the cover page decides, while most
    // tests above supply the answer themselves.
    ImportazioneAutomaticaDaContabilita();
    EXPECT_TRUE(host.Testi().isEmpty()) << host.Testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key3, denominazi from %1 order by key1").arg(fr)),
              (QStringList{QStringLiteral("01234567897|1|VERIFICATA"), QStringLiteral("09876543217|2|ALFA SNC DI ROSSI")}));
    // Only the new declarant has a card: the verified one had none before, and its file was not
    // allowed to create it.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from ") + GetNomeTabellaRes(0)), QStringList{QStringLiteral("09876543217")});
    // The verified file carried a value for section RF, and no row of it may appear.
    EXPECT_EQ(GetNumeroRecord(GetNomeTabellaRes(4)), 0);
    // Both files are gone, one because it was imported and the other because its declaration is
    // closed to changes.
    EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::Files).isEmpty());
    // The section list is global and is released here, so that later tests start without this
    // edition's sections.
    FreeResInfoList();
}

} // namespace
