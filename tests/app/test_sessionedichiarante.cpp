// The declarant of the main window: validation by kind of subject, selection, creation through
// the edition, the workstation lock, the tree of sections, recent declarants and notes.

#include "archiviodichiaranti.h"

#include "app/core/dichiarante/alberoquadri.h"
#include "app/core/dichiarante/sessionedichiarante.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/servizitelematico.h"
#include "database/core/lock/attesalock.h"
#include "database/core/sql/campi.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/sistema/tabellesistema.h"
#include "foundation/core/formati/inifile.h"


namespace {

// Drives the session of the current declarant against an archive prepared by the fixture. Most
// tests put a code or a name in the session, validate it, then read the result from the shared
// PrgConf.CurrDich, from the messages recorded by host and from the database tables. Answers to
// questions are queued on host before the call that asks them. The edition, the telematic list and
// the lock window are played by lambdas put in global hooks, which have to be taken out again
// before the locals they capture are gone.
class DbSessioneDichiarante : public TProvaConSessione {
protected:
    // The lock window hook is global and the lambda installed by the workstation test captures
    // that test's locals by reference. Clearing it here covers a test that leaves early on a
    // failed ASSERT too.
    void TearDown() override
    {
        TProvaConSessione::TearDown();
        ImpostaFinestraAttesaLock(nullptr);
    }
    // Does what typing in the declarant box and leaving it would do: the text goes in first,
    // because ConvalidaDichiarante takes no code and reads TestoDichiarante. With silenzioso left
    // false, refusals reach host, where the tests compare them.
    bool convalida(const QString &testo, bool silenzioso = false)
    {
        sessione.TestoDichiarante = testo;
        return sessione.ConvalidaDichiarante(silenzioso, true);
    }
};

} // namespace

TEST_F(DbSessioneDichiarante, TipoDiSoggettoPerFiltro)
{
    struct Caso {
        const char *codice;
        TFiltroCF filtro;
        bool passa;
    };
    // Each code is tried where it must pass and where it must not. A suffix such as _2 does not
    // alter the kind: 01234567897_2 is still a company, and RSSMRA80A01H501U_1 is still refused as
    // one. A code starting with # passes under both the person and the company filter, and tlAll
    // and tlNone let through the codes tried with them.
    const Caso casi[] = {
        {"RSSMRA80A01H501U", tlPersonaFisica, true}, {"RSSMRA80A01H501U", tlSocieta, false},
        {"01234567897", tlPersonaFisica, false},     {"01234567897", tlSocieta, true},
        {"01234567897_2", tlSocieta, true},          {"RSSMRA80A01H501U_1", tlSocieta, false},
        {"#PROVA", tlSocieta, true},                 {"#PROVA", tlPersonaFisica, true},
        {"RSSMRA80A01H501U", tlAll, true},           {"01234567897", tlNone, true},
    };
    // The code and the filter go in the failure text because every case fails on this same line.
    for (const Caso &c : casi)
        EXPECT_EQ(VerificaTipoDichiarante(QString::fromLatin1(c.codice), c.filtro), c.passa) << c.codice << ' ' << int(c.filtro);
}

