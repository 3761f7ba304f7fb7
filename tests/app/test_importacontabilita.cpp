// The import of the accounting product's export files before the main loop, on the fixture folder
// tests/data/contabilita: which file goes to which import, which is deleted and which stays.

#include "archiviodichiaranti.h"
#include "serviziregistrati.h"

#include "app/core/edizione/importacontabilita.h"
#include "app/core/dichiarante/statoquadri.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DbImportaContabilita : public TProvaConSessione {
protected:
    void SetUp() override
    {
        TProvaConSessione::SetUp();
        const QDir fixture(PercorsoDatiTest(QStringLiteral("contabilita")));
        for (const QString &nome : fixture.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixture.filePath(nome), cartella.filePath(nome)));
        PrgConf.Dirs.Morlane = cartella.path() + QLatin1Char('/');
        // the first partnership's declaration is verified; the second has no cover page
        ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, true, true));
    }
    void TearDown() override
    {
        PrgConf.Dirs.Morlane.clear();
        TProvaConSessione::TearDown();
    }
    QStringList rimasti() const { return QDir(cartella.path()).entryList(QDir::Files); }
    QString percorso(const QString &nome) const { return QDir::toNativeSeparators(cartella.filePath(nome)); }

    QTemporaryDir cartella;
    TServiziRegistrati servizi;
};

TEST_F(DbImportaContabilita, ImportateCancellateORestanoElencate)
{
    THandleEventParams p;
    EXPECT_EQ(EdizioneHandleEvent(MSG_BEFORE_RUN_PRG, 0, 0, p), 0);
    EXPECT_EQ(servizi.Prendi(), (QStringList{"ImportazioneAutomatica",
                                             // the verified declaration's files are removed unimported
                                             "Ripresa(09876543217.cnt,2)", "RipresaAU(09876543217.AU2,500)",
                                             // a VAT file only for a declarant with a cover page
                                             "Ripresa(01234567897.IVA,2)"}));
    EXPECT_EQ(rimasti(), (QStringList{"NONVALIDO.CNT", "RSSMRA80A01H501U.IVA"}));
    ASSERT_EQ(host.Memo.size(), 1);
    EXPECT_EQ(host.Memo[0], (QStringList{"I file/s indicati non sono stati importati per assenza del frontespizio", QString(),
                                         percorso("RSSMRA80A01H501U.IVA"), QString(),
                                         "I file/s indicati non sono stati importati (codice fiscale non valido o errore "
                                         "nella ripresa) e restano nella cartella",
                                         QString(), percorso("NONVALIDO.CNT")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbImportaContabilita, UnaRipresaFallitaLasciaIlFile)
{
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, true));
    servizi.EsitoImport = false;
    ImportazioneFromContabilita();
    EXPECT_EQ(rimasti(), QDir(PercorsoDatiTest(QStringLiteral("contabilita"))).entryList(QDir::Files));
    ASSERT_EQ(host.Memo.size(), 1);
    EXPECT_TRUE(host.Memo[0].contains(percorso("01234567897.aun")));
    EXPECT_TRUE(host.Memo[0].contains(percorso("09876543217.AU2")));
}

TEST_F(DbImportaContabilita, SenzaLaRipresaDaFileDiScambioNienteSiTocca)
{
    ServiziScambio().RipresaDaAscii = nullptr;
    ImportazioneFromContabilita();
    EXPECT_EQ(rimasti(), QDir(PercorsoDatiTest(QStringLiteral("contabilita"))).entryList(QDir::Files));
    EXPECT_TRUE(servizi.Chiamate.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.endsWith(QStringLiteral("Ripresa da Contabilità")));
    // an export folder that is not set: nothing at all
    host.Mostrati.clear();
    PrgConf.Dirs.Morlane.clear();
    ImportazioneFromContabilita();
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(ImportaContabilita, CodiciDaiNomiDeiFile)
{
    struct Caso {
        const char *file, *codice;
    } casi[] = {
        {"/x/01234567897.CNT", "01234567897"},
        {"/x/rssmra80a01h501u.IVA", "RSSMRA80A01H501U"},
        {"/x/01234567890.CNT", ""},            // wrong check digit
        {"/x/01234567897_1.CNT", ""},          // an extended code is not a file of the product
        {"/x/'; drop table x;--.CNT", ""},
        {"/x/#01234567897.CNT", ""},
        {"/x/.CNT", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CodiceDaFileContabilita(QString::fromLatin1(c.file)), QString::fromLatin1(c.codice)) << c.file;
}

} // namespace
