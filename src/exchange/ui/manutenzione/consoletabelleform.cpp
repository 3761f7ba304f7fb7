/*
 * Drives the table maintenance console: a filtered list of tables with commands that act on the
 * focused one, plus tools for codes, elements, files and free queries. BuildModificaTabelle is the
 * centre: it copies the filter controls into m_console, loads, and refills the grid, and the
 * commands that may change the tables call it again at the end. Commands take their table from
 * tabellaCorrente, which informs the user itself and gives an empty name when there is none. Long
 * work reports through avanzamento(), which processes events and reads m_interrotto.
 * InstallaConsoleManutenzione publishes the console and the related tools as services for the rest
 * of the program.
 */
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "exchange/ui/manutenzione/cercatestoform.h"

#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/servizi/serviziscambio.h"
#include "app/core/servizi/servizivicini.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/manutenzione/codicidichiarante.h"
#include "database/core/manutenzione/elaborazioni.h"
#include "database/core/manutenzione/ricercatesto.h"
#include "database/core/manutenzione/trasferimenti.h"
#include "exchange/ui/manutenzione/cancellazionecodiciform.h"
#include "exchange/ui/manutenzione/consolecomandi.h"
#include "exchange/ui/manutenzione/elementiform.h"
#include "exchange/ui/manutenzione/strumenticodiceform.h"
#include "foundation/core/finestre/avanzamento.h"
#include "database/core/definizioni/resinfo.h"
#include "exchange/ui/manutenzione/editortabellaform.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/finestre/selezione.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The button is made without a parent; adding it to a layout already set on a widget gives it one,
// which then owns it. It is returned so that the caller can connect it in the same statement.
QPushButton *bottone(QLayout *l, const QString &testo)
{
    auto *b = new QPushButton(testo);
    l->addWidget(b);
    return b;
}

// The views of the server, one button each, and the note on what this backend does not keep.
class TServerInfoForm : public QDialog {
public:
    // Builds one button for each view offered by VisteServer; all of them fill the same grid, so a
    // click replaces what the previous one showed.
    explicit TServerInfoForm(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("ServerInfoForm"));
        setWindowTitle(QStringLiteral("Informazioni server"));
        resize(900, 560);
        auto *v = new QVBoxLayout(this);
        auto *barra = new QHBoxLayout;
        v->addLayout(barra);
        auto *intestazione = new QLabel;
        v->addWidget(intestazione);
        auto *griglia = new QTableWidget;
        griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->addWidget(griglia, 1);
        auto *nota = new QLabel(NotaStoricoServer());
        nota->setWordWrap(true);
        v->addWidget(nota);
        auto *stato = new QLabel;
        v->addWidget(stato);
        for (const TDialetto::TVistaServer &vista : VisteServer()) {
            auto *b = new QPushButton(vista.Titolo);
            barra->addWidget(b);
            // Captured by value: each button keeps its own copy of the view, title and query,
            // because the list walked by the loop no longer exists when the button is clicked.
            connect(b, &QPushButton::clicked, this, [=] {
                EseguiProtetto(QStringLiteral("AggiornaTreeList"), [&] {
                    intestazione->setText(u' ' + vista.Titolo);
                    QStringList colonne;
                    QList<QStringList> righe;
                    // When the view cannot be read the grid and the total keep the previous
                    // content.
                    if (!LeggiVistaServer(vista.SQL, colonne, righe))
                        return;
                    stato->setText(QStringLiteral("Totale elementi: ") + QString::number(righe.size()));
                    // Removes cells and headings but not the size, so the counts are set next. The
                    // headings come after the column count, since labels beyond the existing
                    // columns are dropped.
                    griglia->clear();
                    griglia->setColumnCount(static_cast<int>(colonne.size()));
                    griglia->setRowCount(static_cast<int>(righe.size()));
                    griglia->setHorizontalHeaderLabels(colonne);
                    // The inner limit is the length of the row itself, so a short row leaves its
                    // last cells empty instead of reading past its end.
                    for (int r = 0; r < righe.size(); ++r)
                        for (int c = 0; c < righe[r].size(); ++c)
                            griglia->setItem(r, c, new QTableWidgetItem(righe[r][c]));
                    // Up to 10 columns share the width of the window; from 11 on they would be too
                    // narrow, so they keep widths the user can change and the grid scrolls.
                    griglia->horizontalHeader()->setSectionResizeMode(colonne.size() <= 10 ? QHeaderView::Stretch
                                                                                          : QHeaderView::Interactive);
                });
            });
        }
        barra->addStretch();
    }
};

} // namespace