TEST_F(DbSessioneDichiarante, SelezioneRifiutiERipetizione)
{
    // Records from before the first validation, so the count of events further down covers the
    // refused calls as well as the accepted ones.
    TEventiRegistrati eventi;
    // a 16-character code in an edition of partnerships: message, nothing current
    EXPECT_FALSE(convalida(CfPersona));
    // The whole list is compared, so a second message would fail the test as much as a wrong one.
    // This is why Mostrati is cleared before each new step.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Tipo dichiarante incompatibile")});
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscReale.isEmpty());
    // an unknown name: nothing to convert
    host.Mostrati.clear();
    EXPECT_FALSE(convalida(QStringLiteral("NESSUNO")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Dichiarante non selezionato")});

    // a name of the drop-down becomes its code; the extended code is kept whole
    host.Mostrati.clear();
    // Typed in lower case while the stored name has capitals: the match on the name ignores case.
    ASSERT_TRUE(convalida(QStringLiteral("rossi & bianchi s.n.c.")));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    ASSERT_TRUE(convalida(CfSocieta + QStringLiteral("_1")));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta + QStringLiteral("_1"));
    // The two codes part here: with _1 typed, CodFiscEsteso keeps the suffix and identifies the
    // declaration, while CodFiscReale holds the bare code of the taxpayer.
    EXPECT_EQ(PrgConf.CurrDich.CodFiscReale, CfSocieta);
    EXPECT_EQ(PrgConf.CurrDich.Cognome, QStringLiteral("Rossi & Bianchi S.n.c."));
    EXPECT_EQ(sessione.Intestazione.Header, QStringLiteral("[") + CfSocieta + QStringLiteral("_1] Rossi & Bianchi S.n.c."));
    EXPECT_EQ(sessione.Intestazione.Pannello0, QStringLiteral("Partita I.V.A.: ") + CfSocieta + QStringLiteral("_1"));
    // Four validations so far, two refused and two accepted, give two events in all: a code that
    // fails the earlier checks does not get as far as asking the edition.
    EXPECT_EQ(eventi.Di(MSG_BEFORE_CONVALIDA_DICHIARANTE).size(), 2);
    // the same declarant again: no event, nothing changes
    eventi.Eventi.clear();
    EXPECT_TRUE(convalida(CfSocieta + QStringLiteral("_1")));
    EXPECT_TRUE(eventi.Eventi.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // event 96 refusing: the previous declarant is released, none is current
    HandleEventApp = [](quint32 m, int, int, THandleEventParams &) { return m == MSG_BEFORE_CONVALIDA_DICHIARANTE ? -1 : 0; };
    EXPECT_FALSE(convalida(CfSocieta));
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    HandleEventApp = nullptr;
}

TEST_F(DbSessioneDichiarante, NuovaDichiarazioneCreataDallEdizione)
{
    int creazioni = 0;
    // Plays the part of the edition: on MSG_ON_NEW_DICH it writes the row of the new declaration
    // in the table of section 3. It can take the code from CurrDich because the session has
    // already set it when the event is sent, which the check inside the handler verifies.
    HandleEventApp = [&](quint32 m, int, int, THandleEventParams &) {
        if (m == MSG_ON_NEW_DICH) {
            ++creazioni;
            EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta2);
            TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                          .arg(GetNomeTabellaRes(3), PrgConf.CurrDich.CodFiscEsteso));
        }
        return 0;
    };
    // The answer has to be queued before the call, since the question is asked and answered inside
    // convalida. 101 stands for No and 100 for Yes.
    host.Rispondi(101);  // No
    EXPECT_FALSE(convalida(CfSocieta2));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Dichiarante non trovato, lo vuoi creare?")});
    // Answering No must stop before the edition is told anything, so the handler has not run.
    EXPECT_EQ(creazioni, 0);
    host.Rispondi(100);  // Si
    EXPECT_TRUE(convalida(CfSocieta2));
    EXPECT_EQ(creazioni, 1);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta2);
    // The handler captures creazioni by reference, so it must not outlive this test. The next step
    // also needs no creation by the edition.
    HandleEventApp = nullptr;
    // a code missing from the registry asks for its card; without the card nothing is created
    host.Mostrati.clear();
    host.Rispondi(100);  // Si
    // Yes is answered here too, yet the result is false: agreeing to the question does not replace
    // the missing registry card. Just one message is shown, so the question about creating the
    // declaration is not reached.
    EXPECT_FALSE(convalida(QStringLiteral("12345678903")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().first().contains(QStringLiteral("12345678903 non trovato in \"Anagrafica Unica\"")));
}

