// The main window offscreen: typing in the declarant box, validation by Enter, the notes saved
// when the memo is left and the "Tabella" button of a section.

#include "archiviodichiaranti.h"

#include "support/finestradbgridprova.h"
#include "support/serverhttp.h"

#include "app/core/principale/comandimain.h"
#include "app/core/principale/strumenti.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/ui/mainform.h"
#include "app/ui/mainformcornice.h"
#include "app/ui/shellqt.h"
#include "app/ui/skinqt.h"
#include "database/core/sql/campi.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "database/core/connessione/unidb.h"
#include "database/core/lock/attesalock.h"
#include "support/attese.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// The edition's callback replaced by a fake for the test, reached as the program reaches it
// (CallHandleEvent behind HandleEventApp).
class TEdizioneFinta {
public:
    explicit TEdizioneFinta(THandleEventCallBack Finta) : m_precedente(HandleEventApp)
    {
        ImpostaCallbackEdizione(std::move(Finta));
        HandleEventApp = CallHandleEvent;
    }
    ~TEdizioneFinta()
    {
        HandleEventApp = m_precedente;
        ImpostaCallbackEdizione(nullptr);
    }

private:
    THandleEventCallBack m_precedente;
};

class DbMainForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        form = std::make_unique<TMainForm>();
        form->CaricaAlberoQuadri();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), LimiteAttesaMs));
        // the sections panel, as the "Compilazione" tab opens it
        form->MostraPannelloQuadri();
    }
    void TearDown() override
    {
        if (form)
            form->Sessione().RilasciaDichiarante();
        form.reset();
    }
    QComboBox *box() const { return form->EditDichiarante(); }
    QTreeWidgetItem *itemDi(int idRes) const
    {
        QTreeWidget *albero = form->TreeListQuadri();
        for (int t = 0; t < albero->topLevelItemCount(); ++t)
            for (int c = 0; c < albero->topLevelItem(t)->childCount(); ++c)
                if (int(albero->topLevelItem(t)->child(c)->data(0, Qt::UserRole).toUInt() >> 16) == idRes)
                    return albero->topLevelItem(t)->child(c);
        return nullptr;
    }
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(DbMainForm, DigitazioneFiltraEInvioConvalida)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"R\")").arg(GetNomeTabellaRes(22), esteso)));
    ASSERT_TRUE(UpdateStatusSQ(0, esteso));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                              .arg(GetNomeTabellaRes(3), CfSocieta2)));
    form->AggiornaLookupAnagraficaDichiarante();
    auto *vista = qobject_cast<QListView *>(form->EditDichiarante()->view());
    ASSERT_NE(vista, nullptr);
    ASSERT_EQ(form->EditDichiarante()->count(), 3);
    const auto visibili = [&] {
        int n = 0;
        for (int r = 0; r < form->EditDichiarante()->count(); ++r)
            n += vista->isRowHidden(r) ? 0 : 1;
        return n;
    };
    box()->setFocus();
    // an editable box entered is painted green
    EXPECT_EQ(box()->lineEdit()->palette().color(QPalette::Base), QColor(225, 255, 196));
    // its text stays dark in every skin, dark ones included
    EXPECT_EQ(box()->lineEdit()->palette().color(QPalette::Text), QColor(Qt::black));

    // lower case becomes upper case, a forbidden character is dropped; the list keeps the rows
    // whose name contains the text
    QTest::keyClicks(box(), QStringLiteral("bianchi"));
    EXPECT_EQ(visibili(), 2);
    box()->clearEditText();
    EXPECT_EQ(visibili(), 3);
    QTest::keyClicks(box(), QStringLiteral("verdi.!?&"));
    EXPECT_EQ(form->TestoDichiarante(), QStringLiteral("VERDI"));
    EXPECT_EQ(visibili(), 1);

    // Enter with one row left takes its code and validates it
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(form->TestoDichiarante(), CfSocieta2);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta2);
    EXPECT_TRUE(form->TreeListQuadri()->hasFocus());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // the tree shows the states of the declaration validated
    form->ImpostaDichiarante(esteso);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);
    ASSERT_NE(itemDi(22), nullptr);
    EXPECT_EQ(form->Albero().TrovaQuadro(22)->Icona, iqDaRivedere);
    EXPECT_EQ(itemDi(22)->text(1), QStringLiteral("1"));
    EXPECT_TRUE(form->LabelHeader()->text().contains(esteso));

    // the group level is off in this edition
    EXPECT_FALSE(form->EditGruppo()->isEnabled());
    EXPECT_FALSE(form->EditGruppo()->isVisible());
}

