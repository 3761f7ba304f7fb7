#pragma once
/// @file
/// What the debts section chooses in the F24 archive for the element it shows: the per-year
/// debt-type and instalment-plan tables of the debt's origin, and the tax code with its F24 section,
/// period format, minimum and the act-code and office-code requirements. The choice lives in a
/// TSelezioneF24 that the section owns for the length of a mask opening.

#include "sections/core/moduli/campiquadro.h"

#include <QString>

#include <optional>

/// The debt-type and plan tables of an origin. TipiDebito is empty for the origins that have
/// plans only (fees, 30 to 42).
struct TTabelleProvenienza {
    QString TipiDebito;
    QString Piani;
    bool operator==(const TTabelleProvenienza &) const = default;
};

/// The year whose per-year tables this edition reads.
extern const QString AnnoTabelleF24;

/// The pair of tables of an origin (`ProvenienzaDebito`) for a year of four characters
/// ("tbgen_f24_" + year + ending); nothing for an origin without tables.
std::optional<TTabelleProvenienza> TabelleProvenienzaF24(int Provenienza, const QString &Anno);

/// Field ids of the debts section that the F24 routines read and write.
enum : int {
    IdDebitoProvenienza = 100,
    IdDebitoTipo = 101,
    IdDebitoDescrizioneTipo = 102,
    IdDebitoPiano = 103,
    IdDebitoDescrizionePiano = 104,
    IdDebitoMaggiorazionePerc = 106,
    IdDebitoCodiceEnte = 107,
    IdDebitoPercDovuta = 108,
    IdDebitoImporto = 109,
    IdDebitoGiaVersato = 110,
    IdDebitoMaggiorazione = 111,
    IdDebitoTotale = 112,
    IdDebitoNumeroRate = 113,
    IdDebitoScadenza1 = 114,
    IdDebitoCodiceTributo = 148,
    IdDebitoTributoInteressi = 149,
    IdDebitoPeriodo = 150,
    IdDebitoSezione = 151,
    IdDebitoFormato = 152,
    IdDebitoMaxRate = 153,
    IdDebitoRateManuali = 303,
    IdDebitoChiaveDistinta = 999,
    IdDebitoAnno = 1100,
    IdDebitoIdF24GiaVersato = 1110,
    IdDebitoMinimo = 1150,
};

class TSelezioneF24 {
public:
    /// The tables of the element's origin (field 100) for its year (field 1100). An origin of 0 or
    /// from 45 to 56 keeps the previous choice. A year that is not four characters long is refused
    /// with a message and leaves no table chosen: false.
    bool DeterminaNomiF24(TCampiQuadro &Campi);
    /// The tables chosen (empty when none).
    const QString &TabellaTipiDebito() const { return m_tabelle.TipiDebito; }
    const QString &TabellaPiani() const { return m_tabelle.Piani; }

    /// The act code and the office code are asked by the tax code last taken (Tabella_CT_versamenti).
    bool RichiedeCodiceAtto() const { return m_codiceAtto; }
    bool RichiedeCodiceUfficio() const { return m_codiceUfficio; }

    /// Fills fields of the mask from the archive's tax codes (table 204): the code into IdMaskCodice,
    /// its section into IdMaskSezione and its format into IdMaskFormato (when that is empty or
    /// ForzaFormato). Without a code the user picks one from the codes usable as a debit, resp. as a
    /// credit. For a debit also the minimum (field 1150), the body code (107, when the code gives
    /// one) and the act-code and office-code requirements; the debts section then lays its fields
    /// out for the section. The code typed reaches the database bound. True when a code was taken.
    bool Tabella_CT_versamenti(TCampiQuadro &Campi, const QString &CodiceTributo, bool ACredito, int IdMaskCodice,
                               int IdMaskSezione, int IdMaskFormato, bool ForzaFormato);

private:
    TTabelleProvenienza m_tabelle;
    bool m_codiceAtto = false;
    bool m_codiceUfficio = false;
};
