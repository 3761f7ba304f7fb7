/*
 * Gives each telematic test its own archive: SetUp prepares it, clears the active intermediary and
 * writes two intermediary rows to table 201. A test that needs a whole declaration then calls
 * DichiarazioneCompleta, which fills the rows of CfSocieta and links them to the intermediary and
 * the signer through the codes below. The rows depend on each other's values, so codes, quotas and
 * amounts must be changed together.
 */
#pragma once
// An archive with the edition's definitions for the telematic tests: two intermediaries, the
// registry cards of a partnership and of its signer, a filled cover page, RN and three partners.

#include "aiutitelematico.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/archiviodichiaranti.h"
#include "database/core/definizioni/nometabellares.h"
#include "foundation/core/configurazione/anagraficaunica.h"

// The same code as the supplier in ScriviFornitoreDiProva, as CfFirmatario is the signer in
// ScriviObbligatoriBDiProva: records written by hand and the archive's rows name the same persons.
inline const QString CfIntermediario = QStringLiteral("VRDLGU70B02F205V");
inline const QString CfCaf = QStringLiteral("04567890126");
inline const QString CfFirmatario = QStringLiteral("BNCGNN75C03F205K");

class TProvaTelematico : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returns from SetUp when it skips or fails; GoogleTest then leaves out the test body but
        // still runs TearDown.
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        // No intermediary is active when a test starts: the rows below only make the two
        // available, and a test that needs one must activate it.
        PulisciIntermediarioAttivo();
        ASSERT_TRUE(Sql(QStringLiteral(
            "insert into %1 (key1, tipo_utent, cognome, nome, sesso, datadinasc, comunenasc, provincian, cap, comune, prov, "
            "indirizzo, capcaf, comunecaf, provcaf, indirizzoc, spazio_ute) values (\"%2\", \"99\", \"VERDI\", \"LUIGI\", \"M\", "
            "\"02/02/1970\", \"MILANO\", \"MI\", \"20121\", \"MILANO\", \"MI\", \"VIA ROMA 1\", \"00100\", \"ROMA\", \"RM\", "
            "\"VIA DEL CAF 2\", \"Studio Verdi\")")
                            .arg(NomeTabellaDaIdRes(201), CfIntermediario)));
        ASSERT_TRUE(Sql(QStringLiteral(
            "insert into %1 (key1, tipo_utent, cognome, nome, cap, comune, prov, indirizzo, capl, comunel, provl, indirizzol) "
            "values (\"%2\", \"05\", \"CAF NORD SRL\", \"\", \"10121\", \"TORINO\", \"TO\", \"CORSO FRANCIA 3\", \"10122\", "
            "\"TORINO\", \"TO\", \"VIA PO 4\")")
                            .arg(NomeTabellaDaIdRes(201), CfCaf)));
    }
    void TearDown() override { PulisciIntermediarioAttivo(); }

    // The cover page of the fixture declaration (CfSocieta), its cards and its RN and partners.
    void DichiarazioneCompleta()
    {
        // An update, like that of table 3 below: it needs a row of CfSocieta already there and
        // would change nothing without it.
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set telefono = \"06-1234567\", fax = \"06 7654321\", email = \"studio@esempio.it\" "
                                       "where key1 = \"%2\"")
                            .arg(NomeTabellaDaIdRes(0), CfSocieta)));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cod_nat_gi) values (\"%2\", \"5\")").arg(NomeTabellaDaIdRes(500), CfSocieta)));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome, sesso, datanascit, luogonasci, prov_nasci, telefono) "
                                       "values (\"%2\", \"BIANCHI\", \"GIOVANNA\", \"F\", \"03/03/1975\", \"MILANO\", \"MI\", \"02/555.1234\")")
                            .arg(NomeTabellaDaIdRes(0), CfFirmatario)));
        // every partner has a registry card: the file takes each one's codice fiscale from it
        for (const QString &socio : {CfPersona, QStringLiteral("SCNGNN80A01F205M")})
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome) select \"%2\", \"SOCIO\", \"%2\" "
                                           "where not exists (select 1 from %1 where key1 = \"%2\")")
                                .arg(NomeTabellaDaIdRes(0), socio)));
        // Key4 and codicefis2 take the intermediary's and the signer's codes. The dates built from
        // the edition's years are those GoldenDellEdizione adjusts in a golden file; the others
        // stay fixed.
        ASSERT_TRUE(Sql(QStringLiteral(
            "update %1 set fr_109 = \"X\", fr_110 = \"2\", fr_b0090 = \"S\", fr_1114 = \"A\", fr_b0104 = \"3\", fr_134 = \"1\", "
            "fr_1116 = \"15/05/" EDIZIONE_ANNO "\", daperiodoi = \"01/01/" EDIZIONE_ANNO_PRECEDENTE "\", aperiodoim = \"31/12/" EDIZIONE_ANNO_PRECEDENTE "\", statosocie = \"1\", fr_135 = \"01234567897\", "
            "fr_5113 = \"X\", fr_5121 = \"X\", fr_5122 = \"X\", fr_144 = \"1\", fr_b1448 = \"01/02/2020\", key4 = \"%3\", key5 = \"15/09/2025\", "
            "key6 = \"1\", key16 = \"X\", key17 = \"X\", codicefis2 = \"%4\" where key1 = \"%2\"")
                            .arg(NomeTabellaDaIdRes(3), CfSocieta, CfIntermediario, CfFirmatario)));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, rn_102, n11_1, n17_1, c_semplifi, perditesl) "
                                       "values (\"%2\", 15000, 15000, 1234.56, \"1\", \"X\")")
                            .arg(NomeTabellaDaIdRes(22), CfSocieta)));
        // The quotas add up to 100 and must be whole numbers, since toInt gives 0 for a text such
        // as "33.5".
        const QList<std::pair<QString, QString>> soci = {{CfFirmatario, QStringLiteral("50")},
                                                         {CfPersona, QStringLiteral("30")},
                                                         {QStringLiteral("SCNGNN80A01F205M"), QStringLiteral("20")}};
        int elemento = 0;
        for (const auto &[cf, quota] : soci)
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, cod_fiscal, quota, qualifica, p1) "
                                           "values (\"%2\", %3, \"%4\", %5, \"A\", %6)")
                                .arg(NomeTabellaDaIdRes(24), CfSocieta)
                                .arg(++elemento)
                                .arg(cf, quota)
                                .arg(150 * quota.toInt())));
    }

    static bool Sql(const QString &sql) { return TArchivioDichiaranti::Sql(sql); }

    // Declared before archivio, so it is built first and destroyed last: messages shown while the
    // archive is being closed still reach it.
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
};
