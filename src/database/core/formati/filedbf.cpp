/*
 * Turns a dBase file into rows of typed values, in two ways: LeggiFileDBF keeps every live record
 * and each number as written, while ApriFileDBF shapes the data for the exchange, drops rows whose
 * first field is blank and builds an in-memory table. Both take the same path:
 * verificaIntestazione checks the raw header, shapelib opens the file, the field descriptions
 * become columns, then the records are converted one by one in column order. Both catch what goes
 * wrong on the way, close the handle, report the error and return an empty answer.
 */
#include "database/core/formati/filedbf.h"

#include "database/core/formati/tabellexml.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/testi.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include "database/core/formati/funzionishp.h"

namespace {

// The header of a dBase file against the file's length, before shapelib trusts it: a header that
// claims more records than the file holds would have them read (and kept) one by one.
void verificaIntestazione(const QString &NomeFile)
{
    QFile f(NomeFile);
    if (!f.open(QIODevice::ReadOnly))
        GeneraEccezione(QStringLiteral("Impossibile aprire il file dBase: ") + NomeFile);
    const qint64 dimensione = f.size();
    if (dimensione > DimensioneMassimaFileDBF)
        GeneraEccezione(QStringLiteral("File dBase troppo grande (massimo ") + QString::number(DimensioneMassimaFileDBF) +
                        QStringLiteral(" byte): ") + NomeFile);
    const QByteArray h = f.read(32);
    if (h.size() < 32)
        GeneraEccezione(QStringLiteral("File dBase non valido: ") + NomeFile + QStringLiteral(" (intestazione incompleta)"));
    // Header numbers are stored low byte first. The cast through uchar keeps a byte above 127 from
    // turning negative, and qint64 leaves room for the product of count and length below. Bytes 44
    // and 1 give 44 + 256 = 300.
    const auto n16 = [&](int i) { return qint64(uchar(h[i])) | qint64(uchar(h[i + 1])) << 8; };
    const qint64 record = qint64(uchar(h[4])) | qint64(uchar(h[5])) << 8 | qint64(uchar(h[6])) << 16 | qint64(uchar(h[7])) << 24;
    const qint64 intestazione = n16(8), lunghezza = n16(10);
    // A header takes at least 33 bytes, the 32 fixed ones and a terminator. With a header of 97
    // bytes and 10 records of 20 the file needs 297 bytes: 296 is refused, while a longer file
    // passes, since an end mark may follow the records.
    if (intestazione < 33 || intestazione > dimensione || lunghezza < 1 ||
        (record > 0 && intestazione + record * lunghezza > dimensione))
        GeneraEccezione(QStringLiteral("File dBase non valido: l'intestazione dichiara ") + QString::number(record) +
                        QStringLiteral(" record di ") + QString::number(lunghezza) + QStringLiteral(" byte, il file è di ") +
                        QString::number(dimensione) + QStringLiteral(" byte: ") + NomeFile);
}

// The column type a field of that kind and size can be copied into.
TTipoCampo tipoNumerico(int larghezza, int decimali)
{
    // Six digits still fit an integer column; a whole number of width 7 already goes to
    // tcExtended.
    if (decimali == 0)
        return larghezza <= 6 ? tcInteger : tcExtended;
    // The width counts the decimal point too: width 12 with 2 decimals leaves 10 and takes
    // tcFloat, width 14 with 2 leaves 12, over the limit of 11, and takes tcExtended.
    return decimali <= 5 && larghezza - decimali <= 11 ? tcFloat : tcExtended;
}

} // namespace

