#pragma once
/// @file
/// The compilation states of every declaration at once: ageing to the previous year after the
/// cover page was carried over, and the rebuilding of one section's or of every section's state;
/// and the shared "Attenzione" wait window that these and the carry-over, the imports and the
/// supply-file tools show while they work.

#include <QList>
#include <QString>

/// The state text aged by one year: each "O" becomes "V", then every character other than "V"
/// becomes "O"; then each listed section n with 3 < n < 100 becomes "V" at position n.
QString StatoAnnoPrecedente(const QString &Stato, const QList<int> &Quadri);

/// Ages statosq of every cover-page row (IdRes 3 only; other numbers do nothing) under the table's
/// lock, all rows in one transaction: a failure leaves every row as it was, so a rerun never ages a
/// row twice. False after a reported failure.
bool ImpostaStatoAnnoPrecedente(int IdRes, const QList<int> &Quadri);

/// The state of section IdRes (2 < IdRes < 100) of every declaration, in the "Attenzione" window.
void RicostuisciStatusCompletoByIdFile(int IdRes);
/// The state of sections 3..99 of every declaration, in a wait window; stops when the application
/// is being terminated.
void RicostuisciStatusCompleto();

/// The shared wait window captioned "Attenzione" at 100, 100: opened with Testo on its first line;
/// when it is already open nothing changes.
void ApriFormAttenzione(const QString &Testo);
/// Its first line, when open.
void AggiornaFormAttenzione(const QString &Testo);
/// Frees it when open.
void ChiudiFormAttenzione();
/// Whether it is open, and its first line.
bool FormAttenzioneAperta();
QString TestoFormAttenzione();
