#pragma once
// "Suggerimenti": the office's shared notes, edited, saved, printed and turned into a PDF.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QToolButton;

class TSuggForm : public QDialog {
    Q_OBJECT
public:
    explicit TSuggForm(QWidget *parent = nullptr);
    void Leggi();
    void Salva();
    void Stampa();
    // Writes the PDF copy; true when it was written (it is not opened here).
    bool CreaPDF();
    void CreaEMail() {}
    bool Modificato = false;
    QPlainTextEdit *cxMemo1;
    QLabel *StatusBar;
    QToolButton *BottoneSalva, *BottoneStampa, *BottonePDF, *BottoneEMail, *BottoneAssistenza;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void imposta(bool modificato);
};

// Writes the lines as a PDF (A4, Courier 10, print date and page line on every page).
bool CreaPDFSuggerimenti(const QStringList &Righe, const QString &NomeFilePDF);
// The modal window (menu command 50015).
void ApriSuggerimenti();