TEST_F(DbMainForm, RigaComandoMostraIlDichiaranteComeInvio)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"R\")").arg(GetNomeTabellaRes(22), esteso)));
    ASSERT_TRUE(UpdateStatusSQ(0, esteso));
    form->AggiornaLookupAnagraficaDichiarante();
    // what the window shows of the declaration: every node's icon and count, the header
    const auto vista = [&] {
        QStringList v{form->LabelHeader()->text()};
        QTreeWidget *albero = form->TreeListQuadri();
        for (int t = 0; t < albero->topLevelItemCount(); ++t)
            for (int c = 0; c < albero->topLevelItem(t)->childCount(); ++c)
                v << QString::number(form->Albero().Titoli.at(t).Figli.at(c).Icona) + albero->topLevelItem(t)->child(c)->text(1);
        return v;
    };

    // "/CF=" at start-up: the code in the box, then the panel
    form->ImpostaDichiarante(esteso);
    form->ApriDichiaranteDaRigaComando();
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);
    EXPECT_EQ(form->Albero().TrovaQuadro(22)->Icona, iqDaRivedere);
    EXPECT_TRUE(form->TreeListQuadri()->hasFocus());
    const QStringList daRigaComando = vista();

    form->ChiudiDichiarante();
    form->MostraPannelloQuadri();
    form->ImpostaDichiarante(esteso);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(vista(), daRigaComando);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbMainForm, MarcatoriDegliStatiSeguonoLoStato)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    form->ImpostaDichiarante(esteso);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);
    QTreeWidgetItem *quadro = itemDi(22);
    ASSERT_NE(quadro, nullptr);
    const auto immagine = [](const QIcon &icona) { return icona.pixmap(16, 16).toImage(); };
    // the legend's markers, in the order of its states
    QList<QImage> legenda;
    for (const QLabel *l : form->findChildren<QLabel *>())
        if (!l->pixmap().isNull() && l->pixmap().size() == QSize(16, 16))
            legenda << l->pixmap().toImage();
    ASSERT_EQ(legenda.size(), int(lgNumero));
    for (int i = 0; i < lgNumero; ++i)
        for (int j = i + 1; j < lgNumero; ++j)
            EXPECT_TRUE(legenda[i] != legenda[j]) << i << " " << j;
    const QHash<int, int> voceLegenda{{iqVuoto, lgVuoti}, {iqCompilato, lgCompilati}, {iqDaRivedere, lgDaRivedere},
                                      {iqDaRicalcolare, lgDaRicalcolare}, {iqAnnoPrecedente, lgAnnoPrecedente}};

    // the same section through its states, one after the other: each shows its own marker, never
    // the one it had before
    const struct {
        const char *stato;  // the section's row, none when null
        int icona;
    } casi[] = {{"R", iqDaRivedere}, {"", iqCompilato}, {nullptr, iqVuoto}, {"R", iqDaRivedere}, {nullptr, iqVuoto}, {"", iqCompilato}};
    for (const auto &c : casi) {
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1 where key1 = ?").arg(GetNomeTabellaRes(22)), {esteso}));
        if (c.stato)
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into %1 (key1, newstatus) values (?, ?)").arg(GetNomeTabellaRes(22)),
                                        {esteso, QString::fromLatin1(c.stato)}));
        ASSERT_TRUE(UpdateStatusSQ(0, esteso));
        form->AggiornaInfoSQ();
        const TNodoQuadro *nodo = form->Albero().TrovaQuadro(22);
        ASSERT_NE(nodo, nullptr);
        EXPECT_EQ(nodo->Icona, c.icona) << c.stato;
        EXPECT_TRUE(immagine(quadro->icon(0)) == legenda[voceLegenda.value(c.icona)]) << c.stato;
        // its title shows the state of its sections as the tree holds it
        const int t = form->TreeListQuadri()->indexOfTopLevelItem(quadro->parent());
        ASSERT_GE(t, 0);
        EXPECT_TRUE(immagine(quadro->parent()->icon(0)) == legenda[voceLegenda.value(form->Albero().Titoli.at(t).Icona)]) << c.stato;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbMainForm, LasciareIlBoxConvalida)
{
    // the box as the definition and the caption give it
    EXPECT_EQ(box()->lineEdit()->maxLength(), 20);
    box()->setFocus();
    QTest::keyClicks(box(), QStringLiteral("nessuno"));
    form->TreeListQuadri()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Dichiarante non selezionato")});
    EXPECT_TRUE(box()->hasFocus());

    host.Mostrati.clear();
    form->ImpostaDichiarante(CfSocieta);
    form->TreeListQuadri()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    EXPECT_TRUE(form->TreeListQuadri()->hasFocus());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbMainForm, AppuntiSalvatiLasciandoIlMemo)
{
    form->ImpostaDichiarante(CfSocieta + QStringLiteral("_1"));
    ASSERT_TRUE(form->ConvalidaDichiarante(false, true));
    form->MemoDich()->setFocus();
    QTest::keyClicks(form->MemoDich(), QStringLiteral("Sollecitare i documenti"));
    form->TreeListQuadri()->setFocus();
    // by the real code: every declaration of the taxpayer shares them
    EXPECT_EQ(SQLGetValoreCampo(GetNomeTabellaRes(498), QStringLiteral("key1"), CfSocieta, QStringLiteral("descriz"), QString(), false)
                  .toString(),
              QStringLiteral("Sollecitare i documenti"));

    // entering the memo reads them again
    ASSERT_TRUE(SetValoreCampoChiave(GetNomeTabellaRes(498), {QStringLiteral("key1")}, {CfSocieta}, {QStringLiteral("descriz")},
                                     {QStringLiteral("Scritto da un collega")}, msModificaOAggiunta));
    form->MemoDich()->setFocus();
    EXPECT_EQ(form->MemoDich()->toPlainText(), QStringLiteral("Scritto da un collega"));
}

