#pragma once
// The format codes of the field maps (".DEF", third field of a line): what kind of value a detail
// field holds and how it is aligned in its 16 positions. The writer converts a value by its code
// and aligns it by this table; the check of supply files reads the same table to know what each
// field must look like, so the two cannot drift apart. The codes are those of the Agency's field
// catalog (NP, NU, CB, AN, N1 to N7, PC, QU, CF, CN, DT, DA, PN, PR) and the few of our own that
// the writer also knows (O, FZ, D, D4, D6, $, VP, VN, NV, Q, P, L, C, UG).

#include <QStringView>

enum class TGenereDettaglio : quint8 {
    Testo,           // AN and every code not listed: text, in capitals
    CodiceFiscale,   // CF: a tax code (sixteen characters or eleven digits), in capitals
    CodiceNumerico,  // CN: the eleven-digit tax code of a company
    Numero,          // NU (O and FZ are written as NU): a whole number, a leading "-" allowed
    NumeroPositivo,  // NP, N, N1 to N11: digits only (N1 to N11 at most so many)
    Decimale,        // $, QU, Q, VP, VN, NV: digits with a decimal comma
    Percentuale,     // PC: digits with a decimal comma, 100 at most
    Data,            // D, DT: ddmmyyyy, a day that exists
    GiornoMese,      // D4: ddmm
    MeseAnno,        // D6: mmyyyy
    Anno,            // DA: yyyy
    Casella,         // CB: "1"
    Provincia,       // PN, PR: the two capital letters of a province ("EE" abroad)
    Cifre,           // P, L: the digits of a telephone number
    Parametro,       // C, UG: a value given by the map line, aligned as the line says
};

struct TFormatoDettaglio {
    const char *Codice;
    TGenereDettaglio Genere;
    bool Destra;      // right-aligned in blanks; else left-aligned
    bool Segno;       // a negative value may be written ("-" in front)
    quint8 Cifre;     // N1 to N11: at most so many digits (0: no limit)
};

// The format of a code, blanks around it ignored; a code not listed is text, left-aligned.
const TFormatoDettaglio &FormatoDettaglio(QStringView Codice);
// True for a listed code, for AN and for the empty code (text).
bool FormatoNoto(QStringView Codice);
// The alignment that the parameters of C and UG give ("SX" left, anything else right).
bool ParametroADestra(QStringView Parametro);
