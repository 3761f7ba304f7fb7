/*
 * Checks the instalment summary page against a real database: which RX columns reach it, how due
 * dates and amounts are gathered, when the page is kept at all and what a failing read does.
 * Before each test the fixture prepares the archive, leaves a single plan row and redirects the
 * output folders, which are global state put back afterwards. Tests insert rows for a declaration,
 * print through one shared helper that also reports how many pages were kept, then read the words
 * back from the PDF and match them to the boxes of the form map. Messages shown along the way
 * gather in the scripted host, so a test can demand silence or a given error.
 */
#include "aiutopdf.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/archiviodichiaranti.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/valori/decimale.h"
#include "print/core/mappacampi.h"
#include "print/core/riempimentopdf.h"
#include "print/core/riepilogorate.h"

#include <QDate>
#include <QTemporaryDir>

// Fixture for tests that need the archive. An ASSERT that fails in SetUp skips the test body, so
// the tests can rely on the plan row and on the folders being in place.
class DbRiepilogoRate : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        // The copy must be taken before the two assignments that follow, because TearDown puts
        // this value back.
        precedente = PrgConf.Dirs;
        // QTemporaryDir::path() has no trailing slash, and the directory settings are given one
        // here.
        PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/");
        PrgConf.Dirs.Documenti = PrgConf.Dirs.Temp;
        // EDIZIONE_ANNO is a string literal joined at compile time, so the table name, the .res
        // file and the form map all follow the same edition.
        const QString piani = QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw");
        // The table may already exist from an earlier test. It is created only when missing and
        // then emptied, so exactly one plan row is present either way.
        if (!EsisteTabella(piani, false))
            ASSERT_TRUE(CreaTabellaDaFileRes(QStringLiteral("f24-" EDIZIONE_ANNO "-rtkqw.res")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + piani));
        // Plan 1 has three due dates. The 9 stored for the first one must not be printed, while
        // 0,18 and 1,5 must appear beside the second and the third.
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + piani +
                                        QStringLiteral(" (key1, scadenza1, scadenza2, scadenza3, interessi1, interessi2, interessi3) "
                                                       "values (?, ?, ?, ?, ?, ?, ?)"),
                                    {QStringLiteral("1"), QDate(2025, 6, 30), QDate(2025, 7, 16), QDate(2025, 8, 20),
                                     VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("9"))),
                                     VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("0,18"))),
                                     VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("1,5")))}));
    }
    // Runs after a failed ASSERT in the test body too, since ASSERT merely returns from the
    // function it is in.
    void TearDown() override { PrgConf.Dirs = precedente; }

    // Goes through a whole print run for one declaration: open the job, open the document, print
    // the summary, write the file, close the job. Returns the PDF's file name, which
    // FastInizializzaPdf fills in, and hands back through Mantenute the number of pages kept.
    QString Stampa(const TPrgConfCurrDich &d, int &Mantenute)
    {
        InizioPdfTotale();
        QString nome;
        FastInizializzaPdf(d.CodFiscEsteso, QStringLiteral("KQW"), d.CodFiscEsteso, QStringLiteral("2025"), false, 0, nome);
        Mantenute = StampaRiepilogoRate(d, 1);
        FastGeneraMostraPdf(nome, QString());
        DonePdfTotale(false);
        return nome;
    }
    // Gives the rectangle of a form field as stored in the map, widened by one unit on each side
    // so that text touching the border still counts as inside. A box with Left 10 and Width 20
    // thus spans 9 to 31.
    static QRectF Riquadro(const QString &Campo)
    {
        const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(QStringLiteral("kqw-" EDIZIONE_ANNO "-riepilogo.ini"));
        const TBoxCampo b = NormalizzaBoxCampo(LeggiBoxCampo(mappa->ReadString(QStringLiteral("Pagina1"), Campo)));
        return QRectF(b.Left, b.Top, b.Width, b.Height).adjusted(-1, -1, 1, 1);
    }
    // Collects the words whose whole box lies within the field, in the order of the given list. An
    // empty result means that nothing was printed there.
    static QStringList Nel(const QList<TParolaPdf> &parole, const QString &Campo)
    {
        QStringList t;
        for (const TParolaPdf &p : parole)
            if (Riquadro(Campo).contains(p.Box))
                t << p.Testo;
        return t;
    }

    // Members are destroyed in reverse order, so the host outlives the archive declared after it.
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    QTemporaryDir temp;
    TPrgConfDirs precedente;
};

