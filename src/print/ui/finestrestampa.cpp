#include "print/ui/finestrestampa.h"

#include "print/ui/batchformqt.h"
#include "print/ui/prnpdfformqt.h"
#include "print/ui/splashcreapdfqt.h"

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
}
