// Silent recalculation: a section recomputed and saved without window through its own mask and
// callback, element by element; missing elements, a list of elements, manual calculation, a
// verified declaration, the module skipping the computation, and the same result as the window.
#include "provamaskform.h"

#include "app/core/principale/busfinestra.h"
#include "foundation/core/finestre/avanzamento.h"

#include <QScopeGuard>

namespace {

// Runs the recalculation against rows written straight to the tables, then checks three traces it
// leaves: the callback events in order, the numbers gathered in calcolati, and the stored rows
// read back by SQL. The fixture supplies the computation through the event recorder, so a test can
// replace or clear that action before the run starts. Rows begin with another user name and, where
// it is checked, a fixed modification time, so a save shows even when the amount stays the same.
// The last tests compare with a visible mask, nest a run inside one, and cover a section with a
// single row.
QStringList righeElementi(const QString &Tabella)
{
    // The order by matters: the tests compare whole lists, with the columns of each row joined by
    // a bar.
    return RigheQuery(QStringLiteral("select key2, testo, intero, importo, newstatus, username from %1 order by key2").arg(Tabella));
}

QString ultimaModifica(const QString &Tabella, int Elemento)
{
    return SQLGetValoreCampoChiavi(Tabella, {QStringLiteral("key1"), QStringLiteral("key2")}, {Dichiarante, Elemento},
                                   QStringLiteral("ultmoddate"))
        .toString();
}

} // namespace

// The base SetUp runs first, then the action is installed. An element with number 10 gets amount
// 20 only if the calculation message reaches the callback, so an amount left at 0 proves that the
// computation was skipped.
class DbRicalcolo : public TProvaMaskForm {
protected:
    void SetUp() override
    {
        TProvaMaskForm::SetUp();
        // The section's computation: the amount is twice the number, and the element is recorded.
        eventi.Azione = [this](quint32 msg, int, int) {
            if (msg == MSG_CALCOLO) {
                SetMaskObjAsDecimale(502, TDecimale(2 * GetMaskObjAsInteger(503, true)), true);
                calcolati << GetMaskObjAsInteger(15, true);
            }
        };
    }
    // Appended at each calculation, so it shows order and repetitions as well as which elements
    // were computed.
    QList<int> calcolati;
};

TEST_F(DbRicalcolo, GliElementiPresentiSiRicalcolanoQuelloMancanteSiSegnala)
{
    // Number 3 is left out on purpose: the run has to report the gap, go on to 4 and still return
    // true.
    for (int n : {1, 2, 4})
        ASSERT_TRUE(elemento(n, QStringLiteral("E%1").arg(n), n * 10));
    EXPECT_TRUE(ricalcola(IdResElementi));
    EXPECT_EQ(calcolati, (QList<int>{1, 2, 4}));
    const QString t = tabella(IdResElementi);
    EXPECT_EQ(righeElementi(t), (QStringList{QStringLiteral("1|E1|10|20||Prova"),
                                     QStringLiteral("2|E2|20|40||Prova"), QStringLiteral("4|E4|40|80||Prova")}));
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Numero elementi = 0\r\nSQL: select key1, key2, testo,")));
    // One init for the whole run, one load and save per element, one free.
    EXPECT_EQ(eventi.Eventi.count(QStringLiteral("54")), 1);
    EXPECT_EQ(eventi.Eventi.count(QStringLiteral("56")), 0);
    // Four against three saves: the count fits one event for each number from 1 to 4, the missing
    // 3 included.
    EXPECT_EQ(eventi.Eventi.count(QStringLiteral("90")), 4);
    EXPECT_EQ(eventi.Eventi.count(QStringLiteral("75")), 3);
    EXPECT_EQ(eventi.Eventi.count(QStringLiteral("77")), 3);
    EXPECT_EQ(eventi.Eventi.last(), QStringLiteral("55"));
    // Skips the opening 54 and covers the whole cycle of element 1, up to the 90 that begins the
    // next one.
    EXPECT_EQ(eventi.Eventi.mid(1, 7), (QStringList{QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("98"), QStringLiteral("92"),
                                                    QStringLiteral("75"), QStringLiteral("77"), QStringLiteral("90")}));
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("72")));
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("71")));
}

