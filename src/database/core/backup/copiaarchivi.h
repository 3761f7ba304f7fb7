#pragma once
// Tables copied and dropped across archives (the database switching window): the dialect does
// the work on a connection of its own, so the current archive stays as it is. Each routine
// reports its failure and answers false.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The table of Sorgente into Destinazione (created there when missing, then its rows appended);
// with CampoChiave the destination rows whose key a source row carries are replaced.
bool CopiaTabellaDatabase(const QString &Sorgente, const QString &Destinazione, const QString &NomeTabella,
                          const QString &CampoChiave = {});
// The rows of each table of Destinazione replaced by those of the same table of Sorgente, all in one
// transaction, no table created or changed: the tables missing in Destinazione or whose columns
// differ, when nothing was written; nullopt on failure (reported).
std::optional<QStringList> SostituisciRigheDatabase(const QString &Sorgente, const QString &Destinazione, const QStringList &Tabelle);
bool EliminaTabellaDatabase(const QString &NomeDatabase, const QString &NomeTabella);
// Invalid when the backend does not keep it.
QDateTime GetDataCreazioneDatabase(const QString &NomeDatabase);
