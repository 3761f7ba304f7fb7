// The IMU side: the rates table and the loader of the rates service's extract (municipalities
// picked by whole code, key2 numbering, dates, flags, progress); last year's IMU of an element.
// Both backends.

#include "provaimmobili.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "property/core/aliquoteimu.h"
#include "property/core/ripresaimu.h"

#include "database/core/sql/tabellememoria.h"
#include "database/core/sql/tabelletemp.h"
#include "foundation/core/finestre/avanzamento.h"
#include "support/finestradbgridprova.h"

namespace {

using DbImu = TProvaImmobiliDb;

// A wait window that keeps every text of line 4.
class TAttesaRegistrata : public TWaitForm {
public:
    QStringList Righe4;

protected:
    void RigaCambiata(int Riga) override
    {
        if (Riga == 4)
            Righe4 << TWaitForm::Riga(4);
    }
};

const QStringList ColonneEstratto = {
    QStringLiteral("key1"),      QStringLiteral("key2"),         QStringLiteral("tiporec"),     QStringLiteral("comune"),
    QStringLiteral("provincia"), QStringLiteral("dataagg"),      QStringLiteral("dataelimin"),  QStringLiteral("c_minimo"),
    QStringLiteral("c_delibera"), QStringLiteral("c_stato"),     QStringLiteral("c_zona"),      QStringLiteral("c_superf"),
    QStringLiteral("c_tipo"),    QStringLiteral("a_codaliq"),    QStringLiteral("a_subaliq"),   QStringLiteral("a_aliquota"),
    QStringLiteral("a_assimilato"), QStringLiteral("a_abit_princ"), QStringLiteral("a_cond_dir"), QStringLiteral("d_coddetraz"),
    QStringLiteral("d_codaliq"), QStringLiteral("d_detrazione"), QStringLiteral("p_tipo"),      QStringLiteral("p_ndocum"),
    QStringLiteral("p_datapub"), QStringLiteral("p_datadoc"),    QStringLiteral("p_ident")};

QStringList RigheDataSet(TDataSet *Tabella)
{
    QStringList righe;
    for (Tabella->First(); !Tabella->Eof(); Tabella->Next()) {
        QStringList valori;
        for (const QString &c : ColonneEstratto)
            valori << Tabella->Valore(c).toString();
        righe << valori.join(u'|');
    }
    return righe;
}

} // namespace

TEST(Imu, FiltraDataAliquota)
{
    const struct {
        const char *Testo, *Data;
    } casi[] = {{"15/03/2024 00:00:00", "15/03/2024"}, {"15/03/2024", "15/03/2024"}, {"01/01/2000", "01/01/2000"},
                {"31/12/2050 23:59", "31/12/2050"},   {"01/01/1999", ""},           {"01/01/2051", ""},
                {"31/02/2024", ""},                   {"domani", ""},               {"", ""}};
    for (const auto &c : casi)
        EXPECT_EQ(FiltraDataAliquota(QString::fromUtf8(c.Testo)), QString::fromLatin1(c.Data)) << c.Testo;
}

