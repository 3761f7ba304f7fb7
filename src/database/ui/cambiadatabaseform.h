#pragma once
// The database switching window over a TCambiaDatabaseForm: ribbon bars "Azioni" ("Aggiungi",
// "Elimina", "Attiva", "Duplica") and "Opzioni" ("Copia anagrafica unica"), the list of archives
// and a status bar with the operation and its progress.

#include "database/core/finestre/cambiadatabase.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTreeWidget;
class TBarItem;
class TRibbon;

class TCambiaDatabaseFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TCambiaDatabaseFormQt(TCambiaDatabaseForm &form, QWidget *parent = nullptr);

    enum : int { cmdAggiungi = 1, cmdElimina, cmdAttiva, cmdDuplica };

    TRibbon *Ribbon = nullptr;
    QCheckBox *CheckCopiaAnagrafica = nullptr;
    QLabel *LabelDatabaseCorrente = nullptr;
    QTreeWidget *ListaDatabase = nullptr;
    QLabel *StatusOperazione = nullptr;
    QLabel *StatusAvanzamento = nullptr;
    TBarItem *Bottone(int comando) const;

private:
    void mostra();
    void comando(int id);
    TCambiaDatabaseForm &m_form;
    bool m_inAggiornamento = false;
};

// Installs the window behind CambiaDatabase, and the main window's caption.
void InstallaFinestraCambiaDatabase();
