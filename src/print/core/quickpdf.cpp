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
    TMotorePdf *m = motore();
    return m ? m->LoadFromFile(NomeFile, Password) : 0;
}

int TQuickPDFApp::LoadTemplate(const QString &NomeFile)
{
    TMotorePdf *m = motore();
    return m ? m->LoadTemplate(NomeFile) : 0;
}

int TQuickPDFApp::SaveToFile(const QString &NomeFile)
{
    TMotorePdf *m = motore();
    return m ? m->SaveToFile(NomeFile) : 0;
}

int TQuickPDFApp::NewDocument()
{
    TMotorePdf *m = motore();
    return m ? m->NewDocument() : 0;
}

int TQuickPDFApp::SelectDocument(int Id)
{
    TMotorePdf *m = motore();
    return m ? m->SelectDocument(Id) : 0;
}

int TQuickPDFApp::SelectedDocument() const
{
    TMotorePdf *m = motore();
    return m ? m->SelectedDocument() : 0;
}

int TQuickPDFApp::RemoveDocument(int Id)
{
    TMotorePdf *m = motore();
    return m ? m->RemoveDocument(Id) : 0;
}

int TQuickPDFApp::PageCount() const
{
    TMotorePdf *m = motore();
    return m ? m->PageCount() : 0;
}

int TQuickPDFApp::SelectPage(int Pagina)
{
    TMotorePdf *m = motore();
    return m ? m->SelectPage(Pagina) : 0;
}

int TQuickPDFApp::SelectedPage() const
{
    TMotorePdf *m = motore();
    return m ? m->SelectedPage() : 0;
}

int TQuickPDFApp::NewPage()
{
    TMotorePdf *m = motore();
    return m ? m->NewPage() : 0;
}

double TQuickPDFApp::PageWidth() const
{
    TMotorePdf *m = motore();
    return m ? m->PageWidth() : 0;
}

double TQuickPDFApp::PageHeight() const
{
    TMotorePdf *m = motore();
    return m ? m->PageHeight() : 0;
}

int TQuickPDFApp::SetPageDimensions(double Larghezza, double Altezza)
{
    TMotorePdf *m = motore();
    return m ? m->SetPageDimensions(Larghezza, Altezza) : 0;
}

int TQuickPDFApp::SetOrigin(int Origine)
{
    TMotorePdf *m = motore();
    return m ? m->SetOrigin(Origine) : 0;
}

int TQuickPDFApp::SetMeasurementUnits(int Unita)
{
    TMotorePdf *m = motore();
    return m ? m->SetMeasurementUnits(Unita) : 0;
}

int TQuickPDFApp::AddStandardFont(int Numero)
{
    TMotorePdf *m = motore();
    return m ? m->AddStandardFont(Numero) : 0;
}

int TQuickPDFApp::SelectFont(int IdFont)
{
    TMotorePdf *m = motore();
    return m ? m->SelectFont(IdFont) : 0;
}

int TQuickPDFApp::SelectedFont() const
{
    TMotorePdf *m = motore();
    return m ? m->SelectedFont() : 0;
}

int TQuickPDFApp::SetTextSize(double Dimensione)
{
    TMotorePdf *m = motore();
    return m ? m->SetTextSize(Dimensione) : 0;
}

double TQuickPDFApp::GetTextSize() const
{
    TMotorePdf *m = motore();
    return m ? m->GetTextSize() : 0;
}

int TQuickPDFApp::SetTextAlign(int Allineamento)
{
    TMotorePdf *m = motore();
    return m ? m->SetTextAlign(Allineamento) : 0;
}

int TQuickPDFApp::SetTextColor(double Rosso, double Verde, double Blu)
{
    TMotorePdf *m = motore();
    return m ? m->SetTextColor(Rosso, Verde, Blu) : 0;
}

int TQuickPDFApp::SetTextMode(int Modo)
{
    TMotorePdf *m = motore();
    return m ? m->SetTextMode(Modo) : 0;
}

double TQuickPDFApp::GetTextHeight() const
{
    TMotorePdf *m = motore();
    return m ? m->GetTextHeight() : 0;
}

