// Loading and saving a section's rows through its mask: every column type letter there and back, the
// status columns, mandatory fields, an empty mask, the transaction the module asks for, the
// registry write-back and the dependency marks in the same transaction, and deleting elements with
// and without renumbering. Both backends.
#include "provamaskform.h"

#include "database/core/sql/accessodati.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "support/attese.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>

namespace {

// Reads one column straight from the table, by declarant and element number, so that a check does
// not rely on the mask's own loading. The variant's type follows what the database returns.
QVariant valoreColonna(const QString &Tabella, int Elemento, const QString &Nome)
{
    return SQLGetValoreCampoChiavi(Tabella, {QStringLiteral("key1"), QStringLiteral("key2")}, {Dichiarante, Elemento}, Nome,
                                   QVariant(), false);
}

// Gives one "number|text" string per row, in element order. It reads the whole table with no
// filter on the declarant, so rows left by an earlier case would show up; an empty text gives
// "1|".
QStringList elementi(const QString &Tabella)
{
    return RigheQuery(QStringLiteral("select key2, testo from %1 order by key2").arg(Tabella));
}

} // namespace

// Adds the cover page's section states to the common fixture. Both strings hold one letter per
// section at position id - 1, so index 21 is section 22 and index 4 is section 5.
class DbCaricaSalva : public TProvaMaskForm {
protected:
    // The cover page: sections 22 and 5 compiled, 41 marked to recalculate.
    void statiCopertina()
    {
        QString stato = StatoSQVuoto(), relazioni = StatoSQVuoto();
        stato[21] = u'C';
        stato[4] = u'C';
        // The section's own mark is set so that a save can be seen to clear it.
        relazioni[IdResElementi - 1] = u'R';
        // An ASSERT leaves only this helper, not the test that called it, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ScriviStatusSQ(Dichiarante, stato));
        ASSERT_TRUE(ScriviRelazioniQuadri(Dichiarante, relazioni));
    }
};

