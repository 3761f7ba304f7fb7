// The console's table transfers: dumps and dBase files in and out of the focused table, its
// structure, and new tables from a stored ".res". The work is in database/core/manutenzione.
#include "exchange/ui/manutenzione/consoletabelleform.h"

#include "database/core/finestre/dbgrid.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/manutenzione/trasferimenti.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Both spellings of the extension are listed, since a file chooser may match the pattern by case.
const QString FiltroXML = QStringLiteral("XML files (*.XML *.xml)");
const QString FiltroDBF = QStringLiteral("DBF files (*.DBF *.dbf)");

// The wait window of one command, freed on every path.
struct TAttesa {
    // May be null: Riga tests it before use, so a command runs the same way with or without a
    // window.
    std::unique_ptr<TWaitForm> Form;
    explicit TAttesa(const QString &Riga1, const QStringList &Altre = {}) : Form(CreateWaitForm(Riga1))
    {
        for (int i = 0; i < Altre.size(); ++i)
            Riga(i + 2, Altre[i]);
    }
    // Runs on an early return or an exception too. The methods below use the scope of a TAttesa to
    // take the window down before they open a chooser or a report.
    ~TAttesa() { FreeWaitForm(Form); }
    void Riga(int n, const QString &testo)
    {
        if (Form)
            Form->ImpostaRiga(n, testo);
    }
};

// The chooser over the rows read; nullptr when cancelled.
std::unique_ptr<TTabellaDati> scegliRighe(const QString &Titolo, const TTabellaDati &Dati)
{
    return ViewSelectForm(Titolo, QString(), QString(), {}, Dati, {}, true);
}

} // namespace

// Takes the name from column 0 of the focused row. An empty result means the user has already been
// told, so the importers just return.
QString TListEditDBGridForm::tabellaDestinazione()
{
    const int r = m_lista->currentRow();
    // currentRow() is -1 when no row is focused, and item() gives a null pointer for a cell that
    // was never filled, so both are tested before text() is read.
    if (r < 0 || !m_lista->item(r, 0)) {
        ViewMessaggioTesto(QStringLiteral("Nessuna tabella di destinazione selezionata"), QString(), tmInformazione);
        return {};
    }
    return m_lista->item(r, 0)->text();
}

// Callers append the file name straight to the result ("cartella + t + .xml"), so it has to end
// with the separator. Empty means stop: a cancelled choice is silent, while a folder that does not
// exist is reported here.
QString TListEditDBGridForm::cartellaEsportazione()
{
    const QString scelta = InterfacciaFinestre().ScegliCartella(PrgConf.OldDirs.Dati, QStringLiteral("Selezione percorso di esportazione"));
    if (scelta.isEmpty())
        return {};
    const QString cartella = ConSeparatore(scelta);
    if (!QFileInfo(cartella).isDir()) {
        ViewMessaggio({QStringLiteral("Percorso non trovato"), cartella}, QString(), tmErrore);
        return {};
    }
    return cartella;
}

// Rereads one table in the console, then copies its count into the list. The match is by position:
// line r of the widget must show m_console.Righe()[r], so any sorting or filtering has to be
// applied to both.
void TListEditDBGridForm::aggiornaRigaTabella(const QString &Tabella)
{
    m_console.AggiornaRiga(Tabella);
    // Bounded by both sizes, as the widget may have fewer lines than the console. A negative
    // NumeroRecord leaves the cell as it was; otherwise setItem takes ownership of the new item
    // and deletes the old one.
    for (int r = 0; r < m_console.Righe().size() && r < m_lista->rowCount(); ++r)
        if (m_console.Righe()[r].Tabella == Tabella && m_console.Righe()[r].NumeroRecord >= 0)
            m_lista->setItem(r, 1, new QTableWidgetItem(QString::number(m_console.Righe()[r].NumeroRecord)));
}

