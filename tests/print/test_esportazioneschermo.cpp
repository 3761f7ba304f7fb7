/*
 * Covers the export of a window to PDF, from the choice of page cuts to the finished file. The
 * cuts are tested alone on bands of plain numbers; the other tests build a widget with numbered
 * labels, export it and search the words of the PDF for headers, footers, titles and whole labels.
 * The callback that would open the file is replaced by one that records or counts, so no viewer
 * starts. One test swaps the file of the PDF module, a setting that outlives the call, and puts it
 * back before checking anything.
 */
#include "aiutopdf.h"
#include "cartellastampa.h"
#include "print/core/esportazioneschermo.h"
#include "print/core/motorepdf.h"
#include "print/core/quickpdf.h"
#include "print/ui/esportazioneschermo.h"

#include <QDate>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace {
// Reads one entry of the document's information through poppler, or gives an empty string when the
// file does not load. The bytes are converted with their length, not as a zero-terminated string.
QString InfoPdf(const QString &file, const char *chiave)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(file).toStdString()));
    if (!doc)
        return {};
    const poppler::byte_array b = doc->info_key(chiave).to_utf8();
    return QString::fromUtf8(b.data(), qsizetype(b.size()));
}

// A screen Larghezza wide with Righe labels "Voce<n>" 30 pixels high, one under the other, every
// one Altezza high.
std::unique_ptr<QWidget> Schermo(int Larghezza, int Righe, int Altezza = 30)
{
    auto w = std::make_unique<QWidget>();
    w->resize(Larghezza, Righe * Altezza);
    for (int i = 0; i < Righe; ++i) {
        // The labels belong to the widget and are destroyed with it, so the returned pointer is
        // all the caller has to keep.
        auto *l = new QLabel(QStringLiteral("Voce%1").arg(i), w.get());
        // Each label ends 10 pixels from the right edge, so a screen that is not shrunk enough
        // loses its text. The 4 pixels left under each one are a gap where a page can be cut
        // cleanly.
        l->setGeometry(Larghezza - 120, i * Altezza, 110, Altezza - 4);
    }
    return w;
}
} // namespace

TEST(PagineSchermo, TagliTraIControlli)
{
    struct TCaso {
        const char *nome;
        QList<TBandaSchermo> controlli;
        // Total height of the screen, room on the first page and room on each later one, in the
        // same unit as the bands.
        int altezza, prima, pagina;
        QList<TBandaSchermo> attese;
    };
    // A cut moves up to the top of the control it would cross. With a first page of 70, the limit
    // 70 falls inside 60-90, so the cut is 60; the next limit, 160, falls inside 120-170, so the
    // cut is 120. A band taller than a page cannot be spared and is ignored: with 0-300 and
    // 90-120, only the second one moves the limit from 100 to 90, and the following cuts are 190
    // and 290.
    const QList<TCaso> casi = {
        {"vuoto: una pagina", {}, 0, 100, 100, {{0, 0}}},
        {"entra in una pagina", {{0, 50}}, 90, 100, 100, {{0, 90}}},
        {"taglio al limite pulito", {{0, 50}, {100, 150}}, 150, 100, 100, {{0, 100}, {100, 150}}},
        {"controllo a cavallo va alla pagina dopo", {{0, 40}, {80, 130}}, 130, 100, 100, {{0, 80}, {80, 130}}},
        {"prima pagina più corta", {{0, 40}, {60, 90}, {120, 170}}, 170, 70, 100, {{0, 60}, {60, 120}, {120, 170}}},
        {"un gruppo alto quanto tutto non conta", {{0, 300}, {90, 120}}, 300, 100, 100, {{0, 90}, {90, 190}, {190, 290}, {290, 300}}},
        {"controllo più alto di una pagina tagliato", {{0, 250}}, 250, 100, 100, {{0, 100}, {100, 200}, {200, 250}}},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TagliPagineSchermo(c.controlli, c.altezza, c.prima, c.pagina), c.attese);
    }
}

using EsportazioneSchermo = TProvaStampa;

