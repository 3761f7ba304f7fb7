// The field API on the current mask: id 15, values, ranges of ids, focus on collapsed and hidden page
// groups, the information panel, page groups and buttons, and nothing at all without a mask.
#include "provamaskform.h"

#include "masks/ui/maskform.h"
#include "masks/ui/stampamaschera.h"
#include "masks/ui/vistamaschera.h"

#include <QApplication>
#include <QTreeWidget>

// Checks the free functions that act on whatever mask is current, first with none open and then
// with one. Most tests hand a lambda to apri, which runs it with the open form, so a value written
// through the API can be compared with what the form, its state or its fields then hold. Messages
// shown to the user gather in host, and module events pass through eventi, so an empty host at the
// end of a test means that nothing was reported.
class ApiMaschera : public TProvaMaskForm {};

// The setters return nothing, so the proof that they do nothing is that they come back and that
// host is still empty at the end, although many calls ask for reporting with their true flag.
TEST_F(ApiMaschera, SenzaMascheraNienteSuccedeENienteSiSegnala)
{
    // The rest has a meaning only with no mask open, so a mask left current stops the test here.
    ASSERT_EQ(MaskFormCorrente(), nullptr);
    // Starts filled, so that the empty text expected below proves the getter cleared it rather
    // than left it alone.
    QString testo = QStringLiteral("x");
    EXPECT_EQ(GetMaskObj(201, true), nullptr);
    EXPECT_FALSE(EsisteMaskObj(201));
    EXPECT_EQ(GetIdMaskByNomeCampo(QStringLiteral("testo")), -1);
    // Without a mask the answers are fixed defaults: insertion yes, recalculation no, and further
    // down pages count as visible.
    EXPECT_TRUE(IsMaskFormInserimento());
    EXPECT_FALSE(IsMaskFormRicalcolo());
    EXPECT_EQ(ContaMaskFormAperte(), 0);
    EXPECT_EQ(GetMaskObjAsInteger(15, true), 0);
    EXPECT_EQ(GetMaskObjAsDecimale(201, true), TDecimale());
    GetMaskObjAsString(201, true, testo);
    EXPECT_TRUE(testo.isEmpty());
    SetMaskObjAsString(201, QStringLiteral("a"), true);
    SetMaskObjAsInteger(15, 3, true);
    ClearMaskObjs(1, 1000, true);
    SetFocusMaskObj(201, true);
    SetStatoSezioni({1}, true, false, false);
    EXPECT_TRUE(SezioniVisibili({1}));
    EXPECT_EQ(AddLabelSezione(1, 0, 50, QStringLiteral("x"), 8, Qt::AlignLeft, -1, 0), nullptr);
    EXPECT_EQ(AddEditButtonMaskObj(201, 0, -1, QStringLiteral("h"), true), -1);
    EXPECT_EQ(SetImageEditButtonMaskObj(201, 1, 0), -1);
    EXPECT_EQ(IndexEditButtonMaskObj(201, QStringLiteral("k")), -1);
    DisplayInfoMask(true, QStringLiteral("x"));
    VisualizzaBottoniMaskForm({BottoneSalva}, false);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(ApiMaschera, Id15EIlNumeroDellElemento)
{
    // Three elements, so that both the opening on 3 and the later move of the box to 2 name a row
    // that exists.
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(elemento(n, QString::number(n)));
    PrgConf.CurrDich.Elemento = 3;
    ASSERT_TRUE(apri(IdResElementi, false, [this](TMaskForm &f) {
        EXPECT_EQ(GetMaskObjAsInteger(15, true), 3);
        QString testo;
        GetMaskObjAsString(15, true, testo);
        EXPECT_EQ(testo, QStringLiteral("3"));
        // 15 is no field for a number: reported, 0.
        EXPECT_EQ(GetMaskObjAsDecimale(15, true), TDecimale());
        // The list holds this message alone, so the integer and text reads of 15 before it
        // reported nothing.
        EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Errore interno\r\nGetMaskObj\r\nIdentificativo campo non trovato nella res\r\n"
                                                           "IdMask: 15\r\nIdRes: 41\r\nNomeTabella: prova_elementi")});
        // Writing a number to 15 does work, unlike reading one: it lands in the selection box as
        // text, with the point of 12.5 turned into a decimal comma.
        SetMaskObjAsDecimale(15, *TDecimale::LeggiTesto(u"12.5"), true);
        EXPECT_EQ(f.Stato().EditSelezione.Testo, QStringLiteral("12,5"));
        SetMaskObjAsString(15, QStringLiteral("2"), true);
        EXPECT_EQ(GetMaskObjAsInteger(15, true), 2);
        EXPECT_FALSE(IsMaskFormInserimento());
        // The name is asked in capitals; the match ignores case.
        EXPECT_EQ(GetIdMaskByNomeCampo(QStringLiteral("INTERO")), 503);
    }));
    // In a silent run an empty box gives the element being recomputed.
    QList<int> visti;
    // Runs inside the recalculation, the one moment when IsMaskFormRicalcolo is expected to be
    // true. The box is emptied first, so the number read back cannot come from its text.
    eventi.Azione = [&visti](quint32 msg, int, int) {
        if (msg == MSG_CALCOLO) {
            SetMaskObjAsString(15, QString(), true);
            visti << GetMaskObjAsInteger(15, true);
            EXPECT_TRUE(IsMaskFormRicalcolo());
        }
    };
    ASSERT_TRUE(ricalcola(IdResElementi, {3}));
    // One entry is added per calculation event, so a list of exactly 3 also proves that the single
    // element asked for was calculated once.
    EXPECT_EQ(visti, QList<int>{3});
}

