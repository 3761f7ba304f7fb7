/*
 * Tests the custom printout of tax return sections, from single field formatting to exported
 * files. Ticked TQuadro sections and a reader, called with a section number and a declarant's key,
 * go into CostruisciGriglia; the resulting TGrigliaStampa is compared cell by cell or written as
 * worksheet, CSV or HTML and read back. The first tests run on the sections and rows built here,
 * while the DbStampePersonalizzate tests use CaricaQuadri and LeggiRigheQuadro on an archive they
 * prepare first. Sections start unticked, so fields have to be ticked before a grid is built.
 * PrgConf is shared between tests: a changed setting stays until it is set again.
 */
#include "app/archiviodichiaranti.h"
#include "cartellastampa.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/formati/cartellalavoro.h"
#include "print/core/stampepersform.h"
#include "print/core/stampepersonalizzate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A file that cannot be opened reads as empty text, the same as an empty file, so callers assert
// that the export succeeded before they look at the content.
QString Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Section 10 with five fields of different kinds; section 20, an element table, with one field.
QList<TQuadro> Quadri()
{
    // The two flags after the title are Elementi and Checked. Each field is column name, caption
    // and input type, and the five types 4, 6, 12, 7 and 1 each take a different branch of the
    // formatting checked in FormattaStringa, so one row covers amount, percentage, check box, date
    // and free text.
    TQuadro rf{10, QStringLiteral("Quadro RF"), false, false,
               {{QStringLiteral("imp"), QStringLiteral("Importo"), 4},
                {QStringLiteral("perc"), QStringLiteral("Percentuale"), 6},
                {QStringLiteral("flag"), QStringLiteral("Casella"), 12},
                {QStringLiteral("data"), QStringLiteral("Data"), 7},
                {QStringLiteral("nota"), QStringLiteral("Nota"), 1}}};
    // The column is again called "imp" but has type 2, which keeps the decimals: "-7,5" prints as
    // "-7,50" here, while type 4 in section 10 rounds to a whole amount.
    TQuadro rs{20, QStringLiteral("Quadro RS"), true, false, {{QStringLiteral("imp"), QStringLiteral("Reddito"), 2}}};
    return {rf, rs};
}

// The section's rows by declarant: "A" has one RF row and two RS elements, "B" no row at all,
// "C" has a section that cannot be read.
std::optional<QList<QVariantMap>> Lettore(int IdRes, const QString &Key1)
{
    // nullopt means the section could not be read and gives a "Quadro non trovato" row; the empty
    // list below means it was read and holds nothing, which gives no row at all. The grid tests
    // depend on the two staying distinct.
    if (Key1 == QLatin1String("C"))
        return std::nullopt;
    if (Key1 != QLatin1String("A"))
        return QList<QVariantMap>{};
    // The amount is a decimal value and the other cells are raw text, so the grid has to accept
    // both forms. The date is eight digits without separators and becomes "01/02/2025" only when
    // formatted.
    if (IdRes == 10)
        return QList<QVariantMap>{{{QStringLiteral("imp"), QVariant::fromValue(TDecimale::DaTesto(QStringLiteral("1234,56")))},
                                   {QStringLiteral("perc"), QStringLiteral("12,5")},
                                   {QStringLiteral("flag"), QStringLiteral("X")},
                                   {QStringLiteral("data"), QStringLiteral("01022025")},
                                   {QStringLiteral("nota"), QStringLiteral("42")}}};
    // The rows carry no element number, so "Elemento 1" and "Elemento 2" in the expected grids
    // come from their position in this list.
    return QList<QVariantMap>{{{QStringLiteral("imp"), QStringLiteral("10")}}, {{QStringLiteral("imp"), QStringLiteral("-7,5")}}};
}

// Keeps only the cell texts, so a whole row can be compared with a list of strings. Alignment,
// bold type and the numeric value are left out and need checks of their own.
QStringList Testi(const TRigaGriglia &r)
{
    QStringList t;
    for (const TCellaGriglia &c : r)
        t << c.Testo;
    return t;
}
} // namespace

// The input type alone picks the rule. Type 2 rounds to two decimals (1234,567 gives 1.234,57),
// type 4 rounds to a whole amount and still prints two decimals (1234,56 gives 1.235,00), and type
// 24 cuts the decimals off (12345,99 gives 12.345). Type 26 keeps the decimals as they come. Stray
// letters are dropped from numbers, but a type 7 text that is no date is returned unchanged.
TEST(StampePersonalizzate, FormattaStringa)
{
    struct TCaso {
        int tipo;
        const char *valore, *testo;
        int allineamento;
    };
    const QList<TCaso> casi = {
        {2, "1234,567", "1.234,57", alDestra},
        {4, "1234,56", "1.235,00", alDestra},
        {4, "abc1234,56", "1.235,00", alDestra},
        {6, "12,5%%", "12,50%", alDestra},
        {6, "12,5", "12,50%", alDestra},
        {7, "01022025", "01/02/2025", alDestra},
        {7, "non data", "non data", alDestra},
        {9, "12a3", "123", alDestra},
        {12, "X", "Sì", alCentro},
        {12, "", "No", alCentro},
        {24, "12345,99", "12.345", alDestra},
        {26, "12345,5", "12.345,5", alDestra},
        {60, "testo, libero", "testo, libero", alSinistra},
        {1, "ABC", "ABC", alSinistra},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + c.valore);
        QString testo;
        int allineamento = -1;
        FormattaStringa(c.tipo, QString::fromUtf8(c.valore), testo, allineamento);
        EXPECT_EQ(testo.toStdString(), c.testo);
        EXPECT_EQ(allineamento, c.allineamento);
    }
}

