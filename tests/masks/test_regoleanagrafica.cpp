// The rules of the registry masks on both backends: the CAP against its municipality, the
// municipal surcharge rates, the postal zone, the addresses composed, the checks before saving a
// card (tax code, person or company), the birth data from the tax code, the region of the other
// data and the other data's own list of subjects.
#include "provacomandi.h"

#include "support/finestradbgridprova.h"

#include "masks/core/anagrafica/finestreanagrafica.h"
#include "masks/core/anagrafica/mascheraanagrafica.h"
#include "masks/core/anagrafica/regoleanagrafica.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

class DbRegoleAnagrafica : public TProvaMaskForm {
protected:
    void SetUp() override
    {
        TProvaMaskForm::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // municipalities with their CAP, region and postal zone; Torino's CAP is not known
        ASSERT_TRUE(sql("alter table tbgen_cfdati15 add column cocre varchar(2)"));
        ASSERT_TRUE(sql("alter table tbgen_cfdati15 add column zonepostal varchar(1)"));
        ASSERT_TRUE(sql("update tbgen_cfdati15 set cap = \"00118\", cocre = \"08\", zonepostal = \"X\" where key1 = \"H501\""));
        for (const char *riga : {"\"F205\", \"MI\", \"20121\", \"MILANO\", \"10\", \"\"", "\"A001\", \"PD\", \"35031\", \"ABANO TERME\", \"21\", \"\"",
                                 "\"A002\", \"PD\", \"35031\", \"ALTRO\", \"21\", \"\"", "\"L219\", \"TO\", \"\", \"TORINO\", \"13\", \"\""})
            ASSERT_TRUE(sql(QStringLiteral("insert into tbgen_cfdati15 (key1, prov, cap, comune, cocre, zonepostal) values (%1)")
                                .arg(QLatin1String(riga))));
        host.Mostrati.clear();
    }
    static bool sql(const QString &Testo) { return TArchivioMaschere::sql(Testo); }
    static bool sql(const char *Testo) { return sql(QString::fromUtf8(Testo)); }
    // The registry card (0 or 99) or its other data (500, 98) of Codice, the script while it is shown.
    bool apriRegistro(int IdRes, const QString &Codice, const TCopione &Copione)
    {
        PrgConf.CurrDich.CodFiscEsteso = PrgConf.CurrDich.CodFiscReale = Codice;
        TModale modale(false, Copione);
        const bool altri = IdRes == 500 || IdRes == 98;
        return CreateMaskForm(PrgConf.CurrDich, IdRes, {}, QStringLiteral("13.11.5"), altri ? NuovoHandleEventAnagraficaAltro() : NuovoHandleEventAnagrafica(),
                              {}, 0, true, false, IdRes == 500 ? Codice : QString(), false, 0);
    }
};

