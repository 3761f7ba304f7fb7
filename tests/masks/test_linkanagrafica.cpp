// Fields linked to the central registry (the fixture IdRes 42): leaving a linked field copies the
// surname and name always and the other columns into empty fields, the take-over button copies all,
// an emptied field empties its destinations, a kind-8 field copies only by its button, a wrong kind
// is refused, the picker, a typed key reaching the database bound, and the save writing a partner's
// registry row (created when missing) and the declarant's own. Both backends.
#include "provamaskform.h"

#include "support/finestradbgridprova.h"

#include "masks/core/anagrafica/linkanagrafica.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/sqlbuilder.h"

#include <QDate>

namespace {

constexpr int IdResLink = 42;
const QString Socio = QStringLiteral("VRDGPP70A01H501S");


// Enters the field and leaves it for another, as the user does.
void lascia(TMaskForm &f, int IdMask)
{
    f.SetFocusCampo(GetMaskObj(IdMask, true));
    f.SetFocusCampo(GetMaskObj(IdMask == 407 ? 403 : 407, true));
}

} // namespace

class DbLinkAnagrafica : public TProvaMaskForm {
protected:
    void SetUp() override
    {
        TProvaMaskForm::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome, luogonasci, datanascit) values "
                                                          "(\"%2\", \"VERDI\", \"GIUSEPPE\", \"ROMA\", \"1970/01/01\")")
                                               .arg(tabella(0), Socio)));
        // the module links its fields when the mask is set up
        eventi.Azione = [this](quint32 Msg, int, int) {
            if (Msg == MSG_INIT_MASK_FORM && Collega)
                Collega();
        };
    }
    std::function<void()> Collega = [] {
        AssignIdMaskToAnagrUnica(401, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome"), QStringLiteral("luogonasci"),
                                       QStringLiteral("datanascit")},
                                 {403, 404, 405, 406});
        AssignIdMaskToAnagrUnica(402, {QStringLiteral("cogn_rag_s")}, {407});
        AssignIdMaskToAnagrUnica(15, {QStringLiteral("cogn_rag_s")}, {407});
    };
    QString registro(const QString &Codice, const QString &Colonna)
    {
        return SQLGetValoreCampo(tabella(0), QStringLiteral("key1"), Codice, Colonna, QString(), false).toString();
    }
};

// Mode 0 (leaving) keeps a filled municipality and overwrites surname and name; mode 1 (the
// take-over button) overwrites all; an emptied field empties its destinations, silently on leaving.
TEST_F(DbLinkAnagrafica, LasciareERiprendere)
{
    ASSERT_TRUE(apri(IdResLink, false, [&](TMaskForm &f) {
        const TMaskObj *codice = GetMaskObj(401, true);
        ASSERT_EQ(codice->EditButtons().size(), 2);
        EXPECT_EQ(codice->EditButtons()[0].Hint, QStringLiteral("Tabella anagrafica"));
        EXPECT_EQ(codice->EditButtons()[1].Hint, QStringLiteral("Forza ripresa da anagrafica"));
        ScriviCampo(403, QStringLiteral("ALTRO"));
        ScriviCampo(405, QStringLiteral("MILANO"));
        ScriviCampo(401, Socio);
        lascia(f, 401);
        EXPECT_EQ(TestoCampo(403), QStringLiteral("VERDI"));
        EXPECT_EQ(TestoCampo(404), QStringLiteral("GIUSEPPE"));
        EXPECT_EQ(TestoCampo(405), QStringLiteral("MILANO"));
        EXPECT_EQ(TestoCampo(406), QStringLiteral("01/01/1970"));
        GetMaskObj(401, true)->HandleOnEditButtonClick(1);
        EXPECT_EQ(TestoCampo(405), QStringLiteral("ROMA"));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

        ScriviCampo(401, QString());
        lascia(f, 401);
        for (int id : {403, 404, 405, 406})
            EXPECT_TRUE(TestoCampo(id).isEmpty()) << id;
        EXPECT_TRUE(host.Mostrati.isEmpty());
        ScriviCampo(403, QStringLiteral("ALTRO"));
        GetMaskObj(401, true)->HandleOnEditButtonClick(1);
        EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Codice fiscale/Partita I.V.A. non inserita")});
        EXPECT_TRUE(TestoCampo(403).isEmpty());
    }));
}

