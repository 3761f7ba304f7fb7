// The fixture mask built as a window and as a hidden mask from the same files: the same fields,
// and the window's controls typing into the fields. Offscreen.
#include "archiviomaschere.h"
#include "app/archiviodichiaranti.h"

#include "masks/core/definizione/definizionemaschera.h"
#include "masks/core/finestra/maschera.h"
#include "masks/core/finestra/maskform.h"
#include "masks/ui/fontmaschera.h"
#include "masks/ui/maskctrls.h"
#include "masks/ui/maskform.h"
#include "masks/ui/popupmaschera.h"
#include "masks/ui/vistamaschera.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/eccezioni.h"

#include "support/finestradbgridprova.h"
#include "support/attese.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QTableView>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iostream>

namespace {

// The window of the test: the view in a top-level widget that has the focus.
class TFinestraMaschera {
public:
    explicit TFinestraMaschera(TMaschera &m) : vista(m)
    {
        vista.resize(840, 600);
        vista.show();
        vista.activateWindow();
        QApplication::setActiveWindow(&vista);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&vista, LimiteAttesaMs));
    }
    QWidget *w(int idMask) const { return vista.WidgetCampo(idMask); }
    // Focus to the field and type, then leave it for another field.
    void digita(int idMask, const QString &testo, int poi = 201)
    {
        w(idMask)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w(idMask), testo);
        w(poi)->setFocus(Qt::TabFocusReason);
    }
    TVistaMaschera vista;
};

// The fixture mask in a view 120 high: page 1 shows, page 2 is made when it comes into view.
class TVistaBassa {
public:
    TVistaBassa()
    {
        m.Costruisci(IdResProva, false);
        vista = std::make_unique<TVistaMaschera>(m);
        vista->resize(840, 120);
        vista->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(vista.get(), LimiteAttesaMs));
    }
    TMaschera m;
    std::unique_ptr<TVistaMaschera> vista;
};

void confronta(const TMaskObj &a, const TMaskObj &b)
{
    const QString id = a.ResInfoData().Section;
    EXPECT_EQ(a.IdMask(), b.IdMask()) << id.toStdString();
    EXPECT_EQ(a.NomeCampo(), b.NomeCampo()) << id.toStdString();
    EXPECT_EQ(a.TipoInput(), b.TipoInput()) << id.toStdString();
    EXPECT_EQ(a.HaControllo(), b.HaControllo()) << id.toStdString();
    EXPECT_EQ(a.MaxLength(), b.MaxLength()) << id.toStdString();
    EXPECT_EQ(a.ResInfoData(), b.ResInfoData()) << id.toStdString();
    EXPECT_EQ(a.Sezione, b.Sezione) << id.toStdString();
    EXPECT_EQ(a.ReadOnly(), b.ReadOnly()) << id.toStdString();
    EXPECT_EQ(a.Enabled(), b.Enabled()) << id.toStdString();
    EXPECT_EQ(a.GetCountComboBox(), b.GetCountComboBox()) << id.toStdString();
    EXPECT_EQ(a.EditButtons().size(), b.EditButtons().size()) << id.toStdString();
    EXPECT_EQ(a.HaDescrizione(), b.HaDescrizione()) << id.toStdString();
    double fa = 0, fb = 0, ga = 0, gb = 0;
    int ia = 0, ib = 0, ja = 0, jb = 0;
    a.GetFloatRange(fa, ga);
    b.GetFloatRange(fb, gb);
    a.GetIntRange(ia, ja);
    b.GetIntRange(ib, jb);
    EXPECT_EQ(std::make_pair(fa, ga), std::make_pair(fb, gb)) << id.toStdString();
    EXPECT_EQ(std::make_pair(ia, ja), std::make_pair(ib, jb)) << id.toStdString();
    EXPECT_EQ(a.AsString(), b.AsString()) << id.toStdString();
}

} // namespace

TEST(FontMaschera, MisureTenuteComeQuelleDelCarattere)
{
    // Each font keeps its own measures: the same text in another size, weight or slant measures anew.
    TStileTesto grassetto, corsivo, grande;
    grassetto.Grassetto = true;
    corsivo.Corsivo = true;
    grande.Dimensione = 12;
    const QFont caratteri[] = {FontMaschera(), FontDaStile(grassetto), FontDaStile(corsivo), FontDaStile(grande)};
    const QString testi[] = {QStringLiteral("Importo del rigo 1:"), QStringLiteral("W"), QStringLiteral("   "),
                             QStringLiteral("Città e perché €"), QString()};
    for (int giro = 0; giro < 2; ++giro)
        for (const QFont &f : caratteri)
            for (const QString &t : testi) {
                SCOPED_TRACE((f.toString() + u'|' + t).toStdString());
                EXPECT_EQ(LarghezzaTesto(f, t), QFontMetrics(f).horizontalAdvance(t));
                EXPECT_EQ(ScostamentoMarcatore(f, t), ScostamentoMarcatore(QFontMetrics(f), t));
            }
    EXPECT_EQ(LarghezzaSpazio(FontDaStile(grande)), QFontMetrics(FontDaStile(grande)).horizontalAdvance(u' '));
    EXPECT_NE(LarghezzaTesto(FontMaschera(), testi[0]), LarghezzaTesto(FontDaStile(grande), testi[0]));
}

