#pragma once
/// @file
/// What the business-income sections RF (4), RG (5) and RE (6) share: the activity code, the two
/// lists of the causes of exclusion (parameters, ISA), the notice of the boxes ticked on the cover
/// page, the ISA take-over button, the average VAT rate button and the check before saving. One
/// table says where the sections differ (RegoleRedditoImpresa); TRedditoImpresa applies the rules
/// on the fields of any of the three masks, whose shared fields have the same ids.

#include "sections/core/moduli/campiquadro.h"
#include "sections/core/moduli/letturaquadri.h"
#include "sections/core/moduli/moduloquadro.h"

#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

/// The ids of the fields every business-income mask has.
// Whether one of the handles of Campi is the mask field IdMask.
template <class A>
bool TraCampi(const A &Campi, int IdMask)
{
    return std::any_of(Campi.begin(), Campi.end(), [IdMask](const auto &c) { return c.Id == IdMask; });
}

namespace campiimpresa {
inline constexpr int CodiceAttivita = 102;
inline constexpr int CausaParametri = 104;
inline constexpr int CausaISA = 1104;
inline constexpr int Adeguamento = 1113;
inline constexpr int ImportoAdeguamento = 1114;
inline constexpr int AliquotaMedia = 1115;
inline constexpr int SecondoImportoAdeguamento = 1116;
inline constexpr int RicaviISA = 1126;
inline constexpr int SecondoRisultatoISA = 8888;
} // namespace campiimpresa

/// Where one section departs from the shared rules.
struct TRegoleRedditoImpresa {
    int Numero = 0;
    QList<int> CampiNascosti;              ///< hidden at set-up
    int PaginaNascosta = 0;                ///< page group collapsed and hidden (caption visible)
    bool CodiceAttivitaObbligatorio = false;  ///< the save is refused without the activity code
    bool AvvisoParametri = false;          ///< the notice also names the "parametri" box
    QString NomeRipresa;                   ///< the take-over's name in reports
};

/// The taxpayer's own tax code in the key of a declaration (the part before "_").
QString CodiceFiscaleReale(const QString &Chiave);

/// The row of section Numero (4, 5 or 6); nullptr for any other section.
const TRegoleRedditoImpresa *RegoleRedditoImpresa(int Numero);

/// The boxes of the cover page of the declaration: at most one is set (ISA wins).
struct TFlagImpresa {
    bool ISA = false;
    bool Parametri = false;
};
TFlagImpresa LeggiFlagImpresa(const TLetturaQuadri &Dichiarazione);

/// The text of the notice label for the flags.
QString TestoAvvisoImpresa(const TRegoleRedditoImpresa &Regole, const TFlagImpresa &Flag);

/// Previous losses brought forward (RF and RG alike). The ceiling of those usable within 80 per cent
/// of the income: the income above the floor, and at most 80 per cent of the income (all of it for
/// a company in state "3"); never below zero.
TDecimale TettoPerditeLimitate(const TDecimale &Rettificato, const TDecimale &RedditoMinimo, const QString &Stato);
/// The losses usable in full that the income left (Disponibile: after the amounts limited to the
/// income, the floor and the losses within the ceiling) admits; never below zero.
TDecimale PerditePieneAmmesse(const TDecimale &Indicate, const TDecimale &Disponibile);

/// The shared rules of one opening of a business-income mask. Each module keeps its own.
class TRedditoImpresa {
public:
    explicit TRedditoImpresa(int Numero);
    const TRegoleRedditoImpresa &Regole() const { return *m_regole; }
    const TFlagImpresa &Flag() const { return m_flag; }

    /// Set-up: the two buttons, the notice label, the hidden fields and page group.
    void Imposta(TCampiQuadro &Campi);
    /// Defaults of a new row: the activity code of the declarant's registry card.
    void Predefiniti(TCampiQuadro &Campi);
    /// Take-over: the cover-page flags and the notice.
    void Ripresa(TCampiQuadro &Campi, const TLetturaQuadri &Dichiarazione);
    /// The shared fields' routine; Gestito false when the field is not one of them.
    bool Campo(TCampiQuadro &Campi, int IdMask, TModoCampo Modo, bool &Gestito);
    /// 0 saves, 2 refuses (message shown and focus on the activity code).
    int Controllo(TCampiQuadro &Campi);

private:
    const TRegoleRedditoImpresa *m_regole;
    TFlagImpresa m_flag;
    int m_etichetta = 0;
};
