#pragma once
// The per-table XML file: the recordset persistence format (rowset schema) that the dumps of
// the office's tables have always used, so that files written elsewhere load here and ours load
// there. Namespaces "s", "dt", "rs", "z"; one "s:AttributeType" per column with its
// "s:datatype"; one "z:row" per row, a NULL value being a missing attribute; UTF-8, attribute
// values between apostrophes, two-blank indentation. A column name that is not an XML name is
// written as "c" + its position among such names, the real name going into "rs:name".
//
// Types written and read back: text (string of its length), memo (long string), integer
// (currency), amount, percentage and extended (numeric of scale 5, 3, 6) and date. Any other
// type or scale is refused on reading. Pure file format: no database here.

#include "database/core/definizioni/campidef.h"
#include "foundation/core/messaggi/eccezioni.h"

#include <QFile>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// A table loaded from a file: the column list and the rows, each value in the program's form
// (QString, qlonglong, double, QDate; null QVariant for NULL).
struct TRecordsetXML {
    TListaCampiDef Campi;
    std::vector<QVariantList> Righe;
};

// A column whose type the reading map refuses.
struct TTipoRifiutato {
    QString Campo, Tipo;
    int Precisione = 0, Size = 0;
};

class EFormatoXML : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString NomeClasse() const override { return QStringLiteral("EFormatoXML"); }
};

// Writes the file row by row; nothing appears under the name until Chiudi succeeds.
class TScrittoreRecordsetXML {
public:
    TScrittoreRecordsetXML(const QString &NomeFile, const TListaCampiDef &Campi);
    ~TScrittoreRecordsetXML();
    // Raises EErroreScrittura when the file cannot be written whole.
    void Apri();
    void ScriviRiga(const QVariantList &Valori);
    void Chiudi();

private:
    struct TDati;
    std::unique_ptr<TDati> d;
};

// Largest file read.
inline constexpr qint64 DimensioneMassimaRecordsetXML = 512LL * 1024 * 1024;
// Reads a file (outside input: within the size cap, a nesting of a recordset's depth, no
// document type declaration, each column named once). Raises EFormatoXML on a file that is not a
// recordset; a refused column type gives false with Rifiutato filled.
bool LeggiRecordsetXML(const QString &NomeFile, TRecordsetXML &Recordset, TTipoRifiutato &Rifiutato);
// The same, row by row, holding one row at a time: Schema receives the columns once, before the
// first row (or at the end of a file without rows), Riga each row in the file's order. A failure
// raised by either stops the reading.
bool LeggiRecordsetXMLARighe(const QString &NomeFile, TTipoRifiutato &Rifiutato,
                             const std::function<void(const TListaCampiDef &)> &Schema,
                             const std::function<void(QVariantList &&)> &Riga);
