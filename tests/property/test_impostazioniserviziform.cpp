// The window of the online services' settings over a stand-in of the keyring: secrets never come
// back into it, "Salva" writes what was typed (and says what the keyring refused), "Prova" asks
// the stand-in server on loopback with the values typed and saves nothing.

#include "provaservizi.h"

#include "property/core/servizi/impostazioniservizimodello.h"
#include "property/ui/impostazioniserviziform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A keyring that refuses to write some keys.
class TImpostazioniRifiutate : public TImpostazioniInMemoria {
public:
    bool Scrivi(const QString &Chiave, const QString &Valore) override
    {
        // The order of the operands matters: for a key in Rifiutate the test stops before the base
        // class is called, so the stored value stays as it was and the caller gets false. Other
        // keys get whatever the in-memory store answers.
        return !Rifiutate.contains(Chiave) && TImpostazioniInMemoria::Scrivi(Chiave, Valore);
    }
    // Holds keys, not values, matched exactly. While it is empty the class behaves like its base.
    QSet<QString> Rifiutate;
};

// The store, the server and the message recorder come from the base fixture. A test first sets
// replies and stored values, then builds a model and a window over it, presses a button, and
// finally reads the store, the server's requests or the recorded messages.
class ImpostazioniServizi : public TProvaServizi {
protected:
    void SetUp() override
    {
        using namespace impostazioni;
        impostazioni->Valori.insert(RintraccioIndirizzo, server.Url(QStringLiteral("/WebService/Prepagato.asmx")));
        impostazioni->Valori.insert(RintraccioNamespace, NsRintraccioProva);
        impostazioni->Valori.insert(RintraccioChiaveRicerca, QStringLiteral("chiave-ricerca-1234"));
        impostazioni->Valori.insert(RintraccioChiaveConteggio, QStringLiteral("chiave-conteggio-99"));
        impostazioni->Valori.insert(RintraccioIndirizzoCrediti, server.Url(QStringLiteral("/doc/crediti.xml")));
        // This must stay equal to the piva in the credits document published below, which is the
        // client whose credit is looked up.
        impostazioni->Valori.insert(RintraccioIdentitaCliente, QStringLiteral("01234567890"));
        // These are default replies; a test that needs another one calls Rispondi again for the
        // same operation before pressing the button.
        server.Rispondi(QStringLiteral("checkConnection"), QStringLiteral("true"));
        server.Rispondi(QStringLiteral("checkVersion"), QStringLiteral("true"));
        server.Rispondi(QStringLiteral("getTimeStamp"), QStringLiteral("20250301102030"));
        server.Rispondi(QStringLiteral("ConteggioRintraccioImmobiliTrevano"),
                        QStringLiteral("<R><Result><Code>0</Code></Result><Dati><Conteggio>2</Conteggio></Dati></R>"));
        // The numero 5 here and the Conteggio 2 above are the two figures of the message expected
        // later, "Ricerche acquistate: 5, usate: 2.".
        server.Pubblica("/doc/crediti.xml", "<clienti><cliente><piva>01234567890</piva><numero>5</numero></cliente></clienti>");
    }
    // Works only for keys shown in a line edit; for a choice such as RintraccioVersioneSoap the
    // cast gives null. A function that returns a value cannot use the ASSERT macros, so a null is
    // recorded as a failure and still returned.
    QLineEdit *riga(const TImpostazioniServiziForm &f, const QString &chiave) const
    {
        auto *r = qobject_cast<QLineEdit *>(f.Campo(chiave));
        EXPECT_NE(r, nullptr) << chiave.toStdString();
        return r;
    }
    // Takes the values from the store by the Segreta flag of each entry, so a new secret setting
    // of these two services is covered without a change here. Unset secrets are skipped: an empty
    // string is contained in every text and would make the search in the window fail.
    QStringList segreti() const
    {
        QStringList s;
        for (TServizioOnline servizio : {TServizioOnline::AliquoteImu, TServizioOnline::RintraccioImmobili})
            for (const TVoceImpostazione &v : VociImpostazioni(servizio))
                if (v.Segreta && impostazioni->Valori.contains(v.Chiave))
                    s << impostazioni->Valori.value(v.Chiave);
        return s;
    }
};

