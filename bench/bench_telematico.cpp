// The supply file of N declarations (cover page with two registry cards, RN, three partners)
// written by the edition's writer, against the bare reading of the same rows (prepared Qt SQL
// statements, every column as text) and the writing of the same number of bytes. Prints the median
// of both times over the runs (default 5) and their ratio. The goal of a complete supply file is
// measured by bench_dichiarazionicomplete.
//
//   bench_telematico [sqlite|postgres] [declarations] [runs] [--prova]
//
// PostgreSQL connects with the PG* environment variables (pg_virtualenv sets them).
#include "archiviobench.h"
#include "percorsibench.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"
#include "telematic/core/fornitura/scrittorefornitura.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>
#include <cstdio>

namespace {

constexpr qint64 RecordPerDichiarazione = 3;

// A partner's tax code of eleven digits; the first signs the declaration.
QString socio(int i, int s)
{
    return ConCifraDiControllo(QStringLiteral("%1").arg(3000000 + i * 3 + s, 7, 10, QLatin1Char('0')) + QStringLiteral("003"));
}

void sql(const QString &testo)
{
    controlla(EseguiSQL(testo), "insert");
}

void preparaArchivio(int dichiarazioni)
{
    for (const QString &t : {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"), QStringLiteral("tbl_file_msk"),
                             QStringLiteral("tbl_file_gen")})
        controlla(CreaFileTabella(t), "tabella dei file");
    // A file is checked against those it names when stored: masks, then definitions, then the list.
    controlla(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.DEF"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_msk"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.MSK"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_res"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.res"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_inf"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.INF"), false),
              "definizioni");
    controlla(CreaResInfoList(PrgConf.NomeFileRes), "CreaResInfoList");
    // the tables the writer reads, as every archive of the edition has them: registry, cover page,
    // RN, RO (the representative, whose registry card it looks up), the partners and RS (whose
    // non-operating test the checks read)
    for (const int id : {0, 500, 3, 22, 19, 24, 20, 201})
        controlla(CreaTabellaDaIdRes(id, QString(), QString(), false, true), "crea tabella");
    const QString registro = NomeTabellaDaIdRes(0), altri = NomeTabellaDaIdRes(500), frontespizio = NomeTabellaDaIdRes(3),
                  rn = NomeTabellaDaIdRes(22), ro2 = NomeTabellaDaIdRes(24);
    sql(QStringLiteral("insert into %1 (key1, tipo_utent, cognome, nome) values (\"VRDLGU70B02F205V\", \"10\", \"VERDI\", \"LUIGI\")")
            .arg(NomeTabellaDaIdRes(201)));
    controlla(InizioTransazione(), "inizio");
    for (int i = 0; i < dichiarazioni; ++i) {
        const QString cf = codice(i), firmatario = socio(i, 0);
        sql(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome, telefono, email) values (\"%2\", \"%2\", "
                           "\"SOCIETA %3 S.N.C.\", \"\", \"06-1234567\", \"s%3@esempio.it\")")
                .arg(registro, cf)
                .arg(i));
        sql(QStringLiteral("insert into %1 (key1, cod_nat_gi, cod_att_) values (\"%2\", \"5\", \"692000\")").arg(altri, cf));
        // every partner has its registry card, from which the file takes its data
        for (int s = 0; s < 3; ++s)
            sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome, sesso, datanascit, luogonasci, prov_nasci) values "
                               "(\"%2\", \"ROSSI\", \"MARIO\", \"M\", \"01/01/1980\", \"ROMA\", \"RM\")")
                    .arg(registro, socio(i, s)));
        sql(QStringLiteral("insert into %1 (key1, denominazi, fr_109, fr_1116, daperiodoi, aperiodoim, statosocie, fr_135, "
                           "fr_5113, fr_5121, fr_144, key4, key5, key6, key16, key17, codicefis2) values (\"%2\", \"SOCIETA %3\", \"X\", "
                           "\"15/05/2025\", \"01/01/2024\", \"31/12/2024\", \"1\", \"%2\", \"X\", \"X\", \"1\", \"VRDLGU70B02F205V\", "
                           "\"15/09/2025\", \"1\", \"X\", \"X\", \"%4\")")
                .arg(frontespizio, cf)
                .arg(i)
                .arg(firmatario));
        sql(QStringLiteral("insert into %1 (key1, rn_102, n11_1, n17_1, n10_1, n13_1, pnt22_14) values "
                           "(\"%2\", 15000, 15000, 1234.5, 300, 200, 100)")
                .arg(rn, cf));
        for (int s = 0; s < 3; ++s)
            sql(QStringLiteral("insert into %1 (key1, key2, cod_fiscal, quota, qualifica, p1, p5) values "
                               "(\"%2\", %3, \"%4\", %5, \"A\", 5000, 120)")
                    .arg(ro2, cf)
                    .arg(s + 1)
                    .arg(socio(i, s))
                    .arg(s == 0 ? QStringLiteral("33.34") : QStringLiteral("33.33")));
    }
    controlla(ConsolidaTransazione(), "commit");
    FineTransazione();
}