TEST_F(DbSessioneDichiarante, SecondaPostazioneRifiutataConIlTitolare)
{
    const TDBParams &p = archivio.archivio.Parametri();
    // A second lock holder on the same database, under another user and computer name, is enough
    // to act as another workstation without a second process.
    TLocks altroPC(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi")});
    ASSERT_TRUE(altroPC.ApriTabellaLocks());
    // The key is the bare code, while the validation below asks for the same code with _1. The
    // refusal therefore shows that the hold is on the taxpayer and covers its further declarations
    // too. Zero means the lock was obtained.
    ASSERT_EQ(altroPC.StartLockShareKey(CfSocieta, InfoLockStatoQuadri, 1000), 0);
    QString info, righe;
    // Takes the place of the waiting window: makes one attempt, copies the explanation and the
    // list of holders, then returns false to give up waiting. The values are copied out because
    // they are checked after the call has ended.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        info = a.Info;
        for (const TRigaLock &r : a.LockList)
            righe += r.Valore + QLatin1Char('|');
        return false;
    });
    EXPECT_FALSE(convalida(CfSocieta + QStringLiteral("_1")));
    EXPECT_EQ(info, QStringLiteral("Identificativo già in uso dallo stato quadri"));
    EXPECT_TRUE(righe.contains(QStringLiteral("luigi"))) << righe.toStdString();
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    // Frees the key, otherwise the second half of the test would be refused because of PC2 and
    // would say nothing about the other edition.
    ASSERT_TRUE(altroPC.EndLockShareKey(CfSocieta, 1000));

    // the same user and computer in another edition does not stop this one
    TLocks altraEdizione(p, p.Database, {QStringLiteral("mario"), QStringLiteral("PC1"), QStringLiteral("ICI"), QStringLiteral("ICI")});
    ASSERT_TRUE(altraEdizione.ApriTabellaLocks());
    ASSERT_EQ(altraEdizione.StartLockShareKey(CfSocieta, InfoLockStatoQuadri, 1000), 0);
    EXPECT_TRUE(convalida(CfSocieta));
    // and this station's hold stops the other workstation
    EXPECT_EQ(altroPC.StartLockShareKey(CfSocieta, InfoLockStatoQuadri, 1000), 1);
}

TEST_F(DbSessioneDichiarante, AlberoDelFileRealeConStatiEConteggi)
{
    TAlberoQuadri albero;
    ASSERT_TRUE(albero.CaricaAlberoQuadri(PrgConf.NomeFileSQ));
    ASSERT_GE(albero.Titoli.size(), 5);
    EXPECT_EQ(albero.Titoli.first().Testo, QStringLiteral("Frontespizio e anagrafica"));
    EXPECT_EQ(albero.Titoli.first().Figli.first().Testo, QStringLiteral("FR - Frontespizio"));
    const TNodoQuadro *rf = albero.TrovaQuadro(4);
    // An ASSERT and not an EXPECT, because the pointer is dereferenced on the next line.
    ASSERT_NE(rf, nullptr);
    EXPECT_EQ(rf->IdMenu(), 107);
    const QString cf = CfSocieta + QStringLiteral("_1");
    const QString tabRf = GetNomeTabellaRes(4);
    // Three rows with key2 from 1 to 3 and an empty newstatus: section 4 must then show as
    // compiled with a count of "3".
    for (int k = 1; k <= 3; ++k)
        ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", %3, \"\")").arg(tabRf, cf).arg(k)));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"R\")").arg(GetNomeTabellaRes(22), cf)));
    // The rows went in with plain SQL, so the stored status is brought up to date first and the
    // tree is refreshed from it afterwards. Swapping the two calls would show the tree as it was
    // before the inserts.
    ASSERT_TRUE(UpdateStatusSQ(0, cf));
    albero.AggiornaInfoSQ(cf);
    EXPECT_EQ(albero.TrovaQuadro(4)->Icona, iqCompilato);
    EXPECT_EQ(albero.TrovaQuadro(4)->Elementi, QStringLiteral("3"));
    EXPECT_EQ(albero.TrovaQuadro(22)->Icona, iqDaRivedere);
    // Nothing is inserted in section 3 by this test: its single row is the declaration that the
    // fixture's archive already holds.
    EXPECT_EQ(albero.TrovaQuadro(3)->Elementi, QStringLiteral("1"));
    // A section without rows shows an empty text, not "0".
    EXPECT_EQ(albero.TrovaQuadro(5)->Elementi, QString());
    // The number in the caption counts sections in that state: only section 22 was given the
    // status R, hence (1). States that no section has are hidden from the legend.
    EXPECT_EQ(albero.Legenda[lgDaRivedere].Caption, QStringLiteral("Da rivedere(1)"));
    EXPECT_FALSE(albero.Legenda[lgAnnoPrecedente].Visibile);
    EXPECT_FALSE(albero.Legenda[lgDaRicalcolare].Visibile);
    EXPECT_TRUE(albero.Legenda[lgVuoti].Visibile);

    // the verified tick: refused while a section must be recalculated, asked (default No) with
    // sections to review
    sessione.QuadriDaRivedere = [&](const QString &s) { return albero.TestiConStato(s, QLatin1Char('R')); };
    ASSERT_TRUE(convalida(cf));
    // A positive number marks the section as to be recalculated and the same number negated, as in
    // the {-4} below, takes the mark away.
    ASSERT_TRUE(AggiornaRelazioniQuadri(cf, {4}));
    host.Mostrati.clear();
    EXPECT_FALSE(sessione.CambiaDichiarazioneVerificata(true));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Impossibile eseguire l'operazione richiesta:\r\nIn quanto esistono quadri da ricalcolare")});
    albero.AggiornaInfoSQ(cf);
    EXPECT_EQ(albero.TrovaQuadro(4)->Icona, iqDaRicalcolare);
    // The state climbs from the section to its title, so a closed branch still shows that
    // something below it must be recalculated.
    EXPECT_EQ(albero.Titoli.at(2).Icona, iqDaRicalcolare);
    ASSERT_TRUE(AggiornaRelazioniQuadri(cf, {-4}));
    host.Mostrati.clear();
    // The Yes is queued explicitly because the default answer would leave the declaration
    // unverified.
    host.Rispondi(100);  // Si
    EXPECT_TRUE(sessione.CambiaDichiarazioneVerificata(true));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().first().contains(albero.TrovaQuadro(22)->Testo));
    EXPECT_TRUE(sessione.Verificata);
    // The flag in the session and the one read back by code are checked separately: the tick must
    // be stored, not just shown.
    EXPECT_TRUE(IsDichiarazioneVerificata(cf));
}

