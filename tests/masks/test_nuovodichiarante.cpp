// A new office adds its first declarant, offscreen with the real windows and the edition: with a
// partita IVA in the declarant box, "Nuovo dichiarante" finds no registry card, the validation asks
// to fill one, the registry mask opens on the code and is saved, the new declaration's cover page
// is saved, and the declarant box keeps the declarant whose tree of sections is open.
#include "provamaskform.h"

#include "app/archiviodichiaranti.h"

#include "masks/core/mascheraanagrafica.h"
#include "masks/core/regoleanagrafica.h"
#include "app/core/serviziquadri.h"
#include "app/ui/mainform.h"
#include "foundation/core/servizimaschere.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

class DbNuovoDichiarante : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        // an office with no card and no declaration yet
        ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from %1").arg(GetNomeTabellaRes(0))));
        ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from %1").arg(GetNomeTabellaRes(3))));
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
        InstallaMaschereAnagrafica();
        // the cover page opens as the sections frame opens it, with a module that adds nothing
        ServiziQuadri().ApriQuadro = [](int Numero) {
            return CreateMaskForm(Numero, {}, QStringLiteral("1.0"), [](quint32, int, int, THandleEventParams &) { return 0; }, {}, 0,
                                  true, false, QString(), false, 0);
        };
        m_precedente = HandleEventApp;
        ImpostaCallbackEdizione(EdizioneHandleEvent);
        HandleEventApp = CallHandleEvent;
        form = std::make_unique<TMainForm>();
        form->CaricaAlberoQuadri();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->MostraPannelloQuadri();
    }
    void TearDown() override
    {
        if (form)
            form->Sessione().RilasciaDichiarante();
        form.reset();
        HandleEventApp = m_precedente;
        ImpostaCallbackEdizione(nullptr);
        ServiziQuadri() = TServiziQuadri();
        ImpostaServiziMaschere({});
    }
    QPushButton *bottoneNuovo() const
    {
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->text().startsWith(QStringLiteral("Nuovo ")))
                return b;
        return nullptr;
    }
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    std::unique_ptr<TMainForm> form;
    THandleEventCallBack m_precedente;
};

} // namespace

TEST_F(DbNuovoDichiarante, DallaPartitaIvaAllAlberoDeiQuadri)
{
    const QString piva = QStringLiteral("12345678903");
    QList<int> aperte;
    QStringList caption;
    TModale modale(true, [&](TMaskForm &f) {
        aperte << f.CurrIdRes;
        caption << f.Stato().Caption;
        if (f.CurrIdRes == 99) {
            SetMaskObjAsString(IdAUCognome, QStringLiteral("NUOVA SOCIETA' S.N.C."), true);
            f.PremiBottoneMaskForm(BottoneSalvaEdEsci);
        } else if (f.CurrIdRes == IdResFrontespizio) {
            SetMaskObjAsString(103, QStringLiteral("NUOVA SOCIETA' S.N.C."), true);
            f.PremiBottoneMaskForm(BottoneSalvaEdEsci);
        }
    });
    host.Rispondi(100);  // Si: fill the registry card
    form->ImpostaDichiarante(piva);
    QPushButton *nuovo = bottoneNuovo();
    ASSERT_NE(nuovo, nullptr);
    nuovo->click();

    EXPECT_EQ(aperte, (QList<int>{99, IdResFrontespizio}));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("non trovato in \"Anagrafica Unica\"")));
    EXPECT_EQ(SQLGetValoreCampo(GetNomeTabellaRes(0), QStringLiteral("key1"), piva, QStringLiteral("cogn_rag_s")).toString(),
              QStringLiteral("NUOVA SOCIETA' S.N.C."));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, piva);
    EXPECT_EQ(form->TestoDichiarante(), piva);
    EXPECT_TRUE(form->TreeListQuadri()->isEnabled());
    EXPECT_GT(form->TreeListQuadri()->topLevelItemCount(), 0);
    // the declaration exists through its cover page, compiled
    EXPECT_EQ(SQLGetValoreCampo(GetNomeTabellaRes(3), QStringLiteral("key1"), piva, QStringLiteral("denominazi")).toString(),
              QStringLiteral("NUOVA SOCIETA' S.N.C."));
    EXPECT_EQ(GetStatusCompilazione(IdResFrontespizio, piva), QStringLiteral("C"));
}
