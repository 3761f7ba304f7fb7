#pragma once
// Window helpers on the main window's parts (status bar panels, header, fitting a window inside it),
// the export of a grid or tree list to Excel, and a screen capture.

#include <QString>

class QAbstractItemView;
class QImage;
class QTreeView;
class QWidget;
class TBarraStato;

void SetTextStatusBar(int Indice, const QString &Testo, int Larghezza, int ImageIndex);
// The same on any panel bar: an empty text hides the panel, a width of 0 fits the text.
void SetTextPannello(TBarraStato *Barra, int Indice, const QString &Testo, int Larghezza, int ImageIndex);
void GetTestoIntestazione(QString &Testo);
void AdattaFormAMainForm(QWidget *Form, bool AdattaAltezza, bool AdattaLarghezza);
void EsprtaInXLS(QAbstractItemView *Griglia, const QString &NomeFile, bool TuttiIRecord);
void EsprtaInXLSTreeList(QTreeView *TreeList, const QString &NomeFile, bool TuttiIRecord);
// The whole screen as a 24-bit image.
void CatturaSchermo(QImage &Bitmap);