TEST_F(DbMainForm, BottoneTabellaApreListaElementi)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    for (int k = 1; k <= 2; ++k)
        ASSERT_TRUE(TArchivioDichiaranti::Sql(
            QStringLiteral("insert into %1 (key1, key2) values (\"%2\", %3)").arg(GetNomeTabellaRes(4), esteso).arg(k)));
    form->ImpostaDichiarante(esteso);
    int elemento = -1;
    bool pannelloNascosto = false;
    HandleEventApp = [&](quint32 m, int, int l, THandleEventParams &) {
        if (m == MSG_OPEN_MASKFORM && l == 4) {
            elemento = PrgConf.CurrDich.Elemento;
            pannelloNascosto = !form->PannelloQuadriVisibile();
        }
        return 0;
    };
    TFinestraDBGridProva picker;
    QTreeWidgetItem *rf = itemDi(4);
    ASSERT_NE(rf, nullptr);
    auto *bottone = qobject_cast<QToolButton *>(form->TreeListQuadri()->itemWidget(rf, 2));
    ASSERT_NE(bottone, nullptr);
    bottone->click();
    HandleEventApp = nullptr;
    EXPECT_EQ(picker.Aperture, 1);
    EXPECT_TRUE(picker.Caption.contains(QStringLiteral("Lista elementi")));
    EXPECT_EQ(elemento, 1);
    // the section opened with the panel hidden, which comes back afterwards
    EXPECT_TRUE(pannelloNascosto);
    EXPECT_TRUE(form->PannelloQuadriVisibile());
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);
}

