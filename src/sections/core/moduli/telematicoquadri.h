#pragma once
/// @file
/// The supply file's view of the sections' definitions, generated from their sources
/// (`campi/telematico.cpp`): for each section with a field map, the columns the supply file leaves
/// out, each with its reason. The tests hold the writer to it; the writer stops a declaration
/// with a value in a column whose line and column in the Agency's layout are not yet established
/// (reason `accertare`, only in sections not yet compared with the catalog).

#include <vector>

struct TColonnaNonTrasmessa {
    const char *Colonna;
    // calcolo, scelta, stampa, scheda, recordb, prospetto, legame, edizione, campo; accertare
    const char *Motivo;
    const char *Descrizione = "";  // for a column to be established: its description, for the message
};

struct TTelematicoQuadro {
    int Numero;
    const char *Sigla;
    const char *Mappa;
    bool Confrontato;           // every column holds the catalog's code and format, or its reason
    int PrimoRigo, UltimoRigo;  // a map of one line: the lines the writer numbers (0 otherwise)
    std::vector<TColonnaNonTrasmessa> NonTrasmesse;
};

const std::vector<TTelematicoQuadro> &TelematicoDeiQuadri();

// The section with that number, or nullptr.
const TTelematicoQuadro *TelematicoDelQuadro(int Numero);