// Builds the command groups, the filter and the list, and leaves the first load to the event loop.
// The order of the groups matters to AggiungiComandiArchivio, which places its own by position.
TListEditDBGridForm::TListEditDBGridForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListEditDBGridForm"));
    setWindowTitle(QStringLiteral("Manutenzione tabelle"));
    resize(980, 640);
    auto *v = new QVBoxLayout(this);

    auto *comandi = new QHBoxLayout;
    v->addLayout(comandi);
    auto *gTabella = new QGroupBox(QStringLiteral("Tabella"));
    auto *lTabella = new QHBoxLayout(gTabella);
    connect(bottone(lTabella, QStringLiteral("Aggiorna")), &QPushButton::clicked, this, [this] { BuildModificaTabelle(); });
    connect(bottone(lTabella, QStringLiteral("Visualizza")), &QPushButton::clicked, this, [this] { visualizza(); });
    connect(bottone(lTabella, QStringLiteral("Modifica")), &QPushButton::clicked, this, [this] {
        const QString t = tabellaCorrente();
        if (t.isEmpty())
            return;
        ViewEditDBGridForm(t, {}, GetIdResDaNomeTabella(t), t);
        // Reloaded on return from the editor, since the number of records may have changed.
        BuildModificaTabelle();
    });
    connect(bottone(lTabella, QStringLiteral("Svuota")), &QPushButton::clicked, this, [this] { svuota(); });
    connect(bottone(lTabella, QStringLiteral("Elimina")), &QPushButton::clicked, this, [this] { elimina(); });
    auto *altro = new QToolButton;
    altro->setText(QStringLiteral("Altro"));
    altro->setPopupMode(QToolButton::InstantPopup);
    auto *menuAltro = new QMenu(altro);
    menuAltro->addAction(QStringLiteral("Esporta in XML"), this, [this] { esportaXML(); });
    menuAltro->addAction(QStringLiteral("Importa da XML"), this, [this] { importaXML(); });
    menuAltro->addAction(QStringLiteral("Crea nuova tabella da XML"), this, [this] { creaTabellaDaXML(); });
    menuAltro->addAction(QStringLiteral("Visualizza struttura tabella"), this, [this] { visualizzaStruttura(); });
    menuAltro->addAction(QStringLiteral("Esporta struttura tabella in excel"), this, [this] { esportaStruttura(false); });
    menuAltro->addAction(QStringLiteral("Esporta struttura tabella in xml"), this, [this] { esportaStrutturaXML(); });
    menuAltro->addAction(QStringLiteral("Esporta struttura tabella in excel con dati"), this, [this] { esportaStruttura(true); });
    altro->setMenu(menuAltro);
    lTabella->addWidget(altro);
    comandi->addWidget(gTabella);

    auto *gVarie = new QGroupBox(QStringLiteral("Varie"));
    auto *lVarie = new QHBoxLayout(gVarie);
    auto *codice = new QToolButton;
    codice->setText(QStringLiteral("Codice fiscale"));
    codice->setPopupMode(QToolButton::InstantPopup);
    auto *menuCodice = new QMenu(codice);
    // The numbers are the types read by strumentoCodice, not menu positions: 0 renames, 1
    // duplicates, 2 deletes.
    menuCodice->addAction(QStringLiteral("Elimina"), this, [this] { strumentoCodice(2); });
    menuCodice->addAction(QStringLiteral("Rinomina"), this, [this] { strumentoCodice(0); });
    menuCodice->addAction(QStringLiteral("Duplica"), this, [this] { strumentoCodice(1); });
    codice->setMenu(menuCodice);
    lVarie->addWidget(codice);
    auto *elementi = new QToolButton;
    elementi->setText(QStringLiteral("Elementi"));
    elementi->setPopupMode(QToolButton::InstantPopup);
    auto *menuElementi = new QMenu(elementi);
    menuElementi->addAction(QStringLiteral("Controllo"), this, [this] { controlloElementi(); });
    menuElementi->addAction(QStringLiteral("Elimina"), this, [] { CancellaElementi(); });
    elementi->setMenu(menuElementi);
    lVarie->addWidget(elementi);
    auto *dbf = new QToolButton;
    dbf->setText(QStringLiteral("Tabella DBF"));
    dbf->setPopupMode(QToolButton::InstantPopup);
    auto *menuDBF = new QMenu(dbf);
    menuDBF->addAction(QStringLiteral("Visualizza"), this, [this] { visualizzaDBF(); });
    menuDBF->addAction(QStringLiteral("Importa"), this, [this] { importaDBF(); })->setToolTip(QStringLiteral("Importa DBF"));
    dbf->setMenu(menuDBF);
    lVarie->addWidget(dbf);
    auto *altroVarie = new QToolButton;
    altroVarie->setText(QStringLiteral("Altro"));
    altroVarie->setPopupMode(QToolButton::InstantPopup);
    auto *menuAltroVarie = new QMenu(altroVarie);
    menuAltroVarie->addAction(QStringLiteral("Crea tabella da file res"), this, [this] { creaTabellaDaFileRes(); });
    altroVarie->setMenu(menuAltroVarie);
    lVarie->addWidget(altroVarie);
    connect(bottone(lVarie, QStringLiteral("Cerca testo")), &QPushButton::clicked, this, [this] { cercaTesto(); });
    connect(bottone(lVarie, QStringLiteral("Informazioni server")), &QPushButton::clicked, this, [this] { informazioniServer(); });
    connect(bottone(lVarie, QStringLiteral("Esegui query")), &QPushButton::clicked, this, [this] { eseguiQuery(); });
    comandi->addWidget(gVarie);
    // Called when "Tabella" and "Varie" are already in the row: the backup group goes in at index
    // 1, between the two, and "SQL Debug" at index 0 of "Varie". The filter group is added
    // afterwards and so stays last.
    AggiungiComandiArchivio(this, comandi, lVarie, menuAltroVarie,
                            {[this] { return tabellaCorrente(); }, [this] { BuildModificaTabelle(); }});

    auto *gFiltro = new QGroupBox(QStringLiteral("Filtro tabelle"));
    auto *lFiltro = new QHBoxLayout(gFiltro);
    m_filtro = new QButtonGroup(this);
    const QStringList voci{QStringLiteral("Tutte"), QStringLiteral("Programma corrente"), QStringLiteral("Anno applicazione")};
    for (int i = 0; i < voci.size(); ++i) {
        auto *r = new QRadioButton(voci[i]);
        // The console opens on "Programma corrente". The ids 0, 1 and 2 are cast to TFiltroTabelle
        // at each load, so the captions must keep that enumeration's order.
        r->setChecked(i == 1);
        m_filtro->addButton(r, i);
        lFiltro->addWidget(r);
    }
    m_testo = new QLineEdit;
    m_testo->setPlaceholderText(QStringLiteral("Testo"));
    m_testo->setMinimumWidth(140);
    lFiltro->addWidget(m_testo);
    m_numeroRecord = new QCheckBox(QStringLiteral("Numero record"));
    lFiltro->addWidget(m_numeroRecord);
    comandi->addWidget(gFiltro);
    connect(m_filtro, &QButtonGroup::idClicked, this, [this] { BuildModificaTabelle(); });
    // Fires on Enter or when the field loses the focus, so the list is not reloaded at each key
    // typed.
    connect(m_testo, &QLineEdit::editingFinished, this, [this] { BuildModificaTabelle(); });
    connect(m_numeroRecord, &QCheckBox::toggled, this, [this] { BuildModificaTabelle(); });

    m_lista = new QTableWidget(0, 2);
    m_lista->setHorizontalHeaderLabels({QStringLiteral("Tabella"), QStringLiteral("Numero record")});
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(m_lista, &QTableWidget::cellDoubleClicked, this, [this] { visualizza(); });
    v->addWidget(m_lista, 1);

    auto *barra = new QHBoxLayout;
    m_stato = new QLabel;
    m_stato->setMinimumWidth(200);
    m_progresso = new QLabel;
    m_interrompi = new QPushButton(QStringLiteral("Interrompi"));
    m_interrompi->setEnabled(false);
    // The click arrives while the work is processing events, so the work stands still until the
    // question is answered. Only mrNo, the button captioned "Fine", sets the flag; any other
    // answer lets it go on.
    connect(m_interrompi, &QPushButton::clicked, this, [this] {
        if (ViewQueryMessaggio(QStringLiteral("Riprendere l'esecuzione?"), QString(), tmAttenzione, {tbSi, tbNo}, tbSi,
                               {QStringLiteral("Riprendi"), QStringLiteral("Fine")}) == mrNo)
            m_interrotto = true;
    });
    barra->addWidget(m_stato);
    barra->addWidget(m_progresso, 1);
    barra->addWidget(m_interrompi);
    v->addLayout(barra);
    // Runs when the event loop starts, after the constructor has returned and all the controls the
    // load reads exist.
    QTimer::singleShot(0, this, [this] { BuildModificaTabelle(); });
}

