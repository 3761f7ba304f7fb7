#pragma once
// The console's commands on the whole archive: group "Backup" ("Esegui"), the check "SQL Debug"
// and the entries of the "Altro" menu of "Varie" (indexes and constraints, exception log, porting
// from workbooks, XML backup of the archive, compaction, reload of the exchange folder, the list
// of the table definitions). The backup and restore history of a SQL Server has no counterpart
// here: those entries say so.

#include <QString>

#include <functional>

class QBoxLayout;
class QMenu;
class QWidget;

struct TContestoConsole {
    // The focused table after "Nessuna tabella selezionata" when there is none (empty then).
    std::function<QString()> TabellaCorrente;
    // Reloads the list.
    std::function<void()> Ricarica;
};

// Adds the "Backup" group to Gruppi, the check "SQL Debug" to Varie and the entries to Altro.
void AggiungiComandiArchivio(QWidget *Console, QBoxLayout *Gruppi, QBoxLayout *Varie, QMenu *Altro,
                             const TContestoConsole &Contesto);
