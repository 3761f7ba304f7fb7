#pragma once
/// @file
/// One layout line of a mask page as text: how it is lengthened, split into segments (plain,
/// "~" and "$" runs) and styled. Colours are the definition's colour values (GetColoreDaStringa:
/// $00BBGGRR) or one of the system colours below; the view turns them into its own.

#include <QList>
#include <QString>

#include <optional>

class TDefinizioneMaschera;

struct TSegmentoRiga {
    bool Tilde = false;    ///< a "~" segment
    bool Dollaro = false;  ///< a "$" segment
    QString Testo;
    bool operator==(const TSegmentoRiga &) const = default;
};

/// A line holds at most ten segments; the rest of a longer line is dropped.
inline constexpr int MassimoSegmentiRiga = 10;

/// A line of only "_" becomes a separator; "<>" an empty line.
QString RigaVuotaLayout(const QString &Riga);
/// Lengthening: a line beginning with a blank gets as many blanks again; a line ending with "_"
/// gets a run of "_" as long as the line (plus the "~" and "$" signs from the first marker on).
QString AllungaRiga(const QString &Riga);
/// DividiInSegmenti. Troncata tells that the line had more than ten segments.
QList<TSegmentoRiga> DividiInSegmenti(const QString &Riga, bool *Troncata = nullptr);
/// A segment whose closing "~" or "$" is missing ends the split; tells whether that happened.
bool SegmentoNonChiuso(const QString &Riga);
bool IsRigaSeparatore(const QString &RigaAllungata);

using TColore = qint32;
inline constexpr TColore ColoreNonImpostato = -1;
inline constexpr TColore ColoreFacciaBottone = -2;  ///< the system button-face colour
inline constexpr TColore ColoreTestoFinestra = -3;  ///< the system window-text colour
/// An RGB triple as a definition colour value ($00BBGGRR).
constexpr TColore ColoreRGB(int r, int g, int b)
{
    return TColore(r | (g << 8) | (b << 16));
}

/// Background, text colour, size in points and style of a label's text. ColoreNonImpostato and
/// size 0 mean "unchanged"; a style is given only with StileImpostato.
struct TStileTesto {
    TColore Colore = ColoreNonImpostato;
    TColore ColoreTesto = ColoreNonImpostato;
    int Dimensione = 0;
    bool StileImpostato = false;
    bool Grassetto = false, Corsivo = false, Sottolineato = false, Barrato = false;
    bool operator==(const TStileTesto &) const = default;
    /// The values that Sopra sets, written over this style.
    void Applica(const TStileTesto &Sopra);
};

/// The label font's own style: 8 points, black, regular.
TStileTesto StileEtichetta();
/// "~" segments: button-face background, 8 points, RGB(0, 78, 152), bold.
TStileTesto StileTilde();
/// "$" segments: button-face background, 8 points, RGB(0, 128, 255), regular.
TStileTesto StileDollaro();

/// A text holding the words FSBOLD, FSITALIC, FSUNDERLINE, FSSTRIKEOUT (in any case, order and
/// separation); an empty text gives nothing.
std::optional<TStileTesto> LeggiStileCarattere(const QString &Testo);

/// Section "L" + line + "-" + page: the plain keys and the Tilde keys.
struct TStileRiga {
    TStileTesto Normale, Tilde;
    bool operator==(const TStileRiga &) const = default;
};
QString NomeSezioneStileRiga(int Riga, int Pagina);
TStileRiga LeggiStileRiga(const TDefinizioneMaschera &Msk, int Riga, int Pagina);
