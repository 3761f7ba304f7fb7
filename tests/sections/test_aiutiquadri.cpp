// The shared section helpers: the cover-page flags of the declaration itself (a further
// declaration "_n" reads its own cover page), the ISA and "parametri" ticks, the amounts RS keeps
// for another section, sums and values of the declaration given with names checked against the
// definitions, the archives of the companion returns, and the summary grid. Both backends.

#include "quadriprova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "sections/core/moduli/aiutiquadri.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/finestre/dbgrid.h"

namespace {

// Runs the shared section helpers against real tables and checks both what they return and which
// messages they show. A case writes rows with Semina or ticks the cover page with Frontespizio,
// builds the declaration value with Dichiarazione, and passes it to the helper. The helper is thus
// told which declaration to read, while PrgConf keeps the first partnership open. Messages pile up
// in host.Mostrati for the length of a case, so the expected counts are cumulative. The summary
// grid is observed through a replaced window function, which TearDown takes away again.
class DbAiutiQuadri : public TProvaQuadroDb {
protected:
    void TearDown() override
    {
        // The summary case installs a lambda that holds a reference to one of its local lists.
        // Emptying the hook here keeps later grid calls from reaching that list after the case has
        // ended.
        ImpostaFinestraDBGrid({});
        TProvaQuadroDb::TearDown();
    }
    static void Frontespizio(const QString &Chiave, const QString &Colonna, const QString &Valore)
    {
        // This is an update, so the cover page row for Chiave must already exist. A failed
        // assertion leaves just this helper; the calling case carries on.
        ASSERT_TRUE(UpdateValoreCampo(GetNomeTabellaRes(QuadroFrontespizio), QStringLiteral("key1"), Chiave, {Colonna}, {Valore}));
    }
    // The declaration the helpers are given.
    static TPrgConfCurrDich Dichiarazione(const QString &Chiave = CfSocieta)
    {
        TPrgConfCurrDich d;
        d.CodFiscEsteso = Chiave;
        // The real code stays CfSocieta whatever the key, even for CfSocieta2. A helper that
        // looked rows up by the real code would therefore read the first declaration's data and
        // give the wrong answer in the cases below.
        d.CodFiscReale = CfSocieta;
        return d;
    }
};

// The flag of a further declaration is its own: the first declaration's cover page says nothing of it.
TEST_F(DbAiutiQuadri, IlFlagDelFrontespizioEQuelloDellaDichiarazione)
{
    Frontespizio(CfSocieta + QStringLiteral("_1"), QStringLiteral("key11"), QStringLiteral("X"));
    const TPrgConfCurrDich ulteriore = Dichiarazione(CfSocieta + QStringLiteral("_1"));
    // The tick in key11 is what answers for FlagRW. The last argument asks for a message when the
    // flag is missing: the FlagVO call passes false and stays silent, while the later FlagRW call
    // on the first declaration passes true and shows one.
    EXPECT_TRUE(VerificaFlagFrontespizio(ulteriore, FlagRW, true));
    EXPECT_FALSE(VerificaFlagFrontespizio(ulteriore, FlagVO, false));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_FALSE(VerificaFlagFrontespizio(Dichiarazione(), FlagRW, true));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("Flag \"RW\" non inserito nel frontespizio\r\n\r\nVerificare la sezione \"Tipo dichiarazione\""));
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione);
    // the declarant open in the program (CfSocieta) plays no part; kind 3 has no flag
    EXPECT_TRUE(VerificaFlagFrontespizio(ulteriore, FlagRW, false));
    EXPECT_FALSE(VerificaFlagFrontespizio(ulteriore, 3, true));
    EXPECT_EQ(host.Mostrati.size(), 1);
}

