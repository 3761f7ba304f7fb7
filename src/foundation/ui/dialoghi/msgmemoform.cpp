/*
 * Shows a list of text lines read-only and offers to print it, save it, turn it into a PDF or open
 * the support page. The lines are kept in m_righe, and all three outputs work from that list
 * rather than from the text widget. The printer and the PDF share DisegnaRigheMemo, which
 * paginates and draws on whichever paged device it is given.
 */
#include "foundation/ui/dialoghi/msgmemoform.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/msgmemo.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The result is meant for display only: without a default printer it is a message, not a name that
// could select a device.
QString nomeStampantePredefinita()
{
    const QString nome = QPrinterInfo::defaultPrinterName();
    return nome.isEmpty() ? QStringLiteral("Nessuna stampante trovata") : nome;
}
} // namespace

TMsgMemoForm::TMsgMemoForm(const QStringList &righe, const QString &intestazione, bool fontFisso, QWidget *parent)
    : QDialog(parent), m_righe(righe)
{
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    m_header = new QLabel(intestazione.isEmpty() ? QStringLiteral("Dettaglio messaggio") : intestazione);
    QFont f = m_header->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_header->setFont(f);
    layout->addWidget(m_header);
    m_memo = new QPlainTextEdit(righe.join(QLatin1Char('\n')));
    m_memo->setReadOnly(true);
    // Long lines scroll sideways instead of wrapping, which keeps the columns of a fixed-font
    // report aligned.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (fontFisso)
        m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_memo, 1);

    auto *bottoni = new QHBoxLayout;
    m_stampa = new QPushButton(QStringLiteral("Stampa"));
    auto *pdf = new QPushButton(QStringLiteral("PDF"));
    auto *salva = new QPushButton(QStringLiteral("Salva su file"));
    auto *assistenza = new QPushButton(QStringLiteral("Assistenza online"));
    assistenza->setToolTip(QStringLiteral("Clicca qui per inviare  un ticket al servizio assistenza"));
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"));
    for (QPushButton *b : {m_stampa, pdf, salva, assistenza})
        bottoni->addWidget(b);
    bottoni->addStretch(1);
    bottoni->addWidget(chiudi);
    layout->addLayout(bottoni);
    chiudi->setDefault(true);

    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(salva, &QPushButton::clicked, this, &TMsgMemoForm::SalvaSuFile);
    connect(pdf, &QPushButton::clicked, this, [this] {
        // CreaPDF has already reported a failure when it returns an empty path, so there is
        // nothing to open or add here.
        const QString file = CreaPDF();
        if (!file.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    });
    connect(m_stampa, &QPushButton::clicked, this, &TMsgMemoForm::stampa);
    // Only a web address is handed to the desktop; without one there is no button.
    assistenza->setObjectName(QStringLiteral("BottoneAssistenza"));
    assistenza->setVisible(!IndirizzoWebConfigurato(PrgConf.Support.URLTicket).isEmpty());
    connect(assistenza, &QPushButton::clicked, this, [] {
        // The address is looked up again at the click, so the visibility set above is not the only
        // check.
        const QUrl url = IndirizzoWebConfigurato(PrgConf.Support.URLTicket);
        if (!url.isEmpty())
            QDesktopServices::openUrl(url);
    });
    resize(720, 500);
}

void TMsgMemoForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The name is read at each showing rather than in the constructor, so the tooltip follows a
    // change of default printer between two showings.
    m_stampa->setToolTip(QStringLiteral("Stampa su ") + nomeStampantePredefinita());
    raise();
    activateWindow();
}

void TMsgMemoForm::SalvaSuFile()
{
    QString cartella = PrgConf.Dirs.Documenti;
    // The system's documents folder stands in when the configuration names none.
    if (cartella.isEmpty())
        cartella = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString scelto = InterfacciaFinestre().ScegliFileDaSalvare(
        QString(), QStringLiteral("File di testo (*.txt)|*.txt"), QDir(cartella).filePath(QStringLiteral("Errore.txt")),
        QStringLiteral("txt"));
    // An empty path means no file was chosen, and nothing is written.
    if (!scelto.isEmpty())
        SalvaMemoSuFile(m_righe, scelto);
}

