#include "app/archiviodichiaranti.h"
#include "database/core/definizioni/nometabellares.h"
#include "masks/core/anagrafica/anagraficacentrale.h"

class DbAnagraficaCentrale : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        const QString registro = NomeTabellaDaIdRes(0), altri = NomeTabellaDaIdRes(500);
        // A company with its legal seat and a tax domicile whose CAP and street are missing.
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set codcom = \"F205\", cap_sl = \"20121\", comune_sl = \"MILANO\", prov_sl = \"MI\", "
                                       "ind_sl = \"VIA ROMA 1\", tipo_r = \"VIA\", indirizz_r = \"ROMA\", n_civico_r = \"1\", "
                                       "codcom_df = \"L219\", comune_df = \"TORINO\", prov_df = \"TO\", telefono = \"011\" "
                                       "where key1 = \"%2\"")
                            .arg(registro, CfSocieta)));
        // A person with residence only, no partita IVA.
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome, datanascit, codcom, cap_r, comune_r, prov_r, ind_r, "
                                       "tipo_r, indirizz_r, n_civico_r, frazione_r) values (\"%2\", \"ROSSI\", \"MARIO\", \"01/01/1980\", "
                                       "\"H501\", \"00100\", \"ROMA\", \"RM\", \"VIA APPIA 5\", \"VIA\", \"APPIA\", \"5\", \"CENTRO\")")
                            .arg(registro, CfPersona)));
        // A subject kept under a "#" key, and other data for a code without registry row.
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome) values (\"#0001\", \"SENZA CODICE\", \"\")").arg(registro)));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cod_att_, cod_quadro, codcom3112) values (\"%2\", \"692000\", \"RF\", \"F205\")")
                            .arg(altri, QStringLiteral("99999999999"))));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cod_nat_gi, codcom3112, com0101ac) values (\"%2\", \"5\", \"F205\", \"L219\")")
                            .arg(altri, CfSocieta)));
    }
    static bool Sql(const QString &sql) { return TArchivioDichiaranti::Sql(sql); }

    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
};

