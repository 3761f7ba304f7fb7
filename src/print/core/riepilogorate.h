#pragma once
// The instalment summary handed to the client: one page of the document in progress with the
// declarant, the filing data, the instalment choice, the figures of quadro RX and, per due date of
// the chosen plan, the instalments and interest of the debts of this return passed into the F24
// archive. Every table is read by the declaration's own key, its values bound.

#include "foundation/core/configurazione/prgconf.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

// The fields of quadro RX on the page: its columns by position (1-based) and, for rows 19 to 22, by
// name; each an amount as every print shows it (ImportoStampato, two decimals), blank when 0.
// ValorePosizione and ValoreNome read the RX row.
QList<std::pair<QString, QString>> CampiRiepilogoRX(const std::function<QVariant(int Posizione)> &ValorePosizione,
                                                    const std::function<QVariant(const QString &Nome)> &ValoreNome);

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
// 1 when the page was kept, 0 when a table that could not be read dropped it (reported), so the
// caller gives its number to the next page.
int StampaRiepilogoRate(const TPrgConfCurrDich &Dichiarazione, int NumeroPagina);
