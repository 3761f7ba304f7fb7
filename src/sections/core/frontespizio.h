#pragma once
/// @file
/// The cover page (section 3): the declaration's general data, the return-type flags (key9 to
/// key15) the other modules read, the compilation state and the ticks of the compiled sections.

#include "sections/core/nomiquadro.h"

/// The names the cover page's module uses.
const TNomiQuadro &NomiFrontespizio();
