// Renders the program's main windows offscreen into PNG files, so anyone can look at them.
#include "exchange/ui/manutenzione/cancellazionecodiciform.h"
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "exchange/ui/manutenzione/editortabellaform.h"
#include "exchange/ui/manutenzione/elementiform.h"
#include "exchange/ui/manutenzione/strumenticodiceform.h"
#include "app/core/edizione/edizione.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/ui/dbgridform.h"
#include "app/core/principale/comandimain.h"
#include "app/core/avvio/datieditore.h"
#include "app/core/dichiarante/listedichiaranti.h"
#include "app/core/principale/menuapp.h"
#include "app/ui/mainform.h"
#include "app/ui/mainformcornice.h"
#include "app/ui/ribbonstrumenti.h"
#include "app/ui/skinqt.h"
#include "database/ui/cambiadatabaseform.h"
#include "database/ui/configform.h"
#include "database/ui/loginsqlform.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/ui/host/avanzamentoqt.h"
#include "foundation/ui/host/finestreqt.h"
#include "foundation/ui/dialoghi/msgmemoform.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "foundation/ui/dialoghi/selectform.h"
#include "foundation/ui/dialoghi/taskdialogform.h"
#include "print/ui/batchformqt.h"
#include "property/core/servizi/impostazioniservizimodello.h"
#include "property/ui/impostazioniserviziform.h"
#include "app/core/principale/ribbonedizione.h"
#include "app/ui/ribbonedizioneqt.h"
#include "print/ui/prnpdfformqt.h"
#include "print/ui/stampepersform.h"
#include "masks/core/finestra/maschera.h"
#include "masks/ui/maskform.h"
#include "masks/ui/vistamaschera.h"
#include "sections/core/moduli/cornicequadri.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include <functional>

namespace {
// A SQLite archive with the definition files of the folders given, loaded from Inf.
bool archivioConDefinizioni(const QString &cartella, const QStringList &sorgenti, const QString &Inf)
{
    // The caller owns the folder and must keep it until the connection is freed. Every archive
    // built here has the same database name, so what tells them apart is the folder they live in.
    TDBParams params;
    params.Backend = TBackend::SQLite;
    params.CartellaSQLite = cartella;
    params.Database = QStringLiteral("esempio");
    // Each step needs the one before it: the connection, then the database, then the switch to it.
    // The || chain stops at the first failure, so no table is created without a connected
    // database.
    if (!CreaConnessioneSQLServer(params) || !CreaDatabase(params.Database) || !ConnettiDatabase(params.Database))
        return false;
    // These tables must be there before the loop below, which stores the definition files as their
    // rows.
    for (const QString &t : {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"), QStringLiteral("tbl_file_msk"),
                             QStringLiteral("tbl_file_gen")})
        CreaFileTabella(t);
    // Folders are loaded in the order given. mascheraDiProva passes the edition's data first and
    // its fixture second.
    for (const QString &sorgente : sorgenti) {
        const QDir dati(sorgente);
        // QDir::Files leaves out subfolders, so a definition file counts only when it lies
        // directly in the folder.
        for (const QString &nome : dati.entryList(QDir::Files)) {
            QFile f(dati.filePath(nome));
            // The file's name decides which table receives it, and the name is stored in lower
            // case. The last argument is one constant for all files, so it does not depend on
            // their own dates. One file that can't be opened or stored makes the whole archive
            // fail.
            if (!f.open(QIODevice::ReadOnly) ||
                !AggiornaFileTabella(GetNomeTabellaFile(nome), nome.toLower(), f.readAll(), QStringLiteral("20250101000000")))
                return false;
        }
    }
    // The definitions are read from the rows just loaded, so this has to follow the loop. The
    // locks come last, and callers undo the steps in reverse: locks, definitions, connection.
    return CreaResInfoList(Inf) && CreaTabelleDiPartenza(false) && InitLocks(params.Database);
}

// A small SQLite archive with the edition's definitions and one partnership with two declarations.
bool archivioDiEsempio(const QString &cartella)
{
    // The edition receives the same two events, in the same order, as in main. They come before
    // the archive is built because PrgConf.NomeFileRes is read for it below.
    THandleEventParams p;
    EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
    EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, p);
    // A fixed user name gives the same value on whatever machine the tool runs.
    PrgConf.AppInfo.UserName = QStringLiteral("studio");
    if (!archivioConDefinizioni(cartella, {QString::fromUtf8(REDDITI_SORGENTE_DATI)}, PrgConf.NomeFileRes))
        return false;
    // Two keys for one partnership: the bare code, and the code with "_1" appended. Main later
    // opens the second, which is the one that gets section rows below.
    const QString cf = QStringLiteral("01234567897"), est = cf + QStringLiteral("_1");
    // QString::arg replaces all the places of a marker at once, so the single cf fills both key1
    // and part_iva. From here failures are gathered with &=, which still runs the following
    // statements and keeps ok false.
    bool ok = EseguiSQL(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values (\"%2\", \"%2\", \"Rossi & Bianchi S.n.c.\", \"\")")
                            .arg(GetNomeTabellaRes(0), cf));
    // One row per declaration: the first under the bare code, the second under the "_1" key. Both
    // belong to the one registry row above.
    for (const QString &k : {cf, est})
        ok &= EseguiSQL(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Rossi & Bianchi S.n.c.\")").arg(GetNomeTabellaRes(3), k));
    // Three elements of the same section, told apart by key2 from 1 to 3. Their newstatus is
    // empty, while the row of section 22 below carries "R".
    for (int e = 1; e <= 3; ++e)
        ok &= EseguiSQL(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", %3, \"\")").arg(GetNomeTabellaRes(4), est).arg(e));
    ok &= EseguiSQL(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"R\")").arg(GetNomeTabellaRes(22), est));
    // This comes after the inserts, so the section rows already exist when the declaration's
    // status is brought up to date. Because of &&, the relations of section 22 are updated only if
    // the status update succeeded.
    ok &= UpdateStatusSQ(0, est) && AggiornaRelazioniQuadri(est, {22});
    return ok;
}

