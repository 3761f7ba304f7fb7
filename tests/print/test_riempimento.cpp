#include "aiutopdf.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "cartellastampa.h"
#include "print/core/mappacampi.h"
#include "print/core/riempimentopdf.h"
#include "support/altroutente.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {
// Fills one document from the template "prova" (three pages) with the values, in batch mode.
struct TValore {
    QString campo, valore;
    quint8 allineamento = 0;
    bool spaziato = false;
};
} // namespace

class RiempimentoPdf : public TProvaStampa {
protected:
    void SetUp() override
    {
        TProvaStampa::SetUp();
        verificata = PrgConf.GestioneVerificata;
        PrgConf.GestioneVerificata = true;
        radice = PrgConf.AppInfo.RootBase;
        PrgConf.AppInfo.RootBase = QStringLiteral("Marendil/");
        azienda = std::exchange(PrgConf.Copyright.Azienda, QStringLiteral("Studio Alfa"));
        ScriviPdf(QStringLiteral("prova.pdf"), {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
        QFile mappa(Percorso(QStringLiteral("prova.ini")));
        ASSERT_TRUE(mappa.open(QIODevice::WriteOnly));
        mappa.write("[Prima]\r\nsinistra=100;100;200;20;\r\nDESTRA=100;150;200;20;\r\ncentro=100;200;200;20;\r\n"
                    "negativo=300;320;-200;-20;\r\nspaziato=100;600;300;20;\r\ndoppio=50;400;200;20;\r\n"
                    "straniero=100;700;300;20;\r\n"
                    "[Seconda]\r\nimporto=100;650;74;14;\r\n[Terza]\r\ndoppio=60;500;200;20;\r\n");
    }
    void TearDown() override
    {
        PrgConf.GestioneVerificata = verificata;
        PrgConf.AppInfo.RootBase = radice;
        PrgConf.Copyright.Azienda = azienda;
        PrgConf.Impostazioni.Globale.StampaDataSuPdf = false;
        DonePdfTotale(false);
        TProvaStampa::TearDown();
    }
    QString Riempi(const QList<TValore> &valori, bool Verificata, const QString &codice = QStringLiteral("01234567897"),
                   quint8 docuWare = 0)
    {
        InizioPdfTotale();
        QString nome;
        FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), codice, QStringLiteral(EDIZIONE_ANNO), false, docuWare,
                           nome);
        for (int pagina = 1; pagina <= 1; ++pagina) {
            fastInitpagepdf(QStringLiteral("prova"), QString(), pagina, Verificata);
            for (const TValore &v : valori)
                FastScrivodatopdf(v.campo, v.valore, v.spaziato, v.allineamento, 10, false, 0);
            FastDonePagePdf(nome, pagina, false);
        }
        FastGeneraMostraPdf(nome, codice + QStringLiteral("|||"));
        return nome;
    }
    bool verificata = false;
    QString radice, azienda;
};

TEST(MappaCampi, LetturaDelleMisure)
{
    struct TCaso {
        const char *valore;
        TBoxCampo box;
    };
    const QList<TCaso> casi = {
        {"100;200;-50;-12;", {50, 188, 50, 12}},
        {"10,5;20;30;40;", {10.5, 20, 30, 40}},
        {"100.5;20;30;40;", {0, 20, 30, 40}},
        {"10;20;30;40", {10, 20, 30, 0}},
        {"10;20;30;40;50;60;", {10, 20, 30, 40}},
        {"x;20;;", {0, 20, 0, 0}},
    };
    for (const TCaso &c : casi)
        EXPECT_EQ(NormalizzaBoxCampo(LeggiBoxCampo(QString::fromLatin1(c.valore))), c.box) << c.valore;
}

