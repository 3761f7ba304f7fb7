// The ".xlsx" reader: the package is opened in memory with libzip, its parts (workbook, its
// relationships, shared strings, styles, sheets) are read with Qt's XML stream reader. Part names
// come from the package's relationships, so a workbook written by any program is found.

#include "foundation/core/formati/cartellalavorointerna.h"

#include "foundation/core/file/letturaesterna.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "foundation/core/sistema/funzionizip.h"

#include <memory>

namespace {

using TZip = std::unique_ptr<zip_t, TChiudiZip>;

// The largest part unpacked for the workbook being read (set by LeggiCartellaXlsx).
thread_local qint64 limiteParte = DimensioneMassimaParteXlsx;

// One part of the package, unpacked; nullopt when it is missing. Raises nothing: a part that
// cannot be read whole, or whose XML passes the limits of outside XML, gives the reason.
std::optional<QByteArray> leggiParte(zip_t *zip, const QString &nome, QString &errore)
{
    const QByteArray nomeUtf8 = nome.toUtf8();
    zip_stat_t st;
    Zip().zip_stat_init(&st);
    // A missing part returns nullopt with errore untouched, while a part that is there but
    // unusable also sets errore: callers tell the two cases apart by that. Letter case is ignored,
    // as part names in these packages are not case-sensitive.
    if (Zip().zip_stat(zip, nomeUtf8.constData(), ZIP_FL_NOCASE, &st) != 0)
        return std::nullopt;
    // The declared size is checked before the buffer is allocated, so an entry that claims a huge
    // size costs no memory.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > quint64(limiteParte)) {
        errore = QStringLiteral("Parte del foglio di calcolo troppo grande: ") + nome;
        return std::nullopt;
    }
    zip_file_t *f = Zip().zip_fopen_index(zip, st.index, 0);
    if (!f) {
        errore = QStringLiteral("Parte del foglio di calcolo non leggibile: ") + nome;
        return std::nullopt;
    }
    QByteArray dati(qsizetype(st.size), Qt::Uninitialized);
    qint64 letti = 0;
    // zip_fread may return fewer bytes than asked, hence the loop; 0 (end of data) or a negative
    // value (error) stops it, and the shortfall in letti then marks the part as damaged. The
    // uninitialised tail of the buffer is therefore never returned.
    while (letti < dati.size()) {
        const zip_int64_t n = Zip().zip_fread(f, dati.data() + letti, zip_uint64_t(dati.size() - letti));
        if (n <= 0)
            break;
        letti += n;
    }
    // a damaged entry (bad checksum, truncated data) fails here or at close
    const bool chiuso = Zip().zip_fclose(f) == 0;
    const bool integra = letti == dati.size() && chiuso;
    if (!integra) {
        errore = QStringLiteral("Parte del foglio di calcolo danneggiata: ") + nome;
        return std::nullopt;
    }
    if (QString motivo; !VerificaXmlEsterno(dati, motivo)) {
        errore = QStringLiteral("Foglio di calcolo non valido (") + nome + QStringLiteral("): ") + motivo;
        return std::nullopt;
    }
    return dati;
}

// The folder of a part, with its "/" ("xl/" for "xl/workbook.xml").
QString cartellaParte(const QString &parte)
{
    const qsizetype barra = parte.lastIndexOf(u'/');
    return barra < 0 ? QString() : parte.left(barra + 1);
}

// A relationship's target as a part name: absolute ("/xl/...") or relative to the source's folder.
QString risolvi(const QString &cartella, const QString &destinazione)
{
    const QString percorso = destinazione.startsWith(u'/') ? destinazione.mid(1) : cartella + destinazione;
    QStringList parti;
    // "xl/" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; "xl/" with
    // "../docProps/app.xml" gives "docProps/app.xml". A ".." above the root is dropped, and so are
    // empty steps.
    for (const QString &p : percorso.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            if (!parti.isEmpty())
                parti.removeLast();
        } else if (p != QLatin1String(".")) {
            parti << p;
        }
    }
    return parti.join(u'/');
}

// True when the reader stopped on an error, its own or one given through raiseError. Without an
// error errore is left as it was, so a reason set by an earlier step survives.
bool erroreXml(const QXmlStreamReader &xml, const QString &parte, QString &errore)
{
    if (!xml.hasError())
        return false;
    errore = QStringLiteral("Foglio di calcolo danneggiato (") + parte + QStringLiteral("): ") + xml.errorString();
    return true;
}

