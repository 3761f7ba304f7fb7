#pragma once
// The message-memo window: a long message or report, read-only, which the user can print, save to
// a text file, turn into a PDF or send to the support service.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPushButton;

class TMsgMemoForm : public QDialog {
    Q_OBJECT
public:
    TMsgMemoForm(const QStringList &righe, const QString &intestazione, bool fontFisso, QWidget *parent = nullptr);
    QLabel *LabelHeader() const { return m_header; }
    QPlainTextEdit *Memo() const { return m_memo; }
    QPushButton *BottoneStampa() const { return m_stampa; }

    void SalvaSuFile();
    // Writes "Messaggio.pdf" in the temporary folder and answers its path (empty on failure).
    QString CreaPDF();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void stampa();
    QStringList m_righe;
    QLabel *m_header;
    QPlainTextEdit *m_memo;
    QPushButton *m_stampa;
};

// Draws the lines as the memo prints them: Courier 10 from the top, with the date of printing and
// "Pagina n di m" on every page. The device works in points when scala is 1.
void DisegnaRigheMemo(QPagedPaintDevice &dispositivo, const QStringList &righe, double scala);
