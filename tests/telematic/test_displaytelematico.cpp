// The supply-file viewer: records split into the three pages with their columns, the length
// check, and the window offscreen.
#include "foundation/core/finestre/finestre.h"
#include "telematic/core/lettura/displaytelematico.h"
#include "telematic/ui/displaytelematicoform.h"

#include "aiutitelematico.h"
#include "fornituradiprova.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A front page, two detail records (C and M), a record P and the header and trailer: well formed
// records, whose content the viewer shows whatever it is.
QList<QByteArray> fornitura()
{
    // 75 pairs of a code and its value: i = 7 gives RF007001 with "valore 7". At 24 characters a
    // pair they take 75 * 24 = 1800 characters, positions 90 to 1889 of a record.
    QList<QPair<QString, QString>> campi;
    for (int i = 1; i <= 75; ++i)
        campi.append({QStringLiteral("RF%1").arg(i, 3, 10, QLatin1Char(u'0')) + QStringLiteral("001"), QStringLiteral("valore %1").arg(i)});
    QByteArray b = RecordDiProva('B', CfPersonaProva, 1);
    // Offsets count from 0 and positions from 1, so offset 25 is position 26. Each replacement is
    // as long as what it replaces, which keeps the record's length and every later position.
    b.replace(25, 3, "007");        // 26-28
    b.replace(73, 16, "PRDSFT80A01H501N");  // 74-89
    b[90] = '9';                    // 91
    b[1896] = '#';                  // 1897
    // One record for page B, two for page C and three for the last page. P carries the second
    // pair, so its position 90 holds the R of RF002001.
    return {RecordDiProva('A'), b, RecordDiProva('C', CfPersonaProva, 1, campi), RecordDiProva('M', CfPersonaProva, 2, {campi[0]}),
            RecordDiProva('P', CfPersonaProva, 1, {campi[1]}), RecordDiProva('Z')};
}

// Answers the file chooser in place of a window. It registers itself when built and unregisters
// when destroyed, so it must be alive whenever a chooser may be opened.
class TSceltaFileConTitoli : public TInterfacciaFinestre {
public:
    TSceltaFileConTitoli() { ImpostaInterfacciaFinestre(this); }
    ~TSceltaFileConTitoli() override { ImpostaInterfacciaFinestre(nullptr); }
    QString ScegliFile(const QString &Titolo, const QString &, const QString &) override
    {
        Titoli << Titolo;
        return Scelta;
    }
    // The path the next choice returns; left empty it stands for a cancelled chooser.
    QString Scelta;
    QStringList Titoli;
};

} // namespace

// Page B has 8 leading columns and one for each position from 91 to 1900: 8 + 1810 = 1818. Page C
// has 7 leading columns, 75 pairs and one last "Codice": 7 + 150 + 1 = 158. The last page has one
// column for each of the 1900 positions.
TEST(DisplayTelematico, ColonneDellePagine)
{
    struct {
        TPaginaTelematico Pagina;
        int Colonne, Fisse;
        QStringList Prime;
        QString Ultima;
    } casi[] = {
        {PaginaRecordB, 1818, 2,
         {"[]", "Dichiarante", "Progressivo", "Spazio utente", "", "Spazio utente", "Identificativo produttore",
          "Flag conferma", "91", "92"},
         QStringLiteral("1900")},
        {PaginaRecordC, 158, 2, {"[]", "Dichiarante", "Progressivo", "Spazio utente", "", "Spazio utente",
                                 "Identificativo produttore", "Codice", "Valore", "Codice"},
         QStringLiteral("Codice")},
        {PaginaAltro, 1900, 1, {"1", "2", "3"}, QStringLiteral("1900")},
    };
    for (const auto &c : casi) {
        const TColonneTelematico &col = ColonnePaginaTelematico(c.Pagina);
        EXPECT_EQ(col.Intestazioni.size(), c.Colonne);
        EXPECT_EQ(col.Fisse, c.Fisse);
        // Only as many headings as the case lists are compared, from the first one.
        EXPECT_EQ(col.Intestazioni.mid(0, c.Prime.size()), c.Prime);
        EXPECT_EQ(col.Intestazioni.constLast(), c.Ultima);
    }
    // J and the null character stand for types with no page of their own: they fall to the last
    // page instead of being refused.
    struct {
        char Tipo;
        TPaginaTelematico Pagina;
    } tipi[] = {{'B', PaginaRecordB}, {'C', PaginaRecordC}, {'D', PaginaRecordC}, {'I', PaginaRecordC},
                {'M', PaginaRecordC}, {'A', PaginaAltro},   {'Z', PaginaAltro},   {'P', PaginaAltro},
                {'J', PaginaAltro},   {'\0', PaginaAltro}};
    for (const auto &t : tipi)
        EXPECT_EQ(PaginaDelRecord(t.Tipo), t.Pagina) << t.Tipo;
}

