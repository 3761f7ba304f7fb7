#pragma once
// The generic table editor without its window: any table held open, with all its rows, under its
// table lock for as long as the editor lives, so no other workstation opens it for change
// meanwhile. Rows are edited one at a time as a dataset does (edit or insert, then post or
// cancel); each write is one transaction with bound values. Before a row is written an empty
// key1 is refused; a key the table's unique index already holds is refused with the row's
// identifier; typed letters a to z are stored in upper case.
//
// Rows are addressed by their position among the rows shown (all of them, or those that match the
// filter); the row being inserted is one past the last.

#include "database/core/sql/dataset.h"

#include <QStringList>
#include <QVariant>

class TEditorTabella {
public:
    TEditorTabella() = default;
    ~TEditorTabella();
    TEditorTabella(const TEditorTabella &) = delete;
    TEditorTabella &operator=(const TEditorTabella &) = delete;

    static QString InfoLock() { return QStringLiteral("Tabella in fase di modifica"); }

    // Opens the table: false when it does not exist ("Tabella non trovata"), when its lock was not
    // granted (ConAttesa waits in the lock window, otherwise one attempt) or it could not be read.
    // Labels: "Descrizione" of each column in the definition of IdRes (-1: none), else the column
    // name; the Titoli then replace the labels of the first columns in order.
    bool Apri(const QString &NomeTabella, const QStringList &Titoli = {}, int IdRes = -1, bool ConAttesa = true);
    // Writes a row left in edit or insert state, then releases table and lock. False when that
    // last row could not be written (it is dropped, after its message).
    bool Chiudi();
    bool Aperta() const { return m_ds != nullptr; }
    const QString &NomeTabella() const { return m_nome; }

    int NumeroColonne() const { return static_cast<int>(m_etichette.size()); }
    const QStringList &Etichette() const { return m_etichette; }
    QString NomeColonna(int Colonna) const;
    int IndiceColonna(const QString &Nome) const;

    // Only the rows whose column holds the value (as text, trimmed, ignoring case); false, nothing
    // filtered, when the table has no such column.
    bool ImpostaFiltro(const QString &Campo, const QString &Valore);
    bool Filtrato() const { return m_colonnaFiltro >= 0; }

    // Rows shown, without the row being inserted.
    int NumeroRighe() const { return static_cast<int>(m_visibili.size()); }
    QString Totale() const { return QStringLiteral(" Totale elementi: ") + QString::number(NumeroRighe()); }
    // The value of a cell shown; the row being edited or inserted shows what was typed.
    QVariant Valore(int Riga, int Colonna) const;
    // The same as the grid shows it: dates dd/MM/yyyy, decimals with comma.
    QString Testo(int Riga, int Colonna) const;

    TStatoDataSet Stato() const { return m_ds ? m_ds->Stato() : dsInactive; }
    bool InModifica() const { return Stato() == dsEdit || Stato() == dsInsert; }
    // The row in edit or insert state, -1 when none.
    int RigaInModifica() const { return InModifica() ? m_rigaModifica : -1; }

    // Each first writes a row left in edit or insert state; false when that was refused.
    bool Modifica(int Riga);
    bool Inserisci();
    // A typed text for a column of the row in edit or insert state, converted by the column's
    // kind (numbers as typed, "1.234,5"; dates dd/MM/yyyy). False, with a message, when it does
    // not fit.
    bool ImpostaTesto(int Colonna, const QString &Testo);
    // Writes the row in edit or insert state, in one transaction. False when refused: an empty
    // key1 or a duplicate key (the row is then dropped, or put back as it was) or any other error
    // (reported; the row stays to be corrected or cancelled).
    bool Salva();
    void Annulla();
    // Deletes a row shown (or drops the row being inserted) in one transaction.
    bool Elimina(int Riga);
    // Reads the rows again (a row in edit or insert state is written first).
    bool Aggiorna();

private:
    void caricaRighe();
    int indiceDataSet(int Riga) const { return m_visibili.value(Riga, -1); }
    bool posiziona(int IndiceDataSet);
    bool corrisponde(const QVariantList &Riga) const;

    QString m_nome;
    TUniTable *m_ds = nullptr;
    bool m_lockTenuto = false;
    QStringList m_etichette;
    QList<QVariantList> m_righe;  // every row of the table as read or written
    QList<int> m_visibili;        // rows shown, as indexes of m_righe
    int m_colonnaFiltro = -1;
    QString m_valoreFiltro;
    int m_rigaModifica = -1;
    int m_key1 = -1;
};

// Letters a to z in upper case, every other character as it is.
QString MaiuscoleDigitate(const QString &Testo);
