// "Ricalcolo" of whole declarations on the edition's definitions and masks of data/: RN, every
// partner, RX, the instalment options and the cover page, each loaded, taken over, calculated and
// saved without window, as the edition's command runs them.
//   bench_catenaricalcolo [sqlite|postgres] [runs] [declarations of the second and third measure] [--prova]
// First measure: complete declarations (every section filled, 10 partners), each a different one
// recalculated once, as a user opens them: the median per declaration.
// Then the chain over N declarations one after the other (default 100 and 1000): median of the runs
// of the whole pass and the time per declaration, and the ratio of the two passes (linear: N2/N1).
// The goals: a declaration under 150 ms on SQLite and 250 ms on PostgreSQL; the chain linear.
// PostgreSQL connects with the PG* environment variables. Fails when a message was shown, a step
// failed or the stored figures are not the expected ones.
#include "archiviobench.h"
#include "percorsibench.h"
#include "sections/core/moduli/cornicequadri.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/edizione/edizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/eventi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Soci = 10;

class TMessaggiContati : public TInterfacciaMessaggi {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        ++Mostrati;
        std::printf("messaggio: %s\n", qPrintable(r.Contenuto));
        return {};
    }
    void MostraMemo(const QStringList &righe, const QString &, bool) override
    {
        ++Mostrati;
        std::printf("memo: %s\n", qPrintable(righe.join(u'|')));
    }
    int Mostrati = 0;
};

bool inserisci(const QString &Chiave, int IdRes, QStringList Campi, QVariantList Valori, int Elemento = 0)
{
    Campi.prepend(QStringLiteral("key1"));
    Valori.prepend(Chiave);
    if (IsTabellaElementi(IdRes)) {
        Campi.insert(1, QStringLiteral("key2"));
        Valori.insert(1, Elemento);
    }
    return InsertValoreCampo(GetNomeTabellaRes(IdRes), Campi, Valori);
}

QString chiave(int n)
{
    return QStringLiteral("%1").arg(n, 11, 10, QLatin1Char('0'));
}

