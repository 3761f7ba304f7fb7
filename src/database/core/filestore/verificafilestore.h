#pragma once
// The check of the files that arrive at the file store (the installation's set, the exchange
// folder of updates) before anything is stored: a damaged file must never replace a good copy
// and stop every later start. The files of one folder are checked together, over the store, as
// they would be read once stored:
// - text files (definitions, masks, maps) hold text, no line longer than the readers take;
// - a PDF template begins as a PDF does;
// - a ".res" loads by the rules of the definitions, with the IdRes that the edition's ".inf"
//   gives it (the cover page with its state columns), and its mask file is stored or arriving;
// - the edition's ".inf" loads whole, every ".res" it names included; another program's ".inf"
//   gives each IdRes once, each with its ".res";
// - the edition's tree of sections holds at least one section.
// A ".res" refused takes with it the ".inf" that would need it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct TFileInArrivo {
    QString Nome;  // lower case, without folder: the key of the store
    QByteArray Dati;
};

// The files among those arriving that must not be stored, by name, each with the lines saying why.
QHash<QString, QStringList> VerificaFileInArrivo(const QList<TFileInArrivo> &File);
// Whether the store keeps the file as text (INI-like definitions and maps), by its extension.
bool IsFileTestoStore(const QString &NomeFile);