// Gives the pair of callbacks for one operation. The stop flag is cleared here, so a stop asked
// for an earlier operation does not end the next one; ask for a new pair each time. Both callbacks
// hold this and must not outlive the window.
TAvanzamento TListEditDBGridForm::avanzamento()
{
    m_interrotto = false;
    return {[this](const QString &testo, int posizione, int totale) {
                // With a known total the text gets the position, as in "Testo  3 di 40"; with a
                // total of 0 it stands alone.
                m_progresso->setText(totale > 0 ? testo + QStringLiteral("  ") + QString::number(posizione) +
                                                      QStringLiteral(" di ") + QString::number(totale)
                                                : testo);
                // A stop is offered only in steps that declare a total.
                m_interrompi->setEnabled(totale > 0);
                QApplication::processEvents();
            },
            [this] {
                // Events are processed before the flag is read, so a click already waiting counts
                // for this very check.
                QApplication::processEvents();
                return m_interrotto;
            }};
}

void TListEditDBGridForm::BuildModificaTabelle()
{
    EseguiProtetto(QStringLiteral("BuildModificaTabelle"), [this] {
        // No checked button gives -1, which becomes 0, "Tutte".
        m_console.Filtro = static_cast<TFiltroTabelle>(qMax(0, m_filtro->checkedId()));
        m_console.Testo = m_testo->text().trimmed();
        m_console.NumeroRecord = m_numeroRecord->isChecked();
        m_stato->setText(QStringLiteral("Caricamento tabelle in corso..."));
        // When the load gives false the rows already in the grid stay as they were.
        if (!m_console.Carica(avanzamento()))
            return;
        // The second column is always filled and only hidden, so showing it needs no different
        // layout.
        m_lista->setColumnHidden(1, !m_console.NumeroRecord);
        m_lista->setRowCount(static_cast<int>(m_console.Righe().size()));
        for (int r = 0; r < m_console.Righe().size(); ++r) {
            const TRigaConsole &riga = m_console.Righe()[r];
            m_lista->setItem(r, 0, new QTableWidgetItem(riga.Tabella));
            // A negative number stands for a count that is not available and is shown as an empty
            // cell, to keep it apart from a real 0.
            m_lista->setItem(r, 1, new QTableWidgetItem(riga.NumeroRecord < 0 ? QString() : QString::number(riga.NumeroRecord)));
        }
        m_stato->setText(m_console.Totale());
        // Gives the commands a current table right after the load. The former selection is not
        // restored: after "Svuota" or "Elimina" the current table is the first in the list, not
        // the one just treated.
        if (m_lista->rowCount() > 0)
            m_lista->selectRow(0);
    });
}

