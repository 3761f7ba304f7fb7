#include "print/qpdf/motorepdfqpdf.h"
#include "foundation/core/file/scritturadisco.h"

#include "print/qpdf/caratteriincorporati.h"

#include "foundation/core/valori/testi.h"
#include "foundation/core/valori/traslitterazione.h"
#include "print/core/fontstandard.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <bit>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace {
// A template parsed once: its bytes (which the parse reads from) and the document.
struct TModelloLetto {
    QByteArray dati;
    std::shared_ptr<QPDF> pdf;
    // Its fields had no appearance and were taken away: a load copies its pages.
    bool appiattito = false;
    // Of a template flattened: its pages and their media boxes.
    std::vector<QPDFPageObjectHelper> pagine;
    std::vector<QPDFObjectHandle::Rectangle> box;
    quint64 uso = 0;
};
} // namespace

struct TMotorePdfQpdf::TDocumento {
    // The template the document was copied or parsed from; it outlives the document (declared first).
    std::shared_ptr<const TModelloLetto> modello;
    QByteArray dati;  // the file read, which the document is parsed from: it lives as long as the document
    std::shared_ptr<QPDF> pdf = std::make_shared<QPDF>();
    std::map<int, QByteArray> inSospeso;   // page -> content drawn and not yet added to it
    std::set<int> avvolte;                 // pages whose own content was closed in q ... Q
    std::map<int, QPDFObjectHandle> font;  // standard number -> font object of the document
    // Terminal form fields, listed once: listing walks the whole form, and a page's fields are
    // renamed one by one. Renaming changes no field's place in the list.
    std::vector<QPDFFormFieldObjectHelper> campi;
    bool campiLetti = false;
    // The pages as qpdf lists them and what the text needs of each, kept while the pages and their
    // resources stay as they are: a value drawn is one box of hundreds on a few pages.
    struct TPagina {
        QPDFPageObjectHelper pagina;
        std::optional<QPDFObjectHandle::Rectangle> box;
        QPDFObjectHandle fonts;  // the /Font dictionary of its resources, once text named a font on it
        std::set<int> nominati;  // the standard fonts already in it
    };
    std::vector<TPagina> pagine;
    bool pagineLette = false;
    // Of a template flattened when read, the pages are copied only when the document needs them as
    // objects of its own (what was drawn added to them, the document listed or written): the pages
    // dropped for want of data never are. Until then: the template's pages the document holds, in
    // order, and the standard fonts named on each page.
    bool daCopiare = false;
    std::vector<int> pagineModello;
    std::map<int, std::set<int>> fontDaNominare;
    // A page added or removed, a page's size or resources changed: read again when next needed.
    void cambiate()
    {
        pagine.clear();
        pagineLette = false;
    }
};

namespace {
constexpr double LarghezzaA4 = 595, AltezzaA4 = 842;

QByteArray numero(double v)
{
    if (std::fabs(v) < 0.00005)
        return "0";
    // The same places come back on every page of a template: each number is written once.
    thread_local QHash<quint64, QByteArray> scritti;
    const auto bit = std::bit_cast<quint64>(v);
    if (const auto it = scritti.constFind(bit); it != scritti.cend())
        return *it;
    QByteArray t = QByteArray::number(v, 'f', 4);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.'))
        t.chop(1);
    if (scritti.size() >= 16384)
        scritti.clear();
    scritti.insert(bit, t);
    return t;
}

// A PDF literal string of WinAnsi bytes, added to S.
void aggiungiStringaPdf(QByteArray &s, const QByteArray &ansi)
{
    s += '(';
    for (const char c : ansi) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\')
            s += '\\', s += c;
        else if (b < 32 || b > 126)
            s += '\\' + QByteArray::number(b, 8).rightJustified(3, '0');
        else
            s += c;
    }
    s += ')';
}

QByteArray stringaPdf(const QByteArray &ansi)
{
    QByteArray s;
    s.reserve(ansi.size() + 8);
    aggiungiStringaPdf(s, ansi);
    return s;
}

std::string locale(const QString &nome)
{
    return QFile::encodeName(nome).toStdString();
}

// Parses a file read whole into memory: qpdf reads objects one by one, and on a file each read is
// a seek and a system call. Dati must outlive the document.
void leggiPdf(QPDF &pdf, QByteArray &dati, const QString &nome, const char *password = nullptr)
{
    QFile file(nome);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(locale(nome) + ": " + file.errorString().toStdString());
    dati = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(locale(nome) + ": " + file.errorString().toStdString());
    pdf.processMemoryFile(locale(nome).c_str(), dati.constData(), size_t(dati.size()), password);
}

// The pages of a document as the page helper sees them.
std::vector<QPDFPageObjectHelper> pagine(QPDF &pdf)
{
    return QPDFPageDocumentHelper(pdf).getAllPages();
}

