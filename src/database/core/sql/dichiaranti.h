#pragma once
// Small services on declarants over the database: the connection's lookup copy of the central
// registry, deleting and testing a declarant's rows by its key, writing registry fields, the real
// code of an extended key and table locks by name.

#include <QStringList>
#include <QVariantList>

#include <functional>

// Rebuilds the lookup table "#" + registry table + "_" + database (lower case) with key1,
// part_iva, cogn_rag_s and nome of the registry; its name goes to PrgConf.LookupAU.NomeTabella
// (empty when there is none). With Key1, once the table exists, only that card's row is written
// again, when the table was made on the connection open now. The main window installs its refresh, called after with Key1 (empty: everything).
void AggiornaTabellaLookupAnagraficaUnica(const QString &Key1 = {});
// The lookup table's name, the table made first (as above, telling no window) when none has been
// made for the archive and the connection open now (a temporary table goes with the connection it
// was made on): a start leaves it to the first mask that needs it or to the moment after the first
// window shows. Empty when it cannot be made (after a report).
QString TabellaLookupAnagraficaUnica();
void ImpostaAggiornaLookupMainForm(std::function<void(const QString &Key1)> aggiorna);

// Deletes the declarant's rows from the declarant-selection table under its key lock.
bool CancellaDichiaranteDaTabella(const QString &CodiceFiscale);
bool EsisteDichiaranteInTabella(const QString &CodiceFiscale, int IdRes);
// Writes fields of the registry row of Key1, appending the row when it is missing.
bool SetValoreCampoKey1(const QString &Key1, const QStringList &NomiCampi, const QVariantList &Valori);
// The part before the first "_" (the whole key when it has none).
QString GetCodFiscReale(const QString &Key1);

// The table lock of a table or of a named operation ("Lock_...").
bool BloccaTabella(const QString &NomeTabella, const QString &Info, bool Attendi);
bool SbloccaTabella(const QString &NomeTabella);
