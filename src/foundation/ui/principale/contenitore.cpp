#include "foundation/ui/principale/contenitore.h"

#include <QApplication>
#include <QStyle>

namespace {

// The pictures the program names by index; the lists share them at every size.
QStyle::StandardPixmap pittogramma(int indice, bool &trovato)
{
    trovato = true;
    switch (indice) {
    case 38: return QStyle::SP_FileDialogInfoView;      // registry card
    case 75: return QStyle::SP_FileDialogContentsView;  // table picker
    case 86: return QStyle::SP_FileIcon;                // payment list, none yet
    case 88: return QStyle::SP_FileDialogDetailedView;  // payment lists present
    case 121: return QStyle::SP_MessageBoxWarning;      // value missing from its table
    case 217: return QStyle::SP_MessageBoxQuestion;      // model instructions
    default: trovato = false; return QStyle::SP_CustomBase;
    }
}

} // namespace

QIcon ImmagineContenitore(int Dimensione, int Indice)
{
    Q_UNUSED(Dimensione);
    bool trovato = false;
    const QStyle::StandardPixmap p = pittogramma(Indice, trovato);
    return trovato ? QApplication::style()->standardIcon(p) : QIcon();
}

QIcon ImmagineVecchiaContenitore(int Indice)
{
    return Indice == 0 ? QApplication::style()->standardIcon(QStyle::SP_ArrowRight) : QIcon();
}
