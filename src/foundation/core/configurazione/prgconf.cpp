/*
 * Defines the one global configuration record, its reset, and the bit-to-column lookup.
 */
#include "foundation/core/configurazione/prgconf.h"

TPrgConf PrgConf;

void PulisciPrgConf()
{
    PrgConf = TPrgConf{};
}

QStringList ColonneFiltroSelDich(quint8 filtro)
{
    // Index n matches bit n: filtro 5 gives statosq and key20.
    static const char *const colonne[] = {"statosq", "relazsq", "key20", "key98", "key97", "key99"};
    QStringList risultato;
    for (int bit = 0; bit < 6; ++bit)
        if (filtro & (1 << bit))
            risultato << QString::fromLatin1(colonne[bit]);
    return risultato;
}
