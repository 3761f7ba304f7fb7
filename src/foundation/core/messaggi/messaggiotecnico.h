#pragma once
// A message for the user whose technical lines (the routine, its parameters, the system's text)
// are shown only when "Dettaglio tecnico" is expanded; before start-up the same, in the plain box.

#include "foundation/core/messaggi/messaggi.h"

#include <QStringList>

void ViewMessaggioDettaglioTecnico(const QStringList &Righe, const QStringList &Tecnico, const QString &Titolo = {},
                                   TTipoMessaggio Tipo = tmErrore);
// A question of the same kind: the lines, the buttons (captions in Etichette when given), the
// technical lines under "Dettaglio tecnico"; answers the button's result as ViewQueryMessaggio.
int ViewQueryMessaggioDettaglioTecnico(const QStringList &Righe, const QStringList &Tecnico, TTipoMessaggio Tipo,
                                       const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito,
                                       const QStringList &Etichette = {});