TEST_F(EsportazioneSchermo, PdfDelloSchermo)
{
    // Footers left empty print the current date in this format, so it is the word searched for
    // when no footer text is given.
    const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // 60 rows of 30 pixels at twice the page width: shrunk by about half, 1800 pixels make
    // about 900 points, two A4 pages.
    struct TCaso {
        const char *nome;
        int larghezza, righe;
        TExportPDFOptions opzioni;
        int pagine;
        QStringList intestazione;  // words of the header of page 1, with "1 di n" when empty
        QString piede;             // a word of the footer, the date when empty
        int aperture;
    };
    TExportPDFOptions vuote;
    TExportPDFOptions piene;
    piene.ApriPDFDopoEsportazione = true;
    piene.TextHeaderLeft = QStringLiteral("Sinistra");
    piene.TextHeaderCenter = QStringLiteral("Centro");
    piene.TextHeaderRight = QStringLiteral("Destra");
    piene.TextFooterRight = QStringLiteral("Fondo");
    piene.TextReportTitle = QStringLiteral("Quadro");
    piene.TextReportFooterTitle = QStringLiteral("Nota");
    // The accented letter checks that the title survives the encoding of the document information.
    piene.Title = QStringLiteral("Titolo è");
    piene.Author = QStringLiteral("Studio");
    piene.Subject = QStringLiteral("Soggetto");
    piene.Keywords = QStringLiteral("redditi sp");
    // The first and third cases are 300 pixels high and fit on one page. The second is 1100 by
    // 1800, which tests shrinking and cutting together.
    const QList<TCaso> casi = {
        {"testi vuoti: intestazione e piede predefiniti", 500, 10, vuote, 1, {QStringLiteral("1"), QStringLiteral("di"), QStringLiteral("1")}, oggi, 0},
        {"largo il doppio: ridotto, due pagine", 1100, 60, vuote, 2, {QStringLiteral("1"), QStringLiteral("di"), QStringLiteral("2")}, oggi, 0},
        {"testi dati e apertura", 500, 10, piene, 1, {QStringLiteral("Sinistra"), QStringLiteral("Centro"), QStringLiteral("Destra")}, QStringLiteral("Fondo"), 1},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto schermo = Schermo(c.larghezza, c.righe);
        // A copy, because the component and the file name change with each case while the table
        // stays constant.
        TExportPDFOptions o = c.opzioni;
        o.Component = schermo.get();
        o.NomeFilePDF = Percorso(QStringLiteral("schermo.pdf"));
        QFile::remove(o.NomeFilePDF);
        QStringList aperti;
        // Takes the place of the viewer: it notes the file it was given and reports success.
        ASSERT_TRUE(ExportComponentToPDF(o, [&](const QString &f) { aperti << f; return true; }));
        ASSERT_EQ(PaginePdf(o.NomeFilePDF), c.pagine);
        EXPECT_EQ(aperti.size(), c.aperture);
        const QList<TParolaPdf> parole = ParolePdf(o.NomeFilePDF);
        QStringList testa;
        // Words whose top lies in the first 44 points of page 1 form the header. The comparison
        // below is exact, so in the third case the report title has to be drawn lower than that.
        for (const TParolaPdf &p : parole)
            if (p.Pagina == 1 && p.Box.top() < 44)
                testa << p.Testo;
        EXPECT_EQ(testa, c.intestazione);
        const QList<TParolaPdf> fondo = TrovaParola(parole, c.piede);
        // The footer must appear once on each page; the first one has to lie within the last 50
        // points of its page.
        ASSERT_EQ(fondo.size(), c.pagine);
        EXPECT_GT(fondo.first().Box.top(), MisuraPagina(o.NomeFilePDF, 1).height() - 50);
        // Every label whole, once, inside the page: none cut between two pages.
        for (int i = 0; i < c.righe; ++i) {
            const QList<TParolaPdf> voce = TrovaParola(parole, QStringLiteral("Voce%1").arg(i));
            // Exactly one match also tells "Voce1" from "Voce10", so the search has to compare
            // whole words. A label drawn on both sides of a cut would be found twice.
            ASSERT_EQ(voce.size(), 1) << i;
            EXPECT_LE(voce.first().Box.right(), MisuraPagina(o.NomeFilePDF, 1).width());
        }
        if (c.pagine == 2) {
            // "2" also stands in "1 di 2" on the first page, so it is enough that one of the
            // matches is in the header of the second.
            const QList<TParolaPdf> ultima = TrovaParola(parole, QStringLiteral("2"));
            EXPECT_TRUE(std::any_of(ultima.begin(), ultima.end(), [](const TParolaPdf &p) { return p.Pagina == 2 && p.Box.top() < 44; }));
        }
        if (c.aperture) {
            EXPECT_EQ(aperti, QStringList{o.NomeFilePDF});
            EXPECT_EQ(InfoPdf(o.NomeFilePDF, "Title"), QStringLiteral("Titolo è"));
            EXPECT_EQ(InfoPdf(o.NomeFilePDF, "Author"), QStringLiteral("Studio"));
            EXPECT_EQ(InfoPdf(o.NomeFilePDF, "Subject"), QStringLiteral("Soggetto"));
            EXPECT_EQ(InfoPdf(o.NomeFilePDF, "Keywords"), QStringLiteral("redditi sp"));
            EXPECT_EQ(TrovaParola(parole, QStringLiteral("Quadro")).size(), 1);
            EXPECT_EQ(TrovaParola(parole, QStringLiteral("Nota")).size(), 1);
        }
    }
    EXPECT_TRUE(messaggi.Mostrati.isEmpty());
}