TEST_F(DbAiutiQuadri, IsaEParametriBarratiNelFrontespizio)
{
    // Both start as true so that the false results prove the helper writes its two outputs even
    // when nothing is ticked.
    bool isa = true, parametri = true;
    const TPrgConfCurrDich altra = Dichiarazione(CfSocieta2);
    CosaHoBarratoParametriOStudiFRD(altra, isa, parametri);
    EXPECT_FALSE(isa || parametri);
    Frontespizio(CfSocieta, QStringLiteral("key15"), QStringLiteral("X"));
    CosaHoBarratoParametriOStudiFRD(Dichiarazione(), isa, parametri);
    EXPECT_FALSE(isa);
    EXPECT_TRUE(parametri);
    // key15 is still ticked from the step above, so the row now carries both marks. ISA prevails:
    // isa becomes true and parametri goes back to false.
    Frontespizio(CfSocieta, QStringLiteral("key14"), QStringLiteral("X"));
    CosaHoBarratoParametriOStudiFRD(Dichiarazione(), isa, parametri);
    EXPECT_TRUE(isa);
    EXPECT_FALSE(parametri);
    // Starts at 5 to show that the call resets its output amount to 0 rather than leaving it
    // untouched.
    TDecimale secondo = 5;
    EXPECT_EQ(RipresaAdeguamentoISA(1, Dichiarazione(), QString(), secondo, 1000), 0);
    EXPECT_EQ(secondo, 0);
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_FALSE(BarratoParametriOStudiFRD(altra));
    EXPECT_EQ(RipresaAdeguamentoISA(1, altra, QString(), secondo, 1000), 0);
    // Compared once after both calls on the unticked declaration, so together they must yield
    // exactly this one message.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Non è stata barrata la casella \"ISA\" nel frontespizio")});
}