std::vector<TMotorePdfQpdf::TDocumento::TPagina> &pagine(TMotorePdfQpdf::TDocumento &d)
{
    if (!d.pagineLette) {
        d.pagine.clear();
        for (QPDFPageObjectHelper p : pagine(*d.pdf))
            d.pagine.push_back({p, std::nullopt, QPDFObjectHandle(), {}});
        d.pagineLette = true;
    }
    return d.pagine;
}

QPDFObjectHandle::Rectangle mediaBox(QPDFPageObjectHelper pagina)
{
    QPDFObjectHandle box = pagina.getMediaBox(false);
    if (box.isRectangle())
        return box.getArrayAsRectangle();
    return {0, 0, LarghezzaA4, AltezzaA4};
}

QPDFObjectHandle::Rectangle mediaBox(TMotorePdfQpdf::TDocumento::TPagina &pagina)
{
    if (!pagina.box)
        pagina.box = mediaBox(pagina.pagina);
    return *pagina.box;
}

int numeroPagine(TMotorePdfQpdf::TDocumento &d)
{
    return int(d.daCopiare ? d.pagineModello.size() : pagine(d).size());
}

// The media box of page Pagina (from 1, valid).
QPDFObjectHandle::Rectangle mediaBox(TMotorePdfQpdf::TDocumento &d, int Pagina)
{
    if (d.daCopiare)
        return d.modello->box[size_t(d.pagineModello[size_t(Pagina - 1)])];
    return mediaBox(pagine(d)[size_t(Pagina - 1)]);
}

// Standard font Numero put in the resources of page Pagina (from 1, valid) of a document whose
// pages are its own, as "/QPFont<Numero>"; the font's object is made at its first use.
void nominaFont(TMotorePdfQpdf::TDocumento &d, int Pagina, int Numero)
{
    QPDFObjectHandle &font = d.font[Numero];
    if (!font.isInitialized()) {
        QPDFObjectHandle dizionario = QPDFObjectHandle::newDictionary();
        dizionario.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        dizionario.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        dizionario.replaceKey("/BaseFont", QPDFObjectHandle::newName(std::string("/") + FontStandard(Numero).NomeBase));
        dizionario.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
        font = d.pdf->makeIndirectObject(dizionario);
    }
    TMotorePdfQpdf::TDocumento::TPagina &pagina = pagine(d)[size_t(Pagina - 1)];
    if (pagina.nominati.count(Numero))
        return;
    if (!pagina.fonts.isInitialized()) {
        QPDFObjectHandle risorse = pagina.pagina.getAttribute("/Resources", true);
        if (!risorse.isDictionary()) {
            risorse = QPDFObjectHandle::newDictionary();
            pagina.pagina.getObjectHandle().replaceKey("/Resources", risorse);
        }
        pagina.fonts = risorse.getKey("/Font");
        if (!pagina.fonts.isDictionary()) {
            pagina.fonts = QPDFObjectHandle::newDictionary();
            risorse.replaceKey("/Font", pagina.fonts);
        }
    }
    const std::string nome = "/QPFont" + std::to_string(Numero);
    if (!pagina.fonts.hasKey(nome))
        pagina.fonts.replaceKey(nome, font);
    pagina.nominati.insert(Numero);
}

// The template's pages the document holds copied into it, with the fonts named on them.
void copiaPagine(TMotorePdfQpdf::TDocumento &d)
{
    if (!d.daCopiare)
        return;
    QPDFPageDocumentHelper nuove(*d.pdf);
    for (const int k : d.pagineModello)
        nuove.addPage(d.modello->pagine[size_t(k)], false);
    d.daCopiare = false;
    d.pagineModello.clear();
    d.cambiate();
    for (const auto &[pagina, fonts] : d.fontDaNominare)
        for (const int numero : fonts)
            nominaFont(d, pagina, numero);
    d.fontDaNominare.clear();
}

QPDFObjectHandle paginaVuota(QPDF &pdf, double larghezza, double altezza)
{
    QPDFObjectHandle pagina = QPDFObjectHandle::newDictionary();
    pagina.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    pagina.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, larghezza, altezza}));
    pagina.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    pagina.replaceKey("/Contents", pdf.newStream(std::string()));
    return pdf.makeIndirectObject(pagina);
}

// Writes the document in memory, then to the file in one step: a document can be saved over the
// file it was read from, and a failed write leaves the old file as it was.
bool scriviPdf(QPDF &pdf, const QString &nomeFile, QString &errore)
{
    // A document kept on file reads the same everywhere: its fonts go with it.
    IncorporaCaratteri(pdf);
    QPDFWriter scrittore(pdf);
    scrittore.setOutputMemory();
    scrittore.write();
    const std::shared_ptr<Buffer> dati = scrittore.getBufferSharedPointer();
    QString passo;
    const int codice =
        ScriviFileSuDisco(nomeFile, QByteArray(reinterpret_cast<const char *>(dati->getBuffer()), qsizetype(dati->getSize())), passo);
    if (codice == 0)
        return true;
    errore = FraseErroreScrittura(nomeFile, codice) + QStringLiteral("\r\nDettaglio tecnico: ") + DettaglioErroreScrittura(passo, codice);
    return false;
}
} // namespace

