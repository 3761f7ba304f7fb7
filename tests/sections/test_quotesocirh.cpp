// The partners' shares into section RH of the individuals' edition (its definitions are a small
// fixture here: tests/data/definizioni/personefisiche): one RH row per partner naming the
// partnership, the partner's other rows renumbered with it, twice is once, nothing changed without
// the definitions, and a failure half-way leaving every partner's rows as they were. Both backends.

#include "ricalcoloprova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "sections/core/calcoli/quotesocirh.h"

#include "database/core/filestore/filestore.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"

#include <QFile>

namespace {

const QString CfSocio1 = QStringLiteral("BNCLGU70B02F205X");
const QString CfSocio2 = QStringLiteral("VRDANN75C43L219Y");
const QString TabellaRH = QStringLiteral("kqv_2025_rh");

class DbQuoteSociRH : public TConRicalcolo<TProvaQuadroDb> {
protected:
    void SetUp() override
    {
        TConRicalcolo<TProvaQuadroDb>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(CreaTabella(TabellaRH, {{QStringLiteral("key1"), tcText, 16},
                                            {QStringLiteral("key2"), tcInteger, 0},
                                            {QStringLiteral("cod_fisc_"), tcText, 16},
                                            {QStringLiteral("tipo"), tcText, 2},
                                            {QStringLiteral("quota"), tcFloat, 0},
                                            {QStringLiteral("c7"), tcText, 1},
                                            {QStringLiteral("c4"), tcFloat, 0},
                                            {QStringLiteral("c9"), tcFloat, 0},
                                            {QStringLiteral("c10"), tcFloat, 0},
                                            {QStringLiteral("c8"), tcFloat, 0},
                                            {QStringLiteral("c13a"), tcText, 1},
                                            {QStringLiteral("c14"), tcFloat, 0},
                                            {QStringLiteral("c15"), tcFloat, 0},
                                            {QStringLiteral("c16"), tcFloat, 0},
                                            {QStringLiteral("c12"), tcFloat, 0},
                                            {QStringLiteral("c13"), tcFloat, 0}}));
        // partner 1 already has two rows from other partnerships and one of this one, with a gap
        RigaRH(CfSocio1, 1, QStringLiteral("11111111111"), 10);
        RigaRH(CfSocio1, 2, CfSocieta, 60);
        RigaRH(CfSocio1, 4, QStringLiteral("22222222222"), 25);
        RigaRH(CfSocio2, 1, CfSocieta, 40);
    }
    // The individuals' edition installed: its definitions in the file store.
    static void Installa()
    {
        // the fixture's definitions file, written for 2025, under the name this edition reads
        const std::pair<const char *, QString> file[] = {{"KQV-2025.INF", QStringLiteral("KQV-" EDIZIONE_ANNO ".INF")},
                                                         {"kqv-2025-rh.res", QStringLiteral("kqv-2025-rh.res")}};
        for (const auto &[fixture, nome] : file) {
            QFile f(PercorsoDatiTest(QStringLiteral("definizioni/personefisiche/") + QLatin1String(fixture)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(nome), nome.toLower(), f.readAll(), QStringLiteral("20250101000000")));
        }
    }
    static void RigaRH(const QString &Socio, int Elemento, const QString &Societa, int Quota, const QVariant &Tipo = {})
    {
        ASSERT_TRUE(InsertValoreCampo(
            TabellaRH, {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("cod_fisc_"), QStringLiteral("quota"), QStringLiteral("tipo")},
            {Socio, Elemento, Societa, Quota, Tipo}));
    }
    // RF income 10000, RN17 col. 4 of 1000.5 (from RP) and the two partners at 60 and 40 per cent.
    static void Societa()
    {
        Semina(QuadroRF, {{"f43_2", 10000}}, 1);
        Semina(QuadroRP, {{"x4", QStringLiteral("1")}, {"x5", 1000.5}}, 1);
        Semina(QuadroRN, {{"rn_144", 0}, {"d1", QStringLiteral("A")}, {"c_semplifi", QStringLiteral("2")}});
        Semina(QuadroRO2Soci, {{"cod_fiscal", CfSocio1}, {"quota", 60}, {"qualifica", QStringLiteral("A")}}, 1);
        Semina(QuadroRO2Soci, {{"cod_fiscal", CfSocio2}, {"quota", 40}, {"qualifica", QStringLiteral("A")}}, 2);
    }
    static QStringList RigheRH()
    {
        return RigheQuery(QStringLiteral("select key1, key2, cod_fisc_, quota, tipo, c7, c4, c12 from %1 order by key1, key2").arg(TabellaRH));
    }
};

const QStringList PrimaDelPassaggio{
    QStringLiteral("BNCLGU70B02F205X|1|11111111111|10|||0|0"),
    QStringLiteral("BNCLGU70B02F205X|2|01234567897|60|||0|0"),
    QStringLiteral("BNCLGU70B02F205X|4|22222222222|25|||0|0"),
    QStringLiteral("VRDANN75C43L219Y|1|01234567897|40|||0|0"),
};

// The shares of the recalculated partners, each partner's rows numbered 1 to n; a second run (the
// edition's command) gives the same rows.
TEST_F(DbQuoteSociRH, UnaRigaPerSocioRinumerataEIdempotente)
{
    Installa();
    Societa();
    const QStringList attese{
        QStringLiteral("BNCLGU70B02F205X|1|11111111111|10|||0|0"),
        QStringLiteral("BNCLGU70B02F205X|2|22222222222|25|||0|0"),
        QStringLiteral("BNCLGU70B02F205X|3|01234567897|60|A|1|6000|600.3"),
        QStringLiteral("VRDANN75C43L219Y|1|01234567897|40|A|1|4000|400.2"),
    };
    ASSERT_TRUE(PassaQuoteSociRH(PrgConf.CurrDich));
    EXPECT_EQ(RigheRH(), attese);
    // the edition's command "RO/2 (soci)--> RH/KQV" on the current declaration
    ASSERT_TRUE(EseguiComandoEdizione(CmdQuoteSociRH));
    EXPECT_EQ(RigheRH(), attese);
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Passaggio dati terminato"), QStringLiteral("Passaggio dati terminato")}));
}

// A partnership without partners: its old rows go, nothing is written, the closing message is shown.
TEST_F(DbQuoteSociRH, SenzaSociSoloLaCancellazione)
{
    Installa();
    ASSERT_TRUE(PassaQuoteSociRH(PrgConf.CurrDich));
    EXPECT_EQ(RigheRH(), (QStringList{QStringLiteral("BNCLGU70B02F205X|1|11111111111|10|||0|0"),
                                      QStringLiteral("BNCLGU70B02F205X|4|22222222222|25|||0|0")}));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Passaggio dati terminato")});
}

// Without the individuals' edition the user is told, and nothing is recalculated, deleted or written.
TEST_F(DbQuoteSociRH, SenzaLEdizioneNienteCambia)
{
    Societa();
    const QStringList rn = Righe(QuadroRN);
    EXPECT_FALSE(PassaQuoteSociRH(PrgConf.CurrDich));
    EXPECT_EQ(RigheRH(), PrimaDelPassaggio);
    EXPECT_EQ(Righe(QuadroRN), rn);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Persone Fisiche - " EDIZIONE_ANNO " ... non trovato o non istallato correttamente")});
}

// The second partner's row cannot be written (a row of another partnership with the same quota and
// type under a unique index): the first partner's new row and every deletion are undone with it.
TEST_F(DbQuoteSociRH, UnGuastoAMetaLasciaTuttoComePrima)
{
    Installa();
    Societa();
    RigaRH(CfSocio2, 2, QStringLiteral("33333333333"), 40, QStringLiteral("A"));
    QStringList prima = PrimaDelPassaggio;
    prima << QStringLiteral("VRDANN75C43L219Y|2|33333333333|40|A||0|0");
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create unique index rh_quota on %1 (key1, quota, tipo)").arg(TabellaRH)));
    EXPECT_FALSE(PassaQuoteSociRH(PrgConf.CurrDich));
    EXPECT_EQ(RigheRH(), prima);
    ASSERT_EQ(host.Testi().size(), 2) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(host.Testi()[1], QStringLiteral("Passaggio dati non eseguito: i quadri RH delle persone fisiche sono rimasti come prima."));
}

// A second workstation holds the RH table: the user gives up waiting, nothing is deleted or
// written and the outcome says so; once the table is free the same command passes the shares.
TEST_F(DbQuoteSociRH, UnaSecondaPostazioneSullaTabellaRH)
{
    Installa();
    Societa();
    const TDBParams &p = archivio.archivio.Parametri();
    TLocks altraPostazione(p, p.Database,
                           {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQV"), QStringLiteral("Redditi KQV")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    ASSERT_EQ(altraPostazione.StartLockTabella(TabellaRH, QStringLiteral("Prova"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;
    });
    EXPECT_FALSE(PassaQuoteSociRH(PrgConf.CurrDich));
    EXPECT_EQ(attese, 1);
    EXPECT_EQ(RigheRH(), PrimaDelPassaggio);
    EXPECT_EQ(host.Testi().value(0),
              QStringLiteral("Passaggio dati non eseguito: i quadri RH delle persone fisiche sono rimasti come prima."));
    ImpostaFinestraAttesaLock(nullptr);

    ASSERT_TRUE(altraPostazione.EndLockTabella(TabellaRH, 1000));
    host.Mostrati.clear();
    EXPECT_TRUE(PassaQuoteSociRH(PrgConf.CurrDich));
    EXPECT_EQ(RigheRH().size(), 4);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Passaggio dati terminato")});
}

} // namespace