// Leaving a CAP field, one case per row: what the mask held, the answer to a question, what it
// holds after, and the message.
TEST_F(DbRegoleAnagrafica, VerificaCapComune)
{
    struct Caso {
        QString Cap, Comune, Provincia;
        bool MultiCap;
        int Risposta;  // -1: no question expected
        QString ComuneDopo, ProvinciaDopo, Messaggio;
        int Elenchi = 0;
    };
    const QList<Caso> casi = {
        {"20121", "", "", false, -1, "MILANO", "MI", ""},
        {"20121", "ROMA", "RM", false, 0, "MILANO", "MI", "Esiste una differenza tra i comuni..."},
        {"20121", "ROMA", "RM", false, 1, "ROMA", "RM", "Esiste una differenza tra i comuni..."},
        // a CAP of several municipalities: the picker when the mask holds none, nothing otherwise
        {"35031", "", "", false, -1, "ABANO TERME", "PD", "", 1},
        {"35031", "ALTRO", "PD", false, -1, "ALTRO", "PD", ""},
        // an unknown CAP: wrong where the municipality's CAP is known and it has only one
        {"99999", "MILANO", "MI", false, -1, "MILANO", "MI", "CAP errato e/o inesistente"},
        {"99999", "ROMA", "RM", true, -1, "ROMA", "RM", ""},
        {"99999", "TORINO", "TO", false, -1, "TORINO", "TO", ""},
        {"", "TORINO", "TO", false, -1, "TORINO", "TO", ""},
    };
    ASSERT_TRUE(apriRegistro(0, Dichiarante, [&](TMaskForm &) {
        for (const Caso &c : casi) {
            SCOPED_TRACE(c.Cap.toStdString() + " " + c.Comune.toStdString());
            host.Mostrati.clear();
            if (c.Risposta >= 0)
                host.Rispondi(BottoneDomanda(c.Risposta));
            TFinestraDBGridProva griglia;
            ScriviCampo(IdAUCapResidenza, c.Cap);
            ScriviCampo(IdAUComuneResidenza, c.Comune);
            ScriviCampo(IdAUProvResidenza, c.Provincia);
            VerificaCapComune(IdAUCapResidenza, IdAUComuneResidenza, IdAUProvResidenza, c.MultiCap);
            EXPECT_EQ(TestoCampo(IdAUComuneResidenza), c.ComuneDopo);
            EXPECT_EQ(TestoCampo(IdAUProvResidenza), c.ProvinciaDopo);
            const QString mostrato = host.Testi().join(u'|');
            if (c.Messaggio.isEmpty())
                EXPECT_TRUE(mostrato.isEmpty()) << mostrato.toStdString();
            else
                EXPECT_TRUE(mostrato.startsWith(c.Messaggio)) << mostrato.toStdString();
            EXPECT_EQ(griglia.Aperture, c.Elenchi);
            if (c.Elenchi)
                EXPECT_TRUE(griglia.Caption.contains(QStringLiteral("Comuni con lo stesso CAP")));
        }
    }));
}

// The rate of the advance comes from deliberations published before 21 December of the tax year,
// else from the balance's table; the balance's rate only from its own table.
TEST_F(DbRegoleAnagrafica, PercentualeAddizionale)
{
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1, comune, data_pubbl, aliquota) values (\"F205\", \"MILANO\", \"" EDIZIONE_ANNO_PRECEDENTE "/12/01\", 0.8)")
                        .arg(TabellaAddizionaliAcconto)));
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1, comune, data_pubbl, aliquota) values (\"L219\", \"TORINO\", \"" EDIZIONE_ANNO_PRECEDENTE "/12/22\", 0.9)")
                        .arg(TabellaAddizionaliAcconto)));
    for (const char *riga : {"\"F205\", 0.7", "\"L219\", 0.6", "\"A001\", 0.5"})
        ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1, aliquota) values (%2)").arg(TabellaAddizionaliSaldo, QLatin1String(riga))));
    struct Caso {
        QString Codice;
        bool SoloPrecedente;
        const char16_t *Aliquota;
    };
    for (const Caso &c : QList<Caso>{{"F205", false, u"0.8"}, {"F205", true, u"0.7"}, {"L219", false, u"0.6"}, {"A001", false, u"0.5"},
                                     {"Z999", false, u"0"}, {"", false, u"0"}}) {
        SCOPED_TRACE(c.Codice.toStdString());
        EXPECT_EQ(GetPercentualeAddizionale(c.Codice, c.SoloPrecedente), *TDecimale::LeggiTesto(c.Aliquota));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // on the other data: 319 follows 318 when it is filled, 316 otherwise
    ASSERT_TRUE(apriRegistro(500, Dichiarante, [](TMaskForm &) {
        ScriviCampo(IdAUComuneSaldo, QStringLiteral("F205"));
        AggiornaPercentualiAddizionali();
        EXPECT_EQ(GetMaskObjAsDecimale(IdAUAliquotaSaldo, true), *TDecimale::LeggiTesto(u"0.7"));
        EXPECT_EQ(GetMaskObjAsDecimale(IdAUAliquotaAcconto, true), *TDecimale::LeggiTesto(u"0.8"));
        ScriviCampo(IdAUComuneAcconto, QStringLiteral("A001"));
        AggiornaPercentualiAddizionali();
        EXPECT_EQ(GetMaskObjAsDecimale(IdAUAliquotaAcconto, true), *TDecimale::LeggiTesto(u"0.5"));
    }));

    // without the advance's table: the warning, and no rate
    ASSERT_TRUE(EliminaTabella(TabellaAddizionaliAcconto));
    EXPECT_EQ(GetPercentualeAddizionale(QStringLiteral("F205"), true), TDecimale());
    EXPECT_TRUE(host.Testi().join(u'|').startsWith(QStringLiteral("Tabella addizionali non trovata")));
}

