/*
 * Exercises the functions that make whole PDF files out of other files or lines of text: merging,
 * text conversion, image pages and reports. Each test writes its sources in the fixture's folder,
 * calls one function and reads the result back as words, page counts and page sizes. Failures are
 * checked on two sides, the missing output file and the message collected by the fixture. In the
 * merge test the order matters, because the call that deletes the sources has to come last.
 */
#include "aiutopdf.h"
#include "cartellastampa.h"
#include "print/core/documentipdf.h"
#include "support/testsupport.h"

#include <QFile>
#include <QImage>
#include <QTextStream>

namespace {

// The first word of every page, in order.
QStringList primeParole(const QString &file)
{
    QStringList parole;
    // Pages count from one, so zero makes the first word differ and be taken. The words must
    // arrive grouped by page; a page without words adds no entry.
    int pagina = 0;
    for (const TParolaPdf &p : ParolePdf(file))
        if (p.Pagina != pagina) {
            parole << p.Testo;
            pagina = p.Pagina;
        }
    return parole;
}
} // namespace

using DocumentiPdf = TProvaStampa;

TEST_F(DocumentiPdf, UnisciPDF)
{
    const QString uno = ScriviPdf(QStringLiteral("uno.pdf"), {QStringLiteral("Uno"), QStringLiteral("UnoBis")});
    const QString due = ScriviPdf(QStringLiteral("due.pdf"), {QStringLiteral("Due")});
    const QString tre = ScriviPdf(QStringLiteral("tre.pdf"), {QStringLiteral("Tre")});
    const QString rotto = Percorso(QStringLiteral("rotto.pdf"));
    {
        // The file opens with a PDF header but has no document behind it, so a look at the first
        // bytes is not enough to reject it.
        QFile f(rotto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\nnon un documento");
    }
    struct TCaso {
        const char *nome;
        QStringList lista;
        bool elimina, esito;
        QStringList pagine;  // first word of each page of the result; empty: no file
    };
    // No source may vanish in these cases: either deletion is not asked for, or the merge fails.
    // The broken file comes second, after a good one, so a merge already under way must leave
    // neither a result nor deleted sources.
    const QList<TCaso> casi = {
        {"nessun file", {}, true, false, {}},
        {"un file", {due}, false, true, {QStringLiteral("Due")}},
        {"tre file in ordine", {tre, uno, due}, false, true,
         {QStringLiteral("Tre"), QStringLiteral("Uno"), QStringLiteral("UnoBis"), QStringLiteral("Due")}},
        {"un file rotto", {uno, rotto}, true, false, {}},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString risultato = Percorso(QStringLiteral("unito.pdf"));
        // A result left by the previous case would make the existence check below meaningless.
        QFile::remove(risultato);
        EXPECT_EQ(UnisciPDF(c.lista, risultato, c.elimina), c.esito);
        EXPECT_EQ(QFile::exists(risultato), !c.pagine.isEmpty());
        if (!c.pagine.isEmpty())
            EXPECT_EQ(primeParole(risultato), c.pagine);
        for (const QString &f : c.lista)
            EXPECT_TRUE(QFile::exists(f)) << "una sorgente va tenuta quando non si unisce o non si chiede";
    }
    // One file is copied byte for byte.
    EXPECT_TRUE(UnisciPDF({uno}, Percorso(QStringLiteral("copia.pdf")), false));
    EXPECT_EQ(LeggiFileProva(Percorso(QStringLiteral("copia.pdf"))), LeggiFileProva(uno));
    // The failed merge said so.
    ASSERT_FALSE(messaggi.Mostrati.isEmpty());
    // Only the latest message is examined; it must open with the name of the function that failed.
    EXPECT_TRUE(messaggi.Mostrati.last().Contenuto.startsWith(QStringLiteral("UnisciPDF")));
    // Sources go only after a successful merge.
    EXPECT_TRUE(UnisciPDF({uno, due}, Percorso(QStringLiteral("finale.pdf")), true));
    // Both sources are still there at this point because the earlier calls kept them. Two pages
    // and one page make the three expected below.
    EXPECT_FALSE(QFile::exists(uno));
    EXPECT_FALSE(QFile::exists(due));
    EXPECT_EQ(PaginePdf(Percorso(QStringLiteral("finale.pdf"))), 3);
}

// Converts a text too long for one page and checks that no line is lost and that each page bears
// its number.
TEST_F(DocumentiPdf, TestoLungoConPaginaSuOgniPagina)
{
    const QString testo = Percorso(QStringLiteral("testo.txt"));
    {
        QFile f(testo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream s(&f);
        // No blank between "Riga" and the number, so each line is a single word in the PDF. Stream
        // and file go out of scope before the conversion, which puts the whole text on disk.
        for (int i = 1; i <= 150; ++i)
            s << "Riga" << i << "\n";
    }
    const QString pdf = Percorso(QStringLiteral("testo.pdf"));
    ConvertTextFileToPDF(testo, pdf, 10, true, false, false);
    const QList<TParolaPdf> parole = ParolePdf(pdf);
    const int pagine = PaginePdf(pdf);
    ASSERT_GE(pagine, 2);
    const QList<TParolaPdf> numeri = TrovaParola(parole, QStringLiteral("Pagina:"));
    // Stops the test if the count is wrong, because the loop below indexes numeri by page.
    ASSERT_EQ(numeri.size(), pagine);
    for (int p = 1; p <= pagine; ++p)
        EXPECT_EQ(numeri[p - 1].Pagina, p);
    // The first line of a later page sits on y 20.
    for (const TParolaPdf &p : parole)
        if (p.Pagina == 2 && p.Testo.startsWith(QStringLiteral("Riga"))) {
            // Just the first matching word of page 2 is measured, by its lower edge and with 3
            // points of tolerance.
            EXPECT_NEAR(p.Box.bottom(), 20, 3);
            break;
        }
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("Riga150")).size(), 1);
    // A missing text file writes nothing and says so.
    ConvertTextFileToPDF(Percorso(QStringLiteral("manca.txt")), Percorso(QStringLiteral("manca.pdf")), 10, true, false, false);
    EXPECT_FALSE(QFile::exists(Percorso(QStringLiteral("manca.pdf"))));
    EXPECT_TRUE(messaggi.Testi().last().startsWith(QStringLiteral("File non trovato: ")));
}

