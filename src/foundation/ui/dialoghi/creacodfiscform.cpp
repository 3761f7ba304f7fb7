/*
 * Dialog that builds an Italian tax code (codice fiscale) from surname, name, sex, birth date and
 * municipality of birth. Each change of a field runs the same recalculation: the chosen row fills
 * the read-only municipality fields, then the code is computed from them and Salva is enabled or
 * the reasons against it are shown. A change of date also disables the municipalities not in force
 * on that day. CreaCodFiscForm loads the list, runs the dialog and copies the data out only after
 * it was accepted.
 */
#include "foundation/ui/dialoghi/creacodfiscform.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/ui/principale/editmaiuscolo.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Columns of the municipality list.
enum { colCodice, colProvincia, colComune, colCap, colonne };

// Without focus the field is skipped by Tab and by the Enter key handling, so the keyboard moves
// only through fields that can be filled in.
QLineEdit *editSolaLettura(QWidget *parent, const char *nome)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(nome));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

// Every widget gets a parent or enters a layout of the dialog, so Qt frees them with it. The
// signals are connected after the widgets are filled, so building them starts no recalculation.
TCreaCodFiscForm::TCreaCodFiscForm(const QList<TComuneCF> &Comuni, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Crea codice fiscale"));
    setObjectName(QStringLiteral("CreaCodFiscForm"));

    EditCognome = new QLineEdit(this);
    EditCognome->setObjectName(QStringLiteral("EditCognome"));
    ImpostaMaiuscolo(EditCognome);
    EditNome = new QLineEdit(this);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    ImpostaMaiuscolo(EditNome);
    RadioButtonM = new QRadioButton(QStringLiteral("M"), this);
    RadioButtonM->setObjectName(QStringLiteral("RadioButtonM"));
    RadioButtonF = new QRadioButton(QStringLiteral("F"), this);
    RadioButtonF->setObjectName(QStringLiteral("RadioButtonF"));
    EditDataNascita = new QLineEdit(this);
    EditDataNascita->setObjectName(QStringLiteral("EditDataNascita"));
    // Ten characters fit a full date such as 31/12/1980. The validator only limits the characters
    // to digits and slashes; whether they form a date is decided when the text is read.
    EditDataNascita->setMaxLength(10);
    EditDataNascita->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    EditDataNascita->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), EditDataNascita));

    // The model rows keep the order of Comuni, and the combo box uses the model directly, so its
    // current index is also the row to read in m_comuni.
    m_comuni = new QStandardItemModel(0, colonne, this);
    m_comuni->setHorizontalHeaderLabels({QStringLiteral("Cod.Cat."), QStringLiteral("Prov."),
                                         QStringLiteral("Descrizione"), QStringLiteral("CAP")});
    for (const TComuneCF &c : Comuni) {
        QList<QStandardItem *> riga{new QStandardItem(c.Codice), new QStandardItem(c.Provincia),
                                    new QStandardItem(c.Comune), new QStandardItem(c.Cap)};
        for (QStandardItem *cella : riga)
            cella->setEditable(false);
        m_comuni->appendRow(riga);
    }
    EditComuneNascita = new QComboBox(this);
    EditComuneNascita->setObjectName(QStringLiteral("EditComuneNascita"));
    auto *vista = new QTableView(EditComuneNascita);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->verticalHeader()->hide();
    vista->horizontalHeader()->setStretchLastSection(true);
    vista->setMinimumWidth(480);
    EditComuneNascita->setModel(m_comuni);
    EditComuneNascita->setView(vista);
    // The closed box shows the name of the municipality, and currentText, which Info reads,
    // returns that same column.
    EditComuneNascita->setModelColumn(colComune);
    // The columns can be sized only now, because the view gets its model when the combo box takes
    // it.
    vista->resizeColumnToContents(colCodice);
    vista->resizeColumnToContents(colProvincia);
    vista->setColumnWidth(colComune, 280);
    // Setting a model on an empty combo box selects a row by itself; -1 leaves the choice open
    // until the user makes one.
    EditComuneNascita->setCurrentIndex(-1);

    EditCodCat = editSolaLettura(this, "EditCodCat");
    EditProv = editSolaLettura(this, "EditProv");
    EditCap = editSolaLettura(this, "EditCap");
    EditCodFiscResult = editSolaLettura(this, "EditCodFiscResult");
    QFont fontCodice = EditCodFiscResult->font();
    fontCodice.setBold(true);
    EditCodFiscResult->setFont(fontCodice);

    LabelMotivo = new QLabel(this);
    LabelMotivo->setObjectName(QStringLiteral("LabelMotivo"));
    LabelMotivo->setWordWrap(true);
    LabelMotivo->setStyleSheet(QStringLiteral("color: #a00000;"));

    ButtonSalva = new QPushButton(QStringLiteral("Salva"), this);
    ButtonSalva->setObjectName(QStringLiteral("ButtonSalva"));
    ButtonSalva->setEnabled(false);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));
    // No button may become the default by itself, as keyPressEvent decides what Enter does.
    for (QPushButton *b : {ButtonSalva, ButtonChiudi})
        b->setAutoDefault(false);

    auto *sesso = new QHBoxLayout;
    sesso->addWidget(RadioButtonM);
    sesso->addWidget(RadioButtonF);
    sesso->addStretch();
    auto *infoComune = new QHBoxLayout;
    infoComune->addWidget(new QLabel(QStringLiteral("Cod.Cat."), this));
    infoComune->addWidget(EditCodCat);
    infoComune->addWidget(new QLabel(QStringLiteral("Prov."), this));
    infoComune->addWidget(EditProv);
    infoComune->addWidget(new QLabel(QStringLiteral("CAP"), this));
    infoComune->addWidget(EditCap);
    auto *campi = new QFormLayout;
    campi->addRow(QStringLiteral("Cognome"), EditCognome);
    campi->addRow(QStringLiteral("Nome"), EditNome);
    campi->addRow(QStringLiteral("Sesso"), sesso);
    campi->addRow(QStringLiteral("Data di nascita"), EditDataNascita);
    campi->addRow(QStringLiteral("Comune di nascita"), EditComuneNascita);
    campi->addRow(QString(), infoComune);
    campi->addRow(QStringLiteral("Codice fiscale"), EditCodFiscResult);
    campi->addRow(QString(), LabelMotivo);
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonSalva);
    bottoni->addWidget(ButtonChiudi);
    auto *principale = new QVBoxLayout(this);
    principale->addLayout(campi);
    principale->addLayout(bottoni);

    // The order matters: the first call writes EditCodCat, and the second reads it to compute the
    // code. The other way round, the code would belong to the municipality chosen before.
    const auto ricalcola = [this] {
        AggiornaInfoComune();
        ElaboraCodiceFiscale();
    };
    connect(EditCognome, &QLineEdit::textChanged, this, ricalcola);
    connect(EditNome, &QLineEdit::textChanged, this, ricalcola);
    connect(EditDataNascita, &QLineEdit::textChanged, this, [this, ricalcola] {
        SegnaComuniAllaData();
        ricalcola();
    });
    // a date typed without slashes is shown as the date fields show it once left
    connect(EditDataNascita, &QLineEdit::editingFinished, this, [this] {
        // Setting the text fires textChanged and so recalculates; the comparison avoids rewriting
        // a date that already has its final form. A text that gives no date stays as typed.
        if (const QString data = DataNascitaDigitata(EditDataNascita->text()); !data.isEmpty() && data != EditDataNascita->text())
            EditDataNascita->setText(data);
    });
    // Passing from M to F fires both signals, so the recalculation runs twice, and the last run
    // sees the final choice.
    connect(RadioButtonM, &QRadioButton::toggled, this, ricalcola);
    connect(RadioButtonF, &QRadioButton::toggled, this, ricalcola);
    connect(EditComuneNascita, &QComboBox::currentIndexChanged, this, ricalcola);
    // The first run brings the empty form into a consistent state, with the result, the button and
    // the reasons all set by the same code as later changes.
    ricalcola();
    connect(ButtonSalva, &QPushButton::clicked, this, &TCreaCodFiscForm::Salva);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving by Chiudi, Esc or the window's close button empties the code; accept does not emit
    // rejected, so a saved code stays readable for Info.
    connect(this, &QDialog::rejected, EditCodFiscResult, &QLineEdit::clear);
}

