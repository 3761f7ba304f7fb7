// The mask definition as text: reading, pages, layout lines, segments and styles, the markers
// that name fields, inert fields and the definition errors.
#include "masks/core/definizione/definizionemaschera.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "masks/core/finestra/maschera.h"
#include "masks/core/definizione/pianomaschera.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"

#include <gtest/gtest.h>

namespace {

// Small mask texts are read and planned here, so each expected value can be traced by eye from the
// text beside it. The text goes through msk() to a TDefinizioneMaschera, and piano() joins it to a
// list of columns in CostruisciPiano; errore() runs the same path but hands back the message of a
// failure. The first tests query the reader and the line helpers alone, the next ones inspect the
// plan's pages, labels and fields, and the last builds a TMaschera. They share only the constant
// list of columns, so they can run in any order.
TResInfoData colonna(const char *nome, int tipo, int idMask, int lunghezza = 10)
{
    TResInfoData d;
    d.IdRes = 7;
    d.Section = d.NomeCampo = QString::fromLatin1(nome);
    d.TipoInput = tipo;
    d.IdMask = idMask;
    d.LenCampo = lunghezza;
    d.TipoCampo = QLatin1Char('A');
    return d;
}

// The order matters: each ":" in a layout takes the next column able to hold a control, here nome,
// cognome, importo and nota. Some tests also change or read columns by index (2 is nome, 3 is
// cognome), so add new ones with care.
const QList<TResInfoData> colonne = {colonna("key1", 0, 0), colonna("key2", 1, 15), colonna("nome", 1, 101),
                                     colonna("cognome", 1, 102), colonna("nascosto", 0, 103), colonna("importo", 2, 104, 15),
                                     colonna("nota", 1, 105)};

TDefinizioneMaschera msk(const QString &testo)
{
    TDefinizioneMaschera m;
    m.CaricaTesto(testo);
    return m;
}

// Form number 7 matches the IdRes that colonna() gives its columns.
TPianoMaschera piano(const QString &testo, const QList<TResInfoData> &campi = colonne)
{
    return CostruisciPiano(7, QStringLiteral("Prova"), campi, msk(testo), QStringLiteral("/base/"));
}

// The message of the definition error that building raises.
QString errore(const QString &testo, const QList<TResInfoData> &campi = colonne)
{
    // An empty result means that building succeeded, which is how a test states that a definition
    // is accepted.
    try {
        piano(testo, campi);
    } catch (const EEccezione &e) {
        return e.Messaggio();
    }
    return {};
}

// The page counts from 1 as in "[Pagina 1]", but the line and the label count from 0. The result
// is a reference into the plan, so the plan must outlive it.
const TEtichettaPiano &etichetta(const TPianoMaschera &p, int pagina, int riga, int indice)
{
    return p.Pagine[pagina - 1].Righe[riga].Etichette[indice];
}

} // namespace

TEST(DefinizioneMaschera, LetturaDelTesto)
{
    const TDefinizioneMaschera m = msk(QStringLiteral("prima=ignorata\n[Pagina 1]\n  Titolo  =  Dati  generali  \r\n"
                                                      "   ; commento\n###\n   Nome:    \n\n<>\nA=B=C\n[pagina 1]\nFine\n"));
    // Section names ignore case, so "[pagina 1]" reopens the first section instead of adding one;
    // its "Fine" joins the layout already begun by "###".
    EXPECT_EQ(m.Sezioni(), QStringList{QStringLiteral("Pagina 1")});
    EXPECT_EQ(m.ReadString(QStringLiteral("PAGINA 1"), QStringLiteral("titolo")), QStringLiteral("Dati  generali"));
    // Only the first "=" splits an entry; the later ones belong to the value.
    EXPECT_EQ(m.ReadString(QStringLiteral("Pagina 1"), QStringLiteral("A")), QStringLiteral("B=C"));
    EXPECT_FALSE(m.Valore(QStringLiteral("Pagina 1"), QStringLiteral("prima")).has_value());
    // The blanks that open a layout line are kept; "=" makes an entry, not a layout line.
    EXPECT_EQ(*m.LayoutPagina(1), (QStringList{QStringLiteral("   Nome:    "), QStringLiteral("<>"), QStringLiteral("Fine")}));
    // The whole text must be a number: "12a" gives the default 4, not 12.
    EXPECT_EQ(ValoreIntero(QStringLiteral("12a"), 4), 4);
    // Here and in the next check the default is the opposite of the expected answer, so the result
    // can only come from the text.
    EXPECT_TRUE(ValoreBooleano(QStringLiteral("2"), false));
    EXPECT_FALSE(ValoreBooleano(QStringLiteral("0"), true));
    EXPECT_TRUE(ValoreBooleano(QStringLiteral("si"), true));
}

