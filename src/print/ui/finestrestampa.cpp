#include "print/ui/finestrestampa.h"

#include "app/core/servizi/servizistampe.h"
#include "masks/ui/stampamaschera.h"
#include "print/core/prospettoquote.h"
#include "print/ui/batchformqt.h"
#include "print/ui/esportazioneschermo.h"
#include "print/ui/prnpdfformqt.h"
#include "print/ui/splashcreapdfqt.h"
#include "print/ui/stampepersform.h"
#include "print/core/documentipdf.h"
#include "foundation/core/sistema/processi.h"

#include <QFile>

void InstallaFinestreStampa()
{
    ImpostaFinestraCreaPdf([] { return std::make_unique<TAdSplashCrea_PDFQt>(); });
    ImpostaFinestraPrnPDF([](TPrnPDFForm &form) {
        TPrnPDFFormQt finestra(form);
        finestra.exec();
    });
    ImpostaFinestraBatch([](TBatchForm &form) {
        TBatchFormQt finestra(form);
        finestra.exec();
    });
    ServiziStampe().OpenStampePersForm = OpenStampePersForm;
    ServiziStampe().StampaProspettoQuote = StampaProspettoQuote;
    ServiziStampe().ReportPdf = [](const QStringList &Righe, const QString &NomeFilePDF) {
        CreaFileDiReport(Righe, NomeFilePDF);
        if (!QFile::exists(NomeFilePDF))
            return false;
        ApriDocumento(NomeFilePDF);
        return true;
    };
    ImpostaEsportazioneComponentePdf(EsportaComponenteMaschera);
}
