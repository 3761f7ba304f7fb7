// The silent recalculation of the income summary RN and of the partners (RO part 2) for one
// declaration with 10 partners, on the edition's definitions and masks of data/: RN's and the
// partners' hidden openers one after the other, as the first two steps of "Ricalcolo" run them
// (each loads its rows, takes over, calculates and saves without window).
//   bench_ricalcolo [sqlite|postgres] [runs] [--prova]
// PostgreSQL connects with the PG* environment variables. Prints the time per declaration (median,
// fastest, slowest; the goal is under 100 ms) and the time of each of the two sections; fails when a
// message was shown or the stored figures are not the expected ones.
#include "archiviobench.h"
#include "percorsibench.h"
#include "sections/core/moduli/cornicequadri.h"

#include "app/core/edizione/edizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Soci = 10;
const QString Chiave = QStringLiteral("01234567897");

// Messages are printed and counted: a run that shows one measures the wrong thing.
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

bool inserisci(int IdRes, QStringList Campi, QVariantList Valori, int Elemento = 0)
{
    Campi.prepend(QStringLiteral("key1"));
    Valori.prepend(Chiave);
    if (IsTabellaElementi(IdRes)) {
        Campi.insert(1, QStringLiteral("key2"));
        Valori.insert(1, Elemento);
    }
    return InsertValoreCampo(GetNomeTabellaRes(IdRes), Campi, Valori);
}

// A partnership in the registry and its cover page; a non-operating test in RS, RF, RG, RE, RD, RH,
// RL, RP, RM, TR and CP filled, its RN row and 10 partners of 10 % each.
bool semina()
{
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    bool ok = inserisci(0, {s("part_iva"), s("cogn_rag_s"), s("nome")}, {Chiave, s("Rossi & Bianchi S.n.c."), QString()}) &&
              inserisci(3, {s("denominazi")}, {s("Rossi & Bianchi S.n.c.")}) &&
              inserisci(QuadroRS, {s("rf85eff"), s("rf85pres"), s("rf87impmin"), s("rf85"), s("collegamen"), s("rs045013"), s("rf86_ace")},
                        {1000, 2000, 50000, 80000, s("RF"), 5000, 100}, 1) &&
              inserisci(QuadroRS3, {s("rs124002"), s("rs134003")}, {321, 900}, 1) &&
              inserisci(QuadroRF, {s("f43_2"), s("f53_1_08"), s("f56_2006")}, {30000, 4000, 200}, 1) &&
              inserisci(QuadroRG, {s("g28_2"), s("g28_4_12")}, {1500, 50}, 1) &&
              inserisci(QuadroRE, {s("e20")}, {2500}) && inserisci(QuadroRD, {s("rd015001"), s("rd016001")}, {800, 100}) &&
              inserisci(QuadroRH, {s("rh012002"), s("rh013001"), s("n8_3"), s("n8_4")}, {700, 300, 11, 12}, 1) &&
              inserisci(QuadroRL, {s("l3_2"), s("l3_3")}, {100, 20}, 1) &&
              inserisci(QuadroRM, {s("indennita1"), s("rit_acc_1")}, {1000, 200}, 1) &&
              inserisci(QuadroTR, {s("tr005001"), s("tr005002")}, {70, 30}, 1) &&
              inserisci(QuadroCP, {s("cp001001"), s("cp007004")}, {2000, 50}) && inserisci(QuadroRN, {s("rn_144")}, {0});
    for (int n = 1; ok && n <= 13; ++n)
        ok = inserisci(QuadroRP, {s("x2"), s("x4"), s("x5")}, {10, QString::number(n), 100.5 * n}, n);
    for (int n = 1; ok && n <= Soci; ++n)
        ok = inserisci(QuadroRO2Soci, {s("quota"), s("qualifica")}, {s("10"), s("A")}, n);
    return ok;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = ArgomentiBench();
    const bool postgres = a.value(0) == QLatin1String("postgres");
    const int prove = ProveBench(a.value(1), 50);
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
    if (AggiornaFileTabelleDiSistema() && CreaResInfoList(PrgConf.NomeFileRes) && CreaTabelleDiPartenza(false) &&
        InitLocks(p.Database) && semina()) {
        PrgConf.CurrDich.CodFiscReale = Chiave;
        PrgConf.CurrDich.CodFiscEsteso = Chiave;
        PrgConf.ShowProgressMaskForm = false;
        InstallaQuadri();
        std::printf("backend %s, quadro RN e %d soci\n", postgres ? "postgres" : "sqlite", Soci);

        QList<double> dichiarazione, quadroRN, quadroSoci;
        QElapsedTimer t;
        bool eseguito = true;
        for (int i = 0; i <= prove && eseguito; ++i) {
            t.start();
            eseguito = RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRN).Eseguito;
            const qint64 rn = t.nsecsElapsed();
            eseguito = RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRO2Soci).Eseguito && eseguito;
            const qint64 tutto = t.nsecsElapsed();
            if (i == 0)
                continue;  // the first run warms the caches
            quadroRN << ms(rn);
            quadroSoci << ms(tutto - rn);
            dichiarazione << ms(tutto);
        }
        // what was measured did the work: RN's income and the share of the first and last partner
        const auto quota = [](int Socio) {
            return SQLGetValoreCampoChiavi(GetNomeTabellaRes(QuadroRO2Soci), {QStringLiteral("key1"), QStringLiteral("key2")},
                                           {Chiave, Socio}, QStringLiteral("p1"), QVariant(), false)
                .toLongLong();
        };
        ControllaRisultato(eseguito && messaggi.Mostrati == 0, "ricalcolo non riuscito");
        ControllaFigure({{"reddito di RN", SQLGetValoreCampo(GetNomeTabellaRes(QuadroRN), QStringLiteral("key1"), Chiave,
                                                             QStringLiteral("n11_1"), QVariant(), false)
                                                .toLongLong(),
                          54400},
                         {"quota del socio 1", quota(1), 5440},
                         {"quota del socio 10", quota(Soci), 5440}});
        {
            std::sort(dichiarazione.begin(), dichiarazione.end());
            std::printf("ricalcolo di RN e dei soci, per dichiarazione (%d prove): mediana %7.1f ms (obiettivo < 100), minimo %7.1f ms, massimo %7.1f ms\n",
                        prove, Mediana(dichiarazione), dichiarazione.first(), dichiarazione.last());
            std::printf("  di cui quadro RN %7.1f ms, quadro RO parte 2 (%d soci) %7.1f ms (%.2f ms per socio)\n", Mediana(quadroRN),
                        Soci, Mediana(quadroSoci), Mediana(quadroSoci) / Soci);
            Obiettivo("ricalcolo di RN e dei soci per dichiarazione", Mediana(dichiarazione), 100, " ms");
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
