#pragma once
/// @file
/// The frame of the section modules: one visible opener and one hidden opener for every section
/// of the table (tabellaquadri.h). Each opening creates the section's module, hands the mask its
/// callback (the module's dispatch table) with the arguments of the table, and gives the module
/// the fields of the mask that raises each event. The mask is reached through TServiziMascheraQuadri,
/// which the masks install: until then a section does not open.
///
/// InstallaQuadri plugs the openers into the edition (ServiziQuadri()).

#include "sections/core/campiquadro.h"

#include "foundation/core/eventi.h"

#include <functional>

/// The arguments of CreateMaskForm, in its order.
struct TArgomentiMaschera {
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
};

struct TServiziMascheraQuadri {
    /// Opens the mask (or runs it hidden); true when it was opened and closed normally.
    std::function<bool(const TArgomentiMaschera &)> CreateMaskForm;
    /// The fields of the mask that is raising an event (MaskFormCorrente); nullptr without one.
    std::function<TCampiQuadro *()> CampiMascheraCorrente;
};

void ImpostaServiziMascheraQuadri(TServiziMascheraQuadri Servizi);
const TServiziMascheraQuadri &ServiziMascheraQuadri();

/// The arguments of the section's visible (Ricalcolo false) or hidden opener, with its module's
/// callback; false (nothing to open) when the section has no module yet or no hidden opener.
bool ArgomentiAperturaQuadro(int Numero, bool Ricalcolo, TArgomentiMaschera &Argomenti);
/// The visible opener: the precondition, then the mask. False when nothing opened.
bool ApriQuadroDescritto(int Numero);
/// The hidden opener (recalculation). A section without a hidden opener answers false; a section
/// whose module is not built yet answers false without a word.
bool RicalcolaQuadroDescritto(int Numero);

/// The openers of the table into the edition's ServiziQuadri().
void InstallaQuadri();
