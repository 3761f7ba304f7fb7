// The small windows of the masks, offscreen: the registry card by kind of subject, a code that fails
// its check, a missing card, the new-code window that keeps a wrong code, the field information
// that gives back the highlighted field's border.
#include "provamaskform.h"

#include "masks/core/anagrafica/finestreanagrafica.h"
#include "masks/ui/finestreanagraficaqt.h"
#include "masks/ui/maskctrls.h"
#include "support/attese.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs Passo on the modal window once it is shown.
void sulModale(std::function<void(QWidget *)> Passo)
{
    QTimer::singleShot(0, [Passo] {
        QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, LimiteAttesaMs);
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        Passo(w);
    });
}

QPushButton *bottone(QWidget *w, const QString &Testo)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == Testo)
            return b;
    return nullptr;
}

} // namespace

class DbFinestreAnagrafica : public TProvaMaskForm {
protected:
    void SetUp() override
    {
        TProvaMaskForm::SetUp();
        InstallaFinestreAnagrafica();
    }
    void TearDown() override
    {
        ImpostaFinestreAnagrafica({});
        TProvaMaskForm::TearDown();
    }
};

// A company's card shows the general data, the legal seat and the tax domicile; "Modifica" only
// when asked.
TEST_F(DbFinestreAnagrafica, SchedaDiUnaSocieta)
{
    QList<bool> visibili;
    bool modifica = true;
    sulModale([&](QWidget *w) {
        for (int g = 0; g < TViewAnagrafica::NumeroGruppi; ++g)
            visibili << !w->findChild<QGroupBox *>(QStringLiteral("Gruppo%1").arg(g))->isHidden();
        modifica = !bottone(w, QStringLiteral("Modifica"))->isHidden();
        bottone(w, QStringLiteral("Esci"))->click();
    });
    ViewAUFormByCF(QStringLiteral("01234567897"), false);
    EXPECT_EQ(visibili, (QList<bool>{true, false, false, true, true}));
    EXPECT_FALSE(modifica);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A code with a wrong check character asks first; No shows nothing. A missing card offers to create
// it: Si names the code for the registry mask.
TEST_F(DbFinestreAnagrafica, CodiceErratoESchedaMancante)
{
    int finestre = 0;
    ImpostaFinestreAnagrafica({[&](TViewAnagrafica &) { return ++finestre > 0; }, {}, {}, {}});
    host.Rispondi(101);  // No
    ViewAUFormByCF(QStringLiteral("RSSMRA80A01H501X"), true);
    EXPECT_EQ(finestre, 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Codice fiscale/partita iva errata\r\nVuoi continuare?"));

    host.Mostrati.clear();
    PrgConf.Temp.CFModificaAU.clear();
    host.Rispondi(100);  // Si
    ViewAUFormByCF(QStringLiteral("BNCLCU85M41F205T"), true);
    EXPECT_EQ(finestre, 0);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Scheda anagrafica non trovata...la vuoi creare?")});
    EXPECT_EQ(PrgConf.Temp.CFModificaAU, QStringLiteral("BNCLCU85M41F205T"));
    PrgConf.Temp.CFModificaAU.clear();
}

// With the check on, "Conferma" keeps the window open while the code is wrong.
TEST_F(DbFinestreAnagrafica, NuovoCodiceVerificato)
{
    bool apertaDopoErrore = false;
    sulModale([&](QWidget *w) {
        auto *form = static_cast<TNuovoCodiceForm *>(w);
        form->EditCodice()->setText(QStringLiteral("RSSMRA80A01H501X"));
        bottone(w, QStringLiteral("Conferma"))->click();
        apertaDopoErrore = w->isVisible();
        form->EditCodice()->setText(QStringLiteral("BNCLCU85M41F205T"));
        bottone(w, QStringLiteral("Conferma"))->click();
    });
    TInfoCodiceFiscale info;
    info.CodiceFiscale = QStringLiteral("VECCHIO");
    EXPECT_TRUE(InputNuovoCodice(info, true));
    EXPECT_TRUE(apertaDopoErrore);
    EXPECT_EQ(info.CodiceFiscale, QStringLiteral("BNCLCU85M41F205T"));
    EXPECT_EQ(host.Mostrati.size(), 1);

    // "Annulla" leaves the caller's data as they were
    sulModale([](QWidget *w) { bottone(w, QStringLiteral("Annulla"))->click(); });
    EXPECT_FALSE(InputNuovoCodice(info, true));
    EXPECT_EQ(info.CodiceFiscale, QStringLiteral("BNCLCU85M41F205T"));
}

// The field list of the open mask: the current field's row highlighted in red, its border given
// back when the window closes without a choice, which answers -1.
TEST_F(DbFinestreAnagrafica, InformazioniMaschera)
{
    ASSERT_TRUE(apri(IdResProva, true, [&](TMaskForm &f) {
        TMaskObj *campo = GetMaskObj(201, true);
        ASSERT_TRUE(f.SetFocusCampo(campo));
        auto *controllo = dynamic_cast<TControlloCampo *>(campo->Vista());
        ASSERT_NE(controllo, nullptr);
        const QColor prima = controllo->Bordo();
        QColor durante;
        QStringList dettagli;
        sulModale([&](QWidget *w) {
            auto *info = static_cast<TInfoMaskForm *>(w);
            // the window shows the current field's row once its own events have run
            QTest::qWaitFor([&] { return controllo->Bordo() == QColor(255, 0, 0); }, LimiteAttesaMs);
            durante = controllo->Bordo();
            dettagli = info->Memo()->toPlainText().split(u'\n');
            w->close();
        });
        EXPECT_EQ(OpenInfoMaskForm(), -1);
        EXPECT_EQ(durante, QColor(255, 0, 0));
        EXPECT_EQ(controllo->Bordo(), prima);
        EXPECT_EQ(dettagli.value(0), QStringLiteral("Link anagr. unica: False"));
    }));
}

TEST(FinestreAnagrafica, NomiDeiTipi)
{
    EXPECT_EQ(NomeTipoInputInfo(8), QStringLiteral("STRINGA NUMERICA"));
    EXPECT_EQ(NomeTipoInputInfo(121), QStringLiteral("CODICEFISCALE_ANAGRAFICA_UNICA"));
    EXPECT_TRUE(NomeTipoInputInfo(17).isEmpty());
    EXPECT_EQ(TipoCampoSQLInfo(QStringLiteral("$")), QStringLiteral("decimal(6,3)"));
    EXPECT_EQ(TipoCampoSQLInfo(QStringLiteral("X")), QStringLiteral("Unknown"));
}