TEST(DisplayTelematico, IRecordNellePagineConLeLoroColonne)
{
    TAmbienteTelematico ambiente;
    TMessaggiScriptati host;
    const QString nome = ambiente.Percorso(QStringLiteral("fornitura.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(nome, fornitura()));
    TDisplayTelematico d;
    QStringList info;
    // The callback receives an empty text first, then the progress, and the total as its last
    // text.
    ASSERT_TRUE(d.ElaboroFileTelematico(nome, [&](const QString &i) { info << i; }));
    EXPECT_EQ(info.first(), QString());
    EXPECT_EQ(info[1], QStringLiteral("Elaboro record: 1 di: 6"));
    EXPECT_EQ(info.constLast(), QStringLiteral("la fornitura è composta da: 6 record"));
    EXPECT_EQ(d.NumeroRighe(PaginaRecordB), 1);
    EXPECT_EQ(d.NumeroRighe(PaginaRecordC), 2);
    EXPECT_EQ(d.NumeroRighe(PaginaAltro), 3);  // A, P, Z

    // Rows and columns count from 0, and rows follow the order of the records in the file, so M,
    // written after C, is row 1 of its page.
    const auto cella = [&](TPaginaTelematico p, int riga, int colonna) { return d.Cella(p, riga, colonna); };
    EXPECT_EQ(cella(PaginaRecordB, 0, 0), QStringLiteral("B"));
    EXPECT_EQ(cella(PaginaRecordB, 0, 1), CfPersonaProva);
    EXPECT_EQ(cella(PaginaRecordB, 0, 2), QStringLiteral("00000001"));
    EXPECT_EQ(cella(PaginaRecordB, 0, 3), QStringLiteral("007"));
    // Blanks are kept: a blank field 25 characters wide gives 25 spaces, not an empty text.
    EXPECT_EQ(cella(PaginaRecordB, 0, 4), QString(25, u' '));
    EXPECT_EQ(cella(PaginaRecordB, 0, 6), QStringLiteral("PRDSFT80A01H501N"));
    // From column 8 on, page B's column is the position less 83: 91 gives 8, 1897 gives 1814 and
    // 1900 gives 1817.
    EXPECT_EQ(cella(PaginaRecordB, 0, 8), QStringLiteral("9"));      // position 91
    EXPECT_EQ(cella(PaginaRecordB, 0, 1814), QStringLiteral("#"));   // position 1897
    EXPECT_EQ(cella(PaginaRecordB, 0, 1815), QStringLiteral("A"));
    EXPECT_EQ(cella(PaginaRecordB, 0, 1817), QStringLiteral("\n"));  // position 1900
    // pair 1 from 90-97 and 98-113, pair 75 from 1866-1873 and 1874-1889
    EXPECT_EQ(cella(PaginaRecordC, 0, 7), QStringLiteral("RF001001"));
    // The value keeps its full 16 characters: the 8 of "valore 1" and 8 blanks.
    EXPECT_EQ(cella(PaginaRecordC, 0, 8), QStringLiteral("valore 1        "));
    // Pair n has its code in column 5 + 2n and its value in column 6 + 2n, so pair 75 is in
    // columns 155 and 156.
    EXPECT_EQ(cella(PaginaRecordC, 0, 155), QStringLiteral("RF075001"));
    EXPECT_EQ(cella(PaginaRecordC, 0, 156), QStringLiteral("valore 75       "));
    // The last "Codice" column comes after the 75 pairs and has no text here.
    EXPECT_EQ(cella(PaginaRecordC, 0, 157), QString());
    EXPECT_EQ(cella(PaginaRecordC, 1, 0), QStringLiteral("M"));
    // a P record is not a C-type record
    EXPECT_EQ(cella(PaginaAltro, 1, 0), QStringLiteral("P"));
    // On this page the column is the position less 1, so column 89 is position 90, the first
    // letter of the code in the P record.
    EXPECT_EQ(cella(PaginaAltro, 1, 89), QStringLiteral("R"));
    EXPECT_EQ(cella(PaginaAltro, 2, 0), QStringLiteral("Z"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // a file that is not a whole number of records is refused; what was shown stays
    const QString corto = ambiente.Percorso(QStringLiteral("corto.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(corto, {RecordDiProva('A')}, "A"));
    // Emptied so that the check below proves the refusal comes before any text, even the empty one
    // a good file starts with.
    info.clear();
    EXPECT_FALSE(d.ElaboroFileTelematico(corto, [&](const QString &i) { info << i; }));
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Lunghezza record non conforme alle specifiche Ministeriali\r\nFile: ") + corto));
    EXPECT_TRUE(info.isEmpty());
    // The same object is asked again: its rows are still those of the first file.
    EXPECT_EQ(d.NumeroRighe(PaginaRecordC), 2);
}

TEST(DisplayTelematico, FinestraOffscreen)
{
    TAmbienteTelematico ambiente;
    TMessaggiScriptati host;
    PrgConf.Dirs.Telematici = ambiente.Percorso(QString());
    const QString nome = ambiente.Percorso(QStringLiteral("fornitura.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(nome, fornitura()));
    // Declared before the form and so destroyed after it: the chooser stays registered for as long
    // as the form exists.
    TSceltaFileConTitoli scelta;
    scelta.Scelta = nome;

    TDisplayTelematicoForm form;
    form.show();
    QApplication::processEvents();
    // Nothing is loaded on opening; the label gets its first text from the file chosen below.
    EXPECT_TRUE(form.LabelInfo()->text().isEmpty());
    EXPECT_EQ(form.ButtonSeleziona()->text(), QStringLiteral("&Seleziona"));
    form.ButtonSeleziona()->click();
    QApplication::processEvents();
    EXPECT_EQ(scelta.Titoli, QStringList{QStringLiteral("Seleziona file telematico...")});
    EXPECT_EQ(form.Display().NomeComodo, nome);
    EXPECT_EQ(form.LabelInfo()->text(), QStringLiteral("la fornitura è composta da: 6 record"));

    // The page's value also serves as its tab index, so the order of the tabs must follow that of
    // the enumeration.
    struct {
        TPaginaTelematico Pagina;
        const char *Nome, *Titolo;
        int Righe, Colonne;
    } pagine[] = {{PaginaRecordB, "RecordTipoB", "Record B", 1, 1818},
                  {PaginaRecordC, "Record_C", "Record C-D-E-F-G-H-I-M", 2, 158},
                  {PaginaAltro, "Record_z", "Altro", 3, 1900}};
    for (const auto &p : pagine) {
        QTableView *g = form.Griglia(p.Pagina);
        EXPECT_EQ(g->objectName(), QLatin1String(p.Nome));
        EXPECT_EQ(form.Pagine()->tabText(p.Pagina), QLatin1String(p.Titolo));
        EXPECT_EQ(g->model()->rowCount(), p.Righe);
        EXPECT_EQ(g->model()->columnCount(), p.Colonne);
        // Each page is brought to the front and its events are processed, so the grid is really
        // shown, offscreen, with its rows and columns.
        form.Pagine()->setCurrentIndex(p.Pagina);
        QApplication::processEvents();
    }
    QAbstractItemModel *c = form.Griglia(PaginaRecordC)->model();
    EXPECT_EQ(c->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Codice"));
    // The model gives the same texts as the cells read without the window: column 1 is the
    // declarant's code, column 7 the first pair's code.
    EXPECT_EQ(c->data(c->index(0, 1)).toString(), CfPersonaProva);
    EXPECT_EQ(c->data(c->index(0, 7)).toString(), QStringLiteral("RF001001"));
    // "Valore" columns are wider than "Codice" ones by the room of the value
    EXPECT_GT(form.Griglia(PaginaRecordC)->columnWidth(8), form.Griglia(PaginaRecordC)->columnWidth(7) + 100);

    // a refused file leaves the pages as they were; cancelling the chooser loads nothing
    const QString corto = ambiente.Percorso(QStringLiteral("corto.tel"));
    // No record and a single byte: the shortest file that is not a whole number of records.
    ASSERT_TRUE(ScriviFileDiRecord(corto, {}, "X"));
    scelta.Scelta = corto;
    form.ButtonSeleziona()->click();
    // Exactly one message in the whole test so far, so loading the good file showed none.
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Lunghezza record non conforme alle specifiche Ministeriali")));
    EXPECT_EQ(form.Griglia(PaginaAltro)->model()->rowCount(), 3);
    scelta.Scelta.clear();
    form.ButtonSeleziona()->click();
    // Cancelling empties the file name although the pages still show the first file: the name does
    // not tell what is on display.
    EXPECT_TRUE(form.Display().NomeComodo.isEmpty());
    EXPECT_EQ(form.Griglia(PaginaAltro)->model()->rowCount(), 3);
}