TEST(DefinizioneMaschera, PagineContate)
{
    // Counting stops at the first gap: with pages 1, 2 and 4 the result is 2. Without a gap it
    // stops at 60, as the 61 pages below show.
    EXPECT_EQ(msk(QStringLiteral("[Pagina 1]\n###\n[Pagina 2]\n###\n[Pagina 4]\n###\n")).ContaPagine(), 2);
    QString sessantuno;
    for (int i = 1; i <= 61; ++i)
        sessantuno += QStringLiteral("[Pagina %1]\n###\n").arg(i);
    EXPECT_EQ(msk(sessantuno).ContaPagine(), 60);
    const TDefinizioneMaschera m = msk(QStringLiteral("[Pagina 1]\nFilePDF=pdf/rf.pdf\nFilePDFModello=istr.pdf\nPaginaPDFModello=x\n###\n"));
    const TInfoSezione info = m.InfoSezione(1, QStringLiteral("/base/"));
    // The base folder is put before FilePDF only; FilePDFModello stays as written. A page number
    // that is absent or unreadable ("x") becomes 1.
    EXPECT_EQ(info.NomeFilePDF, QStringLiteral("/base/pdf/rf.pdf"));
    EXPECT_EQ(info.PaginaPDF, 1);
    EXPECT_EQ(info.NomeFilePDFModello, QStringLiteral("istr.pdf"));
    EXPECT_EQ(info.PaginaPDFModello, 1);
}

