#include "archiviotelematico.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "telematic/core/fornitura/controllidichiarazione.h"

using DbRecordB = TProvaTelematico;

// Record B reads the cover page by column position: every position names the column it expects,
// and the cover page's definition (and the table made from it) holds that column there.
TEST_F(DbRecordB, ColonneDelFrontespizioAlloroPosto)
{
    const TListaCampiDef definizione = GetListaCampiTabella(3);
    const std::optional<QStringList> tabella = GetListaNomeCampi(NomeTabellaDaIdRes(3));
    ASSERT_TRUE(tabella);
    ASSERT_FALSE(TracciatoRecordB().empty());
    for (const TCampoRecordB &c : TracciatoRecordB()) {
        if (c.Colonna == 0) {
            EXPECT_NE(c.Scheda, nullptr) << c.Posizione;
            continue;
        }
        SCOPED_TRACE(QStringLiteral("posizione %1, colonna %2").arg(c.Posizione).arg(c.Colonna).toStdString());
        ASSERT_LT(c.Colonna - 1, definizione.size());
        EXPECT_EQ(definizione[c.Colonna - 1].Nome.toLower(), QLatin1String(c.NomeColonna));
        EXPECT_EQ(tabella->value(c.Colonna - 1).toLower(), QLatin1String(c.NomeColonna));
    }
    EXPECT_EQ(definizione[0].Nome.toLower(), QStringLiteral("key1"));
}

namespace {

// Record B of the current declaration in a file of its own, with one detail record after it; the
// file is checked unless the test looks at a record B the Agency would refuse.
QString recordB(const TAmbienteTelematico &ambiente, bool Controlla = true)
{
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
    ScriviTestaDiProva(t);
    EXPECT_TRUE(t.ScrivoRecordB(PrgConf.CurrDich));
    t.PuliscoFileTemporaneo();
    t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001001"), QStringLiteral("5"), QStringLiteral("NU"), false);
    t.ScrivoGenerico();
    EXPECT_TRUE(t.Dealloca(true));
    return RecordDelFile(ris, Controlla).value(1);
}

} // namespace