std::optional<TTabellaDBF> LeggiFileDBF(const QString &NomeFile)
{
    // Declared outside the try so that the catch block can still reach the handle and close it.
    DBFHandle dbf = nullptr;
    try {
        if (!QFile::exists(NomeFile))
            GeneraEccezione(QStringLiteral("File non trovato: ") + NomeFile);
        verificaIntestazione(NomeFile);
        dbf = Shp().DBFOpen(QFile::encodeName(NomeFile).constData(), "rb");
        if (!dbf)
            GeneraEccezione(QStringLiteral("File dBase non valido: ") + NomeFile);
        TTabellaDBF tabella;
        const int campi = Shp().DBFGetFieldCount(dbf);
        QList<DBFFieldType> tipi;
        for (int i = 0; i < campi; ++i) {
            // Zeroed and one byte longer than the longest name, so the text ends in a null
            // whatever its length.
            char nome[XBASE_FLDNAME_LEN_READ + 1] = {};
            int larghezza = 0, decimali = 0;
            const DBFFieldType tipo = Shp().DBFGetFieldInfo(dbf, i, nome, &larghezza, &decimali);
            tipi << tipo;
            // Text with the field's width is the starting point; only the numeric and date kinds
            // replace it below.
            TCampoDef campo{DaTestoAnsi(QByteArray(nome)).toLower(), tcText, larghezza};
            if (tipo == FTInteger || tipo == FTDouble)
                campo = {campo.Nome, tipoNumerico(larghezza, decimali), 0};
            else if (tipo == FTDate)
                campo = {campo.Nome, tcDate, 0};
            tabella.Campi << campo;
        }
        const int record = Shp().DBFGetRecordCount(dbf);
        for (int r = 0; r < record; ++r) {
            if (Shp().DBFIsRecordDeleted(dbf, r))
                continue;
            QVariantList riga;
            for (int i = 0; i < campi; ++i) {
                // The null is appended, not skipped: otherwise the values after it would slide one
                // column to the left.
                if (Shp().DBFIsAttributeNULL(dbf, r, i)) {
                    riga << QVariant();
                    continue;
                }
                // shapelib answers with a buffer of its own that a later read reuses, so the bytes
                // are copied at once.
                const QByteArray grezzo(Shp().DBFReadStringAttribute(dbf, r, i));
                switch (tipi[i]) {
                case FTInteger: riga << QVariant(grezzo.trimmed().toLongLong()); break;
                case FTDouble: {
                    // Read as a decimal rather than a double, so that 0.1 stays exact; a text that
                    // is no number becomes null.
                    const auto d = TDecimale::LeggiTesto(QString::fromLatin1(grezzo.trimmed()));
                    riga << (d ? VarianteDaDecimale(*d) : QVariant());
                    break;
                }
                case FTDate: riga << QVariant(QDate::fromString(QString::fromLatin1(grezzo), QStringLiteral("yyyyMMdd"))); break;
                case FTLogical: riga << QVariant(grezzo.startsWith('T') || grezzo.startsWith('t') || grezzo.startsWith('Y') || grezzo.startsWith('y')); break;
                default: {
                    QByteArray testo = grezzo;
                    while (testo.endsWith(' '))
                        testo.chop(1);
                    riga << QVariant(DaTestoAnsi(testo));
                }
                }
            }
            tabella.Righe.push_back(std::move(riga));
        }
        Shp().DBFClose(dbf);
        return tabella;
    } catch (...) {
        // Still null when the failure came before the file was opened.
        if (dbf)
            Shp().DBFClose(dbf);
        ViewEccezioneTesto(QStringLiteral("LeggiFileDBF"), QStringLiteral("Nome file: ") + NomeFile);
        return std::nullopt;
    }
}

namespace {

// The column of a numeric field in the data exchange: narrow fields whole numbers or
// percentages, wider ones amounts.
TTipoCampo tipoNumericoScambio(int larghezza, int decimali)
{
    // Width 6 is an integer without decimals and a percentage with 2; width 7 is an amount even
    // without decimals.
    if (larghezza < 7)
        return decimali == 0 ? tcInteger : tcPercent;
    return tcFloat;
}

// Integer digits and scale each numeric column holds.
int cifreIntere(TTipoCampo tipo)
{
    // ApriFileDBF compares a number's integer digits with these limits and leaves the value empty
    // when there are more.
    switch (tipo) {
    case tcInteger: return 6;
    case tcPercent: return 3;
    default: return 10;
    }
}

int decimaliTipoCampo(TTipoCampo tipo)
{
    // The scale ApriFileDBF passes when it reads the text of a number; it must stay in step with
    // cifreIntere, as both describe the same columns.
    switch (tipo) {
    case tcInteger: return 0;
    case tcPercent: return 3;
    default: return 5;
    }
}

} // namespace

