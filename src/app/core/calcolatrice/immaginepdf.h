#pragma once
// An image file as a one-page PDF, the page the size of the image (at screen resolution).

#include <QString>
#include "foundation/core/file/scritturafile.h"

// True when the PDF was written; an image that cannot be read writes nothing. Flag is kept for
// the callers of the printing services and changes nothing here.
bool DUDEImageToPDF(const QString &NomeImmagine, const QString &NomePdf, bool Flag);

// The image file as a one-page PDF whose page is the image at Dpi dots per inch (72: a pixel is a
// point). False when the image cannot be read or drawn; raises EErroreScrittura when the PDF
// cannot be written whole.
bool ScriviImmagineInPdf(const QString &NomeImmagine, const QString &NomePdf, int Dpi);
