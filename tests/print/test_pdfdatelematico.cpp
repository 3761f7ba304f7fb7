/*
 * Follows the data from the text records of a declaration to the printed page. The first test
 * checks how one value is formatted, the next ones how the work files named after the
 * declaration's key are read, refused and emptied. The last one joins it all: it stores a
 * template, a map and a layout in the database, writes the work files, generates several documents
 * and searches their words. That test also changes PrgConf, whose folders and verification setting
 * it saves and puts back.
 */
#include "aiutopdf.h"
#include "app/archiviodichiaranti.h"
#include "cartellastampa.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/formati/inifile.h"
#include "print/core/mappacampi.h"
#include "print/core/pdfdatelematico.h"
#include "print/core/quickpdf.h"
#include "print/core/riempimentopdf.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Replaces the whole content of a file, which is closed on return. A failed ASSERT leaves just
// this helper, not the test that called it.
void Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// Builds a fixed-length record of 1900 characters: "B" in position 1, the code from position 2,
// blanks in the rest. The replacement is as long as what it overwrites, so the length does not
// change, provided the code fits in the record.
QByteArray RecordB(const QByteArray &CodiceFiscale)
{
    QByteArray r(1900, ' ');
    r[0] = 'B';
    r.replace(1, CodiceFiscale.size(), CodiceFiscale);
    return r;
}

// Describes a field with just its type and its name on the page; a test sets the remaining members
// when it needs them.
TFilpdf Voce(int TipoCampo, const QString &Campo = QStringLiteral("f"))
{
    TFilpdf v;
    v.TipoCampo = TipoCampo;
    v.NomeCampoPdf = Campo;
    return v;
}

} // namespace