// The extract's municipalities asked for by whole code (an empty or partial code is no match): each
// one's rows with key2 by position (a skipped municipality still counts), dates cut or emptied,
// "S" flags as "X", names from the municipalities' list; the progress on line 4, cleared at the end.
// Stored in the rates table, key2 repeats and the rate code compares as a number.
TEST_F(DbImu, EstrattoDelleAliquote)
{
    TVirtualTable *lavoro = CreaTabellaVirtuale(NomeTabellaAliquoteImu, true);
    TVirtualTable *comuni = CreaTabellaVirtuale(TListaCampiDef{{QStringLiteral("key1"), tcText, 4},
                                                               {QStringLiteral("comune"), tcText, 40},
                                                               {QStringLiteral("prov"), tcText, 2}});
    ASSERT_TRUE(lavoro && comuni);
    comuni->Append();
    ASSERT_TRUE(SetValoreCampo(comuni, {QStringLiteral("key1"), QStringLiteral("comune"), QStringLiteral("prov")},
                               {QStringLiteral("a001"), QStringLiteral("ALFA"), QStringLiteral("AA")}));
    comuni->Post();
    TAttesaRegistrata attesa;
    ASSERT_TRUE(CaricaFileXML(PercorsoDatiTest(QStringLiteral("immobili/estratto-aliquote.xml")), lavoro, comuni, &attesa,
                              QStringLiteral("A001,C003,,A00X")));
    EXPECT_EQ(attesa.Righe4, (QStringList{QStringLiteral("Comune 1 di 3"), QStringLiteral("Comune 2 di 3"), QString()}));
    EXPECT_EQ(RigheDataSet(lavoro),
              (QStringList{
                  QStringLiteral("A001|1|C|ALFA|AA|15/03/2024||12|X|1|Nord|12,5|MN|0||0||||||0|||||"),
                  QStringLiteral("A001|1|A|ALFA|AA|||0||||||1||1.06||X||||0|||||"),
                  QStringLiteral("A001|2|A|ALFA|AA||31/12/2025|0||||||2|001|0.5|X||X|||0|||||"),
                  QStringLiteral("A001|1|D|ALFA|AA|||0||||||0||0||||001|2|200|||||"),
                  QStringLiteral("A001|1|P|ALFA|AA|||0||||||0||0||||||0|D|12|20/02/2024|10/02/2024|D-77"),
                  QStringLiteral("C003|3|C|||||0|X||Sud|||0||0||||||0|||||"),
              }));

    // the rates table takes them as they are, and more rates by hand
    ASSERT_TRUE(LoadFromDataSet(NomeTabellaAliquoteImu, lavoro));
    for (const char *codice : {"10", "11", "12"})
        ASSERT_TRUE(InsertValoreCampo(NomeTabellaAliquoteImu,
                                      {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("tiporec"), QStringLiteral("a_codaliq")},
                                      {QStringLiteral("A001"), 1, QStringLiteral("A"), QString::fromLatin1(codice)}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select a_codaliq from %1 where tiporec = \"A\" and a_codaliq < 11 order by a_codaliq")
                             .arg(NomeTabellaAliquoteImu)),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")}));
    TDataSet *l = lavoro, *c = comuni;
    UnlockTabella(l);
    UnlockTabella(c);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A missing extract is named; an extract without municipalities loads nothing and succeeds.
TEST_F(DbImu, EstrattoMancanteOVuoto)
{
    TVirtualTable *lavoro = CreaTabellaVirtuale(NomeTabellaAliquoteImu, true);
    ASSERT_TRUE(lavoro);
    const QString mancante = PercorsoDatiTest(QStringLiteral("immobili/nessuno.xml"));
    EXPECT_FALSE(CaricaFileXML(mancante, lavoro, nullptr, nullptr, QStringLiteral("A001")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("File non trovato: ") + mancante});
    QTemporaryDir cartella;
    QFile vuoto(cartella.filePath(QStringLiteral("vuoto.xml")));
    ASSERT_TRUE(vuoto.open(QIODevice::WriteOnly));
    vuoto.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><estratto/>");
    vuoto.close();
    EXPECT_TRUE(CaricaFileXML(vuoto.fileName(), lavoro, nullptr, nullptr, QStringLiteral("A001")));
    EXPECT_EQ(lavoro->RecordCount(), 0);
    TDataSet *l = lavoro;
    UnlockTabella(l);
}

// Last year's IMU of an element: one row subject to IMU gives its amounts, one not subject zeros;
// several rows are offered in the list (the chosen one gives them, a cancel nothing), or without
// the list give zeros.
TEST_F(DbImu, ImuDellAnnoPrecedente)
{
    const QString terreni = QStringLiteral("ici_" EDIZIONE_ANNO_PRECEDENTE "_terreni"), fabbricati = QStringLiteral("ici_" EDIZIONE_ANNO_PRECEDENTE "_fabbricati");
    const QString x = QStringLiteral("X");
    Elemento(terreni, 1, {{"idterreno", QStringLiteral("TE0000001")}, {"soggici", x}, {"accstato", 10}, {"sdostato", 20},
                          {"acccomune", 30}, {"sdocomune", 40}, {"sdocom_as", 5}});
    Elemento(terreni, 2, {{"idterreno", QStringLiteral("TE0000002")}, {"accstato", 10}, {"acccomune", 30}});
    Elemento(fabbricati, 1, {{"idfabbrica", QStringLiteral("FB0000001")}, {"soggici", x}, {"accstato", 1}, {"sdostato", 2},
                             {"sdosta_as", 3}, {"acc1comune", 10}, {"sdocomune", 20}, {"sdocom_as", 30}});
    Elemento(fabbricati, 2, {{"idfabbrica", QStringLiteral("FB0000001")}, {"soggici", x}, {"accstato", 100}, {"sdostato", 200},
                             {"sdosta_as", 300}, {"acc1comune", 1000}, {"sdocomune", 2000}, {"sdocom_as", 3000}});

    TImuAnnoPrecedente imu;
    ASSERT_TRUE(RipresaImuAnnoPrecedenteTerreno(CfSocieta, QStringLiteral("TE0000001"), true, imu));
    EXPECT_EQ(imu.Stato, 30);
    EXPECT_EQ(imu.Comune, 75);
    ASSERT_TRUE(RipresaImuAnnoPrecedenteTerreno(CfSocieta, QStringLiteral("TE0000002"), true, imu));
    EXPECT_EQ(imu.Stato, 0);
    EXPECT_EQ(imu.Comune, 0);

    ASSERT_TRUE(RipresaImuAnnoPrecedenteFabbricato(CfSocieta, QStringLiteral("FB0000001"), false, imu));
    EXPECT_EQ(imu.Comune, 0);
    {
        TFinestraDBGridProva elenco([](TDBGridForm &f) { f.ElaboraRicerca(QStringLiteral("Elemento"), QStringLiteral("2")); });
        ASSERT_TRUE(RipresaImuAnnoPrecedenteFabbricato(CfSocieta, QStringLiteral("FB0000001"), true, imu));
        EXPECT_TRUE(elenco.Caption.contains(QStringLiteral("Elenco"))) << elenco.Caption.toStdString();
        EXPECT_EQ(elenco.Colonne.join(u',').toLower(),
                  QStringLiteral("elemento,identificativo,rendita,acconto stato,saldo stato,acconto imu comune,saldo imu comune"));
        EXPECT_EQ(imu.Stato, 600);
        EXPECT_EQ(imu.Comune, 6000);
    }
    {
        TFinestraDBGridProva annullato([](TDBGridForm &f) { f.ElaboraRicerca(QStringLiteral("Elemento"), QStringLiteral("9")); });
        EXPECT_FALSE(RipresaImuAnnoPrecedenteFabbricato(CfSocieta, QStringLiteral("FB0000001"), true, imu));
        EXPECT_EQ(imu.Comune, 0);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
