#include "foundation/core/userhint.h"

TUserHint UserHint;
