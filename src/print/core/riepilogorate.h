#pragma once
// The instalment summary handed to the client: one page of the document in progress, only when
// there is something to pay by instalments, with the declarant, the filing data, the instalment
// choice, this edition's lines of quadro RX and, per due date of the chosen plan, the instalments
// and interest of the debts of this return passed into the F24 archive. Every table is read by the
// declaration's own key, its values bound.

#include "foundation/core/configurazione/prgconf.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

// The boxes of quadro RX on the page: every column of the RX row (RigaRX, column names in lower
// case) named as a code of the supply file ("rx001001") whose box SulModello finds on the page (the
// page has this edition's lines only), as box name ("RX001001") and amount as every print shows it
// (ImportoStampato, two decimals), blank when 0; in code order.
QList<std::pair<QString, QString>> CampiRiepilogoRX(const QHash<QString, QVariant> &RigaRX,
                                                    const std::function<bool(const QString &Campo)> &SulModello);

// True when the declaration of Chiave has something to pay by instalments: more than one
// instalment chosen, debts of this return in the F24 archive or an amount due in quadro RX. Throws
// when a table cannot be read.
bool DaStampareRiepilogo(const QString &Chiave);

// One row of the due dates: date, instalments, interest percentage, interest and total.
struct TScadenzaRiepilogo {
    QString Data, Percentuale;        // the percentage with two decimals, without "%"
    QString Rate, Interessi, Totale;  // amounts as printed (ImportoStampato, two decimals), empty when 0
};
// The seven due dates of the plan CodicePiano summed over the debts of Chiave from Provenienza. The
// interest percentage of due date p is the plan's "interessi<p>": due date 1 has none. False when a
// table could not be read (reported); no plan row gives no due date.
bool ScadenzeRiepilogo(const QString &Chiave, const QString &Provenienza, const QString &CodicePiano,
                       QList<TScadenzaRiepilogo> &Scadenze);

// Prints the summary page of Dichiarazione as page NumeroPagina of the document in progress:
// 1 when the page was kept, 0 when there is nothing to pay by instalments (no page) or a table that
// could not be read dropped it (reported), so the caller gives its number to the next page.
int StampaRiepilogoRate(const TPrgConfCurrDich &Dichiarazione, int NumeroPagina);
