#include "archiviotelematico.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/core/servizi/registroquadri.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sql/accessodati.h"
#include "sections/core/moduli/telematicoquadri.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/verificamappe.h"
#include "app/core/dichiarante/sessionedichiarante.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/servizitelematico.h"
#include "telematic/core/invio/controlloregole.h"
#include "telematic/core/invio/controlloscritti.h"
#include "app/core/servizi/serviziquadri.h"
#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/tabellaquadri.h"
#include "sections/core/quadri/quadrors.h"
#include "telematic/core/controlli/regolecoerenza.h"
#include "telematic/core/fornitura/controllidichiarazione.h"
#include "sections/core/campi/rn.h"
#include "sections/core/campi/ro2.h"
#include "sections/core/campi/rv.h"
#include "sections/core/moduli/importidichiarazione.h"
#include "sections/core/quadri/quadrorf.h"
#include "sections/core/quadri/quadrorh.h"
#include "sections/core/quadri/quadrorm.h"
#include "sections/core/quadri/quadrort.h"
#include "sections/core/quadri/quadrorv.h"
#include "sections/core/quadri/quadrorw.h"

#include "generatoresocieta.h"
#include "support/cifradicontrollo.h"
#include "foundation/core/valori/codicefiscale.h"
#include "support/righeprova.h"
#include "property/core/elementiimmobili.h"
#include "property/core/installaimmobili.h"
#include "property/core/mascherafabbricati.h"
#include "masks/core/finestra/createmaskform.h"
#include "sections/core/calcoli/calcoliimmobili.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const QString CfAmministratore = QStringLiteral("RSSMRA80A01H501U");
const QString CfCondominio = QStringLiteral("80012345676");
const QString CfFornitore = QStringLiteral("09876543217");

// The fields of the C records of a file: module -> "code=value" in the order written.
QMultiMap<int, QString> campiC(const QStringList &Record)
{
    QMultiMap<int, QString> campi;
    for (const QString &r : Record) {
        if (!r.startsWith(u'C'))
            continue;
        const int modulo = Campo(r, 18, 8).toInt();
        for (int p = 90; p + 24 <= 1890; p += 24) {
            const QString slot = Campo(r, p, 24);
            if (slot.trimmed().isEmpty())
                break;
            campi.insert(modulo, slot.left(8) + QLatin1Char('=') + slot.mid(8).trimmed());
        }
    }
    return campi;
}

// The codes of a module whose first letters are Prefisso, in order.
QStringList codici(const QMultiMap<int, QString> &Campi, int Modulo, const QString &Prefisso)
{
    QStringList c;
    const QList<QString> valori = Campi.values(Modulo);
    for (auto it = valori.crbegin(); it != valori.crend(); ++it)  // QMultiMap gives the last inserted first
        if (it->startsWith(Prefisso))
            c << it->left(8);
    return c;
}

QStringList linee(const QString &Quadro, int Da, int A, const QString &Colonna)
{
    QStringList l;
    for (int r = Da; r <= A; ++r)
        l << Quadro + QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0')) + Colonna;
    return l;
}

class DbGeneraTelematico : public TProvaTelematico {
protected:
    void SetUp() override
    {
        TProvaTelematico::SetUp();
        m_immobili = ServiziImmobili().GeneraTabellaImmobiliIrpef;
        // The property subsystem's work tables: land rows of the declaration, no buildings.
        ServiziImmobili().GeneraTabellaImmobiliIrpef = [this](int Tipo, const QString &Nome, const QString &Dichiarazione) {
            Richieste << Dichiarazione;
            if (!Sql(QStringLiteral("create table %1 (key1 varchar(20), key2 numeric(5,0), valoredom numeric(15,2), titolo varchar(2), "
                                    "quotadom numeric(15,2), quotaagr numeric(15,2), quotadomiap numeric(15,2), "
                                    "quotaagriap numeric(15,2), renditair numeric(15,2), nordine varchar(10), serie varchar(5))")
                         .arg(Nome)))
                return false;
            if (Tipo != ImmobiliTerreni) {
                for (int i = 1; i <= Fabbricati; ++i)
                    if (!Sql(QStringLiteral("insert into %1 (key1, key2, renditair, nordine, serie) values (\"%2\", %3, 500.4, \"%4\", \"3T\")")
                                 .arg(Nome, Dichiarazione)
                                 .arg(i)
                                 .arg(i == 1 ? QString() : QString::number(i))))
                        return false;
                return true;
            }
            for (int i = 1; i <= Terreni; ++i)
                if (!Sql(QStringLiteral("insert into %1 (key1, key2, valoredom, titolo, quotadom, quotaagr, quotadomiap) "
                                        "values (\"%2\", %3, 100.50, \"1\", 10, 20, %4)")
                             .arg(Nome, Dichiarazione)
                             .arg(i)
                             .arg(i == 1 ? 3000 : 0)))
                    return false;
            return true;
        };
    }
    void TearDown() override
    {
        ServiziImmobili().GeneraTabellaImmobiliIrpef = m_immobili;
        TProvaTelematico::TearDown();
    }

    // Writes the declaration of CfSocieta to a scratch file and returns its records. Fermata empty:
    // the file is written with no message; otherwise no file is written and the message names each
    // part of Fermata ("|" between parts).
    QStringList ScriviOFerma(const char *Fermata)
    {
        const bool fermata = *Fermata;
        TAmbienteTelematico ambiente(CfSocieta);
        const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
        {
            TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
            ScriviTestaDiProva(t);
            TPrgConfCurrDich d;
            d.CodFiscEsteso = d.CodFiscReale = CfSocieta;
            EXPECT_EQ(ScriviDichiarazioneKQW(t, d), !fermata);
            EXPECT_EQ(t.Dealloca(!fermata), !fermata);
        }
        const QString testi = host.Testi().join(u'|');
        if (!fermata) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << testi.toStdString();
            return RecordDelFile(ris);
        }
        EXPECT_FALSE(QFile::exists(ris));
        for (const QString &parte : QString::fromUtf8(Fermata).split(u'|'))
            EXPECT_TRUE(testi.contains(parte)) << parte.toStdString() << " non è in " << testi.toStdString();
        EXPECT_TRUE(testi.contains(QStringLiteral("Il file telematico non viene creato"))) << testi.toStdString();
        return {};
    }

    // The rows of RO (administrators and partners), DI and AC of a declaration.
    void Righe(const QString &Chiave, int Soci, int Dichiarazioni, int Fornitori)
    {
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, ro001001, ro001007, ro001008, ro001009) values "
                                       "(\"%2\", 1, \"%3\", \"A\", \"01\", \"01/01/2020\")")
                            .arg(NomeTabellaDaIdRes(19), Chiave, CfAmministratore)));
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(24), Chiave)));
        // every partner once, each with its card: the signer first, then partnerships of their own
        for (int i = 1; i <= Soci; ++i) {
            const QString socio = i == 1 ? CfFirmatario : ConCifraDiControllo(QStringLiteral("98765%1").arg(i, 5, 10, QLatin1Char('0')));
            if (i > 1)
                ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s) select \"%2\", \"SOCIO %3\" "
                                               "where not exists (select 1 from %1 where key1 = \"%2\")")
                                    .arg(NomeTabellaDaIdRes(0), socio)
                                    .arg(i)));
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, cod_fiscal, quota, ro2_114, p5) values "
                                           "(\"%2\", %3, \"%4\", 10, \"%5\", %6)")
                                .arg(NomeTabellaDaIdRes(24), Chiave)
                                .arg(i)
                                .arg(socio, i == 2 ? QStringLiteral("12") : QStringLiteral("3"))
                                .arg(1000 + i)));
        }
        for (int i = 1; i <= Dichiarazioni; ++i)
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, codfiscale, di001001, di001002, di001003) values "
                                           "(\"%2\", %3, \"%4\", \"1001\", \"2025\", %5)")
                                .arg(NomeTabellaDaIdRes(84), Chiave)
                                .arg(i)
                                .arg(CfFornitore)
                                .arg(i)));
        if (Fornitori == 0)
            return;
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, ac001001, ac002001, ac003001) values "
                                       "(\"%2\", 1, \"%3\", \"H501\", \"10/03/2025\")")
                            .arg(NomeTabellaDaIdRes(95), Chiave, CfCondominio)));
        for (int i = 1; i <= Fornitori; ++i)
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegam, ac004001, ac002012) values "
                                           "(\"%2\", %3, \"%4\", \"%5\", %6)")
                                .arg(NomeTabellaDaIdRes(96), Chiave)
                                .arg(i)
                                .arg(CfCondominio, CfFornitore)
                                .arg(500 * i)));
        // a supplier of nothing is not written
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegam, ac004001, ac002012) values (\"%2\", 99, \"%3\", \"%4\", 0)")
                            .arg(NomeTabellaDaIdRes(96), Chiave, CfCondominio, CfFornitore)));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s) values (\"%2\", \"CONDOMINIO ROMA\")")
                            .arg(NomeTabellaDaIdRes(0), CfCondominio)));
        // the card the complete declaration gave the partner, with the administrator's data
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(0), CfAmministratore)));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome, sesso, datanascit) values "
                                       "(\"%2\", \"ROSSI\", \"MARIO\", \"M\", \"01/01/1980\")")
                            .arg(NomeTabellaDaIdRes(0), CfAmministratore)));
    }

    void Flag(const QString &Chiave, const QString &Colonna, bool Acceso)
    {
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set %2 = \"%3\" where key1 = \"%4\"")
                            .arg(NomeTabellaDaIdRes(3), Colonna, Acceso ? QStringLiteral("X") : QString(), Chiave)));
    }

    // The supply file of one declaration with the filter given; its records (checked).
    QStringList Scrivi(const TAmbienteTelematico &Ambiente, const QString &Chiave, const QString &Filtro = {})
    {
        const QString ris = Ambiente.Percorso(QStringLiteral("ris.tel"));
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.StringaElaborazione = Filtro;
        ScriviTestaDiProva(t);
        TPrgConfCurrDich d;
        d.CodFiscEsteso = Chiave;
        d.CodFiscReale = Chiave.section(u'_', 0, 0);
        EXPECT_TRUE(ScriviDichiarazioneKQW(t, d)) << host.Testi().join(u'|').toStdString();
        EXPECT_TRUE(t.Dealloca(true));
        // a run filtered down to some sections need not make a whole declaration
        return RecordDelFile(ris, Filtro.isEmpty());
    }

    // A row in every section that has a map, each mapped column filled; the sections' prefixes as
    // the file shows them go to Attesi. Vari gives every column a value of its own (amounts with
    // decimals to round, codes of several digits) instead of the same small one.
    void CompilaOgniQuadro(QStringList &Attesi, bool Vari)
    {
        for (const TSezioneMappaKQW &s : SezioniMappaKQW()) {
            const QString mappa = QLatin1String(s.Mappa) + QStringLiteral(".DEF");
            if (!EsisteFileTabella(mappa))
                continue;
            SCOPED_TRACE(mappa.toStdString());
            const QString tabella = NomeTabellaDaIdRes(s.IdRes);
            const TListaCampiDef campi = GetListaCampiTabella(s.IdRes);
            QStringList colonne{QStringLiteral("key1")};
            QVariantList valori{CfSocieta};
            if (s.PerElemento) {
                colonne << QStringLiteral("key2");
                valori << 1;
            }
            int numero = 0;
            for (const QString &linea : GetTestoFileTabella(mappa).split(u'\n', Qt::SkipEmptyParts)) {
                const int n = linea.section(u'|', 1, 1).toInt();
                ASSERT_TRUE(n >= 1 && n <= campi.size()) << linea.toStdString();
                const TCampoDef &c = campi[n - 1];
                if (colonne.contains(c.Nome, Qt::CaseInsensitive))
                    continue;
                ++numero;
                const QString formato = linea.section(u'|', 2, 2);
                colonne << c.Nome;
                if (c.Tipo == tcDate)
                    valori << QDate(2025, 3, 10);
                else if (c.Tipo != tcText && c.Tipo != tcMemo)
                    valori << (!Vari                  ? QVariant(1)
                               : c.Tipo == tcInteger  ? QVariant(numero)
                               : c.Tipo == tcPercent || formato == QLatin1String("PC") ? QVariant(numero % 100 + 0.25)
                                                      : QVariant(numero * 100 + 0.5));
                else if (formato == QLatin1String("CF") || formato == QLatin1String("CN"))
                    valori << CfSocieta.left(c.Size > 0 ? c.Size : CfSocieta.size());
                else if (formato.startsWith(u'D'))  // a date, or a year where the column is short
                    valori << (c.Size > 0 && c.Size < 10 ? QStringLiteral("2025") : QStringLiteral("10/03/2025"));
                else if (formato == QLatin1String("CB") && !linea.section(u'|', 3, 3).trimmed().isEmpty())  // the box's own code
                    valori << linea.section(u'|', 3, 3).trimmed();
                else
                    valori << (Vari ? QString::number(numero % 9 + 1) : QStringLiteral("1"));
            }
            ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(tabella, CfSocieta)));
            ASSERT_TRUE(InserisciValori(tabella, colonne, valori));
            const QString prefisso = QString::fromLatin1(s.Etichetta).left(2);
            Attesi << (prefisso == QLatin1String("IV") ? QStringLiteral("VO") : prefisso);
        }
    }

    int Terreni = 27;
    int Fabbricati = 0;
    QStringList Richieste;

private:
    std::function<bool(int, const QString &, const QString &)> m_immobili;
};

} // namespace

// Lines and modules of the sections written field by field: 26 land rows a module with the totals
// in module 1, 9 partners a module (code 12 of column 9 not sent), 20 declarations of intent a
// module, 5 suppliers a module each under the condominium's block.
TEST_F(DbGeneraTelematico, RigheEModuliDeiQuadriCampoPerCampo)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    Righe(CfSocieta, 10, 41, 7);
    Flag(CfSocieta, QStringLiteral("key13"), true);
    TAmbienteTelematico ambiente(CfSocieta);
    const QStringList record = Scrivi(ambiente, CfSocieta);
    const QMultiMap<int, QString> campi = campiC(record);
    const auto con = [](QStringList a, const QStringList &b) { return a << b; };
    struct Caso {
        const char *Descrizione;
        int Modulo;
        QString Prefisso;
        QStringList Attesi;
    };
    const QList<Caso> casi = {
        {"terreni, modulo 1", 1, QStringLiteral("RA"),
         con(con(linee(QStringLiteral("RA"), 1, 26, QStringLiteral("001")), {}),
             {QStringLiteral("RA027011"), QStringLiteral("RA027012"), QStringLiteral("RA027014")})},
        {"terreni, modulo 2", 2, QStringLiteral("RA"), {QStringLiteral("RA001001")}},
        {"soci, modulo 1", 1, QStringLiteral("RO01"),
         linee(QStringLiteral("RO"), 10, 18, QStringLiteral("001"))},
        {"soci, modulo 2", 2, QStringLiteral("RO01"), {QStringLiteral("RO010001")}},
        {"amministratore", 1, QStringLiteral("RO001"),
         {QStringLiteral("RO001001"), QStringLiteral("RO001002"), QStringLiteral("RO001003"), QStringLiteral("RO001004"),
          QStringLiteral("RO001007"), QStringLiteral("RO001008"), QStringLiteral("RO001009")}},
        {"codice 12 non inviato", 1, QStringLiteral("RO011009"), {}},
        {"codice 3 inviato", 1, QStringLiteral("RO012009"), {QStringLiteral("RO012009")}},
        {"dichiarazioni d'intento, modulo 1", 1, QStringLiteral("DI"), linee(QStringLiteral("DI"), 1, 20, QStringLiteral("001"))},
        {"dichiarazioni d'intento, modulo 2", 2, QStringLiteral("DI"), linee(QStringLiteral("DI"), 1, 20, QStringLiteral("001"))},
        {"dichiarazioni d'intento, modulo 3", 3, QStringLiteral("DI"), {QStringLiteral("DI001001")}},
        {"condominio, modulo 1", 1, QStringLiteral("AC"),
         con({QStringLiteral("AC001001"), QStringLiteral("AC001002"), QStringLiteral("AC002001"), QStringLiteral("AC003001")},
             linee(QStringLiteral("AC"), 4, 8, QStringLiteral("008")))},
        {"condominio, modulo 2", 2, QStringLiteral("AC"),
         con({QStringLiteral("AC001001"), QStringLiteral("AC001002"), QStringLiteral("AC002001"), QStringLiteral("AC003001")},
             linee(QStringLiteral("AC"), 4, 5, QStringLiteral("008")))},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Descrizione);
        QStringList trovati = codici(campi, c.Modulo, c.Prefisso);
        // only the columns the case names
        if (c.Prefisso == QLatin1String("RA") || c.Prefisso == QLatin1String("RO01") || c.Prefisso == QLatin1String("DI"))
            trovati = trovati.filter(QRegularExpression(QStringLiteral("001$|^RA027")));
        if (c.Prefisso == QLatin1String("AC"))
            trovati = trovati.filter(QRegularExpression(QStringLiteral("^AC00[123]00[12]$|008$")));
        EXPECT_EQ(trovati, c.Attesi);
    }
    // the values: land rounded to the euro, the totals with the taxed share of the agricultural
    // entrepreneur's land, the partner's share of the withholdings
    EXPECT_TRUE(campi.values(1).contains(QStringLiteral("RA001001=101")));
    EXPECT_TRUE(campi.values(1).contains(QStringLiteral("RO010008=10")));
    EXPECT_TRUE(campi.values(1).contains(QStringLiteral("RO010012=1001")));
    EXPECT_TRUE(campi.values(1).contains(QStringLiteral("AC004008=500")));
    EXPECT_TRUE(campi.values(2).contains(QStringLiteral("AC005008=3500")));
    EXPECT_TRUE(campi.values(3).contains(QStringLiteral("DI001004=41")));
    EXPECT_EQ(Richieste, (QStringList{CfSocieta, CfSocieta}));
    ConfrontaConGolden(ambiente.Percorso(QStringLiteral("ris.tel")), QStringLiteral("dichiarazionecompleta.tel"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Each column of a partner's line holds what the catalog's column means: col. 12 the withholdings
// attributed (the share of RN's), col. 13 the buildings' income (share of RN6), col. 15 and 16 the
// land's dominical and agrarian incomes (shares of RN4). The shares of the income or loss, of the
// taxes paid abroad and the credits, of RN10, of the minimum income and of the amount RN sets aside
// have no column: they are never filed, whatever their value.
TEST_F(DbGeneraTelematico, LeQuoteDeiSociNelleColonneCheLeDicono)
{
    const struct {
        const char *Nome;
        const char *Valori;  // p1, p5, p7, n10_1, n13_1, p16, ro2_3118, ro2_2118, ro2_3119
        QStringList Attesi;
    } casi[] = {
        {"ogni quota", "7500, 750, 40, 300, 200, 90, 1100, 600, 450", {"RO010012=750", "RO010013=1100", "RO010015=600", "RO010016=450"}},
        {"le sole ritenute", "7500, 750, 0, 0, 0, 0, 0, 0, 0", {"RO010012=750"}},
        {"le quote senza colonna", "7500, 0, 40, 300, 200, 90, 0, 0, 0", {}},
        {"la quota di una perdita", "-7500, 0, 0, 0, 0, 0, 0, 0, 0", {}},
    };
    DichiarazioneCompleta();
    Terreni = 0;
    Righe(CfSocieta, 1, 0, 0);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        const QStringList v = QString::fromLatin1(c.Valori).split(QStringLiteral(", "));
        ASSERT_EQ(v.size(), 9);
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set quota = 100, p1 = %3, p5 = %4, p7 = %5, n10_1 = %6, n13_1 = %7, p16 = %8, ro2_3118 = %9, "
                                       "ro2_2118 = %10, ro2_3119 = %11 where key1 = \"%2\"")
                            .arg(NomeTabellaDaIdRes(24), CfSocieta, v[0], v[1], v[2], v[3], v[4], v[5], v[6])
                            .arg(v[7], v[8])));
        TAmbienteTelematico ambiente(CfSocieta);
        const QMultiMap<int, QString> campi = campiC(Scrivi(ambiente, CfSocieta));
        QStringList soci = campi.values(1).filter(QRegularExpression(QStringLiteral("^RO010(01[2-7]|A1[56])=")));
        soci.sort();
        EXPECT_EQ(soci, c.Attesi);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// RS and its part 3 by their field maps, one module per element, with the codes their columns carry;