// The record B of the fixture cover page: marks, dates, both cards, zeros.
TEST_F(DbRecordB, RecordBDelFrontespizio)
{
    DichiarazioneCompleta();
    TAmbienteTelematico ambiente(CfSocieta);
    const QString b = recordB(ambiente);
    struct Atteso {
        int Da, Lung;
        QString Testo;
    };
    const QList<Atteso> attesi = {
        {1, 28, QStringLiteral("B") + CfSocieta + QStringLiteral("     00000001001")},
        {54, 36, QStringLiteral("MARIO               PRDSFT80A01H501N")},
        {90, 2, QStringLiteral("10")},           // column 68 filled, column 69 empty
        {93, 5, QStringLiteral("01200")},        // "X" gives 1, "2" stays, empty gives 0
        {103, 6, QStringLiteral("130001")},      // flag, number, two flags, event code

        {151, 22, QStringLiteral("Rossi & Bianchi S.n.c.")},
        {211, 11, CfSocieta},
        {222, 12, QStringLiteral("061234567   ")},
        {234, 12, QStringLiteral("06 7654321  ")},
        {246, 17, QStringLiteral("studio@esempio.it")},
        {693, 8, QStringLiteral("1505" EDIZIONE_ANNO)},
        {709, 16, QStringLiteral("0101" EDIZIONE_ANNO_PRECEDENTE "3112" EDIZIONE_ANNO_PRECEDENTE)},
        {725, 15, QStringLiteral("105001234567897")},  // situation, nature, period code, partita IVA
        {740, 2, QStringLiteral("00")},
        {987, 36, QStringLiteral("00 00100  001100 000000     00   000")},  // sections filled
        {1428, 2, QStringLiteral("10")},
        {1430, 16, CfFirmatario},
        {1446, 2, QStringLiteral("01")},
        {1448, 8, QStringLiteral("01022020")},
        {1456, 11, QStringLiteral("00000000000")},
        {1467, 7, QStringLiteral("BIANCHI")},
        {1491, 8, QStringLiteral("GIOVANNA")},
        {1511, 9, QStringLiteral("F03031975")},
        {1520, 6, QStringLiteral("MILANO")},
        {1560, 2, QStringLiteral("MI")},
        {1648, 12, QStringLiteral("025551234   ")},
        {1674, 27, CfIntermediario + QStringLiteral("10015092025")},
        {1701, 1, QStringLiteral("1")},
        {1719, 11, QStringLiteral("00000000000")},
        {1779, 1, QStringLiteral("1")},
        {1898, 3, QStringLiteral("A\r\n")},
    };
    for (const Atteso &a : attesi)
        EXPECT_EQ(Campo(b, a.Da, a.Lung), a.Testo) << "posizione " << a.Da;
    ConfrontaConGolden(ambiente.Percorso(QStringLiteral("ris.tel")), QStringLiteral("recordB.tel"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A missing signer's card leaves the declaration out, naming the signer and opening the cover page
// on its code (not the office typed beside it, which the file takes only with the card). A
// declaration without the declarant's card is left out of the supply file, saying so (record B
// would lack the name, the partita IVA and the tax period).
TEST_F(DbRecordB, SchedeMancantiEFrontespizioAssente)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    TAmbienteTelematico ambiente(CfSocieta);
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(0), CfFirmatario)));
    {
        TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("senzafirmatario.tel")), QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        EXPECT_FALSE(t.ScrivoRecordB(PrgConf.CurrDich));
        ASSERT_EQ(t.DatiMancanti().size(), 1);
        EXPECT_EQ(t.DatiMancanti()[0].second.IdMask, 137);
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il firmatario ") + CfFirmatario + QStringLiteral(" non ha la scheda anagrafica")))
            << host.Testi()[0].toStdString();
        EXPECT_FALSE(host.Testi()[0].contains(QStringLiteral("carica"))) << host.Testi()[0].toStdString();
    }
    host.Mostrati.clear();

    ASSERT_TRUE(Sql(QStringLiteral("delete from %1").arg(NomeTabellaDaIdRes(0))));
    const QString ris = ambiente.Percorso(QStringLiteral("senzascheda.tel"));
    TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
    ScriviTestaDiProva(t);
    EXPECT_FALSE(t.ScrivoRecordB(PrgConf.CurrDich));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Manca la scheda anagrafica del dichiarante ") + CfSocieta))
        << host.Testi()[0].toStdString();
    ASSERT_EQ(t.DatiMancanti().size(), 1);
    EXPECT_EQ(t.DatiMancanti()[0].second.Finestra, TFinestraDato::SchedaAnagrafica);
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = false;
}

// A declaration whose cover page is missing or names no declarant is left out with a message:
// no record B, and none of its detail records reaches the file.
TEST_F(DbRecordB, SenzaFrontespizioLaDichiarazioneRestaFuori)
{
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1) values (\"SENZACODICE\")").arg(NomeTabellaDaIdRes(3))));
    struct {
        QString Dichiarazione, Motivo;
    } casi[] = {{QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("Il frontespizio della dichiarazione non è stato trovato.")},
                {QStringLiteral("SENZACODICE"),
                 QStringLiteral("Il frontespizio della dichiarazione SENZACODICE non riporta un codice fiscale valido del dichiarante.")}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Motivo.toStdString());
        TMessaggiScriptati messaggi;
        TAmbienteTelematico ambiente(c.Dichiarazione);
        const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
        {
            TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
            ScriviTestaDiProva(t);
            EXPECT_FALSE(t.ScrivoRecordB(PrgConf.CurrDich));
            t.PuliscoFileTemporaneo();
            t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001001"), QStringLiteral("5"), QStringLiteral("NU"), false);
            t.ScrivoGenerico();
            ASSERT_TRUE(t.Dealloca(true));
        }
        EXPECT_EQ(messaggi.Testi(), QStringList{c.Motivo + QStringLiteral("\r\nLa dichiarazione ") + c.Dichiarazione +
                                                QStringLiteral(" non viene inserita nel file telematico.")});
        const QStringList r = RecordDelFile(ris);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(Campo(r[1], 1, 69), QStringLiteral("Z") + QString(68, u'0'));
    }
}

