#pragma once
// Small document utilities on the PDF object: the program-wide shared object, loading and saving,
// merging a list of files, an image as a one-page PDF, lines or a text file written into a PDF,
// and the "Stampato il: " / page-number decoration. None lets an error escape: failures are
// reported through the message interface and answered as false.

#include <QString>
#include <QStringList>

class TQuickPDFApp;

// The shared object: created, used and freed within one operation; never two at once.
TQuickPDFApp *CreaQuickPDFCondiviso();
void LiberaQuickPDFCondiviso();
TQuickPDFApp *QuickPDFCondiviso();

// LoadFromFile on the object; 0 without one.
int CaricaDocumentoPDF(TQuickPDFApp *PDF, const QString &NomeFile, const QString &Password = {});
// Saves a document of the shared object (an existing file of the name is replaced).
bool SalvaDocumentoPDF(int IdDocumento, const QString &NomeFile);

// Copies a file whole, replacing Destinazione only once the copy is complete; Errore says why not.
bool CopiaFilePdf(const QString &Origine, const QString &Destinazione, QString &Errore);
// Merges the PDFs, in order, into NomeFile: one file is copied byte for byte, several are merged.
// The sources are deleted (with EliminaOrigini) only once the result is written; an empty list or
// a failed copy or merge answers false and keeps them.
bool UnisciPDF(const QStringList &Lista, const QString &NomeFile, bool EliminaOrigini);
// A one-page PDF of the image at its full size (one pixel, one point).
bool ImageToPDF(const QString &FileImmagine, const QString &FilePDF);
// Every page: Testo ("Stampato il: " and the time when empty) at the bottom left, "Pagina n di m"
// at the top right.
void StampaDataENumeriPagina(TQuickPDFApp *PDF, int IdDocumento, const QString &Testo);
// The lines in Courier, page after page, with the decoration above.
void CreaFileDiReport(const QStringList &Righe, const QString &NomeFilePDF);
// The text file in Courier at Dimensione, with a "Pagina: " line on every page when asked,
// wrapped to the page with ACapo; opened at the end with Apri.
void ConvertTextFileToPDF(const QString &NomeFileTesto, const QString &NomeFilePDF, int Dimensione, bool NumeriPagina,
                          bool Apri, bool ACapo);

// Opens a PDF for the user: with the viewer of the settings (PrgConf.Impostazioni.Utente.VisualizzatorePdf)
// when one is set, else with the desktop's program.
bool ApriPdf(const QString &NomeFile);