// part 2 is not filed.
TEST_F(DbGeneraTelematico, QuadroRSUnModuloPerElemento)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegamen, rs040002, rs045013) values (\"%2\", 1, \"RF\", \"1\", 1000)")
                        .arg(NomeTabellaDaIdRes(20), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegamen, rs045013) values (\"%2\", 2, \"RG\", 500)")
                        .arg(NomeTabellaDaIdRes(20), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, rs124002, rs134003, rs410_1, rs410_2) values "
                                   "(\"%2\", 1, 800, 350, \"10\", 40000)")
                        .arg(NomeTabellaDaIdRes(30), CfSocieta)));
    {
        TAmbienteTelematico ambiente(CfSocieta);
        const QMultiMap<int, QString> campi = campiC(Scrivi(ambiente, CfSocieta));
        QStringList primo = codici(campi, 1, QStringLiteral("RS")), secondo = codici(campi, 2, QStringLiteral("RS"));
        primo.sort();
        EXPECT_EQ(primo, (QStringList{QStringLiteral("RS040001"), QStringLiteral("RS045013"), QStringLiteral("RS115001"),
                                      QStringLiteral("RS124001"), QStringLiteral("RS410001"), QStringLiteral("RS410002")}));
        EXPECT_EQ(secondo, QStringList{QStringLiteral("RS045013")});
        for (const char *valore : {"RS045013=1000", "RS115001=350", "RS124001=800", "RS410002=40000"})
            EXPECT_TRUE(campi.values(1).contains(QString::fromLatin1(valore))) << valore;
        EXPECT_TRUE(campi.values(2).contains(QStringLiteral("RS045013=500")));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    }

    // RS part 2 is a working grid no line of the return carries: its rows add nothing to the file
    // and no message
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, rs2_104, rs2_105, rs2_106, rs2_107, rs2_108) values "
                                   "(\"%2\", 1, 100, 50, 30, 120, 7)")
                        .arg(NomeTabellaDaIdRes(26), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, rs2_164, rs2_167) values (\"%2\", 3, 40, 40)")
                        .arg(NomeTabellaDaIdRes(26), CfSocieta)));
    TAmbienteTelematico ambiente(CfSocieta);
    const QMultiMap<int, QString> campi = campiC(Scrivi(ambiente, CfSocieta));
    QStringList primo = codici(campi, 1, QStringLiteral("RS"));
    primo.sort();
    EXPECT_EQ(primo, (QStringList{QStringLiteral("RS040001"), QStringLiteral("RS045013"), QStringLiteral("RS115001"),
                                  QStringLiteral("RS124001"), QStringLiteral("RS410001"), QStringLiteral("RS410002")}));
    EXPECT_EQ(codici(campi, 2, QStringLiteral("RS")), QStringList{QStringLiteral("RS045013")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The other sections written field by field: RP's lines, the buildings and their contracts (lines
// 014 to 016, three a module) with RN's totals, the names RV and RS take from registry cards, RS's
// A/B/C box and municipality; all through the batch callback on the run's writer.
TEST_F(DbGeneraTelematico, SpeseFabbricatiENomiDalleSchede)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    Terreni = 0;
    Fabbricati = 5;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set n6_1 = 2500, n6_1_13 = 40 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(22), CfSocieta)));
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, x1, x2, x4, x5) values (\"%2\", %3, \"%4\", 100, \"5\", 200)")
                            .arg(NomeTabellaDaIdRes(18), CfSocieta)
                            .arg(i)
                            .arg(CfSocieta2)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, rv010002) values (\"%2\", 1, \"%3\")").arg(NomeTabellaDaIdRes(17), CfSocieta, CfSocieta2)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegamen, rs19_1, rs042000, rs047005) values "
                                   "(\"%2\", 1, \"RF\", \"%3\", \"B\", \"H501\")")
                        .arg(NomeTabellaDaIdRes(20), CfSocieta, CfSocieta2)));
    if (!EsisteTabella(QStringLiteral("tbgen_cfdati15"), false))
        ASSERT_TRUE(Sql(QStringLiteral("create table tbgen_cfdati15 (key1 varchar(4), comune varchar(40), cap varchar(5), prov varchar(2))")));
    ASSERT_TRUE(Sql(QStringLiteral("delete from tbgen_cfdati15 where key1 = \"H501\"")));
    ASSERT_TRUE(Sql(QStringLiteral("insert into tbgen_cfdati15 (key1, comune, cap, prov) values (\"H501\", \"ROMA\", \"00184\", \"RM\")")));

    TAmbienteTelematico ambiente(CfSocieta);
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        TelematicoCorrente = &t;
        TPrgConfCurrDich d;  // the row the batch hands over
        d.CodFiscEsteso = d.CodFiscReale = CfSocieta;
        EXPECT_EQ(GeneraTelematicoKQW(d, false, false), 0);
        TelematicoCorrente = nullptr;
        EXPECT_TRUE(t.Dealloca(true));
    }
    const QMultiMap<int, QString> campi = campiC(RecordDelFile(ris));
    struct Caso {
        int Modulo;
        QString Campo;
        bool Atteso;
    };
    const QList<Caso> casi = {
        {1, QStringLiteral("RP001001=") + CfSocieta2, true}, {1, QStringLiteral("RP002002=100"), true},
        {1, QStringLiteral("RP002004=05"), true},           {1, QStringLiteral("RP002005=200"), true},
        {1, QStringLiteral("RB013009=2500"), true},         {1, QStringLiteral("RB013010=40"), true},
        {1, QStringLiteral("RB001001=500"), true},          {1, QStringLiteral("RB005001=500"), true},
        {1, QStringLiteral("RB014001=2"), true},            {1, QStringLiteral("RB016001=4"), true},
        {1, QStringLiteral("RB014004=3T"), true},           {2, QStringLiteral("RB014001=5"), true},
        {1, QStringLiteral("RB017001=5"), false},           {1, QStringLiteral("RV010003=STUDIO VERDI S.A"), true},
        {1, QStringLiteral("RV010003=+.S."), true},         {1, QStringLiteral("RS021002=STUDIO VERDI S.A"), true},
        {1, QStringLiteral("RS042002=1"), true},            {1, QStringLiteral("RS042001=1"), false},
        {1, QStringLiteral("RS047003=ROMA"), true},         {1, QStringLiteral("RS047004=RM"), true},
        {1, QStringLiteral("RS047007=00184"), true},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(campi.values(c.Modulo).contains(c.Campo), c.Atteso)
            << c.Modulo << " " << c.Campo.toStdString() << "\n" << campi.values(c.Modulo).join(u' ').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The cover page's flags and the run's filter choose the sections: RW only with its flag, VO under
// the tag "IV#" and only with its flag.
TEST_F(DbGeneraTelematico, FlagDelFrontespizioEFiltro)
{
    DichiarazioneCompleta();
    Terreni = 0;
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, rw0116) values (\"%2\", 1, 6000)").arg(NomeTabellaDaIdRes(92), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, vo_1400) values (\"%2\", \"O\")").arg(NomeTabellaDaIdRes(79), CfSocieta)));
    struct Caso {
        bool RW, VO;
        QString Filtro;
        bool AttesoRW, AttesoVO, AttesoRN;
    };
    const QList<Caso> casi = {
        {false, false, {}, false, false, true},
        {true, false, {}, true, false, true},
        {false, true, {}, false, true, true},
        {true, true, QStringLiteral("FR#IV#"), false, true, false},
        {true, true, QStringLiteral("FR#RW#RN#"), true, false, true},
        {true, true, QStringLiteral("FR#VO#"), false, false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE((QStringLiteral("RW %1 VO %2 filtro ").arg(c.RW).arg(c.VO) + c.Filtro).toStdString());
        Flag(CfSocieta, QStringLiteral("key11"), c.RW);
        Flag(CfSocieta, QStringLiteral("key12"), c.VO);
        TAmbienteTelematico ambiente(CfSocieta);
        const QMultiMap<int, QString> campi = campiC(Scrivi(ambiente, CfSocieta, c.Filtro));
        EXPECT_EQ(codici(campi, 1, QStringLiteral("RW")), c.AttesoRW ? QStringList{QStringLiteral("RW001008")} : QStringList{});
        EXPECT_EQ(codici(campi, 1, QStringLiteral("VO")), c.AttesoVO ? QStringList{QStringLiteral("VO001001")} : QStringList{});
        EXPECT_EQ(!codici(campi, 1, QStringLiteral("RN")).isEmpty(), c.AttesoRN);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A further declaration ("_1") writes its own rows only, under its own key, and its print copies
// are kept under that key too: the first declaration's copies stay as they were, its own stale ones
// are deleted, also when it is written twice in one run.
TEST_F(DbGeneraTelematico, DichiarazioneUlterioreConLaSuaChiave)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    Terreni = 1;
    const QString ulteriore = CfSocieta + QStringLiteral("_1");
    Righe(CfSocieta, 10, 41, 0);
    Righe(ulteriore, 1, 1, 0);
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set di001003 = 777 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(84), ulteriore)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, rn_102) values (\"%2\", 999)").arg(NomeTabellaDaIdRes(22), ulteriore)));
    TAmbienteTelematico ambiente(CfSocieta);
    QFile primaCopia(ambiente.Percorso(CfSocieta + QStringLiteral(".C")));
    ASSERT_TRUE(primaCopia.open(QIODevice::WriteOnly));
    primaCopia.write("prima\n");
    primaCopia.close();
    // stale copies of the further declaration, from an earlier run
    for (const char *estensione : {".C", ".q"}) {
        QFile vecchia(ambiente.Percorso(ulteriore + QLatin1String(estensione)));
        ASSERT_TRUE(vecchia.open(QIODevice::WriteOnly));
        vecchia.write("vecchia\n");
    }

    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    TScrittoreFornitura t(ris, QString(), true, STAMPA);
    TPrgConfCurrDich d;
    d.CodFiscEsteso = ulteriore;
    d.CodFiscReale = CfSocieta;
    ASSERT_TRUE(ScriviDichiarazioneKQW(t, d));
    // written again in the same run: its copies start again from empty
    ASSERT_TRUE(ScriviDichiarazioneKQW(t, d));
    EXPECT_TRUE(t.Dealloca(true));
    EXPECT_EQ(Richieste, (QStringList{ulteriore, ulteriore, ulteriore, ulteriore}));
    EXPECT_FALSE(QFile::exists(ambiente.Percorso(ulteriore + QStringLiteral(".q"))));

    QFile copia(ambiente.Percorso(ulteriore + QStringLiteral(".C")));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromUtf8(copia.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(righe.contains(QStringLiteral("vecchia")));
    EXPECT_EQ(righe.filter(QStringLiteral("|DI")), (QStringList{QStringLiteral("1|DI001001") + CfFornitore + QStringLiteral("|"),
                                                               QStringLiteral("1|DI0010021001|"),
                                                               QStringLiteral("1|DI001003            2025|"),
                                                               QStringLiteral("1|DI001004             777|")}));
    QStringList soci;
    for (const QString &r : righe.filter(QStringLiteral("|RO01")))
        soci << r.mid(2, 8);
    EXPECT_EQ(soci, (QStringList{QStringLiteral("RO010001"), QStringLiteral("RO010002"), QStringLiteral("RO010003"),
                                 QStringLiteral("RO010004"), QStringLiteral("RO010005"), QStringLiteral("RO010006"),
                                 QStringLiteral("RO010008"), QStringLiteral("RO010009"), QStringLiteral("RO010012")}));
    EXPECT_TRUE(righe.filter(QStringLiteral("RN")).join(u' ').contains(QStringLiteral("999")));
    ASSERT_TRUE(primaCopia.open(QIODevice::ReadOnly));
    EXPECT_EQ(primaCopia.readAll(), QByteArray("prima\n"));
}

// A failure half-way (here a section's map missing from the file store) stops the declaration and
// the run: no file is written, and the user is told.
TEST_F(DbGeneraTelematico, ErroreAMetaNessunFile)
{
    DichiarazioneCompleta();
    Terreni = 0;
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, rt_110) values (\"%2\", 1, 50)").arg(NomeTabellaDaIdRes(73), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"kqw-" EDIZIONE_ANNO "-rt.def\"").arg(GetNomeTabellaFile(QStringLiteral("x.DEF")))));
    TAmbienteTelematico ambiente(CfSocieta);
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        TPrgConfCurrDich d;
        d.CodFiscEsteso = d.CodFiscReale = CfSocieta;
        EXPECT_FALSE(ScriviDichiarazioneKQW(t, d));
        EXPECT_TRUE(t.FornituraInterrotta());
        EXPECT_FALSE(t.Dealloca(true));
    }
    EXPECT_FALSE(QFile::exists(ris));
    const QString testi = host.Testi().join(u'|');
    EXPECT_TRUE(testi.contains(QStringLiteral("Manca la mappa dei campi KQW-" EDIZIONE_ANNO "-RT.DEF"))) << testi.toStdString();
    EXPECT_EQ(host.Mostrati.size(), 2) << testi.toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("Il file telematico non è stato creato"))) << testi.toStdString();
}

// A value in a column whose line and column in the Agency's layout are not yet established stops the
// declaration before the file is written, naming section, module and field; columns with a code, or
// with a reason not to be filed, do not stop it.
TEST_F(DbGeneraTelematico, ValoreSenzaRigoEColonnaFermaLaDichiarazione)
{
    struct TCaso {
        int Quadro;
        const char *Colonne, *Valori;
        const char *Fermata;  // the section and field the message names; empty: the file is written
        const char *NelFile;  // a field the file carries (code=value), when written
    } const casi[] = {
        {73, "key2, rt_110, rt_111", "2, 50, 60", "", "RT004002=60"},
        {73, "key2, rt_110, rt_112", "2, 50, 70", "", "RT005001=70"},
        {73, "key2, rt_106", "1, 'X'", "", "RT002002=1"},
        {73, "key2, rt_112, rt_164", "1, 0, 0", "", ""},
        {30, "key2, rs3_104", "1, 5", "", "RS048002=5"},
        // a section compared with the catalog but for one column: that column still stops it
        {89, "key2, ru_144", "1, 9", "Quadro RU: |modulo 1: RU100 – Ricerca e sviluppo: altro importo (vedere istruzioni) (valore 9)", ""},
        {89, "key2, ru_117, ru_198", "1, 40, 'RSSMRA80A01H501U'", "", "RU501004=RSSMRA80A01H501U"},
        {25, "rx_169, rx_224", "5, 6", "", ""},
        {25, "rx001001, rx004001", "80, 90", "", "RX004001=90"},
        {25, "rx003001", "70", "Quadro RX: |Rigo RX3 (edizioni precedenti): importo a debito (valore 70)", ""},
        // the taxes the take-over writes, each in its form line; a working column does not stop it
        {25, "rx005001, rx012001, rx021001, rx004005", "50, 60, 70, 30", "", "RX021001=70"},
        // a credit in the column RX4 of the form does not have: named, and the file stops
        {25, "rx004002, rx004003", "30, 30", "Quadro RX: |Rigo RX4: credito (colonna che il modello non ha", ""},
        {25, "rx005001, rx012001", "50, 60", "", "RX012001=60"},
        {25, "rx19_5", "15", "Quadro RX: |Rigo RX19 (edizioni precedenti): prima parte utilizzata", ""},
        {17, "key2, rv_107, rv_112, rv001003", "1, 100, -40, 'X'", "", "RV001005=100"},
        {17, "key2, rv_112", "1, -40", "", "RV001010=-40"},
        {17, "key2, rv_110", "1, -5", "Quadro RV, rigo RV1, colonna 8 (modulo 1)", ""},
        {17, "key2, rv_224", "1, '1'", "Quadro RV: |modulo 1: Scissione totale o parziale", ""},
        {20, "key2, rs19_1", "1, 'RSSMRA80A01H501U'", "", "RS021001=RSSMRA80A01H501U"},
        {20, "key2, rs_188, rs_191", "1, 100, 40", "", "RS004004=40"},
        {20, "key2, rs_1950, rs_1964", "1, 300, 200", "", "RS017004=200"},
        {20, "key2, rf87impmin", "1, -250", "", "RS020001=-250"},
        {20, "key2, rs_2905", "1, '99'", "", "RS011002=99"},
        {20, "key2, rs_187", "1, -5", "Quadro RS, rigo RS3, colonna 4 (modulo 1)", ""},
        {20, "key2, rf86", "1, 70", "", "RS019002=70"},
        // the limit of the minimum income has no line: its effect is in RS20, and the file goes on
        {20, "key2, rs_5022, rf87impmin", "1, 70, 70", "", "RS020001=70"},
    };
    DichiarazioneCompleta();
    Terreni = 0;
    for (const TCaso &c : casi) {
        SCOPED_TRACE(std::string(c.Colonne) + " = " + c.Valori);
        host.Mostrati.clear();
        const QString tabella = NomeTabellaDaIdRes(c.Quadro);
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, %2) values ('%3', %4)")
                            .arg(tabella, QLatin1String(c.Colonne), CfSocieta, QLatin1String(c.Valori))));
        const QStringList record = ScriviOFerma(c.Fermata);
        if (*c.NelFile)
            EXPECT_TRUE(campiC(record).values().contains(QLatin1String(c.NelFile)));
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(tabella, CfSocieta)));
    }
}

