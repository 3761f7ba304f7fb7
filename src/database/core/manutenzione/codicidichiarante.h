#pragma once
// The tools that act on one declarant code across every base table: rename it wherever a code
// column holds it, clone the rows whose key1 is it under another code, delete those rows. Each
// tool is all or nothing: the whole walk runs in one transaction under the table locks of the
// tables it changes, so a failure or a stop anywhere leaves every table as it was, and a
// declarant is never split across two codes. Before it, the key lock of every declarant it
// writes is taken (both codes of a rename and the declarants whose rows hold the old code, the
// new code of a clone, the code deleted), waiting as a save does: a declarant another
// workstation holds is never changed. What was done is written into the memo.
//
// key1 test: a table takes part when its key1 is a text column and equals the code exactly (a key
// made of the code, "_" and a number is another key). Code columns (rename): the text columns of
// 11 to 20 characters; a value matches when it equals the old code without regard to case.

#include "database/core/manutenzione/catalogo.h"

#include <QPair>

enum class TEsitoStrumento : quint8 { Completata, Rifiutata, Fallita, Interrotta };

class TStrumentiCodice {
public:
    explicit TStrumentiCodice(TAvanzamento Avanzamento = {}) : m_avanzamento(std::move(Avanzamento)) {}

    const QStringList &Memo() const { return m_memo; }
    void PulisciMemo() { m_memo.clear(); }

    // The tables whose text key1 is Codice, with the count of its rows there; nullopt when the
    // walk could not be made (reported).
    std::optional<QList<QPair<QString, int>>> TabelleConKey1(const QString &Codice);

    // The checks before a rename (Duplica false) or a clone: both codes given and different, the
    // new one a valid code; false after the message.
    static bool VerificaCodici(const QString &Vecchio, const QString &Nuovo, bool Duplica);

    // Refused (Rifiutata) when the new code is key1 of any row (the memo lists the tables) or when
    // the user gave up waiting for a declarant another workstation holds.
    TEsitoStrumento Rinomina(const QString &Vecchio, const QString &Nuovo);
    TEsitoStrumento Duplica(const QString &Origine, const QString &Destinazione);
    TEsitoStrumento Elimina(const QString &Codice);
    // "Cerca" of the deletion window: the tables holding the code as key1, into the memo.
    bool Cerca(const QString &Codice);

private:
    enum class TTipo : quint8 { Rinomina, Duplica, Elimina };
    TEsitoStrumento esegui(TTipo Tipo, const QString &Da, const QString &A);
    bool codicePresente(const QString &Codice);
    // One table's step; false when it failed. Rows: the rows changed.
    bool passo(TTipo Tipo, const QString &Tabella, const QList<TColonnaDb> &Colonne, const QString &Da, const QString &A);

    TAvanzamento m_avanzamento;
    QStringList m_memo;
};
