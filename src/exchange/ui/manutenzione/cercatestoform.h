#pragma once
// The console's "Cerca testo" window: a text searched in every column of every base table of the
// archive, the tables where it occurs listed with their matching rows. It reads only.

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TCercaTestoForm : public QDialog {
    Q_OBJECT
public:
    explicit TCercaTestoForm(QWidget *Parent = nullptr);
    // Walks the tables for the text with the chosen option, the tables found to the memo; true
    // when any matched.
    bool LoopEsisteTesto(const QString &Testo);

    QLineEdit *EditTesto = nullptr;
    // "Inizia per" (0), "Finisce per" (1), "Contiene" (2)
    QButtonGroup *RadioGroupLike = nullptr;
    QPushButton *ButtonCerca = nullptr;
    QPushButton *ButtonPulisci = nullptr;
    QPushButton *ButtonInterrompi = nullptr;
    QPlainTextEdit *MemoResult = nullptr;
    QLabel *LabelHeader = nullptr;
    QLabel *Pannello0 = nullptr;
    QLabel *Pannello1 = nullptr;

    // Esc or the window's X during a search stops it after the table under way; the window stays.
    void reject() override;

private:
    bool m_inCorso = false;
    bool m_interrotto = false;
};

// Opens the window modally; an error is reported with its name.
void ApriCercaTestoForm(QWidget *Parent = nullptr);
