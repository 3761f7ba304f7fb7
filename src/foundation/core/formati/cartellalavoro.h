#pragma once
/// @file
/// Workbooks (spreadsheet files) read whole: the ".xlsx" format (Office Open XML, through libzip
/// and Qt's XML stream reader) and the older ".xls" (BIFF, through libfreexl), told apart by their
/// content, not by the name. Sheets, rows and columns count from 1. Each cell gives its value as
/// text, as a number or as a date. A damaged or unknown file, or one past the limits below, is
/// refused with the reason and nothing of it is kept; the file is never written.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

enum class TTipoCella : quint8 { Vuota, Testo, Numero, Data, Logico, Errore };

struct TCella {
    TTipoCella Tipo = TTipoCella::Vuota;
    /// The value as text: a text as written; a number in the shortest form that reads back the
    /// same, with a decimal point ("1001", "12.5"); a date "dd/mm/yyyy" (with " hh:mm:ss" when it
    /// has a time); "VERO"/"FALSO"; an error as the workbook names it ("#N/A").
    QString Testo;
    double Numero = 0;     ///< numbers and logical values (1, 0)
    QDateTime DataOra;     ///< dates (a time alone is on 30/12/1899)
    QString Formula;       ///< the formula of an ".xlsx" cell, without "="; empty otherwise
};

class TFoglioLavoro {
public:
    const QString &Nome() const { return m_nome; }
    /// The last row and column that hold a cell (0 for an empty sheet).
    int NumeroRighe() const { return m_righe; }
    int NumeroColonne() const { return m_colonne; }
    /// The cell, empty outside the sheet.
    const TCella &Cella(int Riga, int Colonna) const;
    /// The text of the cell, trimmed.
    QString Testo(int Riga, int Colonna) const;
    /// A number cell's value, or a text that reads as a number with a decimal point; nullopt otherwise.
    std::optional<double> Numero(int Riga, int Colonna) const;
    /// A date cell's date; nullopt for any other cell.
    std::optional<QDate> Data(int Riga, int Colonna) const;
    /// The cells that hold a value.
    qsizetype NumeroCelle() const { return m_celle.size(); }

private:
    friend class TCostruttoreFoglio;
    QString m_nome;
    // Only the cells that hold a value: a cell far out on its row costs no more than the first.
    QHash<quint64, TCella> m_celle;
    int m_righe = 0;
    int m_colonne = 0;
};

class TCartellaLavoro {
public:
    /// Reads the workbook; false with the reason (in Italian) when it cannot be read, the
    /// workbook then being empty.
    bool Apri(const QString &NomeFile, QString &Errore);
    int NumeroFogli() const { return int(m_fogli.size()); }
    /// The sheet of that index (1 to NumeroFogli()).
    const TFoglioLavoro &Foglio(int Indice) const;
    /// The index of the sheet of that name (case ignored), 0 when there is none.
    int IndiceFoglio(const QString &Nome) const;

private:
    friend class TCostruttoreFoglio;
    QList<TFoglioLavoro> m_fogli;
};

/// Largest workbook read, in bytes, and largest part of an ".xlsx" once unpacked. A workbook is
/// outside input, and its memory grows with its size, not with what it claims: a part may unpack to
/// at most FattoreParteXlsx times the workbook's size (at least DimensioneMinimaParteXlsx), a
/// workbook holds at most as many cells as its bytes (at least CelleMinimeCartellaLavoro), rows
/// and columns stay within the format's 1048576 and 16384, and every XML part within the limits
/// of outside XML (letturaesterna.h).
inline constexpr qint64 DimensioneMassimaCartellaLavoro = 64 * 1024 * 1024;
inline constexpr qint64 DimensioneMassimaParteXlsx = 256 * 1024 * 1024;
inline constexpr qint64 DimensioneMinimaParteXlsx = 64 * 1024 * 1024;
inline constexpr qint64 FattoreParteXlsx = 64;
inline constexpr qint64 CelleMinimeCartellaLavoro = 1'000'000;
inline constexpr int RigheMassimeFoglio = 1048576;
inline constexpr int ColonneMassimeFoglio = 16384;