TEST_F(DbRegoleAnagrafica, ZonaPostale)
{
    EXPECT_TRUE(Get_Zona_Postale(QStringLiteral("H501")));
    EXPECT_FALSE(Get_Zona_Postale(QStringLiteral("F205")));
    EXPECT_FALSE(Get_Zona_Postale(QString()));
    // the registry card shows it beside the municipality code once taken over
    ASSERT_TRUE(sql(QStringLiteral("update %1 set codcom = \"H501\", codcom_df = \"F205\" where key1 = \"%2\"").arg(tabella(0), Dichiarante)));
    ASSERT_TRUE(apriRegistro(0, Dichiarante, [](TMaskForm &f) {
        ASSERT_EQ(f.EtichetteSezione().size(), 2u);
        EXPECT_EQ(f.EtichetteSezione()[0].Caption, QStringLiteral("Comune multi cap"));
        EXPECT_TRUE(f.EtichetteSezione()[1].Caption.isEmpty());
    }));
    // a municipalities' table without the column knows no postal zones
    ASSERT_TRUE(EliminaTabella(QStringLiteral("tbgen_cfdati15")));
    ASSERT_TRUE(sql("create table tbgen_cfdati15 (key1 varchar(4), prov varchar(2), cap varchar(5), comune varchar(60))"));
    EXPECT_FALSE(Get_Zona_Postale(QStringLiteral("H501")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The calculation composes the street of the first and second address into the person's or the
// company's address and empties the fields of the other kind of subject; the page of the seat and
// tax domicile shows only on a company's card.
TEST_F(DbRegoleAnagrafica, IndirizziComposti)
{
    ASSERT_TRUE(apriRegistro(0, Dichiarante, [](TMaskForm &f) {
        ScriviCampo(IdAUTipoVia, QStringLiteral("VIA"));
        ScriviCampo(IdAUVia, QStringLiteral("APPIA"));
        ScriviCampo(IdAUCivico, QStringLiteral("5"));
        ScriviCampo(IdAUCapSede, QStringLiteral("00100"));
        f.DoHandleEvent(MSG_CALCOLO);
        EXPECT_FALSE(SezioniVisibili({4}));
        EXPECT_EQ(TestoCampo(IdAUIndResidenza), QStringLiteral("VIA APPIA 5"));
        EXPECT_TRUE(TestoCampo(IdAUIndSede).isEmpty());
        EXPECT_TRUE(TestoCampo(IdAUCapSede).isEmpty());
        // a company: the legal seat, and no birth data or residence
        ScriviCampo(IdAUNome, QString());
        ScriviCampo(IdAUDataNascita, QStringLiteral("01/01/1980"));
        ScriviCampo(IdAUCapResidenza, QStringLiteral("00100"));
        ScriviCampo(IdAUTipoVia2, QStringLiteral("CORSO"));
        ScriviCampo(IdAUVia2, QStringLiteral("ITALIA"));
        ScriviCampo(IdAUCivico2, QStringLiteral("2"));
        f.DoHandleEvent(MSG_CALCOLO);
        EXPECT_EQ(TestoCampo(IdAUIndSede), QStringLiteral("VIA APPIA 5"));
        EXPECT_EQ(TestoCampo(IdAUIndDomicilio), QStringLiteral("CORSO ITALIA 2"));
        EXPECT_TRUE(TestoCampo(IdAUIndResidenza).isEmpty());
        EXPECT_TRUE(TestoCampo(IdAUDataNascita).isEmpty());
        EXPECT_TRUE(TestoCampo(IdAUCapResidenza).isEmpty());
        EXPECT_TRUE(SezioniVisibili({4}));
        // a name typed makes it a person's card again as soon as the name is left
        ScriviCampo(IdAUNome, QStringLiteral("MARIO"));
        f.DoHandleEvent(MSG_ON_EXIT, IdAUNome);
        EXPECT_FALSE(SezioniVisibili({4}));
        ScriviCampo(IdAUNome, QString());
        f.DoHandleEvent(MSG_ON_EXIT, IdAUNome);
        EXPECT_TRUE(SezioniVisibili({4}));
        // a company's residence is read-only when entered
        EXPECT_EQ(f.DoHandleEvent(MSG_ON_ENTER, IdAUCapResidenza), 1);
        EXPECT_EQ(f.DoHandleEvent(MSG_ON_ENTER, IdAUCapSede), 0);
    }));
}

// Saving a card, one case per row: the code, surname and name, whether the row is written and the
// message. A wrong tax code or a code of the other kind of subject refuses the save.
TEST_F(DbRegoleAnagrafica, ControlloPrimaDelSalvataggio)
{
    struct Caso {
        QString Codice, Cognome, Nome;
        bool Salvato;
        QString Messaggio;
    };
    const QList<Caso> casi = {
        {"BNCLCU85M41F205T", "BIANCHI", "LUCIA", true, ""},
        {"BNCLCU85M41F205X", "BIANCHI", "LUCIA", false, "codice fiscale"},
        {"VRDGPP70A01H501S", "BIANCHI", "LUCIA", false, "cognome"},
        {"12345678903", "VERDI E C. S.A.S.", "", true, ""},
        {"12345678903", "VERDI", "GIUSEPPE", false, "è di una società"},
        {"BNCLCU85M41F205T", "BIANCHI", "", false, "è di una persona fisica"},
        {"12345678900", "VERDI E C. S.A.S.", "", false, "Partita IVA"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Codice.toStdString() + " " + c.Nome.toStdString());
        ASSERT_TRUE(sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(tabella(0), c.Codice)));
        host.Mostrati.clear();
        ASSERT_TRUE(apriRegistro(0, c.Codice, [&](TMaskForm &f) {
            ScriviCampo(IdAUCognome, c.Cognome);
            ScriviCampo(IdAUNome, c.Nome);
            EXPECT_EQ(f.Salva(false), c.Salvato);
            EXPECT_EQ(f.QuadroModificato(), !c.Salvato);
        }));
        EXPECT_EQ(EseguiSQLCount(tabella(0), QStringLiteral("*"), CondizioneChiavi({QStringLiteral("key1")}, {c.Codice})).toInt(),
                  c.Salvato ? 1 : 0);
        if (c.Messaggio.isEmpty())
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        else
            EXPECT_TRUE(host.Testi().join(u'|').contains(c.Messaggio, Qt::CaseInsensitive)) << host.Testi().join(u'|').toStdString();
    }
}

// Leaving the name decodes the tax code into birth date, sex, municipality and province; with only
// a surname the declarant's code is checked and nothing written.
TEST_F(DbRegoleAnagrafica, DatiNascitaDalCodiceFiscale)
{
    ASSERT_TRUE(sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(tabella(0), Dichiarante)));
    ASSERT_TRUE(apriRegistro(0, Dichiarante, [&](TMaskForm &f) {
        ScriviCampo(IdAUCognome, QStringLiteral("ROSSI"));
        ScriviCampo(IdAUNome, QStringLiteral("MARIO"));
        f.DoHandleEvent(MSG_ON_EXIT, IdAUNome);
        EXPECT_EQ(TestoCampo(IdAUDataNascita), QStringLiteral("01/01/1980"));
        EXPECT_EQ(TestoCampo(IdAUSesso), QStringLiteral("M"));
        EXPECT_EQ(TestoCampo(IdAUComuneNascita), QStringLiteral("ROMA"));
        EXPECT_EQ(TestoCampo(IdAUProvNascita), QStringLiteral("RM"));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

        ScriviCampo(IdAUDataNascita, QString());
        ScriviCampo(IdAUCognome, QStringLiteral("BIANCHI"));
        CompilaDatiNascitaDaCodFisc(0, IdAUCognome, 0, 0, 0, 0, 0);
        EXPECT_EQ(host.Mostrati.size(), 1);
        ScriviCampo(IdAUCognome, QStringLiteral("ROSSI"));
        CompilaDatiNascitaDaCodFisc(0, IdAUCognome, 0, 0, 0, 0, 0);
        EXPECT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(TestoCampo(IdAUDataNascita).isEmpty());
    }));
}

// A foreign state's name comes from its code; without a code the other foreign fields are emptied
// and cannot be typed into.
TEST_F(DbRegoleAnagrafica, StatoEstero)
{
    ASSERT_TRUE(apriRegistro(0, Dichiarante, [](TMaskForm &f) {
        ScriviCampo(IdAUStatoEstero, QStringLiteral("VECCHIO"));
        ScriviCampo(153, QStringLiteral("PARIGI"));
        EXPECT_EQ(f.DoHandleEvent(MSG_ON_ENTER, IdAUStatoEstero), 1);
        EXPECT_EQ(f.DoHandleEvent(MSG_ON_ENTER, 153), 1);
        EXPECT_TRUE(TestoCampo(IdAUStatoEstero).isEmpty());
        EXPECT_TRUE(TestoCampo(153).isEmpty());
        ScriviCampo(IdAUCodEstero, QStringLiteral("FR"));
        f.DoHandleEvent(MSG_ON_EXIT, IdAUCodEstero);
        EXPECT_EQ(TestoCampo(IdAUStatoEstero), QStringLiteral("FRANCIA"));
        EXPECT_EQ(f.DoHandleEvent(MSG_ON_ENTER, 153), 0);
    }));
}

// The other data ask to bring the region in line with the municipality of the balance, and only
// warn about the advance's; the save goes on either way.
TEST_F(DbRegoleAnagrafica, RegioneDegliAltriDati)
{
    ASSERT_TRUE(apriRegistro(500, Dichiarante, [&](TMaskForm &f) {
        ScriviCampo(IdAURegione, QStringLiteral("08"));
        ScriviCampo(IdAUComuneSaldo, QStringLiteral("F205"));
        host.Rispondi(BottoneDomanda(0));
        EXPECT_TRUE(f.Salva(false));
        EXPECT_EQ(TestoCampo(IdAURegione), QStringLiteral("10"));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
        EXPECT_EQ(host.Mostrati[0].Contenuto,
                  QStringLiteral("Il comune al 01/01/" EDIZIONE_ANNO_PRECEDENTE " non fa parte della regione selezionata\n\rAggiorno il codice regione ?"));
        host.Mostrati.clear();
        ScriviCampo(IdAUComuneAcconto, QStringLiteral("H501"));
        EXPECT_TRUE(f.Salva(false));
        EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Il comune al 01/01/" EDIZIONE_ANNO " non fa parte della regione selezionata")});
    }));
    EXPECT_EQ(SQLGetValoreCampo(tabella(500), QStringLiteral("key1"), Dichiarante, QStringLiteral("cod_region")).toString(),
              QStringLiteral("10"));
}

// The other data list their subjects with the registry's name when there is one; the chosen code
// is the key the mask opens, and the module answers 1 even when nothing is chosen.
TEST_F(DbRegoleAnagrafica, ElencoAltriDati)
{
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1, cod_att_) values (\"01234567897\", \"692000\")").arg(tabella(500))));
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1, cod_att_) values (\"99999999999\", \"11\")").arg(tabella(500))));
    ASSERT_TRUE(apriRegistro(500, QString(), [&](TMaskForm &f) {
        QStringList righe;
        TFinestraDBGridProva griglia([&righe](TDBGridForm &g) {
            for (int r : g.RigheVisibili())
                righe << g.DataSet.Testo(r, 0) + u'|' + g.DataSet.Testo(r, 1);
        });
        EXPECT_EQ(f.DoHandleEvent(MSG_BEFORE_CONVALIDA_DICHIARANTE), 1);
        EXPECT_EQ(righe, (QStringList{QStringLiteral("01234567897|ROSSI & BIANCHI S.N.C."), QStringLiteral("99999999999|")}));
        EXPECT_EQ(PrgConf.CustomKey.Value, QStringLiteral("01234567897"));
    }));
    PrgConf.CustomKey.Value.clear();
}