TEST_F(ApiMaschera, ValoriEIntervalliDiId)
{
    ASSERT_TRUE(apri(IdResElementi, false, [this](TMaskForm &f) {
        SetMaskObjAsString(501, QStringLiteral("uno"), true);
        SetMaskObjAsInteger(503, 7, true);
        SetMaskObjAsDecimale(502, *TDecimale::LeggiTesto(u"1234.5"), true);
        // Writing through the API marks the section as changed even though it raises no field
        // event, as the end of the test checks.
        EXPECT_TRUE(f.QuadroModificato());
        // The control shows its own format, with thousands points and two decimals: 1234.5 becomes
        // 1.234,50.
        EXPECT_EQ(GetMaskObj(502, true)->LeggiTestoControllo(), QStringLiteral("1.234,50"));
        EXPECT_EQ(GetMaskObjAsInteger(503, true), 7);
        EXPECT_EQ(GetMaskObjAsDecimale(502, true), *TDecimale::LeggiTesto(u"1234.5"));
        // A range given backwards, 503 down to 501, is empty and clears nothing, so 503 keeps its
        // 7.
        ClearMaskObjs(503, 501, true);
        EXPECT_EQ(GetMaskObjAsInteger(503, true), 7);
        // Both ends belong to the range: 503, the last id, goes back to 0.
        ClearMaskObjs(501, 503, true);
        EXPECT_EQ(GetMaskObjAsDecimale(502, true), TDecimale());
        EXPECT_EQ(GetMaskObjAsInteger(503, true), 0);
        // Ids without a field in the range are skipped quietly, or reported.
        ClearMaskObjs(512, 513, false);
        EXPECT_TRUE(host.Mostrati.isEmpty());
        ClearMaskObjs(512, 513, true);
        EXPECT_EQ(host.Mostrati.size(), 1);
        // The effect is read in two ways, on the text field 501 as read only and on the amount 502
        // as not enabled.
        AbilitaMaskObjs({501, 502}, false);
        EXPECT_TRUE(GetMaskObj(501, true)->ReadOnly());
        EXPECT_FALSE(GetMaskObj(502, true)->Enabled());
        SetVisibleMaskObjRange(501, 503, false, false);
        EXPECT_FALSE(GetMaskObj(503, true)->Visible());
        // Buttons are numbered from 0 in the order they are added to the field. The last argument
        // is the key that IndexEditButtonMaskObj looks for, ignoring case; an unknown key gives
        // -1.
        EXPECT_EQ(AddEditButtonMaskObj(504, 116, -1, QStringLiteral("Ripresa"), true, QStringLiteral("ripresa")), 0);
        EXPECT_EQ(AddEditButtonMaskObj(504, 119, -1, QStringLiteral("Elenco"), true, QStringLiteral("elenco")), 1);
        EXPECT_EQ(IndexEditButtonMaskObj(504, QStringLiteral("ELENCO")), 1);
        EXPECT_EQ(IndexEditButtonMaskObj(504, QStringLiteral("altro")), -1);
    }));
    // Values written by the API raise no field event.
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("61 501")));
}

