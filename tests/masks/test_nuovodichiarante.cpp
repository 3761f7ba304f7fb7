// A new office adds its first declarant, offscreen with the real windows and the edition: with a
// partita IVA in the declarant box, "Nuovo dichiarante" finds no registry card, the validation asks
// to fill one, the registry mask opens on the code and is saved, the new declaration's cover page
// is saved, and the declarant box keeps the declarant whose tree of sections is open.
#include "provamaskform.h"

#include "app/archiviodichiaranti.h"

#include "masks/core/anagrafica/anagraficacentrale.h"
#include "masks/core/anagrafica/finestreanagrafica.h"
#include "masks/core/anagrafica/mascheraanagrafica.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "masks/core/anagrafica/regoleanagrafica.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/ui/mainform.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "support/attese.h"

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
        ServiziQuadri().ApriQuadro = [](const TPrgConfCurrDich &Dichiarazione, int Numero) {
            return CreateMaskForm(Dichiarazione, Numero, {}, QStringLiteral("1.0"), [](quint32, int, int, THandleEventParams &) { return 0; }, {}, 0,
                                  true, false, QString(), false, 0);
        };
        m_precedente = HandleEventApp;
        ImpostaCallbackEdizione(EdizioneHandleEvent);
        HandleEventApp = CallHandleEvent;
        form = std::make_unique<TMainForm>();
        form->CaricaAlberoQuadri();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), LimiteAttesaMs));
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
        aperte << f.CurrIdRes();
        caption << f.Stato().Caption;
        if (f.CurrIdRes() == 99) {
            SetMaskObjAsString(IdAUCognome, QStringLiteral("NUOVA SOCIETA' S.N.C."), true);
            f.PremiBottoneMaskForm(BottoneSalvaEdEsci);
        } else if (f.CurrIdRes() == IdResFrontespizio) {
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

// "Nuovo dichiarante" with the box empty on an empty registry: the registry's new-code window opens
// at once; the code goes to its card, where the municipality code fills the seat's town and
// province, the partita IVA comes from the code and nothing typed is lost; the declaration and its
// cover page follow without leaving the flow, and the legal nature is chosen from its table.
TEST_F(DbNuovoDichiarante, NuovoDichiaranteSenzaAnagraficheFinoAlFrontespizio)
{
    const QString piva = QStringLiteral("12345678903");
    QStringList proposti;
    TFinestreAnagrafica finestre;
    finestre.NuovoCodice = [&](TNuovoCodice &n) {
        proposti << n.Testo;
        n.Testo = piva;
        return n.Conferma();
    };
    // the seat as the open cover page shows it: the declarant's card (what the printed form and the
    // cover page's registry card read)
    QStringList sedeScheda;
    bool sedeVisibile = false;
    finestre.SchedaAnagrafica = [&](TViewAnagrafica &v) {
        sedeScheda = v.Gruppi[TViewAnagrafica::SedeLegale].Valori;
        sedeVisibile = v.Gruppi[TViewAnagrafica::SedeLegale].Visibile;
        return true;
    };
    ImpostaFinestreAnagrafica(finestre);
    QList<int> aperte;
    QString natura;
    TAUdati sedeFrontespizio;
    TModale modale(true, [&](TMaskForm &f) {
        aperte << f.CurrIdRes();
        if (f.CurrIdRes() == 99) {
            SetMaskObjAsString(IdAUCognome, QStringLiteral("NUOVA SOCIETA' S.N.C."), true);
            // the seat typed first, then the municipality code: both kept
            SetMaskObjAsString(IdAUIndSede, QStringLiteral("VIA DANTE 1"), true);
            SetMaskObjAsString(IdAUCodComune, QStringLiteral("F205"), true);
            f.DoHandleEvent(MSG_ON_EXIT, IdAUCodComune);
            f.DoHandleEvent(MSG_CALCOLO);
            f.PremiBottoneMaskForm(BottoneSalvaEdEsci);
        } else if (f.CurrIdRes() == IdResFrontespizio) {
            sedeFrontespizio = GetAnagraficaUnica(PrgConf.CurrDich.CodFiscReale).Dati;
            ViewAUFormByCF(f.CurrKey1(), false);
            SetMaskObjAsString(103, QStringLiteral("NUOVA SOCIETA' S.N.C."), true);
            f.PremiBottoneMaskForm(BottoneSalvaEdEsci);
        } else if (f.CurrIdRes() == 98) {
            SetMaskObjAsString(135, QStringLiteral("24"), true);
            QString d;
            GetDescrInput(109, QStringLiteral("24"), QStringLiteral("???"), d);
            natura = d;
            f.PremiBottoneMaskForm(BottoneSalvaEdEsci);
        }
    });
    host.Rispondi(100);  // Si: fill the registry card
    form->ImpostaDichiarante(QString());
    QPushButton *nuovo = bottoneNuovo();
    ASSERT_NE(nuovo, nullptr);
    nuovo->click();

    EXPECT_EQ(proposti, QStringList{QString()});
    EXPECT_EQ(aperte, (QList<int>{99, IdResFrontespizio}));
    EXPECT_FALSE(host.Testi().contains(QStringLiteral("Nessuna anagrafica trovata")));
    EXPECT_FALSE(host.Testi().contains(QStringLiteral("Dichiarante non trovato, lo vuoi creare?")));
    const auto registro = [&](const char *colonna) {
        return SQLGetValoreCampo(GetNomeTabellaRes(0), QStringLiteral("key1"), piva, QString::fromLatin1(colonna)).toString().trimmed();
    };
    EXPECT_EQ(registro("part_iva"), piva);
    EXPECT_EQ(registro("comune_sl"), QStringLiteral("MILANO"));
    EXPECT_EQ(registro("prov_sl"), QStringLiteral("MI"));
    EXPECT_EQ(registro("ind_sl"), QStringLiteral("VIA DANTE 1"));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, piva);
    EXPECT_EQ(form->TestoDichiarante(), piva);
    EXPECT_EQ(GetStatusCompilazione(IdResFrontespizio, piva), QStringLiteral("C"));
    // the seat on the open cover page
    EXPECT_EQ(sedeFrontespizio.Cod_comune_sede_Legale.trimmed(), QStringLiteral("F205"));
    EXPECT_EQ(sedeFrontespizio.Comune_sede_Legale.trimmed(), QStringLiteral("MILANO"));
    EXPECT_EQ(sedeFrontespizio.Prov_sede_Legale.trimmed(), QStringLiteral("MI"));
    EXPECT_EQ(sedeFrontespizio.Ind_sede_Legale.trimmed(), QStringLiteral("VIA DANTE 1"));
    EXPECT_TRUE(sedeVisibile);
    EXPECT_EQ(sedeScheda.mid(1), (QStringList{QStringLiteral("MILANO"), QStringLiteral("MI"), QStringLiteral("VIA DANTE 1")}));
    // the tree shows the registry card saved and the cover page, compiled
    for (int id : {99, IdResFrontespizio}) {
        const TNodoQuadro *nodo = form->Albero().TrovaQuadro(id);
        ASSERT_NE(nodo, nullptr) << id;
        EXPECT_EQ(nodo->Icona, iqCompilato) << id;
        EXPECT_EQ(nodo->Elementi, QStringLiteral("1")) << id;
    }

    // the legal nature, on "Altri dati", has its table on a fresh installation
    aperte.clear();
    form->Sessione().ApriMaskForm(0, 98, false, false, QString());
    EXPECT_EQ(aperte, QList<int>{98});
    EXPECT_EQ(natura, QStringLiteral("Società in nome collettivo ed equiparate ai sensi dell'art. 5, comma 3, lett. b), del tuir"));
    EXPECT_EQ(SQLGetValoreCampo(GetNomeTabellaRes(500), QStringLiteral("key1"), piva, QStringLiteral("cod_nat_gi")).toString(),
              QStringLiteral("24"));
    ImpostaFinestreAnagrafica({});
}