// Takes the picture of one window: shows it, lets Qt lay it out, writes it as a PNG in the folder
// and prints the path with the outcome. The folder must already exist, since saving a pixmap does
// not create it. The window is hidden on return but keeps its state, so a caller may change it and
// call again, and one that needs it visible must show it again.
bool salva(QWidget &finestra, const QDir &cartella, const QString &nome)
{
    finestra.show();
    // Pending show, resize and layout events are handled here. Without this pass the picture could
    // be taken before the window has settled.
    QApplication::processEvents();
    const QString file = cartella.filePath(nome + QStringLiteral(".png"));
    // grab() paints the widget itself into a pixmap instead of copying the screen, so it also
    // works on the offscreen platform. The image format follows from the .png suffix.
    const bool ok = finestra.grab().save(file);
    QTextStream(stdout) << (ok ? "scritto " : "ERRORE ") << file << Qt::endl;
    finestra.hide();
    return ok;
}

// The mask window on the element section of the masks' fixture, element 2 of 2 shown.
bool finestraMaschera(const QDir &cartella)
{
    // Needs the fixture's archive still connected, so mascheraDiProva calls it before freeing
    // anything. The loop writes elements 1 and 2, and %3 fills both key2 and the text, giving
    // "Immobile 1" and "Immobile 2".
    const QString chiave = QStringLiteral("RSSMRA80A01H501U");
    bool ok = true;
    for (int e = 1; e <= 2; ++e)
        ok &= EseguiSQL(QStringLiteral("insert into %1 (key1, key2, testo, importo, intero, data, scelta, newstatus, ultmoddate, username) "
                                       "values (\"%2\", %3, \"Immobile %3\", 1250.5, 4, \"2025/03/15\", \"S\", \"R\", "
                                       "\"202503151030\", \"studio\")")
                            .arg(GetNomeTabellaRes(41), chiave)
                            .arg(e));
    // This is shared configuration and it stays set after the function returns. The declarants
    // list takes its title from the same field, and its pictures are made earlier in main.
    PrgConf.SelDich.LabelCaption = QStringLiteral("Codice fiscale");
    // An element section: its rows are addressed by key1 and key2, so both are set below. The
    // cover page uses tqSingolo and sets key1 alone.
    TMaskForm form(tqElementi);
    form.SetCurrIdRes(41);
    form.SetCurrNomeTabella(GetNomeTabellaRes(41));
    form.SetVersioneQuadro(QStringLiteral("1.0.0"));
    // The handler answers 0 to every event, so the mask runs here without a section module. The
    // cover page instead uses the handler returned with its opening arguments.
    form.SetHandleEvent([](quint32, int, int, THandleEventParams &) { return 0; });
    // The mask is built once section, table, version and handler are set, and before its window is
    // made from the form.
    form.CostruisciMaschera();
    auto finestra = std::make_unique<TMaskFormQt>(form);
    // ImpostaVista takes over the unique_ptr, so the plain pointer is kept aside for the picture.
    // It is valid as long as the form keeps that view.
    TMaskFormQt *w = finestra.get();
    form.ImpostaVista(std::move(finestra));
    // Start receives no key, so the record to show has to be chosen beforehand: the second of the
    // two elements inserted above.
    form.SetCurrKey1(chiave);
    form.SetCurrKey2(2);
    form.Start(QString(), false);
    // The mandatory mark and the information line are applied to the mask once it is started, just
    // before the picture.
    form.GetMaskObj(510, false)->SetObbligatorio(true);
    form.DisplayInfoMask(true, QStringLiteral("Importo dell'elemento"));
    // If an insert failed no picture is taken, since the window would not show the two elements it
    // is meant to show.
    return ok && salva(*w, cartella, QStringLiteral("maskform"));
}

