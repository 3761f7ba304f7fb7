// The companion program link: the header bytes, the code texts, the requests of the three
// screens and the host that waits for the answer, gives up on an error and restarts a companion
// that disappeared.

#include "exchange/core/porting/sidrelui.h"

#include "foundation/aiutitest.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A link whose companion answers as scripted, at once, through the host that waits.
class TCollegamentoProva : public TCollegamentoSyncroUI {
public:
    // Registers itself as the link in use and unregisters on destruction, so the scope of the
    // object decides when a link exists. Keep only one alive at a time, since the destructor sets
    // the link to null whatever was registered after it.
    TCollegamentoProva() { ImpostaCollegamentoSyncroUI(this); }
    ~TCollegamentoProva() override { ImpostaCollegamentoSyncroUI(nullptr); }
    bool AvviaCompagno() override
    {
        ++Avvii;
        return true;
    }
    // Always reports that the sending worked. A refusal by the companion is simulated through
    // Header.Risultato, which is set before the header is stored, so the recorded copies contain
    // it too.
    bool Invia(TSyncroHeader &Header, const TSyncroIn &Richiesta) override
    {
        Header.Risultato = RisultatoInvio;
        Headers << Header;
        Richieste << Richiesta;
        // The answer is queued rather than given here, because the host starts to wait only after
        // this call has returned. The form is looked up when the timer fires and may be null by
        // then. The lambda reads RispondeParam through this, so the link must outlive the wait.
        if (RispondeParam >= 0)
            QTimer::singleShot(0, [this] {
                if (auto *h = SidrelUIFormAttivo())
                    h->Risposta(RispondeParam);
            });
        return true;
    }
    bool LeggiRisposta(TSyncroOut &R) override
    {
        R = Risposta;
        return true;
    }
    QString NomeEseguibile() const override { return Eseguibile; }
    quint32 Numero() const override { return NumeroLink; }

    int RisultatoInvio = 0;
    int RispondeParam = 0;  // -1: never answers
    TSyncroOut Risposta;
    // No running process is expected to have this name, so a check for the companion finds it
    // gone.
    QString Eseguibile = QStringLiteral("compagno-che-non-gira");
    quint32 NumeroLink = 7;
    int Avvii = 0;
    QList<TSyncroHeader> Headers;
    QList<TSyncroIn> Richieste;
};

TEST(SidrelUI, ByteDellIntestazione)
{
    // The first eight bytes are 01 01, the number in 16 bits and the value in 32 bits, both with
    // the low byte first: 258 is 0x0102 and gives 02 01. A number above 65535 is sent as 0, not
    // cut to its low bits, so 70000 gives 00 00 and not 70 11.
    struct Caso {
        quint32 numero;
        QByteArray attesi;
    } casi[] = {{70000, QByteArray::fromHex("0101000078563412")}, {65535, QByteArray::fromHex("0101ffff78563412")},
                {258, QByteArray::fromHex("0101020178563412")}};
    for (const auto &c : casi) {
        TSyncroHeader h;
        // A leftover result that the preparation must clear. The four zero bytes expected at the
        // end of the header prove that it did.
        h.Risultato = 99;
        PreparaSyncroHeader(1, 1, 0x12345678, c.numero, h);
        EXPECT_EQ(h.Byte(), c.attesi + QByteArray(4, '\0')) << c.numero;
    }
}