// A column holding one code among several, where the form has a box for each (VO: option or
// revocation), ticks the box of the code it holds and no other; a value no box of the column takes
// stops the declaration before the file is written, naming the line, as does a field whose line is
// not yet established.
TEST_F(DbGeneraTelematico, OgniCodiceNellaSuaCasella)
{
    struct TCaso {
        const char *Colonna, *Valore;
        QStringList Codici;   // the VO fields of the file, when written
        const char *Fermata;  // the parts of the message that stops it
    };
    const QList<TCaso> casi = {
        {"vo_1400", "O", {QStringLiteral("VO001001")}, ""},
        {"vo_1401", "O", {QStringLiteral("VO002001")}, ""},
        {"vo_1401", "R", {QStringLiteral("VO002002")}, ""},
        {"vo_1401", "r", {QStringLiteral("VO002002")}, ""},
        {"vo_1402", "I", {QStringLiteral("VO003001")}, ""},
        {"vo_1402", "E", {QStringLiteral("VO003002")}, ""},
        {"vo_1402", "O", {}, "Quadro VO, rigo VO3 (modulo 1): il valore \"O\" non è fra quelli del campo (I, E)"},
        {"vo_1400", "R", {}, "Quadro VO, rigo VO1 (modulo 1): il valore \"R\" non è fra quelli del campo (O)"},
        {"vo_1403", "O", {}, "Quadro VO: |modulo 1: "},
        // the countries of lines VO16 and VO17 in the order of the VO10 table, which has two more
        {"vo_22000", "O", {QStringLiteral("VO016001")}, ""},
        {"vo_22000", "R", {QStringLiteral("VO017001")}, ""},
        {"vo_22014", "O", {QStringLiteral("VO016007")}, ""},
        {"vo_22024", "R", {QStringLiteral("VO017011")}, ""},
        {"vo_22054", "O", {QStringLiteral("VO016026")}, ""},
        {"vo_22054", "I", {}, "Quadro VO, rigo VO16 (modulo 1): il valore \"I\" non è fra quelli del campo (O, R)"},
        {"vo_22012", "O", {}, "Quadro VO: |modulo 1: |Irlanda del Nord"},
        {"vo_22022", "R", {}, "Quadro VO: |modulo 1: |San Marino"},
    };
    DichiarazioneCompleta();
    Terreni = 0;
    Flag(CfSocieta, QStringLiteral("key12"), true);
    const QString tabella = NomeTabellaDaIdRes(79);
    for (const TCaso &c : casi) {
        SCOPED_TRACE(std::string(c.Colonna) + " = " + c.Valore);
        host.Mostrati.clear();
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, %2) values ('%3', '%4')")
                            .arg(tabella, QLatin1String(c.Colonna), CfSocieta, QLatin1String(c.Valore))));
        const QMultiMap<int, QString> campi = campiC(ScriviOFerma(c.Fermata));
        EXPECT_EQ(codici(campi, 1, QStringLiteral("VO")), c.Codici);
        for (const QString &codice : c.Codici)
            EXPECT_TRUE(campi.values(1).contains(codice + QStringLiteral("=1"))) << codice.toStdString();
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(tabella, CfSocieta)));
    }
}

// The condominium's cadastral data in the columns of AC2 the form gives them: T/U col. 2, I/P col. 3,
// urban section col. 4, sheet col. 5, parcel col. 6 (its numerator), sub-unit col. 7.
TEST_F(DbGeneraTelematico, IDatiCatastaliDelCondominioNelleColonneDiAC2)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    Terreni = 0;
    Righe(CfSocieta, 10, 1, 1);
    Flag(CfSocieta, QStringLiteral("key13"), true);
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set ac002002 = 'U', ac002004 = 'P', ac002005 = 'B12', ac002a06 = '34', "
                                   "ac002b06 = '5678', ac002007 = '9' where key1 = '%2'")
                        .arg(NomeTabellaDaIdRes(95), CfSocieta)));
    const QMultiMap<int, QString> campi = campiC(ScriviOFerma(""));
    for (const char *atteso : {"AC002001=H501", "AC002002=U", "AC002003=P", "AC002004=B12", "AC002005=34",
                               "AC002A06=5678", "AC002007=9"})
        EXPECT_TRUE(campi.values(1).contains(QLatin1String(atteso))) << atteso;
    EXPECT_TRUE(codici(campi, 1, QStringLiteral("AC002B06")).isEmpty());
}

// The gains taxed in instalments and this period's constant share go on RS7 and RS8 as RF33 and RF7
// take them over: column 1 the part kept apart, column 2 the part plus the rest; a negative whole
// stops the declaration naming the line and column.
TEST_F(DbGeneraTelematico, PlusvalenzeRateizzateNeiRighiRS7ERS8)
{
    struct TCaso {
        const char *Valori;  // p12, p12_09, p13, p13_09
        QStringList Attesi;  // the RS7 and RS8 fields of module 1
        const char *Fermata;
    } const casi[] = {
        {"100, 30, 50, 20", {"RS007001=30", "RS007002=130", "RS008001=20", "RS008002=70"}, ""},
        {"100, null, 40, null", {"RS007002=100", "RS008002=40"}, ""},
        {"null, 25, null, 0", {"RS007001=25", "RS007002=25"}, ""},
        {"-200, 50, null, null", {}, "Quadro RS, rigo RS7, colonna 2 (modulo 1)"},
    };
    DichiarazioneCompleta();
    Terreni = 0;
    const QString tabella = NomeTabellaDaIdRes(20);
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Valori);
        host.Mostrati.clear();
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegamen, p12, p12_09, p13, p13_09) values ('%2', 1, 'RF', %3)")
                            .arg(tabella, CfSocieta, QLatin1String(c.Valori))));
        QStringList righi;
        for (const QString &v : campiC(ScriviOFerma(c.Fermata)).values(1))
            if (v.startsWith(QLatin1String("RS007")) || v.startsWith(QLatin1String("RS008")))
                righi << v;
        righi.sort();
        EXPECT_EQ(righi, c.Attesi);
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(tabella, CfSocieta)));
    }
}

// RS19: the ACE (col. 1) and the reliefs (col. 2) that lower the minimum income, and their total in
// col. 4 written with them.
TEST_F(DbGeneraTelematico, AceEAgevolazioniDelRedditoMinimoNelRigoRS19)
{
    struct TCaso {
        const char *Valori;  // rf86_ace, rf86
        QStringList Attesi;  // the RS19 fields of module 1
    } const casi[] = {
        {"300, 1200", {"RS019001=300", "RS019002=1200", "RS019004=1500"}},
        {"250, null", {"RS019001=250", "RS019004=250"}},
        {"null, 40", {"RS019002=40", "RS019004=40"}},
        {"null, 0", {}},
    };
    DichiarazioneCompleta();
    Terreni = 0;
    const QString tabella = NomeTabellaDaIdRes(20);
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Valori);
        host.Mostrati.clear();
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegamen, rf86_ace, rf86) values ('%2', 1, 'RF', %3)")
                            .arg(tabella, CfSocieta, QLatin1String(c.Valori))));
        QStringList righi;
        for (const QString &v : campiC(ScriviOFerma("")).values(1))
            if (v.startsWith(QLatin1String("RS019")))
                righi << v;
        righi.sort();
        EXPECT_EQ(righi, c.Attesi);
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(tabella, CfSocieta)));
    }
}

// "Ricalcolo" on the real modules before the writer: RN and the partners' shares computed from RF
// (and from RS, saved by its own module), the file written, taken by the record check and by the
// consistency rules of the edition.
class DbRicalcoloEFile : public DbGeneraTelematico {
protected:
    void SetUp() override
    {
        DbGeneraTelematico::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallaQuadri();
        PrgConf.ShowProgressMaskForm = false;
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
        PrgConf.CurrDich.CodFiscEsteso = PrgConf.CurrDich.CodFiscReale = CfSocieta;
        DichiarazioneCompleta();
        PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
        Terreni = 0;
    }
    void TearDown() override
    {
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        DbGeneraTelematico::TearDown();
    }
    // The fields of module 1 of the file written after "Ricalcolo"; the file passes the record check
    // (RecordDelFile) and breaks no consistency rule.
    QStringList RicalcolaEScrivi() { return RicalcolaEScriviModuli().values(1); }
    // The same, with the fields of every module.
    QMultiMap<int, QString> RicalcolaEScriviModuli()
    {
        EXPECT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
        TAmbienteTelematico ambiente(CfSocieta);
        const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
        {
            TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
            ScriviTestaDiProva(t);
            EXPECT_TRUE(ScriviDichiarazioneKQW(t, PrgConf.CurrDich)) << host.Testi().join(u'|').toStdString();
            EXPECT_TRUE(t.Dealloca(true));
        }
        const QStringList record = RecordDelFile(ris);
        // the violations point to their rules: the rules outlive them
        const TRegoleCoerenza edizione = RegoleCoerenzaEdizione();
        const TEsitoRegoleFile regole = ControllaRegoleFile(ris, edizione);
        EXPECT_TRUE(regole.Letto()) << regole.Errore.toStdString();
        EXPECT_EQ(regole.Dichiarazioni, 1);
        for (const TViolazioneRegola &v : regole.Violazioni)
            ADD_FAILURE() << v.Campo.toStdString() << ": " << v.Testo().toStdString();
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        return campiC(record);
    }
    // A non-operating partnership in place of the declaration's RS and RF: RF with the income given
    // (a loss when negative) as its calculation leaves it, linked to RS's test with titles worth
    // 1,000,000 in each of three periods and revenues of 2,000 (presumed revenues 10,000, minimum
    // income 7,500) and the limit of the minimum income given ("null": empty); RS saved by its own
    // module.
    static void SocietaNonOperativa(const QString &Limite, const QString &Reddito)
    {
        for (int q : {QuadroRS, QuadroRF})
            ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(NomeTabellaDaIdRes(q), CfSocieta)));
        const bool perdita = Reddito.startsWith(u'-');
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, %3, rf_1160, rf_162, rf_1170, f43_2) values ('%2', %4, %5, %5, %5, %5)")
                            .arg(NomeTabellaDaIdRes(QuadroRF), CfSocieta, perdita ? QStringLiteral("rf_119") : QStringLiteral("rf_118"),
                                 perdita ? Reddito.mid(1) : Reddito, Reddito)));
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegamen, rs_1904, rs_1905, rs_1906, rs_1929, rs_1953, "
                                       "rs_1954, rs_1955, rs_1956, rs_5022) values ('%2', 1, 'RF', 1000000, 1000000, 1000000, 3, "
                                       "2000, 2000, 2000, 3, %3)")
                            .arg(NomeTabellaDaIdRes(QuadroRS), CfSocieta, Limite)));
        TArgomentiMaschera a;
        ASSERT_TRUE(ArgomentiQuadroConModulo(PrgConf.CurrDich, QuadroRS, true, std::make_unique<TQuadroRS>(), a));
        ASSERT_TRUE(ServiziMascheraQuadri().CreateMaskForm(a));
    }
    // the partners' quotas and amounts
    static QStringList Soci(const QStringList &Campi)
    {
        QStringList soci;
        for (const QString &c : Campi)
            if (QRegularExpression(QStringLiteral("^RO01[0-8](008|01[2-7]|0A1[56])=")).match(c).hasMatch())
                soci << c;
        soci.sort();
        return soci;
    }
};

// A business loss: RN1 carries it, the partners' lines their quotas, and no share of it: the file is
// written and accepted. Nor a profit's share: the partner's line has no column for it (each partner's
// income follows from RN and the quota). The withholdings of RN1 reach each partner's column 12
// (withholdings attributed), by quota.
TEST_F(DbRicalcoloEFile, LaPerditaSiTrasmette)
{
    const struct {
        const char *Reddito, *Ritenute;
        const char *RN1;
        QStringList Soci;
    } casi[] = {
        {"-19916", "0", "RN001001=-19916", {"RO010008=50", "RO011008=30", "RO012008=20"}},
        {"15000", "0", "RN001001=15000", {"RO010008=50", "RO011008=30", "RO012008=20"}},
        {"15000", "1000", "RN001001=15000", {"RO010008=50", "RO010012=500", "RO011008=30", "RO011012=300", "RO012008=20", "RO012012=200"}},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(std::string(caso.Reddito) + " " + caso.Ritenute);
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set rn_103 = %3 where key1 = '%2'").arg(NomeTabellaDaIdRes(QuadroRN), CfSocieta,
                                                                                          QLatin1String(caso.Ritenute))));
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(NomeTabellaDaIdRes(QuadroRF), CfSocieta)));
        // RF as its calculation leaves it: the profit or loss of the income statement down to the income
        const QString reddito = QLatin1String(caso.Reddito);
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, %4, rf_1160, rf_162, rf_1170, f43_2) values ('%2', %5, %3, %3, %3, %3)")
                            .arg(NomeTabellaDaIdRes(QuadroRF), CfSocieta, reddito,
                                 reddito.startsWith(u'-') ? QStringLiteral("rf_119") : QStringLiteral("rf_118"),
                                 reddito.startsWith(u'-') ? reddito.mid(1) : reddito)));
        const QStringList campi = RicalcolaEScrivi();
        EXPECT_TRUE(campi.contains(QLatin1String(caso.RN1))) << campi.join(u' ').toStdString();
        EXPECT_EQ(Soci(campi), caso.Soci);
    }
}

// A non-operating partnership with the limit of the minimum income left empty, or typed above the
// minimum: RS20 carries the minimum (RS18 col. 5, no reliefs), RN1 is raised to it from a loss, and
// the file is accepted.
TEST_F(DbRicalcoloEFile, IlRedditoMinimoDellaSocietaNonOperativa)
{
    const struct {
        const char *Limite;
        const char *RS20, *RN1;
    } casi[] = {
        {"null", "RS020001=7500", "RN001001=7500"},
        {"9000", "RS020001=7500", "RN001001=7500"},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Limite);
        // minimum income 7,500
        ASSERT_NO_FATAL_FAILURE(SocietaNonOperativa(QLatin1String(caso.Limite), QStringLiteral("-19916")));
        const QStringList campi = RicalcolaEScrivi();
        EXPECT_TRUE(campi.contains(QLatin1String("RS018005=7500"))) << campi.join(u' ').toStdString();
        EXPECT_TRUE(campi.contains(QLatin1String(caso.RS20))) << campi.join(u' ').toStdString();
        EXPECT_TRUE(campi.contains(QLatin1String(caso.RN1))) << campi.join(u' ').toStdString();
    }
}

// RS's test stored with the values of its periods but neither numbers of periods nor averages (as an
// earlier release left it) cannot be computed: the one list of verification and writing names each
// such line on its field of RS, so the return is neither verified nor written; RS saved by its module
// takes the number from the periods typed, and the file carries the averages and the minimum income.
TEST_F(DbRicalcoloEFile, IlTestSenzaNumeroDeiPeriodiFermaLaVerifica)
{
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(NomeTabellaDaIdRes(QuadroRS), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, collegamen, rs_1908, rs_1909, rs_1910, rs_1953, rs_1954, rs_1955) "
                                   "values ('%2', 1, 'RF', 1500000, 1500000, 1500000, 10000, 10000, 10000)")
                        .arg(NomeTabellaDaIdRes(QuadroRS), CfSocieta)));
    ASSERT_TRUE(EseguiRicalcolo(false)) << host.TestiUniti().toStdString();
    QList<std::pair<int, QString>> rs;
    for (const TDatoMancante &d : DifettiDichiarazione(CfSocieta))
        if (d.Quadro == QuadroRS)
            rs.append({d.IdMask, d.Motivo.join(u' ')});
    ASSERT_EQ(rs.size(), 2);
    EXPECT_EQ(rs[0].first, 1933);
    EXPECT_TRUE(rs[0].second.startsWith(QStringLiteral("Quadro RS, rigo RS13 (Immobili e navi): ci sono i valori dei periodi ma mancano "
                                                       "il numero dei periodi e il valore medio")))
        << rs[0].second.toStdString();
    EXPECT_EQ(rs[1].first, 1956);
    EXPECT_TRUE(rs[1].second.startsWith(QStringLiteral("Quadro RS, rigo RS18 (Ricavi effettivi):"))) << rs[1].second.toStdString();

    const TDescrittoreQuadro *d = DescrittoreQuadro(QuadroRS);
    ASSERT_TRUE(d && d->Modulo);
    TArgomentiMaschera a;
    ASSERT_TRUE(ArgomentiQuadroConModulo(PrgConf.CurrDich, QuadroRS, true, d->Modulo(), a));
    ASSERT_TRUE(ServiziMascheraQuadri().CreateMaskForm(a)) << host.TestiUniti().toStdString();
    ASSERT_TRUE(EseguiRicalcolo(false)) << host.TestiUniti().toStdString();
    EXPECT_TRUE(DifettiDichiarazione(CfSocieta).isEmpty());
    const QStringList campi = RicalcolaEScrivi();
    for (const char *atteso : {"RS013001=1500000", "RS018002=45000", "RS018003=10000", "RS018005=35700"})
        EXPECT_TRUE(campi.contains(QLatin1String(atteso))) << atteso << " non e' fra " << campi.join(u' ').toStdString();
}