// Exports either the whole table by name or only the rows picked in a chooser, which are first
// read into memory. Folder and table are settled before the question, so a cancelled choice ends
// the command without a file being written.
void TListEditDBGridForm::esportaXML()
{
    const QString cartella = cartellaEsportazione();
    if (cartella.isEmpty())
        return;
    const QString t = tabellaCorrente();
    if (t.isEmpty())
        return;
    const QString file = cartella + t + QStringLiteral(".xml");
    // Only the captions change; the answers keep the codes of the standard buttons. mrYes
    // therefore means all the records and mrNo the selected ones, and whatever else comes back,
    // such as Annulla, ends the command.
    const int modo = ViewQueryMessaggio(QStringLiteral("Seleziona la modalità di esportazione"), QString(), tmConferma,
                                        {tbSi, tbNo, tbAnnulla}, tbSi,
                                        {QStringLiteral("Tutti i records"), QStringLiteral("Seleziona i records"), QStringLiteral("Annulla")});
    if (modo != mrYes && modo != mrNo)
        return;
    const QStringList righe{QStringLiteral("Nome tabella: ") + t, QStringLiteral("Destinazione: ") + file};
    EseguiProtetto(QStringLiteral("ButtonExpXMLClick"), [&] {
        bool esito = false;
        if (modo == mrYes) {
            TAttesa attesa(QStringLiteral("Esportazione tabella in formato xml"), righe);
            esito = TabellaToXML(t, file, true);
        } else {
            TTabellaDati dati;
            if (!LeggiTabellaDati(QStringLiteral("select * from ") + t, dati))
                return;
            const std::unique_ptr<TTabellaDati> scelte = scegliRighe(QStringLiteral("Nome tabella: ") + t, dati);
            if (!scelte)
                return;
            // Created only after the chooser has closed, so the wait window is never up while the
            // user is picking rows.
            TAttesa attesa(QStringLiteral("Esportazione tabella in formato xml in corso..."), righe);
            esito = EsportaRigheInXML(t, *scelte, file);
        }
        if (esito)
            ReportCompletamento(QStringLiteral("Esportazione tabella in formato XML"), righe);
    });
}

// Asks for the table, the file and the mode, loads the file, then lets the user pick rows. The
// table is written only by ImportaRigheInTabella, so every return before that call leaves it as it
// was.
void TListEditDBGridForm::importaXML()
{
    const QString t = tabellaDestinazione();
    if (t.isEmpty())
        return;
    const QString file = InterfacciaFinestre().ScegliFile(QStringLiteral("Selezione file XML"), FiltroXML, PrgConf.OldDirs.Dati);
    if (file.isEmpty())
        return;
    const int risposta = ViewQueryMessaggioRighe(
        {QStringLiteral("Premendo \"Si\" i records già presenti nella tabella di destinazione verranno sostituiti dai records presenti in XML."),
         QString(), QStringLiteral("Premendo \"No\" tutti i records presenti in XML,"),
         QStringLiteral("verranno accodati alla tabella di destinazione."), QString(), QStringLiteral("Procedere con l'operazione?")},
        QString(), tmConferma, {tbSi, tbNo, tbAnnulla}, tbSi);
    if (risposta != mrYes && risposta != mrNo)
        return;
    EseguiProtetto(QStringLiteral("ImportaXML"), [&] {
        // Declared outside the inner block because the rows must outlive the wait window, which
        // closes at the end of that block, before the chooser opens.
        TTabellaDati dati;
        {
            TAttesa attesa(QStringLiteral("Importazione tabella in formato xml"),
                           {QStringLiteral("Nome file xml: ") + file, QStringLiteral("Caricamento file xml in corso...")});
            if (!LeggiFileXMLInTabellaDati(file, dati))
                return;
        }
        const std::unique_ptr<TTabellaDati> scelte = scegliRighe(QStringLiteral("Nome tabella: ") + file, dati);
        if (!scelte)
            return;
        m_stato->setText(QStringLiteral("Importazione in corso..."));
        // The answer picks the mode: mrYes gives Sostituisci, mrNo gives Accoda. Cancelling has
        // already returned, so no third value gets here.
        const TEsitoImportazione esito =
            ImportaRigheInTabella(t, *scelte, risposta == mrYes ? TModoImportazione::Sostituisci : TModoImportazione::Accoda,
                                  QStringLiteral("ImportaXML"), file, avanzamento());
        // The controls are reset and the count reread before Riuscita is tested, so an import that
        // did not succeed also leaves the window ready and shows the table's present count.
        m_interrompi->setEnabled(false);
        m_progresso->clear();
        m_stato->setText(m_console.Totale());
        aggiornaRigaTabella(t);
        if (!esito.Riuscita)
            return;
        QStringList righe{QStringLiteral("Nome tabella: ") + t, QStringLiteral("Nome file xml: ") + file,
                          QStringLiteral("Record importati: ") + QString::number(esito.Importati)};
        if (esito.Scartati > 0)
            righe << QStringLiteral("Record non importati: ") + QString::number(esito.Scartati);
        ReportCompletamento(QStringLiteral("Importazione tabella in formato xml"), righe);
    });
}

void TListEditDBGridForm::visualizzaStruttura()
{
    const QString t = tabellaCorrente();
    if (!t.isEmpty())
        ViewMsgMemoForm(ListaStrutturaTabella(t), QStringLiteral("Struttura tabella"), true);
}

