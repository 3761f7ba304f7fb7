// The workbook reader on the Agency's published files (".xlsx" and ".xls" of the reference
// folder), on small workbooks written here by another program (libxlsxwriter) and on damaged files.

#include "foundation/core/formati/cartellalavoro.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// The name may hold a wildcard, so the tests don't depend on the variable part of the published
// file's name.
QString fileAgenzia(const char *modello)
{
    return FileDatoRiferimento(CartellaDatiRiferimento(), QString::fromLatin1(modello));
}

// Rows and columns count from 1, which leaves 0 free for "not found"; a caller must rule it out
// before using the row.
int rigaDi(const TFoglioLavoro &f, int colonna, const QString &testo)
{
    for (int r = 1; r <= f.NumeroRighe(); ++r)
        if (f.Testo(r, colonna) == testo)
            return r;
    return 0;
}

// A workbook of two sheets with every kind of cell, written by libxlsxwriter (inline strings
// when ConstantMemory, the shared string table otherwise).
QString scriviProva(const QTemporaryDir &dir, const char *nome, bool memoriaCostante)
{
    // The C library wants a narrow path in the encoding of the file system; the return statement
    // turns it back into a QString.
    const QByteArray percorso = QFile::encodeName(dir.filePath(QString::fromLatin1(nome)));
    lxw_workbook_options opzioni{};
    // In constant memory mode libxlsxwriter writes each row out as it moves on, so the cells below
    // must stay in row order; a cell added to an earlier row would be lost.
    opzioni.constant_memory = memoriaCostante ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(percorso.constData(), &opzioni);
    lxw_worksheet *dati = workbook_add_worksheet(wb, "Dati");
    lxw_worksheet *secondo = workbook_add_worksheet(wb, "Secondo foglio");
    lxw_format *formatoData = workbook_add_format(wb);
    format_set_num_format(formatoData, "dd/mm/yyyy");
    lxw_format *grassetto = workbook_add_format(wb);
    format_set_bold(grassetto);
    // libxlsxwriter counts rows and columns from 0 and TFoglioLavoro from 1: the cell written at
    // (3, 27) is read back at (4, 28).
    worksheet_write_string(dati, 0, 0, "Società \"Alfa\" & C.", nullptr);
    worksheet_write_number(dati, 0, 1, 1001, nullptr);
    worksheet_write_number(dati, 0, 2, 12.5, nullptr);
    lxw_datetime data{2025, 3, 31, 0, 0, 0};
    // A date is stored as a plain number, and just its number format tells it from an amount;
    // without formatoData the reader would have no ground to report a date.
    worksheet_write_datetime(dati, 1, 0, &data, formatoData);
    worksheet_write_boolean(dati, 1, 1, 1, nullptr);
    // The library does not calculate formulas, so the result is supplied here: B1 holds 1001 and
    // twice that is 2002.
    worksheet_write_formula_num(dati, 1, 2, "=B1*2", nullptr, 2002);
    lxw_rich_string_tuple parte1{grassetto, const_cast<char *>("Codice ")};
    lxw_rich_string_tuple parte2{nullptr, const_cast<char *>("ricco")};
    // The list of fragments must end with a null pointer, which is how the library finds its
    // length.
    lxw_rich_string_tuple *ricca[] = {&parte1, &parte2, nullptr};
    worksheet_write_rich_string(dati, 2, 0, ricca, nullptr);
    worksheet_write_string(dati, 3, 27, "AB4", nullptr);
    worksheet_write_string(secondo, 0, 0, "solo", nullptr);
    // Closing is what completes the file, and it also frees the workbook with its sheets and
    // formats; none of those pointers may be used afterwards.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return QString::fromLocal8Bit(percorso);
}

} // namespace

