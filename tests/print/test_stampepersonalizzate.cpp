#include "cartellastampa.h"
#include "foundation/core/formati/cartellalavoro.h"
#include "print/core/stampepersonalizzate.h"

#include <QFile>

namespace {
QString Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Section 10 with five fields of different kinds; section 20, an element table, with one field.
QList<TQuadro> Quadri()
{
    TQuadro rf{10, QStringLiteral("Quadro RF"), false, false,
               {{QStringLiteral("imp"), QStringLiteral("Importo"), 4},
                {QStringLiteral("perc"), QStringLiteral("Percentuale"), 6},
                {QStringLiteral("flag"), QStringLiteral("Casella"), 12},
                {QStringLiteral("data"), QStringLiteral("Data"), 7},
                {QStringLiteral("nota"), QStringLiteral("Nota"), 1}}};
    TQuadro rs{20, QStringLiteral("Quadro RS"), true, false, {{QStringLiteral("imp"), QStringLiteral("Reddito"), 2}}};
    return {rf, rs};
}

// The section's rows by declarant: "A" has one RF row and two RS elements, "B" no row at all,
// "C" has a section that cannot be read.
std::optional<QList<QVariantMap>> Lettore(int IdRes, const QString &Key1)
{
    if (Key1 == QLatin1String("C"))
        return std::nullopt;
    if (Key1 != QLatin1String("A"))
        return QList<QVariantMap>{};
    if (IdRes == 10)
        return QList<QVariantMap>{{{QStringLiteral("imp"), QVariant::fromValue(TDecimale::DaTesto(QStringLiteral("1234,56")))},
                                   {QStringLiteral("perc"), QStringLiteral("12,5")},
                                   {QStringLiteral("flag"), QStringLiteral("X")},
                                   {QStringLiteral("data"), QStringLiteral("01022025")},
                                   {QStringLiteral("nota"), QStringLiteral("42")}}};
    return QList<QVariantMap>{{{QStringLiteral("imp"), QStringLiteral("10")}}, {{QStringLiteral("imp"), QStringLiteral("-7,5")}}};
}

QStringList Testi(const TRigaGriglia &r)
{
    QStringList t;
    for (const TCellaGriglia &c : r)
        t << c.Testo;
    return t;
}
} // namespace

TEST(StampePersonalizzate, FormattaStringa)
{
    struct TCaso {
        int tipo;
        const char *valore, *testo;
        int allineamento;
    };
    const QList<TCaso> casi = {
        {2, "1234,567", "1.234,57", alDestra},
        {4, "1234,56", "1.235,00", alDestra},
        {4, "abc1234,56", "1.235,00", alDestra},
        {6, "12,5%%", "12,50%", alDestra},
        {6, "12,5", "12,50%", alDestra},
        {7, "01022025", "01/02/2025", alDestra},
        {7, "non data", "non data", alDestra},
        {9, "12a3", "123", alDestra},
        {12, "X", "Sì", alCentro},
        {12, "", "No", alCentro},
        {24, "12345,99", "12.345", alDestra},
        {26, "12345,5", "12.345,5", alDestra},
        {60, "testo, libero", "testo, libero", alSinistra},
        {1, "ABC", "ABC", alSinistra},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + c.valore);
        QString testo;
        int allineamento = -1;
        FormattaStringa(c.tipo, QString::fromUtf8(c.valore), testo, allineamento);
        EXPECT_EQ(testo.toStdString(), c.testo);
        EXPECT_EQ(allineamento, c.allineamento);
    }
}

TEST(StampePersonalizzate, Spunte)
{
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    EXPECT_TRUE(std::all_of(q[0].ListaCampi.begin(), q[0].ListaCampi.end(), [](const TCampo &c) { return c.Checked; }));
    for (int i = 0; i < 4; ++i)
        SpuntaCampo(q[0], i, false);
    EXPECT_TRUE(q[0].Checked);
    SpuntaCampo(q[0], 4, false);
    EXPECT_FALSE(q[0].Checked);
    EXPECT_FALSE(CheckedQuadroExists(q[0]));
    SpuntaCampo(q[0], 2, true);
    EXPECT_TRUE(q[0].Checked);
    EXPECT_EQ(std::count_if(q[0].ListaCampi.begin(), q[0].ListaCampi.end(), [](const TCampo &c) { return c.Checked; }), 1);
}