TEST_F(DbSessioneDichiarante, AlberoSenzaQuadriLoDiceInveceDiRestareVuoto)
{
    // Three ways of having no section: no text at all, titles with no usable section under them,
    // and 2000 bytes that are not an INI file. All must end in the same message.
    struct Caso { const char *descrizione; QByteArray testo; } casi[] = {
        {"vuoto", ""},
        {"titoli senza quadri", "[Frontespizio]\r\nDescr1=senza nome\r\n\r\n[Altro]\r\n"},
        {"non INI", QByteArray(2000, '\x01')}};
    int versione = 0;
    for (const Caso &c : casi) {
        // a damaged copy already in the store (the check on arrival keeps new ones out)
        ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(PrgConf.NomeFileSQ), PrgConf.NomeFileSQ.toLower(), c.testo,
                                        QStringLiteral("2099010100000") + QString::number(++versione)));
        host.Mostrati.clear();
        TAlberoQuadri albero;
        EXPECT_FALSE(albero.CaricaAlberoQuadri(PrgConf.NomeFileSQ)) << c.descrizione;
        // Holds for the second case too, where the file does have titles: a title left without
        // sections is not kept in the tree.
        EXPECT_TRUE(albero.Titoli.isEmpty()) << c.descrizione;
        ASSERT_EQ(host.Mostrati.size(), 1) << c.descrizione;
        EXPECT_EQ(host.Mostrati[0].Contenuto,
                  QStringLiteral("Nessun quadro nell'albero dei quadri\r\nNome file: ") + PrgConf.NomeFileSQ) << c.descrizione;
    }
}

