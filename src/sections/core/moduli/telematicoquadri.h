#pragma once
/// @file
/// The supply file's view of the sections' definitions, generated from their sources
/// (`campi/telematico.cpp`): for each section compared with the Agency's field catalog, its field
/// map and the columns the supply file leaves out, each with its reason. Only the tests read it:
/// they hold the writer to the definitions.

#include <vector>

struct TColonnaNonTrasmessa {
    const char *Colonna;
    const char *Motivo;  // calcolo, scelta, stampa, scheda, recordb, prospetto, legame, edizione
};

struct TTelematicoQuadro {
    int Numero;
    const char *Mappa;
    int PrimoRigo, UltimoRigo;  // a map of one line: the lines the writer numbers (0 otherwise)
    std::vector<TColonnaNonTrasmessa> NonTrasmesse;
};

const std::vector<TTelematicoQuadro> &TelematicoDeiQuadri();
