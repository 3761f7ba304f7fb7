/*
 * Runs the application start-up without a window and compares the numbered events the edition
 * receives with an expected sequence. StartFramework gets a handler that records each event, while
 * the substitute shell appends a marker for the main loop to the same list. Through avvia, a test
 * can pass a callback that replaces answers, edits PrgConf or throws, then check where the
 * sequence stops and what the scripted message host was shown. The environment holds pointers to
 * objects local to a run, so it is set before the start and cleared after it.
 */
#include "app/core/avvio/avvio.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/core/edizione/edizione.h"
#include "edizionesenzaarchivio.h"
#include "app/core/avvio/serviziavvio.h"
#include "app/core/avvio/shellavvio.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// Negative, so it cannot equal one of the event numbers expected here, which lie between 1 and
// 200.
const int cicloPrincipale = -100;  // marks the main loop in the recorded sequence

struct TServiziRegistrati : TServiziAvvio {
    // Uses the application's own folder creation, not a stub; OrdineDegliEventi later checks that
    // the temporary folder is gone.
    bool CreaCartelle() override { return CreaCartelleApplicazione(); }
};

struct TShellRegistrata : TShellSenzaFinestre {
    explicit TShellRegistrata(QList<int> &eventi) : eventi(eventi) {}
    // Returns at once instead of waiting for the user, so the run goes straight on to events 12,
    // 51 and 3.
    void EseguiCicloPrincipale() override { eventi << cicloPrincipale; }
    // A reference to the caller's list, so the marker falls in its place among the events the
    // handler appends. The list must outlive the shell.
    QList<int> &eventi;
};

// Starts the framework with the edition's own answers, recording every event; `modifica` may
// change an answer or raise.
QList<int> avvia(const std::function<int(quint32)> &modifica = {})
{
    QList<int> eventi;
    TServiziRegistrati servizi;
    TShellRegistrata shell(eventi);
    ImpostaAmbienteAvvio(&servizi, &shell, {QStringLiteral("/NOSPLASH")});
    StartFramework([&](quint32 msg, int w, int l, THandleEventParams &p) {
        eventi << int(msg);
        // The edition answers first, so its effects on PrgConf happen even when `modifica`
        // replaces the answer. A callback that returns 0 discards the edition's own reply.
        const int risposta = EdizioneSenzaArchivio(msg, w, l, p);
        if (modifica)
            return modifica(msg);
        return risposta;
    });
    // The environment was given the addresses of two locals and must drop them before they go out
    // of scope.
    ImpostaAmbienteAvvio(nullptr, nullptr, {});
    return eventi;
}

} // namespace

TEST(Avvio, OrdineDegliEventi)
{
    TMessaggiScriptati host;
    EXPECT_EQ(avvia(), (QList<int>{1, 6, 5, 4, 2, 10, 20, 13, 50, 11, cicloPrincipale, 12, 51, 3}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(ApplicazioneAvviata);
    EXPECT_EQ(PrgConf.AppInfo.Sigla, QStringLiteral("KQW"));
    EXPECT_EQ(PrgConf.RintraccioImmobili.IdResFabbricati, 51);
    EXPECT_TRUE(PrgConf.NomeFileLogEccezioni.endsWith(QStringLiteral("Configs/ErrorLog_KQW_" EDIZIONE_ANNO ".txt")));
    // The run's temporary folder was private and is gone after shut-down.
    EXPECT_FALSE(PrgConf.Dirs.Temp.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(PrgConf.Dirs.Temp));
}

TEST(Avvio, RifiutiEdEccezioni)
{
    struct Caso {
        const char *nome;
        quint32 evento;  // answered with -1, or raising when `solleva`
        bool solleva;
        // A refusal, or an exception at 10, jumps to the closing events: -1 at 4 gives 1, 6, 5, 4,
        // 51, 3. An exception at 50 is reported, and the run carries on through the main loop.
        QList<int> attesi;
    } casi[] = {
        {"rifiuto a 1", 1, false, {1, 51, 3}},
        {"rifiuto a 4", 4, false, {1, 6, 5, 4, 51, 3}},
        {"rifiuto a 13", 13, false, {1, 6, 5, 4, 2, 10, 20, 13, 51, 3}},
        {"eccezione a 50", 50, true, {1, 6, 5, 4, 2, 10, 20, 13, 50, 11, cicloPrincipale, 12, 51, 3}},
        {"eccezione a 10", 10, true, {1, 6, 5, 4, 2, 10, 51, 3}},
    };
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        const auto eventi = avvia([&](quint32 msg) {
            if (msg == c.evento && c.solleva)
                throw std::runtime_error("guasto nel gestore");
            return msg == c.evento ? -1 : 0;
        });
        EXPECT_EQ(eventi, c.attesi) << c.nome;
        if (c.solleva) {
            ASSERT_EQ(host.Mostrati.size(), 1) << c.nome;
            // The details name a different routine for each case: AppHandleEvent where the run
            // continues, RunApplication where it stops.
            const QString atteso = c.evento == 50 ? QStringLiteral("AppHandleEvent") : QStringLiteral("RunApplication");
            EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(atteso)) << c.nome;
            EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("guasto nel gestore"));
        }
    }
}

