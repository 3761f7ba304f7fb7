#pragma once
// libzip, for ZIP archives and the workbooks read, opened on first use
// (foundation/core/sistema/libreriadinamica.h): its functions are called as Zip().funzione(...),
// and the first call raises ELibreriaMancante when it cannot be opened.

#include "foundation/core/sistema/libreriadinamica.h"

#include <zip.h>

#define REDDITI_FUNZIONI_ZIP(X) \
    X(zip_discard) \
    X(zip_error_fini) \
    X(zip_error_init) \
    X(zip_error_init_with_code) \
    X(zip_error_strerror) \
    X(zip_fclose) \
    X(zip_file_strerror) \
    X(zip_fopen_index) \
    X(zip_fread) \
    X(zip_get_name) \
    X(zip_get_num_entries) \
    X(zip_open) \
    X(zip_open_from_source) \
    X(zip_source_buffer_create) \
    X(zip_source_free) \
    X(zip_stat) \
    X(zip_stat_index) \
    X(zip_stat_init) \
    X(zip_strerror)

struct TFunzioniZip {
    REDDITI_FUNZIONI_ZIP(REDDITI_PUNTATORE_FUNZIONE)
};

TLibreriaPigra<TFunzioniZip> &LibreriaZip();
inline const TFunzioniZip &Zip() { return LibreriaZip().Funzioni(); }

// Lets an archive go without writing it, for std::unique_ptr.
struct TChiudiZip {
    void operator()(zip_t *z) const { Zip().zip_discard(z); }
};
