#pragma once
// The state of the table maintenance console: the list of base tables under its filter, the
// commands that act on the focused table, and the free query of the support staff, which is
// written into the console's log before it runs (who, where, when, what).

#include "database/core/manutenzione/catalogo.h"

class TUniQuery;

/// The edition's year, the console's first filter by year.
QString AnnoConsoleTabelle();

struct TRigaConsole {
    QString Tabella;
    int NumeroRecord = -1;  // -1 while not counted
};

class TConsoleTabelle {
public:
    TFiltroTabelle Filtro = TFiltroTabelle::ProgrammaCorrente;
    QString Testo;
    bool NumeroRecord = false;
    QString Anno = AnnoConsoleTabelle();

    // Reloads the list; false (reported) when the catalogue cannot be read: the list stays.
    bool Carica(const TAvanzamento &Avanzamento = {});
    const QList<TRigaConsole> &Righe() const { return m_righe; }
    QString Totale() const { return QStringLiteral("Totale tabelle: ") + QString::number(m_righe.size()); }
    // Counts the rows of one table again (after a change).
    void AggiornaRiga(const QString &Tabella);

    // After the question; the completion report when done. False when refused or failed.
    bool Svuota(const QString &Tabella);
    bool Elimina(const QString &Tabella);

private:
    QList<TRigaConsole> m_righe;
};

// "Operazione completata", an empty line, "Comando: " + the command, then the details.
void ReportCompletamento(const QString &Comando, const QStringList &Dettagli);
// The console's log of free queries: beside the exception log, or in the temporary folder.
QString FileLogQueryConsole();
// Writes the query into the log, then runs it (errors shown); nullptr when it failed or the log
// could not be written (a query that leaves no trace is not run).
TUniQuery *EseguiQueryConsole(const QString &SQL);
