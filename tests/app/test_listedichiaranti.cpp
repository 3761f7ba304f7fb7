// The lists that fill the declarant box: declarants with their marks, the central registry and the
// recent declarants, each ending in the validation of the chosen code.

#include "archiviodichiaranti.h"

#include "app/core/listedichiaranti.h"
#include "app/core/sessionedichiarante.h"
#include "support/finestradbgridprova.h"

namespace {

class DbListeDichiaranti : public TProvaConSessione {
protected:
    void TearDown() override
    {
        TProvaConSessione::TearDown();
        HandleEventApp = nullptr;
    }
};

// Steps that keep the rows whose Codice begins with the code.
std::function<void(TDBGridForm &)> scegli(const QString &codice, const QString &colonna = QStringLiteral("Codice"))
{
    return [=](TDBGridForm &form) { form.ElaboraRicerca(colonna, codice); };
}

} // namespace

TEST_F(DbListeDichiaranti, ElencoConLeMarcheDiCompilazione)
{
    const QString tabella = GetNomeTabellaRes(3);
    ASSERT_TRUE(TArchivioDichiaranti::Sql(
        QStringLiteral("update %1 set statosq = \"VRV\", key98 = \"1\" where key1 = \"%2\"").arg(tabella, CfSocieta)));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(
        QStringLiteral("update %1 set relazsq = \"XRX\" where key1 = \"%2_1\"").arg(tabella, CfSocieta)));
    TTabellaDati dati;
    ASSERT_TRUE(LeggiElencoDichiaranti({}, dati));
    ASSERT_EQ(dati.NumeroRighe(), 2);
    const int key1 = dati.IndiceCampo(QStringLiteral("key1"));
    struct Caso {
        QString Codice, R, C, S, G;
    };
    const QList<Caso> casi = {{CfSocieta, "X", "", "X", ""}, {CfSocieta + "_1", "", "X", "", ""}};
    for (const Caso &c : casi) {
        int r = 0;
        while (r < dati.NumeroRighe() && dati.Testo(r, key1) != c.Codice)
            ++r;
        ASSERT_LT(r, dati.NumeroRighe()) << c.Codice.toStdString();
        EXPECT_EQ(dati.Testo(r, dati.IndiceCampo(QStringLiteral("R__"))), c.R);
        EXPECT_EQ(dati.Testo(r, dati.IndiceCampo(QStringLiteral("C__"))), c.C);
        EXPECT_EQ(dati.Testo(r, dati.IndiceCampo(QStringLiteral("S__"))), c.S);
        EXPECT_EQ(dati.Testo(r, dati.IndiceCampo(QStringLiteral("G__"))), c.G);
    }

    // the picker filters on the marks and validates the chosen declaration
    TFinestraDBGridProva finestra([](TDBGridForm &form) {
        EXPECT_EQ(form.FlagPresenti(), QStringLiteral("GSVRCE"));
        form.ElaboraFiltro(QStringLiteral("C"));
    });
    EXPECT_TRUE(ApriDichiarante(sessione));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta + QStringLiteral("_1"));
    EXPECT_EQ(sessione.TestoDichiarante, CfSocieta + QStringLiteral("_1"));
}

TEST_F(DbListeDichiaranti, DallAnagraficaCentraleCreaSenzaChiedere)
{
    int creazioni = 0;
    HandleEventApp = [&](quint32 m, int, int, THandleEventParams &) {
        if (m == MSG_ON_NEW_DICH) {
            ++creazioni;
            TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                          .arg(GetNomeTabellaRes(3), PrgConf.CurrDich.CodFiscEsteso));
        }
        return 0;
    };
    TFinestraDBGridProva finestra(scegli(QStringLiteral("studio"), QStringLiteral("Cognome/denominazione")));
    EXPECT_TRUE(ApriAnagraficaCentrale(sessione)) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(finestra.Colonne, QStringList({"Codice fiscale", "P.iva", "Cognome/denominazione", "Nome"}));
    EXPECT_EQ(creazioni, 1);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta2);
    EXPECT_FALSE(host.Testi().contains(QStringLiteral("Dichiarante non trovato, lo vuoi creare?")));
}

TEST_F(DbListeDichiaranti, RecentiRiapronoIlCodiceEstesoEAnnullaNonCambiaNulla)
{
    sessione.TestoDichiarante = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(sessione.ConvalidaDichiarante(false, true));
    sessione.TestoDichiarante = CfSocieta;
    ASSERT_TRUE(sessione.ConvalidaDichiarante(false, true));
    {
        // newest first; nothing chosen leaves the current declarant
        QStringList codici;
        TFinestraDBGridProva finestra([&](TDBGridForm &form) {
            for (int r : form.RigheVisibili())
                codici << form.DataSet.Testo(r, 0);
            form.ElaboraRicerca(QStringLiteral("Codice"), QStringLiteral("nessuno"));
        });
        EXPECT_FALSE(ApriDichiarantiRecenti(sessione));
        EXPECT_EQ(codici, QStringList({CfSocieta, CfSocieta + QStringLiteral("_1")}));
        EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    }
    TFinestraDBGridProva finestra(scegli(CfSocieta + QStringLiteral("_")));
    EXPECT_TRUE(ApriDichiarantiRecenti(sessione));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta + QStringLiteral("_1"));
}

TEST_F(DbListeDichiaranti, SenzaRecentiSoloIlMessaggio)
{
    TFinestraDBGridProva finestra;
    EXPECT_FALSE(ApriDichiarantiRecenti(sessione));
    EXPECT_EQ(finestra.Aperture, 0);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nessun dichiarante trovato")});
}
