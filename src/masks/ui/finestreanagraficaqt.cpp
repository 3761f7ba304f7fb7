/*
 * Builds the Qt dialogs for the registry card, a new tax code, the field information of a mask and
 * the help text of a field. Each dialog fills its controls from an object or texts received by
 * reference and passes the user's choice back to them, so these must outlive the dialog.
 * InstallaFinestreAnagrafica wraps each dialog in a function that runs it modally and answers
 * whether it was accepted, and registers the four together.
 */
#include "masks/ui/finestreanagraficaqt.h"

#include "masks/core/finestra/maskform.h"
#include "masks/ui/maskctrls.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/dialoghi/creacodfiscform.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace {

QString titoloProgramma(const QString &Testo)
{
    // Without a program title the text stands alone, which avoids a leading " - ".
    return PrgConf.AppInfo.Titolo.isEmpty() ? Testo : PrgConf.AppInfo.Titolo + QStringLiteral(" - ") + Testo;
}

} // namespace

TFormViewAnagrafica::TFormViewAnagrafica(TViewAnagrafica &Scheda, QWidget *Parent) : QDialog(Parent), m_scheda(Scheda)
{
    setObjectName(QStringLiteral("FormViewAnagrafica"));
    setWindowTitle(titoloProgramma(QStringLiteral("Scheda anagrafica")));
    auto *layout = new QVBoxLayout(this);
    auto *gruppi = new QHBoxLayout;
    auto *sinistra = new QVBoxLayout, *destra = new QVBoxLayout;
    gruppi->addLayout(sinistra);
    gruppi->addLayout(destra);
    layout->addLayout(gruppi);
    // Group 0 fills the left column and the remaining groups stack in the right one.
    for (int g = 0; g < TViewAnagrafica::NumeroGruppi; ++g) {
        const TGruppoViewAnagrafica &dati = m_scheda.Gruppi[size_t(g)];
        auto *box = new QGroupBox(dati.Titolo);
        box->setObjectName(QStringLiteral("Gruppo%1").arg(g));
        auto *form = new QFormLayout(box);
        for (int i = 0; i < dati.Etichette.size(); ++i) {
            // The labels decide the number of rows: a label without a matching value gets an empty
            // box, and surplus values are not shown.
            auto *edit = new QLineEdit(dati.Valori.value(i));
            edit->setReadOnly(true);
            edit->setMinimumWidth(260);
            form->addRow(dati.Etichette[i], edit);
        }
        box->setVisible(dati.Visibile);
        (g == 0 ? sinistra : destra)->addWidget(box);
    }
    // The stretches keep the boxes at the top when the two columns differ in height.
    sinistra->addStretch();
    destra->addStretch();
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch();
    auto *modifica = new QPushButton(QStringLiteral("Modifica"));
    modifica->setVisible(m_scheda.MostraModifica);
    auto *esci = new QPushButton(QStringLiteral("Esci"));
    bottoni->addWidget(modifica);
    bottoni->addWidget(esci);
    layout->addLayout(bottoni);
    connect(modifica, &QPushButton::clicked, this, [this] {
        // Modifica runs while the dialog is still open. An accepted result therefore means that
        // editing was requested, and Esci gives a rejected one.
        m_scheda.Modifica();
        accept();
    });
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
}

