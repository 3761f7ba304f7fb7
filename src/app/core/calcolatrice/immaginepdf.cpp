#include "app/core/calcolatrice/immaginepdf.h"
#include "foundation/core/file/scritturafile.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

bool ScriviImmagineInPdf(const QString &NomeImmagine, const QString &NomePdf, int Dpi)
{
    const QImage immagine(NomeImmagine);
    if (immagine.isNull())
        return false;
    QFile::remove(NomePdf);
    TFileScritto uscita(NomePdf);
    uscita.Apri();
    {
        QPdfWriter pdf(&uscita);
        pdf.setResolution(Dpi);
        const QSizeF punti(immagine.width() * 72.0 / Dpi, immagine.height() * 72.0 / Dpi);
        pdf.setPageSize(QPageSize(punti, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter pittore;
        if (!pittore.begin(&pdf))
            return false;
        pittore.drawImage(QRect(QPoint(0, 0), immagine.size()), immagine);
        if (!pittore.end())
            return false;
    }
    uscita.Conferma();
    return QFile(NomePdf).size() > 0;
}

bool DUDEImageToPDF(const QString &NomeImmagine, const QString &NomePdf, bool Flag)
{
    (void)Flag;
    return ScriviImmagineInPdf(NomeImmagine, NomePdf, 96);
}
