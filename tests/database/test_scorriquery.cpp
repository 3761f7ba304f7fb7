#include "database/core/connessione/unidb.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/scorriquery.h"
#include "foundation/aiutitest.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <functional>

namespace {

void creaRighe()
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("data"), tcDate, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("righe"), campi));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2, importo, data) values (\"D'ANGELO\", 1, \"12,50\", \"21/12/2024\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2) values (\"B\", 2)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2, importo) values (\"C\", 3, \"-0,01\")")));
}

// Every row of a text as a dataset shows it, and as the reader hands it out.
QList<QVariantList> comeDataSet(const QString &sql)
{
    QList<QVariantList> righe;
    TUniQuery *q = EseguiQuery(sql);
    if (!q)
        return righe;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList r;
        for (int c = 0; c < q->FieldCount(); ++c)
            r << q->Campo(c).Nome << q->Valore(c);
        righe << r;
    }
    ChiudiQuery(q);
    return righe;
}

QList<QVariantList> scorse(const QString &sql)
{
    QList<QVariantList> righe;
    EXPECT_TRUE(ScorriQuery(sql, [&](const TRigaQuery &r) {
        QVariantList riga;
        for (int c = 0; c < r.FieldCount(); ++c)
            riga << r.Campo(c).Nome << r.Valore(c);
        righe << riga;
        EXPECT_EQ(r.Numero(), righe.size());
        return true;
    }));
    return righe;
}

} // namespace

// The rows walked once are those a dataset of the same text holds: same columns (row key and
// version hidden), same values and types, nulls included.
TEST(DbScorriQuery, RigheEValoriComeInUnDataSet)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaRighe();
    for (const char *sql : {"select * from righe order by key2", "select key2, importo, data from righe where key1 <> \"B\"",
                            "select sum(importo) totale, count(*) n from righe", "select * from righe where key2 > 99"}) {
        SCOPED_TRACE(sql);
        const QList<QVariantList> attese = comeDataSet(QLatin1String(sql));
        const QList<QVariantList> lette = scorse(QLatin1String(sql));
        EXPECT_EQ(lette, attese);
        for (qsizetype r = 0; r < qMin(lette.size(), attese.size()); ++r)
            for (qsizetype c = 1; c < qMin(lette[r].size(), attese[r].size()); c += 2)
                EXPECT_EQ(lette[r][c].metaType(), attese[r][c].metaType()) << r << " " << c;
    }
    EXPECT_EQ(scorse(QStringLiteral("select * from righe order by key2")).value(0).size(), 8);  // 4 columns, names and values
    // a value with quotes is data, bound
    QStringList nomi;
    EXPECT_TRUE(ScorriQueryValori(QStringLiteral("select key1 from righe where key1 = ? or key1 = \"C\" order by key2"),
                                  {QStringLiteral("D'ANGELO")}, [&](const TRigaQuery &r) {
                                      nomi << r.Valore(QStringLiteral("KEY1")).toString();
                                      return true;
                                  }));
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("D'ANGELO"), QStringLiteral("C")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The reader stops when asked, may run other statements from inside (the same text, a dataset,
// a table made), and what it throws reaches the caller unchanged with the connection still
// usable; a failing query answers false with the message, or silently when asked.
TEST(DbScorriQuery, InterruzioniLettureAnnidateEdErrori)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaRighe();
    const QString perChiave = QStringLiteral("select key1, key2 from righe where key2 >= ? order by key2");
    int viste = 0;
    EXPECT_TRUE(ScorriQueryValori(perChiave, {1}, [&](const TRigaQuery &) { return ++viste < 2; }));
    EXPECT_EQ(viste, 2);

    QStringList coppie;
    EXPECT_TRUE(ScorriQueryValori(perChiave, {1}, [&](const TRigaQuery &r) {
        const int k = r.Valore(1).toInt();
        // the same text again, inside
        EXPECT_TRUE(ScorriQueryValori(perChiave, {k + 1}, [&](const TRigaQuery &s) {
            coppie << QStringLiteral("%1-%2").arg(k).arg(s.Valore(1).toInt());
            return true;
        }));
        TUniQuery *q = EseguiQuery(QStringLiteral("select count(*) n from righe"));
        EXPECT_TRUE(q && q->Valore(0).toInt() == 3);
        ChiudiQuery(q);
        if (k == 1) {  // a table made in the middle empties the prepared statements
            TListaCampiDef campi;
            AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
            EXPECT_TRUE(CreaTabella(QStringLiteral("nuova"), campi));
        }
        return true;
    }));
    EXPECT_EQ(coppie, (QStringList{QStringLiteral("1-2"), QStringLiteral("1-3"), QStringLiteral("2-3")}));

    struct TMio {};
    EXPECT_THROW(ScorriQueryValori(perChiave, {1}, [&](const TRigaQuery &) -> bool { throw TMio(); }), TMio);
    EXPECT_THROW(ScorriQuery(QString(perChiave).replace(u'?', u'1'), [&](const TRigaQuery &r) { return r.Valore(QStringLiteral("manca")).isNull(); }),
                 EEccezione);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    viste = 0;
    ASSERT_TRUE(InizioTransazione());
    EXPECT_TRUE(ScorriQueryValori(perChiave, {1}, [&](const TRigaQuery &) { return ++viste > 0; }));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into nuova (key1) values (\"x\")")));
    EXPECT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(viste, 3);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 1);

    const auto nessuna = [](const TRigaQuery &) { return true; };
    EXPECT_FALSE(ScorriQuery(QStringLiteral("select * from manca"), nessuna, false));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_FALSE(ScorriQuery(QStringLiteral("select * from manca"), nessuna));
    EXPECT_EQ(host.Mostrati.size(), 1);
}