TEST_F(DbCaricaSalva, OgniTipoDiColonnaTornaComeScritto)
{
    // Pairs the text written to a field with the text its control shows after the row has been
    // saved and loaded again. They differ where the field formats: text goes to capitals, and 12,5
    // comes back as 12,50.
    struct TValore {
        int IdMask;
        QString Scritto, Letto;
    };
    // The type letters: A (text, and kind 50 stored as yyyymmdd), N, S, $, E, D, M.
    const QList<TValore> valori = {
        {501, QStringLiteral("Più d'uno \"x\""), QStringLiteral("PIÙ D'UNO \"X\"")},
        {502, QStringLiteral("1234,57"), QStringLiteral("1.234,57")},
        {503, QStringLiteral("42"), QStringLiteral("42")},
        {504, QStringLiteral("12,5"), QStringLiteral("12,50")},
        {505, QStringLiteral("-987654,32"), QStringLiteral("-987.654,32")},
        {506, QStringLiteral("15/03/2024"), QStringLiteral("15/03/2024")},
        {507, QStringLiteral("01/02/2025"), QStringLiteral("01/02/2025")},
        {508, QStringLiteral("S"), QStringLiteral("S")},
        {509, QStringLiteral("X"), QStringLiteral("X")},
        {511, QStringLiteral("riga uno"), QStringLiteral("RIGA UNO")},
    };
    // The table is empty, so the mask opens inserting element 1 with a total of 0; saving turns
    // the same form to modification.
    ASSERT_TRUE(apri(IdResElementi, false, [&valori](TMaskForm &f) {
        EXPECT_EQ(f.EditMode(), emInserimento);
        EXPECT_EQ(f.CurrKey2(), 1);
        EXPECT_EQ(f.Stato().LabelElementi, QStringLiteral("Totale elementi: 0"));
        for (const TValore &v : valori)
            SetMaskObjAsString(v.IdMask, v.Scritto, true);
        // These two marks are what the status column later holds together as "RM".
        f.SetQuadroDaRivedere(true);
        f.SetCalcoloManuale(true);
        EXPECT_TRUE(f.Salva(false));
        EXPECT_EQ(f.EditMode(), emModifica);
    }));
    const QString t = tabella(IdResElementi);
    EXPECT_EQ(valoreColonna(t, 1, QStringLiteral("testo")).toString(), QStringLiteral("PIÙ D'UNO \"X\""));
    EXPECT_DOUBLE_EQ(valoreColonna(t, 1, QStringLiteral("importo")).toDouble(), 1234.57);
    EXPECT_EQ(valoreColonna(t, 1, QStringLiteral("intero")).toInt(), 42);
    EXPECT_DOUBLE_EQ(valoreColonna(t, 1, QStringLiteral("grande")).toDouble(), -987654.32);
    const QVariant data = valoreColonna(t, 1, QStringLiteral("data"));
    // The date can come back as a real date or as dd/MM/yyyy text, so both forms are brought to a
    // QDate before comparing.
    EXPECT_EQ(data.typeId() == QMetaType::QDate ? data.toDate() : QDate::fromString(data.toString(), QStringLiteral("dd/MM/yyyy")),
              QDate(2024, 3, 15)) << data.toString().toStdString();
    // The second date field is kept as text with the year first: 01/02/2025, the first of
    // February, is stored as 20250201.
    EXPECT_EQ(valoreColonna(t, 1, QStringLiteral("data_iso")).toString(), QStringLiteral("20250201"));
    EXPECT_EQ(valoreColonna(t, 1, QStringLiteral("newstatus")).toString(), QStringLiteral("RM"));
    EXPECT_EQ(valoreColonna(t, 1, QStringLiteral("username")).toString(), QStringLiteral("Prova"));
    EXPECT_EQ(valoreColonna(t, 1, QStringLiteral("ultmoddate")).toString().size(), 12);
    // Opened again: the same values, the marks and the last change.
    ASSERT_TRUE(apri(IdResElementi, false, [&valori](TMaskForm &f) {
        EXPECT_EQ(f.EditMode(), emModifica);
        for (const TValore &v : valori) {
            QString letto;
            GetMaskObjAsString(v.IdMask, true, letto);
            EXPECT_EQ(GetMaskObj(v.IdMask, true)->LeggiTestoControllo(), v.Letto) << v.IdMask;
        }
        EXPECT_TRUE(f.QuadroDaRivedere());
        EXPECT_TRUE(f.CalcoloManuale());
        EXPECT_TRUE(f.Stato().Pannelli[4].startsWith(QStringLiteral("prova il: ")));
        // Loading fills the same fields that a user would, yet must not count as a change.
        EXPECT_FALSE(f.QuadroModificato());
    }));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbCaricaSalva, UnCampoObbligatorioVuotoFermaIlSalvataggio)
{
    ASSERT_TRUE(apri(IdResElementi, false, [](TMaskForm &f) {
        // Makes a check box, 509, and an amount, 510, mandatory together, leaving the box unticked
        // throughout.
        SetObbligatorioMaskObjs({509, 510}, true, true);
        SetMaskObjAsString(501, QStringLiteral("QUALCOSA"), true);
        // The 0 is written on purpose: for a mandatory amount a zero is the same as nothing
        // entered.
        SetMaskObjAsDecimale(510, 0, true);
        // The check box never counts; the amount at 0 does, and takes the focus.
        EXPECT_FALSE(f.Salva(false));
        EXPECT_EQ(f.CurrMaskObj(), GetMaskObj(510, true));
        SetMaskObjAsDecimale(510, 3, true);
        EXPECT_TRUE(f.Salva(false));
    }));
    // One message for two saves: the second found 510 at 3 and did not complain about the check
    // box.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Campo obbligatorio non compilato")});
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|QUALCOSA")});
}