// The page has the RX lines of this edition only: a column of another edition, a column the
// form has not and a computed one are never printed; each box shows its own column, a zero stays blank.
TEST_F(DbRiepilogoRate, SoloIRighiDiQuestaEdizione)
{
    const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(QStringLiteral("kqw-" EDIZIONE_ANNO "-riepilogo.ini"));
    ASSERT_TRUE(mappa);
    // A column belongs to the form when the map has a non-empty entry for it under Pagina1.
    // CampiRiepilogoRX asks this for the columns it is offered.
    const auto sulModello = [&](const QString &Campo) { return !mappa->ReadString(QStringLiteral("Pagina1"), Campo).isEmpty(); };
    // Two columns whose names lack the six-digit line and column number, to see that neither is
    // taken for a line of the form.
    QHash<QString, QVariant> riga{{QStringLiteral("key1"), QStringLiteral("X")}, {QStringLiteral("rx_224"), 77}};
    for (int rigo = 1; rigo <= 22; ++rigo)
        for (int colonna = 1; colonna <= 6; ++colonna)
            riga.insert(QStringLiteral("rx%1%2").arg(rigo, 3, 10, QLatin1Char('0')).arg(colonna, 3, 10, QLatin1Char('0')),
                        rigo * 100 + colonna);
    // Replaces the 203 set by the loop, to test a zero in a column that is on the form.
    riga.insert(QStringLiteral("rx002003"), 0);
    QHash<QString, QString> perCampo;
    for (const auto &[campo, valore] : CampiRiepilogoRX(riga, sulModello))
        perCampo.insert(campo, valore);
    // An empty Valore means that the field is on the page but blank, which differs from nullptr.
    struct TCaso {
        const char *Campo, *Valore;  // nullptr: not on the page
    };
    const TCaso casi[] = {
        {"RX001001", "101,00"}, {"RX001005", "105,00"}, {"RX002003", ""},     {"RX014002", "1.402,00"},
        {"RX021004", "2.104,00"}, {"RX001006", nullptr}, {"RX003001", nullptr}, {"RX006004", nullptr},
        {"RX004002", nullptr},  {"RX019001", nullptr},  {"RX022001", nullptr}, {"RX_224", nullptr},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Campo);
        // Presence is checked on its own because value() also returns an empty string for a
        // missing key, which would make an absent field look like a blank one.
        EXPECT_EQ(perCampo.contains(QLatin1String(c.Campo)), c.Valore != nullptr);
        if (c.Valore)
            EXPECT_EQ(perCampo.value(QLatin1String(c.Campo)), QLatin1String(c.Valore));
    }
    // 15 lines of this edition and their columns
    EXPECT_EQ(perCampo.size(), 60);
}

