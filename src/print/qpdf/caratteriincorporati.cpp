/*
 * Replaces the Helvetica and Courier fonts that a PDF only names with embedded Liberation fonts,
 * cut down to the WinAnsi characters. IncorporaCaratteri finds the matching font dictionaries and
 * rewrites them in place, while the character codes in the pages stay as they are. The cut fonts
 * come from prepara through CarattereIncorporato, which keeps them for the life of the process
 * behind a mutex; the PDF objects made from them are shared within one document. A font file that
 * is missing or cannot be used raises std::runtime_error, which reaches the caller.
 */
#include "print/qpdf/caratteriincorporati.h"

#include <QCryptographicHash>
#include <QFile>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <qpdf/QPDF.hh>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// Where Debian's fonts-liberation (and its successor fonts-liberation2) put the fonts.
const char *const CartelleCaratteri[] = {"/usr/share/fonts/truetype/liberation/", "/usr/share/fonts/truetype/liberation2/"};

// The descriptor says the standard font's own ascent, descent and capital height (Adobe's
// metrics), which the pages are laid out with: readers place and select text as before.
struct TSostituto {
    // The PDF name without its slash. The three heights below are in thousandths of the font size,
    // the unit of a PDF font descriptor.
    const char *NomeBase;
    const char *File;
    bool Monospaziato, Grassetto;
    int Ascendente, Discendente, AltezzaMaiuscole;
};
// A name that is not in this table, such as Helvetica-Oblique, gets no substitute, and the
// document's font stays as it is.
const TSostituto Sostituti[] = {
    {"Helvetica", "LiberationSans-Regular.ttf", false, false, 718, -207, 718},
    {"Helvetica-Bold", "LiberationSans-Bold.ttf", false, true, 718, -207, 718},
    {"Courier", "LiberationMono-Regular.ttf", true, false, 629, -157, 562},
    {"Courier-Bold", "LiberationMono-Bold.ttf", true, true, 629, -157, 562},
};

// The character of a WinAnsi code (0 for the five codes the encoding leaves undefined).
char32_t carattereWinAnsi(int Codice)
{
    static const char32_t da80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Only 0x80 to 0x9F need the table: 0x80 gives U+20AC, while 0xE9 is its own character,
    // U+00E9. 0x7F gives 0 like the undefined codes.
    if (Codice >= 0x80 && Codice < 0xA0)
        return da80[Codice - 0x80];
    return Codice == 0x7F ? 0 : char32_t(Codice);
}

// The release function is part of the type, so the pointers below need no deleter argument and
// give their HarfBuzz object back on every way out of prepara, exceptions included.
template <typename T, void (*Libera)(T *)>
struct TLibera {
    void operator()(T *p) const { Libera(p); }
};
using TBlob = std::unique_ptr<hb_blob_t, TLibera<hb_blob_t, hb_blob_destroy>>;
using TFaccia = std::unique_ptr<hb_face_t, TLibera<hb_face_t, hb_face_destroy>>;
using TFont = std::unique_ptr<hb_font_t, TLibera<hb_font_t, hb_font_destroy>>;
using TIngresso = std::unique_ptr<hb_subset_input_t, TLibera<hb_subset_input_t, hb_subset_input_destroy>>;

int16_t intero16(const char *Dati)
{
    // Font files store the high byte first. The bytes go through uint8_t so that a negative char
    // cannot spread its sign into the other half: FF 38 gives -200.
    return int16_t((uint8_t(Dati[0]) << 8) | uint8_t(Dati[1]));
}

// The tag of a cut font's name ("ABCDEF+"): six capitals from its bytes, the same for the same font.
QByteArray etichetta(const TCarattereIncorporato &C)
{
    // Reads C.Dati, so the cut font must already be stored there.
    const QByteArray impronta = QCryptographicHash::hash(C.Dati, QCryptographicHash::Sha1);
    QByteArray t;
    for (int i = 0; i < 6; ++i)
        t += char('A' + uint8_t(impronta[i]) % 26);
    return t + '+';
}

