// The porting work files: the fixed-width registry record, the text and workbook forms of the work
// tables, the workbook read back, the owners' filter of land and buildings, the subject codes.

#include "exchange/core/porting/fileporting.h"
#include "exchange/core/porting/recordporting.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/tabelletemp.h"
#include "foundation/aiutitest.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/formati/filexls.h"
#include "support/altroutente.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The "<mancante>" marker keeps an unopened file apart from an empty one: a test that expects
// QByteArray() fails when the file was never written.
QByteArray LeggiFile(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
}

// Pins the shape of the fixed-width record: the widths of the 94 columns must add up to
// LunghezzaRecordPorting. Widening or dropping a column shifts every later offset, so the byte
// positions used in the tests below would no longer hold.
TEST(RecordPorting, NovantaquattroColonneDi1393Caratteri)
{
    int somma = 0;
    for (const auto &c : ColonneRecordPorting())
        somma += c.Larghezza;
    EXPECT_EQ(ColonneRecordPorting().size(), 94);
    EXPECT_EQ(somma, LunghezzaRecordPorting);
    EXPECT_EQ(ColonneRecordPorting().first().Nome, QStringLiteral("Filler1"));
    EXPECT_EQ(ColonneRecordPorting().last().Nome, QStringLiteral("PI_Estero"));
}

// The work file's name comes from the table's name: the leading # goes, letters turn to lower case
// and underscores to hyphens, so #OMN_ANA gives omn-ana. The second argument adds .xls, which lets
// the text and the workbook of one table lie side by side in the folder.
TEST(RecordPorting, NomiDeiFileDiLavoro)
{
    PrgConf.Dirs.Porting = QStringLiteral("/tmp/Porting/");
    EXPECT_EQ(NomeFileLavoroPorting(QStringLiteral("#OMN_ANA")), QStringLiteral("/tmp/Porting/omn-ana"));
    EXPECT_EQ(NomeFileLavoroPorting(QStringLiteral("#OMN_ANA"), true), QStringLiteral("/tmp/Porting/omn-ana.xls"));
    EXPECT_EQ(NomeFileLavoroPorting(QStringLiteral("#POSFAB")), QStringLiteral("/tmp/Porting/posfab"));
}

// Covers trimming, length, allowed characters and the filling of one code from the other. A code
// of 16 or 11 letters and digits passes; 15 or 17 characters, a hyphen or an accented letter do
// not. Invalid input comes back with its codes as given, only the verdict changes.
TEST(RecordPorting, ValiditaDeiCodiciDelGestionale)
{
    using T = TTabellaGestionale;
    // For AnagraficaSocieta a valid code is also copied into an empty PartitaIva, whatever its
    // form. For Anagrafica this happens only with eleven digits: 01234567897 is copied,
    // 0123456789A is not. With CodiceFiscale empty the copy goes the other way.
    struct Caso {
        T tabella;
        const char *cf, *piva, *cfAtteso, *pivaAtteso;
        bool valido;
    } casi[] = {
        {T::Anagrafica, " RSSMRA80A01H501U ", "", "RSSMRA80A01H501U", "", true},
        {T::AnagraficaSocieta, "RSSMRA80A01H501U", "", "RSSMRA80A01H501U", "RSSMRA80A01H501U", true},
        {T::Anagrafica, "01234567897", "", "01234567897", "01234567897", true},
        {T::AnagraficaSocieta, "01234567897", "", "01234567897", "01234567897", true},
        {T::Anagrafica, "0123456789A", "", "0123456789A", "", true},
        {T::AnagraficaSocieta, "0123456789A", "", "0123456789A", "0123456789A", true},
        {T::Anagrafica, "", "01234567897", "01234567897", "01234567897", true},
        {T::Anagrafica, "RSSMRA80A01H501", "", "RSSMRA80A01H501", "", false},
        {T::Anagrafica, "RSSMRA80A01H501UX", "", "RSSMRA80A01H501UX", "", false},
        {T::AnagraficaSocieta, "0123456789-", "1", "0123456789-", "1", false},
        {T::Anagrafica, "RSSMRA80A01H50ÀU", "", "RSSMRA80A01H50ÀU", "", false},
        {T::Anagrafica, "", "", "", "", false},
    };
    for (const auto &c : casi) {
        // The literals are decoded as UTF-8 so that À counts as one character. That code then has
        // the right length of 16, and it is the letter itself that gets it refused.
        const auto r = NormalizzaCodiciSoggetto(c.tabella, QString::fromUtf8(c.cf), QString::fromUtf8(c.piva));
        EXPECT_EQ(r.CodiceFiscale, QString::fromUtf8(c.cfAtteso)) << c.cf;
        EXPECT_EQ(r.PartitaIva, QString::fromUtf8(c.pivaAtteso)) << c.cf;
        EXPECT_EQ(r.Valido, c.valido) << c.cf;
    }
}

