#pragma once
// A supply file read record by record, as the listing, the viewer and the merge read it: record n
// (from 1) lies at byte 1900 x (n - 1). Bytes after the last whole record are not a record; they
// are counted apart so that each reader can say what it does with them.

#include "telematic/core/fornitura/recordtelematico.h"

#include <QFile>
#include <QString>

class TFileTelematico {
public:
    explicit TFileTelematico(const QString &NomeFile);
    // Opens the file for reading; raises EOSError when it cannot.
    void Apri();
    void Chiudi() { m_file.close(); }
    QString NomeFile() const { return m_file.fileName(); }
    qint64 NumeroRecord() const { return m_file.size() / LunghezzaRecordTelematico; }
    // The bytes after the last whole record (0 in a well-formed file).
    int ByteResidui() const { return int(m_file.size() % LunghezzaRecordTelematico); }
    // Record n into Buffer; raises EOSError when it cannot be read whole.
    void Leggi(qint64 n, TTelemBuffer &Buffer);

private:
    QFile m_file;
};
