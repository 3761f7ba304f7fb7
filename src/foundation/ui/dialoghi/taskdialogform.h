#pragma once
// Our task dialog: title, main instruction, content, icon by kind, custom buttons with ids (as
// push buttons or command links), default button, footer, verification box, expandable details
// and an input field. It shows one TRichiestaDialogo and answers a TRispostaDialogo; a plain
// message box is the same window with only the text, the icon and OK.

#include "foundation/core/messaggi/messaggi.h"

#include <QDialog>
#include <QHash>

class QAbstractButton;
class QCheckBox;
class QPlainTextEdit;
class QToolButton;

class TTaskDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TTaskDialogForm(const TRichiestaDialogo &richiesta, QWidget *parent = nullptr);
    // The answer: the id of the pressed button (0 when closed without one), the box, the input.
    TRispostaDialogo Risposta() const;
    QAbstractButton *Bottone(int id) const { return m_bottoni.value(id); }
    void EspandiDettagli(bool espandi);
    QWidget *CampoInput() const { return m_input; }

private:
    void creaInput(const TRichiestaDialogo &r);
    QString valoreInput() const;

    TRichiestaDialogo m_richiesta;
    QHash<int, QAbstractButton *> m_bottoni;
    int m_premuto = 0;
    QCheckBox *m_verifica = nullptr;
    QWidget *m_input = nullptr;
    QToolButton *m_espandi = nullptr;
    QPlainTextEdit *m_dettagli = nullptr;
};

// The icon of a kind of dialog, as the platform style draws it.
QIcon IconaDialogo(TIconaDialogo icona);
