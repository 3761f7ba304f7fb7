// The whole filing cycle on the real modules, offscreen: a new declaration made through the
// declarant session and its cover-page mask, RF, "Ricalcolo", the verified flag, the supply file
// built and checked by a stand-in control program, handed to the sending suite's stand-in, whose
// receipt is imported and writes the protocol on the cover page.

#include "invio.h"
#include "ricevutediprova.h"

#include "app/core/dichiarante/sessionedichiarante.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/vistamaskform.h"
#include "sections/core/moduli/cornicequadri.h"
#include "telematic/core/fornitura/intermediario.h"
#include "telematic/core/invio/ricevuteentratel.h"
#include "telematic/core/registro/registrotelematici.h"

class DbCicloTelematico : public TProvaTelematico {
protected:
    void SetUp() override
    {
        TProvaTelematico::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallaQuadri();
        PrgConf.ShowProgressMaskForm = false;
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
        ambiente = std::make_unique<TAmbienteTelematico>(CfSocieta);
        cartelle = std::make_unique<TCartelleInvio>(*ambiente);
    }
    void TearDown() override
    {
        ImpostaServiziFinestraMaskForm(precedenti);
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        cartelle.reset();
        ambiente.reset();
        TProvaTelematico::TearDown();
    }
    QStringList Errori() const
    {
        QStringList e;
        for (const TRichiestaDialogo &r : host.Mostrati)
            if (r.Icona == TIconaDialogo::Errore)
                e << r.Contenuto;
        return e;
    }
    std::unique_ptr<TAmbienteTelematico> ambiente;
    std::unique_ptr<TCartelleInvio> cartelle;
    TServiziFinestraMaskForm precedenti = ServiziFinestraMaskForm();
};

TEST_F(DbCicloTelematico, DalNuovoDichiaranteAlProtocollo)
{
    // a taxpayer with a registry card and no declaration yet
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    TServiziFinestraMaskForm servizi = precedenti;
    int maschere = 0;
    servizi.ModaleSenzaFinestra = [&maschere](TMaskForm &f) {
        ++maschere;
        EXPECT_EQ(f.CurrIdRes(), 3);
        SetMaskObjAsString(130, QStringLiteral("1"), true);
        EXPECT_TRUE(f.Salva(true));
    };
    ImpostaServiziFinestraMaskForm(servizi);
    PrgConf.CurrDich = {};
    TSessioneDichiarante sessione;
    sessione.AggiornaLookupAnagraficaDichiarante();
    sessione.TestoDichiarante = CfSocieta;
    const THandleEventCallBack prima = HandleEventApp;
    HandleEventApp = EdizioneHandleEvent;
    host.Rispondi(100);  // "Dichiarante non trovato, lo vuoi creare?"
    const bool convalidato = sessione.ConvalidaDichiarante(false, true);
    HandleEventApp = prima;
    ASSERT_TRUE(convalidato) << host.Testi().join(u'\n').toStdString();
    EXPECT_EQ(maschere, 1);
    ASSERT_EQ(RigheQuery(QStringLiteral("select key1 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)).size(), 1);

    // the cover page's data, the partners and RF's income; then "Ricalcolo" and the verified flag
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    // RF as its calculation leaves it: the profit down to the income after the adjustments (RF63), which
    // is the income (RF66)
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, rf_118, rf_1160, rf_162, rf_1170, f43_2) values (\"%2\", 30000, 30000, 30000, 30000, 30000)")
                        .arg(NomeTabellaDaIdRes(QuadroRF), CfSocieta)));
    ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'\n').toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select rn_102 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(QuadroRN), CfSocieta)).value(0).toDouble(),
              30000.0);
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, true, true));
    sessione.RilasciaDichiarante();

    // the supply file: built, checked by the stand-in control, handed to the suite
    auto suite = std::make_shared<TSuiteDiProva>(ambiente->Percorso(QStringLiteral("suite/")));
    ImpostaSuiteInvio(suite);
    auto credenziali = std::make_shared<TCredenzialiDiProva>();
    credenziali->Valori[QStringLiteral("mario")] = {QStringLiteral("utente"), QStringLiteral("segreta")};
    ImpostaArchivioCredenziali(credenziali);
    QStringList controllati;
    ImpostaPeerFornitura({[&controllati](const QString &file, const QString &) {
                              controllati << QFileInfo(file).fileName();
                              const QStringList record = RecordDelFile(file);
                              return record.size() >= 3 && Campo(record[1], 2, 16).trimmed() == CfSocieta ? 1 : 0;
                          },
                          {}});
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    const QString nome = NomeFileTelematicoProposto(QDate::currentDate(), 1, QStringLiteral("KQW"));
    host.Mostrati.clear();
    host.Script.clear();
    host.Rispondi(0);                  // the rules of the choice
    host.Rispondi(100, false, nome);   // the proposed name
    host.Rispondi(101);                // "Trevano Velmora Suite"
    createlematicoKQW();
    EXPECT_TRUE(Errori().isEmpty()) << Errori().join(u'\n').toStdString();
    EXPECT_EQ(controllati, QStringList{nome});
    EXPECT_TRUE(QFile::exists(PrgConf.Dirs.Telematici + nome));
    EXPECT_TRUE(suite->Chiamate.contains(QStringLiteral("Importa ") + nome)) << suite->Chiamate.join(u'|').toStdString();

    // the receipts: the suite drops the Agency's receipt of the file, the import writes the protocol
    // (the file dated in the filing season, before its sending: the test runs on any day)
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set dtcreazion = \"01/04/" EDIZIONE_ANNO "\" where nomefile = \"%2\"")
                        .arg(NomeTabellaDaIdRes(IdResRegistroTelematici), nome)));
    suite->Scarico = [&nome] {
        const QString cartella = CartellaRicevuteSuite();
        ASSERT_TRUE(QDir().mkpath(cartella));
        const QString ricevuta = cartella + QStringLiteral("ricevuta.rel");
        ASSERT_TRUE(ScriviRicevuta(ricevuta, 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0402", "0930", {{'R', CfSocieta.toLatin1(), "Rossi"}}));
        QFile f(ricevuta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(523);
        f.write(nome.toLatin1().leftJustified(50, ' '));
    };
    PrelevaRicevute();
    EXPECT_TRUE(Errori().isEmpty()) << Errori().join(u'\n').toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key99 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)),
              QStringList{QStringLiteral("25031212345678101 - 000001  DEL: 02/04/" EDIZIONE_ANNO "-09:30")});
    EXPECT_EQ(RigheQuery(QStringLiteral("select stato, protocollo from %1 where nomefile = \"%2\"")
                             .arg(NomeTabellaDaIdRes(IdResRegistroTelematici), nome)),
              QStringList{QStringLiteral("FILE ACCOLTO|25031212345678901")});
}
