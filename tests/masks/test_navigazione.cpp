// Moving between the rows of a mask: the bounds of the element number (read-only too), the question
// on every way of leaving a changed element (without window and in the offscreen window), a new
// element or code, the lists with the module's own choice and the key lock of codes across two
// workstations, and the duplicate onto the same declarant, onto another one and over a single row.
#include "provacomandi.h"

#include "support/finestradbgridprova.h"

#include <QScopeGuard>

namespace {

// Asked when an element is left by its number, by the next key or through the list. Nuovo asks
// with other words ("prima di continuare"), so its test spells them out.
const QString DomandaUscita = QStringLiteral("Salvare il quadro prima di uscire?");

// The number in the box and the element shown.
std::pair<QString, int> posizione(const TMaskForm &f)
{
    // Box and element are compared as a pair because a refused number has to put both back: after
    // a 5 typed on element 4 the pair is still "4" and 4.
    return {f.Stato().EditSelezione.Testo, f.CurrKey2()};
}

} // namespace

// The parameter goes to apri as its second argument: false runs the mask without a window, true in
// the offscreen one. Both runs must give the same results.
class DbNavigazione : public TProvaComandi, public ::testing::WithParamInterface<bool> {};

TEST_P(DbNavigazione, IlNumeroDiElementoStaNeiLimiti)
{
    // Three elements make the upper bound 4 while editing (one more than the last, for a new
    // element) and 3 when read-only.
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(elemento(n, QStringLiteral("E%1").arg(n)));
    ASSERT_TRUE(apri(IdResElementi, GetParam(), [](TMaskForm &f) {
        ScriviSelezione(f, QStringLiteral("2"));
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("2"), 2));
        // 0 shows element 1, the number after the last a new element, a larger one is refused.
        ScriviSelezione(f, QStringLiteral("0"));
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("1"), 1));
        ScriviSelezione(f, QStringLiteral("4"));
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("4"), 4));
        EXPECT_EQ(f.EditMode(), emInserimento);
        ScriviSelezione(f, QStringLiteral("5"));
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("4"), 4));
    }));
    // The whole list is compared, so it also proves that 0 and 4 went through without a message:
    // only the 5 was refused.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Valore fuori dai limiti.\r\nMin: 1\r\nMax: 4")});
    // Read-only: 1 to the number of elements only (Enter in the box loads).
    host.Mostrati.clear();
    ASSERT_TRUE(verificata());
    ASSERT_TRUE(apri(IdResElementi, GetParam(), [](TMaskForm &f) {
        // The accepted number comes last: 0 and 4 must each give a message, then 3 must still load
        // normally after the two refusals.
        for (const char *n : {"0", "4", "3"}) {
            EXPECT_TRUE(f.SetFocusEditSelezione());
            f.SetTestoSelezione(QString::fromLatin1(n));
            Tasto(f, Qt::Key_Return);
        }
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("3"), 3));
    }));
    // The first text shown since the list was cleared is not about the bounds and is skipped;
    // exactly two refusals must follow it.
    EXPECT_EQ(host.Testi().mid(1), (QStringList{QStringLiteral("Valore fuori dai limiti.\r\nMin: 1\r\nMax: 3"),
                                                QStringLiteral("Valore fuori dai limiti.\r\nMin: 1\r\nMax: 3")}));
}

