#pragma once
// libxlsxwriter, for the workbooks written, opened on first use
// (foundation/core/sistema/libreriadinamica.h): its functions are called as Xlsx().funzione(...),
// and the first call raises ELibreriaMancante when it cannot be opened.

#include "foundation/core/sistema/libreriadinamica.h"

#include <QDateTime>

#include <xlsxwriter.h>

#define REDDITI_FUNZIONI_XLSX(X) \
    X(format_set_align) \
    X(format_set_bg_color) \
    X(format_set_bold) \
    X(format_set_indent) \
    X(format_set_num_format) \
    X(lxw_strerror) \
    X(workbook_add_format) \
    X(workbook_add_worksheet) \
    X(workbook_close) \
    X(workbook_new) \
    X(worksheet_set_column) \
    X(worksheet_set_footer) \
    X(worksheet_write_blank) \
    X(worksheet_write_boolean) \
    X(worksheet_write_datetime) \
    X(worksheet_write_formula_num) \
    X(worksheet_write_formula_str) \
    X(worksheet_write_number) \
    X(worksheet_write_string)

struct TFunzioniXlsx {
    REDDITI_FUNZIONI_XLSX(REDDITI_PUNTATORE_FUNZIONE)
};

TLibreriaPigra<TFunzioniXlsx> &LibreriaXlsx();
inline const TFunzioniXlsx &Xlsx() { return LibreriaXlsx().Funzioni(); }

// A date and time as the workbook writes it.
inline lxw_datetime InDataExcel(const QDateTime &d)
{
    return lxw_datetime{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                        d.time().second() + d.time().msec() / 1000.0};
}
