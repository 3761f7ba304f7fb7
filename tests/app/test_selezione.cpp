// What fills the boxes and opens the sections beside typing: the groups list, the registry masks
// of the taxpayer and a new registry card, a computed codice fiscale, the list of a section's
// rows, the end of a mask and the section asked on the command line.

#include "archiviodichiaranti.h"

#include "support/finestradbgridprova.h"

#include "app/core/dichiarante/alberoquadri.h"
#include "app/core/dichiarante/aperturaquadri.h"
#include "app/core/dichiarante/listedichiaranti.h"
#include "app/core/dichiarante/sessionedichiarante.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "foundation/core/servizi/servizimaschere.h"

namespace {

constexpr int IdResGruppi = 300;

class DbSelezione : public TProvaConSessione {
protected:
    void TearDown() override
    {
        TProvaConSessione::TearDown();
        ImpostaServiziMaschere({});
        PrgConf.SelGruppo = salvataGruppo;
        PrgConf.LastCodFiscMaskForm.clear();
        PrgConf.CommandLine.ApriQuadro = 0;
    }
    bool convalida(const QString &testo)
    {
        sessione.TestoDichiarante = testo;
        return sessione.ConvalidaDichiarante(false, true);
    }
    // A group table of the test's own, added to the edition's definitions, with two groups; the
    // first partnership belongs to G1.
    bool preparaGruppi()
    {
        QByteArray inf = GetDatiFileTabella(PrgConf.NomeFileRes);
        inf += "\r\n[" + QByteArray::number(IdResGruppi) + "]\r\nFileRes=gruppi-prova.res\r\n";
        const QByteArray res = "[globale]\r\nFileDBF=gruppi_prova\r\nTitolo=Gruppi\r\n\r\n"
                               "[key1]\r\nPosizione=1\r\nTipoCampo=A\r\nLenCampo=16\r\nDescrizione=Codice\r\n\r\n"
                               "[cognome]\r\nPosizione=2\r\nTipoCampo=A\r\nLenCampo=60\r\nDescrizione=Cognome\r\n";
        const QString dopo = QStringLiteral("20991231000000");
        if (!AggiornaFileTabella(GetNomeTabellaFile(PrgConf.NomeFileRes), PrgConf.NomeFileRes.toLower(), inf, dopo) ||
            !AggiornaFileTabella(GetNomeTabellaFile(QStringLiteral("gruppi-prova.res")), QStringLiteral("gruppi-prova.res"), res, dopo))
            return false;
        FreeResInfoList();
        if (!CreaResInfoList(PrgConf.NomeFileRes) || !CreaTabellaDaIdRes(IdResGruppi, {}, {}, false, true))
            return false;
        PrgConf.SelGruppo.IdRes = IdResGruppi;
        PrgConf.SelGruppo.Visibile = true;
        PrgConf.SelGruppo.LabelCaption = QStringLiteral("Studio");
        PrgConf.SelGruppo.NomeCampoLinkFRD = QStringLiteral("denominazi");
        PrgConf.SelGruppo.View.ListaNomeCampi = QStringLiteral("key1,cognome");
        const QString t = GetNomeTabellaRes(IdResGruppi);
        return TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, cognome) values (\"G1\", \"Studio Uno\")").arg(t)) &&
               TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, cognome) values (\"G2\", \"Studio Due\")").arg(t)) &&
               TArchivioDichiaranti::Sql(QStringLiteral("update %1 set denominazi = \"G1\" where key1 = \"%2\"")
                                             .arg(GetNomeTabellaRes(3), CfSocieta));
    }
    TPrgConfSelGruppo salvataGruppo = PrgConf.SelGruppo;
};

} // namespace

