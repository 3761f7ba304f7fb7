/*
 * Drives the window logic through its plain objects and free functions, with a scripted host
 * standing in for the user wherever a modal window or chooser would open. The forms work on a
 * table in memory, and the checks read the form, the table cursor or the recorded messages after
 * each call. The configuration in PrgConf, the installed host and the splash window are global, so
 * a test sets what it needs first and clears or frees it afterwards. The memo and spreadsheet
 * tests write real files in a temporary folder and read them back.
 */
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/formati/esportaxlsx.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/logform.h"
#include "foundation/core/messaggi/msgmemo.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/ricerca.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "aiutitest.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <stdexcept>

namespace {
// Fourteen fields (CODICE, NOME, CAMPO_3 ...) and rows "A01 Rossi", "A02 Bianchi", ...
TTabellaDati tabellaDiProva()
{
    TTabellaDati t;
    // CODICE has a declared size of 3, which the selection test relies on when a longer search
    // value has to be cut.
    t.Campi << TCampoDati{QStringLiteral("CODICE"), QMetaType::QString, 3} << TCampoDati{QStringLiteral("NOME_COGNOME")};
    for (int i = 3; i <= 14; ++i)
        t.Campi << TCampoDati{QStringLiteral("CAMPO_%1").arg(i), QMetaType::Int};
    // Rows 0, 2 and 4 begin with "ros" in mixed letter case, while 1 and 3 do not. The filter and
    // search tests count on these positions.
    const QStringList nomi = {QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QStringLiteral("Rosati"),
                              QStringLiteral("Verdi"), QStringLiteral("rossetti")};
    for (int r = 0; r < nomi.size(); ++r) {
        // The number is padded to two digits, so r = 3 gives "A04".
        QVariantList riga{QStringLiteral("A%1").arg(r + 1, 2, 10, QLatin1Char('0')), nomi[r]};
        // Each number tells its field and row: field 3 in row 2 holds 32.
        for (int i = 3; i <= 14; ++i)
            riga << i * 10 + r;
        t.Righe << riga;
    }
    return t;
}

// A window host that answers the modal windows from a script.
class TFinestreScriptate : public TInterfacciaFinestre {
public:
    // Installs itself as the global host on construction and leaves none on destruction. Keep one
    // alive at a time, and for as long as the code under test may open a window.
    TFinestreScriptate() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreScriptate() override { ImpostaInterfacciaFinestre(nullptr); }
    // The script acts on the form before the answer is given, so ticks set there are already in
    // place when the caller reads the result. With no script the form is answered untouched.
    bool MostraSelectForm(TSelectForm &form) override
    {
        if (AzioneSelezione)
            AzioneSelezione(form);
        return Conferma;
    }
    // Both choosers return the same string whatever title, folder or filter is asked for, so one
    // field serves the folder and the file checks.
    QString ScegliCartella(const QString &, const QString &) override { return Scelta; }
    QString ScegliFile(const QString &, const QString &, const QString &) override { return Scelta; }
    std::function<void(TSelectForm &)> AzioneSelezione;
    bool Conferma = true;
    QString Scelta;
};
} // namespace

TEST(Finestre, RigheDellaWaitForm)
{
    // The configuration is global: clear it before setting the title that the window takes as its
    // caption.
    PulisciPrgConf();
    PrgConf.AppInfo.Titolo = QStringLiteral("T");
    std::unique_ptr<TWaitForm> w = CreateWaitForm(QStringLiteral("Backup in corso"), 100);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption, QStringLiteral("T"));
    EXPECT_EQ(w->Riga(1), QStringLiteral("Backup in corso"));
    EXPECT_EQ(w->Left, 100);
    // A top position left out of the call is kept as -1.
    EXPECT_EQ(w->Top, -1);
    // Rows run from 1 to 9. Writing to 0 or 10 must be ignored, and the loop below proves that the
    // text did not land in a neighbouring row.
    for (int riga : {0, 10})
        w->ImpostaRiga(riga, QStringLiteral("x"));
    for (int riga = 2; riga <= 9; ++riga)
        EXPECT_TRUE(w->Riga(riga).isEmpty());
    w->ImpostaRiga(9, QStringLiteral("nona"));
    EXPECT_EQ(w->Riga(9), QStringLiteral("nona"));
    // Freeing also empties the caller's pointer, so a second call finds null and must do nothing.
    FreeWaitForm(w);
    EXPECT_FALSE(w);
    FreeWaitForm(w);
}

