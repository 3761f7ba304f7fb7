// "Passaggio F24" of a declaration whose instalment options have no plan, followed as the user
// follows its message: refused with the debts and the place of the plan, nothing passed; the plan
// typed in that field of the section's window; then the same pass goes through. Both backends.

#include "f24/archiviof24prova.h"

#include "f24/core/passaggiof24.h"

#include "app/core/servizi/registroquadri.h"
#include "app/core/servizi/servizif24.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/campi.h"
#include "f24/core/preparazionef24.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/logform.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/modalemaskform.h"
#include "masks/ui/vistamaschera.h"
#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/distintequadri.h"
#include "sections/core/quadri/quadrorate.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// The log window without a screen: runs its callback and keeps the lines.
class TLogPassaggio : public TInterfacciaFinestre {
public:
    void MostraLogForm(TLogForm &Form) override
    {
        Form.Esegui();
        Log = Form.Log;
    }
    QStringList Log;
};

// The edition's tables beside the F24 archive, a debt of 500 in RX and instalment options saved
// without a plan (flag 0), as a declaration brought over from elsewhere has them.
class DbPassaggioF24Finestra : public TProvaArchivioF24 {
protected:
    void SetUp() override
    {
        TProvaArchivioF24::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(CreaTabelleDiPartenza(false)) << host.Testi().join(u'|').toStdString();
        PrgConf.CurrDich.CodFiscReale = CfSocieta;
        PrgConf.CurrDich.CodFiscEsteso = CfSocieta;
        PrgConf.ShowProgressMaskForm = false;
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
        Tributo("1100", "1", "0000", "0", "E");
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(0), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")},
                                      {CfSocieta, QStringLiteral("ALFA SNC")}));
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_region")},
                                      {CfSocieta, QStringLiteral("08")}));
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(3), {QStringLiteral("key1"), QStringLiteral("denominazi")},
                                      {CfSocieta, QStringLiteral("ALFA SNC")}));
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(QuadroRX), {QStringLiteral("key1"), QStringLiteral("rx001001")}, {CfSocieta, 500.0}));
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(QuadroRateizzazione),
                                      {QStringLiteral("key1"), QStringLiteral("flag"), QStringLiteral("nratemax"), QStringLiteral("nrate")},
                                      {CfSocieta, 0, 0, 1}));
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from ") + TabellaPianiRate(), {}));
        ASSERT_TRUE(InsertValoreCampo(TabellaPianiRate(), {QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("numerorate")},
                                      {QStringLiteral("1"), QStringLiteral("Versamento dal 30/06"), 1}));
        InstallaQuadri();
        InstallaServiziF24();
        ImpostaInterfacciaFinestre(&finestre);
    }
    void TearDown() override
    {
        ImpostaInterfacciaFinestre(nullptr);
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        ServiziF24() = {};
        ServiziDistinte() = {};
        PrgConf.CurrDich = {};
    }
    // "Passaggio F24" as the command runs it, on the declaration held by this workstation.
    bool Passa()
    {
        finestre.Log.clear();
        if (!StartLock(CfSocieta, ltKey, QString()))
            return false;
        const bool esito = ServiziF24().EseguiPassaggioDatiF24(PrgConf.CurrDich);
        EndLock(CfSocieta, ltKey);
        return esito;
    }
    static QStringList Debiti()
    {
        return RigheQuery(QStringLiteral("select cod_trib_, flagrate, impostadeb from %1").arg(T(IdResDebitiF24)));
    }
    TLogPassaggio finestre;
};

} // namespace

TEST_F(DbPassaggioF24Finestra, SenzaPianoRifiutatoFinoAlPianoDigitatoNelQuadroRAT)
{
    // refused: the debts named, the section and the field of the plan, the log says so, nothing passed
    EXPECT_FALSE(Passa());
    const QStringList messaggi = host.Testi();
    ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("• RX01 Imposta sostitutiva di cui al quadro RT - sez. I, II e VI - 1100 - € 500,00")))
        << messaggi[0].toStdString();
    EXPECT_TRUE(messaggi[0].contains(
        QStringLiteral("Scegliere il piano nel quadro \"RAT - Rateizzazione delle imposte\", campo \"Codice del piano\"")))
        << messaggi[0].toStdString();
    EXPECT_TRUE(finestre.Log.contains(QStringLiteral("Passaggio dati non eseguito: manca il piano di rateizzazione dei debiti.")))
        << finestre.Log.join(u'|').toStdString();
    EXPECT_FALSE(finestre.Log.join(u'\n').contains(QStringLiteral("Passaggio dati terminato"))) << finestre.Log.join(u'|').toStdString();
    EXPECT_EQ(Debiti(), QStringList());
    host.Mostrati.clear();

    // where the message says: the section's window shows the field by that name; the plan is typed there
    bool etichetta = false;
    TModale modale(true, [&etichetta](TMaskForm &f) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        const int pagina = GetMaskObj(102, true)->LabelLink.Pagina;
        vista->CostruisciPagina(pagina);
        for (const QLabel *l : vista->GetPanelPagina(pagina)->findChildren<QLabel *>())
            etichetta = etichetta || l->text().contains(QStringLiteral("Codice del piano"));
        QWidget *codice = vista->WidgetCampo(102);
        ASSERT_TRUE(codice);
        codice->setFocus(Qt::TabFocusReason);
        if (auto *riga = qobject_cast<QLineEdit *>(codice))
            riga->clear();
        QTest::keyClicks(codice, QStringLiteral("1"));
        vista->WidgetCampo(105)->setFocus(Qt::TabFocusReason);  // leaving the code looks the plan up
        EXPECT_EQ(GetMaskObj(103, true)->AsString().trimmed(), QStringLiteral("VERSAMENTO DAL 30/06"));
        EXPECT_TRUE(f.Salva(false));
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroRateizzazione));
    EXPECT_TRUE(etichetta);
    EXPECT_EQ(host.Testi(), QStringList());

    // the same pass, now with the plan: the debt reaches the archive and the log says the pass ended
    EXPECT_TRUE(Passa()) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(Debiti(), QStringList{QStringLiteral("1100|1|500")});
    EXPECT_TRUE(finestre.Log.join(u'\n').contains(QStringLiteral("Passaggio dati terminato"))) << finestre.Log.join(u'|').toStdString();
    EXPECT_EQ(host.Testi(), QStringList());
}