// A write made while the rows of a transaction's query are walked is kept when a later statement
// of the transaction fails: the failure goes back to just before itself, not to before the query.
TEST(DbScorriQuery, ScritturaDuranteLaLetturaRestaDopoUnErrore)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaRighe();
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2) values (\"D\", 4)")));
    EXPECT_TRUE(ScorriQuery(QStringLiteral("select key2 from righe where key2 = 4"), [&](const TRigaQuery &) {
        EXPECT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2) values (\"E\", 5)")));
        return true;
    }));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into manca (key1) values (\"A\")"), {}, {}, false));
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from righe where key2 >= 4 order by key2")),
              (QStringList{QStringLiteral("D"), QStringLiteral("E")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Other statements on the same connection while rows are still coming (Qt's own query, another
// reading, a dataset, writes and a transaction): every row is handed out once, in order, and what
// ran meanwhile saw the database as it is.
TEST(DbScorriQuery, AltreIstruzioniMentreLeRigheArrivano)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("testo"), tcText, 40);
    ASSERT_TRUE(CreaTabella(QStringLiteral("molte"), campi));
    ASSERT_TRUE(CreaTabella(QStringLiteral("scritte"), campi));
    constexpr int Righe = 600;
    ASSERT_TRUE(InizioTransazione());
    for (int i = 1; i <= Righe; ++i)
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into molte (key2, testo) values (%1, \"riga %1\")").arg(i)));
    ASSERT_TRUE(ConsolidaTransazione());
    ASSERT_TRUE(FineTransazione());

    struct TCaso {
        const char *nome;
        std::function<void(int)> intanto;  // runs at the row given
    };
    const TCaso casi[] = {
        {"query di Qt sulla stessa connessione", [](int) {
             QSqlQuery q(UniDB->Connessione());
             EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from molte")));
             EXPECT_TRUE(q.next() && q.value(0).toInt() == Righe);
         }},
         {"altra lettura intera", [](int k) {
              int n = 0;
              EXPECT_TRUE(ScorriQueryValori(QStringLiteral("select key2 from molte where key2 >= ? order by key2"), {k},
                                            [&](const TRigaQuery &) { return ++n > 0; }));
              EXPECT_EQ(n, Righe - k + 1);
          }},
         {"dataset", [](int) {
              TUniQuery *q = EseguiQuery(QStringLiteral("select * from molte"));
              EXPECT_TRUE(q && q->RecordCount() == Righe);
              ChiudiQuery(q);
          }},
         {"scrittura in una transazione", [](int k) {
              EXPECT_TRUE(InizioTransazione());
              EXPECT_TRUE(EseguiSQL(QStringLiteral("insert into scritte (key2) values (%1)").arg(k)));
              EXPECT_TRUE(ConsolidaTransazione());
              EXPECT_TRUE(FineTransazione());
          }},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        for (const bool transazione : {false, true}) {
            SCOPED_TRACE(transazione ? "lettura in una transazione" : "lettura fuori transazione");
            if (transazione)
                ASSERT_TRUE(InizioTransazione());
            QList<int> lette;
            EXPECT_TRUE(ScorriQuery(QStringLiteral("select key2, testo from molte order by key2"), [&](const TRigaQuery &r) {
                const int k = r.Valore(0).toInt();
                if (r.Numero() == 3 || r.Numero() == Righe - 1)
                    caso.intanto(k);
                // the row handed out is still whole after what ran meanwhile
                EXPECT_EQ(r.Valore(1).toString(), QStringLiteral("riga %1").arg(k));
                lette << k;
                return true;
            }));
            if (transazione) {
                EXPECT_TRUE(ConsolidaTransazione());
                EXPECT_TRUE(FineTransazione());
            }
            QList<int> attese;
            for (int i = 1; i <= Righe; ++i)
                attese << i;
            EXPECT_EQ(lette, attese);
        }
    }
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("scritte")), 4);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The server stops a reading after some rows were handed out (a time limit, the connection
// dropped): the reading fails with the message, it is never taken for all the rows; a
// transaction it ran in keeps its writes before and after.
TEST(DbScorriQuery, LetturaInterrottaDalServerÈUnFallimento)
{
    RICHIEDI_BACKEND();
    TArchivioTest archivio;
    if (!archivio.IsPostgres())
        GTEST_SKIP() << "un archivio SQLite non ha un server che interrompa la lettura";
    TMessaggiScriptati host;
    ASSERT_TRUE(archivio.Apri());
    creaRighe();
    // rows large enough to reach the client one by one; after the tenth the server waits far longer
    // than the limit, which so falls among the rows whatever the load of the machine
    const QString lente = QStringLiteral("select g, repeat(\"x\", 9000) t, pg_sleep(case when g > 10 then 600 else 0 end) s "
                                         "from generate_series(1, 200) g");
    for (const bool transazione : {false, true}) {
        SCOPED_TRACE(transazione ? "in una transazione" : "fuori transazione");
        host.Mostrati.clear();
        if (transazione) {
            ASSERT_TRUE(InizioTransazione());
            ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2) values (\"prima\", 10)")));
        }
        ASSERT_TRUE(EseguiSQL(QStringLiteral("select set_config(\"statement_timeout\", \"1500\", false)")));
        int viste = 0;
        EXPECT_FALSE(ScorriQuery(lente, [&](const TRigaQuery &) { return ++viste > 0; }));
        EXPECT_GT(viste, 0);
        EXPECT_LE(viste, 10);
        ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
        EXPECT_EQ(host.Mostrati[0].Contenuto.left(44), QStringLiteral("Il database non ha eseguito l'istruzione SQL"));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("select set_config(\"statement_timeout\", \"0\", false)")));
        if (transazione) {
            ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2) values (\"dopo\", 11)")));
            EXPECT_TRUE(ConsolidaTransazione());
            EXPECT_TRUE(FineTransazione());
            EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from righe where key2 >= 10 order by key2")),
                      (QStringList{QStringLiteral("prima"), QStringLiteral("dopo")}));
        }
    }

    // the connection drops while the rows come
    host.Mostrati.clear();
    TAltraPostazione altra(archivio.Parametri());
    int viste = 0;
    EXPECT_FALSE(ScorriQuery(QStringLiteral("select g, repeat(\"x\", 9000) t from generate_series(1, 5000) g"),
                             [&](const TRigaQuery &) {
                                 if (++viste == 2)
                                     EXPECT_TRUE(altra.Esegui(QStringLiteral("select pg_terminate_backend(%1)").arg(UniDB->SPID())));
                                 return true;
                             }));
    EXPECT_GE(viste, 2);
    EXPECT_LT(viste, 5000);
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Impossibile connettersi al server."))) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
    host.Rispondi(100);  // "Riprova"
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("righe")), 5);
}
