// The update of the IMU rates from the service (against the stand-in): a locked municipality is
// untouched, a new one is added and reported once, a changed one is replaced keeping the user's
// choices and the rates from 11 up, the municipalities missing from the extract are listed; a run
// without changes writes no report. Both backends.

#include "provaimmobili.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "provaservizi.h"

#include "app/core/servizi/servizistampe.h"
#include "property/core/aliquote/estrattoaliquote.h"
#include "property/core/aliquoteimu.h"

namespace {

const QString Estratto = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<estratto>
  <comune codicecatasto="A001" ultimamodifica="15/03/2024" importominimo="12" hadeliberato="S" stato="1">
    <aliquote>
      <aliquota valore="1,06" descrizione="Aliquota ordinaria" sub="" codice="1"/>
      <aliquota valore="0,5" descrizione="Mai copiata" sub="" codice="12"/>
    </aliquote>
  </comune>
  <comune codicecatasto="B002" importominimo="99" hadeliberato="S"/>
  <comune codicecatasto="C003" importominimo="7" hadeliberato="N">
    <aliquote><aliquota valore="0,86" descrizione="Aliquota ordinaria" sub="" codice="1"/></aliquote>
    <documenti><documento stato="3" tipo="D" id="X1" datapubblicazione="20/02/2024" numero="5" data="10/02/2024"/></documenti>
  </comune>
  <comune codicecatasto="D004" importominimo="3" hadeliberato="N">
    <aliquote><aliquota valore="0,9" descrizione="Aliquota ordinaria" sub="" codice="1"/></aliquote>
  </comune>
</estratto>)");

// The service settings and the Temp folder are set by the constructor of TAmbienteServizi, so they
// are in place before SetUp runs and are put back only after TearDown, when the object is
// destroyed.
class DbAggiornamentoAliquote : public TProvaImmobiliDb, public TAmbienteServizi {
protected:
    void SetUp() override
    {
        TProvaImmobiliDb::SetUp();
        // A skip or a failed ASSERT in the base returns from the base's SetUp only; without this
        // test the seeding would go on with no archive open.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(CreaTabellaDaIdRes(0, QString(), QString(), false, true));
        // Names and provinces for the report's lines, such as "E005 - EPSILON - EE". E005 is here
        // but not in the extract, which makes it the missing municipality.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("create table tbgen_cfdati15 (key1 varchar(4), comune varchar(60), prov varchar(2), cap varchar(5))")));
        for (const auto &[c, n, p] : {std::tuple{"A001", "ALFA", "AA"}, std::tuple{"C003", "GAMMA", "CC"}, std::tuple{"E005", "EPSILON", "EE"}})
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("tbgen_cfdati15"), {QStringLiteral("key1"), QStringLiteral("comune"), QStringLiteral("prov")},
                                          {QString::fromLatin1(c), QString::fromLatin1(n), QString::fromLatin1(p)}));
        // The declarant's name, expected beside the elements in the report.
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(0), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")},
                                      {CfSocieta, QStringLiteral("ROSSI SNC"), QString()}));
        // Two pieces of land in the same municipality with different rates: a change of rate 1
        // concerns only the first, a change of the municipality concerns both.
        Elemento(Terreni, 1, {{"codicecomu", QStringLiteral("A001")}, {"a_codaliq", QStringLiteral("1")}});
        Elemento(Terreni, 2, {{"codicecomu", QStringLiteral("A001")}, {"a_codaliq", QStringLiteral("4")}});
        // The two X in c_checkmin and c_detrmax are the user's choices that have to outlive the
        // replacement of this row.
        riga({"A001", "C", "10", "", "X", "X"}, {"c_minimo", "c_bloccato", "c_checkmin", "c_detrmax"});
        riga({"A001", "A", "1", "0,96", "", "", ""}, {"a_codaliq", "a_aliquota"});
        // The extract also has a rate 12 for A001; this stored row shows that the user's own is
        // kept.
        riga({"A001", "A", "12", "2", "", "", ""}, {"a_codaliq", "a_aliquota"});
        // Locked by the X in c_bloccato: the extract's minimum of 99 must not replace this 5.
        riga({"B002", "C", "5", "X", "", ""}, {"c_minimo", "c_bloccato", "c_checkmin", "c_detrmax"});
        // Same minimum and same rate as in the extract, so this municipality yields no variation,
        // even though its stored rate has no description and the extract's has one.
        riga({"D004", "C", "3", "", "", ""}, {"c_minimo", "c_bloccato", "c_checkmin", "c_detrmax"});
        riga({"D004", "A", "1", "0,9", "", "", ""}, {"a_codaliq", "a_aliquota"});
        // Keeps the name and the lines instead of producing a PDF, and returns true so that the
        // update sees a successful print.
        ServiziStampe().ReportPdf = [this](const QStringList &righe, const QString &nome) {
            reports << std::pair(nome, righe);
            return true;
        };
        // The complete extract travels as a ZIP in base64, the single one below as plain XML; both
        // hold the same text, so the tests differ only in the operation called.
        server.Rispondi(QStringLiteral("EstrattoCompletoAliquoteImu"),
                        QString::fromLatin1(ArchivioZip({{QStringLiteral("EstrattoImuCompleto." EDIZIONE_ANNO ".xml"), Estratto.toUtf8()}}).toBase64()));
        server.Rispondi(QStringLiteral("EstrattoXmlAliquoteImu"), Estratto);
    }
    void TearDown() override
    {
        // The hook captures this fixture; left in place, it would point to a destroyed object once
        // the test is over.
        ServiziStampe().ReportPdf = nullptr;
        TProvaImmobiliDb::TearDown();
    }
    // Adds one row to the rates table: the first value is key1, the second tiporec, key2 is fixed
    // at 1, and the others pair by position with the columns in altre. At least two values are
    // required, since both are read without a check.
    void riga(std::initializer_list<const char *> valori, std::initializer_list<const char *> altre)
    {
        QStringList campi = {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("tiporec")};
        QVariantList v;
        auto it = valori.begin();
        // The two increments are taken in the written order because C++17 evaluates the left side
        // of << before the right; as arguments of one call they could swap.
        v << QString::fromLatin1(*it++) << 1 << QString::fromLatin1(*it++);
        for (const char *c : altre)
            campi << QString::fromLatin1(c);
        // Stops at the shorter of the two lists. The row of rate 1 brings five values after the
        // first two for only two columns, so its three trailing blanks are dropped.
        for (; it != valori.end() && v.size() < campi.size(); ++it)
            v << QString::fromLatin1(*it);
        // A failure here leaves only this helper: the caller goes on, with the failure recorded.
        ASSERT_TRUE(InsertValoreCampo(NomeTabellaAliquoteImu, campi, v));
    }
    // The rows of one municipality, sorted so that the rates (A) come before the municipality (C)
    // and its documents (P). The rate's value is not among the columns: a replaced rate is
    // recognised by its description.
    QStringList tabella(const char *codice)
    {
        return RigheQuery(QStringLiteral("select tiporec, a_codaliq, c_minimo, c_bloccato, c_checkmin, c_detrmax, c_delibera, a_descraliq, p_stato "
                                         "from %1 where key1 = '%2' order by tiporec, a_codaliq")
                              .arg(NomeTabellaAliquoteImu, QString::fromLatin1(codice)));
    }

    QList<std::pair<QString, QStringList>> reports;
};