double TQuickPDFApp::GetTextWidth(const QString &Testo) const
{
    TMotorePdf *m = motore();
    return m ? m->GetTextWidth(Testo) : 0;
}

double TQuickPDFApp::GetWrappedTextHeight(double Larghezza, const QString &Testo) const
{
    TMotorePdf *m = motore();
    return m ? m->GetWrappedTextHeight(Larghezza, Testo) : 0;
}

int TQuickPDFApp::DrawText(double X, double Y, const QString &Testo)
{
    TMotorePdf *m = motore();
    return m ? m->DrawText(X, Y, Testo) : 0;
}

int TQuickPDFApp::DrawRotatedText(double X, double Y, double Gradi, const QString &Testo)
{
    TMotorePdf *m = motore();
    return m ? m->DrawRotatedText(X, Y, Gradi, Testo) : 0;
}

int TQuickPDFApp::DrawWrappedText(double X, double Y, double Larghezza, const QString &Testo)
{
    TMotorePdf *m = motore();
    return m ? m->DrawWrappedText(X, Y, Larghezza, Testo) : 0;
}

int TQuickPDFApp::DrawTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni)
{
    TMotorePdf *m = motore();
    return m ? m->DrawTextBox(Left, Top, Larghezza, Altezza, Testo, Opzioni) : 0;
}

int TQuickPDFApp::FitTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni)
{
    TMotorePdf *m = motore();
    return m ? m->FitTextBox(Left, Top, Larghezza, Altezza, Testo, Opzioni) : 0;
}

int TQuickPDFApp::DrawBox(double Left, double Top, double Larghezza, double Altezza, int Opzioni)
{
    TMotorePdf *m = motore();
    return m ? m->DrawBox(Left, Top, Larghezza, Altezza, Opzioni) : 0;
}

int TQuickPDFApp::FormFieldCount() const
{
    TMotorePdf *m = motore();
    return m ? m->FormFieldCount() : 0;
}

QString TQuickPDFApp::GetFormFieldTitle(int Indice) const
{
    TMotorePdf *m = motore();
    return m ? m->GetFormFieldTitle(Indice) : QString();
}

int TQuickPDFApp::SetFormFieldChildTitle(int Indice, const QString &Titolo)
{
    TMotorePdf *m = motore();
    return m ? m->SetFormFieldChildTitle(Indice, Titolo) : 0;
}

int TQuickPDFApp::FlattenFormFields()
{
    TMotorePdf *m = motore();
    return m ? m->FlattenFormFields() : 0;
}

int TQuickPDFApp::ClearFileList(const QString &Lista)
{
    TMotorePdf *m = motore();
    return m ? m->ClearFileList(Lista) : 0;
}

int TQuickPDFApp::AddToFileList(const QString &Lista, const QString &NomeFile)
{
    TMotorePdf *m = motore();
    return m ? m->AddToFileList(Lista, NomeFile) : 0;
}

int TQuickPDFApp::AddDocumentToFileList(const QString &Lista, int Id)
{
    TMotorePdf *m = motore();
    return m ? m->AddDocumentToFileList(Lista, Id) : 0;
}

int TQuickPDFApp::FileListCount(const QString &Lista) const
{
    TMotorePdf *m = motore();
    return m ? m->FileListCount(Lista) : 0;
}

QString TQuickPDFApp::FileListItem(const QString &Lista, int Indice) const
{
    TMotorePdf *m = motore();
    return m ? m->FileListItem(Lista, Indice) : QString();
}

int TQuickPDFApp::MergeFileListFast(const QString &Lista, const QString &NomeFile)
{
    TMotorePdf *m = motore();
    return m ? m->MergeFileListFast(Lista, NomeFile) : 0;
}

QString TQuickPDFApp::LibraryVersion() const
{
    TMotorePdf *m = motore();
    return m ? m->LibraryVersion() : QString();
}

QString TQuickPDFApp::UltimoErrore() const
{
    return m_motore ? m_motore->UltimoErrore() : m_errore;
}
