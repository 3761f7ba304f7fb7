#pragma once
/// @file
/// The one lookup service of the mask fields that hold a code of a table (input kinds 100-122):
/// which table, key column and description columns each kind reads, the description of a code
/// (GetDescrInput), the picker of the kind's rows (ApriElencoLookup). Every value reaches the
/// database bound, never as SQL text.

#include <QString>
#include <QStringList>

#include <optional>

struct TTabellaLookup {
    int TipoInput = 0;
    QString Tabella;            ///< empty for the central registry (its table comes from IdRes 0)
    QString CampoChiave;
    QStringList CampiDescrizione;
    QStringList CampiElenco;    ///< columns of the picker; empty: all
    QString Caption;            ///< tooltip of the picker button and caption of the picker
};

/// The table of a kind, nullptr for a kind outside 100-122.
const TTabellaLookup *TabellaLookup(int TipoInput);
/// The table a kind reads: the central registry's for 100, 101 and 121.
QString NomeTabellaLookup(int TipoInput);
/// The reference tables (tbgen_*) that the kinds read, in kind order, each once.
QStringList TabelleRiferimentoLookup();

/// A reference table of the loader (database/core/definizioni/tabelleriferimento.h) of the archive, loaded from
/// its data set when it is missing or empty (once per archive and connection); false when it is not
/// there after (a failure reported, or its data set missing).
bool PreparaTabellaRiferimento(const QString &Tabella);
/// The municipalities' table (tbgen_cfdati15) of the archive, loaded from the reference data sets
/// when it is missing or empty, as PreparaTabellaRiferimento.
bool PreparaTabellaComuni();

/// Lower case with the first character in upper case, only for the letters a to z.
QString CapitalizzaDescrizione(const QString &Testo);

/// Descrizione := Predefinito; for a non-empty Valore the description columns of the row whose key
/// equals Valore, each capitalised, the non-empty ones joined by " - ". A failure is reported as "GetDescrInput".
void GetDescrInput(int TipoInput, const QString &Valore, const QString &Predefinito, QString &Descrizione);

/// The picker of the kind's rows, positioned on the current value; the registry kinds offer the
/// central-registry bar (ScegliCodiceAnagrafica). The chosen row's key (or the code of a registry
/// card created from the bar), nullopt when cancelled or when the field keeps its code.
std::optional<QString> ApriElencoLookup(int TipoInput, const QString &ValoreCorrente);
/// The central registry's picker (SQL on its table, keyed on CampoChiave) for a field holding
/// Attuale: the chosen row's key, or the code of a card saved through its "Nuova" bar, which replaces
/// a different code already in the field only when the user answers yes to the question naming both.
/// nullopt: the field keeps its code (cancelled, nothing chosen, or the replacement refused).
std::optional<QString> ScegliCodiceAnagrafica(const QString &SQL, const QString &Titolo, const QString &CampoChiave,
                                              const QString &Attuale);
/// The SQL text of the picker of a kind (columns the table does not have are left out, and so is
/// the date condition of 117 and 120 when the table has no "datafineval").
QString SQLElencoLookup(int TipoInput);
