#pragma once
// The main window of the program.

#include <QMainWindow>

class QLabel;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    void ImpostaDichiarante(const QString &codice);

private:
    QLabel *m_dichiarante;
};
