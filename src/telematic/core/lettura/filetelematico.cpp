/*
 * Fetches single records of a file by their number and turns a failed open, seek or read into
 * EOSError; Apri has to come before Leggi.
 */
#include "telematic/core/lettura/filetelematico.h"

#include "foundation/core/messaggi/eccezioni.h"

TFileTelematico::TFileTelematico(const QString &NomeFile) : m_file(NomeFile) {}

void TFileTelematico::Apri()
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("Impossibile aprire il file: ") + m_file.fileName() + QStringLiteral("\r\n") +
                       m_file.errorString());
}

void TFileTelematico::Leggi(qint64 n, TTelemBuffer &Buffer)
{
    // Record 3 starts at byte 3800. A short read counts as a failure, and Buffer may then be
    // partly overwritten.
    if (n < 1 || !m_file.seek((n - 1) * LunghezzaRecordTelematico) ||
        m_file.read(Buffer.data(), LunghezzaRecordTelematico) != LunghezzaRecordTelematico)
        throw EOSError(QStringLiteral("Lettura del record %1 non riuscita: ").arg(n) + m_file.fileName());
}
