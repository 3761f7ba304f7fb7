#pragma once
/// @file
/// The average VAT rate of a declarant, which the business-income sections keep in field 1115:
/// (VAT on taxable operations - VAT on sales of depreciable goods) / (turnover + other operations
/// not subject to VAT + operations not subject to the return) x 100. The first figure and the
/// turnover come from the VAT return of the VAT edition (its section VA); the user completes the
/// other three, which are remembered per declarant in "IVA-<anno>-<tax code>-almedia.ini" of the data
/// folder. TAliquotaMedia is the state of the window that shows them; leaving it without saving
/// hands back nothing, so the field keeps its rate.

#include "foundation/core/valori/decimale.h"

#include <QString>

#include <functional>
#include <optional>

struct TImportiAliquotaMedia {
    TDecimale IVAOperazioniImponibili;        ///< from the VAT return
    TDecimale VolumeDAffari;                  ///< from the VAT return
    TDecimale IVACessioniBeniAmmortizzabili;
    TDecimale AltreOpNoIva;
    TDecimale AltreOpNoDich;
};

/// The table of section VA in the archive of the VAT return; empty when that archive has none.
QString TabellaQuadroVA();
/// The rate in per cent with two decimals; 0 when the denominator is 0 or less.
TDecimale CalcolaAliquotaMedia(const TImportiAliquotaMedia &Importi);
/// An amount as the window shows it and the settings file keeps it: "1.500,00".
QString TestoImportoAliquota(const TDecimale &Importo);
/// An amount of the window or of the settings file: thousands "." dropped, decimal comma; a text
/// that is not a number reads as 0.
TDecimale LeggiImportoAliquota(const QString &Testo);
/// The settings file of the declarant (its real tax code, of which only letters and digits make
/// the name); empty when none is left.
QString FileAliquotaMedia(const QString &CodiceFiscaleReale);

class TAliquotaMedia {
public:
    /// Dichiarazione: the extended code of the declaration (key1 of the VAT return's rows).
    explicit TAliquotaMedia(QString Dichiarazione);
    /// The VAT return has rows for the declaration; otherwise the message that asks for it.
    bool Disponibile();
    /// The window shown: the figures of the VAT return and the remembered amounts, then the rate.
    void Carica();
    void Calcola();
    /// Computes, writes the settings file and makes the rate the one handed back.
    void Salva();

    const TImportiAliquotaMedia &Importi() const { return m_importi; }
    /// The amounts as the window holds them (the rate is computed by Calcola or Salva).
    void ImpostaImporti(const TImportiAliquotaMedia &Importi);
    const TDecimale &Aliquota() const { return m_aliquota; }
    /// The rate handed back: set only by Salva.
    const std::optional<TDecimale> &Risultato() const { return m_risultato; }

private:
    QString m_dichiarazione;
    TImportiAliquotaMedia m_importi;
    TDecimale m_aliquota;
    std::optional<TDecimale> m_risultato;
};

/// The window over the state (modal); its "Salva e Riporta totale" calls Salva.
using TFinestraAliquotaMedia = std::function<void(TAliquotaMedia &)>;
void ImpostaFinestraAliquotaMedia(TFinestraAliquotaMedia Finestra);
/// The window over the loaded state: the rate saved, nothing when left without saving or without a
/// window.
std::optional<TDecimale> MostraAliquotaMedia(TAliquotaMedia &Stato);
/// The rate for field 1115: 0 without the VAT return (after the message), nothing when the window is
/// left without saving or there is no window.
std::optional<TDecimale> EseguiAliquotaMedia(const QString &Dichiarazione);
