#include "print/core/esportazioneschermo.h"

#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <stdexcept>

QList<TBandaSchermo> TagliPagineSchermo(const QList<TBandaSchermo> &Controlli, int Altezza, int AltezzaPrima,
                                        int AltezzaPagina)
{
    QList<TBandaSchermo> pagine;
    AltezzaPagina = std::max(1, AltezzaPagina);
    AltezzaPrima = std::max(1, AltezzaPrima);
    int inizio = 0;
    while (inizio < Altezza || pagine.isEmpty()) {
        const int limite = inizio + (pagine.isEmpty() ? AltezzaPrima : AltezzaPagina);
        if (limite >= Altezza) {
            pagine << TBandaSchermo{inizio, std::max(inizio, Altezza)};
            break;
        }
        // A cut at y is clean when no control that fits on a page spans it.
        auto pulito = [&](int y) {
            return std::none_of(Controlli.begin(), Controlli.end(), [&](const TBandaSchermo &c) {
                return c.Fine - c.Inizio <= AltezzaPagina && c.Inizio < y && y < c.Fine;
            });
        };
        int taglio = pulito(limite) ? limite : 0;
        if (taglio == 0)
            for (const TBandaSchermo &c : Controlli)
                if (c.Inizio > inizio && c.Inizio <= limite && c.Inizio > taglio && pulito(c.Inizio))
                    taglio = c.Inizio;
        if (taglio <= inizio)
            taglio = limite;
        pagine << TBandaSchermo{inizio, taglio};
        inizio = taglio;
    }
    return pagine;
}

TTestiPagina TestiIntestazione(const TTestiPagina &Dati, int Pagina, int Pagine)
{
    TTestiPagina t = Dati;
    if (t.Destra.isEmpty())
        t.Destra = QStringLiteral("%1 di %2").arg(Pagina).arg(Pagine);
    return t;
}

TTestiPagina TestiPiede(const TTestiPagina &Dati, const QDateTime &Stampa)
{
    TTestiPagina t = Dati;
    if (t.Destra.isEmpty())
        t.Destra = Stampa.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return t;
}

bool ScriviPdfConProprieta(const QByteArray &Pdf, const TProprietaPdf &Proprieta, const QString &NomeFile,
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