// The masks' fixture (a field of every input kind) with some values, as its window shows it.
bool mascheraDiProva(const QDir &cartella)
{
    // The archive lives in a temporary folder that is deleted when the function returns. The
    // connection is therefore freed below, before the destructor runs.
    QTemporaryDir archivio;
    const QString prova = QString::fromUtf8(REDDITI_SORGENTE_MASCHERE);
    // The masks' fixture has its own index, maschere.inf, in place of the edition's. The two rows
    // added here are keyed "LZ" and "FR", the same codes that fields 302 and 305 receive below, so
    // those codes exist in their tables.
    bool ok = archivioConDefinizioni(archivio.path(), {QString::fromUtf8(REDDITI_SORGENTE_DATI), prova},
                                     QStringLiteral("maschere.inf")) &&
              EseguiSQL(QStringLiteral("insert into tbgen_regioni (key1, regione) values (\"LZ\", \"LAZIO\")")) &&
              EseguiSQL(QStringLiteral("insert into tbgen_paesi (key1, descr) values (\"FR\", \"FRANCIA\")"));
    if (ok) {
        // The view is built on this object, so the mask is declared first and destroyed last.
        TMaschera m;
        m.Costruisci(40, false);
        // Pairs of field id and text. Decimals are written with a comma, as in "1234,5", unlike
        // the 1250.5 of the SQL insert in finestraMaschera.
        const std::pair<int, const char *> valori[] = {
            {201, "Rossi"}, {202, "1234,5"}, {203, "-250"}, {204, "1500"}, {206, "22"}, {207, "15032025"},
            {208, "0123456"}, {209, "12"}, {210, "-3"}, {212, "X"}, {213, "F"}, {214, "S"}, {216, "6"},
            {217, "0,125"}, {219, "3112"}, {220, "122024"}, {224, "1999,99"}, {226, "1234567,891"},
            {250, "01012025"}, {260, "Note su piu' righe"}, {302, "LZ"}, {305, "FR"}, {320, "XXXX"}, {400, "ABC"}};
        // The returned pointer is used directly, so an id added to the list must be a field of
        // mask 40.
        for (const auto &[id, valore] : valori)
            m.GetMaskObj(id)->SetAsString(QString::fromUtf8(valore));
        // The item is added in code once the mask is built. Field 223 has no entry in the value
        // list.
        m.GetMaskObj(223)->AddItemComboBox(QStringLiteral("A"), QStringLiteral("Prima scelta"));
        // These lines put four states in one picture: mandatory with a value (201 holds "Rossi"),
        // mandatory and empty (265 is not in the list), read-only (209) and disabled (224). They
        // follow the loop, so the values are already in place.
        m.GetMaskObj(201)->SetObbligatorio(true);
        m.GetMaskObj(265)->SetObbligatorio(true);
        m.GetMaskObj(209)->SetReadOnly(true);
        m.GetMaskObj(224)->SetEnabled(false);
        TVistaMaschera vista(m);
        // The width is the hinted one but at least 840: a hint of 700 gives 840, a hint of 1000
        // stays 1000. The height comes from the inner page plus 10 pixels, so the picture shows
        // the page at its full height.
        vista.resize(qMax(840, vista.sizeHint().width()), vista.widget()->sizeHint().height() + 10);
        ok = salva(vista, cartella, QStringLiteral("maschera-prova"));
        // With &= the mask window is pictured even if the previous picture could not be saved. It
        // uses the archive opened above.
        ok &= finestraMaschera(cartella);
    }
    // Reached on failure as well. The definitions, locks and connection are shared by the whole
    // program, so they must be released before maschereQuadri opens its own archive.
    FreeLocks();
    FreeResInfoList();
    FreeConnessioneSQLServer();
    return ok;
}

// The online services' settings: both pages, on settings kept in memory (the real keyring is
// never touched), with the rates account's password saved and no key of the property search yet.
bool salvaImpostazioniServizi(const QDir &cartella)
{
    // A settings archive held in a map, with the interface the settings model expects. It lives as
    // long as a shared pointer to it does, and nothing is written outside the process.
    class TInMemoria : public TArchivioImpostazioniServizi {
    public:
        bool Leggi(const QString &Chiave, QString &Valore) override
        {
            // For an unknown key the value becomes empty and the result is false. The caller can
            // so tell a setting that is missing from one saved as empty.
            Valore = Valori.value(Chiave);
            return Valori.contains(Chiave);
        }
        bool Scrivi(const QString &Chiave, const QString &Valore) override
        {
            // insert replaces the value of a key already there, so a second write of the same
            // setting wins.
            Valori.insert(Chiave, Valore);
            return true;
        }
        // Public, so the starting settings can be assigned in one go instead of through Scrivi.
        QHash<QString, QString> Valori;
    };
    auto archivio = std::make_shared<TInMemoria>();
    archivio->Valori = {{impostazioni::AliquoteIndirizzo, QStringLiteral("https://aliquote.esempio.it/WS.asmx")},
                        {impostazioni::AliquoteNamespace, QStringLiteral("https://aliquote.esempio.it/")},
                        {impostazioni::AliquoteUtente, QStringLiteral("studio.rossi")},
                        {impostazioni::AliquotePassword, QStringLiteral("non-si-vede")},
                        {impostazioni::RintraccioIndirizzo, QStringLiteral("https://visure.esempio.it/WebService/Prepagato.asmx")},
                        {impostazioni::RintraccioNamespace, QStringLiteral("https://visure.esempio.it/WSPrepagato")},
                        {impostazioni::RintraccioIdentitaCliente, QStringLiteral("01234567897")}};
    // Must come before the model is created, so that the model finds these settings and not the
    // real ones.
    ImpostaArchivioImpostazioniServizi(archivio);
    bool ok = true;
    {
        // The inner block ends the window first and then the model, both before the archive is
        // taken away below.
        TImpostazioniServiziModello modello;
        TImpostazioniServiziForm finestra(modello);
        ok &= salva(finestra, cartella, QStringLiteral("impostazioniserviziform"));
        // Pages are counted from 0, so this is the second one. The same window is pictured twice,
        // with only the page changed.
        finestra.Pagine->setCurrentIndex(1);
        ok &= salva(finestra, cartella, QStringLiteral("impostazioniserviziform-aliquote"));
    }
    // Takes the in-memory archive out of the shared setting, so code that runs later does not go
    // on using it.
    ImpostaArchivioImpostazioniServizi(nullptr);
    return ok;
}

// The declarants list ("Elenco dichiaranti") of the sample archive, with its marks.
bool salvaElencoDichiaranti(const QDir &cartella, const QString &nome)
{
    // Declared before the form and the window, so the data outlives both. If the list can't be
    // read, no picture is taken and the caller gets false.
    TTabellaDati dati;
    if (!LeggiElencoDichiaranti(QString(), dati))
        return false;
    // Title and section number come from the declarant selection in PrgConf. The grid identifies
    // its rows by the key1 column.
    TParametriDBGrid parametri;
    parametri.Titolo = PrgConf.SelDich.LabelCaption;
    parametri.KeyField = QStringLiteral("key1");
    parametri.IdRes = PrgConf.SelDich.IdRes;
    std::unique_ptr<TDBGridForm> form = CreateDBGridForm(dati, parametri);
    if (!form)
        return false;
    // Built from the form, so it is declared after it and destroyed first. The factory may return
    // null, which is why the test above comes before this dereference.
    TDBGridFormQt finestra(*form);
    finestra.resize(900, 400);
    return salva(finestra, cartella, nome);
}

