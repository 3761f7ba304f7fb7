// The company information: layouts by company and administration type, the share totals, the
// auditing choice, safe file names and the ".soc" round trip with its defaults.

#include "app/core/edizione/comandicomuni.h"
#include "app/core/edizione/infosocieta.h"
#include "app/core/principale/strumenti.h"
#include "app/ui/forminfosocieta.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The one VAT number the fake registry below knows. Its check digit holds: the digits in odd
// places add up to 20, those in even places, doubled with 9 taken off above 9, to 23, and 43 needs
// a 7 to reach 50.
const QString PivaValida = QStringLiteral("01234567897");

// Each test gets its own temporary folder as PrgConf.Dirs.Extra, where the ".soc" files are saved,
// and a registry of two entries in place of the real one. host collects the messages, so an empty
// host.Mostrati at the end of a test proves that nothing was shown to the user.
class InfoSocieta : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        PrgConf.Dirs.Extra = cartella.path() + QLatin1Char('/');
        // The fields are given in the order surname or company name, first name, town, address.
        // Returning false means "not in the registry" and leaves s as it was, which is the case of
        // every code but these two.
        TInfoSocieta::ImpostaLettoreRegistro([](const QString &codice, TInfoSocieta::TSchedaRegistro &s) {
            if (codice == PivaValida)
                s = {QStringLiteral("A.B.C. S.r.l."), QString(), QStringLiteral("Roma"), QStringLiteral("Via Appia 1")};
            else if (codice == QStringLiteral("RSSMRA80A01H501U"))
                s = {QStringLiteral("Rossi"), QStringLiteral("Mario"), QString(), QString()};
            else
                return false;
            return true;
        });
    }
    // The reader is set through a static function, so it belongs to no single TInfoSocieta and
    // would still answer in the tests that follow if it were not taken away here.
    void TearDown() override { TInfoSocieta::ImpostaLettoreRegistro({}); }

    TMessaggiScriptati host;
    QTemporaryDir cartella;
};

} // namespace

TEST_F(InfoSocieta, LayoutPerTipoDiSocietaEAmministrazione)
{
    // Row counts include row 0, which holds no data: 10 share rows are the 9 that the window's
    // grid shows, 2 are a single usable row, and 1 means that there is nothing to fill in.
    const struct {
        int societa, amministrazione;
        const char *captionAzioni;
        int righeAzioni, delegati, consiglieri;
        bool gruppi;
        const char *captionPresidente;
    } casi[] = {
        {tsSpa, amCdA, "Azioni", 10, 6, 11, true, "Presidente del consiglio di amministrazione"},
        {tsSrl, amCdA, "Quote", 2, 2, 1, true, "Presidente del consiglio di amministrazione"},
        {tsSnc, amAmministratoreUnico, "Quote", 2, 1, 1, false, "Amministratore unico"},
        {tsSpa, amLiquidatore, "Azioni", 10, 1, 1, false, "Liquidatore"},
    };
    for (const auto &c : casi) {
        TInfoSocieta i;
        i.TipoSocieta = c.societa;
        i.TipoAmministrazione = c.amministrazione;
        i.Layout();
        EXPECT_EQ(i.CaptionAzioni, QLatin1String(c.captionAzioni));
        EXPECT_EQ(i.RigheAzioni(), c.righeAzioni);
        EXPECT_EQ(i.Persone[gpDelegato].Righe(), c.delegati);
        EXPECT_EQ(i.Persone[gpConsiglieri].Righe(), c.consiglieri);
        EXPECT_EQ(i.Persone[gpDelegato].Visibile, c.gruppi);
        EXPECT_EQ(i.Persone[gpPresidente].Caption, QLatin1String(c.captionPresidente));
        EXPECT_EQ(i.DataGovernanceAbilitata, c.societa == tsSpa);
        // The president and the two groups of auditors keep their size whatever the company and
        // administration type, so these counts stand outside the table.
        EXPECT_EQ(i.Persone[gpPresidente].Righe(), 2);
        EXPECT_EQ(i.Persone[gpSindaciEffettivi].Righe(), 6);
        EXPECT_EQ(i.Persone[gpSindaciSupplenti].Righe(), 3);
    }
    // "Amministratore unico" empties the delegates and councillors.
    TInfoSocieta i;
    i.Persone[gpDelegato].Codici[1] = QStringLiteral("RSSMRA80A01H501U");
    i.TipoAmministrazione = amAmministratoreUnico;
    i.Layout();
    // Going back to the board brings the delegates' rows back. The code is still empty, which
    // proves that the change to a sole administrator erased it and did not just hide it.
    i.TipoAmministrazione = amCdA;
    i.Layout();
    EXPECT_TRUE(i.Persone[gpDelegato].Codici[1].isEmpty());
    // The external auditor's group by the auditing choice.
    const struct {
        // Only the choice of the board of auditors hides the group, since there is then no
        // external auditor to enter. The neutral caption stays for that choice and for no choice
        // at all.
        int scelta;
        bool visibile;
        const char *caption;
    } controlli[] = {{ccNessuno, true, "Controllo contabile"},
                     {ccCollegioSindacale, false, "Controllo contabile"},
                     {ccSocietaRevisione, true, "Società di revisione"},
                     {ccRevisoreContabile, true, "Revisore contabile"}};
    for (const auto &c : controlli) {
        i.ControlloContabile = c.scelta;
        i.Layout();
        EXPECT_EQ(i.Persone[gpControlloContabile].Visibile, c.visibile);
        // The caption with an accented letter needs fromUtf8: read as Latin-1, the two bytes of
        // "à" would become two characters and the comparison would fail.
        EXPECT_EQ(i.Persone[gpControlloContabile].Caption, QString::fromUtf8(c.caption));
    }
}

