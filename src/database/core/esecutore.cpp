#include "database/core/esecutore.h"

TRisultato::~TRisultato() = default;
TEsecutore::~TEsecutore() = default;