// Builds the path as esportaXML does, folder plus table plus ".xml", so the structure and the data
// of one table sent to the same folder share one file name.
void TListEditDBGridForm::esportaStrutturaXML()
{
    const QString cartella = cartellaEsportazione();
    if (cartella.isEmpty())
        return;
    const QString t = tabellaCorrente();
    if (t.isEmpty())
        return;
    const QString file = cartella + t + QStringLiteral(".xml");
    const QStringList righe{QStringLiteral("Nome tabella: ") + t, QStringLiteral("Destinazione: ") + file};
    bool esito = false;
    {
        // The block ends the wait window before the completion report is shown.
        TAttesa attesa(QStringLiteral("Esportazione struttura tabella in formato xml in corso..."), righe);
        esito = EsportaStrutturaTabellaXML(t, file);
    }
    if (esito)
        ReportCompletamento(QStringLiteral("Esportazione struttura tabella in formato XML"), righe);
}

// The user picks a key1 from tbl_file_res and res receives it; cancelling or an empty key ends the
// command before anything is created.
void TListEditDBGridForm::creaTabellaDaFileRes()
{
    QVariant res;
    if (!ViewDBGridFormBySQLLarghezzeAuto(QStringLiteral("select key1 from tbl_file_res order by key1"), {}, {},
                                          QStringLiteral("Selezione file res"), QString(), QString(), -1, QStringLiteral("key1"), res) ||
        res.toString().isEmpty())
        return;
    EseguiProtetto(QStringLiteral("CreaTabellaDaFileRes"), [&] {
        // Filled by CreaTabellaDaRes: the report shows the name that call gives back, not the key
        // that was chosen.
        QString nome;
        if (CreaTabellaDaRes(res.toString(), nome))
            ReportCompletamento(QStringLiteral("Crea tabella da file res"), {QStringLiteral("Nome tabella: ") + nome});
    });
}

// Loads the file into memory and shows it in a grid; the focused table plays no part, so none has
// to be selected.
void TListEditDBGridForm::visualizzaDBF()
{
    const QString file = InterfacciaFinestre().ScegliFile(QStringLiteral("Selezione file DBF"), FiltroDBF, PrgConf.OldDirs.Dati);
    if (file.isEmpty())
        return;
    TTabellaDati dati;
    if (LeggiFileDBFInTabellaDati(file, dati))
        ViewDBGridForm(dati, {}, {}, {}, QFileInfo(file).fileName(), QString(), QString(), -1);
}

// Works like importaXML but with the mode fixed to Mantieni, so there is no question about
// replacing. The first message only informs; the real confirmation comes after the rows are
// chosen.
void TListEditDBGridForm::importaDBF()
{
    const QString t = tabellaDestinazione();
    if (t.isEmpty())
        return;
    ViewMessaggioTesto(QStringLiteral("I records già presenti nella tabella di destinazione non verranno sostituiti"), QString(),
                       tmInformazione);
    const QString file = InterfacciaFinestre().ScegliFile(QStringLiteral("Selezione file DBF"), FiltroDBF, PrgConf.OldDirs.Dati);
    if (file.isEmpty())
        return;
    // Clears what an earlier transfer left on the status and progress labels.
    m_stato->clear();
    m_progresso->clear();
    EseguiProtetto(QStringLiteral("ImportaDBF"), [&] {
        TTabellaDati dati;
        if (!LeggiFileDBFInTabellaDati(file, dati))
            return;
        const std::unique_ptr<TTabellaDati> scelte = scegliRighe(QStringLiteral("Nome tabella: ") + file, dati);
        if (!scelte)
            return;
        // Only an explicit yes goes on to the write; any other answer leaves the table untouched.
        if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: i codici selezionati dalla tabella ") + file,
                                        QStringLiteral("verranno importati nella tabella ") + t, QStringLiteral("Procedere con l'operazione?")},
                                       QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
            return;
        m_stato->setText(QStringLiteral("Importazione tabella da: ") + file + QStringLiteral(" a ") + t);
        const TEsitoImportazione esito =
            ImportaRigheInTabella(t, *scelte, TModoImportazione::Mantieni, QStringLiteral("ImportaDBF"), file, avanzamento());
        // Same reset as in importaXML, done whatever the outcome. Only a successful run then
        // reports, and the count of rows already present is shown even when it is zero.
        m_interrompi->setEnabled(false);
        m_progresso->clear();
        m_stato->setText(m_console.Totale());
        aggiornaRigaTabella(t);
        if (esito.Riuscita)
            ViewMessaggio({QStringLiteral("Operazione di importazione completata"),
                           QStringLiteral("Record importati: ") + QString::number(esito.Importati),
                           QStringLiteral("Record già presenti e non importati: ") + QString::number(esito.Presenti)},
                          QString(), tmInformazione);
    });
}
