/*
 * Reads and writes table fields for callers that hold an open dataset or know only a table name
 * and key values, and also runs aggregates and deletes. Reads meet in leggiCampo, which turns an
 * empty field into the caller's default and converts the rest. Keyed reads build a parameterised
 * select, open it, read the first row and close it in the same routine. Dataset writes go through
 * SetValoreCampo inside an Edit or Append that ends in Post or Cancel, while update, insert and
 * delete statements are handed to EseguiSQLValori. Failures come back as the default or false.
 */
#include "database/core/sql/campi.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/conversioni.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/sqlbuilder.h"
#include "database/core/sql/testosql.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/arraytesti.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"

#include <QDate>

namespace {

// Joins names one per line for the message boxes. The second argument is the index of the last
// element, so an empty list passes -1.
QString nomi(const QStringList &l)
{
    return UnisciStringhe(l, static_cast<int>(l.size()) - 1, FineRiga);
}

QString valori(const QVariantList &l)
{
    return UnisciVariant(l, static_cast<int>(l.size()) - 1, FineRiga);
}

// The text form used for the emptiness tests and messages here. The default handed to
// VariantToStrDef is an empty text, so callers ask isEmpty() instead of testing for null and for
// an empty text separately.
QString testoDaValore(const QVariant &v)
{
    return VariantToStrDef(v, QString());
}

QString nomeDataSet(const TDataSet *ds)
{
    return GetNomeTabellaFromDataSet(ds);
}

void mostraMessaggio(const QStringList &righe, TTipoMessaggio tipo)
{
    ViewMessaggio(righe, QString(), tipo);
}

// A field as the readers give it: a date as "dd/mm/yyyy", anything else as stored.
QVariant valoreMostrato(const TDataSet *ds, int i)
{
    const QVariant v = ds->Valore(i);
    // A null date skips the formatting and stays null, so leggiCampo still sees it as empty and
    // answers the default.
    if (ds->Campo(i).Genere == TGenereCampo::gcData && !v.isNull())
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v;
}

// Converts a non-empty value to the wanted type; raises when it does not convert.
QVariant converti(const QVariant &v, TTipoDato tipo)
{
    switch (tipo) {
    case tdIntero: {
        // An exact decimal is rounded by its own arithmetic, without passing through a double.
        // When Intero gives no number the result is 0 and nothing is raised.
        if (v.metaType() == QMetaType::fromType<TDecimale>())
            return QVariant(static_cast<int>(v.value<TDecimale>().Arrotonda(0).Intero().value_or(0)));
        // Other numeric types go through a double and are rounded, not truncated: 2.5 gives 3.
        if (IsVarianteNumerica(v))
            return QVariant(static_cast<int>(qRound64(v.toDouble())));
        // A text must be a whole number once its outer blanks are removed: " 42 " gives 42, while
        // "12,5" raises. The decimal reader of the tdFloat case is not used here.
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw EEccezione(QLatin1Char('\'') + v.toString() + QStringLiteral("' is not a valid integer value"));
        return n;
    }
    case tdFloat: {
        // the caller asked for a double: an exact decimal gives it explicitly
        if (v.metaType() == QMetaType::fromType<TDecimale>())
            return v.value<TDecimale>().ToDouble();
        if (IsVarianteNumerica(v))
            return v.toDouble();
        // a stored text, read as the decimal reads its texts ("12,5", "12.5", "1.234,5")
        const std::optional<TDecimale> n = TDecimale::LeggiTesto(v.toString());
        if (!n)
            throw EEccezione(QLatin1Char('\'') + v.toString() + QStringLiteral("' is not a valid floating point value"));
        return n->ToDouble();
    }
    // The text is produced by the same routine that leggiCampo used for its emptiness test, so
    // what arrives here has text.
    case tdStringa:
        return testoDaValore(v);
    // With tdComeMemorizzato the value passes unconverted. A date field has already become
    // "dd/MM/yyyy" text in valoreMostrato, so even this choice does not give the caller a QDate.
    default:
        return v;
    }
}

// Reads field i (0-based) of the current row. A null or empty value gives Default exactly as the
// caller passed it, without converting it to tipo, so the caller must pass a default of the type
// it expects. Exceptions from converti leave this routine; the public readers catch them.
QVariant leggiCampo(const TDataSet *ds, int i, const QVariant &Default, TTipoDato tipo)
{
    const QVariant v = valoreMostrato(ds, i);
    if (testoDaValore(v).isEmpty())
        return Default;
    return converti(v, tipo);
}

// Moves to row NumeroRecord (1-based) when it is above 0 and not the current one.
void posiziona(TDataSet *ds, int numero)
{
    // Zero or a negative number means "stay on the current row". Otherwise the move restarts from
    // the first row, so row 3 is First followed by MoveBy(2). Skipping the move when already there
    // avoids walking the dataset again for each field of one row.
    if (numero > 0 && numero != ds->RecNo()) {
        ds->First();
        ds->MoveBy(numero - 1);
    }
}

// The value a dataset field receives: decimals 0 when empty, dates their text (null when empty);
// a text that is not a number or a date is refused here rather than stored as something else.
QVariant valoreDaScrivere(const TColonnaDb &c, const QVariant &v)
{
    // An empty value becomes 0 only for a decimal field; an integer or real field receives null.
    // The two cases differ on purpose in what a later read finds: a decimal reads back as 0, the
    // others as the reader's default.
    if (c.Genere == TGenereCampo::gcDecimale || c.Genere == TGenereCampo::gcIntero || c.Genere == TGenereCampo::gcReale) {
        if (testoDaValore(v).isEmpty())
            return c.Genere == TGenereCampo::gcDecimale ? QVariant(0) : QVariant();
        // The parsed number serves only as a check and is dropped: the original value is returned,
        // and the dataset makes its own conversion when it stores it.
        TDecimale n;
        if (!IsVarianteNumerica(v) && !TDecimale::Leggi(v.toString(), n))
            throw EEccezione(QStringLiteral("Valore non numerico per il campo ") + c.Nome + QStringLiteral(": ") + v.toString());
        return v;
    }
    if (c.Genere == TGenereCampo::gcData) {
        const QString t = testoDaValore(v);
        if (t.isEmpty())
            return QVariant();
        // As for numbers, the parsed date is only a check and the text itself goes on to the
        // dataset. The exception raised here is caught in SetValoreCampo, which reports it and
        // answers false.
        if (!DataDaTesto(t).isValid())
            throw EEccezione(QStringLiteral("Data non valida per il campo ") + c.Nome + QStringLiteral(": ") + t);
        return t;
    }
    return v;
}

// Common check of the keyed writes: every key name must have text.
bool chiaviAssegnate(const QStringList &campi)
{
    // Looks at the names only, never at the values, and refuses an empty list as well: a keyed
    // write without a key would have no row to aim at.
    for (const QString &c : campi)
        if (c.trimmed().isEmpty())
            return false;
    return !campi.isEmpty();
}

// Applies Modo on a located (or not) row and writes the fields; false when a field failed, in
// which case the row is cancelled. Nothing to write answers true.
bool scriviSecondoModo(TDataSet *ds, bool trovato, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                       const QStringList &NomiCampi, const QVariantList &Valori, TModoScrittura Modo, bool MostraErrore)
{
    // The row exists. With msSoloAggiunta it stays as it is and the answer is true, so a true
    // result does not tell the caller whether something was written. Otherwise the row is edited
    // and its key fields are not written again, unless they are also in NomiCampi.
    if (trovato) {
        if (Modo == msSoloAggiunta)
            return true;
        ds->Edit();
    } else {
        // The row does not exist. With msSoloModifica no row is created and the answer is still
        // true.
        if (Modo == msSoloModifica)
            return true;
        // The key values go into the new row before the other fields; without them the next search
        // by the same key would not find it. They are written as text, and a key with no matching
        // value gets an empty text.
        ds->Append();
        for (int i = 0; i < CampiChiave.size(); ++i)
            ds->SetValore(CampiChiave[i], testoDaValore(ValoriChiave.value(i)));
    }
    // SetValoreCampo catches its own exceptions and answers false, possibly after setting some of
    // the fields. Cancel drops that half-filled row, so either all the fields reach Post or none
    // does. Exceptions from Edit, Append or Post are left to the callers, which cancel in their
    // catch blocks.
    if (!SetValoreCampo(ds, NomiCampi, Valori, MostraErrore)) {
        ds->Cancel();
        return false;
    }
    ds->Post();
    return true;
}

// A value as a statement writes it: null is an empty text (0 for a decimal, NULL for a date).
QVariant valoreScritto(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QVariant(QStringLiteral("")) : v;
}

// "( k1 = ? ) and ( k2 = ? ) " with the key values in order.
QString condizioneChiavi(const QStringList &Campi, const QVariantList &Valori, QVariantList &legati)
{
    QStringList parti;
    // Text and bound values grow in the same loop because each "?" takes the next value by
    // position. Values are appended without clearing legati, so a caller that adds other
    // parameters must keep them in the order of the text. A missing value is bound as an empty
    // text.
    for (int i = 0; i < Campi.size(); ++i) {
        parti << QStringLiteral("( ") + Campi[i] + QStringLiteral(" = ? ) ");
        legati << valoreScritto(Valori.value(i));
    }
    return parti.join(QStringLiteral("and "));
}

// The result of an aggregate as a number: a decimal the backend gives as its exact text (beyond
// what a double holds) becomes the decimal.
QVariant numeroAggregato(const QVariant &v)
{
    // Numbers and nulls pass unchanged; only a text is tried as a decimal. One that does not read
    // as a number, such as a max over a text column, is returned as it came.
    if (v.typeId() != QMetaType::QString)
        return v;
    const auto d = TDecimale::LeggiTesto(v.toString());
    return d ? VarianteDaDecimale(*d) : v;
}

// Builds and runs one aggregate, so "sum" of C on T with condition "A = 1" becomes "select sum(C)
// from T where A = 1". The caller gives Condizione without the word "where", or leaves it empty
// for the whole table.
QVariant aggregato(const QString &funzione, const QString &NomeTabella, const QString &Espressione, const QString &Condizione,
                   const QVariant &Default, bool soloConRighe)
{
    QString sql = QStringLiteral("select ") + funzione + QLatin1Char('(') + Espressione + QStringLiteral(") from ") +
                  NomeTabella + QLatin1Char(' ');
    if (!Condizione.isEmpty())
        sql += QStringLiteral("where ") + Condizione;
    TUniQuery *q = EseguiQuery(sql, false, QString(), true);
    if (!q)
        return Default;
    QVariant r = Default;
    // The value is read by position, since the name of an aggregate column is not fixed by the
    // query text. Over no rows SQL answers one row, with 0 for count and null for sum and max:
    // count then gives 0, the other two give Default. soloConRighe adds a test for a result with
    // no row at all.
    if (!soloConRighe || !q->IsEmpty())
        r = numeroAggregato(GetValoreCampoNumero(q, 1, 1, Default, true, tdComeMemorizzato));
    ChiudiQuery(q);
    return r;
}

} // namespace