TEST_F(DbSelezione, ElencoGruppi)
{
    // the edition keeps the group level off
    EXPECT_FALSE(PrgConf.SelGruppo.Visibile);
    ASSERT_TRUE(preparaGruppi()) << host.Testi().join(u'|').toStdString();
    TEventiRegistrati eventi;
    // the picker's rows are ordered by the first column: the double takes G1
    TFinestraDBGridProva picker;
    sessione.TestoDichiarante = CfSocieta;
    EXPECT_TRUE(ApriGruppo(sessione));
    EXPECT_EQ(picker.Aperture, 1);
    EXPECT_EQ(sessione.TestoGruppo, QStringLiteral("G1"));
    EXPECT_EQ(sessione.HintGruppo, QStringLiteral("Studio Uno"));
    EXPECT_EQ(eventi.Di(MSG_BEFORE_CONVALIDA_GRUPPO).size(), 1);
    EXPECT_EQ(PrgConf.CurrGruppo.Gruppo, QStringLiteral("G1"));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // the same group again changes nothing: the declarant stays current, no event
    eventi.Eventi.clear();
    EXPECT_TRUE(ApriGruppo(sessione));
    EXPECT_TRUE(eventi.Eventi.isEmpty());
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);

    // another group releases the declarant; the partnership of G1 does not belong to it
    TFinestraDBGridProva secondo([](TDBGridForm &form) { form.ElaboraRicerca(QStringLiteral("Codice"), QStringLiteral("G2")); });
    EXPECT_FALSE(ApriGruppo(sessione));
    EXPECT_EQ(sessione.TestoGruppo, QStringLiteral("G2"));
    EXPECT_EQ(sessione.HintGruppo, QStringLiteral("Studio Due"));
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Anagrafica non appartente a: Studio selezionato")});
    EXPECT_TRUE(sessione.TestoDichiarante.isEmpty());
}

TEST_F(DbSelezione, ElencoGruppiVuoto)
{
    ASSERT_TRUE(preparaGruppi());
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from ") + GetNomeTabellaRes(IdResGruppi)));
    TFinestraDBGridProva picker;
    EXPECT_FALSE(ApriGruppo(sessione));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nessun \"Studio\" trovato.\r\n"
                                                       "Compilare la scheda \"Dati Sostituto\"\r\n"
                                                       "sotto il menu Home->Dati Sostituto")});
}

TEST_F(DbSelezione, MaschereAnagraficheSulCodiceReale)
{
    struct Visto {
        QString reale, esteso;
    };
    QList<Visto> dichiarante, altri, nuova;
    TEventiRegistrati eventi;
    ImpostaServiziMaschere({[&](const TPrgConfCurrDich &d) {
                                nuova << Visto{d.CodFiscReale, d.CodFiscEsteso};
                                PrgConf.LastCodFiscMaskForm = CfSocieta2;
                                return true;
                            },
                            [&](const TPrgConfCurrDich &d) {
                                dichiarante << Visto{d.CodFiscReale, d.CodFiscEsteso};
                                return true;
                            },
                            [&](const TPrgConfCurrDich &d) {
                                altri << Visto{d.CodFiscReale, d.CodFiscEsteso};
                                // the mask window reports its end before returning
                                sessione.AfterFreeMaskForm(98, false);
                                return true;
                            }});
    const QString esteso = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(convalida(esteso));
    EXPECT_TRUE(sessione.ApriMaskForm(0, 99, false, false, QString()));
    EXPECT_TRUE(sessione.ApriMaskForm(0, 98, false, false, QString()));
    ASSERT_EQ(dichiarante.size(), 1);
    ASSERT_EQ(altri.size(), 1);
    // the registry belongs to the taxpayer; the declaration comes back afterwards
    EXPECT_EQ(dichiarante.first().reale, CfSocieta);
    EXPECT_EQ(dichiarante.first().esteso, CfSocieta);
    EXPECT_EQ(altri.first().esteso, CfSocieta);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);
    EXPECT_EQ(PrgConf.CurrDich.Cognome, QStringLiteral("Rossi & Bianchi S.n.c."));
    EXPECT_EQ(eventi.Di(MSG_AFTER_FREE_MASKFORM), QList<int>{98});
    // a code given: the mask runs on it
    EXPECT_TRUE(sessione.ApriMaskForm(0, 99, false, false, CfSocieta2));
    EXPECT_EQ(dichiarante.last().reale, CfSocieta2);

    // a new registry card runs on no declarant; the box takes the code of the card saved
    int aperture = 0, chiusure = 0;
    sessione.PrimaDellaMaschera = [&] { ++aperture; };
    sessione.DopoLaMaschera = [&] { ++chiusure; };
    EXPECT_TRUE(NuovaAnagrafica(sessione));
    ASSERT_EQ(nuova.size(), 1);
    EXPECT_TRUE(nuova.first().reale.isEmpty());
    EXPECT_TRUE(nuova.first().esteso.isEmpty());
    EXPECT_EQ(sessione.TestoDichiarante, CfSocieta2);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(chiusure, 1);
    // no masks installed: nothing saved, the box keeps its text
    ImpostaServiziMaschere({});
    PrgConf.LastCodFiscMaskForm = QStringLiteral("VECCHIO");
    EXPECT_FALSE(NuovaAnagrafica(sessione));
    EXPECT_EQ(sessione.TestoDichiarante, CfSocieta2);
}

