#pragma once
// The runs of the console that go item by item and may be stopped between items: renumbering the
// elements of declarants, deleting elements, deleting declarants or central-registry codes. An
// item that fails (a lock held elsewhere, a statement refused) is left as it was, counted and
// named; the run goes on, and its end says how many failed instead of "Operazione completata".

#include "database/core/manutenzione/catalogo.h"

struct TEsitoElaborazione {
    int Elaborati = 0;
    int Falliti = 0;
    bool Interrotta = false;
    QStringList NonRiusciti;  // one line per failed item
    // "Operazione interrotta", "Operazione completata", or the failures.
    QStringList Righe() const;
    // Shows Righe: information, or a warning with the failed items under "Dettaglio tecnico".
    void Mostra() const;
};

// An element table of the definitions (IdRes 3 and up, key2 as second column).
struct TTabellaElementi {
    int IdRes = 0;
    QString Descrizione, NomeTabella;
};
QList<TTabellaElementi> TabelleElementi();

// Renumbers the elements (key2 = 1..n) of each code in each table, in list order.
TEsitoElaborazione ControllaElementi(const QStringList &Codici, const QStringList &Tabelle, const TAvanzamento &Avanzamento);
// The element tables in which the code has rows.
QList<TTabellaElementi> TabelleElementiDiCodice(const QString &Codice);
// Deletes the elements of the code in the table, then renumbers what is left (also after a stop).
// Eliminati: the elements really deleted.
TEsitoElaborazione EliminaElementi(const QString &NomeTabella, const QString &Codice, const QList<int> &Elementi,
                                   const TAvanzamento &Avanzamento, QList<int> *Eliminati = nullptr);

enum class TTipoCancellazione : quint8 { Dichiaranti, AnagraficaUnica };
// Deletes each code: a declarant's row of the declarant table under its key lock, or every row
// of the central registry with that key1. Eliminati: the codes really deleted.
TEsitoElaborazione CancellaCodici(TTipoCancellazione Tipo, const QStringList &Codici, const TAvanzamento &Avanzamento,
                                  QStringList *Eliminati = nullptr);
