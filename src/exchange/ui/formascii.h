#pragma once
// The window "Ripresa dati da file esterno": one exchange file chosen and imported with its
// registry companions (core: exchange/core/ripresaascii.h).

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFormAscii : public QDialog {
    Q_OBJECT
public:
    explicit TFormAscii(QWidget *parent = nullptr);
    QLineEdit *NomeFile() const { return m_file; }
    QPushButton *Importa() const { return m_importa; }

private:
    void scegliFile();
    void importa();

    QLineEdit *m_file = nullptr;
    QPushButton *m_importa = nullptr;
    QLabel *m_avanzamento = nullptr;
    QProgressBar *m_barra = nullptr;
};

// Puts the window behind its command.
void InstallaFormAscii();
