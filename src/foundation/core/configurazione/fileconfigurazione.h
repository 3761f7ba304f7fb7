#pragma once
// One configuration value by scope: 0 installation (PrgConf.Impostazioni.NomeFileSuDisco),
// 1 edition (PrgConf.AppOptions.FileName), 2 user (PrgConf.UserOptions.FileName). The files of
// scopes 0 and 1 are shared by the workstations and are read and written only under the
// semaphore file.

#include <QString>

enum : quint8 { afInstallazione = 0, afEdizione = 1, afUtente = 2 };

void ScriviFileConfigurazione(quint8 Ambito, const QString &Sezione, const QString &Chiave, const QString &Valore);
QString LeggiFileConfigurazione(quint8 Ambito, const QString &Sezione, const QString &Chiave, const QString &Predefinito);
