// "Ricalcolo" twice over a complete declaration: every column of every section's table filled with
// a value of its kind, 10 partners, land and buildings with the property calculators installed, TR
// with two elements and RX with used parts under the thresholds. The second run must leave every
// column of every table of the archive as the first left it. Both backends.

#include "provaimmobili.h"
#include "sections/ricalcoloprova.h"

#include "sections/core/calcoli/calcoliimmobili.h"
#include "sections/core/moduli/tabellaquadri.h"

#include "database/core/definizioni/tabelledefinizione.h"
#include "property/core/installaimmobili.h"

#include <QDate>
#include <QMap>

#include <algorithm>

namespace {

using TScenario = QList<std::pair<const char *, QVariant>>;

// A value of the column's kind: a tick in a text of one character, a short code in a longer one, a
// date of the tax year, a small whole number, an amount with cents that differs from column to column.
QVariant valoreDelTipo(const TCampoDef &Colonna, int Posizione)
{
    switch (Colonna.Tipo) {
    case tcText:
    case tcMemo:
        return Colonna.Size == 1 ? QStringLiteral("X") : QStringLiteral("1");
    case tcDate:
        return QDate(2025, 3, 15);
    case tcInteger:
        return 1;
    default:
        return 100.37 + Posizione;
    }
}

class DbCatenaCompleta : public TConRicalcolo<TProvaImmobiliQuadriDb> {
protected:
    void SetUp() override
    {
        TConRicalcolo::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallaImmobili();
    }
    void TearDown() override
    {
        ImpostaCalcoliImmobili({});
        ServiziImmobili() = {};
        TConRicalcolo::TearDown();
    }

    // A row of the declaration with every column of the table filled, then the scenario's values.
    static void Riempi(int IdRes, int Elemento, const TScenario &Scenario = {})
    {
        QStringList campi{QStringLiteral("key1")};
        QVariantList valori{PrgConf.CurrDich.CodFiscEsteso};
        if (IsTabellaElementi(IdRes)) {
            campi << QStringLiteral("key2");
            valori << Elemento;
        }
        const TListaCampiDef colonne = GetListaCampiTabella(IdRes);
        ASSERT_FALSE(colonne.isEmpty()) << IdRes;
        for (int i = 0; i < colonne.size(); ++i) {
            const QString nome = colonne[i].Nome.toLower();
            if (nome == QLatin1String("key1") || nome == QLatin1String("key2") || nome == QLatin1String("ultmoddate"))
                continue;
            campi << nome;
            valori << valoreDelTipo(colonne[i], i);
        }
        for (const auto &[nome, valore] : Scenario) {
            const qsizetype i = campi.indexOf(QString::fromLatin1(nome));
            ASSERT_GE(i, 0) << IdRes << " " << nome;
            valori[i] = valore;
        }
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(IdRes), campi, valori)) << IdRes;
    }

    void Dichiarazione()
    {
        const auto s = [](const char *Testo) { return QVariant(QString::fromLatin1(Testo)); };
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from %1 where key1 = %2")
                                  .arg(GetNomeTabellaRes(QuadroFrontespizio), LetteraleSQL(PrgConf.CurrDich.CodFiscEsteso))));
        for (const TDescrittoreQuadro &q : DescrittoriQuadri()) {
            if (GetNomeTabellaRes(q.Numero).isEmpty())
                continue;
            if (q.Numero == QuadroRO2Soci) {
                for (int socio = 1; socio <= 10; ++socio)
                    Riempi(q.Numero, socio, {{"quota", 10}, {"qualifica", s("A")}});
            } else if (q.Numero == QuadroTR) {
                Riempi(q.Numero, 1);
                Riempi(q.Numero, 2);
            } else if (q.Numero == QuadroFrontespizio) {
                // not marked as verified, which would keep the sections as they are
                Riempi(q.Numero, 1, {{"key20", s("")}});
            } else if (q.Numero == QuadroRF) {
                // an exit amount for TR and an income that caps it
                Riempi(q.Numero, 1, {{"f25_1c_08", s("39")}, {"f43_2", 30000}});
            } else if (q.Numero == QuadroRX) {
                // refunds of 8 and 5 euros, under the thresholds; RX2 an excess payment alone
                Riempi(q.Numero, 1, {{"rx002002", 0}, {"rx002003", 1000}, {"rx002004", 8}, {"rx19_1", 100}, {"rx19_5", 30}, {"rx19_6", 5}});
            } else {
                Riempi(q.Numero, 1);
            }
            if (HasFatalFailure())
                return;
        }
        // a land element with its continuation and two buildings, in a municipality with its code
        Riempi(IdResQuadroTerreni, 1,
               {{"idterreno", s("TE0000001")}, {"idcontinua", s("")}, {"continuaz", s("")}, {"codicecomu", s("H501")}, {"titolo", s("1")}});
        Riempi(IdResQuadroTerreni, 2,
               {{"idterreno", s("TE0000002")}, {"idcontinua", s("TE0000001")}, {"codicecomu", s("H501")}, {"titolo", s("1")}});
        for (int n = 1; n <= 2; ++n)
            Riempi(IdResQuadroFabbricati, n,
                   {{"idfabbrica", QVariant(QStringLiteral("FB000000%1").arg(n))}, {"idcontinua", s("")}, {"continuaz", s("")},
                    {"codicecomu", s("H501")}, {"categoriac", s("A2")}, {"soggimpr", s("")}, {"tipoutil", s("0")}});
    }

    // Every stored column of every table of the archive but the time of the last change, each
    // table's rows sorted.
    static QMap<QString, QStringList> Archivio()
    {
        QMap<QString, QStringList> tabelle;
        for (int id = 0; id < NumeroResInfo(); ++id) {
            const QString tabella = GetNomeTabellaRes(id, 0);
            if (tabella.isEmpty() || tabelle.contains(tabella) || !EsisteTabella(tabella, false))
                continue;
            QStringList colonne = GetNomiCampiRes(id).split(u',', Qt::SkipEmptyParts);
            colonne.removeAll(QStringLiteral("ultmoddate"));
            if (colonne.isEmpty())
                continue;
            QStringList righe = RigheQuery(QStringLiteral("select %1 from %2").arg(colonne.join(u','), tabella));
            std::sort(righe.begin(), righe.end());
            tabelle.insert(tabella, righe);
        }
        return tabelle;
    }
};