TEST_F(RiempimentoPdf, GeometriaEDecorazioni)
{
    const QString pdf = Riempi({{QStringLiteral("SINISTRA"), QStringLiteral("Sinistra"), 0},
                                {QStringLiteral("destra"), QStringLiteral("Destra"), 2},
                                {QStringLiteral("centro"), QStringLiteral("Centro"), 1},
                                {QStringLiteral("negativo"), QStringLiteral("Negativo"), 0},
                                {QStringLiteral("doppio"), QStringLiteral("Doppio"), 0},
                                {QStringLiteral("spaziato"), QStringLiteral("12345"), 0, true},
                                {QStringLiteral("assente"), QStringLiteral("Nessuno"), 0},
                                {QStringLiteral("straniero"), QStringLiteral("Łódź Ştefan ő\tX"), 0}},
                               false);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // the words of the pages, without the page numbers at their foot
    QList<TParolaPdf> parole;
    QStringList piedi;
    for (const TParolaPdf &p : ParolePdf(pdf))
        if (p.Box.top() < 820)
            parole << p;
        else
            piedi << p.Testo;
    EXPECT_EQ(piedi.join(u' '), QStringLiteral("Pagina 1 di 3 Pagina 2 di 3 Pagina 3 di 3"));
    // The document carries its fonts (the values' Courier Bold, the footer's Helvetica, ...).
    EXPECT_EQ(CaratteriNonIncorporati(pdf), QStringList());
    const auto una = [&](const QString &testo) {
        const QList<TParolaPdf> t = TrovaParola(parole, testo);
        EXPECT_EQ(t.size(), 1) << testo.toStdString();
        return t.value(0);
    };
    struct TAttesa {
        QString testo;
        double top, height;  // the box on the page
        double x;            // left end, right end or centre by alignment
        int allineamento;
    };
    const QList<TAttesa> attese = {
        {QStringLiteral("Sinistra"), 100, 20, 102, 0},
        {QStringLiteral("Destra"), 150, 20, 298, 2},
        {QStringLiteral("Centro"), 200, 20, 200, 1},
        {QStringLiteral("Negativo"), 300, 20, 102, 0},
    };
    for (const TAttesa &a : attese) {
        SCOPED_TRACE(a.testo.toStdString());
        const TParolaPdf p = una(a.testo);
        EXPECT_EQ(p.Pagina, 1);
        EXPECT_GE(p.Box.top(), a.top - 1);
        EXPECT_LE(p.Box.bottom(), a.top + a.height + 1);
        const double x = a.allineamento == 0 ? p.Box.left() : a.allineamento == 2 ? p.Box.right() : p.Box.center().x();
        EXPECT_NEAR(x, a.x, 1);
    }
    // A key of two sections is drawn on both pages, each in its own box.
    const QList<TParolaPdf> doppio = TrovaParola(parole, QStringLiteral("Doppio"));
    ASSERT_EQ(doppio.size(), 2);
    EXPECT_EQ(doppio[0].Pagina, 1);
    EXPECT_NEAR(doppio[0].Box.left(), 52, 1);
    EXPECT_EQ(doppio[1].Pagina, 3);
    EXPECT_NEAR(doppio[1].Box.left(), 62, 1);
    EXPECT_GE(doppio[1].Box.top(), 499);
    // Spaced output: each digit a word of its own, at size 12.
    for (const QChar c : QStringLiteral("12345"))
        EXPECT_EQ(TrovaParola(parole, c).size(), 1) << c.toLatin1();
    EXPECT_NEAR(una(QStringLiteral("1")).Box.height(), 12 * 0.786, 0.3);  // Courier Bold's height at 12
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("Nessuno")).isEmpty());
    // Letters the fonts' code page lacks are drawn as their plain letters, a control as a blank.
    for (const QString &parola : {QStringLiteral("Lódz"), QStringLiteral("Stefan"), QStringLiteral("o"), QStringLiteral("X")})
        EXPECT_EQ(TrovaParola(parole, parola).size(), 1) << parola.toStdString();
    // Unverified: the watermark and its note on every page.
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("NOTA:")).size(), 3);
    // The default footer names who made the print and claims no conformity.
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("Studio")).size(), 3);
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("Conforme")).isEmpty());
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();

    const QString verificato = Riempi({{QStringLiteral("centro"), QStringLiteral("Centro"), 1}}, true);
    EXPECT_TRUE(TrovaParola(ParolePdf(verificato), QStringLiteral("NOTA:")).isEmpty());
}

