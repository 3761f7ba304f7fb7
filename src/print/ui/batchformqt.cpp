/*
 * Shows a batch form as a Qt dialog: a ribbon of commands, two limit fields, a tick grid and a
 * status bar. The window holds widgets and a few flags, while the rows, limits, selection,
 * progress and outcome are read from the form object. Ribbon buttons, list buttons and F8 meet in
 * one command handler, which calls the form and then refreshes; edits and ticks are passed to the
 * form by signal handlers. The form refreshes the window itself through a callback set in the
 * constructor. Opening work starts after the first show, and its outcome can close the dialog at
 * once.
 */
#include "print/ui/batchformqt.h"

#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Builds the field and list button for one limit and hands the field back through edit, so m_da
// and m_a are valid only after their call. The button sends the same command as F8 in that field.
// With form as the connection's context, the link ends when the window is destroyed.
QWidget *limite(QLineEdit *&edit, int comando, TBatchFormQt *form)
{
    auto *contenitore = new QWidget;
    auto *riga = new QHBoxLayout(contenitore);
    riga->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit;
    edit->setFixedWidth(170);
    auto *lista = new QToolButton;
    lista->setText(QStringLiteral("Anagrafica"));
    lista->setToolTip(QStringLiteral("F8 - Lista"));
    QObject::connect(lista, &QToolButton::clicked, form, [form, comando] { form->Comando(comando); });
    riga->addWidget(edit);
    riga->addWidget(lista);
    return contenitore;
}
} // namespace

