// The compilation state of a declaration: the strings' reading rules, recomputation, the marks to
// review and to recalculate, and the verified flag; every write stamps its date and user.

#include "archiviodichiaranti.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"

namespace {

QString campoFr(const QString &codice, const QString &campo)
{
    return SQLGetValoreCampo(GetNomeTabellaRes(3), QStringLiteral("key1"), codice, campo, QString(), false).toString();
}

QString posizioni(const QString &s, std::initializer_list<int> p)
{
    QString r;
    for (int i : p)
        r += s.at(i - 1);
    return r;
}

class DbStatoQuadri : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    }
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
};

} // namespace

TEST_F(DbStatoQuadri, RegoleDiLetturaEScritturaConDataEUtente)
{
    const QString cf = CfSocieta;
    QString s;
    ASSERT_TRUE(ReadStatusSQ(cf, {}, s));
    EXPECT_EQ(s, StatoSQVuoto());
    // a relazsq with anything but R and V reads as all "V"
    QString guasta = StatoSQVuoto();
    guasta[21] = QLatin1Char('R');
    guasta[30] = QLatin1Char('X');
    ASSERT_TRUE(ScriviRelazioniQuadri(cf, guasta));
    ASSERT_TRUE(ReadRelazioniQuadri(cf, s));
    EXPECT_EQ(s, StatoSQVuoto());
    EXPECT_FALSE(EsistonoQuadriDaRicalcolare(cf));
    EXPECT_EQ(campoFr(cf, QStringLiteral("username")), QStringLiteral("mario"));
    EXPECT_EQ(campoFr(cf, QStringLiteral("ultmoddate")).size(), 12);
    // a missing cover-page row is appended; an empty key changes nothing and succeeds
    ASSERT_TRUE(ScriviStatusSQ(CfSocieta2, QStringLiteral("VVC")));
    ASSERT_TRUE(ReadStatusSQ(CfSocieta2, {}, s));
    EXPECT_EQ(s.size(), 100);
    EXPECT_EQ(posizioni(s, {3, 4}), QStringLiteral("CV"));
    EXPECT_TRUE(ScriviStatusSQ(QString(), QStringLiteral("C")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbStatoQuadri, RicalcoloRevisioneEAnnoPrecedente)
{
    const QString cf = CfSocieta + QStringLiteral("_1");
    const QString rf = GetNomeTabellaRes(4), rn = GetNomeTabellaRes(22);
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 1, \"\")").arg(rf, cf)));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 2, \"RM\")").arg(rf, cf)));
    // a row of the real code is another declaration
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"\")").arg(rn, CfSocieta)));
    QString stato = StatoSQVuoto();
    stato[21] = QLatin1Char('O');
    stato[4] = QLatin1Char('O');
    ASSERT_TRUE(ScriviStatusSQ(cf, stato));

    EXPECT_EQ(GetStatusCompilazione(4, cf), QStringLiteral("R"));
    EXPECT_EQ(GetStatusCompilazione(22, cf), QStringLiteral("V"));
    EXPECT_EQ(GetStatusCompilazione(22, CfSocieta), QStringLiteral("C"));
    // one empty section keeps its "O"
    ASSERT_TRUE(UpdateStatusSQ(22, cf));
    ReadStatusSQ(cf, {}, stato);
    EXPECT_EQ(posizioni(stato, {4, 5, 22}), QStringLiteral("VOO"));
    ASSERT_TRUE(UpdateStatusSQ(4, cf));
    ReadStatusSQ(cf, {}, stato);
    EXPECT_EQ(posizioni(stato, {4, 22}), QStringLiteral("RO"));
    // the full rebuild overwrites the "O"
    ASSERT_TRUE(UpdateStatusSQ(0, cf));
    ReadStatusSQ(cf, {}, stato);
    EXPECT_EQ(posizioni(stato, {4, 5, 22}), QStringLiteral("RVV"));

    // recalculation marks: only a section with rows can be marked; a negative number clears
    ASSERT_TRUE(AggiornaRelazioniQuadri(cf, {4, 22}));
    QString relaz;
    ReadRelazioniQuadri(cf, relaz);
    EXPECT_EQ(posizioni(relaz, {4, 22}), QStringLiteral("RV"));
    EXPECT_TRUE(EsistonoQuadriDaRicalcolare(cf));
    ASSERT_TRUE(AggiornaRelazioniQuadri(cf, {-4}));
    ReadRelazioniQuadri(cf, relaz);
    EXPECT_EQ(relaz, StatoSQVuoto());

    // removing the marks: "RM" becomes "M" and the section is compiled
    ASSERT_TRUE(RimuoviFlagDaRivedere(cf));
    EXPECT_EQ(SQLGetValoreCampoChiavi(rf, {QStringLiteral("key1"), QStringLiteral("key2")}, {cf, 2}, QStringLiteral("newstatus"))
                  .toString()
                  .trimmed(),
              QStringLiteral("M"));
    ReadStatusSQ(cf, {}, stato);
    EXPECT_EQ(posizioni(stato, {4}), QStringLiteral("C"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The marks go away from every section or from none: a section held by another workstation leaves
// the sections before it marked too, and the user is told.
TEST_F(DbStatoQuadri, RimozioneFlagTuttiONessuno)
{
    const QString cf = CfSocieta + QStringLiteral("_1");
    const QString rf = GetNomeTabellaRes(4), rg = GetNomeTabellaRes(5);
    for (const QString &t : {rf, rg})
        ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 1, \"RM\")").arg(t, cf)));
    const auto stato = [&](const QString &t) {
        return SQLGetValoreCampoChiavi(t, {QStringLiteral("key1"), QStringLiteral("key2")}, {cf, 1}, QStringLiteral("newstatus")).toString().trimmed();
    };
    const TDBParams &p = archivio.archivio.Parametri();
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQV"), QStringLiteral("Redditi KQV")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    ASSERT_EQ(altraPostazione.StartLockTabella(rg, QStringLiteral("Prova"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;
    });
    EXPECT_FALSE(RimuoviFlagDaRivedere(cf));
    ImpostaFinestraAttesaLock(nullptr);
    EXPECT_EQ(attese, 1);
    EXPECT_EQ(stato(rf), QStringLiteral("RM"));
    EXPECT_EQ(stato(rg), QStringLiteral("RM"));
    EXPECT_EQ(host.Testi().value(0),
              QStringLiteral("Rimozione dei flag \"da rivedere\" non eseguita: i quadri sono rimasti come prima."));

    ASSERT_TRUE(altraPostazione.EndLockTabella(rg, 1000));
    host.Mostrati.clear();
    ASSERT_TRUE(RimuoviFlagDaRivedere(cf));
    EXPECT_EQ(stato(rf), QStringLiteral("M"));
    EXPECT_EQ(stato(rg), QStringLiteral("M"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbStatoQuadri, FlagVerificata)
{
    bool verificata = true;
    QString data, utente;
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, true, true));
    ASSERT_TRUE(GetInfoDichiarazioneVerificata(CfSocieta, verificata, data, utente));
    EXPECT_TRUE(verificata);
    EXPECT_FALSE(data.isEmpty());
    EXPECT_EQ(utente, QStringLiteral("mario"));
    // without the second flag only key20 changes
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, false));
    ASSERT_TRUE(GetInfoDichiarazioneVerificata(CfSocieta, verificata, data, utente));
    EXPECT_FALSE(verificata);
    EXPECT_EQ(utente, QStringLiteral("mario"));
    EXPECT_FALSE(IsDichiarazioneVerificata(CfSocieta + QStringLiteral("_1")));
    // no row: nothing to mark, the table could be opened
    EXPECT_TRUE(SetDichiarazioneVerificata(QStringLiteral("11111111111"), true, true));
}

