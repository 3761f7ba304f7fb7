// Imports an exchange file of N complete declarants (the cover page, a row of every section with a
// field map, each mapped column filled, 10 partners) into the edition's own section tables, as the
// import runs it (under the key lock of every declarant, the whole file in one transaction with
// the compilation state of each declarant), against bare prepared inserts of the same rows and
// values on the same connection, with one update of each cover page's state strings, in one
// transaction too. The tables are emptied before each side; the sides take turns going first.
// Prints the medians of the runs (at least 5), their ratio and the time per declarant.
//
//   bench_ripresaascii [sqlite|postgres] [declarants] [runs] [--prova]
//
// PostgreSQL is reached through the PG* variables (pg_virtualenv sets them).

#include "archiviobench.h"
#include "percorsibench.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "dichiarazionibench.h"
#include "database/core/lock/locks.h"
#include "exchange/core/ripresaascii.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct TRigaScambio {
    int IdRes;
    int Elemento;  // 0: a section without elements
    QStringList Colonne;
    QVariantList Valori;
};

// The rows of one declarant, the same for every one but the code.
QList<TRigaScambio> righeDichiarante(const std::vector<TTabellaMappata> &Mappate)
{
    QList<TRigaScambio> righe{{3, 0, {QStringLiteral("denominazi"), QStringLiteral("statosocie")}, {QStringLiteral("SOCIETA"), 1}}};
    for (const TTabellaMappata &t : Mappate)
        if (t.IdRes != 3 && t.IdRes != 24)
            righe.append({t.IdRes, t.PerElemento ? 1 : 0, t.Colonne, t.Valori});
    for (int s = 1; s <= 10; ++s)
        righe.append({24, s, {QStringLiteral("quota"), QStringLiteral("p1")}, {10, 5000}});
    return righe;
}

QByteArray fileScambio(int Dichiaranti, const QList<TRigaScambio> &Righe)
{
    QByteArray testo;
    for (int i = 0; i < Dichiaranti; ++i) {
        const QByteArray cf = codice(i).toLatin1();
        for (const TRigaScambio &r : Righe) {
            testo += "[" + QByteArray::number(r.IdRes) + "]\nkey1=" + cf + "\n";
            if (r.Elemento > 0)
                testo += "key2=" + QByteArray::number(r.Elemento) + "\n";
            for (qsizetype c = 0; c < r.Colonne.size(); ++c)
                testo += r.Colonne[c].toLatin1() + "=" + r.Valori[c].toString().toLatin1() + "\n";
        }
    }
    return testo;
}

void svuota(const QList<TRigaScambio> &Righe)
{
    QSet<int> fatte;
    for (const TRigaScambio &r : Righe)
        if (!fatte.contains(r.IdRes)) {
            fatte.insert(r.IdRes);
            controlla(EseguiSQL(QStringLiteral("delete from ") + NomeTabellaDaIdRes(r.IdRes)), "svuota");
        }
}

// The same rows by prepared inserts: key1, key2, key3 of the cover page, the values, the user;
// then each cover page's state strings.
void inserimentiNudi(int Dichiaranti, const QList<TRigaScambio> &Righe)
{
    QSqlDatabase db = UniDB->Connessione();
    std::vector<std::unique_ptr<QSqlQuery>> istruzioni;
    for (const TRigaScambio &r : Righe) {
        QStringList colonne{QStringLiteral("key1")};
        if (r.Elemento > 0)
            colonne << QStringLiteral("key2");
        if (r.IdRes == 3)
            colonne << QStringLiteral("key3");
        colonne << r.Colonne << QStringLiteral("username");
        QStringList segni;
        for (qsizetype c = 0; c < colonne.size(); ++c)
            segni << QStringLiteral("?");
        istruzioni.push_back(std::make_unique<QSqlQuery>(db));
        controlla(istruzioni.back()->prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                                 .arg(NomeTabellaDaIdRes(r.IdRes), colonne.join(u','), segni.join(u','))),
                  "prepare");
    }
    const bool key3Testo = [] {
        for (const TCampoDef &c : GetListaCampiTabella(NomeTabellaDaIdRes(3)))
            if (c.Nome.compare(QLatin1String("key3"), Qt::CaseInsensitive) == 0)
                return c.Tipo == tcText || c.Tipo == tcMemo;
        return false;
    }();
    QSqlQuery stato(db);
    controlla(stato.prepare(QStringLiteral("update ") + NomeTabellaDaIdRes(3) +
                            QStringLiteral(" set statosq = ?, relazsq = ?, ultmoddate = ?, username = ? where key1 = ?")),
              "prepare");
    const QString utente = UtenteRipresaAscii();
    const QString stringa(100, QLatin1Char('C'));
    controlla(db.transaction(), "begin");
    for (int i = 0; i < Dichiaranti; ++i) {
        for (qsizetype k = 0; k < Righe.size(); ++k) {
            const TRigaScambio &r = Righe[k];
            QSqlQuery &q = *istruzioni[k];
            int n = 0;
            q.bindValue(n++, codice(i));
            if (r.Elemento > 0)
                q.bindValue(n++, r.Elemento);
            if (r.IdRes == 3)
                q.bindValue(n++, key3Testo ? QVariant(QString::number(i + 1)) : QVariant(i + 1));
            for (const QVariant &v : r.Valori)
                q.bindValue(n++, v);
            q.bindValue(n, utente);
            controlla(q.exec(), "insert");
        }
        const QVariantList valori{stringa, stringa, QStringLiteral("202501010000"), utente, codice(i)};
        for (qsizetype v = 0; v < valori.size(); ++v)
            stato.bindValue(int(v), valori[v]);
        controlla(stato.exec(), "update");
    }
    controlla(db.commit(), "commit");
}