TEST_F(DbSessioneDichiarante, RecentiEAppuntiSopravvivonoAlRiavvio)
{
    ASSERT_TRUE(convalida(CfSocieta + QStringLiteral("_1")));
    // The two trailing spaces are there on purpose: the notes come back without them, so they are
    // trimmed on the way.
    sessione.Appunti = QStringLiteral("Chiedere il bilancio  ");
    // Moving to another declarant is what saves the notes; there is no explicit save in this test.
    ASSERT_TRUE(convalida(CfSocieta));
    // the notes belong to the taxpayer: every declaration of it shows them
    EXPECT_EQ(sessione.Appunti, QStringLiteral("Chiedere il bilancio"));
    ASSERT_TRUE(sessione.RilasciaDichiarante());
    EXPECT_TRUE(sessione.Appunti.isEmpty());

    // through the settings table, as the window does when it goes and at the next show
    ASSERT_TRUE(CreaTabellaImpostazioni());
    // The order matters: the recent list is written out first, then the copy in memory is emptied,
    // and only then are the settings read again. Without the clear, the entries could be the old
    // ones in memory and the test would not prove that they went through the table.
    sessione.DoneDichiarantiRecenti();
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti.clear();
    ASSERT_TRUE(CaricaImpostazioni());
    // Two entries that must be dropped, with fields separated by asterisks: one has a name but no
    // code, the other a code that the archive does not contain. Only the two real declarants
    // remain of the four.
    PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti << QStringLiteral("*solo*nome*")
                                                             << QStringLiteral("99999999999*cancellato**");
    TSessioneDichiarante riavvio;
    riavvio.InitDichiarantiRecenti();
    const auto righe = riavvio.Recenti.Ordinati();
    ASSERT_EQ(righe.size(), 2);
    // whole codes, newest first
    EXPECT_EQ(righe.at(0).Codice, CfSocieta);
    EXPECT_EQ(righe.at(1).Codice, CfSocieta + QStringLiteral("_1"));
    EXPECT_EQ(righe.at(1).Cognome, QStringLiteral("Rossi & Bianchi S.n.c."));
    riavvio.TestoDichiarante = righe.at(1).Codice;
    // A session just built has an empty lookup, so it is loaded before validating, as a new start
    // of the program would need.
    riavvio.AggiornaLookupAnagraficaDichiarante();
    ASSERT_TRUE(riavvio.ConvalidaDichiarante(false, true));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta + QStringLiteral("_1"));
    EXPECT_EQ(riavvio.Appunti, QStringLiteral("Chiedere il bilancio"));
    riavvio.RilasciaDichiarante();
}

// A declarant created goes into the drop-down by itself, in the order of the whole reading: the
// view gets one row to insert, and every other declarant is still found. A registry name changed
// rewrites the rows of that code alone.
TEST_F(DbSessioneDichiarante, NuovoDichiaranteEntraNelLookupSenzaRileggerlo)
{
    HandleEventApp = [&](quint32 m, int, int, THandleEventParams &) {
        if (m == MSG_ON_NEW_DICH)
            TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi S.a.s.\")")
                                          .arg(GetNomeTabellaRes(3), PrgConf.CurrDich.CodFiscEsteso));
        return 0;
    };
    // as the view leaves it once shown
    sessione.ModificheLookup.clear();
    sessione.LookupRicaricato = false;
    const int prima = sessione.Lookup.NumeroRighe();
    // With an empty lookup, a row inserted in the right place could not be told from a whole
    // reading.
    ASSERT_GT(prima, 0);
    host.Rispondi(100);  // Si
    EXPECT_TRUE(convalida(CfSocieta2));
    HandleEventApp = nullptr;
    EXPECT_FALSE(sessione.LookupRicaricato);
    ASSERT_EQ(sessione.ModificheLookup.size(), 1);
    EXPECT_TRUE(sessione.ModificheLookup[0].Inserita);
    EXPECT_EQ(sessione.Lookup.NumeroRighe(), prima + 1);
    EXPECT_EQ(sessione.ConvCodFiscToDenom(CfSocieta2), QStringLiteral("Studio Verdi S.a.s."));
    EXPECT_EQ(sessione.ConvCodFiscToDenom(CfSocieta), QStringLiteral("Rossi & Bianchi S.n.c."));
    EXPECT_EQ(sessione.RigheLookup(QStringLiteral("verdi")).size(), 1);
    // Two rows for one company: its declaration and the further one with the _1 suffix.
    EXPECT_EQ(sessione.RigheLookup(QStringLiteral("rossi")).size(), 2);
    // A second session reads everything from the database and acts as the reference. Comparing
    // Righe as a whole checks the position of the inserted row as well as its contents.
    TSessioneDichiarante intera;
    intera.AggiornaLookupAnagraficaDichiarante();
    EXPECT_EQ(sessione.Lookup.Righe, intera.Lookup.Righe);

    sessione.ModificheLookup.clear();
    // The name is changed directly in the registry table, behind the session's back, so the lookup
    // stays as it was until AggiornaLookupNome is called for that code.
    ASSERT_TRUE(TArchivioDichiaranti::Sql(
        QStringLiteral("update %1 set cogn_rag_s = \"Rossi Bianchi & C. S.n.c.\" where key1 = \"%2\"").arg(GetNomeTabellaRes(0), CfSocieta)));
    sessione.AggiornaLookupNome(CfSocieta);
    EXPECT_EQ(sessione.ModificheLookup.size(), 2);  // the declaration and the further one
    // Inserita false means a row rewritten where it was: the view must update it and not add
    // another.
    for (const auto &m : std::as_const(sessione.ModificheLookup))
        EXPECT_FALSE(m.Inserita);
    // Read again because the rows of the reference session date from before the change of name.
    intera.AggiornaLookupAnagraficaDichiarante();
    EXPECT_EQ(sessione.Lookup.Righe, intera.Lookup.Righe);
    EXPECT_EQ(sessione.ConvCodFiscToDenom(CfSocieta2), QStringLiteral("Studio Verdi S.a.s."));
    // Over the whole test the only message is the question about creating the declaration:
    // updating the lookup shows nothing.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Dichiarante non trovato, lo vuoi creare?")});
}