TEST(CartellaLavoro, TabellaCodiciTributoDellAgenzia)
{
    TCartellaLavoro c;
    QString errore;
    ASSERT_TRUE(c.Apri(fileAgenzia("f24/TABELLA_EREL_*.xlsx"), errore)) << errore.toStdString();
    ASSERT_EQ(c.NumeroFogli(), 1);
    const TFoglioLavoro &f = c.Foglio(1);
    EXPECT_EQ(c.IndiceFoglio(QStringLiteral("tabella_erel_11_11_2025")), 1);
    EXPECT_EQ(f.Testo(1, 1), QStringLiteral("TRIBUTO"));
    EXPECT_GT(f.NumeroRighe(), 1490);
    // The code is searched as text although its cell is numeric: Testo gives "1668" for the number
    // 1668, without decimals.
    const int r = rigaDi(f, 1, QStringLiteral("1668"));
    // Stops here if the code is missing, as row 0 would make the checks below meaningless.
    ASSERT_GT(r, 0);
    EXPECT_EQ(f.Cella(r, 1).Tipo, TTipoCella::Numero);
    EXPECT_EQ(f.Numero(r, 1), 1668.0);
    EXPECT_EQ(f.Testo(r, 3), QStringLiteral("Erario"));
    EXPECT_TRUE(f.Testo(r, 9).startsWith(QStringLiteral("INTERESSI PAGAMENTO DILAZIONATO")));
    EXPECT_EQ(f.Cella(r, 6).Tipo, TTipoCella::Vuota);
}

// The older binary format goes through the same class and gives the same kind of sheets, rows and
// cells.
TEST(CartellaLavoro, CausaliInpsFormatoXls)
{
    TCartellaLavoro c;
    QString errore;
    ASSERT_TRUE(c.Apri(fileAgenzia("f24/Causali_INPS_*.xls"), errore)) << errore.toStdString();
    ASSERT_EQ(c.NumeroFogli(), 3);
    EXPECT_EQ(c.Foglio(2).Nome(), QStringLiteral("Foglio2"));
    // A sheet without cells still counts among the three, with zero rows.
    EXPECT_EQ(c.Foglio(2).NumeroRighe(), 0);
    const TFoglioLavoro &f = c.Foglio(1);
    EXPECT_EQ(f.Testo(1, 1), QStringLiteral("Causale"));
    EXPECT_EQ(f.Testo(2, 1), QStringLiteral("DM10"));
    EXPECT_EQ(f.Testo(2, 6), QStringLiteral("E"));
    EXPECT_TRUE(f.Testo(1, 6).startsWith(QStringLiteral("Modalità di utilizzo")));
    EXPECT_EQ(f.NumeroRighe(), 192);
}

TEST(CartellaLavoro, OgniTipoDiCellaScrittoDaAltroProgramma)
{
    QTemporaryDir dir;
    // The same content is read from both ways of storing text, and the expected cells are the
    // same; each run has its own file name in the shared folder.
    for (const bool memoriaCostante : {false, true}) {
        SCOPED_TRACE(memoriaCostante ? "stringhe in linea" : "stringhe condivise");
        TCartellaLavoro c;
        QString errore;
        ASSERT_TRUE(c.Apri(scriviProva(dir, memoriaCostante ? "linea.xlsx" : "condivise.xlsx", memoriaCostante), errore))
            << errore.toStdString();
        ASSERT_EQ(c.NumeroFogli(), 2);
        EXPECT_EQ(c.IndiceFoglio(QStringLiteral("Secondo foglio")), 2);
        EXPECT_EQ(c.IndiceFoglio(QStringLiteral("Manca")), 0);
        EXPECT_EQ(c.Foglio(2).Testo(1, 1), QStringLiteral("solo"));
        const TFoglioLavoro &f = c.Foglio(1);
        EXPECT_EQ(f.NumeroRighe(), 4);
        // The width comes from the farthest cell: column AB is 26 + 2 = 28, though the other rows
        // end at the third column.
        EXPECT_EQ(f.NumeroColonne(), 28);
        struct TCaso {
            int Riga, Colonna;
            TTipoCella Tipo;
            const char *Testo;
        };
        // The last two rows ask for a gap inside the used area and for a cell beyond it: both read
        // as empty instead of failing. The logical value 1 reads as "VERO".
        const TCaso casi[] = {
            {1, 1, TTipoCella::Testo, "Società \"Alfa\" & C."},
            {1, 2, TTipoCella::Numero, "1001"},
            {1, 3, TTipoCella::Numero, "12.5"},
            {2, 1, TTipoCella::Data, "31/03/2025"},
            {2, 2, TTipoCella::Logico, "VERO"},
            {2, 3, TTipoCella::Numero, "2002"},
            {3, 1, TTipoCella::Testo, "Codice ricco"},
            {4, 28, TTipoCella::Testo, "AB4"},
            {4, 1, TTipoCella::Vuota, ""},
            {9, 9, TTipoCella::Vuota, ""},
        };
        for (const TCaso &k : casi) {
            EXPECT_EQ(f.Cella(k.Riga, k.Colonna).Tipo, k.Tipo) << k.Riga << "," << k.Colonna;
            EXPECT_EQ(f.Testo(k.Riga, k.Colonna), QString::fromUtf8(k.Testo)) << k.Riga << "," << k.Colonna;
        }
        EXPECT_EQ(f.Data(2, 1), QDate(2025, 3, 31));
        EXPECT_EQ(f.Numero(1, 3), 12.5);
        // A cell of another kind gives no value rather than zero.
        EXPECT_FALSE(f.Numero(1, 1));
        // 1001 could be read as a day number, but without a date format it is not a date.
        EXPECT_FALSE(f.Data(1, 2));
        // The formula comes back without its leading equals sign.
        EXPECT_EQ(f.Cella(2, 3).Formula, QStringLiteral("B1*2"));
    }
}

