#pragma once
// Opening the sections of the tree beyond a plain double click: the list of a section's rows
// first (the "Tabella" button) and the section asked on the command line.

class TAlberoQuadri;
class TSessioneDichiarante;
struct TNodoQuadro;
class QString;

// The rows of the node's section for the declarant of the box, in a picker ("Lista elementi" for
// tables of elements, which sets the element of the next opening to the chosen key2; "Elenco"
// otherwise); OK opens the section. False when nothing opened.
bool ApriMaskFormByNodeElementi(TSessioneDichiarante &Sessione, const TNodoQuadro &Nodo);
// The list's query: the definition's list columns (all of them, key1 left out for elements),
// the declaration's code bound, the definition's order. Empty when the table has no name.
QString SQLElementiQuadro(int IdRes, const QString &CodFisc);
// The section node of PrgConf.CommandLine.ApriQuadro (then reset to 0), once the declarant box
// validates; nullptr when none was asked, the validation refused or the tree lacks it.
const TNodoQuadro *QuadroDaRigaComando(TSessioneDichiarante &Sessione, const TAlberoQuadri &Albero);
