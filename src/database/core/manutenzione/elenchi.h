#pragma once
// The lists the maintenance windows tick and show: the declarants of the declarant table, the
// codes of the central registry, the element tables of one code and its elements, the registry
// card line of a code. Codes are bound values; table and column names come from the definitions
// and are used only when they are plain identifiers.

#include "database/core/manutenzione/catalogo.h"

#include <QDateTime>

struct TVoceCodice {
    QString Codice, Cognome, Nome;
};

// The declarants of the declarant table (the declarant selection's IdRes) with the configured
// surname and name columns, by code; nullopt when the table cannot be read (reported). Avanza
// every 50th record: "Codice fiscale: " + code, record number, records.
std::optional<QList<TVoceCodice>> ElencoDichiaranti(const TAvanzamento &Avanzamento = {});
// The codes of the central registry (IdRes 0) with cogn_rag_s and nome, by code.
std::optional<QList<TVoceCodice>> ElencoAnagraficaUnica(const TAvanzamento &Avanzamento = {});

// part_iva, cogn_rag_s and nome of the registry card of Codice joined by blanks; empty when the
// code has no card.
QString DescrizioneAnagrafica(const QString &Codice);

// An element table in which one code has rows: how many and their last change.
struct TQuadroElementi {
    QString Descrizione, NomeTabella;
    int Righe = 0;
    QString UltimaModifica;
};
QList<TQuadroElementi> QuadriElementiDiCodice(const QString &Codice);

struct TElementoCodice {
    int Numero = 0;
    QString UltimaModifica, Utente;
};
// The elements of Codice in the table by number; nullopt when they cannot be read (reported).
std::optional<QList<TElementoCodice>> ElementiDiCodice(const QString &NomeTabella, const QString &Codice);