// The "id" attribute of the relationships namespace, whatever its prefix (transitional or strict).
QString idRelazione(const QXmlStreamAttributes &attributi)
{
    // A sheet element also carries attributes of its own without a namespace; asking for a
    // namespace as well as the name keeps a plain "id" from being taken for the relationship.
    for (const QXmlStreamAttribute &a : attributi)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return {};
}

struct TRelazione {
    QString Tipo, Destinazione;
};

// The relationships of a part: id -> type and target (resolved).
QHash<QString, TRelazione> leggiRelazioni(zip_t *zip, const QString &parte, QString &errore)
{
    QHash<QString, TRelazione> relazioni;
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name, which stands for the
    // package itself, gives "_rels/.rels".
    const QString nome = cartellaParte(parte) + QStringLiteral("_rels/") + parte.mid(cartellaParte(parte).size()) +
                         QStringLiteral(".rels");
    const std::optional<QByteArray> dati = leggiParte(zip, nome, errore);
    if (!dati)
        return relazioni;
    QXmlStreamReader xml(*dati);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString destinazione = a.value(QLatin1String("Target")).toString();
            const bool esterna = a.value(QLatin1String("TargetMode")) == QLatin1String("External");
            // An external target is not a part of the package: it is kept with an empty
            // destination, which callers treat like a missing one, so nothing outside the package
            // is opened.
            relazioni.insert(a.value(QLatin1String("Id")).toString(),
                             {a.value(QLatin1String("Type")).toString(),
                              esterna ? QString() : risolvi(cartellaParte(parte), destinazione)});
        }
    }
    erroreXml(xml, nome, errore);
    return relazioni;
}

// Types are full URIs whose beginning differs between the transitional and strict variants of the
// format, so only the ending is compared. The hash has no fixed order: if several relationships
// match, which one is returned is not defined.
QString destinazionePerTipo(const QHash<QString, TRelazione> &relazioni, QLatin1String finale)
{
    for (const TRelazione &r : relazioni)
        if (r.Tipo.endsWith(finale))
            return r.Destinazione;
    return {};
}

// "_xHHHH_" stands for the character of that code in the texts of the format.
QString decodificaTesto(const QString &testo)
{
    if (!testo.contains(QLatin1String("_x")))
        return testo;
    static const QRegularExpression codice(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString r;
    qsizetype da = 0;
    // Copies the text between one match and the next, then the decoded character: "a_x000A_b"
    // becomes "a", a line feed and "b". Each code is a single UTF-16 unit, so a character beyond
    // the first 65536 takes two codes in a row.
    for (const QRegularExpressionMatch &m : codice.globalMatch(testo)) {
        r += QStringView(testo).mid(da, m.capturedStart() - da);
        r += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        da = m.capturedEnd();
    }
    r += QStringView(testo).mid(da);
    return r;
}

// The text of a rich or plain string element (si, is): its "t" elements, phonetic runs left out.
// The reader stands on the element's start and ends on its end.
QString testoStringa(QXmlStreamReader &xml)
{
    QString testo;
    // A plain string has its "t" directly inside; a rich one has it inside "r" runs, read by the
    // recursive call and joined in order. Skipping the other elements whole keeps the reader at
    // this level, which the end condition of the loop relies on.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("t"))
            testo += xml.readElementText();
        else if (xml.name() == QLatin1String("r"))
            testo += testoStringa(xml);
        else
            xml.skipCurrentElement();
    }
    return decodificaTesto(testo);
}

// Cells name a shared string by its position, from 0, so each "si" must add exactly one entry,
// even an empty one; leaving one out would shift the texts of all the cells that point after it.
QStringList leggiStringhe(const QByteArray &dati, const QString &parte, QString &errore)
{
    QStringList stringhe;
    QXmlStreamReader xml(dati);
    if (xml.readNextStartElement())
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("si"))
                stringhe << testoStringa(xml);
            else
                xml.skipCurrentElement();
        }
    erroreXml(xml, parte, errore);
    return stringhe;
}

