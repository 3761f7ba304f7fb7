#pragma once
// The declaration open in the main window: the one the declarant box validated and locked for this
// workstation (TSessioneDichiarante sets it). The main window's commands and the edition read it
// here, once per command, and pass it to what works on it (sections, property, supply file,
// print, F24); nothing they call reads it again.

#include "foundation/core/configurazione/prgconf.h"

const TPrgConfCurrDich &DichiarazioneCorrente();
// What the table locks taken while it is open say to the other workstations ("Codice fiscale: "
// and its extended code; empty when no declaration is open).
QString InfoLockDichiarazioneCorrente();
// The open declaration for one visible opening of a mask: with the element chosen in the tree of
// sections, which is for that opening only (taken away here).
TPrgConfCurrDich DichiarazioneDaAprire();
// The element of the next visible opening (a row chosen in a section's list of elements).
void ImpostaElementoDaAprire(int Elemento);
