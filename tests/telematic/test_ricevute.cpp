// Receipt files: the first record's outcome, supply code and sending date and time, the
// declarations of the further records, the send-status rows of a folder and the two windows.
#include "foundation/core/eccezioni.h"
#include "telematic/core/finestretelematico.h"
#include "telematic/core/ricevute.h"
#include "telematic/core/statoinvii.h"
#include "telematic/ui/forminvii.h"

#include "ricevutediprova.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString testo(const QTreeWidgetItem *voce)
{
    QStringList celle;
    for (int i = 0; i < voce->columnCount(); ++i)
        celle << voce->text(i);
    return celle.join(u'|');
}

const QList<TDichiarazioneDiProva> TreDichiarazioni{{'R', "RSSMRA80A01H501U", "ROSSI MARIO"},
                                                    {'Q', "01234567897", "ROSSI & BIANCHI S.N.C."},
                                                    {'X', "BNCLCU70B02F205Z", "BIANCHI LUCA"}};

} // namespace

TEST(Ricevute, EsitoDataOraEFornituraDelPrimoRecord)
{
    QTemporaryDir dir;
    struct {
        char esito;
        const char *atteso;
    } casi[] = {{'P', "ACCOLTO"}, {'Z', "RESPINTO"}, {'K', "K"}};
    for (const auto &c : casi) {
        const QString nome = dir.filePath(QStringLiteral("r.rel"));
        ASSERT_TRUE(ScriviRicevuta(nome, c.esito, "RSP25", "20250312", "1547"));
        QString dataOra, esito;
        LeggiEsitoRicevuta(nome, dataOra, esito);
        EXPECT_EQ(esito, QLatin1String(c.atteso));
        EXPECT_EQ(dataOra, QStringLiteral("12/03/2025-15:47"));
        EXPECT_EQ(LeggiCodiceFornituraRicevuta(nome), QStringLiteral("RSP25"));
        EXPECT_EQ(LeggiAnnoRicevuta(nome), QStringLiteral("2025"));
    }
    const TTestataRicevuta t = LeggiTestataRicevuta(dir.filePath(QStringLiteral("r.rel")));
    EXPECT_EQ(t.Protocollo, QStringLiteral("25031212345678901"));
    EXPECT_EQ(t.DataRicevuta, QStringLiteral("20250313"));
    EXPECT_EQ(t.NomeFile, QStringLiteral("RSP25_0001.tel"));
}

TEST(Ricevute, UnaRicevutaPiuCortaDiUnRecordNonSiLeggeAMeta)
{
    // 2100 bytes pass the old 2002-byte guard, but the first record is not whole
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("corta.rel"));
    ASSERT_TRUE(ScriviRicevuta(nome, 'P', "RSP25", "20250312", "1547", {}, 402));
    QString dataOra, esito;
    LeggiEsitoRicevuta(nome, dataOra, esito);
    EXPECT_TRUE(dataOra.isEmpty());
    EXPECT_TRUE(esito.isEmpty());
    EXPECT_TRUE(LeggiCodiceFornituraRicevuta(nome).isEmpty());
    EXPECT_TRUE(LeggiDichiarazioniRicevuta(nome).isEmpty());
    EXPECT_THROW(LeggiTestataRicevuta(dir.filePath(QStringLiteral("manca.rel"))), EOSError);
}

