#pragma once
// The PDF engine over qpdf (the operations are described in print/core/quickpdf.h). Built into the
// module opened on first use; nothing outside the module includes it.

#include "print/core/motorepdf.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QPDF;

class TMotorePdfQpdf final : public TMotorePdf {
public:
    TMotorePdfQpdf();
    ~TMotorePdfQpdf() override;

    // Documents: the loaded or new document becomes the selected one; ids are never reused.
    int LoadFromFile(const QString &NomeFile, const QString &Password) override;
    // As LoadFromFile for a form template read many times: the file is parsed once and kept (by
    // path, while its content stays the same; a bounded number per thread). A template whose
    // fields have no appearance of their own is kept already flattened, and each load copies
    // its pages into a new document; any other is parsed again from memory. One engine makes one
    // document from templates that do not change meanwhile: it reads each template's file once.
    int LoadTemplate(const QString &NomeFile) override;
    // Writes the selected document (through a temporary file, so a document may be saved over
    // the file it was read from).
    int SaveToFile(const QString &NomeFile) override;
    // A new document of one A4 page.
    int NewDocument() override;
    int SelectDocument(int Id) override;
    int SelectedDocument() const override { return m_documento; }
    int RemoveDocument(int Id) override;

    int PageCount() const override;
    int SelectPage(int Pagina) override;
    int SelectedPage() const override { return m_pagina; }
    // Adds a last page of the size of the selected one and selects it; answers the new count.
    int NewPage() override;
    // Removes Quante pages from page Pagina on; a document keeps at least one page. Answers the
    // pages left, 0 when refused.
    int DeletePages(int Pagina, int Quante) override;
    double PageWidth() const override;
    double PageHeight() const override;
    int SetPageDimensions(double Larghezza, double Altezza) override;

    // 1: top-left corner, y downwards; 0: the PDF default, bottom-left corner. Unit: 0 points only.
    int SetOrigin(int Origine) override;
    int SetMeasurementUnits(int Unita) override;

    // Fonts: the id of a standard font (0 Courier, 1 Courier Bold, 4 Helvetica) override; 0 when unknown.
    int AddStandardFont(int Numero) override;
    int SelectFont(int IdFont) override;
    int SelectedFont() const override { return m_font; }

    int SetTextSize(double Dimensione) override;
    double GetTextSize() const override { return m_dimensione; }
    // 0 left, 1 centre, 2 right.
    int SetTextAlign(int Allineamento) override;
    int SetTextColor(double Rosso, double Verde, double Blu) override;
    // 0 fill, 1 outline.
    int SetTextMode(int Modo) override;
    // Line height of the selected font at the text size.
    double GetTextHeight() const override;
    double GetTextWidth(const QString &Testo) const override;
    double GetWrappedTextHeight(double Larghezza, const QString &Testo) const override;

    // Text on the baseline at x, y (x is the left end, the centre or the right end by the alignment).
    int DrawText(double X, double Y, const QString &Testo) override;
    int DrawRotatedText(double X, double Y, double Gradi, const QString &Testo) override;
    // Lines wrapped to Larghezza, the first baseline at y.
    int DrawWrappedText(double X, double Y, double Larghezza, const QString &Testo) override;
    // Text wrapped inside the box and aligned in it; Opzioni: 0 top, 1 middle, 2 bottom.
    int DrawTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni) override;
    // As DrawTextBox, the text size lowered (in half points) until the wrapped text fits the box.
    int FitTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni) override;
    int DrawBox(double Left, double Top, double Larghezza, double Altezza, int Opzioni) override;

    // Terminal form fields of the selected document, in document order.
    int FormFieldCount() const override;
    QString GetFormFieldTitle(int Indice) const override;
    int SetFormFieldChildTitle(int Indice, const QString &Titolo) override;
    // Draws each annotation's appearance into its page and removes the annotations and the form
    // of the selected document: a filled page handed out has no field left to type into.
    int FlattenFormFields() override;

    int ClearFileList(const QString &Lista) override;
    int AddToFileList(const QString &Lista, const QString &NomeFile) override;
    // Moves document Id (written as it stands) to the end of the list, in memory: it is no longer
    // selectable and goes with the list.
    int AddDocumentToFileList(const QString &Lista, int Id) override;
    int FileListCount(const QString &Lista) const override;
    // The file of an entry; empty for a document in memory.
    QString FileListItem(const QString &Lista, int Indice) const override;
    // Writes the pages of the listed PDFs and documents, in list order, into one file (each file
    // entry read on its own, so a file listed twice gives its pages twice) override; form fields and
    // annotations are carried over.
    int MergeFileListFast(const QString &Lista, const QString &NomeFile) override;

    QString LibraryVersion() const override;
    QString UltimoErrore() const override { return m_errore; }

    struct TDocumento;
    struct TModelliVerificati;

private:
    TDocumento *documento() const;
    // Keeps a new document and selects it at its first page; returns its id.
    int seleziona(std::unique_ptr<TDocumento> d);
    bool paginaValida() const;
    // A point of the current origin in PDF space of the selected page.
    void inPdf(double x, double y, double &px, double &py) const;
    QByteArray &contenuto();
    QByteArray nomeRisorsaFont();
    QByteArray operatoriTesto(const QByteArray &risorsa) const;
    void scriviRiga(double x, double y, const QString &testo);
    QStringList aCapo(const QString &testo, double larghezza, double dimensione) const;
    int disegnaBox(double left, double top, double larghezza, double altezza, const QString &testo, int opzioni,
                   double dimensione);
    void scriviContenutiInSospeso(TDocumento &d);
    bool fallito(const QString &errore);

    std::map<int, std::unique_ptr<TDocumento>> m_documenti;
    int m_ultimoId = 0;
    int m_documento = 0;
    int m_pagina = 0;
    int m_origine = 0;
    int m_font = 0;
    double m_dimensione = 12;
    int m_allineamento = 0;
    double m_rosso = 0, m_verde = 0, m_blu = 0;
    int m_modoTesto = 0;
    // The text operators last written and the state they were written for.
    struct TStatoTesto {
        QByteArray risorsa;
        double dimensione = 0, rosso = 0, verde = 0, blu = 0;
        int modo = 0;
        bool operator==(const TStatoTesto &) const = default;
    };
    mutable TStatoTesto m_statoOperatori;
    mutable QByteArray m_operatori;
    struct TVoceLista {
        QString file;
        std::shared_ptr<TDocumento> documento;  // a document in memory, instead of the file
    };
    std::map<QString, std::vector<TVoceLista>> m_liste;
    std::unique_ptr<TModelliVerificati> m_modelli;  // the templates this engine has read, by path
    QString m_errore;
};