TEST_F(DbSelezione, SoggettoSenzaAnagraficaCompilataDallaScheda)
{
    // the registry card asked for a missing subject is the real one: saving it lets the
    // declaration be created
    const QString nuovo = QStringLiteral("12345678903");
    ImpostaServiziMaschere({{},
                            [&](const TPrgConfCurrDich &d) {
                                EXPECT_EQ(d.CodFiscReale, nuovo);
                                return TArchivioDichiaranti::Sql(
                                    QStringLiteral("insert into %1 (key1, cogn_rag_s) values (\"%2\", \"Nuova S.s.\")")
                                        .arg(GetNomeTabellaRes(0), d.CodFiscReale));
                            },
                            {}});
    HandleEventApp = [](quint32 m, int, int, THandleEventParams &) {
        if (m == MSG_ON_NEW_DICH)
            TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1) values (\"%2\")").arg(GetNomeTabellaRes(3), PrgConf.CurrDich.CodFiscEsteso));
        return 0;
    };
    host.Rispondi(100);  // Si: compile the card
    host.Rispondi(100);  // Si: create the declaration
    EXPECT_TRUE(convalida(nuovo));
    HandleEventApp = nullptr;
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, nuovo);
    EXPECT_EQ(host.Mostrati.size(), 2);
}

TEST_F(DbSelezione, CodiceFiscaleCreato)
{
    EXPECT_FALSE(CreaCodiceFiscaleDichiarante(sessione, QString()));
    EXPECT_TRUE(PrgConf.CurrDich.CodFiscEsteso.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_TRUE(CreaCodiceFiscaleDichiarante(sessione, CfSocieta));
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta);
}

