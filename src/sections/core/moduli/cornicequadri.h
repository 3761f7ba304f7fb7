#pragma once
/// @file
/// The frame of the section modules: one visible opener and one hidden opener for every section
/// of the table (tabellaquadri.h). Each opening creates the section's module, hands the mask its
/// callback (the module's dispatch table) with the arguments of the table, and gives the module
/// the fields of the mask that raises each event. The mask is reached through TServiziMascheraQuadri,
/// which the masks install: until then a section does not open.
///
/// InstallaQuadri plugs the mask window and the openers into the program.

#include "sections/core/moduli/campiquadro.h"

#include "app/core/servizi/serviziquadri.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/eventi.h"

#include <QStringList>

#include <functional>
#include <memory>

class TModuloQuadro;

/// The arguments of CreateMaskForm, in its order.
struct TArgomentiMaschera {
    TPrgConfCurrDich Dichiarazione;  ///< the declaration the mask opens for
    int IdRes = 0;
    QList<int> Elementi;
    QString VersioneQuadro;
    THandleEventCallBack HandleEvent;
    QList<int> RelazioniDipendenze;
    int IndiceFileIstruzioni = 0;
    bool CompattaElementi = true;
    bool Ricalcolo = false;
    QString ValoreSelezione;
    bool SolaConsultazione = false;
    int IndiceFileModello = 0;
    bool CreaRiga = false;  ///< silent run of a section computed from the others: its row is made when missing
};

struct TServiziMascheraQuadri {
    /// Opens the mask (or runs it hidden); true when it was opened and closed normally.
    std::function<bool(const TArgomentiMaschera &)> CreateMaskForm;
    /// Runs the mask hidden (Ricalcolo) and tells what it did with the rows.
    std::function<TEsitoRicalcolo(const TArgomentiMaschera &)> Ricalcola;
    /// The fields of the mask that is raising an event (MaskFormCorrente); nullptr without one.
    std::function<TCampiQuadro *()> CampiMascheraCorrente;
};

void ImpostaServiziMascheraQuadri(TServiziMascheraQuadri Servizi);
const TServiziMascheraQuadri &ServiziMascheraQuadri();

/// The arguments of the section's visible (Ricalcolo false) or hidden opener, with its module's
/// callback; false (nothing to open) when the section has no module yet or no hidden opener.
bool ArgomentiAperturaQuadro(const TPrgConfCurrDich &Dichiarazione, int Numero, bool Ricalcolo, TArgomentiMaschera &Argomenti);
/// The same arguments with the callback of the given module (tests run a module of their own on a
/// section of the table); false when the table has no such section.
bool ArgomentiQuadroConModulo(const TPrgConfCurrDich &Dichiarazione, int Numero, bool Ricalcolo, std::unique_ptr<TModuloQuadro> Modulo,
                              TArgomentiMaschera &Argomenti);
/// The visible opener for the declaration: the precondition, then the mask. False when nothing opened.
bool ApriQuadroDescritto(const TPrgConfCurrDich &Dichiarazione, int Numero);
/// The hidden opener (recalculation). A section without a hidden opener, or whose module is not
/// built yet, is not recalculated (Eseguito false) without a word.
TEsitoRicalcolo RicalcolaQuadroDescritto(const TPrgConfCurrDich &Dichiarazione, int Numero);

/// The sections into the program: the mask window and its field API behind the frame
/// (ImpostaServiziMascheraQuadri), the openers of the table and the shared helpers into the
/// edition's ServiziQuadri(). Called by main.
void InstallaQuadri();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziMascheraQuadri &Servizi);