// Each format turns the record's text into what the page shows, or into nothing.
TEST(PdfDaTelematico, FormatiDeiCampi)
{
    struct TCaso {
        int Tipo;
        const char *Valore, *Atteso;  // nullptr: nothing drawn
        int Allineamento, Dimensione;
    };
    // The type decides what a zero means. "007" stays whole as a code of type 9, while type 0
    // strips it of its leading zeros. In type 8 the sign survives the stripping: "-0001234"
    // becomes "-1234" and then "-1.234". Type 5 wants eight digits once the blanks are gone, so
    // the seven of "3112025" give nothing, whereas type 2 lets "2025" through. Type 4 marks "1"
    // and "3" but neither "0" nor "4".
    const TCaso casi[] = {
        {0, "000012345", "12345", 2, 10},          // leading zeros stripped
        {0, "         0001500", "1500", 2, 10},    // a right-aligned field of the record
        {0, ",5", "0,5", 2, 10},                   // below one keeps its zero
        {0, "0000,5", "0,5", 2, 10},
        {0, "00000000", nullptr, 0, 0},            // zero prints nothing
        {1, "ROSSI<MARIO", "ROSSI MARIO", 0, 10},  // the first "<" becomes a blank
        {1, "A<B<C", "A B<C", 0, 10},
        {1, "0000", nullptr, 0, 0},
        {1, "AB", "AB", 1, 10},                    // short texts centred
        {6, "TESTO", "TESTO", 0, 8},
        {2, "31122025", "31 12 2025", 1, 10},      // dates at the size of the other values
        {2, "00000000", nullptr, 0, 0},
        {2, "2025", "2025", 1, 10},
        {5, "  31122025", "31 12 2025", 1, 10},    // leading blanks removed
        {5, "00000000", nullptr, 0, 0},
        {5, "3112025", nullptr, 0, 0},             // not a whole date
        {7, "31122025", "31/12/2025", 1, 10},
        {7, "00000000", nullptr, 0, 0},
        {4, "1", "X", 1, 10},
        {4, " 3 ", "X", 1, 10},
        {8, "         1234567", "1.234.567", 2, 10},  // whole euros, thousands separators
        {8, "-0001234", "-1.234", 2, 10},
        {8, "            0", nullptr, 0, 0},
        {4, "0", nullptr, 0, 0},
        {4, "4", nullptr, 0, 0},
        {9, "03", "03", 1, 10},                    // a code keeps its leading zeros
        {9, "              03", "03", 1, 10},
        {9, "007", "007", 1, 10},
        {9, "00", nullptr, 0, 0},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(c.Tipo).arg(QLatin1String(c.Valore)).toStdString());
        const QList<TScritturaCampo> s = FormattaCampoDPD(Voce(c.Tipo), QLatin1String(c.Valore));
        // Nothing drawn means no write at all, not a write of an empty text, so there is no first
        // element to examine.
        if (!c.Atteso) {
            EXPECT_TRUE(s.isEmpty());
            continue;
        }
        ASSERT_EQ(s.size(), 1);
        EXPECT_EQ(s[0].Campo, QStringLiteral("f"));
        EXPECT_EQ(s[0].Valore, QLatin1String(c.Atteso));
        EXPECT_EQ(s[0].Allineamento, c.Allineamento);
        EXPECT_EQ(s[0].Dimensione, c.Dimensione);
    }
    // A number fits its box and may be spaced; a date never is.
    TFilpdf spaziato = Voce(0);
    // The request for spacing stays set when the type changes to 7 below, so there it is the type
    // that overrules it.
    spaziato.Spazi = 1;
    EXPECT_TRUE(FormattaCampoDPD(spaziato, QStringLiteral("12")).value(0).Spaziato);
    EXPECT_TRUE(FormattaCampoDPD(spaziato, QStringLiteral("12")).value(0).Adatta);
    spaziato.TipoCampo = 7;
    EXPECT_FALSE(FormattaCampoDPD(spaziato, QStringLiteral("31122025")).value(0).Spaziato);

    // A choice marks every field whose text it holds, with "X" or the value itself.
    TFilpdf scelta = Voce(3);
    // Places 0, 4 and 19 are filled and those between are left empty: the search must not stop at
    // a gap, nor take an empty place for a match.
    scelta.Confronto.Valore[0] = QStringLiteral("A");
    scelta.Confronto.NomeCampoPdf[0] = QStringLiteral("a");
    scelta.Confronto.Valore[4] = QStringLiteral("C");
    scelta.Confronto.NomeCampoPdf[4] = QStringLiteral("c");
    scelta.Confronto.Valore[19] = QStringLiteral("Z");
    scelta.Confronto.NomeCampoPdf[19] = QStringLiteral("z");
    // "AZ" contains the texts of places 0 and 19 but not "C", so two marks come out, in the order
    // of the places.
    QList<TScritturaCampo> s = FormattaCampoDPD(scelta, QStringLiteral("AZ"));
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].Campo + s[0].Valore + s[1].Campo + s[1].Valore, QStringLiteral("aXzX"));
    // With this type the matching text itself is written in place of "X".
    scelta.Confronto.Tipo = 1;
    s = FormattaCampoDPD(scelta, QStringLiteral("C"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].Campo + s[0].Valore, QStringLiteral("cC"));
}

using PdfDaTelematicoFile = TProvaStampa;