// One pixel of the image becomes one point of the page: 300 by 120 pixels must give a page of 300
// by 120 points, not a standard sheet.
TEST_F(DocumentiPdf, PaginaDiImmagineDellaSuaMisura)
{
    QImage immagine(300, 120, QImage::Format_RGB32);
    immagine.fill(Qt::blue);
    const QString png = Percorso(QStringLiteral("immagine.png"));
    ASSERT_TRUE(immagine.save(png));
    const QString pdf = Percorso(QStringLiteral("immagine.pdf"));
    ASSERT_TRUE(ImageToPDF(png, pdf));
    EXPECT_EQ(PaginePdf(pdf), 1);
    const QSizeF misura = MisuraPagina(pdf, 1);
    EXPECT_NEAR(misura.width(), 300, 1);
    EXPECT_NEAR(misura.height(), 120, 1);
    EXPECT_FALSE(ImageToPDF(Percorso(QStringLiteral("manca.png")), pdf));
}

TEST_F(DocumentiPdf, ReportConNumeriDiPagina)
{
    QStringList righe;
    for (int i = 1; i <= 120; ++i)
        righe << QStringLiteral("Voce %1").arg(i);
    const QString pdf = Percorso(QStringLiteral("report.pdf"));
    CreaFileDiReport(righe, pdf);
    const int pagine = PaginePdf(pdf);
    // A single page would not show that heading and number are repeated, so the 120 lines must
    // fill at least two.
    ASSERT_GE(pagine, 2);
    const QList<TParolaPdf> parole = ParolePdf(pdf);
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("Stampato")).size(), pagine);
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("Pagina")).size(), pagine);
}
