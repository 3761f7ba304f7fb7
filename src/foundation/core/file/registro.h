#pragma once
// Registry values kept in QSettings' native format: the user's values in the user's
// configuration folder; the machine-wide ones, read-only, in the system configuration folder
// (XDG_CONFIG_DIRS). A key path such as "\Software\Marendil\Fiscali\" is a group of the file;
// the 32/64-bit views of the original have no meaning here.

#include <QString>

#include <memory>

class QSettings;

enum TRadiceRegistro : quint8 { rrUtente, rrMacchina };

// The settings object of a root; the machine-wide one is never written.
std::unique_ptr<QSettings> CreaRegistro(TRadiceRegistro Radice);

// The value, Predefinito when it is missing or empty.
QString ReadRegString(TRadiceRegistro Radice, const QString &Chiave, const QString &NomeValore,
                      const QString &Predefinito);
// True only when the value was written.
bool WriteRegString(TRadiceRegistro Radice, const QString &Chiave, const QString &NomeValore, const QString &Valore);
bool WriteRegInteger(TRadiceRegistro Radice, const QString &Chiave, const QString &NomeValore, int Valore);