// A null value becomes an empty literal, not the word NULL, and numbers are quoted like texts: 7
// gives '7'.
QString LetteraleSQL(const QVariant &Valore)
{
    return QLatin1Char('\'') + RaddoppiaApici(testoDaValore(Valore)) + QLatin1Char('\'');
}

// The counterpart of condizioneChiavi with the values written into the text, for callers that need
// a complete condition and have no parameter list. {"A", "B"} with {7, "x"} gives "( A = '7' ) and
// ( B = 'x' ) ". The two names differ only in the case of the first letter, so check which one a
// call means.
QString CondizioneChiavi(const QStringList &Campi, const QVariantList &Valori)
{
    QStringList parti;
    for (int i = 0; i < Campi.size(); ++i)
        parti << QStringLiteral("( ") + Campi[i] + QStringLiteral(" = ") + LetteraleSQL(Valori.value(i)) + QStringLiteral(" ) ");
    return parti.join(QStringLiteral("and "));
}

// --- reads from an open dataset

QVariant GetValoreCampo(TDataSet *DataSet, const QString &NomeCampo, const QVariant &Default, bool MostraErrore,
                        TTipoDato TipoDato)
{
    if (!UniDBConnesso() || !DataSet)
        return Default;
    try {
        const int i = DataSet->FindField(NomeCampo);
        if (i < 0) {
            if (MostraErrore)
                mostraMessaggio({QStringLiteral("Nome campo non trovato"), QStringLiteral("Nome campo: ") + NomeCampo,
                        QStringLiteral("Nome tabella: ") + nomeDataSet(DataSet)},
                       tmInformazione);
            return Default;
        }
        return leggiCampo(DataSet, i, Default, TipoDato);
    } catch (...) {
        ViewEccezione(QStringLiteral("GetValoreCampo"),
                      {QStringLiteral("Nome campo: ") + NomeCampo, QStringLiteral("Nome tabella: ") + nomeDataSet(DataSet)});
        return Default;
    }
}

