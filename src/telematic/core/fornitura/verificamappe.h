#pragma once
// The check of a field map (".DEF") against its section: every line a code of the section (two
// letters, three digits of the line, three characters of the column), a column of the section's
// table, a known format code, and the parameters that C and UG take from the line. A map that
// passes cannot make the writer read outside its row or write a code of another section.

#include <QHash>
#include <QString>
#include <QStringList>

// The faults of the map text, one per line at fault ("riga n: ..."); empty when it is sound.
// Sezioni: the two letters its codes may begin with; NumeroColonne: the columns of the table.
// Catalogo, when given (tests and tools: the Agency's field catalog with our exceptions, code ->
// format), every code must be in it with the same format.
QStringList VerificaMappaTelematico(const QString &Testo, const QStringList &Sezioni, int NumeroColonne,
                                    const QHash<QString, QString> *Catalogo = nullptr);
