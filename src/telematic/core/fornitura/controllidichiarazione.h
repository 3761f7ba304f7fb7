#pragma once
// What keeps a declaration out of the supply file, as the user reads it, each with the window
// where it is typed: the cover page's data (the period of this edition, the partita IVA, the
// intermediary), the fields of record B the Agency requires (CampiObbligatoriRecordB) as the writer
// fills them from the cover page and the cards of the declarant and the signer, and the partners
// of section RO (tax code with its card, each code on one line only, quotas making the whole
// company), the lines of RS's non-operating test that cannot be averaged (periodioperativita.h).
// Marking a declaration verified and writing it into the file refuse it by this one list, so a
// verified declaration is one the writer takes and the record check passes. Last come the
// buildings whose income tick does not fit the partnership's legal form (RB is the section of the
// società semplici).

#include "app/core/servizi/serviziquadri.h"

#include <QList>
#include <QString>

// Every reason of the declaration Chiave (its extended code), in the order of the cover page, the
// cards, the partners; empty when it goes into the file. Without a cover page or a declarant's
// card only that is said: nothing else can be read.
QList<TDatoMancante> DifettiDichiarazione(const QString &Chiave);