QVariant GetValoreCampoRecord(TDataSet *DataSet, int NumeroRecord, const QString &NomeCampo, const QVariant &Default,
                              bool MostraErrore, TTipoDato TipoDato)
{
    if (!UniDBConnesso() || !DataSet)
        return Default;
    try {
        // The dataset stays on the row reached here after the read, so a caller that is looping
        // over it must take the move into account.
        posiziona(DataSet, NumeroRecord);
    } catch (...) {
        ViewEccezione(QStringLiteral("GetValoreCampo"),
                      {QStringLiteral("Numero record: ") + QString::number(NumeroRecord), QStringLiteral("Nome campo: ") + NomeCampo,
                       QStringLiteral("Nome tabella: ") + nomeDataSet(DataSet)});
        return Default;
    }
    return GetValoreCampo(DataSet, NomeCampo, Default, MostraErrore, TipoDato);
}

// Both numbers count from 1, while the dataset's fields count from 0, hence the NumeroCampo - 1
// below. The row move comes before the range check, so a wrong field number still leaves the
// dataset on the requested row.
QVariant GetValoreCampoNumero(TDataSet *DataSet, int NumeroRecord, int NumeroCampo, const QVariant &Default,
                              bool MostraErrore, TTipoDato TipoDato)
{
    if (!UniDBConnesso() || !DataSet)
        return Default;
    try {
        posiziona(DataSet, NumeroRecord);
        if (NumeroCampo < 1 || NumeroCampo > DataSet->FieldCount()) {
            if (MostraErrore)
                mostraMessaggio({QStringLiteral("Numero campo non trovato"), QStringLiteral("Numero campo: ") + QString::number(NumeroCampo),
                        QStringLiteral("Nome tabella: ") + nomeDataSet(DataSet)},
                       tmInformazione);
            return Default;
        }
        return leggiCampo(DataSet, NumeroCampo - 1, Default, TipoDato);
    } catch (...) {
        ViewEccezione(QStringLiteral("GetValoreCampo"),
                      {QStringLiteral("Numero records: ") + QString::number(NumeroRecord),
                       QStringLiteral("Numero campo: ") + QString::number(NumeroCampo),
                       QStringLiteral("Nome tabella: ") + nomeDataSet(DataSet)});
        return Default;
    }
}