TEST_F(InfoSocieta, TotaliDelleAzioni)
{
    TInfoSocieta i;
    // The first index is the row and the second the column: 1 the quantity, 2 the nominal value, 3
    // their product. Row 9 holds the totals of the columns.
    i.Azioni[1][1] = QStringLiteral("1000");
    i.Azioni[1][2] = QStringLiteral(" 0.52 ");
    i.Azioni[2][1] = QStringLiteral("3");
    // Both the comma and the point are accepted as decimal sign, and blanks around a number are
    // ignored. Here 3 x 0.375 = 1.125, a half cent that must go up to 1.13.
    i.Azioni[2][2] = QStringLiteral("0,375");
    // A quantity that is not a number counts as zero, so the row is worth 0.00 in spite of its
    // nominal value of 5, and the total of the quantities stays 1000 + 3 = 1003.
    i.Azioni[3][1] = QStringLiteral("abc");
    i.Azioni[3][2] = QStringLiteral("5");
    i.CalcolaAzioni();
    EXPECT_EQ(i.Azioni[1][3], QStringLiteral("    520.00"));
    EXPECT_EQ(i.Azioni[2][3], QStringLiteral("      1.13"));  // half up on the cent
    EXPECT_EQ(i.Azioni[3][3], QStringLiteral("      0.00"));
    EXPECT_EQ(i.Azioni[9][1], QStringLiteral("   1003.00"));
    EXPECT_EQ(i.Azioni[9][3], QStringLiteral("    521.13"));  // the sum of the amounts shown
    // A second calculation must change nothing. This holds only if row 9 is kept out of the sums:
    // were it added in, the quantities would go from 1003.00 to 2006.00.
    const auto prima = i.Azioni;
    i.CalcolaAzioni();
    EXPECT_EQ(i.Azioni, prima);

    // In the layout of the quotas only row 1 counts, and the totals stay available.
    i.TipoSocieta = tsSrl;
    i.Layout();
    // With the single row of the quotas the total falls from 521.13 to 520.00. It is still written
    // in row 9, beyond the two rows that RigheAzioni() reports, so readers of the total need not
    // know the layout.
    i.CalcolaAzioni();
    EXPECT_EQ(i.RigheAzioni(), 2);
    EXPECT_EQ(i.Azioni[9][3], QStringLiteral("    520.00"));
}

// Products and totals are worked out on the decimals typed: a binary double puts these halves of a
// cent just below them (3 x 0.075 = 0.22499..., 0.035 + 0.3 = 0.33499...).
TEST_F(InfoSocieta, AzioniSuiDecimaliDigitati)
{
    struct Caso {
        const char *quantita, *nominale, *valore;
    };
    // The exact products are 0.225, 0.435 and 1.245, all halves of a cent that must round up. The
    // decimal sign is mixed on purpose, so both ways of typing go through the same arithmetic.
    const Caso casi[] = {{"3", "0,075", "      0.23"}, {"3", "0.145", "      0.44"}, {"3", "0,415", "      1.25"}};
    for (const Caso &c : casi) {
        TInfoSocieta i;
        i.Azioni[1][1] = QString::fromLatin1(c.quantita);
        i.Azioni[1][2] = QString::fromLatin1(c.nominale);
        i.CalcolaAzioni();
        EXPECT_EQ(i.Azioni[1][3], QLatin1String(c.valore)) << c.quantita << " x " << c.nominale;
    }
    TInfoSocieta i;
    // The nominal values are added up even where no quantity is given: 0.035 + 0.3 = 0.335, shown
    // as 0.34.
    i.Azioni[1][2] = QStringLiteral("0,035");
    i.Azioni[2][2] = QStringLiteral("0,3");
    i.CalcolaAzioni();
    EXPECT_EQ(i.Azioni[9][2], QStringLiteral("      0.34"));
}