// A linked field of input kind 8 copies only through its button.
TEST_F(DbLinkAnagrafica, TipoOttoSoloColBottone)
{
    ASSERT_TRUE(apri(IdResLink, false, [&](TMaskForm &f) {
        ScriviCampo(407, QString());
        ScriviCampo(402, QStringLiteral("01234567897"));
        lascia(f, 402);
        EXPECT_TRUE(TestoCampo(407).isEmpty());
        GetMaskObj(402, true)->HandleOnEditButtonClick(1);
        EXPECT_EQ(TestoCampo(407), QStringLiteral("ROSSI & BIANCHI S.N.C."));
    }));
}

// A date field cannot be linked: the message names the valid kinds and the field gets no buttons;
// lists that do not match link nothing either.
TEST_F(DbLinkAnagrafica, TipoNonValidoRifiutato)
{
    Collega = [] {
        AssignIdMaskToAnagrUnica(406, {QStringLiteral("cogn_rag_s")}, {403});
        AssignIdMaskToAnagrUnica(401, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, {403});
    };
    ASSERT_TRUE(apri(IdResLink, false, [](TMaskForm &) {
        EXPECT_FALSE(GetMaskObj(406, true)->LinkAnagrUnica);
        EXPECT_TRUE(GetMaskObj(406, true)->EditButtons().isEmpty());
        EXPECT_FALSE(GetMaskObj(401, true)->LinkAnagrUnica);
    }));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(
        QStringLiteral("Funzione: AssignIdMaskToAnagrUnica\r\nTipo di input valido: [TIPO_INPUT_STRINGA, TIPO_INPUT_STRING_NUMERICA]\r\n"
                       "Nome campo: data")))
        << host.Mostrati[0].Contenuto.toStdString();
    EXPECT_TRUE(host.Mostrati[1].Contenuto.contains(QStringLiteral("Numero NomeCampiAnagrUnica <> IdMaskDest")));
}