QVariant GetValoreCampoLocate(TDataSet *DataSet, const QString &CampoChiave, const QVariant &ValoreChiave,
                              const QString &NomeCampo, const QVariant &Default, bool MostraErrore, TTipoDato TipoDato)
{
    if (!UniDBConnesso() || !DataSet)
        return Default;
    try {
        // A key that is not found gives Default without a message, even with MostraErrore: that
        // flag reaches only the field lookup in GetValoreCampo. When the key is found, the dataset
        // stays on that row.
        if (!DataSet->Locate({CampoChiave}, {ValoreChiave}, true))
            return Default;
    } catch (...) {
        ViewEccezione(QStringLiteral("GetValoreCampo"),
                      {QStringLiteral("Nome campo: ") + NomeCampo, QStringLiteral("Nome tabella: ") + nomeDataSet(DataSet)});
        return Default;
    }
    return GetValoreCampo(DataSet, NomeCampo, Default, MostraErrore, TipoDato);
}

// --- reads from a table by key

namespace {

// Runs the query of one field and reads it from the first row; the lines of the "not found"
// message and of the report are the caller's.
QVariant leggiUnCampo(const QString &sql, const QVariantList &valori, const QString &NomeCampo, const QVariant &Default,
                      bool MostraErrore, TTipoDato TipoDato, const QStringList &righeNonTrovato, const QStringList &righeReport)
{
    // Declared outside the try so that the catch block can close a query that was opened before
    // the exception.
    TUniQuery *q = nullptr;
    try {
        QVariant r = Default;
        q = EseguiQueryValori(sql, valori, false, QString(), true);
        if (!q)
            return Default;
        // With several matching rows only the first one counts. An empty result is told apart from
        // an empty field: the first can show "Record non trovato", the second silently gives
        // Default.
        if (!q->IsEmpty())
            r = GetValoreCampo(q, NomeCampo, Default, MostraErrore, TipoDato);
        else if (MostraErrore)
            mostraMessaggio(QStringList{QStringLiteral("Funzione: SQLGetValoreCampo"), QStringLiteral("Record non trovato")} + righeNonTrovato,
                   tmAttenzione);
        // The value is already copied into r, so the query can be closed before returning; closing
        // also releases what the open took.
        ChiudiQuery(q);
        return r;
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezione(QStringLiteral("SQLGetValoreCampo"), righeReport + QStringList{QStringLiteral("SQL Text: ") + sql});
        return Default;
    }
}

} // namespace

QVariant SQLGetValoreCampo(const QString &NomeTabella, const QString &CampoChiave, const QVariant &ValoreChiave,
                           const QString &NomeCampo, const QVariant &Default, bool MostraErrore, TTipoDato TipoDato)
{
    // An empty key is answered at once with Default, without a query and without a message, so
    // callers may pass the content of an unfilled link field directly.
    if (!UniDBConnesso() || testoDaValore(ValoreChiave).isEmpty())
        return Default;
    QVariantList legati;
    const QString condizione = condizioneChiavi({CampoChiave}, {ValoreChiave}, legati);
    return leggiUnCampo(SQLSelect({NomeCampo}) + SQLFrom(NomeTabella) + SQLWhere(condizione), legati,
                        NomeCampo, Default, MostraErrore, TipoDato,
                        {QStringLiteral("Tabella: ") + NomeTabella, QStringLiteral("Nome campo chiave: ") + CampoChiave,
                         QStringLiteral("Valore campo chiave: ") + testoDaValore(ValoreChiave), QStringLiteral("Nome campo: ") + NomeCampo},
                        {QStringLiteral("NomeTabella: ") + NomeTabella, QStringLiteral("CampoChiave: ") + CampoChiave,
                         QStringLiteral("ValoreCampoChiave: ") + testoDaValore(ValoreChiave), QStringLiteral("NomeCampo: ") + NomeCampo});
}

