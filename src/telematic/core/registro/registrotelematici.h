#pragma once
// The register of supply files (table 496): one row per file an edition wrote, numbered within
// the edition (key1, the edition code; key2, the running number), followed through control,
// sending and receipt. Rows are never deleted by the program.

#include <QString>
#include <QStringList>

// Control states of a row (stcontroll).
inline const QString StatoDaControllare = QStringLiteral("DA CONTROLLARE");
inline const QString StatoPresenzaErrori = QStringLiteral("PRESENZA ERRORI");
inline const QString StatoControllato = QStringLiteral("CONTROLLATO");
inline const QString StatoEsportatoSuite = QStringLiteral("ESPORTATO IN VELMORA SUITE");
// Outcomes of the sending (stato).
inline const QString EsitoAccolto = QStringLiteral("FILE ACCOLTO");
inline const QString EsitoRespinto = QStringLiteral("FILE RESPINTO");

inline constexpr int IdResRegistroTelematici = 496;

// The highest running number of this edition's rows (a number: after 9 comes 10); 0 when none.
// Callers add 1.
int GetProssimoElementoRegistroTelematici();
// A row of any edition holds that file name (the path's folder is ignored).
bool EsisteNelRegistroTelematici(const QString &NomeFile);
// Registers a new file under the next running number, "DA CONTROLLARE", today's date, the
// active intermediary and the keys of the declarations written into it (each with its "_n", so a
// receipt finds the declaration the file carried). The number is taken and the row written in one
// transaction under the table's lock, so two workstations never get the same number. False
// (reported) on failure.
bool MemorizzaRegistroTelematici(const QString &Percorso, const QStringList &Dichiarazioni = {});
// The separator of the declarations' keys in column dichiaraz.
inline constexpr QChar SeparatoreDichiarazioniRegistro = u';';
// The keys of the declarations the register row of that file name lists (its folder ignored);
// empty when there is no row or it lists none.
QStringList DichiarazioniNelRegistroTelematici(const QString &NomeFile);
// Sets the control state of the first row of that file name (ignoring case); nothing when none.
bool MemorizzaDataControlloNelRegistroTelematici(const QString &Percorso, const QString &Stato);