// The picker button puts the chosen registry code into the field; a typed key with quotes reaches
// the database as a bound value and simply finds no card.
TEST_F(DbLinkAnagrafica, ElencoEChiaveDigitata)
{
    ASSERT_TRUE(apri(IdResLink, false, [&](TMaskForm &f) {
        TFinestraDBGridProva griglia;
        GetMaskObj(401, true)->HandleOnEditButtonClick(0);
        EXPECT_EQ(griglia.Aperture, 1);
        EXPECT_TRUE(griglia.Caption.contains(QStringLiteral("Anagrafica centrale")));
        EXPECT_FALSE(TestoCampo(401).isEmpty());
        EXPECT_TRUE(registro(TestoCampo(401), QStringLiteral("key1")) == TestoCampo(401));

        ScriviCampo(403, QStringLiteral("RESTA"));
        ScriviCampo(401, QStringLiteral("X' OR '1'='1"));
        lascia(f, 401);
        EXPECT_EQ(TestoCampo(403), QStringLiteral("RESTA"));
    }));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A card made from the picker ("Nuova" gives the code of the card saved last, which the registry
// mask may have followed with others) takes the place of a different code in the field only when
// the user says so, asked with both codes; an empty field or the same code takes it without a
// word, and a row the user chooses replaces the code as before.
TEST_F(DbLinkAnagrafica, LaSchedaNuovaSostituisceIlCodiceSoloSeSiRisponde)
{
    const QString nuovo = QStringLiteral("BNCLRA75C45F205A");
    const struct {
        const char *Nome;
        QString Prima;
        bool Nuova;         // the picker returns a card made with "Nuova" (else the row of Socio, chosen)
        int Risposta;       // 0: no question expected
        QString Dopo;
    } casi[] = {
        {"altro codice, no", Socio, true, 101, Socio},
        {"altro codice, si", Socio, true, 100, nuovo},
        {"campo vuoto", QString(), true, 0, nuovo},
        {"stesso codice", nuovo.toLower(), true, 0, nuovo},
        {"riga scelta", nuovo, false, 0, Socio},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        host.Mostrati.clear();
        ASSERT_TRUE(apri(IdResLink, false, [&](TMaskForm &) {
            TFinestraDBGridProva griglia([&](TDBGridForm &form) {
                if (caso.Nuova)
                    form.NuovoCodiceFiscale = nuovo;
                else
                    // the search by the code's column leaves Socio's row alone
                    for (const QString &colonna : form.CaptionColonne()) {
                        form.ElaboraRicerca(colonna, Socio);
                        if (form.RigheVisibili().size() == 1)
                            break;
                    }
            });
            ScriviCampo(401, caso.Prima);
            if (caso.Risposta)
                host.Rispondi(caso.Risposta);
            GetMaskObj(401, true)->HandleOnEditButtonClick(0);
            EXPECT_EQ(griglia.Aperture, 1);
            EXPECT_EQ(TestoCampo(401), caso.Dopo);
        }));
        if (caso.Risposta) {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Sostituire %1 con %2?").arg(caso.Prima, nuovo)))
                << host.Testi()[0].toStdString();
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        }
    }
}

// The save writes the partner's card (created when missing, the date as a date) and the declarant's
// own, which the selection box's link read at load.
TEST_F(DbLinkAnagrafica, SalvataggioScriveLAnagrafica)
{
    const QString nuovo = QStringLiteral("BNCLCU85M41F205T");
    ASSERT_TRUE(apri(IdResLink, false, [&](TMaskForm &f) {
        EXPECT_EQ(TestoCampo(407), QStringLiteral("ROSSI"));
        ScriviCampo(407, QStringLiteral("ROSSI E FIGLI"));
        ScriviCampo(401, nuovo);
        ScriviCampo(403, QStringLiteral("BIANCHI"));
        ScriviCampo(404, QStringLiteral("LUCIA"));
        ScriviCampo(405, QStringLiteral("MILANO"));
        ScriviCampo(406, QStringLiteral("01/08/1985"));
        EXPECT_TRUE(f.Salva(false));
    }));
    EXPECT_EQ(registro(nuovo, QStringLiteral("cogn_rag_s")), QStringLiteral("BIANCHI"));
    EXPECT_EQ(registro(nuovo, QStringLiteral("nome")), QStringLiteral("LUCIA"));
    EXPECT_EQ(registro(nuovo, QStringLiteral("luogonasci")), QStringLiteral("MILANO"));
    const QVariant data = SQLGetValoreCampo(tabella(0), QStringLiteral("key1"), nuovo, QStringLiteral("datanascit"), QVariant(), false);
    EXPECT_EQ(data.typeId() == QMetaType::QDate ? data.toDate() : QDate::fromString(data.toString(), QStringLiteral("dd/MM/yyyy")),
              QDate(1985, 8, 1))
        << data.toString().toStdString();
    // stored as a date: the database orders and compares it as one
    EXPECT_EQ(EseguiSQLCount(tabella(0), QStringLiteral("*"), SQLCondizioneData(QStringLiteral("datanascit"), 5, QStringLiteral("01/01/1985")))
                  .toInt(),
              1);
    EXPECT_EQ(registro(Dichiarante, QStringLiteral("cogn_rag_s")), QStringLiteral("ROSSI E FIGLI"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Two linked fields holding the same code write that card in the order of the fields, whatever the
// order the module linked them in: the later field's surname is the one kept.
TEST_F(DbLinkAnagrafica, StessoCodiceInDueCampiVinceIlSuccessivo)
{
    Collega = [] {
        AssignIdMaskToAnagrUnica(402, {QStringLiteral("cogn_rag_s")}, {407});
        AssignIdMaskToAnagrUnica(401, {QStringLiteral("cogn_rag_s")}, {403});
    };
    const QString societa = QStringLiteral("01234567897");
    ASSERT_TRUE(apri(IdResLink, false, [&](TMaskForm &f) {
        ScriviCampo(401, societa);
        ScriviCampo(402, societa);
        ScriviCampo(403, QStringLiteral("DAL PRIMO"));
        ScriviCampo(407, QStringLiteral("DAL SECONDO"));
        EXPECT_TRUE(f.Salva(false));
    }));
    EXPECT_EQ(registro(societa, QStringLiteral("cogn_rag_s")), QStringLiteral("DAL SECONDO"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
