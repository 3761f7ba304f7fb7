/*
 * Holds the single, initially empty set of registry windows, open to assignment.
 */
#include "masks/core/finestremaschere.h"

TFinestreMaschere &FinestreMaschere()
{
    static TFinestreMaschere finestre;
    return finestre;
}