QVariant SQLGetValoreCampoChiavi(const QString &NomeTabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                                 const QString &NomeCampo, const QVariant &Default, bool MostraErrore, TTipoDato TipoDato)
{
    if (!UniDBConnesso())
        return Default;
    // A wrong set of keys is a mistake of the calling code and is shown whatever MostraErrore
    // says. Unlike the single-key form, empty key values are accepted here and bound as empty
    // texts, because part of a composite key may be empty.
    if (CampiChiave.isEmpty() || CampiChiave.size() != ValoriChiave.size()) {
        mostraMessaggio({QStringLiteral("Funzione: SQLGetValoreCampo"),
                CampiChiave.isEmpty() ? QStringLiteral("Nome campo chiave non assegnato") : QStringLiteral("Size nome campi <> Valori"),
                QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campo: ") + NomeCampo,
                QStringLiteral("Nome campo chiave: ") + nomi(CampiChiave),
                QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave)},
               tmErrore);
        return Default;
    }
    QVariantList legati;
    const QString condizione = condizioneChiavi(CampiChiave, ValoriChiave, legati);
    return leggiUnCampo(SQLSelect({NomeCampo}) + SQLFrom(NomeTabella) + SQLWhere(condizione), legati,
                        NomeCampo, Default, MostraErrore, TipoDato,
                        {QStringLiteral("Tabella: ") + NomeTabella, QStringLiteral("Nome campo: ") + NomeCampo,
                         QStringLiteral("Nome campo chiave: ") + nomi(CampiChiave),
                         QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave)},
                        {QStringLiteral("Tabella: ") + NomeTabella, QStringLiteral("Nome campo: ") + NomeCampo,
                         QStringLiteral("Nome Campo chiave: ") + nomi(CampiChiave),
                         QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave)});
}

namespace {

// The common part of GetValoreCampi and SQLGetValoreCampi once the arguments are checked.
bool leggiCampi(const QString &funzione, const QString &NomeTabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                const QString &valoreChiave, const QStringList &NomiCampi, QVariantList &Valori, bool MostraErrore)
{
    // Clears the results first, so that after a failed query or a missing row the caller does not
    // find values left from an earlier call.
    for (QVariant &v : Valori)
        v = QVariant();
    QVariantList legati;
    const QString sql =
        QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where ") + condizioneChiavi(CampiChiave, ValoriChiave, legati);
    TUniQuery *q = nullptr;
    try {
        q = EseguiQueryValori(sql, legati, false, QString(), true);
        if (!q)
            return false;
        bool esito = false;
        q->First();
        if (!q->IsEmpty()) {
            // Valori is written by index, which is why both callers compare its size with
            // NomiCampi first. A field that is empty or does not exist gives an empty text, and
            // the routine still answers true: the result says that the row was found, not that
            // each field was.
            for (int i = 0; i < NomiCampi.size(); ++i)
                Valori[i] = GetValoreCampo(q, NomiCampi[i], QString(), MostraErrore, tdComeMemorizzato);
            esito = true;
        } else if (MostraErrore) {
            mostraMessaggio({QStringLiteral("Funzione: ") + funzione, QStringLiteral("Dato inesistente in tabella: ") + NomeTabella,
                    QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Valore campo chiave: ") + valoreChiave,
                    QStringLiteral("Nome campi: ") + nomi(NomiCampi), QStringLiteral("Valore campi: ") + valori(Valori),
                    QStringLiteral("SQL: ") + sql},
                   tmAttenzione);
        }
        ChiudiQuery(q);
        return esito;
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezione(funzione, {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Valore campo chiave: ") + valoreChiave,
                                 QStringLiteral("Nome campi: ") + nomi(NomiCampi),
                                 QStringLiteral("Valore campi: ") + valori(Valori), QStringLiteral("SQL: ") + sql});
        return false;
    }
}

} // namespace

bool GetValoreCampi(const QString &NomeTabella, const QString &CampoChiave, const QVariant &ValoreChiave,
                    const QStringList &NomiCampi, QVariantList &Valori, bool MostraErrore)
{
    // On this exit and on the size error below, Valori keeps what the caller put in it; the
    // clearing happens only in leggiCampi.
    if (!UniDBConnesso() || testoDaValore(ValoreChiave).isEmpty())
        return false;
    // Valori is filled in place and never resized, so the caller must give it one element for each
    // name before the call.
    if (NomiCampi.size() != Valori.size()) {
        mostraMessaggio({QStringLiteral("Funzione: GetValoreCampi"), QStringLiteral("Size campi <> valori"),
                QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Valore campo chiave: ") + testoDaValore(ValoreChiave),
                QStringLiteral("Nome campi: ") + nomi(NomiCampi), QStringLiteral("Valore campi: ") + valori(Valori)},
               tmErrore);
        return false;
    }
    return leggiCampi(QStringLiteral("GetValoreCampi"), NomeTabella, {CampoChiave}, {ValoreChiave}, testoDaValore(ValoreChiave), NomiCampi,
                      Valori, MostraErrore);
}

bool SQLGetValoreCampi(const QString &NomeTabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                       const QStringList &NomiCampi, QVariantList &Valori, bool MostraErrore)
{
    if (!UniDBConnesso())
        return false;
    // The keys are checked before the result list, and both messages appear whatever MostraErrore
    // says, since that flag concerns missing rows and fields only.
    if (CampiChiave.isEmpty() || CampiChiave.size() != ValoriChiave.size()) {
        mostraMessaggio({QStringLiteral("Funzione: SQLGetValoreCampi"),
                CampiChiave.isEmpty() ? QStringLiteral("Nome campo chiave non assegnato")
                                      : QStringLiteral("Size nome campo chiave <> Valore campo chiave"),
                QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campo chiave: ") + nomi(CampiChiave),
                QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave), QStringLiteral("Nome campi: ") + nomi(NomiCampi)},
               tmErrore);
        return false;
    }
    if (NomiCampi.size() != Valori.size()) {
        mostraMessaggio({QStringLiteral("Funzione: SQLGetValoreCampi"), QStringLiteral("Size campi <> valori"),
                QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave),
                QStringLiteral("Nome campi: ") + nomi(NomiCampi), QStringLiteral("Valore campi: ") + valori(Valori)},
               tmErrore);
        return false;
    }
    return leggiCampi(QStringLiteral("SQLGetValoreCampi"), NomeTabella, CampiChiave, ValoriChiave, valori(ValoriChiave), NomiCampi,
                      Valori, MostraErrore);
}

