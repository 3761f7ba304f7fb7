#pragma once
// What the supply-file viewer shows: any file of 1900-byte records, record by record, split into
// its fields on three pages: front-page records (B), detail records (C, D, E, F, G, H, I, M) and
// everything else, one character per column. The file is only read.

#include "telematic/core/recordtelematico.h"

#include <QStringList>

#include <array>
#include <functional>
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
    // Loads the file: Info receives the text of the information line at each step ("Elaboro
    // record: k di: n", at the end "la fornitura è composta da: n record"). A file that is not a
    // whole number of records gives "Lunghezza record non conforme alle specifiche Ministeriali"
    // and keeps what was shown; a file that cannot be read is reported. False in both cases.
    bool ElaboroFileTelematico(const QString &NomeFile, const std::function<void(const QString &Info)> &Info = {});

    qsizetype NumeroRighe(TPaginaTelematico Pagina) const { return qsizetype(m_righe[Pagina].size()); }
    QString Cella(TPaginaTelematico Pagina, qsizetype Riga, int Colonna) const
    {
        return Riga >= 0 && Riga < NumeroRighe(Pagina) ? CellaTelematico(Pagina, m_righe[Pagina][size_t(Riga)], Colonna)
                                                       : QString();
    }

    // The file shown.
    QString NomeComodo;

private:
    std::array<std::vector<TTelemBuffer>, NumeroPagineTelematico> m_righe;
};

// The viewer's file chooser: the telematic folder, "Seleziona file telematico..."; empty when
// cancelled.
QString SelezionaFileTelematico();
