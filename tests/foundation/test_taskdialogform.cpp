/*
 * Builds TTaskDialogForm from a filled TRichiestaDialogo and works it as a user would, by clicks
 * on its real widgets, without entering a modal loop. Buttons are reached by id through Bottone(),
 * the other parts by object name through findChild, so names such as "istruzione" and "espandi"
 * must stay in step with the form. What the user chose is read from Risposta() after a click or a
 * reject(). Checks on visibility or size need the form shown first, while texts, ids and default
 * buttons can be read straight after construction.
 */
#include "foundation/ui/dialoghi/taskdialogform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Base request that several tests copy and extend. The "\r\n" in the content is there for the
// check that the label gets a plain "\n".
TRichiestaDialogo domanda()
{
    TRichiestaDialogo r;
    r.Titolo = QStringLiteral("Titolo");
    r.Istruzione = QStringLiteral("Conferma");
    r.Contenuto = QStringLiteral("Procedere?\r\nSeconda riga");
    r.Icona = TIconaDialogo::Domanda;
    r.Bottoni = {{100, QStringLiteral("&Si")}, {101, QStringLiteral("&No")}};
    // The default is the second button on purpose: a form that simply made its first button the
    // default would fail the test.
    r.IdPredefinito = 101;
    return r;
}
} // namespace

TEST(TaskDialogForm, BottoniConIdEPredefinito)
{
    TTaskDialogForm d(domanda());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Titolo"));
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("istruzione"))->text(), QStringLiteral("Conferma"));
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("contenuto"))->text(), QStringLiteral("Procedere?\nSeconda riga"));
    // ASSERT and not EXPECT, because the pointer is used further down and a null one would crash
    // the run.
    ASSERT_NE(d.Bottone(100), nullptr);
    // The request leaves BottoneOk alone, so an OK button must not appear beside the custom ones.
    EXPECT_EQ(d.Bottone(mrOk), nullptr);
    EXPECT_TRUE(qobject_cast<QPushButton *>(d.Bottone(101))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton *>(d.Bottone(100))->isDefault());
    d.Bottone(101)->click();
    EXPECT_EQ(d.Risposta().IdBottone, 101);
}

TEST(TaskDialogForm, ChiusoSenzaBottoneDaZero)
{
    TTaskDialogForm d(domanda());
    d.show();
    // Ends the dialog with no button clicked: the id stays 0, which is how a caller tells a
    // dismissal from a choice.
    d.reject();
    EXPECT_EQ(d.Risposta().IdBottone, 0);
}

TEST(TaskDialogForm, CommandLinkFooterVerificaDettagli)
{
    TRichiestaDialogo r = domanda();
    // Command links apply to the custom buttons only: 100 becomes a QCommandLinkButton, while OK
    // in the same form stays an ordinary one.
    r.CommandLinks = true;
    r.BottoneOk = true;
    r.Footer = QStringLiteral("Nota a piè");
    r.TestoVerifica = QStringLiteral("Non chiedere più");
    r.Dettagli = QStringLiteral("riga 1\r\nriga 2");
    r.TestoEspandi = QStringLiteral("Più informazioni");
    r.TestoComprimi = QStringLiteral("Meno informazioni");
    TTaskDialogForm d(r);
    // A child widget reports itself hidden until its window is shown, so without this the
    // visibility check after the click could not succeed.
    d.show();
    EXPECT_NE(qobject_cast<QCommandLinkButton *>(d.Bottone(100)), nullptr);
    EXPECT_EQ(qobject_cast<QCommandLinkButton *>(d.Bottone(mrOk)), nullptr);
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("footer"))->text(), QStringLiteral("Nota a piè"));
    auto *espandi = d.findChild<QToolButton *>(QStringLiteral("espandi"));
    auto *dettagli = d.findChild<QPlainTextEdit *>(QStringLiteral("dettagli"));
    EXPECT_EQ(espandi->text(), QStringLiteral("Più informazioni"));
    EXPECT_FALSE(dettagli->isVisible());
    // One click changes two things together, the caption from TestoEspandi to TestoComprimi and
    // the visibility of the details.
    espandi->click();
    EXPECT_EQ(espandi->text(), QStringLiteral("Meno informazioni"));
    EXPECT_TRUE(dettagli->isVisible());
    EXPECT_EQ(dettagli->toPlainText(), QStringLiteral("riga 1\nriga 2"));
    d.findChild<QCheckBox *>(QStringLiteral("verifica"))->setChecked(true);
    d.Bottone(mrOk)->click();
    EXPECT_EQ(d.Risposta().IdBottone, mrOk);
    EXPECT_TRUE(d.Risposta().Verificato);
}