TEST(StampePersonalizzate, Griglie)
{
    struct TCaso {
        const char *nome;
        bool orizzontale, conRs;
        QStringList dichiaranti;
        QList<QStringList> righe;
    };
    const QString sì = QStringLiteral("Sì");
    const QList<TCaso> casi = {
        {"orizzontale: cinque campi, sette colonne", true, false, {"A", "B"},
         {{"A", "", "", "", "", "", ""},
          {"", "Quadro RF", "Importo", "Percentuale", "Casella", "Data", "Nota"},
          {"", "", "1.235,00", "12,50%", sì, "01/02/2025", "42"},
          {"B", "", "", "", "", "", ""}}},
        {"verticale", false, false, {"A"},
         {{"A", "", "", ""},
          {"", "Quadro RF", "", ""},
          {"", "", "Importo", "1.235,00"},
          {"", "", "Percentuale", "12,50%"},
          {"", "", "Casella", sì},
          {"", "", "Data", "01/02/2025"},
          {"", "", "Nota", "42"}}},
        {"elementi in una colonna propria", true, true, {"A"},
         {{"A", "", "", "", "", "", "", ""},
          {"", "Quadro RF", "", "Importo", "Percentuale", "Casella", "Data", "Nota"},
          {"", "", "", "1.235,00", "12,50%", sì, "01/02/2025", "42"},
          {"", "Quadro RS", "", "Reddito", "", "", "", ""},
          {"", "", "Elemento 1", "10,00", "", "", "", ""},
          {"", "", "Elemento 2", "-7,50", "", "", "", ""}}},
        {"quadro illeggibile", false, false, {"C"}, {{"C", "Quadro non trovato", "", ""}}},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.nome);
        QList<TQuadro> q = Quadri();
        SpuntaQuadro(q[0], true);
        SpuntaQuadro(q[1], c.conRs);
        TGrigliaStampa g;
        ASSERT_TRUE(CostruisciGriglia(g, c.dichiaranti, q, c.orizzontale, Lettore));
        QList<QStringList> righe;
        for (const TRigaGriglia &r : g.Righe)
            righe << Testi(r);
        EXPECT_EQ(righe, c.righe);
        EXPECT_EQ(g.Colonne(), c.righe.first().size());
    }
    // Alignment: amounts right, the check box centred, a whole number in a text field right.
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    TGrigliaStampa g;
    ASSERT_TRUE(CostruisciGriglia(g, {QStringLiteral("A")}, q, true, Lettore));
    const TRigaGriglia &valori = g.Righe[2];
    EXPECT_EQ(valori[2].Allineamento, alDestra);
    EXPECT_EQ(valori[4].Allineamento, alCentro);
    EXPECT_EQ(valori[6].Allineamento, alDestra);
    EXPECT_TRUE(g.Righe[1][2].Grassetto);
}

TEST(StampePersonalizzate, Interruzione)
{
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    QStringList dichiaranti;
    for (int i = 0; i < 1000; ++i)
        dichiaranti << QStringLiteral("D%1").arg(i);
    QList<int> visti;
    TGrigliaStampa g;
    EXPECT_FALSE(CostruisciGriglia(g, dichiaranti, q, false, Lettore, [&](int i, int n, const QString &) {
        visti << i;
        EXPECT_EQ(n, 1000);
        return i <= 3;
    }));
    EXPECT_EQ(visti, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(g.Righe.size(), 3);
}

using StampePersonalizzateFile = TProvaStampa;

TEST_F(StampePersonalizzateFile, Esportazioni)
{
    QList<TQuadro> q = Quadri();
    SpuntaQuadro(q[0], true);
    SpuntaQuadro(q[1], true);
    TGrigliaStampa g;
    ASSERT_TRUE(CostruisciGriglia(g, {QStringLiteral("A")}, q, true, Lettore));
    QString errore;

    const QString xlsx = Percorso(QStringLiteral("Export.xlsx"));
    ASSERT_TRUE(EsportaGrigliaXlsx(g, xlsx, errore)) << errore.toStdString();
    TCartellaLavoro cartella;
    ASSERT_TRUE(cartella.Apri(xlsx, errore)) << errore.toStdString();
    const TFoglioLavoro &f = cartella.Foglio(1);
    EXPECT_EQ(f.Testo(1, 1), QStringLiteral("Dichiarante"));
    EXPECT_EQ(f.Testo(1, 3), QStringLiteral("Elemento"));
    struct TNumero {
        int riga, colonna;
        double valore;
    };
    for (const TNumero &n : {TNumero{4, 4, 1235}, TNumero{4, 5, 12.5}, TNumero{6, 4, 10}, TNumero{7, 4, -7.5}}) {
        SCOPED_TRACE(std::to_string(n.riga) + "," + std::to_string(n.colonna));
        EXPECT_EQ(f.Cella(n.riga, n.colonna).Tipo, TTipoCella::Numero);
        EXPECT_DOUBLE_EQ(f.Cella(n.riga, n.colonna).Numero, n.valore);
    }
    EXPECT_EQ(f.Cella(4, 6).Tipo, TTipoCella::Testo);
    EXPECT_EQ(f.Testo(4, 6), QStringLiteral("Sì"));

    const QString csv = Percorso(QStringLiteral("Export.csv"));
    ASSERT_TRUE(EsportaGrigliaCsv(g, csv, errore));
    const QStringList righe = Leggi(csv).split(QStringLiteral("\r\n"));
    EXPECT_EQ(righe[3], QStringLiteral(";;;1.235,00;12,50%;Sì;01/02/2025;42"));

    g.Righe[0][0].Testo = QStringLiteral("<A&B>");
    const QString html = Percorso(QStringLiteral("Export.html"));
    ASSERT_TRUE(EsportaGrigliaHtml(g, QStringLiteral("Stampe personalizzate"), html, errore));
    const QString h = Leggi(html);
    EXPECT_TRUE(h.contains(QStringLiteral("<b>&lt;A&amp;B&gt;</b>")));
    EXPECT_TRUE(h.contains(QStringLiteral("<td align=\"center\">Sì</td>")));

    EXPECT_FALSE(EsportaGrigliaCsv(g, Percorso(QStringLiteral("manca/Export.csv")), errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile scrivere il file: ")));
}
