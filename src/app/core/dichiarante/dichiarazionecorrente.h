#pragma once
// The declaration open in the main window: the one the declarant box validated and locked for this
// workstation (TSessioneDichiarante sets it). The main window's commands and the edition read it
// here, once per command, and pass it to what works on it (sections, property, supply file,
// print, F24); nothing they call reads it again.

#include "foundation/core/configurazione/prgconf.h"

const TPrgConfCurrDich &DichiarazioneCorrente();