// A title longer than the page is wide is printed whole inside the page.
TEST_F(EsportazioneSchermo, TitoloLungoIntero)
{
    // At 500 pixels the screen is narrower than the title, so the title has to be fitted on its
    // own account.
    auto schermo = Schermo(500, 3);
    TExportPDFOptions o;
    o.Component = schermo.get();
    o.NomeFilePDF = Percorso(QStringLiteral("titolo.pdf"));
    o.TextReportTitle = QStringLiteral("Quadro: Quadro RF - Reddito d'impresa in regime di contabilità ordinaria - "
                                       "Modulo 1 - Prospetto dei componenti");
    ASSERT_TRUE(ExportComponentToPDF(o, [](const QString &) { return true; }));
    const QList<TParolaPdf> parole = ParolePdf(o.NomeFilePDF);
    const double larghezza = MisuraPagina(o.NomeFilePDF, 1).width();
    for (const QString &parola : o.TextReportTitle.split(u' ', Qt::SkipEmptyParts)) {
        // Checks the first occurrence of each word; the dash, for one, is repeated in the title.
        const QList<TParolaPdf> trovate = TrovaParola(parole, parola);
        ASSERT_FALSE(trovate.isEmpty()) << parola.toStdString();
        EXPECT_LE(trovate.first().Box.right(), larghezza) << parola.toStdString();
    }
    EXPECT_TRUE(messaggi.Mostrati.isEmpty());
}

// Two ways to fail: without a component the export answers false in silence, while a folder that
// does not exist also produces a message.
TEST_F(EsportazioneSchermo, SenzaComponenteOCartellaMancante)
{
    int aperture = 0;
    const auto apri = [&](const QString &) { ++aperture; return true; };
    TExportPDFOptions o;
    // Opening is requested on purpose, so that the counter staying at zero proves that a failed
    // export opens nothing.
    o.ApriPDFDopoEsportazione = true;
    o.NomeFilePDF = Percorso(QStringLiteral("niente.pdf"));
    EXPECT_FALSE(ExportComponentToPDF(o, apri));
    EXPECT_FALSE(QFile::exists(o.NomeFilePDF));
    EXPECT_TRUE(messaggi.Mostrati.isEmpty());

    auto schermo = Schermo(300, 3);
    o.Component = schermo.get();
    // The subfolder "manca" is not created by the test, so the target file cannot be written.
    o.NomeFilePDF = Percorso(QStringLiteral("manca/schermo.pdf"));
    EXPECT_FALSE(ExportComponentToPDF(o, apri));
    EXPECT_FALSE(QFile::exists(o.NomeFilePDF));
    EXPECT_EQ(aperture, 0);
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    // Text and details are joined because the test does not care which of the two holds the reason
    // and the function name.
    const QString testo = messaggi.Mostrati.first().Contenuto + messaggi.Mostrati.first().Dettagli;
    EXPECT_TRUE(testo.contains(QStringLiteral("Impossibile scrivere il file PDF."))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("ExportComponentToPDF"))) << testo.toStdString();
    messaggi.Mostrati.clear();
}