class DbVistaMaschera : public TProvaMaschere {};

TEST_F(DbVistaMaschera, FinestraEMascheraNascostaHannoGliStessiCampi)
{
    TMaschera nascosta, mostrata;
    nascosta.Costruisci(IdResProva, true);
    mostrata.Costruisci(IdResProva, false);
    TFinestraMaschera finestra(mostrata);
    ASSERT_EQ(nascosta.NumeroCampi(), mostrata.NumeroCampi());
    EXPECT_EQ(mostrata.NumeroCampi(), 39);  // 37 columns and two mask-only fields
    EXPECT_EQ(mostrata.Caption(), QStringLiteral("Maschera di prova"));

    // The same writes give the same values, and the window shows them.
    const auto scrivi = [](TMaschera &m) {
        m.GetMaskObj(201)->SetAsString(QStringLiteral("abc"));
        m.GetMaskObj(202)->SetAsFloat(1234.567);
        m.GetMaskObj(204)->SetAsFloat(234.5);
        m.GetMaskObj(207)->SetAsString(QStringLiteral("01052024"));
        m.GetMaskObj(212)->SetAsInteger(1);
        m.GetMaskObj(216)->SetAsInteger(3);
        m.GetMaskObj(260)->SetAsString(QStringLiteral("prima riga"));
        m.GetMaskObj(302)->SetAsString(QStringLiteral("LZ"));
        m.GetMaskObj(400)->SetAsString(QStringLiteral("solo"));
    };
    scrivi(nascosta);
    scrivi(mostrata);
    for (int i = 0; i < mostrata.NumeroCampi(); ++i)
        confronta(*nascosta.Campo(i), *mostrata.Campo(i));
    EXPECT_EQ(qobject_cast<QLineEdit *>(finestra.w(202))->text(), QStringLiteral("1.234,57"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(finestra.w(204))->text(), QStringLiteral("235"));
    EXPECT_TRUE(qobject_cast<QCheckBox *>(finestra.w(212))->isChecked());
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(finestra.w(260))->toPlainText(), QStringLiteral("PRIMA RIGA"));
    EXPECT_EQ(qobject_cast<QPushButton *>(finestra.w(401))->text(), QStringLiteral("Calcola"));
    auto *regione = static_cast<TMaskLineEdit *>(finestra.w(302));
    ASSERT_TRUE(regione->Descrizione());
    EXPECT_EQ(regione->Descrizione()->TestoPieno(), QStringLiteral("Lazio"));
    EXPECT_EQ(nascosta.GetMaskObj(302)->TestoDescrizione(), QStringLiteral("Lazio"));

    // Inert: no marker names it; a read gives nothing and a write is ignored.
    EXPECT_EQ(mostrata.GetMaskObj(299)->TipoInput(), 0);
    EXPECT_FALSE(finestra.w(299));
    // Help only for the window.
    EXPECT_EQ(mostrata.GetMaskObj(201)->HelpCaption, QStringLiteral("Testo libero"));
    EXPECT_EQ(mostrata.GetMaskObj(201)->HelpText, QStringLiteral("Un testo qualsiasi\r\nin maiuscolo"));
    EXPECT_TRUE(nascosta.GetMaskObj(201)->HelpCaption.isEmpty());
    EXPECT_EQ(mostrata.GetMaskObj(204)->ResInfoData().TextInfo, QStringLiteral("Importo arrotondato all'euro"));

    // Pages.
    EXPECT_EQ(finestra.vista.NumeroPagine(), 2);
    EXPECT_EQ(finestra.vista.GetGruppoPagina(1)->Caption(), QStringLiteral("Testi e numeri"));
    EXPECT_EQ(finestra.vista.GetGruppoPagina(2)->Caption(), QStringLiteral("Pagina 2"));
    EXPECT_EQ(finestra.vista.GetGruppoPagina(1)->Info().NomeFilePDFModello, QStringLiteral("istruzioni-prova.pdf"));
    EXPECT_FALSE(finestra.vista.GetPanelPagina(0));
    EXPECT_FALSE(finestra.vista.GetPanelPagina(3));
}

