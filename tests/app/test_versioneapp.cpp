/*
 * Checks how build strings are compared and how a starting program is measured against the version
 * registered in the archive. For the database tests the fixture opens an archive, creates the
 * version table and fixes the product, user and computer. A test then seeds a row with registra()
 * if it needs one, sets the running build, calls the check and reads the row back with riga(),
 * while host collects the messages shown. PrgConf is global and SetUp leaves Build alone, so a
 * test that runs the check must set it first.
 */
#include "app/core/avvio/versioneapp.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// The order matters: riga() returns the values in this order, so value(0) is the build and the
// expected lists must follow it.
const QStringList campiRiga{QStringLiteral("build"), QStringLiteral("firstrun"), QStringLiteral("username"),
                            QStringLiteral("computer")};

class DbVersioneApplicazione : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        // A fatal failure here keeps the test body from running on an archive that is not ready.
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(CreaTabellaVersioneApplicazione());
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.NomeComputer = QStringLiteral("studio-1");
        PrgConf.UpgradeInfo.Disabled = true;  // the offered update is tested on its own
    }
    // Date, user and computer differ from those set in SetUp, so a row left alone can be told from
    // one rewritten by the check. A failed ASSERT leaves only this helper; the calling test goes
    // on, marked as failed.
    void registra(const QString &sigla, const QString &anno, const QString &build)
    {
        ASSERT_TRUE(InsertValoreCampo(NomeTabellaVersioneApplicazione,
                                      {QStringLiteral("key1"), QStringLiteral("anno"), QStringLiteral("build"),
                                       QStringLiteral("firstrun"), QStringLiteral("username"), QStringLiteral("computer")},
                                      {sigla, anno, build, QStringLiteral("03/02/2025"), QStringLiteral("lucia"),
                                       QStringLiteral("segreteria")}));
    }
    // Reads only the KQW row of the current edition year. It uses EXPECT because gtest's ASSERT
    // macros need a function returning void.
    QVariantList riga()
    {
        QVariantList v(campiRiga.size());
        EXPECT_TRUE(SQLGetValoreCampi(NomeTabellaVersioneApplicazione, {QStringLiteral("key1"), QStringLiteral("anno")},
                                      {QStringLiteral("KQW"), QStringLiteral(EDIZIONE_ANNO)}, campiRiga, v, false));
        return v;
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
};

} // namespace

TEST(VersioneApplicazione, ConfrontoSuTreNumeri)
{
    struct {
        const char *a, *b;
        int atteso;
    } casi[] = {{"1.2.3.1", "1.2.3.9", 1}, {"1.2.9.0", "1.3.0.0", 0}, {"1.10.0.0", "1.9.0.0", 2},
                {"1.2.x.0", "1.2.0.5", 1}, {"2", "1.9.9.9", 2},       {"", "0.0.1.0", 0}};
    for (const auto &c : casi)
        EXPECT_EQ(ConfrontaVersioni(QLatin1String(c.a), QLatin1String(c.b)), c.atteso) << c.a << " " << c.b;
}