// The message is shown here, so callers only test for an empty name and leave in silence. Calling
// it merely to look at the selection would bring up that message.
QString TListEditDBGridForm::tabellaCorrente()
{
    const int r = m_lista->currentRow();
    if (r < 0 || !m_lista->item(r, 0)) {
        ViewMessaggioTesto(QStringLiteral("Nessuna tabella selezionata"), QString(), tmInformazione);
        return {};
    }
    return m_lista->item(r, 0)->text();
}

void TListEditDBGridForm::visualizza()
{
    const QString t = tabellaCorrente();
    // A table name cannot be passed as a query parameter and is joined to the statement below, so
    // it has to pass the identifier test first.
    if (t.isEmpty() || !IsIdentificatoreValido(t))
        return;
    TTabellaDati dati;
    // Reads every row and column into memory before the grid opens; a failed read opens nothing.
    if (LeggiTabellaDati(QStringLiteral("select * from ") + t, dati))
        ViewDBGridForm(dati, {}, {}, {}, t, QString(), QString(), -1);
}

void TListEditDBGridForm::svuota()
{
    const QString t = tabellaCorrente();
    // This method asks no question of its own; the list is reloaded only if the console object
    // says the table was emptied.
    if (!t.isEmpty() && m_console.Svuota(t))
        BuildModificaTabelle();
}

