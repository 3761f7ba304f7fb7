#pragma once
// The supply-file viewer: "&Seleziona" picks a file, whose records are shown split into their
// fields on three pages ("Record B", "Record C-D-E-F-G-H-I-M", "Altro"), the first columns of
// each page fixed at the left. It shows a TDisplayTelematico and changes no file.

#include "telematic/core/lettura/displaytelematico.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TModelloPaginaTelematico;

class TDisplayTelematicoForm : public QDialog {
    Q_OBJECT
public:
    explicit TDisplayTelematicoForm(QWidget *parent = nullptr);
    // Loads the file named in Display().NomeComodo into the pages.
    void ElaboroFileTelematico();

    TDisplayTelematico &Display() { return m_display; }
    QLabel *LabelInfo() const { return m_labelInfo; }
    QPushButton *ButtonSeleziona() const { return m_seleziona; }
    QTabWidget *Pagine() const { return m_pagine; }
    // RecordTipoB, Record_C and Record_z.
    QTableView *Griglia(TPaginaTelematico Pagina) const { return m_griglie[Pagina]; }

private:
    void seleziona();

    TDisplayTelematico m_display;
    QLabel *m_labelInfo;
    QPushButton *m_seleziona;
    QTabWidget *m_pagine;
    std::array<TModelloPaginaTelematico *, NumeroPagineTelematico> m_modelli{};
    std::array<QTableView *, NumeroPagineTelematico> m_griglie{};
};

// Command 9703: the viewer, modal.
void OpenDisplayTelematicoForm();