TEST(DefinizioneMaschera, SegmentiEAllungamento)
{
    // Each expected segment holds the tilde flag, the "$" flag and the text without its markers.
    // "$nota$" counts only at the end of the line, so "$a$" in the middle stays plain text. A
    // tilde left open yields an empty segment and drops what follows it.
    struct Caso { const char *riga; QList<TSegmentoRiga> attesi; } casi[] = {
        {"~Quadro~ testo $nota$", {{true, false, QStringLiteral("Quadro")}, {false, false, QStringLiteral(" testo ")},
                                   {false, true, QStringLiteral("nota")}}},
        {"inizio $a$ fine ~b~", {{false, false, QStringLiteral("inizio $a$ fine ")}, {true, false, QStringLiteral("b")}}},
        {"testo ~aperto", {{false, false, QStringLiteral("testo ")}, {true, false, QString()}}},
        {"solo testo", {{false, false, QStringLiteral("solo testo")}}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(DividiInSegmenti(QString::fromUtf8(c.riga)), c.attesi) << c.riga;
    EXPECT_TRUE(SegmentoNonChiuso(QStringLiteral("testo ~aperto")));
    bool troncata = false;
    // Eleven segments go in and ten come out, with the flag reporting the loss.
    EXPECT_EQ(DividiInSegmenti(QStringLiteral("~a~~b~~c~~d~~e~~f~~g~~h~~i~~j~~k~"), &troncata).size(), 10);
    EXPECT_TRUE(troncata);

    // The padding repeats the line's own kind of filler: " ab" grows from 3 to 6 characters with
    // blanks, "Firma_" from 6 to 12 with underscores. "Firma" has neither and is unchanged.
    EXPECT_EQ(AllungaRiga(QStringLiteral(" ab")), QStringLiteral(" ab   "));
    EXPECT_EQ(AllungaRiga(QStringLiteral("Firma_")), QStringLiteral("Firma_") + QString(6, QLatin1Char('_')));
    EXPECT_EQ(AllungaRiga(QStringLiteral("~Firma~ _")), QStringLiteral("~Firma~ _") + QString(11, QLatin1Char('_')));
    EXPECT_EQ(AllungaRiga(QStringLiteral("Firma")), QStringLiteral("Firma"));
    EXPECT_TRUE(IsRigaSeparatore(AllungaRiga(QStringLiteral("___"))));
    EXPECT_FALSE(IsRigaSeparatore(AllungaRiga(QStringLiteral("Firma___"))));
    EXPECT_EQ(RigaVuotaLayout(QStringLiteral("<>")), QStringLiteral(" "));
}

TEST(DefinizioneMaschera, StiliDiRiga)
{
    const TDefinizioneMaschera m = msk(QStringLiteral(
        "[Pagina 1]\n###\nuno\n[L1-1]\nFontStyle=fsBold,fsItalic\nColor=$0000FF\nFontSize=0\nTildeFontColor=clRed\n"
        "TildeFontStyle=\n"));
    // The colours keep red in the low byte, as Delphi does, so "$0000FF" and clRed are the same
    // value. An empty TildeFontStyle leaves the style unset, which differs from setting a plain
    // one.
    const TStileRiga s = LeggiStileRiga(m, 1, 1);
    EXPECT_TRUE(s.Normale.Grassetto && s.Normale.Corsivo && !s.Normale.Sottolineato);
    EXPECT_EQ(s.Normale.Colore, 0x0000FF);
    EXPECT_EQ(s.Normale.Dimensione, 0);
    EXPECT_EQ(s.Tilde.ColoreTesto, 0x0000FF);
    EXPECT_FALSE(s.Tilde.StileImpostato);
    EXPECT_EQ(LeggiStileRiga(m, 2, 1), TStileRiga{});
    EXPECT_FALSE(LeggiStileCarattere(QStringLiteral("  ")).has_value());
    EXPECT_TRUE(LeggiStileCarattere(QStringLiteral("[FSSTRIKEOUT]"))->Barrato);
}

TEST(PianoMaschera, MarcatoriCampiEEtichette)
{
    // key1 is the first field and never named by ":"; key2 and "nascosto" cannot take a control.
    const TPianoMaschera p = piano(QStringLiteral(
        "[Pagina 1]\nTitolo=Anagrafica\n###\nNome:           Cognome:           \n~Sezione~\n____\n"
        "Importo:\n[Pagina 2]\n###\nNota #1   fine\nSolo etichette\n"
        "[#1]\nTipoInput=1\nIdMask=300\nLenCampo=4\nInfo=ignorata\n[I300]\nInfo=Informazione\nMaxViewChar=3\n"
        "[I101]\nNumCol=9\n[L2-1]\nTildeFontSize=10\n"));
    ASSERT_EQ(p.Pagine.size(), 2);
    EXPECT_EQ(p.Pagine[0].Caption, QStringLiteral("Anagrafica"));
    EXPECT_EQ(p.Pagine[1].Caption, QStringLiteral("Pagina 2"));
    // The label shows a blank in place of each ":", keeping the width, while the segment keeps the
    // original text.
    EXPECT_EQ(etichetta(p, 1, 0, 0).Testo, QStringLiteral("Nome            Cognome            "));
    EXPECT_EQ(etichetta(p, 1, 0, 0).Segmento.Testo, QStringLiteral("Nome:           Cognome:           "));
    EXPECT_TRUE(p.Pagine[0].Righe[2].Separatore);
    // Only the size was given, so bold and the colour are the defaults of tilde text.
    EXPECT_TRUE(etichetta(p, 1, 1, 0).Stile.Grassetto);
    EXPECT_EQ(etichetta(p, 1, 1, 0).Stile.Dimensione, 10);
    EXPECT_EQ(etichetta(p, 1, 1, 0).Stile.ColoreTesto, ColoreRGB(0, 78, 152));

    const auto campo = [&](const char *sezione) { return p.Campi[p.CercaCampoPerSezione(QString::fromLatin1(sezione))]; };
    // The seven columns plus "#1", which exists only in the mask text.
    ASSERT_EQ(p.Campi.size(), 8);
    EXPECT_TRUE(campo("nome").HaControllo);
    EXPECT_EQ(campo("nome").Posizione.Prefisso, QStringLiteral("Nome "));
    // The marker's own place counts as room: one for ":" and 11 blanks after it make 12. For "#1"
    // below, two and three make 5.
    EXPECT_EQ(campo("nome").Posizione.Spazi, QString(12, QLatin1Char(' ')));
    // Cognome follows on the same line, so nome's room is bounded; cognome and importo have no
    // text after them and may run to the end.
    EXPECT_FALSE(campo("nome").Posizione.FinoAFineRiga);
    EXPECT_EQ(campo("nome").Def.NumCol, 9);
    EXPECT_EQ(campo("cognome").Posizione.Prefisso, QStringLiteral("Nome            Cognome "));
    EXPECT_TRUE(campo("cognome").Posizione.FinoAFineRiga);
    EXPECT_EQ(campo("importo").Posizione.Riga, 3);
    EXPECT_TRUE(campo("importo").Posizione.FinoAFineRiga);
    // "nota" is not reached: the ":" of page 2 does not exist, "#1" names the mask-only field.
    EXPECT_FALSE(campo("nota").HaControllo);
    EXPECT_EQ(campo("nota").TipoInput, 0);
    EXPECT_EQ(campo("#1").Posizione.Pagina, 2);
    // The "[I300]" section, named after the field's IdMask, supplies the text; the Info inside
    // "[#1]" does not count.
    EXPECT_EQ(campo("#1").Def.TextInfo, QStringLiteral("Informazione"));
    EXPECT_EQ(campo("#1").Def.MaxViewChar, 3);
    EXPECT_TRUE(campo("#1").Def.NomeCampo.isEmpty());
    EXPECT_EQ(campo("#1").Def.IdRes, 7);
    EXPECT_EQ(etichetta(p, 2, 0, 0).Testo, QStringLiteral("Nota      fine"));
    EXPECT_EQ(campo("#1").Posizione.Spazi, QString(5, QLatin1Char(' ')));
    EXPECT_FALSE(campo("key2").HaControllo);
}

TEST(PianoMaschera, SoloLeSezioniIPortanoGliExtra)
{
    QList<TResInfoData> campi = colonne;
    campi[3].TextInfo = QStringLiteral("dalla definizione");
    campi[3].MaxViewChar = 4;
    const TPianoMaschera p = piano(QStringLiteral("[Pagina 1]\n###\nNome: Cognome:\n"), campi);
    // The column's own values are cleared even though no "[I102]" section replaces them.
    EXPECT_EQ(p.Campi[3].Def.TextInfo, QString());
    EXPECT_EQ(p.Campi[3].Def.MaxViewChar, 0);
}

TEST(PianoMaschera, DuePuntiOltreLUltimoCampo)
{
    // Eight markers meet four usable columns: the surplus ones raise no error and still vanish
    // from the label.
    const TPianoMaschera p = piano(QStringLiteral("[Pagina 1]\n###\nA: B: C: D: E: F: G: H:\n"));
    int conControllo = 0;
    for (const TCampoPiano &c : p.Campi)
        conControllo += c.HaControllo;
    EXPECT_EQ(conControllo, 4);  // nome, cognome, importo, nota
    EXPECT_FALSE(etichetta(p, 1, 0, 0).Testo.contains(QLatin1Char(':')));
}

TEST(PianoMaschera, ErroriDellaDefinizione)
{
    TDefinizioneMaschera m = msk(QStringLiteral("[Pagina 1]\nTitolo=x\n"));
    // The text was not loaded from a file, so the name is set by hand for the message to quote it.
    m.NomeFile = QStringLiteral("prova.msk");
    try {
        CostruisciPiano(7, QString(), colonne, m, QString());
        FAIL();
    } catch (const EEccezione &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("Nome file: prova.msk\r\nSezione: Pagina 1\r\nCampo ### non trovato"));
    }
    EXPECT_EQ(errore(QStringLiteral("[Pagina 1]\n###\nCampo #9\n")),
              QStringLiteral("Sezione non trovata nel file Msk!!!.\r\nSezione: #9"));
    // 104 already belongs to importo. The clash is found even though no marker in the layout names
    // "#3".
    EXPECT_EQ(errore(QStringLiteral("[Pagina 1]\n###\n[#3]\nTipoInput=1\nIdMask=104\n")),
              QStringLiteral("IdMask duplicato!!!\r\nIdMask: 104\r\nSection: #3"));
    // A "#" field without IdMask takes no control and clashes with nothing.
    EXPECT_EQ(errore(QStringLiteral("[Pagina 1]\n###\n[#3]\nTipoInput=1\n")), QString());

    QList<TResInfoData> conTipo17 = colonne;
    conTipo17[2].TipoInput = 17;
    EXPECT_EQ(errore(QStringLiteral("[Pagina 1]\n###\nNome:\n"), conTipo17), QStringLiteral("Tipo input non trovato: 17"));
    // The same field that no marker names is only inert.
    const TPianoMaschera p = piano(QStringLiteral("[Pagina 1]\n###\nsolo testo\n"), conTipo17);
    EXPECT_EQ(p.Campi[2].TipoInput, 0);
}

TEST(PianoMaschera, CampoNominatoDueVolte)
{
    const TPianoMaschera p = piano(QStringLiteral("[Pagina 1]\n###\nA #1  B #1  \n[#1]\nTipoInput=1\nIdMask=300\nLenCampo=2\n"));
    const TCampoPiano &c = p.Campi[p.CercaCampoPerSezione(QStringLiteral("#1"))];
    // The first marker wins: the prefix is "A " plus one blank for the marker, and the second "#1"
    // leaves a warning instead of an error.
    EXPECT_EQ(c.Posizione.Prefisso, QStringLiteral("A  "));
    EXPECT_EQ(p.Avvisi.size(), 1);
}

TEST(PianoMaschera, HelpDeiCampiEFileHfc)
{
    EXPECT_EQ(NomeFileHelpCampi(QStringLiteral("kqw-" EDIZIONE_ANNO "-rf.res")), QStringLiteral("kqw-" EDIZIONE_ANNO "-rf.hfc"));
    TMemIniFile help;
    help.SetStrings({QStringLiteral("[nome]"), QStringLiteral("Titolo=Il nome"), QStringLiteral("Testo=Riga uno$Riga due"),
                     QStringLiteral("[nota]"), QStringLiteral("Titolo=Non usato")});
    TMaschera m;
    m.CostruisciDaDefinizioni(7, QStringLiteral("Prova"), colonne, msk(QStringLiteral("[Pagina 1]\n###\nNome:\n")), &help);
    TMaskObj *nome = m.GetMaskObj(101);
    ASSERT_TRUE(nome);
    EXPECT_EQ(nome->HelpCaption, QStringLiteral("Il nome"));
    // In the help file "$" stands for a line break.
    EXPECT_EQ(nome->HelpText, QStringLiteral("Riga uno\r\nRiga due"));
    // "nota" got no control and is inert: no help.
    EXPECT_TRUE(m.GetMaskObj(105)->HelpCaption.isEmpty());
    // Inert columns are counted too, and the searches by name below ignore case.
    EXPECT_EQ(m.NumeroCampi(), 7);
    EXPECT_EQ(m.GetIdMaskByNomeCampo(QStringLiteral("COGNOME")), 102);
    EXPECT_EQ(m.CercaMaskObjPerSezione(QStringLiteral("IMPORTO"))->IdMask(), 104);
}