// A further declaration of the same taxpayer ("_1") carries the bare tax code in the file and
// reads the taxpayer's card.
TEST_F(DbRecordB, DichiarazioneUlteriore)
{
    DichiarazioneCompleta();
    // its cover page holds the name, the period and the signature only
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set daperiodoi = \"01/01/" EDIZIONE_ANNO_PRECEDENTE "\", aperiodoim = \"31/12/" EDIZIONE_ANNO_PRECEDENTE "\", statosocie = \"1\", "
                                   "fr_135 = \"01234567897\", key16 = \"X\", codicefis2 = \"%3\", fr_144 = \"1\" where key1 = \"%2_1\"")
                        .arg(NomeTabellaDaIdRes(3), CfSocieta, CfFirmatario)));
    TAmbienteTelematico ambiente(CfSocieta + QStringLiteral("_1"));
    const QString b = recordB(ambiente, false);
    EXPECT_EQ(Campo(b, 1, 17), QStringLiteral("B") + CfSocieta + QString(5, u' '));
    EXPECT_EQ(Campo(b, 151, 22), QStringLiteral("Rossi & Bianchi S.n.c."));
}

// A declaration and its further declaration never share one file: the second met is left out,
// with a message, records and all; the file keeps one record B per tax code.
TEST_F(DbRecordB, DichiarazioneEUlterioreNonNelloStessoFile)
{
    DichiarazioneCompleta();
    TAmbienteTelematico ambiente(CfSocieta);
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        for (const QString &dichiarazione : {CfSocieta, CfSocieta + QStringLiteral("_1")}) {
            TAmbienteTelematico::ImpostaDichiarazione(dichiarazione);
            EXPECT_EQ(t.ScrivoRecordB(PrgConf.CurrDich), dichiarazione == CfSocieta);
            t.PuliscoFileTemporaneo();
            t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001001"), QStringLiteral("5"), QStringLiteral("NU"), false);
            t.ScrivoGenerico();
        }
        EXPECT_EQ(t.DichiarazioniScritte(), QStringList{CfSocieta});
        ASSERT_TRUE(t.Dealloca(true));
    }
    // the message says which declaration went in and what to send first
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_EQ(host.Testi()[0], QStringLiteral("Il file contiene già la dichiarazione ") + CfSocieta + QStringLiteral(" del codice fiscale ") +
                                   CfSocieta +
                                   QStringLiteral(": una dichiarazione e le sue dichiarazioni ulteriori vanno inviate in file "
                                                  "telematici distinti.\r\nLa dichiarazione ") +
                                   CfSocieta +
                                   QStringLiteral("_1 non viene inserita nel file telematico.\r\nInviare prima questo file e "
                                                  "acquisirne la ricevuta: la dichiarazione ") +
                                   CfSocieta + QStringLiteral("_1 entrerà nel file della generazione successiva."));
    const QStringList r = RecordDelFile(ris);
    ASSERT_EQ(r.size(), 4);  // A, B and the one detail record of the first declaration, Z
    EXPECT_EQ(Campo(r[3], 16, 18), QStringLiteral("000000001000000001"));
}