TEST_F(DbVistaMaschera, DisposizioneDeiControlli)
{
    TMaschera m;
    m.Costruisci(IdResProva, false);
    TFinestraMaschera finestra(m);
    TVistaMaschera &v = finestra.vista;
    // Two text-like controls on one line, each after its word; the colon is shown as a blank.
    TMaskLabel *riga = v.Etichetta(1, 1, 0);
    ASSERT_TRUE(riga);
    EXPECT_FALSE(riga->text().contains(QLatin1Char(':')));
    const QFontMetrics fm(riga->font());
    QWidget *testo = finestra.w(201), *importo = finestra.w(202);
    EXPECT_EQ(testo->width(), 10 * 7 + 6);
    EXPECT_EQ(importo->width(), 15 * 7 + 6);
    EXPECT_EQ(testo->x(), riga->x() + ScostamentoMarcatore(fm, QStringLiteral("Testo ")) - 4);
    EXPECT_EQ(testo->y(), riga->y() - 5);
    EXPECT_GT(importo->x(), testo->x() + testo->width());
    EXPECT_EQ(testo->y(), importo->y());
    // The last marker of a line gets the rest of the box.
    EXPECT_EQ(m.GetMaskObj(202)->MaxWidth,
              v.GetPanelPagina(1)->width() - 5 - ScostamentoMarcatore(fm, riga->text().left(riga->text().indexOf(QStringLiteral("Importo")) + 8)));
    EXPECT_EQ(finestra.w(213)->width(), 1 * 9 + 24);
    EXPECT_EQ(finestra.w(212)->size(), QSize(18, 18));
    EXPECT_EQ(finestra.w(260)->size(), QSize(40 * 7 + 6, 3 * 20));
    EXPECT_EQ(finestra.w(305)->width(), 3 * 7 + 6);
    // Tab order follows the layout.
    EXPECT_EQ(testo->nextInFocusChain(), importo);

    // The description label sits after the edit buttons of a lookup field.
    auto *codice = static_cast<TMaskLineEdit *>(finestra.w(300));
    ASSERT_EQ(codice->Bottoni().size(), 2);
    EXPECT_EQ(codice->Bottoni()[0]->x(), codice->x() + codice->width() + 1);
    EXPECT_EQ(codice->Descrizione()->x(), codice->Bottoni()[1]->x() + codice->Bottoni()[1]->width() + 3);
}

// A page's labels and controls are made when it comes into view; meanwhile its fields work without
// a control, and the control made later shows what they hold.
TEST_F(DbVistaMaschera, UnaPaginaSiFaQuandoSiVede)
{
    TVistaBassa bassa;
    TMaskObj *note = bassa.m.GetMaskObj(260), *libero = bassa.m.GetMaskObj(400);
    ASSERT_EQ(note->LabelLink.Pagina, 2);
    ASSERT_EQ(libero->LabelLink.Pagina, 2);
    TVistaMaschera &vista = *bassa.vista;
    EXPECT_TRUE(vista.PaginaCostruita(1));
    EXPECT_FALSE(vista.PaginaCostruita(2));
    EXPECT_FALSE(note->Vista());
    note->SetAsString(QStringLiteral("nota"));
    libero->SetVisible(false);
    vista.verticalScrollBar()->setValue(vista.verticalScrollBar()->maximum());
    EXPECT_TRUE(vista.PaginaCostruita(2));
    ASSERT_TRUE(note->Vista());
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(vista.WidgetCampo(260))->toPlainText(), QStringLiteral("NOTA"));
    EXPECT_FALSE(vista.WidgetCampo(400)->isVisible());
    EXPECT_TRUE(vista.WidgetCampo(260)->isVisible());
}

// "Sezioni" brings a page into view open, even when the user had closed it.
TEST_F(DbVistaMaschera, SezioneSceltaMostrataAperta)
{
    TVistaBassa bassa;
    TVistaMaschera &vista = *bassa.vista;
    TGruppoPagina *pagina = vista.GetGruppoPagina(2);
    ASSERT_TRUE(pagina);
    pagina->SetCollassata(true);
    vista.MostraPagina(2);
    EXPECT_FALSE(pagina->Collassata());
    EXPECT_TRUE(vista.PaginaCostruita(2));
    EXPECT_EQ(vista.verticalScrollBar()->value(), std::min(pagina->y(), vista.verticalScrollBar()->maximum()));
}

