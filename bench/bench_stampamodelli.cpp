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
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "print/core/riempimentopdf.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/makekqw2025.h"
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

void controlla(bool ok, const char *cosa)
{
    if (!ok) {
        std::fprintf(stderr, "fallito: %s\n", cosa);
        std::exit(1);
    }
}

// A valid partita IVA: a serial from 1000001, office 001, the check digit.
QString codice(int i)
{
    const QString dieci = QStringLiteral("%1").arg(1000001 + i * 7, 7, 10, QLatin1Char('0')) + QStringLiteral("001");
    int somma = 0;
    for (int k = 0; k < 10; ++k) {
        int cifra = dieci.at(k).digitValue();
        if (k % 2 == 1) {
            cifra *= 2;
            if (cifra > 9)
                cifra -= 9;
        }
        somma += cifra;
    }
    return dieci + QString::number((10 - somma % 10) % 10);
}

// The registry code of partner s (1 to 10) and of supplier 10 + r (1 to 3) of declaration i: each
// declaration has its own; the administrator is partner 1.
QString persona(int i, int n)
{
    return QStringLiteral("P%1X%2").arg(i, 7, 10, QLatin1Char('0')).arg(n, 7, 10, QLatin1Char('0'));
}

// The codes of the cards the writer reads for declaration i: its own (record B, the condominium),
// the partners, the suppliers and the names RV and RS take from cards (filled with "1" here).
QStringList schede(int i)
{
    QStringList codici{codice(i), QStringLiteral("1")};
    for (int n = 1; n <= 13; ++n)
        codici << persona(i, n);
    return codici;
}

// A row of a table: key1, key2 when the table has elements, and the columns given.
void inserisci(const QString &Tabella, const QString &Chiave, int Elemento, const QStringList &Colonne, const QVariantList &Valori)
{
    QStringList nomi{QStringLiteral("key1")};
    QVariantList valori{Chiave};
    if (Elemento > 0) {
        nomi << QStringLiteral("key2");
        valori << Elemento;
    }
    nomi << Colonne;
    valori << Valori;
    QStringList segni;
    for (qsizetype i = 0; i < nomi.size(); ++i)
        segni << QStringLiteral("?");
    controlla(EseguiSQLValori(QStringLiteral("insert into %1 (%2) values (%3)").arg(Tabella, nomi.join(u','), segni.join(u',')), valori),
              "insert");
}

struct TTabellaMappata {
    int IdRes;
    bool PerElemento;
    QStringList Colonne;
    QVariantList Valori;
};

// The columns each section's map reads, with a value of their type.
std::vector<TTabellaMappata> tabelleMappate()
{
    std::vector<TTabellaMappata> tabelle;
    for (const TSezioneMappaKQW &s : SezioniMappaKQW()) {
        const QString nomeMappa = QLatin1String(s.Mappa) + QStringLiteral(".DEF");
        if (NomeTabellaDaIdRes(s.IdRes, false).isEmpty() || !EsisteFileTabella(nomeMappa))
            continue;
        const TListaCampiDef campi = GetListaCampiTabella(s.IdRes);
        TTabellaMappata t{s.IdRes, s.PerElemento, {}, {}};
        for (const QString &linea : GetTestoFileTabella(nomeMappa).split(u'\n')) {
            const int colonna = linea.section(u'|', 1, 1).toInt();
            if (colonna < 3 || colonna > campi.size() || t.Colonne.contains(campi[colonna - 1].Nome))
                continue;
            const TCampoDef &c = campi[colonna - 1];
            if (c.Tipo == tcDate || c.Nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
                continue;
            t.Colonne << c.Nome;
            t.Valori << (c.Tipo == tcText || c.Tipo == tcMemo ? QVariant(QStringLiteral("1")) : QVariant(1));
        }
        tabelle.push_back(t);
    }
    return tabelle;
}

void preparaArchivio(int dichiarazioni, const std::vector<TTabellaMappata> &Mappate)
{
    const QString registro = NomeTabellaDaIdRes(0), frontespizio = NomeTabellaDaIdRes(3);
    inserisci(NomeTabellaDaIdRes(201), QStringLiteral("VRDLGU70B02F205V"), 0, {QStringLiteral("tipo_utent"), QStringLiteral("cognome")},
              {QStringLiteral("10"), QStringLiteral("VERDI")});
    controlla(InizioTransazione(), "inizio");
    for (int i = 0; i < dichiarazioni; ++i) {
        const QString cf = codice(i);
        for (int n = 1; n <= 13; ++n)
            inserisci(registro, persona(i, n), 0, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome"), QStringLiteral("sesso")},
                      {QStringLiteral("ROSSI"), QStringLiteral("MARIO %1").arg(n), QStringLiteral("M")});
        inserisci(registro, cf, 0, {QStringLiteral("part_iva"), QStringLiteral("cogn_rag_s")}, {cf, QStringLiteral("SOCIETA %1 S.N.C.").arg(i)});
        inserisci(frontespizio, cf, 0,
                  {QStringLiteral("denominazi"), QStringLiteral("statosocie"), QStringLiteral("key11"), QStringLiteral("key12"),
                   QStringLiteral("key13")},
                  {QStringLiteral("SOCIETA"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X")});
        for (const TTabellaMappata &t : Mappate)
            if (t.IdRes != 24)
                inserisci(NomeTabellaDaIdRes(t.IdRes), cf, t.PerElemento ? 1 : 0, t.Colonne, t.Valori);
        for (int s = 1; s <= 10; ++s)
            inserisci(NomeTabellaDaIdRes(24), cf, s, {QStringLiteral("cod_fiscal"), QStringLiteral("quota"), QStringLiteral("p1")},
                      {persona(i, s), 10, 5000});
        inserisci(NomeTabellaDaIdRes(19), cf, 1, {QStringLiteral("ro001001"), QStringLiteral("ro001008")}, {persona(i, 1), QStringLiteral("01")});
        for (int r = 1; r <= 3; ++r)
            inserisci(NomeTabellaDaIdRes(18), cf, r, {QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x5")},
                      {QStringLiteral("SPESA"), 100, 200});
        for (int r = 1; r <= 5; ++r)
            inserisci(NomeTabellaDaIdRes(84), cf, r, {QStringLiteral("codfiscale"), QStringLiteral("di001001"), QStringLiteral("di001003")},
                      {cf, QStringLiteral("1001"), 50});
        inserisci(NomeTabellaDaIdRes(95), cf, 1, {QStringLiteral("ac001001"), QStringLiteral("ac002001")}, {cf, QStringLiteral("H501")});
        for (int r = 1; r <= 3; ++r)
            inserisci(NomeTabellaDaIdRes(96), cf, r, {QStringLiteral("collegam"), QStringLiteral("ac004001"), QStringLiteral("ac002012")},
                      {cf, persona(i, 10 + r), 700});
    }
    controlla(ConsolidaTransazione(), "commit");
    FineTransazione();
}

// Prints declarations 0 .. n-1 in one batch collection; the pages printed.
int stampa(int n, const QString &Selezione)
{
    InizioPdfTotale();
    MakeKQW_2025 t(QStringLiteral("KQWPRM"), QString(), true, STAMPA);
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
    if (postgres)
        EliminaDatabase(p.Database);
    FreeResInfoList();
    FreeConnessioneSQLServer();
    return 0;
}