TEST(SidrelUI, TestiDeiCodici)
{
    // Code 11 stands for the codes without a text of their own: results fall back to a generic
    // sentence.
    const std::pair<int, const char *> risultati[] = {
        {10, "(SYN_UI_RST) Errore non gestito durante l’esecuzione del comando"},
        {20, "(SYN_UI_RST) Comando LParam non gestito"},
        {21, "(SYN_UI_RST) Versione SyncroMessage obsoleta"},
        {22, "(SYN_UI_RST) Versione SyncroMessage più recente"},
        {30, "(SYN_UI_RST) Lettura dell’oggetto SyncroMessage non riuscita"},
        {31, "(SYN_UI_RST) Scrittura dell’oggetto SyncroMessage non riuscita"},
        {11, "Syncro UI result: Errore sconosciuto"}};
    for (const auto &[c, t] : risultati)
        EXPECT_EQ(TestoSyncroUIResult(c), QString::fromUtf8(t)) << c;
    // Unlike the results, an unknown outcome such as 42 gives an empty text, which is why the
    // folder test below expects a bare "Esito: ".
    const std::pair<int, const char *> esiti[] = {
        {10, "(SYN_UI_ESITO) Errore non gestito durante l’esecuzione del comando"},
        {20, "(SYN_UI_ESITO) Comando SyncroMessage non gestito"},
        {21, "(SYN_UI_ESITO) Versione obsoleta del comando chiamante"},
        {22, "(SYN_UI_ESITO) Versione più recente del comando chiamante"},
        {30, "(SYN_UI_ESITO) Parametri SyncroMessage non validi"},
        {40, "(SYN_UI_ESITO) Lettura del file di input non riuscita"},
        {41, "(SYN_UI_ESITO) Struttura del file di input non compatibile"},
        {50, "(SYN_UI_ESITO) Scrittura del file di output non riuscita"},
        {42, ""}};
    for (const auto &[c, t] : esiti)
        EXPECT_EQ(TestoSyncroUIEsito(c), QString::fromUtf8(t)) << c;
}

TEST(SidrelUI, RichiesteDelleTreSchermate)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TCollegamentoProva link;
    // No answer is scripted, yet the calls below return true: these three openings succeed once
    // the request is sent and accepted.
    link.RispondeParam = -1;
    TSidrelUIAnagParam anag;
    anag.TipoPersona = u'F';
    anag.TipoCodiceFiscale = u'P';
    anag.CodiceFiscale = QStringLiteral("RSSMRA80A01H501U");
    EXPECT_TRUE(ApriFormAnagrafica(5, anag));
    // With an id set, the request carries the id alone and an empty string. With id 0, as in the
    // call before, the personal data travel in the string as #NAME=value pairs.
    anag.IdAnagrafica = 42;
    EXPECT_TRUE(ApriFormAnagrafica(5, anag));
    TSidrelUICredParam cred;
    cred.Caption = QStringLiteral("Titolo");
    // Only the XBRL choice sends this identifier; the other three send Caption in the same string
    // field.
    cred.Identificativo = QStringLiteral("XBRL-1");
    const std::pair<TSelezioneCredenzialiSidrel, int> selezioni[] = {
        {TSelezioneCredenzialiSidrel::scsdCredenziali, 100}, {TSelezioneCredenzialiSidrel::scsdCredenziali_Conto, 200},
        {TSelezioneCredenzialiSidrel::scsdCredenziali_Conto_Telemaco, 210},
        {TSelezioneCredenzialiSidrel::scsdCredenziali_Conto_Bilancio_XBRL, 220}};
    for (const auto &[s, v] : selezioni) {
        cred.Selezione = s;
        EXPECT_TRUE(ApriFormCredenziali(5, cred));
    }
    EXPECT_TRUE(ApriFormImportazioneDaTelematico(5));
    // Each entry reads command|version|value|string, in the order of the calls above.
    const QStringList attese{"10400|1|0|#TPER=F#TCF=P#CF=RSSMRA80A01H501U", "10400|1|42|", "10700|1|100|Titolo",
                             "10700|1|200|Titolo", "10700|1|210|Titolo", "10700|1|220|XBRL-1", "11000|1|0|"};
    QStringList inviate;
    for (const auto &r : link.Richieste)
        inviate << QStringLiteral("%1|%2|%3|%4").arg(r.Comando).arg(r.Versione).arg(r.Valore).arg(r.ValoreStr);
    EXPECT_EQ(inviate, attese);
    // The link number 7 and the 5 passed to each opening appear as 07 00 and 05 00 00 00. The
    // comparison stops at eight bytes, before the result.
    for (const auto &h : link.Headers)
        EXPECT_EQ(h.Byte().left(8), QByteArray::fromHex("0101070005000000"));
    // A value outside the enumeration is refused before sending: the number of requests stays the
    // same and the user gets a message.
    cred.Selezione = TSelezioneCredenzialiSidrel(9);
    EXPECT_FALSE(ApriFormCredenziali(5, cred));
    EXPECT_EQ(link.Richieste.size(), attese.size());
    EXPECT_EQ(host.Testi(), (QStringList{"Parametro credenziali non valido"}));
    link.RisultatoInvio = 20;
    EXPECT_FALSE(ApriFormImportazioneDaTelematico(5));
    EXPECT_EQ(host.Testi().last(), QStringLiteral("(SYN_UI_RST) Comando LParam non gestito"));
}