TEST_F(DbAiutiQuadri, ImportiDellaDichiarazioneENomiVerificati)
{
    Semina(QuadroRS, {{"collegamen", QStringLiteral("RG")}, {"rf86_ace", 300}}, 1);
    Semina(QuadroRS, {{"collegamen", QStringLiteral("RF")}, {"rf86_ace", 1250.5}}, 2);
    Semina(QuadroRF, {{"f43_2", 1000}}, 1);
    Semina(QuadroRF, {{"f43_2", 234.56}}, 2);
    const TPrgConfCurrDich d = Dichiarazione();
    // The row is chosen by collegamen, not summed: RF gives 1250.5 from element 2, without the 300
    // of the RG row. RE has no row and gives 0.
    EXPECT_EQ(recuperors(d, QStringLiteral("RF"), QStringLiteral("rf86_ace")), Dec("1250.5"));
    EXPECT_EQ(recuperors(d, QStringLiteral("RE"), QStringLiteral("rf86_ace")), 0);
    const QString rf = GetNomeTabellaRes(QuadroRF);
    // Adds the two elements: 1000 + 234.56 = 1234.56.
    EXPECT_EQ(SommaCampoDichiarazione(d, rf, QStringLiteral("f43_2")), Dec("1234.56"));
    // A missing table name gives 0 without a message, unlike the unknown name tried further down,
    // which is reported.
    EXPECT_EQ(SommaCampoDichiarazione(d, QString(), QStringLiteral("f43_2")), 0);
    QString valore;
    GetValoreCampoDichiarazione(d, GetNomeTabellaRes(QuadroRS), QStringLiteral("collegamen"), valore);
    // Two RS rows belong to this declaration; the value expected is that of element 1.
    EXPECT_EQ(valore, QStringLiteral("RG"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // names that are not the definitions' never reach a statement: reported, neutral answer
    EXPECT_EQ(SommaCampoDichiarazione(d, rf, QStringLiteral("f43_2) from kqw_" EDIZIONE_ANNO "_rf; delete from kqw_" EDIZIONE_ANNO "_rf --")), 0);
    EXPECT_EQ(SommaCampoDichiarazione(d, QStringLiteral("tabella_sconosciuta"), QStringLiteral("f43_2")), 0);
    EXPECT_EQ(recuperors(d, QStringLiteral("RF"), QStringLiteral("nessuna")), 0);
    // One message for each refused name: the column with SQL appended, the unknown table and the
    // unknown RS column.
    EXPECT_EQ(host.Mostrati.size(), 3);
    // The same sum as before shows that the delete carried in the column name did not run and the
    // rows are intact.
    EXPECT_EQ(SommaCampoDichiarazione(d, rf, QStringLiteral("f43_2")), Dec("1234.56"));
}

TEST_F(DbAiutiQuadri, ArchiviDelleAltreDichiarazioniAssenti)
{
    // The case sets up no companion archive. The helpers must then answer 0 and false without a
    // message, so absence counts as no data, not as an error.
    EXPECT_EQ(ContaRigheQuadroVA(Dichiarazione()), 0);
    EXPECT_FALSE(IsContribuenteNonResidente(Dichiarazione()));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbAiutiQuadri, RiepilogoDelleRigheDellaDichiarazione)
{
    QList<QStringList> mostrate;
    // Stands in for the grid window and records one list per opening: the caption, then each
    // visible row as "first|second" column, then the column captions joined by commas.
    ImpostaFinestraDBGrid([&](TDBGridForm &g) {
        QStringList righe{g.Caption()};
        for (int r : g.RigheVisibili())
            righe << g.DataSet.Testo(r, 0) + u'|' + g.DataSet.Testo(r, 1);
        righe << g.CaptionColonne().join(u',');
        mostrate << righe;
        return false;
    });
    // Element 2 is written before element 1, so the expected rows "1|10", "2|20" show ordering by
    // element rather than by insertion.
    Semina(QuadroRF, {{"f43_2", 20}}, 2);
    Semina(QuadroRF, {{"f43_2", 10}}, 1);
    // Inserted directly because Semina writes under the current declaration's key. This row of
    // another declaration, with 99, must not appear in the grid.
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(QuadroRF), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("f43_2")},
                                  {CfSocieta2, 1, 99}));
    const QString rf = GetNomeTabellaRes(QuadroRF);
    // three columns and two titles: nothing
    MostraRiepilogoQuadro(Dichiarazione(), rf, {QStringLiteral("key2"), QStringLiteral("f43_2"), QStringLiteral("rf001001")},
                          {QStringLiteral("Elemento"), QStringLiteral("Reddito")});
    EXPECT_TRUE(mostrate.isEmpty());
    MostraRiepilogoQuadro(Dichiarazione(), rf, {QStringLiteral("key2"), QStringLiteral("f43_2")}, {QStringLiteral("Elemento"), QStringLiteral("Reddito")});
    ASSERT_EQ(mostrate.size(), 1);
    EXPECT_TRUE(mostrate[0][0].endsWith(QStringLiteral(" - Riepilogo - "))) << mostrate[0][0].toStdString();
    EXPECT_EQ(mostrate[0].mid(1), (QStringList{QStringLiteral("1|10"), QStringLiteral("2|20"), QStringLiteral("Elemento,Reddito")}));

    // a work table of the connection, by its own columns
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table #terreniirpef (key1 varchar(16), key2 integer, valoredom varchar(10))")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #terreniirpef (key1, key2, valoredom) values (\"%1\", 1, \"500\")").arg(CfSocieta)));
    MostraRiepilogoQuadro(Dichiarazione(), QStringLiteral("#terreniirpef"), {QStringLiteral("key2"), QStringLiteral("valoredom")},
                          {QStringLiteral("Elemento"), QStringLiteral("Reddito dominicale")});
    ASSERT_EQ(mostrate.size(), 2);
    EXPECT_EQ(mostrate[1].mid(1, 1), QStringList{QStringLiteral("1|500")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    MostraRiepilogoQuadro(Dichiarazione(), QStringLiteral("#terreniirpef"), {QStringLiteral("key2"), QStringLiteral("nessuna")},
                          {QStringLiteral("Elemento"), QStringLiteral("Nessuna")});
    // A column the table lacks opens no grid, so the count stays at 2, and is reported once. The
    // earlier mismatch between columns and titles was refused silently.
    EXPECT_EQ(mostrate.size(), 2);
    EXPECT_EQ(host.Mostrati.size(), 1);
    // The work table belongs to the connection, not to the case; left in place, it would make a
    // later create of the same name on that connection fail.
    EliminaTabella(QStringLiteral("#terreniirpef"));
}

} // namespace