TEST_F(ImpostazioniServizi, IlSegretoSalvatoNonTornaMaiNellaFinestra)
{
    using namespace impostazioni;
    TImpostazioniServiziModello modello;
    TImpostazioniServiziForm finestra(modello);
    // Without this count an empty list would let the search below pass having compared nothing.
    ASSERT_EQ(segreti().size(), 3);
    // every text the window holds, in any widget
    QStringList testi;
    // text() gives the real content even when the echo mode hides it, so a secret loaded into a
    // masked field is found too; displayText() alone would show only the mask.
    for (const QLineEdit *e : finestra.findChildren<QLineEdit *>())
        testi << e->text() << e->placeholderText() << e->displayText();
    for (const QLabel *l : finestra.findChildren<QLabel *>())
        testi << l->text();
    for (const QComboBox *c : finestra.findChildren<QComboBox *>())
        testi << c->currentText();
    for (const QString &segreto : segreti())
        EXPECT_FALSE(testi.join(u'|').contains(segreto)) << segreto.toStdString();

    // The hint serves twice: it is the expected placeholder, and its beginning "salvata" decides
    // what SegretoSalvato must answer. For a plain setting it is empty, so the answer must be
    // false although a value is stored.
    const struct {
        QString chiave;
        bool segreta;
        QString mostrato, suggerimento;
    } casi[] = {
        {AliquoteUtente, false, QStringLiteral("utente.prova"), {}},
        {AliquotePassword, true, {}, QStringLiteral("salvata: lasciare vuoto per mantenerla")},
        {RintraccioChiaveRicerca, true, {}, QStringLiteral("salvata: lasciare vuoto per mantenerla")},
        {RintraccioChiaveClienteCodice, true, {}, QStringLiteral("non impostata")},
        {RintraccioIdentitaCliente, false, QStringLiteral("01234567890"), {}},
    };
    for (const auto &c : casi) {
        QLineEdit *e = riga(finestra, c.chiave);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), c.mostrato) << c.chiave.toStdString();
        EXPECT_EQ(e->echoMode() == QLineEdit::Password, c.segreta) << c.chiave.toStdString();
        EXPECT_EQ(e->placeholderText(), c.suggerimento) << c.chiave.toStdString();
        EXPECT_EQ(modello.SegretoSalvato(c.chiave), c.suggerimento.startsWith(QStringLiteral("salvata"))) << c.chiave.toStdString();
    }
    // an unset choice shows its first option
    EXPECT_EQ(qobject_cast<QComboBox *>(finestra.Campo(RintraccioVersioneSoap))->currentText(), QStringLiteral("1.2"));
    // Loading the values and showing a default for an unset choice must not count as a change, or
    // closing an untouched window would ask about saving.
    EXPECT_FALSE(modello.Modificato());
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(u'|').toStdString();
}

TEST_F(ImpostazioniServizi, SalvaScriveCioCheEStatoDigitato)
{
    using namespace impostazioni;
    const QString nuovoIndirizzo = server.Url(QStringLiteral("/Nuovo.asmx"));
    {
        // The block ends the window and then the model before the store is read, so the checks
        // after it see what was really written and not what the model still holds.
        TImpostazioniServiziModello modello;
        TImpostazioniServiziForm finestra(modello);
        // keyClicks adds to the text already there, so a field loaded with a value is cleared
        // first. The secret below needs no clearing because its field starts empty.
        riga(finestra, AliquoteIndirizzo)->clear();
        QTest::keyClicks(riga(finestra, AliquoteIndirizzo), nuovoIndirizzo);
        QTest::keyClicks(riga(finestra, RintraccioChiaveConteggio), QStringLiteral("nuova-chiave"));
        qobject_cast<QComboBox *>(finestra.Campo(RintraccioVersioneSoap))->setCurrentText(QStringLiteral("1.1"));
        EXPECT_TRUE(modello.Modificato());
        // leaving with changes asks first; "No" stays
        messaggi.Rispondi(101);  // "No"
        // After "No" the same window goes on with the typed values, which is why the save that
        // follows can still write them.
        finestra.BottoneAnnulla->click();
        ASSERT_EQ(messaggi.Mostrati.size(), 1);
        EXPECT_TRUE(messaggi.Testi().first().contains(QStringLiteral("non sono state salvate")));
        finestra.BottoneSalva->click();
        EXPECT_EQ(finestra.result(), QDialog::Accepted);
    }
    EXPECT_EQ(impostazioni->Valori.value(AliquoteIndirizzo), nuovoIndirizzo);
    EXPECT_EQ(impostazioni->Valori.value(RintraccioChiaveConteggio), QStringLiteral("nuova-chiave"));
    EXPECT_EQ(impostazioni->Valori.value(RintraccioVersioneSoap), QStringLiteral("1.1"));
    // what was not typed is as it was: an empty secret keeps the stored one
    EXPECT_EQ(impostazioni->Valori.value(AliquotePassword), QStringLiteral("segreta123"));
    EXPECT_EQ(impostazioni->Valori.value(RintraccioChiaveRicerca), QStringLiteral("chiave-ricerca-1234"));
    // A secret never set and left empty must not appear in the store as an empty entry.
    EXPECT_FALSE(impostazioni->Valori.contains(RintraccioChiaveClienteCodice));
    // The one message is still the question asked by the cancel button: a successful save shows
    // none.
    EXPECT_EQ(messaggi.Mostrati.size(), 1);
}