TEST_F(DbRicalcolo, UnaListaRicalcolaSoloGliElementiEsistenti)
{
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(elemento(n, QStringLiteral("E%1").arg(n), n));
    PrgConf.ShowProgressMaskForm = true;
    QStringList footer;
    // The fixture's action is copied before being replaced, because the new one still calls it to
    // compute and record the element.
    const auto azione = eventi.Azione;
    eventi.Azione = [&](quint32 msg, int w, int l) {
        azione(msg, w, l);
        if (msg == MSG_CALCOLO)
            footer << MaskFormCorrente()->ProgressForm()->Footer();
    };
    EXPECT_TRUE(ricalcola(IdResElementi, {5, 0, 2}));
    EXPECT_EQ(calcolati, QList<int>{2});
    // The progress counts positions in the list, not elements done: 2 is the third entry of {5, 0,
    // 2}, hence 3 of 3 although 5 and 0 have no row.
    EXPECT_EQ(footer, QStringList{QStringLiteral("Elemento 2 [ 3 di 3 ]")});
    EXPECT_EQ(righeElementi(tabella(IdResElementi))[0], QStringLiteral("1|E1|1|0||altro"));
    // Unlike a gap in a full run, a listed number without a row is passed over with no message.
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbRicalcolo, UnaRigaInCalcoloManualeSiRiscriveSenzaRicalcolo)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("MANUALE"), 5, QStringLiteral("M")));
    EXPECT_TRUE(ricalcola(IdResElementi));
    EXPECT_TRUE(calcolati.isEmpty());
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("91")));
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("98")));
    // Written again: the user and the time of the run, the mark kept.
    EXPECT_EQ(righeElementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|MANUALE|5|0|M|Prova")});
    EXPECT_NE(ultimaModifica(tabella(IdResElementi), 1), QStringLiteral("202401010000"));
}

TEST_F(DbRicalcolo, UnaDichiarazioneVerificataNonSiTocca)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("FERMO"), 5));
    ASSERT_TRUE(verificata());
    // Leaving a verified declaration alone counts as success, so the result alone does not tell
    // whether anything was written.
    EXPECT_TRUE(ricalcola(IdResElementi));
    EXPECT_TRUE(calcolati.isEmpty());
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("75")));
    EXPECT_EQ(ultimaModifica(tabella(IdResElementi), 1), QStringLiteral("202401010000"));
    // No consultation message in a silent run.
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbRicalcolo, IlModuloPuoSaltareIlCalcoloMaNonIlSalvataggio)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("SALTA"), 5));
    // An answer of 1 to this message skips the computation only. The row keeps amount 0, yet it
    // ends with the user of the run.
    eventi.Risposte[MSG_IF_ESEGUI_RICALCOLO] = 1;
    EXPECT_TRUE(ricalcola(IdResElementi));
    EXPECT_TRUE(calcolati.isEmpty());
    EXPECT_TRUE(eventi.Eventi.contains(QStringLiteral("98")));
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("92")));
    EXPECT_EQ(righeElementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|SALTA|5|0||Prova")});
}