// A field is numbered as the printed return numbers its code.
TEST(StampePersonalizzate, DescrizioneComeLaStampa)
{
    const struct {
        const char *Descrizione, *Codice, *Attesa;
    } casi[] = {
        {"RF2 col. 1 Causa di esclusione dagli ISA", "RF001002", "RF1 col. 2 Causa di esclusione dagli ISA"},
        {"RF46 col. 6 – Reddito esente o detassato: totale", "RF050008", "RF50 col. 8 – Reddito esente o detassato: totale"},
        {"RF17 – Spese per mezzi di trasporto", "RF018001", "RF18 – Spese per mezzi di trasporto"},
        {"RF4 Utile", "RF004001", "RF4 Utile"},
        {"Rigo RX1: credito", "RX001002", "Rigo RX1 col. 2: credito"},
        {"RF33 col. 1 – Plusvalenze", "RF033001", "RF33 col. 1 – Plusvalenze"},
        {"Casella per modificare l'importo (RF34)", "", "Casella per modificare l'importo (RF34)"},
        {"RF2 col. 2 Codice", "RF000007", "RF2 col. 2 Codice"},            // the header's line: no number on the form
        {"RO col. 7 – Occupazione prevalente", "RO000007", "RO col. 7 – Occupazione prevalente"},
        {"RS13 Codice", "RS13500A", "RS13 Codice"},                        // a column of letters
        {"RG4 col. 1 Importo", "RF004001", "RG4 col. 1 Importo"},          // another section's line
    };
    for (const auto &c : casi)
        EXPECT_EQ(DescrizioneComeLaStampa(QString::fromUtf8(c.Descrizione), QLatin1String(c.Codice)), QString::fromUtf8(c.Attesa)) << c.Descrizione;
}

// The section's tick follows its fields in both directions: ticking the section ticks all of them,
// the section stays ticked while at least one field is, and ticking a single field ticks the
// section again without touching the others.
TEST(StampePersonalizzate, Spunte)
{
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    EXPECT_TRUE(std::all_of(q[0].ListaCampi.begin(), q[0].ListaCampi.end(), [](const TCampo &c) { return c.Checked; }));
    // Clears four of the five fields. The section must still be ticked after this, and only
    // clearing the last one, index 4, unticks it.
    for (int i = 0; i < 4; ++i)
        SpuntaCampo(q[0], i, false);
    EXPECT_TRUE(q[0].Checked);
    SpuntaCampo(q[0], 4, false);
    EXPECT_FALSE(q[0].Checked);
    EXPECT_FALSE(CheckedQuadroExists(q[0]));
    SpuntaCampo(q[0], 2, true);
    EXPECT_TRUE(q[0].Checked);
    EXPECT_EQ(std::count_if(q[0].ListaCampi.begin(), q[0].ListaCampi.end(), [](const TCampo &c) { return c.Checked; }), 1);
}

// Each case is compared as a whole table of texts. The horizontal layout has a heading row per
// section with the fields side by side, so its width is declarant, section and the largest number
// of fields: 2 + 5 = 7. The vertical layout has four columns and one row per field. Ticking an
// element section inserts one more column after the section, blank for sections that have no
// elements.
TEST(StampePersonalizzate, Griglie)
{
    struct TCaso {
        const char *nome;
        bool orizzontale, conRs;
        QStringList dichiaranti;
        QList<QStringList> righe;
    };
    const QString sì = QStringLiteral("Sì");
    // The declarant normally gets a row of its own, even with nothing to show, like "B". When the
    // first thing to report is an unreadable section, the code shares that row instead, and a
    // second unreadable section leaves the declarant cell blank. The section's title then stands
    // in the first column after the section and, if present, the element column.
    const QList<TCaso> casi = {
        {"orizzontale: cinque campi, sette colonne", true, false, {"A", "B"},
         {{"A", "", "", "", "", "", ""},
          {"", "Quadro RF", "Importo", "Percentuale", "Casella", "Data", "Nota"},
          {"", "", "1.235,00", "12,50%", sì, "01/02/2025", "42"},
          {"B", "", "", "", "", "", ""}}},
        {"verticale", false, false, {"A"},
         {{"A", "", "", ""},
          {"", "Quadro RF", "", ""},
          {"", "", "Importo", "1.235,00"},
          {"", "", "Percentuale", "12,50%"},
          {"", "", "Casella", sì},
          {"", "", "Data", "01/02/2025"},
          {"", "", "Nota", "42"}}},
        {"elementi in una colonna propria", true, true, {"A"},
         {{"A", "", "", "", "", "", "", ""},
          {"", "Quadro RF", "", "Importo", "Percentuale", "Casella", "Data", "Nota"},
          {"", "", "", "1.235,00", "12,50%", sì, "01/02/2025", "42"},
          {"", "Quadro RS", "", "Reddito", "", "", "", ""},
          {"", "", "Elemento 1", "10,00", "", "", "", ""},
          {"", "", "Elemento 2", "-7,50", "", "", "", ""}}},
        {"quadro illeggibile", false, false, {"C"}, {{"C", "Quadro non trovato", "Quadro RF", ""}}},
        {"due quadri illeggibili", true, true, {"C"},
         {{"C", "Quadro non trovato", "", "Quadro RF"}, {"", "Quadro non trovato", "", "Quadro RS"}}},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.nome);
        QList<TQuadro> q = Quadri();
        SpuntaQuadro(q[0], true);
        // With conRs false this leaves section 20 unticked, and the element column must then be
        // missing from the grid.
        SpuntaQuadro(q[1], c.conRs);
        TGrigliaStampa g;
        ASSERT_TRUE(CostruisciGriglia(g, c.dichiaranti, q, c.orizzontale, Lettore));
        QList<QStringList> righe;
        for (const TRigaGriglia &r : g.Righe)
            righe << Testi(r);
        EXPECT_EQ(righe, c.righe);
        // The column count must match the width of the rows, short rows being padded with empty
        // cells: the "Reddito" row has one field and four blanks after it.
        EXPECT_EQ(g.Colonne(), c.righe.first().size());
    }
    // Alignment: amounts right, the check box centred, a whole number in a text field right.
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    TGrigliaStampa g;
    ASSERT_TRUE(CostruisciGriglia(g, {QStringLiteral("A")}, q, true, Lettore));
    // Row 0 is the declarant, row 1 the headings and row 2 the values. Without an element column
    // the fields start at index 2, so index 4 is the check box and index 6 the note "42", which is
    // set right although "ABC" of the same type 1 is set left.
    const TRigaGriglia &valori = g.Righe[2];
    EXPECT_EQ(valori[2].Allineamento, alDestra);
    EXPECT_EQ(valori[4].Allineamento, alCentro);
    EXPECT_EQ(valori[6].Allineamento, alDestra);
    EXPECT_TRUE(g.Righe[1][2].Grassetto);
}

