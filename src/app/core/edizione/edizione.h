#pragma once
// The edition "KQW": the return of partnerships of the descriptor's year. Its callback answers the framework's
// events: identity and selection settings, ribbon and quick-command bar, commands and sections,
// the land-and-buildings refresh, the carry-over of last year's tables and the property-tax
// edition's check.

#include "foundation/core/servizi/eventi.h"

#include <QString>

// Name of the previous year's table-definition file, set at event 1.
extern QString NomeFileResAnnoPrecedente;

int EdizioneHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params);

// Address of the edition's update-information file: the publisher's host (an installation
// setting) followed by the edition's path.
QString UrlFileAggiornamentiEdizione();

// The key of the land-and-buildings marker of a tax code: the property-tax edition writes it in
// the trace table when the code's land or buildings changed there.
QString ChiaveMarcatoreImmobili(const QString &CodiceFiscale);
// When the current declarant has the marker: the IRPEF of land, buildings and business buildings
// recomputed, the compilation state rebuilt, the marker deleted, RN and the instalment options
// recomputed. The marker stays when the recomputations are not available or one failed.
void ConsumaMarcatoreImmobili();

// A table was created or imported (events 151, 180): registry data and the section carried over
// from last year, compilation states rebuilt, element numbers compacted for RF, RG and RX.
void DopoCreazioneTabella(int IdRes);