// The readers of the work files of one declaration, under its own key.
TEST_F(PdfDaTelematicoFile, LettoriDeiFileDiLavoro)
{
    const QString chiave = QStringLiteral("01234567897_1");
    // Each line holds a module, a bar, an eight-character code with its value attached, and a
    // closing bar. A "+" after the code continues the value above it. A line without bars must be
    // passed over without disturbing the others.
    Scrivi(Percorso(chiave + QStringLiteral(".C")),
           "1|RB001001         12345|\n"
           "2|RB001001            99|\n"
           "1|RB001002ROSSI E BIANCHI |\n"
           "1|RB001002+SNC DI MILANO|\n"
           "1|RB001002+ E TORINO|\n"
           "1|RB001003|\n"
           "7|RB001003X|\n"
           "senza barra\n"
           "003|RB002001ELEMENTO|\n");
    // The tax code is padded with blanks to 16 characters, the width of the field read back below.
    Scrivi(Percorso(chiave + QStringLiteral(".B")), RecordB("01234567897     "));

    struct TCaso {
        const char *Codice;
        int Modulo;
        const char *Atteso;
    };
    // Leading blanks of a value are kept; removing them is left to the formatting. Continuations
    // are joined with nothing in between, so the blanks in the joined name are those already in
    // the records.
    const TCaso casi[] = {
        {"RB001001", 1, "         12345"},
        {"RB001001", 2, "            99"},  // module 2 gets only its own value
        {"RB001002", 1, "ROSSI E BIANCHI SNC DI MILANO E TORINO"},  // continuations joined
        {"RB001003", 1, ""},                // an empty value is skipped
        {"RB001003", 7, "X"},
        {"RB002001", 3, "ELEMENTO"},        // a module written on three digits
        {"RB009009", 1, ""},
    };
    for (const TCaso &c : casi)
        EXPECT_EQ(LeggiID(chiave, QStringLiteral("C"), QLatin1String(c.Codice), c.Modulo), QLatin1String(c.Atteso)) << c.Codice;
    // Another declaration of the taxpayer has files of its own: none here.
    EXPECT_EQ(LeggiID(QStringLiteral("01234567897"), QStringLiteral("C"), QStringLiteral("RB001001"), 1), QString());
    // The highest module wins wherever its line stands: 7 comes before the line of module 3.
    // Without a file the answer is 0.
    EXPECT_EQ(MaxModello(chiave, QStringLiteral("C")), 7);
    EXPECT_EQ(MaxModello(QStringLiteral("01234567897"), QStringLiteral("C")), 0);

    // Positions count from one, so 2 is the character right after "B". Sixteen characters are read
    // and the trailing blanks removed.
    EXPECT_EQ(LeggiPosizionale(chiave, QStringLiteral("B"), 2, 16), QStringLiteral("01234567897"));
    EXPECT_EQ(LeggiPosizionale(chiave, QStringLiteral("B"), 1, 1), QStringLiteral("B"));
    // One byte short of a whole record. The five characters asked for are there, yet nothing is
    // returned, because a record that is cut off is not read at all.
    Scrivi(Percorso(QStringLiteral("CORTO.B")), QByteArray(1899, 'x'));
    EXPECT_EQ(LeggiPosizionale(QStringLiteral("CORTO"), QStringLiteral("B"), 1, 5), QString());

    // Computed values: the tax code of the taxpayer (never the extended key), the module on two digits.
    struct TCalcolo {
        const char *Nome;
        int Modulo;
        const char *Atteso;
    };
    // Names match whatever their case, as "cf3" and "nmod10" show. A name outside the known ones
    // gives an empty text: CF10 is answered, CF11 is not.
    const TCalcolo calcoli[] = {
        {"CF", 1, "01234567897"}, {"cf3", 1, "01234567897"}, {"CF10", 1, "01234567897"}, {"CF11", 1, ""},
        {"NMOD", 7, "07"},        {"NMOD2", 12, "12"},       {"nmod10", 3, "03"},        {"ALTRO", 1, ""},
    };
    for (const TCalcolo &c : calcoli)
        EXPECT_EQ(FiltroCostruzione(chiave, QLatin1String(c.Nome), c.Modulo), QLatin1String(c.Atteso)) << c.Nome;
    EXPECT_TRUE(messaggi.Mostrati.isEmpty()) << messaggi.Testi().join(u'|').toStdString();
}

// A key with path characters never names a file: the reader says so and answers nothing.
TEST_F(PdfDaTelematicoFile, ChiaveNonSicuraRifiutata)
{
    // The file really exists, and the key below leads back to it through the parent folder. An
    // empty answer therefore comes from refusing the key, not from a missing file.
    Scrivi(Percorso(QStringLiteral("fuori.C")), "1|RB001001X|\n");
    EXPECT_EQ(LeggiID(QStringLiteral("../") + cartella.path().section(u'/', -1) + QStringLiteral("/fuori"), QStringLiteral("C"),
                      QStringLiteral("RB001001"), 1),
              QString());
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_TRUE(messaggi.Dettagli().join(u'|').contains(QStringLiteral("LeggiID")));
    // Deletion applies the same rule to its key: it answers false and adds one message, which
    // brings the count to two.
    EXPECT_FALSE(EliminaFilediComodo(QStringLiteral("a/b")));
    EXPECT_EQ(messaggi.Mostrati.size(), 2);
}