TNuovoCodiceForm::TNuovoCodiceForm(TNuovoCodice &Nuovo, QWidget *Parent) : QDialog(Parent), m_nuovo(Nuovo)
{
    setObjectName(QStringLiteral("NuovoCodiceForm"));
    setWindowTitle(titoloProgramma(QStringLiteral("Inserimento nuovo codice fiscale")));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_edit = new QLineEdit(m_nuovo.Testo);
    m_edit->setMaxLength(20);
    // Lower case is admitted because the handler below raises it. The empty text passes too, so
    // the check of the code is left to Conferma.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9#]*")), m_edit));
    // textEdited is emitted for the user's typing only, so the setText inside does not call this
    // handler again.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText sends the cursor to the end. Typing x after AB in "ABCD" leaves the cursor at 3,
        // and it is put back there.
        const int pos = m_edit->cursorPosition();
        m_edit->setText(t.toUpper());
        m_edit->setCursorPosition(pos);
    });
    form->addRow(QStringLiteral("Codice fiscale:"), m_edit);
    layout->addLayout(form);
    auto *bottoni = new QHBoxLayout;
    auto *crea = new QPushButton(QStringLiteral("Crea C.F."));
    auto *conferma = new QPushButton(QStringLiteral("Conferma"));
    auto *annulla = new QPushButton(QStringLiteral("Annulla"));
    conferma->setDefault(true);
    bottoni->addWidget(crea);
    bottoni->addStretch();
    bottoni->addWidget(conferma);
    bottoni->addWidget(annulla);
    layout->addLayout(bottoni);
    connect(crea, &QPushButton::clicked, this, [this] {
        // The builder works on a copy, so cancelling it leaves the data of m_nuovo as they were.
        TInfoCodiceFiscale info = m_nuovo.FInfoCodiceFiscale;
        // Without a database object the builder receives an invalid connection instead of a null
        // pointer being followed.
        if (CreaCodFiscForm(info, UniDB ? UniDB->Connessione() : QSqlDatabase())) {
            m_nuovo.CodiceCreato(info);
            // The text is read back from m_nuovo after CodiceCreato; otherwise the box would still
            // show the old code.
            m_edit->setText(m_nuovo.Testo);
        }
        m_edit->setFocus();
    });
    connect(conferma, &QPushButton::clicked, this, [this] {
        // Conferma judges Testo, so the box is copied there first. When it answers false, the
        // dialog stays open for a correction.
        m_nuovo.Testo = m_edit->text();
        if (m_nuovo.Conferma())
            accept();
    });
    // Testo is not restored here, so after a refused Conferma a caller must go by the dialog's
    // result, not by the text.
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TNuovoCodiceForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_edit->setFocus();
    raise();
    activateWindow();
}

TInfoMaskForm::TInfoMaskForm(TInfoMaschera &Info, QWidget *Parent) : QDialog(Parent), m_info(Info)
{
    setObjectName(QStringLiteral("InfoMaskForm"));
    setWindowTitle(titoloProgramma(QStringLiteral("Informazioni MaskForm")));
    auto *layout = new QVBoxLayout(this);
    for (const QString &riga : m_info.Intestazione)
        layout->addWidget(new QLabel(riga));
    m_lista = new QTreeWidget;
    m_lista->setRootIsDecorated(false);
    m_lista->setHeaderLabels({QStringLiteral("Posizione"), QStringLiteral("IdMask"), QStringLiteral("Tipo"), QStringLiteral("Lunghezza"),
                              QStringLiteral("Nome"), QStringLiteral("Descrizione tipo input"), QStringLiteral("Tipo campo SQL"),
                              QStringLiteral("Stato")});
    // The rows are added in the order of Righe, so an item's index is also its row number for
    // Scegli and focalizza. Sorting the list would break that match.
    for (const TRigaInfoMaschera &r : m_info.Righe)
        m_lista->addTopLevelItem(new QTreeWidgetItem(
            QStringList{QString::number(r.Posizione), QString::number(r.IdMask), r.Tipo, QString::number(r.Lunghezza), r.Nome,
                        r.DescrizioneTipoInput, r.TipoCampoSQL, r.Stato}));
    m_lista->header()->resizeSections(QHeaderView::ResizeToContents);
    layout->addWidget(m_lista, 1);
    m_memo = new QPlainTextEdit;
    m_memo->setReadOnly(true);
    m_memo->setMaximumHeight(150);
    layout->addWidget(m_memo);
    // With no current item, row -1 is passed on: the marked border is restored and no new one is
    // set.
    connect(m_lista, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { focalizza(item ? m_lista->indexOfTopLevelItem(item) : -1); });
    connect(m_lista, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // The choice is recorded before the dialog closes, so it is ready when the caller sees the
        // accepted result.
        m_info.Scegli(m_lista->indexOfTopLevelItem(item));
        accept();
    });
    resize(900, 600);
    // once shown: the row of the mask's current field
    QTimer::singleShot(0, this, [this] {
        // An initial row outside the list gives a null item, and nothing is selected.
        if (QTreeWidgetItem *item = m_lista->topLevelItem(m_info.RigaIniziale))
            m_lista->setCurrentItem(item);
    });
}