// Checks that a long build can be stopped, first by the progress callback's return value and then
// by Annulla on the form. The declarants "D0" to "D999" have no rows in Lettore, so each one adds
// exactly one row and the row count shows how far the build got.
TEST(StampePersonalizzate, Interruzione)
{
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    QStringList dichiaranti;
    for (int i = 0; i < 1000; ++i)
        dichiaranti << QStringLiteral("D%1").arg(i);
    QList<int> visti;
    TGrigliaStampa g;
    // The callback runs before a declarant is added, with a position that starts from 1. It
    // returns false at 4, so positions 1 to 4 are seen but only three rows exist. The build then
    // returns false and the partial grid stays in g.
    EXPECT_FALSE(CostruisciGriglia(g, dichiaranti, q, false, Lettore, [&](int i, int n, const QString &) {
        visti << i;
        EXPECT_EQ(n, 1000);
        return i <= 3;
    }));
    EXPECT_EQ(visti, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(g.Righe.size(), 3);

    // through the window's rules: "Annulla" heard while the grid is built, the status says so
    TStampePersForm form;
    // The form takes the sections with their ticks, and one selection flag per declarant row, so
    // both lists need the same length. The key is the first value of the row. No layout is set
    // here, and the status texts show that the build is then vertical.
    form.Quadri = q;
    for (const QString &d : dichiaranti)
        form.Dichiaranti.Righe << QVariantList{d};
    form.DichiarantiSelezionati = QList<bool>(dichiaranti.size(), true);
    QStringList stati;
    // Annulla is called from inside the status callback, while CreaGriglia is still running. It
    // only asks for the stop: the second status is shown, no third declarant is announced, and the
    // last text reports the interruption.
    form.MostraStato = [&](const QString &t) {
        stati << t;
        if (stati.size() == 2)
            form.Annulla();
    };
    EXPECT_FALSE(form.CreaGriglia(Lettore));
    EXPECT_EQ(stati, (QStringList{QStringLiteral("Attendere creazione griglia verticale in corso... 1 di 1000 (D0)"),
                                  QStringLiteral("Attendere creazione griglia verticale in corso... 2 di 1000 (D1)"),
                                  QStringLiteral("Elaborazione interrotta")}));
    // The busy state must be cleared after an interruption too, not just after a complete build.
    EXPECT_FALSE(form.ElaborazioneInCorso());
}

using StampePersonalizzateFile = TProvaStampa;

// Writes one grid in three formats and reads each back. Worksheets get typed cells from the
// numeric values, while CSV and HTML get the formatted texts.
TEST_F(StampePersonalizzateFile, Esportazioni)
{
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    SpuntaQuadro(q[1], true);
    TGrigliaStampa g;
    ASSERT_TRUE(CostruisciGriglia(g, {QStringLiteral("A")}, q, true, Lettore));
    QString errore;

    const QString xlsx = Percorso(QStringLiteral("Export.xlsx"));
    ASSERT_TRUE(EsportaGrigliaXlsx(g, xlsx, errore)) << errore.toStdString();
    // In this test the name stands for the workbook; in EsportazioneExcel the same name is the
    // test folder.
    TCartellaLavoro cartella;
    ASSERT_TRUE(cartella.Apri(xlsx, errore)) << errore.toStdString();
    const TFoglioLavoro &f = cartella.Foglio(1);
    EXPECT_EQ(f.Testo(1, 1), QStringLiteral("Dichiarante"));
    EXPECT_EQ(f.Testo(1, 3), QStringLiteral("Elemento"));
    struct TNumero {
        int riga, colonna;
        double valore;
    };
    // Sheet rows and columns count from 1 and the headings take row 1, so grid row i is sheet row
    // i + 2: the values in grid row 2 are on sheet row 4, the two elements on rows 6 and 7. Fields
    // start at column 4, after declarant, section and element. The amount is stored already
    // rounded, 1235, and the percentage as 12.5, not as 0.125.
    for (const TNumero &n : {TNumero{4, 4, 1235}, TNumero{4, 5, 12.5}, TNumero{6, 4, 10}, TNumero{7, 4, -7.5}}) {
        SCOPED_TRACE(std::to_string(n.riga) + "," + std::to_string(n.colonna));
        EXPECT_EQ(f.Cella(n.riga, n.colonna).Tipo, TTipoCella::Numero);
        EXPECT_DOUBLE_EQ(f.Cella(n.riga, n.colonna).Numero, n.valore);
    }
    EXPECT_EQ(f.Cella(4, 6).Tipo, TTipoCella::Testo);
    EXPECT_EQ(f.Testo(4, 6), QStringLiteral("Sì"));

    const QString csv = Percorso(QStringLiteral("Export.csv"));
    ASSERT_TRUE(EsportaGrigliaCsv(g, csv, errore));
    const QStringList righe = Leggi(csv).split(QStringLiteral("\r\n"));
    EXPECT_EQ(righe[3], QStringLiteral(";;;1.235,00;12,50%;Sì;01/02/2025;42"));

    // Changed only now, after the worksheet and CSV checks, to show that markup characters in a
    // cell are escaped in HTML. The declarant cell is bold, hence the surrounding b element.
    g.Righe[0][0].Testo = QStringLiteral("<A&B>");
    const QString html = Percorso(QStringLiteral("Export.html"));
    ASSERT_TRUE(EsportaGrigliaHtml(g, QStringLiteral("Stampe personalizzate"), html, errore));
    const QString h = Leggi(html);
    EXPECT_TRUE(h.contains(QStringLiteral("<b>&lt;A&amp;B&gt;</b>")));
    EXPECT_TRUE(h.contains(QStringLiteral("<td align=\"center\">Sì</td>")));

    // The export does not create a missing folder: it returns false and names both the folder and
    // the file in errore.
    EXPECT_FALSE(EsportaGrigliaCsv(g, Percorso(QStringLiteral("manca/Export.csv")), errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("La cartella ") + Percorso(QStringLiteral("manca")) +
                                  QStringLiteral(" non esiste: il file ") + Percorso(QStringLiteral("manca/Export.csv")) +
                                  QStringLiteral(" non è stato scritto.")))
        << errore.toStdString();
}

// Dates read from a table print day/month/year and go into worksheets as dates; a text a
// spreadsheet would take for a formula is kept as text in CSV and worksheets, amounts stay numbers.
TEST_F(StampePersonalizzateFile, DateETestiComeFormule)
{
    struct TCaso {
        const char *testo, *atteso;
    };
    // A leading "=", "+", "-", "@" or tab gets an apostrophe in front, unless the whole text is a
    // number or percentage: "-2+3" is changed, "-1.234,50" and "+5%" are not. An equals sign
    // further inside the text changes nothing.
    const TCaso casi[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"}, {"+39 02 1234", "'+39 02 1234"},
        {"-2+3", "'-2+3"}, {"@SOMMA(A1)", "'@SOMMA(A1)"}, {"\tX", "'\tX"}, {"-1.234,50", "-1.234,50"},
        {"+5%", "+5%"}, {"Rossi = Bianchi", "Rossi = Bianchi"}, {"", ""},
    };
    for (const TCaso &c : casi)
        EXPECT_EQ(TestoSenzaFormula(QString::fromUtf8(c.testo)).toStdString(), c.atteso);

    // The caption "=Nota" is there because captions end up in cells as well and need the same
    // treatment as values. The "ora" field has the plain text type 1, so its day/month/year form
    // has to come from the value being a date and time, not from the field's type.
    TQuadro fr{3, QStringLiteral("Frontespizio"), false, false,
               {{QStringLiteral("data"), QStringLiteral("Data dell'impegno"), 7},
                {QStringLiteral("ora"), QStringLiteral("Data e ora"), 1},
                {QStringLiteral("nota"), QStringLiteral("=Nota"), 1},
                {QStringLiteral("imp"), QStringLiteral("Importo"), 4}}};
    SpuntaQuadro(fr, true);
    // Returns date values instead of digits as text, the form in which a date column is read from
    // a table. Section and declarant are ignored because the grid asks for one of each.
    const TLettoreRighe lettore = [](int, const QString &) {
        return std::optional<QList<QVariantMap>>(QList<QVariantMap>{
            {{QStringLiteral("data"), QDate(2024, 1, 1)},
             {QStringLiteral("ora"), QDateTime(QDate(2025, 3, 4), QTime(10, 5, 6))},
             {QStringLiteral("nota"), QStringLiteral("=1+2")},
             {QStringLiteral("imp"), QVariant::fromValue(TDecimale::DaTesto(QStringLiteral("-7,5")))}}});
    };
    TGrigliaStampa g;
    ASSERT_TRUE(CostruisciGriglia(g, {QStringLiteral("A")}, {fr}, true, lettore));
    ASSERT_EQ(g.Righe.size(), 3);
    // The grid itself holds "=1+2" without an apostrophe, which is added only when the CSV is
    // written. The amount -7,5 of type 4 becomes -8,00: a half is rounded away from zero.
    EXPECT_EQ(Testi(g.Righe[2]), (QStringList{QString(), QString(), QStringLiteral("01/01/2024"),
                                              QStringLiteral("04/03/2025 10:05:06"), QStringLiteral("=1+2"),
                                              QStringLiteral("-8,00")}));
    QString errore;
    const QString csv = Percorso(QStringLiteral("Export.csv"));
    ASSERT_TRUE(EsportaGrigliaCsv(g, csv, errore)) << errore.toStdString();
    const QStringList righe = Leggi(csv).split(QStringLiteral("\r\n"));
    EXPECT_EQ(righe.value(2), QStringLiteral(";Frontespizio;Data dell'impegno;Data e ora;'=Nota;Importo"));
    EXPECT_EQ(righe.value(3), QStringLiteral(";;01/01/2024;04/03/2025 10:05:06;'=1+2;-8,00"));

    const QString xlsx = Percorso(QStringLiteral("Export.xlsx"));
    ASSERT_TRUE(EsportaGrigliaXlsx(g, xlsx, errore)) << errore.toStdString();
    TCartellaLavoro cartella;
    ASSERT_TRUE(cartella.Apri(xlsx, errore)) << errore.toStdString();
    const TFoglioLavoro &f = cartella.Foglio(1);
    // Grid row 2 is sheet row 4, and with no element column the fields start at column 3: date,
    // date and time, note, amount.
    EXPECT_EQ(f.Cella(4, 3).Tipo, TTipoCella::Data);
    EXPECT_EQ(f.Data(4, 3), QDate(2024, 1, 1));
    EXPECT_EQ(f.Cella(4, 5).Tipo, TTipoCella::Testo);
    // a text cell is never evaluated: the text as it is, without the CSV's apostrophe
    EXPECT_EQ(f.Testo(4, 5), QStringLiteral("=1+2"));
    EXPECT_EQ(f.Cella(3, 5).Tipo, TTipoCella::Testo);
    EXPECT_EQ(f.Testo(3, 5), QStringLiteral("=Nota"));
    EXPECT_EQ(f.Cella(4, 6).Tipo, TTipoCella::Numero);
    EXPECT_DOUBLE_EQ(f.Cella(4, 6).Numero, -8);
}

namespace {
// A grid of 120 rows: a number in column 2 of every row.
TGrigliaStampa GrigliaLunga()
{
    TGrigliaStampa g;
    g.Intestazioni = {QStringLiteral("Dichiarante"), QStringLiteral("Quadro"), QStringLiteral("Campo"), QStringLiteral("Valore")};
    // Each value is held twice, as text such as "119,00" for CSV and as a decimal for the
    // worksheet's numeric cell, both in the last of the four columns. The section cell is left
    // empty. With 120 rows the status, shown every 50, appears at rows 1, 51 and 101.
    for (int i = 0; i < 120; ++i)
        g.Righe << TRigaGriglia{{QStringLiteral("D%1").arg(i), alSinistra, true, {}}, {}, {QStringLiteral("Importo"), alSinistra, false, {}},
                                {QStringLiteral("%1,00").arg(i), alDestra, false, VarianteDaDecimale(TDecimale::DaTesto(QString::number(i)))}};
    return g;
}
} // namespace

// "Excel": the status every 50 rows, the file opened when complete; stopped, refused or failed, no
// file is left and nothing is opened.
TEST_F(StampePersonalizzateFile, EsportazioneExcel)
{
    struct TCaso {
        const char *nome;
        bool fermaA51, cartellaMancante, fileBloccato;
        bool esito;
        QStringList stati;  // the status texts seen, in order
        QString messaggio;  // the start of the one message shown
    };
    // A missing folder is noticed only when the file is written, so all three progress texts come
    // first and the status is then emptied. A file that cannot be replaced is noticed before any
    // row is exported, so no status is seen at all. An interruption shows no message, only its
    // status.
    const QList<TCaso> casi = {
        {"completa", false, false, false, true,
         {"Esportazione in corso... 1 di 120", "Esportazione in corso... 51 di 120", "Esportazione in corso... 101 di 120",
          "Apertura documento Excel in corso...", ""},
         {}},
        {"interrotta", true, false, false, false,
         {"Esportazione in corso... 1 di 120", "Esportazione in corso... 51 di 120", "Elaborazione interrotta"}, {}},
        {"cartella mancante", false, true, false, false,
         {"Esportazione in corso... 1 di 120", "Esportazione in corso... 51 di 120", "Esportazione in corso... 101 di 120", ""},
         QStringLiteral("Impossibile scrivere il file Excel.")},
        {"file da sostituire non cancellabile", false, false, true, false, {}, QStringLiteral("Impossibile sostituire il file ")},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.nome);
        messaggi.Mostrati.clear();
        // Set before the file name is asked for, because the name is built on the documents
        // folder.
        PrgConf.Dirs.Documenti = cartella.path() + (c.cartellaMancante ? QStringLiteral("/manca/") : QStringLiteral("/"));
        const QString nome = TStampePersForm::NomeFileExcel();
        // Removes the file left by the complete case; otherwise the next case would be asked
        // whether to replace it and would show a message it does not expect.
        QFile::remove(nome);
        if (c.fileBloccato) {
            // Puts a folder that is not empty where the file should go, so that deleting it as a
            // file fails. The answer must be queued before the export starts, since the question
            // comes up during the call.
            ASSERT_TRUE(QDir().mkpath(nome + QStringLiteral("/dentro")));  // a folder cannot be deleted as a file
            messaggi.Rispondi(100);  // "Sì" to replacing it
        }
        TStampePersForm form;
        form.Griglia = GrigliaLunga();
        QStringList stati, aperti;
        // "51 di" matches only the second progress text, so the stop comes once a part of the rows
        // has been handled.
        form.MostraStato = [&](const QString &t) {
            stati << t;
            if (c.fermaA51 && t.contains(QLatin1String("51 di")))
                form.Annulla();
        };
        form.Apri = [&](const QString &f) { aperti << f; return true; };
        EXPECT_EQ(form.EsportazioneExcel(), c.esito);
        EXPECT_EQ(stati, c.stati);
        EXPECT_FALSE(form.ElaborazioneInCorso());
        if (c.messaggio.isEmpty()) {
            EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(u'|').toStdString();
        } else {
            // a file already there is replaced only after asking
            ASSERT_EQ(messaggi.Mostrati.size(), c.fileBloccato ? 2 : 1);
            EXPECT_TRUE(messaggi.Testi().last().contains(c.messaggio)) << messaggi.Testi().join(u'|').toStdString();
        }
        if (!c.esito) {
            EXPECT_TRUE(aperti.isEmpty());
            // Asks for a file rather than for mere existence, because in the blocked case a folder
            // of that name is still there and must have kept its content. The folder is removed
            // afterwards so that it cannot get in the way of later exports.
            EXPECT_EQ(QFileInfo(nome).isFile(), false);
            if (c.fileBloccato)
                EXPECT_TRUE(QFileInfo(nome + QStringLiteral("/dentro")).isDir());
            QDir(nome).removeRecursively();
            continue;
        }
        EXPECT_EQ(aperti, QStringList{nome});
        TCartellaLavoro libro;
        QString errore;
        ASSERT_TRUE(libro.Apri(nome, errore)) << errore.toStdString();
        const TFoglioLavoro &f = libro.Foglio(1);
        EXPECT_EQ(f.Nome(), QStringLiteral("Sheet 1"));
        // 120 rows plus the headings. Grid row 119 is therefore sheet row 121, which holds "D119"
        // and the number 119.
        EXPECT_EQ(f.NumeroRighe(), 121);
        EXPECT_EQ(f.Testo(1, 4), QStringLiteral("Valore"));
        EXPECT_EQ(f.Testo(121, 1), QStringLiteral("D119"));
        EXPECT_EQ(f.Cella(121, 4).Tipo, TTipoCella::Numero);
        EXPECT_DOUBLE_EQ(f.Cella(121, 4).Numero, 119);
    }
    // the other formats by the name's extension; a name without one is a worksheet
    messaggi.Mostrati.clear();
    TStampePersForm form;
    form.Griglia = GrigliaLunga();
    PrgConf.Dirs.Documenti = cartella.path() + QStringLiteral("/");
    ASSERT_TRUE(form.EsportaPersonalizzata(Percorso(QStringLiteral("elenco.csv"))));
    // The two semicolons in a row are the empty section cell between declarant and field.
    EXPECT_TRUE(Leggi(Percorso(QStringLiteral("elenco.csv"))).contains(QStringLiteral("D119;;Importo;119,00")));
    ASSERT_TRUE(form.EsportaPersonalizzata(Percorso(QStringLiteral("nome file"))));
    TCartellaLavoro libro;
    QString errore;
    EXPECT_TRUE(libro.Apri(Percorso(QStringLiteral("nome file.xlsx")), errore)) << errore.toStdString();
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(u'|').toStdString();
}