TEST_F(ApiMaschera, PannelloInformazioniEListe)
{
    ASSERT_TRUE(apri(IdResElementi, false, [](TMaskForm &f) {
        DisplayInfoMask(true, QStringLiteral("AB - uno"));
        DisplayInfoMaskArray(false, {QStringLiteral("ABC - due"), QStringLiteral("seconda riga")});
        DisplayInfoMask(false, QStringLiteral(" B - tre"));
        // The first argument true starts the panel afresh and false appends: one row, then two,
        // then one make three.
        EXPECT_EQ(f.Stato().InfoRighe.size(), 3);
        // The search compares the code before the dash, ignoring case and leading blanks, so "b"
        // finds " B - tre" at row 2.
        FocusDisplayInfoMask(QStringLiteral("b"));
        EXPECT_EQ(f.Stato().InfoRigaFocalizzata, 2);
        // The code must match whole: "A" is only the start of "AB" and "ABC", so no row is found
        // and the focus stays on row 2.
        FocusDisplayInfoMask(QStringLiteral("A"));
        EXPECT_EQ(f.Stato().InfoRigaFocalizzata, 2);
        FocusDisplayInfoMask(QStringLiteral("abc"));
        EXPECT_EQ(f.Stato().InfoRigaFocalizzata, 1);
        // A list field: its entries in the panel, a double click writes the value.
        SetFocusMaskObj(508, true);
        EXPECT_EQ(f.Stato().InfoCaption, QStringLiteral("Doppio click per selezionare"));
        const QStringList righe = f.Stato().InfoRighe;
        ASSERT_EQ(righe.size(), GetMaskObj(508, true)->GetCountComboBox());
        f.SelezionaValoreInfo(int(righe.size()) - 1);
        // Panel rows count from 0 and list values from 1, so the last row, size - 1, corresponds
        // to value number size.
        EXPECT_EQ(GetMaskObj(508, true)->AsString(), GetMaskObj(508, true)->GetValoreComboBox(int(righe.size()), QString()));
        EXPECT_EQ(f.Stato().InfoRigaFocalizzata, -1);
    }));
}

// A list field with nothing in it has nothing to pick: the panel keeps the field's information
// until the list has its values.
TEST_F(ApiMaschera, ElencoVuotoNonInvitaAScegliere)
{
    ASSERT_TRUE(apri(IdResProva, false, [](TMaskForm &f) {
        SetFocusMaskObj(223, true);
        EXPECT_EQ(f.Stato().InfoCaption, QStringLiteral("Info"));
        AddItemComboBoxMaskObj(223, QStringLiteral("01"), QStringLiteral("uno"), true);
        // The focus leaves the field and comes back, because it is on entering the field that the
        // panel is expected to offer the new entry.
        SetFocusMaskObj(201, true);
        SetFocusMaskObj(223, true);
        EXPECT_EQ(f.Stato().InfoCaption, QStringLiteral("Doppio click per selezionare"));
        EXPECT_EQ(f.Stato().InfoRighe, QStringList{QStringLiteral("01 - uno")});
    }));
}

TEST_F(ApiMaschera, BottoniEBarre)
{
    ASSERT_TRUE(apri(IdResElementi, false, [](TMaskForm &f) {
        EXPECT_TRUE(f.Stato().Barre[BarraOperazioni]);
        // With these four buttons hidden the operations bar disappears as well, while the element
        // bar, whose buttons are untouched, stays.
        VisualizzaBottoniMaskForm({BottoneIstruzioni, BottoneStampa, BottoneCalcolatrice, BottoneCreaCF}, false);
        EXPECT_FALSE(f.Stato().Barre[BarraOperazioni]);
        EXPECT_TRUE(f.Stato().Barre[BarraElemento]);
        AbilitaBottoniMaskForm({BottoneSalva}, false);
        EXPECT_FALSE(f.Stato().Bottoni[BottoneSalva].Abilitato);
        // A disabled "Salva" saves nothing and does not complain.
        SetMaskObjAsString(501, QStringLiteral("X"), true);
        // A true result therefore does not prove that a row was written; the mode still being
        // insertion shows that nothing was.
        EXPECT_TRUE(f.Salva(false));
        EXPECT_EQ(f.EditMode(), emInserimento);
    }));
}

// The parameter goes to apri as its second argument: true opens the mask in a real window, false
// without one.
class ApiMascheraFuoco : public TProvaMaskForm, public ::testing::WithParamInterface<bool> {};