std::unique_ptr<TCarattereIncorporato> prepara(const TSostituto &S)
{
    QByteArray percorso;
    // The first folder that holds the file wins.
    for (const char *cartella : CartelleCaratteri)
        if (QFile::exists(QString::fromLatin1(cartella) + QLatin1String(S.File))) {
            percorso = QByteArray(cartella) + S.File;
            break;
        }
    if (percorso.isEmpty())
        throw std::runtime_error(std::string("Carattere non installato: ") + S.File + " (pacchetto fonts-liberation), in " +
                                 CartelleCaratteri[0]);
    TBlob blob(hb_blob_create_from_file_or_fail(percorso.constData()));
    if (!blob)
        throw std::runtime_error("Carattere non leggibile: " + percorso.toStdString());
    TFaccia faccia(hb_face_create(blob.get(), 0));
    const unsigned int unita = hb_face_get_upem(faccia.get());
    if (unita == 0 || hb_face_get_glyph_count(faccia.get()) == 0)
        throw std::runtime_error("Carattere non valido: " + percorso.toStdString());
    TFont font(hb_font_create(faccia.get()));
    // With the scale equal to the units per em, HarfBuzz returns widths in the font's own units,
    // and millesimi brings them to thousandths: at 2048 units, 1139 becomes 556.
    hb_font_set_scale(font.get(), int(unita), int(unita));
    const auto millesimi = [unita](hb_position_t v) { return int(std::lround(double(v) * 1000.0 / unita)); };

    auto c = std::make_unique<TCarattereIncorporato>();
    c->Monospaziato = S.Monospaziato;
    c->Grassetto = S.Grassetto;
    char nome[128] = {};
    unsigned int lunghezza = sizeof nome;
    hb_ot_name_get_utf8(faccia.get(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &lunghezza, nome);
    c->NomePostScript = QByteArray(nome).trimmed();
    // An empty name or one with a space gives way to the file's name without its extension, such
    // as "LiberationSans-Regular".
    if (c->NomePostScript.isEmpty() || c->NomePostScript.contains(' '))
        c->NomePostScript = QByteArray(S.File).replace(".ttf", "");

    TIngresso ingresso(hb_subset_input_create_or_fail());
    if (!ingresso)
        throw std::runtime_error("Memoria insufficiente per il carattere " + percorso.toStdString());
    hb_set_t *caratteri = hb_subset_input_unicode_set(ingresso.get());
    hb_codepoint_t spazio = 0;
    hb_font_get_nominal_glyph(font.get(), 0x20, &spazio);
    // Fills one width per code from 32 to 255, 224 in all, at index code minus 32;
    // IncorporaCaratteri declares this same range as FirstChar and LastChar.
    for (int codice = 32; codice <= 255; ++codice) {
        const char32_t u = carattereWinAnsi(codice);
        hb_codepoint_t glifo = 0;
        if (u && hb_font_get_nominal_glyph(font.get(), u, &glifo)) {
            hb_set_add(caratteri, u);
            c->Larghezze[size_t(codice - 32)] = millesimi(hb_font_get_glyph_h_advance(font.get(), glifo));
        } else {
            // An undefined code, or a character the font lacks, takes the width of the space, so
            // the array has no gaps.
            c->Larghezze[size_t(codice - 32)] = millesimi(hb_font_get_glyph_h_advance(font.get(), spazio));
        }
    }
    TFaccia ridotta(hb_subset_or_fail(faccia.get(), ingresso.get()));
    if (!ridotta)
        throw std::runtime_error("Impossibile ridurre il carattere " + percorso.toStdString());
    TBlob datiRidotti(hb_face_reference_blob(ridotta.get()));
    unsigned int dimensione = 0;
    const char *dati = hb_blob_get_data(datiRidotti.get(), &dimensione);
    if (!dati || dimensione == 0)
        throw std::runtime_error("Impossibile ridurre il carattere " + percorso.toStdString());
    // Copied, because dati points into memory that datiRidotti releases at the end of the
    // function.
    c->Dati = QByteArray(dati, qsizetype(dimensione));
    c->NomeIncorporato = etichetta(*c) + c->NomePostScript;

    c->Ascendente = S.Ascendente;
    c->Discendente = S.Discendente;
    c->AltezzaMaiuscole = S.AltezzaMaiuscole;
    // The bounding box of every glyph, from the font's header (xMin, yMin, xMax, yMax at byte 36).
    TBlob testata(hb_face_reference_table(faccia.get(), HB_TAG('h', 'e', 'a', 'd')));
    unsigned int lunghezzaTestata = 0;
    const char *t = hb_blob_get_data(testata.get(), &lunghezzaTestata);
    // Four values of two bytes from byte 36 end at byte 44, hence the minimum length.
    if (t && lunghezzaTestata >= 44)
        for (int i = 0; i < 4; ++i)
            c->Riquadro[size_t(i)] = int(std::lround(intero16(t + 36 + 2 * i) * 1000.0 / unita));
    return c;
}

QPDFObjectHandle nome(const QByteArray &Nome)
{
    return QPDFObjectHandle::newName("/" + Nome.toStdString());
}

QPDFObjectHandle intero(int Valore)
{
    return QPDFObjectHandle::newInteger(Valore);
}

// The objects a free font needs in one document: its widths and its descriptor with the file.
struct TOggettiCarattere {
    QPDFObjectHandle Larghezze, Descrittore;
    QByteArray Nome;
};

TOggettiCarattere oggetti(QPDF &Pdf, const TCarattereIncorporato &C)
{
    TOggettiCarattere o;
    o.Nome = C.NomeIncorporato;
    QPDFObjectHandle larghezze = QPDFObjectHandle::newArray();
    for (const int l : C.Larghezze)
        larghezze.appendItem(intero(l));
    // Made indirect, like the descriptor, so that several font dictionaries can refer to one copy
    // instead of each holding its own.
    o.Larghezze = Pdf.makeIndirectObject(larghezze);

    QPDFObjectHandle file = Pdf.newStream(C.Dati.toStdString());
    // The length of the font before any compression of the stream, which PDF requires for an
    // embedded TrueType file.
    file.getDict().replaceKey("/Length1", intero(int(C.Dati.size())));
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/Type", nome("FontDescriptor"));
    d.replaceKey("/FontName", nome(o.Nome));
    // nonsymbolic (32), fixed pitch (1) for the monospaced ones
    d.replaceKey("/Flags", intero(32 | (C.Monospaziato ? 1 : 0)));
    QPDFObjectHandle riquadro = QPDFObjectHandle::newArray();
    for (const int v : C.Riquadro)
        riquadro.appendItem(intero(v));
    d.replaceKey("/FontBBox", riquadro);
    d.replaceKey("/ItalicAngle", intero(0));
    d.replaceKey("/Ascent", intero(C.Ascendente));
    d.replaceKey("/Descent", intero(C.Discendente));
    d.replaceKey("/CapHeight", intero(C.AltezzaMaiuscole));
    // A fixed figure chosen by weight, not measured from the font.
    d.replaceKey("/StemV", intero(C.Grassetto ? 120 : 80));
    d.replaceKey("/FontFile2", file);
    o.Descrittore = Pdf.makeIndirectObject(d);
    return o;
}

} // namespace