TEST_F(DbVistaMaschera, DigitareNeiControlliScriveICampi)
{
    TMaschera m;
    m.Costruisci(IdResProva, false);
    TFinestraMaschera finestra(m);
    int cambi = 0;
    m.GetMaskObj(201)->OnChange = [&](TMaskObj &) { ++cambi; };
    finestra.digita(201, QStringLiteral("abc"), 202);
    EXPECT_EQ(m.GetMaskObj(201)->AsString(), QStringLiteral("ABC"));
    EXPECT_EQ(cambi, 3);
    // Coming back with Tab selects nothing, so entering deletes nothing.
    finestra.w(201)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(m.GetMaskObj(201)->AsString(), QStringLiteral("ABC"));
    EXPECT_EQ(cambi, 3);

    finestra.digita(202, QStringLiteral("1234,5"));
    EXPECT_DOUBLE_EQ(m.GetMaskObj(202)->AsFloat(), 1234.5);
    EXPECT_EQ(qobject_cast<QLineEdit *>(finestra.w(202))->text(), QStringLiteral("1.234,50"));

    finestra.digita(208, QStringLiteral("12ab34"));
    EXPECT_EQ(m.GetMaskObj(208)->AsString(), QStringLiteral("1234"));
    finestra.digita(207, QStringLiteral("0a1022024"));
    EXPECT_EQ(m.GetMaskObj(207)->AsString(), QStringLiteral("01/02/2024"));
    finestra.digita(224, QStringLiteral("12,5"));
    EXPECT_EQ(m.GetMaskObj(224)->AsString(), QStringLiteral("125"));

    // Pasting into a digits-only field empties it when the text holds a letter.
    auto *cifre = qobject_cast<QLineEdit *>(finestra.w(208));
    cifre->setFocus();
    cifre->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12A4"));
    cifre->paste();
    EXPECT_EQ(m.GetMaskObj(208)->AsString(), QString());

    QTest::mouseClick(finestra.w(212), Qt::LeftButton);
    EXPECT_EQ(m.GetMaskObj(212)->AsString(), QStringLiteral("X"));
    finestra.w(260)->setFocus();
    QTest::keyClicks(finestra.w(260), QStringLiteral("nota"));
    EXPECT_EQ(m.GetMaskObj(260)->AsString(), QStringLiteral("NOTA"));

    // A value outside its limits with the check on: the message, and the focus stays.
    m.GetMaskObj(206)->SetAsString(QString());
    finestra.digita(206, QStringLiteral("150"));
    QCoreApplication::processEvents();  // the check that leaving the field posted
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Valore fuori dai limiti.\r\nMin: 0,00\r\nMax: 100,00"));
    EXPECT_TRUE(finestra.w(206)->hasFocus());
}