// Works in two passes: the first records in inizi the index of the first line of each page, the
// second draws the pages. An entry of righe takes one line and is not wrapped. An empty list still
// gives one page, with the date and "Pagina 1 di 1", because inizi starts with 0.
void DisegnaRigheMemo(QPagedPaintDevice &dispositivo, const QStringList &righe, double scala)
{
    QPainter p(&dispositivo);
    p.scale(scala, scala);
    const QSizeF pagina = dispositivo.pageLayout().paintRect(QPageLayout::Point).size();
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(10);
    const double altezza = QFontMetricsF(courier, &dispositivo).height() / scala;
    // First pass: the page breaks, so that every page can say how many there are.
    QList<int> inizi{0};
    double y = 25;
    for (int i = 0; i < righe.size(); ++i) {
        if (y + altezza > pagina.height() - 25 && y > 25) {
            inizi << i;
            y = 25;
        }
        y += altezza;
    }
    // Taken once before drawing, so the pages of one printout carry the same time.
    const QString stampato = QStringLiteral("Stampato il: ") +
                             QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    QFont helvetica(QStringLiteral("Helvetica"));
    helvetica.setStyleHint(QFont::SansSerif);
    for (int n = 0; n < inizi.size(); ++n) {
        if (n > 0)
            dispositivo.newPage();
        // The footer and page number of the previous page left Helvetica set on the painter.
        p.setFont(courier);
        // A page ends where the next begins, the last one at the end of the list: with inizi {0,
        // 66} and 100 lines, the pages draw 0 to 65 and 66 to 99.
        const int fine = n + 1 < inizi.size() ? inizi[n + 1] : int(righe.size());
        double riga = 25;
        for (int i = inizi[n]; i < fine; ++i) {
            // drawText takes the baseline, not the top, so the text is placed 0.8 of a line height
            // below the top of its row.
            p.drawText(QPointF(20, riga + altezza * 0.8), righe[i]);
            riga += altezza;
        }
        helvetica.setPointSizeF(6);
        p.setFont(helvetica);
        p.drawText(QPointF(5, pagina.height() - 5), stampato);
        helvetica.setPointSizeF(10);
        p.setFont(helvetica);
        const QString numero = QStringLiteral("Pagina %1 di %2").arg(n + 1).arg(inizi.size());
        // The text is positioned by its left end, so its width is needed to work back from the
        // right edge.
        const double larghezza = QFontMetricsF(helvetica, &dispositivo).horizontalAdvance(numero) / scala;
        p.drawText(QPointF(pagina.width() - 5 - larghezza, 10 + altezza * 0.8), numero);
    }
}

QString TMsgMemoForm::CreaPDF()
{
    const QString file = FileTemporaneoMemo(QStringLiteral("Messaggio.pdf"));
    try {
        TFileScritto uscita(file);
        uscita.Apri();
        {
            // The inner block destroys the writer before Conferma, so nothing writes to the file
            // after that call.
            QPdfWriter pdf(&uscita);
            // At 72 dots per inch one device unit is one point, which is what a scala of 1
            // expects.
            pdf.setResolution(72);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            DisegnaRigheMemo(pdf, m_righe, 1.0);
        }
        // Reached only if drawing raised no exception; otherwise the catch below returns an empty
        // path.
        uscita.Conferma();
        return file;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaPDF"), QStringLiteral("Nome file: ") + file);
        return {};
    }
}

void TMsgMemoForm::stampa()
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        ViewMessaggioTesto(QStringLiteral("Nessuna stampante trovata"), QString(), tmInformazione);
        return;
    }
    try {
        QPrinter stampante(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        // Full page puts the origin at the corner of the paper, as the zero margins do in CreaPDF.
        stampante.setFullPage(true);
        DisegnaRigheMemo(stampante, m_righe, stampante.resolution() / 72.0);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaPDF"), QString());
    }
}
