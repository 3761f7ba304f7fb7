/*
 * Composes a page of text in memory, placing fields at fixed rows and columns, and appends it to a
 * file as ANSI lines. The rows and their width are shared by all the functions, so one page exists
 * at a time: initialise, write fields, unload, release.
 */
#include "foundation/core/formati/collezione.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/testi.h"

#include <QFile>
#include <QStringList>

namespace {

QStringList righe;
int larghezza = 0;

} // namespace

void InizializzaCollection(int LarghezzaRiga)
{
    righe.clear();
    larghezza = LarghezzaRiga;
}

void ScriviCampoCollection(int Riga, int Colonna, int Lunghezza, const QString &Testo)
{
    if (Riga < 1 || Colonna < 1)
        return;
    while (righe.size() < Riga)
        righe.append(QString());
    const QString campo = Testo.left(std::max(Lunghezza, 0));
    QString &riga = righe[Riga - 1];
    if (riga.isEmpty())
        riga = QString(larghezza, QLatin1Char(' '));
    const int inizio = Colonna - 1;
    // A field may pass the set width and lengthen its row: at width 10, four characters at column
    // 9 make it 12 long.
    if (riga.size() < inizio + campo.size())
        riga = riga.leftJustified(inizio + campo.size(), QLatin1Char(' '));
    riga.replace(inizio, campo.size(), campo);
}

bool ScaricaCollection(int NumeroRighe, const QString &NomeFile)
{
    try {
        const QString vuota(larghezza, QLatin1Char(' '));
        QByteArray dati;
        for (int i = 0; i < NumeroRighe; ++i) {
            // Rows never written come out as blanks of full width. Unloading does not empty the
            // page, so a second call appends it again.
            const QString &riga = i < righe.size() && !righe[i].isEmpty() ? righe[i] : vuota;
            dati += TestoAnsi(riga) + "\r\n";
        }
        AccodaAFile(NomeFile, dati);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ScaricaCollection"), {QStringLiteral("NomeFile: ") + NomeFile});
        return false;
    }
}

void LiberaCollection()
{
    righe.clear();
    larghezza = 0;
}