// Amounts typed the way Italians type them, key by key into the focused field, then the field left:
// each is kept as its number, or stays as typed, marked, with the reason and the focus; never emptied.
TEST_F(DbVistaMaschera, ImportiDigitatiAllItaliana)
{
    TMaschera m;
    m.Costruisci(IdResProva, false);
    TFinestraMaschera finestra(m);
    struct Caso {
        const char *Digitato;
        const char *Mostrato;  // the field's text after leaving it
        const char *Valore;    // the number kept; nullptr: refused, the text stays
    };
    const Caso casi[] = {
        {"1.000,00", "1.000,00", "1000"}, {"-1.234,5", "-1.234,50", "-1234,5"}, {"100.000,00", "100.000,00", "100000"},
        {"1000", "1.000,00", "1000"},     {"1,5", "1,50", "1,5"},              {"12.5", "12.5", nullptr},
        {"1,2,3", "1,2,3", nullptr},      {"abc", "", "0"},
    };
    TMaskObj *importo = m.GetMaskObj(203);
    auto *controllo = qobject_cast<QLineEdit *>(finestra.w(203));
    for (const Caso &c : casi) {
        const QString digitato = QString::fromUtf8(c.Digitato);
        importo->SetAsString(QString());
        host.Mostrati.clear();
        finestra.digita(203, digitato);
        QCoreApplication::processEvents();  // the check that leaving the field posted
        EXPECT_EQ(controllo->text(), QString::fromUtf8(c.Mostrato)) << c.Digitato;
        EXPECT_EQ(importo->LeggiTestoControllo(), QString::fromUtf8(c.Mostrato)) << c.Digitato;
        if (c.Valore) {
            EXPECT_EQ(importo->AsDecimale().Testo(), QString::fromUtf8(c.Valore)) << c.Digitato;
            EXPECT_TRUE(host.Mostrati.isEmpty()) << c.Digitato << ": " << host.Testi().join(u'|').toStdString();
            EXPECT_TRUE(finestra.w(201)->hasFocus()) << c.Digitato;
        } else {
            ASSERT_EQ(host.Mostrati.size(), 1) << c.Digitato;
            EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Valore non valido: \u00AB") + digitato + QStringLiteral("\u00BB")))
                << host.Testi().last().toStdString();
            EXPECT_FALSE(importo->UltimoAvviso().isEmpty()) << c.Digitato;
            EXPECT_EQ(importo->FontColor(), ColoriCampo::Negativo) << c.Digitato;
            EXPECT_TRUE(controllo->hasFocus()) << c.Digitato;
        }
    }
    // letters are refused key by key, and the user told why
    EXPECT_TRUE(importo->UltimoAvviso().startsWith(QStringLiteral("Carattere non ammesso in un numero")));

    // The keypad's point is the decimal comma.
    importo->SetAsString(QString());
    controllo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(controllo, QStringLiteral("12"));
    QTest::keyClick(controllo, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(controllo, QStringLiteral("5"));
    EXPECT_EQ(controllo->text(), QStringLiteral("12,5"));
    finestra.w(201)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(importo->AsDecimale().Testo(), QStringLiteral("12,5"));
}

// Amounts the program computes (read only) read like the editable ones beside them: formatted and
// right-aligned, also while the focus passes over them; an editable amount opens for editing.
TEST_F(DbVistaMaschera, ImportiInSolaLetturaComeGliAltri)
{
    TMaschera m;
    m.Costruisci(IdResProva, false);
    TFinestraMaschera finestra(m);
    struct Caso {
        int id;
        bool solaLettura;
        double valore;
        const char *mostrato, *inModifica;
    };
    const Caso casi[] = {
        {202, false, 1234567.5, "1.234.567,50", "1234567,5"},
        {203, true, 1234567.5, "1.234.567,50", "1.234.567,50"},
        {205, true, -98765, "-98.765,00", "-98.765,00"},
        {226, true, 1234.5, "1.234,5", "1.234,5"},
    };
    const auto edit = [&](int id) { return qobject_cast<QLineEdit *>(finestra.w(id)); };
    for (const Caso &c : casi) {
        ASSERT_TRUE(edit(c.id)) << c.id;
        m.GetMaskObj(c.id)->SetReadOnly(c.solaLettura);
        m.GetMaskObj(c.id)->SetAsFloat(c.valore);
    }
    for (const Caso &c : casi) {
        EXPECT_EQ(edit(c.id)->text(), QString::fromUtf8(c.mostrato)) << c.id;
        EXPECT_TRUE(edit(c.id)->alignment() & Qt::AlignRight) << c.id;
        edit(c.id)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit(c.id)->text(), QString::fromUtf8(c.inModifica)) << c.id;
        EXPECT_EQ(bool(edit(c.id)->alignment() & Qt::AlignRight), c.solaLettura) << c.id;
        finestra.w(201)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit(c.id)->text(), QString::fromUtf8(c.mostrato)) << c.id;
        EXPECT_TRUE(edit(c.id)->alignment() & Qt::AlignRight) << c.id;
        EXPECT_DOUBLE_EQ(m.GetMaskObj(c.id)->AsFloat(), c.valore) << c.id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbVistaMaschera, TastiPopupESuggerimenti)
{
    TMaschera m;
    m.Costruisci(IdResProva, false);
    TFinestraMaschera finestra(m);
    // F8 on a date opens the calendar; Enter writes its date.
    finestra.w(207)->setFocus();
    QTest::keyClick(finestra.w(207), Qt::Key_F8);
    ASSERT_TRUE(finestra.vista.Popup()->Aperto(m.GetMaskObj(207)));
    finestra.vista.Popup()->MaskDateNavigator()->setSelectedDate(QDate(2024, 3, 15));
    auto *giorni = finestra.vista.Popup()->MaskDateNavigator()->findChild<QTableView *>();
    ASSERT_TRUE(giorni);
    QTest::keyClick(giorni, Qt::Key_Return);
    EXPECT_EQ(m.GetMaskObj(207)->AsString(), QStringLiteral("15/03/2024"));
    EXPECT_FALSE(finestra.vista.Popup()->Aperto(m.GetMaskObj(207)));

    // The list of a month field, positioned on the value; a click writes the row.
    int chiusure = 0;
    m.GetMaskObj(216)->OnCloseUp = [&](TMaskObj &) { ++chiusure; };
    m.GetMaskObj(216)->SetAsInteger(4);
    finestra.w(216)->setFocus();
    QTest::keyClick(finestra.w(216), Qt::Key_F8);
    QTreeWidget *lista = finestra.vista.Popup()->MaskTreeList();
    ASSERT_TRUE(lista->currentItem());
    EXPECT_EQ(lista->currentItem()->text(0), QStringLiteral("04"));
    EXPECT_TRUE(lista->isHeaderHidden());
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(m.GetMaskObj(216)->AsInteger(), 5);
    EXPECT_EQ(chiusure, 1);

    // F8 on a region opens the picker.
    TFinestraDBGridProva picker;
    finestra.w(302)->setFocus();
    QTest::keyClick(finestra.w(302), Qt::Key_F8);
    EXPECT_EQ(picker.Aperture, 1);
    EXPECT_TRUE(picker.Caption.contains(QStringLiteral("Regioni")));

    // The tooltip protocol: the control lets its field fill the shared record.
    UserHint = TUserHint{};
    QEvent richiesta(EventoUserHint);
    QCoreApplication::sendEvent(finestra.w(213), &richiesta);
    EXPECT_EQ(UserHint.Caption, QStringLiteral("F8 Elenco valori"));
    EXPECT_EQ(UserHint.HintInfo, QStringLiteral("M\nF"));
    // A layout label computes nothing.
    UserHint = TUserHint{};
    QCoreApplication::sendEvent(finestra.vista.Etichetta(1, 1, 0), &richiesta);
    EXPECT_TRUE(UserHint.HintInfo.isEmpty());

    // Read-only and hidden fields: the buttons follow the control, the description stays.
    auto *codice = static_cast<TMaskLineEdit *>(finestra.w(300));
    m.GetMaskObj(300)->SetReadOnly(true);
    EXPECT_TRUE(codice->isReadOnly());
    EXPECT_FALSE(codice->Bottoni()[0]->isEnabled());
    EXPECT_EQ(codice->focusPolicy(), Qt::StrongFocus);
    m.GetMaskObj(300)->SetVisible(false);
    EXPECT_FALSE(codice->isVisible());
    EXPECT_FALSE(codice->Bottoni()[1]->isVisible());
    EXPECT_TRUE(codice->Descrizione()->isVisible());
}