// Leaving element 1, changed, by each way the user has: the question, then what the answer gives.
TEST_P(DbNavigazione, LasciareUnElementoModificatoChiedePrima)
{
    enum Via { Numero, Successivo, Lista };
    // The first three values double as button indexes for BottoneDomanda: Si 0, No 1, Annulla 2.
    // Keep this order. SiSenzaObbligatorio would be 3, so it is mapped to button 0 where the
    // answer is queued.
    enum Risposta { Si, No, Annulla, SiSenzaObbligatorio };
    struct TCaso {
        Via via;
        Risposta risposta;
    };
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = true;
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    ASSERT_TRUE(elemento(2, QStringLiteral("DUE")));
    // The list picks the row whose Testo is DUE, so all three ways lead from element 1 to element
    // 2 and can share the same expectations.
    TFinestraDBGridProva lista([](TDBGridForm &g) { g.ElaboraRicerca(QStringLiteral("Testo"), QStringLiteral("DUE")); });
    for (const Via via : {Numero, Successivo, Lista})
        for (const Risposta risposta : {Si, No, Annulla, SiSenzaObbligatorio}) {
            SCOPED_TRACE(testing::Message() << "via " << via << ", risposta " << risposta);
            // The rows outlive each round, and the Si round leaves CAMBIATO in element 1. Without
            // putting UNO back, the following rounds would start from the wrong text.
            ASSERT_TRUE(TArchivioMaschere::sql(
                QStringLiteral("update %1 set testo = \"UNO\" where key2 = 1").arg(tabella(IdResElementi))));
            host.Mostrati.clear();
            // The answer is queued before the mask opens, since the question comes up while the
            // mask is running.
            host.Rispondi(BottoneDomanda(risposta == SiSenzaObbligatorio ? 0 : int(risposta)));
            ASSERT_TRUE(apri(IdResElementi, GetParam(), [&](TMaskForm &f) {
                // The text is typed into the focused object, and with F6 nothing happens between
                // the typing and the key: the way out has to notice the change by itself.
                SetFocusMaskObj(501, true);
                GetMaskObj(501, true)->TestoDigitato(QStringLiteral("CAMBIATO"));
                // With 510 required, the answer Si cannot save. The outcome must then be that of
                // Annulla: element 1 stays on screen with CAMBIATO, still marked as changed, and
                // the table keeps UNO.
                if (risposta == SiSenzaObbligatorio)
                    SetObbligatorioMaskObjs({510}, true, true);
                switch (via) {
                case Numero: ScriviSelezione(f, QStringLiteral("2")); break;
                case Successivo: Tasto(f, Qt::Key_F6); break;
                case Lista:
                    SetFocusMaskObj(15, true);
                    Tasto(f, Qt::Key_F8);
                    break;
                }
                const bool resta = risposta == Annulla || risposta == SiSenzaObbligatorio;
                EXPECT_EQ(posizione(f), resta ? std::make_pair(QStringLiteral("1"), 1) : std::make_pair(QStringLiteral("2"), 2));
                EXPECT_EQ(GetMaskObj(501, true)->AsString(), resta ? QStringLiteral("CAMBIATO") : QStringLiteral("DUE"));
                EXPECT_EQ(f.QuadroModificato(), resta);
                // Where element 1 stays, the mask is still marked as changed. Clearing the mark
                // keeps the closing from asking again, which would upset the count of one question
                // below.
                f.SetQuadroModificato(false);
            }));
            EXPECT_EQ(host.Testi().count(DomandaUscita), 1) << host.Testi().join(u'|').toStdString();
            // Only a plain Si writes the row. No drops the change, the other two answers keep it
            // on screen only.
            EXPECT_EQ(elementiDi(Dichiarante), (QStringList{risposta == Si ? QStringLiteral("1|CAMBIATO") : QStringLiteral("1|UNO"),
                                               QStringLiteral("2|DUE")}));
        }
}