TEST_F(DbMainForm, TastiDellAlbero)
{
    QTreeWidget *albero = form->TreeListQuadri();
    QTreeWidgetItem *rf = itemDi(4);
    ASSERT_NE(rf, nullptr);
    QTreeWidgetItem *titolo = rf->parent();
    titolo->setExpanded(false);
    albero->setFocus();
    albero->setCurrentItem(titolo);
    // Enter on a closed heading opens it; Left and Right close and open the node
    QTest::keyClick(albero, Qt::Key_Return);
    EXPECT_TRUE(titolo->isExpanded());
    QTest::keyClick(albero, Qt::Key_Left);
    EXPECT_FALSE(titolo->isExpanded());
    QTest::keyClick(albero, Qt::Key_Right);
    EXPECT_TRUE(titolo->isExpanded());

    // Enter on a section validates the box and opens it
    TEventiRegistrati eventi;
    form->ImpostaDichiarante(CfSocieta);
    albero->setCurrentItem(rf);
    QTest::keyClick(albero, Qt::Key_Return);
    EXPECT_EQ(eventi.Di(MSG_OPEN_MASKFORM), QList<int>{form->Albero().TrovaQuadro(4)->IdMenu()});
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    // the focus comes back to the tree after the section
    EXPECT_TRUE(albero->hasFocus());
}

TEST_F(DbMainForm, ChiudereIlDichiaranteLasciaIlCodiceNelBox)
{
    form->ImpostaDichiarante(CfSocieta);
    ASSERT_TRUE(form->ConvalidaDichiarante(true, true));
    form->ChiudiDichiarante();
    // the declarant is released, the box keeps the code for the return to "Compilazione"
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    EXPECT_EQ(form->TestoDichiarante(), CfSocieta);
    EXPECT_EQ(PrgConf.Impostazioni.ApplicazioneUtente.UltimoCF, CfSocieta);
    EXPECT_FALSE(form->PannelloQuadriVisibile());
}

TEST_F(DbMainForm, FrecceERotellinaNonConvalidano)
{
    form->AggiornaLookupAnagraficaDichiarante();
    ASSERT_EQ(box()->count(), 2);
    box()->setFocus();
    // a code typed is not completed into a row of the list
    QTest::keyClicks(box(), CfSocieta.left(5));
    EXPECT_EQ(form->TestoDichiarante(), CfSocieta.left(5));
    // Down opens the list of the matching rows and validates nothing
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    EXPECT_TRUE(box()->view()->isVisible());
    box()->hidePopup();
    for (Qt::Key tasto : {Qt::Key_PageDown, Qt::Key_PageUp})
        QTest::keyClick(box(), tasto);
    // nor does the wheel over the closed box step to another declaration
    for (int scatto : {-120, -120, 120}) {
        QWheelEvent rotella(QPointF(5, 5), box()->mapToGlobal(QPointF(5, 5)), {}, {0, scatto}, Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
        QApplication::sendEvent(box(), &rotella);
    }
    EXPECT_EQ(form->TestoDichiarante(), CfSocieta.left(5));
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());

    // a choice from the open list validates that row
    box()->showPopup();
    ASSERT_TRUE(box()->view()->isVisible());
    const QModelIndex seconda = box()->model()->index(1, 0);
    box()->view()->setCurrentIndex(seconda);
    QTest::keyClick(box()->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, box()->itemData(1).toString());
    EXPECT_EQ(form->TestoDichiarante(), box()->itemData(1).toString());
    // (offscreen, the closed list may keep the activation: the window's own focus is what counts)
    EXPECT_EQ(form->focusWidget(), form->TreeListQuadri());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbMainForm, CodiceRifiutatoNonRichiestoAdOgniUscita)
{
    // a partita IVA missing from the registry: the question is answered by closing it
    const QString sconosciuto = QStringLiteral("12345678903");
    box()->setFocus();
    QTest::keyClicks(box(), sconosciuto);
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().first().contains(QStringLiteral("non trovato in \"Anagrafica Unica\"")));
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    EXPECT_TRUE(box()->hasFocus());
    // the tree, the notes and the rest of the window are not reached with it, and nobody asks again
    for (QWidget *verso : {static_cast<QWidget *>(form->TreeListQuadri()), static_cast<QWidget *>(form->MemoDich())}) {
        verso->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(box()->hasFocus());
    }
    EXPECT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    // Enter asks again; another code is validated on leaving the box
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(host.Mostrati.size(), 2);
    form->ImpostaDichiarante(CfSocieta);
    form->TreeListQuadri()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    EXPECT_EQ(host.Mostrati.size(), 2);
}