// A limit typed below the minimum income (titles worth 1,000,000 in each of three periods, revenues
// of 2,000: minimum 7,500) lowers RS20 as the form's prospect allows, down to 1, and RN1 with it when
// the income is below; RS20 is then below what the catalog makes it (RS18 col. 5 less RS19 col. 4):
// the rules of the file ask, and verification asks before marking the return verified, naming RS20
// and the minimum (No leaves it unverified). Without a limit, or with one above the minimum, nothing
// is asked.
TEST_F(DbRicalcoloEFile, IlLimiteDelRedditoMinimoChiedePrimaDellaVerifica)
{
    const struct {
        const char *Limite, *Reddito;
        const char *RS20, *RN1;
        bool Chiede;
    } casi[] = {
        {"null", "-19916", "RS020001=7500", "RN001001=7500", false},
        {"9000", "-19916", "RS020001=7500", "RN001001=7500", false},
        {"5000", "-19916", "RS020001=5000", "RN001001=5000", true},
        {"1", "-19916", "RS020001=1", "RN001001=1", true},
        {"1547", "80530", "RS020001=1547", "RN001001=80530", true},
    };
    ServiziTelematico().DifettiDichiarazione = [](const TPrgConfCurrDich &d) { return DifettiDichiarazioneNelFile(d); };
    ServiziQuadri().ApriDatoMancante = [](const TPrgConfCurrDich &, const TDatoMancante &) {};
    TSessioneDichiarante sessione;
    sessione.AggiornaLookupAnagraficaDichiarante();
    sessione.TestoDichiarante = CfSocieta;
    ASSERT_TRUE(sessione.ConvalidaDichiarante(true, false)) << host.TestiUniti().toStdString();
    for (const auto &caso : casi) {
        SCOPED_TRACE(std::string(caso.Limite) + " " + caso.Reddito);
        ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, false));
        ASSERT_NO_FATAL_FAILURE(SocietaNonOperativa(QLatin1String(caso.Limite), QLatin1String(caso.Reddito)));
        host.Mostrati.clear();
        ASSERT_TRUE(EseguiRicalcolo(false)) << host.TestiUniti().toStdString();
        // the file carries what the prospect computed; the rules ask of RS20 alone
        TAmbienteTelematico ambiente(CfSocieta);
        const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
        {
            TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
            ScriviTestaDiProva(t);
            ASSERT_TRUE(ScriviDichiarazioneKQW(t, PrgConf.CurrDich)) << host.TestiUniti().toStdString();
            ASSERT_TRUE(t.Dealloca(true));
        }
        const QStringList campi = campiC(RecordDelFile(ris)).values(1);
        EXPECT_TRUE(campi.contains(QLatin1String("RS018005=7500"))) << campi.join(u' ').toStdString();
        EXPECT_TRUE(campi.contains(QLatin1String(caso.RS20))) << campi.join(u' ').toStdString();
        EXPECT_TRUE(campi.contains(QLatin1String(caso.RN1))) << campi.join(u' ').toStdString();
        const TRegoleCoerenza edizione = RegoleCoerenzaEdizione();
        const TEsitoRegoleFile regole = ControllaRegoleFile(ris, edizione);
        ASSERT_TRUE(regole.Letto()) << regole.Errore.toStdString();
        QStringList violate;
        for (const TViolazioneRegola &v : regole.Violazioni)
            violate << v.Campo + (v.Gravita() == TGravitaRegola::Chiede ? QStringLiteral(":chiede") : QStringLiteral(":altro"));
        EXPECT_EQ(violate, caso.Chiede ? QStringList{QStringLiteral("RS020001:chiede")} : QStringList());
        // verification asks, naming RS20 and the minimum; No keeps it unverified
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        if (caso.Chiede)
            host.Rispondi(101);
        EXPECT_EQ(sessione.CambiaDichiarazioneVerificata(true), !caso.Chiede) << host.TestiUniti().toStdString();
        EXPECT_EQ(IsDichiarazioneVerificata(CfSocieta), !caso.Chiede);
        if (caso.Chiede) {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
            const QString domanda = host.Testi()[0];
            EXPECT_TRUE(domanda.contains(QStringLiteral("RS020001")) && domanda.contains(QStringLiteral("7500")) &&
                        domanda.contains(QStringLiteral("Segnare comunque la dichiarazione come verificata?")))
                << domanda.toStdString();
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        }
        host.Mostrati.clear();
    }
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, false));
    sessione.RilasciaDichiarante();
    ServiziTelematico() = {};
}

// Every line of RX with a credit (where the form has the column), an excess payment and the refund
// asked, through "Ricalcolo", the writer, the record check and the rules: the refund filed is what
// the line files, lowered to it or not asked at 12 euros or less (and the message says so); refund
// and remainder filed add up to the line's credit and excess payment as filed, in whole euros. A
// second "Ricalcolo" changes nothing and says nothing.
TEST_F(DbRicalcoloEFile, IRimborsiDelQuadroRX)
{
    const struct {
        const char *Rigo;  // "012": line RX12
        const char *Credito, *Eccedenza, *Rimborso;
        QStringList Attesi;   // the line's columns 2 to 5 as filed
        const char *Cambio;  // what the message says, empty when the refund stays
    } casi[] = {
        {"001", nullptr, "100.40", "50.50", {"RX001003=100", "RX001004=51", "RX001005=49"}, ""},
        {"002", "100", "0.60", "12.50", {"RX002002=100", "RX002003=1", "RX002004=13", "RX002005=88"}, ""},
        {"002", "100", nullptr, "50", {"RX002002=100", "RX002004=50", "RX002005=50"}, ""},
        {"004", nullptr, "100", "13", {"RX004003=100", "RX004004=13"}, ""},
        {"005", nullptr, "30", "45", {"RX005003=30", "RX005004=30"}, "Rigo RX5, rimborso: 45,00 diventa 30,00"},
        {"007", nullptr, "100", "12.49", {"RX007003=100"}, "Rigo RX7, rimborso: 12,49 diventa 0,00"},
        {"008", nullptr, "100", "50", {"RX008003=100", "RX008004=50", "RX008005=50"}, ""},
        {"011", nullptr, "100", "150", {"RX011003=100", "RX011004=100"}, "Rigo RX11, rimborso: 150,00 diventa 100,00"},
        {"012", nullptr, "100", "50", {"RX012003=100", "RX012004=50", "RX012005=50"}, ""},
        {"012", nullptr, "100", "12.50", {"RX012003=100", "RX012004=13", "RX012005=87"}, ""},
        {"012", nullptr, "100", "5", {"RX012003=100", "RX012005=100"}, "Rigo RX12, rimborso: 5,00 diventa 0,00"},
        {"013", nullptr, "100", "13", {"RX013003=100", "RX013004=13", "RX013005=87"}, ""},
        {"014", "60", "40", "70", {"RX014002=60", "RX014003=40", "RX014004=70", "RX014005=30"}, ""},
        {"015", "100", nullptr, "5", {"RX015002=100", "RX015005=100"}, "Rigo RX15, rimborso: 5,00 diventa 0,00"},
        {"016", nullptr, "100", "100", {"RX016003=100", "RX016004=100"}, ""},
        {"017", nullptr, "100", "30", {"RX017003=100", "RX017004=30", "RX017005=70"}, ""},
        {"018", nullptr, "20", "25", {"RX018003=20", "RX018004=20"}, "Rigo RX18, rimborso: 25,00 diventa 20,00"},
        {"021", nullptr, "20", "35", {"RX021003=20", "RX021004=20"}, "Rigo RX21, rimborso: 35,00 diventa 20,00"},
    };
    for (const auto &caso : casi) {
        const QString rigo = QLatin1String(caso.Rigo);
        SCOPED_TRACE(("RX" + rigo + " " + QLatin1String(caso.Rimborso)).toStdString());
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(NomeTabellaDaIdRes(QuadroRX), CfSocieta)));
        QStringList colonne{QStringLiteral("key1")}, valori{u'\'' + CfSocieta + u'\''};
        for (const auto &[colonna, valore] : {std::pair{"002", caso.Credito}, {"003", caso.Eccedenza}, {"004", caso.Rimborso}})
            if (valore) {
                colonne << QStringLiteral("rx") + rigo + QLatin1String(colonna);
                valori << QLatin1String(valore);
            }
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(NomeTabellaDaIdRes(QuadroRX), colonne.join(u','), valori.join(u','))));
        host.Mostrati.clear();
        ASSERT_TRUE(EseguiRicalcolo(false)) << host.TestiUniti().toStdString();
        if (*caso.Cambio) {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(QLatin1String(caso.Cambio))) << host.Testi()[0].toStdString();
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        }
        host.Mostrati.clear();
        QStringList rx;
        TDecimale credito, rimborso;
        for (const QString &c : RicalcolaEScrivi())
            if (c.startsWith(QStringLiteral("RX") + rigo) && c.mid(5, 3) >= QLatin1String("002")) {
                rx << c;
                (c.mid(5, 3) <= QLatin1String("003") ? credito : rimborso) += TDecimale::DaTesto(c.mid(9));
            }
        rx.sort();
        EXPECT_EQ(rx, caso.Attesi);
        // refund and remainder make the line's credit and excess payment, where the file has both
        if (rigo != QLatin1String("004") && rigo != QLatin1String("005") && rigo != QLatin1String("007") && rigo != QLatin1String("021"))
            EXPECT_EQ(rimborso, credito);
    }
}

// Marking the declaration verified writes it alone into a temporary supply file with the writer of
// the generation and runs on it the generation's record check and consistency rules: a blocking rule
// broken keeps it unverified, naming section, line and column, and opens the section; a rule on
// typed data asks (No keeps it unverified and opens the section); a temporary file that cannot be
// written is said and never verifies; a declaration that passes is verified, then generated and
// accepted. The temporary file leaves nothing in the temporary folder.
TEST_F(DbRicalcoloEFile, LaVerificaControllaIlFileComeLaGenerazione)
{
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, rf_118, rf_1160, rf_162, rf_1170, f43_2) values ('%2', 15000, 15000, 15000, "
                                   "15000, 15000)")
                        .arg(NomeTabellaDaIdRes(QuadroRF), CfSocieta)));
    ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
    const QString rx = NomeTabellaDaIdRes(QuadroRX), rn = NomeTabellaDaIdRes(QuadroRN);
    const QString dove = QStringLiteral(" where key1 = '%1'").arg(CfSocieta);
    const struct {
        const char *Nome;
        QString Cambia, Ripristina;
        QList<int> Risposte;  // to the question, in order
        bool Verificata;
        QString Testo;        // in the message or the question
        int QuadroAperto;     // 0: none opened
    } casi[] = {
        // a refund of 5 euros typed in RX12 (a refund is more than 12 euros): blocking
        {"rimborso di 5 euro", QStringLiteral("insert into %1 (key1, rx012003, rx012004) values ('%2', 100, 5)").arg(rx, CfSocieta),
         QStringLiteral("delete from %1").arg(rx) + dove, {}, false, QStringLiteral("quadro RX, modulo 1, rigo 12, colonna 4 (RX012004)"),
         QuadroRX},
        // the ITS credit given to the partners above the credit: typed data, asked
        {"credito ITS ai soci oltre il credito, no", QStringLiteral("update %1 set rn_1302 = 100, rn_2302 = 500").arg(rn) + dove,
         QStringLiteral("update %1 set rn_1302 = null, rn_2302 = null").arg(rn) + dove, {101}, false,
         QStringLiteral("quadro RN, modulo 1, rigo 26, colonna 2 (RN026002)"), QuadroRN},
        {"credito ITS ai soci oltre il credito, si", QStringLiteral("update %1 set rn_1302 = 100, rn_2302 = 500").arg(rn) + dove,
         QStringLiteral("update %1 set rn_1302 = null, rn_2302 = null").arg(rn) + dove, {100}, true,
         QStringLiteral("Segnare comunque la dichiarazione come verificata?"), 0},
        {"coerente", {}, {}, {}, true, {}, 0},
    };
    TAmbienteTelematico ambiente(CfSocieta);
    // a print copy the last generation left: the check keeps it as it is
    const QString copia = PrgConf.Dirs.Temp + ChiaveFileTelematico(CfSocieta) + QStringLiteral(".A");
    const auto leggiCopia = [&copia] {
        QFile f(copia);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("copia della generazione") > 0 && f.flush());
    }
    // what the temporary folder holds besides the maps the writer reads (shared with the generation)
    const auto contenuto = [] {
        QStringList nomi = QDir(PrgConf.Dirs.Temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        nomi.removeIf([](const QString &n) { return n.endsWith(QLatin1String(".DEF"), Qt::CaseInsensitive); });
        return nomi;
    };
    const QStringList primaDelControllo = contenuto();
    ServiziTelematico().DifettiDichiarazione = [](const TPrgConfCurrDich &d) { return DifettiDichiarazioneNelFile(d); };
    QList<TDatoMancante> aperti;
    ServiziQuadri().ApriDatoMancante = [&aperti](const TPrgConfCurrDich &, const TDatoMancante &d) { aperti << d; };
    TSessioneDichiarante sessione;
    sessione.AggiornaLookupAnagraficaDichiarante();
    sessione.TestoDichiarante = CfSocieta;
    ASSERT_TRUE(sessione.ConvalidaDichiarante(true, false)) << host.Testi().join(u'|').toStdString();
    // a temporary file that cannot be written leaves the declaration unverified, saying so
    {
        const QString temp = std::exchange(PrgConf.Dirs.Temp, ambiente.Percorso(QStringLiteral("non-esiste/")));
        host.Mostrati.clear();
        EXPECT_FALSE(sessione.CambiaDichiarazioneVerificata(true));
        PrgConf.Dirs.Temp = temp;
        EXPECT_FALSE(IsDichiarazioneVerificata(CfSocieta));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
        EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Il file telematico di prova della dichiarazione non si è potuto scrivere.")))
            << host.Testi()[0].toStdString();
        EXPECT_TRUE(aperti.isEmpty());
    }
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        host.Mostrati.clear();
        aperti.clear();
        ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, false));
        if (!caso.Cambia.isEmpty())
            ASSERT_TRUE(Sql(caso.Cambia));
        for (int r : caso.Risposte)
            host.Rispondi(r);
        EXPECT_EQ(sessione.CambiaDichiarazioneVerificata(true), caso.Verificata) << host.Testi().join(u'|').toStdString();
        EXPECT_EQ(IsDichiarazioneVerificata(CfSocieta), caso.Verificata);
        if (caso.Testo.isEmpty()) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        } else {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(caso.Testo)) << host.Testi()[0].toStdString();
        }
        if (caso.QuadroAperto) {
            ASSERT_EQ(aperti.size(), 1);
            EXPECT_EQ(aperti[0].Finestra, TFinestraDato::Quadro);
            EXPECT_EQ(aperti[0].Quadro, caso.QuadroAperto);
        } else {
            EXPECT_TRUE(aperti.isEmpty());
        }
        EXPECT_EQ(contenuto(), primaDelControllo);
        EXPECT_EQ(leggiCopia(), QByteArray("copia della generazione"));
        if (!caso.Ripristina.isEmpty())
            ASSERT_TRUE(Sql(caso.Ripristina));
    }
    ASSERT_TRUE(IsDichiarazioneVerificata(CfSocieta));

    // the verified declaration is generated, and the generation's checks take the file
    host.Mostrati.clear();
    const QString ris = ambiente.Percorso(QStringLiteral("verificata.tel"));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        ASSERT_TRUE(ScriviDichiarazioneKQW(t, PrgConf.CurrDich));
        ASSERT_EQ(t.DichiarazioniScritte(), QStringList{CfSocieta});
        ASSERT_TRUE(t.Dealloca(true));
    }
    EXPECT_TRUE(ControllaFileScritto(ris, {{CfSocieta}, false}));
    EXPECT_TRUE(ControllaRegoleFileScritto(ris, {{CfSocieta}, false, false}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    sessione.RilasciaDichiarante();
    ServiziTelematico() = {};
}

// Each partner once, each with its card. One codice fiscale on two or three partner lines (in
// whatever case it is typed) and partners without a card or without a code keep the declaration
// unverified and out of the file, every line named; "Ricalcolo" warns of the repeated code as it
// does of the quotas, and verification opens RO part 2 on the partner's code.
TEST_F(DbRicalcoloEFile, OgniSocioUnaVoltaConLaSuaScheda)
{
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, rf_118, rf_1160, rf_162, rf_1170, f43_2) values ('%2', 15000, 15000, 15000, "
                                   "15000, 15000)")
                        .arg(NomeTabellaDaIdRes(QuadroRF), CfSocieta)));
    const auto codice = [](const char *Quindici) { return QLatin1String(Quindici) + CarattereControllo(QLatin1String(Quindici)); };
    const QString altro = QStringLiteral("SCNGNN80A01F205M");
    const QStringList senzaScheda = {codice("BNCLRA75C45F205"), codice("VRDPLA70A01L219"), codice("NREGNN82D50A944")};
    const auto ripetuto = [](const char *Soci, const QString &Codice) {
        return QStringLiteral("I soci n. %1 (quadro RO, elenco dei soci) hanno lo stesso codice fiscale %2: ").arg(QLatin1String(Soci), Codice);
    };
    const auto nessunaScheda = [](int Socio, const QString &Codice) {
        return QStringLiteral("Quadro RO, socio n. %1 (%2): manca la scheda anagrafica").arg(Socio).arg(Codice);
    };
    const struct {
        const char *Nome;
        QStringList Codici;
        QStringList Motivi;  // the beginnings of the reasons, in order
        bool Avviso;         // "Ricalcolo" warns
    } casi[] = {
        {"ogni socio una volta", {CfFirmatario, CfPersona, altro}, {}, false},
        {"due soci, un codice", {CfFirmatario, CfPersona, CfPersona}, {ripetuto("2 e 3", CfPersona)}, true},
        {"lo stesso codice in minuscolo", {CfFirmatario, CfPersona, CfPersona.toLower()}, {ripetuto("2 e 3", CfPersona)}, true},
        {"tre soci, un codice", {CfFirmatario, CfFirmatario, CfFirmatario}, {ripetuto("1, 2 e 3", CfFirmatario)}, true},
        {"due coppie", {altro, CfPersona, altro, CfPersona},
         {ripetuto("1 e 3", altro), ripetuto("2 e 4", CfPersona)}, true},
        {"tre soci senza scheda", senzaScheda,
         {nessunaScheda(1, senzaScheda[0]), nessunaScheda(2, senzaScheda[1]), nessunaScheda(3, senzaScheda[2])}, false},
        {"tre soci senza codice", {QString(), QString(), QString()},
         {QStringLiteral("Quadro RO, socio n. 1: manca il codice fiscale."), QStringLiteral("Quadro RO, socio n. 2: manca il codice fiscale."),
          QStringLiteral("Quadro RO, socio n. 3: manca il codice fiscale.")},
         false},
    };
    ServiziTelematico().DifettiDichiarazione = [](const TPrgConfCurrDich &d) { return DifettiDichiarazioneNelFile(d); };
    QList<TDatoMancante> aperti;
    ServiziQuadri().ApriDatoMancante = [&aperti](const TPrgConfCurrDich &, const TDatoMancante &d) { aperti << d; };
    TSessioneDichiarante sessione;
    sessione.AggiornaLookupAnagraficaDichiarante();
    sessione.TestoDichiarante = CfSocieta;
    ASSERT_TRUE(sessione.ConvalidaDichiarante(true, false)) << host.TestiUniti().toStdString();
    const QString soci = NomeTabellaDaIdRes(QuadroRO2Soci);
    TAmbienteTelematico ambiente(CfSocieta);
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, false));
        // the partners of the case, the quotas making 100 %
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(soci, CfSocieta)));
        for (int i = 0; i < caso.Codici.size(); ++i)
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, cod_fiscal, quota, qualifica) values ('%2', %3, '%4', %5, 'A')")
                                .arg(soci, CfSocieta)
                                .arg(i + 1)
                                .arg(caso.Codici[i])
                                .arg(i == 0 ? 100 - 20 * (caso.Codici.size() - 1) : 20)));
        host.Mostrati.clear();
        aperti.clear();
        ASSERT_TRUE(EseguiRicalcolo(true));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_EQ(host.Mostrati[0].Icona, caso.Avviso ? TIconaDialogo::Attenzione : TIconaDialogo::Informazione)
            << host.Testi()[0].toStdString();
        for (const QString &m : caso.Motivi)
            if (caso.Avviso)
                EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Attenzione: ") + m)) << host.Testi()[0].toStdString();
        host.Mostrati.clear();

        QStringList motivi;
        for (const TDatoMancante &d : DifettiDichiarazione(CfSocieta)) {
            motivi << d.Motivo.join(u' ');
            EXPECT_EQ(d.Quadro, QuadroRO2Soci) << motivi.back().toStdString();
            EXPECT_EQ(d.IdMask, campi::ro2::CodiceFiscaleSocio.Id) << motivi.back().toStdString();
        }
        ASSERT_EQ(motivi.size(), caso.Motivi.size()) << motivi.join(u'|').toStdString();
        for (qsizetype i = 0; i < motivi.size(); ++i)
            EXPECT_TRUE(motivi[i].startsWith(caso.Motivi[i])) << motivi[i].toStdString();

        // verification refuses it naming every line, and opens the partners on the code
        const bool verificabile = caso.Motivi.isEmpty();
        EXPECT_EQ(sessione.CambiaDichiarazioneVerificata(true), verificabile) << host.TestiUniti().toStdString();
        EXPECT_EQ(IsDichiarazioneVerificata(CfSocieta), verificabile);
        if (verificabile) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
            EXPECT_TRUE(aperti.isEmpty());
        } else {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
            for (const QString &m : caso.Motivi)
                EXPECT_TRUE(host.Testi()[0].contains(m)) << host.Testi()[0].toStdString();
            ASSERT_EQ(aperti.size(), 1);
            EXPECT_EQ(aperti[0].Quadro, QuadroRO2Soci);
            EXPECT_EQ(aperti[0].IdMask, campi::ro2::CodiceFiscaleSocio.Id);
        }
        host.Mostrati.clear();

        // the writer leaves it out by the same reasons
        TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("soci.tel")), QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        EXPECT_TRUE(ScriviDichiarazioneKQW(t, PrgConf.CurrDich)) << host.TestiUniti().toStdString();
        EXPECT_EQ(t.DichiarazioniScritte(), verificabile ? QStringList{CfSocieta} : QStringList());
        if (verificabile) {
            EXPECT_TRUE(t.Dealloca(true));
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        } else {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
            for (const QString &m : caso.Motivi)
                EXPECT_TRUE(host.Testi()[0].contains(m)) << host.Testi()[0].toStdString();
        }
        host.Mostrati.clear();
    }
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, false, false));
    sessione.RilasciaDichiarante();
    ServiziTelematico() = {};
}