TEST_P(DbNavigazione, NuovoElementoDopoLaDomanda)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    // The "M" makes element 2 one with manual calculation, to check further down that the new
    // element does not inherit that state.
    ASSERT_TRUE(elemento(2, QStringLiteral("DUE"), 0, QStringLiteral("M")));
    // The answers are used in the order they are queued: the first call of Nuovo gets Annulla, the
    // second gets No.
    host.Rispondi(BottoneDomanda(2));  // Annulla
    host.Rispondi(BottoneDomanda(1));  // No
    ASSERT_TRUE(apri(IdResElementi, GetParam(), [](TMaskForm &f) {
        ScriviSelezione(f, QStringLiteral("2"));
        EXPECT_TRUE(f.CalcoloManuale());
        SetMaskObjAsString(501, QStringLiteral("CAMBIATO"), true);
        // Annulla makes Nuovo return false and leaves the change in place, which is why the second
        // call asks the same question again.
        EXPECT_FALSE(f.Nuovo());
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("2"), 2));
        EXPECT_TRUE(f.Nuovo());
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("3"), 3));
        EXPECT_EQ(f.EditMode(), emInserimento);
        EXPECT_FALSE(f.CalcoloManuale());
        EXPECT_TRUE(GetMaskObj(501, true)->AsString().isEmpty());
        // On the new element "Nuovo" is off.
        EXPECT_FALSE(f.Nuovo());
    }));
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Salvare il quadro prima di continuare?"),
                                         QStringLiteral("Salvare il quadro prima di continuare?")}));
    // No discarded CAMBIATO, and element 3, opened but never saved, left no row.
    EXPECT_EQ(elementiDi(Dichiarante), (QStringList{QStringLiteral("1|UNO"), QStringLiteral("2|DUE")}));
}

// The generator turns the parameter into the end of the test name, so a failure tells which of the
// two modes it came from.
INSTANTIATE_TEST_SUITE_P(Db, DbNavigazione, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Finestra" : "SenzaFinestra"; });

class DbElenco : public TProvaComandi {};

TEST_F(DbElenco, IlModuloSceglieLElementoSenzaLista)
{
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(elemento(n, QStringLiteral("E%1").arg(n)));
    // No pick is given here: the object is only used to count how often the list opens, which must
    // be zero.
    TFinestraDBGridProva lista;
    // The module makes its choice in two parts: the key left in CustomKey during this event, and
    // the answer 1 set below for the same event.
    eventi.Azione = [](quint32 msg, int, int) {
        if (msg == MSG_BEFORE_CONVALIDA_DICHIARANTE)
            PrgConf.CustomKey.Value = QStringLiteral("3");
    };
    eventi.Risposte[MSG_BEFORE_CONVALIDA_DICHIARANTE] = 1;
    ASSERT_TRUE(apri(IdResElementi, false, [this](TMaskForm &f) {
        // Drops the events of the opening, so that the order checked at the end is that of the
        // list button alone.
        eventi.Eventi.clear();
        f.PremiBottoneMaskForm(BottoneElenco);
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("3"), 3));
        EXPECT_EQ(GetMaskObj(501, true)->AsString(), QStringLiteral("E3"));
        // The key is used once and emptied, so it cannot decide a later choice.
        EXPECT_TRUE(PrgConf.CustomKey.Value.isEmpty());
    }));
    EXPECT_EQ(lista.Aperture, 0);
    EXPECT_TRUE(eventi.Eventi.contains(QStringLiteral("97")));
    EXPECT_LT(eventi.Eventi.indexOf(QStringLiteral("96")), eventi.Eventi.indexOf(QStringLiteral("97")));
}