TMotorePdfQpdf::TMotorePdfQpdf() = default;
TMotorePdfQpdf::~TMotorePdfQpdf() = default;

bool TMotorePdfQpdf::fallito(const QString &errore)
{
    m_errore = errore;
    return false;
}

int TMotorePdfQpdf::seleziona(std::unique_ptr<TDocumento> d)
{
    m_documenti[++m_ultimoId] = std::move(d);
    m_documento = m_ultimoId;
    m_pagina = 1;
    return m_documento;
}

TMotorePdfQpdf::TDocumento *TMotorePdfQpdf::documento() const
{
    const auto it = m_documenti.find(m_documento);
    return it == m_documenti.end() ? nullptr : it->second.get();
}

bool TMotorePdfQpdf::paginaValida() const
{
    return documento() && m_pagina >= 1 && m_pagina <= PageCount();
}

int TMotorePdfQpdf::LoadFromFile(const QString &NomeFile, const QString &Password)
{
    auto d = std::make_unique<TDocumento>();
    try {
        d->pdf->setSuppressWarnings(true);
        const std::string password = Password.toStdString();
        leggiPdf(*d->pdf, d->dati, NomeFile, password.empty() ? nullptr : password.c_str());
        if (pagine(*d->pdf).empty())
            return fallito(QStringLiteral("Documento senza pagine: ") + NomeFile);
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    seleziona(std::move(d));
    return 1;
}

namespace {
constexpr int ModelliTenuti = 64;

// Flattening draws nothing for a form whose widgets have no appearance and asks none to be made:
// it only takes the widgets and the form away, which can then be done once.
bool appiattibileSubito(QPDF &pdf)
{
    QPDFObjectHandle modulo = pdf.getRoot().getKey("/AcroForm");
    if (modulo.isDictionary() && modulo.getKey("/NeedAppearances").isBool() && modulo.getKey("/NeedAppearances").getBoolValue())
        return false;
    for (QPDFPageObjectHelper pagina : pagine(pdf)) {
        QPDFObjectHandle annotazioni = pagina.getObjectHandle().getKey("/Annots");
        if (annotazioni.isNull())
            continue;
        if (!annotazioni.isArray())
            return false;
        for (QPDFObjectHandle a : annotazioni.aitems())
            if (!a.isDictionary() || !a.getKey("/Subtype").isNameAndEquals("/Widget") || a.hasKey("/AP"))
                return false;
    }
    return true;
}

std::shared_ptr<const TModelloLetto> modelloLetto(const QString &nome)
{
    thread_local std::map<QString, std::shared_ptr<TModelloLetto>> letti;
    thread_local quint64 usi = 0;
    QFile file(nome);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(locale(nome) + ": " + file.errorString().toStdString());
    QByteArray dati = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(locale(nome) + ": " + file.errorString().toStdString());
    auto trovato = letti.find(nome);
    // A file changed on disk is read again; a file that cannot be parsed leaves nothing behind.
    if (trovato == letti.end() || trovato->second->dati != dati) {
        auto nuovo = std::make_shared<TModelloLetto>();
        nuovo->dati = std::move(dati);
        nuovo->pdf = std::make_shared<QPDF>();
        nuovo->pdf->setSuppressWarnings(true);
        nuovo->pdf->processMemoryFile(locale(nome).c_str(), nuovo->dati.constData(), size_t(nuovo->dati.size()));
        if (pagine(*nuovo->pdf).empty())
            throw std::runtime_error("Documento senza pagine: " + locale(nome));
        nuovo->appiattito = appiattibileSubito(*nuovo->pdf);
        if (nuovo->appiattito) {
            for (QPDFPageObjectHelper pagina : pagine(*nuovo->pdf))
                pagina.getObjectHandle().removeKey("/Annots");
            nuovo->pdf->getRoot().removeKey("/AcroForm");
            nuovo->pdf->pushInheritedAttributesToPage();
            nuovo->pagine = pagine(*nuovo->pdf);
            for (QPDFPageObjectHelper pagina : nuovo->pagine)
                nuovo->box.push_back(mediaBox(pagina));
        }
        if (trovato == letti.end() && letti.size() >= ModelliTenuti) {
            auto vecchio = letti.begin();
            for (auto it = letti.begin(); it != letti.end(); ++it)
                if (it->second->uso < vecchio->second->uso)
                    vecchio = it;
            letti.erase(vecchio);
        }
        trovato = letti.insert_or_assign(nome, std::move(nuovo)).first;
    }
    trovato->second->uso = ++usi;
    return trovato->second;
}
} // namespace

struct TMotorePdfQpdf::TModelliVerificati {
    std::map<QString, std::shared_ptr<const TModelloLetto>> letti;
};

int TMotorePdfQpdf::LoadTemplate(const QString &NomeFile)
{
    auto d = std::make_unique<TDocumento>();
    try {
        if (!m_modelli)
            m_modelli = std::make_unique<TModelliVerificati>();
        std::shared_ptr<const TModelloLetto> &letto = m_modelli->letti[NomeFile];
        if (!letto)
            letto = modelloLetto(NomeFile);
        d->modello = letto;
        d->pdf->setSuppressWarnings(true);
        if (d->modello->appiattito) {
            d->pdf->emptyPDF();
            d->daCopiare = true;
            for (size_t k = 0; k < d->modello->pagine.size(); ++k)
                d->pagineModello.push_back(int(k));
        } else {
            d->pdf->processMemoryFile(locale(NomeFile).c_str(), d->modello->dati.constData(), size_t(d->modello->dati.size()));
        }
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    seleziona(std::move(d));
    return 1;
}

void TMotorePdfQpdf::scriviContenutiInSospeso(TDocumento &d)
{
    copiaPagine(d);
    const auto &tutte = pagine(d);
    for (auto &[numeroPagina, dati] : d.inSospeso) {
        if (dati.isEmpty() || numeroPagina < 1 || numeroPagina > int(tutte.size()))
            continue;
        QPDFPageObjectHelper pagina = tutte[size_t(numeroPagina - 1)].pagina;
        if (!d.avvolte.count(numeroPagina)) {
            // The page's own content may leave its graphics state changed: close it first.
            pagina.addPageContents(d.pdf->newStream(std::string("q\n")), true);
            dati.prepend("Q\n");
            d.avvolte.insert(numeroPagina);
        }
        pagina.addPageContents(d.pdf->newStream(dati.toStdString()), false);
    }
    d.inSospeso.clear();
}

int TMotorePdfQpdf::SaveToFile(const QString &NomeFile)
{
    TDocumento *d = documento();
    if (!d)
        return fallito(QStringLiteral("Nessun documento selezionato"));
    try {
        scriviContenutiInSospeso(*d);
        QString errore;
        if (!scriviPdf(*d->pdf, NomeFile, errore))
            return fallito(errore);
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

int TMotorePdfQpdf::NewDocument()
{
    auto d = std::make_unique<TDocumento>();
    try {
        d->pdf->emptyPDF();
        QPDFPageDocumentHelper(*d->pdf).addPage(QPDFPageObjectHelper(paginaVuota(*d->pdf, LarghezzaA4, AltezzaA4)), false);
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    return seleziona(std::move(d));
}

int TMotorePdfQpdf::SelectDocument(int Id)
{
    if (!m_documenti.count(Id))
        return 0;
    if (Id != m_documento)
        m_pagina = 1;
    m_documento = Id;
    return 1;
}

int TMotorePdfQpdf::RemoveDocument(int Id)
{
    if (!m_documenti.erase(Id))
        return 0;
    if (Id == m_documento) {
        m_documento = 0;
        m_pagina = 0;
    }
    return 1;
}

int TMotorePdfQpdf::PageCount() const
{
    TDocumento *d = documento();
    try {
        return d ? numeroPagine(*d) : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

int TMotorePdfQpdf::SelectPage(int Pagina)
{
    if (!documento() || Pagina < 1 || Pagina > PageCount())
        return 0;
    m_pagina = Pagina;
    return 1;
}

int TMotorePdfQpdf::NewPage()
{
    TDocumento *d = documento();
    if (!d)
        return 0;
    try {
        const double larghezza = paginaValida() ? PageWidth() : LarghezzaA4;
        const double altezza = paginaValida() ? PageHeight() : AltezzaA4;
        copiaPagine(*d);
        QPDFPageDocumentHelper(*d->pdf).addPage(QPDFPageObjectHelper(paginaVuota(*d->pdf, larghezza, altezza)), false);
        d->cambiate();
        m_pagina = PageCount();
        return m_pagina;
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
}

int TMotorePdfQpdf::DeletePages(int Pagina, int Quante)
{
    TDocumento *d = documento();
    if (!d)
        return fallito(QStringLiteral("Nessun documento selezionato"));
    const int totale = PageCount();
    if (Pagina < 1 || Quante < 1 || Pagina + Quante - 1 > totale || Quante >= totale)
        return fallito(QStringLiteral("Pagine da eliminare non valide: %1 da %2 di %3").arg(Quante).arg(Pagina).arg(totale));
    try {
        if (d->daCopiare) {
            d->pagineModello.erase(d->pagineModello.begin() + (Pagina - 1), d->pagineModello.begin() + (Pagina - 1 + Quante));
            std::map<int, std::set<int>> fonts;
            for (auto &[p, numeri] : d->fontDaNominare)
                if (p < Pagina)
                    fonts[p] = std::move(numeri);
                else if (p >= Pagina + Quante)
                    fonts[p - Quante] = std::move(numeri);
            d->fontDaNominare = std::move(fonts);
        } else {
            const auto tutte = pagine(*d->pdf);
            QPDFPageDocumentHelper documento(*d->pdf);
            for (int p = Pagina + Quante - 1; p >= Pagina; --p)
                documento.removePage(tutte[size_t(p - 1)]);
            d->cambiate();
        }
        // What was drawn and not yet added follows its page: the pages after the cut take other
        // numbers, what was drawn on the pages removed goes with them.
        std::map<int, QByteArray> inSospeso;
        for (auto &[p, dati] : d->inSospeso)
            if (p < Pagina)
                inSospeso[p] = std::move(dati);
            else if (p >= Pagina + Quante)
                inSospeso[p - Quante] = std::move(dati);
        d->inSospeso = std::move(inSospeso);
        std::set<int> avvolte;
        for (const int p : d->avvolte)
            if (p < Pagina)
                avvolte.insert(p);
            else if (p >= Pagina + Quante)
                avvolte.insert(p - Quante);
        d->avvolte = std::move(avvolte);
        d->campi.clear();
        d->campiLetti = false;
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    const int rimaste = PageCount();
    if (m_pagina > rimaste)
        m_pagina = rimaste;
    return rimaste;
}

double TMotorePdfQpdf::PageWidth() const
{
    if (!paginaValida())
        return 0;
    const auto r = mediaBox(*documento(), m_pagina);
    return r.urx - r.llx;
}

double TMotorePdfQpdf::PageHeight() const
{
    if (!paginaValida())
        return 0;
    const auto r = mediaBox(*documento(), m_pagina);
    return r.ury - r.lly;
}

int TMotorePdfQpdf::SetPageDimensions(double Larghezza, double Altezza)
{
    if (!paginaValida() || Larghezza <= 0 || Altezza <= 0)
        return 0;
    try {
        copiaPagine(*documento());
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    pagine(*documento())[size_t(m_pagina - 1)].pagina.getObjectHandle().replaceKey(
        "/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, Larghezza, Altezza}));
    documento()->cambiate();
    return 1;
}

int TMotorePdfQpdf::SetOrigin(int Origine)
{
    m_origine = Origine == 1 ? 1 : 0;
    return 1;
}

int TMotorePdfQpdf::SetMeasurementUnits(int Unita)
{
    return Unita == 0 ? 1 : 0;
}

int TMotorePdfQpdf::AddStandardFont(int Numero)
{
    if (!IsFontStandardNoto(Numero))
        return 0;
    m_font = Numero + 1;
    return m_font;
}

int TMotorePdfQpdf::SelectFont(int IdFont)
{
    if (!IsFontStandardNoto(IdFont - 1))
        return 0;
    m_font = IdFont;
    return 1;
}

int TMotorePdfQpdf::SetTextSize(double Dimensione)
{
    if (Dimensione <= 0)
        return 0;
    m_dimensione = Dimensione;
    return 1;
}

int TMotorePdfQpdf::SetTextAlign(int Allineamento)
{
    m_allineamento = Allineamento >= 0 && Allineamento <= 2 ? Allineamento : 0;
    return 1;
}

int TMotorePdfQpdf::SetTextColor(double Rosso, double Verde, double Blu)
{
    m_rosso = std::clamp(Rosso, 0.0, 1.0);
    m_verde = std::clamp(Verde, 0.0, 1.0);
    m_blu = std::clamp(Blu, 0.0, 1.0);
    return 1;
}

int TMotorePdfQpdf::SetTextMode(int Modo)
{
    m_modoTesto = Modo == 1 ? 1 : 0;
    return 1;
}

namespace {
// Text as the standard fonts draw it (WinAnsi): a letter the code page lacks as its plain
// letters, never as a byte the font draws as nothing.
QByteArray testoFont(const QString &Testo)
{
    return TestoUnByte(Testo, TInsiemeUnByte::Windows1252);
}

const TFontStandard &fontDiId(int id)
{
    return FontStandard(id > 0 ? id - 1 : 4);
}
} // namespace

double TMotorePdfQpdf::GetTextHeight() const
{
    const TFontStandard &f = fontDiId(m_font);
    return (f.Ascendente - f.Discendente) * m_dimensione / 1000.0;
}

double TMotorePdfQpdf::GetTextWidth(const QString &Testo) const
{
    return fontDiId(m_font).Larghezza(testoFont(Testo), m_dimensione);
}

QStringList TMotorePdfQpdf::aCapo(const QString &testo, double larghezza, double dimensione) const
{
    const TFontStandard &f = fontDiId(m_font);
    // One line with no place to break or that fits (each shorter line would fit too) stays whole:
    // the value of most boxes.
    if (!testo.contains(QLatin1Char('\n')) && !testo.contains(QLatin1Char('\r')) &&
        (larghezza <= 0 || !testo.contains(QLatin1Char(' ')) || f.Larghezza(testoFont(testo), dimensione) <= larghezza))
        return {testo};
    QStringList righe;
    for (const QString &paragrafo : QString(testo).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
        QString riga;
        for (const QString &parola : paragrafo.split(QLatin1Char(' '))) {
            const QString prova = riga.isEmpty() ? parola : riga + QLatin1Char(' ') + parola;
            if (!riga.isEmpty() && larghezza > 0 && f.Larghezza(testoFont(prova), dimensione) > larghezza) {
                righe << riga;
                riga = parola;
            } else {
                riga = prova;
            }
        }
        righe << riga;
    }
    return righe;
}

double TMotorePdfQpdf::GetWrappedTextHeight(double Larghezza, const QString &Testo) const
{
    return aCapo(Testo, Larghezza, m_dimensione).size() * GetTextHeight();
}

void TMotorePdfQpdf::inPdf(double x, double y, double &px, double &py) const
{
    const auto r = mediaBox(*documento(), m_pagina);
    px = r.llx + x;
    py = m_origine == 1 ? r.ury - y : r.lly + y;
}

QByteArray &TMotorePdfQpdf::contenuto()
{
    return documento()->inSospeso[m_pagina];
}

QByteArray TMotorePdfQpdf::nomeRisorsaFont()
{
    TDocumento &d = *documento();
    const int numero = fontDiId(m_font).Numero;
    if (d.daCopiare)
        d.fontDaNominare[m_pagina].insert(numero);
    else
        nominaFont(d, m_pagina, numero);
    return "/QPFont" + QByteArray::number(numero);
}

QByteArray TMotorePdfQpdf::operatoriTesto(const QByteArray &risorsa) const
{
    // the same font, size, colour and mode from one value to the next: written once
    const TStatoTesto stato{risorsa, m_dimensione, m_rosso, m_verde, m_blu, m_modoTesto};
    if (!(stato == m_statoOperatori) || m_operatori.isEmpty()) {
        const QByteArray colore = numero(m_rosso) + ' ' + numero(m_verde) + ' ' + numero(m_blu);
        m_operatori = risorsa + ' ' + numero(m_dimensione) + " Tf " + colore + " rg " + colore + " RG " +
                      QByteArray::number(m_modoTesto) + " Tr ";
        m_statoOperatori = stato;
    }
    return m_operatori;
}

void TMotorePdfQpdf::scriviRiga(double x, double y, const QString &testo)
{
    const QByteArray ansi = testoFont(testo);
    const double larghezza = fontDiId(m_font).Larghezza(ansi, m_dimensione);
    if (m_allineamento == 1)
        x -= larghezza / 2;
    else if (m_allineamento == 2)
        x -= larghezza;
    double px = 0, py = 0;
    inPdf(x, y, px, py);
    const QByteArray risorsa = nomeRisorsaFont();
    QByteArray &c = contenuto();
    c += "BT ";
    c += operatoriTesto(risorsa);
    c += numero(px);
    c += ' ';
    c += numero(py);
    c += " Td ";
    aggiungiStringaPdf(c, ansi);
    c += " Tj ET\n";
}

int TMotorePdfQpdf::DrawText(double X, double Y, const QString &Testo)
{
    if (!paginaValida())
        return 0;
    scriviRiga(X, Y, Testo);
    return 1;
}

int TMotorePdfQpdf::DrawRotatedText(double X, double Y, double Gradi, const QString &Testo)
{
    if (!paginaValida())
        return 0;
    double px = 0, py = 0;
    inPdf(X, Y, px, py);
    const double radianti = Gradi * M_PI / 180.0;
    const double c = std::cos(radianti), s = std::sin(radianti);
    const QByteArray risorsa = nomeRisorsaFont();
    contenuto() += "BT " + operatoriTesto(risorsa) + numero(c) + ' ' + numero(s) + ' ' + numero(-s) + ' ' + numero(c) +
                   ' ' + numero(px) + ' ' + numero(py) + " Tm " + stringaPdf(testoFont(Testo)) + " Tj ET\n";
    return 1;
}

int TMotorePdfQpdf::DrawWrappedText(double X, double Y, double Larghezza, const QString &Testo)
{
    if (!paginaValida())
        return 0;
    const double passo = GetTextHeight() * (m_origine == 1 ? 1 : -1);
    double y = Y;
    for (const QString &riga : aCapo(Testo, Larghezza, m_dimensione)) {
        scriviRiga(X, y, riga);
        y += passo;
    }
    return 1;
}

int TMotorePdfQpdf::disegnaBox(double left, double top, double larghezza, double altezza, const QString &testo,
                             int opzioni, double dimensione)
{
    const double vecchia = m_dimensione;
    m_dimensione = dimensione;
    const TFontStandard &f = fontDiId(m_font);
    const QStringList righe = aCapo(testo, larghezza, dimensione);
    const double riga = GetTextHeight();
    const double blocco = righe.size() * riga;
    // The box's top edge in the current origin, y growing downwards.
    double y = top;
    if (m_origine != 1)
        y = PageHeight() - top;
    if (opzioni == 1)
        y += (altezza - blocco) / 2;
    else if (opzioni == 2)
        y += altezza - blocco;
    const double x = m_allineamento == 1 ? left + larghezza / 2 : m_allineamento == 2 ? left + larghezza : left;
    const int origine = m_origine;
    m_origine = 1;
    for (const QString &testoRiga : righe) {
        scriviRiga(x, y + f.Ascendente * dimensione / 1000.0, testoRiga);
        y += riga;
    }
    m_origine = origine;
    m_dimensione = vecchia;
    return 1;
}

int TMotorePdfQpdf::DrawTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni)
{
    if (!paginaValida())
        return 0;
    return disegnaBox(Left, Top, Larghezza, Altezza, Testo, Opzioni, m_dimensione);
}

int TMotorePdfQpdf::FitTextBox(double Left, double Top, double Larghezza, double Altezza, const QString &Testo, int Opzioni)
{
    if (!paginaValida())
        return 0;
    const TFontStandard &f = fontDiId(m_font);
    double dimensione = m_dimensione;
    while (dimensione > 1) {
        const QStringList righe = aCapo(Testo, Larghezza, dimensione);
        bool entra = righe.size() * (f.Ascendente - f.Discendente) * dimensione / 1000.0 <= Altezza;
        for (const QString &r : righe)
            entra = entra && f.Larghezza(testoFont(r), dimensione) <= Larghezza;
        if (entra)
            break;
        dimensione -= 0.5;
    }
    return disegnaBox(Left, Top, Larghezza, Altezza, Testo, Opzioni, std::max(dimensione, 1.0));
}

int TMotorePdfQpdf::DrawBox(double Left, double Top, double Larghezza, double Altezza, int Opzioni)
{
    (void)Opzioni;
    if (!paginaValida())
        return 0;
    double px = 0, py = 0;
    inPdf(Left, m_origine == 1 ? Top + Altezza : Top, px, py);
    contenuto() += "q 0 0 0 RG 0.5 w " + numero(px) + ' ' + numero(py) + ' ' + numero(Larghezza) + ' ' +
                   numero(Altezza) + " re S Q\n";
    return 1;
}

namespace {
const std::vector<QPDFFormFieldObjectHelper> &campi(TMotorePdfQpdf::TDocumento &d)
{
    if (!d.campiLetti) {
        d.campi = QPDFAcroFormDocumentHelper(*d.pdf).getFormFields();
        d.campiLetti = true;
    }
    return d.campi;
}
} // namespace

int TMotorePdfQpdf::FormFieldCount() const
{
    TDocumento *d = documento();
    try {
        // a template flattened when read has no form left to walk
        if (d && d->modello && d->modello->appiattito)
            return 0;
        return d ? int(campi(*d).size()) : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

QString TMotorePdfQpdf::GetFormFieldTitle(int Indice) const
{
    TDocumento *d = documento();
    try {
        if (!d)
            return {};
        const auto &tutti = campi(*d);
        if (Indice < 1 || Indice > int(tutti.size()))
            return {};
        QPDFFormFieldObjectHelper campo = tutti[size_t(Indice - 1)];
        return QString::fromStdString(campo.getPartialName());
    } catch (const std::exception &) {
        return {};
    }
}

int TMotorePdfQpdf::SetFormFieldChildTitle(int Indice, const QString &Titolo)
{
    TDocumento *d = documento();
    try {
        if (!d)
            return 0;
        const auto &tutti = campi(*d);
        if (Indice < 1 || Indice > int(tutti.size()))
            return 0;
        QPDFFormFieldObjectHelper campo = tutti[size_t(Indice - 1)];
        campo.getObjectHandle().replaceKey("/T", QPDFObjectHandle::newUnicodeString(Titolo.toStdString()));
        return 1;
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
}

int TMotorePdfQpdf::FlattenFormFields()
{
    TDocumento *d = documento();
    if (!d)
        return fallito(QStringLiteral("Nessun documento selezionato"));
    try {
        // A template flattened when it was read has nothing left to flatten: what is drawn on it
        // stays with what is drawn later (the page number), one content added to each page.
        if (d->modello && d->modello->appiattito)
            return 1;
        // the appearances go over what was drawn before
        scriviContenutiInSospeso(*d);
        d->cambiate();
        QPDFPageDocumentHelper(*d->pdf).flattenAnnotations();
        // Hidden or invisible widgets are left by the flattening: no field of the form stays.
        for (QPDFPageObjectHelper pagina : pagine(*d->pdf)) {
            QPDFObjectHandle annotazioni = pagina.getObjectHandle().getKey("/Annots");
            if (!annotazioni.isArray())
                continue;
            QPDFObjectHandle rimaste = QPDFObjectHandle::newArray();
            for (QPDFObjectHandle a : annotazioni.aitems())
                if (!(a.isDictionary() && a.getKey("/Subtype").isNameAndEquals("/Widget")))
                    rimaste.appendItem(a);
            if (rimaste.getArrayNItems() == 0)
                pagina.getObjectHandle().removeKey("/Annots");
            else
                pagina.getObjectHandle().replaceKey("/Annots", rimaste);
        }
        d->pdf->getRoot().removeKey("/AcroForm");
        d->campi.clear();
        d->campiLetti = false;
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

int TMotorePdfQpdf::ClearFileList(const QString &Lista)
{
    m_liste[Lista.toLower()].clear();
    return 1;
}

int TMotorePdfQpdf::AddToFileList(const QString &Lista, const QString &NomeFile)
{
    std::vector<TVoceLista> &l = m_liste[Lista.toLower()];
    l.push_back({NomeFile, nullptr});
    return int(l.size());
}

int TMotorePdfQpdf::AddDocumentToFileList(const QString &Lista, int Id)
{
    const auto it = m_documenti.find(Id);
    if (it == m_documenti.end())
        return fallito(QStringLiteral("Documento inesistente: ") + QString::number(Id));
    try {
        scriviContenutiInSospeso(*it->second);
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    std::vector<TVoceLista> &l = m_liste[Lista.toLower()];
    l.push_back({QString(), std::shared_ptr<TDocumento>(std::move(it->second))});
    RemoveDocument(Id);
    return int(l.size());
}

int TMotorePdfQpdf::FileListCount(const QString &Lista) const
{
    const auto it = m_liste.find(Lista.toLower());
    return it == m_liste.end() ? 0 : int(it->second.size());
}

QString TMotorePdfQpdf::FileListItem(const QString &Lista, int Indice) const
{
    const auto it = m_liste.find(Lista.toLower());
    if (it == m_liste.end() || Indice < 1 || Indice > int(it->second.size()))
        return {};
    return it->second[size_t(Indice - 1)].file;
}

int TMotorePdfQpdf::MergeFileListFast(const QString &Lista, const QString &NomeFile)
{
    const auto lista = m_liste.find(Lista.toLower());
    if (lista == m_liste.end() || lista->second.empty())
        return fallito(QStringLiteral("Lista vuota: ") + Lista);
    try {
        QPDF destinazione;
        destinazione.emptyPDF();
        QPDFPageDocumentHelper pagineDestinazione(destinazione);
        QPDFAcroFormDocumentHelper moduloDestinazione(destinazione);
        // The sources stay open until the merged file is written: its pages are copied from them.
        std::vector<QByteArray> dati(lista->second.size());  // before the sources: it outlives them
        std::vector<std::shared_ptr<QPDF>> sorgenti;
        for (const TVoceLista &voce : lista->second) {
            std::shared_ptr<QPDF> sorgente;
            if (voce.documento) {
                sorgente = voce.documento->pdf;
            } else {
                sorgente = std::make_shared<QPDF>();
                sorgente->setSuppressWarnings(true);
                leggiPdf(*sorgente, dati[sorgenti.size()], voce.file);
            }
            sorgenti.push_back(sorgente);
            QPDFAcroFormDocumentHelper moduloSorgente(*sorgente);
            for (QPDFPageObjectHelper pagina : pagine(*sorgente)) {
                pagineDestinazione.addPage(pagina, false);
                if (moduloSorgente.hasAcroForm())
                    moduloDestinazione.fixCopiedAnnotations(destinazione.getAllPages().back(), pagina.getObjectHandle(),
                                                            moduloSorgente);
            }
        }
        QString errore;
        if (!scriviPdf(destinazione, NomeFile, errore))
            return fallito(errore);
    } catch (const std::exception &e) {
        return fallito(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

QString TMotorePdfQpdf::LibraryVersion() const
{
    return QStringLiteral("qpdf ") + QString::fromStdString(QPDF::QPDFVersion());
}
