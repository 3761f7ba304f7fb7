#include "database/core/accessodati.h"
#include "database/core/unidb.h"
#include "foundation/core/codicefiscale.h"
#include "foundation/core/comunicf.h"
#include "support/testsupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

QList<TComuneCF> comuniAttesi()
{
    // the region in the Agency's numbering: Veneto 21, Sardegna 15, Lombardia 10, Lazio 08, Piemonte 13
    auto c = [](const char *codice, const char *prov, const char *nome, const char *regione = "") {
        return TComuneCF{QString::fromUtf8(codice), QString::fromUtf8(prov), QString(), QString::fromUtf8(nome),
                         QString::fromUtf8(regione)};
    };
    return {c("A001", "PD", "ABANO TERME", "21"), c("B001", "CA", "BORGO PERDUTO"), c("E972", "CA", "MARRUBIU", "15"),
            c("F205", "MI", "MILANO", "10"),      c("H501", "RM", "ROMA", "08"),    c("Z221", "EE", "HONG KONG"),
            c("Z350", "EE", "TANGANICA"),         c("Z404", "EE", "STATI UNITI D'AMERICA"),
            c("Z999", "TO", "CASA \"VECCHIA\", ALTA", "13")};
}

} // namespace

TEST(ComuniCF, LetturaDeiDatiDiRiferimento)
{
    QList<TComuneCF> comuni;
    QString errore;
    ASSERT_TRUE(LeggiComuniCF(PercorsoDatiTest(QStringLiteral("riferimento")), comuni, errore)) << errore.toStdString();
    EXPECT_EQ(comuni, comuniAttesi());
}

// Trentino-Alto Adige is two regions for the Agency, told apart by the province.
TEST(ComuniCF, CodiceRegioneAgenzia)
{
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("04"), QStringLiteral("BZ")), QStringLiteral("03"));
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("04"), QStringLiteral("TN")), QStringLiteral("18"));
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("13"), QStringLiteral("AQ")), QStringLiteral("01"));
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("20"), QStringLiteral("CA")), QStringLiteral("15"));
    EXPECT_TRUE(CodiceRegioneAgenzia(QStringLiteral("21"), QString()).isEmpty());
    EXPECT_TRUE(CodiceRegioneAgenzia(QString(), QString()).isEmpty());
}

TEST(ComuniCF, CartellaMancante)
{
    QList<TComuneCF> comuni;
    QString errore;
    EXPECT_FALSE(LeggiComuniCF(PercorsoDatiTest(QStringLiteral("inesistente")), comuni, errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile leggere il file: ")));
    EXPECT_TRUE(comuni.isEmpty());
}

// Codes computed on real municipalities and foreign states of the data set pass both checks.
TEST(ComuniCF, CodiciCalcolatiSuComuniReali)
{
    QList<TComuneCF> comuni;
    QString errore;
    ASSERT_TRUE(LeggiComuniCF(CartellaDatiRiferimento(), comuni, errore)) << errore.toStdString();
    EXPECT_GT(comuni.size(), 9000);
    const QStringList campione{QStringLiteral("H501"), QStringLiteral("F205"), QStringLiteral("L219"),
                               QStringLiteral("A001"), QStringLiteral("I452"), QStringLiteral("Z404"),
                               QStringLiteral("Z112"), QStringLiteral("G273")};
    TMessaggiScriptati host;
    int trovati = 0;
    for (const TComuneCF &c : comuni) {
        if (!campione.contains(c.Codice))
            continue;
        ++trovati;
        EXPECT_TRUE(c.Cap.isEmpty());
        QString codice;
        CreaCodiceFiscale(QStringLiteral("Esposito"), QStringLiteral("Gianfranco"), QStringLiteral("F"),
                          QStringLiteral("09/11/1962"), c.Codice, false, codice);
        ASSERT_EQ(codice.size(), 16) << c.Codice.toStdString();
        EXPECT_TRUE(VerificaCodiceFiscale(codice, QStringLiteral("ESPOSITO"), QStringLiteral("GIANFRANCO"), false));
        QString data, sesso, comune;
        EXPECT_TRUE(ControllaCodiceFiscale(codice, QStringLiteral("ESPOSITO"), QStringLiteral("GIANFRANCO"), data,
                                           sesso, comune));
        EXPECT_EQ(data, QStringLiteral("09/11/1962"));
        EXPECT_EQ(sesso, QStringLiteral("F"));
        EXPECT_EQ(comune, c.Codice);
    }
    EXPECT_EQ(trovati, campione.size());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
}

// A throwaway archive on the backend of the run, connected as the program's database.
class DbComuniCF : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(CreaConnessioneSQLServer(m_archivio.Parametri()));
        ASSERT_TRUE(CreaDatabase(m_archivio.Parametri().Database));
        ASSERT_TRUE(ConnettiDatabase(m_archivio.Parametri().Database));
    }
    void TearDown() override
    {
        ImpostaCartellaDatiRiferimento(QString());
        FreeConnessioneSQLServer();
        EXPECT_TRUE(m_host.Mostrati.isEmpty());
    }

    TMessaggiScriptati m_host;
    TArchivioTest m_archivio;
};

