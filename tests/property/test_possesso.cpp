// The possession of an element from its dates (IRPEF days of the income year, IMU months of each
// half-year) and the days calculator of the masks, on its own and in its window.

#include "property/core/calcologiorni.h"
#include "property/core/possesso.h"
#include "property/ui/calcologiorniform.h"

#include "foundation/aiutitest.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QDate data(const char *Testo)
{
    return QDate::fromString(QString::fromLatin1(Testo), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The purchase day counts, the sale day does not, 29 February never does; nothing in another year.
TEST(Possesso, GiorniDiPossessoIrpef)
{
    const struct {
        const char *Acquisto, *Cessione;
        int Anno;
        const char *Giorni;
    } casi[] = {
        {"10/03/2024", "", 2024, "297"},          {"01/01/2024", "01/03/2024", 2024, "59"},
        {"", "", 2024, "365"},                    {"", "", 2023, "365"},
        {"01/02/2024", "", 2024, "334"},          {"01/01/2023", "01/03/2023", 2023, "59"},
        {"15/05/2023", "15/05/2024", 2024, "134"}, {"10/03/2025", "", 2024, ""},
        {"", "31/12/2023", 2024, ""},             {"05/05/2024", "05/05/2024", 2024, ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(GiorniPossessoIrpef(QString::fromLatin1(c.Acquisto), QString::fromLatin1(c.Cessione), c.Anno),
                  QString::fromLatin1(c.Giorni))
            << c.Acquisto << " - " << c.Cessione << " / " << c.Anno;
}

// A month counts with more than 14 days held: the 16th to the end of a 30-day month does, the 17th
// does not; the last month counts past the 15th.
TEST(Possesso, MesiDiPossessoImu)
{
    const struct {
        const char *Inizio, *Fine, *Mesi;
    } casi[] = {
        {"16/06/2025", "30/06/2025", "1"}, {"17/06/2025", "30/06/2025", ""},  {"16/04/2025", "30/06/2025", "3"},
        {"17/04/2025", "30/06/2025", "2"}, {"01/01/2025", "15/03/2025", "2"}, {"01/01/2025", "16/03/2025", "3"},
        {"15/02/2024", "30/06/2024", "5"}, {"16/02/2025", "30/06/2025", "4"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(MesiPossesso(data(c.Inizio), data(c.Fine)), QString::fromLatin1(c.Mesi)) << c.Inizio << " - " << c.Fine;

    const struct {
        const char *Acquisto, *Cessione, *Primo, *Secondo;
    } semestri[] = {
        {"10/03/2024", "", "6", "6"}, {"10/03/2025", "", "4", "6"},          {"", "20/09/2025", "6", "3"},
        {"", "10/05/2025", "4", ""},   {"20/08/2025", "", "", "4"},           {"", "31/12/2024", "", ""},
        {"01/01/2026", "", "", ""},    {"17/06/2025", "16/07/2025", "", "1"},
    };
    for (const auto &s : semestri) {
        const QString a = QString::fromLatin1(s.Acquisto), c = QString::fromLatin1(s.Cessione);
        EXPECT_EQ(MesiPrimoSemestre(a, c, 2025), QString::fromLatin1(s.Primo)) << s.Acquisto << " - " << s.Cessione;
        EXPECT_EQ(MesiSecondoSemestre(a, c, 2025), QString::fromLatin1(s.Secondo)) << s.Acquisto << " - " << s.Cessione;
    }
}

TEST(Possesso, DatiDiPossessoDalleDate)
{
    TMessaggiScriptati host;
    TDatiPossesso dati;
    ASSERT_TRUE(CalcolaDatiPossesso(QStringLiteral("10/03/2024"), QString(), 2025, dati));
    EXPECT_EQ(dati.GiorniIrpef, QStringLiteral("297"));
    EXPECT_EQ(dati.SoggettoIrpef, QStringLiteral("X"));
    EXPECT_EQ(dati.MesiPrimoSemestre, QStringLiteral("6"));
    EXPECT_EQ(dati.MesiSecondoSemestre, QStringLiteral("6"));
    EXPECT_EQ(dati.SoggettoImu, QStringLiteral("X"));

    // sold in the income year: days but no IMU months
    ASSERT_TRUE(CalcolaDatiPossesso(QString(), QStringLiteral("01/03/2024"), 2025, dati));
    EXPECT_EQ(dati.GiorniIrpef, QStringLiteral("59"));
    EXPECT_EQ(dati.SoggettoImu, QString());
    EXPECT_EQ(dati.MesiPrimoSemestre, QString());
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // no dates, or a purchase after the sale (with its warning): nothing changes
    const TDatiPossesso prima = dati;
    EXPECT_FALSE(CalcolaDatiPossesso(QString(), QString(), 2025, dati));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_FALSE(CalcolaDatiPossesso(QStringLiteral("02/03/2024"), QStringLiteral("01/03/2024"), 2025, dati));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Data acquisto più recente di data cessione")});
    EXPECT_EQ(dati.GiorniIrpef, prima.GiorniIrpef);
    EXPECT_EQ(dati.SoggettoImu, prima.SoggettoImu);
}

// The end day is not counted; an end before the start gives 0, which reports nothing; a missing
// date is named.
TEST(CalcoloGiorni, CalcolaERiporta)
{
    TMessaggiScriptati host;
    const struct {
        const char *Inizio, *Fine;
        int Giorni;
        const char *Testo;
    } casi[] = {{"01/01/2024", "31/12/2024", 365, "Giorni calcolati: 365"},
                {"01/03/2024", "01/02/2024", 0, "Giorni calcolati: 0"},
                {"28/02/2024", "01/03/2024", 2, "Giorni calcolati: 2"}};
    for (const auto &c : casi) {
        TCalcoloGiorni calcolo;
        EXPECT_EQ(calcolo.TestoGiorni(), QStringLiteral("Giorni calcolati:"));
        calcolo.DataInizio = QString::fromLatin1(c.Inizio);
        calcolo.DataFine = QString::fromLatin1(c.Fine);
        EXPECT_TRUE(calcolo.Calcola());
        EXPECT_EQ(calcolo.Risultato(), c.Giorni);
        EXPECT_EQ(calcolo.TestoGiorni(), QString::fromLatin1(c.Testo));
        EXPECT_EQ(calcolo.GiorniRiportati(120), c.Giorni > 0 ? c.Giorni : 120);
        calcolo.Annulla();
        EXPECT_EQ(calcolo.GiorniRiportati(120), 120);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty());

    TCalcoloGiorni calcolo;
    calcolo.DataFine = QStringLiteral("31/12/2024");
    EXPECT_FALSE(calcolo.Calcola());
    calcolo.DataInizio = QStringLiteral("01/01/2024");
    calcolo.DataFine.clear();
    EXPECT_FALSE(calcolo.Calcola());
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Manca la data \"inizio\""), QStringLiteral("Manca la data \"finale\"")}));
    EXPECT_EQ(calcolo.GiorniRiportati(7), 7);
}

// In the window: "Calcola" shows the days and "Riporta" reports them; the next opening starts from
// nothing, so "Riporta" at once leaves the field as it was; without a window the field keeps its
// value.
TEST(CalcoloGiorni, FinestraRiportaSoloCioCheHaCalcolato)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    EXPECT_EQ(ApriCalcoloGiorni(10), 10);
    InstallaFinestreImmobili();
    const auto premi = [](const std::function<void(TFormCalcologiorni &)> &Azione) {
        QTimer::singleShot(0, [Azione] {
            auto *form = qobject_cast<TFormCalcologiorni *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            Azione(*form);
        });
    };
    premi([](TFormCalcologiorni &f) {
        EXPECT_EQ(f.Label6->text(), QStringLiteral("Giorni calcolati:"));
        f.editinizio->setDate(QDate(2024, 1, 1));
        f.editfine->setDate(QDate(2024, 12, 31));
        f.ButtonCalcola->click();
        EXPECT_EQ(f.Label6->text(), QStringLiteral("Giorni calcolati: 365"));
        f.Button1->click();
    });
    EXPECT_EQ(ApriCalcoloGiorni(10), 365);
    premi([](TFormCalcologiorni &f) { f.Button1->click(); });
    EXPECT_EQ(ApriCalcoloGiorni(10), 10);
    premi([](TFormCalcologiorni &f) {
        f.editinizio->setDate(QDate(2024, 1, 1));
        f.editfine->setDate(QDate(2024, 3, 1));
        f.ButtonCalcola->click();
        f.ButtonAnnulla->click();
    });
    EXPECT_EQ(ApriCalcoloGiorni(10), 10);
    // an empty date is named, and nothing is reported
    premi([](TFormCalcologiorni &f) {
        f.editfine->setDate(QDate(2024, 3, 1));
        f.ButtonCalcola->click();
        f.Button1->click();
    });
    EXPECT_EQ(ApriCalcoloGiorni(10), 10);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Manca la data \"inizio\"")});
    ImpostaFinestraCalcoloGiorni({});
}
