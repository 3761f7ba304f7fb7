/*
 * Splits delimited text into records with a character-by-character scan whose position persists
 * between calls, so each call resumes where the previous record ended. The whole-text function
 * drives the reader until it reports the end.
 */
#include "foundation/core/formati/testocsv.h"

TLettoreCsv::TLettoreCsv(const QString &Testo, QChar Separatore) : m_testo(Testo), m_separatore(Separatore)
{
    // The reader holds a reference to the text, so the caller's string must outlive it.
    if (m_testo.startsWith(QChar(0xFEFF)))
        m_posizione = 1;
}

bool TLettoreCsv::Prossimo(QStringList &Campi)
{
    Campi.clear();
    const qsizetype n = m_testo.size();
    if (m_posizione >= n)
        return false;
    QString campo;
    bool traVirgolette = false;
    while (m_posizione < n) {
        const QChar c = m_testo[m_posizione++];
        if (traVirgolette) {
            // A quote inside quotes is judged with its successor: "a""b" gives a"b, a lone one
            // closes the quoted part.
            if (c != u'"')
                campo += c;
            else if (m_posizione < n && m_testo[m_posizione] == u'"')
                campo += m_testo[m_posizione++];
            else
                traVirgolette = false;
        } else if (c == u'"') {
            traVirgolette = true;
        } else if (c == m_separatore) {
            Campi << campo;
            campo.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && m_posizione < n && m_testo[m_posizione] == u'\n')
                ++m_posizione;
            break;
        } else {
            campo += c;
        }
    }
    Campi << campo;
    return true;
}

QList<QStringList> RecordCsv(const QString &Testo, QChar Separatore)
{
    QList<QStringList> record;
    TLettoreCsv lettore(Testo, Separatore);
    QStringList campi;
    while (lettore.Prossimo(campi))
        record << campi;
    return record;
}