// The code shown is held by the key lock: a pick moves it, a code held by another workstation
// cannot be shown and the code shown stays (and stays locked).
TEST_F(DbElenco, LaSceltaDiUnCodiceSpostaIlLock)
{
    const QString t = tabella(IdResCodici);
    for (const char *c : {"AAA", "BBB", "CCC"})
        ASSERT_TRUE(TArchivioMaschere::sql(
            QStringLiteral("insert into %1 (key1, descrizione) values (\"%2\", \"Codice %2\")").arg(t, QString::fromLatin1(c))));
    auto altra = altraPostazione();
    // A failed ASSERT returns from the test at once; the guard frees the locks on that path too.
    // Being declared after altra, it runs before altra is destroyed.
    const auto fine = qScopeGuard([] { liberaLocks(); });
    // StartLockKey gives 0 when the key is obtained and 1 when another workstation holds it; the
    // checks below read the locks of the mask through these two values.
    ASSERT_EQ(altra->StartLockKey(QStringLiteral("CCC"), QStringLiteral("Lettura elemento: CCC"), 1000), 0);
    QString voluto;
    // voluto is captured by reference, so each opening of the list picks the code set just before
    // the button is pressed.
    TFinestraDBGridProva lista([&voluto](TDBGridForm &g) { g.ElaboraRicerca(QStringLiteral("Codice"), voluto); });
    // The function runs while CreateMaskForm below has the mask open, so modale must be in place
    // before that call.
    TModale modale(false, [&](TMaskForm &f) {
        for (const char *c : {"AAA", "BBB"}) {
            voluto = QString::fromLatin1(c);
            f.PremiBottoneMaskForm(BottoneElenco);
            EXPECT_EQ(f.CurrKey1(), voluto);
            // The row holds "Codice AAA" and the mask shows "CODICE AAA": the text appears in
            // capitals.
            EXPECT_EQ(GetMaskObj(601, true)->AsString(), QStringLiteral("CODICE ") + voluto);
        }
        // AAA was let go, BBB is held here.
        EXPECT_EQ(altra->StartLockKey(QStringLiteral("AAA"), QString(), 1000), 0);
        EXPECT_EQ(altra->StartLockKey(QStringLiteral("BBB"), QString(), 1000), 1);
        voluto = QStringLiteral("CCC");
        // The lock on CCC cannot be had, so key, box and description must all stay on BBB, and its
        // lock must not have been given up in the attempt.
        f.PremiBottoneMaskForm(BottoneElenco);
        EXPECT_EQ(f.CurrKey1(), QStringLiteral("BBB"));
        EXPECT_EQ(f.Stato().EditSelezione.Testo, QStringLiteral("BBB"));
        EXPECT_EQ(GetMaskObj(601, true)->AsString(), QStringLiteral("CODICE BBB"));
        EXPECT_EQ(altra->StartLockKey(QStringLiteral("BBB"), QString(), 1000), 1);
    });
    ASSERT_TRUE(CreateMaskForm(PrgConf.CurrDich, IdResCodici, {}, QString(), eventi.Callback(), {}, 0, false, false, QString(), false, 0));
    // One opening for each pick, the refused CCC included: the lock matters only after the choice.
    EXPECT_EQ(lista.Aperture, 3);
    EXPECT_TRUE(lista.Caption.contains(QStringLiteral("Elenco"))) << lista.Caption.toStdString();
    // The window closed: BBB is free again.
    EXPECT_EQ(altra->StartLockKey(QStringLiteral("BBB"), QString(), 1000), 0);
}

TEST_F(DbElenco, UnNuovoCodiceSiBloccaESiMostraVuoto)
{
    auto altra = altraPostazione();
    const auto fine = qScopeGuard([] { liberaLocks(); });
    // Given in small letters on purpose: the key shown and the key locked must both be ZZZ.
    QString proposto = QStringLiteral("zzz");
    // Starts from the services in force and replaces only the input of the code; returning true
    // stands for a confirmed input.
    TServiziFinestraMaskForm s = ServiziFinestraMaskForm();
    s.InputCodice = [&proposto](QString &Codice, const QString &, const QString &) {
        Codice = proposto;
        return true;
    };
    const TServiziFinestraMaskForm prima = ImpostaServiziFinestraMaskForm(s);
    // The services set here would outlast the test, and the replaced one refers to the local
    // proposto, so the previous ones are put back however the test ends.
    const auto ripristina = qScopeGuard([&prima] { ImpostaServiziFinestraMaskForm(prima); });
    TModale modale(false, [&](TMaskForm &f) {
        EXPECT_TRUE(f.Nuovo());
        EXPECT_EQ(f.CurrKey1(), QStringLiteral("ZZZ"));
        EXPECT_EQ(f.EditMode(), emInserimento);
        // The code is already locked for the other workstation although no row has been saved for
        // it.
        EXPECT_EQ(altra->StartLockKey(QStringLiteral("ZZZ"), QString(), 1000), 1);
        // The same code again: nothing.
        EXPECT_FALSE(f.Nuovo());
    });
    ASSERT_TRUE(CreateMaskForm(PrgConf.CurrDich, IdResCodici, {}, QString(), eventi.Callback(), {}, 0, false, false, QString(), false, 0));
}