// A partnership in the registry and its cover page (ISA ticked); every section of the edition that
// the chain reads filled, RN, 10 partners of 10 % each, RX and the instalment options.
bool semina(const QString &Chiave)
{
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    bool ok = inserisci(Chiave, 0, {s("part_iva"), s("cogn_rag_s"), s("nome")}, {Chiave, s("Rossi & Bianchi S.n.c."), QString()}) &&
              inserisci(Chiave, 3, {s("denominazi"), s("key14")}, {s("Rossi & Bianchi S.n.c."), s("X")}) &&
              inserisci(Chiave, QuadroRS, {s("rf85eff"), s("rf85pres"), s("rf87impmin"), s("rf85"), s("collegamen"), s("rs045013"), s("rf86_ace")},
                        {1000, 2000, 50000, 80000, s("RF"), 5000, 100}, 1) &&
              inserisci(Chiave, QuadroRS3, {s("rs124002"), s("rs134003")}, {321, 900}, 1) &&
              inserisci(Chiave, QuadroRF, {s("f43_2"), s("f53_1_08"), s("f56_2006"), s("key82")}, {30000, 4000, 200, 300}, 1) &&
              inserisci(Chiave, QuadroRG, {s("g28_2"), s("g28_4_12"), s("key82")}, {1500, 50, 20}, 1) &&
              inserisci(Chiave, QuadroRE, {s("e20")}, {2500}) &&
              inserisci(Chiave, QuadroRD, {s("rd015001"), s("rd016001")}, {800, 100}) &&
              inserisci(Chiave, QuadroRH, {s("rh012002"), s("rh013001"), s("n8_3"), s("n8_4")}, {700, 300, 11, 12}, 1) &&
              inserisci(Chiave, QuadroRL, {s("l3_2"), s("l3_3")}, {100, 20}, 1) &&
              inserisci(Chiave, QuadroRM, {s("indennita1"), s("rit_acc_1"), s("rm020_4_12")}, {1000, 200, 45}, 1) &&
              inserisci(Chiave, QuadroRQ, {s("rq024004"), s("q71_2_15")}, {150, 60}, 1) &&
              inserisci(Chiave, QuadroTR, {s("tr005001"), s("tr005002")}, {70, 30}, 1) &&
              inserisci(Chiave, QuadroCP, {s("cp001001"), s("cp007004"), s("cp003002")}, {2000, 50, 25}) &&
              inserisci(Chiave, QuadroRN, {s("rn_144")}, {0}) &&
              inserisci(Chiave, QuadroRX, {s("rx012003"), s("rx012004"), s("rx19_1"), s("rx19_5"), s("rx19_6")}, {500, 400, 100, 30, 20}) &&
              inserisci(Chiave, QuadroRateizzazione, {s("flag"), s("nratemax"), s("nrate")}, {1, 6, 9});
    for (int n = 1; ok && n <= 13; ++n)
        ok = inserisci(Chiave, QuadroRP, {s("x2"), s("x4"), s("x5")}, {10, QString::number(n), 100.5 * n}, n);
    for (int n = 1; ok && n <= Soci; ++n)
        ok = inserisci(Chiave, QuadroRO2Soci, {s("quota"), s("qualifica")}, {s("10"), s("A")}, n);
    return ok;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

bool ricalcola(const QString &Chiave)
{
    PrgConf.CurrDich.CodFiscReale = Chiave;
    PrgConf.CurrDich.CodFiscEsteso = Chiave;
    return EseguiRicalcolo(false);
}

QVariant valore(int IdRes, const QString &Chiave, const char *Colonna, int Elemento = 0)
{
    if (IsTabellaElementi(IdRes))
        return SQLGetValoreCampoChiavi(GetNomeTabellaRes(IdRes), {QStringLiteral("key1"), QStringLiteral("key2")}, {Chiave, Elemento},
                                       QString::fromLatin1(Colonna), QVariant(), false);
    return SQLGetValoreCampo(GetNomeTabellaRes(IdRes), QStringLiteral("key1"), Chiave, QString::fromLatin1(Colonna), QVariant(), false);
}

// What was measured did the work: RN's income, the last partner's share, RX12's taken-over debt and
// refund, the capped part of RX19, the instalments within the plan.
void verifica(const QString &Chiave)
{
    const auto v = [&](int IdRes, const char *Colonna, int Elemento = 0) { return valore(IdRes, Chiave, Colonna, Elemento).toLongLong(); };
    ControllaFigure({{"reddito di RN", v(QuadroRN, "n11_1"), 54400},
                     {"quota dell'ultimo socio", v(QuadroRO2Soci, "p1", Soci), 5440},
                     {"RX12 colonna 1", v(QuadroRX, "rx012001"), 150},
                     {"RX12 colonna 4", v(QuadroRX, "rx012004"), 400},
                     {"RX19 colonna 7", v(QuadroRX, "rx19_7"), 50},
                     {"rate", v(QuadroRateizzazione, "nrate"), 6}});
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = ArgomentiBench();
    const bool postgres = a.value(0) == QLatin1String("postgres");
    const int prove = ProveBench(a.value(1));
    const int primo = qMax(1, a.value(2, ModoProva() ? QStringLiteral("1") : QStringLiteral("100")).toInt());
    const int secondo = qMax(qMax(primo, prove + 1), a.value(3, ModoProva() ? QStringLiteral("2") : QStringLiteral("1000")).toInt());
    qputenv("REDDITI_DATA_DIR", CartellaDatiSorgente);
    ApplicazioneAvviata = true;
    TMessaggiContati messaggi;
    ImpostaInterfacciaMessaggi(&messaggi);
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.AppInfo.NomeComputer = QStringLiteral("PC1");
    THandleEventParams params;
    EdizioneHandleEvent(MSG_INIT_APP, 0, 0, params);
    QTemporaryDir archivi;
    TDBParams p;
    if (!ApriArchivioBench(postgres, archivi.path(), p))
        return 1;
    int esito = 1;
    bool pronto = AggiornaFileTabelleDiSistema() && CreaResInfoList(PrgConf.NomeFileRes) && CreaTabelleDiPartenza(false) && InitLocks(p.Database);
    if (pronto) {
        // the declarations seeded in one transaction
        TLivelloTransazione livello;
        for (int n = 1; pronto && n <= secondo; ++n)
            pronto = semina(chiave(n));
        pronto = pronto && livello.Consolida();
    }
    if (pronto) {
        PrgConf.ShowProgressMaskForm = false;
        InstallaQuadri();
        std::printf("backend %s, dichiarazioni complete con %d soci, %d prove\n", postgres ? "postgres" : "sqlite", Soci, prove);
        bool eseguito = true;
        QElapsedTimer t;
        // one declaration at a time, each a different one, as a user opens them; the first warms
        // the program's caches (definitions, statements) and is left out
        QList<double> una;
        for (int i = 0; i <= prove && eseguito; ++i) {
            t.start();
            eseguito = ricalcola(chiave(i + 1));
            if (i > 0)
                una << ms(t.nsecsElapsed());
        }
        ControllaRisultato(eseguito && messaggi.Mostrati == 0, "ricalcolo non riuscito");
        verifica(chiave(1));
        verifica(chiave(prove + 1));
        // the same steps one by one, for where the time goes
        const int passiCatena[] = {QuadroRN, QuadroRO2Soci, QuadroRX, QuadroRateizzazione, QuadroFrontespizio};
        QList<double> perPasso[5];
        for (int i = 0; i < prove && eseguito; ++i)
            for (int k = 0; k < 5 && eseguito; ++k) {
                t.start();
                eseguito = RicalcolaQuadroDescritto(PrgConf.CurrDich, passiCatena[k]).Eseguito;
                perPasso[k] << ms(t.nsecsElapsed());
            }
        QList<double> passi[2];
        const int quante[2] = {primo, secondo};
        for (int m = 0; m < 2 && eseguito; ++m)
            for (int i = 0; i < prove && eseguito; ++i) {
                t.start();
                for (int n = 1; n <= quante[m] && eseguito; ++n)
                    eseguito = ricalcola(chiave(n));
                passi[m] << ms(t.nsecsElapsed());
            }
        ControllaRisultato(eseguito && messaggi.Mostrati == 0, "ricalcolo non riuscito");
        verifica(chiave(secondo));
        {
            std::sort(una.begin(), una.end());
            std::printf("\"Ricalcolo\" di %d dichiarazioni diverse, una per volta: mediana %7.1f ms (obiettivo < %d), minimo %7.1f ms, "
                        "massimo %7.1f ms\n",
                        int(una.size()), Mediana(una), postgres ? 250 : 150, una.first(), una.last());
            std::printf("  per passo: RN %.1f ms, RO parte 2 %.1f ms, RX %.1f ms, rateizzazione %.1f ms, frontespizio %.1f ms\n",
                        Mediana(perPasso[0]), Mediana(perPasso[1]), Mediana(perPasso[2]), Mediana(perPasso[3]), Mediana(perPasso[4]));
            for (int m = 0; m < 2; ++m)
                std::printf("catena su %5d dichiarazioni: mediana %9.1f ms (%6.1f ms per dichiarazione)\n", quante[m],
                            Mediana(passi[m]), Mediana(passi[m]) / quante[m]);
            std::printf("rapporto %d/%d dichiarazioni: %.2f (obiettivo: lineare, %.2f)\n", secondo, primo, Mediana(passi[1]) / Mediana(passi[0]),
                        double(secondo) / primo);
            Obiettivo("\"Ricalcolo\" di una dichiarazione", Mediana(una), postgres ? 250 : 150, " ms");
            ObiettivoLineare("crescita lineare, tempo per dichiarazione grande/piccolo",
                             (Mediana(passi[1]) / secondo) / (Mediana(passi[0]) / primo));
            esito = 0;
        }
    }
    ImpostaServiziMascheraQuadri({});
    FreeLocks();
    FreeResInfoList();
    DisconnettiDatabase();
    EliminaDatabase(p.Database);
    FreeConnessioneSQLServer();
    ImpostaInterfacciaMessaggi(nullptr);
    return esito;
}