// A file that is not a whole workbook is refused with the reason, never read in part.
TEST(CartellaLavoro, FileDanneggiatiRifiutati)
{
    QTemporaryDir dir;
    const QString buono = scriviProva(dir, "buono.xlsx", false);
    QFile f(buono);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xlsx = f.readAll();
    QFile x(fileAgenzia("f24/Causali_INPS_*.xls"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray xls = x.readAll();
    struct TCaso {
        const char *Nome;
        QByteArray Dati;
        const char *Inizio;
    };
    // Half an ".xlsx" still begins as a ZIP archive but has lost the index at its end, so it
    // counts as damaged, whereas plain text and an empty file are no workbook at all. For ".xls"
    // just the first 4096 bytes remain.
    const TCaso casi[] = {
        {"troncato.xlsx", xlsx.left(xlsx.size() / 2), "Foglio di calcolo danneggiato"},
        {"testo.xlsx", QByteArrayLiteral("TRIBUTO;DESCRIZIONE\n1668;Interessi\n"), "Il file non è un foglio di calcolo"},
        {"troncato.xls", xls.left(4096), "Foglio di calcolo non leggibile"},
        {"vuoto.xls", QByteArray(), "Il file non è un foglio di calcolo"},
    };
    for (const TCaso &k : casi) {
        QFile s(dir.filePath(QString::fromLatin1(k.Nome)));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(k.Dati);
        s.close();
        TCartellaLavoro c;
        QString errore;
        EXPECT_FALSE(c.Apri(s.fileName(), errore)) << k.Nome;
        EXPECT_TRUE(errore.startsWith(QString::fromUtf8(k.Inizio))) << k.Nome << ": " << errore.toStdString();
        // A refused file must leave no sheets behind, so a caller that ignored the result would
        // not find partial data.
        EXPECT_EQ(c.NumeroFogli(), 0) << k.Nome;
    }
    TCartellaLavoro c;
    QString errore;
    EXPECT_FALSE(c.Apri(dir.filePath(QStringLiteral("manca.xlsx")), errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("File non trovato: ")));
}

namespace {

// An ".xlsx" written part by part, its one sheet's XML as given (and the workbook's, when given).
QString scriviXlsx(const QTemporaryDir &dir, const QByteArray &Foglio, const QByteArray &Cartella = {})
{
    // Each call writes over the same file, so a path returned earlier then leads to the new
    // content: open one workbook before making the next.
    const QString nome = dir.filePath(QStringLiteral("ostile.xlsx"));
    QFile::remove(nome);
    int errore = 0;
    zip_t *z = zip_open(QFile::encodeName(nome).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    EXPECT_NE(z, nullptr);
    // This list owns the bytes that go into the archive and must outlive zip_close, because libzip
    // takes just their address.
    const QList<std::pair<const char *, QByteArray>> parti = {
        {"xl/workbook.xml",
         Cartella.isEmpty() ? QByteArray("<workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' "
                                         "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>"
                                         "<sheets><sheet name='F' sheetId='1' r:id='rId1'/></sheets></workbook>")
                            : Cartella},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'><Relationship Id='rId1' "
         "Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet' Target='worksheets/sheet1.xml'/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData>" + Foglio + "</sheetData></worksheet>"},
    };
    for (const auto &[percorso, dati] : parti) {
        // The last argument, 0, leaves the buffer with its owner: libzip neither copies nor frees
        // it.
        zip_source_t *s = zip_source_buffer(z, dati.constData(), zip_uint64_t(dati.size()), 0);
        EXPECT_GE(zip_file_add(z, percorso, s, ZIP_FL_OVERWRITE), 0);
    }
    // The parts are read and compressed here, not when they are added.
    EXPECT_EQ(zip_close(z), 0);
    return nome;
}

// A workbook takes memory by what it holds, not by what it claims: one cell in the last column of
// each row is one cell, not a full row.
TEST(CartellaLavoro, CelleLontaneNonRiempionoLaRiga)
{
    QTemporaryDir dir;
    QByteArray foglio;
    // XFD is the last column: 24 x 676 + 6 x 26 + 4 = 16384. A reader that filled each row up to
    // it would hold 3000 x 16384, over 49 million cells, instead of 3000.
    for (int r = 1; r <= 3000; ++r)
        foglio += "<row r='" + QByteArray::number(r) + "'><c r='XFD" + QByteArray::number(r) + "' t='inlineStr'><is><t>x</t></is></c></row>";
    TCartellaLavoro c;
    QString errore;
    ASSERT_TRUE(c.Apri(scriviXlsx(dir, foglio), errore)) << errore.toStdString();
    const TFoglioLavoro &f = c.Foglio(1);
    EXPECT_EQ(f.NumeroRighe(), 3000);
    EXPECT_EQ(f.NumeroColonne(), 16384);
    EXPECT_EQ(f.NumeroCelle(), 3000);
    EXPECT_EQ(f.Testo(2999, 16384), QStringLiteral("x"));
    // The cells skipped in the row are still readable, as empty text.
    EXPECT_EQ(f.Testo(2999, 1), QString());
}

TEST(CartellaLavoro, CartelleOstiliRifiutate)
{
    QTemporaryDir dir;
    // 1100 rows of 1000 cells make 1.1 million cells of identical XML, which compresses to a very
    // small file: it is the ratio to the file's size that must be refused.
    QByteArray celle;
    for (int r = 0; r < 1100; ++r)
        celle += "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
    // Each case breaks one limit and names the message that belongs to it, so that a refusal for
    // another reason doesn't pass. XFE is the first column after XFD; the huge part is 70 MiB of
    // spaces, small on disk and large once expanded.
    const struct {
        const char *Nome;
        QByteArray Foglio, Cartella;
        const char *Errore;
    } casi[] = {
        {"riga oltre il foglio", "<row r='2000000000'><c><v>1</v></c></row>", {}, "numero di riga fuori dal foglio: 2000000000"},
        {"riga non numerica", "<row r='x'><c><v>1</v></c></row>", {}, "numero di riga fuori dal foglio: x"},
        {"colonna oltre il foglio", "<row><c r='XFE1'><v>1</v></c></row>", {}, "riferimento di cella non valido: XFE1"},
        {"annidamento", "<row><c><is>" + QByteArray("<r>").repeated(300) + QByteArray("</r>").repeated(300) + "</is></c></row>", {},
         "annidato oltre"},
        {"DTD", "", "<!DOCTYPE workbook [<!ENTITY e 'x'>]><workbook/>", "(DTD)"},
        {"parte enorme", "<row><c t='inlineStr'><is><t>" + QByteArray(70 * 1024 * 1024, ' ') + "</t></is></c></row>", {},
         "Parte del foglio di calcolo troppo grande: xl/worksheets/sheet1.xml"},
        {"troppe celle", celle, {}, "troppe celle per la dimensione del file"},
    };
    for (const auto &k : casi) {
        TCartellaLavoro c;
        QString errore;
        EXPECT_FALSE(c.Apri(scriviXlsx(dir, k.Foglio, k.Cartella), errore)) << k.Nome;
        // The expected text may stand anywhere in the message, as some messages have more words
        // before or after it.
        EXPECT_TRUE(errore.contains(QString::fromUtf8(k.Errore))) << k.Nome << ": " << errore.toStdString();
        EXPECT_EQ(c.NumeroFogli(), 0) << k.Nome;
    }
}

} // namespace
