#pragma once
// The format codes of the field maps (".DEF", third field of a line): what kind of value a detail
// field holds and how it is aligned in its 16 positions. The writer converts a value by its code
// and aligns it by this table; the check of supply files reads the same table to know what each
// field must look like, so the two cannot drift apart.

#include <QStringView>

enum class TGenereDettaglio : quint8 {
    Testo,           // AN and every code not listed: text
    CodiceFiscale,   // CF, CN: a tax code, in capitals
    Numero,          // NU (O and FZ are written as NU): a whole number, a leading "-" allowed
    NumeroPositivo,  // NP, N, N1 to N11: digits only
    Decimale,        // $, PC, Q, QU, VP, VN, NV: digits with a decimal comma
    Data,            // D, DT: ddmmyyyy, a day that exists
    GiornoMese,      // D4: ddmm
    MeseAnno,        // D6: mmyyyy
    Anno,            // DA: yyyy
    Casella,         // CB: "1"
    Cifre,           // P, L: the digits of a telephone number
    Parametro,       // C, UG: a value given by the map line, aligned as the line says
};

struct TFormatoDettaglio {
    const char *Codice;
    TGenereDettaglio Genere;
    bool Destra;  // right-aligned in blanks; else left-aligned
};

// The format of a code, blanks around it ignored; a code not listed is text, left-aligned.
const TFormatoDettaglio &FormatoDettaglio(QStringView Codice);
// True for a listed code, for AN and for the empty code (text).
bool FormatoNoto(QStringView Codice);
// The alignment that the parameters of C and UG give ("SX" left, anything else right).
bool ParametroADestra(QStringView Parametro);
