#pragma once
/// @file
/// The rules of the registry masks that read the reference tables: the postal zone of a
/// municipality, the municipal surcharge rates, the check of a CAP against its municipality, the
/// rates and addresses the masks compose, the registry's own list of subjects of the other data, and
/// the carry-over of last year's other data. The field routines act on the current mask by field id.

#include "foundation/core/valori/decimale.h"

#include <QString>

/// Field ids of the registry masks (their definitions au-2025 and au-2025-altro).
enum : int {
    IdAUCodice = 15,
    IdAUPartitaIva = 101, IdAUCognome = 102, IdAUNome = 103, IdAUDataNascita = 104, IdAUComuneNascita = 105,
    IdAUProvNascita = 106, IdAUSesso = 107,
    IdAUCodComune = 111, IdAUCapResidenza = 112, IdAUComuneResidenza = 113, IdAUProvResidenza = 114,
    IdAUIndResidenza = 115,
    IdAUCapAttivita = 118, IdAUComuneAttivita = 119, IdAUProvAttivita = 120, IdAUIndAttivita = 121,
    IdAUCapSede = 122, IdAUComuneSede = 123, IdAUProvSede = 124, IdAUIndSede = 125,
    IdAUCapDomicilio = 126, IdAUComuneDomicilio = 127, IdAUProvDomicilio = 128, IdAUIndDomicilio = 129,
    IdAUCodComune2 = 142,
    IdAUCodEstero = 151, IdAUStatoEstero = 152,
    IdAUTipoVia = 217, IdAUVia = 218, IdAUCivico = 219, IdAUTipoVia2 = 221, IdAUVia2 = 222, IdAUCivico2 = 223,
    // other data
    IdAURegione = 130, IdAUAteco = 131, IdAUQuadro = 132, IdAULiquidazione = 139, IdAUContabilitaSeparata = 140,
    IdAUComuneSaldo = 316, IdAUAliquotaSaldo = 317, IdAUComuneAcconto = 318, IdAUAliquotaAcconto = 319,
    IdAUComuneFuso = 320,
};

/// Last year's table of the other data, copied into this year's when that is empty.
extern const QString TabellaAltriDatiPrecedente;

/// True when the municipalities' table has the column "zonepostal" and marks the municipality "X"
/// (several CAPs). False for an empty code or a table without the column.
bool Get_Zona_Postale(const QString &CodiceComune);

/// The municipal surcharge rate of a municipality: from the advance table (deliberations published
/// before 21/12/2024) unless SoloPrecedente, else (or when none) from the balance table; 0 for an
/// empty code or none found. Without the advance table a warning and 0.
TDecimale GetPercentualeAddizionale(const QString &CodiceComune, bool SoloPrecedente);

/// Leaving a CAP field: the municipality and province of that CAP (asking when the mask already holds
/// a different one, or picking among several); "CAP errato e/o inesistente" only when the CAP is
/// unknown and the table knows the CAPs of that municipality (the public data set has none).
void VerificaCapComune(int IdMaskCap, int IdMaskComune, int IdMaskProvincia, bool MultiCap);

/// 317 and 319 from the municipalities of 316 and 318 (319 follows 316 while 318 is empty).
void AggiornaPercentualiAddizionali();

/// Street type, street and number joined into the address of the first and second address (of a
/// person or of a company); the fields of the other kind of subject emptied.
void ComponiIndirizziAnagrafica();

/// The registry's other data as a list of subjects; the chosen code goes into
/// PrgConf.CustomKey.Value (empty when the picker was closed without a choice).
void SelezionaAnagraficaAltro();

/// For IdRes 98 and 500, last year's other data into this year's empty table, under the
/// "Attenzione" window (shown for any number).
void TrascoAnagraficaAltro(int IdRes);
