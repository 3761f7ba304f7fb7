#pragma once
// The consistency rules of the return (telematic/core/controlli/regolecoerenza.h) on a supply file
// about to be registered, checked with the Agency's control program or handed over: "Controllo
// Entratel", "Generazione" and every hand-over run it after the check of the records. A broken rule
// on a computed field stops the file; one on typed data asks whether to go on; a rule whose form for
// this edition is in doubt only warns. The violations are listed as the faults of the records are (declarant,
// section, module, line, column, both sides of the rule with their values), and a row chosen in
// their list opens its section on its declaration.

#include "app/core/servizi/serviziquadri.h"
#include "telematic/core/controlli/regolecoerenza.h"
#include "telematic/core/invio/controlloscritti.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TControlloRegole {
    // The keys of the declarations the run wrote ("CF", "CF_1"), to name and open them.
    QStringList Dichiarazioni;
    // After the message, the list of violations that opens their sections.
    bool Elenco = true;
    // A file refused is moved to the folder of rejected files, with its report beside it.
    bool MettiDaParte = true;
    // The same bytes accepted earlier in this session go on without asking: the hand-over after the
    // generation. Otherwise the question is asked again, and its answer replaces the earlier one.
    bool AccettatoPrima = false;
};

// The violations as rows of the list of faults, by declarant in the order of the file.
QList<TRigaDifetto> RigheViolazioni(const QList<TViolazioneRegola> &Violazioni, const QStringList &Dichiarazioni = {});

// The rules on a supply file. True to go on: no violation, only warnings (shown), or violations on
// typed data the user chose to accept. False, told to the user: a violation on a computed field,
// typed-data violations not accepted, a check stopped, or rules that cannot be read (the file is
// then not judged, and does not go on). A hand-over does not ask again about a file accepted in this
// session (AccettatoPrima); a new generation of the same bytes does.
bool ControllaRegoleFileScritto(const QString &Percorso, const TControlloRegole &Controllo = {});

// What keeps the declaration out of the supply file, as marking it verified asks: the reasons of
// DifettiDichiarazione, and once there are none the faults of the declaration written alone, by the
// writer of the generation, into a temporary supply file that is then removed: the check of its
// records and every consistency rule it breaks, each naming section, line and column and opening
// its section. A broken rule weighs as at the generation (TGravitaRegola: Blocca excludes, Chiede
// asks, Avvisa is said). A file that cannot be written or read is a reason too (TFinestraDato::Nessuna):
// an unchecked declaration is never taken as one the file accepts.
QList<TDatoMancante> DifettiDichiarazioneNelFile(const TPrgConfCurrDich &Dichiarazione);