// Stands in for the user at the selection window: it unticks the rows whose codicefiscale is in
// Esclusi, confirms, and counts how often it was asked.
class TFinestreSelezione : public TInterfacciaFinestre {
public:
    // The object registers its own address as the window interface, so it has to stay alive for as
    // long as the code under test may open a window.
    TFinestreSelezione() { ImpostaInterfacciaFinestre(this); }
    // Without this reset the global interface would keep pointing at a destroyed object once the
    // test ends.
    ~TFinestreSelezione() override { ImpostaInterfacciaFinestre(nullptr); }
    bool MostraSelectForm(TSelectForm &form) override
    {
        // Rows not listed in Esclusi keep the selection the form came with; nothing is ticked
        // here.
        for (int r = 0; r < form.VT.NumeroRighe(); ++r)
            if (Esclusi.contains(form.VT.Testo(r, form.VT.IndiceCampo(QStringLiteral("codicefiscale")))))
                form.ImpostaSelezione(r, false);
        ++Mostrate;
        return true;
    }
    QStringList Esclusi;
    int Mostrate = 0;
};

// Gives each test an open archive and a porting folder of its own. Work tables are created by the
// tests themselves, since some of them depend on a table being absent.
class DbPorting : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(cartella.isValid());
        // The closing slash is needed because file names are appended straight to this path.
        PrgConf.Dirs.Porting = cartella.path() + QLatin1Char('/');
    }
    // Takes the five values as ready SQL text, quotes included, in the order of the column list. A
    // failed ASSERT here leaves only this helper; the calling test goes on and fails later on its
    // own checks.
    static void Anagrafica(const QString &valori)
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #OMN_ANA (CodiceFiscale, PartitaIva, Cognome, DataNascita, PI_Estero) "
                                             "values (%1)")
                                  .arg(valori)));
    }
    // Members are built in this order and destroyed in reverse, so avviata and host exist before
    // the archive is opened and outlast it.
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir cartella;
};