TEST_F(DbVistaMaschera, PianoRifattoQuandoCambianoLeDefinizioni)
{
    TMaschera prima, seconda;
    prima.Costruisci(IdResProva, false);
    seconda.Costruisci(IdResProva, true);
    // The same definitions: the plan worked out once serves both.
    EXPECT_EQ(prima.Piano().Pagine.constData(), seconda.Piano().Pagine.constData());
    ASSERT_EQ(prima.Piano().Pagine.value(0).Caption, QStringLiteral("Testi e numeri"));

    const QString mskOriginale = GetTestoFileTabella(QStringLiteral("prova-campi.msk"));
    const struct {
        const char *Cambio;
        std::function<bool()> Cambia;
        std::function<void(const TMaschera &)> Verifica;
    } casi[] = {
        {"colonna descritta di nuovo in memoria",
         [] {
             GetResInfo(IdResProva, 0)->MemIniFile().WriteString(QStringLiteral("testo"), QStringLiteral("Descrizione"),
                                                                 QStringLiteral("Testo rinnovato"));
             return true;
         },
         [](const TMaschera &m) { EXPECT_EQ(m.GetMaskObj(201)->ResInfoData().Descrizione, QStringLiteral("Testo rinnovato")); }},
        {"maschera memorizzata di nuovo",
         [&] {
             QString t = mskOriginale;
             t.replace(QStringLiteral("Titolo=Testi e numeri"), QStringLiteral("Titolo=Testi rinnovati"));
             return AggiornaFileTabella(QStringLiteral("tbl_file_msk"), QStringLiteral("prova-campi.msk"), t.toUtf8(),
                                        QStringLiteral("29991231000000"));
         },
         [](const TMaschera &m) { EXPECT_EQ(m.Piano().Pagine.value(0).Caption, QStringLiteral("Testi rinnovati")); }},
        {"altro file di maschera nominato",
         [] {
             SetFileMSKRes(IdResProva, QStringLiteral("prova-codici.msk"));
             return true;
         },
         [](const TMaschera &m) { EXPECT_EQ(m.Piano().Pagine.value(0).Caption, QStringLiteral("Codice")); }},
        {"maschera tolta dall'archivio fuori dal programma",
         [] {
             SetFileMSKRes(IdResProva, QStringLiteral("prova-campi.msk"));
             return TArchivioMaschere::sql(QStringLiteral("delete from tbl_file_msk where key1 = \"prova-campi.msk\""));
         },
         [](const TMaschera &m) { EXPECT_TRUE(m.Piano().Pagine.isEmpty()); }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Cambio);
        ASSERT_TRUE(c.Cambia());
        TMaschera m;
        m.Costruisci(IdResProva, false);
        c.Verifica(m);
    }
}

TEST_F(DbVistaMaschera, DefinizioniRotte)
{
    // A mask file that the store does not hold: no pages, every field inert, no crash.
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("delete from tbl_file_msk where key1 = \"prova-campi.msk\"")));
    TMaschera vuota;
    vuota.Costruisci(IdResProva, false);
    EXPECT_TRUE(vuota.Piano().Pagine.isEmpty());
    EXPECT_EQ(vuota.GetMaskObj(201)->TipoInput(), 0);
    TVistaMaschera vista(vuota);
    EXPECT_EQ(vista.NumeroPagine(), 0);

    // Damaged texts are read as far as they go.
    TDefinizioneMaschera msk;
    msk.CaricaTesto(QString::fromLatin1("\0\x01[Pagina 1\n]]\n###\n\xff\xfe:::\n[#\n=\n", 30));
    EXPECT_NO_THROW(CostruisciPiano(1, QString(), {}, msk, QString()));
    // An IdRes without definition is an error, not a crash.
    TMaschera senza;
    EXPECT_THROW(senza.Costruisci(999, false), EEccezione);
}