// The sections each computes on its own (CP, RD, RE, RL, RM with RN, RT, RU, RW), filled with
// varied amounts over one or more modules and recomputed as "Ricalcolo" of the section does: the file
// carries the computed fields and keeps every rule of the edition on them (totals, amounts net of
// the credit, carried-over losses, typed parts within their whole).
TEST_F(DbRicalcoloEFile, IQuadriCalcolatiTengonoLeRegole)
{
    struct TRiga {
        int Quadro, Modulo;  // Modulo 0: a section with a single row (no key2)
        const char *Colonne, *Valori;
    };
    struct TCaso {
        const char *Nome;
        QList<TRiga> Righe;
        QStringList Attesi;  // "modulo:CODICE=valore", or "modulo:CODICE" when only its presence counts
    };
    const QList<TCaso> casi = {
        {"CP: eccedenza del reddito di lavoro autonomo",
         {{QuadroCP, 0, "cp002001, cp002002, cp002004, cp008301", "10000, 9500, '15', 9000"}},
         {"1:CP009001=9500", "1:CP009002=-9000", "1:CP009003=1500", "1:CP009004=1000"}},
        {"RD: allevamento eccedente, perdite e reddito",
         {{QuadroRD, 0, "rd_1612, rd_1637, rd_205, rd_2011, rd_3011, rd_3012", "10, 2, 10000, 300, 400, 100"}},
         {"1:RD004001", "1:RD005001", "1:RD015004=800", "1:RD016002"}},
        {"RD: capi entro i terreni",
         {{QuadroRD, 0, "rd_1612, rd_1637, rd_205", "10, 1, 4000"}},
         {"1:RD016002=600"}},
        {"RE: compensi non annotati, formazione e altre spese",
         {{QuadroRE, 0, "re_106, re_108, re_1108, re_109, re_1110, re_125, re_1125, re_3128, re_4126, re_128",
           "50000, 3000, 2000, 400, 600, 200, 900, 100, 50, 300"}},
         {"1:RE005001=400", "1:RE005002=1000", "1:RE006001=56000", "1:RE017002=900", "1:RE019004=300"}},
        {"RL: spese e ritenute entro i redditi, due moduli",
         {{QuadroRL, 1, "rl_103, l2_2, l2_3, rl_108, rl_109, rl_110, rl_111, rl_210, rl_123, rl_124, rl_125, rl_126, rl_127, rl_128, l18_1",
           "'1', 1000, 200, 5000, 1200, 3000, 3000, 800, 400, 100, 700, 50, 900, 900, 300"},
          {QuadroRL, 2, "rl_108, rl_109, l18_1", "100, 100, 100"}},
         {"1:RL002003=200", "1:RL004002=1200", "1:RL005002=3000", "1:RL011001=10800", "1:RL013001=300", "2:RL004002=100"}},
        {"RM e RN: redditi a tassazione separata di due moduli",
         {{QuadroRM, 1, "rm_109, rm_110, indennita3, rit_acc_3, rm_117, rm_118, indennita5, rit_acc_5",
           "'A', '2020', 4000, 800, 'B', '2021', 1000, 200"},
          {QuadroRM, 2, "rm_113, rm_114, indennita4, rit_acc_4", "'C', '2022', 500, 100"}},
         {"1:RN011001=5500", "1:RN011002=1100"}},
        {"RT: minusvalenze riportabili ed eccedenze, due moduli",
         {{QuadroRT, 1, "rt_103, rt_104, rt_114, rt_115, rt_125, rt_126, rt_131, rt_132, rt_144, rt_145, rt_112, rt_123, rt_223, rt_224",
           "1000, 3000, 2000, 1000, 1000, 1500, 2000, 2600, 1000, 1800, 100, 150, 500, 200"},
          {QuadroRT, 2, "rt_103, rt_104, rt_114, rt_115", "3000, 2000, 1000, 2500"}},
         {"1:RT005001=100", "1:RT015001=150", "1:RT103005=1100", "1:RT104005=800", "2:RT061001=1000", "2:RT102005=500"}},
        {"RU: totali delle spese e degli investimenti",
         {{QuadroRU, 1,
           "ru_132, ru_135, ru_137, ru_140, ru_141, ru_145, ru_148, ru_150, ru_151, ru_152, ru_155, ru_158, ru_166, ru_167, ru_169, "
           "ru_170, ru_171, ru_177, ru_178, ru_180, ru_181, ru_188, ru_189, ru_190, ru_191, ru_192, ru_193, ru_194",
           "100, 200, 300, 50, 25, 10, 20, 30, 40, 50, 5, 5, 400, 100, 300, 300, 10, 500, 200, 100, 50, 1, 2, 3, 600, 100, 200, 300"}},
         {"1:RU100007=675", "1:RU101006=150", "1:RU101013=10", "1:RU101021=710", "1:RU101A16=100", "1:RU101A17=300",
          "1:RU102006=600", "1:RU1020A1=200", "1:RU1020A2=50", "1:RU130004=6", "1:RU140004=600"}},
        {"RW: IVAFE, IVIE e cripto-attivita' al netto del credito",
         {{QuadroRW, 1, "rw0109, rw0111, rw0113, rw0116, rw0118, rw0120", "'1', '2', 100, 100000, 365, 50"},
          // the tax as the mask had it when the credit was typed: the credit is limited by it
          {QuadroRW, 2, "rw0109, rw0111, rw0113, rw0116, rw0119, rw0120, rw0121, rw0131", "'1', '15', 100, 200000, 12, 100, 300, 2120"},
          {QuadroRW, 3, "rw0109, rw0111, rw0113, rw0116, rw0118, rw0120, rw0133", "'1', '21', 100, 10000, 365, 5, 20"}},
         {"1:RW001029=200", "1:RW001030=150", "2:RW001031=2120", "2:RW001032=1720", "3:RW001033=20", "3:RW001034=15"}},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        for (int q : {QuadroCP, QuadroRD, QuadroRE, QuadroRL, QuadroRM, QuadroRT, QuadroRU, QuadroRW})
            ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(NomeTabellaDaIdRes(q), CfSocieta)));
        QList<int> quadri;
        for (const TRiga &r : caso.Righe) {
            const QString tabella = NomeTabellaDaIdRes(r.Quadro);
            ASSERT_TRUE(Sql(r.Modulo ? QStringLiteral("insert into %1 (key1, key2, %2) values ('%3', %4, %5)")
                                           .arg(tabella, QLatin1String(r.Colonne), CfSocieta)
                                           .arg(r.Modulo)
                                           .arg(QLatin1String(r.Valori))
                                     : QStringLiteral("insert into %1 (key1, %2) values ('%3', %4)")
                                           .arg(tabella, QLatin1String(r.Colonne), CfSocieta, QLatin1String(r.Valori))));
            if (!quadri.contains(r.Quadro))
                quadri << r.Quadro;
        }
        // each section computed and saved by its own module, as on closing its mask
        for (int q : std::as_const(quadri)) {
            const TDescrittoreQuadro *d = DescrittoreQuadro(q);
            ASSERT_TRUE(d && d->Modulo) << q;
            TArgomentiMaschera a;
            ASSERT_TRUE(ArgomentiQuadroConModulo(PrgConf.CurrDich, q, true, d->Modulo(), a));
            ASSERT_TRUE(ServiziMascheraQuadri().CreateMaskForm(a)) << q << ": " << host.Testi().join(u'|').toStdString();
        }
        // RW goes into the file when the cover page declares it
        Flag(CfSocieta, QStringLiteral("key11"), quadri.contains(QuadroRW));
        const QMultiMap<int, QString> campi = RicalcolaEScriviModuli();
        for (const QString &atteso : caso.Attesi) {
            const int modulo = atteso.section(u':', 0, 0).toInt();
            const QString campo = atteso.section(u':', 1);
            const QStringList valori = campi.values(modulo);
            const bool trovato = campo.contains(u'=') ? valori.contains(campo)
                                                      : std::any_of(valori.cbegin(), valori.cend(), [&campo](const QString &v) {
                                                            return v.startsWith(campo + u'=');
                                                        });
            EXPECT_TRUE(trovato) << atteso.toStdString() << " non e' fra " << valori.join(u' ').toStdString();
        }
    }
}

// RH and RM over one, two and three modules, each section saved by its own module as its mask saves
// it, then "Ricalcolo", verification, the writer, the record check and the rules: the totals of every
// module are filed once, in module 1 (RH7-RH15, RM17 col. 3), RN8 takes them (the credits in its
// column of credits), the two partners half of the income each and RX5 the tax of every module.
TEST_F(DbRicalcoloEFile, RHeRMSuPiuModuliTotaliNelPrimo)
{
    struct TPartecipazione {
        int Modulo;
        const char *Tipo;
        int Quota, Ritenute, Crediti;
    };
    struct TImpostaRM {
        int Modulo;
        int Importo;
        const char *Aliquota;
    };
    struct TCaso {
        const char *Nome;
        QList<TPartecipazione> RH;
        QList<TImpostaRM> RM;
        int Reddito;             // RN's total income, each partner half of it
        QStringList Attesi;      // fields of module 1
    };
    const QList<TCaso> casi = {
        {"un modulo", {{1, "1", 10000, 100, 30}}, {{1, 1000, "26"}}, 10000,
         {"RH007002=10000", "RH009002=10000", "RH011002=10000", "RH014001=100", "RH015001=30", "RM017003=260", "RN008001=10000",
          "RN008002=100", "RN008004=30", "RX005001=260"}},
        {"due moduli", {{1, "1", 10000, 100, 30}, {2, "1", 5000, 50, 20}}, {{1, 1000, "26"}, {2, 1000, "13"}}, 15000,
         {"RH007002=15000", "RH009002=15000", "RH011002=15000", "RH014001=150", "RH015001=50", "RM017003=390", "RN008001=15000",
          "RN008002=150", "RN008004=50", "RX005001=390"}},
        {"tre moduli, un'associazione e una perdita", {{1, "1", 10000, 100, 30}, {2, "1", 5000, 50, 20}, {3, "1", -2000, 0, 0}, {3, "2", 3000, 10, 5}},
         {{1, 1000, "26"}, {2, 1000, "13"}, {3, 201, "20"}}, 16000,
         {"RH007002=15000", "RH008001=2000", "RH009002=13000", "RH011002=13000", "RH012001=3000", "RH014001=160", "RH015001=55",
          "RM017003=430", "RN008001=13000", "RN008002=150", "RN008004=50", "RN008B01=3000", "RN008B02=10", "RN008B04=5",
          "RX005001=430"}},
    };
    // two partners at 50 %
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2' and key2 = 3").arg(NomeTabellaDaIdRes(QuadroRO2Soci), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set quota = 50 where key1 = '%2'").arg(NomeTabellaDaIdRes(QuadroRO2Soci), CfSocieta)));
    const QStringList totali = {QStringLiteral("RH007"), QStringLiteral("RH008"), QStringLiteral("RH009"), QStringLiteral("RH010"),
                                QStringLiteral("RH011"), QStringLiteral("RH012"), QStringLiteral("RH013"), QStringLiteral("RH014"),
                                QStringLiteral("RH015"), QStringLiteral("RM017")};
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        for (int q : {QuadroRH, QuadroRM, QuadroRX})
            ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(NomeTabellaDaIdRes(q), CfSocieta)));
        // the participations, up to six to a module, and the taxes of line 19, one a column
        QMap<int, QStringList> colonneRH, valoriRH, colonneRM, valoriRM;
        for (const TPartecipazione &p : caso.RH) {
            const int b = 103 + 8 * int(colonneRH[p.Modulo].size() / 4);
            colonneRH[p.Modulo] << QStringLiteral("rh_%1").arg(b) << QStringLiteral("rh_%1").arg(b + 2) << QStringLiteral("rh_%1").arg(b + 5)
                                << QStringLiteral("rh_%1").arg(b + 6);
            valoriRH[p.Modulo] << QStringLiteral("'%1'").arg(QLatin1String(p.Tipo)) << QString::number(p.Quota) << QString::number(p.Ritenute)
                               << QString::number(p.Crediti);
        }
        for (const TImpostaRM &r : caso.RM) {
            const bool prima = colonneRM[r.Modulo].isEmpty();
            colonneRM[r.Modulo] << (prima ? QStringLiteral("rm_3020") : QStringLiteral("rm_3023"))
                                << (prima ? QStringLiteral("rm_3021") : QStringLiteral("rm_3024"));
            valoriRM[r.Modulo] << QLatin1String(r.Aliquota) << QString::number(r.Importo);
        }
        for (const auto &[quadro, colonne, valori] : {std::tuple{QuadroRH, &colonneRH, &valoriRH}, std::tuple{QuadroRM, &colonneRM, &valoriRM}})
            for (auto m = colonne->cbegin(); m != colonne->cend(); ++m)
                ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, %2) values ('%3', %4, %5)")
                                    .arg(NomeTabellaDaIdRes(quadro), m.value().join(u','), CfSocieta)
                                    .arg(m.key())
                                    .arg(valori->value(m.key()).join(u','))));
        for (int q : {QuadroRH, QuadroRM}) {
            const TDescrittoreQuadro *d = DescrittoreQuadro(q);
            ASSERT_TRUE(d && d->Modulo) << q;
            TArgomentiMaschera a;
            ASSERT_TRUE(ArgomentiQuadroConModulo(PrgConf.CurrDich, q, true, d->Modulo(), a));
            ASSERT_TRUE(ServiziMascheraQuadri().CreateMaskForm(a)) << q << ": " << host.Testi().join(u'|').toStdString();
        }
        ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
        EXPECT_TRUE(DifettiDichiarazione(CfSocieta).isEmpty());
        for (const TRigaDichiarazione &socio : RigheDichiarazione(CfSocieta, QuadroRO2Soci, {campi::ro2::QuotaReddito.Testo()}))
            EXPECT_EQ(socio.Importo(campi::ro2::QuotaReddito.Testo()), TDecimale(caso.Reddito / 2));
        const QMultiMap<int, QString> campi = RicalcolaEScriviModuli();
        const QStringList primo = campi.values(1);
        for (const QString &atteso : caso.Attesi)
            EXPECT_TRUE(primo.contains(atteso)) << atteso.toStdString() << " non e' fra " << primo.join(u' ').toStdString();
        // the credits of RH are no foreign taxes, and no further module carries a total
        for (const QString &c : primo)
            EXPECT_FALSE(c.startsWith(QLatin1String("RN008003")) || c.startsWith(QLatin1String("RN008B03"))) << c.toStdString();
        for (auto c = campi.cbegin(); c != campi.cend(); ++c)
            if (c.key() > 1)
                for (const QString &t : totali)
                    EXPECT_FALSE(c.value().startsWith(t)) << c.key() << ": " << c.value().toStdString();
    }
}

// The IVAFE due of section RW reaches line RX24, less the greater credits that section DI states for
// its tax code (4043; those of other codes stay): RW saved by its module, "Ricalcolo", verification,
// the writer, the record check and the rules.
TEST_F(DbRicalcoloEFile, LIvafeDelQuadroRWVaNelRigoRX24)
{
    const struct {
        const char *Nome;
        QList<std::pair<const char *, int>> DI;  // tax code and greater credit
        QString Atteso;                          // RX24 col. 1, empty when the line is not filed
    } casi[] = {
        {"senza il quadro DI", {}, QStringLiteral("RX024001=150")},
        {"meno i maggiori crediti del codice 4043", {{"4043", 40}, {"1130", 70}}, QStringLiteral("RX024001=110")},
        {"crediti oltre l'imposta", {{"4043", 200}}, QString()},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        for (int q : {QuadroRW, QuadroDI, QuadroRX})
            ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = '%2'").arg(NomeTabellaDaIdRes(q), CfSocieta)));
        // a current account abroad of 100000 for the whole year: IVAFE 200, less a credit of 50
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, rw0109, rw0111, rw0113, rw0116, rw0118, rw0120) "
                                       "values ('%2', 1, '1', '2', 100, 100000, 365, 50)")
                            .arg(NomeTabellaDaIdRes(QuadroRW), CfSocieta)));
        int riga = 0;
        for (const auto &[codice, credito] : caso.DI)
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, codfiscale, di001001, di001002, di001004) "
                                           "values ('%2', %3, '%2', '%4', '" EDIZIONE_ANNO_PRECEDENTE "', %5)")
                                .arg(NomeTabellaDaIdRes(QuadroDI), CfSocieta)
                                .arg(++riga)
                                .arg(QLatin1String(codice))
                                .arg(credito)));
        const TDescrittoreQuadro *d = DescrittoreQuadro(QuadroRW);
        ASSERT_TRUE(d && d->Modulo);
        TArgomentiMaschera a;
        ASSERT_TRUE(ArgomentiQuadroConModulo(PrgConf.CurrDich, QuadroRW, true, d->Modulo(), a));
        ASSERT_TRUE(ServiziMascheraQuadri().CreateMaskForm(a)) << host.Testi().join(u'|').toStdString();
        Flag(CfSocieta, QStringLiteral("key11"), true);
        ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
        EXPECT_TRUE(DifettiDichiarazione(CfSocieta).isEmpty());
        const QStringList campi = RicalcolaEScrivi();
        EXPECT_TRUE(campi.contains(QStringLiteral("RW006005=150"))) << campi.join(u' ').toStdString();
        QStringList rx24;
        for (const QString &c : campi)
            if (c.startsWith(QLatin1String("RX024")))
                rx24 << c;
        EXPECT_EQ(rx24, caso.Atteso.isEmpty() ? QStringList() : QStringList{caso.Atteso});
    }
}

