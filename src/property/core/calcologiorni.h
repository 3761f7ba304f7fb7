#pragma once
/// @file
/// The days calculator of the land and building masks ("Calcolo" of their IRPEF days field): the
/// days from a start date to an end date, the end day not counted. Each opening starts from
/// nothing, so reporting without calculating leaves the field as it was. The window (property/ui)
/// shows a TCalcoloGiorni and forwards its buttons; without a window the field keeps its value.

#include <QString>

#include <functional>

class TCalcoloGiorni {
public:
    /// Dates as "dd/mm/yyyy", empty when not given.
    QString DataInizio, DataFine;

    /// "Calcola": the days between the two dates, 0 when the end precedes the start; an empty date
    /// is named in an error message and leaves the result as it was (false).
    bool Calcola();
    /// "Annulla": nothing is reported.
    void Annulla() { m_risultato = -1; }
    /// The days last calculated; 0 before a calculation, -1 after "Annulla".
    int Risultato() const { return m_risultato; }
    /// "Giorni calcolati:" and, after a calculation, the days.
    QString TestoGiorni() const;
    /// What the field gets on "Riporta": the days calculated when above 0, else GiorniAttuali.
    int GiorniRiportati(int GiorniAttuali) const { return m_risultato > 0 ? m_risultato : GiorniAttuali; }

private:
    int m_risultato = 0;
    bool m_calcolato = false;
};

/// The modal window over the calculator: true when closed with "Riporta"; closing it otherwise is
/// "Annulla".
using TFinestraCalcoloGiorni = std::function<bool(TCalcoloGiorni &)>;
void ImpostaFinestraCalcoloGiorni(TFinestraCalcoloGiorni Finestra);

/// Opens the calculator on a fresh state: the days calculated when reported and above 0, otherwise
/// GiorniAttuali.
int ApriCalcoloGiorni(int GiorniAttuali);
