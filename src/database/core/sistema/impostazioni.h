#pragma once
// The settings store: PrgConf.Impostazioni kept in the table tbl_impostazioni_2025, one row per
// option and scope (for everyone, for one user, for one edition, for one user in one edition).
// Start-up loads it (taking last year's table once) and saves it back at once, so the table holds
// every key; windows that change an option change PrgConf and call SalvaImpostazioni.

#include "database/core/sql/dataset.h"

#include <QVariant>

enum TAmbitoImpostazione : quint8 { aiGlobale, aiUtente, aiApplicazione, aiApplicazioneUtente };

extern const char NomeTabellaImpostazioni[];
extern const char NomeTabellaImpostazioniAnnoPrecedente[];

// False when the table is missing (no message), the carry-over or the query fails.
bool CaricaImpostazioni();
// False when the table is missing or cannot be opened.
bool SalvaImpostazioni();
// True when there is nothing to carry over.
bool CaricaImpostazioniAnnoPrecedente();

bool TrovaImpostazione(TDataSet *DataSet, TAmbitoImpostazione Ambito, const QString &Identificativo);
// The stored value, or Predefinito when the row is missing or its value empty.
void LeggiImpostazione(TDataSet *Query, TAmbitoImpostazione Ambito, const QString &Identificativo, QVariant &Valore,
                       const QVariant &Predefinito);
void ScriviImpostazione(TDataSet *Tabella, TAmbitoImpostazione Ambito, const QString &Identificativo,
                        const QVariant &Valore);

void CaricaImpostazioniGlobale(TDataSet *Query);
void CaricaImpostazioniUtente(TDataSet *Query);
void CaricaImpostazioniApplicazione(TDataSet *Query);
void CaricaImpostazioniApplicazioneUtente(TDataSet *Query);
void SalvaImpostazioniGlobale(TDataSet *Tabella);
void SalvaImpostazioniUtente(TDataSet *Tabella);
void SalvaImpostazioniApplicazione(TDataSet *Tabella);
void SalvaImpostazioniApplicazioneUtente(TDataSet *Tabella);

// Text forms of the stored values; the readers raise EConvertError on a text they cannot read.
QString TestoImpostazione(const QVariant &Valore);
bool ImpostazioneToBool(const QVariant &Valore);
int ImpostazioneToInt(const QVariant &Valore);
