// The ".xls" reader (BIFF 2 to 8 in a compound file), through libfreexl: it gives every cell's
// value and type, texts already in UTF-8 and dates as ISO texts.

#include "foundation/core/formati/cartellalavorointerna.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "foundation/core/sistema/funzionifreexl.h"

namespace {

// Closes the handle on every way out of the reader, early returns included. h stays null until
// freexl_open fills it, and a null handle is not closed. It must not be copied: each copy would
// close the same handle.
struct TManiglia {
    const void *h = nullptr;
    ~TManiglia()
    {
        if (h)
            FreeXl().freexl_close(h);
    }
};

// Gives a short fragment that the callers put between brackets inside their own sentence; a code
// without a case here keeps its number in the text, so that it can still be looked up.
QString erroreFreexl(int codice)
{
    switch (codice) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("file non trovato");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("memoria insufficiente");
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("set di caratteri non supportato");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("file gravemente danneggiato");
    default: return QStringLiteral("file danneggiato (errore ") + QString::number(codice) + u')';
    }
}

// A date alone is put at midnight and a time alone on day zero of the calendar: "13:45:00" becomes
// 30/12/1899 13:45:00. A type without a case gives an empty cell, which the reader does not count.
TCella cellaDaFreeXL(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT: return CellaNumero(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return CellaNumero(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return CellaTesto(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
        return CellaData(QDateTime(QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate), QTime(0, 0)));
    case FREEXL_CELL_DATETIME:
        return CellaData(QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    case FREEXL_CELL_TIME:
        return CellaData(QDateTime(QDate(1899, 12, 30), QTime::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate)));
    default: return {};
    }
}

} // namespace

// A failure midway leaves in Cartella the sheets filled so far: nothing here clears them, so
// emptying the workbook is up to the caller.
bool LeggiCartellaXls(const QString &NomeFile, TCartellaLavoro &Cartella, QString &Errore)
{
    TManiglia m;
    const QByteArray percorso = QFile::encodeName(NomeFile);
    if (const int e = FreeXl().freexl_open(percorso.constData(), &m.h); e != FREEXL_OK) {
        Errore = QStringLiteral("Foglio di calcolo non leggibile (") + erroreFreexl(e) + QStringLiteral("): ") + NomeFile;
        return false;
    }
    unsigned int protetto = 0, fogli = 0;
    if (FreeXl().freexl_get_info(m.h, FREEXL_BIFF_PASSWORD, &protetto) == FREEXL_OK && protetto == FREEXL_BIFF_OBFUSCATED) {
        Errore = QStringLiteral("Foglio di calcolo protetto da password: ") + NomeFile;
        return false;
    }
    if (FreeXl().freexl_get_info(m.h, FREEXL_BIFF_SHEET_COUNT, &fogli) != FREEXL_OK) {
        Errore = QStringLiteral("Foglio di calcolo senza fogli leggibili: ") + NomeFile;
        return false;
    }
    qint64 celleRestanti = CelleMassimeCartellaLavoro(QFileInfo(NomeFile).size());
    for (unsigned short indice = 0; indice < fogli; ++indice) {
        const char *nome = nullptr;
        unsigned int righe = 0;
        unsigned short colonne = 0;
        // The order matters: dimensions and cell values refer to the active sheet, so it must be
        // selected before either is asked for.
        if (FreeXl().freexl_get_worksheet_name(m.h, indice, &nome) != FREEXL_OK || FreeXl().freexl_select_active_worksheet(m.h, indice) != FREEXL_OK ||
            FreeXl().freexl_worksheet_dimensions(m.h, &righe, &colonne) != FREEXL_OK) {
            Errore = QStringLiteral("Foglio ") + QString::number(indice + 1) + QStringLiteral(" non leggibile: ") + NomeFile;
            return false;
        }
        TFoglioLavoro &foglio = TCostruttoreFoglio::NuovoFoglio(Cartella, nome ? QString::fromUtf8(nome) : QString());
        for (unsigned int r = 0; r < righe; ++r)
            for (unsigned short c = 0; c < colonne; ++c) {
                FreeXL_CellValue v;
                if (const int e = FreeXl().freexl_get_cell_value(m.h, r, c, &v); e != FREEXL_OK) {
                    Errore = QStringLiteral("Foglio di calcolo danneggiato (") + erroreFreexl(e) + QStringLiteral("): ") + NomeFile;
                    return false;
                }
                TCella cella = cellaDaFreeXL(v);
                // One allowance serves all the sheets. Empty cells do not spend it, because the
                // type is tested before the decrement; with an allowance of N the N-th filled cell
                // still passes and the next one is refused.
                if (cella.Tipo != TTipoCella::Vuota && --celleRestanti < 0) {
                    Errore = QStringLiteral("Foglio di calcolo con troppe celle per la dimensione del file: ") + NomeFile;
                    return false;
                }
                // libfreexl counts rows and columns from 0, the sheet from 1: its cell (0, 0) is
                // stored as row 1, column 1.
                TCostruttoreFoglio::Imposta(foglio, int(r) + 1, int(c) + 1, std::move(cella));
            }
    }
    return true;
}