// Generated partnerships through the program's real path: the rows typed, RS, RF, RT and RV saved by
// their modules, "Ricalcolo", verification, the writer, the record check and the consistency rules.
// Every declaration verification takes is filed, none is refused for a value the program computed,
// none breaks a rule, and the partners' shares of each RN amount make it exactly. A failure names
// the seed and the declaration. REDDITI_GENERATORE_DICHIARAZIONI (per seed) and
// REDDITI_GENERATORE_SEME (seeds separated by commas) run more of them and print the figures.
class DbGeneratoreSocieta : public DbRicalcoloEFile {
protected:
    // land and buildings as the program has them: the property tables and calculators, which give
    // RN its totals and the writer its lines
    void SetUp() override
    {
        DbRicalcoloEFile::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *res : {"ici-" EDIZIONE_ANNO "-terreni.res", "ici-" EDIZIONE_ANNO "-fabbricati.res", "ici-" EDIZIONE_ANNO "-aliquote.res",
                                "ici-" EDIZIONE_ANNO "-fabbricati-d.res"})
            ASSERT_TRUE(CreaTabellaDaFileRes(QString::fromLatin1(res))) << res;
        InstallaImmobili();
    }
    void TearDown() override
    {
        ImpostaCalcoliImmobili({});
        ServiziImmobili() = {};
        DbRicalcoloEFile::TearDown();
    }

    // The figures of a run, by kind.
    struct TConteggi {
        int Dichiarazioni = 0, Trasmesse = 0, QuoteErrate = 0;
        QMap<QString, int> NonVerificabili, Rifiutate, Violazioni;
        // what the filed declarations carry, so a generator that lost its variety is seen
        QMap<QString, int> Casi;
    };

    template <class TModulo>
    static bool Salva(int IdRes)
    {
        TArgomentiMaschera a;
        return ArgomentiQuadroConModulo(PrgConf.CurrDich, IdRes, true, std::make_unique<TModulo>(), a) && ServiziMascheraQuadri().CreateMaskForm(a);
    }
    static bool Inserisci(int IdRes, int Elemento, const QStringList &Colonne, const QVariantList &Valori)
    {
        return InserisciRiga(NomeTabellaDaIdRes(IdRes), CfSocieta, Elemento, Colonne, Valori);
    }

    // The generated declaration in the archive, its sections saved by their modules.
    void Compila(const TDichiarazioneGenerata &d)
    {
        for (int q : {QuadroRF, QuadroRS, QuadroRT, QuadroRV, QuadroRX, QuadroRN, QuadroRO2Soci, QuadroRO, QuadroRH, QuadroRM, QuadroRW})
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1 where key1 = ?").arg(NomeTabellaDaIdRes(q)), {CfSocieta}));
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update %1 set cod_nat_gi = ? where key1 = ?").arg(NomeTabellaDaIdRes(500)),
                                    {d.NaturaGiuridica, CfSocieta}));
        int elemento = 0;
        for (const TSocioGenerato &s : d.Soci) {
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1 where key1 = ?").arg(NomeTabellaDaIdRes(0)), {s.CodiceFiscale}));
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome) values (?, ?, ?)").arg(NomeTabellaDaIdRes(0)),
                                        {s.CodiceFiscale, QStringLiteral("SOCIO"), QStringLiteral("NUMERO %1").arg(elemento + 1)}));
            ASSERT_TRUE(Inserisci(QuadroRO2Soci, ++elemento,
                                  {QStringLiteral("cod_fiscal"), QStringLiteral("quota"), QStringLiteral("qualifica"), QStringLiteral("capitalsas")},
                                  {s.CodiceFiscale, s.Quota, s.Qualifica, s.Capitale}));
        }
        if (d.NonOperativa) {
            const qint64 r = d.Ricavi;
            ASSERT_TRUE(Inserisci(QuadroRS, 1,
                                  {QStringLiteral("collegamen"), QStringLiteral("rs_1904"), QStringLiteral("rs_1905"), QStringLiteral("rs_1906"),
                                   QStringLiteral("rs_1929"), QStringLiteral("rs_1953"), QStringLiteral("rs_1954"), QStringLiteral("rs_1955"),
                                   QStringLiteral("rs_1956"), QStringLiteral("rs_5022")},
                                  {QStringLiteral("RF"), d.Titoli, d.Titoli, d.Titoli, 3, r, r, r, 3,
                                   d.Limite.isEmpty() ? QVariant() : QVariant(d.Limite)}));
            ASSERT_TRUE(Salva<TQuadroRS>(QuadroRS)) << host.Testi().join(u'|').toStdString();
        }
        const bool perdita = d.Risultato.startsWith(u'-');
        ASSERT_TRUE(Inserisci(QuadroRF, 1,
                              {perdita ? QStringLiteral("rf_119") : QStringLiteral("rf_118"), QStringLiteral("rf_129"), QStringLiteral("rf_130"),
                               QStringLiteral("rf_151"), QStringLiteral("rf_152"), QStringLiteral("rf_2170"), QStringLiteral("rf_1167"),
                               QStringLiteral("rf_1168")},
                              {perdita ? d.Risultato.mid(1) : d.Risultato, d.Interessi, d.Imposte, d.Diminuzione1, d.Diminuzione2,
                               d.PerditePeriodo, d.PerditeLimitate, d.PerditePiene}));
        ASSERT_TRUE(Salva<TQuadroRF>(QuadroRF)) << host.Testi().join(u'|').toStdString();
        // a typed loss the income cannot take is lowered, and one message names each column changed
        const std::pair<const char *, qint64> perdite[] = {
            {"rf_2170", d.PerditePeriodo}, {"rf_1167", d.PerditeLimitate}, {"rf_1168", d.PerditePiene}};
        const TRigaDichiarazione rf =
            PrimaRigaDichiarazione(CfSocieta, QuadroRF, {QStringLiteral("rf_2170"), QStringLiteral("rf_1167"), QStringLiteral("rf_1168")});
        QStringList cambiate;
        for (int i = 0; i < 3; ++i)
            if (rf.Importo(QString::fromLatin1(perdite[i].first)) != TDecimale(perdite[i].second))
                cambiate << QStringLiteral("Rigo RF64, colonna %1 ").arg(i + 1);
        if (!cambiate.isEmpty()) {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
            for (const QString &c : cambiate)
                EXPECT_TRUE(host.Testi()[0].contains(c)) << c.toStdString() << ": " << host.Testi()[0].toStdString();
            host.Mostrati.clear();
        }
        if (d.Corrispettivi > 0) {
            ASSERT_TRUE(Inserisci(QuadroRT, 1, {QStringLiteral("rt_103"), QStringLiteral("rt_104")}, {d.Corrispettivi, d.Costi}));
            ASSERT_TRUE(Salva<TQuadroRT>(QuadroRT)) << host.Testi().join(u'|').toStdString();
        }
        if (d.Riconciliazione) {
            namespace rv = campi::rv;
            ASSERT_TRUE(Inserisci(QuadroRV, 1,
                                  {rv::VoceBilancio1.Testo(), rv::Cause[0].Testo(), rv::ContabiliIniziali[0].Testo(),
                                   rv::ContabiliIncrementi[0].Testo(), rv::ContabiliDecrementi[0].Testo(), rv::FiscaliIniziali[0].Testo(),
                                   rv::FiscaliIncrementi[0].Testo(), rv::FiscaliDecrementi[0].Testo()},
                                  {QStringLiteral("1"), QStringLiteral("6"), d.Iniziale, d.Incrementi, d.Decrementi, d.Iniziale, d.Incrementi,
                                   d.Decrementi}));
            ASSERT_TRUE(Salva<TQuadroRV>(QuadroRV)) << host.Testi().join(u'|').toStdString();
        }
        if (d.RigoRX > 0) {
            const QString rigo = QStringLiteral("rx%1").arg(d.RigoRX, 3, 10, QLatin1Char('0'));
            QStringList colonne{rigo + QStringLiteral("003"), rigo + QStringLiteral("004")};
            QVariantList valori{d.Eccedenza, d.Rimborso};
            if (!d.Credito.isEmpty()) {
                colonne << rigo + QStringLiteral("002");
                valori << d.Credito;
            }
            ASSERT_TRUE(Inserisci(QuadroRX, 0, colonne, valori));
        }
        // RH, RM and RW a module at a time, each section saved by its module
        QMap<int, std::pair<QStringList, QVariantList>> rh, rm, rw;
        for (const TPartecipazioneGenerata &p : d.Partecipazioni) {
            auto &[colonne, valori] = rh[p.Modulo];
            const int b = 103 + 8 * int(colonne.size() / 6);
            for (const int id : {b, b + 1, b + 2, b + 4, b + 5, b + 6})
                colonne << QStringLiteral("rh_%1").arg(id);
            valori << p.Tipo << p.CodiceFiscale << p.Quota << p.Minimo << p.Ritenute << p.Crediti;
        }
        for (const TImpostaRMGenerata &i : d.ImposteRM) {
            auto &[colonne, valori] = rm[i.Modulo];
            colonne << (colonne.isEmpty() ? QStringList{QStringLiteral("rm_3020"), QStringLiteral("rm_3021")}
                                          : QStringList{QStringLiteral("rm_3023"), QStringLiteral("rm_3024")});
            valori << i.Aliquota << i.Importo;
        }
        for (const TAttivitaEsteraGenerata &a : d.AttivitaEstere) {
            auto &[colonne, valori] = rw[a.Modulo];
            colonne << QStringLiteral("rw0109") << QStringLiteral("rw0111") << QStringLiteral("rw0113") << QStringLiteral("rw0116")
                    << QStringLiteral("rw0118") << QStringLiteral("rw0120");
            valori << QStringLiteral("1") << a.Codice << a.Quota << a.Valore << a.Giorni << a.Credito;
        }
        for (const auto &[quadro, righe] : {std::pair{QuadroRH, &rh}, std::pair{QuadroRM, &rm}, std::pair{QuadroRW, &rw}})
            for (auto r = righe->cbegin(); r != righe->cend(); ++r)
                ASSERT_TRUE(Inserisci(quadro, r.key(), r->first, r->second));
        if (!rh.isEmpty())
            ASSERT_TRUE(Salva<TQuadroRH>(QuadroRH)) << host.Testi().join(u'|').toStdString();
        if (!rm.isEmpty())
            ASSERT_TRUE(Salva<TQuadroRM>(QuadroRM)) << host.Testi().join(u'|').toStdString();
        if (!rw.isEmpty())
            ASSERT_TRUE(Salva<TQuadroRW>(QuadroRW)) << host.Testi().join(u'|').toStdString();
        // RW goes into the file when the cover page declares it
        Flag(CfSocieta, QStringLiteral("key11"), !rw.isEmpty());
        for (const auto &[idRes, immobili] : {std::pair{IdResQuadroTerreni, &d.Terreni}, std::pair{IdResQuadroFabbricati, &d.Fabbricati}}) {
            const QString tabella = NomeTabellaImmobili(idRes);
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1 where key1 = ?").arg(tabella), {CfSocieta}));
            int numero = 0;
            for (const TImmobileGenerato &i : *immobili) {
                QStringList colonne{QStringLiteral("key1"), QStringLiteral("key2")};
                QVariantList valori{CfSocieta, ++numero};
                colonne << i.Colonne;
                for (const QString &c : i.Codici)
                    valori << c;
                for (const qint64 v : i.Importi)
                    valori << v;
                ASSERT_TRUE(InserisciValori(tabella, colonne, valori));
            }
        }
    }

    // The partners' shares of each RN amount make it: to the cent, or to the euro when the share is
    // kept in euros. The totals go to columns of their own; every other amount of RN shared among
    // the partners has in RO part 2 a column of its name.
    static QStringList QuoteCheNonTornano()
    {
        namespace rn = campi::rn;
        namespace ro2 = campi::ro2;
        QStringList colonneRN{rn::RedditoComplessivo.Testo(), rn::TotaleCrediti.Testo(), rn::TotaleImporti.Testo(), rn::RedditoMinimo.Testo()};
        QStringList soci{ro2::QuotaReddito.Testo(), ro2::QuotaCrediti.Testo(), ro2::QuotaImporti.Testo(), ro2::QuotaRedditoMinimo.Testo()};
        QSet<QString> importiSoci;
        for (const TCampoDef &c : GetListaCampiTabella(QuadroRO2Soci))
            if (c.Tipo != tcText && c.Tipo != tcMemo && c.Tipo != tcDate)
                importiSoci.insert(c.Nome.toLower());
        for (const TCampoDef &c : GetListaCampiTabella(QuadroRN))
            if (const QString nome = c.Nome.toLower(); importiSoci.contains(nome) && c.Tipo != tcText && c.Tipo != tcMemo &&
                                                        c.Tipo != tcDate && !nome.startsWith(QLatin1String("key")) && !soci.contains(nome)) {
                colonneRN << nome;
                soci << nome;
            }
        const TRigaDichiarazione riga = PrimaRigaDichiarazione(CfSocieta, QuadroRN, colonneRN);
        const QList<TDecimale> somme = SommeDichiarazione(CfSocieta, QuadroRO2Soci, soci);
        QStringList errate;
        if (colonneRN.size() < 20)
            errate << QStringLiteral("solo %1 colonne di RN hanno la loro quota nei soci").arg(colonneRN.size());
        for (qsizetype i = 0; i < colonneRN.size(); ++i) {
            const TDecimale importo = riga.Importo(colonneRN[i]);
            if (somme[i] != importo && somme[i] != importo.Arrotonda(0))
                errate << QStringLiteral("RN %1 = %2, soci %3 = %4").arg(colonneRN[i], importo.Testo(), soci[i], somme[i].Testo());
        }
        return errate;
    }

    // One declaration from the rows to the file, its outcome counted; a failure names it.
    void Esamina(const TDichiarazioneGenerata &d, TConteggi &Conteggi)
    {
        const std::string chi = d.Descrizione().toStdString();
        SCOPED_TRACE(chi);
        host.Mostrati.clear();
        ++Conteggi.Dichiarazioni;
        ASSERT_NO_FATAL_FAILURE(Compila(d));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        host.Mostrati.clear();
        ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
        // a refund above what the line files, or of 12 euros or less, is changed and said
        const TDecimale disponibile = TDecimale::DaTesto(d.Credito).Arrotonda(0) + TDecimale::DaTesto(d.Eccedenza).Arrotonda(0);
        const TDecimale chiesto = TDecimale::DaTesto(d.Rimborso).Arrotonda(0);
        if (d.RigoRX > 0 && (chiesto > disponibile || !(Minimo(chiesto, disponibile) > 12))) {
            ++Conteggi.Casi[QStringLiteral("rimborso in RX cambiato")];
            ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Rigo RX%1, rimborso: ").arg(d.RigoRX))) << host.Testi()[0].toStdString();
            host.Mostrati.clear();
        }
        const QList<TDatoMancante> difetti = DifettiDichiarazione(CfSocieta);
        for (const TDatoMancante &m : difetti) {
            ++Conteggi.NonVerificabili[m.Campo];
            ADD_FAILURE() << "non verificabile: " << m.Campo.toStdString() << ": " << m.Motivo.join(u' ').toStdString();
        }
        if (!difetti.isEmpty())
            return;
        for (const QString &e : QuoteCheNonTornano()) {
            ++Conteggi.QuoteErrate;
            ADD_FAILURE() << "quote dei soci: " << e.toStdString();
        }
        TAmbienteTelematico ambiente(CfSocieta);
        const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
        bool scritta = false;
        {
            TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
            ScriviTestaDiProva(t);
            scritta = ScriviDichiarazioneKQW(t, PrgConf.CurrDich);
            EXPECT_EQ(t.Dealloca(scritta), scritta);
        }
        if (!scritta) {
            const QString motivo = host.Testi().join(u'|');
            ++Conteggi.Rifiutate[motivo.section(u'|', 0, 0).left(120)];
            ADD_FAILURE() << "rifiutata dallo scrittore: " << motivo.toStdString();
            return;
        }
        ++Conteggi.Trasmesse;
        const QMultiMap<int, QString> moduli = campiC(RecordDelFile(ris));
        const QStringList campi = moduli.values(1);
        const auto presente = [&campi](const char *Schema) {
            return std::any_of(campi.cbegin(), campi.cend(),
                               [re = QRegularExpression(QLatin1String(Schema))](const QString &c) { return re.match(c).hasMatch(); });
        };
        const auto inAltriModuli = [&moduli](const char *Schema) {
            const QRegularExpression re{QLatin1String(Schema)};
            for (auto c = moduli.cbegin(); c != moduli.cend(); ++c)
                if (c.key() > 1 && re.match(c.value()).hasMatch())
                    return true;
            return false;
        };
        if (inAltriModuli("^RH00[1-6]"))
            ++Conteggi.Casi[QStringLiteral("RH su altri moduli")];
        if (inAltriModuli("^RM01[56]"))
            ++Conteggi.Casi[QStringLiteral("RM su altri moduli")];
        const struct {
            const char *Caso, *Schema;
        } casi[] = {
            {"perdita in RN1", "^RN001001=-"},
            {"reddito in RN1", "^RN001001=[1-9]"},
            {"reddito minimo in RS20", "^RS020001=[1-9]"},
            {"perdite pregresse in RF", "^RF064"},
            {"quota con decimali", "^RO01[0-8]008=.*,"},
            {"rimborso in RX", "^RX0[0-9][0-9]004="},
            {"plusvalenza in RT", "^RT00[1-9]"},
            {"riconciliazione in RV", "^RV001"},
            {"terreni in RN", "^RN004"},
            {"fabbricati in RN", "^RN006"},
            {"IVAFE in RX24", "^RX024001="},
        };
        for (const auto &c : casi)
            if (presente(c.Schema))
                ++Conteggi.Casi[QLatin1String(c.Caso)];
        // only a società semplice files buildings' income: an s.n.c.'s or s.a.s.'s is business income
        if (d.NaturaGiuridica != QLatin1String("23") && presente("^(RN006|RB0)")) {
            ++Conteggi.Violazioni[QStringLiteral("fabbricati in RB di una società commerciale")];
            ADD_FAILURE() << "RB o RN6 per la natura giuridica " << d.NaturaGiuridica.toStdString();
        }
        // the refund and the remainder filed make the line's credit and excess payment as filed
        if (d.RigoRX > 0) {
            const QString rigo = QStringLiteral("RX%1").arg(d.RigoRX, 3, 10, QLatin1Char('0'));
            TDecimale linea, usati;
            for (const QString &c : campi)
                if (c.startsWith(rigo))
                    (c.mid(5, 3) == QLatin1String("002") || c.mid(5, 3) == QLatin1String("003") ? linea : usati) +=
                        c.mid(5, 3) == QLatin1String("001") ? TDecimale() : TDecimale::DaTesto(c.mid(9));
            // RX4, RX5, RX7 and RX21 file no remainder: their refund is within the line
            if (QList<int>{4, 5, 7, 21}.contains(d.RigoRX) ? usati > linea : usati != linea) {
                ++Conteggi.Violazioni[rigo + QStringLiteral(": rimborso e residuo")];
                ADD_FAILURE() << rigo.toStdString() << ": rimborso e residuo " << usati.Testo().toStdString() << ", credito ed eccedenza "
                              << linea.Testo().toStdString();
            }
        }
        // the violations point into the rules: they live as long as the outcome
        const TRegoleCoerenza edizione = RegoleCoerenzaEdizione();
        const TEsitoRegoleFile regole = ControllaRegoleFile(ris, edizione);
        EXPECT_TRUE(regole.Letto()) << regole.Errore.toStdString();
        EXPECT_EQ(regole.Dichiarazioni, 1);
        for (const TViolazioneRegola &v : regole.Violazioni) {
            // a limit typed below the minimum income lowers RS20 under the catalog's: the rules ask
            if (v.Campo == QLatin1String("RS020001") && v.Gravita() == TGravitaRegola::Chiede && TDecimale::DaTesto(d.Limite) > 0) {
                ++Conteggi.Casi[QStringLiteral("limite sotto il reddito minimo, chiesto")];
                continue;
            }
            ++Conteggi.Violazioni[v.Campo];
            ADD_FAILURE() << v.Campo.toStdString() << ": " << v.Testo().toStdString();
        }
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    }

    static void Stampa(const TConteggi &c)
    {
        std::printf("Dichiarazioni generate: %d, trasmesse: %d, quote dei soci che non tornano: %d\n", c.Dichiarazioni, c.Trasmesse,
                    c.QuoteErrate);
        for (const auto &[titolo, mappa] : {std::pair{"Non verificabili", &c.NonVerificabili}, std::pair{"Rifiutate", &c.Rifiutate},
                                            std::pair{"Regole violate", &c.Violazioni}, std::pair{"Trasmesse con", &c.Casi}})
            for (auto it = mappa->cbegin(); it != mappa->cend(); ++it)
                std::printf("  %s: %s: %d\n", titolo, qPrintable(it.key()), it.value());
        std::fflush(stdout);
    }
};