// An amount of seven digits with its decimals, right-aligned in a box just wide enough for it at
// its size, keeps a margin from both edges: it is shrunk rather than touching the box.
TEST_F(RiempimentoPdf, ImportoLontanoDaiBordi)
{
    InizioPdfTotale();
    QString nome;
    FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("01234567897"), QStringLiteral(EDIZIONE_ANNO),
                       false, 0, nome);
    fastInitpagepdf(QStringLiteral("prova"), QString(), 1, true);
    for (const char *valore : {"1.234.567,89", "12,50"})
        FastScrivodatopdf(QStringLiteral("importo"), QLatin1String(valore), false, 2, 10, true, 1);
    FastDonePagePdf(nome, 1, false);
    FastGeneraMostraPdf(nome, QString());
    for (const char *valore : {"1.234.567,89", "12,50"}) {
        SCOPED_TRACE(valore);
        const QList<TParolaPdf> trovate = TrovaParola(ParolePdf(nome), QLatin1String(valore));
        ASSERT_EQ(trovate.size(), 1);
        EXPECT_EQ(trovate[0].Pagina, 2);
        EXPECT_GE(trovate[0].Box.left(), 101.5);
        EXPECT_NEAR(trovate[0].Box.right(), 172, 0.6);  // right-aligned, 2 points from the edge
    }
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

// The print-date line and the watermark's note are drawn from the left margin on every page,
// whatever alignment the last value of the previous page left.
TEST_F(RiempimentoPdf, DataEFiligranaInteriSuOgniPagina)
{
    PrgConf.Impostazioni.Globale.StampaDataSuPdf = true;
    InizioPdfTotale();
    QString nome;
    FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("01234567897"), QStringLiteral(EDIZIONE_ANNO),
                       false, 0, nome);
    for (int pagina = 1; pagina <= 3; ++pagina) {
        fastInitpagepdf(QStringLiteral("prova"), QString(), pagina, false);
        FastScrivodatopdf(QStringLiteral("centro"), QStringLiteral("Centro"), false, 1);
        FastScrivodatopdf(QStringLiteral("destra"), QStringLiteral("Destra"), false, 2);
        FastDonePagePdf(nome, pagina, false);
    }
    FastGeneraMostraPdf(nome, QString());
    const QList<TParolaPdf> parole = ParolePdf(nome);
    // 3 pages of 3 template pages each
    ASSERT_EQ(PaginePdf(nome), 9);
    const double larghezza = MisuraPagina(nome, 1).width();
    for (const char *parola : {"data/ora", "NOTA:"}) {
        SCOPED_TRACE(parola);
        const QList<TParolaPdf> trovate = TrovaParola(parole, QLatin1String(parola));
        ASSERT_EQ(trovate.size(), 9);
        for (const TParolaPdf &p : trovate) {
            EXPECT_NEAR(p.Box.left(), std::string(parola) == "NOTA:" ? 5 : 13, 1) << p.Pagina;
            EXPECT_LE(p.Box.right(), larghezza);
        }
    }
    // the last word of each line is there too, inside the page
    for (const TParolaPdf &p : TrovaParola(parole, QStringLiteral("verificata\"")))
        EXPECT_LE(p.Box.right(), larghezza);
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RiempimentoPdf, NomiDiFileEListaDelLotto)
{
    QString nome;
    FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("../RSSMRA80A01H501U"),
                       QStringLiteral(EDIZIONE_ANNO).insert(2, QLatin1Char('/')), true, 0, nome);
    EXPECT_EQ(QFileInfo(nome).fileName(), QStringLiteral("RSSMRA80A01H501U-KQW-" EDIZIONE_ANNO ".PDF"));
    EXPECT_EQ(QFileInfo(nome).absolutePath(), QFileInfo(PrgConf.Dirs.Documenti).absolutePath());
    FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QString(36, QLatin1Char('A')), QString(), false, 0, nome);
    EXPECT_EQ(QFileInfo(nome).fileName(), QString(35, QLatin1Char('A')) + QStringLiteral(".PDF"));
    FastGeneraMostraPdf(nome, QString());  // no page: nothing produced, and said so
    EXPECT_EQ(messaggi.Testi().value(0), QStringLiteral("File non trovato : ") + nome);

    // An empty file left by a failed run is replaced, and the document is listed.
    const QString stantio = Percorso(QStringLiteral("01234567897-KQW-" EDIZIONE_ANNO ".PDF"));
    QFile(stantio).open(QIODevice::WriteOnly);
    const QString prodotto = Riempi({{QStringLiteral("centro"), QStringLiteral("Centro"), 1}}, true);
    EXPECT_EQ(prodotto, stantio);
    EXPECT_GT(QFileInfo(stantio).size(), 0);
    ASSERT_TRUE(ListaPdfTotale());
    EXPECT_EQ(*ListaPdfTotale(), QStringList{QStringLiteral("01234567897|||") + stantio});

    // A document whose pages were all discarded is not listed.
    FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("09876543217"), QStringLiteral(EDIZIONE_ANNO), false, 0, nome);
    fastInitpagepdf(QStringLiteral("prova"), QString(), 1, true);
    FastDonePagePdf(nome, 1, true);
    FastGeneraMostraPdf(nome, QStringLiteral("09876543217|||"));
    EXPECT_FALSE(QFileInfo::exists(nome));
    EXPECT_EQ(ListaPdfTotale()->size(), 1);
}