TEST_F(DbAggiornamentoAliquote, ChangedAddedLockedAndMissingMunicipalities)
{
    const QStringList bloccato = tabella("B002");
    // Five codes are asked for and four are in the extract, hence the totals of 5 and 1 in the
    // report.
    ASSERT_TRUE(AggiornaAliquoteImuComuni({QStringLiteral("A001"), QStringLiteral("B002"), QStringLiteral("C003"),
                                           QStringLiteral("D004"), QStringLiteral("E005")}));
    EXPECT_EQ(server.Operazioni(), QStringList{QStringLiteral("EstrattoCompletoAliquoteImu")});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(QFileInfo(reports[0].first).fileName().startsWith(QLatin1String("EstrattoAliquoteImu_")));
    const QStringList r = reports[0].second;
    // value() gives an empty string when the report is too short, so the test fails here instead
    // of reading past the end.
    EXPECT_TRUE(r.value(0).startsWith(QLatin1String("Estratto Aliquote IMU " EDIZIONE_ANNO " del: ")));
    // the missing one first
    EXPECT_EQ(r.mid(2, 7), (QStringList{QStringLiteral("Lista comuni non estratti"), QString(), QStringLiteral("E005 - EPSILON - EE"),
                                        QString(), QStringLiteral("Totale comuni: 5"), QStringLiteral("Totale comuni non estratti: 1"),
                                        QString(40, QLatin1Char('*'))}));
    // the changed one, with its land
    EXPECT_TRUE(r.contains(QStringLiteral("Importo minimo : precedente = 10; attuale = 12")));
    // The stored row has no c_delibera, which counts as No; hadeliberato="S" becomes Si in the
    // report and X in the table.
    EXPECT_TRUE(r.contains(QStringLiteral("Il comune ha deliberato : precedente = No; attuale = Si")));
    EXPECT_TRUE(r.contains(QStringLiteral("Elemento: 1     - ") + CfSocieta.leftJustified(16) + QStringLiteral(" - ROSSI SNC")));
    EXPECT_EQ(r.count(QStringLiteral("Comune aggiunto: C003 - GAMMA - CC")), 1);
    // The added municipality takes a single line: its rate and its document are not listed apart.
    EXPECT_EQ(r.filter(QStringLiteral("C003")).size(), 1);
    EXPECT_TRUE(r.filter(QStringLiteral("B002")).isEmpty());
    EXPECT_TRUE(r.filter(QStringLiteral("D004")).isEmpty());

    EXPECT_EQ(tabella("B002"), bloccato);
    // the rate from the extract replaces the stored one, the stored 12 stays, the extract's 12 never comes in
    EXPECT_EQ(tabella("A001"), (QStringList{QStringLiteral("A|1|0|||||Aliquota ordinaria|"), QStringLiteral("A|12|0||||||"),
                                            QStringLiteral("C|0|12||X|X|X||")}));
    EXPECT_TRUE(r.filter(QStringLiteral("Aliquota variata: A001")).size() == 1);
    // the rate's change lists the land of that rate only (element 1), the municipality's change both
    EXPECT_EQ(r.filter(QStringLiteral("Elemento: 1 ")).size(), 2);
    // Element 2 uses rate 4, which is neither stored nor in the extract, so it appears only under
    // the municipality's change.
    EXPECT_EQ(r.filter(QStringLiteral("Elemento: 2 ")).size(), 1);
    // The new municipality becomes three rows: its rate, its own data with the minimum of 7, and
    // its document in state 3.
    EXPECT_EQ(tabella("C003"), (QStringList{QStringLiteral("A|1|0|||||Aliquota ordinaria|"), QStringLiteral("C|0|7||||||"),
                                            QStringLiteral("P|0|0||||||3")}));
    ASSERT_FALSE(host.Testi().isEmpty());
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Aggiornamento tabella aliquote IMU completato"));
}

