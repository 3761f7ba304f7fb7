/*
 * Drops a value list or a calendar below a field's control and writes the user's choice into the
 * field. Apri records the field and control, prepares the widget for the field's kind and shows
 * its frame. A choice writes to the field, then calls Chiudi, which merely hides the frames. The
 * Hide event caught by eventFilter is what ends an opening, through chiuso, so every way of
 * closing takes one path.
 */
#include "masks/ui/popupmaschera.h"

#include "masks/core/definizione/conversione.h"
#include "masks/core/finestra/maskobj.h"
#include "masks/ui/fontmaschera.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QFrame *cornice(QWidget *contenuto)
{
    // The frame has no parent, so the destructor deletes it; the layout makes the content its
    // child, which goes with it.
    auto *f = new QFrame(nullptr, Qt::Popup);
    f->setFrameShape(QFrame::Box);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(contenuto);
    return f;
}

} // namespace

TPopupMaschera::TPopupMaschera(QWidget *Finestra) : QObject(Finestra) {}

QTreeWidget *TPopupMaschera::MaskTreeList()
{
    if (m_lista)
        return m_lista;
    m_lista = new QTreeWidget;
    m_lista->setObjectName(QStringLiteral("MaskTreeList"));
    m_lista->setFont(FontMaschera());
    m_lista->setColumnCount(2);
    m_lista->setRootIsDecorated(false);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_frameLista = cornice(m_lista);
    // The list holds the focus and gets the Esc key, while the frame's Hide event marks the
    // closing, so both are filtered.
    for (QObject *o : {static_cast<QObject *>(m_lista), static_cast<QObject *>(m_frameLista)})
        o->installEventFilter(this);
    connect(m_lista, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *riga) { scegliRiga(riga); });
    connect(m_lista, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *riga) { scegliRiga(riga); });
    return m_lista;
}

QCalendarWidget *TPopupMaschera::MaskDateNavigator()
{
    if (m_calendario)
        return m_calendario;
    m_calendario = new QCalendarWidget;
    m_calendario->setObjectName(QStringLiteral("MaskDateNavigator"));
    m_calendario->setFont(FontMaschera());
    m_frameCalendario = cornice(m_calendario);
    m_calendario->installEventFilter(this);
    m_frameCalendario->installEventFilter(this);
    // An invalid date closes the calendar without touching the field; a valid one is stored as
    // DataANumero's number, or 0 if it gives none.
    connect(m_calendario, &QCalendarWidget::activated, this, [this](QDate data) {
        if (m_campo && data.isValid())
            m_campo->SetAsFloat(DataANumero(data.toString(QStringLiteral("dd/MM/yyyy"))).value_or(0));
        Chiudi();
    });
    return m_calendario;
}

TPopupMaschera::~TPopupMaschera()
{
    delete m_frameLista;
    delete m_frameCalendario;
}

void TPopupMaschera::Apri(TMaskObj *Campo, QWidget *Controllo)
{
    // Closes an earlier opening while m_campo and m_controllo still name its field, so that
    // HandleCloseUp reaches that one.
    Chiudi();
    m_campo = Campo;
    m_controllo = Controllo;
    const QPoint sotto = Controllo->mapToGlobal(QPoint(0, Controllo->height()));
    if (IsTipoData(Campo->TipoInput())) {
        const auto giorni = DataANumero(Campo->AsString());
        // Day 0 is 30 December 1899 and the cast drops the fraction: 2.75 selects 1 January 1900.
        // A text that yields no number selects today.
        MaskDateNavigator()->setSelectedDate(giorni ? QDate(1899, 12, 30).addDays(qint64(*giorni)) : QDate::currentDate());
        m_frameCalendario->resize(qMax(150, m_frameCalendario->sizeHint().width()), m_frameCalendario->sizeHint().height());
        m_frameCalendario->move(sotto);
        m_frameCalendario->show();
        m_aperto = true;
        m_calendario->setFocus(Qt::PopupFocusReason);
        return;
    }
    // PreparaElencoValori: two columns; headers and a wider popup when any value has a description.
    MaskTreeList()->clear();
    m_lista->setHeaderLabels({Campo->ComboBoxColonna[0], Campo->ComboBoxColonna[1]});
    const bool descrizioni = Campo->ListaConDescrizioni();
    m_lista->setHeaderHidden(!descrizioni);
    QTreeWidgetItem *corrente = nullptr;
    const QString valore = Campo->LeggiTestoControllo();
    // Values are numbered from 1. The first that equals the field's text, ignoring case, becomes
    // current; failing that the first row, or none in an empty list.
    for (int i = 1; i <= Campo->GetCountComboBox(); ++i) {
        auto *riga = new QTreeWidgetItem(m_lista, {Campo->GetValoreComboBox(i, {}), Campo->GetDescrizioneComboBox(i, {})});
        if (!corrente && riga->text(0).compare(valore, Qt::CaseInsensitive) == 0)
            corrente = riga;
    }
    if (!corrente)
        corrente = m_lista->topLevelItem(0);
    m_lista->setColumnWidth(0, descrizioni ? 40 : 140);
    m_frameLista->resize(descrizioni ? 300 : 150, 200);
    m_frameLista->move(sotto);
    m_frameLista->show();
    m_aperto = true;
    if (corrente) {
        m_lista->setCurrentItem(corrente);
        m_lista->scrollToItem(corrente);
    }
    m_lista->setFocus(Qt::PopupFocusReason);
}

bool TPopupMaschera::Aperto(const TMaskObj *Campo) const
{
    return Campo && Campo == m_campo && m_aperto;
}

void TPopupMaschera::Chiudi()
{
    if (m_frameLista)
        m_frameLista->hide();
    if (m_frameCalendario)
        m_frameCalendario->hide();
}

void TPopupMaschera::scegliRiga(QTreeWidgetItem *Riga)
{
    // Written before the closing, so HandleCloseUp finds the new value in the field; the
    // description in column 1 is not stored.
    if (m_campo && Riga)
        m_campo->SetAsString(Riga->text(0));
    Chiudi();
}

void TPopupMaschera::chiuso()
{
    TMaskObj *campo = m_campo;
    if (m_controllo)
        m_controllo->setFocus(Qt::PopupFocusReason);
    if (campo)
        campo->HandleCloseUp();
}

bool TPopupMaschera::eventFilter(QObject *Oggetto, QEvent *Evento)
{
    if (Evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Evento)->key() == Qt::Key_Escape) {
        Chiudi();
        return true;
    }
    // Closed in any way (a choice, Esc, a click outside): the field hears of it once.
    if (Evento->type() == QEvent::Hide && (Oggetto == m_frameLista || Oggetto == m_frameCalendario) && m_aperto) {
        // Cleared before chiuso, so Aperto is already false when the field is told and a further
        // Hide is not reported again.
        m_aperto = false;
        chiuso();
    }
    return QObject::eventFilter(Oggetto, Evento);
}