// A document printed again replaces the earlier one; printed again with no page kept, the earlier
// one goes, so it is never taken for the new one nor listed.
TEST_F(RiempimentoPdf, DocumentoRistampatoSostituisceIlPrecedente)
{
    const QString nome = Riempi({{QStringLiteral("centro"), QStringLiteral("Primo"), 1}}, true);
    DonePdfTotale(false);
    ASSERT_EQ(Riempi({{QStringLiteral("centro"), QStringLiteral("Secondo"), 1}}, true), nome);
    const QList<TParolaPdf> parole = ParolePdf(nome);
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("Primo")).isEmpty());
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("Secondo")).size(), 1);
    EXPECT_EQ(ControlloQpdf(nome), QString());
    DonePdfTotale(false);

    InizioPdfTotale();
    QString rifatto;
    FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("01234567897"), QStringLiteral(EDIZIONE_ANNO),
                       false, 0, rifatto);
    ASSERT_EQ(rifatto, nome);
    fastInitpagepdf(QStringLiteral("prova"), QString(), 1, true);
    FastScrivodatopdf(QStringLiteral("centro"), QStringLiteral("Scartato"), false, 1);
    FastDonePagePdf(rifatto, 1, true);
    FastGeneraMostraPdf(rifatto, QStringLiteral("01234567897|||"));
    EXPECT_FALSE(QFileInfo::exists(nome));
    ASSERT_TRUE(ListaPdfTotale());
    EXPECT_TRUE(ListaPdfTotale()->isEmpty());
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