// The verified tick asks the telematic list what would keep the declaration out of the file: every
// reason is said with the window that holds it, the first window opens, and the tick stays off;
// with nothing left the declaration is verified.
TEST_F(DbSessioneDichiarante, LaVerificaRifiutaQuelloCheIlFileRifiuterebbe)
{
    QList<TDatoMancante> difetti = {
        {TFinestraDato::AltriDati, 0, QStringLiteral("Natura giuridica"),
         {QStringLiteral("Manca il dato \"Natura giuridica\" del dichiarante (\"Altri dati\").")}},
        {TFinestraDato::Frontespizio, 137, QStringLiteral("Codice fiscale del firmatario"),
         {QStringLiteral("Manca il codice fiscale del firmatario della dichiarazione.")}},
        {TFinestraDato::Quadro, 113, QStringLiteral("Quota di partecipazione"), {QStringLiteral("Le quote sommano al 90%.")}, 24,
         QStringLiteral("RO parte 2 (soci)")}};
    QList<TDatoMancante> aperti;
    // The list is captured by reference, so changing difetti later in the test changes what the
    // service answers without installing it again.
    ServiziTelematico().DifettiDichiarazione = [&difetti](const TPrgConfCurrDich &) { return difetti; };
    // Records the request in place of opening a window, so the test can count the openings and see
    // which reason was chosen.
    ServiziQuadri().ApriDatoMancante = [&aperti](const TPrgConfCurrDich &, const TDatoMancante &d) { aperti << d; };
    ASSERT_TRUE(convalida(CfSocieta));
    EXPECT_FALSE(sessione.CambiaDichiarazioneVerificata(true));
    ASSERT_EQ(host.Mostrati.size(), 1);
    const QString testo = host.Testi().first();
    // Each fragment checks a different part of the text: the reason itself, the place for each of
    // the three kinds of window, and the closing sentence that announces which one opens.
    for (const QString &parte : {QStringLiteral("Manca il dato \"Natura giuridica\""), QStringLiteral("(\"Altri dati\" del dichiarante)"),
                                 QStringLiteral("(il frontespizio sul campo \"Codice fiscale del firmatario\")"),
                                 QStringLiteral("(il quadro RO parte 2 (soci) sul campo \"Quota di partecipazione\")"),
                                 QStringLiteral("Si apre \"Altri dati\" del dichiarante.")})
        EXPECT_TRUE(testo.contains(parte)) << parte.toStdString() << "\n" << testo.toStdString();
    // Three reasons are said but a single window opens, the one of the first reason in the list.
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti[0].Finestra, TFinestraDato::AltriDati);
    EXPECT_FALSE(IsDichiarazioneVerificata(CfSocieta));

    host.Mostrati.clear();
    difetti.clear();
    EXPECT_TRUE(sessione.CambiaDichiarazioneVerificata(true));
    EXPECT_TRUE(IsDichiarazioneVerificata(CfSocieta));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // The services are global and their lambdas refer to lists local to this test, so both are
    // reset before the lists are destroyed.
    ServiziTelematico() = {};
    ServiziQuadri() = {};
}