// A mandatory number field is filled when its text, typed or as the field shows it, reads as a
// number other than 0: thousands points, sign and a percentage's sign included.
TEST_F(DbCaricaSalva, UnNumeroObbligatorioSiLeggeComeDigitatoOMostrato)
{
    struct Caso {
        int IdMask;
        const char *Testo;
        bool Compilato;
    } casi[] = {
        {510, "1.000,00", true}, {510, "-1.234,5", true}, {510, "1000", true}, {510, "0,00", false}, {510, "", false},
        {502, "1.000,00", true}, {503, "1.000", true},    {503, "0", false},   {504, "12,5%", true}, {504, "0,00", false},
    };
    // Counts the cases expected to fail. Each failed check shows one message, so the table's four
    // empty or zero texts must leave exactly four messages in host.
    int vuoti = 0;
    ASSERT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
        SetMaskObjAsString(501, QStringLiteral("QUALCOSA"), true);
        for (const Caso &c : casi) {
            SetObbligatorioMaskObjs({c.IdMask}, true, true);
            // Puts the raw text in the control, as typing would, instead of passing a value for
            // the field to format. This is how "1000" and "1.000,00" are both tried on the same
            // field.
            GetMaskObj(c.IdMask, true)->ScriviTestoControllo(QString::fromLatin1(c.Testo));
            EXPECT_EQ(f.ControllaCampiObbligatori(), c.Compilato) << c.IdMask << ' ' << c.Testo;
            vuoti += c.Compilato ? 0 : 1;
            // Field and obligation are undone before the next case, otherwise an emptied field
            // still marked mandatory would make the following check fail for the wrong reason.
            GetMaskObj(c.IdMask, true)->ScriviTestoControllo(QString());
            SetObbligatorioMaskObjs({c.IdMask}, false, true);
        }
        // an amount of a thousand, as the field shows it after the exit, is saved
        SetObbligatorioMaskObjs({510}, true, true);
        // The same rule through a whole save: the field shows 1.000,00, and the column must
        // receive 1000, not 1.
        SetMaskObjAsDecimale(510, 1000, true);
        EXPECT_EQ(GetMaskObj(510, true)->LeggiTestoControllo(), QStringLiteral("1.000,00"));
        EXPECT_TRUE(f.Salva(false));
    }));
    EXPECT_EQ(host.Testi(), QStringList(vuoti, QStringLiteral("Campo obbligatorio non compilato")));
    EXPECT_DOUBLE_EQ(valoreColonna(tabella(IdResElementi), 1, QStringLiteral("obbligo")).toDouble(), 1000);
}

// The module's answer to MSG_ON_QUADRO_VUOTO decides: 0 refuses with the standard message, 2
// refuses silently, 1 saves the empty row.
TEST_F(DbCaricaSalva, UnaMascheraVuotaSiSalvaSoloSeIlModuloLoVuole)
{
    const auto salva = [this](int Risposta) {
        eventi.Risposte[MSG_ON_QUADRO_VUOTO] = Risposta;
        // Starts true, so if the lambda were never run the first expected refusal would fail
        // instead of passing unnoticed.
        bool esito = true;
        EXPECT_TRUE(apri(IdResElementi, false, [&esito](TMaskForm &f) { esito = f.Salva(false); }));
        return esito;
    };
    EXPECT_FALSE(salva(0));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nessun campo compilato.\r\nIl quadro non verrà salvato.")});
    EXPECT_FALSE(salva(2));
    // Still the single message of the first attempt: the answer 2 added none.
    EXPECT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(elementi(tabella(IdResElementi)).isEmpty());
    EXPECT_TRUE(salva(1));
    // The row exists with its number and an empty text.
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|")});
}