// --- aggregates

QVariant EseguiSQLCount(const QString &NomeTabella, const QString &Espressione, const QString &Condizione, const QVariant &Default)
{
    return aggregato(QStringLiteral("count"), NomeTabella, Espressione, Condizione, Default, false);
}

QVariant EseguiSQLSumCampo(const QString &NomeTabella, const QString &NomeCampo, const QString &Condizione, const QVariant &Default)
{
    return aggregato(QStringLiteral("sum"), NomeTabella, NomeCampo, Condizione, Default, false);
}

QVariant EseguiSQLMax(const QString &NomeTabella, const QString &NomeCampo, const QString &Condizione, const QVariant &Default)
{
    return aggregato(QStringLiteral("max"), NomeTabella, NomeCampo, Condizione, Default, true);
}

// Takes several sums in one pass over the table: {"A", "B"} on T gives "select sum(A),sum(B) from
// T", and column i + 1 of the single row fills Risultati[i].
bool EseguiSQLSum(const QString &NomeTabella, const QStringList &NomiCampi, QVariantList &Risultati, const QString &Condizione)
{
    for (QVariant &v : Risultati)
        v = QVariant();
    if (NomiCampi.size() != Risultati.size()) {
        mostraMessaggio({QStringLiteral("Funzione: EseguiSQLSum"), QStringLiteral("Size campi <> Size Risultato"),
                QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campi: ") + nomi(NomiCampi)},
               tmErrore);
        return false;
    }
    QStringList somme;
    for (const QString &n : NomiCampi)
        somme << QStringLiteral("sum(") + n + QLatin1Char(')');
    QString sql = QStringLiteral("select ") + somme.join(u',') + QStringLiteral(" from ") + NomeTabella + QLatin1Char(' ');
    if (!Condizione.isEmpty())
        sql += QStringLiteral("where ") + Condizione;
    TUniQuery *q = EseguiQuery(sql, false, QString(), true);
    if (!q)
        return false;
    // Risultati[i] is also the default of its own read. It was cleared above, so a sum over no
    // rows leaves an invalid variant, not 0, and the caller must supply the zero if it wants one.
    for (int i = 0; i < Risultati.size(); ++i)
        Risultati[i] = numeroAggregato(GetValoreCampoNumero(q, 1, i + 1, Risultati[i], true, tdComeMemorizzato));
    ChiudiQuery(q);
    return true;
}

// --- writes by statement

bool UpdateValoreCampo(const QString &NomeTabella, const QString &CampoChiave, const QVariant &ValoreChiave,
                       const QStringList &NomiCampi, const QVariantList &Valori)
{
    if (NomiCampi.isEmpty() || NomiCampi.size() != Valori.size()) {
        mostraMessaggio({QStringLiteral("Funzione: UpdateValoreCampo"),
                NomiCampi.isEmpty() ? QStringLiteral("NomeCampo non assegnato") : QStringLiteral("Size NomeCampi <> Valori"),
                QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campo chiave: ") + CampoChiave,
                QStringLiteral("Valore campo chiave: ") + testoDaValore(ValoreChiave), QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                QStringLiteral("Valore campo: ") + valori(Valori)},
               tmErrore);
        return false;
    }
    QStringList assegnazioni;
    QVariantList legati;
    // The bound values must follow the order of the "?" signs: first the assigned fields, then the
    // key. Two fields A and B with key K give "update T set A = ?, B = ? where K = ?" and the list
    // a, b, k.
    for (int i = 0; i < NomiCampi.size(); ++i) {
        assegnazioni << NomiCampi[i] + QStringLiteral(" = ?");
        legati << valoreScritto(Valori[i]);
    }
    legati << valoreScritto(ValoreChiave);
    const QString sql = QStringLiteral("update ") + NomeTabella + QStringLiteral(" set ") + assegnazioni.join(QStringLiteral(", ")) +
                        QStringLiteral(" where ") + CampoChiave + QStringLiteral(" = ?");
    // The values skip the checks of valoreDaScrivere, which serve the dataset writes only; here
    // each is converted by the column it meets. The table name is passed as the one to lock for
    // the statement.
    return EseguiSQLValori(sql, legati, {NomeTabella}, QString(), true);
}

bool InsertValoreCampo(const QString &NomeTabella, const QStringList &NomiCampi, const QVariantList &Valori)
{
    if (NomiCampi.isEmpty() || NomiCampi.size() != Valori.size()) {
        mostraMessaggio({QStringLiteral("Funzione: InsertValoreCampo"),
                NomiCampi.isEmpty() ? QStringLiteral("NomeCampo non assegnato") : QStringLiteral("Size NomeCampi <> Valori"),
                QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                QStringLiteral("Valore campo: ") + valori(Valori)},
               tmErrore);
        return false;
    }
    QVariantList legati;
    for (const QVariant &v : Valori)
        legati << valoreScritto(v);
    // One "?" is produced for each name, so {"A", "B"} gives "insert into T (A, B) values(?, ?)".
    // The size check above guarantees that names, signs and bound values match one to one.
    const QString sql = QStringLiteral("insert into ") + NomeTabella + QStringLiteral(" (") + NomiCampi.join(QStringLiteral(", ")) +
                        QStringLiteral(") values(") + QStringList(NomiCampi.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    return EseguiSQLValori(sql, legati, {NomeTabella}, QString(), true);
}

// --- writes through a dataset

bool SetValoreCampo(TDataSet *DataSet, const QStringList &NomiCampi, const QVariantList &Valori, bool MostraErrore)
{
    if (!UniDBConnesso() || !DataSet)
        return false;
    if (NomiCampi.size() != Valori.size()) {
        mostraMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Numero campi differente da numero valori"),
                QStringLiteral("Dataset: ") + nomeDataSet(DataSet), QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                QStringLiteral("Valore campo: ") + valori(Valori)},
               tmInformazione);
        return false;
    }
    try {
        for (int i = 0; i < NomiCampi.size(); ++i) {
            // Names are looked up one at a time, so when a later name is missing the earlier
            // fields are already set in the row buffer. After a false answer the caller has to
            // cancel the row, as scriviSecondoModo does.
            const int campo = DataSet->FindField(NomiCampi[i]);
            if (campo < 0) {
                if (MostraErrore)
                    mostraMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Nome campo non trovato"),
                            QStringLiteral("Dataset: ") + nomeDataSet(DataSet), QStringLiteral("Nome campo: ") + nomi(NomiCampi)},
                           tmInformazione);
                return false;
            }
            DataSet->SetValore(campo, valoreDaScrivere(DataSet->Campo(campo), Valori[i]));
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("SetValoreCampo"), {QStringLiteral("Dataset: ") + nomeDataSet(DataSet),
                                                        QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                                                        QStringLiteral("Valore campo: ") + valori(Valori)});
        return false;
    }
}

