/*
 * Shows sending receipts in two read-only lists: one row per receipt, and the rows inside a single
 * receipt. Both dialogs are built by the same three helpers and stay empty until first shown, when
 * a zero-delay timer calls Carica() to fetch the rows from the core's readers. The first list
 * keeps each receipt's path hidden in its row, and a double click passes that path to
 * OpenFormDettaglioRicevute.
 */
#include "telematic/ui/forminvii.h"

#include "foundation/core/configurazione/prgconf.h"
#include "telematic/core/lettura/statoinvii.h"

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Roles from Qt::UserRole upwards are free for application data, so the path stored under this one
// is never displayed.
constexpr int RuoloPercorso = Qt::UserRole + 1;

// Sorting is switched on here, and a caller that needs a fixed row order must switch it off.
// ResizeToContents makes the columns follow their text, which also means the user cannot drag
// them.
QTreeWidget *creaLista(const QStringList &colonne, QWidget *parent)
{
    auto *lista = new QTreeWidget(parent);
    lista->setObjectName(QStringLiteral("AdvListView1"));
    lista->setColumnCount(int(colonne.size()));
    lista->setHeaderLabels(colonne);
    lista->setRootIsDecorated(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSortingEnabled(true);
    lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return lista;
}

// The size is relative to the label's own font: a 9-point default gives an 11-point heading.
QLabel *intestazione(const QString &testo, QWidget *parent)
{
    auto *label = new QLabel(testo, parent);
    label->setObjectName(QStringLiteral("LabelHeader"));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    label->setFont(f);
    return label;
}

// sotto may be null, in which case the list follows the heading directly. The stretch of 1 gives
// the list all the extra height when the window grows.
void prepara(QDialog *form, QLabel *testata, QWidget *sotto, QTreeWidget *lista)
{
    form->setWindowTitle(PrgConf.AppInfo.Titolo);
    form->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    form->resize(760, 420);
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(testata);
    if (sotto)
        layout->addWidget(sotto);
    layout->addWidget(lista, 1);
}

} // namespace

// Only stores the folder; it is not read until the window is shown.
TFormInvii::TFormInvii(const QString &CartellaRicevute, QWidget *parent) : QDialog(parent), m_cartella(CartellaRicevute)
{
    setObjectName(QStringLiteral("FormInvii"));
    m_lista = creaLista({QStringLiteral("Nome file"), QStringLiteral("Stato del file"), QStringLiteral("Cod. fornitura"),
                         QStringLiteral("Data/Ora Invio")},
                        this);
    auto *versione = new QLabel(QStringLiteral("Ver. 04.1"), this);
    versione->setObjectName(QStringLiteral("LabelVersione"));
    prepara(this, intestazione(QStringLiteral("Stato invii"), this), versione, m_lista);
    // The path comes from the clicked item itself, not from a row number, so it stays right
    // however the list is sorted.
    connect(m_lista, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem *voce) {
        if (voce)
            OpenFormDettaglioRicevute(voce->data(0, RuoloPercorso).toString());
    });
}

// A window can receive more than one show event. The flag is set before the timer starts, so the
// later ones do not queue another read.
void TFormInvii::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_caricata) {
        m_caricata = true;
        QTimer::singleShot(0, this, &TFormInvii::Carica);  // read once the window is visible
    }
}

// Can be called again at any time: the old rows are cleared first. Sorting is off during the fill,
// because otherwise each new row would be moved into sorted position as it is added; switching it
// on again sorts the whole list once.
void TFormInvii::Carica()
{
    m_lista->setSortingEnabled(false);
    m_lista->clear();
    for (const TRigaStatoInvii &r : LeggiStatoInvii(m_cartella)) {
        // Passing the list as parent adds the item as its last row. The order of the texts must
        // match the headings given in the constructor.
        auto *voce = new QTreeWidgetItem(m_lista, {r.NomeFile, r.Esito, r.CodiceFornitura, r.DataOra});
        voce->setData(0, RuoloPercorso, r.Percorso);
    }
    m_lista->setSortingEnabled(true);
}

TFormDettaglioRicevute::TFormDettaglioRicevute(const QString &NomeFile, QWidget *parent) : QDialog(parent), m_nomeFile(NomeFile)
{
    setObjectName(QStringLiteral("FormDettaglioRicevute"));
    m_lista = creaLista({QStringLiteral("Codice fiscale"), QStringLiteral("Cognome/Nome"),
                         QStringLiteral("Stato della dichiarazione")},
                        this);
    m_lista->setSortingEnabled(false);  // the receipt's own order
    prepara(this, intestazione(QStringLiteral("Dettaglio ricevute"), this), nullptr, m_lista);
}

// Same one-time deferred load as in TFormInvii.
void TFormDettaglioRicevute::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_caricata) {
        m_caricata = true;
        QTimer::singleShot(0, this, &TFormDettaglioRicevute::Carica);
    }
}

// Sorting was switched off in the constructor, so rows stay in the order the reader returns them.
void TFormDettaglioRicevute::Carica()
{
    m_lista->clear();
    for (const TRigaDettaglioRicevuta &r : LeggiDettaglioRicevuta(m_nomeFile))
        new QTreeWidgetItem(m_lista, {r.CodiceFiscale, r.Nominativo, r.Stato});
}
