/*
 * Prepares the layout lines of a page and works out how their pieces look. A line is first
 * lengthened, then cut into plain, "~" and "$" segments by one splitter that serves both
 * DividiInSegmenti and SegmentoNonChiuso, so the two agree on where a segment ends. Styles are
 * partial: a member left unset lets the style underneath show through when Applica lays one over
 * another. Line styles come from the mask definition, the base and segment styles are fixed here.
 */
#include "masks/core/definizione/rigalayout.h"

#include "masks/core/definizione/definizionemaschera.h"
#include "foundation/core/sistema/utilita.h"

QString RigaVuotaLayout(const QString &Riga)
{
    return Riga == QLatin1String("<>") ? QStringLiteral(" ") : Riga;
}

QString AllungaRiga(const QString &Riga)
{
    if (Riga.isEmpty())
        return Riga;
    // Tested before the final "_", so a line that begins with a blank and ends in "_" is
    // lengthened with blanks.
    if (Riga.front() == QLatin1Char(' '))
        return Riga + QString(Riga.size(), QLatin1Char(' '));
    if (Riga.back() != QLatin1Char('_'))
        return Riga;
    qsizetype inizio = Riga.indexOf(QLatin1Char('~'));
    if (inizio < 0)
        inizio = Riga.indexOf(QLatin1Char('$'));
    qsizetype segni = 0;
    if (inizio >= 0)
        for (qsizetype i = inizio; i < Riga.size(); ++i)
            if (Riga[i] == QLatin1Char('~') || Riga[i] == QLatin1Char('$'))
                ++segni;
    // The signs take up places in the text but are not part of the segments, so they are added on
    // top: "~A~__" has 5 characters and 2 signs, gets 7 more "_", and its segments then hold 10
    // characters, twice the line's length.
    return Riga + QString(Riga.size() + segni, QLatin1Char('_'));
}

namespace {

// The split, with the information whether it ended on an unclosed segment.
QList<TSegmentoRiga> dividi(const QString &Riga, bool *Troncata, bool *NonChiuso)
{
    QList<TSegmentoRiga> segmenti;
    QString resto = Riga;
    bool troncata = false, nonChiuso = false;
    while (!resto.isEmpty()) {
        TSegmentoRiga s;
        const QChar primo = resto.front();
        bool fine = false;
        if (primo == QLatin1Char('~') || primo == QLatin1Char('$')) {
            resto.remove(0, 1);
            // Only the same sign closes a segment, so "~a$b~" is one segment with the text "a$b".
            const qsizetype chiusura = resto.indexOf(primo);
            if (chiusura < 0) {
                // Without a closing sign the text after the opening one is dropped: an empty
                // segment with the sign's style is added and the split ends.
                nonChiuso = true;
                fine = true;
            } else {
                s.Testo = resto.left(chiusura);
                resto.remove(0, chiusura + 1);
            }
            s.Tilde = primo == QLatin1Char('~');
            s.Dollaro = !s.Tilde;
        } else {
            // "$" is looked for only when no "~" follows: "a$b$c~d~" gives the plain text "a$b$c"
            // and then "d" as a "~" segment.
            qsizetype fineTesto = resto.indexOf(QLatin1Char('~'));
            if (fineTesto < 0)
                fineTesto = resto.indexOf(QLatin1Char('$'));
            if (fineTesto < 0)
                fineTesto = resto.size();
            s.Testo = resto.left(fineTesto);
            resto.remove(0, fineTesto);
        }
        // Tested before adding, so a line with exactly the permitted number of segments is not
        // reported as cut; one more sets the flag and is left out.
        if (segmenti.size() == MassimoSegmentiRiga) {
            troncata = true;
            break;
        }
        segmenti << s;
        if (fine)
            break;
    }
    if (Troncata)
        *Troncata = troncata;
    if (NonChiuso)
        *NonChiuso = nonChiuso;
    return segmenti;
}

void leggiColore(const std::optional<QString> &testo, TColore &colore)
{
    if (!testo)
        return;
    const qint32 c = GetColoreDaStringa(*testo);
    // A negative result counts as no colour, and the style member stays unset.
    if (c >= 0)
        colore = c;
}

TStileTesto leggiStile(const TDefinizioneMaschera &Msk, const QString &sezione, const QString &prefisso)
{
    TStileTesto s;
    leggiColore(Msk.Valore(sezione, prefisso + QStringLiteral("Color")), s.Colore);
    leggiColore(Msk.Valore(sezione, prefisso + QStringLiteral("FontColor")), s.ColoreTesto);
    const int dimensione = Msk.ReadInteger(sezione, prefisso + QStringLiteral("FontSize"), 0);
    if (dimensione > 0)
        s.Dimensione = dimensione;
    // A blank "FontStyle" leaves StileImpostato off, so the underlying bold, italic and so on
    // survive. A text that names no known style, such as "[]", sets it with all four off, which is
    // how a line removes the bold of a "~" segment.
    if (const auto stile = LeggiStileCarattere(Msk.ReadString(sezione, prefisso + QStringLiteral("FontStyle")))) {
        s.StileImpostato = true;
        s.Grassetto = stile->Grassetto;
        s.Corsivo = stile->Corsivo;
        s.Sottolineato = stile->Sottolineato;
        s.Barrato = stile->Barrato;
    }
    return s;
}

} // namespace

