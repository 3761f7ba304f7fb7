#include "masks/ui/fontmaschera.h"

#include <QApplication>
#include <QPalette>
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
    QFont f = FontMaschera(Stile.Dimensione > 0 ? Stile.Dimensione : 8);
    f.setBold(Stile.Grassetto);
    f.setItalic(Stile.Corsivo);
    f.setUnderline(Stile.Sottolineato);
    f.setStrikeOut(Stile.Barrato);
    return f;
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
    default: return QColor(Colore & 0xFF, (Colore >> 8) & 0xFF, (Colore >> 16) & 0xFF);
    }
}