TEST(Ricevute, OgniRecordSuccessivoEUnaDichiarazione)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("r.rel"));
    // a trailing partial record is not read
    ASSERT_TRUE(ScriviRicevuta(nome, 'P', "RSP25", "20250312", "1547",
                               TreDichiarazioni + QList<TDichiarazioneDiProva>{{'R', "PARZIALE", "X"}}, 100));
    const QList<TRigaDettaglioRicevuta> righe = LeggiDettaglioRicevuta(nome);
    ASSERT_EQ(righe.size(), 3);
    const QString attese[] = {"RSSMRA80A01H501U|ROSSI MARIO|DICHIARAZIONE ACCOLTA",
                              "01234567897|ROSSI & BIANCHI S.N.C.|DICHIARAZIONE RESPINTA", "BNCLCU70B02F205Z|BIANCHI LUCA|X"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(righe[i].CodiceFiscale + u'|' + righe[i].Nominativo + u'|' + righe[i].Stato, attese[i]);
    const QList<TDichiarazioneRicevuta> dichiarazioni = LeggiDichiarazioniRicevuta(nome);
    EXPECT_EQ(dichiarazioni[1].ProgressivoInvio, QStringLiteral("000002"));
    EXPECT_EQ(dichiarazioni[2].Protocollo, QStringLiteral("25031212345678103"));

    TMessaggiScriptati host;
    EXPECT_TRUE(LeggiDettaglioRicevuta(dir.filePath(QStringLiteral("manca.rel"))).isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Dettaglio ricevute")));
}

TEST(Ricevute, StatoInviiDellaCartellaDelleRicevute)
{
    TMessaggiScriptati host;
    EXPECT_TRUE(CartellaRicevuteInvii().isEmpty());  // the sending program is not installed
    EXPECT_TRUE(LeggiStatoInvii(QString()).isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("b_invio.REL")), 'Z', "RSP25", "20250401", "0905"));
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("a_invio.rel")), 'P', "RPF25", "20250312", "1547",
                               TreDichiarazioni));
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("altro.txt")), 'P', "RSP25", "20250312", "1547"));
    const QList<TRigaStatoInvii> righe = LeggiStatoInvii(dir.path() + u'/');
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[0].NomeFile + u'|' + righe[0].Esito + u'|' + righe[0].CodiceFornitura + u'|' + righe[0].DataOra,
              QStringLiteral("A_INVIO.REL|ACCOLTO|RPF25|12/03/2025-15:47"));
    EXPECT_EQ(righe[1].NomeFile + u'|' + righe[1].Esito + u'|' + righe[1].CodiceFornitura + u'|' + righe[1].DataOra,
              QStringLiteral("B_INVIO.REL|RESPINTO|RSP25|01/04/2025-09:05"));
    EXPECT_EQ(righe[0].Percorso, dir.filePath(QStringLiteral("a_invio.rel")));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(Ricevute, FinestreStatoInviiEDettaglio)
{
    TMessaggiScriptati host;
    QTemporaryDir dir;
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("a_invio.rel")), 'P', "RSP25", "20250312", "1547",
                               TreDichiarazioni));
    QString aperta;
    TFinestreTelematico f;
    f.FormDettaglioRicevute = [&](const QString &nome) { aperta = nome; };
    ImpostaFinestreTelematico(f);

    TFormInvii form(dir.path() + u'/');
    form.show();
    QApplication::processEvents();
    QTreeWidget *lista = form.ListView();
    EXPECT_EQ(testo(lista->headerItem()), QStringLiteral("Nome file|Stato del file|Cod. fornitura|Data/Ora Invio"));
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    EXPECT_EQ(testo(lista->topLevelItem(0)), QStringLiteral("A_INVIO.REL|ACCOLTO|RSP25|12/03/2025-15:47"));
    // the receipt is opened by its own name, not by the upper-case caption
    emit lista->itemDoubleClicked(lista->topLevelItem(0), 0);
    EXPECT_EQ(aperta, dir.filePath(QStringLiteral("a_invio.rel")));
    ImpostaFinestreTelematico({});

    TFormDettaglioRicevute dettaglio(aperta);
    dettaglio.show();
    QApplication::processEvents();
    ASSERT_EQ(dettaglio.ListView()->topLevelItemCount(), 3);
    EXPECT_EQ(testo(dettaglio.ListView()->topLevelItem(1)),
              QStringLiteral("01234567897|ROSSI & BIANCHI S.N.C.|DICHIARAZIONE RESPINTA"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    TFormInvii vuota{QString()};
    vuota.show();
    QApplication::processEvents();
    EXPECT_EQ(vuota.ListView()->topLevelItemCount(), 0);
}