// Three pages of one template make one sound document with no form field left.
TEST_F(RiempimentoPdf, TrePagineDaUnModelloSenzaCampi)
{
    ASSERT_TRUE(QFile::copy(PercorsoDatiTest(QStringLiteral("../../data/kqw-" EDIZIONE_ANNO "-copertina.pdf")),
                            Percorso(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina.pdf"))));
    InizioPdfTotale();
    QString nome;
    FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("01234567897"), QStringLiteral(EDIZIONE_ANNO), false, 0, nome);
    for (int pagina = 1; pagina <= 3; ++pagina) {
        fastInitpagepdf(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina"), QString(), pagina, true);
        FastDonePagePdf(nome, pagina, false);
    }
    FastGeneraMostraPdf(nome, QString());
    EXPECT_EQ(ControlloQpdf(nome), QString());
    EXPECT_EQ(PaginePdf(nome), 3 * PaginePdf(Percorso(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina.pdf"))));
    // The template has form fields; the filled document has none to type over.
    EXPECT_FALSE(NomiCampiPdf(Percorso(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina.pdf"))).isEmpty());
    EXPECT_EQ(NomiCampiPdf(nome), QStringList());
}

namespace {
// A one-page template whose text field "centro" has an appearance of its own: the word "Aspetto".
void ScriviModelloConAspetto(const QString &file)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle aspetto = pdf.newStream("BT /F1 10 Tf 2 5 Td (Aspetto) Tj ET");
    aspetto.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    aspetto.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    aspetto.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 200 20]"));
    QPDFObjectHandle risorse = QPDFObjectHandle::parse("<< /Font << >> >>");
    risorse.getKey("/Font").replaceKey("/F1", font);
    aspetto.getDict().replaceKey("/Resources", risorse);
    QPDFObjectHandle pagina = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 595 842] /Resources << >> >>"));
    pagina.replaceKey("/Contents", pdf.newStream(std::string()));
    QPDFObjectHandle campo = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (centro) /Rect [300 100 500 120] /F 4 >>"));
    campo.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
    campo.getKey("/AP").replaceKey("/N", aspetto);
    campo.replaceKey("/P", pagina);
    pagina.replaceKey("/Annots", QPDFObjectHandle::newArray({campo}));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pagina), false);
    pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] >>"));
    pdf.getRoot().getKey("/AcroForm").getKey("/Fields").appendItem(campo);
    QPDFWriter scrittore(pdf, QFile::encodeName(file).constData());
    scrittore.write();
}
} // namespace

// Each page made from a template shows its own values only, whether the template is flattened
// once when read (no appearance) or with every page (fields with an appearance of their own).
TEST_F(RiempimentoPdf, OgniPaginaDelloStessoModelloConISuoiValori)
{
    ScriviModelloConAspetto(Percorso(QStringLiteral("aspetto.pdf")));
    QFile mappa(Percorso(QStringLiteral("aspetto.ini")));
    ASSERT_TRUE(mappa.open(QIODevice::WriteOnly));
    mappa.write("[Unica]\r\ncentro=100;200;200;20;\r\n");
    mappa.close();
    struct TCaso {
        QString modello;
        int pagineModello;
        int aspetti;  // words "Aspetto" drawn on each page made
    };
    const QList<TCaso> casi = {{QStringLiteral("prova"), 3, 0}, {QStringLiteral("aspetto"), 1, 1}};
    const QStringList valori = {QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")};
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.modello.toStdString());
        for (int giro = 0; giro < 2; ++giro) {  // the second from the template already read
            InizioPdfTotale();
            QString nome;
            FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("01234567897"),
                               QStringLiteral(EDIZIONE_ANNO), false, 0, nome);
            for (int pagina = 1; pagina <= valori.size(); ++pagina) {
                fastInitpagepdf(c.modello, QString(), pagina, true);
                FastScrivodatopdf(QStringLiteral("centro"), valori[pagina - 1], false, 1);
                FastDonePagePdf(nome, pagina, false);
            }
            // a dropped page leaves nothing behind
            fastInitpagepdf(c.modello, QString(), 4, true);
            FastScrivodatopdf(QStringLiteral("centro"), QStringLiteral("Scartata"), false, 1);
            FastDonePagePdf(nome, 4, true);
            FastGeneraMostraPdf(nome, QString());
            EXPECT_EQ(ControlloQpdf(nome), QString());
            ASSERT_EQ(PaginePdf(nome), 3 * c.pagineModello);
            const QList<TParolaPdf> parole = ParolePdf(nome);
            for (int i = 0; i < valori.size(); ++i) {
                const QList<TParolaPdf> trovate = TrovaParola(parole, valori[i]);
                ASSERT_EQ(trovate.size(), 1) << valori[i].toStdString();
                EXPECT_EQ(trovate[0].Pagina, i * c.pagineModello + 1) << valori[i].toStdString();
            }
            EXPECT_TRUE(TrovaParola(parole, QStringLiteral("Scartata")).isEmpty());
            EXPECT_EQ(TrovaParola(parole, QStringLiteral("Aspetto")).size(), 3 * c.aspetti);
            EXPECT_EQ(NomiCampiPdf(nome), QStringList());
            DonePdfTotale(false);
        }
    }
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

// Of a template of several pages only the pages kept are printed, each with what was drawn on it,
// numbered among themselves: nothing drawn on a page dropped shows on another.
TEST_F(RiempimentoPdf, SoloLePagineTenuteConISuoiValori)
{
    struct TCaso {
        QList<int> tenute;
        QList<QPair<QString, int>> parole;  // word -> page of the document (0: not printed)
    };
    const QList<TCaso> casi = {
        {{1, 3}, {{QStringLiteral("Doppio"), 1}, {QStringLiteral("Importo"), 0}, {QStringLiteral("Sinistra"), 1}}},
        {{2}, {{QStringLiteral("Doppio"), 0}, {QStringLiteral("Importo"), 1}, {QStringLiteral("Sinistra"), 0}}},
        {{3}, {{QStringLiteral("Doppio"), 1}, {QStringLiteral("Importo"), 0}, {QStringLiteral("Sinistra"), 0}}},
    };
    for (const TCaso &c : casi) {
        QStringList tenute;
        for (const int p : c.tenute)
            tenute << QString::number(p);
        SCOPED_TRACE(tenute.join(u',').toStdString());
        InizioPdfTotale();
        QString nome;
        FastInizializzaPdf(PrgConf.CurrDich.CodFiscEsteso, QStringLiteral("KQW"), QStringLiteral("01234567897"),
                           QStringLiteral(EDIZIONE_ANNO), false, 0, nome);
        fastInitpagepdf(QStringLiteral("prova"), QString(), 1, true);
        FastScrivodatopdf(QStringLiteral("doppio"), QStringLiteral("Doppio"));
        FastScrivodatopdf(QStringLiteral("importo"), QStringLiteral("Importo"));
        FastScrivodatopdf(QStringLiteral("sinistra"), QStringLiteral("Sinistra"));
        FastDonePagePdf(nome, 1, c.tenute);
        FastGeneraMostraPdf(nome, QString());
        EXPECT_EQ(ControlloQpdf(nome), QString());
        ASSERT_EQ(PaginePdf(nome), c.tenute.size());
        const QList<TParolaPdf> parole = ParolePdf(nome);
        for (const auto &[parola, pagina] : c.parole) {
            const QList<TParolaPdf> trovate = TrovaParola(parole, parola);
            // "doppio" is on the first and the third page of the template
            const int volte = pagina == 0 ? 0 : parola == QLatin1String("Doppio") ? int(c.tenute.contains(1)) + int(c.tenute.contains(3)) : 1;
            ASSERT_EQ(trovate.size(), volte) << parola.toStdString();
            if (volte > 0)
                EXPECT_EQ(trovate[0].Pagina, pagina) << parola.toStdString();
        }
        // "Pagina n di m" on a document of more than one page only
        EXPECT_EQ(TrovaParola(parole, QStringLiteral("Pagina")).size(), c.tenute.size() > 1 ? c.tenute.size() : 0);
        DonePdfTotale(false);
    }
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

// A template or field map changed on disk is read again by the next document.
TEST_F(RiempimentoPdf, ModelloEMappaCambiatiSulDisco)
{
    const QString primo = Riempi({{QStringLiteral("centro"), QStringLiteral("Centro"), 1}}, true);
    EXPECT_EQ(TrovaParola(ParolePdf(primo), QStringLiteral("P1")).size(), 1);
    ScriviPdf(QStringLiteral("prova.pdf"), {QStringLiteral("N1"), QStringLiteral("N2")});
    QFile mappa(Percorso(QStringLiteral("prova.ini")));
    ASSERT_TRUE(mappa.open(QIODevice::WriteOnly));
    mappa.write("[Prima]\r\n[Seconda]\r\ncentro=100;300;200;20;\r\n");
    mappa.close();
    const QString secondo = Riempi({{QStringLiteral("centro"), QStringLiteral("Centro"), 1}}, true);
    const QList<TParolaPdf> parole = ParolePdf(secondo);
    EXPECT_EQ(PaginePdf(secondo), 2);
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("P1")).isEmpty());
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("N2")).size(), 1);
    const QList<TParolaPdf> centro = TrovaParola(parole, QStringLiteral("Centro"));
    ASSERT_EQ(centro.size(), 1);
    EXPECT_EQ(centro[0].Pagina, 2);
    EXPECT_GE(centro[0].Box.top(), 299);
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