// "Nuovo" on the registry card asks the new code in its own window, with the code's check: the card
// of the new code opens with the data the window computed. Ctrl+F3 lists the fields and moves the
// focus to the one picked.
TEST_F(DbRegoleAnagrafica, NuovoCodiceEInformazioniCampi)
{
    const QString nuovo = QStringLiteral("VRDLCU75B12F205R");
    QList<bool> verifiche;
    TFinestreAnagrafica finestre;
    finestre.NuovoCodice = [&](TNuovoCodice &n) {
        verifiche << n.FCheckCodiceFiscale;
        n.CodiceCreato({nuovo, QStringLiteral("VERDI"), QStringLiteral("LUCA"), QStringLiteral("M"), QStringLiteral("12/02/1975"),
                        QStringLiteral("MILANO"), QStringLiteral("F205"), QStringLiteral("MI"), QString()});
        return n.Conferma();
    };
    int righe = 0;
    finestre.InfoMaschera = [&righe](TInfoMaschera &i) {
        righe = int(i.Righe.size());
        for (int r = 0; r < i.Righe.size(); ++r)
            if (i.Righe[r].IdMask == IdAUNome)
                i.Scegli(r);
        return true;
    };
    ImpostaFinestreAnagrafica(finestre);
    ASSERT_TRUE(InitLocks(archivio.archivio.Parametri().Database));
    const auto ripristina = qScopeGuard([] {
        ImpostaFinestreAnagrafica({});
        FreeLocks();
    });
    ASSERT_TRUE(apriRegistro(0, Dichiarante, [&](TMaskForm &f) {
        EXPECT_TRUE(f.Nuovo());
        EXPECT_EQ(f.CurrKey1(), nuovo);
        EXPECT_EQ(f.EditMode(), emInserimento);
        EXPECT_EQ(TestoCampo(IdAUCognome), QStringLiteral("VERDI"));
        EXPECT_EQ(TestoCampo(IdAUNome), QStringLiteral("LUCA"));
        EXPECT_EQ(TestoCampo(IdAUComuneNascita), QStringLiteral("MILANO"));
        SetFocusMaskObj(IdAUCognome, true);
        Tasto(f, Qt::Key_F3, Qt::ControlModifier);
        ASSERT_NE(f.CampoConFuoco(), nullptr);
        EXPECT_EQ(f.CampoConFuoco()->IdMask(), IdAUNome);
        f.SetQuadroModificato(false);
    }));
    EXPECT_EQ(verifiche, QList<bool>{true});
    EXPECT_GT(righe, 10);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
