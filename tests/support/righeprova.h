#pragma once
// Rows written straight into a table of the open archive, for tests and benchmarks that fill one.

#include "database/core/sql/accessodati.h"

#include <QStringList>
#include <QVariantList>

/// One row of the columns given, its values bound as parameters; false when it was not written.
inline bool InserisciValori(const QString &Tabella, const QStringList &Colonne, const QVariantList &Valori)
{
    const QString segni = QStringList(Colonne.size(), QStringLiteral("?")).join(u',');
    return EseguiSQLValori(QStringLiteral("insert into %1 (%2) values (%3)").arg(Tabella, Colonne.join(u','), segni), Valori);
}

/// A row of a declaration's table: key1, key2 when Elemento is above 0, then the columns given.
inline bool InserisciRiga(const QString &Tabella, const QString &Chiave, int Elemento, const QStringList &Colonne,
                          const QVariantList &Valori)
{
    QStringList nomi{QStringLiteral("key1")};
    QVariantList valori{Chiave};
    if (Elemento > 0) {
        nomi << QStringLiteral("key2");
        valori << Elemento;
    }
    return InserisciValori(Tabella, nomi << Colonne, valori << Valori);
}