// --- on the archive

namespace {
const QString Dich1 = CfSocieta + QStringLiteral("_1");
const QString Dich2 = CfSocieta2 + QStringLiteral("_1");

// Maps a section number to its position in the list, which is needed because SpuntaCampo and the
// checks work on positions and the numbers begin at 3. A section that is not there gives -1, so
// the result has to be tested before it is used as an index.
int IndiceQuadro(const QList<TQuadro> &q, int IdRes)
{
    for (int i = 0; i < q.size(); ++i)
        if (q[i].IdRes == IdRes)
            return i;
    return -1;
}

int IndiceCampo(const TQuadro &q, const QString &nome)
{
    for (int i = 0; i < q.ListaCampi.size(); ++i)
        if (q.ListaCampi[i].NomeCampo == nome)
            return i;
    return -1;
}

// Three RS elements of the first declaration written out of order, one RF row, and an RS row of
// another declaration.
bool ScriviRighe()
{
    // Table names come from the section numbers, 20 for RS and 4 for RF. In the RS rows key2 is
    // the element number and collegamen a mark that tells the rows apart: written as 3, 1, 2, they
    // must be read back as RG, RE, RF.
    const QString rs = GetNomeTabellaRes(20), rf = GetNomeTabellaRes(4);
    const QString insRs = QStringLiteral("insert into ") + rs + QStringLiteral(" (key1, key2, collegamen, rs_180) values (?, ?, ?, ?)");
    // The chain stops at the first insert that fails and returns false. Element 2 has no amount,
    // so the grid test can check that a null prints as an empty cell and not as zero.
    return EseguiSQLValori(insRs, {Dich1, 3, QStringLiteral("RF"), VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("30")))}) &&
           EseguiSQLValori(insRs, {Dich1, 1, QStringLiteral("RG"), VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("10")))}) &&
           EseguiSQLValori(insRs, {Dich1, 2, QStringLiteral("RE"), QVariant()}) &&
           EseguiSQLValori(insRs, {Dich2, 1, QStringLiteral("RH"), QVariant()}) &&
           EseguiSQLValori(QStringLiteral("insert into ") + rf + QStringLiteral(" (key1, key2, key81, rf_1120) values (?, 1, ?, ?)"),
                           {Dich1, VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("1234,56"))), QStringLiteral("X")});
}
} // namespace