// With the PDF module missing, the export fails whole and says which library; so does every
// operation of the PDF object, which then answers 0.
TEST_F(EsportazioneSchermo, ModuloPdfAssente)
{
    const QByteArray assente = "/percorso/assente/libredditi-qpdf.so";
    SostituisciFileModuloPdf(assente);
    auto schermo = Schermo(300, 3);
    TExportPDFOptions o;
    o.Component = schermo.get();
    o.NomeFilePDF = Percorso(QStringLiteral("schermo.pdf"));
    const bool esportato = ExportComponentToPDF(o);
    TQuickPDFApp pdf;
    // Called while the module is still replaced. The error is copied at once, before the module is
    // given back.
    const int documento = pdf.NewDocument();
    const QString errore = pdf.UltimoErrore();
    // Restored before the first check, because an ASSERT that fails leaves the test at once and
    // the tests after it would find no module.
    SostituisciFileModuloPdf({});
    EXPECT_FALSE(esportato);
    EXPECT_FALSE(QFile::exists(o.NomeFilePDF));
    // One message for two failures: the export reports to the user, while the PDF object keeps its
    // error for UltimoErrore.
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    const QString testo = messaggi.Mostrati.first().Contenuto + messaggi.Mostrati.first().Dettagli;
    EXPECT_TRUE(testo.contains(QStringLiteral("Non è possibile usare la libreria qpdf"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QString::fromLatin1(assente))) << testo.toStdString();
    messaggi.Mostrati.clear();
    EXPECT_EQ(documento, 0);
    EXPECT_TRUE(errore.contains(QStringLiteral("Non è possibile usare la libreria qpdf"))) << errore.toStdString();
    // the module given back, a new object works
    TQuickPDFApp dopo;
    EXPECT_GT(dopo.NewDocument(), 0) << dopo.UltimoErrore().toStdString();
}

// The mask window's print: its title as the document's and the report's title, its left header and
// footer with the default right ones. Controls inside a hidden page group move no page break: the
// first page ends where the visible labels allow.
TEST_F(EsportazioneSchermo, StampaDellaMaschera)
{
    // Forty rows of 30 pixels make a screen 1200 high, enough for two pages.
    auto schermo = Schermo(500, 40);
    auto *nascosto = new QWidget(schermo.get());
    nascosto->setGeometry(0, 700, 500, 60);
    auto *etichetta = new QLabel(QStringLiteral("Nascosta"), nascosto);
    etichetta->setGeometry(0, 0, 500, 60);
    // Only the group is hidden explicitly. The label inside is out of sight through its parent,
    // and its own isHidden() stays false, so the state of the ancestors counts too.
    nascosto->hide();
    TStampaMaschera s;
    s.NomeFile = Percorso(QStringLiteral("maschera.pdf"));
    s.Titolo = QStringLiteral("Quadro: RF");
    s.IntestazioneSinistra = QStringLiteral("Intestazione");
    s.PiedeSinistra = QStringLiteral("Programma: Redditi");
    ASSERT_TRUE(EsportaComponenteMaschera(*schermo, s));
    ASSERT_EQ(PaginePdf(s.NomeFile), 2);
    EXPECT_EQ(InfoPdf(s.NomeFile, "Title"), QStringLiteral("Quadro: RF"));
    const QList<TParolaPdf> parole = ParolePdf(s.NomeFile);
    QStringList testa;
    for (const TParolaPdf &p : parole)
        if (p.Pagina == 1 && p.Box.top() < 44)
            testa << p.Testo;
    // The right header was not set and falls back to the page count. The report title is missing
    // from this list because it is drawn below the header.
    EXPECT_EQ(testa, (QStringList{QStringLiteral("Intestazione"), QStringLiteral("1"), QStringLiteral("di"), QStringLiteral("2")}));
    // The title is printed once for the report, while the left footer below is repeated on both
    // pages.
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("RF")).size(), 1);
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("Redditi")).size(), 2);
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("Nascosta")).isEmpty());
    // "Voce23" spans 690-716 and the hidden group 700-760. If the group counted, a page limit
    // falling inside it would move up to 700, then to 690 to spare the label, and "Voce23" would
    // land on page 2.
    const QList<TParolaPdf> voce = TrovaParola(parole, QStringLiteral("Voce23"));
    ASSERT_EQ(voce.size(), 1);
    EXPECT_EQ(voce.first().Pagina, 1);
    EXPECT_TRUE(messaggi.Mostrati.isEmpty());
}