// The module refuses after the row has been written. Whether that undoes the row depends on its
// earlier answer about the transaction: with 1 the old row comes back, with 0 the written row
// stays and the save counts as successful.
TEST_F(DbCaricaSalva, IlRifiutoDopoIlSalvataggioAnnullaSoloNellaTransazioneDelModulo)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("PRIMA")));
    // Stays at 2 for the whole test, so the first two saves differ only in the answer about the
    // transaction.
    eventi.Risposte[MSG_ON_AFTER_SAVE_DB] = 2;
    const auto salva = [this](const QString &Testo) {
        bool esito = false;
        EXPECT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
            SetMaskObjAsString(501, Testo, true);
            esito = f.Salva(false);
            // A refused save keeps the changes on the screen.
            EXPECT_EQ(f.QuadroModificato(), !esito);
        }));
        return esito;
    };
    eventi.Risposte[MSG_ON_SAVE_DB_INIT_TRANSACTION] = 1;
    EXPECT_FALSE(salva(QStringLiteral("ANNULLATO")));
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|PRIMA")});
    // Without the module's transaction there is nothing to roll back, so the later refusal has no
    // effect: SCRITTO is in the table and Salva returns true.
    eventi.Risposte[MSG_ON_SAVE_DB_INIT_TRANSACTION] = 0;
    EXPECT_TRUE(salva(QStringLiteral("SCRITTO")));
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|SCRITTO")});
    // The check before saving refuses with 2.
    eventi.Risposte[MSG_ON_SAVE_DB] = 2;
    EXPECT_FALSE(salva(QStringLiteral("RIFIUTATO")));
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|SCRITTO")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbCaricaSalva, RigaAnagraficaEDipendenzeSiScrivonoConLaRiga)
{
    ASSERT_NO_FATAL_FAILURE(statiCopertina());
    // Opens the mask with sections 22, 5 and 17 as those to mark after a save. The registry column
    // is a parameter, so that the same save can be made to fail or succeed in its write-back
    // alone.
    const auto salva = [this](const QString &ColonnaAnagrafica) {
        bool esito = false;
        EXPECT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
            // A partner's code linked to the registry: its name column from field 512.
            f.Anagrafica().CollegaSelezione({ColonnaAnagrafica}, {512});
            SetMaskObjAsString(501, QStringLiteral("SOCIO"), true);
            SetMaskObjAsString(512, QStringLiteral("LUIGI"), true);
            esito = f.Salva(false);
        }, false, {22, 5, 17}));
        return esito;
    };
    // Reads the marks again from the database at each call, so that the states after the failed
    // and the successful save can be compared.
    const auto relazioniLette = [] {
        QString r;
        ReadRelazioniQuadri(Dichiarante, r);
        return r;
    };
    // A write-back that fails undoes the row and the marks, and is reported.
    EXPECT_FALSE(salva(QStringLiteral("colonna_assente")));
    EXPECT_TRUE(elementi(tabella(IdResElementi)).isEmpty());
    EXPECT_EQ(relazioniLette()[21], u'V');
    EXPECT_EQ(relazioniLette()[4], u'V');
    EXPECT_TRUE(mostrato(QStringLiteral("ScriviAnagrUnica")));
    // The failure's message is dropped, so that the empty host expected at the end speaks for the
    // second save alone.
    host.Mostrati.clear();
    EXPECT_TRUE(salva(QStringLiteral("nome")));
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|SOCIO")});
    EXPECT_EQ(SQLGetValoreCampo(GetNomeTabellaRes(0), QStringLiteral("key1"), Dichiarante, QStringLiteral("nome")).toString(),
              QStringLiteral("LUIGI"));
    // 22 and 5 marked (17 is empty), the section's own mark cleared.
    const QString dopo = relazioniLette();
    EXPECT_EQ(dopo[21], u'R');
    EXPECT_EQ(dopo[4], u'R');
    EXPECT_EQ(dopo[16], u'V');
    EXPECT_EQ(dopo[IdResElementi - 1], u'V');
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbCaricaSalva, DueRigheConLaStessaChiaveNonSiCaricano)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    // A second row with the same declarant and number, written directly to the table. The mask
    // must not choose between the two: it leaves its fields empty and reports the duplicate.
    ASSERT_TRUE(elemento(1, QStringLiteral("DOPPIO")));
    ASSERT_TRUE(apri(IdResElementi, false, [](TMaskForm &f) { EXPECT_TRUE(GetMaskObj(501, true)->AsString().isEmpty()); }));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Numero elementi > 1\r\nPer risolvere il problema effettuare il controllo "
                                                       "elementi dal menu Archivi.")});
}

TEST_F(DbCaricaSalva, CancellareUnElementoRinumeraGliAltri)
{
    struct TCaso {
        // Chooses how the gap is closed. With true the following elements move down, so deleting 2
        // turns 3 into 2 and 4 into 3. With false the last element takes the free number, so 4
        // becomes 2 and 3 stays. Deleting the last element gives the same result either way.
        bool Compatta;
        int Cancellato;
        QStringList Restano;
    };
    const QList<TCaso> casi = {
        {true, 2, {QStringLiteral("1|UNO"), QStringLiteral("2|TRE"), QStringLiteral("3|QUATTRO")}},
        {false, 2, {QStringLiteral("1|UNO"), QStringLiteral("2|QUATTRO"), QStringLiteral("3|TRE")}},
        {false, 4, {QStringLiteral("1|UNO"), QStringLiteral("2|DUE"), QStringLiteral("3|TRE")}},
        {true, 4, {QStringLiteral("1|UNO"), QStringLiteral("2|DUE"), QStringLiteral("3|TRE")}},
    };
    const QString t = tabella(IdResElementi);
    for (const TCaso &c : casi) {
        // Each case starts from the same four rows, so what the previous case left is removed
        // first.
        ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("delete from %1").arg(t)));
        for (int n = 1; n <= 4; ++n)
            ASSERT_TRUE(elemento(n, QStringList{QStringLiteral("UNO"), QStringLiteral("DUE"), QStringLiteral("TRE"), QStringLiteral("QUATTRO")}[n - 1]));
        CompattaElementi = c.Compatta;
        // The mask opens on the element to delete, since Cancella acts on the current one.
        PrgConf.CurrDich.Elemento = c.Cancellato;
        host.Mostrati.clear();
        // The answer is queued beforehand, because the confirmation is asked while Cancella is
        // running; button 0 is the yes.
        host.Rispondi(BottoneDomanda(0));
        eventi.Eventi.clear();
        ASSERT_TRUE(apri(IdResElementi, false, [&c](TMaskForm &f) {
            EXPECT_EQ(f.CurrKey2(), c.Cancellato);
            EXPECT_TRUE(f.Cancella());
            // The mask shows element 1 again.
            EXPECT_EQ(f.CurrKey2(), 1);
            EXPECT_EQ(f.Stato().LabelElementi, QStringLiteral("Totale elementi: 3"));
        }));
        EXPECT_EQ(elementi(t), c.Restano) << c.Compatta << " " << c.Cancellato;
        EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Si conferma la cancellazione dell'elemento n. %1?").arg(c.Cancellato)});
        // These two events must reach the module exactly once per deletion; the list is emptied
        // before each case so the counts do not add up.
        EXPECT_EQ(eventi.Eventi.count(QStringLiteral("73")), 1);
        EXPECT_EQ(eventi.Eventi.count(QStringLiteral("78")), 1);
    }
}

