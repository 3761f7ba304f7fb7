// Section RW on its real mask: the taxes of an asset line by asset code, the summary of element 1
// and its rebuilding from the stored rows after saving and deleting, always on the rows of the
// declaration shown (its extended code); both backends.

#include "quadriprova.h"

#include "sections/core/quadri/quadrorw.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"

namespace {

class DbQuadroRW : public TProvaQuadroDb {
protected:
    struct TModulo : TModuloSuMaschera<TQuadroRW> {
        TModulo() : TModuloSuMaschera<TQuadroRW>(QuadroRW) {}
        void Scrivi(int Id, const char *Valore) { Campi.SetMaskObjAsString(Id, QString::fromLatin1(Valore)); }
    };
    // A stored column of a declaration's element.
    static TDecimale Colonna(const QString &Chiave, int Elemento, const char *Nome)
    {
        return TDecimale::DaVariant(SQLGetValoreCampoChiavi(GetNomeTabellaRes(QuadroRW), {QStringLiteral("key1"), QStringLiteral("key2")},
                                                            {Chiave, Elemento}, QString::fromLatin1(Nome), 0, true));
    }
    static void SeminaChiave(const QString &Chiave, int Elemento, const QList<std::pair<const char *, QVariant>> &Valori)
    {
        QStringList campi = {QStringLiteral("key1"), QStringLiteral("key2")};
        QVariantList valori = {Chiave, Elemento};
        for (const auto &[c, v] : Valori) {
            campi << QString::fromLatin1(c);
            valori << v;
        }
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(QuadroRW), campi, valori));
    }
};