// A close the user confirmed while the program starts (the question of a step that failed,
// answered "Sì", whose routine then goes on): the main loop does not start, the program ends.
TEST(Avvio, ChiusuraConfermataDuranteLAvvioNonEntraNelCiclo)
{
    TMessaggiScriptati host;
    int chiusure = 0;
    // A counter stands in for the termination action, so the confirmed close can be observed while
    // the test process lives on.
    ImpostaAzioneTerminazione([&chiusure] { ++chiusure; });
    host.Rispondi(100);  // Sì
    const auto eventi = avvia([](quint32 msg) {
        if (msg == 11) {
            try {
                TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
            } catch (const EAbort &) {
            }
        }
        return 0;
    });
    ImpostaAzioneTerminazione({});
    // Reads the flag and clears it in one step; left at true it would carry over to later tests in
    // the same process.
    EXPECT_TRUE(std::exchange(ApplicazioneTerminata, false));
    EXPECT_EQ(chiusure, 1);
    EXPECT_FALSE(eventi.contains(cicloPrincipale));
    EXPECT_EQ(eventi.last(), 3);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Chiudere l'applicazione?")});
}

TEST(Avvio, IdentitaIncompleta)
{
    // Lengths 2 and 4 share one message, while an empty code has its own although its length also
    // differs from 3.
    struct Caso { QString sigla; QString titolo; QString messaggio; } casi[] = {
        {QStringLiteral("KQ"), QStringLiteral("T"), QStringLiteral("Lunghezza sigla <> 3")},
        {QStringLiteral("KQWX"), QStringLiteral("T"), QStringLiteral("Lunghezza sigla <> 3")},
        {QString(), QStringLiteral("T"), QStringLiteral("Sigla non assegnata")},
        {QStringLiteral("KQW"), QString(), QStringLiteral("Titolo non assegnato")},
    };
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        const auto eventi = avvia([&](quint32 msg) {
            if (msg == 1) {
                // Written after the edition has answered event 1, so these values replace its own;
                // the check then stops the run before event 6.
                PrgConf.AppInfo.Sigla = c.sigla;
                PrgConf.AppInfo.Titolo = c.titolo;
            }
            return 0;
        });
        EXPECT_EQ(eventi, (QList<int>{1, 51, 3})) << c.messaggio.toStdString();
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_EQ(host.Mostrati[0].Contenuto, c.messaggio);
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("InitApplication")));
    }
}

TEST(Avvio, SelezioneMancanteFermaRunApplication)
{
    TMessaggiScriptati host;
    const auto eventi = avvia([&](quint32 msg) {
        // Clearing the filter at 10 does not stop the run at once: event 20 still arrives, and the
        // check comes before 13.
        if (msg == 10)
            PrgConf.SelDich.View.Filtro = 0;
        return 0;
    });
    EXPECT_EQ(eventi, (QList<int>{1, 6, 5, 4, 2, 10, 20, 51, 3}));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("PrgConf.SelDich.View.Filtro: non assegnato"));
}

TEST(Avvio, BatchDiEsportazioneAlPostoDelCiclo)
{
    QList<int> eventi;
    TServiziRegistrati servizi;
    TShellRegistrata shell(eventi);
    ImpostaAmbienteAvvio(&servizi, &shell, {QStringLiteral("/NOSPLASH"), QStringLiteral("/EXPOQX=TRUE")});
    StartFramework([&](quint32 msg, int w, int l, THandleEventParams &p) {
        eventi << int(msg);
        return EdizioneSenzaArchivio(msg, w, l, p);
    });
    ImpostaAmbienteAvvio(nullptr, nullptr, {});
    // Event 200 takes the place of the loop marker; the events around it are those of a normal
    // run.
    EXPECT_EQ(eventi, (QList<int>{1, 6, 5, 4, 2, 10, 20, 13, 50, 11, 200, 12, 51, 3}));
}