TEST(Finestre, ProgressFormFooterSenzaPosizione)
{
    std::unique_ptr<TProgressForm> p = CreateProgressForm(QStringLiteral("Creazione maschere"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Intestazione(), QStringLiteral("Creazione maschere"));
    p->ImpostaDescrizione(QStringLiteral("Quadro RF"), 40);
    // A position of -1 changes the footer text alone and the bar stays at 40. Zero is a real
    // position and moves it back.
    p->ImpostaFooter(QStringLiteral("piede"), -1);
    EXPECT_EQ(p->Posizione(), 40);
    EXPECT_EQ(p->Footer(), QStringLiteral("piede"));
    p->ImpostaFooter(QStringLiteral("piede"), 0);
    EXPECT_EQ(p->Posizione(), 0);
    // An empty heading is replaced by a default text.
    EXPECT_EQ(CreateProgressForm(QString())->Intestazione(), QStringLiteral("Attendere completamento operazioni"));
}

TEST(Finestre, SplashUnicoEIgnoratoDopoLaChiusura)
{
    PulisciPrgConf();
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone - " EDIZIONE_ANNO);
    PrgConf.AppInfo.Build = QStringLiteral("25.0.1.0");
    PrgConf.AppInfo.UltimaModifica = QStringLiteral("01/05/2025");
    CreateSplashForm();
    TSplashForm *primo = SplashForm();
    // A second creation must keep the existing splash: the pointer taken before it still has to
    // match.
    CreateSplashForm();
    EXPECT_EQ(SplashForm(), primo);
    // The labels carry leading spaces, one here and four on the build line, and the comparison is
    // exact.
    EXPECT_EQ(primo->LabelPrg, QStringLiteral(" Società di Persone - " EDIZIONE_ANNO));
    EXPECT_EQ(primo->LabelBuild, QStringLiteral("    Versione: 25.0.1.0 del 01/05/2025"));
    SetSplashCaption(QStringLiteral("Apertura database"), 30, 100);
    EXPECT_EQ(primo->Posizione, 30);
    EXPECT_EQ(primo->Massimo, 100);
    // The pointer in primo is dead from here on, so the remaining checks go through
    // EsisteSplashForm. A late description must neither fail nor bring the splash back.
    FreeSplashForm();
    EXPECT_FALSE(EsisteSplashForm());
    SetSplashDescr(QStringLiteral("x"));
    EXPECT_FALSE(EsisteSplashForm());
}

TEST(Finestre, SelezioneColonneFiltroESpunte)
{
    const TTabellaDati dati = tabellaDiProva();
    // One caption for fourteen fields, ticks for the first three rows, and a field name and value
    // to start on. The short lists are deliberate: whatever they do not cover must fall back to a
    // default.
    TSelectForm f(dati, {QString(), QStringLiteral("Dichiaranti"), QString(), QString(), {QStringLiteral("Cod_fiscale")},
                         {true, false, true}, false, QStringLiteral("codice"), QStringLiteral(" a04x ")});
    f.LoadDataSet();
    // Ten of the fourteen fields become columns here. The second form below, built with true where
    // this one has false, shows them all.
    EXPECT_EQ(f.Colonne().size(), 10);
    // Underscores turn into spaces both in a caption that was passed in and in the field name used
    // when there is none.
    EXPECT_EQ(f.CaptionColonna(0), QStringLiteral("Cod fiscale"));
    EXPECT_EQ(f.CaptionColonna(1), QStringLiteral("NOME COGNOME"));
    EXPECT_EQ(f.CaptionSelezione(), QStringLiteral("Selezione"));
    EXPECT_TRUE(f.HeaderVisibile());
    // LoadDataSet adds the tick field at the end of the form's own table; the source table is
    // const and keeps its fourteen fields.
    EXPECT_EQ(f.VT.Campi.last().Nome, QStringLiteral("camposelezione"));
    // The spaces around the value are dropped and letter case is ignored, both in the value and in
    // the field name "codice".
    EXPECT_EQ(f.VT.RigaCorrente, 3);  // the value cut to the field's size: "a04"
    // The tick list holds true, false, true, so rows 0 and 2 are ticked. Rows 3 and 4 lie past its
    // end and count as not ticked.
    EXPECT_EQ(f.TestiStatusBar(), (QStringList{QStringLiteral("Totale: 5"), QStringLiteral("Selezionati: 2"),
                                               QStringLiteral("Non selezionati: 3")}));

    // Typing clears the ticks and keeps the rows beginning with the text, ignoring case.
    f.ElaboraRicerca(QStringLiteral("nome cognome"), QStringLiteral("ros"));
    EXPECT_EQ(f.RigheVisibili(), (QList<int>{0, 2, 4}));
    EXPECT_FALSE(f.Selezionata(0));
    EXPECT_FALSE(f.Selezionata(2));
    // Ticks only the rows that pass the filter: row 1 is hidden and stays clear, which makes the
    // count 3.
    f.SelDeselTutti(true);
    EXPECT_TRUE(f.Selezionata(4));
    EXPECT_FALSE(f.Selezionata(1));
    EXPECT_EQ(f.TestiStatusBar()[1], QStringLiteral("Selezionati: 3"));
    // No column has this caption, so no filter applies and all five rows return. The ticks are
    // cleared all the same.
    f.ElaboraRicerca(QStringLiteral("Nessuna"), QStringLiteral("ros"));
    EXPECT_EQ(f.RigheVisibili().size(), 5);
    EXPECT_FALSE(f.Selezionata(4));

    TSelectForm tutti(dati, {QStringLiteral("Titolo"), QString(), QStringLiteral("Scelta"), QString(), {}, {}, true, {}, {}});
    tutti.LoadDataSet();
    EXPECT_EQ(tutti.Colonne().size(), 14);
    EXPECT_EQ(tutti.Caption(), QStringLiteral("Titolo"));
    EXPECT_EQ(tutti.CaptionSelezione(), QStringLiteral("Scelta"));
    EXPECT_FALSE(tutti.HeaderVisibile());
}

TEST(Finestre, ViewSelectFormRestituisceOAnnulla)
{
    const TTabellaDati dati = tabellaDiProva();
    TFinestreScriptate host;
    host.AzioneSelezione = [](TSelectForm &f) { f.ImpostaSelezione(1, true); };
    // The result is the whole table plus the tick field, not just the ticked rows: the caller has
    // to read the tick of each row.
    std::unique_ptr<TTabellaDati> scelta =
        ViewSelectForm(QString(), QString(), QString(), {}, dati, {}, false);
    ASSERT_TRUE(scelta);
    const int tick = scelta->IndiceCampo(QStringLiteral("camposelezione"));
    // A missing field would give a negative index, so stop before it is used to read values.
    ASSERT_GE(tick, 0);
    EXPECT_TRUE(scelta->Valore(1, tick).toBool());
    EXPECT_FALSE(scelta->Valore(0, tick).toBool());
    EXPECT_EQ(scelta->NumeroRighe(), 5);
    // An unconfirmed window gives a null pointer, which a caller must tell apart from a table with
    // no ticks.
    host.Conferma = false;
    EXPECT_FALSE(ViewSelectForm(QString(), QString(), QString(), {}, dati, {}, false));
}

TEST(Finestre, RicercaTornaAllaPartenza)
{
    TMessaggiScriptati messaggi;
    TAvviata avviata;
    TTabellaDati dati = tabellaDiProva();
    TFindDBForm f(dati, QStringLiteral("nome_cognome"), QStringLiteral("Nominativo"));
    EXPECT_EQ(f.CaptionGruppo(), QStringLiteral("Ricerca testo sul campo: Nominativo"));
    EXPECT_TRUE(f.TrovaSuccessivo(QStringLiteral("ROS")));  // Contiene, down from row 0
    EXPECT_EQ(dati.RigaCorrente, 2);
    // Each search starts beyond the current row: from 0 it skips "Rossi" and stops on "Rosati",
    // then from 2 it reaches "rossetti".
    EXPECT_TRUE(f.TrovaSuccessivo(QStringLiteral("ros")));
    EXPECT_EQ(dati.RigaCorrente, 4);
    // The search does not wrap round, or it would find row 0. It leaves the cursor on row 4 and
    // reports the end in a message.
    EXPECT_FALSE(f.TrovaSuccessivo(QStringLiteral("ros")));
    EXPECT_EQ(dati.RigaCorrente, 4);
    ASSERT_EQ(messaggi.Testi(), QStringList{QStringLiteral("Ricerca terminata")});
    EXPECT_EQ(messaggi.Mostrati[0].Icona, TIconaDialogo::Informazione);
    // Letter case never matters here. "verd" equals no whole name, so the cursor stays at 0, while
    // "verdi" reaches row 3. With giu false the search goes upwards: from 4, "bia" stops at row 1.
    struct Caso { TCriterioRicerca criterio; bool giu; int partenza; const char *testo; int attesa; } casi[] = {
        {TCriterioRicerca::crUguale, true, 0, "verdi", 3},      {TCriterioRicerca::crUguale, true, 0, "verd", 0},
        {TCriterioRicerca::crIniziaPer, false, 4, "bia", 1},    {TCriterioRicerca::crFiniscePer, true, 0, "ETTI", 4},
        {TCriterioRicerca::crContiene, false, 1, "ross", 0},
    };
    for (const Caso &c : casi) {
        // The form searches from the cursor of the table it was given, so setting the cursor here
        // is enough to start each case afresh with the same form.
        dati.RigaCorrente = c.partenza;
        f.Criterio = c.criterio;
        f.Giu = c.giu;
        f.TrovaSuccessivo(QString::fromLatin1(c.testo));
        EXPECT_EQ(dati.RigaCorrente, c.attesa) << c.testo;
    }
}

TEST(Finestre, LogFormRiportaLEccezioneERestaAperta)
{
    TMessaggiScriptati messaggi;
    TAvviata avviata;
    int cambiamenti = 0;
    TLogForm ok([](TLogForm &f) {
        f.StatusLabel3(QStringLiteral("Tabella 3"));
        f.StatusMeter1(40);
        f.AddText(QStringLiteral("riga"));
    }, true);
    // Counts the change notices. The callback makes three calls and four notices are expected in
    // all.
    ok.Cambiato = [&] { ++cambiamenti; };
    EXPECT_TRUE(ok.Esegui());
    EXPECT_EQ(ok.Log, QStringList{QStringLiteral("riga")});
    // Labels and meters are numbered from 1 in the calls and from 0 in the arrays, so StatusLabel3
    // fills Label[2]. A successful run ends with both cleared while the log keeps its lines.
    EXPECT_TRUE(ok.Label[2].isEmpty());
    EXPECT_EQ(ok.Meter[0], 0);
    EXPECT_EQ(cambiamenti, 4);

    TLogForm guasta([](TLogForm &f) {
        f.AddText(QStringLiteral("prima"));
        throw std::runtime_error("callback guasto");
    }, true);
    // The exception must not leave Esegui: it becomes a false result and one message whose details
    // name the callback. Lines logged before it are kept.
    EXPECT_FALSE(guasta.Esegui());
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_TRUE(messaggi.Mostrati[0].Dettagli.contains(QStringLiteral("LogFormCallBack")));
    EXPECT_EQ(guasta.Log, QStringList{QStringLiteral("prima")});
    // With no callback to run the answer is false as well.
    EXPECT_FALSE(TLogForm({}, false).Esegui());
}

TEST(Finestre, CursoreAnnidatoECronometro)
{
    TInterfacciaFinestre &host = InterfacciaFinestre();
    host.ImpostaCursoreSchermo(0);
    ImpostaCursore(3);
    // A nested request leaves the first cursor in place. One restore then goes straight back to
    // the cursor from before the first request, and a further restore changes nothing.
    ImpostaCursore(7);
    EXPECT_EQ(host.CursoreSchermo(), 3);
    RipristinaCursore();
    EXPECT_EQ(host.CursoreSchermo(), 0);
    RipristinaCursore();
    EXPECT_EQ(host.CursoreSchermo(), 0);
    // The value is 1 hour, 2 minutes, 3 seconds and 4 milliseconds; hours are not shown, so it
    // reads 02:03.004.
    EXPECT_EQ(FormattaTempoTrascorso(((1 * 60 + 2) * 60 + 3) * 1000 + 4), QStringLiteral("02:03.004"));
    EXPECT_EQ(FormattaTempoTrascorso(0), QStringLiteral("00:00.000"));
}

TEST(Finestre, SceltaDiCartelleEFile)
{
    TFinestreScriptate host;
    QTemporaryDir temp;
    QString cartella;
    // The trailing spaces must be trimmed and a closing slash added to the folder.
    host.Scelta = temp.path() + QStringLiteral("  ");
    GetSelDirectory(QString(), QStringLiteral("Scegli"), cartella);
    EXPECT_EQ(cartella, temp.path() + QLatin1Char('/'));
    host.Scelta = temp.filePath(QStringLiteral("cancellata"));
    // The chosen folder does not exist. The result must be emptied, since cartella still holds the
    // folder from the call before.
    GetSelDirectory(QString(), QStringLiteral("Scegli"), cartella);
    EXPECT_TRUE(cartella.isEmpty());
    QString file;
    // The host still answers with the missing path, so the file chooser gives an empty result too.
    GetSelFileFilter(QStringLiteral("Testo|*.txt"), QString(), QString(), file);
    EXPECT_TRUE(file.isEmpty());
    // The file only has to exist for the choice to be accepted, so it is left empty.
    QFile f(temp.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    host.Scelta = f.fileName();
    GetSelFile(QString(), file);
    EXPECT_EQ(file, f.fileName());
}

TEST(Finestre, MemoSalvaSuFile)
{
    TMessaggiScriptati messaggi;
    TAvviata avviata;
    QTemporaryDir temp;
    PulisciPrgConf();
    PrgConf.Dirs.Temp = temp.path();
    const QString destinazione = temp.filePath(QStringLiteral("rapporto"));
    // The destination has no extension, and the text is expected in a file with ".txt" added.
    ASSERT_TRUE(SalvaMemoSuFile({QStringLiteral("riga 1"), QStringLiteral("è riga 2")}, destinazione));
    QFile f(destinazione + QStringLiteral(".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines are joined by CR LF with none after the last, and the accented letter shows that the
    // file is UTF-8.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("riga 1\r\nè riga 2"));
    // The text also goes to Errore.txt in the configured temporary folder.
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("Errore.txt"))));
    // A target in a missing folder: the copy fails and the user is told why.
    EXPECT_FALSE(SalvaMemoSuFile({QStringLiteral("x")}, temp.filePath(QStringLiteral("manca/r.txt"))));
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_TRUE(messaggi.Mostrati[0].Contenuto.startsWith(QStringLiteral("Impossibile effettuare la copia del file.\r\n")));
    // The temporary folder disappears with this test, so its path must not stay in the global
    // configuration.
    PulisciPrgConf();
}

namespace {
// Returns the unpacked bytes of one archive entry. An archive that does not open or a missing
// entry gives an empty array, so the checks on its contents fail instead of crashing.
QByteArray leggiDaZip(const QString &archivio, const char *nome)
{
    int errore = 0;
    zip_t *z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &errore);
    if (!z)
        return {};
    QByteArray dati;
    zip_stat_t st;
    // The entry's unpacked size is needed before reading, to make the buffer large enough.
    if (zip_stat(z, nome, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, nome, 0)) {
            dati.resize(qsizetype(st.size));
            zip_fread(f, dati.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(z);
    return dati;
}
} // namespace

TEST(Finestre, EsportazioneXlsxConFormatiNativi)
{
    // An empty name gets a default, an old ".xls" ending is replaced, and a bare name gains
    // ".xlsx".
    EXPECT_EQ(NomeFileEsportazioneXlsx(QString()), QStringLiteral("Esporta.xlsx"));
    EXPECT_EQ(NomeFileEsportazioneXlsx(QStringLiteral("Elenco.xls")), QStringLiteral("Elenco.xlsx"));
    EXPECT_EQ(NomeFileEsportazioneXlsx(QStringLiteral("Elenco")), QStringLiteral("Elenco.xlsx"));
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("e.xlsx"));
    QString errore;
    // The second row has fewer cells than there are headings, which must be accepted.
    ASSERT_TRUE(EsportaInXlsx(file, {QStringLiteral("Codice"), QStringLiteral("Importo"), QStringLiteral("Data")},
                              {{{QStringLiteral("A&B"), 1234.5, QDate(2025, 6, 30)}, 0}, {{QStringLiteral("figlio"), 7}, 1}},
                              errore))
        << errore.toStdString();
    const QByteArray foglio = leggiDaZip(file, "xl/worksheets/sheet1.xml");
    const QByteArray stringhe = leggiDaZip(file, "xl/sharedStrings.xml");
    EXPECT_TRUE(foglio.contains("<v>1234.5</v>"));
    // The date has to be stored as a number: 1 January 2025 is 45658, and 30 June comes 180 days
    // later.
    EXPECT_TRUE(foglio.contains("<v>45838</v>"));  // 30/06/2025 as an Excel date serial
    // Text sits in the shared string table, apart from the sheet, and its ampersand must be
    // escaped to keep the XML valid.
    EXPECT_TRUE(stringhe.contains("A&amp;B"));
    EXPECT_TRUE(stringhe.contains("Importo"));
    // The folder "manca" does not exist, so the export must fail and say why in errore.
    EXPECT_FALSE(EsportaInXlsx(temp.filePath(QStringLiteral("manca/e.xlsx")), {}, {}, errore));
    EXPECT_FALSE(errore.isEmpty());
}
