#include "print/core/documentipdf.h"
#include "foundation/core/file/scritturafile.h"

#include "app/core/calcolatrice/immaginepdf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/visorepdf.h"
#include "print/core/quickpdf.h"

#include <QDateTime>
#include <QFile>

#include <memory>

namespace {
std::unique_ptr<TQuickPDFApp> condiviso;

QString dataOraProgramma()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}
} // namespace

TQuickPDFApp *CreaQuickPDFCondiviso()
{
    try {
        condiviso = std::make_unique<TQuickPDFApp>();
    } catch (...) {
        condiviso.reset();
    }
    return condiviso.get();
}

void LiberaQuickPDFCondiviso()
{
    condiviso.reset();
}

TQuickPDFApp *QuickPDFCondiviso()
{
    return condiviso.get();
}

int CaricaDocumentoPDF(TQuickPDFApp *PDF, const QString &NomeFile, const QString &Password)
{
    return PDF ? PDF->LoadFromFile(NomeFile, Password) : 0;
}

bool SalvaDocumentoPDF(int IdDocumento, const QString &NomeFile)
{
    if (!condiviso || !condiviso->SelectDocument(IdDocumento))
        return false;
    QFile::remove(NomeFile);
    return condiviso->SaveToFile(NomeFile) == 1;
}

bool CopiaFilePdf(const QString &Origine, const QString &Destinazione, QString &Errore)
{
    QFile sorgente(Origine);
    if (!sorgente.open(QIODevice::ReadOnly)) {
        Errore = sorgente.errorString();
        return false;
    }
    const QByteArray dati = sorgente.readAll();
    return ScriviFileIntero(Destinazione, dati, Errore);
}

bool UnisciPDF(const QStringList &Lista, const QString &NomeFile, bool EliminaOrigini)
{
    if (Lista.isEmpty())
        return false;
    try {
        TQuickPDFApp pdf;
        QString errore;
        bool riuscito = false;
        if (Lista.size() == 1) {
            riuscito = CopiaFilePdf(Lista.first(), NomeFile, errore);
            errore = QStringLiteral("Errore : ") + errore;
        } else {
            pdf.ClearFileList(QStringLiteral("UnisciPDF"));
            for (const QString &file : Lista)
                pdf.AddToFileList(QStringLiteral("UnisciPDF"), file);
            riuscito = pdf.MergeFileListFast(QStringLiteral("UnisciPDF"), NomeFile) != 0;
            errore = QStringLiteral("Errore: ") + pdf.UltimoErrore();
            pdf.ClearFileList(QStringLiteral("UnisciPDF"));
        }
        if (!riuscito) {
            ViewMessaggio({QStringLiteral("UnisciPDF"), QStringLiteral("Nome file: ") + NomeFile, errore}, QString(),
                          tmInformazione);
            return false;
        }
        if (EliminaOrigini)
            for (const QString &file : Lista)
                if (file != NomeFile)
                    QFile::remove(file);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("UnisciPDF"), QStringLiteral("FilePDF: ") + NomeFile);
        return false;
    }
}

bool ImageToPDF(const QString &FileImmagine, const QString &FilePDF)
{
    if (!QFile::exists(FileImmagine))
        return false;
    try {
        return ScriviImmagineInPdf(FileImmagine, FilePDF, 72);
    } catch (...) {
        ViewEccezione(QStringLiteral("ImageToPDF"),
                      {QStringLiteral("File Img: ") + FileImmagine, QStringLiteral("File Pdf: ") + FilePDF});
        return false;
    }
}

void StampaDataENumeriPagina(TQuickPDFApp *PDF, int IdDocumento, const QString &Testo)
{
    if (!PDF || !PDF->SelectDocument(IdDocumento))
        return;
    const QString testo = Testo.isEmpty() ? QStringLiteral("Stampato il: ") + dataOraProgramma() : Testo;
    const int pagine = PDF->PageCount();
    const int font = PDF->AddStandardFont(4);
    for (int p = 1; p <= pagine; ++p) {
        PDF->SelectPage(p);
        PDF->SelectFont(font);
        PDF->SetTextSize(6);
        PDF->DrawText(5, PDF->PageHeight() - 5, testo);
        PDF->SetTextSize(10);
        const QString numero = QStringLiteral("Pagina %1 di %2").arg(p).arg(pagine);
        PDF->DrawText(PDF->PageWidth() - PDF->GetTextWidth(numero) - 5, 10, numero);
    }
}

