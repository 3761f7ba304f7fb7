/*
 * Defines both interfaces' virtual destructors out of line, anchoring their vtables here.
 */
#include "database/core/dialetti/esecutore.h"

TRisultato::~TRisultato() = default;
TEsecutore::~TEsecutore() = default;
