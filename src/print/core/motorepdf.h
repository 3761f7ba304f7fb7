#pragma once
// The PDF engine behind TQuickPDFApp (quickpdf.h, where its operations are described) and the
// module that carries it: qpdf and the code that calls it live in a module of their own
// (src/print/qpdf), opened the first time a PDF is read or written, so a start loads neither.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct TProprietaPdf;

class TMotorePdf {
public:
    virtual ~TMotorePdf() = default;
    virtual int LoadFromFile(const QString &NomeFile, const QString &Password) = 0;
    virtual int LoadTemplate(const QString &NomeFile) = 0;
    virtual int SaveToFile(const QString &NomeFile) = 0;
    virtual int NewDocument() = 0;
    virtual int SelectDocument(int Id) = 0;
    virtual int SelectedDocument() const = 0;
    virtual int RemoveDocument(int Id) = 0;
    virtual int PageCount() const = 0;
    virtual int SelectPage(int Pagina) = 0;
    virtual int SelectedPage() const = 0;
    virtual int NewPage() = 0;
    virtual int DeletePages(int Pagina, int Quante) = 0;
    virtual double PageWidth() const = 0;
    virtual double PageHeight() const = 0;
    virtual int SetPageDimensions(double Larghezza, double Altezza) = 0;
    virtual int SetOrigin(int Origine) = 0;
    virtual int SetMeasurementUnits(int Unita) = 0;
    virtual int AddStandardFont(int Numero) = 0;
    virtual int SelectFont(int IdFont) = 0;
    virtual int SelectedFont() const = 0;
    virtual int SetTextSize(double Dimensione) = 0;
    virtual double GetTextSize() const = 0;
    virtual int SetTextAlign(int Allineamento) = 0;
    virtual int SetTextColor(double Rosso, double Verde, double Blu) = 0;
    virtual int SetTextMode(int Modo) = 0;
    virtual double GetTextHeight() const = 0;
    virtual double GetTextWidth(const QString &Testo) const = 0;
    virtual double GetWrappedTextHeight(double Larghezza, const QString &Testo) const = 0;
    virtual int DrawText(double X, double Y, const QString &Testo) = 0;
    virtual int DrawRotatedText(double X, double Y, double Gradi, const QString &Testo) = 0;
    virtual int DrawWrappedText(double X, double Y, double Larghezza, const QString &Testo) = 0;
    virtual int DrawTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni) = 0;
    virtual int FitTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni) = 0;
    virtual int DrawBox(double Left, double Top, double Larghezza, double Altezza, int Opzioni) = 0;
    virtual int FormFieldCount() const = 0;
    virtual QString GetFormFieldTitle(int Indice) const = 0;
    virtual int SetFormFieldChildTitle(int Indice, const QString &Titolo) = 0;
    virtual int FlattenFormFields() = 0;
    virtual int ClearFileList(const QString &Lista) = 0;
    virtual int AddToFileList(const QString &Lista, const QString &NomeFile) = 0;
    virtual int AddDocumentToFileList(const QString &Lista, int Id) = 0;
    virtual int FileListCount(const QString &Lista) const = 0;
    virtual QString FileListItem(const QString &Lista, int Indice) const = 0;
    virtual int MergeFileListFast(const QString &Lista, const QString &NomeFile) = 0;
    virtual QString LibraryVersion() const = 0;
    virtual QString UltimoErrore() const = 0;
};

// What the module gives: new engines, the screen export's one write, qpdf's version.
class TModuloPdf {
public:
    virtual ~TModuloPdf() = default;
    virtual std::unique_ptr<TMotorePdf> NuovoMotore() = 0;
    // See ScriviPdfConProprieta (esportazioneschermo.h).
    virtual bool ScriviPdfConProprieta(const QByteArray &Pdf, const TProprietaPdf &Proprieta, const QString &NomeFile,
                                       QString &Errore) = 0;
};

// The module's one entry point (it lives as long as the process).
extern "C" TModuloPdf *RedditiModuloPdf();

// The module, opened on first use; raises ELibreriaMancante when it or qpdf cannot be opened.
TModuloPdf &ModuloPdf();
// Tests: the module opened from another file (see TLibreriaPigra::Sostituisci); empty restores it.
void SostituisciFileModuloPdf(const QByteArray &File);