TEST_F(DbMainForm, DichiarazioneVerificataDisabilitaLeSchede)
{
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, true, true));
    QList<int> verificata;
    TEdizioneFinta edizione([&](quint32 m, int w, int, THandleEventParams &) {
        if (m == MSG_DICHIARAZIONE_VERIFICATA)
            verificata << w;
        return 0;
    });
    TRibbon *ribbon = form->Cornice()->Ribbon();
    form->ImpostaDichiarante(CfSocieta);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    // the window saw the event on its way to the edition
    EXPECT_EQ(verificata, QList<int>{1});
    for (int id : {CMD_AU_DICHIARANTE, CMD_ALTRI_DATI_DICHIARANTE, CMD_AU_GRUPPO, CMD_ALTRI_DATI_GRUPPO})
        EXPECT_FALSE(TrovaBarItem(ribbon, id)->isEnabled()) << id;
    // a declaration not verified opens its cards again
    form->ImpostaDichiarante(CfSocieta + QStringLiteral("_1"));
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(verificata, (QList<int>{1, 0}));
    EXPECT_TRUE(TrovaBarItem(ribbon, CMD_AU_DICHIARANTE)->isEnabled());
}

TEST_F(DbMainForm, EccezioneDellEdizioneRifiutaIlDichiarante)
{
    for (quint32 evento : {quint32(MSG_BEFORE_CONVALIDA_DICHIARANTE), quint32(MSG_AFTER_CONVALIDA_DICHIARANTE)}) {
        SCOPED_TRACE(evento);
        host.Mostrati.clear();
        TEdizioneFinta edizione([evento](quint32 m, int, int, THandleEventParams &) {
            if (m == evento)
                GeneraEccezione(QStringLiteral("controllo dell'edizione fallito"));
            return 0;
        });
        form->Sessione().RilasciaDichiarante();
        form->ImpostaDichiarante(CfSocieta);
        box()->setFocus();
        QTest::keyClick(box(), Qt::Key_Return);
        // reported, and the validation refused: the box keeps the focus
        EXPECT_TRUE(host.Testi().join(u'|').contains(QStringLiteral("controllo dell'edizione fallito")))
            << host.Testi().join(u'|').toStdString();
        EXPECT_TRUE(box()->hasFocus());
        if (evento == MSG_BEFORE_CONVALIDA_DICHIARANTE)
            EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    }
}

