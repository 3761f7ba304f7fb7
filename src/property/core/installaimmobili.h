#pragma once
/// @file
/// The land and buildings as the rest of the program reaches them: the masks, the IRPEF calculators behind
/// the income summary's hook and the edition's recomputations, and the IRPEF work tables.

/// Installs the calculators and the work tables (called by main and by the tests that need them).
void InstallaImmobili();