TEST_F(ImpostazioniServizi, UnaScritturaRifiutataLoDiceETieneIlValore)
{
    using namespace impostazioni;
    auto rifiutate = std::make_shared<TImpostazioniRifiutate>();
    // The values are copied, so this test's writes land in the new store and the fixture's own
    // stays unchanged; the checks below therefore read rifiutate.
    rifiutate->Valori = impostazioni->Valori;
    rifiutate->Rifiutate = {AliquotePassword};
    // The store is replaced before the model is built, so that the model works on the one that
    // refuses.
    ImpostaArchivioImpostazioniServizi(rifiutate);
    TImpostazioniServiziModello modello;
    TImpostazioniServiziForm finestra(modello);
    QTest::keyClicks(riga(finestra, AliquotePassword), QStringLiteral("altra-password"));
    // Typed without clearing, so the suffix joins the loaded user: "utente.prova" becomes
    // "utente.prova.2".
    QTest::keyClicks(riga(finestra, AliquoteUtente), QStringLiteral(".2"));
    finestra.BottoneSalva->click();
    EXPECT_NE(finestra.result(), QDialog::Accepted);
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    // The message names the setting by service and label, the details by its key; the typed secret
    // must not be in the message text.
    EXPECT_TRUE(messaggi.Testi().first().contains(QStringLiteral("Aliquote IMU: Password")));
    EXPECT_FALSE(messaggi.Testi().first().contains(QStringLiteral("altra-password")));
    EXPECT_TRUE(messaggi.Dettagli().first().contains(AliquotePassword));
    // the other one is written, the refused one stays typed and unsaved
    EXPECT_EQ(rifiutate->Valori.value(AliquoteUtente), QStringLiteral("utente.prova.2"));
    EXPECT_EQ(rifiutate->Valori.value(AliquotePassword), QStringLiteral("segreta123"));
    // Saving is not all or nothing: the user is stored while the password stays pending, so the
    // model still counts as modified.
    EXPECT_TRUE(modello.Modificato());
    EXPECT_EQ(modello.Valore(AliquotePassword), QStringLiteral("altra-password"));
}

