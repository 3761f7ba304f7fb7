#pragma once
// The edition's answers for start-up runs without an archive: the property-tax edition's check
// of event 4 reads the archive, so these runs answer it with 0 (it has tests of its own).

#include "app/core/edizione/edizione.h"

inline int EdizioneSenzaArchivio(quint32 Msg, int wParam, int lParam, THandleEventParams &Params)
{
    return Msg == MSG_INIT_APP_BEFORE_BDE_START ? 0 : EdizioneHandleEvent(Msg, wParam, lParam, Params);
}
