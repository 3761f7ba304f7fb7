#pragma once
// Opening a PDF for the user, at a page when asked: with the viewer of the settings
// (Utente.VisualizzatorePdf) or the desktop's program for PDF files, always started with an
// argument list, never through a shell.

#include <QString>
#include <QStringList>

// The arguments that open NomeFile at Pagina with the viewer Programma: the setting
// Utente.ArgomentiPdfPagina ("%p" the page, "%f" the file; split as a command line before the
// values go in, so a name with blanks stays one argument) or, without it, the page switch of the
// viewers known here (evince, atril, xreader, okular, zathura, qpdfview, mupdf). Empty when the
// viewer's switch is not known.
QStringList ArgomentiPdfPagina(const QString &Programma, const QString &NomeFile, int Pagina);

// Opens the PDF. With Pagina from 1 and a viewer whose page switch is known, at that page, falling
// back to the desktop's opener when the viewer cannot be started; otherwise at its first page,
// with the viewer of the settings when one is set, else with the desktop's opener. False after a
// reported failure.
bool ApriPdfAPagina(const QString &NomeFile, int Pagina);