// The caption of a layout label goes when every field whose marker it holds is hidden (by the
// module, or before its page was made), and comes back with one of them.
TEST_F(DbVistaMaschera, UnaDidascaliaSenzaCampiVisibiliSiNasconde)
{
    TVistaBassa bassa;
    TMaschera &m = bassa.m;
    TVistaMaschera &vista = *bassa.vista;
    ASSERT_FALSE(vista.PaginaCostruita(2));
    m.GetMaskObj(400)->SetVisible(false);
    m.GetMaskObj(401)->SetVisible(false);
    const auto nascondi = [&m](int IdMask, bool Nascosto) {
        return [&m, IdMask, Nascosto] { m.GetMaskObj(IdMask)->SetVisible(!Nascosto); };
    };
    const struct {
        const char *Passo;
        std::function<void()> Fai;
        int IdMask;  // the field whose label is looked at
        bool Visibile;
    } casi[] = {
        {"uno dei due campi nascosto", nascondi(202, true), 201, true},
        {"tutti e due nascosti", nascondi(201, true), 202, false},
        {"uno mostrato di nuovo", nascondi(202, false), 201, true},
        {"nascosti prima che la pagina fosse fatta", [&] { vista.CostruisciPagina(2); }, 400, false},
        {"mostrato dopo", nascondi(401, false), 401, true},
    };
    ASSERT_EQ(vista.Controllo(m.GetMaskObj(201))->Etichetta, vista.Controllo(m.GetMaskObj(202))->Etichetta);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Passo);
        c.Fai();
        const TControlloCampo *controllo = vista.Controllo(m.GetMaskObj(c.IdMask));
        ASSERT_TRUE(controllo && controllo->Etichetta);
        EXPECT_EQ(controllo->Etichetta->isVisibleTo(controllo->Widget()->parentWidget()), c.Visibile);
    }
}

namespace {

class MaschereSulloSchermo : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("REDDITI_TEST_SCHERMO"))
            GTEST_SKIP() << "solo nel processo con lo schermo dato da MaschereSuPiuSchermi";
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    }
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
};

// Where a control lies whole: inside its page, and inside what the page area's scroll bars reach.
QStringList fuoriPagina(const TVistaMaschera &Vista, const TMaskObj &Campo, const TControlloCampo &Controllo)
{
    QStringList fuori;
    QList<QWidget *> parti{Controllo.Widget()};
    for (QToolButton *b : Controllo.Bottoni())
        parti << b;
    const QWidget *pagine = Vista.LayoutSezioni();
    const QRect portata(0, 0, Vista.viewport()->width() + Vista.horizontalScrollBar()->maximum(),
                        Vista.viewport()->height() + Vista.verticalScrollBar()->maximum());
    for (const QWidget *w : parti) {
        const QRect r = w->geometry();
        if (!w->parentWidget()->rect().contains(r))
            fuori << QStringLiteral("%1 fuori dalla pagina").arg(Campo.NomeCampo());
        else if (!portata.contains(QRect(w->mapTo(pagine, QPoint()), r.size())))
            fuori << QStringLiteral("%1 oltre le barre di scorrimento").arg(Campo.NomeCampo());
    }
    return fuori;
}

} // namespace