QList<TSegmentoRiga> DividiInSegmenti(const QString &Riga, bool *Troncata)
{
    return dividi(Riga, Troncata, nullptr);
}

bool SegmentoNonChiuso(const QString &Riga)
{
    bool nonChiuso = false;
    dividi(Riga, nullptr, &nonChiuso);
    return nonChiuso;
}

bool IsRigaSeparatore(const QString &RigaAllungata)
{
    // Without this test an empty line would pass the loop below and count as a separator.
    if (RigaAllungata.isEmpty())
        return false;
    for (QChar c : RigaAllungata)
        if (c != QLatin1Char('_'))
            return false;
    return true;
}

void TStileTesto::Applica(const TStileTesto &Sopra)
{
    if (Sopra.Colore != ColoreNonImpostato)
        Colore = Sopra.Colore;
    if (Sopra.ColoreTesto != ColoreNonImpostato)
        ColoreTesto = Sopra.ColoreTesto;
    if (Sopra.Dimensione > 0)
        Dimensione = Sopra.Dimensione;
    // The four flags are replaced as a group: "fsItalic" over a bold style gives italic without
    // bold.
    if (Sopra.StileImpostato) {
        StileImpostato = true;
        Grassetto = Sopra.Grassetto;
        Corsivo = Sopra.Corsivo;
        Sottolineato = Sopra.Sottolineato;
        Barrato = Sopra.Barrato;
    }
}

TStileTesto StileEtichetta()
{
    TStileTesto s;
    s.ColoreTesto = ColoreRGB(0, 0, 0);
    s.Dimensione = 8;
    s.StileImpostato = true;
    return s;
}

TStileTesto StileTilde()
{
    TStileTesto s;
    s.Colore = ColoreFacciaBottone;
    s.ColoreTesto = ColoreRGB(0, 78, 152);
    s.Dimensione = 8;
    s.StileImpostato = true;
    s.Grassetto = true;
    return s;
}

TStileTesto StileDollaro()
{
    // Starts from the "~" style, so a change to the background or size there applies to "$"
    // segments as well.
    TStileTesto s = StileTilde();
    s.ColoreTesto = ColoreRGB(0, 128, 255);
    s.Grassetto = false;
    return s;
}

std::optional<TStileTesto> LeggiStileCarattere(const QString &Testo)
{
    if (Testo.trimmed().isEmpty())
        return std::nullopt;
    const QString t = Testo.toUpper();
    TStileTesto s;
    s.StileImpostato = true;
    // Names are searched anywhere in the upper-cased text, so brackets, separators and order do
    // not matter: "[fsBold,fsItalic]" sets both.
    s.Grassetto = t.contains(QLatin1String("FSBOLD"));
    s.Corsivo = t.contains(QLatin1String("FSITALIC"));
    s.Sottolineato = t.contains(QLatin1String("FSUNDERLINE"));
    s.Barrato = t.contains(QLatin1String("FSSTRIKEOUT"));
    return s;
}

QString NomeSezioneStileRiga(int Riga, int Pagina)
{
    return QStringLiteral("L") + QString::number(Riga) + QLatin1Char('-') + QString::number(Pagina);
}

TStileRiga LeggiStileRiga(const TDefinizioneMaschera &Msk, int Riga, int Pagina)
{
    const QString sezione = NomeSezioneStileRiga(Riga, Pagina);
    if (!Msk.SectionExists(sezione))
        return {};
    // Both styles come from the same section; the second reads its keys with "Tilde" in front, as
    // in "TildeFontSize".
    return {leggiStile(Msk, sezione, QString()), leggiStile(Msk, sezione, QStringLiteral("Tilde"))};
}
