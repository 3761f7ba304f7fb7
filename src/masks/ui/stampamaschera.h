#pragma once
// The mask as the window draws it, written to a PDF: the page groups shown, one after the other,
// scaled to the width of an A4 page, a group taller than what is left of a page going on in the
// next; the report title on the first page, the left header at the top and the left footer at the
// bottom of every page.

#include "masks/core/finestra/vistamaskform.h"

#include <functional>

class QWidget;
class TVistaMaschera;

bool EsportaMascheraPdf(TVistaMaschera &Vista, const TStampaMaschera &Stampa);

/// The export of a window's layout control to PDF that the print subsystem installs; when
/// installed, the mask hands it the control holding its pages (all of them built) instead of
/// drawing the pages itself.
using TEsportaComponentePdf = std::function<bool(QWidget &Componente, const TStampaMaschera &Stampa)>;
void ImpostaEsportazioneComponentePdf(TEsportaComponentePdf Esporta);