// Whether a number format shows a date or a time: the built-in ones, or a format code with day,
// month, year, hour or second once its quoted texts, escaped characters and bracketed parts
// (colours, conditions) are left out; "[h]" and the like are elapsed times.
bool formatoData(int id, const QString &codice)
{
    // These identifiers count as dates whatever the format code says; for the others the code
    // alone decides, and an empty code means no date.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (codice.isEmpty())
        return false;
    bool virgolette = false;
    for (qsizetype i = 0; i < codice.size(); ++i) {
        const QChar c = codice[i];
        if (virgolette) {
            virgolette = c != u'"';
        } else if (c == u'"') {
            virgolette = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Each of these three characters takes the next one as a literal, a width or a filler,
            // so that one is skipped too: in "0\d" the d does not make a date.
            ++i;
        } else if (c == u'[') {
            // The elapsed-time forms must be recognised before the bracketed part is skipped:
            // "[h]:mm" is a time, while "[Red]0.00" is a plain number.
            const qsizetype fine = codice.indexOf(u']', i);
            const QString dentro = codice.mid(i + 1, fine - i - 1).toLower();
            if (dentro == QLatin1String("h") || dentro == QLatin1String("hh") || dentro == QLatin1String("m") ||
                dentro == QLatin1String("mm") || dentro == QLatin1String("s") || dentro == QLatin1String("ss"))
                return true;
            if (fine < 0)
                return false;
            // Jumps to the closing bracket; otherwise the "d" of "[Red]" would be read as a day.
            i = fine;
        } else if (QStringView(u"dDmMyYhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

// For each style index of the cells: whether it shows a date.
QList<bool> leggiStiliData(const QByteArray &dati, const QString &parte, QString &errore)
{
    QHash<int, QString> codici;
    QList<int> formati;
    QXmlStreamReader xml(dati);
    // Other lists in the styles part also hold "xf" elements, but a cell's style index counts only
    // those inside cellXfs; taking the others in would shift every index.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                codici.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                              xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                formati << xml.attributes().value(QLatin1String("numFmtId")).toInt();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    erroreXml(xml, parte, errore);
    // Resolved only after the whole part is read, so a format code counts wherever it stands. An
    // identifier without a code gets an empty one, and then only the built-in ranges can make it a
    // date.
    QList<bool> data;
    for (int id : std::as_const(formati))
        data << formatoData(id, codici.value(id));
    return data;
}

// "B7" -> row 7, column 2; false when it is not a reference.
bool leggiRiferimento(QStringView rif, int &riga, int &colonna)
{
    qsizetype i = 0;
    int c = 0;
    while (i < rif.size() && rif[i].isLetter() && rif[i].unicode() < 128) {
        // Column letters are digits in base 26 that run from 1 to 26: "B" is 2, "AA" is 1 * 26 + 1
        // = 27, "XFD" is 16384. The limit is tested at each letter, so a long run of letters
        // cannot overflow c.
        c = c * 26 + (rif[i].toUpper().unicode() - u'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    bool ok = false;
    const int r = rif.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > 1048576)
        return false;
    // Written only once the whole reference has proved valid; on failure the caller's variables
    // keep their values.
    riga = r;
    colonna = c;
    return true;
}

// What the cells of all the sheets need while being read. The two lists are references, so they
// must outlive the context; CelleRestanti goes down from one sheet to the next and is not reset.
struct TContestoFoglio {
    const QStringList &Stringhe;
    const QList<bool> &StiliData;
    bool Calendario1904 = false;
    qint64 CelleRestanti = 0;  // of the whole workbook
};

// Turns the raw value into a cell according to the "t" attribute; with no type, or one not listed
// here, the value is read as a number. Only that last path looks at the style, since a date is
// normally stored as a serial number and only its format tells it apart.
TCella cellaDaXml(const QString &tipo, const QString &valore, int stile, const TContestoFoglio &ctx)
{
    if (tipo == QLatin1String("s")) {
        bool ok = false;
        const int indice = valore.toInt(&ok);
        // The index comes from the file, so it is checked against the list; a bad one gives an
        // error cell instead of stopping the whole read.
        return ok && indice >= 0 && indice < ctx.Stringhe.size() ? CellaTesto(ctx.Stringhe[indice])
                                                                 : CellaErrore(QStringLiteral("#STRINGA"));
    }
    if (tipo == QLatin1String("str") || tipo == QLatin1String("inlineStr"))
        return CellaTesto(decodificaTesto(valore));
    if (tipo == QLatin1String("b"))
        return CellaLogico(valore.trimmed() == QLatin1String("1"));
    if (tipo == QLatin1String("e"))
        return CellaErrore(valore);
    if (tipo == QLatin1String("d"))
        return CellaData(QDateTime::fromString(valore, Qt::ISODate));
    if (valore.isEmpty())
        return {};
    bool ok = false;
    const double numero = QLocale::c().toDouble(valore.trimmed(), &ok);
    // A value that should be a number but does not read as one is kept as an error cell with its
    // raw text, so the content is not lost.
    if (!ok)
        return CellaErrore(valore);
    // With a date style 45292.5 becomes 01/01/2024 12:00:00 in the 1899 calendar; without one it
    // stays the number 45292.5. A style index outside the list counts as no date.
    if (stile >= 0 && stile < ctx.StiliData.size() && ctx.StiliData[stile])
        return CellaData(DataDaSeriale(numero, ctx.Calendario1904));
    return CellaNumero(numero);
}

// Walks the sheet once, keeping the current row and column because both may be left out in the
// file. Faults found here are given to the reader with raiseError, so they leave through the same
// erroreXml call as malformed XML.
void leggiFoglio(const QByteArray &dati, const QString &parte, TContestoFoglio &ctx, TFoglioLavoro &foglio, QString &errore)
{
    QXmlStreamReader xml(dati);
    int riga = 0, colonna = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView testo = xml.attributes().value(QLatin1String("r"));
            bool ok = false;
            const qint64 r = testo.toLongLong(&ok);
            if (!testo.isEmpty() && (!ok || r < 1 || r > RigheMassimeFoglio)) {
                xml.raiseError(QStringLiteral("numero di riga fuori dal foglio: ") + TestoEsternoPerMessaggio(testo));
                break;
            }
            // A row without a number follows the previous one, starting from 1. The column goes
            // back to 0 so that the first cell without a reference lands in column 1.
            riga = testo.isEmpty() ? riga + 1 : int(r);
            colonna = 0;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            int r = 0, c = 0;
            const QStringView rif = a.value(QLatin1String("r"));
            // The cell's own reference wins over the counters and moves them: three cells with no
            // reference, "D5" and no reference, in row 5, go to columns 1, 4 and 5.
            if (leggiRiferimento(rif, r, c)) {
                riga = r;
                colonna = c;
            } else if (rif.isEmpty()) {
                ++colonna;
            } else {
                xml.raiseError(QStringLiteral("riferimento di cella non valido: ") + TestoEsternoPerMessaggio(rif));
                break;
            }
            const QString tipo = a.value(QLatin1String("t")).toString();
            bool ok = false;
            const int stile = a.value(QLatin1String("s")).toInt(&ok);
            QString valore, formula;
            // The children come in any order and the loop ends on the end of "c", which lets the
            // outer loop go on with the next cell.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    valore = xml.readElementText();
                else if (xml.name() == QLatin1String("f"))
                    formula = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    valore = testoStringa(xml);
                else
                    xml.skipCurrentElement();
            }
            TCella cella = cellaDaXml(tipo, valore, ok ? stile : -1, ctx);
            // A formula stored without a computed value would otherwise count as an empty cell; as
            // an empty text it is counted and keeps its formula.
            if (cella.Tipo == TTipoCella::Vuota && !formula.isEmpty())
                cella.Tipo = TTipoCella::Testo;
            cella.Formula = formula;
            if (cella.Tipo != TTipoCella::Vuota && --ctx.CelleRestanti < 0) {
                xml.raiseError(QStringLiteral("troppe celle per la dimensione del file"));
                break;
            }
            if (!TCostruttoreFoglio::Imposta(foglio, riga, colonna, std::move(cella))) {
                xml.raiseError(QStringLiteral("cella fuori dal foglio (riga ") + QString::number(riga) + QStringLiteral(", colonna ") +
                               QString::number(colonna) + QLatin1Char(')'));
                break;
            }
        }
    }
    erroreXml(xml, parte, errore);
}

} // namespace

// Reads in order of dependence: package relationships, workbook part, its relationships, strings
// and styles, then the sheets, whose cells point into those two lists. Errore must be empty on
// entry, because its being filled is what marks a failed step. On failure the sheets already added
// stay in Cartella, for the caller to clear.
bool LeggiCartellaXlsx(const QByteArray &Dati, TCartellaLavoro &Cartella, QString &Errore)
{
    // A workbook of 100 KB gets the minimum of 64 MB per part, one of 2 MB gets 128 MB, and from 4
    // MB up the maximum of 256 MB applies.
    limiteParte = std::clamp(FattoreParteXlsx * Dati.size(), DimensioneMinimaParteXlsx, DimensioneMassimaParteXlsx);
    zip_error_t ze;
    Zip().zip_error_init(&ze);
    // The 0 tells libzip not to free the buffer, which it reads in place: Dati must stay alive and
    // unchanged as long as the archive is open.
    zip_source_t *sorgente = Zip().zip_source_buffer_create(Dati.constData(), zip_uint64_t(Dati.size()), 0, &ze);
    TZip zip(sorgente ? Zip().zip_open_from_source(sorgente, ZIP_RDONLY, &ze) : nullptr);
    if (!zip) {
        // An archive that opens takes over the source; when opening fails the source still belongs
        // to this function and must be freed here.
        if (sorgente)
            Zip().zip_source_free(sorgente);
        Errore = QStringLiteral("Foglio di calcolo danneggiato (archivio non leggibile): ") +
                 QString::fromUtf8(Zip().zip_error_strerror(&ze));
        Zip().zip_error_fini(&ze);
        return false;
    }
    Zip().zip_error_fini(&ze);

    const QHash<QString, TRelazione> pacchetto = leggiRelazioni(zip.get(), QString(), Errore);
    QString parteCartella = destinazionePerTipo(pacchetto, QLatin1String("/officeDocument"));
    // Without a usable relationship the customary name is tried before giving up.
    if (parteCartella.isEmpty())
        parteCartella = QStringLiteral("xl/workbook.xml");
    const std::optional<QByteArray> cartella = leggiParte(zip.get(), parteCartella, Errore);
    if (!cartella) {
        // An empty Errore here means the part is simply missing; otherwise the more precise reason
        // is already there.
        if (Errore.isEmpty())
            Errore = QStringLiteral("Foglio di calcolo senza cartella di lavoro");
        return false;
    }
    const QHash<QString, TRelazione> relazioni = leggiRelazioni(zip.get(), parteCartella, Errore);

    QStringList stringhe;
    const QString parteStringhe = destinazionePerTipo(relazioni, QLatin1String("/sharedStrings"));
    if (!parteStringhe.isEmpty())
        if (const std::optional<QByteArray> d = leggiParte(zip.get(), parteStringhe, Errore))
            stringhe = leggiStringhe(*d, parteStringhe, Errore);
    QList<bool> stiliData;
    const QString parteStili = destinazionePerTipo(relazioni, QLatin1String("/styles"));
    if (!parteStili.isEmpty())
        if (const std::optional<QByteArray> d = leggiParte(zip.get(), parteStili, Errore))
            stiliData = leggiStiliData(*d, parteStili, Errore);
    // Missing strings or styles are accepted, leaving the lists empty; damaged ones, or damaged
    // relationships read earlier, stop here before any sheet is created.
    if (!Errore.isEmpty())
        return false;

    TContestoFoglio ctx{stringhe, stiliData, false, CelleMassimeCartellaLavoro(Dati.size())};
    // Sheets are listed first and read afterwards, so the calendar is known before any date is
    // converted. The order of this list gives the sheets their index.
    QList<std::pair<QString, QString>> fogli;  // name, part
    QXmlStreamReader xml(*cartella);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView v = xml.attributes().value(QLatin1String("date1904"));
            ctx.Calendario1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            const QString id = idRelazione(xml.attributes());
            fogli << std::pair{xml.attributes().value(QLatin1String("name")).toString(), relazioni.value(id).Destinazione};
        }
    }
    if (erroreXml(xml, parteCartella, Errore))
        return false;
    for (const auto &[nome, parte] : std::as_const(fogli)) {
        TFoglioLavoro &foglio = TCostruttoreFoglio::NuovoFoglio(Cartella, nome);
        // a chart sheet or a sheet without its part stays empty
        if (parte.isEmpty())
            continue;
        const std::optional<QByteArray> d = leggiParte(zip.get(), parte, Errore);
        if (d)
            leggiFoglio(*d, parte, ctx, foglio, Errore);
        if (!Errore.isEmpty())
            return false;
    }
    return true;
}
