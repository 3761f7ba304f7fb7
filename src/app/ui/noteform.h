#pragma once
// The notes window "Appunti": one memo filling the window, for notes longer than the main
// window's memo shows comfortably.

#include <QDialog>

class QPlainTextEdit;

class TNoteForm : public QDialog {
    Q_OBJECT
public:
    explicit TNoteForm(const QString &Testo, QWidget *parent = nullptr);
    QPlainTextEdit *MemoDich = nullptr;
};

// Shows the notes; the text as it was when the window closed, however it closed.
QString ViewNoteForm(const QString &Testo, QWidget *parent = nullptr);
