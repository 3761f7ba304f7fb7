#pragma once
// The table maintenance console (Ctrl+Shift+F12): a thin window over TConsoleTabelle and the
// maintenance tools of database/core/manutenzione. Opened only after the service check of the
// accounts.

#include "database/core/manutenzione/console.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TListEditDBGridForm : public QDialog {
public:
    explicit TListEditDBGridForm(QWidget *parent = nullptr);

    void BuildModificaTabelle();
    TConsoleTabelle &Console() { return m_console; }

private:
    QString tabellaCorrente();
    TAvanzamento avanzamento();
    void visualizza();
    void svuota();
    void elimina();
    void creaTabellaDaXML();
    void esportaStruttura(bool ConDati);
    // the table transfers (consoletrasferimenti.cpp)
    QString tabellaDestinazione();
    QString cartellaEsportazione();
    void aggiornaRigaTabella(const QString &Tabella);
    void esportaXML();
    void importaXML();
    void visualizzaStruttura();
    void esportaStrutturaXML();
    void creaTabellaDaFileRes();
    void visualizzaDBF();
    void importaDBF();
    void strumentoCodice(int Tipo);
    void controlloElementi();
    void cercaTesto();
    void informazioniServer();
    void eseguiQuery();

    TConsoleTabelle m_console;
    QButtonGroup *m_filtro = nullptr;
    QLineEdit *m_testo = nullptr;
    QCheckBox *m_numeroRecord = nullptr;
    QTableWidget *m_lista = nullptr;
    QLabel *m_stato = nullptr, *m_progresso = nullptr;
    QPushButton *m_interrompi = nullptr;
    bool m_interrotto = false;
};

// Installs ViewModificaTabelle for the main window and the masks.
void InstallaConsoleManutenzione();
