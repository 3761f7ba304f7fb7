#include "print/core/quickpdf.h"

#include "foundation/core/sistema/libreriadinamica.h"
#include "print/core/motorepdf.h"

TQuickPDFApp::TQuickPDFApp() = default;
TQuickPDFApp::~TQuickPDFApp() = default;

TMotorePdf *TQuickPDFApp::motore() const
{
    if (!m_motore) {
        try {
            m_motore = ModuloPdf().NuovoMotore();
        } catch (const ELibreriaMancante &e) {
            m_errore = e.Messaggio();
        }
    }
    return m_motore.get();
}

int TQuickPDFApp::LoadFromFile(const QString &NomeFile, const QString &Password)
{
    return inoltra(&TMotorePdf::LoadFromFile, NomeFile, Password);
}

int TQuickPDFApp::LoadTemplate(const QString &NomeFile)
{
    return inoltra(&TMotorePdf::LoadTemplate, NomeFile);
}

int TQuickPDFApp::SaveToFile(const QString &NomeFile)
{
    return inoltra(&TMotorePdf::SaveToFile, NomeFile);
}

int TQuickPDFApp::NewDocument()
{
    return inoltra(&TMotorePdf::NewDocument);
}

int TQuickPDFApp::SelectDocument(int Id)
{
    return inoltra(&TMotorePdf::SelectDocument, Id);
}

int TQuickPDFApp::SelectedDocument() const
{
    return inoltra(&TMotorePdf::SelectedDocument);
}

int TQuickPDFApp::RemoveDocument(int Id)
{
    return inoltra(&TMotorePdf::RemoveDocument, Id);
}

int TQuickPDFApp::PageCount() const
{
    return inoltra(&TMotorePdf::PageCount);
}

int TQuickPDFApp::SelectPage(int Pagina)
{
    return inoltra(&TMotorePdf::SelectPage, Pagina);
}

int TQuickPDFApp::SelectedPage() const
{
    return inoltra(&TMotorePdf::SelectedPage);
}

int TQuickPDFApp::NewPage()
{
    return inoltra(&TMotorePdf::NewPage);
}

double TQuickPDFApp::PageWidth() const
{
    return inoltra(&TMotorePdf::PageWidth);
}

double TQuickPDFApp::PageHeight() const
{
    return inoltra(&TMotorePdf::PageHeight);
}

int TQuickPDFApp::SetPageDimensions(double Larghezza, double Altezza)
{
    return inoltra(&TMotorePdf::SetPageDimensions, Larghezza, Altezza);
}

int TQuickPDFApp::SetOrigin(int Origine)
{
    return inoltra(&TMotorePdf::SetOrigin, Origine);
}

int TQuickPDFApp::SetMeasurementUnits(int Unita)
{
    return inoltra(&TMotorePdf::SetMeasurementUnits, Unita);
}

int TQuickPDFApp::AddStandardFont(int Numero)
{
    return inoltra(&TMotorePdf::AddStandardFont, Numero);
}

int TQuickPDFApp::SelectFont(int IdFont)
{
    return inoltra(&TMotorePdf::SelectFont, IdFont);
}

int TQuickPDFApp::SelectedFont() const
{
    return inoltra(&TMotorePdf::SelectedFont);
}

int TQuickPDFApp::SetTextSize(double Dimensione)
{
    return inoltra(&TMotorePdf::SetTextSize, Dimensione);
}

double TQuickPDFApp::GetTextSize() const
{
    return inoltra(&TMotorePdf::GetTextSize);
}

int TQuickPDFApp::SetTextAlign(int Allineamento)
{
    return inoltra(&TMotorePdf::SetTextAlign, Allineamento);
}

int TQuickPDFApp::SetTextColor(double Rosso, double Verde, double Blu)
{
    return inoltra(&TMotorePdf::SetTextColor, Rosso, Verde, Blu);
}