TEST_F(DbVersioneApplicazione, TabellaVuotaRegistraLaPrimaPartenza)
{
    PrgConf.AppInfo.Build = QStringLiteral("1.2.3.1");
    EXPECT_TRUE(VerificaVersioneApplicazione());
    EXPECT_EQ(riga(), (QVariantList{QStringLiteral("1.2.3.1"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                    QStringLiteral("mario"), QStringLiteral("studio-1")}));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbVersioneApplicazione, StessaVersioneLasciaIlRegistro)
{
    registra(QStringLiteral("KQW"), QStringLiteral(EDIZIONE_ANNO), QStringLiteral("1.2.3.9"));
    PrgConf.AppInfo.Build = QStringLiteral("1.2.3.1");
    EXPECT_TRUE(VerificaVersioneApplicazione());
    EXPECT_EQ(riga().value(0).toString(), QStringLiteral("1.2.3.9"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbVersioneApplicazione, VersionePiuRecenteRiscriveLaRiga)
{
    registra(QStringLiteral("KQW"), QStringLiteral(EDIZIONE_ANNO), QStringLiteral("1.2.3.9"));
    PrgConf.AppInfo.Build = QStringLiteral("1.10.0.0");  // as numbers, not as text
    EXPECT_TRUE(VerificaVersioneApplicazione());
    EXPECT_EQ(riga(), (QVariantList{QStringLiteral("1.10.0.0"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                    QStringLiteral("mario"), QStringLiteral("studio-1")}));
    // One record shows that the row was replaced, not joined by a second one.
    EXPECT_EQ(GetNumeroRecord(NomeTabellaVersioneApplicazione), 1);
}

TEST_F(DbVersioneApplicazione, ProgrammaPrecedenteFermatoConIlMessaggio)
{
    registra(QStringLiteral("KQW"), QStringLiteral(EDIZIONE_ANNO), QStringLiteral("1.3.0.0"));
    PrgConf.AppInfo.Build = QStringLiteral("1.2.9.0");
    EXPECT_FALSE(VerificaVersioneApplicazione());
    // Fatal, because the next check indexes the first text.
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_EQ(host.Testi()[0].split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Attenzione: per un corretto funzionamento con le altre procedure già installate,"),
                           QStringLiteral("è necessario aggiornare l'applicazione corrente alla versione: 1.3.0.0 o superiore"),
                           QString(), QStringLiteral("Versione corrente: 1.2.9.0")}));
    // A refused start must leave the registered build as it was.
    EXPECT_EQ(riga().value(0).toString(), QStringLiteral("1.3.0.0"));

    // Without this the first message would still be counted below.
    host.Mostrati.clear();
    // Changes the build alone, so the longer message can still quote the date, user and computer
    // written by registra().
    ASSERT_TRUE(UpdateValoreCampo(NomeTabellaVersioneApplicazione, QStringLiteral("key1"), QStringLiteral("KQW"),
                                  {QStringLiteral("build")}, {QStringLiteral("1.3.2.0")}));
    EXPECT_FALSE(VerificaVersioneApplicazione());
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_EQ(host.Testi()[0].split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Attenzione: l'applicazione corrente ha una versione"),
                           QStringLiteral("precedente all'ultima installata."), QString(),
                           QStringLiteral("Versione corrente: 1.2.9.0"), QStringLiteral("Ultima versione installata: 1.3.2.0"),
                           QString(), QStringLiteral("Installata il: 03/02/2025"), QStringLiteral("Nome utente: lucia"),
                           QStringLiteral("Nome computer: segreteria"), QString(),
                           QStringLiteral("Aggiornare l'applicazione alla versione: 1.3.2.0 o superiore")}));
}

TEST_F(DbVersioneApplicazione, VersioneDiAltriProdotti)
{
    const int id = GetIdApplicazione(QStringLiteral("KQW"));
    ASSERT_NE(id, 0);
    // Starts from nines so that the zeros expected below prove the output is written even when no
    // row exists.
    TBuildWord v{9, 9, 9, 9};
    GetVersioneApplicazione(id, v);
    EXPECT_EQ(v, (TBuildWord{0, 0, 0, 0}));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    registra(QStringLiteral("KQW"), QStringLiteral(EDIZIONE_ANNO_PRECEDENTE), QStringLiteral("9.9.9.9"));  // another year
    registra(QStringLiteral("KQW"), QStringLiteral(EDIZIONE_ANNO), QStringLiteral("3.12.x"));
    GetVersioneApplicazione(id, v);
    EXPECT_EQ(v, (TBuildWord{3, 12, 0, 0}));

    GetVersioneApplicazione(-7, v);
    EXPECT_EQ(v, (TBuildWord{0, 0, 0, 0}));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Funzione: SetMinVersionApp\r\nIndex applicazione non trovata\r\nId applicazione: -7")});
}