TEST(TaskDialogForm, MessageBoxSenzaIstruzione)
{
    TRichiestaDialogo r;
    // In this mode the instruction is dropped even when the request has one: the label is not
    // created at all, rather than left empty.
    r.MessageBox = true;
    r.Titolo = QStringLiteral("Errore");
    r.Istruzione = QStringLiteral("ignorata");
    r.Contenuto = QStringLiteral("testo");
    r.BottoneOk = true;
    TTaskDialogForm d(r);
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("istruzione")), nullptr);
    ASSERT_NE(d.Bottone(mrOk), nullptr);
    // The request names no default id, so the only button present takes the role.
    EXPECT_TRUE(qobject_cast<QPushButton *>(d.Bottone(mrOk))->isDefault());
}

TEST(TaskDialogForm, TipiDiInput)
{
    TRichiestaDialogo r = domanda();
    r.ConInput = true;
    // Each row says what the field starts with and what Risposta() must give back untouched. "due"
    // is the second item, so a list left on its first would give "uno"; "altro" is in no item, so
    // the editable combo has to keep free text. With itNone there is no field, yet the initial
    // value still comes back.
    struct Caso {
        TInputType tipo;
        QString iniziale;
        QString atteso;
    } casi[] = {
        {TInputType::itEdit, QStringLiteral("abc"), QStringLiteral("abc")},
        {TInputType::itPassword, QStringLiteral("segreta"), QStringLiteral("segreta")},
        {TInputType::itMemo, QStringLiteral("a\nb"), QStringLiteral("a\nb")},
        {TInputType::itComboList, QStringLiteral("due"), QStringLiteral("due")},
        {TInputType::itComboEdit, QStringLiteral("altro"), QStringLiteral("altro")},
        {TInputType::itDate, QStringLiteral("31/12/2025"), QStringLiteral("31/12/2025")},
        {TInputType::itTime, QStringLiteral("09:30"), QStringLiteral("09:30")},
        {TInputType::itNone, QStringLiteral("resta"), QStringLiteral("resta")},
    };
    for (const Caso &c : casi) {
        r.TipoInput = c.tipo;
        r.ValoreInput = c.iniziale;
        r.VociInput = {QStringLiteral("uno"), QStringLiteral("due")};
        TTaskDialogForm d(r);
        EXPECT_EQ(d.CampoInput() == nullptr, c.tipo == TInputType::itNone) << int(c.tipo);
        d.Bottone(100)->click();
        EXPECT_EQ(d.Risposta().ValoreInput, c.atteso) << int(c.tipo);
    }
    // The request still carries the last row's value and items; only the type matters for the echo
    // mode.
    r.TipoInput = TInputType::itPassword;
    TTaskDialogForm d(r);
    EXPECT_EQ(qobject_cast<QLineEdit *>(d.CampoInput())->echoMode(), QLineEdit::Password);
}

// A message of several lines' worth of text with its details closed, as an error opens: the whole
// text shows wrapped, not its first line only; opening and closing the details keeps it so.
TEST(TaskDialogForm, TestoLungoInteroConIDettagliChiusi)
{
    TRichiestaDialogo r;
    r.Titolo = QStringLiteral("Titolo");
    r.Istruzione = QStringLiteral("Errore");
    r.Icona = TIconaDialogo::Errore;
    r.Contenuto = QStringLiteral("Il server non consente l'operazione al ruolo di questa postazione. La struttura dell'archivio "
                                 "(tabelle nuove o cambiate) si aggiorna avviando il programma con il ruolo proprietario.");
    r.Dettagli = QStringLiteral("Tipo eccezione: \r\nEUniError\r\n\r\nDettaglio tecnico: \r\npermission denied for schema fiscali");
    r.TestoEspandi = QStringLiteral("Più informazioni");
    r.TestoComprimi = QStringLiteral("Meno informazioni");
    r.BottoneOk = true;
    r.Bottoni << TBottoneDialogo{100, QStringLiteral("Dettaglio")};
    TTaskDialogForm d(r);
    d.show();
    // The layout has real sizes only once the window is exposed; measured earlier, the widths
    // below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto *contenuto = d.findChild<QLabel *>(QStringLiteral("contenuto"));
    auto *espandi = d.findChild<QToolButton *>(QStringLiteral("espandi"));
    // Measures the label as it is now. heightForWidth gives the height the wrapped text needs at
    // the present width: 48 pixels with a line spacing of 16 would be 3 lines. At least 2 lines
    // proves that the text does wrap, otherwise the second check would pass for a text on one
    // line; the second check proves that no line is cut off.
    const auto intero = [&] {
        const int righe = contenuto->heightForWidth(contenuto->width()) / contenuto->fontMetrics().lineSpacing();
        EXPECT_GE(righe, 2);
        EXPECT_GE(contenuto->height(), contenuto->heightForWidth(contenuto->width()))
            << contenuto->width() << "x" << contenuto->height();
    };
    intero();
    espandi->click();
    intero();
    espandi->click();
    intero();
}