// From the welcome page of a new start, however the declarant is opened, its sections and the
// tab of its commands are shown.
TEST_F(DbMainForm, DichiaranteApertoDallaPaginaDiBenvenuto)
{
    form.reset();
    TShellQt shell;
    ASSERT_TRUE(shell.CreaFinestraPrincipale());
    shell.MostraFinestraPrincipale();
    TMainForm *main = shell.FinestraPrincipale();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main, LimiteAttesaMs));
    auto *benvenuto = main->findChild<QAbstractButton *>(QStringLiteral("ApriCompilazione"));
    ASSERT_NE(benvenuto, nullptr);
    ASSERT_FALSE(main->PannelloQuadriVisibile());
    main->ImpostaDichiarante(CfSocieta);
    main->EditDichiarante()->setFocus();
    QTest::keyClick(main->EditDichiarante(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    EXPECT_TRUE(main->PannelloQuadriVisibile());
    EXPECT_FALSE(benvenuto->isVisible());
    EXPECT_EQ(main->Cornice()->Ribbon()->TabCorrente(), main->Cornice()->TabCompilazione());
    EXPECT_FALSE(main->Cornice()->BottoneApplicazione()->isVisible());
    EXPECT_TRUE(main->TreeListQuadri()->hasFocus());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    main->Sessione().RilasciaDichiarante();
}

// The video list comes from the publisher's site: the main window is shown without waiting for
// it, and the list's group is on "Home" once the window has been painted.
TEST_F(DbMainForm, MenuVideoLettoDopoIlPrimoDisegno)
{
    form.reset();
    TServerHttpProva server;
    QSettings impostazioni(QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
    impostazioni.setValue(QStringLiteral("Aggiornamenti/Host"), server.Url("/"));
    server.Pubblica(QUrl(UrlListaVideo()).path().toUtf8(), "[Video1]\r\ncaption=Lezione 1\r\nlink=https://video.example/v1\r\n");
    QTemporaryDir temp;
    const QString tempPrima = std::exchange(PrgConf.Dirs.Temp, temp.path() + QLatin1Char('/'));
    TShellQt shell;
    ASSERT_TRUE(shell.CreaFinestraPrincipale());
    TRibbon *ribbon = shell.FinestraPrincipale()->Cornice()->Ribbon();
    shell.AddMenuVideo();
    EXPECT_TRUE(server.Richieste.isEmpty());
    EXPECT_EQ(TrovaBarItem(ribbon, IdMenuVideo), nullptr);
    shell.MostraFinestraPrincipale();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.FinestraPrincipale(), LimiteAttesaMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return TrovaBarItem(ribbon, IdMenuVideo) != nullptr; }, LimiteAttesaMs));
    EXPECT_FALSE(server.Richieste.isEmpty());
    impostazioni.remove(QStringLiteral("Aggiornamenti/Host"));
    PrgConf.Dirs.Temp = tempPrima;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbMainForm, PrimoAvvioEAspetto)
{
    // the window as start-up shows it: maximised, on "Home", and the centre saying how to begin
    form.reset();
    TShellQt shell;
    ASSERT_TRUE(shell.CreaFinestraPrincipale());
    shell.MostraFinestraPrincipale();
    TMainForm *main = shell.FinestraPrincipale();
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    // a second start brings it forward as it was: maximised stays maximised, also from the taskbar
    shell.PortaInPrimoPiano();
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    main->showMinimized();
    shell.PortaInPrimoPiano();
    EXPECT_EQ(main->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowMaximized);
    EXPECT_EQ(main->Cornice()->Ribbon()->TabCorrente(), main->Cornice()->TabHome());
    auto *apri = main->findChild<QAbstractButton *>(QStringLiteral("ApriCompilazione"));
    ASSERT_NE(apri, nullptr);
    EXPECT_TRUE(apri->isVisible());
    EXPECT_FALSE(main->PannelloQuadriVisibile());
    apri->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->PannelloQuadriVisibile());
    EXPECT_FALSE(apri->isVisible());

    // the tree: one code per section, the accents kept, the column titles whole
    QStringList codici, testi;
    QTreeWidget *albero = main->TreeListQuadri();
    for (int t = 0; t < albero->topLevelItemCount(); ++t)
        for (int c = 0; c < albero->topLevelItem(t)->childCount(); ++c) {
            testi << albero->topLevelItem(t)->child(c)->text(0);
            codici << testi.last().section(QStringLiteral(" - "), 0, 0);
        }
    EXPECT_EQ(QSet<QString>(codici.begin(), codici.end()).size(), codici.size()) << codici.join(u' ').toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("RF - Reddito d'impresa in contabilità ordinaria")));
    const QFontMetrics fm(albero->header()->font());
    EXPECT_GE(albero->header()->sectionSize(1), fm.horizontalAdvance(QStringLiteral("Elementi")));
    // the legend shows the markers of the tree, and no image number
    for (QLabel *l : main->findChildren<QLabel *>()) {
        bool numero = false;
        l->toolTip().toInt(&numero);
        EXPECT_FALSE(numero) << l->text().toStdString();
    }
    int marcatori = 0;
    for (QLabel *l : main->findChildren<QLabel *>())
        marcatori += !l->pixmap().isNull() && l->pixmap().width() == 16;
    EXPECT_EQ(marcatori, lgNumero);

    // in a dark skin every label takes its colour from the skin and stands out from the window
    SetSkinGlb(1);
    QCoreApplication::processEvents();
    for (QLabel *l : main->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        EXPECT_TRUE(l->styleSheet().isEmpty()) << l->text().toStdString();
        const QPalette p = l->palette();
        const QColor testo = p.color(l->text().contains(QStringLiteral("<a ")) ? QPalette::Link : l->foregroundRole());
        EXPECT_GE(std::abs(testo.lightness() - p.color(QPalette::Window).lightness()), 90) << l->text().toStdString();
    }
    // the hint of the declarant box, on its own light colours
    QLineEdit *edit = main->EditDichiarante()->lineEdit();
    main->EditDichiarante()->setEditText(QString());
    edit->setFocus();
    main->MemoDich()->setFocus();
    EXPECT_GE(std::abs(edit->palette().color(QPalette::PlaceholderText).lightness() -
                       edit->palette().color(QPalette::Base).lightness()),
              90);
    SetSkinGlb(-1);
    QApplication::setPalette(PaletteSkin(QString()));
    main->Sessione().RilasciaDichiarante();
}

