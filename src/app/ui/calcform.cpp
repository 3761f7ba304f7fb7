/*
 * Provides a calculator keypad around a TCalcolatrice and a small one-line input dialog, and
 * installs both in the core as callbacks. The expression box can be edited freely, so the handlers
 * that add a character, evaluate or carry the result back first copy its text into the calculator.
 * The calculator does the work, and mostra then displays its result or its error.
 * InstallaFinestreCalcolatrice has to run before the core can open either dialog through the
 * callbacks.
 */
#include "app/ui/calcform.h"

#include "app/core/calcolatrice/calcolatrice.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The calculator is held by reference and must outlive the window. The box starts with the
// expression it already contains.
TCalcForm::TCalcForm(TCalcolatrice &Calcolatrice, QWidget *parent) : QDialog(parent), m_calcolatrice(Calcolatrice)
{
    setObjectName(QStringLiteral("CalcForm"));
    setWindowTitle(QStringLiteral("Calcolatrice"));
    edtExpression = new QLineEdit(Calcolatrice.Espressione(), this);
    edtExpression->setObjectName(QStringLiteral("edtExpression"));
    edtExpression->installEventFilter(this);
    EditResult = new QLabel(this);
    EditResult->setObjectName(QStringLiteral("EditResult"));
    EditResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditResult->setFrameShape(QFrame::StyledPanel);
    EditResult->setMinimumHeight(28);
    EditResult->setWordWrap(true);
    EditResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *griglia = new QGridLayout;
    auto bottone = [this, griglia](const QString &caption, const char *nome, int riga, int colonna, int larghezza = 1) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(nome));
        // Without auto-default, Enter does not press a keypad button, and without focus on click
        // the caret stays in the expression.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        griglia->addWidget(b, riga, colonna, 1, larghezza);
        return b;
    };
    const char *cifre[] = {"btn0", "btn1", "btn2", "btn3", "btn4", "btn5", "btn6", "btn7", "btn8", "btn9"};
    // Places the digits like a numeric keypad, with 7 8 9 on top. For 5 the row is 2 - 4 / 3 = 1
    // and the column 4 % 3 = 1, the centre; 0 goes alone to row 3.
    for (int c = 0; c <= 9; ++c) {
        const int riga = c == 0 ? 3 : 2 - (c - 1) / 3;
        const int colonna = c == 0 ? 0 : (c - 1) % 3;
        QPushButton *b = bottone(QString::number(c), cifre[c], riga, colonna);
        connect(b, &QPushButton::clicked, this, [this, b] { btn1Click(b->text()); });
    }
    // The caption is both the text on the button and the character sent to the calculator, so
    // changing one changes the other.
    const struct {
        const char *caption, *nome;
        int riga, colonna;
    } operatori[] = {{".", "btnDecimal", 3, 1},       {"+", "btnPlus", 2, 3},          {"-", "btnMinus", 1, 3},
                     {"*", "btnMultiply", 0, 3},      {"/", "btnDivide", 0, 4},        {"(", "btnLeftBracket", 1, 4},
                     {")", "btnRightBracket", 2, 4}};
    for (const auto &o : operatori) {
        QPushButton *b = bottone(QLatin1String(o.caption), o.nome, o.riga, o.colonna);
        connect(b, &QPushButton::clicked, this, [this, b] { btn1Click(b->text()); });
    }
    btnEquals = bottone(QStringLiteral("="), "btnEquals", 3, 2);
    btnClear = bottone(QStringLiteral("Cancella"), "btnClear", 3, 3, 2);
    BitBtn1 = bottone(QStringLiteral("Riporta"), "BitBtn1", 4, 0, 5);
    BitBtn1->setVisible(Calcolatrice.MostraRiporta());
    connect(btnEquals, &QPushButton::clicked, this, &TCalcForm::btnEqualsClick);
    connect(btnClear, &QPushButton::clicked, this, &TCalcForm::btnClearClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TCalcForm::BitBtn1Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edtExpression);
    layout->addWidget(EditResult);
    layout->addLayout(griglia);
}

void TCalcForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    edtExpression->setFocus();
}

