#pragma once
// The return sections as the edition reaches them. The sections subsystem installs its table of
// sections here: one entry opens a section visibly by its number (with the section's own
// preconditions, such as the business section of RF and RG) and one recomputes it without a
// window; the edition keeps its own rules (the order of the recalculation chain), and each section's
// source registers its number, menu node, cover-page flag and places (registroquadri.h, generated).
// Until the sections are installed the user is told that the function is not available and nothing
// opens.
//
// Every entry works on the declaration it is given (the edition passes the main window's).

#include "app/core/servizi/registroquadri.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The IVA edition's table the edition reads beside its own sections.
enum : int { QuadroIVA = 91 };

// What the silent recalculation of a section did. Eseguito is false when the section could not be
// recalculated (the reason was shown to the user); Righe counts the rows computed and saved,
// Create those of them the run made because they were missing.
struct TEsitoRicalcolo {
    bool Eseguito = false;
    int Righe = 0;
    int Create = 0;
};

// Where a datum the declaration lacks (or holds wrong) is typed: the cover page (IdMask its field,
// 0 the page itself), the declarant's registry card, its "Altri dati", or a section (Quadro, on its
// field IdMask); Nessuna when no window mends it (the check itself could not be made). Campo is the
// field's wording, Motivo the lines that say what is wrong.
enum class TFinestraDato : quint8 { Frontespizio, SchedaAnagrafica, AltriDati, Quadro, Nessuna };
// What a reason does: keeps the declaration out of the file, asks the user (a consistency rule on
// typed data), or is only said (a rule whose form for this edition is in doubt).
enum class TPesoDato : quint8 { Esclude, Chiede, Avvisa };
struct TDatoMancante {
    TFinestraDato Finestra = TFinestraDato::Frontespizio;
    int IdMask = 0;
    QString Campo;
    QStringList Motivo;
    int Quadro = 0;      // TFinestraDato::Quadro: the section's table
    QString NomeQuadro;  // and its name as the user reads it
    TPesoDato Peso = TPesoDato::Esclude;
};
// The window as a sentence names it: "il frontespizio sul campo "Codice carica"", "i dati "Altri
// dati" del dichiarante"...
QString DoveDatoMancante(const TDatoMancante &Dato);

struct TServiziQuadri {
    // Shows the section's mask modally for the declaration (on its element when it names one);
    // answers when the window closes (false: nothing opened).
    std::function<bool(const TPrgConfCurrDich &Dichiarazione, int NumeroQuadro)> ApriQuadro;
    // Recomputes and saves the declaration's section without showing it. A section computed from
    // the others gets its row when it had none; the elements of an element section are the user's
    // (none: nothing to compute, Righe 0).
    std::function<TEsitoRicalcolo(const TPrgConfCurrDich &Dichiarazione, int NumeroQuadro)> RicalcolaQuadro;
    // What the recalculation chain computed for the declaration, one line each, as the user reads
    // it after "Ricalcolo" (the income summary and the partners' shares).
    std::function<QStringList(const TPrgConfCurrDich &Dichiarazione)> RiepilogoRicalcolo;
    // True when the cover-page flag of the kind is set for the declaration; when not set and
    // Avvisa, the section's own warning.
    std::function<bool(const TPrgConfCurrDich &Dichiarazione, int Tipo, bool Avvisa)> VerificaFlagFrontespizio;
    // The declaration's rows of a table, ordered by key2, in the "Riepilogo" grid.
    std::function<void(const TPrgConfCurrDich &Dichiarazione, const QString &NomeTabella, const QStringList &Campi,
                       const QStringList &Titoli)>
        MostraRiepilogoQuadro;
    // The partners' shares of RO part 2 into section RH of the individuals' returns.
    std::function<void(const TPrgConfCurrDich &Dichiarazione)> PassaQuoteSociRH;
    // The table of the sector studies in a grid.
    std::function<void()> VisualizzaTabellaStudi;
    // Opens where the datum goes: the cover page or the section with the focus on its field, the
    // registry card or its "Altri dati".
    std::function<void(const TPrgConfCurrDich &Dichiarazione, const TDatoMancante &Dato)> ApriDatoMancante;
};

// The installed entries; the sections subsystem assigns its own, tests their fakes.
TServiziQuadri &ServiziQuadri();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziQuadri &Servizi);
