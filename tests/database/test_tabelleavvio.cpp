// The start-up walk over the definitions: an empty archive gets every table, a second start
// finds nothing to do, a changed definition rebuilds its table keeping the rows; the start skips
// the walk only while neither the stored definitions nor the archive's tables changed.

#include "definizionidiprova.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/connessione/unidb.h"

#include "database/core/dialetti/dialetto.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The IdRes of the fixture set, in the order of the walk: the trace table first.
const QList<int> OrdineControlli = {495, 0, 2, 3, 4, 98, 99, 120, 201, 493, 494, 496, 497, 498, 500};

TEST(DbTabelleAvvio, ArchivioVuotoCreaOgniTabellaConIndiceEdEventi)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto);
    TMessaggiScriptati &host = d.host;

    TEventiRegistrati eventi;
    QList<std::pair<int, int>> posizioni;
    ASSERT_TRUE(CreaTabelleDiPartenza(true, [&](const QString &, int p, int m) { posizioni.append({p, m}); }));
    EXPECT_EQ(eventi.Di(MSG_BEFORE_CHECK_FILE_DBF), OrdineControlli);
    // 0/99 and 98/500 share a table: the second of each pair finds it and verifies it
    EXPECT_EQ(eventi.Di(MSG_AFTER_CHECK_FILE_DBF), (QList<int>{99, 500}));
    EXPECT_EQ(eventi.Di(MSG_BEFORE_CREATE_FILE_DBF).size(), 13);
    EXPECT_EQ(eventi.Di(MSG_AFTER_CREATE_FILE_DBF).size(), 13);
    ASSERT_EQ(posizioni.size(), OrdineControlli.size() + 1);
    EXPECT_EQ(posizioni.first(), (std::pair<int, int>{496, 501}));
    EXPECT_EQ(posizioni.last(), (std::pair<int, int>{0, 0}));
    for (int id : OrdineControlli) {
        const QString tabella = GetNomeTabellaRes(id);
        EXPECT_TRUE(EsisteTabella(tabella, false)) << tabella.toStdString();
        EXPECT_TRUE(EsisteIndice(tabella)) << tabella.toStdString();
        EXPECT_EQ(VerificaStruttura(id), 0) << tabella.toStdString();
    }
    // an element table is indexed on key1, key2; the others uniquely on key1
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2) values (\"A\", 1)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2) values (\"A\", 2)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_elenco (key1) values (\"A\")")));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into prova_elenco (key1) values (\"A\")"), {}, {}, false));

    // a second start: every table checked once, nothing created or rebuilt
    eventi.Eventi.clear();
    ASSERT_TRUE(CreaTabelleDiPartenza(true));
    EXPECT_EQ(eventi.Di(MSG_BEFORE_CHECK_FILE_DBF), OrdineControlli);
    EXPECT_EQ(eventi.Di(MSG_AFTER_CHECK_FILE_DBF), OrdineControlli);
    EXPECT_EQ(eventi.Eventi.size(), 2 * OrdineControlli.size());
    // the database switch asks for no events
    eventi.Eventi.clear();
    ASSERT_TRUE(CreaTabelleDiPartenza(false));
    EXPECT_TRUE(eventi.Eventi.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST(DbTabelleAvvio, DefinizioneCambiataRistrutturaMantenendoLeRighe)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto);
    TMessaggiScriptati &host = d.host;
    ASSERT_TRUE(CreaTabelleDiPartenza(true));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, importo, data, note, codice) "
                                         "values (\"A\", 1, 12.5, \"2025/03/01\", \"testo lungo\", \"X1\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, importo) values (\"A\", 2, 7)")));

    // a new version: "note" removed, "nuovo" added
    ASSERT_TRUE(CaricaDefinizioniDiProva(QStringLiteral("definizioni/base"),
                                         {{QStringLiteral("prova-rf.res"), QStringLiteral("definizioni/modificata/prova-rf.res")}}));
    ASSERT_TRUE(CreaResInfoList(QStringLiteral("prova.inf")));
    EXPECT_EQ(VerificaStruttura(4), 1);
    TEventiRegistrati eventi;
    ASSERT_TRUE(CreaTabelleDiPartenza(true));
    EXPECT_EQ(eventi.Di(MSG_BEFORE_RESTRUCTURE_FILE_DBF), QList<int>{4});
    EXPECT_EQ(eventi.Di(MSG_AFTER_RESTRUCTURE_FILE_DBF), QList<int>{4});
    EXPECT_EQ(VerificaStruttura(4), 0);
    EXPECT_TRUE(EsisteIndice(QStringLiteral("prova_rf")));
    EXPECT_FALSE(EsisteCampo(QStringLiteral("prova_rf"), {QStringLiteral("note")}));

    TUniQuery *q = EseguiQuery(QStringLiteral("select * from prova_rf order by key2"));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(q->Valore(QStringLiteral("importo")).toDouble(), 12.5);
    EXPECT_EQ(q->Valore(QStringLiteral("data")).toDate(), QDate(2025, 3, 1));
    EXPECT_EQ(q->Valore(QStringLiteral("codice")).toString(), QStringLiteral("X1"));
    EXPECT_EQ(q->Valore(QStringLiteral("nuovo")).toString(), QString());
    EXPECT_FALSE(q->Valore(QStringLiteral("nuovo")).isNull());
    q->Next();
    EXPECT_DOUBLE_EQ(q->Valore(QStringLiteral("importo")).toDouble(), 7);
    EXPECT_DOUBLE_EQ(q->Valore(QStringLiteral("aliquota")).toDouble(), 0);
    ChiudiQuery(q);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A start after another start that changed nothing skips the walk (SQLite; PostgreSQL always
// walks); a table changed by another workstation or a definition stored anew is walked and
// put right, whatever the mark said before.
TEST(DbTabelleAvvio, AvvioSaltaIlGiroSoloSeNullaECambiato)
{
    RICHIEDI_BACKEND();
    enum TCambio { cNessuno, cAltraPostazione, cDefinizione };
    const struct {
        const char *Nome;
        TCambio Cambio;
    } casi[] = {
        {"nulla cambiato", cNessuno},
        {"colonna aggiunta da un'altra postazione", cAltraPostazione},
        {"definizione nuova nell'archivio", cDefinizione},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        TArchivioConDefinizioni d;
        ASSERT_TRUE(d.Pronto);
        const bool sqlite = !d.archivio.IsPostgres();
        // the first start makes the tables (no mark: it changed them), the second finds them right
        ASSERT_TRUE(CreaTabelleDiPartenzaAvvio());
        EXPECT_FALSE(TabelleDiPartenzaVerificate());
        ASSERT_TRUE(CreaTabelleDiPartenzaAvvio());
        EXPECT_EQ(TabelleDiPartenzaVerificate(), sqlite);

        if (caso.Cambio == cAltraPostazione) {
            const QString nome = QStringLiteral("altra_postazione");
            {
                QSqlDatabase db = ApriConnessioneGrezza(d.archivio.Parametri(), nome);
                if (d.archivio.IsPostgres())
                    TDialetto::Crea(TBackend::PostgreSQL)->SelezionaArchivio(db, d.archivio.Parametri(), d.archivio.Parametri().Database);
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(QStringLiteral("alter table prova_rf add column intrusa varchar(5)")))
                    << q.lastError().text().toStdString();
            }
            QSqlDatabase::removeDatabase(nome);
            EXPECT_EQ(VerificaStruttura(4), 1);
        } else if (caso.Cambio == cDefinizione) {
            ASSERT_TRUE(CaricaDefinizioniDiProva(QStringLiteral("definizioni/base"),
                                                 {{QStringLiteral("prova-rf.res"), QStringLiteral("definizioni/modificata/prova-rf.res")}}));
            ASSERT_TRUE(CreaResInfoList(QStringLiteral("prova.inf")));
            EXPECT_EQ(VerificaStruttura(4), 1);
        }
        const bool cambiato = caso.Cambio != cNessuno;
        EXPECT_EQ(TabelleDiPartenzaVerificate(), sqlite && !cambiato);

        TEventiRegistrati eventi;
        ASSERT_TRUE(CreaTabelleDiPartenzaAvvio());
        EXPECT_EQ(eventi.Di(MSG_BEFORE_CHECK_FILE_DBF), sqlite && !cambiato ? QList<int>{} : OrdineControlli);
        EXPECT_EQ(eventi.Di(MSG_BEFORE_RESTRUCTURE_FILE_DBF), cambiato ? QList<int>{4} : QList<int>{});
        for (int id : OrdineControlli)
            EXPECT_EQ(VerificaStruttura(id), 0) << GetNomeTabellaRes(id).toStdString();
        EXPECT_FALSE(EsisteCampo(QStringLiteral("prova_rf"), {QStringLiteral("intrusa")}));
        EXPECT_EQ(EsisteCampo(QStringLiteral("prova_rf"), {QStringLiteral("nuovo")}), caso.Cambio == cDefinizione);
        // the walk that rebuilt a table leaves no mark: the next start walks once more and leaves it
        EXPECT_EQ(TabelleDiPartenzaVerificate(), sqlite && !cambiato);
        ASSERT_TRUE(CreaTabelleDiPartenzaAvvio());
        EXPECT_EQ(TabelleDiPartenzaVerificate(), sqlite);
        EXPECT_TRUE(d.host.Mostrati.isEmpty()) << d.host.Testi().join(u'|').toStdString();
    }
}

TEST(DbTabelleAvvio, TabelleDiServizio)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto);
    TMessaggiScriptati &host = d.host;
    TEventiRegistrati eventi;
    ASSERT_TRUE(CreaTabelleDiServizio());
    EXPECT_TRUE(EsisteTabella(QStringLiteral("prova_trace"), false));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("tbl_elencoimm"), false));
    EXPECT_TRUE(EsisteIndice(QStringLiteral("tbl_elencoimm")));
    EXPECT_EQ(eventi.Di(MSG_BEFORE_CHECK_FILE_DBF), QList<int>{495});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
