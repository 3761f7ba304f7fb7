#pragma once
// Reading back the PDFs the tests write: the words poppler finds with their boxes (points from
// the top-left corner) and the form fields qpdf finds.

#include <QFile>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-font.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include <memory>
#include <optional>

struct TParolaPdf {
    QString Testo;
    QRectF Box;
    int Pagina = 0;  // from 1
};

inline QList<TParolaPdf> ParolePdf(const QString &file)
{
    QList<TParolaPdf> parole;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(file).toStdString()));
    if (!doc)
        return parole;
    for (int p = 0; p < doc->pages(); ++p) {
        std::unique_ptr<poppler::page> pagina(doc->create_page(p));
        for (const poppler::text_box &t : pagina->text_list()) {
            const poppler::byte_array b = t.text().to_utf8();
            const poppler::rectf r = t.bbox();
            parole << TParolaPdf{QString::fromUtf8(b.data(), qsizetype(b.size())), QRectF(r.x(), r.y(), r.width(), r.height()), p + 1};
        }
    }
    return parole;
}

inline int PaginePdf(const QString &file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(file).toStdString()));
    return doc ? doc->pages() : -1;
}

inline QSizeF MisuraPagina(const QString &file, int pagina)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(file).toStdString()));
    if (!doc)
        return {};
    std::unique_ptr<poppler::page> p(doc->create_page(pagina - 1));
    const poppler::rectf r = p->page_rect();
    return {r.width(), r.height()};
}

// The fonts of the document that it does not carry ("name (type)"): none when every font is
// embedded; nullopt when the file cannot be read.
inline std::optional<QStringList> CaratteriNonIncorporati(const QString &file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(file).toStdString()));
    if (!doc)
        return std::nullopt;
    QStringList mancanti;
    for (const poppler::font_info &f : doc->fonts())
        if (!f.is_embedded())
            mancanti << QString::fromStdString(f.name()) + QStringLiteral(" (%1)").arg(int(f.type()));
    return mancanti;
}

// The words that equal the text, in page order.
inline QList<TParolaPdf> TrovaParola(const QList<TParolaPdf> &parole, const QString &testo)
{
    QList<TParolaPdf> trovate;
    for (const TParolaPdf &p : parole)
        if (p.Testo == testo)
            trovate << p;
    return trovate;
}

inline QStringList NomiCampiPdf(const QString &file)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(file).constData());
    QStringList nomi;
    for (QPDFFormFieldObjectHelper campo : QPDFAcroFormDocumentHelper(pdf).getFormFields())
        nomi << QString::fromStdString(campo.getFullyQualifiedName());
    return nomi;
}

#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>

#include <sstream>

// What "qpdf --check" says of the file: empty when the file is sound, else its report.
inline QString ControlloQpdf(const QString &file)
{
    std::ostringstream uscita, errori;
    const std::string nome = QFile::encodeName(file).toStdString();
    const char *argomenti[] = {"qpdf", "--check", nome.c_str(), nullptr};
    QPDFJob job;
    job.getLogger()->setOutputStreams(&uscita, &errori);
    try {
        job.initializeFromArgv(argomenti);
        job.run();
    } catch (const std::exception &e) {
        return QString::fromStdString(std::string(e.what()) + "\n" + errori.str());
    }
    if (job.getExitCode() != 0)
        return QString::fromStdString(uscita.str() + errori.str());
    return {};
}
