#pragma once
/// @file
/// TModuloQuadro: what every section module is. A module has no window: the mask of its section
/// raises events, and one dispatch table turns each event into one of the module's routines (set-up,
/// defaults, take-over, calculation, check before saving, after saving) or into its one field
/// routine with a mode. A section's module (TModuloSezione) reaches the mask's fields and the
/// declaration's rows only by the typed handles generated from the section's source, so a name the
/// definitions lack does not compile.
///
/// A new module object serves each opening of the mask, so the module's variables are always
/// those computed during that opening.

#include "sections/core/moduli/campiquadro.h"
#include "sections/core/moduli/campisezione.h"
#include "sections/core/moduli/letturaquadri.h"

#include <QtGlobal>

#include <functional>
#include <memory>

/// The modes of the field routine and the events that raise them.
enum class TModoCampo : quint8 {
    Entrata = 0,   ///< 60, field entered: lists, limits; true keeps the field read-only for this visit
    Uscita = 1,    ///< 61, field left: checks with messages, derived fields
    Tasto = 2,     ///< 62, key pressed in the field (Valore: key code)
    Bottone = 3,   ///< 63, edit button pressed (Valore: index of the button)
    Click = 4,     ///< 64, field clicked (only modules that ask for it)
};

/// The routines the dispatch table reaches.
enum class TRoutineQuadro : quint8 {
    Imposta,            ///< 54 set-up
    ImpostaDopoAvvio,   ///< 56 set-up after the first load
    Campo,              ///< 60-64 field routine
    Transazione,        ///< 71 whether the save runs in a transaction
    Controllo,          ///< 72 check before saving
    DopoSalvataggio,    ///< 76, 78
    Predefiniti,        ///< 90 defaults of a new row
    Ripresa,            ///< 91 take-over
    Calcolo,            ///< 92 calculation
};

struct TVoceSmistamento {
    quint32 Evento;
    TRoutineQuadro Routine;
    TModoCampo Modo;  ///< for TRoutineQuadro::Campo
};

/// The dispatch table: every event a module answers; every other event answers 0.
const QList<TVoceSmistamento> &SmistamentoEventiQuadro();

class TModuloQuadro {
public:
    explicit TModuloQuadro(int NumeroQuadro);
    virtual ~TModuloQuadro();
    TModuloQuadro(const TModuloQuadro &) = delete;
    TModuloQuadro &operator=(const TModuloQuadro &) = delete;

    int NumeroQuadro() const { return m_numero; }

    /// The fields of the mask that raises the following events (not owned).
    void ImpostaCampi(TCampiQuadro *Campi);
    /// The one callback: the dispatch table over the routines below. Answers: 60 is 1 when the
    /// field routine answers true; 71 is 1 when the module saves in a transaction; 72 is the
    /// check's answer (0 save, 2 refuse), 0 when the check raised (reported, and the save goes
    /// on); 76 is the answer after saving (2 rolls back a save in a transaction); every other event 0.
    int GestisciEvento(quint32 Msg, int Param, int Valore);

    virtual void Imposta() {}
    virtual void ImpostaDopoAvvio() {}
    virtual void ValoriPredefiniti() {}
    virtual void Ripresa() {}
    virtual void Calcolo() {}
    /// 0 saves; 2 refuses, after the module showed its message and focused the faulty field.
    virtual int ControlloSalvataggio() { return 0; }
    /// True when the mask must write the row inside a transaction, so that what DopoSalvataggio
    /// writes after it is committed (or rolled back) with the row.
    virtual bool SalvaInTransazione() const { return false; }
    /// After the row was written (76) or deleted (78); 2 after a write rolls a transaction back.
    virtual int DopoSalvataggio() { return 0; }
    /// Before every event but 76: a save's transaction (71 to 76) has ended, committed or rolled
    /// back, so what a module held until then (a lock taken at 76) can go.
    virtual void SalvataggioConcluso() {}
    /// The field routine: one case analysis over the field ids.
    virtual bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo);
    /// True for modules with clickable fields, the only ones that receive event 64.
    virtual bool RiceveClick() const { return false; }

protected:
    /// The fields of the mask raising the event (without a mask: fields that read nothing).
    TCampiQuadro &Campi();
    /// The same fields, under the name a module on typed handles (whose Campi() is the typed view)
    /// reaches them by for what the handles do not cover.
    TCampiQuadro &CampiModulo() { return TModuloQuadro::Campi(); }

private:
    int m_numero;
    TCampiQuadro *m_campi = nullptr;
};

/// The module of section Q (the tag of its generated handles, campi::<name>::Quadro): the fields of
/// its mask by their typed handles, and the rows of the declaration the mask shows.
template <class Q>
class TModuloSezione : public TModuloQuadro {
public:
    using Quadro = Q;
    TModuloSezione() : TModuloQuadro(Q::Numero) {}

protected:
    TCampiSezione<Q> Campi() { return TCampiSezione<Q>(TModuloQuadro::Campi()); }
    /// The declaration whose row the mask shows.
    TLetturaQuadri Dichiarazione() { return TLetturaQuadri(TModuloQuadro::Campi().ChiaveDichiarazione()); }
};

/// Makes a new module object of a section.
using TCreaModuloQuadro = std::function<std::unique_ptr<TModuloQuadro>()>;
/// Registers the module of section Numero (one per section: a second one stops the program at load).
void RegistraModuloQuadro(int Numero, TCreaModuloQuadro Crea);
/// The module registered for section Numero; empty while none is.
TCreaModuloQuadro ModuloQuadroRegistrato(int Numero);

/// A module registers itself with one object in its own source file:
///     const TRegistrazioneModulo<TQuadroRN> registrazioneRN;
/// so the table of the sections finds it without being edited.
template <class TModulo>
struct TRegistrazioneModulo {
    TRegistrazioneModulo() { RegistraModuloQuadro(TModulo::Quadro::Numero, [] { return std::make_unique<TModulo>(); }); }
};
