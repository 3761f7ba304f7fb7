#pragma once
// The table viewer and picker: any in-memory table (a dataset's copy or a query's result) shown as
// a read-only grid with its captions, a search by column prefix ignoring case and a filter on the
// status-flag columns (R__, C__, V__, S__, G__, E__ holding "X"); the search runs within the rows the
// ticked flags leave. Filtering happens here, over the rows; nothing the user types reaches SQL.
// The window (database/ui) shows it and returns the row.

#include "foundation/core/finestre/tabelladati.h"

#include <QStringList>

#include <functional>
#include <memory>

struct TParametriDBGrid {
    QStringList NomiCampi, TitoliCampi;
    QList<int> LarghezzeCampi;
    QString Titolo, KeyField, KeyValue;
    int IdRes = -1;
    QString MessaggioVuota, CampoGruppo;
    bool Esporta = false;
    QString Intestazione, SottoIntestazione;
};

struct TColonnaDBGrid {
    int Campo = -1;       // index in the table
    QString Caption;
    int Larghezza = 0;    // 0: natural width
    QChar Flag;           // status letter of a flag column, null otherwise
};

// Order in which the status boxes combine and are shown.
extern const QString LettereFlagDBGrid;  // "GSVRCE"
// Caption of the status box of a letter ("[R] Da rivedere"...).
QString CaptionFlagDBGrid(QChar Lettera);

class TDBGridForm {
public:
    TDBGridForm(TTabellaDati &DataSet, TParametriDBGrid Parametri);

    // Builds the columns and positions on the key; false on failure (reported as "CreateDBGridForm").
    bool Carica();
    void LocateValue(const QString &KeyField, const QString &KeyValue);
    // Rows whose column of that caption (ignoring case) begins with Testo, among those the ticked
    // flags leave; all of those otherwise. Dots count for nothing, so a code is found as it is
    // written or without its dots ("4690" and "46.90" find "46.90.00").
    void ElaboraRicerca(const QString &Colonna, const QString &Testo);
    // Rows with "X" in any ticked flag column (Lettere, any order); all rows without letters.
    // Ticking a flag ends the search by text.
    void ElaboraFiltro(const QString &Lettere);

    QString Caption() const;
    const QList<TColonnaDBGrid> &Colonne() const { return m_colonne; }
    QStringList CaptionColonne() const;
    // Letters of the flag columns present, in the order of the status boxes.
    QString FlagPresenti() const;
    // With at most 13 columns they fit the grid width.
    bool AdattaColonne() const { return m_colonne.size() <= 13; }
    // Column grouped by, -1 when none.
    int ColonnaGruppo() const { return m_colonnaGruppo; }
    const QList<int> &RigheVisibili() const { return m_visibili; }
    QString LabelElementi() const;
    // The filter in words, for the error report.
    QString Filtro() const { return m_filtro; }
    // The value of a field in the current row.
    QVariant ValoreCorrente(const QString &Campo) const;
    const TParametriDBGrid &Parametri() const { return m_parametri; }

    // "XML": the rows given (table rows, in the order shown) go to the file the user names in the
    // documents folder, behind the wait window; then the question whether to open it.
    void EsportaInXML(const QList<int> &Righe);
    // The "Anagrafica unica" bar: on the central registry of the SQL variants, and only when no
    // other viewer is open (the window knows that).
    bool MostraAnagraficaUnica(bool AltroViewerAperto) const { return OffriAnagraficaUnica && !AltroViewerAperto; }
    // "Nuova": the registry mask for a new card, with the current declarant set aside meanwhile.
    // True when a card was saved: its code is then NuovoCodiceFiscale and the window closes with OK.
    bool NuovaAnagrafica();

    TTabellaDati &DataSet;
    QString NuovoCodiceFiscale;
    bool OffriAnagraficaUnica = false;

private:
    int colonnaDaCaption(const QString &caption) const;
    void filtra();
    TParametriDBGrid m_parametri;
    QList<TColonnaDBGrid> m_colonne;
    QList<int> m_visibili;
    int m_colonnaGruppo = -1;
    QString m_filtro;
    int m_campoRicerca = -1;  // table field searched, -1 for none
    QString m_testoRicerca;
    QList<int> m_campiFlag;   // table fields of the ticked flags
    QString m_filtroFlag;
};

// The window: modal, true when closed with OK (DataSet.RigaCorrente is then the chosen row).
using TFinestraDBGrid = std::function<bool(TDBGridForm &)>;
// Installs the window (the application's Qt one, or a test double); empty: every picker cancels.
void ImpostaFinestraDBGrid(TFinestraDBGrid Finestra);

// Builds the viewer without showing it; nullptr when there is nothing to show (an empty table says
// MessaggioVuota, "Tabella vuota" by default) or on failure.
std::unique_ptr<TDBGridForm> CreateDBGridForm(TTabellaDati &DataSet, const TParametriDBGrid &Parametri);

bool ViewDBGridForm(TTabellaDati &DataSet, const QStringList &NomiCampi, const QStringList &TitoliCampi,
                    const QList<int> &LarghezzeCampi, const QString &Titolo, const QString &KeyField,
                    const QString &KeyValue, int IdRes, const QString &MessaggioVuota = {},
                    const QString &CampoGruppo = {}, bool Esporta = false, const QString &Intestazione = {},
                    const QString &SottoIntestazione = {});
bool ViewDBGridFormLarghezzeAuto(TTabellaDati &DataSet, const QStringList &NomiCampi, const QStringList &TitoliCampi,
                                 const QString &Titolo, const QString &KeyField, const QString &KeyValue, int IdRes,
                                 const QString &MessaggioVuota = {}, const QString &CampoGruppo = {},
                                 bool Esporta = false, const QString &Intestazione = {},
                                 const QString &SottoIntestazione = {});
// Runs the query, shows its rows and, on OK, puts the chosen row's CampoRisultato in Risultato.
bool ViewDBGridFormBySQL(const QString &SQL, const QStringList &NomiCampi, const QStringList &TitoliCampi,
                         const QList<int> &LarghezzeCampi, const QString &Titolo, const QString &KeyField,
                         const QString &KeyValue, int IdRes, const QString &CampoRisultato, QVariant &Risultato,
                         const QString &MessaggioVuota = {}, const QString &CampoGruppo = {}, bool Esporta = false,
                         const QString &Intestazione = {}, const QString &SottoIntestazione = {});
// The central registry's rows (IdRes 0) by SQL, with its "Nuova" bar: as ViewDBGridFormBySQL, and
// NuovaScheda tells that Risultato is the code of a card saved through "Nuova" (of several saved in
// that window, the last), not a row the user chose.
bool ViewDBGridFormBySQLAnagrafica(const QString &SQL, const QString &Titolo, const QString &KeyField, const QString &KeyValue,
                                   const QString &CampoRisultato, QVariant &Risultato, bool &NuovaScheda);
bool ViewDBGridFormBySQLLarghezzeAuto(const QString &SQL, const QStringList &NomiCampi,
                                      const QStringList &TitoliCampi, const QString &Titolo,
                                      const QString &KeyField, const QString &KeyValue, int IdRes,
                                      const QString &CampoRisultato, QVariant &Risultato,
                                      const QString &MessaggioVuota = {}, const QString &CampoGruppo = {},
                                      bool Esporta = false, const QString &Intestazione = {},
                                      const QString &SottoIntestazione = {});
