/*
 * Reads and rewrites a CRLF text file through the shared file helpers, and lays its lines out in
 * numbered pages.
 */
#include "foundation/core/configurazione/suggerimenti.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/operazionifile.h"

#include <QFileInfo>

QStringList LeggiSuggerimenti(const QString &NomeFile)
{
    QString testo;
    ReadTextFile(NomeFile, testo);
    return testo.isEmpty() ? QStringList() : DividiRighe(testo);
}

void SalvaSuggerimenti(const QString &NomeFile, const QStringList &Righe)
{
    // An empty list writes an empty file, not a lone CRLF.
    ScriviFileIntero(NomeFile, Righe.isEmpty() ? QByteArray() : (Righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QString NomeFilePDFSuggerimenti(const QString &NomeFile)
{
    const QFileInfo info(NomeFile);
    // Only the last extension goes: "a.b.txt" gives "a.b.pdf".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
}

QList<TPaginaSuggerimenti> ImpaginaSuggerimenti(const QStringList &Righe, int AltezzaPagina, int AltezzaRiga)
{
    // One page exists from the start, so no lines still give "Pagina 1 di 1".
    QList<TPaginaSuggerimenti> pagine(1);
    int y = 25;
    for (const QString &riga : Righe) {
        // Height 100 and step 20 place lines at 25, 45 and 65; 85 exceeds 75 and opens a page.
        if (y > AltezzaPagina - 25) {
            pagine.append(TPaginaSuggerimenti());
            y = 25;
        }
        pagine.last().Y << y;
        pagine.last().Righe << riga;
        y += qMax(1, AltezzaRiga);
    }
    for (int i = 0; i < pagine.size(); ++i)
        pagine[i].Pagina = QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pagine.size());
    return pagine;
}

bool AggiornaInfoPC()
{
    return false;
}
