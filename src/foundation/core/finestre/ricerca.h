#pragma once
// The find window's search: a text in one field of a table, from the current row down or up,
// with the criteria "Uguale", "Contiene", "Inizia per", "Finisce per" (ignoring case).

#include "foundation/core/finestre/tabelladati.h"

enum class TCriterioRicerca { crUguale, crContiene, crIniziaPer, crFiniscePer };

class TFindDBForm {
public:
    TFindDBForm(TTabellaDati &DataSet, const QString &NomeCampo, const QString &DescrizioneCampo);
    QString CaptionGruppo() const;
    // Moves to the next matching row; without a match goes back to the row it started from, says
    // "Ricerca terminata" and answers false.
    bool TrovaSuccessivo(const QString &Testo);

    TCriterioRicerca Criterio = TCriterioRicerca::crContiene;
    bool Giu = true;
    TTabellaDati &DataSet;

private:
    int m_campo;
    QString m_descrizione;
};

// Opens the find window on DataSet (moved to its first row); the current row is where it stops.
void ViewFindDBForm(TTabellaDati &DataSet, const QString &NomeCampo, const QString &DescrizioneCampo);
