#pragma once
// The system's PDF object: the operations the print routines call, in the form the forms were
// designed for (documents and pages selected by number, an origin and a unit, text boxes,
// named file lists). Documents are read, changed and written with qpdf; text is drawn with our
// own content-stream writer in the standard fonts (fontstandard.h), and every document written
// carries them embedded, as free fonts of the same metrics.
// Every operation answers 0 (or an empty text) on failure and keeps the reason in UltimoErrore;
// none raises. Page and list indexes count from 1. The work is done by the PDF module
// (motorepdf.h), opened at the first operation: when it cannot be opened, every operation fails
// and UltimoErrore names what is missing.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class TMotorePdf;

class TQuickPDFApp {
public:
    TQuickPDFApp();
    ~TQuickPDFApp();
    TQuickPDFApp(const TQuickPDFApp &) = delete;
    TQuickPDFApp &operator=(const TQuickPDFApp &) = delete;

    // Documents: the loaded or new document becomes the selected one; ids are never reused.
    int LoadFromFile(const QString &NomeFile, const QString &Password = {});
    // As LoadFromFile for a form template read many times: the file is parsed once and kept (by
    // path, while its content stays the same; a bounded number per thread). A template whose
    // fields have no appearance of their own is kept already flattened, and each load copies
    // its pages into a new document; any other is parsed again from memory.
    int LoadTemplate(const QString &NomeFile);
    // Writes the selected document (through a temporary file, so a document may be saved over
    // the file it was read from).
    int SaveToFile(const QString &NomeFile);
    // A new document of one A4 page.
    int NewDocument();
    int SelectDocument(int Id);
    int SelectedDocument() const;
    int RemoveDocument(int Id);

    int PageCount() const;
    int SelectPage(int Pagina);
    int SelectedPage() const;
    // Adds a last page of the size of the selected one and selects it; answers the new count.
    int NewPage();
    // Removes Quante pages from page Pagina on; a document keeps at least one page. Answers the
    // pages left, 0 when refused.
    int DeletePages(int Pagina, int Quante);
    double PageWidth() const;
    double PageHeight() const;
    int SetPageDimensions(double Larghezza, double Altezza);

    // 1: top-left corner, y downwards; 0: the PDF default, bottom-left corner. Unit: 0 points only.
    int SetOrigin(int Origine);
    int SetMeasurementUnits(int Unita);

    // Fonts: the id of a standard font (0 Courier, 1 Courier Bold, 4 Helvetica); 0 when unknown.
    int AddStandardFont(int Numero);
    int SelectFont(int IdFont);
    int SelectedFont() const;

    int SetTextSize(double Dimensione);
    double GetTextSize() const;
    // 0 left, 1 centre, 2 right.
    int SetTextAlign(int Allineamento);
    int SetTextColor(double Rosso, double Verde, double Blu);
    // 0 fill, 1 outline.
    int SetTextMode(int Modo);
    // Line height of the selected font at the text size.
    double GetTextHeight() const;
    double GetTextWidth(const QString &Testo) const;
    double GetWrappedTextHeight(double Larghezza, const QString &Testo) const;

    // Text on the baseline at x, y (x is the left end, the centre or the right end by the alignment).
    int DrawText(double X, double Y, const QString &Testo);
    int DrawRotatedText(double X, double Y, double Gradi, const QString &Testo);
    // Lines wrapped to Larghezza, the first baseline at y.
    int DrawWrappedText(double X, double Y, double Larghezza, const QString &Testo);
    // Text wrapped inside the box and aligned in it; Opzioni: 0 top, 1 middle, 2 bottom.
    int DrawTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni);
    // As DrawTextBox, the text size lowered (in half points) until the wrapped text fits the box.
    int FitTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni);
    int DrawBox(double Left, double Top, double Larghezza, double Altezza, int Opzioni);

    // Terminal form fields of the selected document, in document order.
    int FormFieldCount() const;
    QString GetFormFieldTitle(int Indice) const;
    int SetFormFieldChildTitle(int Indice, const QString &Titolo);
    // Draws each annotation's appearance into its page and removes the annotations and the form
    // of the selected document: a filled page handed out has no field left to type into.
    int FlattenFormFields();

    int ClearFileList(const QString &Lista);
    int AddToFileList(const QString &Lista, const QString &NomeFile);
    // Moves document Id (written as it stands) to the end of the list, in memory: it is no longer
    // selectable and goes with the list.
    int AddDocumentToFileList(const QString &Lista, int Id);
    int FileListCount(const QString &Lista) const;
    // The file of an entry; empty for a document in memory.
    QString FileListItem(const QString &Lista, int Indice) const;
    // Writes the pages of the listed PDFs and documents, in list order, into one file (each file
    // entry read on its own, so a file listed twice gives its pages twice); form fields and
    // annotations are carried over.
    int MergeFileListFast(const QString &Lista, const QString &NomeFile);

    QString LibraryVersion() const;
    QString UltimoErrore() const;

private:
    // The engine, made at the first operation; null (with the reason in m_errore) when the module
    // cannot be opened.
    TMotorePdf *motore() const;
    // One operation of the engine, or the empty value of its type (0, "") when there is none.
    template <typename R, typename... P, typename... A>
    R inoltra(R (TMotorePdf::*operazione)(P...), A &&...argomenti) const
    {
        TMotorePdf *m = motore();
        return m ? (m->*operazione)(std::forward<A>(argomenti)...) : R();
    }
    template <typename R, typename... P, typename... A>
    R inoltra(R (TMotorePdf::*operazione)(P...) const, A &&...argomenti) const
    {
        TMotorePdf *m = motore();
        return m ? (m->*operazione)(std::forward<A>(argomenti)...) : R();
    }

    mutable std::unique_ptr<TMotorePdf> m_motore;
    mutable QString m_errore;
};
