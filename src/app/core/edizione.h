#pragma once
// The edition "KQW": the return of partnerships for 2025. Its callback answers the framework's events.

#include "foundation/core/eventi.h"

#include <QString>

// Name of the previous year's table-definition file, set at event 1.
extern QString NomeFileResAnnoPrecedente;

int EdizioneHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params);

// Address of the edition's update-information file: the publisher's host (an installation
// setting) followed by the edition's path.
QString UrlFileAggiornamentiEdizione();