// The fallbacks of the card, one case per row: code, found, the fields that matter.
TEST_F(DbAnagraficaCentrale, Ripieghi)
{
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    using C = QString TAUdati::*;
    struct Caso {
        QString Codice;
        bool Trovata;
        QList<std::pair<C, QString>> Campi;
    };
    const QList<Caso> casi = {
        // Company: the tax domicile takes the legal seat's CAP and street; group 1 the legal seat,
        // group 2 the completed tax domicile; the partita IVA from the 11-character key.
        {CfSocieta, true,
         {{&TAUdati::Codice_Fiscale, CfSocieta}, {&TAUdati::Part_iva, CfSocieta},
          {&TAUdati::Cap_domicilio_fiscale, QStringLiteral("20121")}, {&TAUdati::Comune_domicilio_fiscale, QStringLiteral("TORINO")},
          {&TAUdati::Ind_domicilio_fiscale, QStringLiteral("VIA ROMA 1")}, {&TAUdati::Cod_comune_gruppo_1, QStringLiteral("F205")},
          {&TAUdati::Comune_gruppo_1, QStringLiteral("MILANO")}, {&TAUdati::Cod_comune_gruppo_2, QStringLiteral("L219")},
          {&TAUdati::Cap_gruppo_2, QStringLiteral("20121")}, {&TAUdati::N_civico_gruppo_2, QStringLiteral("1")},
          {&TAUdati::Cap_residenza, QString()}, {&TAUdati::Cod_natura_giuridica, QStringLiteral("5")},
          {&TAUdati::Cod_com0101_acconto, QStringLiteral("L219")}, {&TAUdati::Telefono, QStringLiteral("011")}}},
        // Person: group 2 is the residence when no place of business is filled; a 16-character
        // key gives no partita IVA.
        {CfPersona, true,
         {{&TAUdati::Nome, QStringLiteral("MARIO")}, {&TAUdati::Datanascita, QStringLiteral("01/01/1980")},
          {&TAUdati::Part_iva, QString()}, {&TAUdati::Cap_gruppo_1, QStringLiteral("00100")},
          {&TAUdati::Cap_gruppo_2, QStringLiteral("00100")}, {&TAUdati::Comune_luogo_attivita, QStringLiteral("ROMA")},
          {&TAUdati::Frazione_gruppo_2, QStringLiteral("CENTRO")}, {&TAUdati::Cap_sede_Legale, QString()}}},
        // A "#" key: found, with no tax code.
        {QStringLiteral("#0001"), true,
         {{&TAUdati::Codice_Fiscale, QString()}, {&TAUdati::Cognome_denominazione, QStringLiteral("SENZA CODICE")},
          {&TAUdati::Part_iva, QString()}}},
        // Other data only: not found, the other data filled, the advance municipality from the balance.
        {QStringLiteral("99999999999"), false,
         {{&TAUdati::Cod_attivita, QStringLiteral("692000")}, {&TAUdati::Cod_quadro, QStringLiteral("RF")},
          {&TAUdati::Cod_com0101_acconto, QStringLiteral("F205")}, {&TAUdati::Cognome_denominazione, QString()},
          {&TAUdati::Codice_Fiscale, QString()}}},
        // An empty code: nothing.
        {QString(), false, {{&TAUdati::Codice_Fiscale, QString()}, {&TAUdati::Cod_attivita, QString()}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Codice.toStdString());
        const TSchedaAnagrafica scheda = GetAnagraficaUnica(c.Codice);
        EXPECT_EQ(scheda.Trovata, c.Trovata);
        for (const auto &[campo, valore] : c.Campi)
            EXPECT_EQ(scheda.Dati.*campo, valore);
        EXPECT_EQ(scheda.Dati._per_add0101_saldo, 0.0);
    }
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = false;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A missing card is announced unless the setting or the export switch silences it; the shared
// record takes the card, cleared first.
TEST_F(DbAnagraficaCentrale, AvvisoERecordCondiviso)
{
    ASSERT_TRUE(CaricaAUdati(CfPersona));
    EXPECT_EQ(AUdati.Cognome_denominazione, QStringLiteral("ROSSI"));
    EXPECT_FALSE(CaricaAUdati(QStringLiteral("NONESISTE80A01H501U")));
    EXPECT_TRUE(AUdati.Cognome_denominazione.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("È stata richiesta la scheda anagrafica relativa al\r\ncodice fiscale: NONESISTE80A01H501U la scheda "
                             "non è \r\npresente in Anagrafica centrale\r\n\r\n"
                             "Per inserirla: Archivi \u2192 Anagrafica unica \u2192 Inserimento Modifica.\r\n"
                             "Per disabilitare questa segnalazione: Strumenti \u2192 Impostazioni \u2192 Modifica, pagina \"Generale\", "
                             "casella \"Disabilita segnalazione scheda anagrafica mancante\"."));
    PrgConf.CommandLine.ExpoQX = true;
    EXPECT_FALSE(GetAnagraficaUnica(QStringLiteral("NONESISTE80A01H501U")).Trovata);
    PrgConf.CommandLine.ExpoQX = false;
    EXPECT_FALSE(GetAnagraficaUnica(QString()).Trovata);
    EXPECT_EQ(host.Mostrati.size(), 1);
}

// Without the other-data table the card is read all the same and nothing is reported.
TEST_F(DbAnagraficaCentrale, SenzaTabellaAltriDati)
{
    ASSERT_TRUE(EliminaTabella(NomeTabellaDaIdRes(500)));
    const TSchedaAnagrafica scheda = GetAnagraficaUnica(CfSocieta);
    EXPECT_TRUE(scheda.Trovata);
    EXPECT_EQ(scheda.Dati.Comune_sede_Legale, QStringLiteral("MILANO"));
    EXPECT_TRUE(scheda.Dati.Cod_natura_giuridica.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Several cards read together are the cards read one at a time, field by field; a code given twice
// is read once, and a missing card is announced once.
TEST_F(DbAnagraficaCentrale, SchedeLetteInsieme)
{
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    const QStringList codici = {CfSocieta, CfPersona, QStringLiteral("#0001"), QStringLiteral("99999999999"), QString(),
                                CfPersona, QStringLiteral("NONESISTE80A01H501U")};
    QHash<QString, TSchedaAnagrafica> schede;
    ASSERT_TRUE(LeggiAnagraficheUniche(codici, schede));
    EXPECT_EQ(schede.size(), 5);
    for (const QString &c : codici) {
        if (c.isEmpty())
            continue;
        SCOPED_TRACE(c.toStdString());
        ASSERT_TRUE(schede.contains(c));
        const TSchedaAnagrafica una = GetAnagraficaUnica(c), insieme = schede.value(c);
        EXPECT_EQ(insieme.Trovata, una.Trovata);
#define CONFRONTA(nome) EXPECT_EQ(insieme.Dati.nome, una.Dati.nome) << #nome;
        TAUDATI_CAMPI(CONFRONTA, CONFRONTA)
#undef CONFRONTA
    }
    EXPECT_TRUE(schede.value(CfSocieta).Trovata);
    EXPECT_EQ(schede.value(CfSocieta).Dati.Cod_natura_giuridica, QStringLiteral("5"));
    EXPECT_EQ(schede.value(QStringLiteral("99999999999")).Dati.Cod_attivita, QStringLiteral("692000"));
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = false;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    schede.clear();
    ASSERT_TRUE(LeggiAnagraficheUniche({QStringLiteral("NONESISTE80A01H501U"), CfPersona, QStringLiteral("NONESISTE80A01H501U")}, schede));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("codice fiscale: NONESISTE80A01H501U")));
    host.Mostrati.clear();

    // without the other-data table, as for one card
    ASSERT_TRUE(EliminaTabella(NomeTabellaDaIdRes(500)));
    schede.clear();
    ASSERT_TRUE(LeggiAnagraficheUniche({CfSocieta}, schede));
    EXPECT_EQ(schede.value(CfSocieta).Dati.Comune_sede_Legale, QStringLiteral("MILANO"));
    EXPECT_TRUE(schede.value(CfSocieta).Dati.Cod_natura_giuridica.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
