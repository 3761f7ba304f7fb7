// The average VAT rate: its formula, the amounts as the window and the settings file write them,
// the settings file of each declarant, and what is handed back to field 1115 (nothing when the
// window is left without saving).

#include "quadriprova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "sections/core/calcoli/aliquotamedia.h"
#include "sections/ui/aliquotamediaform.h"

#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(AliquotaMedia, Formula)
{
    struct {
        const char *Imponibili, *Cessioni, *Volume, *NoIva, *NoDich, *Atteso;
    } casi[] = {
        {"22000", "2000", "100000", "0", "0", "20"},
        {"22000", "2000", "0", "0", "0", "0"},           // denominator 0
        {"22000", "0", "-100", "50", "0", "0"},          // denominator below 0
        {"1000", "0", "1000", "1000", "1000", "33.33"},  // two decimals
        {"2000", "0", "1000", "1000", "1000", "66.67"},
        {"1000", "3000", "10000", "0", "0", "-20"},
    };
    for (const auto &c : casi) {
        const TImportiAliquotaMedia i{Dec(c.Imponibili), Dec(c.Volume), Dec(c.Cessioni), Dec(c.NoIva), Dec(c.NoDich)};
        EXPECT_EQ(CalcolaAliquotaMedia(i), Dec(c.Atteso)) << c.Imponibili << "/" << c.Volume;
    }
}

TEST(AliquotaMedia, ImportiComeTesti)
{
    struct {
        const char *Testo, *Valore;
    } letture[] = {{"1.500,00", "1500"}, {"1500", "1500"}, {"-1.234,5", "-1234.5"}, {"0,00", "0"},
                   {"", "0"},          {"abc", "0"},    {"12,5x", "0"}};
    for (const auto &l : letture)
        EXPECT_EQ(LeggiImportoAliquota(QString::fromLatin1(l.Testo)), Dec(l.Valore)) << l.Testo;
    struct {
        const char *Valore, *Testo;
    } scritture[] = {{"1500", "1.500,00"}, {"0", "0,00"}, {"1234567.891", "1.234.567,89"}, {"-5", "-5,00"}, {"999.999", "1.000,00"}};
    for (const auto &s : scritture) {
        EXPECT_EQ(TestoImportoAliquota(Dec(s.Valore)), QString::fromLatin1(s.Testo)) << s.Valore;
        EXPECT_EQ(LeggiImportoAliquota(TestoImportoAliquota(Dec(s.Valore))), Dec(s.Valore).Arrotonda(2)) << s.Valore;
    }
}

TEST(AliquotaMedia, FilePerDichiarante)
{
    PrgConf.OldDirs.Dati = QStringLiteral("/dati/");
    EXPECT_EQ(FileAliquotaMedia(QStringLiteral("RSSMRA80A01H501U")), QStringLiteral("/dati/IVA-" EDIZIONE_ANNO "-RSSMRA80A01H501U-almedia.ini"));
    // only letters and digits of the code reach the name
    EXPECT_EQ(FileAliquotaMedia(QStringLiteral("../../etc/x")), QStringLiteral("/dati/IVA-" EDIZIONE_ANNO "-etcx-almedia.ini"));
    EXPECT_EQ(FileAliquotaMedia(QStringLiteral("/..")), QString());
    PrgConf.OldDirs.Dati.clear();
}

// The window on the state: the remembered amounts come back (written with thousands and a decimal
// comma), a value that is not a number reads as 0, "Esci" hands back nothing and another declarant
// never sees them. Without the VAT return the user is told and the rate is 0.
class DbAliquotaMedia : public TProvaQuadroDb {
protected:
    void SetUp() override
    {
        TProvaQuadroDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(cartella.isValid());
        PrgConf.OldDirs.Dati = cartella.path() + u'/';
    }
    void TearDown() override
    {
        ImpostaFinestraAliquotaMedia({});
        PrgConf.OldDirs.Dati.clear();
        TProvaQuadroDb::TearDown();
    }
    QTemporaryDir cartella;
};

