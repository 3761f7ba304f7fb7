#include "app/core/dichiarante/dichiarazionecorrente.h"

const TPrgConfCurrDich &DichiarazioneCorrente()
{
    // kept in the configuration record, which the session saves and restores as a whole
    return PrgConf.CurrDich;
}