TEST(SidrelUI, CartellaScelta)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    // wparam is the result passed with the answer, esito the outcome inside it. A result other
    // than 0 is reported first and the value is ignored; then an outcome other than 0 is shown
    // with its value. The folder comes back only when both are 0.
    struct Caso {
        const char *nome;
        int wparam, esito;
        const char *valore;
        const char *cartella;
        QStringList messaggio;
    } casi[] = {
        {"scelta", 0, 0, "/dati/xls", "/dati/xls", {}},
        {"versione obsoleta", 21, 0, "/dati/xls", "", {"(SYN_UI_RST) Versione SyncroMessage obsoleta"}},
        {"file non compatibile", 0, 41, "prova.xls", "",
         {"Esito: (SYN_UI_ESITO) Struttura del file di input non compatibile\nValore: prova.xls"}},
        {"esito sconosciuto", 0, 77, "", "", {"Esito: \nValore: "}},
    };
    for (const auto &c : casi) {
        // A new link for each case makes Avvii start from 0, so the check below means one start
        // per request.
        TCollegamentoProva link;
        link.RispondeParam = c.wparam;
        link.Risposta.Esito = c.esito;
        link.Risposta.ValoreStr = QString::fromUtf8(c.valore);
        host.Mostrati.clear();
        // Filled beforehand so that a failed request is seen to empty the folder instead of
        // leaving it untouched.
        QString cartella = QStringLiteral("x");
        GetPathImportazioneDaTelematico(cartella);
        EXPECT_EQ(cartella, QString::fromUtf8(c.cartella)) << c.nome;
        QStringList testi = host.Testi();
        for (QString &t : testi)
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(testi, c.messaggio) << c.nome;
        EXPECT_EQ(link.Avvii, 1) << c.nome;
    }
    // Without a link nothing is sent and no folder comes back.
    QString cartella = QStringLiteral("x");
    // The link of the last case was unregistered when the loop ended, so none is set here.
    GetPathImportazioneDaTelematico(cartella);
    EXPECT_TRUE(cartella.isEmpty());
}

TEST(SidrelUI, UnCompagnoScompansoVieneRiavviato)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TCollegamentoProva link;
    link.RispondeParam = -1;
    QElapsedTimer t;
    t.start();
    TSidrelUITelemParam p;
    EXPECT_FALSE(ApriSidrelUIFormImportazioneDaTelematico(p));
    // As no answer comes, the wait can end only at the periodic check, hence not before one
    // interval. The 100 ms allow for a timer that fires a little early.
    EXPECT_GE(t.elapsed(), TSidrelUIForm::IntervalloControllo - 100);
    EXPECT_EQ(link.Avvii, 2);  // started for the request, then again by the watchdog
    // The lost companion ends the request quietly: false, an empty path and no message to the
    // user.
    EXPECT_TRUE(p.Path.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