TEST_F(DbAliquotaMedia, ImportiRicordatiEdEsci)
{
    {
        TMemIniFile ini(FileAliquotaMedia(CfSocieta));
        ini.WriteString(QStringLiteral("AliquotaMedia"), QStringLiteral("IVACBNA"), QStringLiteral("1.500,00"));
        ini.WriteString(QStringLiteral("AliquotaMedia"), QStringLiteral("AOPNOIVA"), QStringLiteral("non un numero"));
        ini.UpdateFile();
    }
    // "Esci": the window closes without saving
    ImpostaFinestraAliquotaMedia([](TAliquotaMedia &) {});
    TAliquotaMedia stato(CfSocieta + QStringLiteral("_1"));
    EXPECT_EQ(MostraAliquotaMedia(stato), std::nullopt);
    EXPECT_EQ(stato.Importi().IVACessioniBeniAmmortizzabili, 1500);
    EXPECT_EQ(stato.Importi().AltreOpNoIva, 0);

    // "Salva e Riporta totale": the amounts typed are remembered and the rate handed back
    ImpostaFinestraAliquotaMedia([](TAliquotaMedia &s) {
        s.ImpostaImporti({.IVAOperazioniImponibili = 22000, .VolumeDAffari = 100000, .IVACessioniBeniAmmortizzabili = 2000});
        s.Salva();
    });
    EXPECT_EQ(MostraAliquotaMedia(stato), std::optional<TDecimale>(20));
    const TMemIniFile ini(FileAliquotaMedia(CfSocieta));
    EXPECT_EQ(ini.ReadString(QStringLiteral("AliquotaMedia"), QStringLiteral("IVACBNA")), QStringLiteral("2.000,00"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("AliquotaMedia"), QStringLiteral("AM")), QStringLiteral("20,00"));

    // another declarant has its own file
    ImpostaFinestraAliquotaMedia([](TAliquotaMedia &) {});
    TAliquotaMedia altro(CfSocieta2);
    MostraAliquotaMedia(altro);
    EXPECT_EQ(altro.Importi().IVACessioniBeniAmmortizzabili, 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbAliquotaMedia, SenzaDichiarazioneIVA)
{
    bool aperta = false;
    ImpostaFinestraAliquotaMedia([&aperta](TAliquotaMedia &) { aperta = true; });
    EXPECT_EQ(EseguiAliquotaMedia(CfSocieta), std::optional<TDecimale>(0));
    EXPECT_FALSE(aperta);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Testi()[0].split(u'\n').last(), QStringLiteral("si deve registrare il quadro \"Intercalare\" della dichiarazione IVA"));
    host.Mostrati.clear();
}

} // namespace

namespace {

// The window: "Calcola" shows the rate of what is typed, "Esci" leaves the state without a rate to
// hand back, "Salva e Riporta totale" hands it back.
TEST_F(DbAliquotaMedia, Finestra)
{
    TAliquotaMedia stato(CfSocieta);
    stato.ImpostaImporti({.IVAOperazioniImponibili = 22000, .VolumeDAffari = 100000});
    {
        TfrmAliquotaMedia f(stato);
        EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("lblVolumeDAffari"))->text(), QStringLiteral("100.000,00"));
        f.findChild<QLineEdit *>(QStringLiteral("edtIVACessioniBeniAmmortizzabili"))->setText(QStringLiteral("2.000,00"));
        f.findChild<QPushButton *>(QStringLiteral("btnCalcola"))->click();
        EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("edtAliquotaMedia"))->text(), QStringLiteral("20,00"));
        f.findChild<QPushButton *>(QStringLiteral("btnEsci"))->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_EQ(stato.Risultato(), std::nullopt);
    {
        TfrmAliquotaMedia f(stato);
        f.findChild<QLineEdit *>(QStringLiteral("edtAltreOpNoIva"))->setText(QStringLiteral("10.000"));
        f.findChild<QPushButton *>(QStringLiteral("btnSalva"))->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // 20000 / 110000
    EXPECT_EQ(stato.Risultato(), std::optional<TDecimale>(Dec("18.18")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