// The registry card is a row of the tree: its state follows the card once a declaration exists,
// and a card saved alone never creates the declaration's cover page.
TEST_F(DbStatoQuadri, SchedeAnagraficheNelloStato)
{
    const QString fr = GetNomeTabellaRes(3);
    const QString nuovo = CfSocieta2;  // a registry card, no declaration yet
    const auto statoDi = [](const QString &cf) {
        QString s;
        ReadStatusSQ(cf, {}, s);
        return posizioni(s, {3, 98, 99});
    };
    const auto righeFr = [&](const QString &cf) {
        return EseguiSQLCount(fr, QStringLiteral("*"), QStringLiteral("key1 = \"%1\"").arg(cf)).toInt();
    };

    // card saved before the declaration: nothing written, no cover page
    ASSERT_TRUE(AggiornaStatoSchedaAnagrafica(99, nuovo));
    EXPECT_EQ(righeFr(nuovo), 0);
    // the declaration's first state takes the card saved before it
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Studio Verdi\")").arg(fr, nuovo)));
    ASSERT_TRUE(UpdateStatusSQ(3, nuovo));
    EXPECT_EQ(statoDi(nuovo), QStringLiteral("CVC"));
    // an existing declaration: the card's state follows the card
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(GetNomeTabellaRes(0), nuovo)));
    ASSERT_TRUE(AggiornaStatoSchedaAnagrafica(99, nuovo));
    EXPECT_EQ(statoDi(nuovo), QStringLiteral("CVV"));
    // an extended declaration has no card of its own code: stays empty
    const QString esteso = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(AggiornaStatoSchedaAnagrafica(99, esteso));
    EXPECT_EQ(statoDi(esteso), QStringLiteral("VVV"));
    ASSERT_TRUE(AggiornaStatoSchedaAnagrafica(99, CfSocieta));
    EXPECT_EQ(statoDi(CfSocieta), QStringLiteral("VVC"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Many declarations brought up to date at once give the strings that section-by-section updates
// give: kept "O" marks, marks to review, a first state taking the registry cards, a cover page
// appended, a declaration named twice, a section with no definition.
TEST_F(DbStatoQuadri, InsiemeComeQuadroPerQuadro)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    const QString rf = GetNomeTabellaRes(4), rn = GetNomeTabellaRes(22);
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 1, \"\")").arg(rf, esteso)));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 2, \"RM\")").arg(rf, esteso)));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 1, \"\")").arg(rf, CfSocieta)));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"\")").arg(rn, CfSocieta2)));
    QString stato = StatoSQVuoto(), relaz = StatoSQVuoto();
    stato[21] = stato[4] = QLatin1Char('O');
    relaz[3] = relaz[21] = QLatin1Char('R');
    ASSERT_TRUE(ScriviStatusSQ(esteso, stato));
    ASSERT_TRUE(ScriviRelazioniQuadri(esteso, relaz));
    const QList<QPair<QString, QList<int>>> dichiarazioni = {
        {esteso, {22, 4, 5}},          // "O" kept where empty, to review, a section with no rows
        {CfSocieta, {3, 4, 4000}},     // first state: the registry card; no definition for 4000
        {CfSocieta2, {22}},            // no cover page yet: appended, with the card
        {esteso, {4, 22}},             // named again
        {QStringLiteral("11111111111"), {4000}},  // only a section with no definition: nothing written
    };
    const auto stringhe = [] {
        QStringList r;
        for (const QString &cf : {CfSocieta + QStringLiteral("_1"), CfSocieta, CfSocieta2, QStringLiteral("11111111111")}) {
            QString s, z;
            ReadStatusSQ(cf, {}, s);
            ReadRelazioniQuadri(cf, z);
            r << cf + u'|' + s + u'|' + z + u'|' + campoFr(cf, QStringLiteral("username"));
        }
        return r;
    };
    QStringList attese;
    {
        TLivelloTransazione livello;
        ASSERT_TRUE(livello.Iniziato());
        for (const auto &[cf, quadri] : dichiarazioni)
            for (int q : quadri)
                UpdateStatusSQ(q, cf);
        attese = stringhe();
    }  // rolled back
    ASSERT_NE(attese, stringhe());
    {
        TLivelloTransazione livello;
        ASSERT_TRUE(AggiornaStatoQuadriInsieme(dichiarazioni));
        ASSERT_TRUE(livello.Consolida());
    }
    EXPECT_EQ(stringhe(), attese);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A visit changes nothing: recomputing states that did not change (a declarant opened on another
// workstation, a mask opened and closed) leaves the date and the user of the last change alone,
// one by one and all together; a change is stamped with who made it.
TEST_F(DbStatoQuadri, UnaVisitaNonCambiaLUltimoUtente)
{
    const QString rf = GetNomeTabellaRes(4);
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 1, \"\")").arg(rf, CfSocieta)));
    ASSERT_TRUE(UpdateStatusSQ(4, CfSocieta));
    ASSERT_TRUE(UpdateStatusSQ(0, CfSocieta));
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("update %1 set ultmoddate = \"202501010000\"").arg(GetNomeTabellaRes(3))));
    const QString utente = PrgConf.AppInfo.UserName;
    PrgConf.AppInfo.UserName = QStringLiteral("seconda");
    EXPECT_TRUE(UpdateStatusSQ(4, CfSocieta));
    EXPECT_TRUE(UpdateStatusSQ(0, CfSocieta));
    EXPECT_TRUE(AggiornaStatoQuadriInsieme({{CfSocieta, {4, 22}}}));
    // the declarant opened: its marks of sections to recompute read again
    EXPECT_TRUE(AggiornaRelazioniQuadri(CfSocieta, {}));
    EXPECT_EQ(campoFr(CfSocieta, QStringLiteral("username")), utente);
    EXPECT_EQ(campoFr(CfSocieta, QStringLiteral("ultmoddate")), QStringLiteral("202501010000"));
    // a real change is stamped
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from %1").arg(rf)));
    EXPECT_TRUE(UpdateStatusSQ(4, CfSocieta));
    EXPECT_EQ(campoFr(CfSocieta, QStringLiteral("username")), QStringLiteral("seconda"));
    PrgConf.AppInfo.UserName = utente;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
