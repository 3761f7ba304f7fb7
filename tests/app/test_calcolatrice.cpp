// The calculator: the field's value taken in, the value carried back only from an expression
// read whole, the number format of the program, and the window over it.

#include "app/core/calcolatrice/calcolatrice.h"
#include "app/ui/calcform.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>

TEST(Calcolatrice, NumeriNelFormatoDelProgramma)
{
    // The sum 0.1 + 0.2 is slightly above 0.3 in binary, and 1/3 is cut to fifteen digits, so the
    // output hides rounding noise. Negative zero loses its sign, and very large or small values
    // switch to an exponent.
    const struct {
        double valore;
        const char *testo;
    } casi[] = {{14, "14"}, {12.5, "12,5"}, {0.1 + 0.2, "0,3"}, {1.0 / 3, "0,333333333333333"},
                {1e20, "1E20"}, {1e-5, "1E-5"}, {-0.0, "0"}, {-1234.5, "-1234,5"}};
    for (const auto &c : casi)
        EXPECT_EQ(NumeroInFormatoSistema(c.valore), QLatin1String(c.testo)) << c.testo;
    // The point groups thousands and the comma marks decimals, so "1.234,50" is 1234.5. In "12.50"
    // the point is not followed by a group of three digits.
    EXPECT_EQ(LeggiNumeroSistema(QStringLiteral("1.234,50")), 1234.5);
    EXPECT_EQ(LeggiNumeroSistema(QStringLiteral("12,50")), 12.5);
    EXPECT_FALSE(LeggiNumeroSistema(QStringLiteral("12.50")).has_value());  // a point out of place: no number
    EXPECT_FALSE(LeggiNumeroSistema(QStringLiteral("abc")).has_value());
}

TEST(Calcolatrice, ValoreInizialeDelCampo)
{
    // The field uses a decimal comma but the expression a decimal point, without grouping or
    // trailing zeros. Zero, empty and unreadable fields all start with an empty expression, so the
    // user has no 0 to delete first.
    const struct {
        const char *campo, *espressione;
    } casi[] = {{"12,50", "12.5"}, {"1.234,5", "1234.5"}, {"0", ""}, {"0,00", ""}, {"", ""}, {"abc", ""}, {"-3", "-3"}};
    for (const auto &c : casi)
        EXPECT_EQ(TCalcolatrice(QLatin1String(c.campo)).Espressione(), QLatin1String(c.espressione)) << c.campo;
}

TEST(Calcolatrice, RiportaSoloUnaEspressioneValida)
{
    TCalcolatrice c(QStringLiteral("12,50"), true);
    ASSERT_TRUE(c.Riporta());
    EXPECT_EQ(c.ValoreRiportato(), QStringLiteral("12,5"));

    // The failed evaluation must also drop the 12,5 carried just before; otherwise the caller
    // could receive a value from the previous expression.
    c.ImpostaEspressione(QStringLiteral("1/0"));
    EXPECT_FALSE(c.Riporta());
    EXPECT_TRUE(c.ValoreRiportato().isEmpty());
    EXPECT_TRUE(c.Risultato().isEmpty());
    EXPECT_EQ(c.Errore(), QStringLiteral("Error:  division by zero attempted."));
    // The text "1/0" has three characters, so position 4 is just past its end when counting from
    // 1.
    EXPECT_EQ(c.PosizioneErrore(), 4);

    // A result shown for an earlier text is never the one carried.
    c.ImpostaEspressione(QStringLiteral("2+3"));
    ASSERT_TRUE(c.Calcola());
    EXPECT_EQ(c.Risultato(), QStringLiteral("5"));
    // The text becomes 2+3*2, evaluated afresh with the usual precedence: 2 + 6 = 8. Working on
    // the displayed result 5 would give 10.
    c.AggiungiCarattere(QStringLiteral("*2"));
    ASSERT_TRUE(c.Riporta());
    EXPECT_EQ(c.ValoreRiportato(), QStringLiteral("8"));

    c.Cancella();
    EXPECT_TRUE(c.Espressione().isEmpty());
    EXPECT_TRUE(c.Risultato().isEmpty());
    EXPECT_FALSE(c.Riporta());  // nothing typed: nothing carried
}

TEST(Calcolatrice, SenzaFinestraNienteDaRiportare)
{
    // With no window functions installed the two calls differ: OpenCalcForm empties its output,
    // while InputQueryForm returns false and leaves the caller's value alone.
    ImpostaFinestreCalcolatrice({});
    QString risultato = QStringLiteral("x");
    OpenCalcForm(QStringLiteral("5"), true, risultato);
    EXPECT_TRUE(risultato.isEmpty());
    QString valore = QStringLiteral("v");
    EXPECT_FALSE(InputQueryForm(QStringLiteral("T"), QStringLiteral("D"), valore));
    EXPECT_EQ(valore, QStringLiteral("v"));
}

TEST(CalcForm, RiportaIlValoreNelFormatoDelProgramma)
{
    TMessaggiScriptati host;
    InstallaFinestreCalcolatrice();
    // Queued before the modal call, because OpenCalcForm does not return until the form closes.
    // The timer fires inside the form's own event loop and plays the user.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TCalcForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Calcolatrice"));
        EXPECT_EQ(form->edtExpression->text(), QStringLiteral("12.5"));
        EXPECT_TRUE(form->BitBtn1->isVisibleTo(form));
        // The clicks append to the 12.5 already in the field, so the carried value is 12.5 * 2 =
        // 25.
        form->findChild<QPushButton *>(QStringLiteral("btnMultiply"))->click();
        form->findChild<QPushButton *>(QStringLiteral("btn2"))->click();
        form->BitBtn1->click();
    });
    QString risultato;
    OpenCalcForm(QStringLiteral("12,50"), true, risultato);
    EXPECT_EQ(risultato, QStringLiteral("25"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(CalcForm, EspressioneNonValidaMostraLErroreENonRiporta)
{
    TMessaggiScriptati host;
    InstallaFinestreCalcolatrice();
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TCalcForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        form->edtExpression->setText(QStringLiteral("7/0"));
        form->BitBtn1->click();
        // An invalid expression keeps the form open with the error in the result field. The reject
        // that follows is needed to end the modal loop and let the test go on.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->EditResult->text().startsWith(QStringLiteral("Error:  division by zero attempted.")));
        form->reject();
    });
    // Starts with text so that the empty string at the end proves the output was cleared.
    QString risultato = QStringLiteral("x");
    OpenCalcForm(QString(), true, risultato);
    EXPECT_TRUE(risultato.isEmpty());
}

TEST(CalcForm, InputQueryRestituisceIlTestoSoloConOK)
{
    InstallaFinestreCalcolatrice();
    for (const bool conferma : {true, false}) {
        QTimer::singleShot(0, [conferma] {
            auto *form = qobject_cast<TInputQueryForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Rinomina codice fiscale"));
            // The old value is fully selected when the form opens, so typing replaces it.
            EXPECT_EQ(form->Edit->selectedText(), QStringLiteral("RSSMRA"));
            form->Edit->setText(QStringLiteral("BNCLRA"));
            conferma ? form->accept() : form->reject();
        });
        QString valore = QStringLiteral("RSSMRA");
        EXPECT_EQ(InputQueryForm(QStringLiteral("Rinomina codice fiscale"), QStringLiteral("Nuovo codice fiscale"), valore),
                  conferma);
        // The edit field was changed in both rounds, so the second one shows that cancelling
        // discards the typed text.
        EXPECT_EQ(valore, conferma ? QStringLiteral("BNCLRA") : QStringLiteral("RSSMRA"));
    }
}