qint64 righeTabella(int IdRes)
{
    TUniQuery *q = EseguiQuery(QStringLiteral("select count(*) from ") + NomeTabellaDaIdRes(IdRes));
    controlla(q != nullptr, "conteggio");
    const qint64 n = q->Valore(0).toLongLong();
    ChiudiQuery(q);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = ArgomentiBench();
    const bool postgres = a.value(0) == QLatin1String("postgres");
    const int n = qMax(1, a.value(1, QStringLiteral("500")).toInt());
    const int prove = ProveBench(a.value(2));
    TMessaggiBench messaggi;
    ImpostaInterfacciaMessaggi(&messaggi);
    QTemporaryDir cartella;
    PrgConf.AppInfo.Sigla = QStringLiteral(EDIZIONE_SIGLA);
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.AppInfo.NomeComputer = QStringLiteral("PC1");
    PrgConf.NomeFileRes = QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO ".INF");
    PrgConf.Dirs.Temp = cartella.path() + QLatin1Char('/');
    ApplicazioneAvviata = true;
    TDBParams p;
    controlla(ApriArchivioBench(postgres, cartella.path(), p), "connessione");
    for (const QString &t : {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"), QStringLiteral("tbl_file_msk"),
                             QStringLiteral("tbl_file_gen")})
        controlla(CreaFileTabella(t), "tabella dei file");
    controlla(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.DEF"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_msk"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.MSK"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_res"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.res"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_inf"), QString::fromUtf8(CartellaDatiSorgente) + QStringLiteral("/*.INF"), false),
              "definizioni");
    controlla(CreaResInfoList(PrgConf.NomeFileRes), "CreaResInfoList");
    const std::vector<TTabellaMappata> mappate = tabelleMappate();
    const QList<TRigaScambio> righe = righeDichiarante(mappate);
    // the registry tables the compilation state reads
    for (const int id : {0, 500})
        controlla(CreaTabellaDaIdRes(id, QString(), QString(), false, true), "crea tabella");
    QSet<int> create;
    for (const TRigaScambio &r : righe)
        if (!create.contains(r.IdRes)) {
            create.insert(r.IdRes);
            controlla(CreaTabellaDaIdRes(r.IdRes, QString(), QString(), false, true), "crea tabella");
        }
    controlla(InitLocks(p.Database), "tabella dei lock");

    const QString file = cartella.filePath(QStringLiteral("bench." EDIZIONE_SIGLA));
    const QByteArray testo = fileScambio(n, righe);
    QList<double> tempiRipresa, tempiNudi;
    for (int giro = 0; giro < prove; ++giro) {
        const auto ripresa = [&] {
            svuota(righe);
            QFile f(file);
            controlla(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(testo) == testo.size(), "file");
            f.close();
            QElapsedTimer t;
            t.start();
            controlla(RipresaDaAscii(file, 1), "importazione");
            tempiRipresa << double(t.nsecsElapsed()) / 1e6;
            ControllaFigure({{"soci importati", righeTabella(24), 10LL * n}});
        };
        const auto nudi = [&] {
            svuota(righe);
            QElapsedTimer t;
            t.start();
            inserimentiNudi(n, righe);
            tempiNudi << double(t.nsecsElapsed()) / 1e6;
            ControllaFigure({{"soci inseriti", righeTabella(24), 10LL * n}});
        };
        if (giro % 2 == 0) {
            ripresa();
            nudi();
        } else {
            nudi();
            ripresa();
        }
    }
    ControllaRisultato(messaggi.Mostrati == 0, "messaggi mostrati");
    const double r = Mediana(tempiRipresa), b = Mediana(tempiNudi);
    std::printf("%s, %d dichiaranti, %lld righe di %lld tabelle per dichiarante, mediana di %d prove\n", postgres ? "postgres" : "sqlite",
                n, static_cast<long long>(righe.size()), static_cast<long long>(create.size()), prove);
    std::printf("ripresa da file:     %9.1f ms (%.3f ms per dichiarante)\n", r, r / n);
    std::printf("inserimenti nudi:    %9.1f ms (%.3f ms per dichiarante)\n", b, b / n);
    std::printf("rapporto:            %9.2f\n", r / b);
    FreeLocks();
    FreeResInfoList();
    // no archive left behind: on the server a schema, which cannot go while connected to it
    DisconnettiDatabase();
    controlla(EliminaDatabase(p.Database), "eliminazione dell'archivio");
    FreeConnessioneSQLServer();
    ImpostaInterfacciaMessaggi(nullptr);
    return 0;
}
