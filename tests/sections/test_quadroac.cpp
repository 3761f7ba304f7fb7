// Section AC on its two real masks: the condominium's code is required and gives the name from the
// central registry; a supplier needs its own code before the condominium's, is proposed for the
// condominium of the declarant's last supplier, and picks the condominium among the declarant's
// own only; both backends.

#include "campidiprova.h"
#include "quadriprova.h"

#include "sections/core/quadri/quadroac.h"

#include "support/finestradbgridprova.h"

namespace {

using namespace campi;

class DbQuadroAC : public TProvaQuadroDb {};

TEST_F(DbQuadroAC, CondominioConCodiceENomeDallAnagrafica)
{
    TModuloSuMaschera<TQuadroACCondominio> m(ac::Quadro::Numero);
    m.Evento(MSG_INIT_MASK_FORM);
    EXPECT_FALSE(m.Maschera.GetMaskObj(ac::CodiceFiscale.Id)->EditButtons().isEmpty());

    // without the code the save is refused, the focus on the code
    {
        TCampiDiProva campi;
        TQuadroACCondominio senzaCodice;
        senzaCodice.ImpostaCampi(&campi);
        EXPECT_EQ(senzaCodice.GestisciEvento(MSG_ON_SAVE_DB, 0, 0), 2);
        EXPECT_EQ(campi.Focus, ac::CodiceFiscale.Id);
    }
    host.Mostrati.clear();
    EXPECT_EQ(m.Evento(MSG_ON_SAVE_DB), 2);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Codice fiscale obbligatorio!!")});
    host.Mostrati.clear();

    // a code with a registry card gives the name, which is read-only
    m.Campi.SetMaskObjAsString(ac::CodiceFiscale.Id, CfSocieta2);
    m.Evento(MSG_ON_EXIT, ac::CodiceFiscale.Id);
    EXPECT_EQ(m.Testo(ac::Denominazione.Id), QStringLiteral("STUDIO VERDI S.A.S."));
    EXPECT_EQ(m.Evento(MSG_ON_ENTER, ac::Denominazione.Id), 1);
    EXPECT_EQ(m.Evento(MSG_ON_SAVE_DB), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // a wrong code is told (and the missing card, as the registry tells it); the name is left alone
    m.Campi.SetMaskObjAsString(ac::CodiceFiscale.Id, QStringLiteral("12345"));
    m.Evento(MSG_ON_EXIT, ac::CodiceFiscale.Id);
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_EQ(host.Testi().first(), QStringLiteral("Controllo codice fiscale: lunghezza errata"));
    EXPECT_EQ(m.Testo(ac::Denominazione.Id), QStringLiteral("STUDIO VERDI S.A.S."));
    host.Mostrati.clear();

    m.Evento(MSG_ON_ENTER, ac::Catasto.Id);
    m.Evento(MSG_ON_ENTER, ac::Catasto.Id);
    EXPECT_EQ(m.Codici(ac::Catasto.Id), (QStringList{QStringLiteral("T"), QStringLiteral("U")}));
    m.Evento(MSG_ON_ENTER, ac::InteroPorzione.Id);
    EXPECT_EQ(m.Voci(ac::InteroPorzione.Id)[1].second, QStringLiteral("se si tratta di porzione di immobile"));
}

// The supplier's own code is checked first: with both empty only its message is shown.
TEST_F(DbQuadroAC, FornitoreCodiceProprioPrimaDelCondominio)
{
    const struct {
        const char *Fornitore, *Condominio;
        int Risposta;
        const char *Messaggio;
        int Fuoco;
    } casi[] = {
        {"", "", 2, "Codice fiscale obbligatorio!!", 201},
        {"", "01234567897", 2, "Codice fiscale obbligatorio!!", 201},
        {"RSSMRA80A01H501U", "", 2, "Codice fiscale CONDOMINIO obbligatorio!!", 200},
        {"RSSMRA80A01H501U", "01234567897", 0, nullptr, 0},
    };
    for (const auto &c : casi) {
        host.Mostrati.clear();
        TCampiDiProva campi;
        TQuadroACFornitori m;
        m.ImpostaCampi(&campi);
        campi.Valori[acf::CodiceFiscale.Id] = QString::fromLatin1(c.Fornitore);
        campi.Valori[acf::CodiceFiscaleCondominio.Id] = QString::fromLatin1(c.Condominio);
        EXPECT_EQ(m.GestisciEvento(MSG_ON_SAVE_DB, 0, 0), c.Risposta) << c.Fornitore << "/" << c.Condominio;
        EXPECT_EQ(campi.Focus, c.Fuoco) << c.Fornitore << "/" << c.Condominio;
        if (c.Messaggio) {
            EXPECT_EQ(host.Testi(), QStringList{QString::fromLatin1(c.Messaggio)});
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        }
    }
    host.Mostrati.clear();
}

TEST_F(DbQuadroAC, NuovoFornitoreDelCondominioDellUltimo)
{
    {
        // no supplier yet: nothing proposed
        TModuloSuMaschera<TQuadroACFornitori> m(acf::Quadro::Numero);
        m.Evento(MSG_DORIPRESA);
        m.Evento(MSG_ON_ENTER, acf::CodiceFiscaleCondominio.Id);
        EXPECT_EQ(m.Testo(acf::CodiceFiscaleCondominio.Id), QString());
    }
    Semina(acf::Quadro::Numero, {{"collegam", QStringLiteral("80000000001")}, {"ac004001", CfPersona}}, 2);
    Semina(acf::Quadro::Numero, {{"collegam", QStringLiteral("80000000002")}, {"ac004001", CfPersona}}, 1);
    // another declaration's supplier is never proposed
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(acf::Quadro::Numero), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("collegam")},
                                  {CfSocieta2, 9, QStringLiteral("80000000009")}));
    TModuloSuMaschera<TQuadroACFornitori> m(acf::Quadro::Numero);
    m.Evento(MSG_DORIPRESA);
    m.Evento(MSG_ON_ENTER, acf::CodiceFiscaleCondominio.Id);
    EXPECT_EQ(m.Testo(acf::CodiceFiscaleCondominio.Id), QStringLiteral("80000000001"));  // the last by element
    // a code already there is kept
    m.Campi.SetMaskObjAsString(acf::CodiceFiscaleCondominio.Id, QStringLiteral("80000000002"));
    m.Evento(MSG_ON_ENTER, acf::CodiceFiscaleCondominio.Id);
    EXPECT_EQ(m.Testo(acf::CodiceFiscaleCondominio.Id), QStringLiteral("80000000002"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadroAC, ElencoDeiSoliCondominiDelDichiarante)
{
    Semina(ac::Quadro::Numero, {{"ac001001", QStringLiteral("80000000002")}, {"ac001002", QStringLiteral("CONDOMINIO DUE")}}, 2);
    Semina(ac::Quadro::Numero, {{"ac001001", QStringLiteral("80000000001")}, {"ac001002", QStringLiteral("CONDOMINIO UNO")}}, 1);
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(ac::Quadro::Numero),
                                  {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("ac001001")},
                                  {CfSocieta2, 1, QStringLiteral("80000000009")}));
    TModuloSuMaschera<TQuadroACFornitori> m(acf::Quadro::Numero);
    m.Evento(MSG_INIT_MASK_FORM);
    const auto &bottoni = m.Maschera.GetMaskObj(acf::CodiceFiscaleCondominio.Id)->EditButtons();
    ASSERT_EQ(bottoni.size(), 1);
    EXPECT_EQ(bottoni[0].Hint, QStringLiteral("Elenco"));
    EXPECT_EQ(bottoni[0].Key, 119);

    QStringList codici;
    TFinestraDBGridProva lista([&codici](TDBGridForm &g) {
        for (int r : g.RigheVisibili())
            codici << g.DataSet.Testo(r, 0).trimmed();
    });
    m.Evento(MSG_ON_CLICK_EDIT_BUTTON, acf::CodiceFiscaleCondominio.Id);
    EXPECT_EQ(lista.Aperture, 1);
    EXPECT_TRUE(lista.Caption.contains(QStringLiteral("Dati identificativi del condominio"))) << lista.Caption.toStdString();
    EXPECT_EQ(codici, (QStringList{QStringLiteral("80000000001"), QStringLiteral("80000000002")}));
    EXPECT_EQ(m.Testo(acf::CodiceFiscaleCondominio.Id), QStringLiteral("80000000001"));

    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // the declaration's code is a bound value: a quote in it selects nothing and breaks nothing;
    // with no condominium the list says so and the field is left alone
    codici.clear();
    m.Form.SetCurrKey1(QStringLiteral("X' OR '1'='1"));
    m.Evento(MSG_ON_CLICK_EDIT_BUTTON, acf::CodiceFiscaleCondominio.Id);
    EXPECT_TRUE(codici.isEmpty());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Tabella vuota")});
    EXPECT_EQ(m.Testo(acf::CodiceFiscaleCondominio.Id), QStringLiteral("80000000001"));
    host.Mostrati.clear();
}

} // namespace