TEST_F(InfoSocieta, NomiDiFileSicuri)
{
    // Dots, slashes, backslashes and colons are dropped, while blanks, accented letters and "&"
    // stay. With the separators gone, a name such as "../../etc/passwd" can only give a file
    // directly inside Dirs.Extra.
    const QString extra = PrgConf.Dirs.Extra;
    EXPECT_EQ(TInfoSocieta::NomeFileSocieta(QStringLiteral("A.B.C. S.r.l.")), extra + QStringLiteral("ABC Srl.soc"));
    EXPECT_EQ(TInfoSocieta::NomeFileSocieta(QStringLiteral("../../etc/passwd")), extra + QStringLiteral("etcpasswd.soc"));
    EXPECT_EQ(TInfoSocieta::NomeFileSocieta(QStringLiteral("C:\\Dati\\Società & C.")), extra + QStringLiteral("CDatiSocietà & C.soc"));
    EXPECT_EQ(TInfoSocieta::NomeFileSocieta(QStringLiteral("Rossi/Bianchi s.n.c.")), extra + QStringLiteral("RossiBianchi snc.soc"));
    // When no character is left the result is empty, not a file called just ".soc", so a caller
    // must be ready for an empty name.
    EXPECT_TRUE(TInfoSocieta::NomeFileSocieta(QStringLiteral("...")).isEmpty());
    EXPECT_TRUE(TInfoSocieta::NomeFileSocieta(QStringLiteral("/")).isEmpty());
}

