/*
 * Covers the user's suggestions from text to paper: splitting lines into pages, writing them as a
 * PDF, and editing them in a form that saves to a text file. The form tracks unsaved changes and
 * asks on closing, with answers supplied beforehand by the scripted message host. The file path
 * and the support address come from the global PrgConf, so the fixture sets the path for each
 * test.
 */
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/suggerimenti.h"
#include "foundation/ui/dialoghi/suggform.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QStringList righe(int n)
{
    QStringList r;
    for (int i = 1; i <= n; ++i)
        r << QStringLiteral("Suggerimento numero %1").arg(i);
    return r;
}

class Suggerimenti : public ::testing::Test {
protected:
    // The folder is new for each test and the file is not created, so a form opened first starts
    // empty.
    void SetUp() override { PrgConf.Suggerimenti.FileName = cartella.path() + QStringLiteral("/Sugg-" EDIZIONE_ANNO ".txt"); }
    QTemporaryDir cartella;
    TMessaggiScriptati host;
};

} // namespace

TEST_F(Suggerimenti, ImpaginazioneConRigaDiPagina)
{
    // Lines start at y = 25 and step by 12, and the 67th falls at 25 + 66 * 12 = 817, the last
    // position allowed. So 200 lines split into 67, 67 and 66.
    const auto pagine = ImpaginaSuggerimenti(righe(200), 842, 12);
    ASSERT_EQ(pagine.size(), 3);  // 67 lines fit between y = 25 and y = 817
    EXPECT_EQ(pagine[0].Y.first(), 25);
    EXPECT_EQ(pagine[0].Righe.size(), 67);
    EXPECT_LE(pagine[0].Y.last(), 842 - 25);
    EXPECT_EQ(pagine[1].Righe.first(), QStringLiteral("Suggerimento numero 68"));
    EXPECT_EQ(pagine[2].Righe.size(), 66);
    EXPECT_EQ(pagine[2].Pagina, QStringLiteral("Pagina 3 di 3"));
    // No lines at all still give one page.
    EXPECT_EQ(ImpaginaSuggerimenti({}, 842, 12).size(), 1);
    EXPECT_FALSE(AggiornaInfoPC());
}

TEST_F(Suggerimenti, PDFDiPiuPagine)
{
    const QString pdf = NomeFilePDFSuggerimenti(PrgConf.Suggerimenti.FileName);
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("/Sugg-" EDIZIONE_ANNO ".pdf")));
    ASSERT_TRUE(CreaPDFSuggerimenti(righe(200), pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    EXPECT_TRUE(dati.startsWith("%PDF"));
    // The word boundary keeps /Type /Pages, the parent node of the page tree, out of the count of
    // single pages.
    EXPECT_GE(QString::fromLatin1(dati).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 3);
}

TEST_F(Suggerimenti, SalvaEChiedePrimaDiChiudere)
{
    TSuggForm form;
    form.show();
    EXPECT_TRUE(form.cxMemo1->toPlainText().isEmpty());  // no file yet
    EXPECT_FALSE(form.Modificato);
    form.cxMemo1->setPlainText(QStringLiteral("prima riga\nseconda riga"));
    EXPECT_TRUE(form.Modificato);
    EXPECT_EQ(form.StatusBar->text(), QStringLiteral("Modificato"));
    form.BottoneSalva->click();
    EXPECT_FALSE(form.Modificato);
    EXPECT_TRUE(form.StatusBar->text().isEmpty());
    EXPECT_EQ(LeggiSuggerimenti(PrgConf.Suggerimenti.FileName), (QStringList{QStringLiteral("prima riga"), QStringLiteral("seconda riga")}));

    // Making the PDF saves first but still counts as unsaved changes on closing.
    form.cxMemo1->appendPlainText(QStringLiteral("terza riga"));
    form.Salva();
    EXPECT_TRUE(form.CreaPDF());
    EXPECT_TRUE(form.Modificato);

    form.cxMemo1->appendPlainText(QStringLiteral("quarta riga"));
    // The answer must be queued before close, which asks the question and gets its reply within
    // the call.
    host.Rispondi(102);  // Annulla
    form.close();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Salvare i cambiamenti correnti?"));
    EXPECT_EQ(host.Mostrati[0].Titolo, QStringLiteral("Suggerimenti"));

    host.Rispondi(101);  // No: closes without saving
    form.close();
    EXPECT_FALSE(form.isVisible());
    // The three lines saved before the PDF remain; the fourth was only in the editor and is
    // dropped.
    EXPECT_EQ(LeggiSuggerimenti(PrgConf.Suggerimenti.FileName).size(), 3);

    form.show();  // read again from the file
    EXPECT_EQ(form.cxMemo1->toPlainText(), QStringLiteral("prima riga\nseconda riga\nterza riga"));
    form.cxMemo1->appendPlainText(QStringLiteral("ultima"));
    host.Rispondi(100);  // Si: saves and closes
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(LeggiSuggerimenti(PrgConf.Suggerimenti.FileName).last(), QStringLiteral("ultima"));
}

TEST_F(Suggerimenti, AssistenzaOnlineSoloConUnIndirizzo)
{
    // the button opens the support service; with no address configured there is none
    for (const auto &[indirizzo, visibile] : {std::pair{"https://assistenza.example.it/ticket", true},
                                              std::pair{"assistenza.example.it", true},
                                              std::pair{"", false},
                                              std::pair{"file:///etc/passwd", false}}) {
        // Set before the form is built, and a new form is built for each address. An address
        // without a scheme still shows the button, while an empty one or a file one hides it.
        PrgConf.Support.URLTicket = QString::fromUtf8(indirizzo);
        TSuggForm form;
        // isHidden is used because the form is never shown, and isVisible would then be false for
        // every button.
        EXPECT_EQ(!form.BottoneAssistenza->isHidden(), visibile) << indirizzo;
    }
    // PrgConf outlives the test, so the address is cleared for those that follow.
    PrgConf.Support.URLTicket.clear();
}