// The taxes of the first line (fields 103-128 and the flag 1224), on element 2 (no summary).
TEST_F(DbQuadroRW, ImposteDelRigo)
{
    struct {
        const char *Nome;
        QList<std::pair<int, const char *>> Dati;
        QList<std::pair<int, const char *>> Attesi;
    } casi[] = {
        {"conto corrente di 5000", {{105, "1"}, {107, "100"}, {110, "5000"}, {112, "365"}}, {{123, "0"}, {124, "0"}}},
        {"conto corrente un centesimo oltre", {{105, "1"}, {107, "100"}, {110, "5000,01"}, {112, "365"}}, {{123, "100"}, {124, "100"}}},
        {"conto corrente per 73 giorni", {{105, "1"}, {107, "100"}, {110, "5000,01"}, {112, "73"}}, {{123, "20"}}},
        {"obbligazioni", {{105, "3"}, {107, "50"}, {110, "10000"}, {112, "365"}}, {{123, "10"}, {124, "10"}}},
        {"obbligazioni in Stato privilegiato", {{105, "3"}, {107, "50"}, {110, "10000"}, {112, "365"}, {1224, "X"}}, {{123, "20"}}},
        {"credito limitato alle imposte", {{105, "3"}, {107, "100"}, {110, "10000"}, {112, "365"}, {114, "50"}},
         {{123, "20"}, {114, "20"}, {124, "0"}}},
        {"immobile di 18000", {{105, "15"}, {107, "100"}, {110, "18000"}, {113, "12"}}, {{125, "0"}, {126, "0"}}},
        {"immobile di 20000", {{105, "15"}, {107, "100"}, {110, "20000"}, {113, "12"}}, {{125, "212"}, {126, "212"}}},
        {"abitazione principale", {{105, "19"}, {107, "100"}, {110, "100000"}, {113, "6"}}, {{125, "200"}, {126, "200"}}},
        {"detrazione dall'IVIE", {{105, "15"}, {107, "100"}, {110, "20000"}, {113, "12"}, {115, "12"}}, {{126, "200"}}},
        {"giorni oltre 365", {{105, "3"}, {107, "100"}, {110, "3650"}, {112, "400"}}, {{112, "365"}, {123, "7,3"}}},
        {"mesi oltre 12", {{105, "15"}, {107, "100"}, {110, "20000"}, {113, "14"}}, {{113, "12"}, {125, "212"}}},
        {"cripto-attivita'", {{105, "21"}, {107, "100"}, {110, "10000"}, {112, "365"}}, {{127, "20"}, {128, "20"}}},
        {"rigo contrassegnato", {{105, "3"}, {107, "100"}, {110, "10000"}, {112, "365"}, {118, "X"}, {114, "5"}, {111, "9"}},
         {{123, "0"}, {124, "0"}, {114, "0"}, {111, "0"}, {112, "0"}}},
        {"quota di titolare diverso", {{104, "X"}, {117, "30"}}, {{117, "30"}}},
        {"quota azzerata senza titolare", {{117, "30"}}, {{117, "0"}}},
    };
    for (const auto &caso : casi) {
        TModulo rw;
        rw.Elemento(2);
        for (const auto &[id, v] : caso.Dati)
            rw.Scrivi(id, v);
        rw.Ricalcola();
        for (const auto &[id, v] : caso.Attesi)
            EXPECT_EQ(rw.Importo(id), Dec(v)) << caso.Nome << ", campo " << id;
        // element 2: the summary is left alone
        EXPECT_EQ(rw.Testo(233), QString()) << caso.Nome;
    }
    // days and months where they do not belong are emptied
    TModulo rw;
    rw.Elemento(2);
    rw.Scrivi(105, "15");
    rw.Scrivi(112, "30");
    rw.Scrivi(131, "3");
    rw.Scrivi(139, "5");
    rw.Ricalcola();
    EXPECT_EQ(rw.Testo(112), QString());
    EXPECT_EQ(rw.Testo(139), QString());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Element 1 sums the taxes due of its lines and of the further elements of its own declaration into
// lines RW6-RW8, with the balance on one side or the other.
TEST_F(DbQuadroRW, RiepilogoDelPrimoElemento)
{
    const QString cf = PrgConf.CurrDich.CodFiscEsteso;
    SeminaChiave(cf, 2, {{"rw0130", 30}, {"rw0530", 5}, {"rw0232", 40}, {"rw0334", 7}});
    SeminaChiave(cf + QStringLiteral("_1"), 2, {{"rw0130", 1000}, {"rw0132", 1000}});
    TModulo rw;
    rw.Elemento(1);
    rw.Scrivi(105, "3");
    rw.Scrivi(107, "100");
    rw.Scrivi(110, "10000");
    rw.Scrivi(112, "365");
    rw.Scrivi(234, "100");
    rw.Scrivi(240, "10");
    rw.Ricalcola();
    EXPECT_EQ(rw.Importo(233), 20 + 30 + 5);
    EXPECT_EQ(rw.Importo(237), 0);
    EXPECT_EQ(rw.Importo(238), 45);
    EXPECT_EQ(rw.Importo(239), 40);
    EXPECT_EQ(rw.Importo(243), 30);
    EXPECT_EQ(rw.Importo(244), 0);
    EXPECT_EQ(rw.Importo(245), 7);
    EXPECT_EQ(rw.Importo(249), 7);
}

// After a save or a delete the stored element 1 is rebuilt from all stored rows of the declaration;
// a further declaration of the same taxpayer ("_1") never touches the first one's rows.
TEST_F(DbQuadroRW, TotaliRicostruitiDopoSalvataggioECancellazione)
{
    const QString cf = PrgConf.CurrDich.CodFiscEsteso;
    const QString altra = cf + QStringLiteral("_1");
    SeminaChiave(cf, 1, {{"rw0130", 10}, {"rw0602", 4}, {"rw0603", 1}, {"rw0604", 2}, {"rw0601", 999}});
    SeminaChiave(cf, 2, {{"rw0130", 20}, {"rw0232", 8}, {"rw0534", 3}});
    SeminaChiave(altra, 1, {{"rw0130", 500}, {"rw0601", 777}});
    SeminaChiave(altra, 2, {{"rw0130", 100}});
    {
        TModulo rw;
        rw.Elemento(2);
        EXPECT_EQ(rw.Evento(MSG_ON_AFTER_SAVE_DB), 0);
    }
    EXPECT_EQ(Colonna(cf, 1, "rw0601"), 30);
    EXPECT_EQ(Colonna(cf, 1, "rw0605"), 25);
    EXPECT_EQ(Colonna(cf, 1, "rw0606"), 0);
    EXPECT_EQ(Colonna(cf, 1, "rw0701"), 8);
    EXPECT_EQ(Colonna(cf, 1, "rw0705"), 8);
    EXPECT_EQ(Colonna(cf, 1, "rw0801"), 3);
    EXPECT_EQ(Colonna(cf, 1, "rw0602"), 4);
    EXPECT_EQ(Colonna(altra, 1, "rw0601"), 777);

    // element 2 deleted: only element 1 is left
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRW) + QStringLiteral(" where key1 = ? and key2 = 2"),
                                {cf}));
    {
        TModulo rw;
        rw.Elemento(1);
        EXPECT_EQ(rw.Evento(MSG_ON_AFTER_DELETE_DB), 0);
    }
    EXPECT_EQ(Colonna(cf, 1, "rw0601"), 10);
    EXPECT_EQ(Colonna(cf, 1, "rw0605"), 5);
    EXPECT_EQ(Colonna(cf, 1, "rw0701"), 0);
    EXPECT_EQ(Colonna(cf, 1, "rw0801"), 0);
    EXPECT_EQ(Colonna(altra, 1, "rw0601"), 777);

    // the further declaration saved: its own element 1 only, balance negative on column 6
    PrgConf.CurrDich.CodFiscEsteso = altra;
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update ") + GetNomeTabellaRes(QuadroRW) + QStringLiteral(" set rw0604 = 1000 where key1 = ? and key2 = 1"),
                                {altra}));
    {
        TModulo rw;
        rw.Elemento(2);
        EXPECT_EQ(rw.Evento(MSG_ON_AFTER_SAVE_DB), 0);
    }
    EXPECT_EQ(Colonna(altra, 1, "rw0601"), 600);
    EXPECT_EQ(Colonna(altra, 1, "rw0605"), 0);
    EXPECT_EQ(Colonna(altra, 1, "rw0606"), 400);
    EXPECT_EQ(Colonna(cf, 1, "rw0601"), 10);
    EXPECT_EQ(Colonna(cf, 1, "rw0605"), 5);
    PrgConf.CurrDich.CodFiscEsteso = cf;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Before saving: a line whose code needs days or months without them is named; saving goes on.
TEST_F(DbQuadroRW, AvvisiPrimaDelSalvataggio)
{
    TModulo rw;
    rw.Elemento(2);
    rw.Scrivi(105, "1");
    rw.Scrivi(131, "2");
    rw.Scrivi(138, "5");
    rw.Scrivi(157, "15");
    rw.Scrivi(183, "21");
    rw.Scrivi(190, "10");
    EXPECT_EQ(rw.Evento(MSG_ON_SAVE_DB), 0);
    EXPECT_EQ(host.Testi().join(u'|').count(QStringLiteral("Attenzione : Rigo")), 2) << host.Testi().join(u'|').toStdString();
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Attenzione : Rigo 1 - Indicare i giorni"));
    EXPECT_EQ(host.Mostrati[1].Contenuto, QStringLiteral("Attenzione : Rigo 3 - Indicare i mesi"));
    host.Mostrati.clear();
}

} // namespace
