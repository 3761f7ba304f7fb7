#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "aiutitest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>



TEST(Messaggi, BottoniRisultati)
{
    struct Caso { TTipoBottone tipo; const char *caption; int risultato; } casi[] = {
        {tbSi, "&Sì", mrYes}, {tbNo, "&No", mrNo}, {tbOk, "&Ok", mrOk}, {tbAnnulla, "&Annulla", mrCancel},
        {tbAbort, "A&bort", mrAbort}, {tbRiprova, "&Riprova", mrRetry}, {tbIgnora, "&Ignora", mrIgnore},
        {tbTutti, "&Tutti", mrAll}, {tbNoATutti, "No a tutti", mrNoToAll}, {tbSiATutti, "Sì a tutti", mrYesToAll},
        {10, "", mrNone}};
    for (const auto &c : casi) {
        EXPECT_EQ(CaptionBottone(c.tipo), QString::fromUtf8(c.caption)) << int(c.tipo);
        EXPECT_EQ(RisultatoBottone(c.tipo), c.risultato) << int(c.tipo);
    }
    EXPECT_EQ(CaptionBottone(tbOk, true), QStringLiteral("&OK"));
}

TEST(Messaggi, PrimaDellAvvioUnaMessageBox)
{
    TMessaggiScriptati host;
    ApplicazioneAvviata = false;
    host.Rispondi(mrOk, true);
    EXPECT_FALSE(ViewMessaggio({QStringLiteral("a"), QStringLiteral("b")}, QString(), tmErrore, false, QString(),
                               QStringLiteral("Non ricordarmelo più")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].MessageBox);
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Errore);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("a\r\nb"));
}

TEST(Messaggi, TitoloRipiegaSulNomeDelProgramma)
{
    TMessaggiScriptati host;
    TAvviata attivi;
    PulisciPrgConf();
    ViewMessaggioTesto(QStringLiteral("x"));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Titolo, NomeFileEseguibile());
    ViewQueryMessaggioStd(QStringLiteral("?"), QString(), tmConferma, {tbSi, tbNo}, tbSi);
    EXPECT_TRUE(host.Mostrati[1].Titolo.isEmpty());
}

TEST(Messaggi, DomandaChiusaSenzaBottoneDaZero)
{
    TMessaggiScriptati host;
    TAvviata attivi;
    EXPECT_EQ(ViewQueryMessaggioStd(QStringLiteral("?"), QString(), tmConferma, {tbSi, tbNo}, tbSi), mrNone);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].IdPredefinito, 100);
    host.Rispondi(101);
    EXPECT_EQ(ViewQueryMessaggio(QStringLiteral("?"), QString(), tmConferma, {tbSi, tbNo}, tbSi,
                                 {QStringLiteral("Riprova"), QStringLiteral("Annulla")}),
              mrNo);
    EXPECT_EQ(host.Mostrati[1].Bottoni[0].caption, QStringLiteral("Riprova"));
    EXPECT_EQ(host.Mostrati[1].Bottoni[1].caption, QStringLiteral("Annulla"));
}

TEST(Messaggi, InputCambiaSoloConUnBottone)
{
    TMessaggiScriptati host;
    TAvviata attivi;
    QString valore = QStringLiteral("prima");
    host.Rispondi(0, false, QStringLiteral("ignorato"));
    EXPECT_EQ(ViewInputMessaggio(QStringLiteral("?"), QString(), valore, TInputType::itEdit, {}, tmConferma,
                                 {tbOk, tbAnnulla}, tbOk),
              mrNone);
    EXPECT_EQ(valore, QStringLiteral("prima"));
    host.Rispondi(100, false, QStringLiteral("dopo"));
    EXPECT_EQ(ViewInputMessaggio(QStringLiteral("?"), QString(), valore, TInputType::itEdit, {}, tmConferma,
                                 {tbOk, tbAnnulla}, tbOk),
              mrOk);
    EXPECT_EQ(valore, QStringLiteral("dopo"));
    EXPECT_EQ(host.Mostrati[0].Bottoni[0].caption, QStringLiteral("&OK"));
}

TEST(Messaggi, TipoSconosciutoSenzaIconaNeIstruzione)
{
    TMessaggiScriptati host;
    TAvviata attivi;
    ViewMessaggioTesto(QStringLiteral("x"), QStringLiteral("T"), 5);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Nessuna);
    EXPECT_TRUE(host.Mostrati[0].Istruzione.isEmpty());
}

