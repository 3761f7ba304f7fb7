/*
 * Checks the finished cover page from the outside. Rows of the fixture archive are changed in the
 * database, a PDF is produced through the Fast calls, and its words are then looked up by page and
 * position. The calls follow one order: total opened, document initialised, page opened, page
 * closed, document generated, total closed, and only then is the file read for its words. Both
 * tests steer the printing through the global PrgConf and point its temporary folder at a
 * directory of their own, putting the saved folders back before they check the words.
 */
#include "aiutopdf.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/archiviodichiaranti.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/formati/fileini.h"
#include "print/core/mappacampi.h"
#include "print/core/riempimentopdf.h"

#include <QTemporaryDir>

// The cover page of a fixture declaration, its template and map fetched from the file store and
// its values read straight from the cover-page table, lands in the boxes of the map.
TEST(DbCopertina, ValoriNeiRiquadri)
{
    RICHIEDI_BACKEND();
    // Collects the messages shown during the test, so that a failed preparation can be explained
    // and the end can require that none appeared.
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    // The extended key, tax code plus "_1", selects the row and the declaration. The plain tax
    // code is still passed on its own below, so the two are not interchangeable.
    const QString chiave = CfSocieta + QStringLiteral("_1");
    // Ten columns are set here, while the end asks for at least eleven values checked, so the row
    // must already hold others. The number put in key99 is the protocol looked for on each page.
    ASSERT_TRUE(TArchivioDichiaranti::Sql(
        QStringLiteral("update %1 set fr_135 = \"01234567897\", daperiodoi = \"01/01/" EDIZIONE_ANNO_PRECEDENTE "\", aperiodoim = \"31/12/" EDIZIONE_ANNO_PRECEDENTE "\", "
                       "statosocie = \"1\", codicefis2 = \"RSSMRA80A01H501U\", fr_144 = \"1\", key4 = \"VRDLGU70B02F205X\", "
                       "key5 = \"15/09/2025\", key6 = \"1\", key99 = \"25091512345678901\" where key1 = \"%2\"")
            .arg(GetNomeTabellaRes(3), chiave)));
    QTemporaryDir temp;
    // The whole set of folders is copied before the temporary one is changed, because the
    // temporary directory disappears with this test.
    const TPrgConfDirs dirs = PrgConf.Dirs;
    PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/");
    PrgConf.CurrDich.CodFiscEsteso = chiave;
    PrgConf.CurrDich.CodFiscReale = CfSocieta;
    PrgConf.ProtocolloEntratel.StampaProtocollo = true;

    // The map bears the same name as the template opened below with fastInitpagepdf, plus its
    // extension; boxes and page have to come from the same pair.
    const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina.ini"));
    ASSERT_TRUE(mappa);
    // the boxes of the cover page's own columns (the others come from the registry), on every page
    const std::optional<QStringList> colonne = GetListaNomeCampi(GetNomeTabellaRes(3));
    ASSERT_TRUE(colonne);
    QStringList campi;
    // Holds the index of the map section from zero, whereas pages in the PDF count from one; hence
    // the p + 1 in the final check.
    QHash<QString, int> pagina;
    const QStringList sezioni = mappa->ReadSections();
    for (int p = 0; p < sezioni.size(); ++p)
        for (const QString &c : mappa->ReadSection(sezioni[p]))
            if (colonne->contains(c, Qt::CaseInsensitive) && !pagina.contains(c)) {
                campi << c;
                pagina.insert(c, p);
            }
    ASSERT_FALSE(campi.isEmpty());
    // One empty value for each field, so that campi[i] and valori[i] stay paired by index.
    QVariantList valori;
    for (int i = 0; i < campi.size(); ++i)
        valori << QVariant();
    ASSERT_TRUE(GetValoreCampi(GetNomeTabellaRes(3), QStringLiteral("key1"), chiave, campi, valori));

    InizioPdfTotale();
    QString nome;
    FastInizializzaPdf(chiave, PrgConf.AppInfo.Sigla, CfSocieta, QStringLiteral("2025"), false, 0, nome);
    fastInitpagepdf(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina"), QString(), 1, true);
    for (int i = 0; i < campi.size(); ++i)
        FastScrivodatopdf(campi[i], valori[i].toString());
    FastDonePagePdf(nome, 1, false);
    FastGeneraMostraPdf(nome, GetRigaDocuWare(CfSocieta));
    ASSERT_TRUE(ListaPdfTotale());
    // Read between InizioPdfTotale and DonePdfTotale, while the list of the total is open. The
    // document must appear once, as tax code, name, an empty part and file name.
    EXPECT_EQ(*ListaPdfTotale(), QStringList{CfSocieta + QStringLiteral("|Rossi & Bianchi S.n.c.||") + nome});
    DonePdfTotale(false);
    PrgConf.ProtocolloEntratel.StampaProtocollo = false;
    PrgConf.Dirs = dirs;

    const QList<TParolaPdf> parole = ParolePdf(nome);
    int verificati = 0;
    for (int i = 0; i < campi.size(); ++i) {
        // Empty values were handed to the page too, but they leave no word to look for and are
        // skipped without being counted.
        const QString valore = valori[i].toString();
        if (valore.isEmpty())
            continue;
        SCOPED_TRACE(campi[i].toStdString());
        const int p = pagina.value(campi[i]);
        const TBoxCampo box = NormalizzaBoxCampo(LeggiBoxCampo(mappa->ReadString(sezioni[p], campi[i])));
        // The PDF is searched word by word, so a value with blanks is found through its first word
        // alone.
        const QList<TParolaPdf> trovate = TrovaParola(parole, valore.split(QLatin1Char(' ')).first());
        ASSERT_FALSE(trovate.isEmpty());
        const QRectF riquadro(box.Left, box.Top, box.Width, box.Height);
        // One occurrence in the right box is enough, since a short value such as "1" is written
        // for several fields and turns up elsewhere too. The box is widened by one point on each
        // side for rounding.
        EXPECT_TRUE(std::any_of(trovate.cbegin(), trovate.cend(), [&](const TParolaPdf &w) {
            return w.Pagina == p + 1 && riquadro.adjusted(-1, -1, 1, 1).contains(w.Box);
        }));
        ++verificati;
    }
    // Keeps the test from passing when nearly all the values came back empty and the loop checked
    // next to nothing.
    EXPECT_GE(verificati, 11);
    // The protocol line of the declaration on each page, and no watermark on a verified declaration.
    EXPECT_EQ(TrovaParola(parole, QStringLiteral("25091512345678901")).size(), PaginePdf(nome));
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("NOTA:")).isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The line at the foot of each page: the protocol of a declaration sent replaces the print date; a
// declaration not sent yet keeps the print date when it is asked for.
TEST(DbCopertina, DataOProtocolloAPiePagina)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    QTemporaryDir temp;
    const TPrgConfDirs dirs = PrgConf.Dirs;
    PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/");
    const bool data = PrgConf.Impostazioni.Globale.StampaDataSuPdf, protocollo = PrgConf.ProtocolloEntratel.StampaProtocollo;
    struct TCaso {
        const char *Protocollo;
        bool Data, Protocollo_;
        const char *Parola;  // a word of the line, or none
    };
    // The last case has a protocol number but its printing is switched off, so the date comes
    // back. The fourth has neither a number nor the date asked for, so neither word may appear.
    for (const TCaso c : {TCaso{"", true, true, "data/ora"}, TCaso{"25091512345678901", true, true, "Entratel:"},
                          TCaso{"25091512345678901", false, true, "Entratel:"}, TCaso{"", false, true, nullptr},
                          TCaso{"25091512345678901", true, false, "data/ora"}}) {
        SCOPED_TRACE(std::string(c.Protocollo) + (c.Data ? " data" : "") + (c.Protocollo_ ? " protocollo" : ""));
        // The row here is the one under the plain tax code, which is also the key given to
        // FastInizializzaPdf below.
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update ") + GetNomeTabellaRes(3) + QStringLiteral(" set key99 = ? where key1 = ?"),
                                    {QLatin1String(c.Protocollo), CfSocieta}));
        PrgConf.Impostazioni.Globale.StampaDataSuPdf = c.Data;
        PrgConf.ProtocolloEntratel.StampaProtocollo = c.Protocollo_;
        InizioPdfTotale();
        QString nome;
        FastInizializzaPdf(CfSocieta, PrgConf.AppInfo.Sigla, CfSocieta, QStringLiteral("2025"), false, 0, nome);
        fastInitpagepdf(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina"), QString(), 1, true);
        FastDonePagePdf(nome, 1, false);
        FastGeneraMostraPdf(nome, QString());
        DonePdfTotale(false);
        const QList<TParolaPdf> parole = ParolePdf(nome);
        const int pagine = PaginePdf(nome);
        // With no pages the expected counts would all be zero and the loop below would pass on an
        // empty document.
        ASSERT_GT(pagine, 0);
        // Both words are counted in each case: the expected one once per page, the other not at
        // all. The null test comes first because a std::string cannot be built from a null
        // pointer.
        for (const char *parola : {"data/ora", "Entratel:"})
            EXPECT_EQ(TrovaParola(parole, QLatin1String(parola)).size(),
                      c.Parola && std::string(c.Parola) == parola ? pagine : 0) << parola;
    }
    PrgConf.Impostazioni.Globale.StampaDataSuPdf = data;
    PrgConf.ProtocolloEntratel.StampaProtocollo = protocollo;
    PrgConf.Dirs = dirs;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