bool SetValoreCampoLocate(TDataSet *Tabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                          const QStringList &NomiCampi, const QVariantList &Valori, TModoScrittura Modo, bool MostraErrore)
{
    if (!chiaviAssegnate(CampiChiave)) {
        mostraMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Nome campo chiave non assegnato"),
                QStringLiteral("DataSet: ") + nomeDataSet(Tabella), QStringLiteral("Nome campo chiave: ") + nomi(CampiChiave),
                QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave), QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                QStringLiteral("Valore campo: ") + valori(Valori)},
               tmInformazione);
        return false;
    }
    // The key names are checked before the pointer, so a missing key is reported even without a
    // dataset, while a null dataset answers false in silence.
    if (!Tabella)
        return false;
    try {
        Tabella->First();
        // The outcome of the search chooses between edit and append in scriviSecondoModo. The
        // dataset belongs to the caller: it stays open and is left on whatever row the search or
        // the write reached.
        const bool trovato = Tabella->Locate(CampiChiave, ValoriChiave, true);
        return scriviSecondoModo(Tabella, trovato, CampiChiave, ValoriChiave, NomiCampi, Valori, Modo, MostraErrore);
    } catch (...) {
        // An exception may come between Edit or Append and Post; Cancel takes the dataset out of
        // that state before the caller uses it again.
        Tabella->Cancel();
        ViewEccezione(QStringLiteral("SetValoreCampo"),
                      {QStringLiteral("DataSet: ") + nomeDataSet(Tabella), QStringLiteral("Nome campo chiave: ") + nomi(CampiChiave),
                       QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave), QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                       QStringLiteral("Valore campo: ") + valori(Valori)});
        return false;
    }
}