// Enter works like Tab in the fields and like a click on a focused button, so it does not close
// the dialog halfway through typing. A click on Salva while it is disabled does nothing.
void TCreaCodFiscForm::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        if (auto *bottone = qobject_cast<QPushButton *>(focusWidget()))
            bottone->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TCreaCodFiscForm::AggiornaInfoComune()
{
    const int riga = EditComuneNascita->currentIndex();
    // With no row chosen (index -1) the texts are empty, which also clears the fields of an
    // earlier choice.
    auto cella = [&](int colonna) { return riga < 0 ? QString() : m_comuni->item(riga, colonna)->text(); };
    EditProv->setText(cella(colProvincia));
    EditCap->setText(cella(colCap));
    EditCodCat->setText(cella(colCodice));
}

// Empty while neither button is checked, so the missing choice reaches the calculation instead of
// a preset sex.
QString TCreaCodFiscForm::sesso() const
{
    return RadioButtonM->isChecked() ? QStringLiteral("M") : RadioButtonF->isChecked() ? QStringLiteral("F") : QString();
}

void TCreaCodFiscForm::ElaboraCodiceFiscale()
{
    QString codice;
    // The "::" picks the free function; without it the name would mean this method, which takes no
    // arguments.
    const bool salvabile = ::ElaboraCodiceFiscale(EditCognome->text(), EditNome->text(), sesso(), EditDataNascita->text(),
                                                  EditCodCat->text(), codice);
    // The code is shown even when it cannot be saved; only the button depends on salvabile.
    EditCodFiscResult->setText(codice);
    ButtonSalva->setEnabled(salvabile);
    // The reasons are asked for with the same five inputs, so they describe the code just
    // computed, one reason per line.
    LabelMotivo->setText(salvabile ? QString()
                                   : MotivoCodiceNonSalvabile(EditCognome->text(), EditNome->text(), sesso(),
                                                              EditDataNascita->text(), EditCodCat->text())
                                         .join(u'\n'));
    ButtonSalva->setToolTip(LabelMotivo->text());
}