TEST_F(DbAggiornamentoAliquote, NoChangeWritesNoReport)
{
    ASSERT_TRUE(AggiornaAliquoteImuComuni({QStringLiteral("D004")}));
    // A single code goes through the plain XML operation, not the complete ZIP.
    EXPECT_EQ(server.Operazioni(), QStringList{QStringLiteral("EstrattoXmlAliquoteImu")});
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati.first().Contenuto.contains(QLatin1String("Non sono state trovate variazioni")));
    // A list with a trailing comma and blanks is the same request.
    server.Richieste.clear();
    ASSERT_TRUE(EstrattoAliquoteImu(QStringLiteral(" D004 ,"), NomeTabellaAliquoteImu));
    ASSERT_EQ(server.Richieste.size(), 1);
    // The fifth parameter carries the codes; blanks and the empty item after the comma must be
    // gone by then.
    EXPECT_EQ(server.Richieste.first().Parametri.value(4).second, QStringLiteral("D004"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DbAggiornamentoAliquote, WithoutAccountNothingIsAskedNorChanged)
{
    // With the key removed, reading this setting fails as if it had never been entered. The name
    // before :: is looked up among namespaces and types only, so the member impostazioni does not
    // hide the namespace.
    impostazioni->Valori.remove(impostazioni::AliquotePassword);
    const QStringList prima = tabella("A001");
    EXPECT_FALSE(AggiornaAliquoteImuComuni({QStringLiteral("A001")}));
    EXPECT_TRUE(server.Richieste.isEmpty());
    EXPECT_EQ(tabella("A001"), prima);
    ASSERT_EQ(host.Mostrati.size(), 1);
    // the setting is named by its caption, where it is set is said, the key is in the detail
    EXPECT_TRUE(host.Mostrati.first().Contenuto.contains(CaptionImpostazione(impostazioni::AliquotePassword)));
    EXPECT_TRUE(host.Mostrati.first().Contenuto.contains(QStringLiteral("\"Strumenti\" > \"Servizi\"")));
    EXPECT_TRUE(host.Dettagli().first().contains(impostazioni::AliquotePassword));
}

} // namespace

namespace {

// A municipality whose new rows cannot all be written keeps its old ones, every part of them; the
// run goes on with the next municipality and the report says which one was left.
TEST_F(DbAggiornamentoAliquote, AFailedMunicipalityKeepsItsRows)
{
    // A second connection to the same archive, used to plant the obstacle from outside the update.
    TAltraPostazione altra(archivio.Parametri());
    const QString t = NomeTabellaAliquoteImu;
    // Both forms refuse just the ordinary rate of A001. The seeded rows have no description, and a
    // check that evaluates to null passes, so PostgreSQL accepts the constraint on them. In SQLite
    // abort undoes only the refused statement, so finding the old rows intact proves that the
    // earlier steps for A001 were undone too.
    ASSERT_TRUE(archivio.IsPostgres()
                    ? altra.Esegui(QStringLiteral("alter table %1 add constraint rifiuta check (a_descraliq <> 'Aliquota ordinaria' or key1 <> 'A001')").arg(t))
                    : altra.Esegui(QStringLiteral("create trigger rifiuta before insert on %1 when new.a_descraliq = 'Aliquota ordinaria' "
                                                  "and new.key1 = 'A001' begin select raise(abort, 'rifiutata'); end")
                                       .arg(t)));
    const QStringList prima = tabella("A001");
    // One municipality that fails does not make the whole run fail.
    ASSERT_TRUE(AggiornaAliquoteImuComuni({QStringLiteral("A001"), QStringLiteral("C003")}));
    EXPECT_EQ(tabella("A001"), prima);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].second.contains(QStringLiteral("Aggiornamento non riuscito: comune A001 - ALFA - AA lasciato invariato")));
    EXPECT_EQ(tabella("C003").size(), 3);
}

} // namespace