TEST_F(ImpostazioniServizi, ProvaDelleAliquoteSulServerDiProva)
{
    using namespace impostazioni;
    const struct {
        const char *caso;
        // Two kinds of failure are covered: an error that arrives as an ordinary reply,
        // recognisable only by its text, and a fault, given as the second member with the reply
        // left empty.
        TRispostaSoapScriptata risposta;
        bool riuscita;
        QString testo;
    } casi[] = {
        {"risposta", {QStringLiteral("<estratto/>")}, true, QStringLiteral("riuscita")},
        {"errore del servizio", {QStringLiteral("ERRORE: utente non abilitato")}, false, QStringLiteral("utente non abilitato")},
        {"fault", {{}, QStringLiteral("Server non disponibile")}, false, QStringLiteral("non riuscita")},
    };
    for (const auto &c : casi) {
        // Server and recorder outlive each turn of the loop, so both are emptied to let the counts
        // below be exactly one per case.
        server.Richieste.clear();
        messaggi.Mostrati.clear();
        server.Rispondi(QStringLiteral("EstrattoXmlAliquoteImu"), c.risposta);
        TImpostazioniServiziModello modello;
        TImpostazioniServiziForm finestra(modello);
        // a user typed and not saved is the one asked
        riga(finestra, AliquoteUtente)->clear();
        QTest::keyClicks(riga(finestra, AliquoteUtente), QStringLiteral("altro.utente"));
        finestra.BottoneProva(TServizioOnline::AliquoteImu)->click();
        ASSERT_EQ(server.Richieste.size(), 1) << c.caso;
        const auto &p = server.Richieste.first().Parametri;
        ASSERT_GE(p.size(), 5) << c.caso;
        EXPECT_EQ(p[0].second, QStringLiteral("altro.utente")) << c.caso;
        // The password field was left empty, so the trial sends the stored secret together with
        // the user just typed.
        EXPECT_EQ(p[1].second, QStringLiteral("segreta123")) << c.caso;
        EXPECT_EQ(p[4].second.size(), 4) << c.caso;  // one municipality
        ASSERT_EQ(messaggi.Mostrati.size(), 1) << c.caso << messaggi.Testi().join(u'|').toStdString();
        // Comparing the icon test with the expected outcome checks both ways: the information icon
        // must appear on success and must not appear on failure.
        EXPECT_EQ(messaggi.Mostrati.first().Icona == TIconaDialogo::Informazione, c.riuscita) << c.caso;
        EXPECT_TRUE(messaggi.Testi().first().contains(c.testo)) << c.caso << messaggi.Testi().first().toStdString();
        EXPECT_FALSE(messaggi.Testi().join(u'|').contains(QStringLiteral("segreta123"))) << c.caso;
        // nothing saved by a trial
        EXPECT_EQ(impostazioni->Valori.value(AliquoteUtente), QStringLiteral("utente.prova")) << c.caso;
    }
}

TEST_F(ImpostazioniServizi, ProvaDelRintraccioSulServerDiProva)
{
    using namespace impostazioni;
    const struct {
        const char *caso;
        QString connessione;
        QStringList operazioni;
        bool riuscita;
        QString testo;
    } casi[] = {
        {"credito", QStringLiteral("true"),
         {"checkConnection", "checkVersion", "getTimeStamp", "ConteggioRintraccioImmobiliTrevano"}, true,
         QStringLiteral("Ricerche acquistate: 5, usate: 2.")},
        {"connessione negata", QStringLiteral("false"), {"checkConnection"}, false,
         QStringLiteral("non conferma la connessione")},
    };
    for (const auto &c : casi) {
        server.Richieste.clear();
        messaggi.Mostrati.clear();
        // Set again in each case, replacing the fixture's reply; the other operations keep theirs.
        server.Rispondi(QStringLiteral("checkConnection"), c.connessione);
        TImpostazioniServiziModello modello;
        TImpostazioniServiziForm finestra(modello);
        finestra.BottoneProva(TServizioOnline::RintraccioImmobili)->click();
        QStringList operazioni;
        // Requests without an operation name are left out, so the comparison covers the named
        // service calls and their order. With the connection denied the list must end after
        // checkConnection.
        for (const auto &r : server.Richieste)
            if (!r.Operazione.isEmpty())
                operazioni << r.Operazione;
        EXPECT_EQ(operazioni, c.operazioni) << c.caso;
        ASSERT_EQ(messaggi.Mostrati.size(), 1) << c.caso << messaggi.Testi().join(u'|').toStdString();
        EXPECT_EQ(messaggi.Mostrati.first().Icona == TIconaDialogo::Informazione, c.riuscita) << c.caso;
        EXPECT_TRUE(messaggi.Testi().first().contains(c.testo)) << c.caso << messaggi.Testi().first().toStdString();
    }
}

TEST_F(ImpostazioniServizi, SenzaUnImpostazioneLaProvaDiceDoveSiImposta)
{
    using namespace impostazioni;
    TImpostazioniServiziModello modello;
    TImpostazioniServiziForm finestra(modello);
    // The address is still in the store, but the field is cleared and given a single space: blank
    // text counts as missing, and the stored address is not used in its place, unlike an empty
    // secret.
    riga(finestra, RintraccioIndirizzo)->clear();
    QTest::keyClicks(riga(finestra, RintraccioIndirizzo), QStringLiteral(" "));
    finestra.BottoneProva(TServizioOnline::RintraccioImmobili)->click();
    // The missing setting is found before anything is sent.
    EXPECT_TRUE(server.Richieste.isEmpty());
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_TRUE(messaggi.Testi().first().contains(QStringLiteral("- Indirizzo del servizio")));
    EXPECT_TRUE(messaggi.Testi().first().contains(QStringLiteral("\"Strumenti\" > \"Servizi\"")));
}

} // namespace