// Keeps a reference to Form, which must therefore outlive the window.
TBatchFormQt::TBatchFormQt(TBatchForm &Form, QWidget *parent) : QDialog(parent), m_form(Form)
{
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(m_form.Parametri().Titolo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_ribbon = new TRibbon;
    layout->addWidget(m_ribbon);
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Elaborazione"), true, m_ribbon);
    TRibbonGruppo *selezione = AggiungiGruppoRibbon(tab, QStringLiteral("Selezione"), true);
    AggiungiBottoneBar(selezione, QStringLiteral("Seleziona tutti"), cmSelezionaTutti, -1, true, false, false);
    AggiungiBottoneBar(selezione, QStringLiteral("Deseleziona tutti"), cmDeselezionaTutti, -1, true, false, false);
    TRibbonGruppo *limiti = AggiungiGruppoRibbon(tab, QStringLiteral("Imposta limiti"), true);
    limiti->AggiungiControllo(QStringLiteral("Da:"), limite(m_da, cmListaDa, this));
    limiti->AggiungiControllo(QStringLiteral("A:"), limite(m_a, cmListaA, this));
    AggiungiBottoneBar(limiti, QStringLiteral("Reimposta limiti"), cmReimposta, -1, true, false, false);
    TRibbonGruppo *esporta = AggiungiGruppoRibbon(tab, QStringLiteral("Esporta"), true);
    AggiungiBottoneBar(esporta, QStringLiteral("Excel"), cmExcel, -1, true, false, false);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, QStringLiteral("Elabora"), cmElabora, -1, true, false, false);
    TRibbonGruppo *opzioni = AggiungiGruppoRibbon(tab, QStringLiteral("Opzioni"), m_form.BarraOpzioniVisibile());
    opzioni->setVisible(m_form.BarraOpzioniVisibile());
    m_opzione = new QCheckBox(m_form.Parametri().TestoOpzione);
    m_archiviazione = new QCheckBox(QStringLiteral("Archiviazione documentale"));
    m_entratel = new QCheckBox(QStringLiteral("Stampa protocollo Entratel"));
    m_definitiva = new QCheckBox(QStringLiteral("Definitiva"));
    for (QCheckBox *box : {m_opzione, m_archiviazione, m_entratel, m_definitiva})
        opzioni->AggiungiControllo(QString(), box);
    // Visibility is set once the boxes are in the group, because setVisible(true) on a widget
    // without a parent would open it as a window of its own.
    m_opzione->setVisible(m_form.OpzioneVisibile);
    m_archiviazione->setVisible(m_form.ArchiviazioneVisibile);
    m_entratel->setVisible(m_form.EntratelVisibile);
    m_definitiva->setVisible(m_form.DefinitivaVisibile);
    // These states are set before the toggled handlers are connected below, so filling the boxes
    // does not write back to the form; showEvent does that for two of them.
    m_opzione->setChecked(m_form.Opzione);
    m_entratel->setChecked(m_form.StampaProtocollo());
    m_definitiva->setChecked(m_form.Definitiva());

    const QRegularExpression filtro(m_form.FiltroLimiti());
    // With a validator in place, QLineEdit emits editingFinished only for acceptable text, so a
    // limit that does not match the filter is not handed to the form.
    m_da->setValidator(new QRegularExpressionValidator(filtro, m_da));
    m_a->setValidator(new QRegularExpressionValidator(filtro, m_a));
    m_da->installEventFilter(this);
    m_a->installEventFilter(this);

    m_griglia = new QTableWidget;
    m_griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_griglia->verticalHeader()->hide();
    m_griglia->installEventFilter(this);
    layout->addWidget(m_griglia, 1);

    auto *barra = new QStatusBar;
    m_codice = new QLabel;
    m_progresso = new QProgressBar;
    m_conteggio = new QLabel;
    barra->addWidget(m_codice, 1);
    barra->addWidget(m_progresso);
    barra->addPermanentWidget(m_conteggio);
    layout->addWidget(barra);
    resize(LarghezzaFinestraConRibbon(*m_ribbon, 1000), 600);

    connect(m_ribbon, &TRibbon::Comando, this, &TBatchFormQt::Comando);
    connect(m_opzione, &QCheckBox::toggled, this, [this](bool v) { m_form.Opzione = v; });
    connect(m_archiviazione, &QCheckBox::toggled, this, [this](bool v) { m_form.Archiviazione = v; });
    connect(m_entratel, &QCheckBox::toggled, this, [this](bool v) { m_form.ImpostaStampaProtocollo(v); });
    connect(m_definitiva, &QCheckBox::toggled, this, [this](bool v) { m_form.ImpostaDefinitiva(v); });
    // textEdited fires for the user's typing but not for setText, so the limits written by
    // aggiorna() do not count as changes.
    connect(m_da, &QLineEdit::textEdited, this, [this] { m_daCambiato = true; });
    connect(m_a, &QLineEdit::textEdited, this, [this] { m_aCambiato = true; });
    connect(m_da, &QLineEdit::editingFinished, this, [this] {
        // Leaving a field that was not typed in does nothing. The flag is cleared before
        // LimiteCambiato() runs, so a second editingFinished raised meanwhile, for example by a
        // loss of focus, does not report the same change twice.
        if (!std::exchange(m_daCambiato, false))
            return;
        m_form.Da = m_da->text();
        m_form.LimiteCambiato();
    });
    connect(m_a, &QLineEdit::editingFinished, this, [this] {
        if (!std::exchange(m_aCambiato, false))
            return;
        m_form.A = m_a->text();
        m_form.LimiteCambiato();
    });
    connect(m_griglia, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Filling the grid and setting ticks also emit itemChanged; the flag keeps those from
        // being taken for clicks and from calling aggiorna() again from within itself.
        if (m_inAggiornamento || item->column() != 0)
            return;
        m_form.ImpostaSelezione(item->row(), item->checkState() == Qt::Checked);
        // The refresh sets the ticks from what the form now holds, so a selection the form did not
        // take over goes back to its former state.
        aggiorna();
    });
    // The callback captures this window, so the form must not call it once the window is gone.
    m_form.Aggiorna = [this] { aggiorna(); };
    AdattaFormAMainForm(this, true, true);
}

