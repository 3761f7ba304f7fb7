/*
 * Runs TEditorTabella against a real archive and checks each result twice where it matters:
 * through the editor's own rows and labels, and through SQL read straight from the table. The
 * fixture rebuilds a table of two rows for each test and opens the lock store after it, since
 * opening the editor takes a lock on the table. An edit goes from Inserisci or Modifica, through
 * ImpostaTesto on a column, to Salva, or to Chiudi for a row still pending. Messages meant for the
 * user collect in def.host, so tests clear that list before counting what a step has shown.
 */
#include "database/core/connessione/unidb.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/manutenzione/editortabella.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "definizionidiprova.h"

#include <gtest/gtest.h>

namespace {

// The SQL in the tests and the expected lock message spell this name out again, so a rename has to
// reach them too.
const QString TabellaElenco = QStringLiteral("prova_elenco");

class DbEditorTabella : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(def.Pronto);
        TListaCampiDef campi;
        // The order of the fields fixes the column numbers used with Testo and ImpostaTesto: 0
        // key1, 1 descriz, 2 data_pubbl, 3 aliquota.
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 10);
        AggiungiCampoListaCampi(campi, QStringLiteral("descriz"), tcText, 40);
        AggiungiCampoListaCampi(campi, QStringLiteral("data_pubbl"), tcDate, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("aliquota"), tcFloat, 5);
        ASSERT_TRUE(CreaTabella(TabellaElenco, campi));
        ASSERT_TRUE(UniDB->CreaIndiceDaListaCampi(TabellaElenco, campi, true, QStringLiteral("prova")));
        // Both starting rows leave data_pubbl and aliquota unassigned; only the row added later in
        // the save test fills them.
        const QStringList nomi{QStringLiteral("key1"), QStringLiteral("descriz")};
        ASSERT_TRUE(InsertValoreCampo(TabellaElenco, nomi, {QStringLiteral("H501"), QStringLiteral("ROMA")}));
        ASSERT_TRUE(InsertValoreCampo(TabellaElenco, nomi, {QStringLiteral("F205"), QStringLiteral("MILANO")}));
        ASSERT_TRUE(InitLocks(def.archivio.Parametri().Database));
    }
    void TearDown() override
    {
        // A wait callback set by a test captures that test's local counter by reference, so it
        // must be gone before another test can wait on a lock.
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    }
    // Reads the table without going through the editor. Fields are joined by a bar, as in
    // "H501|ROMA", and sorting by key makes the result independent of the order of writing.
    QStringList righe()
    {
        return RigheQuery(QStringLiteral("select key1, descriz from prova_elenco order by key1"));
    }
    // Another workstation on the same archive, with a lock store connection of its own.
    std::unique_ptr<TLocks> altraPostazione()
    {
        const TDBParams &p = def.archivio.Parametri();
        auto altra = std::make_unique<TLocks>(p, p.Database, TIdentitaLock{QStringLiteral("luigi"), QStringLiteral("PC2"),
                                                                         QStringLiteral("KQW"), QStringLiteral("Redditi")});
        // EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(altra->ApriTabellaLocks());
        return altra;
    }
    // Finds a row by its key at the moment of use, since saving, deleting or filtering can move
    // rows. Gives -1 when no row now in the editor has that key.
    int riga(const TEditorTabella &e, const QString &key1)
    {
        for (int r = 0; r < e.NumeroRighe(); ++r)
            if (e.Testo(r, 0) == key1)
                return r;
        return -1;
    }

    // Built with the fixture before SetUp and destroyed after TearDown, so the locks are released
    // while the archive still exists.
    TArchivioConDefinizioni def{QStringLiteral("definizioni/base"),
                                {{QStringLiteral("prova-elenco.res"), QStringLiteral("definizioni/editortabella/prova-elenco.res")}}};
};

} // namespace

TEST(EditorTabella, SoloLeLettereDaAaZDiventanoMaiuscole)
{
    // The accented letter stays lower case, which QString::toUpper would not do: "città" becomes
    // "CITTà". Digits, apostrophe and slash pass unchanged.
    EXPECT_EQ(MaiuscoleDigitate(QStringLiteral("città d'angelo 12/b")), QStringLiteral("CITTà D'ANGELO 12/B"));
}

