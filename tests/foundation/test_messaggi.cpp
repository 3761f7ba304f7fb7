#include "foundation/core/eccezioni.h"
#include "foundation/core/eventi.h"
#include "foundation/core/globali.h"
#include "foundation/core/messaggi.h"
#include "foundation/core/prgconf.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {
struct TDialoghiAttivi {
    TDialoghiAttivi() { ApplicazioneAvviata = true; ApplicazioneInChiusura = false; }
    ~TDialoghiAttivi() { ApplicazioneAvviata = false; }
};
} // namespace

TEST(Messaggi, BottoniRisultati)
{
    struct Caso { TTipoBottone tipo; const char *caption; int risultato; } casi[] = {
        {tbSi, "&Si", mrYes}, {tbNo, "&No", mrNo}, {tbOk, "&Ok", mrOk}, {tbAnnulla, "&Annulla", mrCancel},
        {tbAbort, "A&bort", mrAbort}, {tbRiprova, "&Riprova", mrRetry}, {tbIgnora, "&Ignora", mrIgnore},
        {tbTutti, "&Tutti", mrAll}, {tbNoATutti, "No a tutti", mrNoToAll}, {tbSiATutti, "Si a tutti", mrYesToAll},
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
    TDialoghiAttivi attivi;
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
    TDialoghiAttivi attivi;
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
    TDialoghiAttivi attivi;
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
    TDialoghiAttivi attivi;
    ViewMessaggioTesto(QStringLiteral("x"), QStringLiteral("T"), 5);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Nessuna);
    EXPECT_TRUE(host.Mostrati[0].Istruzione.isEmpty());
}
