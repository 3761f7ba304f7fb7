// The forms of complete declarations printed to PDF (every section selected: the writer in its
// print target, then every page from its records through the layouts): one declaration (cover
// page, every section with a field map filled in each mapped column, 10 partners with their own
// cards, RP, DI and a condominium with 3 suppliers), and batches of 10 and of N declarations, whose
// time per declaration must stay the same (linear growth). Prints the medians over the runs
// (default 5). Land and buildings are left out (their work tables come from the property subsystem).
//
//   bench_stampamodelli [sqlite|postgres] [declarations of the large batch, default 100] [runs]
//
// PostgreSQL connects with the PG* environment variables (pg_virtualenv sets them).
#include "archiviobench.h"
#include "dichiarazionibench.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "print/core/riempimentopdf.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/modelli/stampamodelli.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Prints declarations 0 .. n-1 in one batch collection; the pages printed.
int stampa(int n, const QString &Selezione)
{
    InizioPdfTotale();
    TScrittoreFornitura t(QStringLiteral("KQWPRM"), QString(), true, STAMPA);
    t.StringaElaborazione = Selezione;
    int documenti = 0;
    for (int i = 0; i < n; ++i) {
        TPrgConfCurrDich d;
        d.CodFiscEsteso = d.CodFiscReale = codice(i);
        QString nome;
        GeneraStampaKQW2021(t, Selezione, d, false, false, &nome);
        documenti += QFileInfo(nome).size() > 0 ? 1 : 0;
    }
    controlla(t.Dealloca(false), "Dealloca");
    controlla(documenti == n, "documenti");
    const int pagine = ListaPdfTotale() ? int(ListaPdfTotale()->size()) : 0;
    DonePdfTotale(false);
    return pagine;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    const bool postgres = a.value(1) == QLatin1String("postgres");
    const int dichiarazioni = qMax(10, a.size() > 2 ? a[2].toInt() : 100);
    const int prove = qMax(5, a.size() > 3 ? a[3].toInt() : 5);
    QTemporaryDir cartella;
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.NomeFileRes = QStringLiteral("KQW-2025.INF");
    PrgConf.Dirs.Temp = cartella.path() + QLatin1Char('/');
    PrgConf.Dirs.Documenti = PrgConf.Dirs.Temp;
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ApplicazioneAvviata = true;
    TDBParams p;
    controlla(ApriArchivioBench(postgres, cartella.path(), p), "connessione");
    for (const QString &t : {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"), QStringLiteral("tbl_file_msk"),
                             QStringLiteral("tbl_file_gen")})
        controlla(CreaFileTabella(t), "tabella dei file");
    const QString dati = QStringLiteral(REDDITI_DATI);
    for (const char *m : {"*.DEF", "*.dpd", "*.pdf", "*.ini"})
        controlla(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), dati + QLatin1Char('/') + QLatin1String(m), false), m);
    controlla(AggiornaFileTabella(QStringLiteral("tbl_file_msk"), dati + QStringLiteral("/*.MSK"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_res"), dati + QStringLiteral("/*.res"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_inf"), dati + QStringLiteral("/*.INF"), false),
              "definizioni");
    controlla(CreaResInfoList(PrgConf.NomeFileRes), "CreaResInfoList");
    QList<int> tabelle = {3, 24, 19, 18, 84, 95, 96, 22, 25, 38, 86, 4, 5, 6};
    for (const TSezioneMappaKQW &s : SezioniMappaKQW())
        if (!NomeTabellaDaIdRes(s.IdRes, false).isEmpty() && !tabelle.contains(s.IdRes))
            tabelle << s.IdRes;
    for (const int id : QList<int>{0, 500, 201} + tabelle)
        controlla(CreaTabellaDaIdRes(id, QString(), QString(), false, true), "crea tabella");
    // The instalment summary reads the F24 plans' table, which no section creates.
    controlla(CreaTabellaDaFileRes(QStringLiteral("f24-2025-rtkqw.res")), "tabella dei piani F24");
    preparaArchivio(dichiarazioni, tabelleMappate());

    TFormSelezioneModelli form(true, {});
    form.SelezionaTutti();
    const QString selezione = form.StringaSelezione();
    QList<double> una, dieci, tutte;
    int pagineUna = 0;
    for (int n = 0; n < prove; ++n) {
        QElapsedTimer c;
        c.start();
        pagineUna = stampa(1, selezione);
        una << c.nsecsElapsed() / 1e9;
        c.restart();
        stampa(10, selezione);
        dieci << c.nsecsElapsed() / 1e9;
        c.restart();
        stampa(dichiarazioni, selezione);
        tutte << c.nsecsElapsed() / 1e9;
    }
    QFile pdf(QDir(PrgConf.Dirs.Documenti).entryInfoList({QStringLiteral("*.PDF")}, QDir::Files).value(0).filePath());
    std::printf("%s, dichiarazioni complete con 10 soci, ogni quadro selezionato (%lld documenti nella lista della prima)\n",
                postgres ? "postgres" : "sqlite", static_cast<long long>(pagineUna));
    std::printf("una dichiarazione (mediana di %d):        %8.3f s\n", prove, Mediana(una));
    std::printf("10 dichiarazioni (mediana di %d):         %8.3f s  (%.3f s ciascuna)\n", prove, Mediana(dieci), Mediana(dieci) / 10);
    std::printf("%d dichiarazioni (mediana di %d):        %8.3f s  (%.3f s ciascuna)\n", dichiarazioni, prove, Mediana(tutte),
                Mediana(tutte) / dichiarazioni);
    std::printf("rapporto per dichiarazione %d/10:        %8.2f (lineare: circa 1)\n", dichiarazioni,
                (Mediana(tutte) / dichiarazioni) / (Mediana(dieci) / 10));
    // The archive in use cannot be removed (on the server a schema): disconnected first.
    FreeResInfoList();
    DisconnettiDatabase();
    if (postgres && !EliminaDatabase(p.Database))
        std::printf("archivio %s non eliminato\n", qPrintable(p.Database));
    FreeConnessioneSQLServer();
    return 0;
}
