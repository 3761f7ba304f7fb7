#include "foundation/core/finestre/userhint.h"

TUserHint UserHint;
