#include "archiviotelematico.h"
#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/tabelledefinizione.h"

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
        {693, 8, QStringLiteral("15052025")},
        {709, 16, QStringLiteral("0101202431122024")},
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

// A missing signer's card leaves its block blank, with the zeros of its date and number. A
// declaration without the declarant's card is left out of the supply file, saying so (record B
// would lack the name, the partita IVA and the tax period).
TEST_F(DbRecordB, SchedeMancantiEFrontespizioAssente)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    TAmbienteTelematico ambiente(CfSocieta);
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(0), CfFirmatario)));
    const QString b = recordB(ambiente, false);
    EXPECT_EQ(Campo(b, 1430, 16), QString(16, u' '));
    EXPECT_EQ(Campo(b, 1446, 2), QStringLiteral("  "));
    EXPECT_EQ(Campo(b, 1448, 8) + Campo(b, 1456, 11), QString(19, u'0'));
    EXPECT_EQ(Campo(b, 1467, 193).trimmed(), QString());
    EXPECT_EQ(Campo(b, 94, 1), QStringLiteral("1"));
    EXPECT_EQ(Campo(b, 1674, 16), CfIntermediario);
    EXPECT_EQ(Campo(b, 1693, 8), QStringLiteral("15092025"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    ASSERT_TRUE(Sql(QStringLiteral("delete from %1").arg(NomeTabellaDaIdRes(0))));
    const QString ris = ambiente.Percorso(QStringLiteral("senzascheda.tel"));
    TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
    ScriviTestaDiProva(t);
    EXPECT_FALSE(t.ScrivoRecordB(PrgConf.CurrDich));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Manca la scheda anagrafica del dichiarante ") + CfSocieta))
        << host.Testi()[0].toStdString();
    ASSERT_EQ(t.DatiMancanti().size(), 1);
    EXPECT_TRUE(t.DatiMancanti()[0].second.Scheda);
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
    TAmbienteTelematico ambiente(CfSocieta + QStringLiteral("_1"));
    const QString b = recordB(ambiente, false);  // its cover page holds the name only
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