// The cover page in its mask window, answered by its module: a partnership's declaration with
// some sections compiled (their ticks) and the denomination from the registry.
bool finestraFrontespizio(const QDir &cartella)
{
    // Works on the archive that maschereQuadri has just opened and writes its own registry row and
    // declaration there. The sample rows of archivioDiEsempio were in another archive, already
    // closed.
    const QString cf = QStringLiteral("01234567897");
    QString stato = StatoSQVuoto();
    // Section numbers start at 1 and string positions at 0, so section 4 sets position 3 and
    // section 24 position 23. The empty status must be at least 24 characters long for the last of
    // them.
    for (int quadro : {4, 20, 22, 24})
        stato[quadro - 1] = u'C';
    // The declaration is inserted only if the registry row was. The values given together to arg()
    // are replaced in one pass, so text inside a value is never taken for a marker.
    bool ok = EseguiSQL(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values (\"%2\", \"%2\", \"Rossi & Bianchi S.n.c.\", \"\")")
                            .arg(GetNomeTabellaRes(0), cf)) &&
              EseguiSQL(QStringLiteral("insert into %1 (key1, key3, denominazi, statosocie, fr_144, key16, statosq, ultmoddate, username) "
                                       "values (\"%2\", 12, \"Rossi & Bianchi S.n.c.\", \"1\", \"01\", \"X\", \"%3\", \"202504101030\", \"studio\")")
                            .arg(GetNomeTabellaRes(3), cf, stato));
    // The declarant must be current before the opening arguments are asked for, since they are
    // worked out from it. Real and extended code are equal because this declaration has no suffix.
    PrgConf.CurrDich.CodFiscReale = cf;
    PrgConf.CurrDich.CodFiscEsteso = cf;
    // The section modules are installed before the arguments of section 3 are requested, because
    // its event handler comes back with them.
    InstallaQuadri();
    TArgomentiMaschera a;
    ok = ok && ArgomentiAperturaQuadro(PrgConf.CurrDich, 3, false, a);
    if (!ok)
        return false;
    // From here the steps follow those of finestraMaschera, but section, version and handler come
    // from the arguments in a. A single section needs no key2.
    TMaskForm form(tqSingolo);
    form.SetCurrIdRes(a.IdRes);
    form.SetCurrNomeTabella(GetNomeTabellaRes(a.IdRes));
    form.SetVersioneQuadro(a.VersioneQuadro);
    form.SetHandleEvent(a.HandleEvent);
    form.CostruisciMaschera();
    auto finestra = std::make_unique<TMaskFormQt>(form);
    TMaskFormQt *w = finestra.get();
    form.ImpostaVista(std::move(finestra));
    form.SetCurrKey1(cf);
    form.Start(QString(), false);
    // The size is set after Start, so it is the last one applied before the picture. It is tall
    // because the cover page is a long one.
    w->resize(1030, 1560);
    ok = salva(*w, cartella, QStringLiteral("maschera-frontespizio"));
    // Clears the shared declarant, so the masks drawn next by maschereQuadri are built with none
    // current.
    PrgConf.CurrDich = {};
    return ok;
}

// The pages of the section masks as the definition set lays them out (the cover page in its window).
bool maschereQuadri(const QDir &cartella)
{
    // Opens an archive of its own, so the one of mascheraDiProva has to be closed by then. As
    // there, the temporary folder is deleted on return, after the connection is freed.
    QTemporaryDir archivio;
    // The cover page is attempted only when the archive opened, and the result decides whether the
    // loop below runs.
    bool ok = archivioConDefinizioni(archivio.path(), {QString::fromUtf8(REDDITI_SORGENTE_DATI)}, PrgConf.NomeFileRes) &&
              finestraFrontespizio(cartella);
    // Number of the mask and name of its picture. The order is that of the pictures and need not
    // be numeric; a new mask needs just a new pair with a name not used yet.
    const std::pair<int, const char *> maschere[] = {{4, "maschera-rf"},
                                                     {5, "maschera-rg"},
                                                     {6, "maschera-re"},
                                                     {13, "maschera-rh"},
                                                     {16, "maschera-tr"},
                                                     {12, "maschera-rl"},
                                                     {29, "maschera-rq"},
                                                     {15, "maschera-rd"},
                                                     {20, "maschera-rs"},
                                                     {26, "maschera-rs2"},
                                                     {30, "maschera-rs3"},
                                                     {21, "maschera-cp"},
                                                     {22, "maschera-rn"},
                                                     {24, "maschera-ro2"},
                                                     {17, "maschera-rv"},
                                                     {95, "maschera-ac-condominio"},
                                                     {96, "maschera-ac-fornitori"},
                                                     {73, "maschera-rt"},
                                                     {89, "maschera-ru"},
                                                     {25, "maschera-rx"},
                                                     {92, "maschera-rw"},
                                                     {50, "maschera-terreni"},
                                                     {51, "maschera-fabbricati"},
                                                     {0, "maschera-anagrafica"},
                                                     {500, "maschera-anagrafica-altri-dati"}};
    for (const auto &[idRes, nome] : maschere) {
        // The first failure ends the series and leaves the remaining masks without a picture,
        // unlike main, which goes on to the next window.
        if (!ok)
            break;
        TMaschera m;
        m.Costruisci(idRes, false);
        TVistaMaschera vista(m);
        // Sized by the same rule as the fixture's view: at least 840 wide and as tall as the whole
        // page.
        vista.resize(qMax(840, vista.sizeHint().width()), vista.widget()->sizeHint().height() + 10);
        ok = salva(vista, cartella, QString::fromLatin1(nome));
    }
    FreeLocks();
    FreeResInfoList();
    FreeConnessioneSQLServer();
    return ok;
}

