#pragma once
// The merge command's window: the first file ("File d'origine:"), the second and the result
// ("File finale:"), each with a chooser; "&Ok" only while all three are given.

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

class TaduniscifilesForm : public QDialog {
    Q_OBJECT
public:
    explicit TaduniscifilesForm(QWidget *parent = nullptr);
    // The three names once confirmed; empty otherwise.
    QString File1() const { return m_scelti[0]; }
    QString File2() const { return m_scelti[1]; }
    QString Finale() const { return m_scelti[2]; }

    QLineEdit *Campo(int Indice) const { return m_campi[size_t(Indice)]; }
    QPushButton *ButtonOk() const { return m_ok; }

private:
    void scegli(int Indice);
    void aggiornaOk();

    std::array<QLineEdit *, 3> m_campi{};
    std::array<QString, 3> m_scelti;
    QPushButton *m_ok;
};