TEST_F(DbCatenaCompleta, IlSecondoRicalcoloNonCambiaNulla)
{
    Dichiarazione();
    ASSERT_FALSE(HasFatalFailure());
    // every column holds a value of its kind, so the first run tells what it brought within RX's
    // credits and excess payments; the second finds nothing to change and says nothing
    const qsizetype mostrati = host.Mostrati.size();
    ASSERT_TRUE(EseguiRicalcolo());
    ASSERT_EQ(host.Mostrati.size(), mostrati + 2) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati[mostrati].Contenuto.startsWith(QStringLiteral("Il calcolo del quadro RX ha cambiato questi importi digitati:")));
    EXPECT_TRUE(host.Mostrati.last().Contenuto.startsWith(QStringLiteral("Ricalcolo completato.")));
    host.Mostrati.clear();
    const QMap<QString, QStringList> prima = Archivio();
    ASSERT_TRUE(Ricalcolo()) << host.Testi().join(u'|').toStdString();
    const QMap<QString, QStringList> dopo = Archivio();
    EXPECT_EQ(dopo.keys(), prima.keys());
    for (auto t = prima.cbegin(); t != prima.cend(); ++t)
        EXPECT_EQ(dopo.value(t.key()), t.value()) << t.key().toStdString();

    // the chain did its work: the refund of 8 euros goes to the credit to offset
    EXPECT_EQ(Importo(QuadroRX, "rx002004"), 0);
    EXPECT_EQ(Importo(QuadroRX, "rx002005"), 1000);
    EXPECT_EQ(Importo(QuadroRX, "rx19_6"), 0);
    EXPECT_EQ(Importo(QuadroRX, "rx19_7"), 70);
    EXPECT_EQ(Quote().size(), 10);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
