// Every command the program answers can be reached: a ribbon item, a menu item, a button or key
// of the main window, or a node of the tree of sections sends it; the few without any say why.
// The main window is built as start-up builds it, with the edition's and the framework's ribbons.

#include "app/core/dichiarante/alberoquadri.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/core/edizione/comandicomuni.h"
#include "app/core/edizione/comandiedizione.h"
#include "app/core/edizione/edizione.h"
#include "app/core/principale/comandimain.h"
#include "app/core/principale/ribbonedizione.h"
#include "app/core/principale/strumenti.h"
#include "app/ui/mainform.h"
#include "app/ui/ribbonedizioneqt.h"
#include "app/ui/ribbonstrumenti.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/ui/principale/ribbon.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QMenu>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The commands that have a handler and no way in, each with the reason a user is given in the
// README. Nothing else may be missing, and nothing here may have gained an entry.
const struct {
    int Id;
    const char *Perche;
} senzaEntrata[] = {
    {50017, "the office's remote-control program: no setting of this system names one, so there is nothing to start"},
    {9503, "the publisher's note on Windows networks: a document of the Windows installation, not shipped here"},
    {9504, "the publisher's customer-support note: a document of the Windows installation, not shipped here"},
    {9505, "the publisher's note on Windows versions: a document of the Windows installation, not shipped here"},
    {9728, "the sending suite is a Windows automation server that does not exist here: its group stays hidden"},
    {9729, "the sending suite's login: the suite does not exist here"},
    {9730, "the sending suite's start: the suite does not exist here, its group stays hidden"},
};

// Tree ids that open nothing yet.
const struct {
    int IdMenu;
    const char *Perche;
} menuSenzaNodo[] = {
    {518, "a section announced for a later update: the tree has no node for it until it exists"},
};

// The ids sent by the items of a container, drop-down menus included; hidden items and groups send nothing.
void raccogli(const QList<QAction *> &Azioni, QSet<int> &Inviati, QList<int> &Menu)
{
    for (QAction *a : Azioni) {
        auto *item = qobject_cast<TBarItem *>(a);
        if (!item || !item->isVisible())
            continue;
        if (auto *sotto = qobject_cast<TBarSubItem *>(item)) {
            Menu << sotto->Data();
            raccogli(sotto->Menu()->actions(), Inviati, Menu);
        } else if (item->Data() != 0) {
            Inviati.insert(item->Data());
        }
    }
}

class AccessoComandi : public ::testing::Test {
protected:
    void SetUp() override
    {
        salvato = PrgConf;
        PrgConf.Dirs.Temp = temp.path() + u'/';
        // the publisher's own installation, with updates on: every conditional group is there
        PrgConf.Copyright.CompanyName = QStringLiteral("Marendil");
        PrgConf.Copyright.Azienda = QStringLiteral("Marendil S.r.l.");
        PrgConf.UpgradeInfo.Disabled = false;
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
            .setValue(QStringLiteral("Aggiornamenti/Host"), server.Url(QStringLiteral("/")));
        server.Pubblica("/dwl/video/KQW_video_" EDIZIONE_ANNO ".txt", listaVideo(IdUltimoLinkVideo - IdPrimoVideo + 1));
        THandleEventParams p;
        EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
        form = std::make_unique<TMainForm>();
        InstallaRibbonEdizione();
        EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, p);
        EdizioneHandleEvent(MSG_INIT_SQ_FORM, 0, 0, p);
        CreaRibbonStrumenti(nullptr);
        AddMenuVideo(nullptr);
    }
    void TearDown() override
    {
        form.reset();
        CostruttoreRibbon() = {};
        PrgConf = salvato;
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).remove(QStringLiteral("Aggiornamenti/Host"));
    }
    static QByteArray listaVideo(int sezioni)
    {
        QByteArray testo;
        for (int i = 1; i <= sezioni; ++i)
            testo += "[V" + QByteArray::number(i) + "]\r\ncaption=Lezione " + QByteArray::number(i) +
                     "\r\nlink=https://video.example/v" + QByteArray::number(i) + "\r\n";
        return testo;
    }
    // What the window sends: its ribbon's items, its buttons and its keys.
    QSet<int> inviati(QList<int> &menu) const
    {
        QSet<int> ids;
        TRibbon *ribbon = form->findChild<TRibbon *>();
        for (TRibbonTab *tab : ribbon->Tabs())
            for (TRibbonGruppo *g : tab->Gruppi())
                if (!g->isHidden()) {
                    QList<QAction *> azioni;
                    for (TBarItem *item : g->Items())
                        azioni << item;
                    raccogli(azioni, ids, menu);
                }
        for (QObject *o : form->findChildren<QObject *>()) {
            const QVariant id = o->property(TMainForm::ProprietaIdComando);
            if (id.isValid() && (qobject_cast<QAbstractButton *>(o) || qobject_cast<QShortcut *>(o)))
                ids.insert(id.toInt());
        }
        return ids;
    }
    TMessaggiScriptati host;
    TServerHttpProva server;
    QTemporaryDir temp;
    TPrgConf salvato;
    std::unique_ptr<TMainForm> form;
};

TEST_F(AccessoComandi, OgniComandoHaUnaViaDIngresso)
{
    QList<int> menu;
    const QSet<int> inviati = this->inviati(menu);
    QList<int> gestiti = TComandiMain::ComandiPropri() + ComandiStrumenti() + ComandiEdizione() + ComandiComuni();
    ASSERT_GT(gestiti.size(), 100);
    QSet<int> senza;
    for (const auto &s : senzaEntrata)
        senza.insert(s.Id);

    for (int id : gestiti) {
        if (senza.contains(id))
            EXPECT_FALSE(inviati.contains(id)) << id << ": has an entry now, take it out of the table";
        else if (id != IdMenuVideo)  // the drop-down of the videos, which holds them
            EXPECT_TRUE(inviati.contains(id)) << id << ": no ribbon, menu, button or key sends it";
    }
    EXPECT_TRUE(menu.contains(IdMenuVideo));
    for (const auto &s : senzaEntrata)
        EXPECT_TRUE(gestiti.contains(s.Id)) << s.Id << ": no handler, nothing to explain";
    // and nothing on the window sends an id that nobody answers
    for (int id : inviati)
        EXPECT_TRUE(gestiti.contains(id)) << id << ": sent, but no command answers it";
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(AccessoComandi, OgniQuadroHaIlSuoNodoNellAlbero)
{
    TAlberoQuadri albero;
    albero.CaricaDaIni(TMemIniFile(CartellaDatiInstallazione() + PrgConf.NomeFileSQ));
    QSet<int> nodi;
    for (const TTitoloQuadri &t : albero.Titoli)
        for (const TNodoQuadro &n : t.Figli)
            if (n.Apribile())
                nodi.insert(n.IdMenu());
    ASSERT_FALSE(nodi.isEmpty());
    QSet<int> senza;
    for (const auto &s : menuSenzaNodo)
        senza.insert(s.IdMenu);
    const QList<int> gestiti = MenuQuadri();
    for (int id : gestiti)
        EXPECT_NE(nodi.contains(id), senza.contains(id)) << id;
    for (int id : nodi)
        EXPECT_TRUE(gestiti.contains(id)) << id << ": a node of the tree that opens nothing";
}

} // namespace
