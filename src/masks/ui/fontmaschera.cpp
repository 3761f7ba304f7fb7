/*
 * Builds the mask fonts, converts definition colours to QColor and measures text. Both width
 * functions go through misura, whose cache lives in unlocked function-local statics, so they
 * belong to a single thread.
 */
#include "masks/ui/fontmaschera.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPalette>
#include <QScreen>
#include <QWidget>

QFont FontMaschera(int Punti)
{
    QFont f(FamigliaFontMaschera);
    f.setPointSize(Punti);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont FontDaStile(const TStileTesto &Stile)
{
    // A size of 0 or less counts as not given and becomes 8, since Qt takes only positive point
    // sizes.
    QFont f = FontMaschera(Stile.Dimensione > 0 ? Stile.Dimensione : 8);
    f.setBold(Stile.Grassetto);
    f.setItalic(Stile.Corsivo);
    f.setUnderline(Stile.Sottolineato);
    f.setStrikeOut(Stile.Barrato);
    return f;
}

namespace {

// The measures by font, for the resolution they were taken at; the empty text stands for the
// advance of one blank. A bound keeps a long session's memory small.
int misura(const QFont &Font, const QString &Testo)
{
    static QHash<QFont, QHash<QString, int>> misure;
    static qreal risoluzione = 0;
    static qsizetype conteggio = 0;
    const QScreen *schermo = QGuiApplication::primaryScreen();
    const qreal ora = schermo ? schermo->logicalDotsPerInchY() : 0;
    // Pixel widths depend on the screen's DPI, so a change drops them; conteggio counts texts over
    // all fonts.
    if (ora != risoluzione || conteggio > 100000) {
        misure.clear();
        risoluzione = ora;
        conteggio = 0;
    }
    QHash<QString, int> &testi = misure[Font];
    if (const auto trovata = testi.constFind(Testo); trovata != testi.cend())
        return *trovata;
    ++conteggio;
    const QFontMetrics fm(Font);
    return *testi.insert(Testo, Testo.isEmpty() ? fm.horizontalAdvance(u' ') : fm.horizontalAdvance(Testo));
}

} // namespace

int LarghezzaTesto(const QFont &Font, const QString &Testo)
{
    // An empty text must stop here, because misura would answer with the width of a blank.
    return Testo.isEmpty() ? 0 : misura(Font, Testo);
}

int LarghezzaSpazio(const QFont &Font)
{
    return misura(Font, QString());
}

void ImpostaFont(QWidget *Widget, const QFont &Font)
{
    if (Widget->font() != Font)
        Widget->setFont(Font);
}

QColor ColoreQt(TColore Colore)
{
    switch (Colore) {
    case ColoreNonImpostato: return {};
    case ColoreFacciaBottone: return QApplication::palette().color(QPalette::Button);
    case ColoreTestoFinestra: return QApplication::palette().color(QPalette::WindowText);
    // The low byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
    default: return QColor(Colore & 0xFF, (Colore >> 8) & 0xFF, (Colore >> 16) & 0xFF);
    }
}
