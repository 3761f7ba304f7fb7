#pragma once
// The shared image lists (the data module "Contenitore"): the 16, 24 and 32-pixel lists and the old
// list, by index. The pictures are the toolkit's own standard icons; an index without a picture
// gives an empty icon.

#include <QIcon>

// Dimensione 16, 24 or 32 picks the list (any other size the 16-pixel one).
QIcon ImmagineContenitore(int Dimensione, int Indice);
// Image Indice of the old list (ImageListOld).
QIcon ImmagineVecchiaContenitore(int Indice);
