#pragma once
/// @file
/// The module of a business-income section (RF, RG, RE): the shared rules of TRedditoImpresa at
/// set-up, defaults, the check before saving and in the field routine, before the section's own. A take-over
/// that fails is reported under the section's take-over name with the declaration's key; an
/// interruption passes through.

#include "sections/core/calcoli/redditoimpresa.h"
#include "sections/core/calcoli/riepilogoricalcolo.h"
#include "sections/core/moduli/moduloquadro.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QStringList>

template <class Q>
class TModuloImpresa : public TModuloSezione<Q> {
public:
    void Imposta() override { m_impresa.Imposta(this->CampiModulo()); }
    void ValoriPredefiniti() override { m_impresa.Predefiniti(this->CampiModulo()); }
    void Ripresa() override
    {
        try {
            RipresaSezione();
        } catch (const EAbort &) {
            throw;
        } catch (...) {
            ViewEccezione(m_impresa.Regole().NomeRipresa, {QStringLiteral("Dichiarazione: ") + this->Dichiarazione().Chiave()});
        }
    }
    int ControlloSalvataggio() override { return m_impresa.Controllo(this->CampiModulo()); }
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override
    {
        bool gestito = false;
        const bool risposta = m_impresa.Campo(this->CampiModulo(), IdMask, Modo, gestito);
        return gestito ? risposta : CampoSezione(IdMask, Valore, Modo);
    }

    /// The Campione d'Italia reduction as the take-over left it.
    const TDecimale &AbbattimentoCampione() const { return m_campione; }

protected:
    /// The section's own take-over; it calls the shared one (m_impresa.Ripresa) where its order needs it.
    virtual void RipresaSezione() = 0;
    /// The section's own fields (those the shared rules leave).
    virtual bool CampoSezione(int IdMask, int Valore, TModoCampo Modo) = 0;
    /// Losses against the income: those of the period (Periodo) first, within the income less the
    /// floor (Rettificato - RedditoMinimo, never below 0), also when a change upstream lowered the
    /// income after they were typed; then the previous ones usable within 80 per cent of the income
    /// (Limitate) down to their ceiling and to what the period's losses leave; then those usable in
    /// full (Piene) within what is left of Reddito (the income less the amounts limited to it) after
    /// the floor and the losses before them. Their total never exceeds the income less the floor,
    /// so a positive income never turns into a loss. Every typed amount lowered is told in one
    /// message naming the line of the form (Rigo, "RF64"), its column and why; a second
    /// calculation changes nothing.
    void LimitaPerditePregresse(const char *Rigo, TCampoMaschera<Q, TDecimale> Periodo, TCampoMaschera<Q, TDecimale> Limitate,
                                TCampoMaschera<Q, TDecimale> Piene, const TDecimale &Rettificato, const TDecimale &Reddito,
                                const TDecimale &RedditoMinimo, const QString &Stato)
    {
        auto c = this->Campi();
        QStringList cambiati;
        const auto cambia = [&](TCampoMaschera<Q, TDecimale> Campo, const TDecimale &Nuovo, const char *Colonna) {
            // compared as the field keeps it (in cents), so that a second calculation finds no change
            const TDecimale prima = c[Campo];
            c.Scrivi(Campo, Nuovo);
            if (c[Campo] == prima)
                return;
            QString motivo;
            if (Nuovo > 0)
                motivo = QStringLiteral("non oltre il reddito che resta da compensare, ") + TestoImportoCalcolato(Nuovo);
            else if (!(Rettificato > 0))
                motivo = QStringLiteral("il periodo chiude in perdita: non c'è reddito da compensare");
            else if (!(Rettificato > RedditoMinimo))
                motivo = QStringLiteral("il reddito non supera il reddito minimo: non c'è reddito da compensare");
            else
                motivo = QStringLiteral("il reddito è già compensato dalle colonne precedenti");
            cambiati << QStringLiteral("Rigo %1, %2: %3 diventa %4 (%5)")
                            .arg(QLatin1String(Rigo), QString::fromUtf8(Colonna), TestoImportoCalcolato(prima),
                                 TestoImportoCalcolato(c[Campo]), motivo);
        };
        const TDecimale disponibile = Rettificato - RedditoMinimo;
        cambia(Periodo, PerditePieneAmmesse(c[Periodo], disponibile), "colonna 1 (perdite di periodo)");
        const TDecimale periodo = c[Periodo];
        const TDecimale tetto = Minimo(TettoPerditeLimitate(Rettificato, RedditoMinimo, Stato), Massimo(disponibile - periodo, 0));
        if (c[Limitate] > tetto)
            cambia(Limitate, tetto, "colonna 2 (perdite pregresse in misura limitata)");
        cambia(Piene, PerditePieneAmmesse(c[Piene], Reddito - RedditoMinimo - periodo - c[Limitate]),
               "colonna 3 (perdite pregresse in misura piena)");
        const QLatin1String quadro(Rigo, 2);
        if (!cambiati.isEmpty())
            ViewMessaggio(QStringList{QStringLiteral("Il calcolo del quadro %1 ha cambiato queste perdite digitate:").arg(quadro)} + cambiati,
                          QStringLiteral("Quadro %1").arg(quadro), tmAttenzione);
    }
    /// Loss of controlled foreign companies (Perdita, and Ulteriore only while its tick Abilita is
    /// set): the part the section's income (Reddito) absorbs goes to Utilizzata, the rest to Residua.
    void UsaPerditaCFC(TCampoMaschera<Q, TDecimale> Perdita, TCampoMaschera<Q, TDecimale> Ulteriore, TIdCampo<Q> Abilita,
                       TCampoMaschera<Q, TDecimale> Reddito, TCampoMaschera<Q, TDecimale> Utilizzata,
                       TCampoMaschera<Q, TDecimale> Residua)
    {
        auto c = this->Campi();
        if (c.Vuoto(Abilita))
            c.Scrivi(Ulteriore, TDecimale());
        const TDecimale perdita = c[Perdita] + c[Ulteriore];
        const TDecimale reddito = c[Reddito];
        c.Scrivi(Utilizzata, perdita < reddito ? perdita : Massimo(reddito, 0));
        c.Scrivi(Residua, perdita - c[Utilizzata]);
    }

    TRedditoImpresa m_impresa{Q::Numero};
    TDecimale m_campione;
};