int TQuickPDFApp::SetTextMode(int Modo)
{
    return inoltra(&TMotorePdf::SetTextMode, Modo);
}

double TQuickPDFApp::GetTextHeight() const
{
    return inoltra(&TMotorePdf::GetTextHeight);
}

double TQuickPDFApp::GetTextWidth(const QString &Testo) const
{
    return inoltra(&TMotorePdf::GetTextWidth, Testo);
}

double TQuickPDFApp::GetWrappedTextHeight(double Larghezza, const QString &Testo) const
{
    return inoltra(&TMotorePdf::GetWrappedTextHeight, Larghezza, Testo);
}

int TQuickPDFApp::DrawText(double X, double Y, const QString &Testo)
{
    return inoltra(&TMotorePdf::DrawText, X, Y, Testo);
}

int TQuickPDFApp::DrawRotatedText(double X, double Y, double Gradi, const QString &Testo)
{
    return inoltra(&TMotorePdf::DrawRotatedText, X, Y, Gradi, Testo);
}

int TQuickPDFApp::DrawWrappedText(double X, double Y, double Larghezza, const QString &Testo)
{
    return inoltra(&TMotorePdf::DrawWrappedText, X, Y, Larghezza, Testo);
}

int TQuickPDFApp::DrawTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni)
{
    return inoltra(&TMotorePdf::DrawTextBox, Left, Top, Larghezza, Altezza, Testo, Opzioni);
}

int TQuickPDFApp::FitTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni)
{
    return inoltra(&TMotorePdf::FitTextBox, Left, Top, Larghezza, Altezza, Testo, Opzioni);
}

int TQuickPDFApp::DrawBox(double Left, double Top, double Larghezza, double Altezza, int Opzioni)
{
    return inoltra(&TMotorePdf::DrawBox, Left, Top, Larghezza, Altezza, Opzioni);
}

int TQuickPDFApp::FormFieldCount() const
{
    return inoltra(&TMotorePdf::FormFieldCount);
}

QString TQuickPDFApp::GetFormFieldTitle(int Indice) const
{
    return inoltra(&TMotorePdf::GetFormFieldTitle, Indice);
}

int TQuickPDFApp::SetFormFieldChildTitle(int Indice, const QString &Titolo)
{
    return inoltra(&TMotorePdf::SetFormFieldChildTitle, Indice, Titolo);
}

int TQuickPDFApp::DeletePages(int Pagina, int Quante)
{
    return inoltra(&TMotorePdf::DeletePages, Pagina, Quante);
}

int TQuickPDFApp::FlattenFormFields()
{
    return inoltra(&TMotorePdf::FlattenFormFields);
}

int TQuickPDFApp::ClearFileList(const QString &Lista)
{
    return inoltra(&TMotorePdf::ClearFileList, Lista);
}

int TQuickPDFApp::AddToFileList(const QString &Lista, const QString &NomeFile)
{
    return inoltra(&TMotorePdf::AddToFileList, Lista, NomeFile);
}

int TQuickPDFApp::AddDocumentToFileList(const QString &Lista, int Id)
{
    return inoltra(&TMotorePdf::AddDocumentToFileList, Lista, Id);
}

int TQuickPDFApp::FileListCount(const QString &Lista) const
{
    return inoltra(&TMotorePdf::FileListCount, Lista);
}

QString TQuickPDFApp::FileListItem(const QString &Lista, int Indice) const
{
    return inoltra(&TMotorePdf::FileListItem, Lista, Indice);
}

int TQuickPDFApp::MergeFileListFast(const QString &Lista, const QString &NomeFile)
{
    return inoltra(&TMotorePdf::MergeFileListFast, Lista, NomeFile);
}

QString TQuickPDFApp::LibraryVersion() const
{
    return inoltra(&TMotorePdf::LibraryVersion);
}

QString TQuickPDFApp::UltimoErrore() const
{
    return m_motore ? m_motore->UltimoErrore() : m_errore;
}