// A question with its three answers shown as command links, a footer and a check box.
// IdPredefinito has to be the id of one of the buttons, here 100, the first.
TRichiestaDialogo domandaDiEsempio()
{
    TRichiestaDialogo r;
    r.Titolo = PrgConf.AppInfo.Titolo;
    r.Istruzione = QStringLiteral("Conferma");
    r.Contenuto = QStringLiteral("Il quadro RN è stato modificato.\r\nSi desidera salvare le modifiche prima di chiudere?");
    r.Icona = TIconaDialogo::Domanda;
    r.CommandLinks = true;
    r.Bottoni = {{100, QStringLiteral("&Sì")}, {101, QStringLiteral("&No")}, {102, QStringLiteral("&Annulla")}};
    r.IdPredefinito = 100;
    r.Footer = QStringLiteral("Le modifiche non salvate andranno perse.");
    r.TestoVerifica = QStringLiteral("Non chiedere più");
    return r;
}

// An error with the standard OK button next to a custom one. The text in Dettagli belongs to the
// part that opens and closes, which main expands before the picture.
TRichiestaDialogo erroreDiEsempio()
{
    TRichiestaDialogo r;
    r.Titolo = PrgConf.AppInfo.Titolo;
    r.Istruzione = QStringLiteral("Errore");
    r.Contenuto = QStringLiteral("Impossibile creare il file: /home/studio/Documenti/RSP25.tel");
    r.Icona = TIconaDialogo::Errore;
    r.BottoneOk = true;
    r.Bottoni = {{100, QStringLiteral("Dettaglio")}};
    r.TestoEspandi = QStringLiteral("Più informazioni");
    r.TestoComprimi = QStringLiteral("Meno informazioni");
    r.Dettagli = QStringLiteral("Tipo eccezione: \r\nEFCreateError\r\n\r\nEccezione catturata dalla funzione: \r\n"
                                "SafeCreaFile\r\n\r\nSuggerimento: \r\nNome file non valido");
    return r;
}

// An in-memory table for the selection window, so that picture needs no archive. The values of a
// row must follow the order of the columns declared in Campi.
TTabellaDati dichiaranti()
{
    TTabellaDati t;
    // Only the last column is given a type, QDate, and its cells must hold dates. The others are
    // plain text.
    t.Campi << TCampoDati{QStringLiteral("codice_fiscale")} << TCampoDati{QStringLiteral("denominazione")}
            << TCampoDati{QStringLiteral("comune")} << TCampoDati{QStringLiteral("ultima_modifica"), QMetaType::QDate};
    const char *righe[][3] = {{"01234567890", "Rossi & Bianchi S.n.c.", "Milano"},
                              {"09876543210", "Studio Verdi S.a.s.", "Torino"},
                              {"11122233344", "Ferri e Figli S.n.c.", "Bologna"},
                              {"55566677788", "Costruzioni Neri S.a.s.", "Napoli"},
                              {"99988877766", "Autofficina Gallo S.n.c.", "Bari"}};
    // The day grows by 4 before it is used, so the five rows get 7, 11, 15, 19 and 23 May. Up to
    // seven rows stay within the month (3 + 7 * 4 = 31); an eighth would produce an invalid date.
    int giorno = 3;
    for (const auto &r : righe)
        t.Righe << QVariantList{QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                                QDate(2025, 5, giorno += 4)};
    return t;
}
} // namespace

