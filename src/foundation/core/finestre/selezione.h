#pragma once
// The selection window's state: a copy of the rows with a tick column "camposelezione", the grid
// columns, the "Colonna"/"Testo" filter (rows beginning with the text, ignoring case) and the
// counters of the status bar. The window (foundation/ui) shows it and forwards the user's actions.

#include "foundation/core/finestre/tabelladati.h"

#include <QStringList>

#include <memory>

extern const QString CampoSelezione;  // "camposelezione"

struct TParametriSelezione {
    QString Titolo, Intestazione, TitoloColonna, SottoIntestazione;
    QStringList ColumnText;
    QList<bool> Preselected;
    bool ShowAllFields = false;
    QString LocateKeyField, LocateKeyValue;
};

class TSelectForm {
public:
    TSelectForm(const TTabellaDati &DataSet, TParametriSelezione parametri);

    // Copies the rows, builds the columns, preselects, locates and filters nothing.
    void LoadDataSet();
    // Clears every tick, then filters on the column of that caption (rows beginning with Testo).
    void ElaboraRicerca(const QString &Colonna, const QString &Testo);
    // Ticks or unticks every row the filter shows.
    void SelDeselTutti(bool Seleziona);
    void ImpostaSelezione(int riga, bool selezionata);
    bool Selezionata(int riga) const;

    // Grid columns: field indexes of VT and their captions (the tick column is apart).
    const QList<int> &Colonne() const { return m_colonne; }
    QString CaptionColonna(int colonna) const;
    QStringList CaptionColonne() const;
    // Rows the filter shows, as indexes of VT.
    const QList<int> &RigheVisibili() const { return m_visibili; }
    QStringList TestiStatusBar() const;

    QString Caption() const;
    QString CaptionSelezione() const;
    bool HeaderVisibile() const;
    const TParametriSelezione &Parametri() const { return m_parametri; }
    TTabellaDati VT;  // the in-memory copy, with the tick field last
    int CampoTick() const { return m_campoTick; }
    // Hands the table over (the window's OK).
    std::unique_ptr<TTabellaDati> Risultato();

private:
    void filtra(int campo, const QString &testo);
    const TTabellaDati &m_sorgente;
    TParametriSelezione m_parametri;
    QList<int> m_colonne;
    QList<int> m_visibili;
    int m_campoTick = -1;
};

// Shows the selection window over DataSet; the ticked table (field "camposelezione") or nullptr
// when the user cancels.
std::unique_ptr<TTabellaDati> ViewSelectForm(const QString &Titolo, const QString &Intestazione,
                                             const QString &TitoloColonna, const QStringList &ColumnText,
                                             const TTabellaDati &DataSet, const QList<bool> &Preselected,
                                             bool ShowAllFields, const QString &SottoIntestazione = {},
                                             const QString &LocateKeyField = {}, const QString &LocateKeyValue = {});
