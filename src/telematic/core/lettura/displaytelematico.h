#pragma once
// What the supply-file viewer shows: any file of 1900-byte records, record by record, split into
// its fields on three pages: front-page records (B), detail records (C, D, E, F, G, H, I, M) and
// everything else, one character per column. The file is only read: its records are checked
// (AccettaFileTelematico), then indexed by page, and a cell is read from the file when it is
// shown, so a file of hundreds of megabytes takes no more memory than its index.

#include "telematic/core/lettura/filetelematico.h"
#include "telematic/core/fornitura/recordtelematico.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

enum TPaginaTelematico : quint8 { PaginaRecordB, PaginaRecordC, PaginaAltro };
inline constexpr int NumeroPagineTelematico = 3;

// The columns of a page: the captions of its caption row and how many stay fixed at the left.
struct TColonneTelematico {
    QStringList Intestazioni;
    int Fisse = 0;
};
const TColonneTelematico &ColonnePaginaTelematico(TPaginaTelematico Pagina);
// The page of a record by its type (position 1).
TPaginaTelematico PaginaDelRecord(char Tipo);
// The cell of a record on its page: the characters of the column's positions, one per byte,
// blanks included; empty for a column with no positions.
QString CellaTelematico(TPaginaTelematico Pagina, const TTelemBuffer &Record, int Colonna);

class TDisplayTelematico {
public:
    TDisplayTelematico();
    ~TDisplayTelematico();
    // Loads the file: Info receives the text of the information line at each step ("Elaboro
    // record: k di: n", at the end "la fornitura è composta da: n record"). A file that is not a
    // whole number of records gives "Lunghezza record non conforme alle specifiche Ministeriali",
    // one with a damaged record the message of the check; a file that cannot be read is reported.
    // In those cases, and when the user stops the loading, what was shown stays and the answer is
    // false.
    bool ElaboroFileTelematico(const QString &NomeFile, const std::function<void(const QString &Info)> &Info = {});

    qsizetype NumeroRighe(TPaginaTelematico Pagina) const { return qsizetype(m_righe[Pagina].size()); }
    // The cell, read from the file; empty when the record cannot be read.
    QString Cella(TPaginaTelematico Pagina, qsizetype Riga, int Colonna) const;

    // The file shown.
    QString NomeComodo;

private:
    std::array<std::vector<qint64>, NumeroPagineTelematico> m_righe;  // record numbers, from 1
    std::unique_ptr<TFileTelematico> m_file;
    mutable qint64 m_letto = 0;  // the record in m_record
    mutable TTelemBuffer m_record{};
};

// The viewer's file chooser: the telematic folder, "Seleziona file telematico..."; empty when
// cancelled.
QString SelezionaFileTelematico();