TEST_F(DbRicalcolo, SenzaRigheNienteSuccede)
{
    EXPECT_TRUE(ricalcola(IdResElementi));
    EXPECT_TRUE(ricalcola(IdResProva));
    // With no rows not even the init event 54 arrives, so a callback cannot count on it in every
    // run.
    EXPECT_TRUE(eventi.Eventi.isEmpty());
    EXPECT_TRUE(righeElementi(tabella(IdResElementi)).isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbRicalcolo, IlRisultatoESilenziosoComeInFinestra)
{
    const QString t = tabella(IdResElementi);
    // The modification time is left out of the columns, since it may differ between the two runs
    // being compared.
    const auto riga = [&t] {
        return RigheQuery(QStringLiteral("select key1, key2, testo, importo, intero, perc, grande, data, data_iso, scelta, casella, "
                                         "obbligo, note, nascosto, newstatus, username from %1").arg(t));
    };
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, key2, testo, intero, perc, data, data_iso, scelta, note) "
                                                      "values (\"%2\", 1, \"STESSO\", 21, 3.5, \"2024/05/01\", \"20240601\", \"S\", \"NOTA\")")
                                           .arg(t, Dichiarante)));
    EXPECT_TRUE(ricalcola(IdResElementi));
    const QStringList silenzioso = riga();
    // Amount and user are reset so that the window has to produce both itself; otherwise the
    // values left by the silent run would make the comparison pass.
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("update %1 set importo = 0, username = \"altro\"").arg(t)));
    ASSERT_TRUE(apri(IdResElementi, false, [](TMaskForm &f) { EXPECT_TRUE(f.Salva(false)); }));
    EXPECT_EQ(riga(), silenzioso);
    // Amount comes before number in the query, so 21 doubled reads as 42 then 21.
    EXPECT_TRUE(silenzioso.value(0).contains(QStringLiteral("|42|21|")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbRicalcolo, DaUnaMascheraApertaLaMascheraCorrenteTorna)
{
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"SINGOLO\")").arg(tabella(IdResProva), Dichiarante)));
    ASSERT_TRUE(elemento(1, QStringLiteral("E1"), 4));
    QList<std::pair<int, int>> liberate;
    BusMainForm().Registra(WM_AFTER_FREE_MASKFORM, [&liberate](const TMessaggioFinestra &m) { liberate << std::make_pair(m.WParam, m.LParam); }, this);
    // The handler refers to the local list, so it must be removed even when an assertion leaves
    // the test early. Declared after the list, the guard runs before the list is destroyed.
    const auto rimuovi = qScopeGuard([this] { BusMainForm().Rimuovi(this); });
    // A separate recorder for the visible mask keeps its events and action apart from those of the
    // silent run nested in it.
    TRegistroEventi visibile;
    visibile.Azione = [&](quint32 msg, int, int) {
        if (msg != MSG_AFTER_INIT_MASK_FORM)
            return;
        TMaskForm *questa = MaskFormCorrente();
        EXPECT_TRUE(ricalcola(IdResElementi));
        EXPECT_EQ(MaskFormCorrente(), questa);
        // The notice of the freed mask is seen only after pending events are processed, so the
        // check has to follow this call.
        QCoreApplication::processEvents();
        EXPECT_EQ(liberate, (QList<std::pair<int, int>>{{IdResElementi, 1}}));
    };
    TModale modale(false, {});
    ASSERT_TRUE(CreateMaskForm(PrgConf.CurrDich, IdResProva, {}, QString(), visibile.Callback(), {}, 0, true, false, QString(), false, 0));
    EXPECT_EQ(calcolati, QList<int>{1});
    QCoreApplication::processEvents();
    // One notice from the nested run and one from the visible mask.
    EXPECT_EQ(liberate.size(), 2);
    EXPECT_EQ(MaskFormCorrente(), nullptr);
}

TEST_F(DbRicalcolo, UnQuadroSingoloSiRicalcolaUnaVoltaESegnaLeDipendenze)
{
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"SINGOLO\")").arg(tabella(IdResProva), Dichiarante)));
    QString stato = StatoSQVuoto();
    // The state string counts from 0 and sections from 1, so section 22, passed as a dependency
    // below, is at index 21.
    stato[21] = u'C';
    ASSERT_TRUE(ScriviStatusSQ(Dichiarante, stato));
    // The fixture's action works on the element fields 15, 502 and 503; without it this run only
    // records events.
    eventi.Azione = {};
    EXPECT_TRUE(CreateMaskForm(PrgConf.CurrDich, IdResProva, {}, QString(), eventi.Callback(), {22}, 0, false, true, QString(), false, 0));
    EXPECT_EQ(eventi.Eventi, (QStringList{QStringLiteral("54"), QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("98"),
                                          QStringLiteral("92"), QStringLiteral("75"), QStringLiteral("77"), QStringLiteral("55")}));
    QString relazioni;
    ReadRelazioniQuadri(Dichiarante, relazioni);
    EXPECT_EQ(relazioni[21], u'R');
    EXPECT_EQ(RigheQuery(QStringLiteral("select testo, username from %1").arg(tabella(IdResProva))), QStringList{QStringLiteral("SINGOLO|Prova")});
}
