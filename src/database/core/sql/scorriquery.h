#pragma once
// Rows of a query walked once forward: each row is handed to the caller as the backend gives it
// and none is kept, so a reading costs what the rows cost and no more. For readers that need
// neither the number of rows nor to move back; those open a dataset (EseguiQuery).
//
//   ScorriQuery(SQLSelect({}) + SQLFrom(Tabella) + SQLWhere(Condizione), [&](const TRigaQuery &r) {
//       Codici << r.Valore(QStringLiteral("key1")).toString();
//       return true;  // false: stop here
//   });
//
// The text and its values are those of EseguiQuery/EseguiQueryValori (values between double
// quotes and each "?" bound, never written into the text); the columns and values are those a
// dataset of the same text shows (row key and version hidden). The row is valid only inside the
// call. The caller may run other statements from inside it (other readings too).

#include "database/core/dialetti/dialetto.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TRisultato;
class TUniDB;

class TRigaQuery {
public:
    int FieldCount() const { return static_cast<int>(m_colonne.size()); }
    // Field number of a name (ignoring case), -1 when missing.
    int FindField(const QString &nome) const;
    const TColonnaDb &Campo(int i) const { return m_colonne[i]; }
    const QList<TColonnaDb> &Campi() const { return m_colonne; }
    QStringList NomiCampi() const;
    // 1 for the first row.
    int Numero() const { return m_numero; }
    // Value of a field, null when empty; EEccezione "Campo non trovato: " when missing.
    QVariant Valore(int i) const;
    QVariant Valore(const QString &nome) const;

private:
    friend class TUniDB;
    explicit TRigaQuery(TRisultato &risultato) : m_risultato(risultato) {}
    TRisultato &m_risultato;
    QList<TColonnaDb> m_colonne;
    QList<int> m_posizioni;  // where each field stands in the backend's row
    int m_numero = 0;
};

using TLettoreRighe = std::function<bool(const TRigaQuery &)>;

// Hands each row to Riga until the rows end or Riga answers false. False when the query fails
// (reported unless ViewError is false) or the database is not connected; what Riga throws comes
// out unchanged, after the reading has ended.
bool ScorriQuery(const QString &SQL, const TLettoreRighe &Riga, bool ViewError = true);
// The same with typed values: each "?" of the text takes the next of Valori.
bool ScorriQueryValori(const QString &SQL, const QVariantList &Valori, const TLettoreRighe &Riga, bool ViewError = true);