// Disables the municipalities not in force on the birth date and gives the reason as a tooltip. An
// unfinished date leaves data invalid and enables all rows again. The current choice is not
// changed, even if its row becomes disabled.
void TCreaCodFiscForm::SegnaComuniAllaData()
{
    QDate data;
    if (const QString t = DataNascitaDigitata(EditDataNascita->text()); !t.isEmpty())
        LeggiData(t, data);
    // The method runs at each keystroke in the date field; the walk through the whole list is made
    // only when the date read has changed.
    if (data == m_dataSegnata)
        return;
    m_dataSegnata = data;
    const QString giorno = data.toString(QStringLiteral("dd/MM/yyyy"));
    for (int r = 0; r < m_comuni->rowCount(); ++r) {
        QString motivo;
        if (data.isValid()) {
            const TEsitoLuogoNascita luogo = EsitoLuogoNascita(m_comuni->item(r, colCodice)->text(), {data});
            // Only this state disables a row; with other outcomes the municipality stays
            // selectable.
            if (luogo.Stato == TStatoLuogoNascita::NonInVigore) {
                motivo = QStringLiteral("Non esistente al ") + giorno;
                // For a birth on 01/01/1950, a municipality founded on 01/01/1960 reads "istituito
                // il 01/01/1960". One founded earlier, or with no known founding date, and ended
                // on 31/12/1940 reads "cessato il 31/12/1940". With neither date the text stops at
                // the birth date.
                if (luogo.Istituzione.isValid() && luogo.Istituzione > data)
                    motivo += QStringLiteral(": istituito il ") + luogo.Istituzione.toString(QStringLiteral("dd/MM/yyyy"));
                else if (luogo.Cessazione.isValid())
                    motivo += QStringLiteral(": cessato il ") + luogo.Cessazione.toString(QStringLiteral("dd/MM/yyyy"));
            }
        }
        // Enabled state and tooltip belong to single cells, so the whole row is set; an empty
        // reason also removes an earlier mark.
        for (int c = 0; c < colonne; ++c) {
            QStandardItem *cella = m_comuni->item(r, c);
            cella->setEnabled(motivo.isEmpty());
            cella->setToolTip(motivo);
        }
    }
}

void TCreaCodFiscForm::Salva()
{
    // Without the confirmation the dialog stays open with its data, so the user can correct it.
    if (ConfermaCodiceFiscaleCreato(EditCodFiscResult->text(), EditDataNascita->text()))
        accept();
}

// Reads the widgets, so it must be called while the dialog object exists, and after acceptance,
// because a rejection has already emptied the code.
TInfoCodiceFiscale TCreaCodFiscForm::Info() const
{
    TInfoCodiceFiscale info;
    info.CodiceFiscale = EditCodFiscResult->text();
    info.Cognome = EditCognome->text();
    info.Nome = EditNome->text();
    info.Sesso = sesso();
    const QString data = DataNascitaDigitata(EditDataNascita->text());
    // A text that cannot be read as a date is passed on as typed rather than lost.
    info.DataDiNascita = data.isEmpty() ? EditDataNascita->text() : data;
    info.ComuneDiNascita = EditComuneNascita->currentText();
    info.CodiceCatastale = EditCodCat->text();
    info.Provincia = EditProv->text();
    info.Cap = EditCap->text();
    return info;
}

// Returns true only when the dialog was accepted. A cancel, a list that cannot be loaded or an
// exception gives false and leaves Info empty.
bool CreaCodFiscForm(TInfoCodiceFiscale &Info, QSqlDatabase Db)
{
    // Cleared before anything can fail, so no data of an earlier call remains in the caller's
    // variable.
    Info = {};
    try {
        QList<TComuneCF> comuni;
        QString errore;
        if (!ElencoComuniCF(Db, comuni, errore)) {
            ViewMessaggio({QStringLiteral("Elenco dei comuni non disponibile"), errore}, QString(), tmErrore);
            return false;
        }
        TCreaCodFiscForm finestra(comuni, QApplication::activeWindow());
        if (finestra.exec() != QDialog::Accepted)
            return false;
        // The dialog is closed but still alive here, so its fields can be read.
        Info = finestra.Info();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaCodFiscForm"), QString());
        return false;
    }
}

// Codice is always overwritten: a cancelled or failed dialog empties it, so a caller who wants to
// keep the old code must save it first.
void GetCodiceFiscaleDaForm(QString &Codice, QSqlDatabase Db)
{
    TInfoCodiceFiscale info;
    Codice = CreaCodFiscForm(info, Db) ? info.CodiceFiscale : QString();
}
