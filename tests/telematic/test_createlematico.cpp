#include "archiviotelematico.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/file/scritturafile.h"
#include "support/altroutente.h"

#include <QFileInfo>

// Declarants and modules written out of order come out as A, the records of each declarant by
// type and module (order of writing within a module), then Z with the counters.
TEST(CreaTelematico, OrdinamentoEContatori)
{
    TAmbienteTelematico ambiente;
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    ScriviTestaDiProva(t);
    const auto dettaglio = [&t](const QString &Chiave, const QString &Modulo, const QString &Codice) {
        TAmbienteTelematico::ImpostaDichiarazione(Chiave);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        t.PuliscoFileTemporaneo();
        t.Scrividettaglio(Modulo, Codice, QStringLiteral("1"), QStringLiteral("NU"), false);
        t.ScrivoGenerico();
    };
    // The second declarant (code starting with B) first, its module 2 before its module 1.
    dettaglio(QStringLiteral("BBBBBB80A01H501R"), QStringLiteral("2"), QStringLiteral("RN002001"));
    ScriviRecordBDiProva(t, QStringLiteral("BBBBBB80A01H501R"));
    dettaglio(QStringLiteral("BBBBBB80A01H501R"), QStringLiteral("1"), QStringLiteral("RN001001"));
    dettaglio(QStringLiteral("BBBBBB80A01H501R"), QStringLiteral("1"), QStringLiteral("RN001002"));
    dettaglio(QStringLiteral("AAAAAA80A01H501R"), QStringLiteral("1"), QStringLiteral("RN003001"));
    ScriviRecordBDiProva(t, QStringLiteral("AAAAAA80A01H501R"));
    ASSERT_TRUE(t.Dealloca(true));
    const QStringList r = RecordDelFile(ris);
    QStringList chiavi;
    for (const QString &record : r.mid(0, r.size() - 1))
        chiavi << Campo(record, 1, 28).trimmed() + QLatin1Char(' ') + Campo(record, 90, 8).trimmed();
    EXPECT_EQ(chiavi, (QStringList{QStringLiteral("A") + QString(14, u' ') + QStringLiteral(EDIZIONE_FORNITURA "10VRDLGU "),
                                   QStringLiteral("BAAAAAA80A01H501R00000001001 "),
                                   QStringLiteral("CAAAAAA80A01H501R00000001001 RN003001"),
                                   QStringLiteral("BBBBBBB80A01H501R00000001001 "),
                                   QStringLiteral("CBBBBBB80A01H501R00000001001 RN001001"),
                                   QStringLiteral("CBBBBBB80A01H501R00000001001 RN001002"),
                                   QStringLiteral("CBBBBBB80A01H501R00000002002 RN002001")}));
    EXPECT_EQ(Campo(r.last(), 1, 69), QStringLiteral("Z") + QString(14, u'0') + QStringLiteral("000000002000000004") +
                                          QString(36, u'0'));
    ConfrontaConGolden(ris, QStringLiteral("ordinamento.tel"));
    for (const QString &record : r)
        EXPECT_TRUE(record.endsWith(QStringLiteral("A\r\n")));
}

TEST(CreaTelematico, ElaboroQuadro)
{
    TAmbienteTelematico ambiente;
    TScrittoreFornitura t(QString(), QString(), true, STAMPA);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    EXPECT_TRUE(t.ElaboroQuadro(QStringLiteral("RF#")));
    t.StringaElaborazione = QStringLiteral("RA#RF#RG#");
    EXPECT_TRUE(t.ElaboroQuadro(QStringLiteral("RF#")));
    t.StringaElaborazione = QStringLiteral("RA#");
    EXPECT_FALSE(t.ElaboroQuadro(QStringLiteral("RF#")));
}

// A run that does not end well leaves no supply file under its name: a file of that name from
// before stays as it was.
TEST(CreaTelematico, NessunFileAMeta)
{
    TMessaggiScriptati host;
    TAmbienteTelematico ambiente;
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    {
        QFile vecchio(ris);
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
    }
    {
        // Interrupted: the writer goes away without Dealloca.
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        ScriviTestaDiProva(t);
        ScriviRecordBDiProva(t, QStringLiteral("01234567897"));
    }
    {
        // No record A: nothing is written.
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        ScriviRecordBDiProva(t, QStringLiteral("01234567897"));
        EXPECT_FALSE(t.Dealloca(true));
    }
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Manca il record di testa (A): il file telematico non è stato creato.\r\n"
                                                       "Nome file: ") + ris});
    QFile f(ris);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("vecchio"));
    EXPECT_EQ(QDir(QFileInfo(ris).path()).entryList({QStringLiteral("ris.tel*")}, QDir::Files), QStringList{QStringLiteral("ris.tel")});
}

