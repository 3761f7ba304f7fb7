#include "print/core/esportazioneschermo.h"
#include "print/qpdf/motorepdfqpdf.h"

#include <QSaveFile>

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
        pdf.processMemoryFile("schermo", Pdf.constData(), size_t(Pdf.size()));
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        const QList<std::pair<const char *, QString>> voci = {
            {"/Title", Proprieta.Title},     {"/Author", Proprieta.Author},     {"/Creator", Proprieta.Creator},
            {"/Subject", Proprieta.Subject}, {"/Keywords", Proprieta.Keywords},
        };
        for (const auto &[chiave, valore] : voci)
            if (valore.isEmpty())
                info.removeKey(chiave);
            else
                info.replaceKey(chiave, QPDFObjectHandle::newUnicodeString(valore.toStdString()));
        QPDFWriter scrittore(pdf);
        scrittore.setOutputMemory();
        scrittore.write();
        const std::shared_ptr<Buffer> dati = scrittore.getBufferSharedPointer();
        QSaveFile file(NomeFile);
        const auto dimensione = qint64(dati->getSize());
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(dati->getBuffer()), dimensione) != dimensione
            || !file.commit()) {
            Errore = file.errorString();
            return false;
        }
        return true;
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
    static TModuloQpdf modulo;
    return &modulo;
}