// One list says why a declaration cannot go into the supply file, each reason with its field and
// the window that holds it: marking it verified refuses it by this list and the writer leaves it
// out by the same list, and a complete declaration passes both and the record check of its file.
TEST_F(DbRecordB, UnaListaPerVerificaEGenerazione)
{
    struct Caso {
        const char *Nome;
        QString Cambia, Ripristina;
        TFinestraDato Finestra;
        int IdMask;
        QString Motivo;
    };
    const QString fr = NomeTabellaDaIdRes(3), altri = NomeTabellaDaIdRes(500), registro = NomeTabellaDaIdRes(0),
                  soci = NomeTabellaDaIdRes(24);
    const QString dove = QStringLiteral(" where key1 = \"%1\"").arg(CfSocieta);
    const Caso casi[] = {
        {"completa", {}, {}, TFinestraDato::Frontespizio, 0, {}},
        {"senza natura giuridica", QStringLiteral("update %1 set cod_nat_gi = \"\"").arg(altri) + dove,
         QStringLiteral("update %1 set cod_nat_gi = \"5\"").arg(altri) + dove, TFinestraDato::AltriDati, 0,
         QStringLiteral("Manca il dato \"Natura giuridica\" del dichiarante (\"Altri dati\").")},
        {"senza firmatario", QStringLiteral("update %1 set codicefis2 = \"\"").arg(fr) + dove,
         QStringLiteral("update %1 set codicefis2 = \"%2\"").arg(fr, CfFirmatario) + dove, TFinestraDato::Frontespizio, 137,
         QStringLiteral("Manca il codice fiscale del firmatario della dichiarazione.")},
        {"codice carica digitato, firmatario senza scheda",
         QStringLiteral("update %1 set key1 = \"ALTRO\" where key1 = \"%2\"").arg(registro, CfFirmatario),
         QStringLiteral("update %1 set key1 = \"%2\" where key1 = \"ALTRO\"").arg(registro, CfFirmatario), TFinestraDato::Frontespizio, 137,
         QStringLiteral("Il firmatario %1 non ha la scheda anagrafica").arg(CfFirmatario)},
        {"senza codice carica", QStringLiteral("update %1 set fr_144 = \"\"").arg(fr) + dove,
         QStringLiteral("update %1 set fr_144 = \"1\"").arg(fr) + dove, TFinestraDato::Frontespizio, 144,
         QStringLiteral("Manca il dato \"Codice carica del firmatario\" del frontespizio.")},
        {"quote al 90%", QStringLiteral("update %1 set quota = 10 where key2 = 3").arg(soci),
         QStringLiteral("update %1 set quota = 20 where key2 = 3").arg(soci), TFinestraDato::Quadro, 113,
         QStringLiteral("Le quote di partecipazione dei soci (quadro RO, elenco dei soci) sommano al 90%")},
        {"periodo di un altro anno",
         QStringLiteral("update %1 set daperiodoi = \"01/01/" EDIZIONE_ANNO "\", aperiodoim = \"31/12/" EDIZIONE_ANNO "\"").arg(fr) + dove,
         QStringLiteral("update %1 set daperiodoi = \"01/01/" EDIZIONE_ANNO_PRECEDENTE "\", aperiodoim = \"31/12/" EDIZIONE_ANNO_PRECEDENTE "\"").arg(fr) + dove,
         TFinestraDato::Frontespizio, 116, QStringLiteral("Il periodo d'imposta indicato termina il 31/12/" EDIZIONE_ANNO ".")},
    };
    DichiarazioneCompleta();
    // the registry's own warning of a missing card is not the list's
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    TAmbienteTelematico ambiente(CfSocieta);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        host.Mostrati.clear();
        if (!c.Cambia.isEmpty())
            ASSERT_TRUE(Sql(c.Cambia));
        const QList<TDatoMancante> difetti = DifettiDichiarazione(CfSocieta);
        TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("prova.tel")), QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        const bool scritto = t.ScrivoRecordB(PrgConf.CurrDich);
        if (c.Motivo.isEmpty()) {
            EXPECT_TRUE(difetti.isEmpty()) << difetti.value(0).Motivo.join(u' ').toStdString();
            EXPECT_TRUE(scritto);
            t.PuliscoFileTemporaneo();
            t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001001"), QStringLiteral("5"), QStringLiteral("NU"), false);
            t.ScrivoGenerico();
            ASSERT_TRUE(t.Dealloca(true));
            // the record check of the whole file passes
            EXPECT_TRUE(RecordDelFile(ambiente.Percorso(QStringLiteral("prova.tel"))).value(1).startsWith(u'B'));
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        } else {
            // the first reason is the case's (a signer without card is also a partner without one)
            ASSERT_FALSE(difetti.isEmpty());
            EXPECT_EQ(difetti[0].Finestra, c.Finestra);
            EXPECT_EQ(difetti[0].IdMask, c.IdMask);
            EXPECT_TRUE(difetti[0].Motivo.join(u' ').startsWith(c.Motivo)) << difetti[0].Motivo.join(u' ').toStdString();
            // the writer refuses it by the same reason, and offers its window
            EXPECT_FALSE(scritto);
            ASSERT_EQ(t.DatiMancanti().size(), 1);
            EXPECT_EQ(t.DatiMancanti()[0].second.IdMask, c.IdMask);
            ASSERT_EQ(host.Mostrati.size(), 1);
            EXPECT_TRUE(host.Testi()[0].contains(c.Motivo)) << host.Testi()[0].toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(DoveDatoMancante(difetti[0]))) << host.Testi()[0].toStdString();
            ASSERT_TRUE(Sql(c.Ripristina));
        }
    }
    EXPECT_TRUE(DifettiDichiarazione(CfSocieta).isEmpty());
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = false;
}
