#pragma once
// What the two imports of outside files share: conversion of a file's text by its column, the
// tables they write, the rows already there, the numbering of new declarants, the reports.

#include "database/core/definizioni/campidef.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ripresa {

// A file that cannot be imported: what the user reads, and the technical detail.
struct TErroreFile {
    QStringList Righe;
    QStringList Tecnico;
};

// The closing line of every refusal: a file is taken whole or not at all.
QString NessunDatoImportato();

struct TTabellaScambio {
    TTabellaScambio() = default;
    TTabellaScambio(QString Nome_, TListaCampiDef Campi_) : Nome(std::move(Nome_)), Campi(std::move(Campi_)) {}
    QString Nome;
    TListaCampiDef Campi;
    const TCampoDef *campo(const QString &nome) const;

private:
    mutable QHash<QString, qsizetype> m_indice;  // lower-case name -> column
};

bool eNumerico(TTipoCampo t);
// The value a column takes from a text (dates dd/mm/yyyy, decimal comma); throws TErroreFile.
QVariant converti(const TCampoDef &Campo, const QString &Testo, int Sezione);
// The largest key3 of the table (texts that are no number ignored), read once under the table lock.
qint64 massimoKey3(const TTabellaScambio &Tabella);
// The keys (key1, with key2 when ConKey2) of the table's rows of the codes: one reading per 500
// codes instead of one per row.
QSet<QString> chiaviPresenti(const TTabellaScambio &Tabella, const QStringList &Codici, bool ConKey2);
QString chiaveRiga(const QString &Key1, const QVariant &Key2 = {});
// Runs a statement with bound values; throws TErroreFile when it fails.
void eseguiValori(const QString &Sql, const QVariantList &Valori);
void segnala(const TErroreFile &Errore, const QString &NomeFile);
// The bytes of a regular file within the size cap of outside files; false after a report.
bool leggiFile(const QString &NomeFile, QByteArray &Dati);

} // namespace ripresa
