/*
 * Writes the mask's page groups to an A4 PDF, unless an installed exporter takes over once the
 * pages are built and laid out. The groups not hidden share one scale and are drawn downwards from
 * y, which decora resets at the top of each sheet. The output file is opened before any drawing
 * and confirmed after the painter has ended; a write exception on either side is shown to the user
 * and gives false.
 */
#include "masks/ui/stampamaschera.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/messaggi/eccezioni.h"

#include "masks/ui/fontmaschera.h"
#include "masks/ui/vistamaschera.h"

#include <QLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int Risoluzione = 300;

TEsportaComponentePdf &esportaComponente()
{
    // Empty until an exporter is installed; installing an empty function brings the drawing below
    // back.
    static TEsportaComponentePdf esporta;
    return esporta;
}

QFont carattere(int Punti, bool Grassetto)
{
    QFont f = FontMaschera();
    f.setPointSize(Punti);
    f.setBold(Grassetto);
    return f;
}

} // namespace

void ImpostaEsportazioneComponentePdf(TEsportaComponentePdf Esporta)
{
    esportaComponente() = std::move(Esporta);
}

bool EsportaMascheraPdf(TVistaMaschera &Vista, const TStampaMaschera &Stampa)
{
    // Every page is drawn, also those never shown on the screen.
    Vista.CostruisciTutte();
    // Positions and sizes are read below, so the pending layout is applied now instead of at the
    // next event loop turn.
    if (QLayout *l = Vista.LayoutSezioni()->layout())
        l->activate();
    if (esportaComponente())
        return esportaComponente()(*Vista.LayoutSezioni(), Stampa);
    QList<TGruppoPagina *> gruppi;
    // Starts at 1 so that the scale never divides by zero, even with no group to print.
    int larghezzaGruppi = 1;
    for (int p = 1; p <= Vista.NumeroPagine(); ++p)
        if (TGruppoPagina *g = Vista.GetGruppoPagina(p); g && !g->isHidden()) {
            gruppi << g;
            larghezzaGruppi = qMax(larghezzaGruppi, g->width());
        }

    TFileScritto uscita(Stampa.NomeFile);
    try {
        uscita.Apri();
    } catch (const EErroreScrittura &) {
        ViewEccezioneTesto(QStringLiteral("EsportaMascheraPdf"), QStringLiteral("Nome file: ") + Stampa.NomeFile);
        return false;
    }
    QPdfWriter pdf(&uscita);
    pdf.setResolution(Risoluzione);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    pdf.setTitle(Stampa.Titolo);
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    const int larghezza = pdf.width(), altezza = pdf.height();
    const QFont testo = carattere(8, false), titolo = carattere(13, true);
    const int riga = QFontMetrics(testo, &pdf).height();
    const int alto = riga * 2, basso = altezza - riga * 2;
    // The widest group fills the sheet and the others keep their proportion to it: 2244 dots for
    // 748 pixels give 3 dots a pixel.
    const double scala = double(larghezza) / larghezzaGruppi;
    int y = alto;
    const auto decora = [&] {
        p.setFont(testo);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, larghezza, riga), Qt::AlignLeft | Qt::AlignVCenter, Stampa.IntestazioneSinistra);
        p.drawText(QRect(0, altezza - riga, larghezza, riga), Qt::AlignLeft | Qt::AlignVCenter, Stampa.PiedeSinistra);
        y = alto;
    };
    const auto nuovaPagina = [&] {
        pdf.newPage();
        decora();
    };
    decora();
    p.setFont(titolo);
    const int altoTitolo = QFontMetrics(titolo, &pdf).height() * 2;
    p.drawText(QRect(0, y, larghezza, altoTitolo), Qt::AlignCenter, Stampa.Titolo);
    y += altoTitolo;
    for (TGruppoPagina *g : std::as_const(gruppi)) {
        if (Stampa.PrimaDelGruppo)
            Stampa.PrimaDelGruppo(g->Caption());
        // A group that fits a page starts on a new one rather than being cut.
        if (y > alto && y + g->height() * scala > basso && g->height() * scala <= basso - alto)
            nuovaPagina();
        // The slice is counted in the group's own pixels: with basso 3100, y 2500 and scale 3, 200
        // pixels fit, and a group of 300 leaves 100 for the next sheet.
        for (int da = 0; da < g->height();) {
            const int spazio = int((basso - y) / scala);
            if (spazio <= 0) {
                nuovaPagina();
                continue;
            }
            const int fetta = qMin(g->height() - da, spazio);
            p.save();
            p.translate(0, y);
            p.scale(scala, scala);
            g->render(&p, QPoint(0, 0), QRegion(0, da, g->width(), fetta), QWidget::DrawChildren);
            p.restore();
            da += fetta;
            // The extra dot makes up for the fraction lost in the cast, so what follows does not
            // overlap the slice.
            y += int(fetta * scala) + 1;
            if (da < g->height())
                nuovaPagina();
        }
        y += int(4 * scala);
    }
    // Ending the painter completes the PDF in the file, so it must come before Conferma; if it
    // fails, the file is not confirmed.
    if (!p.end())
        return false;
    try {
        uscita.Conferma();
        return true;
    } catch (const EErroreScrittura &) {
        ViewEccezioneTesto(QStringLiteral("EsportaMascheraPdf"), QStringLiteral("Nome file: ") + Stampa.NomeFile);
        return false;
    }
}
