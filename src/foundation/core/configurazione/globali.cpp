/*
 * Three process flags, all false at first, and the dialog test.
 */
#include "foundation/core/configurazione/globali.h"

bool ApplicazioneAvviata = false;
bool ApplicazioneInChiusura = false;
bool ApplicazioneTerminata = false;

bool DialoghiConsentiti()
{
    return ApplicazioneAvviata && !ApplicazioneInChiusura;
}