bool TCalcForm::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Consuming Return and Enter keeps them from reaching the dialog, so they evaluate the
    // expression and the window stays open.
    if (oggetto == edtExpression && evento->type() == QEvent::KeyPress) {
        auto *tasto = static_cast<QKeyEvent *>(evento);
        if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter) {
            btnEqualsClick();
            return true;
        }
        // The decimal key of the keypad gives the evaluator's point whatever the keyboard's locale.
        if ((tasto->modifiers() & Qt::KeypadModifier) && (tasto->key() == Qt::Key_Comma || tasto->key() == Qt::Key_Period)) {
            // Inserts at the caret and replaces a selection, unlike btn1Click, which rewrites the
            // whole text.
            edtExpression->insert(QStringLiteral("."));
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// The box is copied first so that typed changes are not lost when setText replaces its content.
// setText also leaves the caret at the end.
void TCalcForm::btn1Click(const QString &Caption)
{
    m_calcolatrice.ImpostaEspressione(edtExpression->text());
    m_calcolatrice.AggiungiCarattere(Caption);
    edtExpression->setText(m_calcolatrice.Espressione());
    edtExpression->setFocus();
}

void TCalcForm::btnEqualsClick()
{
    m_calcolatrice.ImpostaEspressione(edtExpression->text());
    m_calcolatrice.Calcola();
    mostra();
}

void TCalcForm::btnClearClick()
{
    m_calcolatrice.Cancella();
    edtExpression->clear();
    mostra();
}

// When Riporta succeeds the dialog closes as accepted, which the installed callback returns as
// true. Otherwise the window stays open and shows the calculator's state.
void TCalcForm::BitBtn1Click()
{
    m_calcolatrice.ImpostaEspressione(edtExpression->text());
    if (m_calcolatrice.Riporta()) {
        accept();
        return;
    }
    mostra();
}

void TCalcForm::mostra()
{
    if (m_calcolatrice.Errore().isEmpty()) {
        // Removes the red left by an earlier error before the result is written.
        EditResult->setStyleSheet(QString());
        EditResult->setText(m_calcolatrice.Risultato());
        return;
    }
    EditResult->setStyleSheet(QStringLiteral("color: #b00020;"));
    EditResult->setText(m_calcolatrice.Errore() + QStringLiteral(" (posizione ") +
                        QString::number(m_calcolatrice.PosizioneErrore()) + QLatin1Char(')'));
    edtExpression->setFocus();
    // Error positions are turned into caret positions by subtracting 1: position 5 puts the caret
    // at 4, just before the fifth character. Position 0 would give -1 and is raised to 0.
    edtExpression->setCursorPosition(std::max(0, m_calcolatrice.PosizioneErrore() - 1));
}

// Places its controls by hand, from top to bottom, each one measured from the real height of the
// one before. A prompt that wraps onto more lines therefore pushes the edit and the buttons down.
TInputQueryForm::TInputQueryForm(const QString &Titolo, const QString &Domanda, const QString &Valore, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputQueryForm"));
    setWindowTitle(Titolo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QFontMetrics metriche(font());
    const double carattere =
        metriche.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    // Converts horizontal units of a quarter of the average character width, while y uses eighths
    // of the font height; adding 0.5 rounds to nearest. With an average width of 6, x(164) is 246
    // pixels; with a height of 16, y(14) is 28.
    const auto x = [carattere](int unita) { return int(unita * carattere / 4 + 0.5); };
    const auto y = [&metriche](int unita) { return int(unita * metriche.height() / 8.0 + 0.5); };

    auto *etichetta = new QLabel(Domanda, this);
    etichetta->setWordWrap(true);
    // The width limit must come before adjustSize, which works out the height of the wrapped text
    // from it.
    etichetta->setMaximumWidth(x(164));
    etichetta->move(x(8), y(8));
    etichetta->adjustSize();
    Edit = new QLineEdit(Valore, this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setMaxLength(255);
    Edit->setGeometry(x(8), etichetta->y() + etichetta->height() + 5, x(164), Edit->sizeHint().height());
    Edit->selectAll();
    const int cimaBottoni = Edit->y() + Edit->height() + 15;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    // The buttons span units 38 to 88 and 92 to 142, which leaves 38 on each side of the 180 units
    // of the dialog.
    ok->setGeometry(x(38), cimaBottoni, x(50), y(14));
    auto *annulla = new QPushButton(QStringLiteral("Annulla"), this);
    annulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    annulla->setGeometry(x(92), cimaBottoni, x(50), y(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    // The height follows the position of the buttons, so it grows with the prompt. The gaps 5, 15
    // and 13 are plain pixels and do not scale with the font.
    setFixedSize(x(180), cimaBottoni + y(14) + 13);
}

void InstallaFinestreCalcolatrice()
{
    TFinestreCalcolatrice f;
    f.Calcolatrice = [](TCalcolatrice &calcolatrice) {
        TCalcForm finestra(calcolatrice, QApplication::activeWindow());
        return finestra.exec() == QDialog::Accepted;
    };
    f.InputQuery = [](const QString &titolo, const QString &domanda, QString &valore) {
        TInputQueryForm finestra(titolo, domanda, valore, QApplication::activeWindow());
        if (finestra.exec() != QDialog::Accepted)
            return false;
        // Written only after OK, so cancelling leaves the caller's text as it was.
        valore = finestra.Edit->text();
        return true;
    };
    ImpostaFinestreCalcolatrice(std::move(f));
}