TEST_F(InfoSocieta, FileSocAndataERitorno)
{
    // A missing file gives the defaults.
    TInfoSocieta vuota;
    // Loading a file that does not exist succeeds: a company without saved data is a normal case,
    // not an error.
    ASSERT_TRUE(vuota.Carica(cartella.filePath(QStringLiteral("manca.soc"))));
    EXPECT_EQ(vuota.TipoSocieta, tsSpa);
    EXPECT_FALSE(vuota.Unipersonale);
    EXPECT_EQ(vuota.DataGovernance, QStringLiteral("01/01/1900"));
    EXPECT_EQ(vuota.TipoAmministrazione, amCdA);
    EXPECT_EQ(vuota.ScadenzaAmministrazione, QStringLiteral("01/01/1900"));
    EXPECT_EQ(vuota.ScadenzaCollegio, QStringLiteral("01/01/1900"));
    EXPECT_EQ(vuota.ControlloContabile, ccNessuno);
    EXPECT_TRUE(vuota.NumeroRea.isEmpty());

    TInfoSocieta i;
    i.PartitaIVA = PivaValida;
    i.Denominazione = QStringLiteral("A.B.C. S.r.l.");
    i.SedeRea = QStringLiteral("RM");
    i.NumeroRea = QStringLiteral("123456");
    i.UfficioRegistroImprese = QStringLiteral("RM001");
    i.NumeroRegistroImprese = QStringLiteral("98765");
    i.TipoSocieta = tsSrl;
    i.Unipersonale = true;
    i.TipoAmministrazione = amCdA;
    i.ScadenzaAmministrazione = QStringLiteral("31/12/2027");
    i.ScadenzaCollegio = QStringLiteral("30/04/2026");
    i.ControlloContabile = ccRevisoreContabile;
    i.ScadenzaControlloContabile = QStringLiteral("30/06/2026");
    // The layout comes after the types are set and before the rows are filled, because it decides
    // how many rows each group has and may empty some of them.
    i.Layout();
    i.Azioni[1][1] = QStringLiteral("100");
    i.Azioni[1][2] = QStringLiteral("100");
    i.CalcolaAzioni();
    i.Persone[gpPresidente].Codici[1] = QStringLiteral("RSSMRA80A01H501U");
    i.Persone[gpSindaciEffettivi].Codici[3] = QStringLiteral("BNCLRA05E45F205O");
    i.Persone[gpControlloContabile].Codici[1] = QStringLiteral("RSSMRA80A01H501U");
    // Salva() is given no path: the file name comes from Denominazione, so "A.B.C. S.r.l." ends up
    // in "ABC Srl.soc".
    ASSERT_TRUE(i.Salva());
    const QString file = cartella.filePath(QStringLiteral("ABC Srl.soc"));
    ASSERT_TRUE(QFile::exists(file));

    // The file is first read with the plain ini class and not with Carica(), because a wrong
    // section or key used alike in writing and reading would not show in a round trip.
    const TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadSections(),
              (QStringList{QStringLiteral("GENERALE"), QStringLiteral("REA"), QStringLiteral("REGISTRO IMPRESE"),
                           QStringLiteral("TIPO AZIENDA"), QStringLiteral("AZIONI"), QStringLiteral("TIPO AMMINISTRAZIONE"),
                           QStringLiteral("PRESIDENTE"), QStringLiteral("DELEGATO"), QStringLiteral("CONSIGLIERI"),
                           QStringLiteral("PRESIDENTE CS"), QStringLiteral("SINDACI EFFETTIVI"),
                           QStringLiteral("SINDACI SUPPLENTI"), QStringLiteral("CONTROLLO CONTABILE")}));
    // The keys name the column first and the row second, the reverse of the array: C3 and R1 stand
    // for Azioni[1][3], here 100 x 100. The value is trimmed because the amounts are padded to ten
    // characters.
    EXPECT_EQ(ini.ReadString(QStringLiteral("AZIONI"), QStringLiteral("AZIONI*C3*R1*")).trimmed(), QStringLiteral("10000.00"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SINDACI EFFETTIVI"), QStringLiteral("CF*C1*R3*")), QStringLiteral("BNCLRA05E45F205O"));
    // The stored row count is the one of the layout in force, row 0 included: a quota company with
    // a board has 2 for the delegates, where a joint-stock company would have 6.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("DELEGATO"), QStringLiteral("ROWCOUNT")), 2);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("PRESIDENTE CS")).last(), QStringLiteral("SCADENZA"));

    TInfoSocieta letta;
    ASSERT_TRUE(letta.Carica(file));
    EXPECT_EQ(letta.PartitaIVA, PivaValida);
    EXPECT_EQ(letta.SedeRea, QStringLiteral("RM"));
    EXPECT_EQ(letta.NumeroRea, QStringLiteral("123456"));
    EXPECT_EQ(letta.UfficioRegistroImprese, QStringLiteral("RM001"));
    EXPECT_EQ(letta.NumeroRegistroImprese, QStringLiteral("98765"));
    EXPECT_EQ(letta.TipoSocieta, tsSrl);
    EXPECT_TRUE(letta.Unipersonale);
    EXPECT_EQ(letta.ScadenzaAmministrazione, QStringLiteral("31/12/2027"));
    EXPECT_EQ(letta.ScadenzaCollegio, QStringLiteral("30/04/2026"));
    EXPECT_EQ(letta.ControlloContabile, ccRevisoreContabile);
    EXPECT_EQ(letta.ScadenzaControlloContabile, QStringLiteral("30/06/2026"));
    EXPECT_EQ(letta.Azioni[9][3], QStringLiteral("  10000.00"));
    // Only the code was set before saving; the name comes from the registry reader, with surname
    // and first name joined by a blank.
    EXPECT_EQ(letta.Persone[gpPresidente].Nomi[1], QStringLiteral("Rossi Mario"));
    EXPECT_EQ(letta.Persone[gpSindaciEffettivi].Codici[3], QStringLiteral("BNCLRA05E45F205O"));
    EXPECT_TRUE(letta.Persone[gpSindaciEffettivi].Nomi[3].isEmpty());  // not in the registry
    // The caption depends on the auditing choice, so finding it right shows that loading applies
    // the layout as well as the values.
    EXPECT_EQ(letta.Persone[gpControlloContabile].Caption, QStringLiteral("Revisore contabile"));
    // Once a company has been loaded from its file, its VAT number can no longer be edited.
    EXPECT_FALSE(letta.PartitaIVAAbilitata);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(InfoSocieta, FileDanneggiatoDaiValoriPredefiniti)
{
    const QString file = cartella.filePath(QStringLiteral("guasto.soc"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Types 9 and 7 are out of range, "x" and "forse" are not numbers, and the row count is
    // negative. Unreadable bytes follow in the middle, and the last line has no line end.
    static const char guasto[] = "[TIPO AZIENDA]\r\nTIPO=9\r\nUNIPERSONALE=forse\r\n[TIPO AMMINISTRAZIONE]\r\nTIPO=x\r\n"
            "[PRESIDENTE]\r\nROWCOUNT=-5\r\n\xff\xfe\x00garbage\r\n[CONTROLLO CONTABILE]\r\nTIPO=7\r\n[REA]\r\nNUMERO=42";
    // The length is given because a write of the plain C string would stop at the embedded zero,
    // and the sections after it would never reach the file. The minus one leaves out only the
    // terminator.
    f.write(guasto, sizeof(guasto) - 1);  // the NUL byte too
    f.close();
    TInfoSocieta i;
    ASSERT_TRUE(i.Carica(file));
    EXPECT_EQ(i.TipoSocieta, tsSpa);
    EXPECT_EQ(i.TipoAmministrazione, amCdA);
    EXPECT_EQ(i.ControlloContabile, ccNessuno);
    // The row count of -5 is not taken over: the president keeps the two rows of the layout.
    EXPECT_EQ(i.Persone[gpPresidente].Righe(), 2);
    // A good value after the damaged part is still read, so one bad line does not cost the rest of
    // the file.
    EXPECT_EQ(i.NumeroRea, QStringLiteral("42"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(InfoSocieta, ConvalidaDellaPartitaIVA)
{
    TInfoSocieta i;
    const struct {
        // The first code is one digit short and the second has a wrong check digit. The third has
        // a right one (25 + 22 = 47, so 3) and is refused because the registry does not know it.
        const char *codice;
        bool valida;
    } casi[] = {{"0123456789", false}, {"01234567890", false}, {"12345678903", false}, {"01234567897", true}};
    for (const auto &c : casi) {
        i.PartitaIVA = QLatin1String(c.codice);
        EXPECT_EQ(i.ConvalidaPartitaIVA(false), c.valida) << c.codice;
        EXPECT_EQ(i.SalvaAbilitato, c.valida) << c.codice;
    }
    // These checks read what the last case left in the object, so the accepted code must stay at
    // the end of the table.
    EXPECT_EQ(i.Denominazione, QStringLiteral("A.B.C. S.r.l."));
    EXPECT_EQ(i.SedeLegale, QStringLiteral("Roma - Via Appia 1"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(InfoSocieta, FinestraCambiaLaGrigliaConIlTipo)
{
    TInfoSocieta info;
    TFormInfoSocieta form(info);
    // isVisible() is false for every child of a window that is not shown, so without this call the
    // later check on the delegates' group would pass whatever the layout did.
    form.show();
    EXPECT_EQ(form.GroupAzioni->title(), QStringLiteral("Azioni"));
    EXPECT_EQ(form.AdvGridAzioniQuote->rowCount(), 9);
    EXPECT_FALSE(form.ButtonSalva->isEnabled());
    form.RadioGroupSottoTipoSocieta->button(tsSrl)->click();
    EXPECT_EQ(form.GroupAzioni->title(), QStringLiteral("Quote"));
    EXPECT_EQ(form.AdvGridAzioniQuote->rowCount(), 1);
    // Row 0 of the grid is row 1 of Azioni, while the columns have the same numbers in both.
    // Changing the text is enough to recalculate: 4 x 2.5 gives 10.00 without any button.
    form.AdvGridAzioniQuote->item(0, 1)->setText(QStringLiteral("4"));
    form.AdvGridAzioniQuote->item(0, 2)->setText(QStringLiteral("2.5"));
    EXPECT_EQ(form.AdvGridAzioniQuote->item(0, 3)->text(), QStringLiteral("     10.00"));
    form.RadioGroupTipoAmministrazione->button(amAmministratoreUnico)->click();
    EXPECT_FALSE(form.GruppiPersone[gpDelegato]->isVisible());
    EXPECT_EQ(form.GruppiPersone[gpPresidente]->title(), QStringLiteral("Amministratore unico"));
    // Setting the text runs the validation at once, which fills in the name and enables the save
    // button.
    form.EditCF->setText(PivaValida);
    EXPECT_TRUE(form.ButtonSalva->isEnabled());
    EXPECT_EQ(form.EditDenominazione->text(), QStringLiteral("A.B.C. S.r.l."));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(InfoSocieta, IlComandoApreLaFinestra)
{
    int aperte = 0;
    // The lambda stands in for the real window and counts its openings. It holds a reference to a
    // local variable, so it has to be removed before the test ends.
    ImpostaFinestraInfoSocieta([&aperte](TInfoSocieta &info) {
        ++aperte;
        EXPECT_EQ(info.TipoSocieta, tsSpa);
    });
    EXPECT_TRUE(EseguiComandoComune(CmdInfoSocieta));
    EXPECT_EQ(aperte, 1);
    ImpostaFinestraInfoSocieta({});
    // With no window set, the command still counts as handled and shows no message.
    EXPECT_TRUE(EseguiComandoComune(CmdInfoSocieta));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}
