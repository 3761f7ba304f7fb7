#include "aiutopdf.h"
#include "app/archiviodichiaranti.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/valori/decimale.h"
#include "print/core/mappacampi.h"
#include "print/core/prospettoquote.h"
#include "print/core/riempimentopdf.h"

#include <QTemporaryDir>

// Three partners give three pages in the order of their rows, each with its own shares (amounts with
// thousands separators) and the print date; the partner without a registry card gets no identity
// (fields 7 to 12).
TEST(DbProspettoQuote, UnaPaginaPerSocio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    QTemporaryDir temp;
    const TPrgConfDirs dirs = PrgConf.Dirs;
    PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/");
    PrgConf.Dirs.Documenti = PrgConf.Dirs.Temp;
    const QString chiave = CfSocieta + QStringLiteral("_1");
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(0) +
                                    QStringLiteral(" (key1, cogn_rag_s, nome) values (?, ?, ?)"),
                                {CfPersona, QStringLiteral("ROSSI"), QStringLiteral("MARIO")}));
    // key2 out of insertion order: the page order is the rows' order.
    const struct {
        int Elemento;
        QString Codice;
        const char *Quota;
    } soci[] = {{2, CfSocieta2, "200"}, {1, CfPersona, "100"}, {3, QStringLiteral("SCNGNN80A01F205M"), "1234567,8"}};
    for (const auto &s : soci)
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(24) +
                                        QStringLiteral(" (key1, key2, cod_fiscal, p1, cp2) values (?, ?, ?, ?, ?)"),
                                    {chiave, s.Elemento, s.Codice, VarianteDaDecimale(TDecimale::DaTesto(QLatin1String(s.Quota))),
                                     VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("12,5")))}));
    // The first partner's columns of each kind: ticks, the share, the months, amounts (one of 0).
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update ") + GetNomeTabellaRes(24) +
                                    QStringLiteral(" set ro2_112 = ?, quota = ?, ro2_114 = ?, qualifica = ?, ro2_116 = ?, capitalsas = ?, "
                                                   "ro2_1118 = ? where key1 = ? and key2 = ?"),
                                {QStringLiteral("1"), VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("60"))), QStringLiteral("12"),
                                 QStringLiteral("A"), QString(), VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("30420"))),
                                 VarianteDaDecimale(TDecimale()), chiave, 1}));
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update ") + GetNomeTabellaRes(24) + QStringLiteral(" set quota = ? where key1 = ? and key2 = ?"),
                                {VarianteDaDecimale(TDecimale::DaTesto(QStringLiteral("33,33"))), chiave, 2}));
    // Another declaration of the taxpayer has partners of its own.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(24) + QStringLiteral(" (key1, key2, cod_fiscal) values (?, ?, ?)"),
                                {CfSocieta, 1, CfPersona}));

    // not verified: the shares may still change
    const bool gestione = std::exchange(PrgConf.GestioneVerificata, true);
    InizioPdfTotale();
    QString nome;
    EXPECT_EQ(StampaModelloQuote({CfSocieta, chiave, {}, {}, 0, {}}, false, false, QStringLiteral("31/12/2025"), &nome), 0);
    DonePdfTotale(false);
    PrgConf.GestioneVerificata = gestione;
    PrgConf.Dirs = dirs;
    // The partner without a card: the registry's own warning, once.
    EXPECT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();

    EXPECT_EQ(ControlloQpdf(nome), QString());
    ASSERT_EQ(PaginePdf(nome), 3);
    const QList<TParolaPdf> parole = ParolePdf(nome);
    const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(QStringLiteral("kqw-2025-quote.ini"));
    const auto nel = [&](const char *Campo, int Pagina) {
        const TBoxCampo b = NormalizzaBoxCampo(LeggiBoxCampo(mappa->ReadString(QStringLiteral("Pagina1"), QLatin1String(Campo))));
        const QRectF r = QRectF(b.Left, b.Top, b.Width, b.Height).adjusted(-1, -1, 1, 1);
        QStringList t;
        for (const TParolaPdf &p : parole)
            if (p.Pagina == Pagina && r.contains(p.Box))
                t << p.Testo;
        return t.join(u' ');
    };
    struct TCaso {
        int Pagina;
        const char *Campo, *Atteso;
    };
    const TCaso casi[] = {
        {1, "20", "100,00"}, {2, "20", "200,00"}, {3, "20", "1.234.567,80"},   // row order, amounts as printed
        {1, "7", "ROSSI MARIO"}, {1, "8", "RSSMRA80A01H501U"},
        {2, "7", "Studio Verdi S.a.s."}, {2, "8", "09876543217"},
        {3, "7", ""}, {3, "8", ""}, {3, "9", ""}, {3, "12", ""},         // no card
        {1, "1", "Rossi & Bianchi S.n.c."}, {3, "2", "01234567897"},
        {1, "90", "12,50"}, {1, "113", "31/12/2025"}, {2, "113", "31/12/2025"}, {3, "113", "31/12/2025"},
        {1, "13", "X"}, {1, "14", "60 %"}, {1, "15", "12"}, {1, "16", "A"}, {1, "17", ""},  // each column in its kind
        {1, "18", "30.420,00"}, {1, "19", ""}, {2, "14", "33,33 %"}, {3, "14", ""}, {3, "18", ""},
    };
    for (const TCaso &c : casi)
        EXPECT_EQ(nel(c.Campo, c.Pagina), QLatin1String(c.Atteso)) << c.Pagina << " " << c.Campo;
    // Each partner is handed his own page: no "Pagina 1 di 3" across partners; every page says the
    // declaration is not verified yet.
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("Pagina")).isEmpty());
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("NOTA:")).size(), 3);
}
