/*
 * Fills the pick list of one field of section RP, the code that tells which deduction percentage
 * an expense line carries. The list is built when the user enters the field, from fixed pairs of
 * code and description, so nothing is read from a table and no amount is computed here.
 */
#include "sections/core/quadri/quadrorp.h"

namespace {

const TRegistrazioneModulo<TQuadroRP> registrazioneRP;

} // namespace

// Reacts to a single combination of field and event, and ignores the value passed in, which is why
// that parameter has no name.
bool TQuadroRP::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::rp;
    // Both conditions must hold before the list is touched: leaving CodiceDetrazione, or entering
    // another field, ends here with no change.
    if (Modo != TModoCampo::Entrata || IdMask != CodiceDetrazione.Id)
        return false;
    // the leading blanks belong to the official wording
    Campi().Lista(CodiceDetrazione,
                  {{"1", ""},
                   {"2", " se per tali spese spetta la detrazione d’imposta del 70 per cento;"},
                   {"3", " se per tali spese spetta la detrazione d’imposta del 75 per cento;"},
                   {"4", " se per tali spese spetta la detrazione d’imposta dell’80 per cento;"},
                   {"5", " se per tali spese spetta la detrazione d’imposta dell’85 per cento;"},
                   {"6", " se per tali spese spetta la detrazione d’imposta del 110 per cento;"},
                   {"7", " se per tali spese spetta la detrazione d’imposta del 110 per cento e l’incremento del 50 per cento dei "
                         "corrispondenti limiti;"},
                   {"8", " se per tali spese spetta la detrazione d’imposta del 90 per cento;"},
                   {"9", "se per tali spese spetta la detrazione d’imposta del 70 per cento (art. 119, comma 8-bis, del D.L. n. 34 "
                         "del 2020);"},
                   {"10", " per la quota di spese corrispondente alla potenza eccedente i 20kW e fino a 200 kW sostenute da "
                          "condomini che aderiscono alle configurazioni energetiche di cui all’art. 42-bis"},
                   {"11", " per la quota di spese corrispondente alla potenza fino a 20kW sostenute per gli impianti a fonte "
                          "rinnovabile gestiti da condomini che aderiscono alle configurazioni energetiche di cui all’art. 42-bis"},
                   {"12", " per la quota di spese di cui al codice 11 per la quale spetta la detrazione in misura pari al 90 per "
                          "cento (sostenute nel 2023);"},
                   {"13", " per la quota di spese di cui al codice 11 per la quale spetta la detrazione in misura pari al 70 per "
                          "cento (sostenute nel 2025);"}});
    // The result is false after filling the list too, so a caller can't tell from it whether the
    // list was filled.
    return false;
}