void TBatchFormQt::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A dialog can receive more than one show event, and the opening must run once.
    if (m_aperta)
        return;
    m_aperta = true;
    resize(LarghezzaFinestraConRibbon(*m_ribbon, width()), height());
    // The settings follow the boxes from the moment the window shows.
    m_form.ImpostaStampaProtocollo(m_entratel->isChecked());
    m_form.ImpostaDefinitiva(m_definitiva->isChecked());
    // The zero timer lets show finish first, so Apertura() runs from the event loop. It may
    // already settle Esito, in which case the dialog closes without a command from the user.
    QTimer::singleShot(0, this, [this] {
        m_form.Apertura();
        aggiorna();
        if (m_form.Esito == TEsitoBatch::Ok)
            accept();
        else if (m_form.Esito == TEsitoBatch::Annullata)
            reject();
    });
}

// Return, Enter and Down go from the first limit to the second and then to the grid; Up goes from
// the second to the first, and from the first to the grid. Returning true consumes the key, so
// Return does not reach the dialog and press a default button. The move of focus is what makes the
// field emit editingFinished and hand over its limit. Other keys return false and reach the field
// as usual.
bool TBatchFormQt::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    const int tasto = static_cast<QKeyEvent *>(evento)->key();
    const bool avanti = tasto == Qt::Key_Return || tasto == Qt::Key_Enter || tasto == Qt::Key_Down;
    if (oggetto == m_da) {
        if (tasto == Qt::Key_F8)
            Comando(cmListaDa);
        else if (avanti)
            m_a->setFocus();
        else if (tasto == Qt::Key_Up)
            m_griglia->setFocus();
        else
            return false;
        return true;
    }
    if (oggetto == m_a) {
        if (tasto == Qt::Key_F8)
            Comando(cmListaA);
        else if (avanti)
            m_griglia->setFocus();
        else if (tasto == Qt::Key_Up)
            m_da->setFocus();
        else
            return false;
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TBatchFormQt::Comando(int id)
{
    switch (id) {
    case cmSelezionaTutti: m_form.SelDeselTutti(true); break;
    case cmDeselezionaTutti: m_form.SelDeselTutti(false); break;
    case cmReimposta: m_form.ReimpostaLimiti(); break;
    case cmListaDa: m_form.ListaDa(); break;
    case cmListaA: m_form.ListaA(); break;
    case cmExcel: esporta(); break;
    case cmElabora:
        m_form.Elabora();
        // A cancelled outcome closes the window only when no run is in progress; until then it
        // stays open and is refreshed below.
        if (m_form.Esito == TEsitoBatch::Ok)
            accept();
        else if (m_form.Esito == TEsitoBatch::Annullata && !m_form.InEsecuzione())
            reject();
        break;
    default: break;
    }
    aggiorna();
}

void TBatchFormQt::esporta()
{
    bool espandi = false, tutto = true;
    if (!ViewGridExportForm(espandi, tutto))
        return;
    QList<int> righe;
    // The form turns the choice into row numbers and may refuse; the grid's selection is then left
    // as it was.
    if (!m_form.RigheDaEsportare(tutto, righe))
        return;
    m_griglia->clearSelection();
    for (int r : righe)
        m_griglia->selectRow(r);
    EsprtaInXLS(m_griglia, m_form.Parametri().NomeTabella, tutto);
}

namespace {
// The words of a caption on lines of at most Caratteri characters (a longer word on a line of its own).
QString aCapo(const QString &Caption, int Caratteri)
{
    QStringList righe;
    for (const QString &parola : Caption.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 counts the joining space. With Caratteri 10, "Data di nascita" gives "Data di" (4
        // + 1 + 2 = 7), then "nascita" on a new line, since 7 + 1 + 7 = 15 is too long.
        if (!righe.isEmpty() && righe.last().size() + 1 + parola.size() <= Caratteri)
            righe.last() += u' ' + parola;
        else
            righe << parola;
    }
    return righe.join(u'\n');
}
} // namespace

// Rebuilds cells, headings and widths from the form's table. Call it with m_inAggiornamento set,
// as aggiorna() does, because each setItem emits itemChanged. Table column c sits in grid column c
// + 1, after the tick column.
void TBatchFormQt::caricaGriglia()
{
    const TTabellaDati &t = m_form.Tabella;
    m_griglia->clear();
    m_griglia->setColumnCount(int(m_form.Colonne.size()) + 1);
    m_griglia->setRowCount(t.NumeroRighe());
    QStringList titoli{QStringLiteral("Selezione")};
    const int m = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    m_griglia->setColumnWidth(0, 100);
    for (int c = 0; c < m_form.Colonne.size(); ++c) {
        const TColonnaBatch &colonna = m_form.Colonne[c];
        const QString titolo = aCapo(colonna.Caption, std::max(CaratteriTitolo, colonna.Caratteri));
        titoli << titolo;
        // a fixed width still shows every line of the heading whole
        int righeTitolo = 0;
        for (const QString &riga : titolo.split(u'\n'))
            righeTitolo = std::max(righeTitolo, m_griglia->horizontalHeader()->fontMetrics().horizontalAdvance(riga) + 16);
        // A nonzero Pixel is taken as it is; otherwise the width is estimated and capped at 400.
        // With an M 8 pixels wide, 10 characters give 130, while 60 would give 530 and become 400.
        // The longest heading line plus 16 can still widen either result.
        const int larghezza = colonna.Pixel ? colonna.Pixel : std::min(400, colonna.Caratteri * m + 50);
        m_griglia->setColumnWidth(c + 1, std::max(larghezza, righeTitolo));
        for (int r = 0; r < t.NumeroRighe(); ++r)
            m_griglia->setItem(r, c + 1, new QTableWidgetItem(t.Testo(r, colonna.Campo)));
    }
    for (int r = 0; r < t.NumeroRighe(); ++r) {
        auto *tick = new QTableWidgetItem;
        // The tick gets no check state here; aggiorna() sets it right after the load.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        m_griglia->setItem(r, 0, tick);
    }
    m_griglia->setHorizontalHeaderLabels(titoli);
    m_righeCaricate = t.NumeroRighe();
}

// Brings the whole window in line with the form; it can be called at any moment, also during a
// run.
void TBatchFormQt::aggiorna()
{
    m_inAggiornamento = true;
    // Cells are reloaded only when the number of rows or columns differs from what is shown;
    // ticks, limits and counters are refreshed on every call.
    if (m_righeCaricate != m_form.Tabella.NumeroRighe() || m_griglia->columnCount() != m_form.Colonne.size() + 1)
        caricaGriglia();
    for (int r = 0; r < m_form.Tabella.NumeroRighe(); ++r)
        if (QTableWidgetItem *tick = m_griglia->item(r, 0))
            tick->setCheckState(m_form.Selezionata(r) ? Qt::Checked : Qt::Unchecked);
    if (m_form.RigaFocus >= 0 && m_form.RigaFocus < m_griglia->rowCount())
        m_griglia->setCurrentCell(m_form.RigaFocus, 0);
    // A field with the focus keeps its text, so a refresh does not overwrite what the user is
    // typing.
    if (!m_da->hasFocus())
        m_da->setText(m_form.Da);
    if (!m_a->hasFocus())
        m_a->setText(m_form.A);
    if (TBarItem *elabora = TrovaBarItem(m_ribbon, cmElabora))
        elabora->setText(m_form.CaptionElabora());
    for (TRibbonGruppo *g : m_ribbon->Tabs().value(0)->Gruppi())
        if (g->Caption() != QLatin1String("Azioni") || !m_form.BarreAbilitate())
            g->setEnabled(m_form.BarreAbilitate());
    m_codice->setText(m_form.TestoCodice);
    // At least 1, because a range of 0 to 0 turns QProgressBar into a busy indicator. The maximum
    // goes first, since setValue ignores a value beyond the current range.
    m_progresso->setMaximum(std::max(1, m_form.Massimo));
    m_progresso->setValue(m_form.Progresso);
    m_conteggio->setText(QStringLiteral("Selezionati: %1 di %2").arg(m_form.Selezionati()).arg(m_form.Tabella.NumeroRighe()));
    m_inAggiornamento = false;
    // repaint() draws at once instead of waiting for the event loop, so progress shows even while
    // the caller keeps the loop busy.
    if (isVisible())
        repaint();
}
