/*
 * Tests the form that prints a list of PDF files, through its Qt window and with a fake printer in
 * place of the real one. Each test writes small PDFs and a bar-separated list file, builds the
 * form on that list, sends the window its print command and then reads what the fake recorded. The
 * fixture installs the fake as the global print backend before each test and removes it
 * afterwards. Messages to the user are collected in messaggi, so a test can also check that
 * nothing was reported.
 */
#include "aiutopdf.h"
#include "cartellastampa.h"
#include "print/core/backendstampa.h"
#include "print/ui/prnpdfformqt.h"

#include <QFile>
#include <QTreeWidget>

namespace {
// Records what would be printed.
class TStampanteFinta : public TBackendStampa {
public:
    QString Stampante() override { return QStringLiteral("Ufficio"); }
    bool FronteRetro() override { return fronteRetro; }
    bool StampaFile(const QString &NomeFile, QString &) override
    {
        stampati << NomeFile;
        // Pages are counted during the call, so the duplex test needs nothing from the printed
        // file afterwards.
        pagine << PaginePdf(NomeFile);
        return true;
    }
    bool StampaConProgramma(const QString &Programma, const QStringList &Argomenti, QString &) override
    {
        programmi << Programma + QLatin1Char(' ') + Argomenti.join(QLatin1Char(' '));
        return true;
    }
    bool fronteRetro = false;
    QStringList stampati, programmi;
    QList<int> pagine;
};
} // namespace

class PrnPDFForm : public TProvaStampa {
protected:
    void SetUp() override
    {
        TProvaStampa::SetUp();
        ImpostaBackendStampa(&stampante);
        tre = ScriviPdf(QStringLiteral("tre.pdf"), {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")});
        una = ScriviPdf(QStringLiteral("una.pdf"), {QStringLiteral("B1")});
    }
    void TearDown() override
    {
        // The backend was given the address of a fixture member, so it is reset before that member
        // is destroyed.
        ImpostaBackendStampa(nullptr);
        TProvaStampa::TearDown();
    }
    // Every call rewrites the same lista.txt, so a test has one list at a time. The file is
    // flushed and closed when f goes out of scope, before the caller can open it.
    QString Lista(const QStringList &righe)
    {
        const QString file = Percorso(QStringLiteral("lista.txt"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(righe.join(QStringLiteral("\r\n")).toUtf8());
        return file;
    }
    QString ListaDiProva()
    {
        return Lista({QStringLiteral("01234567897|Rossi & Bianchi S.n.c.||") + tre,
                      QStringLiteral("09876543217|Studio Verdi S.a.s.||") + una});
    }
    TStampanteFinta stampante;
    QString tre, una;
};

TEST_F(PrnPDFForm, CopieUniteInUnFileStampatoUnaVolta)
{
    TPrnPDFForm form(ListaDiProva());
    TPrnPDFFormQt finestra(form);
    finestra.show();
    ASSERT_EQ(finestra.Lista()->topLevelItemCount(), 2);
    EXPECT_EQ(form.TestiStatusBar(), (QStringList{QStringLiteral("Totale: 2"), QStringLiteral("Selezionati: 2")}));
    EXPECT_EQ(form.DescrizioneIntestazione, QStringLiteral("Stampante predefinita: Ufficio"));
    form.NumeroCopie = 3;
    finestra.Comando(TPrnPDFFormQt::cmStampa);
    ASSERT_EQ(stampante.stampati.size(), 1);
    EXPECT_TRUE(QFileInfo(stampante.stampati[0]).fileName().startsWith(QStringLiteral("FilePDFUnico_")));
    // Three copies of the three-page file and three of the one-page file make 9 + 3 = 12 pages in
    // one job.
    EXPECT_EQ(stampante.pagine[0], 3 * 3 + 3 * 1);
    const QList<TParolaPdf> parole = ParolePdf(stampante.stampati[0]);
    QStringList ordine;
    for (const TParolaPdf &p : parole)
        ordine << p.Testo;
    // The fourth word is A1 and not B1: the copies of one file follow each other before the next
    // file starts.
    EXPECT_EQ(ordine.mid(0, 4), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A1")}));
    EXPECT_EQ(form.Intestazione, QStringLiteral("Lista File PDF (Stampante predefinita: Ufficio )"));
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrnPDFForm, FronteRetroAggiungeUnaPaginaAiDispari)
{
    stampante.fronteRetro = true;
    TPrnPDFForm form(ListaDiProva());
    TPrnPDFFormQt finestra(form);
    finestra.show();
    EXPECT_EQ(form.DescrizioneIntestazione, QStringLiteral("Stampante predefinita(modalità fronte/retro): Ufficio"));
    finestra.Comando(TPrnPDFFormQt::cmStampa);
    ASSERT_EQ(stampante.pagine.size(), 1);
    // Each odd document gets one more page, 3 to 4 and 1 to 2, so the next one starts on a fresh
    // sheet.
    EXPECT_EQ(stampante.pagine[0], 4 + 2);
    EXPECT_EQ(PaginePdf(tre), 3) << "the ticked file itself is not changed";
    EXPECT_FALSE(QFile::exists(Percorso(QStringLiteral("~tre.pdf")))) << "the duplex copies go after the merge";
}

TEST_F(PrnPDFForm, FileSingoliNelleCopieEFileMancante)
{
    QFile::remove(una);
    const QString terza = ScriviPdf(QStringLiteral("terza.pdf"), {QStringLiteral("C1")});
    TPrnPDFForm form(Lista({QStringLiteral("A|a||") + tre, QStringLiteral("B|b||") + una, QStringLiteral("C|c||") + terza}));
    TPrnPDFFormQt finestra(form);
    finestra.show();
    form.CreaPdfUnico = false;
    form.NumeroCopie = 2;
    finestra.Comando(TPrnPDFFormQt::cmStampa);
    // Without merging, each copy is a print call of its own on the listed file. The missing second
    // row is passed over and the third still prints.
    EXPECT_EQ(stampante.stampati, (QStringList{tre, tre, terza, terza}));
    // One message for the missing file, although two copies were asked for.
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_EQ(messaggi.Mostrati[0].Contenuto, QStringLiteral("File non trovato: ") + una);
    // With the viewer's print switch the program gets an argument list.
    PrgConf.Impostazioni.Utente.VisualizzatorePdf = QStringLiteral("visore");
    form.OpzioniAcrobat = true;
    form.NumeroCopie = 1;
    // With the first row unticked and the second row's file gone, terza alone reaches the viewer.
    form.ImpostaSelezione(0, false);
    finestra.Comando(TPrnPDFFormQt::cmStampa);
    PrgConf.Impostazioni.Utente.VisualizzatorePdf.clear();
    EXPECT_EQ(stampante.programmi, QStringList{QStringLiteral("visore /p ") + terza});
}

TEST_F(PrnPDFForm, FormatoDelFileNonValido)
{
    // The second row has text in its third field and nothing after the last bar. That one row
    // makes the whole load fail, though the first is well formed.
    TPrnPDFForm form(Lista({QStringLiteral("A|a||") + tre, QStringLiteral("B|b|c|")}));
    EXPECT_FALSE(form.CaricaLista());
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_TRUE(messaggi.Mostrati[0].Contenuto.startsWith(QStringLiteral("Formato del file non valido")));
    EXPECT_FALSE(OpenPrnPDF(Percorso(QStringLiteral("manca.txt"))));
    EXPECT_EQ(messaggi.Testi().last(), QStringLiteral("File non trovato: ") + Percorso(QStringLiteral("manca.txt")));
}