// The writer's run over every declaration; the bytes of the file.
qint64 scriviFornitura(int dichiarazioni, const QString &file)
{
    PulisciIntermediarioAttivo();
    TScrittoreFornitura t(file, QString(), true, TELEMATICO);
    controlla(t.ScrivoRecordA(QStringLiteral(EDIZIONE_FORNITURA), LIGHT), "record A");
    const QString soci = PrgConf.Dirs.Temp + QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-ro2.DEF");
    controlla(FileTabellaToFile(QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-ro2.DEF"), soci), "mappa dei soci");
    for (int i = 0; i < dichiarazioni; ++i) {
        TPrgConfCurrDich dichiarazione;
        dichiarazione.CodFiscEsteso = dichiarazione.CodFiscReale = codice(i);
        controlla(t.ScrivoRecordB(dichiarazione), "record B");
        t.PuliscoFileTemporaneo();
        controlla(t.Crea_Dettaglio(QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-rn"), NomeTabellaDaIdRes(22), QStringLiteral("1"), 0), "RN");
        controlla(t.Crea_Dett_Elem(soci, NomeTabellaDaIdRes(24), 9, 10, 1), "soci");
        t.ScrivoGenerico();
    }
    controlla(t.Dealloca(true), "Dealloca");
    return QFile(file).size();
}

// The same rows read bare, by prepared Qt SQL statements on the archive's connection (every column
// as text), and the same number of bytes written.
void leggiEScrivi(int dichiarazioni, qint64 byte, const QString &file)
{
    qint64 caratteri = 0;
    std::vector<std::unique_ptr<QSqlQuery>> tabelle;
    for (const int id : {3, 22, 24}) {
        tabelle.push_back(std::make_unique<QSqlQuery>(UniDB->Connessione()));
        tabelle.back()->setForwardOnly(true);
        controlla(tabelle.back()->prepare(QStringLiteral("select * from ") + NomeTabellaDaIdRes(id) + QStringLiteral(" where key1 = ?")),
                  "prepare");
    }
    for (int i = 0; i < dichiarazioni; ++i)
        for (auto &q : tabelle) {
            q->bindValue(0, codice(i));
            controlla(q->exec(), "lettura");
            const int colonne = q->record().count();
            bool letta = false;
            while (q->next()) {
                letta = true;
                for (int c = 0; c < colonne; ++c)
                    caratteri += q->value(c).toString().size();
            }
            controlla(letta, "righe");
        }
    QFile f(file);
    controlla(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "file");
    QByteArray record(1900, ' ');
    for (qint64 scritti = 0; scritti < byte; scritti += record.size())
        controlla(f.write(record) == record.size(), "scrittura");
    controlla(caratteri > 0, "valori letti");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // a message shown while it works means it measured something else
    TMessaggiBench messaggi;
    ImpostaInterfacciaMessaggi(&messaggi);
    const QStringList a = ArgomentiBench();
    const bool postgres = a.value(0) == QLatin1String("postgres");
    const int dichiarazioni = a.value(1, QStringLiteral("1000")).toInt();
    const int prove = ProveBench(a.value(2));
    QTemporaryDir cartella;
    PrgConf.AppInfo.Sigla = QStringLiteral(EDIZIONE_SIGLA);
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.NomeFileRes = QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO ".INF");
    PrgConf.Dirs.Temp = cartella.path() + QLatin1Char('/');
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ApplicazioneAvviata = true;
    TDBParams p;
    controlla(ApriArchivioBench(postgres, cartella.path(), p), "connessione");
    preparaArchivio(dichiarazioni);

    std::vector<double> tempiScrittore, tempiBase;
    qint64 byte = 0;
    for (int n = 0; n < prove; ++n) {
        QElapsedTimer cronometro;
        cronometro.start();
        byte = scriviFornitura(dichiarazioni, cartella.filePath(QStringLiteral("fornitura.tel")));
        tempiScrittore.push_back(cronometro.nsecsElapsed() / 1e9);
        // records A and Z, and for each declaration its B, RN's and the three partners' records
        ControllaFigure({{"byte fuori dai record", byte % 1900, 0}, {"record", byte / 1900, 2 + RecordPerDichiarazione * qint64(dichiarazioni)}});
        cronometro.restart();
        leggiEScrivi(dichiarazioni, byte, cartella.filePath(QStringLiteral("base.bin")));
        tempiBase.push_back(cronometro.nsecsElapsed() / 1e9);
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double scrittore = mediana(tempiScrittore), base = mediana(tempiBase);
    std::printf("%s, %d dichiarazioni, %lld byte (%lld record)\n", postgres ? "postgres" : "sqlite", dichiarazioni,
                static_cast<long long>(byte), static_cast<long long>(byte / 1900));
    std::printf("file telematico (mediana di %d):           %8.3f s\n", prove, scrittore);
    std::printf("lettura righe e scrittura (mediana di %d): %8.3f s\n", prove, base);
    std::printf("rapporto:                  %8.2f\n", scrittore / base);
    // The archive in use cannot be removed: disconnected first, so no schema is left on the server.
    FreeResInfoList();
    DisconnettiDatabase();
    if (postgres && !EliminaDatabase(p.Database))
        std::printf("archivio %s non eliminato\n", qPrintable(p.Database));
    FreeConnessioneSQLServer();
    ImpostaInterfacciaMessaggi(nullptr);
    ControllaRisultato(messaggi.Mostrati == 0, "messaggi mostrati durante il lavoro");
    return 0;
}
