/*
 * Builds one dialog from a TRichiestaDialogo and turns what the user did into a TRispostaDialogo.
 * The constructor stacks the bands from top to bottom, adding the optional parts only when the
 * request calls for them, so members such as m_input, m_verifica and m_dettagli may stay null. The
 * answer buttons go through one lambda that files them by id in m_bottoni and, on a click, stores
 * the id in m_premuto and accepts. After exec() the caller reads Risposta, which combines that id
 * with the state of the check box and the input field.
 */
#include "foundation/ui/dialoghi/taskdialogform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString FormatoData = QStringLiteral("dd/MM/yyyy");
const QString FormatoOra = QStringLiteral("hh:mm");

QString testoSemplice(const QString &testo)
{
    // A message may arrive with Windows line ends; they are reduced to a bare newline before
    // display.
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

QLabel *etichetta(const QString &testo)
{
    auto *l = new QLabel(testoSemplice(testo));
    // Without this, QLabel guesses the format and could render a message containing tags as rich
    // text instead of showing it literally.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
} // namespace

QIcon IconaDialogo(TIconaDialogo icona)
{
    QStyle *stile = QApplication::style();
    switch (icona) {
    case TIconaDialogo::Attenzione: return stile->standardIcon(QStyle::SP_MessageBoxWarning);
    case TIconaDialogo::Errore: return stile->standardIcon(QStyle::SP_MessageBoxCritical);
    case TIconaDialogo::Informazione: return stile->standardIcon(QStyle::SP_MessageBoxInformation);
    case TIconaDialogo::Domanda: return stile->standardIcon(QStyle::SP_MessageBoxQuestion);
    // A null icon tells the constructor to leave out the picture and its column.
    default: return {};
    }
}

TTaskDialogForm::TTaskDialogForm(const TRichiestaDialogo &r, QWidget *parent) : QDialog(parent), m_richiesta(r)
{
    setWindowTitle(r.Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (r.SempreInPrimoPiano)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    setSizeGripEnabled(false);

    auto *radice = new QVBoxLayout(this);
    radice->setContentsMargins(0, 0, 0, 0);
    radice->setSpacing(0);

    // The upper band: icon, instruction, content, input and command links.
    auto *sopra = new QFrame;
    sopra->setObjectName(QStringLiteral("bandaContenuto"));
    sopra->setAutoFillBackground(true);
    QPalette p = sopra->palette();
    // The band fills itself with its Window colour, so that role is given the Base colour, the one
    // used behind text fields.
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    sopra->setPalette(p);
    auto *rigaSopra = new QHBoxLayout(sopra);
    rigaSopra->setContentsMargins(14, 14, 14, 14);
    rigaSopra->setSpacing(12);
    const QIcon icona = IconaDialogo(r.Icona);
    if (!icona.isNull()) {
        auto *immagine = new QLabel;
        immagine->setPixmap(icona.pixmap(r.MessageBox ? 32 : 40));
        immagine->setAlignment(Qt::AlignTop);
        rigaSopra->addWidget(immagine, 0, Qt::AlignTop);
    }
    auto *testi = new QVBoxLayout;
    testi->setSpacing(10);
    if (!r.MessageBox && !r.Istruzione.isEmpty()) {
        QLabel *istruzione = etichetta(r.Istruzione);
        istruzione->setObjectName(QStringLiteral("istruzione"));
        QFont f = istruzione->font();
        f.setPointSizeF(f.pointSizeF() * 1.35);
        istruzione->setFont(f);
        // the accent of the skin, readable on light and dark windows alike
        istruzione->setForegroundRole(QPalette::Link);
        testi->addWidget(istruzione);
    }
    if (!r.Contenuto.isEmpty()) {
        QLabel *contenuto = etichetta(r.Contenuto);
        contenuto->setObjectName(QStringLiteral("contenuto"));
        contenuto->setMinimumWidth(320);
        testi->addWidget(contenuto);
    }
    rigaSopra->addLayout(testi, 1);
    radice->addWidget(sopra);

    if (r.ConInput)
        creaInput(r);
    if (m_input) {
        m_input->setObjectName(QStringLiteral("input"));
        // The field is created without a parent; adding it to the layout hands it to the dialog's
        // widget tree, which then deletes it.
        testi->addWidget(m_input);
    }

    auto collega = [this](QAbstractButton *b, int id) {
        // With a duplicate id the hash keeps the later button, so Bottone and the default lookup
        // find that one, though a click on either reports the same id.
        m_bottoni.insert(id, b);
        connect(b, &QAbstractButton::clicked, this, [this, id] {
            m_premuto = id;
            accept();
        });
    };

    // Custom buttons as command links: one large button per line, inside the upper band.
    const bool links = r.CommandLinks && !r.MessageBox && !r.Bottoni.isEmpty();
    // The same flag decides the lower band too: the custom buttons are shown once, either here or
    // there.
    if (links) {
        for (const TBottoneDialogo &b : r.Bottoni) {
            auto *link = new QCommandLinkButton(b.caption);
            // Push buttons in a dialog are auto-default unless told otherwise, and Enter could
            // then press whichever has the focus rather than the default chosen below.
            link->setAutoDefault(false);
            collega(link, b.id);
            testi->addWidget(link);
        }
    }

    // Expandable details.
    if (!r.Dettagli.isEmpty()) {
        auto *fascia = new QWidget;
        auto *col = new QVBoxLayout(fascia);
        col->setContentsMargins(14, 6, 14, 6);
        m_espandi = new QToolButton;
        m_espandi->setObjectName(QStringLiteral("espandi"));
        m_espandi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_espandi->setAutoRaise(true);
        m_espandi->setCheckable(true);
        col->addWidget(m_espandi, 0, Qt::AlignLeft);
        m_dettagli = new QPlainTextEdit(testoSemplice(r.Dettagli));
        m_dettagli->setObjectName(QStringLiteral("dettagli"));
        m_dettagli->setReadOnly(true);
        m_dettagli->setMinimumHeight(140);
        col->addWidget(m_dettagli);
        radice->addWidget(fascia);
        connect(m_espandi, &QToolButton::toggled, this, &TTaskDialogForm::EspandiDettagli);
    }

    // The lower band: verification box on the left, push buttons on the right.
    auto *sotto = new QWidget;
    auto *rigaSotto = new QHBoxLayout(sotto);
    rigaSotto->setContentsMargins(14, 10, 14, 10);
    if (!r.TestoVerifica.isEmpty() && !r.MessageBox) {
        m_verifica = new QCheckBox(r.TestoVerifica);
        m_verifica->setObjectName(QStringLiteral("verifica"));
        rigaSotto->addWidget(m_verifica);
    }
    rigaSotto->addStretch(1);
    if (!links) {
        for (const TBottoneDialogo &b : r.Bottoni) {
            auto *pulsante = new QPushButton(b.caption);
            pulsante->setAutoDefault(false);
            collega(pulsante, b.id);
            rigaSotto->addWidget(pulsante);
        }
    }
    // OK is added on request, and also when there are neither custom buttons nor an input, so that
    // a plain message has a button to close it.
    if (r.BottoneOk || (r.Bottoni.isEmpty() && !r.ConInput)) {
        auto *ok = new QPushButton(QStringLiteral("OK"));
        ok->setAutoDefault(false);
        collega(ok, mrOk);
        rigaSotto->addWidget(ok);
    }
    radice->addWidget(sotto);

    if (!r.Footer.isEmpty() && !r.MessageBox) {
        auto *linea = new QFrame;
        linea->setFrameShape(QFrame::HLine);
        linea->setFrameShadow(QFrame::Sunken);
        radice->addWidget(linea);
        auto *piede = new QHBoxLayout;
        piede->setContentsMargins(14, 6, 14, 10);
        auto *info = new QLabel;
        info->setPixmap(IconaDialogo(TIconaDialogo::Informazione).pixmap(16));
        piede->addWidget(info, 0, Qt::AlignTop);
        QLabel *footer = etichetta(r.Footer);
        footer->setObjectName(QStringLiteral("footer"));
        piede->addWidget(footer, 1);
        radice->addLayout(piede);
    }

    // The default button: the one the request names, else OK; it takes the focus.
    QAbstractButton *predefinito = m_bottoni.value(r.IdPredefinito, m_bottoni.value(mrOk));
    // If IdPredefinito matches no button, the lookup has fallen back to OK, or to null when there
    // is no OK either; the cast lets null through and nothing is made default. Command links pass
    // the cast too, being derived from QPushButton.
    if (auto *pulsante = qobject_cast<QPushButton *>(predefinito)) {
        pulsante->setDefault(true);
        if (!m_input)
            pulsante->setFocus();
    }
    if (m_input)
        m_input->setFocus();
    setMinimumWidth(r.MessageBox ? 300 : 420);
    // Closed details size the window: only once its width is set, so that the wrapped content
    // takes all its lines, not the first one.
    if (m_dettagli)
        EspandiDettagli(false);
}

void TTaskDialogForm::creaInput(const TRichiestaDialogo &r)
{
    switch (r.TipoInput) {
    case TInputType::itEdit:
    case TInputType::itPassword: {
        auto *e = new QLineEdit(r.ValoreInput);
        if (r.TipoInput == TInputType::itPassword)
            e->setEchoMode(QLineEdit::Password);
        m_input = e;
        break;
    }
    case TInputType::itMemo: {
        auto *m = new QPlainTextEdit(r.ValoreInput);
        m->setMinimumHeight(90);
        m_input = m;
        break;
    }
    case TInputType::itComboEdit:
    case TInputType::itComboList: {
        auto *c = new QComboBox;
        c->addItems(r.VociInput);
        c->setEditable(r.TipoInput == TInputType::itComboEdit);
        // MatchFixedString ignores case, so "ROMA" selects an entry "Roma".
        const int indice = c->findText(r.ValoreInput, Qt::MatchFixedString);
        // A value not in the list becomes the text of an editable combo. In a fixed list the
        // selection is cleared, because filling the combo has already selected its first entry.
        if (indice >= 0)
            c->setCurrentIndex(indice);
        else if (c->isEditable())
            c->setEditText(r.ValoreInput);
        else
            c->setCurrentIndex(-1);
        m_input = c;
        break;
    }
    case TInputType::itDate: {
        auto *d = new QDateEdit;
        d->setDisplayFormat(FormatoData);
        d->setCalendarPopup(true);
        const QDate data = QDate::fromString(r.ValoreInput, FormatoData);
        // An empty or impossible date, such as 31/02/2024, falls back to today.
        d->setDate(data.isValid() ? data : QDate::currentDate());
        m_input = d;
        break;
    }
    case TInputType::itTime: {
        auto *t = new QTimeEdit;
        t->setDisplayFormat(FormatoOra);
        QTime ora = QTime::fromString(r.ValoreInput, FormatoOra);
        // 08:30:15 fails the first format and parses with the second; the seconds are neither
        // shown nor returned, so the answer is 08:30.
        if (!ora.isValid())
            ora = QTime::fromString(r.ValoreInput, QStringLiteral("hh:mm:ss"));
        t->setTime(ora.isValid() ? ora : QTime(0, 0));
        m_input = t;
        break;
    }
    case TInputType::itCustom:
    case TInputType::itNone: break;
    }
}

// The concrete class of m_input decides how the value is read. Dates and times are written in the
// formats creaInput parses, so an answer can serve as the next starting value. A null m_input
// fails every cast and reaches the last line, which hands back the request's own value.
QString TTaskDialogForm::valoreInput() const
{
    if (auto *e = qobject_cast<QLineEdit *>(m_input))
        return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(m_input))
        return m->toPlainText();
    if (auto *c = qobject_cast<QComboBox *>(m_input))
        return c->currentText();
    if (auto *d = qobject_cast<QDateEdit *>(m_input))
        return d->date().toString(FormatoData);
    if (auto *t = qobject_cast<QTimeEdit *>(m_input))
        return t->time().toString(FormatoOra);
    return m_richiesta.ValoreInput;
}

void TTaskDialogForm::EspandiDettagli(bool espandi)
{
    // m_espandi is created together with m_dettagli, so this one test covers both.
    if (!m_dettagli)
        return;
    m_dettagli->setVisible(espandi);
    const QString espandiTesto = m_richiesta.TestoEspandi.isEmpty() ? QStringLiteral("Dettagli") : m_richiesta.TestoEspandi;
    const QString comprimiTesto =
        m_richiesta.TestoComprimi.isEmpty() ? QStringLiteral("Nascondi dettagli") : m_richiesta.TestoComprimi;
    m_espandi->setText(espandi ? comprimiTesto : espandiTesto);
    m_espandi->setArrowType(espandi ? Qt::UpArrow : Qt::DownArrow);
    // A call from code has to bring the button along. setChecked emits toggled and re-enters this
    // function once; there the state already matches, so it goes no deeper.
    if (m_espandi->isChecked() != espandi)
        m_espandi->setChecked(espandi);
    adjustSize();
}

TRispostaDialogo TTaskDialogForm::Risposta() const
{
    TRispostaDialogo risposta;
    // m_premuto counts only if the dialog was accepted: Esc or the title bar gives 0. The box and
    // the input are filled in even then, so a caller has to look at IdBottone first.
    risposta.IdBottone = result() == QDialog::Accepted ? m_premuto : 0;
    risposta.Verificato = m_verifica && m_verifica->isChecked();
    risposta.ValoreInput = valoreInput();
    return risposta;
}
