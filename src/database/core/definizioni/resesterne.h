#pragma once
// Definitions of another program of the family (a sibling edition's ".inf" and ".res"), read
// from disk when the ".inf" is given with a folder, else from the file store, to find the tables
// or the dBase files of that program. Failures are reported by Modo (0 silent, 1 message,
// 2 raise) and leave the result at its default.

#include <QString>

QString ReadStringResEsterna(const QString &NomeFileInf, quint8 Modo, int IdRes, const QString &Sezione,
                             const QString &Identificativo, const QString &Default = {});
// The table name of IdRes in the other definitions (it must exist in the database), or the full
// path of a dBase file of the older layout (it must exist on disk).
QString GetNomeTabellaResEsterna(int IdRes, quint8 Modo, const QString &NomeFileInf);
