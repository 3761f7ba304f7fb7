#pragma once
// Delimited texts (CSV) as the public data sets publish them: records of fields divided by a
// separator; a field between double quotes may hold separators, line breaks and doubled quotes
// (standing for one). Records end with CRLF, LF or CR; a byte-order mark at the start is skipped.

#include <QList>
#include <QString>
#include <QStringList>

// Reads the records of a text one at a time, without copying the text.
class TLettoreCsv {
public:
    TLettoreCsv(const QString &Testo, QChar Separatore);
    // The next record's fields; false at the end of the text. A blank line is a record of one
    // empty field.
    bool Prossimo(QStringList &Campi);

private:
    const QString &m_testo;
    QChar m_separatore;
    qsizetype m_posizione = 0;
};

// Every record of the text.
QList<QStringList> RecordCsv(const QString &Testo, QChar Separatore);
