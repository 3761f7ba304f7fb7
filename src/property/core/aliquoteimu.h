#pragma once

/// @file
/// The IMU rates table (IdRes 111 of the property-tax edition's definitions, "ici_<anno>_aliquote_imu")
/// and the loader of the rates service's XML extract. A row is a municipality ("C"), a rate ("A"),
/// a deduction ("D") or a document ("P") of the municipality whose cadastral code is key1; key2 is
/// a position, not an identity. The rate code a_codaliq is a number, so "a_codaliq < 11" selects
/// the standard codes on every backend.
///
/// The loader writes only into the work table it is given (an in-memory table with the rates
/// table's columns): the caller decides what reaches the rates table.

#include <QString>

class TDataSet;
class TWaitForm;

inline constexpr int IdResAliquoteImu = 111;
extern const QString NomeTabellaAliquoteImu;

/// The date part of a date of the extract ("dd/mm/yyyy", perhaps followed by a blank and a time),
/// empty when it is not a date of a year from 2000 to 2050.
QString FiltraDataAliquota(const QString &Testo);

/// Loads the municipalities of the extract NomeFile whose codes are in Comuni (comma-separated
/// cadastral codes, compared whole) into Tabella: each one's "C" row and its rates, deductions and
/// documents. QueryComuni is an open dataset of the municipalities (key1, comune, prov) that gives
/// names and provinces; WaitForm (may be null) shows "Comune n di total" on line 4, cleared at the
/// end. False after an error message when the file is missing, false when the document cannot be
/// read or a row cannot be written (the rows appended stay), reported as "CaricaFileXML" on an
/// unexpected failure.
bool CaricaFileXML(const QString &NomeFile, TDataSet *Tabella, TDataSet *QueryComuni, TWaitForm *WaitForm, const QString &Comuni);