TInfoMaskForm::~TInfoMaskForm()
{
    // The red border is on a control of the mask, not of this dialog, and would remain there after
    // closing.
    ripristinaBordo();
}

void TInfoMaskForm::ripristinaBordo()
{
    if (m_controllo && m_widget)
        m_controllo->ImpostaBordo(OldBorderColor);
    // Cleared so that a second call, such as the destructor's after a change of row, does nothing.
    m_controllo = nullptr;
}

void TInfoMaskForm::focalizza(int Riga)
{
    // Must come first: only one old colour is remembered. Picking the same field again without
    // restoring it would save red as its original border.
    ripristinaBordo();
    m_memo->setPlainText(m_info.Dettagli(Riga).join(u'\n'));
    // List row n stands for field n of the mask. A row outside the fields, -1 included, marks
    // nothing.
    const TMaskObj *campo = Riga >= 0 && Riga < m_info.Form.Maschera().NumeroCampi() ? m_info.Form.Maschera().Campo(Riga) : nullptr;
    // The result is null when the field has no control yet or its view is of another kind; the
    // details are shown all the same.
    m_controllo = campo ? dynamic_cast<TControlloCampo *>(campo->Vista()) : nullptr;
    if (!m_controllo)
        return;
    m_widget = m_controllo->Widget();
    // The colour is saved before the red is applied, for ripristinaBordo to put back.
    OldBorderColor = m_controllo->Bordo();
    m_controllo->ImpostaBordo(QColor(255, 0, 0));
}

TCreaHelpForm::TCreaHelpForm(QString &Titolo, QString &Testo, QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("CreaHelpForm"));
    setWindowTitle(titoloProgramma(QStringLiteral("Crea help campo")));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_titolo = new QLineEdit(Titolo);
    m_testo = new QPlainTextEdit(Testo);
    form->addRow(QStringLiteral("Titolo:"), m_titolo);
    form->addRow(QStringLiteral("Testo:"), m_testo);
    layout->addLayout(form);
    auto *azioni = new QGroupBox(QStringLiteral("Azioni"));
    auto *bottoni = new QHBoxLayout(azioni);
    auto *salva = new QPushButton(QStringLiteral("Salva"));
    auto *esci = new QPushButton(QStringLiteral("Esci"));
    bottoni->addWidget(salva);
    bottoni->addWidget(esci);
    // Index 0 places the buttons above the form, although they are created after it.
    layout->insertWidget(0, azioni);
    // The caller's two strings are captured by reference and written only here, so Esci leaves
    // them unchanged.
    connect(salva, &QPushButton::clicked, this, [this, &Titolo, &Testo] {
        Titolo = m_titolo->text();
        Testo = m_testo->toPlainText();
        accept();
    });
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
    resize(500, 350);
}

void InstallaFinestreAnagrafica()
{
    TFinestreAnagrafica f;
    f.SchedaAnagrafica = [](TViewAnagrafica &Scheda) {
        TFormViewAnagrafica form(Scheda);
        // The result is taken before the pending events run, and the form still exists while they
        // do because it is destroyed on return.
        const bool ok = form.exec() == QDialog::Accepted;
        // messages posted while it was shown (the request to edit the card)
        QCoreApplication::processEvents();
        return ok;
    };
    f.NuovoCodice = [](TNuovoCodice &Nuovo) {
        TNuovoCodiceForm form(Nuovo);
        return form.exec() == QDialog::Accepted;
    };
    f.InfoMaschera = [](TInfoMaschera &Info) {
        TInfoMaskForm form(Info);
        return form.exec() == QDialog::Accepted;
    };
    f.CreaHelp = [](QString &Titolo, QString &Testo) {
        TCreaHelpForm form(Titolo, Testo);
        return form.exec() == QDialog::Accepted;
    };
    ImpostaFinestreAnagrafica(std::move(f));
}