TEST_F(DbEditorTabella, EtichetteDallaDefinizioneETitoliAlPostoDellePrime)
{
    struct Caso {
        QStringList Titoli;
        int IdRes;
        QStringList Attese;
    };
    // Labels are settled column by column: a given title wins, then the label of the definition,
    // then the field name. With the single title "Codice" only column 0 changes and column 1 keeps
    // "Comune"; with -1 no definition is used and all four show field names.
    const QList<Caso> casi = {
        {{}, 120, {QStringLiteral("Codice del comune"), QStringLiteral("Comune"), QStringLiteral("data_pubbl"), QStringLiteral("aliquota")}},
        {{QStringLiteral("Codice")}, 120, {QStringLiteral("Codice"), QStringLiteral("Comune"), QStringLiteral("data_pubbl"), QStringLiteral("aliquota")}},
        {{}, -1, {QStringLiteral("key1"), QStringLiteral("descriz"), QStringLiteral("data_pubbl"), QStringLiteral("aliquota")}},
    };
    for (const Caso &c : casi) {
        TEditorTabella e;
        ASSERT_TRUE(e.Apri(TabellaElenco, c.Titoli, c.IdRes));
        EXPECT_EQ(e.Etichette(), c.Attese);
        EXPECT_EQ(e.Totale(), QStringLiteral(" Totale elementi: 2"));
    }
    TEditorTabella e;
    EXPECT_FALSE(e.Apri(QStringLiteral("manca_tabella")));
    EXPECT_FALSE(e.Aperta());
    // Comparing the whole list also proves that the three successful openings above showed
    // nothing.
    EXPECT_EQ(def.host.Testi(), QStringList{QStringLiteral("Tabella non trovata\r\nmanca_tabella")});
}

TEST_F(DbEditorTabella, ChiaveVuotaODuplicataRifiutataEMaiuscoleSalvate)
{
    const QStringList prima = righe();
    struct Caso {
        const char *Nome;
        QString Modifica;  // key1 of the row edited; empty: a new row
        QString Key1, Descrizione;
        QString Messaggio, Titolo;  // empty: written
    };
    // A null Key1 on a new row means the key is never typed, while blanks are typed and still
    // count as missing. The lower-case "h501" is refused as H501, so the duplicate check works on
    // the upper-case key.
    const QList<Caso> casi = {
        {"nuova senza chiave", {}, {}, QStringLiteral("x"), QStringLiteral("Campo [Codice del comune] non assegnato"), {}},
        {"nuova con chiave di soli spazi", {}, QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("Campo [Codice del comune] non assegnato"), {}},
        {"chiave tolta a una riga", QStringLiteral("F205"), QString(), QStringLiteral("x"), QStringLiteral("Campo [Codice del comune] non assegnato"), {}},
        {"nuova con chiave esistente in minuscolo", {}, QStringLiteral("h501"), QStringLiteral("x"), QStringLiteral("L'identificativo [H501] esiste già"),
         QStringLiteral("Errore")},
        {"chiave di un'altra riga", QStringLiteral("F205"), QStringLiteral("H501"), QStringLiteral("x"),
         QStringLiteral("L'identificativo [H501] esiste già"), QStringLiteral("Errore")},
    };
    TEditorTabella e;
    ASSERT_TRUE(e.Apri(TabellaElenco, {}, 120));
    for (const Caso &c : casi) {
        def.host.Mostrati.clear();
        ASSERT_TRUE(c.Modifica.isEmpty() ? e.Inserisci() : e.Modifica(riga(e, c.Modifica))) << c.Nome;
        ASSERT_TRUE(e.ImpostaTesto(1, c.Descrizione)) << c.Nome;
        // The key is skipped only for a new row with a null Key1. For the edited F205 the null is
        // passed on purpose, as it empties the key.
        if (!c.Modifica.isEmpty() || !c.Key1.isNull())
            ASSERT_TRUE(e.ImpostaTesto(0, c.Key1)) << c.Nome;
        EXPECT_FALSE(e.Salva()) << c.Nome;
        ASSERT_EQ(def.host.Mostrati.size(), 1) << c.Nome << def.host.Testi().join(u'|').toStdString();
        EXPECT_EQ(def.host.Mostrati[0].Contenuto, c.Messaggio) << c.Nome;
        // An empty title in the table of cases means the title is not compared.
        if (!c.Titolo.isEmpty())
            EXPECT_EQ(def.host.Mostrati[0].Titolo, c.Titolo) << c.Nome;
        // the change is dropped, the editor stays open and the table as it was
        EXPECT_EQ(e.Stato(), dsBrowse) << c.Nome;
        // A refused insertion must leave no blank row behind, because the same editor goes on to
        // the next case.
        EXPECT_EQ(e.NumeroRighe(), 2) << c.Nome;
        EXPECT_EQ(righe(), prima) << c.Nome;
    }
    // after the refusals a new row with lower-case letters is written in upper case, bound as typed
    def.host.Mostrati.clear();
    ASSERT_TRUE(e.Inserisci());
    ASSERT_TRUE(e.ImpostaTesto(0, QStringLiteral("a662")));
    ASSERT_TRUE(e.ImpostaTesto(1, QStringLiteral("città d'angelo\"; --")));
    // Date and number are typed the Italian way; the archive must hold 2025-03-31 and 0.8, and the
    // editor must show them again as typed.
    ASSERT_TRUE(e.ImpostaTesto(2, QStringLiteral("31/03/2025")));
    ASSERT_TRUE(e.ImpostaTesto(3, QStringLiteral("0,8")));
    EXPECT_TRUE(e.Salva());
    // and a row edited keeps its key and takes the new text
    ASSERT_TRUE(e.Modifica(riga(e, QStringLiteral("H501"))));
    ASSERT_TRUE(e.ImpostaTesto(1, QStringLiteral("roma capitale")));
    EXPECT_TRUE(e.Salva());
    EXPECT_TRUE(def.host.Mostrati.isEmpty()) << def.host.Testi().join(u'|').toStdString();
    EXPECT_EQ(righe(), (QStringList{QStringLiteral("A662|CITTà D'ANGELO\"; --"), QStringLiteral("F205|MILANO"),
                                    QStringLiteral("H501|ROMA CAPITALE")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select data_pubbl, aliquota from prova_elenco where key1 = \"A662\"")),
              QStringList{QStringLiteral("2025-03-31|0.8")});
    const int r = riga(e, QStringLiteral("A662"));
    EXPECT_EQ(e.Testo(r, 2), QStringLiteral("31/03/2025"));
    EXPECT_EQ(e.Testo(r, 3), QStringLiteral("0,8"));
    EXPECT_EQ(e.Totale(), QStringLiteral(" Totale elementi: 3"));
}