void TListEditDBGridForm::elimina()
{
    const QString t = tabellaCorrente();
    if (!t.isEmpty() && m_console.Elimina(t))
        BuildModificaTabelle();
}

void TListEditDBGridForm::creaTabellaDaXML()
{
    const QString file = InterfacciaFinestre().ScegliFile(QStringLiteral("Selezione file XML"), QStringLiteral("XML files (*.XML *.xml)"),
                                                          PrgConf.OldDirs.Dati);
    if (file.isEmpty())
        return;
    EseguiProtetto(QStringLiteral("CreaTabellaDaXML"), [&] {
        QString nome;
        // Fills in the name of the table it created, which the completion message then reports.
        if (CreaTabellaDaXML(file, nome))
            ReportCompletamento(QStringLiteral("Importazione nuova tabella in formato xml."),
                                {QStringLiteral("Nome tabella: ") + nome, QStringLiteral("Nome file xml: ") + file});
    });
    // Outside the protected call, so the list is refreshed after a reported error as well.
    BuildModificaTabelle();
}

// Asks first for the columns and then for the folder, and writes only when it has both, so giving
// up at either question leaves no file. ConDati decides whether the rows go in with the structure.
void TListEditDBGridForm::esportaStruttura(bool ConDati)
{
    const QString t = tabellaCorrente();
    if (t.isEmpty())
        return;
    // No columns to offer means nothing to export, so the choice window is not opened.
    const TTabellaDati colonne = ColonneDaScegliere(t);
    if (colonne.NumeroRighe() == 0)
        return;
    // A null result means the choice was not confirmed.
    const std::unique_ptr<TTabellaDati> scelte = ViewSelectForm(QStringLiteral("Nome tabella: ") + t, QString(), QString(), {}, colonne, {}, true);
    if (!scelte)
        return;
    const QString cartella = cartellaEsportazione();
    if (cartella.isEmpty())
        return;
    // The name is attached to the folder with nothing between, so the folder must end with its
    // separator: "dati/" and "TAB" give "dati/TAB.xls".
    const QString file = cartella + t + QStringLiteral(".xls");
    {
        std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("Esportazione dati in formato Microsoft Excel in corso..."));
        // There may be no wait window, and the export goes on without it.
        if (attesa) {
            attesa->ImpostaRiga(2, QStringLiteral("Nome tabella: ") + t);
            attesa->ImpostaRiga(3, QStringLiteral("Nome file XLS: ") + file);
        }
        const bool esito = EsportaStrutturaTabella(t, file, ConDati, ColonneScelte(*scelte));
        // Freed before the result is tested, so the wait window is gone both on failure and when
        // the question about opening the file appears.
        FreeWaitForm(attesa);
        if (!esito)
            return;
    }
    // The file goes to the application the system associates with it. fromLocalFile turns the path
    // into a proper URL, spaces and drive letters included.
    if (ViewQueryMessaggioStd(QStringLiteral("Aprire il file: ") + file + u'?', QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// Any type other than 0 and 1 ends in the deletion tool, so a new type needs its own branch before
// the last one. The list is reloaded whichever tool was used, because the record numbers may
// differ.
void TListEditDBGridForm::strumentoCodice(int Tipo)
{
    if (Tipo == 0)
        ViewRenameDichForm();
    else if (Tipo == 1)
        ViewCloneDichForm();
    else
        ViewDeleteCodFiscForm();
    BuildModificaTabelle();
}

void TListEditDBGridForm::controlloElementi()
{
    // from the console without the warning
    ControlloElementi(false);
}

void TListEditDBGridForm::cercaTesto()
{
    ApriCercaTestoForm(this);
}

void TListEditDBGridForm::informazioniServer()
{
    TServerInfoForm finestra(this);
    finestra.exec();
}

// Asks for a statement, runs it and shows the rows it returns. Cancelling, or a text made only of
// blanks, ends it before anything reaches the database.
void TListEditDBGridForm::eseguiQuery()
{
    QString sql;
    if (ViewInputMessaggio(QStringLiteral("Esegui query"), QStringLiteral("Esegui query"), sql, TInputType::itMemo, {}, tmConferma,
                           {tbOk, tbAnnulla}, tbOk) != mrOk ||
        sql.trimmed().isEmpty())
        return;
    EseguiProtetto(QStringLiteral("EseguiQuery"), [&] {
        TUniQuery *q = EseguiQueryConsole(sql);
        // Without a query object there are no rows to show and nothing to close.
        if (!q)
            return;
        TTabellaDati dati;
        // The rows are copied so that the query can be closed before the grid opens; the dataset
        // is not held while the user reads the result.
        CopiaDataSetInTabellaDati(q, dati);
        ChiudiQuery(q);
        ViewDBGridForm(dati, {}, {}, {}, QStringLiteral("Esegui query"), QString(), QString(), -1);
    });
}

// To be called once at start, before a menu asks for these services. The first set is copied,
// changed in one entry and put back, so the other entries survive; those of ServiziScambio are
// assigned in place.
void InstallaConsoleManutenzione()
{
    TServiziVicini s = ServiziVicini();
    s.ViewModificaTabelle = [] {
        // support staff only: the service code of the installation, never anything else
        if (!CheckServiceCode())
            return;
        EseguiProtetto(QStringLiteral("ViewModificaTabelle"), [] {
            TListEditDBGridForm finestra(FinestraPrincipaleVisibile());
            finestra.exec();
        });
    };
    ImpostaServiziVicini(std::move(s));
    // the declarant tools of the archives' commands
    ServiziScambio().ViewRenameDichForm = [] { ViewRenameDichForm(); };
    ServiziScambio().CreateDeleteDichForm = [] { CreateDeleteDichForm(); };
    ServiziScambio().CreateDeleteAnagUnicaForm = [] { CreateDeleteAnagUnicaForm(); };
    // The service takes an integer where the function wants a boolean: 0 goes without the warning,
    // any other value with it.
    ServiziScambio().ControlloElementi = [](int Avviso) { ControlloElementi(Avviso != 0); };
}