// The reasons that do not keep the declaration out: a rule whose form is in doubt is said and the
// declaration is verified; a check that could not be made (no window mends it) is said, opens
// nothing, and leaves the declaration unverified; a rule on typed data asks, a blocking reason
// before it is what the message says.
TEST_F(DbSessioneDichiarante, LaVerificaPesaOgniMotivo)
{
    const TDatoMancante avviso{TFinestraDato::Quadro, 0, QStringLiteral("RN008001"), {QStringLiteral("quadro RN, rigo 8: da verificare")},
                               22, QStringLiteral("RN"), TPesoDato::Avvisa};
    const TDatoMancante chiede{TFinestraDato::Quadro, 0, QStringLiteral("RN026002"), {QStringLiteral("quadro RN, rigo 26: digitato")},
                               22, QStringLiteral("RN"), TPesoDato::Chiede};
    const TDatoMancante mancato{TFinestraDato::Nessuna, 0, {}, {QStringLiteral("Il file telematico di prova non si è potuto scrivere.")}};
    // No weight is given, unlike the two above: the default weight is the one that keeps the
    // declaration out.
    const TDatoMancante blocca{TFinestraDato::Quadro, 0, QStringLiteral("RX012004"), {QStringLiteral("quadro RX, rigo 12: ferma il file")},
                               25, QStringLiteral("RX")};
    // Risposte holds the answers to queue, and is empty where no question is expected. Verificata
    // is both the expected result of the call and the expected stored flag, and Aperti is the
    // number of windows opened.
    const struct {
        const char *Nome;
        QList<TDatoMancante> Difetti;
        QList<int> Risposte;
        bool Verificata;
        QString Testo;
        int Aperti;
    } casi[] = {
        {"solo da verificare", {avviso}, {}, true, QStringLiteral("quadro RN, rigo 8: da verificare"), 0},
        {"controllo non fatto", {avviso, mancato}, {}, false, QStringLiteral("non si è potuto scrivere"), 0},
        {"digitato, si", {chiede, avviso}, {100}, true, QStringLiteral("quadro RN, rigo 26: digitato"), 0},
        {"digitato, no", {chiede}, {101}, false, QStringLiteral("Segnare comunque la dichiarazione come verificata?"), 1},
        {"bloccante prima del digitato", {chiede, blocca}, {}, false, QStringLiteral("Si apre il quadro RX."), 1},
    };
    QList<TDatoMancante> difetti, aperti;
    ServiziTelematico().DifettiDichiarazione = [&difetti](const TPrgConfCurrDich &) { return difetti; };
    ServiziQuadri().ApriDatoMancante = [&aperti](const TPrgConfCurrDich &, const TDatoMancante &d) { aperti << d; };
    ASSERT_TRUE(convalida(CfSocieta));
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        // Every case starts from an unverified declaration; otherwise the true left by the first
        // case would carry over into the second, which expects false.
        ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, false));
        host.Mostrati.clear();
        aperti.clear();
        difetti = caso.Difetti;
        for (int r : caso.Risposte)
            host.Rispondi(r);
        EXPECT_EQ(sessione.CambiaDichiarazioneVerificata(true), caso.Verificata);
        EXPECT_EQ(IsDichiarazioneVerificata(CfSocieta), caso.Verificata);
        // One message per case, even with two reasons: {chiede, avviso} gives a single question
        // and not a warning followed by a question.
        ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
        EXPECT_TRUE(host.Testi()[0].contains(caso.Testo)) << host.Testi()[0].toStdString();
        EXPECT_EQ(aperti.size(), caso.Aperti);
    }
    ServiziTelematico() = {};
    ServiziQuadri() = {};
}