// Does the same keyed write as SetValoreCampoLocate for a caller without an open dataset: it opens
// only the rows with that key, writes through them and closes. An empty result means that the key
// does not exist, and the new row is appended through the same query.
bool SetValoreCampoChiave(const QString &NomeTabella, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                          const QStringList &NomiCampi, const QVariantList &Valori, TModoScrittura Modo, bool MostraErrore)
{
    if (!chiaviAssegnate(CampiChiave) || CampiChiave.size() != ValoriChiave.size()) {
        mostraMessaggio({QStringLiteral("Funzione: SetValoreCampo"), QStringLiteral("Nome tabella: ") + NomeTabella,
                QStringLiteral("Nome campo chiave non assegnato"), QStringLiteral("Nome campo chiave: ") + nomi(CampiChiave),
                QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave), QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                QStringLiteral("Valore campo: ") + valori(Valori)},
               tmInformazione);
        return false;
    }
    QVariantList legati;
    const QString sql =
        QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where ") + condizioneChiavi(CampiChiave, ValoriChiave, legati);
    TUniQuery *q = nullptr;
    try {
        // The lock is requested here, unlike in the reading routines, because the rows of this
        // query are going to be changed.
        q = EseguiQueryValori(sql, legati, true, QString(), true);
        if (!q)
            return false;
        q->First();
        // Only the first matching row is edited. If the key is not unique, the other rows with the
        // same values stay unchanged.
        const bool esito = scriviSecondoModo(q, !q->IsEmpty(), CampiChiave, ValoriChiave, NomiCampi, Valori, Modo, MostraErrore);
        ChiudiQuery(q);
        return esito;
    } catch (...) {
        // The query is still null when the exception came from the opening itself; otherwise the
        // pending row is cancelled before the close.
        if (q)
            q->Cancel();
        ChiudiQuery(q);
        ViewEccezione(QStringLiteral("SetValoreCampo"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campo chiave: ") + nomi(CampiChiave),
                       QStringLiteral("Valore campo chiave: ") + valori(ValoriChiave), QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                       QStringLiteral("Valore Campo: ") + valori(Valori)});
        return false;
    }
}

// --- deletes

bool DeleteRecordsCampo(const QString &NomeTabella, const QString &NomeCampo, const QVariant &Valore)
{
    // An empty value answers false and deletes nothing. Without this stop, a caller with an
    // unfilled key would delete the rows whose field is empty.
    if (!UniDBConnesso() || testoDaValore(Valore).isEmpty())
        return false;
    const QString sql = QStringLiteral("delete from ") + NomeTabella + QStringLiteral(" where ") + NomeCampo + QStringLiteral(" = ?");
    return EseguiSQLValori(sql, {Valore}, {NomeTabella}, QStringLiteral("Elimina records dalla tabella: ") + NomeTabella, true);
}

bool DeleteRecordsRes(int IdRes, const QString &NomeCampo, const QVariant &Valore)
{
    const QString tabella = NomeTabellaDaIdRes(IdRes, true);
    // The order matters: when the number gives no table name, the && stops before a delete
    // statement is built with an empty one.
    return !tabella.isEmpty() && DeleteRecordsCampo(tabella, NomeCampo, Valore);
}

bool DeleteRecords(const QString &NomeTabella, const QStringList &NomiCampi, const QVariantList &Valori, const QString &Operatore)
{
    if (!UniDBConnesso())
        return false;
    const QStringList dettagli = {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campo: ") + nomi(NomiCampi),
                                  QStringLiteral("Valore campo: ") + valori(Valori), QStringLiteral("Operatore: ") + Operatore};
    if (NomiCampi.isEmpty() || NomiCampi.size() != Valori.size()) {
        mostraMessaggio(QStringList{QStringLiteral("Funzione: DeleteRecords"),
                           NomiCampi.isEmpty() ? QStringLiteral("Nome campo non assegnato")
                                               : QStringLiteral("Numero nome campi <>  valore campi: DeleteRecords")} +
                   dettagli,
               tmErrore);
        return false;
    }
    // The operator is compared without regard to case or outer blanks, so " OR " is accepted. It
    // must be valid even with a single field, where it does not appear in the statement.
    const QString op = Operatore.trimmed().toLower();
    if (op != QLatin1String("or") && op != QLatin1String("and")) {
        mostraMessaggio(QStringList{QStringLiteral("Funzione: DeleteRecords"), QStringLiteral("Operatore non valido"),
                           QStringLiteral("Valori ammessi: \"or\", \"and\"")} +
                   dettagli,
               tmErrore);
        return false;
    }
    QString sql = QStringLiteral("delete from ") + NomeTabella + QStringLiteral(" where");
    QVariantList legati;
    for (int i = 0; i < NomiCampi.size(); ++i) {
        if (i > 0)
            sql += QLatin1Char(' ') + Operatore.trimmed();
        // In SQL "= NULL" matches no row, so a null value is written as "is null". That condition
        // has no "?", so nothing is bound for it. Fields {"A", "B"} with values {5, null} and "or"
        // give "( A = ?)  or ( B is null)" with only 5 in the list.
        if (Valori[i].isNull() || !Valori[i].isValid()) {
            sql += QStringLiteral(" ( ") + NomiCampi[i] + QStringLiteral(" is null) ");
        } else {
            sql += QStringLiteral(" ( ") + NomiCampi[i] + QStringLiteral(" = ?) ");
            legati << Valori[i];
        }
    }
    // The size check above ensures at least one condition, so the statement cannot end at "where".
    // One operator joins all the conditions; a mix of "and" and "or" takes separate calls.
    return EseguiSQLValori(sql, legati, {NomeTabella}, QStringLiteral("Elimina records dalla tabella: ") + NomeTabella, true);
}