void CreaFileDiReport(const QStringList &Righe, const QString &NomeFilePDF)
{
    try {
        QFile::remove(NomeFilePDF);
        TQuickPDFApp *pdf = CreaQuickPDFCondiviso();
        if (!pdf)
            return;
        const int documento = pdf->NewDocument();
        pdf->SetOrigin(1);
        pdf->SetMeasurementUnits(0);
        pdf->SelectFont(pdf->AddStandardFont(0));
        const double riga = pdf->GetTextHeight();
        double y = 20 + riga;
        for (const QString &testo : Righe) {
            if (y > pdf->PageHeight() - riga - 40) {
                pdf->NewPage();
                y = 30;
            }
            pdf->DrawText(33, y, testo);
            y += riga;
        }
        StampaDataENumeriPagina(pdf, documento, QString());
        SalvaDocumentoPDF(documento, NomeFilePDF);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaFileDiReport"), QStringLiteral("Nome file Pdf: ") + NomeFilePDF);
    }
    LiberaQuickPDFCondiviso();
}

void ConvertTextFileToPDF(const QString &NomeFileTesto, const QString &NomeFilePDF, int Dimensione, bool NumeriPagina,
                          bool Apri, bool ACapo)
{
    if (!QFile::exists(NomeFileTesto)) {
        ViewMessaggioTesto(QStringLiteral("File non trovato: ") + NomeFileTesto, QString(), tmErrore);
        return;
    }
    if (QFile::exists(NomeFilePDF) && !QFile::remove(NomeFilePDF)
        && ChiediChiusuraFileInUso(NomeFilePDF, {QStringLiteral("Suggerimento: Chiudere l'applicazione Adobe Reader")}, false))
        return;
    try {
        TQuickPDFApp pdf;
        pdf.NewDocument();
        pdf.SetOrigin(1);
        pdf.SetMeasurementUnits(0);
        const int corpo = pdf.AddStandardFont(0);
        const int grassetto = pdf.AddStandardFont(1);
        pdf.SelectFont(corpo);
        pdf.SetTextSize(Dimensione);
        const QString dataOra = dataOraProgramma();
        int pagina = 1;
        const auto numeroPagina = [&] {
            if (!NumeriPagina)
                return;
            pdf.SelectFont(grassetto);
            pdf.SetTextSize(8);
            pdf.DrawText(430, pdf.PageHeight() - 10, QStringLiteral("Pagina: %1  del: %2").arg(pagina).arg(dataOra));
            pdf.SelectFont(corpo);
            pdf.SetTextSize(Dimensione);
        };
        QString testo;
        ReadTextFile(NomeFileTesto, testo);
        const double larghezza = pdf.PageWidth() - 10;
        double y = 0;
        bool prima = true;
        for (const QString &riga : DividiRighe(testo)) {
            const double altezza = ACapo ? pdf.GetWrappedTextHeight(larghezza, riga) : pdf.GetTextHeight();
            if (prima) {
                y = 20 + altezza;
                prima = false;
            } else if (y + altezza > pdf.PageHeight() - pdf.GetTextHeight() - 10) {
                numeroPagina();
                pdf.NewPage();
                ++pagina;
                y = 20;
            } else {
                y += altezza;
            }
            if (ACapo)
                pdf.DrawWrappedText(5, y, larghezza, riga);
            else
                pdf.DrawText(5, y, riga);
        }
        numeroPagina();
        pdf.SaveToFile(NomeFilePDF);
    } catch (...) {
        ViewEccezione(QStringLiteral("ConvertTextFileToPDF"),
                      {QStringLiteral("NomeFileTesto: ") + NomeFileTesto, QStringLiteral("NomeFilePDF: ") + NomeFilePDF});
    }
    if (Apri)
        ApriPdf(NomeFilePDF);
}

bool ApriPdf(const QString &NomeFile)
{
    return ApriPdfAPagina(NomeFile, 0);
}
