#include "print/ui/esportazioneschermo.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "print/core/documentipdf.h"
#include "print/core/esportazioneschermo.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <algorithm>

namespace {
// A failure worded for the user, with the library's own text kept for the details.
class EEsportazioneSchermo : public EEccezione {
public:
    EEsportazioneSchermo(const QString &messaggio, QString tecnico) : EEccezione(messaggio), m_tecnico(std::move(tecnico)) {}
    QString DettaglioTecnico() const override { return m_tecnico; }

private:
    QString m_tecnico;
};

// Points: the writer works at 72 dots per inch.
constexpr int Margine = 28;
constexpr int Fascia = 18;       // header and footer bands
constexpr int SpazioTitolo = 30;  // report title and footnote

QList<TBandaSchermo> BandeControlli(QWidget *Radice)
{
    QList<TBandaSchermo> bande;
    const QList<QWidget *> figli = Radice->findChildren<QWidget *>();
    for (QWidget *w : figli) {
        if (!w->isVisibleTo(Radice) || w->isWindow())
            continue;
        const QPoint alto = w->mapTo(Radice, QPoint(0, 0));
        bande << TBandaSchermo{alto.y(), alto.y() + w->height()};
    }
    return bande;
}

// The report title whole inside its band: wrapped on words and made smaller until it fits.
void ScriviTitolo(QPainter &p, const QRect &r, const QString &Titolo, QFont Carattere)
{
    constexpr int Modo = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    Carattere.setBold(true);
    for (int punti = 14; punti >= 6; --punti) {
        Carattere.setPointSize(punti);
        const QRect serve = QFontMetrics(Carattere, p.device()).boundingRect(r, Modo, Titolo);
        if (serve.width() <= r.width() && serve.height() <= r.height())
            break;
    }
    p.setFont(Carattere);
    p.drawText(r, Modo, Titolo);
}

void ScriviFascia(QPainter &p, const QRect &r, const TTestiPagina &t)
{
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, t.Sinistra);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, t.Centro);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, t.Destra);
}
} // namespace

bool ExportComponentToPDF(const TExportPDFOptions &Opzioni, const TApriPdfEsportato &Apri)
{
    QWidget *componente = Opzioni.Component;
    if (!componente)
        return false;
    try {
        componente->ensurePolished();
        QBuffer memoria;
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter scrittore(&memoria);
        scrittore.setResolution(72);
        scrittore.setPageSize(QPageSize(QPageSize::A4));
        scrittore.setPageMargins(QMarginsF(0, 0, 0, 0));
        scrittore.setTitle(Opzioni.Title);
        scrittore.setCreator(Opzioni.Creator);
        const QRect pagina(QPoint(0, 0), scrittore.pageLayout().paintRectPixels(72).size());
        const QRect contenuto = pagina.adjusted(Margine, Margine + Fascia, -Margine, -Margine - Fascia);

        // Shrunk to the page width, never enlarged.
        const QSize misura = componente->size();
        const double scala = std::min(1.0, double(contenuto.width()) / std::max(1, misura.width()));
        const int titolo = Opzioni.TextReportTitle.isEmpty() ? 0 : SpazioTitolo;
        const int piede = Opzioni.TextReportFooterTitle.isEmpty() ? 0 : SpazioTitolo;
        const auto inPixel = [&](int punti) { return int(punti / scala); };
        QList<TBandaSchermo> bande = TagliPagineSchermo(BandeControlli(componente), misura.height(),
                                                        inPixel(contenuto.height() - titolo),
                                                        inPixel(contenuto.height()));
        // The footnote goes below the content, on a page of its own when the last one is full.
        const int fineUltima = int((bande.last().Fine - bande.last().Inizio) * scala) + (bande.size() == 1 ? titolo : 0);
        const bool piedeAParte = piede > 0 && fineUltima + piede > contenuto.height();
        const int pagine = int(bande.size()) + (piedeAParte ? 1 : 0);

        const QDateTime stampa = QDateTime::currentDateTime();
        const TTestiPagina intestazione{Opzioni.TextHeaderLeft, Opzioni.TextHeaderCenter, Opzioni.TextHeaderRight};
        const TTestiPagina piePagina =
            TestiPiede({Opzioni.TextFooterLeft, Opzioni.TextFooterCenter, Opzioni.TextFooterRight}, stampa);
        QWidget::RenderFlags modo = QWidget::DrawChildren;
        if (!Opzioni.Transparents)
            modo |= QWidget::DrawWindowBackground;

        QPainter p;
        if (!p.begin(&scrittore))
            throw EEsportazioneSchermo(QStringLiteral("Impossibile preparare il documento PDF."), {});
        QFont carattere = p.font();
        carattere.setPointSize(8);
        for (int n = 0; n < pagine; ++n) {
            if (n > 0)
                scrittore.newPage();
            p.setFont(carattere);
            ScriviFascia(p, QRect(Margine, Margine, contenuto.width(), Fascia),
                         TestiIntestazione(intestazione, n + 1, pagine));
            ScriviFascia(p, QRect(Margine, contenuto.bottom() + 1, contenuto.width(), Fascia), piePagina);
            int y = contenuto.top();
            if (n == 0 && titolo > 0) {
                ScriviTitolo(p, QRect(contenuto.left(), y, contenuto.width(), titolo), Opzioni.TextReportTitle, carattere);
                p.setFont(carattere);
                y += titolo;
            }
            if (n < bande.size()) {
                const TBandaSchermo b = bande[n];
                p.save();
                p.translate(contenuto.left(), y);
                p.scale(scala, scala);
                p.setClipRect(QRect(0, 0, misura.width(), b.Fine - b.Inizio));
                componente->render(&p, QPoint(0, 0), QRegion(0, b.Inizio, misura.width(), b.Fine - b.Inizio), modo);
                p.restore();
                y += int((b.Fine - b.Inizio) * scala);
            }
            if (piede > 0 && n == pagine - 1) {
                QFont nota = carattere;
                nota.setPointSize(10);
                p.setFont(nota);
                p.drawText(QRect(contenuto.left(), y, contenuto.width(), piede), Qt::AlignLeft | Qt::AlignVCenter,
                           Opzioni.TextReportFooterTitle);
                p.setFont(carattere);
            }
        }
        p.end();
        memoria.close();

        QString errore;
        if (!ScriviPdfConProprieta(memoria.data(),
                                   {Opzioni.Title, Opzioni.Author, Opzioni.Creator, Opzioni.Subject, Opzioni.Keywords},
                                   Opzioni.NomeFilePDF, errore))
            throw EEsportazioneSchermo(QStringLiteral("Impossibile scrivere il file PDF."), errore);
        if (Opzioni.ApriPDFDopoEsportazione)
            Apri ? Apri(Opzioni.NomeFilePDF) : ApriPdf(Opzioni.NomeFilePDF);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ExportComponentToPDF"), {QStringLiteral("Nome file: ") + Opzioni.NomeFilePDF});
        return false;
    }
}

bool EsportaComponenteMaschera(QWidget &Componente, const TStampaMaschera &Stampa)
{
    TExportPDFOptions o;
    o.Component = &Componente;
    o.NomeFilePDF = Stampa.NomeFile;
    o.Title = Stampa.Titolo;
    o.TextReportTitle = Stampa.Titolo;
    o.Creator = PrgConf.AppInfo.Titolo;
    o.Author = PrgConf.AppInfo.UserName;
    o.TextHeaderLeft = Stampa.IntestazioneSinistra;
    o.TextFooterLeft = Stampa.PiedeSinistra;
    return ExportComponentToPDF(o);
}
