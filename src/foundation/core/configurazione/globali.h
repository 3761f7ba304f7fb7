#pragma once
// Process-wide flags of the start-up and shut-down sequence, read by dialogs, the exception
// reporter and the locks.

extern bool ApplicazioneAvviata;    // start-up has reached the point where windows may be shown
extern bool ApplicazioneInChiusura; // the main loop has ended / the program is closing
extern bool ApplicazioneTerminata;  // forced termination after a fatal error

// Real dialogs may be shown: started and not closing.
bool DialoghiConsentiti();
