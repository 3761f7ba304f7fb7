#pragma once
// The SQL monitor: the logging category "redditi.sql", switched at run time. While it is on,
// every statement text is logged at info level; the values bound to it (personal tax data) only
// at debug level ("redditi.sql.debug=true" in QT_LOGGING_RULES). Off, it costs one flag test.

#include <QLoggingCategory>

const QLoggingCategory &lcSQL();

class TDBMonitor {
public:
    TDBMonitor();
    ~TDBMonitor();
    bool Abilita() const;
    void SetAbilita(bool Value);
};

extern TDBMonitor *MonitorDB;

bool InitDBMonitor();
void AbilitaDBMonitor(bool Value);
void FreeDBMonitor();

// Statements this process sent to its databases (archive, locks, private connections), counted
// where they are sent. Start-up on an office server is kept to a bounded number of them.
void ContaIstruzioniSQL(int Numero = 1);
qint64 IstruzioniSQLInviate();
