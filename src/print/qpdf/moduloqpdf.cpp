/*
 * Hands the rest of the program a single object through one exported function; from it come new
 * qpdf engines and a way to save a finished PDF with its document properties. Saving parses the
 * bytes in memory, edits the information dictionary, and writes the result to disk.
 */
#include "print/core/esportazioneschermo.h"
#include "foundation/core/file/scritturadisco.h"
#include "print/qpdf/motorepdfqpdf.h"


#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <stdexcept>

namespace {
bool scriviConProprieta(const QByteArray &Pdf, const TProprietaPdf &Proprieta, const QString &NomeFile,
                        QString &Errore)
{
    try {
        QPDF pdf;
        // Parsed in place, not copied: Pdf must stay unchanged until the writer is done.
        pdf.processMemoryFile("schermo", Pdf.constData(), size_t(Pdf.size()));
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // A PDF may have no /Info; the new one must hang from the trailer or it would not be
        // written.
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        const QList<std::pair<const char *, QString>> voci = {
            {"/Title", Proprieta.Title},     {"/Author", Proprieta.Author},     {"/Creator", Proprieta.Creator},
            {"/Subject", Proprieta.Subject}, {"/Keywords", Proprieta.Keywords},
        };
        // An empty property removes its key, so a title already in the PDF does not survive an
        // empty Title.
        for (const auto &[chiave, valore] : voci)
            if (valore.isEmpty())
                info.removeKey(chiave);
            else
                info.replaceKey(chiave, QPDFObjectHandle::newUnicodeString(valore.toStdString()));
        QPDFWriter scrittore(pdf);
        scrittore.setOutputMemory();
        scrittore.write();
        const std::shared_ptr<Buffer> dati = scrittore.getBufferSharedPointer();
        QString passo;
        const int codice = ScriviFileSuDisco(
            NomeFile, QByteArray(reinterpret_cast<const char *>(dati->getBuffer()), qsizetype(dati->getSize())), passo);
        if (codice == 0)
            return true;
        Errore = FraseErroreScrittura(NomeFile, codice) + QStringLiteral("\r\nDettaglio tecnico: ") +
                 DettaglioErroreScrittura(passo, codice);
        return false;
    } catch (const std::exception &e) {
        Errore = QString::fromLocal8Bit(e.what());
        return false;
    }
}

class TModuloQpdf final : public TModuloPdf {
public:
    std::unique_ptr<TMotorePdf> NuovoMotore() override { return std::make_unique<TMotorePdfQpdf>(); }
    bool ScriviPdfConProprieta(const QByteArray &Pdf, const TProprietaPdf &Proprieta, const QString &NomeFile,
                               QString &Errore) override
    {
        return scriviConProprieta(Pdf, Proprieta, NomeFile, Errore);
    }
};
} // namespace

extern "C" __attribute__((visibility("default"))) TModuloPdf *RedditiModuloPdf()
{
    // Built at the first call and shared by later ones; the caller must not delete it.
    static TModuloQpdf modulo;
    return &modulo;
}