TEST_F(DbCaricaSalva, CancellazioniRifiutate)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    // The module's refusal comes after the user's yes. The first attempt below stops at the user's
    // no, the second here.
    eventi.Risposte[MSG_ON_DELETE_DB] = 3;
    host.Rispondi(BottoneDomanda(1));  // No
    host.Rispondi(BottoneDomanda(0));  // Si, then the module cancels
    ASSERT_TRUE(apri(IdResElementi, false, [](TMaskForm &f) {
        EXPECT_FALSE(f.Cancella());
        EXPECT_FALSE(f.Cancella());
        // A new element is not in the table yet.
        f.SetCurrKey2(0);
        f.SetTestoSelezione(QStringLiteral("2"));
        EXPECT_TRUE(f.VaiAElementoSelezionato());
        EXPECT_EQ(f.EditMode(), emInserimento);
        EXPECT_FALSE(f.Cancella());
    }));
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|UNO")});
    // The third attempt is refused without a question, which is why only two answers were queued
    // above.
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Impossibile cancellare un quadro/elemento in fase di inserimento"));
    // The declarants' table itself is deleted elsewhere.
    host.Mostrati.clear();
    // Makes the open section count as the declarants' own table, whose rows this command must not
    // delete. It sends the user to the Archivi menu and asks nothing.
    PrgConf.SelDich.IdRes = IdResElementi;
    ASSERT_TRUE(apri(IdResElementi, false, [](TMaskForm &f) { EXPECT_FALSE(f.Cancella()); }));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Per effettuare la cancellazione definitiva,\r\n"
                                                       "andare nel menu Archivi alla voce: Elimina Codice fiscale")});
}

TEST_F(DbCaricaSalva, MentreUnAltraPostazioneTieneLaTabellaIlSalvataggioAspettaENonPerdeNulla)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("PRIMA")));
    const TDBParams &p = archivio.archivio.Parametri();
    ASSERT_TRUE(InitLocks(p.Database));
    // Runs on every way out, a failed ASSERT included, so neither the waiting callback, which
    // refers to this test's counter, nor the lock table is left for the next test.
    const auto fine = qScopeGuard([] {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    });
    // A second lock object with its own user and computer name plays the other workstation inside
    // the same process.
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    // 0 means the lock was obtained; the table is now held by the other side.
    ASSERT_EQ(altraPostazione.StartLockTabella(tabella(IdResElementi), QStringLiteral("Importazione"), 1000), 0);
    int attese = 0;
    // Takes the place of the waiting window. It tries the lock once more, counts the wait, and
    // returns false to give up, which makes the save fail.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up waiting
    });
    ASSERT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
        SetMaskObjAsString(501, QStringLiteral("DOPO"), true);
        EXPECT_FALSE(f.Salva(false));
        // The change stays on the screen, to be saved once the table is free.
        EXPECT_TRUE(f.QuadroModificato());
        EXPECT_EQ(GetMaskObj(501, true)->AsString(), QStringLiteral("DOPO"));
        EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|PRIMA")});
        // With the table released, the same form saves the change it kept, with nothing typed
        // again.
        altraPostazione.EndLockTabella(tabella(IdResElementi), 1000);
        EXPECT_TRUE(f.Salva(false));
    }));
    // Only the first save had to wait; the second found the table free and never called the
    // callback.
    EXPECT_EQ(attese, 1);
    EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|DOPO")});
}

