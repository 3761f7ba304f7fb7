// The lists that fill the declarant box: declarants with their marks, the central registry and the
// recent declarants, each ending in the validation of the chosen code.

#include "archiviodichiaranti.h"

#include "app/core/dichiarante/listedichiaranti.h"
#include "app/core/dichiarante/sessionedichiarante.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "support/finestradbgridprova.h"

namespace {

// The tests drive the lists through TFinestraDBGridProva, whose steps act on the picker in place
// of the user; the session then validates the chosen code, and the results are read from
// PrgConf.CurrDich. HandleEventApp is global and some tests give it a lambda that refers to their
// own variables, so it is cleared after each test.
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
    // The capture copies both strings: the parameters are references, possibly to temporaries, and
    // the function runs only later, when the list opens.
    return [=](TDBGridForm &form) { form.ElaboraRicerca(colonna, codice); };
}

} // namespace

TEST_F(DbListeDichiaranti, ElencoConLeMarcheDiCompilazione)
{
    const QString tabella = GetNomeTabellaRes(3);
    // The two declarations are given different marks, so that each one can be told apart by them:
    // the first must show R and S, the extended code only C.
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
        // The row is looked up by its key, so the test does not depend on the order of the list.
        // If the code is missing, r ends equal to the row count and the assertion stops before a
        // read past the end.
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
        // Only the extended code bears the C mark, so the filter leaves a single row and that is
        // the declaration opened.
        form.ElaboraFiltro(QStringLiteral("C"));
    });
    EXPECT_TRUE(ApriDichiarante(sessione));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta + QStringLiteral("_1"));
    EXPECT_EQ(sessione.TestoDichiarante, CfSocieta + QStringLiteral("_1"));
}

TEST_F(DbListeDichiaranti, DallAnagraficaCentraleCreaSenzaChiedere)
{
    int creazioni = 0;
    // The handler plays the application's part in creating a declaration: it writes the row for
    // the code that is current at that moment, and counts the calls to show that the creation runs
    // just once.
    HandleEventApp = [&](quint32 m, int, int, THandleEventParams &) {
        if (m == MSG_ON_NEW_DICH) {
            ++creazioni;
            TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                          .arg(GetNomeTabellaRes(3), PrgConf.CurrDich.CodFiscEsteso));
        }
        return 0;
    };
    // The search is on the name, in lower case, and not on the default code column. The card it
    // finds has no declaration yet, which is what sets off the creation.
    TFinestraDBGridProva finestra(scegli(QStringLiteral("studio"), QStringLiteral("Cognome/denominazione")));
    EXPECT_TRUE(ApriAnagraficaCentrale(sessione)) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(finestra.Colonne, QStringList({"Codice fiscale", "P.iva", "Cognome/denominazione", "Nome"}));
    EXPECT_EQ(creazioni, 1);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta2);
    EXPECT_FALSE(host.Testi().contains(QStringLiteral("Dichiarante non trovato, lo vuoi creare?")));
}

TEST_F(DbListeDichiaranti, RecentiRiapronoIlCodiceEstesoEAnnullaNonCambiaNulla)
{
    // The two validations build up the list of recent declarants. The extended code goes first, so
    // the plain one is the newest and also the current one.
    sessione.TestoDichiarante = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(sessione.ConvalidaDichiarante(false, true));
    sessione.TestoDichiarante = CfSocieta;
    ASSERT_TRUE(sessione.ConvalidaDichiarante(false, true));
    {
        // newest first; nothing chosen leaves the current declarant
        QStringList codici;
        TFinestraDBGridProva finestra([&](TDBGridForm &form) {
            // The codes are collected before the search, which matches no row and would leave none
            // to read.
            for (int r : form.RigheVisibili())
                codici << form.DataSet.Testo(r, 0);
            form.ElaboraRicerca(QStringLiteral("Codice"), QStringLiteral("nessuno"));
        });
        EXPECT_FALSE(ApriDichiarantiRecenti(sessione));
        EXPECT_EQ(codici, QStringList({CfSocieta, CfSocieta + QStringLiteral("_1")}));
        EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    }
    // The underscore matters: the plain code is the beginning of both entries, so searching for it
    // alone would not single out the extended one.
    TFinestraDBGridProva finestra(scegli(CfSocieta + QStringLiteral("_")));
    EXPECT_TRUE(ApriDichiarantiRecenti(sessione));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta + QStringLiteral("_1"));
}

TEST_F(DbListeDichiaranti, SenzaRecentiSoloIlMessaggio)
{
    TFinestraDBGridProva finestra;
    EXPECT_FALSE(ApriDichiarantiRecenti(sessione));
    // The list is not opened empty: the message replaces it.
    EXPECT_EQ(finestra.Aperture, 0);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nessun dichiarante trovato")});
}

