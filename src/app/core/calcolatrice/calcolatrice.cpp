#include "app/core/calcolatrice/calcolatrice.h"

#include "app/core/calcolatrice/espressione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/numerodigitato.h"
#include "foundation/core/valori/testi.h"


namespace {

TFinestreCalcolatrice finestreCalcolatrice;

// Up to 15 significant digits, exponent as "1E20" / "1E-5".
QString numeroConPunto(double valore)
{
    if (valore == 0)
        valore = 0;  // no "-0"
    QString testo = QString::number(valore, 'g', 15);
    const qsizetype e = testo.indexOf(QLatin1Char('e'));
    if (e < 0)
        return testo;
    QString esponente = testo.mid(e + 1);
    const bool negativo = esponente.startsWith(QLatin1Char('-'));
    esponente.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
    while (esponente.size() > 1 && esponente.startsWith(QLatin1Char('0')))
        esponente.remove(0, 1);
    return testo.left(e) + QLatin1Char('E') + (negativo ? QStringLiteral("-") : QString()) + esponente;
}

} // namespace

QString NumeroInFormatoSistema(double Valore)
{
    return numeroConPunto(Valore).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> LeggiNumeroSistema(const QString &Testo)
{
    const std::optional<TDecimale> valore = LeggiNumeroDigitato(QStringView(Testo).trimmed());
    return valore ? std::optional<double>(valore->ToDouble()) : std::nullopt;
}

TCalcolatrice::TCalcolatrice(const QString &ValoreIniziale, bool MostraRiporta) : m_mostraRiporta(MostraRiporta)
{
    const double valore = LeggiNumeroSistema(ValoreIniziale).value_or(0);
    if (valore != 0)
        m_espressione = numeroConPunto(valore);
}

bool TCalcolatrice::Calcola()
{
    const TEsitoEspressione esito = ValutaEspressione(m_espressione);
    m_posizioneErrore = esito.PosizioneErrore;
    if (!esito.Valida()) {
        m_risultato.clear();
        m_errore = esito.Messaggio;
        return false;
    }
    m_errore.clear();
    m_risultato = NumeroInFormatoSistema(esito.Valore);
    return true;
}

void TCalcolatrice::Cancella()
{
    m_espressione.clear();
    m_risultato.clear();
    m_errore.clear();
    m_posizioneErrore = 0;
}

bool TCalcolatrice::Riporta()
{
    // Always the expression as it stands: a result shown for an older text is not carried.
    m_riportato.clear();
    if (!Calcola())
        return false;
    m_riportato = m_risultato;
    return true;
}

void OpenCalcForm(const QString &ValoreIniziale, bool MostraRiporta, QString &Risultato)
{
    Risultato.clear();
    try {
        TCalcolatrice calcolatrice(ValoreIniziale, MostraRiporta);
        if (finestreCalcolatrice.Calcolatrice && finestreCalcolatrice.Calcolatrice(calcolatrice))
            Risultato = calcolatrice.ValoreRiportato();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("OpenCalcForm"), QStringLiteral("Valore: ") + ValoreIniziale);
        Risultato.clear();
    }
}

bool InputQueryForm(const QString &Titolo, const QString &Domanda, QString &Valore)
{
    return finestreCalcolatrice.InputQuery && finestreCalcolatrice.InputQuery(Titolo, Domanda, Valore);
}

void ImpostaFinestreCalcolatrice(TFinestreCalcolatrice Finestre)
{
    finestreCalcolatrice = std::move(Finestre);
}