// This workstation is cut off the network while its section is on screen: another workstation
// opens the same declarant and writes its element, then keeps it or lets it go. Back on the
// network, the save (and the delete) here is refused with the reason, the edit stays on screen,
// and the rows are the other workstation's.
TEST_F(DbCaricaSalva, UnaPostazioneIsolataNonSalvaSulLavoroDiUnAltra)
{
    const TDBParams &p = archivio.archivio.Parametri();
    // The two ways the other workstation can behave: in "tiene" it still holds the declarant when
    // this one saves, in "lascia" it has already gone. The save must be refused in both, so a free
    // lock is not enough to go ahead.
    for (const QString modo : {QStringLiteral("tiene"), QStringLiteral("lascia")}) {
        SCOPED_TRACE(modo.toStdString());
        ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("delete from ") + tabella(IdResElementi)));
        ASSERT_TRUE(elemento(1, QStringLiteral("PRIMA")));
        host.Mostrati.clear();
        ASSERT_TRUE(InitLocks(p.Database));
        // Declared inside the loop, so the locks are closed after each pass and the next one
        // starts with a new session that has not lost anything.
        const auto fine = qScopeGuard([] { FreeLocks(); });
        // This is the lock the workstation believes it still has; losing it unnoticed is the
        // situation under test.
        ASSERT_TRUE(StartLock(Dichiarante, ltShareKey, QStringLiteral("Stato quadri")));
        QProcess altra;
        ASSERT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
            SetMaskObjAsString(501, QStringLiteral("MIA"), true);
            // Every connection of this workstation ends.
            if (archivio.archivio.IsPostgres()) {
                EXPECT_EQ(TerminaConnessioniSessione(p, Locks->Sessione(), true), 2);
                host.Rispondi(100);  // "Riprova", when the lost connection is found
            } else {
                Locks->ChiudiTabellaLocks();
            }
            // The other workstation is a separate process, told the backend, the database, the
            // table, the declarant, the text to write and whether to keep the lock.
            altra.start(ProgrammaAiuto(AIUTO_POSTAZIONE), {p.Backend == TBackend::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                          p.CartellaSQLite, p.Database, tabella(IdResElementi), Dichiarante,
                                                          QStringLiteral("SUA"), modo});
            // The helper prints "scritto" once its row is in, so this save is sure to come after
            // the other's write and not race with it.
            ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
            ASSERT_EQ(altra.readAllStandardOutput().trimmed(), QByteArray("scritto"));
            // Here the helper must have ended before the save is tried, so that its lock is really
            // gone.
            if (modo == QLatin1String("lascia"))
                ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
            EXPECT_FALSE(f.Salva(false));
            EXPECT_TRUE(f.QuadroModificato());
            EXPECT_EQ(GetMaskObj(501, true)->AsString(), QStringLiteral("MIA"));
            EXPECT_FALSE(f.Salva(false));  // and again: lost until the declarant is opened afresh
            // The deletion asks for confirmation first; the yes is given so that the refusal comes
            // from the lost lock and not from the user.
            host.Rispondi(BottoneDomanda(0));
            EXPECT_FALSE(f.Cancella());  // nor is the other workstation's element deleted
        }));
        // In "tiene" the helper is still waiting with its lock; a line on its input lets it
        // finish, and the exit code is checked for both ways.
        if (altra.state() != QProcess::NotRunning) {
            altra.write("\n");
            ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
        }
        EXPECT_EQ(altra.exitCode(), 0);
        EXPECT_EQ(elementi(tabella(IdResElementi)), QStringList{QStringLiteral("1|SUA")});
        EXPECT_TRUE(mostrato(QStringLiteral("Nel frattempo un'altra postazione ha preso:")));
        EXPECT_TRUE(mostrato(QStringLiteral("Il quadro non è stato salvato.\r\n\r\nIdentificativo: ") + Dichiarante));
        EXPECT_TRUE(mostrato(QStringLiteral("Durante un'interruzione del collegamento al database")));
        EXPECT_TRUE(mostrato(QStringLiteral("Il quadro non è stato cancellato.")));
    }
}