class DbDuplica : public TProvaComandi {};

TEST_F(DbDuplica, UnElementoSulloStessoDichiaranteESuUnAltro)
{
    for (int n = 1; n <= 3; ++n) {
        // Both declarants start with three elements, so the copy gets number 4 on either side, and
        // the different texts show whose rows were touched.
        ASSERT_TRUE(elementoDi(Dichiarante, n, QStringLiteral("MIO%1").arg(n)));
        ASSERT_TRUE(elementoDi(AltroDichiarante, n, QStringLiteral("SUO%1").arg(n)));
    }
    TFinestraDBGridProva lista([](TDBGridForm &g) { g.ElaboraRicerca(QStringLiteral("Codice fiscale"), QStringLiteral("BNC")); });
    QStringList durante;
    // Key1Duplica names the target only while the copy is going on and is empty afterwards, so it
    // has to be read inside the event.
    eventi.Azione = [&durante](quint32 msg, int, int) {
        if (msg == MSG_AFTER_DUPLICA_ELEMENTO)
            durante << PrgConf.Key1Duplica;
    };
    host.Rispondi(BottoneDomanda(0));  // the declarant shown
    host.Rispondi(BottoneDomanda(1));  // another one, from the list
    ASSERT_TRUE(apri(IdResElementi, false, [this](TMaskForm &f) {
        ScriviSelezione(f, QStringLiteral("2"));
        // The copy carries what the screen shows, without saving it.
        SetMaskObjAsString(501, QStringLiteral("COPIA"), true);
        eventi.Eventi.clear();
        f.Duplica();
        // The mask stays on the element copied from. The copy raises the total from 3 to 4, and so
        // the highest number accepted from 4 to 5.
        EXPECT_EQ(posizione(f), std::make_pair(QStringLiteral("2"), 2));
        EXPECT_EQ(f.MaxInputElemento(), 5);
        EXPECT_EQ(f.Stato().LabelElementi, QStringLiteral("Totale elementi: 4"));
        EXPECT_TRUE(f.Stato().Bottoni[BottoneSuccessivo].Abilitato);
        f.Duplica();
        // The second copy goes to the other declarant, so the bound of the one shown does not
        // move.
        EXPECT_EQ(f.MaxInputElemento(), 5);
        EXPECT_TRUE(PrgConf.Key1Duplica.isEmpty());
    }));
    // Element 2 still reads MIO2: COPIA went from the screen into the new row 4 only.
    EXPECT_EQ(elementiDi(Dichiarante), (QStringList{QStringLiteral("1|MIO1"), QStringLiteral("2|MIO2"), QStringLiteral("3|MIO3"),
                                                     QStringLiteral("4|COPIA")}));
    EXPECT_EQ(elementiDi(AltroDichiarante), (QStringList{QStringLiteral("1|SUO1"), QStringLiteral("2|SUO2"),
                                                          QStringLiteral("3|SUO3"), QStringLiteral("4|COPIA")}));
    EXPECT_EQ(durante, (QStringList{Dichiarante, AltroDichiarante}));
    // Each copy gives the same three events: 72, then 156 with the number of the source (2), then
    // 157 with the number of the copy (4).
    EXPECT_EQ(eventi.Eventi.filter(QRegularExpression(QStringLiteral("^(72|156|157)"))),
              (QStringList{QStringLiteral("72"), QStringLiteral("156 2"), QStringLiteral("157 4"), QStringLiteral("72"),
                           QStringLiteral("156 2"), QStringLiteral("157 4")}));
    EXPECT_EQ(host.Testi().filter(QStringLiteral("Duplica effettuata")),
              (QStringList{QStringLiteral("Duplica effettuata\r\nCodice fiscale: ") + Dichiarante + QStringLiteral("\r\nElemento: 4"),
                           QStringLiteral("Duplica effettuata\r\nCodice fiscale: ") + AltroDichiarante + QStringLiteral("\r\nElemento: 4")}));
}

