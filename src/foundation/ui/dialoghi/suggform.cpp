/*
 * Edits a text of notes in a modal dialog and can print it or lay it out as a PDF. Showing the
 * window loads the file named in PrgConf.Suggerimenti.FileName into the memo and clears the
 * Modificato flag; typing sets the flag, and closing consults it to decide whether to ask. The
 * print and PDF commands save first and then work from the memo's text, not from the file. The PDF
 * itself is written by a free function that takes only lines and a file name, with page breaks
 * computed by ImpaginaSuggerimenti.
 */
#include "foundation/ui/dialoghi/suggform.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/sistema/internet.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/configurazione/suggerimenti.h"
#include "foundation/ui/principale/aiutifinestre.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString titolo = QStringLiteral("Suggerimenti");

QToolButton *bottone(QWidget *parent, QHBoxLayout *barra, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(70);
    barra->addWidget(b);
    return b;
}

QFont fontStandard(const char *famiglia, int punti)
{
    QFont f(QString::fromLatin1(famiglia), punti);
    // If the named family is not installed, the hint steers Qt to a substitute of the same kind:
    // monospaced for Courier, sans serif for the rest.
    f.setStyleHint(qstrcmp(famiglia, "Courier") == 0 ? QFont::TypeWriter : QFont::SansSerif);
    return f;
}

} // namespace

TSuggForm::TSuggForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(titolo);
    resize(854, 606);
    auto *l = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    BottoneSalva = bottone(this, barra, QStringLiteral("Salva"));
    BottoneStampa = bottone(this, barra, QStringLiteral("Stampa"));
    BottonePDF = bottone(this, barra, QStringLiteral("PDF"));
    BottoneEMail = bottone(this, barra, QStringLiteral("E-Mail"));
    BottoneEMail->setVisible(false);
    BottoneAssistenza = bottone(this, barra, QStringLiteral("Assistenza online"));
    BottoneAssistenza->setToolTip(QStringLiteral("Clicca qui per inviare  un ticket al servizio assistenza"));
    barra->addStretch();
    l->addLayout(barra);
    auto *intestazione = new QLabel(QStringLiteral("Testo suggerimenti"), this);
    intestazione->setAlignment(Qt::AlignCenter);
    QFont f = intestazione->font();
    f.setPointSize(f.pointSize() + 4);
    intestazione->setFont(f);
    l->addWidget(intestazione);
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(cxMemo1, 1);
    StatusBar = new QLabel(this);
    l->addWidget(StatusBar);

    connect(cxMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!Modificato)
            imposta(true);
    });
    connect(BottoneSalva, &QToolButton::clicked, this, [this] {
        Salva();
        imposta(false);
    });
    connect(BottoneStampa, &QToolButton::clicked, this, [this] {
        Salva();
        Stampa();
    });
    connect(BottonePDF, &QToolButton::clicked, this, [this] {
        Salva();
        if (CreaPDF())
            ApriDocumento(NomeFilePDFSuggerimenti(PrgConf.Suggerimenti.FileName));
    });
    // Only a web address is handed to the desktop; without one there is no button.
    BottoneAssistenza->setVisible(!IndirizzoWebConfigurato(PrgConf.Support.URLTicket).isEmpty());
    connect(BottoneAssistenza, &QToolButton::clicked, this, [] {
        // The address is read again at the click, so a configuration changed after the window was
        // built is followed.
        const QUrl url = IndirizzoWebConfigurato(PrgConf.Support.URLTicket);
        if (!url.isEmpty())
            ApriDocumentoShow(url.toString(), SW_SHOWNORMAL);
    });
    AdattaFormAMainForm(this, true, true);
}

void TSuggForm::imposta(bool modificato)
{
    Modificato = modificato;
    StatusBar->setText(modificato ? QStringLiteral("Modificato") : QString());
}

void TSuggForm::Leggi()
{
    // Filling the memo would emit textChanged and mark the notes as modified; the blocker holds
    // the signal back until the function returns.
    const QSignalBlocker blocco(cxMemo1);
    cxMemo1->setPlainText(LeggiSuggerimenti(PrgConf.Suggerimenti.FileName).join(QLatin1Char('\n')));
}

void TSuggForm::Salva()
{
    const QString testo = cxMemo1->toPlainText();
    // Splitting an empty string gives a list with one empty line, so an empty memo is passed as an
    // empty list instead.
    SalvaSuggerimenti(PrgConf.Suggerimenti.FileName, testo.isEmpty() ? QStringList() : testo.split(QLatin1Char('\n')));
}