// The records' file given by name, in a shared folder where another account planted a link to the
// user's file: the run does not start, saying why, and the user's file stays as it was.
TEST(CreaTelematico, FileDeiRecordConUnCollegamentoAltrui)
{
    TMessaggiScriptati host;
    TAmbienteTelematico ambiente;
    TCollegamentoAltrui altrui;
    QString motivo;
    if (!altrui.Pianta(QStringLiteral("righe.tmp"), motivo))
        GTEST_SKIP() << motivo.toStdString();
    try {
        TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("ris.tel")), altrui.Percorso(QStringLiteral("righe.tmp")), true,
                              TELEMATICO);
        ADD_FAILURE() << "aperto attraverso il collegamento";
    } catch (const EErroreScrittura &e) {
        EXPECT_TRUE(e.Messaggio().contains(QStringLiteral("è un collegamento simbolico di un altro utente del computer")))
            << e.Messaggio().toStdString();
    }
    EXPECT_TRUE(altrui.Intatto(QStringLiteral("righe.tmp")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

using DbCreaTelematico = TProvaTelematico;

// Record A of each variant, in a run with no declaration: A and Z only, every counter 0.
TEST_F(DbCreaTelematico, RecordAVarianti)
{
    struct Caso {
        QString Intermediario;
        TipoRecordA Tipo;
        QString Golden;
    };
    const QList<Caso> casi = {{CfIntermediario, FULL, QStringLiteral("recordA_full_persona.tel")},
                              {CfCaf, FULL, QStringLiteral("recordA_full_societa.tel")},
                              {CfIntermediario, LIGHT, QStringLiteral("recordA_light.tel")},
                              {CfIntermediario, L730, QStringLiteral("recordA_l730.tel")}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Golden.toStdString());
        TAmbienteTelematico ambiente;
        const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
        CodiceIntermediarioAttivo = c.Intermediario;
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        ASSERT_TRUE(t.ScrivoRecordA(QStringLiteral(EDIZIONE_FORNITURA), c.Tipo));
        ASSERT_TRUE(t.Dealloca(true));
        const QStringList r = RecordDelFile(ris);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(Campo(r[0], 1, 38), QStringLiteral("A              " EDIZIONE_FORNITURA) +
                                          (c.Intermediario == CfCaf ? QStringLiteral("05") : QStringLiteral("10")) + c.Intermediario +
                                          (c.Intermediario == CfCaf ? QStringLiteral("     ") : QString()));
        EXPECT_EQ(Campo(r[0], 522, 8), QString(8, u'0'));
        if (c.Tipo == LIGHT)
            EXPECT_EQ(Campo(r[0], 39, 483), QString(483, u' '));
        EXPECT_EQ(Campo(r[1], 1, 69), QStringLiteral("Z") + QString(68, u'0'));
        ConfrontaConGolden(ris, c.Golden);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Without an intermediary the run stops with a message and writes nothing.
TEST_F(DbCreaTelematico, SenzaIntermediariNessunFile)
{
    TAmbienteTelematico ambiente;
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1").arg(NomeTabellaDaIdRes(201))));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        EXPECT_FALSE(t.ScrivoRecordA(QStringLiteral(EDIZIONE_FORNITURA), LIGHT));
        EXPECT_FALSE(t.Dealloca(true));
    }
    // the message says where an intermediary is added and made active
    EXPECT_EQ(host.Testi().value(0), QStringLiteral("Nessun Intermediario trovato!!!\r\nInserire i dati dell'intermediario in "
                                                    "Telematico \u2192 Intermediario \u2192 Informazioni, poi attivarlo con "
                                                    "Telematico \u2192 Intermediario \u2192 Attiva."));
    EXPECT_FALSE(QFile::exists(ris));
    // An intermediary removed after it was chosen: the same.
    host.Mostrati.clear();
    CodiceIntermediarioAttivo = CfIntermediario;
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        EXPECT_FALSE(t.ScrivoRecordA(QStringLiteral(EDIZIONE_FORNITURA), LIGHT));
        EXPECT_FALSE(t.Dealloca(true));
    }
    EXPECT_TRUE(host.Testi().value(0).startsWith(QStringLiteral("Impossibile leggere i dati dell'intermediario: ") + CfIntermediario));
    EXPECT_FALSE(QFile::exists(ris));
}

// The first intermediary of the table becomes the active one when none is.
TEST_F(DbCreaTelematico, IntermediarioAttivoDalPrimo)
{
    TAmbienteTelematico ambiente;
    TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, TELEMATICO);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    ASSERT_TRUE(t.ScrivoRecordA(QStringLiteral(EDIZIONE_FORNITURA), LIGHT));
    EXPECT_FALSE(CodiceIntermediarioAttivo.isEmpty());
    EXPECT_TRUE(CodiceIntermediarioAttivo == CfIntermediario || CodiceIntermediarioAttivo == CfCaf);
}

// The check run's header: the declarant as its own supplier, blanks at 21-38 without its card.
TEST_F(DbCreaTelematico, RecordAFittizio)
{
    TAmbienteTelematico ambiente(CfSocieta);
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        t.ScrivoRecordA_Fittizio(QStringLiteral(EDIZIONE_FORNITURA), PrgConf.CurrDich);
        ASSERT_TRUE(t.Dealloca(true));
    }
    EXPECT_EQ(Campo(RecordDelFile(ris).value(0), 1, 38), QStringLiteral("A              " EDIZIONE_FORNITURA "01") + CfSocieta + QString(5, u' '));
    TAmbienteTelematico::ImpostaDichiarazione(QStringLiteral("NONESISTE80A01H501U"));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        t.ScrivoRecordA_Fittizio(QStringLiteral(EDIZIONE_FORNITURA), PrgConf.CurrDich);
        ASSERT_TRUE(t.Dealloca(true));
    }
    // without the declarant's card no supplier: the check refuses such a file before the Agency's
    const QString a = RecordDelFile(ris, false).value(0);
    EXPECT_EQ(Campo(a, 21, 18), QString(18, u' '));
    EXPECT_EQ(Campo(a, 522, 8), QString(8, u'0'));
    const TEsitoControlloFornitura esito = ControllaFileFornitura(ris, CodiciDiProva(), QStringLiteral(EDIZIONE_FORNITURA));
    EXPECT_TRUE(esito.Errori.join(u'\n').contains(QStringLiteral("posizioni 21-22: tipo del fornitore mancante"))) << esito.Errori.join(u'\n').toStdString();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = false;
    EXPECT_TRUE(host.Mostrati.isEmpty());
}