TEST_F(DbPorting, RigaDelRecordAnagraficoDi1393Caratteri)
{
    ASSERT_TRUE(CreaTabellaTemp(TabellaAnagraficaPorting, CampiRecordPorting()));
    Anagrafica(QStringLiteral("\"RSSMRA80A01H501U\", \"01234567897\", \"Rossi\", \"19800101\", \"ESTERO12\""));
    ASSERT_TRUE(EsportaTabellaTrascoQXToFile(TabellaAnagraficaPorting, {}, AvanzamentoPortingNullo()));
    const QByteArray testo = LeggiFile(NomeFileLavoroPorting(TabellaAnagraficaPorting));
    // One subject gives one record: 1393 characters plus the two of the line ending.
    ASSERT_EQ(testo.size(), LunghezzaRecordPorting + 2);
    EXPECT_TRUE(testo.endsWith("\r\n"));
    // Filler1 is written as three blanks, which puts CodiceFiscale at offset 3.
    EXPECT_EQ(testo.left(3), QByteArray("   "));
    EXPECT_EQ(testo.mid(3, 17), QByteArray("RSSMRA80A01H501U "));
    // Offset 32 is 3 + 16 + 1 + 12, the widths of the columns that come before PartitaIva.
    EXPECT_EQ(testo.mid(32, 11), QByteArray("01234567897"));
    // PI_Estero closes the record: its eight characters are padded with four blanks on the right,
    // so the line keeps its full length even when the last value is short.
    EXPECT_EQ(testo.mid(LunghezzaRecordPorting - 12, 12), QByteArray("ESTERO12    "));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A work file's name where another account put a link, in a porting folder others may write: the
// link goes and a new file of the program's own takes its place; the user's file it pointed to
// keeps its content and who may read it.
TEST_F(DbPorting, CollegamentoAltruiAlFileDiLavoroSostituitoSenzaToccareIlFile)
{
    RICHIEDI_ALTRO_UTENTE(altro, gruppo);
    QTemporaryDir privata;
    ASSERT_EQ(::chmod(QFile::encodeName(privata.path()).constData(), 0700), 0);
    // Everyone may write in the folder, but the sticky bit lets an entry be removed only by its
    // owner, the folder's owner or root. The program owns the folder, so it can still take away a
    // link that belongs to someone else.
    ASSERT_EQ(::chmod(QFile::encodeName(cartella.path()).constData(), 01777), 0);
    const QString segreto = privata.filePath(QStringLiteral("segreto"));
    ASSERT_TRUE(ScriviFileProva(segreto, "la chiave privata dell'utente"));
    ASSERT_EQ(::chmod(QFile::encodeName(segreto).constData(), 0600), 0);
    const QString file = NomeFileLavoroPorting(TabellaAnagraficaPorting);
    // The link has to be in place before the export, at the exact name the export is going to
    // write.
    ASSERT_TRUE(PiantaCollegamento(segreto, file, altro, gruppo));
    ASSERT_TRUE(CreaTabellaTemp(TabellaAnagraficaPorting, CampiRecordPorting()));
    Anagrafica(QStringLiteral("\"RSSMRA80A01H501U\", \"01234567897\", \"Rossi\", \"19800101\", \"\""));
    ASSERT_TRUE(EsportaTabellaTrascoQXToFile(TabellaAnagraficaPorting, {}, AvanzamentoPortingNullo()));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(segreto).constData(), &st), 0);
    // Both the mode and the content of the target are checked: writing through the link would
    // change the content, while setting permissions by name would change the mode.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(LeggiFile(segreto), QByteArray("la chiave privata dell'utente"));
    // A plain file of full record length shows that the link was replaced, not just that the
    // export avoided it.
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(LeggiFile(file).size(), LunghezzaRecordPorting + 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// #VER_ANA is created without rows and #VER_CRE is not created at all. Both must end as an
// existing file of zero bytes, with no message shown.
TEST_F(DbPorting, TabellaMancanteOVuotaDaFileVuoto)
{
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#VER_ANA"), {{"codice", tcText, 5}}));
    ASSERT_TRUE(EsportaTrascoF24QXToFile(AvanzamentoPortingNullo()));
    EXPECT_EQ(LeggiFile(NomeFileLavoroPorting(QStringLiteral("#VER_ANA"))), QByteArray());
    EXPECT_EQ(LeggiFile(NomeFileLavoroPorting(QStringLiteral("#VER_CRE"))), QByteArray());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Checks the split of the workbook at its border. A sheet holds 50000 rows with its heading, so
// 49999 subjects fit on the first and the 50000th opens the second.
TEST_F(DbPorting, IlSoggetto50000IniziaIlSecondoFoglio)
{
    ASSERT_TRUE(CreaTabellaTemp(TabellaAnagraficaPorting, CampiRecordPorting()));
    // Ten one-character digits crossed with themselves five times, the first held below 5, give 5
    // x 10^4 = 50000 different codes from a single insert.
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#cifre"), {{"c", tcText, 1}}));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #cifre (c) values (\"%1\")").arg(i)));
    // 00000 ... 49999, in code order.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #OMN_ANA (CodiceFiscale) select a.c || b.c || c.c || d.c || e.c "
                                         "from #cifre a, #cifre b, #cifre c, #cifre d, #cifre e where a.c < \"5\"")));
    ASSERT_TRUE(EsportaTrascoAnagraficaQXToExcel(AvanzamentoPortingNullo()));
    TFileXLS xls;
    // Create on a name that already exists opens that workbook, which is how the tests read back
    // what an export wrote.
    ASSERT_TRUE(xls.Create(NomeFileLavoroPorting(TabellaAnagraficaPorting, true)));
    ASSERT_EQ(xls.GetSheetCount(), 2);
    xls.SetActiveSheet(1);
    EXPECT_EQ(xls.ReadText(1, 1), QStringLiteral("CodiceFiscale"));
    // The workbook has 93 columns against the record's 94, because Filler1 is left out.
    EXPECT_EQ(xls.ReadText(1, 93), QStringLiteral("PI_Estero"));
    EXPECT_EQ(xls.GetRowCount(), 50000);
    // Row 1 is the heading and codes start from 00000, so row n holds code n - 2: row 50000 has
    // 49998.
    EXPECT_EQ(xls.ReadText(50000, 1), QStringLiteral("49998"));
    xls.SetActiveSheet(2);
    // The heading is repeated on the second sheet, so its only subject is on row 2.
    EXPECT_EQ(xls.ReadText(1, 1), QStringLiteral("CodiceFiscale"));
    EXPECT_EQ(xls.ReadText(2, 1), QStringLiteral("49999"));
    EXPECT_EQ(xls.GetRowCount(), 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Exports one subject both as text and as a workbook, adds rows to the workbook by hand, then
// imports it and compares the new text file with the direct one.
TEST_F(DbPorting, CartellaDiLavoroAndataERitorno)
{
    ASSERT_TRUE(CreaTabellaTemp(TabellaAnagraficaPorting, CampiRecordPorting()));
    Anagrafica(QStringLiteral("\"RSSMRA80A01H501U\", \"\", \"Rossi\", \"19800131\", \"\""));
    ASSERT_TRUE(EsportaTabellaTrascoQXToFile(TabellaAnagraficaPorting, {}, AvanzamentoPortingNullo()));
    // Read now, because the import further down rewrites the same file.
    const QByteArray diretto = LeggiFile(NomeFileLavoroPorting(TabellaAnagraficaPorting));
    ASSERT_TRUE(EsportaTrascoAnagraficaQXToExcel(AvanzamentoPortingNullo()));
    {
        TFileXLS xls;
        ASSERT_TRUE(xls.Create(NomeFileLavoroPorting(TabellaAnagraficaPorting, true)));
        // The table holds the date as 19800131 while the workbook shows it as day/month/year; the
        // import has to turn it back for the first record to match.
        EXPECT_EQ(xls.ReadText(2, 19), QStringLiteral("31/01/1980"));
        xls.WriteText(3, 1, QStringLiteral("VRDLGU70B02F205X"));
        xls.WriteText(3, 16, QStringLiteral("Verdi-Bianchi-Neri-Rossi"));  // Cognome, 20 characters
        // A row with no CodiceFiscale, which the import leaves out: only two records are expected
        // below.
        xls.WriteText(4, 16, QStringLiteral("senza codice"));
        ASSERT_TRUE(xls.Save(NomeFileLavoroPorting(TabellaAnagraficaPorting, true)));
    }
    ASSERT_TRUE(ExcelToAnagraficaGestionaleQX(AvanzamentoPortingNullo()));
    const QByteArray testo = LeggiFile(NomeFileLavoroPorting(TabellaAnagraficaPorting));
    ASSERT_EQ(testo.size(), 2 * (LunghezzaRecordPorting + 2));
    // The first subject must come back byte for byte, blank filler included, although the workbook
    // does not carry that column.
    EXPECT_EQ(testo.left(LunghezzaRecordPorting + 2), diretto);
    const QByteArray seconda = testo.mid(LunghezzaRecordPorting + 2);
    EXPECT_EQ(seconda.mid(3, 16), QByteArray("VRDLGU70B02F205X"));
    // The widths in front of Cognome, 281 characters in all. Any change to one of those columns
    // has to be repeated here.
    const int cognome = 3 + 16 + 1 + 12 + 11 + 1 + 9 + 10 + 60 + 60 + 25 + 3 + 20 + 50;
    // The surname has 24 characters and is cut at 20. The 21st character read is a blank, so the
    // rest did not spill into the next column.
    EXPECT_EQ(seconda.mid(cognome, 21), QByteArray("Verdi-Bianchi-Neri-R "));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Headings are checked on each sheet, not just on the first: here the first sheet is right and the
// second has one wrong name.
TEST_F(DbPorting, IntestazioneDiversaNelSecondoFoglioRifiutata)
{
    const QString nomeXls = NomeFileLavoroPorting(TabellaAnagraficaPorting, true);
    {
        TFileXLS xls;
        ASSERT_TRUE(xls.Create(nomeXls));
        ASSERT_TRUE(xls.AddSheet());
        const auto colonne = ColonneRecordPorting().mid(1);
        for (int s = 1; s <= 2; ++s) {
            xls.SetActiveSheet(s);
            // The names are written in capitals, and the error reported is still the one at
            // position 7 of sheet 2, so letter case does not matter in the comparison.
            for (int c = 1; c <= colonne.size(); ++c)
                xls.WriteText(1, c, s == 2 && c == 7 ? QStringLiteral("Statistico") : colonne[c - 1].Nome.toUpper());
            xls.WriteText(2, 1, QStringLiteral("RSSMRA80A01H501U"));
        }
        ASSERT_TRUE(xls.Save(nomeXls));
    }
    // An empty work file left by an earlier run. A refused import must remove it, otherwise a
    // later step could take it for the result of this one.
    QFile vecchio(NomeFileLavoroPorting(TabellaAnagraficaPorting));
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.close();
    EXPECT_FALSE(ExcelToTrascoQX(TabellaAnagraficaPorting, AvanzamentoPortingNullo()));
    EXPECT_FALSE(QFile::exists(NomeFileLavoroPorting(TabellaAnagraficaPorting)));
    // One message carries the field, its position and the sheet together.
    ASSERT_EQ(host.Mostrati.size(), 1);
    const QString testo = host.Testi().join(u'|');
    EXPECT_TRUE(testo.contains(QStringLiteral("Formato file xls non valido."))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Nome campo: Statistico2"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Posizione campo: 7"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Numero foglio: 2"))) << testo.toStdString();
}

// An owner left out loses his ownership rows, but a property goes only when none of its owners was
// chosen.
TEST_F(DbPorting, IlFiltroTieneGliImmobiliDiUnTitolareScelto)
{
    // Declared before the export because its constructor is what puts it in place of the real
    // window.
    TFinestreSelezione finestre;
    finestre.Esclusi = {QStringLiteral("BBBBBB80A01H501U")};
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#TER"), {{"codimmobile", tcText, 10}, {"foglio", tcText, 5}}));
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#POSTER"), {{"codicefiscale", tcText, 16}, {"codimmobile", tcText, 10}}));
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#FAB"), {{"codimmobile", tcText, 10}}));
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#POSFAB"), {{"codicefiscale", tcText, 16}, {"codimmobile", tcText, 10}}));
    for (const char *t : {"\"T1\", \"1\"", "\"T2\", \"2\"", "\"T3\", \"3\""})
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #TER (codimmobile, foglio) values (%1)").arg(QLatin1String(t))));
    // T1 is shared by a chosen and a left-out owner; T2 is held by the left-out owner alone.
    for (const char *p : {"\"AAAAAA80A01H501U\", \"T1\"", "\"BBBBBB80A01H501U\", \"T1\"", "\"BBBBBB80A01H501U\", \"T2\"",
                          "\"AAAAAA80A01H501U\", \"T3\""})
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #POSTER (codicefiscale, codimmobile) values (%1)").arg(QLatin1String(p))));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #FAB (codimmobile) values (\"F1\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #POSFAB (codicefiscale, codimmobile) values (\"AAAAAA80A01H501U\", \"F1\")")));
    ASSERT_TRUE(EsportaTrascoImmobiliQXToFile(AvanzamentoPortingNullo()));
    // The selection is asked twice in one export, in line with the two pairs of tables, land and
    // buildings.
    EXPECT_EQ(finestre.Mostrate, 2);
    // The filter works on the work table itself, not only on the file written from it: T2 is gone
    // from #TER.
    EXPECT_EQ(RigheQuery(QStringLiteral("select codimmobile from #TER order by codimmobile")), (QStringList{"T1", "T3"}));
    // In these files each value is padded to its declared width and closed by a semicolon, so T1
    // takes ten characters and foglio five.
    EXPECT_EQ(LeggiFile(NomeFileLavoroPorting(QStringLiteral("#TER"))), QByteArray("T1        ;1    ;\r\nT3        ;3    ;\r\n"));
    // T1 stays with its chosen owner alone; the row of the owner left out is dropped even though
    // the property is kept.
    EXPECT_EQ(LeggiFile(NomeFileLavoroPorting(QStringLiteral("#POSTER"))),
              QByteArray("AAAAAA80A01H501U;T1        ;\r\nAAAAAA80A01H501U;T3        ;\r\n"));
    EXPECT_EQ(LeggiFile(NomeFileLavoroPorting(QStringLiteral("#POSFAB"))), QByteArray("AAAAAA80A01H501U;F1        ;\r\n"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
