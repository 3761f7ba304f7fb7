#pragma once
/// @file
/// Payment lists ("distinte"): an amount field of a section mask backed by a list of described
/// items whose total, rounded to the whole euro, becomes the field's value. A list is stored in
/// table 497, one row per item, and named by the taxpayer's own tax code, a row id chosen by the
/// section (IdRigo, the text naming the amount: "rata" for the debt amount) and a list key kept in
/// a hidden field of the mask row (IdMaskKey42), made when first needed and saved with the row.
///
/// How a section uses a list on one of its amount fields (RE, RL, RU, the debts section):
/// - after loading a row (take-over, event 91): AggiornaBottoneDistinta, which gives the field its
///   "Distinta" button, makes the list key when the row has none and shows whether a list exists;
/// - from that button (event 63): ApriDistinta, the list's window; its saves write the total into
///   the amount field;
/// - when the amount is left (event 61): GetCountDistinte and GetTotaleDistinte, to warn when the
///   amount differs from its list.
/// The tax code given is the taxpayer's own (the real code of the declaration being worked on).
///
/// A save replaces the list as a whole in one transaction: stopped at any point, the list stored
/// before stays whole.

#include "sections/core/moduli/campiquadro.h"
#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// The definition of the lists' table.
inline constexpr int IdResDistinte = 497;
/// The keyword and caption of the amount field's button, its images without and with a list.
inline const QString ChiaveBottoneDistinta = QStringLiteral("Distinta");
inline constexpr int ImmagineDistintaVuota = 86;
inline constexpr int ImmagineDistintaPresente = 88;

struct TChiaveDistinta {
    QString CodiceFiscale;
    QString IdRigo;
    QString Key42;
};

struct TVoceDistinta {
    QString Descrizione;
    TDecimale Importo;
    bool operator==(const TVoceDistinta &) const = default;
};

/// A sum of items rounded to the whole euro as amounts are (to the cent first: 0,495 gives 1).
TDecimale TotaleArrotondato(const TDecimale &Somma);
/// The sum of the items rounded to the whole euro: the value the amount field takes.
TDecimale TotaleDistinta(const QList<TVoceDistinta> &Voci);
/// An amount as the list shows it: two decimals, decimal comma, "." between thousands ("1.234,50").
QString TestoImportoDistinta(const TDecimale &Importo);

/// The items of a list in the order of its last save; nothing after a failure (reported).
std::optional<QList<TVoceDistinta>> LeggiDistinta(const TChiaveDistinta &Chiave);
/// Replaces the stored items of the list with these, under the table's lock, in one transaction.
bool SalvaDistinta(const TChiaveDistinta &Chiave, const QList<TVoceDistinta> &Voci);

/// Opens the list of the mask row: only when it already has items or the amount field is 0 or
/// less (otherwise the user is told to clear the field first). Afterwards the button is refreshed.
void ApriDistinta(TCampiQuadro &Campi, const QString &CodiceFiscale, int IdMaskImporto, const QString &IdRigo, int IdMaskKey42);
/// The number of items of the row's list; 0 without a list key or a lists table.
int GetCountDistinte(TCampiQuadro &Campi, const QString &CodiceFiscale, const QString &IdRigo, int IdMaskKey42);
/// The total of the row's list rounded to the whole euro; 0 without a list key or a lists table.
TDecimale GetTotaleDistinte(TCampiQuadro &Campi, const QString &CodiceFiscale, const QString &IdRigo, int IdMaskKey42);
/// Gives the amount field its "Distinta" button, makes the list key when the row has none and
/// shows (by the button's image) whether the list has items. Nothing during a silent recalculation.
void AggiornaBottoneDistinta(TCampiQuadro &Campi, const QString &CodiceFiscale, int IdMaskImporto, const QString &IdRigo,
                             int IdMaskKey42);

/// The list window's state and commands; the window (f24/ui) shows it and forwards the user's
/// actions. It lives for one ApriDistinta.
class TDistinteForm {
public:
    TDistinteForm(TCampiQuadro &Campi, TChiaveDistinta Chiave, int IdMask);

    /// "Distinta - " + tax code + " - " + row id: the caption and the header.
    QString Caption() const;
    const TChiaveDistinta &Chiave() const { return m_chiave; }
    /// Loads the stored items (when the window is shown); false after a failure (reported): the
    /// window then closes, and nothing can be saved over the list not read.
    bool Carica();

    const QList<TVoceDistinta> &Voci() const { return m_voci; }
    TDecimale Totale() const { return TotaleDistinta(m_voci); }
    bool Modificato() const { return m_modificato; }

    /// A new item (empty description, 0): its row.
    int Nuova();
    void ImpostaDescrizione(int Riga, const QString &Descrizione);
    void ImpostaImporto(int Riga, const TDecimale &Importo);
    /// Asks; only "Sì" removes the item and saves the list. True when removed.
    bool Elimina(int Riga);
    /// Asks; only "Sì" removes every item and saves the list. True when removed.
    bool EliminaTutte();
    /// Saves the list and writes its total into the amount field; false (reported) when it failed,
    /// the stored list and the field then unchanged; false too while the list was not loaded.
    bool Salva();
    /// Whether the window may close: with unsaved changes the user chooses to save ("Sì", then the
    /// save must succeed), to drop them ("No") or to stay ("Annulla", or the question closed).
    bool PuoChiudere();

private:
    TCampiQuadro &m_campi;
    TChiaveDistinta m_chiave;
    int m_idMask;
    QList<TVoceDistinta> m_voci;
    bool m_modificato = false;
    bool m_caricata = false;
};

/// The window: modal, over the state above.
using TFinestraDistinte = std::function<void(TDistinteForm &)>;
/// Installs the window (the application's Qt one, or a test double); empty: ApriDistinta shows nothing.
void ImpostaFinestraDistinte(TFinestraDistinte Finestra);