// Every mask of the edition's definition set in its window on the screen of the process (started by
// the test below with the screen of each case): the window inside the screen, every field's control
// and its buttons whole inside its page and within what scrolling reaches, and Tab from the first
// field through to the last, each field shown whole in the page area when it takes the focus.
TEST_F(MaschereSulloSchermo, OgniCampoSiVedeInteroESiRaggiungeConTab)
{
    const QScreen *schermo = QGuiApplication::primaryScreen();
    ASSERT_TRUE(schermo);
    const QRect libero = schermo->availableGeometry();
    // what the test that moves this one to other screens reads
    std::cout << "schermo " << schermo->geometry().width() << 'x' << schermo->geometry().height() << ' '
              << qRound(schermo->logicalDotsPerInchY()) << " dpi" << std::endl;
    int maschere = 0;
    for (int idRes = 0; idRes < NumeroResInfo(); ++idRes) {
        if (!EsisteResInfo(idRes) || GetResInfo(idRes, 1)->GetFileMSK().isEmpty())
            continue;
        ++maschere;
        TMaskForm form(IsTabellaElementi(idRes) ? tqElementi : tqSingolo);
        form.SetCurrIdRes(idRes);
        form.SetCurrNomeTabella(GetNomeTabellaRes(idRes));
        form.SetHandleEvent([](quint32, int, int, THandleEventParams &) { return 0; });
        form.CostruisciMaschera();
        auto vista = std::make_unique<TMaskFormQt>(form);
        TMaskFormQt *finestra = vista.get();
        form.ImpostaVista(std::move(vista));
        form.SetCurrKey1(CfSocieta);
        form.Start(QString(), false);
        finestra->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(finestra, LimiteAttesaMs));
        const QString nome = QStringLiteral("%1 %2").arg(idRes).arg(form.Maschera().Caption());
        SCOPED_TRACE(nome.toStdString());
        const QRect cornice = finestra->frameGeometry();
        EXPECT_TRUE(libero.contains(cornice))
            << cornice.x() << ',' << cornice.y() << ' ' << cornice.width() << 'x' << cornice.height();
        TVistaMaschera *pagine = finestra->VistaMaschera();
        pagine->CostruisciTutte();
        QStringList fuori;
        QList<TMaskObj *> campi;
        for (TMaskObj *c : form.Maschera().CampiInOrdine())
            if (const TControlloCampo *controllo = pagine->Controllo(c)) {
                fuori << fuoriPagina(*pagine, *c, *controllo);
                if (c->TipoInput() != 0 && c->Visible() && c->Enabled())
                    campi << c;
            }
        EXPECT_TRUE(fuori.isEmpty()) << fuori.join(u'|').toStdString();
        ASSERT_FALSE(campi.isEmpty());
        // Tab from the first field: the next one each time, the one focused whole in the page area,
        // and the page area on the screen.
        const QRect area(pagine->viewport()->mapToGlobal(QPoint()), pagine->viewport()->size());
        EXPECT_TRUE(libero.contains(area));
        ASSERT_TRUE(form.SetFocusCampo(campi.first()));
        QStringList nonRaggiunti, nonInteri;
        for (int i = 0; i < campi.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            TMaskObj *qui = nullptr;
            if (form.DoveFuoco(&qui) != TDoveFuoco::Campo || qui != campi[i]) {
                nonRaggiunti << campi[i]->NomeCampo();
                break;
            }
            const QWidget *w = pagine->WidgetCampo(qui->IdMask());
            const QRect r(w->mapTo(pagine->viewport(), QPoint()), w->size());
            if (!pagine->viewport()->rect().contains(r))
                nonInteri << QStringLiteral("%1 a %2,%3 largo %4").arg(qui->NomeCampo()).arg(r.x()).arg(r.y()).arg(r.width());
        }
        EXPECT_TRUE(nonRaggiunti.isEmpty()) << nonRaggiunti.join(u'|').toStdString();
        EXPECT_TRUE(nonInteri.isEmpty()) << nonInteri.join(u'|').toStdString();
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        form.ChiudiMaskForm(mrCancel);
    }
    EXPECT_GT(maschere, 30);
}

// The same on the screens of an office: 1280x800 and larger, with the default font and a larger
// one (fonts at 120 dpi, or the whole desktop scaled by 125 %, which leaves 1024x640 to lay out).
// Each runs in a process of its own, whose screen is given at its start.
TEST(MaschereSuPiuSchermi, OgniCampoSiVedeInteroESiRaggiungeConTab)
{
    const struct {
        const char *Caso;
        int Larghezza, Altezza, Dpi, DpiBase;
        const char *Atteso;  // the screen as the program sees it
    } casi[] = {
        {"1280x800", 1280, 800, 96, 96, "schermo 1280x800 96 dpi"},
        {"1280x800 con caratteri grandi", 1280, 800, 120, 120, "schermo 1280x800 120 dpi"},
        {"1280x800 ingrandito del 125%", 1280, 800, 120, 96, "schermo 1024x640 96 dpi"},
        {"1920x1080", 1920, 1080, 96, 96, "schermo 1920x1080 96 dpi"},
    };
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        const QString configurazione = cartella.filePath(QString::number(&c - casi) + QStringLiteral(".json"));
        QFile f(configurazione);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens": [{"name": "schermo", "x": 0, "y": 0, "width": %1, "height": %2, )"
                               R"("logicalDpi": %3, "logicalBaseDpi": %4}]})")
                    .arg(c.Larghezza)
                    .arg(c.Altezza)
                    .arg(c.Dpi)
                    .arg(c.DpiBase)
                    .toUtf8());
        f.close();
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + configurazione);
        ambiente.insert(QStringLiteral("REDDITI_TEST_BACKEND"), QStringLiteral("sqlite"));
        ambiente.insert(QStringLiteral("REDDITI_TEST_SCHERMO"), QStringLiteral("1"));
        // the whole test in the process, not the part of a shard
        ambiente.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        ambiente.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MaschereSulloSchermo.*")});
        ASSERT_TRUE(p.waitForFinished(LimiteAttesaMs));
        const QString uscita = QString::fromLocal8Bit(p.readAll());
        EXPECT_TRUE(uscita.contains(QString::fromLatin1(c.Atteso))) << uscita.left(400).toStdString();
        const bool passato = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(passato && uscita.contains(QStringLiteral("[  PASSED  ] 1 test"))) << uscita.toStdString();
    }
}