TVirtualTable *ApriFileDBF(const QString &NomeFile)
{
    const QFileInfo info(NomeFile);
    // Only the last extension is replaced: "dati/soci.2019.xls" becomes "dati/soci.2019.dbf". A
    // name without a folder gets "./" in front.
    const QString nome = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".dbf");
    if (!QFileInfo(nome).isFile())
        return nullptr;
    // Serves only as text for the error report below; no statement is run.
    const QString istruzione = QStringLiteral("select * from \"") + nome + QLatin1Char('"');
    DBFHandle dbf = nullptr;
    try {
        verificaIntestazione(nome);
        dbf = Shp().DBFOpen(QFile::encodeName(nome).constData(), "rb");
        if (!dbf)
            GeneraEccezione(QStringLiteral("File dBase non valido: ") + nome);
        const int campi = Shp().DBFGetFieldCount(dbf);
        TListaCampiDef lista;
        // Runs index by index with lista. The native letter is kept because shapelib's general
        // kinds give a memo as a plain string, the same as a character field.
        QList<char> nativi;
        for (int i = 0; i < campi; ++i) {
            char nomeCampo[XBASE_FLDNAME_LEN_READ + 1] = {};
            int larghezza = 0, decimali = 0;
            Shp().DBFGetFieldInfo(dbf, i, nomeCampo, &larghezza, &decimali);
            const char nativo = Shp().DBFGetNativeFieldType(dbf, i);
            const QString n = DaTestoAnsi(QByteArray(nomeCampo)).toLower();
            switch (nativo) {
            case 'C': lista << TCampoDef{n, tcText, larghezza}; break;
            case 'D': lista << TCampoDef{n, tcDate, 0}; break;
            case 'M':
            case 'B':
            case 'G': lista << TCampoDef{n, tcMemo, 0}; break;
            case 'L': lista << TCampoDef{n, tcText, 1}; break;
            case 'N':
            case 'F': lista << TCampoDef{n, tipoNumericoScambio(larghezza, decimali), 0}; break;
            default:
                Shp().DBFClose(dbf);
                ViewMessaggio({QStringLiteral("Tipo campo non valido"), QStringLiteral("Nome campo: ") + n,
                               QStringLiteral("Tipo: ") + QLatin1Char(nativo)},
                              {}, tmInformazione);
                return nullptr;
            }
            nativi << nativo;
        }
        std::vector<QVariantList> righe;
        const int record = Shp().DBFGetRecordCount(dbf);
        for (int r = 0; r < record; ++r) {
            if (Shp().DBFIsRecordDeleted(dbf, r))
                continue;
            // Only the first column decides: blanks there drop the record even when its other
            // fields are filled. Without fields there is no first column to read, so nothing is
            // returned.
            if (campi == 0 || QByteArray(Shp().DBFReadStringAttribute(dbf, r, 0)).trimmed().isEmpty())
                continue;
            QVariantList riga;
            for (int i = 0; i < campi; ++i) {
                const QByteArray grezzo = QByteArray(Shp().DBFReadStringAttribute(dbf, r, i));
                QVariant valore;
                switch (nativi[i]) {
                case 'C': {
                    QByteArray testo = grezzo;
                    while (testo.endsWith(' '))
                        testo.chop(1);
                    valore = DaTestoAnsi(testo);
                    break;
                }
                case 'D': {
                    const QDate d = QDate::fromString(QString::fromLatin1(grezzo.trimmed()), QStringLiteral("yyyyMMdd"));
                    // A blank or impossible date, such as 20230230, leaves the value null.
                    if (d.isValid())
                        valore = d;
                    break;
                }
                case 'L': {
                    // A blank or a question mark matches neither group and stays null, so "not
                    // set" remains distinct from "F".
                    const char c = grezzo.isEmpty() ? ' ' : grezzo[0];
                    if (QByteArrayView("TtYy").contains(c))
                        valore = QStringLiteral("T");
                    else if (QByteArrayView("FfNn").contains(c))
                        valore = QStringLiteral("F");
                    break;
                }
                case 'N':
                case 'F': {
                    const TTipoCampo tipo = lista[i].Tipo;
                    // In a field of width 6 with 1 decimal the column is a percentage: 123.5 has 3
                    // integer digits and is kept, 1234.5 has 4 and is left null.
                    const auto d = TDecimale::LeggiTesto(QString::fromLatin1(grezzo.trimmed()), decimaliTipoCampo(tipo));
                    if (d && d->CifreIntere() <= cifreIntere(tipo))
                        valore = VarianteDaDecimale(*d, tipo == tcInteger);
                    break;
                }
                default: break;  // memo and binary: the text is in the ".dbt"
                }
                // Appended even when null, so that each row has as many values as lista has
                // columns.
                riga << valore;
            }
            righe.push_back(std::move(riga));
        }
        Shp().DBFClose(dbf);
        // Cleared because building the table can still throw: the catch block would otherwise
        // close the same handle twice.
        dbf = nullptr;
        return CreaTabellaVirtualeDaRighe(lista, righe);
    } catch (...) {
        if (dbf)
            Shp().DBFClose(dbf);
        ViewEccezioneTesto(QStringLiteral("QueryDBF"), QStringLiteral("SQL :") + istruzione);
        return nullptr;
    }
}
