#pragma once
// What the two imports of outside files share: conversion of a file's text by its column, the
// tables they write, the numbering of new declarants, the declarant's key lock, the reports.

#include "database/core/definizioni/campidef.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace ripresa {

// A file that cannot be imported: what the user reads, and the technical detail.
struct TErroreFile {
    QStringList Righe;
    QStringList Tecnico;
};

struct TTabellaScambio {
    QString Nome;
    TListaCampiDef Campi;
    const TCampoDef *campo(const QString &nome) const
    {
        for (const TCampoDef &c : Campi)
            if (c.Nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
};

bool bloccaDichiarante(const QString &Codice);
void sbloccaDichiarante(const QString &Codice);
bool eNumerico(TTipoCampo t);
// The value a column takes from a text (dates dd/mm/yyyy, decimal comma); throws TErroreFile.
QVariant converti(const TCampoDef &Campo, const QString &Testo, int Sezione);
// The largest key3 of the table + 1 (texts that are no number ignored).
qint64 prossimoKey3(const TTabellaScambio &Tabella);
// Runs a statement with bound values; throws TErroreFile when it fails.
void eseguiValori(const QString &Sql, const QVariantList &Valori);
void segnala(const TErroreFile &Errore, const QString &NomeFile);
bool leggiFile(const QString &NomeFile, QByteArray &Dati);

} // namespace ripresa