void TSuggForm::Stampa()
{
    QPrinter stampante;
    QPrintDialog dialogo(&stampante, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QPainter p(&stampante);
    p.setFont(cxMemo1->font());
    const int altezza = p.fontMetrics().height();
    // y is the baseline of the next line, so it starts one line down; at 0 the first row would lie
    // above the page. With a line height of 15 and a page of 100, six rows go at 15 to 90, and the
    // seventh, due at 105, opens a new page at 15.
    int y = altezza;
    for (const QString &riga : cxMemo1->toPlainText().split(QLatin1Char('\n'))) {
        if (y > stampante.pageLayout().paintRectPixels(stampante.resolution()).height()) {
            stampante.newPage();
            y = altezza;
        }
        p.drawText(0, y, riga);
        y += altezza;
    }
}

bool TSuggForm::CreaPDF()
{
    return CreaPDFSuggerimenti(cxMemo1->toPlainText().split(QLatin1Char('\n')),
                               NomeFilePDFSuggerimenti(PrgConf.Suggerimenti.FileName));
}

void TSuggForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    Leggi();
    imposta(false);
}

void TSuggForm::closeEvent(QCloseEvent *evento)
{
    if (Modificato) {
        const int r = ViewQueryMessaggioStd(QStringLiteral("Salvare i cambiamenti correnti?"), titolo, tmInformazione,
                                            {tbSi, tbNo, tbAnnulla}, tbSi);
        // Annulla keeps the window open, Si saves before closing, and any other answer closes
        // without writing.
        if (r == RisultatoBottone(tbAnnulla)) {
            evento->ignore();
            return;
        }
        if (r == RisultatoBottone(tbSi)) {
            Salva();
            imposta(false);
        }
    }
    evento->accept();
}

bool CreaPDFSuggerimenti(const QStringList &Righe, const QString &NomeFilePDF)
{
    // An old copy is removed first; if that fails, for example because a viewer holds it open, the
    // function returns false without a message.
    if (QFile::exists(NomeFilePDF) && !QFile::remove(NomeFilePDF))
        return false;
    TFileScritto uscita(NomeFilePDF);
    try {
        uscita.Apri();
    } catch (const EErroreScrittura &) {
        ViewEccezioneTesto(QStringLiteral("CreaPDFSuggerimenti"), QStringLiteral("Nome file: ") + NomeFilePDF);
        return false;
    }
    QPdfWriter pdf(&uscita);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);  // one unit is one point
    pdf.setCreator(QStringLiteral("Suggerimenti"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    // For A4 this is 595 x 842 points, and at 72 units per inch the drawing coordinates use the
    // same scale; the print date therefore has its baseline at 842 - 5 = 837.
    const QRect pagina = pdf.pageLayout().fullRectPoints();
    const QFont corpo = fontStandard("Courier", 10);
    p.setFont(corpo);
    // The body font must already be set on the painter here, since its line height is passed to
    // the pagination along with the page height.
    const QList<TPaginaSuggerimenti> pagine = ImpaginaSuggerimenti(Righe, pagina.height(), p.fontMetrics().height());
    const QString stampato = QStringLiteral("Stampato il: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    for (int i = 0; i < pagine.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        // The previous page ended in Helvetica, so the body font is set again.
        p.setFont(corpo);
        for (int r = 0; r < pagine[i].Righe.size(); ++r)
            p.drawText(20, pagine[i].Y[r], pagine[i].Righe[r]);
        p.setFont(fontStandard("Helvetica", 6));
        p.drawText(5, pagina.height() - 5, stampato);
        p.setFont(fontStandard("Helvetica", 10));
        p.drawText(QRect(0, 0, pagina.width() - 5, 10), Qt::AlignRight | Qt::AlignBottom, pagine[i].Pagina);
    }
    // Ending the painter makes the PDF writer complete the document in uscita, so Conferma has to
    // come after it. The failure returns above leave without confirming the file.
    if (!p.end())
        return false;
    try {
        uscita.Conferma();
        return true;
    } catch (const EErroreScrittura &) {
        ViewEccezioneTesto(QStringLiteral("CreaPDFSuggerimenti"), QStringLiteral("Nome file: ") + NomeFilePDF);
        return false;
    }
}

void ApriSuggerimenti()
{
    TSuggForm form;
    form.setWindowTitle(titolo);
    form.exec();
}