// Another workstation killed while it saves the section (the row, the registry's name and the
// dependency marks in one transaction), after the row and after the name: the archive keeps the
// old data whole, the dead workstation's lock on the declarant goes to whoever asks next, and
// started again the workstation saves, leaving no lock and no file behind.
TEST_F(DbCaricaSalva, SalvataggioUccisoPoiRiavvio)
{
    ASSERT_NO_FATAL_FAILURE(statiCopertina());
    ASSERT_TRUE(elemento(1, QStringLiteral("PRIMA")));
    const TDBParams &p = archivio.archivio.Parametri();
    ASSERT_TRUE(InitLocks(p.Database));
    const auto fine = qScopeGuard([] { FreeLocks(); });
    // Snapshot of the three things the save writes: the section's rows, the registry name and the
    // first 22 marks, enough to include sections 5 and 22. Comparing it whole shows a half-done
    // save whichever part was written.
    const auto dati = [this] {
        QString r;
        ReadRelazioniQuadri(Dichiarante, r);
        return elementi(tabella(IdResElementi)) +
               QStringList{SQLGetValoreCampo(GetNomeTabellaRes(0), QStringLiteral("key1"), Dichiarante, QStringLiteral("nome")).toString(),
                           r.left(22)};
    };
    const QStringList prima = dati();
    // The folder's files are noted before any helper starts, to be compared at the end, when
    // nothing may have been left behind.
    const QStringList file = QDir(p.CartellaSQLite).entryList(QDir::Files);
    // Starts the helper that saves the text NUOVA. With a statement in Fermata it stops when it
    // reaches it, halfway through the transaction; with an empty list it saves to the end.
    const auto avvia = [&p](QProcess &Altra, const QStringList &Fermata) {
        Altra.start(ProgrammaAiuto(AIUTO_SALVATAGGIO),
                    QStringList{p.Backend == TBackend::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite"), p.CartellaSQLite,
                                p.Database, Dichiarante, QStringLiteral("NUOVA")} +
                        Fermata);
    };
    // Two stopping points: at the update of the registry the section's row is already written, and
    // at the update of the cover page the name is written too but the marks are not.
    for (const QString &fermata : {QStringLiteral("update ") + GetNomeTabellaRes(0), QStringLiteral("update ") + tabella(IdResFrontespizio)}) {
        SCOPED_TRACE(fermata.toStdString());
        QProcess altra;
        avvia(altra, {fermata});
        ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
        // Confirms that the helper has stopped inside the transaction before it is killed;
        // otherwise the kill could come too early and prove nothing.
        ASSERT_EQ(altra.readAllStandardOutput().trimmed(), QByteArray("A META"));
        // The process ends with no chance to roll back or release its lock, so the database and
        // the lock system must do both.
        altra.kill();
        ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
        EXPECT_EQ(dati(), prima);
        // 0 means the lock is granted, although the dead process never released its own.
        EXPECT_EQ(Locks->StartLockKey(Dichiarante, QStringLiteral("Prova"), 1000), 0);
        // Given back at once, since the next helper needs the same declarant.
        EXPECT_TRUE(Locks->EndLockKey(Dichiarante, 1000));
    }
    QProcess altra;
    // The restarted workstation runs with no stopping point and must succeed on the data the
    // killed ones left.
    avvia(altra, {});
    ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(altra.exitCode(), 0) << altra.readAllStandardError().toStdString();
    EXPECT_EQ(altra.readAllStandardOutput().trimmed(), QByteArray("salvato"));
    const QStringList dopo = dati();
    // Row and name both carry the new text, and the marks of 22 and 5 follow: the transaction has
    // gone through as a whole.
    EXPECT_EQ(dopo.mid(0, 2), QStringList({QStringLiteral("1|NUOVA"), QStringLiteral("NUOVA")}));
    EXPECT_EQ(dopo.value(2).at(21), u'R');
    EXPECT_EQ(dopo.value(2).at(4), u'R');
    // An optional with no value means that the locks could not be read, which is not the same as
    // no locks, so it is checked before the list.
    const std::optional<QList<TVoceLock>> rimasti = Locks->LeggiLocks(1000);
    ASSERT_TRUE(rimasti.has_value());
    EXPECT_TRUE(rimasti->isEmpty()) << rimasti->value(0).Sezione.toStdString();
    EXPECT_EQ(QDir(p.CartellaSQLite).entryList(QDir::Files), file);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