// "Nuovo dichiarante" where the list has nothing to choose: on an empty registry, or with a name in
// the box that no card bears, the registry's new-code window opens at once; its code goes on to
// the card and to a declaration created without the second question. Cancel changes nothing.
TEST_F(DbListeDichiaranti, SenzaAnagraficheIlNuovoCodiceSubito)
{
    // The check digit of this code is right (25 + 22 = 47, so 3), so it can pass as a new
    // declarant.
    const QString nuovo = QStringLiteral("12345678903");
    struct {
        bool RegistroVuoto;
        const char *TestoBox;
        // Text in the box is proposed in the new-code window only if it is a code; a name gives an
        // empty proposal.
        const char *CodiceProposto;
        bool Annulla;
    } casi[] = {
        {true, "", "", false},
        {false, "Società che non c'è", "", false},
        {false, "12345678903", "12345678903", false},
        {true, "", "", true},
    };
    for (const auto &caso : casi) {
        const QString registro = GetNomeTabellaRes(0);
        // Every case ends with the same code, so the card and the declaration left by the case
        // before must go, or the code would no longer be new.
        ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(registro, nuovo)));
        ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(GetNomeTabellaRes(3), nuovo)));
        if (caso.RegistroVuoto)
            ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from ") + registro));
        // The declarant of the previous case is still current. Without this reset the cancelled
        // case could not check that no declarant is set.
        sessione.RilasciaDichiarante();
        sessione.AzzeraDichiarante();
        sessione.TestoDichiarante = QString::fromUtf8(caso.TestoBox);
        QStringList proposti, passi;
        TServiziMaschere servizi;
        // The code goes both ways: it comes in as the proposal and goes out as the user's entry.
        // It is filled in even when the answer is 0, so the test also shows that a cancelled entry
        // is ignored.
        servizi.InputNuovoCodice = [&](TInfoCodiceFiscale &info) {
            proposti << info.CodiceFiscale;
            info.CodiceFiscale = nuovo;
            return caso.Annulla ? 0 : 1;
        };
        // the card: name, legal nature and seat saved for the code given
        servizi.ApriMaskAnagraficaDichiarante = [&](const TPrgConfCurrDich &d) {
            // The card and the cover page write to the same list, so their order can be checked
            // along with their codes.
            passi << QStringLiteral("scheda ") + d.CodFiscReale;
            return TArchivioDichiaranti::Sql(
                QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values (\"%2\", \"%2\", \"Nuova S.n.c.\", \"\")")
                    .arg(registro, d.CodFiscReale));
        };
        ImpostaServiziMaschere(servizi);
        HandleEventApp = [&](quint32 m, int, int, THandleEventParams &) {
            if (m == MSG_ON_NEW_DICH) {
                passi << QStringLiteral("frontespizio ") + PrgConf.CurrDich.CodFiscEsteso;
                TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Nuova S.n.c.\")")
                                              .arg(GetNomeTabellaRes(3), PrgConf.CurrDich.CodFiscEsteso));
            }
            return 0;
        };
        host.Mostrati.clear();
        host.Rispondi(100);  // "Continuare con la compilazione?": Si
        TFinestraDBGridProva finestra;
        const bool esito = ApriAnagraficaCentrale(sessione);
        // The services refer to variables of this loop pass, so they are removed right after the
        // call, ahead of the checks and of the continue below.
        ImpostaServiziMaschere({});
        // A cancelled case may never ask the question, and its unused answer must not be left to
        // reply to a later one.
        host.Script.clear();
        EXPECT_EQ(finestra.Aperture, 0) << caso.TestoBox;
        EXPECT_EQ(proposti, QStringList{QString::fromLatin1(caso.CodiceProposto)}) << caso.TestoBox;
        EXPECT_FALSE(host.Testi().contains(QStringLiteral("Nessuna anagrafica trovata")));
        EXPECT_FALSE(host.Testi().contains(QStringLiteral("Dichiarante non trovato, lo vuoi creare?")));
        if (caso.Annulla) {
            EXPECT_FALSE(esito);
            EXPECT_TRUE(passi.isEmpty());
            EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
            continue;
        }
        EXPECT_TRUE(esito) << caso.TestoBox << ": " << host.Testi().join(u'|').toStdString();
        // The card has to come before the cover page, and both must carry the code typed in the
        // window.
        EXPECT_EQ(passi, (QStringList{QStringLiteral("scheda ") + nuovo, QStringLiteral("frontespizio ") + nuovo})) << caso.TestoBox;
        EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, nuovo);
    }
}