// Every loaded definition from 3 to 99 is offered, titled and with its columns as fields.
TEST(DbStampePersonalizzate, QuadriDalleDefinizioni)
{
    RICHIEDI_BACKEND();
    // Collects the messages the program would show. The test expects none, and their texts are
    // printed if a step fails.
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    const QList<TQuadro> quadri = CaricaQuadri();
    ASSERT_FALSE(quadri.isEmpty());
    for (int i = 0; i < quadri.size(); ++i) {
        EXPECT_TRUE(quadri[i].IdRes >= 3 && quadri[i].IdRes <= 99) << quadri[i].IdRes;
        // Strictly increasing numbers prove both the order and that no section is offered twice.
        EXPECT_TRUE(i == 0 || quadri[i - 1].IdRes < quadri[i].IdRes);
        EXPECT_FALSE(quadri[i].Checked);
        EXPECT_FALSE(CheckedQuadroExists(quadri[i]));
    }
    const int rf = IndiceQuadro(quadri, 4), rs = IndiceQuadro(quadri, 20);
    ASSERT_GE(rf, 0);
    ASSERT_GE(rs, 0);
    EXPECT_EQ(quadri[rf].DescrQuadro, QStringLiteral("Quadro RF - Reddito d'impresa in regime di contabilità ordinaria"));
    // In the definitions section 4 is an element table too, unlike the RF section built by hand
    // above, so its single row is marked "Elemento 1" in the grid from the archive.
    EXPECT_TRUE(quadri[rf].Elementi);
    EXPECT_TRUE(quadri[rs].Elementi);
    ASSERT_GE(IndiceQuadro(quadri, 3), 0);
    EXPECT_FALSE(quadri[IndiceQuadro(quadri, 3)].Elementi);
    ASSERT_GE(quadri[rs].ListaCampi.size(), 4);
    // The key columns are offered as fields like the others, with key1 first.
    EXPECT_EQ(quadri[rs].ListaCampi[0].NomeCampo, QStringLiteral("key1"));
    EXPECT_EQ(quadri[rs].ListaCampi[0].DescrCampo, QStringLiteral("Codice fiscale"));
    const int casella = IndiceCampo(quadri[rf], QStringLiteral("rf_1120"));
    ASSERT_GE(casella, 0);
    EXPECT_EQ(quadri[rf].ListaCampi[casella].TipoInput, 12);
    EXPECT_EQ(quadri[rf].ListaCampi[casella].DescrCampo,
              QStringLiteral("Casella per modificare l'importo ripreso dal quadro RS (RF7)"));
    // numbered as the printed page numbers it (the definitions' own order says "RF2 col. 1")
    const int esclusione = IndiceCampo(quadri[rf], QStringLiteral("key85"));
    ASSERT_GE(esclusione, 0);
    EXPECT_EQ(quadri[rf].ListaCampi[esclusione].DescrCampo, QStringLiteral("RF1 col. 2 Causa di esclusione dagli ISA"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The rows of a section for one declaration: element tables in element order, the code bound as a
// value, a table that cannot be read answered with nothing and no message.
TEST(DbStampePersonalizzate, RigheDelQuadro)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    ASSERT_TRUE(ScriviRighe());
    // Drops the table of section 5 but keeps its definition. That is one way for a section to be
    // unreadable; number 150, which has no definition, is the other.
    ASSERT_TRUE(EliminaTabella(GetNomeTabellaRes(5)));
    struct TCaso {
        int IdRes;
        QString Key1;
        std::optional<QStringList> collegamenti;  // collegamen of each row, in order; nothing when unreadable
    };
    // The bare code without "_1" finds nothing, so key1 is compared whole and not by its
    // beginning. The codes containing quotes must be looked up literally and match no row; as part
    // of the statement's text they would alter its condition and bring back other declarations.
    const QList<TCaso> casi = {
        {20, Dich1, QStringList{QStringLiteral("RG"), QStringLiteral("RE"), QStringLiteral("RF")}},
        {20, Dich2, QStringList{QStringLiteral("RH")}},
        {20, CfSocieta, QStringList{}},
        {20, Dich1 + QStringLiteral("' or '1'='1"), QStringList{}},
        {20, QStringLiteral("x\" or \"1\"=\"1"), QStringList{}},
        {4, Dich1, QStringList{QString()}},
        {5, Dich1, std::nullopt},    // its table is gone
        {150, Dich1, std::nullopt},  // no such definition
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.IdRes).arg(c.Key1).toStdString());
        const std::optional<QList<QVariantMap>> righe = LeggiRigheQuadro(c.IdRes, c.Key1);
        // An assertion, because the code below relies on both sides having a value or both having
        // none before it dereferences them.
        ASSERT_EQ(righe.has_value(), c.collegamenti.has_value());
        if (!righe)
            continue;
        QStringList letti;
        for (const QVariantMap &r : *righe) {
            EXPECT_EQ(r.value(QStringLiteral("key1")).toString(), c.Key1);
            // Only section 20 is compared by content. For section 4 each row adds an empty string,
            // so the comparison just counts the rows.
            letti << (c.IdRes == 20 ? r.value(QStringLiteral("collegamen")).toString() : QString());
        }
        EXPECT_EQ(letti, *c.collegamenti);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The grid from the archive: amounts read back exactly and as numbers, check boxes, element marks
// in element order, a section whose table is gone.
TEST(DbStampePersonalizzate, GrigliaDallArchivio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    ASSERT_TRUE(ScriviRighe());
    ASSERT_TRUE(EliminaTabella(GetNomeTabellaRes(5)));
    QList<TQuadro> quadri = CaricaQuadri();
    const int rf = IndiceQuadro(quadri, 4), rg = IndiceQuadro(quadri, 5), rs = IndiceQuadro(quadri, 20);
    ASSERT_TRUE(rf >= 0 && rg >= 0 && rs >= 0);
    // CaricaQuadri returns everything unticked, so only the fields ticked here are printed.
    // Ticking the first field of section 5 is enough to have it read, and its missing table must
    // yield one "Quadro non trovato" row without ending the build.
    SpuntaCampo(quadri[rf], IndiceCampo(quadri[rf], QStringLiteral("key81")), true);
    SpuntaCampo(quadri[rf], IndiceCampo(quadri[rf], QStringLiteral("rf_1120")), true);
    SpuntaCampo(quadri[rg], 0, true);
    SpuntaCampo(quadri[rs], IndiceCampo(quadri[rs], QStringLiteral("rs_180")), true);

    TGrigliaStampa g;
    ASSERT_TRUE(CostruisciGriglia(g, {Dich1}, quadri, true, LeggiRigheQuadro));
    // The width follows the section with the most ticked fields: two in RF against one in the
    // others, giving 3 + 2 = 5.
    ASSERT_EQ(g.Intestazioni.size(), 5);  // Dichiarante, Quadro, Elemento, two fields
    // RF comes first and can be read, so the declarant has its own row and the unreadable section
    // follows with that cell blank. Element 2 keeps its row although its amount is null.
    const QList<QStringList> attese = {
        {Dich1, QString(), QString(), QString(), QString()},
        {QString(), quadri[rf].DescrQuadro, QString(), QStringLiteral("RF3 col. 1 Adeguamento agli ISA"),
         QStringLiteral("Casella per modificare l'importo ripreso dal quadro RS (RF7)")},
        {QString(), QString(), QStringLiteral("Elemento 1"), QStringLiteral("1.235,00"), QStringLiteral("Sì")},
        {QString(), QStringLiteral("Quadro non trovato"), QString(), quadri[rg].DescrQuadro, QString()},
        {QString(), quadri[rs].DescrQuadro, QString(), QStringLiteral("RS2 col. 1 – Riserve in sospensione: saldo iniziale"), QString()},
        {QString(), QString(), QStringLiteral("Elemento 1"), QStringLiteral("10,00"), QString()},
        {QString(), QString(), QStringLiteral("Elemento 2"), QString(), QString()},
        {QString(), QString(), QStringLiteral("Elemento 3"), QStringLiteral("30,00"), QString()},
    };
    ASSERT_EQ(g.Righe.size(), attese.size());
    for (int i = 0; i < attese.size(); ++i)
        EXPECT_EQ(Testi(g.Righe[i]), attese[i]) << i;
    // The number kept beside the text is the rounded one, 1235 from 1234,56, so the worksheet
    // shows the same amount as the printout. It is compared as decimal text and not as a double,
    // to have an exact result.
    EXPECT_EQ(TDecimale::DaVariant(g.Righe[2][3].Numero).Testo(), QStringLiteral("1235"));
    EXPECT_EQ(g.Righe[2][4].Allineamento, alCentro);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The declarants with "key1" first and captions from the definition; a column the table lacks is
// left out instead of failing the whole list.
TEST(DbStampePersonalizzate, Dichiaranti)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    // The list of columns is a shared setting. It is put back straight after the call and before
    // the assertions, since a failed assertion leaves the test at once and later tests would
    // inherit the changed list.
    const QString lista = PrgConf.SelDich.View.ListaNomeCampi;
    // key1 is placed last and an unknown column in the middle, so the expected result, key1 and
    // then denominazi, shows both the move to the front and the column left out.
    PrgConf.SelDich.View.ListaNomeCampi = QStringLiteral("denominazi,colonna_assente,key1");
    TElencoDichiaranti e;
    const bool letti = CaricaDichiaranti(e);
    PrgConf.SelDich.View.ListaNomeCampi = lista;
    ASSERT_TRUE(letti);
    EXPECT_EQ(e.Colonne, (QStringList{QStringLiteral("key1"), QStringLiteral("denominazi")}));
    EXPECT_EQ(e.Didascalie.value(0), QStringLiteral("Codice fiscale"));
    ASSERT_EQ(e.Righe.size(), 2);
    // Values follow the order of Colonne, so the key is the first value of the row, the place from
    // which the form in the Interruzione test takes its declarant.
    EXPECT_EQ(e.Righe[1], (QVariantList{Dich1, QStringLiteral("Rossi & Bianchi S.n.c.")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