TEST_F(DbDuplica, IlModuloPuoRifiutare)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    host.Rispondi(BottoneDomanda(0));
    ASSERT_TRUE(apri(IdResElementi, false, [this](TMaskForm &f) {
        eventi.Risposte[MSG_ON_SAVE_DB] = 2;
        f.Duplica();
        // Back to 0, so that the second refusal can come only from MSG_BEFORE_DUPLICA_ELEMENTO.
        eventi.Risposte[MSG_ON_SAVE_DB] = 0;
        eventi.Risposte[MSG_BEFORE_DUPLICA_ELEMENTO] = 4;
        f.Duplica();
    }));
    EXPECT_EQ(elementiDi(Dichiarante), QStringList{QStringLiteral("1|UNO")});
    // One question for two calls: one of the refusals comes before the question is put. No text
    // reports a copy as done.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Effettuare la duplica sul dichiarante selezionato?")});
}

// A single row copied over the other declarant's row replaces it when the user agrees, all or
// nothing; onto its own declarant it is refused.
TEST_F(DbDuplica, UnaRigaSingolaSostituisceQuellaDiUnAltroDichiarante)
{
    const QString t = tabella(IdResProva);
    // Reads the table anew at each call. Ordered by key1 the BNC row comes before the RSS one, and
    // the expected lists follow that order.
    const auto righe = [&t] { return RigheQuery(QStringLiteral("select key1, testo from %1 order by key1").arg(t)); };
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"MIA\")").arg(t, Dichiarante)));
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"SUA\")").arg(t, AltroDichiarante)));
    QString scelto = QStringLiteral("BNC");
    TFinestraDBGridProva lista([&scelto](TDBGridForm &g) { g.ElaboraRicerca(QStringLiteral("Codice fiscale"), scelto); });
    // A single row goes straight to the list without asking about the declarant shown, so these
    // answers serve the replacement and the failure report only. The report uses up one as well;
    // leaving it out would shift the last answer.
    host.Rispondi(BottoneDomanda(1));  // not replaced
    host.Rispondi(BottoneDomanda(0));  // replaced, but the row cannot be written
    host.Rispondi(BottoneDomanda(0));  // the report of the failure
    host.Rispondi(BottoneDomanda(0));  // replaced
    const QStringList prima{AltroDichiarante + QStringLiteral("|SUA"), Dichiarante + QStringLiteral("|MIA")};
    ASSERT_TRUE(apri(IdResProva, false, [&](TMaskForm &f) {
        f.Duplica();
        EXPECT_EQ(righe(), prima);
        // An amount beyond what the column holds: the new row fails and the old one stays.
        SetMaskObjAsDecimale(202, TDecimale(qint64(10000000000000)), true);
        f.Duplica();
        EXPECT_EQ(righe(), prima);
        // A value that fits again: the same copy, with the same answer, now goes through.
        SetMaskObjAsDecimale(202, 10, true);
        f.Duplica();
        EXPECT_EQ(righe(), (QStringList{AltroDichiarante + QStringLiteral("|MIA"), Dichiarante + QStringLiteral("|MIA")}));
        // RSS picks the declarant shown, whose row is the one being copied.
        scelto = QStringLiteral("RSS");
        f.Duplica();
    }));
    const QStringList testi = host.Testi();
    // Four calls but three questions: the copy onto itself is refused before any replacement is
    // offered.
    EXPECT_EQ(testi.count(QStringLiteral("Identificativo già presente.\r\nSi vuole sostituire?")), 3);
    EXPECT_TRUE(mostrato(QStringLiteral("Duplica"))) << testi.join(u'|').toStdString();
    EXPECT_EQ(testi.last(), QStringLiteral("Impossibile effettuare la duplica del record su se stesso"));
}