// The due dates of plan 1 (no instalment options row): a third instalment on the plan's second due
// date counts on the second row; due date 1 has no interest percentage; percentages and amounts with
// two decimals, amounts with thousands separators; the commitment boxes from the commitment's columns.
TEST_F(DbRiepilogoRate, ScadenzeDelPiano)
{
    // The key with suffix _1 differs from plain CfSocieta, which the next debt uses to stand for
    // another declaration.
    const TPrgConfCurrDich d{CfSocieta, CfSocieta + QStringLiteral("_1"), {}, {}, 0, {}};
    const auto importo = [](const char *t) { return VarianteDaDecimale(TDecimale::DaTesto(QLatin1String(t))); };
    // scad1 matches the plan's first date. scad3 holds the plan's second date, so its 50 and the
    // 1,25 interest must land on row 2 although they are stored as the third instalment.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(86) +
                                    QStringLiteral(" (key1, key2, provenienz, scad1, rata1, scad3, rata3, int_3n) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                                {d.CodFiscEsteso, 1, 2, QDate(2025, 6, 30), importo("100"), QDate(2025, 7, 16), importo("50"), importo("1,25")}));
    // Another declaration's debt and a debt of another origin are not counted.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(86) +
                                    QStringLiteral(" (key1, key2, provenienz, scad1, rata1) values (?, ?, ?, ?, ?)"),
                                {CfSocieta, 1, 2, QDate(2025, 6, 30), importo("7")}));
    // Counting this row would turn the 100,00 of the first due date into 109,00; counting the one
    // before it would give 107,00.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(86) +
                                    QStringLiteral(" (key1, key2, provenienz, scad1, rata1) values (?, ?, ?, ?, ?)"),
                                {d.CodFiscEsteso, 2, 1, QDate(2025, 6, 30), importo("9")}));
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(25) + QStringLiteral(" (key1, rx001002, rx_224) values (?, ?, ?)"),
                                {d.CodFiscEsteso, importo("1234"), importo("77")}));
    // The type-of-return boxes of VO and AC are no part of the commitment.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update ") + GetNomeTabellaRes(3) +
                                    QStringLiteral(" set key5 = ?, key6 = ?, key12 = ?, key13 = ? where key1 = ?"),
                                {QDate(2025, 9, 15), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("X"), d.CodFiscEsteso}));

    QList<TScadenzaRiepilogo> s;
    ASSERT_TRUE(ScadenzeRiepilogo(d.CodFiscEsteso, QStringLiteral("2"), QStringLiteral("1"), s));
    // The list has nine entries though the plan has three dates. Unused ones hold empty strings,
    // as the fourth row checks.
    ASSERT_EQ(s.size(), 9);
    struct TAtteso {
        const char *Data, *Percentuale, *Rate, *Interessi, *Totale;
    };
    // Row 2 adds up as 50,00 + 1,25 = 51,25. Row 3 has a date and a percentage but no debt, so its
    // amounts are blank rather than 0,00.
    const TAtteso attesi[] = {{"30/06/2025", "", "100,00", "", "100,00"},
                              {"16/07/2025", "0,18", "50,00", "1,25", "51,25"},
                              {"20/08/2025", "1,50", "", "", ""},
                              {"", "", "", "", ""}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(s[p].Data, QLatin1String(attesi[p].Data));
        EXPECT_EQ(s[p].Percentuale, QLatin1String(attesi[p].Percentuale));
        EXPECT_EQ(s[p].Rate, QLatin1String(attesi[p].Rate));
        EXPECT_EQ(s[p].Interessi, QLatin1String(attesi[p].Interessi));
        EXPECT_EQ(s[p].Totale, QLatin1String(attesi[p].Totale));
    }

    int mantenute = 0;
    const QString nome = Stampa(d, mantenute);
    EXPECT_EQ(mantenute, 1);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // An empty string from the check means it had nothing to report about the PDF.
    EXPECT_EQ(ControlloQpdf(nome), QString());
    const QList<TParolaPdf> parole = ParolePdf(nome);
    // The name is extracted as separate words, hence the join. The ampersand must survive into the
    // PDF.
    EXPECT_EQ(Nel(parole, QStringLiteral("2")).join(u' '), QStringLiteral("Rossi & Bianchi S.n.c."));
    EXPECT_EQ(Nel(parole, QStringLiteral("104")), QStringList{QStringLiteral("100,00")});
    EXPECT_EQ(Nel(parole, QStringLiteral("111")), QStringList());
    // The percent sign is added on the page; the list checked above holds just 0,18.
    EXPECT_EQ(Nel(parole, QStringLiteral("112")), QStringList{QStringLiteral("0,18%")});
    EXPECT_EQ(Nel(parole, QStringLiteral("136")), QStringList{QStringLiteral("51,25")});
    EXPECT_EQ(Nel(parole, QStringLiteral("113")), QStringList{QStringLiteral("1,50%")});
    EXPECT_EQ(Nel(parole, QStringLiteral("RX001002")), QStringList{QStringLiteral("1.234,00")});
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("77,00")).isEmpty());  // a computed column is no line of the form
    EXPECT_FALSE(TrovaParola(parole, QStringLiteral("approvato")).isEmpty());  // the page says what it is
    EXPECT_EQ(Nel(parole, QStringLiteral("14")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Nel(parole, QStringLiteral("15")), QStringList{QStringLiteral("15/09/2025")});
    EXPECT_EQ(Nel(parole, QStringLiteral("18")), QStringList());  // no options row: plan 1, nothing printed for it

    // The instalments of a declaration not yet verified may change: the page carries the watermark
    // and its note as the return's pages do; a verified one has neither.
    const bool gestione = std::exchange(PrgConf.GestioneVerificata, true);
    // The same declaration is printed twice with nothing changed but its verified state, so a
    // difference between the two pages comes from that.
    for (const bool verificata : {false, true}) {
        SCOPED_TRACE(verificata);
        ASSERT_TRUE(SetDichiarazioneVerificata(d.CodFiscEsteso, verificata, false));
        const QList<TParolaPdf> pagina = ParolePdf(Stampa(d, mantenute));
        EXPECT_EQ(TrovaParola(pagina, QStringLiteral("NOTA:")).size(), verificata ? 0 : 1);
        // Two hits because the first due date shows 100,00 both as instalment and as total, there
        // being no interest on it.
        EXPECT_EQ(TrovaParola(pagina, QStringLiteral("100,00")).size(), 2);  // the values are there all the same
    }
    PrgConf.GestioneVerificata = gestione;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The page is printed only when there is something to pay by instalments: instalments chosen, a
// debt of this return in the F24 archive or an amount due in RX.
TEST_F(DbRiepilogoRate, SoloConUnPianoOUnDebito)
{
    const auto importo = [](const char *t) { return VarianteDaDecimale(TDecimale::DaTesto(QLatin1String(t))); };
    // Prepara inserts the rows of the case under the key it is given and returns whether the SQL
    // succeeded. Attese is the number of pages that must be kept.
    struct TCaso {
        const char *Nome;
        std::function<bool(const QString &)> Prepara;
        int Attese;
    };
    const TCaso casi[] = {
        {"nulla da pagare, un credito in RX", [&](const QString &k) {
             // Same table as the debt case further down but a different column: a credit alone
             // must not bring the page out.
             return EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(25) + QStringLiteral(" (key1, rx001002) values (?, ?)"),
                                    {k, importo("500")});
         }, 0},
        {"una sola rata", [&](const QString &k) {
             // The option is set, but one instalment means paying in one go, so there is no plan
             // to summarise.
             return EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(38) + QStringLiteral(" (key1, flag, nrate) values (?, ?, ?)"),
                                    {k, QStringLiteral("1"), QStringLiteral("1")});
         }, 0},
        {"tre rate", [&](const QString &k) {
             // Choosing three instalments is enough by itself: this declaration gets no debt row
             // in either table.
             return EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(38) + QStringLiteral(" (key1, flag, nrate) values (?, ?, ?)"),
                                    {k, QStringLiteral("1"), QStringLiteral("3")});
         }, 1},
        {"un debito in RX", [&](const QString &k) {
             return EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(25) + QStringLiteral(" (key1, rx004001) values (?, ?)"),
                                    {k, importo("10")});
         }, 1},
        {"un debito nell'archivio F24", [&](const QString &k) {
             return EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(86) +
                                        QStringLiteral(" (key1, key2, provenienz, scad1, rata1) values (?, ?, ?, ?, ?)"),
                                    {k, 1, 2, QDate(2025, 6, 30), importo("10")});
         }, 1},
    };
    // Rows inserted by one case stay there for the next ones. The counter gives the keys _1 to _5,
    // so no case sees the debts of another.
    int n = 0;
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        // a declaration of its own for each case
        const QString chiave = CfSocieta + QStringLiteral("_%1").arg(++n);
        ASSERT_TRUE(c.Prepara(chiave));
        // Starting from -1 shows that a 0 was really written by the print call.
        int mantenute = -1;
        const QString nome = Stampa({CfSocieta, chiave, {}, {}, 0, {}}, mantenute);
        EXPECT_EQ(mantenute, c.Attese);
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        // The PDF is read only when a page is expected, as a run without pages may leave no file
        // to open.
        if (c.Attese)
            EXPECT_FALSE(TrovaParola(ParolePdf(nome), QStringLiteral("RIEPILOGO")).isEmpty());
    }
}

// A table that cannot be read drops the page instead of leaving it open for the next one.
TEST_F(DbRiepilogoRate, TabellaIlleggibileScartaLaPagina)
{
    // Table 25 holds the RX columns, so the summary cannot read the amounts it needs.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("drop table ") + GetNomeTabellaRes(25)));
    int mantenute = -1;
    const QString nome = Stampa({CfSocieta, CfSocieta, {}, {}, 0, {}}, mantenute);
    EXPECT_EQ(mantenute, 0);
    // Either no file or an empty one is accepted; what must not remain is a PDF with content.
    EXPECT_FALSE(QFileInfo::exists(nome) && QFileInfo(nome).size() > 0);
    // Stops here if nothing was shown. The details must then name the function that failed, so
    // that the error can be traced.
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_TRUE(host.Dettagli().join(u'|').contains(QStringLiteral("StampaRiepilogoRate"))) << host.Dettagli().join(u'|').toStdString();
}
