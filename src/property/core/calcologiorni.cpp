/*
 * Counts the days between two typed dates and hands them back to a field. ApriCalcoloGiorni gives
 * a new TCalcoloGiorni to the window function and returns what it reports.
 * ImpostaFinestraCalcoloGiorni has to install that function first, or the field's value comes back
 * unchanged.
 */
#include "property/core/calcologiorni.h"

#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDate>

namespace {

// A local static is built at first use, so the window can be installed even during static
// initialisation.
TFinestraCalcoloGiorni &finestra()
{
    static TFinestraCalcoloGiorni f;
    return f;
}

bool leggiData(const QString &Testo, const QString &Nome, QDate &Data)
{
    if (!Testo.trimmed().isEmpty() && LeggiData(Testo.trimmed(), Data))
        return true;
    ViewMessaggio({QStringLiteral("Manca la data \"") + Nome + QLatin1Char('"')}, QString(), tmErrore);
    return false;
}

} // namespace

bool TCalcoloGiorni::Calcola()
{
    QDate inizio, fine;
    if (!leggiData(DataInizio, QStringLiteral("inizio"), inizio) || !leggiData(DataFine, QStringLiteral("finale"), fine))
        return false;
    // From 10/01/2023 to 20/01/2023 gives 10; reversed dates give -10, raised to 0.
    m_risultato = int(qMax<qint64>(inizio.daysTo(fine), 0));
    m_calcolato = true;
    return true;
}

QString TCalcoloGiorni::TestoGiorni() const
{
    return m_calcolato ? QStringLiteral("Giorni calcolati: ") + QString::number(qMax(m_risultato, 0))
                       : QStringLiteral("Giorni calcolati:");
}

void ImpostaFinestraCalcoloGiorni(TFinestraCalcoloGiorni Finestra)
{
    finestra() = std::move(Finestra);
}

int ApriCalcoloGiorni(int GiorniAttuali)
{
    if (!finestra())
        return GiorniAttuali;
    TCalcoloGiorni calcolo;
    if (!finestra()(calcolo))
        calcolo.Annulla();
    return calcolo.GiorniRiportati(GiorniAttuali);
}