// A declarant created from the box goes into the drop-down as one row inserted in place: the rows,
// their codes and which are hidden are those of the list read whole.
TEST_F(DbMainForm, DichiaranteCreatoEntraNelMenuATendina)
{
    form->AggiornaLookupAnagraficaDichiarante();
    auto *vista = qobject_cast<QListView *>(box()->view());
    ASSERT_NE(vista, nullptr);
    ASSERT_EQ(box()->count(), 2);
    const auto righe = [&] {
        QStringList r;
        for (int i = 0; i < box()->count(); ++i)
            r << box()->itemText(i) + u'|' + box()->itemData(i).toString() + (vista->isRowHidden(i) ? QStringLiteral("|nascosta") : QString());
        return r;
    };
    TEdizioneFinta edizione([](quint32 m, int, int, THandleEventParams &) {
        if (m == MSG_ON_NEW_DICH)
            TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                          .arg(GetNomeTabellaRes(3), PrgConf.CurrDich.CodFiscEsteso));
        return 0;
    });
    host.Rispondi(100);  // "Dichiarante non trovato, lo vuoi creare?": Si
    form->ImpostaDichiarante(CfSocieta2);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta2);
    ASSERT_EQ(box()->count(), 3);
    EXPECT_GE(box()->findData(CfSocieta2), 0);
    EXPECT_GE(box()->findData(CfSocieta), 0);
    const QStringList incrementale = righe();
    form->AggiornaLookupAnagraficaDichiarante();
    EXPECT_EQ(incrementale, righe());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Dichiarante non trovato, lo vuoi creare?")});
}

