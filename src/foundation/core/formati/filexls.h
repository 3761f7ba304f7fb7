#pragma once
/// @file
/// `TFileXLS`: the one door to workbooks for the data exchange. It opens a workbook (".xlsx" or
/// ".xls", through TCartellaLavoro) or starts a new one, reads and writes cells of the active
/// sheet by row and column or by a reference such as "B7", reads cells as integers, exact
/// numbers (decimal comma) and dates ("dd/mm/yyyy"), handles sheets and saves as ".xlsx"
/// (libxlsxwriter). Rows, columns and sheets count from 1. Every failure is reported under the
/// operation's name and the operation gives its neutral value (empty text, the default, 0, false).

#include "foundation/core/valori/decimale.h"

#include <QString>

#include <memory>

class TCartellaLavoro;

class TFileXLS {
public:
    TFileXLS();
    ~TFileXLS();
    TFileXLS(const TFileXLS &) = delete;
    TFileXLS &operator=(const TFileXLS &) = delete;

    /// Opens the file when it exists, else starts a workbook of one empty sheet; nothing is
    /// written until Save. False (after a report) when an existing file cannot be read: there is
    /// then no workbook.
    bool Create(const QString &NomeFile);
    /// Writes the workbook as ".xlsx"; the file appears only when complete.
    bool Save(const QString &NomeFile);

    void WriteText(int Row, int Col, const QString &Value);
    void WriteText(const QString &Cell, const QString &Value);
    /// The cell as text, trimmed; numbers with the decimal comma, dates "dd/mm/yyyy".
    QString ReadText(int Row, int Col);
    QString ReadText(const QString &Cell);
    int ReadInteger(int Row, int Col, int Default);
    int ReadInteger(const QString &Cell, int Default);
    /// The text as a number with the decimal comma only ("12,5"); "12.5" is not one.
    TDecimale ReadFloat(int Row, int Col, const TDecimale &Default);
    TDecimale ReadFloat(const QString &Cell, const TDecimale &Default);
    /// "dd/mm/yyyy" from a date cell or a text "dd/mm/yyyy", "dd-mm-yyyy", "yyyy-mm-dd",
    /// "yyyy/mm/dd" (a time after a blank is dropped) or a serial number; Default when empty,
    /// Default and a report when invalid.
    QString ReadDate(int Row, int Col, const QString &Default);
    QString ReadDate(const QString &Cell, const QString &Default);
    /// The formula of a formula cell (without "="), empty for any other cell.
    QString ReadFormula(int Row, int Col);

    QString GetSheetName(int SheetIndex);
    int GetActiveSheet() const;
    void SetActiveSheet(int Value);
    QString GetActiveSheetName();
    void SetActiveSheetName(const QString &Name);
    bool SheetExists(const QString &Name);
    bool AddSheet();
    int GetSheetCount() const;
    int GetRowCount() const;
    int GetColCount() const;

    /// A reference of one letter and a row ("B7") as row and column; false after the message
    /// "Parametro non valido".
    static bool CellToRowCol(const QString &Cell, int &Row, int &Col);

private:
    std::unique_ptr<TCartellaLavoro> FXlsFile;
    int m_attivo = 0;
};