TEST_F(DbGeneratoreSocieta, OgniSocietaGenerataSiTrasmette)
{
    QList<quint32> semi{20251, 20252, 20253};
    if (const QString s = qEnvironmentVariable("REDDITI_GENERATORE_SEME"); !s.isEmpty()) {
        semi.clear();
        for (const QString &v : s.split(u',', Qt::SkipEmptyParts))
            semi << v.trimmed().toUInt();
    }
    const int perSeme = qEnvironmentVariableIsSet("REDDITI_GENERATORE_DICHIARAZIONI")
                            ? qEnvironmentVariableIntValue("REDDITI_GENERATORE_DICHIARAZIONI")
                            : 10;
    ASSERT_FALSE(semi.isEmpty());
    ASSERT_GT(perSeme, 0);
    TConteggi conteggi;
    for (const quint32 seme : semi) {
        TGeneratoreSocieta generatore(seme);
        for (int i = 0; i < perSeme; ++i)
            ASSERT_NO_FATAL_FAILURE(Esamina(generatore.Prossima(), conteggi));
    }
    Stampa(conteggi);
    EXPECT_EQ(conteggi.Trasmesse, conteggi.Dichiarazioni);
    // the run reached each kind of declaration it is meant to
    for (const char *caso : {"perdita in RN1", "reddito in RN1", "reddito minimo in RS20", "perdite pregresse in RF", "quota con decimali",
                             "rimborso in RX", "rimborso in RX cambiato", "plusvalenza in RT", "riconciliazione in RV", "terreni in RN",
                             "fabbricati in RN", "RH su altri moduli", "RM su altri moduli", "IVAFE in RX24"})
        EXPECT_GT(conteggi.Casi.value(QLatin1String(caso)), 0) << caso;
}

// Land and buildings of the partnership through the program's path, their tables as the
// generated partnerships have them.
class DbImmobiliDellaSocieta : public DbGeneratoreSocieta {};

// The land's incomes of RN4 reach the partner whose line asks for them (the mark of RO's columns 13,
// 15 and 16): column 15 the share of the dominical income, column 16 the share of the agrarian one;
// the other partners' lines carry neither.
TEST_F(DbImmobiliDellaSocieta, IRedditiDeiTerreniNelleColonneDelSocio)
{
    const QString terreni = NomeTabellaImmobili(IdResQuadroTerreni);
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1 where key1 = ?").arg(terreni), {CfSocieta}));
    ASSERT_TRUE(InserisciValori(terreni,
                                {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("titolo"), QStringLiteral("esenteimu"),
                                 QStringLiteral("soggirpef"), QStringLiteral("valoredom"), QStringLiteral("valoreagr"), QStringLiteral("ggpossesso"),
                                 QStringLiteral("possesso")},
                                {CfSocieta, 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("X"), 1000, 780, 365, 100}));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set ro2_4118 = 'X' where key1 = '%2' and key2 = 1").arg(NomeTabellaDaIdRes(QuadroRO2Soci), CfSocieta)));
    ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(DifettiDichiarazione(CfSocieta).isEmpty());
    const QStringList campi = RicalcolaEScrivi();
    const auto valore = [&campi](const QString &Codice) {
        for (const QString &c : campi)
            if (c.startsWith(Codice + u'='))
                return TDecimale::DaTesto(c.mid(Codice.size() + 1));
        return TDecimale();
    };
    const TDecimale dominicale = valore(QStringLiteral("RN004001")), agrario = valore(QStringLiteral("RN004C01"));
    ASSERT_GT(dominicale, 0);
    ASSERT_GT(agrario, 0) << campi.join(u' ').toStdString();
    // the first partner holds 50 %
    EXPECT_EQ(valore(QStringLiteral("RO010015")), (dominicale / 2).Arrotonda(0));
    EXPECT_EQ(valore(QStringLiteral("RO010016")), (agrario / 2).Arrotonda(0));
    for (const QString &c : campi)
        EXPECT_FALSE(c.startsWith(QLatin1String("RO011015")) || c.startsWith(QLatin1String("RO011016")) ||
                     c.startsWith(QLatin1String("RO012015")) || c.startsWith(QLatin1String("RO012016")))
            << c.toStdString();
}

namespace {
// The declaration's only building, let (cadastral income 1000, rent 9600), with the two income ticks given.
bool fabbricatoLocato(const char *Irpef, const char *Impresa)
{
    const QString tabella = NomeTabellaImmobili(IdResQuadroFabbricati);
    return EseguiSQLValori(QStringLiteral("delete from %1 where key1 = ?").arg(tabella), {CfSocieta}) &&
           InserisciValori(tabella,
                           {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("idfabbrica"), QStringLiteral("codicecomu"),
                            QStringLiteral("categoriac"), QStringLiteral("soggirpef"), QStringLiteral("soggimpr"), QStringLiteral("renditair"),
                            QStringLiteral("utilizzo"), QStringLiteral("giorniposs"), QStringLiteral("possesso"), QStringLiteral("canone")},
                           {CfSocieta, 1, QStringLiteral("FB0000001"), QStringLiteral("H501"), QStringLiteral("A2"), QLatin1String(Irpef),
                            QLatin1String(Impresa), 1000, QStringLiteral("3"), 365, 100, 9600});
}
} // namespace

// A let building (cadastral income 1000, rent 9600) by its ticks, each computed by the buildings
// module as its mask computes it, then "Ricalcolo", verification, the writer and the rules: subject
// to IRPEF it reaches RN6 at the rent less the 5 % the mask takes off (9120); a building of the
// business never reaches RN6 nor RB, not even with both ticks (which exclude each other: the mask
// says so when the building is saved).
TEST_F(DbImmobiliDellaSocieta, LeSpunteDelFabbricatoDecidonoRN6)
{
    const struct {
        const char *Nome, *Irpef, *Impresa;
        QStringList Attesi;  // RN6 and RB fields of module 1
    } casi[] = {
        {"soggetto a IRPEF", "X", "",
         {"RB001001=1000", "RB001002=03", "RB001003=365", "RB001004=100", "RB001006=9120", "RB001009=9120", "RB001012=H501", "RB013009=9120",
          "RN006001=9120"}},
        {"reddito d'impresa", "", "X", {}},
        {"entrambe le spunte", "X", "X", {}},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        host.Mostrati.clear();
        ASSERT_TRUE(fabbricatoLocato(caso.Irpef, caso.Impresa));
        RicalcolaQuadroFabbricati(PrgConf.CurrDich);
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
        EXPECT_TRUE(DifettiDichiarazione(CfSocieta).isEmpty());
        QStringList immobili;
        for (const QString &c : RicalcolaEScrivi())
            if (c.startsWith(QLatin1String("RN006")) || c.startsWith(QLatin1String("RB0")))
                immobili << c;
        immobili.sort();
        EXPECT_EQ(immobili.join(u' ').toStdString(), caso.Attesi.join(u' ').toStdString());
    }
}

// The partnership's legal form decides where its buildings go: RB is the section of the società
// semplici, while the income of an s.n.c. or s.a.s. is business income whatever its source. A let
// building ticked as the form asks reaches RB and RN6 for a società semplice only; ticked against
// it, "Ricalcolo" warns of it, verification refuses the declaration naming the building and the
// tick that fits, and the refusal opens the buildings' mask on that tick.
TEST_F(DbImmobiliDellaSocieta, LaNaturaGiuridicaDecideDoveVannoIFabbricati)
{
    const QStringList rb{QStringLiteral("RB001009=9120"), QStringLiteral("RB013009=9120"), QStringLiteral("RN006001=9120")};
    const struct {
        const char *Natura, *Irpef, *Impresa;
        QStringList Attesi;  // RB's column 9 and total, RN6
        int Spunta;          // the tick the refusal names; 0: none
    } casi[] = {
        {"24", "X", "", {}, 205}, {"24", "", "X", {}, 0}, {"25", "X", "", {}, 205},
        {"25", "", "X", {}, 0},   {"23", "X", "", rb, 0}, {"23", "", "X", {}, 204},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(std::string(caso.Natura) + " " + caso.Irpef + "/" + caso.Impresa);
        host.Mostrati.clear();
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update %1 set cod_nat_gi = ? where key1 = ?").arg(NomeTabellaDaIdRes(500)),
                                    {QLatin1String(caso.Natura), CfSocieta}));
        ASSERT_TRUE(fabbricatoLocato(caso.Irpef, caso.Impresa));
        RicalcolaQuadroFabbricati(PrgConf.CurrDich);
        ASSERT_TRUE(EseguiRicalcolo(false)) << host.Testi().join(u'|').toStdString();
        const QList<TDatoMancante> difetti = DifettiDichiarazione(CfSocieta);
        // the summary of "Ricalcolo" warns of what RN6 took against the form
        const QString riepilogo = ServiziQuadri().RiepilogoRicalcolo(PrgConf.CurrDich).join(u'|');
        EXPECT_EQ(riepilogo.contains(QStringLiteral("|Attenzione: fabbricati spuntati contro la natura giuridica della società")), caso.Spunta != 0)
            << riepilogo.toStdString();
        EXPECT_EQ(riepilogo.contains(QStringLiteral("|Il fabbricato n. 1 (FB0000001, H501)")), caso.Spunta != 0) << riepilogo.toStdString();
        if (caso.Spunta != 0) {
            ASSERT_EQ(difetti.size(), 1);
            const TDatoMancante &d = difetti[0];
            const QString spunta = caso.Spunta == 205 ? QStringLiteral("Reddito d'impresa") : QStringLiteral("Soggetto a IRPEF");
            EXPECT_EQ(d.Finestra, TFinestraDato::Quadro);
            EXPECT_EQ(d.Quadro, IdResQuadroFabbricati);
            EXPECT_EQ(d.IdMask, caso.Spunta);
            EXPECT_EQ(d.Campo, spunta);
            const QString motivo = d.Motivo.join(u' ');
            EXPECT_TRUE(motivo.startsWith(QStringLiteral("Il fabbricato n. 1 (FB0000001, H501)"))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(QStringLiteral("Spuntare \"%1\"").arg(spunta))) << motivo.toStdString();
            // the refusal opens the buildings' mask on the tick
            int aperture = 0, fuoco = 0;
            ServiziImmobili().ApriQuadroFabbricati = [&](const TPrgConfCurrDich &) {
                ++aperture;
                fuoco = PrendiFuocoAllApertura(IdResQuadroFabbricati);
                return true;
            };
            ServiziQuadri().ApriDatoMancante(PrgConf.CurrDich, d);
            ServiziImmobili().ApriQuadroFabbricati = ApriQuadroFabbricati;
            EXPECT_EQ(aperture, 1);
            EXPECT_EQ(fuoco, caso.Spunta);
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
            continue;
        }
        EXPECT_TRUE(difetti.isEmpty()) << (difetti.isEmpty() ? std::string() : difetti[0].Motivo.join(u' ').toStdString());
        QStringList immobili;
        for (const QString &c : RicalcolaEScrivi())
            if (c.startsWith(QLatin1String("RN006")) || c.startsWith(QLatin1String("RB001009")) || c.startsWith(QLatin1String("RB013009")))
                immobili << c;
        immobili.sort();
        EXPECT_EQ(immobili.join(u' ').toStdString(), caso.Attesi.join(u' ').toStdString());
    }
}