TEST_F(DbMainForm, ElencoDeiDichiarantiLettoDopoLaFinestra)
{
    // the window built before it was shown reads its drop-down once painted
    ASSERT_TRUE(QTest::qWaitFor([&] { return box()->count() == 2; }, LimiteAttesaMs));
    const int larghezza = box()->sizeHint().width();
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                              .arg(GetNomeTabellaRes(3), CfSocieta2)));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("update %1 set cogn_rag_s = \"%3\" where key1 = \"%2\"")
                                              .arg(GetNomeTabellaRes(0), CfSocieta2, QString(50, u'V'))))
        << host.Testi().join(u'|').toStdString();
    // a window not shown reads its drop-down once painted, not while it is built
    form->hide();
    form->CaricaAlberoQuadri();
    EXPECT_EQ(box()->count(), 2);
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box()->count() == 3; }, LimiteAttesaMs));
    EXPECT_EQ(box()->itemData(box()->findData(CfSocieta2)).toString(), CfSocieta2);
    EXPECT_EQ(box()->itemText(box()->findData(CfSocieta2)), CfSocieta2 + QStringLiteral("  ") + QString(50, u'V'));
    // the box keeps its own width, whatever the names
    EXPECT_EQ(box()->sizeHint().width(), larghezza);

    // an operation on the boxes before the painting reads it at once
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(GetNomeTabellaRes(3), CfSocieta2)));
    form->hide();
    form->CaricaAlberoQuadri();
    EXPECT_EQ(box()->count(), 3);
    form->ImpostaDichiarante(CfSocieta);
    EXPECT_TRUE(form->ConvalidaDichiarante(true, false));
    EXPECT_EQ(box()->count(), 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A declarant another workstation holds is never drawn as empty sections: while its lock is
// awaited and after "Interrompi operazione", the window stands on the welcome page with the code
// in the box, whether it was typed with Enter over another declarant's sections or opened by
// "Compilazione" from the code the last session left in the box.
TEST_F(DbMainForm, DichiaranteTenutoAltroveMaiDisegnatoVuoto)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"R\")").arg(GetNomeTabellaRes(22), esteso)));
    ASSERT_TRUE(UpdateStatusSQ(0, esteso));
    const TDBParams &p = UniDB->Parametri();
    TLocks altroPC(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi")});
    ASSERT_TRUE(altroPC.ApriTabellaLocks());
    ASSERT_EQ(altroPC.StartLockShareKey(CfSocieta, InfoLockStatoQuadri, 1000), 0);
    const auto fine = qScopeGuard([] { ImpostaFinestraAttesaLock(nullptr); });
    struct TVisto {
        bool Pannello = true, Benvenuto = false;
    };
    QList<TVisto> visti;
    TMainForm *finestra = form.get();
    const auto guarda = [&](TMainForm *f) {
        ImpostaFinestraAttesaLock([&visti, f](TAttesaLock &a) {
            a.Prova();
            visti << TVisto{f->PannelloQuadriVisibile(), f->findChild<QWidget *>(QStringLiteral("Benvenuto"))->isVisible()};
            return false;  // "Interrompi operazione"
        });
    };

    // Enter in the box, over the sections of another declarant
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                              .arg(GetNomeTabellaRes(3), CfSocieta2)));
    form->ImpostaDichiarante(CfSocieta2);
    ASSERT_TRUE(form->ConvalidaDichiarante(true, true));
    ASSERT_TRUE(form->PannelloQuadriVisibile());
    guarda(finestra);
    form->ImpostaDichiarante(esteso);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(visti.size(), 1);
    EXPECT_FALSE(visti[0].Pannello);
    EXPECT_TRUE(visti[0].Benvenuto);
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    EXPECT_FALSE(form->PannelloQuadriVisibile());
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("Benvenuto"))->isVisible());
    EXPECT_EQ(form->TestoDichiarante(), esteso);
    EXPECT_TRUE(box()->hasFocus());

    // "Compilazione" from the welcome page of a new start, the box holding the last code
    form.reset();
    TShellQt shell;
    ASSERT_TRUE(shell.CreaFinestraPrincipale());
    shell.MostraFinestraPrincipale();
    TMainForm *main = shell.FinestraPrincipale();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main, LimiteAttesaMs));
    auto *benvenuto = main->findChild<QAbstractButton *>(QStringLiteral("ApriCompilazione"));
    ASSERT_NE(benvenuto, nullptr);
    main->ImpostaDichiarante(esteso);
    guarda(main);
    QTest::mouseClick(benvenuto, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visti.size() == 2; }, LimiteAttesaMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(visti[1].Pannello);
    EXPECT_TRUE(visti[1].Benvenuto);
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    EXPECT_FALSE(main->PannelloQuadriVisibile());
    EXPECT_TRUE(benvenuto->isVisible());
    EXPECT_EQ(main->TestoDichiarante(), esteso);

    // freed, the same code opens with its true state
    ImpostaFinestraAttesaLock(nullptr);
    ASSERT_TRUE(altroPC.EndLockShareKey(CfSocieta, 1000));
    main->EditDichiarante()->setFocus();
    QTest::keyClick(main->EditDichiarante(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);
    EXPECT_TRUE(main->PannelloQuadriVisibile());
    EXPECT_EQ(main->Albero().TrovaQuadro(22)->Icona, iqDaRivedere);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    main->Sessione().RilasciaDichiarante();
}
