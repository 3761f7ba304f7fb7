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