// Every field map of the edition's sections fits its section: codes of the section, columns of the
// table, known formats, the parameters of C and UG, and, for the sections compared with the
// Agency's field catalog, every code with the catalog's format (or our exception's). A map not yet
// delivered is named.
TEST_F(DbGeneraTelematico, OgniMappaCorrispondeAlSuoQuadro)
{
    CATALOGO_O_SALTA(catalogo);
    QSet<int> confrontati;
    for (const TTelematicoQuadro &q : TelematicoDeiQuadri())
        if (q.Confrontato)
            confrontati.insert(q.Numero);
    const QDir dati(PercorsoDatiTest(QStringLiteral("../../data")));
    QStringList mancanti;
    for (const TSezioneMappaKQW &s : SezioniMappaKQW()) {
        const QString nome = QLatin1String(s.Mappa) + QStringLiteral(".DEF");
        SCOPED_TRACE(nome.toStdString());
        QString file;
        for (const QString &f : dati.entryList({QStringLiteral("*.DEF")}, QDir::Files))
            if (f.compare(nome, Qt::CaseInsensitive) == 0)
                file = f;
        if (file.isEmpty()) {
            mancanti << nome;
            continue;
        }
        QFile f(dati.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString sezione = QString::fromLatin1(s.Etichetta).left(2);
        const int colonne = GetListaCampiTabella(s.IdRes).size();
        ASSERT_GT(colonne, 0);
        EXPECT_EQ(VerificaMappaTelematico(QString::fromLatin1(f.readAll()),
                                          {sezione == QLatin1String("IV") ? QStringLiteral("VO") : sezione}, colonne,
                                          confrontati.contains(s.IdRes) ? &*catalogo : nullptr)
                      .join(u'\n')
                      .toStdString(),
                  "");
        // the writer finds it in the file store whatever its letter case
        EXPECT_TRUE(EsisteFileTabella(nome));
    }
    // every section's map is delivered
    EXPECT_EQ(mancanti, QStringList{});
}

// A declaration with a row in every section that has a map, each mapped column filled, is written
// whole: no column a map names is missing from its table ("Numero campo non trovato" would be
// shown), every section reaches the file and the file passes the record checker.
TEST_F(DbGeneraTelematico, OgniQuadroCompilatoSenzaErrori)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    Terreni = 0;
    Flag(CfSocieta, QStringLiteral("key11"), true);
    Flag(CfSocieta, QStringLiteral("key12"), true);
    QStringList attesi;
    ASSERT_NO_FATAL_FAILURE(CompilaOgniQuadro(attesi, false));
    attesi.removeDuplicates();
    ASSERT_GE(attesi.size(), 15);
    TAmbienteTelematico ambiente(CfSocieta);
    const QMultiMap<int, QString> campi = campiC(Scrivi(ambiente, CfSocieta));
    for (const QString &prefisso : attesi)
        EXPECT_FALSE(codici(campi, 1, prefisso).isEmpty()) << prefisso.toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A complete declaration (cover page, land, partners, declarations of intent, a condominium and a
// row in every mapped section, each column with a value of its own) gives the reference file byte
// for byte.
TEST_F(DbGeneraTelematico, DichiarazioneCompletaComeIlRiferimento)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    Righe(CfSocieta, 10, 41, 7);
    for (const char *flag : {"key11", "key12", "key13"})
        Flag(CfSocieta, QLatin1String(flag), true);
    QStringList attesi;
    ASSERT_NO_FATAL_FAILURE(CompilaOgniQuadro(attesi, true));
    TAmbienteTelematico ambiente(CfSocieta);
    Scrivi(ambiente, CfSocieta);
    ConfrontaConGolden(ambiente.Percorso(QStringLiteral("ris.tel")), QStringLiteral("ognisezione.tel"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Every column of element 1 of every section with a map, filled with a value of its kind: each
// column with a code reaches the file under that code, in module 1 (the checker holds its format to
// the map's, which the definition check holds to the catalog), and each column left out is on the
// section's list of columns not filed, with its reason. The columns of a section not yet compared
// whose line and column are to be established stay empty: one of them filled stops the declaration
// (ValoreSenzaRigoEColonnaFermaLaDichiarazione).
TEST_F(DbGeneraTelematico, OgniColonnaCompilataVaNelFileOENonTrasmessa)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    Terreni = 0;
    for (const char *flag : {"key11", "key12", "key13"})
        Flag(CfSocieta, QLatin1String(flag), true);
    // the registry cards the writers of RO and AC read names from
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(0), CfAmministratore)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome, sesso, datanascit) values "
                                   "(\"%2\", \"ROSSI\", \"MARIO\", \"M\", \"01/01/1980\")")
                        .arg(NomeTabellaDaIdRes(0), CfAmministratore)));
    struct TColonnaAttesa {
        QString Codice, Colonna;
    };
    QList<TColonnaAttesa> attese;
    int quadri = 0;
    for (const TTelematicoQuadro &q : TelematicoDeiQuadri()) {
        SCOPED_TRACE(q.Numero);
        const QString tabella = NomeTabellaDaIdRes(q.Numero);
        const TListaCampiDef campi = GetListaCampiTabella(q.Numero);
        ASSERT_FALSE(tabella.isEmpty());
        // column (from 1) -> code, format and, for a box ticked by one of the column's codes, that code
        // (the column's first box: the others are OgniCodiceNellaSuaCasella's)
        struct TLinea {
            QString Codice, Formato, Valore;
        };
        QHash<int, TLinea> mappa;
        for (const QString &linea : GetTestoFileTabella(QLatin1String(q.Mappa)).split(u'\n', Qt::SkipEmptyParts))
            if (const int colonna = linea.section(u'|', 1, 1).toInt(); !mappa.contains(colonna))
                mappa.insert(colonna, {linea.section(u'|', 0, 0), linea.section(u'|', 2, 2), linea.section(u'|', 3, 3).trimmed()});
        QSet<QString> nonTrasmesse, daAccertare;
        for (const TColonnaNonTrasmessa &c : q.NonTrasmesse)
            (qstrcmp(c.Motivo, "accertare") == 0 ? daAccertare : nonTrasmesse).insert(QLatin1String(c.Colonna));
        if (q.Confrontato)
            EXPECT_TRUE(daAccertare.isEmpty());
        QStringList colonne;
        QVariantList valori;
        for (int i = 0; i < campi.size(); ++i) {
            const TCampoDef &c = campi[i];
            const QString nome = c.Nome.toLower();
            if (nome == QLatin1String("key1")) {
                colonne << c.Nome;
                valori << CfSocieta;
                continue;
            }
            if (nome == QLatin1String("key2")) {
                colonne << c.Nome;
                valori << 1;
                continue;
            }
            if (nome == QLatin1String("newstatus") || nome == QLatin1String("ultmoddate") || nome == QLatin1String("username"))
                continue;
            const auto m = mappa.constFind(i + 1);
            if (m == mappa.cend()) {
                EXPECT_TRUE(nonTrasmesse.contains(nome) || daAccertare.contains(nome))
                    << "colonna " << nome.toStdString() << " non trasmessa senza motivo";
                // a supplier is written under the condominium its row names
                if (nome == QLatin1String("collegam")) {
                    colonne << c.Nome;
                    valori << CfSocieta;
                }
                continue;
            }
            const QString formato = m->Formato;
            colonne << c.Nome;
            // a value of the column's kind that the format accepts
            if (c.Tipo == tcDate)
                valori << QDate(2025, 3, 10);
            else if (c.Tipo != tcText && c.Tipo != tcMemo)
                valori << (formato == QLatin1String("PC")   ? QVariant(12.5)
                           : formato == QLatin1String("QU") ? QVariant(2.5)
                           : formato == QLatin1String("DA") ? QVariant(2024)
                                                            : QVariant(100 + i));
            else if (formato == QLatin1String("CF") || formato == QLatin1String("CN"))
                valori << (q.Numero == 19 || q.Numero == 24 ? CfAmministratore : CfSocieta);
            else if (formato == QLatin1String("DT"))
                valori << QStringLiteral("10/03/2025");
            else if (formato == QLatin1String("DA"))
                valori << QStringLiteral("2024");
            else if (formato == QLatin1String("PN") || formato == QLatin1String("PR"))
                valori << QStringLiteral("RM");
            else if (formato == QLatin1String("CB"))
                valori << (m->Valore.isEmpty() ? QStringLiteral("X") : m->Valore);
            else
                valori << QStringLiteral("1");
            attese << TColonnaAttesa{m->Codice, tabella + QLatin1Char('.') + nome};
        }
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where key1 = \"%2\"").arg(tabella, CfSocieta)));
        ASSERT_TRUE(InserisciValori(tabella, colonne, valori));
        ++quadri;
    }
    ASSERT_GE(quadri, 10);
    // the one partner holds the whole company, as a declaration the file takes
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set quota = 100 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(QuadroRO2Soci), CfSocieta)));
    TAmbienteTelematico ambiente(CfSocieta);
    const QMultiMap<int, QString> campi = campiC(Scrivi(ambiente, CfSocieta));
    QSet<QString> scritti;
    for (const QString &c : campi.values(1))
        scritti.insert(c.left(8));
    for (const TColonnaAttesa &a : attese)
        EXPECT_TRUE(scritti.contains(a.Codice)) << a.Colonna.toStdString() << " non è nel file con il codice " << a.Codice.toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A map line converts its column's value by its format exactly as the field-by-field writer does
// with the same value (and the same parameters for C and UG): every format code, blanks around the
// code, an unknown code, empty values and a text longer than one field. Amounts and dates stored as
// such are turned into the maps' text first.
TEST_F(DbGeneraTelematico, LaMappaConverteComeIlCampoPerCampo)
{
    struct Caso {
        QString Formato, Valore, Parametri;
    };
    const QString lungo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789|;,.");
    const QList<Caso> casi = {
        {QStringLiteral("NU"), QStringLiteral("1234,50")},  {QStringLiteral(" NU "), QStringLiteral("-0,5")},
        {QStringLiteral("NU"), QStringLiteral("0,000")},    {QStringLiteral("NU"), QString()},
        {QStringLiteral("O"), QString()},                   {QStringLiteral("O"), QStringLiteral("12")},
        {QStringLiteral("FZ"), QString()},                  {QStringLiteral("FZ"), QStringLiteral("0,5")},
        {QStringLiteral("NP"), QStringLiteral("99,5")},     {QStringLiteral("N"), QStringLiteral("12")},
        {QStringLiteral("N1"), QStringLiteral("123")},      {QStringLiteral("N2"), QStringLiteral("7")},
        {QStringLiteral("N3"), QStringLiteral("123")},    {QStringLiteral("N4"), QStringLiteral("12")},
        {QStringLiteral("N5"), QStringLiteral("7")},        {QStringLiteral("N6"), QStringLiteral("7")},
        {QStringLiteral("N10"), QStringLiteral("7")},       {QStringLiteral("N11"), QStringLiteral("123")},
        {QStringLiteral("VP"), QStringLiteral("33.333")},   {QStringLiteral("VN"), QStringLiteral("50")},
        {QStringLiteral("NV"), QStringLiteral("50")},       {QStringLiteral("QU"), QStringLiteral("50")},
        {QStringLiteral("Q"), QStringLiteral("50")},        {QStringLiteral("$"), QStringLiteral("7.000")},
        {QStringLiteral("PC"), QStringLiteral("12,50")},    {QStringLiteral("D"), QStringLiteral("05/03/2025")},
        {QStringLiteral("DT"), QStringLiteral("05/03/2025")}, {QStringLiteral("D4"), QStringLiteral("05/03/2025")},
        {QStringLiteral("D6"), QStringLiteral("05/03/2025")}, {QStringLiteral("DA"), QStringLiteral("2025")},
        {QStringLiteral("CB"), QStringLiteral("S")},        {QStringLiteral("P"), QStringLiteral("06-1234567")},
        {QStringLiteral("L"), QStringLiteral("06-1234567")}, {QStringLiteral("CF"), QStringLiteral("rssmra80a01h501u")},
        {QStringLiteral("CN"), QStringLiteral("01234567897")}, {QStringLiteral("AN"), QStringLiteral("0")},
        {QStringLiteral("AN"), lungo},                      {QString(), lungo},
        {QStringLiteral("XX"), QStringLiteral("Abc")},      {QStringLiteral("C"), QStringLiteral("qualcosa"), QStringLiteral("X|SX|")},
        {QStringLiteral("C"), QStringLiteral("qualcosa"), QStringLiteral("X|DX|")}, {QStringLiteral("C"), QString(), QStringLiteral("X|SX|")},
        {QStringLiteral("UG"), QStringLiteral("S"), QStringLiteral("S|1|DX|")}, {QStringLiteral("UG"), QStringLiteral("S"), QStringLiteral("S|1|SX|")},
        {QStringLiteral("UG"), QStringLiteral("N"), QStringLiteral("S|1|DX|")},
    };
    const auto codice = [](qsizetype i) { return QStringLiteral("RF") + QString::number(i + 1).rightJustified(3, u'0') + QStringLiteral("001"); };
    const QString tabella = QStringLiteral("prova_formati");
    QStringList colonne{QStringLiteral("key1 varchar(20)"), QStringLiteral("importo numeric(15,2)"), QStringLiteral("giorno date")};
    QStringList nomi{QStringLiteral("key1"), QStringLiteral("importo"), QStringLiteral("giorno")};
    QVariantList valori{CfSocieta, 1234.5, QDate(2025, 3, 5)};
    QString mappa = QStringLiteral("RF000001|2|NU|\nRF000002|2|$|\nRF000003|3|D|\n");
    for (qsizetype i = 0; i < casi.size(); ++i) {
        const QString nome = QStringLiteral("c%1").arg(i);
        colonne << nome + QStringLiteral(" varchar(60)");
        nomi << nome;
        valori << (casi[i].Valore.isEmpty() ? QVariant() : QVariant(casi[i].Valore));
        mappa += codice(i) + QStringLiteral("|%1|%2|%3\n").arg(i + 4).arg(casi[i].Formato, casi[i].Parametri);
    }
    ASSERT_TRUE(Sql(QStringLiteral("create table %1 (%2)").arg(tabella, colonne.join(u','))));
    ASSERT_TRUE(InserisciValori(tabella, nomi, valori));
    TAmbienteTelematico ambiente(CfSocieta);
    QFile f(ambiente.Percorso(QStringLiteral("PROVA-FORMATI.DEF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(mappa.toUtf8()) > 0);
    f.close();
    TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, TELEMATICO);
    TPrgConfCurrDich d;
    d.CodFiscEsteso = d.CodFiscReale = CfSocieta;
    t.ImpostaDichiarazione(d);
    // twice: the second run takes the map as the first read it
    for (int giro = 0; giro < 2; ++giro) {
        SCOPED_TRACE(giro);
        t.PuliscoFileTemporaneo();
        ASSERT_TRUE(t.Crea_Dettaglio(QStringLiteral("PROVA-FORMATI"), tabella, QStringLiteral("3"), 0));
        const std::vector<TRigaDettaglio> daMappa = t.RighePendenti();
        std::vector<TRigaDettaglio> attesi = {{QStringLiteral("3"), QStringLiteral("RF000001            1235")},
                                              {QStringLiteral("3"), QStringLiteral("RF000002          1234,5")},
                                              {QStringLiteral("3"), QStringLiteral("RF000003        05032025")}};
        for (qsizetype i = 0; i < casi.size(); ++i) {
            t.PuliscoFileTemporaneo();
            t.Riga = casi[i].Parametri;
            if (casi[i].Valore.size() > 16)
                t.ScrividettaglioSTR(QStringLiteral("3"), codice(i), casi[i].Valore);
            else
                t.Scrividettaglio(QStringLiteral("3"), codice(i), casi[i].Valore, casi[i].Formato, false);
            attesi.insert(attesi.end(), t.RighePendenti().begin(), t.RighePendenti().end());
        }
        ASSERT_EQ(daMappa.size(), attesi.size());
        for (size_t i = 0; i < attesi.size(); ++i) {
            EXPECT_EQ(daMappa[i].Modulo, attesi[i].Modulo) << i;
            EXPECT_EQ(daMappa[i].Campo.toStdString(), attesi[i].Campo.toStdString()) << i;
        }
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Each print run has a writer of its own: a map changed between two runs is read anew by the
// second, and a map with a faulty line is reported by every run that reads it.
TEST_F(DbGeneraTelematico, MappaCambiataTraDueScrittori)
{
    const QString tabella = QStringLiteral("prova_mappa");
    ASSERT_TRUE(Sql(QStringLiteral("create table %1 (key1 varchar(20), testo varchar(20), numero varchar(20))").arg(tabella)));
    ASSERT_TRUE(InserisciValori(tabella, {QStringLiteral("key1"), QStringLiteral("testo"), QStringLiteral("numero")},
                                {CfSocieta, QStringLiteral("alfa"), QStringLiteral("12")}));
    TAmbienteTelematico ambiente(CfSocieta);
    struct TCaso {
        QByteArray mappa;
        QStringList attese;  // the detail lines written
        int errori;          // the messages of the faulty line
    };
    const QList<TCaso> casi = {
        {"RF000001|2|AN|\r\n", {QStringLiteral("RF000001ALFA")}, 0},
        {"RF000002|3|N|\n", {QStringLiteral("RF000002              12")}, 0},
        {"RF000002|3|N|\n", {QStringLiteral("RF000002              12")}, 0},
        {"RF000003|x|AN|\nRF000001|2|AN|\n", {QStringLiteral("RF000001ALFA")}, 2},
        {"RF000003|x|AN|\nRF000001|2|AN|\n", {QStringLiteral("RF000001ALFA")}, 2},
    };
    for (qsizetype i = 0; i < casi.size(); ++i) {
        SCOPED_TRACE(i);
        QFile f(ambiente.Percorso(QStringLiteral("PROVA-MAPPA.DEF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(casi[i].mappa) == casi[i].mappa.size());
        f.close();
        host.Mostrati.clear();
        TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, TELEMATICO);
        TPrgConfCurrDich d;
        d.CodFiscEsteso = d.CodFiscReale = CfSocieta;
        t.ImpostaDichiarazione(d);
        ASSERT_TRUE(t.Crea_Dettaglio(QStringLiteral("PROVA-MAPPA"), tabella, QStringLiteral("1"), 0));
        QStringList scritte;
        for (const TRigaDettaglio &r : t.RighePendenti())
            scritte << r.Campo;
        EXPECT_EQ(scritte, casi[i].attese);
        EXPECT_EQ(host.Mostrati.size(), casi[i].errori) << host.Testi().join(u'|').toStdString();
    }
}

// The fields the sections written one by one give are the catalog's, each with its format: the
// writers take their formats from this table.
TEST(MappeTelematico, CampiScrittiUnoPerUnoNelCatalogo)
{
    CATALOGO_O_SALTA(catalogo);
    QStringList diversi;
    int codici = 0;
    for (const TCampiScrittiKQW &r : CampiScrittiKQW())
        for (int rigo = r.Da; rigo <= r.A; ++rigo)
            for (const auto &[colonna, formato] : r.Colonne) {
                const QString codice = QLatin1String(r.Quadro) + QStringLiteral("%1").arg(rigo, 3, 10, QLatin1Char(u'0')) + QLatin1String(colonna);
                ++codici;
                if (catalogo->value(codice, QStringLiteral("(assente)")) != QLatin1String(formato))
                    diversi << codice + QLatin1Char(' ') + QLatin1String(formato) + QStringLiteral(" / ") +
                                   catalogo->value(codice, QStringLiteral("(assente)"));
            }
    EXPECT_GT(codici, 1000);
    EXPECT_EQ(diversi, QStringList{});
}

// A step registered with a writer finds it, and every writer is some step's; the map-driven list is
// the registered steps that use their map, in the file's order.
TEST(MappeTelematico, PassiRegistratiEScrittori)
{
    QList<int> conScrittore;
    std::vector<std::pair<int, QString>> conMappa;
    for (const TPassoFornitura &p : PassiFornitura) {
        if (p.Modo != TModoFornitura::Mappa)
            conScrittore << p.Quadro;
        EXPECT_EQ(p.Mappa != nullptr, p.Modo != TModoFornitura::Campi) << p.Quadro;
        if (p.Mappa)
            conMappa.emplace_back(p.Quadro, QLatin1String(p.Mappa));
    }
    QList<int> scrittori = QuadriConScrittoreKQW();
    std::sort(conScrittore.begin(), conScrittore.end());
    std::sort(scrittori.begin(), scrittori.end());
    EXPECT_EQ(scrittori, conScrittore);
    std::vector<std::pair<int, QString>> sezioni;
    for (const TSezioneMappaKQW &s : SezioniMappaKQW())
        sezioni.emplace_back(s.IdRes, QLatin1String(s.Mappa));
    EXPECT_EQ(sezioni, conMappa);
}

// The map check: one line at fault for each rule.
TEST(MappeTelematico, VerificaDelleRighe)
{
    struct Caso {
        const char *Riga;
        const char *Errore;  // nullptr: sound
    };
    const Caso casi[] = {
        {"RU001001|3||", nullptr},
        {"RU002001|6|NP|", nullptr},
        {"RU003001|4|C|X|SX|", nullptr},
        {"RU003002|4|UG|S|1|DX|", nullptr},
        {"RX001001|3|NP|", "non è del quadro"},
        {"RU01001|3|NP|", "codice di campo non valido"},
        {"RU001001|0|NP|", "fuori dalla tabella"},
        {"RU001001|11|NP|", "fuori dalla tabella"},
        {"RU001001|x|NP|", "fuori dalla tabella"},
        {"RU001001|3|ZZ|", "formato sconosciuto"},
        {"RU001001|3|C|X||", "mancano i parametri"},
        {"RU001001|3|UG|S|1||", "mancano i parametri"},
        // against the catalog
        {"RU002001|3|NP|", nullptr},
        {"RU002001|3|NU|", "ha il formato NU, il catalogo dei campi dice NP"},
        {"RU099001|3|NP|", "non è nel catalogo dei campi"},
    };
    const QHash<QString, QString> catalogo{{QStringLiteral("RU002001"), QStringLiteral("NP")}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Riga);
        const bool conCatalogo = QByteArray(c.Riga).startsWith("RU002") || QByteArray(c.Riga).startsWith("RU099");
        const QStringList errori = VerificaMappaTelematico(QLatin1String(c.Riga) + QStringLiteral("\r\n"), {QStringLiteral("RU")}, 10,
                                                           conCatalogo ? &catalogo : nullptr);
        if (!c.Errore) {
            EXPECT_EQ(errori, QStringList{});
            continue;
        }
        ASSERT_EQ(errori.size(), 1) << errori.join(u'|').toStdString();
        EXPECT_TRUE(errori[0].startsWith(QStringLiteral("riga 1: ")));
        EXPECT_TRUE(errori[0].contains(QString::fromUtf8(c.Errore))) << errori[0].toStdString();
    }
}