TEST_F(DbSelezione, ListaElementiImpostaLElemento)
{
    TAlberoQuadri albero;
    ASSERT_TRUE(albero.CaricaAlberoQuadri(PrgConf.NomeFileSQ));
    const TNodoQuadro rf = *albero.TrovaQuadro(4);
    const QString esteso = CfSocieta + QStringLiteral("_1");
    const QString tabRf = GetNomeTabellaRes(4);
    for (int k = 1; k <= 3; ++k)
        ASSERT_TRUE(TArchivioDichiaranti::Sql(
            QStringLiteral("insert into %1 (key1, key2, rf001001) values (\"%2\", %3, \"A%3\")").arg(tabRf, esteso).arg(k)));
    // another declaration of the taxpayer: its rows are not listed
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2) values (\"%2\", 9)").arg(tabRf, CfSocieta)));

    // all the fields but key1 by default, ordered by key2; the code is a bound literal
    const QString sql = SQLElementiQuadro(4, esteso);
    EXPECT_TRUE(sql.startsWith(QStringLiteral("select key2,rf001001,"))) << sql.toStdString();
    // with several fields and no sort order in the definition, the rows come unordered
    EXPECT_TRUE(sql.endsWith(QStringLiteral("where key1='") + esteso + QStringLiteral("' "))) << sql.toStdString();
    EXPECT_TRUE(SQLElementiQuadro(4, QStringLiteral("X' or '1'='1")).contains(QStringLiteral("'X'' or ''1''=''1'")));

    // one field: elements by key2
    SetViewListaRes(4, QStringLiteral("rf001001"), 1, QString(), QString());
    EXPECT_TRUE(SQLElementiQuadro(4, esteso).endsWith(QStringLiteral("' order by key2")));
    SetViewListaRes(4, QStringLiteral("key2,rf001001"), 2, QStringLiteral("rf001001"), QString());
    EXPECT_TRUE(SQLElementiQuadro(4, esteso).endsWith(QStringLiteral(" order by key2 desc")));
    TEventiRegistrati eventi;
    int elementoAllApertura = -1;
    HandleEventApp = [&](quint32 m, int w, int l, THandleEventParams &) {
        eventi.Eventi.append({m, w});
        if (m == MSG_OPEN_MASKFORM && l == 4)
            elementoAllApertura = PrgConf.CurrDich.Elemento;
        return 0;
    };
    int colonnaGruppo = -1;
    TFinestraDBGridProva picker([&](TDBGridForm &form) { colonnaGruppo = form.ColonnaGruppo(); });
    sessione.TestoDichiarante = esteso;
    EXPECT_TRUE(ApriMaskFormByNodeElementi(sessione, rf));
    HandleEventApp = nullptr;
    EXPECT_TRUE(picker.Caption.contains(QStringLiteral("Lista elementi"))) << picker.Caption.toStdString();
    EXPECT_GE(colonnaGruppo, 0);
    // descending: the first row shown is element 3
    EXPECT_EQ(elementoAllApertura, 3);
    EXPECT_EQ(eventi.Di(MSG_OPEN_MASKFORM), QList<int>{rf.IdMenu()});
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, esteso);

    // a table of one row per declaration: "Elenco"
    const TNodoQuadro fr = *albero.TrovaQuadro(3);
    ASSERT_TRUE(fr.Apribile());
    EXPECT_TRUE(ApriMaskFormByNodeElementi(sessione, fr));
    EXPECT_TRUE(picker.Caption.contains(QStringLiteral("Elenco"))) << picker.Caption.toStdString();
    // cancelled: nothing opens
    ImpostaFinestraDBGrid({});
    EXPECT_FALSE(ApriMaskFormByNodeElementi(sessione, rf));
}

TEST_F(DbSelezione, FineMascheraERigaDiComando)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(convalida(esteso));
    struct Caso {
        int idRes;
        bool ricalcolo;
        bool aggiorna, mostra;
    };
    // after a recalculation the tree of the extended declaration in the box is refreshed
    const Caso casi[] = {{4, false, true, true}, {0, false, false, false}, {497, false, false, false}, {22, true, true, false}};
    for (const Caso &c : casi) {
        const auto dopo = sessione.AfterFreeMaskForm(c.idRes, c.ricalcolo);
        EXPECT_EQ(dopo.AggiornaInfoSQ, c.aggiorna) << c.idRes;
        EXPECT_EQ(dopo.MostraPannello, c.mostra) << c.idRes;
    }
    sessione.TestoDichiarante = CfSocieta;
    EXPECT_FALSE(sessione.AfterFreeMaskForm(22, true).AggiornaInfoSQ);

    TAlberoQuadri albero;
    ASSERT_TRUE(albero.CaricaAlberoQuadri(PrgConf.NomeFileSQ));
    sessione.TestoDichiarante = esteso;
    PrgConf.CommandLine.ApriQuadro = 4;
    const TNodoQuadro *nodo = QuadroDaRigaComando(sessione, albero);
    ASSERT_NE(nodo, nullptr);
    EXPECT_EQ(nodo->IdRes(), 4);
    EXPECT_EQ(PrgConf.CommandLine.ApriQuadro, 0);
    // a section not in the tree opens nothing
    PrgConf.CommandLine.ApriQuadro = 77;
    EXPECT_EQ(QuadroDaRigaComando(sessione, albero), nullptr);
    EXPECT_EQ(PrgConf.CommandLine.ApriQuadro, 0);
}
