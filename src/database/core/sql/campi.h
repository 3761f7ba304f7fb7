#pragma once
// Reads and writes of single fields and rows found by key, aggregates and keyed deletes: what
// section code uses instead of writing SQL or walking a dataset. Values are variants; every value
// reaches the server bound (see LetteraleSQL), never as SQL text.
//
// Shared parameters: Default is answered when the row or field is missing or the stored value is
// empty (NULL or empty text; a stored 0 is not empty); TipoDato is the wanted type of the value
// read; MostraErrore shows a missing field or row to the user; Modo says what a keyed write does.

#include "database/core/sql/dataset.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Wanted type of a value read.
using TTipoDato = quint16;
enum : TTipoDato { tdIntero = 3, tdFloat = 5, tdComeMemorizzato = 12, tdStringa = 256 };

// What a keyed write does: 0 change only, 1 add only, 2 change or add.
using TModoScrittura = quint8;
enum : TModoScrittura { msSoloModifica = 0, msSoloAggiunta = 1, msModificaOAggiunta = 2 };

class TUniTable;

// A value as a literal of the portable SQL, between apostrophes (its own doubled): the text of
// the value in the program's format, bound as a parameter when the statement runs.
QString LetteraleSQL(const QVariant &Valore);
// "( Campo = literal ) " for each pair, joined by "and "; empty for empty lists.
QString CondizioneChiavi(const QStringList &Campi, const QVariantList &Valori);

// --- reads from an open dataset (never closed here)
QVariant GetValoreCampo(TDataSet *DataSet, const QString &NomeCampo, const QVariant &Default = {},
                        bool MostraErrore = true, TTipoDato TipoDato = tdComeMemorizzato);
QVariant GetValoreCampoRecord(TDataSet *DataSet, int NumeroRecord, const QString &NomeCampo, const QVariant &Default = {},
                              bool MostraErrore = true, TTipoDato TipoDato = tdComeMemorizzato);
// NumeroCampo is 1-based.
QVariant GetValoreCampoNumero(TDataSet *DataSet, int NumeroRecord, int NumeroCampo, const QVariant &Default = {},
                              bool MostraErrore = true, TTipoDato TipoDato = tdComeMemorizzato);
QVariant GetValoreCampoLocate(TDataSet *DataSet, const QString &CampoChiave, const QVariant &ValoreChiave,
                              const QString &NomeCampo, const QVariant &Default = {}, bool MostraErrore = true,
                              TTipoDato TipoDato = tdComeMemorizzato);

// --- reads from a table by key
QVariant SQLGetValoreCampo(const QString &NomeTabella, const QString &CampoChiave, const QVariant &ValoreChiave,
                           const QString &NomeCampo, const QVariant &Default = {}, bool MostraErrore = true,
                           TTipoDato TipoDato = tdComeMemorizzato);
QVariant SQLGetValoreCampoChiavi(const QString &NomeTabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                                 const QString &NomeCampo, const QVariant &Default = {}, bool MostraErrore = true,
                                 TTipoDato TipoDato = tdComeMemorizzato);
// Valori must have as many elements as NomiCampi; they are filled as stored.
bool GetValoreCampi(const QString &NomeTabella, const QString &CampoChiave, const QVariant &ValoreChiave,
                    const QStringList &NomiCampi, QVariantList &Valori, bool MostraErrore = true);
bool SQLGetValoreCampi(const QString &NomeTabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                       const QStringList &NomiCampi, QVariantList &Valori, bool MostraErrore = true);

// --- aggregates (Condizione: an SQL condition without "where", may be empty)
QVariant EseguiSQLCount(const QString &NomeTabella, const QString &Espressione, const QString &Condizione,
                        const QVariant &Default = 0);
QVariant EseguiSQLSumCampo(const QString &NomeTabella, const QString &NomeCampo, const QString &Condizione,
                           const QVariant &Default = 0);
QVariant EseguiSQLMax(const QString &NomeTabella, const QString &NomeCampo, const QString &Condizione,
                      const QVariant &Default = 0);
bool EseguiSQLSum(const QString &NomeTabella, const QStringList &NomiCampi, QVariantList &Risultati,
                  const QString &Condizione);

// --- writes by statement
bool UpdateValoreCampo(const QString &NomeTabella, const QString &CampoChiave, const QVariant &ValoreChiave,
                       const QStringList &NomiCampi, const QVariantList &Valori);
bool InsertValoreCampo(const QString &NomeTabella, const QStringList &NomiCampi, const QVariantList &Valori);

// --- writes through a dataset
// The dataset must be in edit or insert state; nothing is posted. True when every field was written.
bool SetValoreCampo(TDataSet *DataSet, const QStringList &NomiCampi, const QVariantList &Valori, bool MostraErrore = true);
// Finds the row of an open table by its keys and writes it by Modo, then posts; false (and nothing
// posted) when a field cannot be written.
bool SetValoreCampoLocate(TDataSet *Tabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                          const QStringList &NomiCampi, const QVariantList &Valori, TModoScrittura Modo,
                          bool MostraErrore = true);
// The same for a table given by name, under its table lock.
bool SetValoreCampoChiave(const QString &NomeTabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                          const QStringList &NomiCampi, const QVariantList &Valori, TModoScrittura Modo,
                          bool MostraErrore = true);

// --- deletes
bool DeleteRecordsCampo(const QString &NomeTabella, const QString &NomeCampo, const QVariant &Valore);
// The same on the table of a definition; false when the IdRes has no table.
bool DeleteRecordsRes(int IdRes, const QString &NomeCampo, const QVariant &Valore);
// Operatore: "or" or "and", any case.
bool DeleteRecords(const QString &NomeTabella, const QStringList &NomiCampi, const QVariantList &Valori,
                   const QString &Operatore);