// A damaged template is reported and gives no page; once mended, the next document prints from it.
TEST_F(RiempimentoPdf, ModelloDanneggiatoPoiRiparato)
{
    QFile danneggiato(Percorso(QStringLiteral("prova.pdf")));
    ASSERT_TRUE(danneggiato.open(QIODevice::WriteOnly));
    danneggiato.write("%PDF-1.4\nnon un documento\n");
    danneggiato.close();
    const QString nome = Riempi({{QStringLiteral("centro"), QStringLiteral("Centro"), 1}}, true);
    EXPECT_FALSE(QFileInfo::exists(nome));
    ASSERT_FALSE(messaggi.Mostrati.isEmpty());
    EXPECT_TRUE(messaggi.Testi().value(0).startsWith(QStringLiteral("Errore nella lettura del PDF:"))) << messaggi.Testi().join(u'|').toStdString();
    messaggi.Mostrati.clear();
    ScriviPdf(QStringLiteral("prova.pdf"), {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
    const QString riparato = Riempi({{QStringLiteral("centro"), QStringLiteral("Centro"), 1}}, true);
    const QList<TParolaPdf> parole = ParolePdf(riparato);
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("P1")).size(), 1);
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("Centro")).size(), 1);
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

// The document archive's folder is a setting: each new document is copied there and listed in its
// index. Where another account put a link in place of the index, the index is not written through
// it and the user is told why; the document is made all the same.
TEST_F(RiempimentoPdf, IndiceDocuWareConUnCollegamentoAltrui)
{
    TCollegamentoAltrui altrui;
    QString motivo;
    if (!altrui.Pianta(QStringLiteral("DocuWare.txt"), motivo))
        GTEST_SKIP() << motivo.toStdString();
    // the archive program is installed on this machine
    const QString sistemaMacchina = QFileInfo(QFileInfo(QSettings(QSettings::NativeFormat, QSettings::SystemScope,
                                                                  QStringLiteral("Marendil"), QStringLiteral("Registro"))
                                                            .fileName())
                                                  .path())
                                        .path();
    QTemporaryDir sistema;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, sistema.path());
    const auto ripristina = qScopeGuard([&] { QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, sistemaMacchina); });
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Marendil"), QStringLiteral("Registro"))
        .setValue(QStringLiteral("SOFTWARE/DOCUNET/DocuWare/Versione"), 7);
    PrgConf.Dirs.Documentale.Documentale = Percorso(QStringLiteral("archivio/"));
    const QString primo = Riempi({{QStringLiteral("centro"), QStringLiteral("Primo"), 1}}, true, QStringLiteral("01234567897"), 1);
    EXPECT_EQ(LeggiFileProva(Percorso(QStringLiteral("archivio/DocuWare.txt"))),
              "Anno|CodiceFiscale|Cognome|Nome|Modello|NomefilePDF\r\n" EDIZIONE_ANNO "|01234567897|||" +
                  PrgConf.AppInfo.Titolo.toLatin1() + '|' + QFileInfo(primo).fileName().toLatin1() + "\r\n");
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.TestiUniti().toStdString();

    PrgConf.Dirs.Documentale.Documentale = altrui.Condivisa() + u'/';
    const QString nome = Riempi({{QStringLiteral("centro"), QStringLiteral("Secondo"), 1}}, true, QStringLiteral("09876543217"), 1);
    EXPECT_TRUE(altrui.Intatto(QStringLiteral("DocuWare.txt")));
    EXPECT_EQ(LeggiFileProva(altrui.Percorso(QFileInfo(nome).fileName())), LeggiFileProva(nome));
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_TRUE(messaggi.TestiUniti().contains(QStringLiteral("è un collegamento simbolico di un altro utente del computer")))
        << messaggi.TestiUniti().toStdString();
    ASSERT_TRUE(ListaPdfTotale());
    EXPECT_EQ(ListaPdfTotale()->size(), 1);
}