const TCarattereIncorporato *CarattereIncorporato(const QByteArray &NomeBase)
{
    static std::mutex guardia;
    static std::map<QByteArray, std::unique_ptr<TCarattereIncorporato>> fatti;
    for (const TSostituto &s : Sostituti) {
        if (NomeBase != s.NomeBase)
            continue;
        // Held while the font is being cut too, so two threads asking at once do not both do the
        // work or change the map together.
        const std::lock_guard<std::mutex> blocco(guardia);
        // Creates an empty entry at first use. If prepara throws, the entry stays empty and the
        // next call tries again.
        std::unique_ptr<TCarattereIncorporato> &c = fatti[NomeBase];
        if (!c)
            c = prepara(s);
        // The map never drops an entry, so callers may keep the pointer while the process runs,
        // but must not free it.
        return c.get();
    }
    return nullptr;
}

void IncorporaCaratteri(QPDF &Pdf)
{
    std::map<QByteArray, TOggettiCarattere> nelDocumento;
    // The handle is a copy, but it refers to the document's own object, so replaceKey below
    // changes the PDF. The list is taken before the loop, so the objects added on the way are not
    // visited.
    for (QPDFObjectHandle font : Pdf.getAllObjects()) {
        // Only plain Type1 fonts in WinAnsi encoding without a descriptor qualify. A converted
        // font is TrueType and has a descriptor, so a second run over the same document passes
        // over it.
        if (!font.isDictionary() || !font.getKey("/Type").isNameAndEquals("/Font") ||
            !font.getKey("/Subtype").isNameAndEquals("/Type1") || font.hasKey("/FontDescriptor") ||
            !font.getKey("/Encoding").isNameAndEquals("/WinAnsiEncoding") || !font.getKey("/BaseFont").isName())
            continue;
        // getName keeps the slash, so "/Helvetica-Bold" must lose its first character to match the
        // table.
        const QByteArray base = QByteArray::fromStdString(font.getKey("/BaseFont").getName()).mid(1);
        const TCarattereIncorporato *c = CarattereIncorporato(base);
        if (!c)
            continue;  // a font of another document, left as it is
        auto trovato = nelDocumento.find(base);
        // The widths, descriptor and font file are added once per base name; a second Helvetica
        // dictionary refers to the same objects.
        if (trovato == nelDocumento.end())
            trovato = nelDocumento.emplace(base, oggetti(Pdf, *c)).first;
        const TOggettiCarattere &o = trovato->second;
        font.replaceKey("/Subtype", nome("TrueType"));
        font.replaceKey("/BaseFont", nome(o.Nome));
        font.replaceKey("/FirstChar", intero(32));
        font.replaceKey("/LastChar", intero(255));
        font.replaceKey("/Widths", o.Larghezze);
        font.replaceKey("/FontDescriptor", o.Descrittore);
    }
}