TEST(Messaggi, DettaglioApreIlMemoEVerificaRitorna)
{
    TMessaggiScriptati host;
    TAvviata attivi;
    PulisciPrgConf();
    host.Rispondi(100, true);
    EXPECT_TRUE(ViewMessaggio({QStringLiteral("r1"), QStringLiteral("r2")}, QStringLiteral("T"), tmInformazione, true,
                              QStringLiteral("piede"), QStringLiteral("Non mostrare più")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    const TRichiestaDialogo &r = host.Mostrati[0];
    EXPECT_EQ(r.Istruzione, QStringLiteral("Informazione"));
    EXPECT_TRUE(r.BottoneOk);
    EXPECT_EQ(r.Bottoni, (QList<TBottoneDialogo>{{100, QStringLiteral("Dettaglio")}}));
    EXPECT_EQ(r.Footer, QStringLiteral("piede"));
    EXPECT_EQ(r.TestoVerifica, QStringLiteral("Non mostrare più"));
    ASSERT_EQ(host.Memo.size(), 1);
    EXPECT_EQ(host.Memo[0], (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    // Without a verification text the answer is false even when the host says checked.
    host.Rispondi(mrOk, true);
    EXPECT_FALSE(ViewMessaggioTesto(QStringLiteral("x")));
    EXPECT_EQ(host.Memo.size(), 1);
}

TEST(Messaggi, EccezioneNelDialogo)
{
    THostGuasto host;
    TAvviata attivi;
    PulisciPrgConf();
    PrgConf.AppInfo.Titolo = QStringLiteral("Titolo");
    EXPECT_FALSE(ViewMessaggio({QStringLiteral("a"), QStringLiteral("b")}, QString(), tmAttenzione, false, QString(),
                               QStringLiteral("v")));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[1].MessageBox);
    EXPECT_EQ(host.Mostrati[1].Contenuto, QStringLiteral("Eccezione in ViewMessaggio\r\na\r\nb"));
    EXPECT_EQ(host.Mostrati[1].Titolo, QStringLiteral("Titolo"));
    EXPECT_EQ(host.Mostrati[1].Icona, TIconaDialogo::Errore);
    // The questions report through the exception reporter and answer 0.
    EXPECT_EQ(ViewQueryMessaggioStd(QStringLiteral("?"), QString(), tmConferma, {tbSi}, tbSi), mrNone);
    EXPECT_TRUE(host.Mostrati.last().MessageBox);
    EXPECT_EQ(host.Mostrati.last().Titolo, QStringLiteral("Errore"));
    EXPECT_EQ(host.Mostrati.last().Contenuto, QStringLiteral("Doppia eccezione: (ViewQueryMessaggio)"));
    PulisciPrgConf();
}

TEST(Messaggi, BottoniFuoriTabellaEPredefinitoRipetuto)
{
    TMessaggiScriptati host;
    TAvviata attivi;
    host.Rispondi(102);
    EXPECT_EQ(ViewQueryMessaggioRigheStd({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("T"), tmAttenzione,
                                         {tbOk, 12, tbOk}, tbOk),
              mrOk);
    const TRichiestaDialogo &r = host.Mostrati[0];
    EXPECT_EQ(r.Contenuto, QStringLiteral("a\r\nb"));
    EXPECT_TRUE(r.CommandLinks);
    EXPECT_TRUE(r.SempreInPrimoPiano);
    EXPECT_EQ(r.Bottoni, (QList<TBottoneDialogo>{{100, QStringLiteral("&Ok")}, {102, QStringLiteral("&Ok")}}));
    EXPECT_EQ(r.IdPredefinito, 102);
    host.Rispondi(101);  // the position of the value above 9 names no button
    EXPECT_EQ(ViewQueryMessaggioStd(QStringLiteral("?"), QString(), tmAttenzione, {tbOk, 12, tbOk}, tbOk), mrNone);
    host.Rispondi(7);
    EXPECT_EQ(ViewQueryMessaggioStd(QStringLiteral("?"), QString(), tmAttenzione, {tbOk}, tbOk), mrNone);
}

TEST(Messaggi, InputSenzaCommandLinkNePrimoPiano)
{
    TMessaggiScriptati host;
    TAvviata attivi;
    QString valore = QStringLiteral("b");
    host.Rispondi(100, false, QStringLiteral("c"));
    EXPECT_EQ(ViewInputMessaggio(QStringLiteral("Scegli"), QStringLiteral("T"), valore, TInputType::itComboList,
                                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, tmConferma, {tbOk, tbAnnulla},
                                 tbAnnulla, {QStringLiteral("Usa")}),
              mrOk);
    EXPECT_EQ(valore, QStringLiteral("c"));
    const TRichiestaDialogo &r = host.Mostrati[0];
    EXPECT_TRUE(r.ConInput);
    EXPECT_EQ(r.TipoInput, TInputType::itComboList);
    EXPECT_EQ(r.ValoreInput, QStringLiteral("b"));
    EXPECT_EQ(r.VociInput.size(), 3);
    EXPECT_FALSE(r.CommandLinks);
    EXPECT_FALSE(r.SempreInPrimoPiano);
    EXPECT_EQ(r.Bottoni, (QList<TBottoneDialogo>{{100, QStringLiteral("Usa")}, {101, QStringLiteral("&Annulla")}}));
    EXPECT_EQ(r.IdPredefinito, 101);
}

TEST(Messaggi, MemoPrimaDellAvvioEListaAssente)
{
    TMessaggiScriptati host;
    ApplicazioneAvviata = false;
    ViewMsgMemoForm({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Intestazione"), true);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].MessageBox);
    EXPECT_EQ(host.Mostrati[0].Titolo, QStringLiteral("Intestazione"));
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("a\r\nb"));
    EXPECT_TRUE(host.Memo.isEmpty());
    TAvviata attivi;
    ViewMsgMemoFormLista(nullptr, QStringLiteral("x"));
    EXPECT_TRUE(host.Memo.isEmpty());
    const QStringList lista{QStringLiteral("z")};
    ViewMsgMemoFormLista(&lista, QStringLiteral("x"));
    EXPECT_EQ(host.Memo.size(), 1);
}