// For its key, the cleaning leaves an empty "C" file, removes the old "b" file and leaves a "Z"
// file that the test did not write. "CF_20" begins with the same characters and must not be
// mistaken for "CF_2".
TEST_F(PdfDaTelematicoFile, EliminaFilediComodoSvuota)
{
    Scrivi(Percorso(QStringLiteral("CF_2.C")), "1|RB001001X|\n");
    Scrivi(Percorso(QStringLiteral("CF_2.b")), "vecchio");
    Scrivi(Percorso(QStringLiteral("CF_20.C")), "1|RB001001Y|\n");
    ASSERT_TRUE(EliminaFilediComodo(QStringLiteral("CF_2")));
    EXPECT_EQ(QFileInfo(Percorso(QStringLiteral("CF_2.C"))).size(), 0);
    EXPECT_FALSE(QFile::exists(Percorso(QStringLiteral("CF_2.b"))));
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("CF_2.Z"))));
    EXPECT_EQ(QFileInfo(Percorso(QStringLiteral("CF_20.C"))).size(), 13);  // another key's file untouched
    EXPECT_TRUE(messaggi.Mostrati.isEmpty());
}

// Pages of a further declaration drawn from its work files: values in their boxes, each module its
// own values, a page with no tested value dropped and its number reused, a missing layout reported.
TEST(DbPdfDaTelematico, PagineDaiRecord)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    QTemporaryDir temp;
    const TPrgConfDirs dirs = PrgConf.Dirs;
    PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/");
    // Documents go to the temporary folder as well, so the generated files disappear with it.
    PrgConf.Dirs.Documenti = PrgConf.Dirs.Temp;

    // The template, its map and the layout, stored under lower-case names and asked in mixed case.
    {
        TQuickPDFApp pdf;
        pdf.NewDocument();
        pdf.SetOrigin(1);
        pdf.SelectFont(pdf.AddStandardFont(4));
        pdf.DrawText(40, 40, QStringLiteral("Quadro di prova"));
        const QString file = temp.filePath(QStringLiteral("sorgente.pdf"));
        // The template passes through a file because the store takes its content as bytes.
        ASSERT_TRUE(pdf.SaveToFile(file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray dati = f.readAll();
        const QString data = QStringLiteral("20990101000000");
        // The table is asked for with a made-up name; among the three calls only the extension
        // changes, so that is what selects it.
        ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(QStringLiteral("x.pdf")), QStringLiteral("kqw-prova-rb.pdf"), dati, data));
        ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(QStringLiteral("x.ini")), QStringLiteral("kqw-prova-rb.ini"),
                                        "[Pagina1]\r\ncf=40;80;200;20;\r\nmod=300;80;60;20;\r\nimporto=40;140;200;20;\r\n"
                                        "testo=40;200;400;20;\r\ncfb=40;260;200;20;\r\n",
                                        data));
        // CF, NMOD and CFB have Test=N: they are printed, but do not count as a reason to keep a
        // page. The two RB fields are the tested ones. Pos Start and Pos Len of CFB match the
        // place where RecordB puts the tax code.
        ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(QStringLiteral("x.dpd")), QStringLiteral("kqw-prova-rb.dpd"),
                                        "[CF]\r\nTipo Record=2\r\nTipo Campo=1\r\nNome Campo PDF=cf\r\nTest=N\r\n"
                                        "[NMOD]\r\nTipo Record=2\r\nNome Campo PDF=mod\r\nTipo Campo=1\r\nTest=N\r\n"
                                        "[RB001001]\r\nPos Tipo=C\r\nTipo Campo=0\r\nNome Campo PDF=importo\r\n"
                                        "[RB001002]\r\nPos Tipo=C\r\nTipo Campo=1\r\nNome Campo PDF=testo\r\n"
                                        "[CFB]\r\nTipo Record=1\r\nPos Tipo=B\r\nPos Start=2\r\nPos Len=16\r\nTipo Campo=1\r\nNome Campo PDF=cfb\r\nTest=N\r\n",
                                        data));
    }
    const QString chiave = CfSocieta + QStringLiteral("_1");
    // Module 1 has an amount and a text in two pieces, module 2 an amount alone, module 3 nothing.
    Scrivi(PrgConf.Dirs.Temp + chiave + QStringLiteral(".C"),
           "1|RB001001000000012345|\n1|RB001002ALFA|\n1|RB001002+BETA|\n2|RB001001000000000,5|\n");
    Scrivi(PrgConf.Dirs.Temp + chiave + QStringLiteral(".B"), RecordB(CfSocieta.toLatin1()));

    InizioPdfTotale();
    QString nome;
    FastInizializzaPdf(chiave, PrgConf.AppInfo.Sigla, CfSocieta, QStringLiteral("2025"), false, 0, nome);
    // Passed to each call and advanced by one for every page kept, so the next call knows which
    // page to draw.
    int pagina = 0;
    EXPECT_TRUE(GeneraPdfDaTelematico(chiave, QStringLiteral("KQW-PROVA-rB"), QStringLiteral("Kqw-Prova-RB"), 1, QString(), nome, pagina));
    EXPECT_TRUE(GeneraPdfDaTelematico(chiave, QStringLiteral("KQW-PROVA-rB"), QStringLiteral("Kqw-Prova-RB"), 2, QString(), nome, pagina));
    // Module 3 would have its tax code and number, but these are not tested values: the page is
    // dropped, no message is shown and the counter stays at 2.
    EXPECT_FALSE(GeneraPdfDaTelematico(chiave, QStringLiteral("KQW-PROVA-rB"), QStringLiteral("Kqw-Prova-RB"), 3, QString(), nome, pagina));
    EXPECT_EQ(pagina, 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // A missing layout also answers false and leaves the counter alone, but this time with a
    // message, which gives the name in upper case with its extension.
    EXPECT_FALSE(GeneraPdfDaTelematico(chiave, QStringLiteral("KQW-MANCA"), QStringLiteral("Kqw-Prova-RB"), 1, QString(), nome, pagina));
    EXPECT_EQ(pagina, 2);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE((host.Testi() + host.Dettagli()).join(u'|').contains(QStringLiteral("File non trovato... KQW-MANCA.DPD")))
        << (host.Testi() + host.Dettagli()).join(u'|').toStdString();
    FastGeneraMostraPdf(nome, GetRigaDocuWare(CfSocieta));
    // The work file written again with as many bytes: the next document reads the new values.
    Scrivi(PrgConf.Dirs.Temp + chiave + QStringLiteral(".C"), "1|RB001001000000054321|\n1|RB001002GAMA|\n1|RB001002+ZETA|\n2|RB001001000000000,5|\n");
    QString rifatto;
    FastInizializzaPdf(chiave, PrgConf.AppInfo.Sigla, CfSocieta, QStringLiteral("bis"), false, 0, rifatto);
    // A new document starts its own count of pages from zero.
    int paginaRifatta = 0;
    EXPECT_TRUE(GeneraPdfDaTelematico(chiave, QStringLiteral("KQW-PROVA-rB"), QStringLiteral("Kqw-Prova-RB"), 1, QString(), rifatto,
                                      paginaRifatta));
    FastGeneraMostraPdf(rifatto, GetRigaDocuWare(CfSocieta));
    // The verified state is read for each document: once verified, the next one has no watermark.
    const bool gestione = std::exchange(PrgConf.GestioneVerificata, true);
    const QString stato = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    // Deleting before inserting leaves one row for this key whatever the archive held, with the
    // blank that stands for not verified.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from ") + stato + QStringLiteral(" where key1 = ?"), {chiave}) &&
                EseguiSQLValori(QStringLiteral("insert into ") + stato + QStringLiteral(" (key1, key20) values (?, ?)"),
                                {chiave, QStringLiteral(" ")}));
    QStringList filigrane;
    // First the blank, then "X". Trimming the blank gives "ter" and "terX", so each document gets
    // a different text.
    for (const QString &verificata : {QStringLiteral(" "), QStringLiteral("X")}) {
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update ") + stato + QStringLiteral(" set key20 = ? where key1 = ?"),
                                    {verificata, chiave}));
        QString documento;
        FastInizializzaPdf(chiave, PrgConf.AppInfo.Sigla, CfSocieta, QStringLiteral("ter") + verificata.trimmed(), false, 0,
                           documento);
        int numero = 0;
        EXPECT_TRUE(GeneraPdfDaTelematico(chiave, QStringLiteral("KQW-PROVA-rB"), QStringLiteral("Kqw-Prova-RB"), 1, QString(),
                                          documento, numero));
        FastGeneraMostraPdf(documento, GetRigaDocuWare(CfSocieta));
        // The word opening the watermark is counted on a document of one page: one when not
        // verified, none when verified.
        filigrane << QString::number(TrovaParola(ParolePdf(documento), QStringLiteral("NOTA:")).size());
    }
    // Put back before the comparison and before the total is closed, so the checks on the files no
    // longer depend on it.
    PrgConf.GestioneVerificata = gestione;
    EXPECT_EQ(filigrane, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    DonePdfTotale(false);
    PrgConf.Dirs = dirs;
    // The files outlive the end of the total and can be read until the temporary folder goes.
    const QList<TParolaPdf> rifatte = ParolePdf(rifatto);
    // The new values must be there and the old amount gone, which would not be so if the work file
    // were still served from an earlier reading.
    EXPECT_EQ(TrovaParola(rifatte, QStringLiteral("54321")).size(), 1);
    EXPECT_EQ(TrovaParola(rifatte, QStringLiteral("GAMAZETA")).size(), 1);
    EXPECT_TRUE(TrovaParola(rifatte, QStringLiteral("12345")).isEmpty());

    EXPECT_EQ(ControlloQpdf(nome), QString());
    // The dropped third page must leave no blank sheet behind.
    ASSERT_EQ(PaginePdf(nome), 2);
    const QList<TParolaPdf> parole = ParolePdf(nome);
    const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(QStringLiteral("kqw-prova-rb.ini"));
    // True when at least one occurrence of the text lies on the given page inside the field's box,
    // with one point of tolerance. All occurrences are tried because the same text can be drawn
    // twice, as the tax code is in "cf" and "cfb".
    const auto inBox = [&](const QString &testo, const QString &campo, int pag) {
        const TBoxCampo b = NormalizzaBoxCampo(LeggiBoxCampo(mappa->ReadString(QStringLiteral("Pagina1"), campo)));
        const QRectF box = QRectF(b.Left, b.Top, b.Width, b.Height).adjusted(-1, -1, 1, 1);
        for (const TParolaPdf &p : TrovaParola(parole, testo))
            if (p.Pagina == pag && box.contains(p.Box))
                return true;
        return false;
    };
    // "000000012345" reaches the page without its zeros, and the pieces "ALFA" and "BETA" arrive
    // as one word.
    EXPECT_TRUE(inBox(QStringLiteral("12345"), QStringLiteral("importo"), 1));
    EXPECT_TRUE(inBox(QStringLiteral("ALFABETA"), QStringLiteral("testo"), 1));
    EXPECT_TRUE(inBox(CfSocieta, QStringLiteral("cf"), 1));
    EXPECT_TRUE(inBox(CfSocieta, QStringLiteral("cfb"), 1));
    EXPECT_TRUE(inBox(QStringLiteral("01"), QStringLiteral("mod"), 1));
    // "000000000,5" keeps one zero before the comma. The box is the one used on page 1, since both
    // pages share the map section "Pagina1".
    EXPECT_TRUE(inBox(QStringLiteral("0,5"), QStringLiteral("importo"), 2));
    EXPECT_TRUE(inBox(QStringLiteral("02"), QStringLiteral("mod"), 2));
    // The text belongs to module 1, so the page of module 2 must not repeat it.
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("ALFABETA")).size() == 1);
    // The extended key serves to find files and rows; what gets printed is the tax code without
    // its suffix.
    EXPECT_TRUE(TrovaParola(parole, chiave).isEmpty());
}