TEST_F(DbEditorTabella, EliminaFiltroEChiusuraCheScriveLaRigaInSospeso)
{
    {
        TEditorTabella e;
        ASSERT_TRUE(e.Apri(TabellaElenco, {}, 120));
        // The filter is typed in lower case and still finds F205.
        ASSERT_TRUE(e.ImpostaFiltro(QStringLiteral("key1"), QStringLiteral("f205")));
        ASSERT_EQ(e.NumeroRighe(), 1);
        EXPECT_EQ(e.Testo(0, 1), QStringLiteral("MILANO"));
        EXPECT_FALSE(e.ImpostaFiltro(QStringLiteral("manca"), QStringLiteral("x")));
        EXPECT_TRUE(e.Elimina(0));
        // Zero rows shows that the filter survived the refused one on a missing field: without it
        // H501 would still be listed.
        EXPECT_EQ(e.NumeroRighe(), 0);
        // a row left in insert state is written when the editor closes
        ASSERT_TRUE(e.Inserisci());
        ASSERT_TRUE(e.ImpostaTesto(0, QStringLiteral("l219")));
        ASSERT_TRUE(e.ImpostaTesto(1, QStringLiteral("lodi")));
        // No Salva comes before this, so closing alone has to write L219, even though that key
        // does not match the active filter.
        EXPECT_TRUE(e.Chiudi());
    }
    EXPECT_EQ(righe(), (QStringList{QStringLiteral("H501|ROMA"), QStringLiteral("L219|LODI")}));
    EXPECT_TRUE(def.host.Mostrati.isEmpty()) << def.host.Testi().join(u'|').toStdString();
}

TEST_F(DbEditorTabella, UnaSecondaPostazioneNonApreLaTabellaMentreETenuta)
{
    // while this workstation edits, the other is refused; after closing it gets the table
    {
        TEditorTabella e;
        ASSERT_TRUE(e.Apri(TabellaElenco, {}, 120));
        std::unique_ptr<TLocks> altra = altraPostazione();
        // Asks for the same normalized identifier that the editor locks, otherwise the two
        // requests would not collide. Zero means granted, anything else refused.
        EXPECT_NE(altra->StartLockTabella(NormalizzaIdLock(TabellaElenco, ltTabella), TEditorTabella::InfoLock(), 1000), 0);
        ASSERT_TRUE(e.Chiudi());
        EXPECT_EQ(altra->StartLockTabella(NormalizzaIdLock(TabellaElenco, ltTabella), TEditorTabella::InfoLock(), 1000), 0);
        // now the other one holds it: this one cannot open, without waiting or after giving up waiting
        int attese = 0;
        // Stands for a user who gives up: one attempt is made, its result is ignored and false
        // ends the wait.
        ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
            ++attese;
            a.Prova();
            return false;
        });
        struct Caso {
            bool ConAttesa;
            QStringList Messaggi;
            int Attese;
        };
        // Without waiting, the refusal is a message naming the table and the callback is never
        // reached. With waiting, the callback runs once and no message follows, since the user
        // chose to stop.
        const QList<Caso> casi = {
            {false, {QStringLiteral("La tabella è in fase di modifica su un'altra postazione.\r\nNome tabella: prova_elenco")}, 0},
            {true, {}, 1},
        };
        for (const Caso &c : casi) {
            def.host.Mostrati.clear();
            attese = 0;
            TEditorTabella bloccato;
            EXPECT_FALSE(bloccato.Apri(TabellaElenco, {}, 120, c.ConAttesa)) << c.ConAttesa;
            EXPECT_FALSE(bloccato.Aperta());
            EXPECT_EQ(def.host.Testi(), c.Messaggi) << c.ConAttesa;
            EXPECT_EQ(attese, c.Attese) << c.ConAttesa;
        }
        // The other workstation has to let go first, or the last opening, which does not wait,
        // would be refused.
        ASSERT_TRUE(altra->EndLockTabella(NormalizzaIdLock(TabellaElenco, ltTabella), 1000));
    }
    def.host.Mostrati.clear();
    TEditorTabella e;
    EXPECT_TRUE(e.Apri(TabellaElenco, {}, 120, false));
    EXPECT_TRUE(def.host.Mostrati.isEmpty()) << def.host.Testi().join(u'|').toStdString();
}