TEST_P(ApiMascheraFuoco, UnGruppoChiusoSiApreUnoNascostoNo)
{
    ASSERT_TRUE(apri(IdResElementi, GetParam(), [](TMaskForm &f) {
        // Page 2 is made visible but collapsed, and SezioniVisibili still counts it as visible:
        // collapsing is not hiding.
        SetStatoSezioni({2}, true, true, true);
        EXPECT_TRUE(SezioniVisibili({1, 2}));
        SetFocusMaskObj(511, true);
        EXPECT_EQ(f.CurrMaskObj(), GetMaskObj(511, true));
        EXPECT_FALSE(f.GetStatoPagina(2)->Collassata);
        // Without a window the view is not a TMaskFormQt, the cast gives null and only the form's
        // own state is checked.
        if (auto *w = dynamic_cast<TMaskFormQt *>(f.Vista()))
            EXPECT_TRUE(w->VistaMaschera()->WidgetCampo(511)->hasFocus());
        // The focus goes to a known field of another page first, so that the refused move to 512
        // can be recognised by 501 remaining current.
        SetFocusMaskObj(501, true);
        SetStatoSezioni({2}, false, false, true);
        EXPECT_FALSE(SezioniVisibili({1, 2}));
        SetFocusMaskObj(512, true);
        EXPECT_EQ(f.CurrMaskObj(), GetMaskObj(501, true));
        EXPECT_FALSE(f.GetStatoPagina(2)->Visibile);
        // 15 focuses the selection box.
        SetFocusMaskObj(15, true);
        EXPECT_TRUE(f.SelezioneHaFuoco());
    }));
}

// A long notice in the narrow information panel wraps at the panel's width instead of being cut
// with an ellipsis; a wider panel takes fewer lines.
TEST_F(ApiMaschera, UnaRigaLungaDelPannelloSiLeggeIntera)
{
    ASSERT_TRUE(apri(IdResElementi, true, [](TMaskForm &f) {
        auto *w = dynamic_cast<TMaskFormQt *>(f.Vista());
        ASSERT_NE(w, nullptr);
        const QString testo = QStringLiteral("Fabbricato 1: la rendita catastale non è stata rivalutata perché manca il "
                                             "codice di utilizzo del fabbricato");
        DisplayInfoMask(true, testo);
        DisplayInfoMask(false, QStringLiteral("Corta"));
        QTreeWidget *info = w->TreeListInfo();
        info->setFixedWidth(180);
        // The new width reaches the row heights only once the pending layout events have run;
        // measured earlier, the heights could be those of the old width.
        QApplication::processEvents();
        const int riga = info->fontMetrics().height();
        const int lunga = info->visualItemRect(info->topLevelItem(0)).height();
        // Heights are compared with the font's line height instead of fixed pixels, so the check
        // does not depend on the font in use.
        EXPECT_GE(lunga, 3 * riga);
        EXPECT_LT(info->visualItemRect(info->topLevelItem(1)).height(), 2 * riga);
        info->setFixedWidth(700);
        QApplication::processEvents();
        EXPECT_LT(info->visualItemRect(info->topLevelItem(0)).height(), lunga);
    }));
}

INSTANTIATE_TEST_SUITE_P(ApiMaschera, ApiMascheraFuoco, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Finestra" : "SenzaFinestra"; });

// With an export of components installed, the print hands it the control holding every page and
// the mask's texts; its failure (reported by the export itself) leaves no file and opens nothing.
TEST_F(ApiMaschera, StampaConEsportazioneInstallata)
{
    QStringList titoli;
    QString file;
    bool controlloGiusto = false;
    // The export is a global setting and this lambda holds references to the test's local
    // variables, so it must be removed before they go out of scope.
    ImpostaEsportazioneComponentePdf([&](QWidget &Componente, const TStampaMaschera &Stampa) {
        auto *w = dynamic_cast<TMaskFormQt *>(MaskFormCorrente()->Vista());
        controlloGiusto = w && &Componente == w->VistaMaschera()->LayoutSezioni();
        titoli << Stampa.Titolo;
        file = Stampa.NomeFile;
        return false;
    });
    // The result is kept and asserted only after the export is removed: an ASSERT here would leave
    // the test at once with the lambda still installed.
    const bool aperta = apri(IdResElementi, true, [](TMaskForm &f) { EXPECT_FALSE(f.PrintQuadro()); });
    ImpostaEsportazioneComponentePdf({});
    ASSERT_TRUE(aperta);
    ASSERT_EQ(titoli.size(), 1);
    EXPECT_TRUE(titoli.first().startsWith(QStringLiteral("Quadro: "))) << titoli.first().toStdString();
    EXPECT_TRUE(controlloGiusto);
    EXPECT_FALSE(file.isEmpty());
    // The export was given a file name but returned false, so no file may exist under that name.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