// Sets up the configuration, takes the pictures one block at a time and ends with 0 only if all
// went well. The blocks share global state (connection, definitions, locks, skin, window
// interface), so each one has to put back what the next must not find, and their order matters.
int main(int argc, char *argv[])
{
    // QApplication chooses its platform plugin while it is constructed, so the variable must be
    // set before that. A platform already chosen in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder may be given as first argument. The default is relative to the directory the tool
    // is started from.
    const QString destinazione = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // Creates missing parent folders too and accepts a folder that already exists.
    QDir().mkpath(destinazione);
    const QDir cartella(destinazione);

    THandleEventParams p;
    EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
    EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, p);
    // as start-up fills them: the publisher's data and addresses, the codice fiscale check
    LeggiDatiEditore();
    LeggiIndirizziWeb();
    PrgConf.CheckCFInStatoQuadri = true;
    PrgConf.AppInfo.Build = QStringLiteral(REDDITI_VERSIONE);
    // A constant date, so the pictures don't change with the day of the build.
    PrgConf.AppInfo.UltimaModifica = QStringLiteral("02/05/2025");
    TFinestreQt finestre;
    // The program keeps this pointer to a local object. It must be set before the factories for
    // progress, splash and wait windows are used, and it is taken back at the end, while the
    // object still exists.
    ImpostaInterfacciaFinestre(&finestre);

    // Gathers the outcome with &=, which evaluates its right side in any case. A picture that
    // fails does not keep the later ones from being taken.
    bool ok = true;
    {
        // Declared first in the block and so destroyed last, after the main window and once the
        // connection has been closed.
        QTemporaryDir archivio;
        ok &= archivioDiEsempio(archivio.path());
        // the menu file of the installed programs, as start-up writes it
        PrgConf.Apps.FileNameMenu = archivio.filePath(QStringLiteral("MenuApps-2025.txt"));
        // Kept in the temporary folder like the menu file, so both disappear with the archive.
        PrgConf.FileSemaforo.NomeFile = archivio.filePath(QStringLiteral("semaforo.txt"));
        PrgConf.AppInfo.ExeName = QStringLiteral("redditi-sp");
        // Called when both the menu file's path and the program's name are set.
        AggiornaFileMenuApp();
        // Inside this block main is the window, not the function. It is built on the sample
        // archive, which is already connected.
        TMainForm main;
        main.setWindowTitle(PrgConf.AppInfo.Titolo);
        CreaRibbonStrumenti(main.Cornice()->Ribbon());
        // the edition's tabs and quick commands, as its events draw them at start-up
        InstallaRibbonEdizione();
        MostraRibbonEdizione();
        MostraBarraComandiRapidi();
        main.CaricaAlberoQuadri();
        main.resize(1280, 800);
        // The first start: no declarant yet, the centre's invitation to begin.
        ok &= salva(main, cartella, QStringLiteral("mainform-primo-avvio"));
        // The previous picture left the window hidden. It has to be visible again because the menu
        // below is placed relative to its position on the screen.
        main.show();
        QApplication::processEvents();
        QMenu *galleria = main.Cornice()->GalleriaProgrammi();
        // popup() returns at once, while exec() would wait for a choice that nobody makes here.
        galleria->popup(main.mapToGlobal(QPoint(120, 30)));
        QApplication::processEvents();
        ok &= salva(*galleria, cartella, QStringLiteral("programmi-installati"));
        galleria->hide();
        // "Compilazione" with its sections panel, as after the application button.
        main.ImpostaDichiarante(QStringLiteral("01234567897_1"));
        // The declarant set above is the "_1" key, the declaration with section rows. It is
        // validated after the sections panel is opened, and the tree is expanded so the picture
        // shows its lower levels too.
        main.Comandi().ApriStatoQuadri();
        ok &= main.ConvalidaDichiarante(true, false);
        main.TreeListQuadri()->expandAll();
        ok &= salva(main, cartella, QStringLiteral("mainform"));
        ok &= salvaElencoDichiaranti(cartella, QStringLiteral("elenco-dichiaranti"));
        // The frame in two skins, the dark one also with the list and the first start.
        for (const auto &[skin, nome] : {std::pair{26, "mainform-skin-blu"}, std::pair{7, "mainform-skin-nero"}}) {
            // The skin applies to the whole program. Number 7 comes last, so it also stays on for
            // the list and the tabs below, until it is reset.
            SetSkinGlb(skin);
            ok &= salva(main, cartella, QString::fromLatin1(nome));
        }
        ok &= salvaElencoDichiaranti(cartella, QStringLiteral("elenco-dichiaranti-skin-nero"));
        // The framework's "Strumenti" tab (leaving "Compilazione" closes the declarant, as it does for a user).
        if (TRibbonTab *strumenti = TrovaRibbonTab(QStringLiteral("Strumenti"))) {
            // A missing tab, here or in the loop, makes the run fail, so a renamed tab does not go
            // unnoticed.
            main.Cornice()->Ribbon()->SetTabCorrente(strumenti);
            ok &= salva(main, cartella, QStringLiteral("mainform-strumenti-skin-nero"));
            for (const auto &[tab, nome] : {std::pair{"Archivi", "mainform-archivi-skin-nero"},
                                            std::pair{"Telematico", "mainform-telematico-skin-nero"},
                                            std::pair{"Stampe", "mainform-stampe-skin-nero"}})
                if (TRibbonTab *t = TrovaRibbonTab(QString::fromLatin1(tab))) {
                    main.Cornice()->Ribbon()->SetTabCorrente(t);
                    ok &= salva(main, cartella, QString::fromLatin1(nome));
                } else {
                    ok = false;
                }
            main.Cornice()->Ribbon()->SetTabCorrente(main.Cornice()->TabHome());
            ok &= salva(main, cartella, QStringLiteral("mainform-primo-avvio-skin-nero"));
        } else {
            ok = false;
        }
        // Ends the skinned pictures. The palette belongs to the application, so it is set again as
        // well and the windows that follow do not keep the dark one.
        SetSkinGlb(-1);
        QApplication::setPalette(PaletteSkin(QString()));
        {
            // The batch window over the declarants, as the models print opens it.
            TBatchForm batch({[](const TPrgConfCurrDich &, bool, bool) { return 0; }, nullptr, {}, true, {}, GetNomeTabellaRes(3),
                              QStringLiteral("key1"), false, QStringLiteral("Selezione"), QStringLiteral("&Archivia"),
                              false, true, true});
            TBatchFormQt finestraBatch(batch);
            finestraBatch.resize(finestraBatch.width(), 420);  // the default width
            finestraBatch.show();
            QApplication::processEvents();
            // The selection is made once the window has been shown and has handled its events,
            // then Aggiorna brings the view in line with it.
            batch.ImpostaSelezione(1, true);
            batch.Aggiorna();
            ok &= salva(finestraBatch, cartella, QStringLiteral("batchform"));
        }
        {
            // The custom listings wizard: a declaration and the RF fields ticked, then its grid.
            TStampePersForm stampe;
            // The callback reports success without opening anything, so the wizard can go on with
            // no viewer started.
            stampe.Apri = [](const QString &) { return true; };
            TStampePersFormQt wizard(stampe);
            wizard.resize(1100, 650);
            wizard.show();
            QApplication::processEvents();
            // A second pass handles events that were queued while the first was running, before
            // the grids are read.
            QApplication::processEvents();
            // The last row, or -1 when the grid is empty, in which case nothing is ticked.
            const int chiave = wizard.GrigliaDichiaranti()->rowCount() - 1;
            if (chiave >= 0)
                wizard.GrigliaDichiaranti()->item(chiave, 0)->setCheckState(Qt::Checked);
            // Rows of the grid and entries of stampe.Quadri go in parallel. value() gives a
            // default entry beyond the end of the list instead of failing. Id 4 is section RF, as
            // in the table of maschereQuadri.
            for (int r = 0; r < wizard.ListaQuadri()->rowCount(); ++r)
                if (stampe.Quadri.value(r).IdRes == 4) {
                    // The section is made current first, so that the field list belongs to it.
                    // Then rows 1 to 5 are ticked and row 0 is left alone; with 3 rows in the list
                    // only 1 and 2 are.
                    wizard.ListaQuadri()->setCurrentCell(r, 1);
                    for (int c = 1; c < std::min(6, wizard.ListaCampi()->rowCount()); ++c)
                        wizard.ListaCampi()->item(c, 0)->setCheckState(Qt::Checked);
                }
            ok &= salva(wizard, cartella, QStringLiteral("stampepersform"));
            // salva left the wizard hidden. Two steps forward lead from the choice of fields to
            // the grid, and the events are handled again before its picture.
            wizard.show();
            wizard.next();
            wizard.next();
            QApplication::processEvents();
            QApplication::processEvents();
            ok &= salva(wizard, cartella, QStringLiteral("stampepersform-griglia"));
        }
        // The settings, connection and database switching windows on the sample archive.
        {
            TConfigForm form(1);
            TConfigFormQt impostazioni(form);
            ok &= salva(impostazioni, cartella, QStringLiteral("configform"));
            // The online services' settings on a stand-in of the keyring (a password kept, a key not).
            ok &= salvaImpostazioniServizi(cartella);
            // A copy, so the backend and server shown in the login window don't alter the settings
            // of the open connection.
            TDBParams parametri = PrgConf.DBParams;
            parametri.Backend = TBackend::PostgreSQL;
            parametri.Server = QStringLiteral("server.studio.lan");
            TLoginSQLForm login(parametri);
            TLoginSQLFormQt connessione(login);
            ok &= salva(connessione, cartella, QStringLiteral("loginsqlform"));
            TCambiaDatabaseForm archivi;
            TCambiaDatabaseFormQt cambia(archivi);
            ok &= salva(cambia, cartella, QStringLiteral("cambiadatabaseform"));
            TListEditDBGridForm console;
            console.BuildModificaTabelle();
            ok &= salva(console, cartella, QStringLiteral("listeditdbgridform"));
            // The table editor on the registry of the sample archive.
            TEditDbGridForm editor;
            const int idAnagrafica = PrgConf.SelDich.IdRes;
            // The editor is prepared on the registry table before it is shown. A failure is
            // recorded, and the picture is attempted all the same.
            ok &= editor.Prepara(GetNomeTabellaRes(idAnagrafica), {}, idAnagrafica, QString(), true, QString(), QString());
            ok &= salva(editor, cartella, QStringLiteral("editdbgridform"));
            // The declarant tools on the sample archive.
            TCtrlElemForm controllo;
            controllo.BuildListView();
            ok &= salva(controllo, cartella, QStringLiteral("ctrlelemform"));
            TDeleteDichForm cancellazione;
            cancellazione.BuildForm();
            // Ticks all the declarants for the picture. No deletion is started, so the rename
            // window after it still finds them in the archive.
            cancellazione.SelezionaTutti(true);
            ok &= salva(cancellazione, cartella, QStringLiteral("deletedichform"));
            TRenameDichForm rinomina;
            ok &= salva(rinomina, cartella, QStringLiteral("renamedichform"));
        }
        // The declarant is released while locks and connection still exist. Then the shared parts
        // go in the reverse order of their creation.
        main.Sessione().RilasciaDichiarante();
        FreeLocks();
        FreeResInfoList();
        FreeConnessioneSQLServer();
    }
    // These two open archives of their own through the same global connection, so they run after
    // the sample archive has been closed.
    ok &= mascheraDiProva(cartella);
    ok &= maschereQuadri(cartella);
    {
        // The print window on the list a batch wrote.
        QTemporaryDir lista;
        QFile file(lista.filePath(QStringLiteral("lista.txt")));
        ok &= file.open(QIODevice::WriteOnly);
        // One document per line, ended by CR LF: code, name, an empty field and the PDF's path,
        // separated by "|". The folder replaces %1 in both lines. The PDFs are not created, just
        // listed.
        file.write(QStringLiteral("01234567897|Rossi & Bianchi S.n.c.||%1/01234567897-KQW-2025.PDF\r\n"
                                  "09876543217|Studio Verdi S.a.s.||%1/09876543217-KQW-2025.PDF\r\n")
                       .arg(lista.path())
                       .toUtf8());
        // Closing writes out the buffered text, so the form, which gets just the file's name,
        // finds the complete list.
        file.close();
        TPrnPDFForm stampa(file.fileName());
        TPrnPDFFormQt finestraStampa(stampa);
        finestraStampa.resize(finestraStampa.width(), 420);  // the default width
        ok &= salva(finestraStampa, cartella, QStringLiteral("prnpdfform"));
    }
    {
        TTaskDialogForm domanda(domandaDiEsempio());
        ok &= salva(domanda, cartella, QStringLiteral("taskdialog"));
        TTaskDialogForm errore(erroreDiEsempio());
        // Opens the details before the picture. Otherwise the text set in erroreDiEsempio would
        // stay folded away.
        errore.EspandiDettagli(true);
        ok &= salva(errore, cartella, QStringLiteral("taskdialog-errore"));
    }
    {
        std::unique_ptr<TProgressForm> progresso = CreateProgressForm(QStringLiteral("Creazione maschere in corso"));
        progresso->ImpostaTitolo(QStringLiteral("Quadro RF - Reddito d'impresa"));
        progresso->ImpostaDescrizione(QStringLiteral("Lettura definizioni"), 60);
        progresso->ImpostaFooter(QStringLiteral("Maschera 4 di 7"), -1);
        // The factory returns the general type, while salva needs a widget. The cast holds because
        // the Qt interface installed at the start of main creates these windows; with another
        // interface it would give null.
        ok &= salva(*dynamic_cast<TProgressFormQt *>(progresso.get()), cartella, QStringLiteral("progressform"));
    }
    {
        // The splash window is a single global object: it must exist before its texts are set and
        // is freed explicitly after the picture. Its bar is set to 45 out of 100.
        CreateSplashForm();
        SetSplashCaption(QStringLiteral("Verifica tabelle"), 45, 100);
        SetSplashDescr(QStringLiteral("Creazione tabella tbl_rn_2025"));
        SetSplashFooter(QStringLiteral("Archivio: Fiscali"));
        ok &= salva(*dynamic_cast<TSplashFormQt *>(SplashForm()), cartella, QStringLiteral("splashform"));
        FreeSplashForm();
    }
    {
        std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("Backup del database in corso..."));
        attesa->ImpostaRiga(2, QStringLiteral("Archivio: Fiscali"));
        ok &= salva(*dynamic_cast<TWaitFormQt *>(attesa.get()), cartella, QStringLiteral("waitform"));
    }
    {
        // Declared before the form, so the table is there for as long as the form and its window
        // are.
        const TTabellaDati dati = dichiaranti();
        TSelectForm form(dati, {QString(), QStringLiteral("Esportazione dichiarazioni"), QString(),
                                QStringLiteral("Selezionare i dichiaranti da esportare"), {}, {true, false, true}, false,
                                {}, {}});
        form.LoadDataSet();
        TSelectFormQt selezione(form);
        selezione.resize(900, 480);
        ok &= salva(selezione, cartella, QStringLiteral("selectform"));
    }
    {
        // Draws a ribbon on its own, without the main window. Adding it to the layout makes it a
        // child of this local widget, which deletes it at the end of the block.
        QWidget finestra;
        auto *layout = new QVBoxLayout(&finestra);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *ribbon = new TRibbon;
        layout->addWidget(ribbon);
        // The stretch takes up the spare height, so the ribbon stays at the top of the window.
        layout->addStretch(1);
        TRibbonTab *dichiarazione = AggiungiRibbonTab(QStringLiteral("Dichiarazione"), true, ribbon);
        AggiungiRibbonTab(QStringLiteral("Stampe"), true, ribbon);
        AggiungiRibbonTab(QStringLiteral("Strumenti"), true, ribbon);
        TRibbonGruppo *archivio = AggiungiGruppoRibbon(dichiarazione, QStringLiteral("Archivio"), true);
        AggiungiBottoneBar(archivio, QStringLiteral("Nuovo"), 101, 0, true, false, false);
        AggiungiBottoneBar(archivio, QStringLiteral("Apri"), 102, 1, true, false, true);
        AggiungiBottoneBar(archivio, QStringLiteral("Salva"), 103, 2, true, false, true);
        TRibbonGruppo *calcolo = AggiungiGruppoRibbon(dichiarazione, QStringLiteral("Calcolo"), true);
        AggiungiBottoneBar(calcolo, QStringLiteral("Ricalcolo"), 1305, 6, true, false, false);
        AggiungiBottoneBar(calcolo, QStringLiteral("Verifica"), 1306, 3, true, true, false);
        AggiungiBottoneBar(calcolo, QStringLiteral("Passaggio F24"), 1307, 7, false, true, true);
        AggiungiBottoneBar(calcolo, QStringLiteral("Stato quadri"), 1308, 9, true, true, true);
        // This item opens a submenu: the button below is added to it and not to the group, so it
        // does not stand beside the others.
        TBarSubItem *stampe = AggiungiSubItemBar(calcolo, QStringLiteral("Stampe"), 0, QString(), false, true, 5);
        AggiungiBottoneBar(stampe, QStringLiteral("Modello PDF"), 1401, -1, true, true, true);
        TRibbonGruppo *telematico = AggiungiGruppoRibbon(dichiarazione, QStringLiteral("Telematico"), true);
        AggiungiBottoneBar(telematico, QStringLiteral("Crea file"), 1501, 14, true, false, false);
        AggiungiBottoneBar(telematico, QStringLiteral("Controlla"), 1502, 12, true, false, true);
        finestra.resize(900, 150);
        ok &= salva(finestra, cartella, QStringLiteral("ribbon"));
    }
    {
        TMsgMemoForm memo({QStringLiteral("Data: 02/05/2025 10:15:00"), QString(),
                           QStringLiteral("Applicazione: ") + PrgConf.AppInfo.Titolo, QString(),
                           QStringLiteral("Tipo eccezione: EFCreateError"),
                           QStringLiteral("Eccezione catturata dalla funzione: SafeCreaFile")},
                          QStringLiteral("Errore"), false);
        ok &= salva(memo, cartella, QStringLiteral("msgmemoform"));
    }
    // Done after the last window made by a factory and before the local interface object is
    // destroyed, so the program never holds a pointer to an object that is gone.
    ImpostaInterfacciaFinestre(nullptr);
    // Any failed step gives exit code 1, so a script can tell an incomplete set of pictures. The
    // "ERRORE" lines on standard output name the files that could not be saved.
    return ok ? 0 : 1;
}
