#pragma once
// The records of one declaration of this edition: record B, land and buildings, then every section
// of the return in the order its source registers (PassiFornitura, app/core/servizi/registroquadri.h),
// through the section's field map, its own writer (RP, RO, DI, RU, AC) or both (the names the
// registry cards give to RV and RS).
//
// Every row is read by the declaration's own key (its extended code), so a further declaration
// ("CF_1") never writes the rows of the first one; the print copies are kept under the same key.

#include "foundation/core/configurazione/prgconf.h"
#include "telematic/core/lettura/controllofornitura.h"

#include <QString>
#include <QStringList>

#include <vector>

class TCreaTelematico;

// A section written through its field map: the tag of the run's filter, its table, the map's name
// (looked up in the file store whatever its letter case) and whether each element is a module.
struct TSezioneMappaKQW {
    const char *Etichetta;
    int IdRes;
    const char *Mappa;
    bool PerElemento;
};
// The sections whose step uses their map, in the order they are written (the registered steps with
// a map).
const std::vector<TSezioneMappaKQW> &SezioniMappaKQW();
// The sections that have a writer of their own (a step registered with one needs it).
QList<int> QuadriConScrittoreKQW();

// The fields that the sections written field by field give, as the Agency's field catalog defines
// them: the section, the lines (a module holds lines Da to A) and each line's columns with their
// format. The writers take every format from here; a test holds the table against the catalog.
struct TCampiScrittiKQW {
    const char *Quadro;
    int Da, A;
    std::vector<std::pair<const char *, const char *>> Colonne;  // column, format
};
const std::vector<TCampiScrittiKQW> &CampiScrittiKQW();

// The codes that the sections written field by field may write, with their formats, for the check
// of supply files (the map-driven ones come from the maps); the codes the print copies alone carry
// are marked so.
void AggiungiCodiciKQW(TCodiciMappe &Codici);
// Every code a supply file of the edition may hold: the maps of the file store and the codes above.
TCodiciMappe CodiciFornituraKQW();

// The partners' lines of section RO (one module holds nine).
inline constexpr int PrimoRigoSociRO = 10, UltimoRigoSociRO = 18;

// The number of rows of table IdRes of the declaration.
int ContaElementi(int IdRes, const TPrgConfCurrDich &Dichiarazione);

// Writes the records of Dichiarazione into Telematico. False when it could not be written whole:
// the failure is reported (as "GeneraTelematicoKQW") and the writer refuses to make a file of the
// run (TCreaTelematico::InterrompiFornitura), so no half-written declaration is ever filed. A
// declaration that record B leaves out (with its message) answers true: the run goes on without it.
bool ScriviDichiarazioneKQW(TCreaTelematico &Telematico, const TPrgConfCurrDich &Dichiarazione);

// The per-declaration callback of the batch window for the writer of the run (TelematicoCorrente):
// the row's declaration. 0 goes on; -1 stops the run after a declaration that failed.
int GeneraTelematicoKQW(const TPrgConfCurrDich &Dichiarazione, bool Checked, bool DocuWare);

// The declarants whose cover page has the ISA flag set, met by the supply-file writer since the
// list was last emptied, in the order met; a declarant written again comes again (the ISA merge
// of the file reads it and takes each once).
QStringList &DichiarantiISA();
