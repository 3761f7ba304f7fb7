#pragma once
/// @file
/// Where a partnership's buildings are taxed, by its legal form (the "natura giuridica" of the
/// declarant's "Altri dati"): in section RB as buildings' income (the building mask's tick
/// "Soggetto a IRPEF"), or as business income in RF or RG (the tick "Reddito d'impresa"). A code
/// that does not tell is left to the user, never guessed. The building mask proposes and checks
/// the tick by it; "Ricalcolo" warns of, and the verification of the declaration refuses, a building
/// whose tick would put it where the company's income does not go.

#include <QString>
#include <QStringList>

#include <optional>

enum class TRedditoFabbricati : quint8 {
    Fondiario,       ///< buildings' income: section RB (società semplici and those treated like them)
    Impresa,         ///< business income: RF or RG, never RB
    NonDeterminato,  ///< the code does not tell (or there is none): the user's tick stands
};

/// The kind of income of the buildings of a partnership of the code (trimmed).
TRedditoFabbricati RedditoFabbricatiNatura(const QString &Natura);

/// The code of the declarant's "Altri dati" (real tax code), trimmed; empty when none is given (or
/// the archive has no other-data table). Nothing when it cannot be read: the failure is reported.
std::optional<QString> NaturaGiuridicaDichiarante(const QString &CodiceFiscale);

/// The tick of the building mask that fits the kind: "Soggetto a IRPEF" or "Reddito d'impresa";
/// empty for NonDeterminato.
QString SpuntaFabbricatiNatura(TRedditoFabbricati Reddito);

/// The partnership as a sentence names it, with its code: "una società in nome collettivo (natura
/// giuridica 24)".
QString SocietaNatura(const QString &Natura);

/// One building and its two ticks, as the mask holds them or the table stores them.
struct TSpunteFabbricato {
    int Elemento = 0;
    QString Identificativo, Comune, Indirizzo;
    bool Irpef = false;    ///< "Soggetto a IRPEF" alone puts it in RB (and RN6)
    bool Impresa = false;  ///< "Reddito d'impresa" takes it out of RB, whatever else is ticked
};

/// Why the building's ticks do not fit the partnership of the code, naming the building and the
/// tick that fits; empty when they fit or the code leaves the choice to the user.
QString DifettoSpunteFabbricato(const TSpunteFabbricato &Fabbricato, const QString &Natura);

/// What to add to the refusal of both ticks together: which one fits this partnership.
QString SpuntaCheValeNatura(const QString &Natura);

/// The buildings of a declaration (its extended code) whose ticks do not fit the declarant's legal
/// form, as the verification refuses them and "Ricalcolo" warns of them.
struct TFabbricatiFuoriNatura {
    bool Letti = false;  ///< false: the form or the buildings could not be read (reported)
    QString Natura;
    QStringList Difetti;  ///< one sentence per building (DifettoSpunteFabbricato), by element
};
TFabbricatiFuoriNatura FabbricatiFuoriNatura(const QString &Dichiarazione);