TEST_F(DbComuniCF, CaricaERicaricaLaTabella)
{
    QString errore;
    const QString cartella = PercorsoDatiTest(QStringLiteral("riferimento"));
    ASSERT_TRUE(CaricaTabellaComuniCF(UniDB->Connessione(), cartella, errore)) << errore.toStdString();
    ASSERT_TRUE(CaricaTabellaComuniCF(UniDB->Connessione(), cartella, errore)) << errore.toStdString();
    QList<TComuneCF> comuni;
    ASSERT_TRUE(ElencoComuniCF(UniDB->Connessione(), comuni, errore)) << errore.toStdString();
    EXPECT_EQ(comuni, comuniAttesi());

    // A reload whose data sets cannot be read leaves the table as it was.
    EXPECT_FALSE(CaricaTabellaComuniCF(UniDB->Connessione(), PercorsoDatiTest(QStringLiteral("no")), errore));
    ASSERT_TRUE(ElencoComuniCF(UniDB->Connessione(), comuni, errore));
    EXPECT_EQ(comuni, comuniAttesi());
}

TEST_F(DbComuniCF, TabellaMancanteCaricataAllaLettura)
{
    ImpostaCartellaDatiRiferimento(PercorsoDatiTest(QStringLiteral("riferimento")));
    QList<TComuneCF> comuni;
    QString errore;
    ASSERT_TRUE(ElencoComuniCF(UniDB->Connessione(), comuni, errore)) << errore.toStdString();
    EXPECT_EQ(comuni, comuniAttesi());
}

// A table made before the regions were kept gets their column at the next load.
TEST_F(DbComuniCF, TabellaSenzaRegioniRicaricata)
{
    QSqlQuery q(UniDB->Connessione());
    ASSERT_TRUE(q.exec(QStringLiteral("create table tbgen_cfdati15 (key1 varchar(4) not null, prov varchar(2), "
                                      "cap varchar(5), comune varchar(100))")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into tbgen_cfdati15 (key1, prov, cap, comune) values ('H501', 'RM', '', 'ROMA')")));
    QList<TComuneCF> comuni;
    QString errore;
    ASSERT_TRUE(ElencoComuniCF(UniDB->Connessione(), comuni, errore)) << errore.toStdString();
    ASSERT_EQ(comuni.size(), 1);
    EXPECT_TRUE(comuni[0].Regione.isEmpty());
    ASSERT_TRUE(CaricaTabellaComuniCF(UniDB->Connessione(), PercorsoDatiTest(QStringLiteral("riferimento")), errore))
        << errore.toStdString();
    ASSERT_TRUE(ElencoComuniCF(UniDB->Connessione(), comuni, errore)) << errore.toStdString();
    EXPECT_EQ(comuni, comuniAttesi());
}
