/*
 * Turns the reference files (CSV, spreadsheets, JSON) into tables of column names and text rows.
 * The CSV and spreadsheet readers find their columns by header name, test each code against a
 * pattern, keep the first row of a code and fail when no row is left. The spreadsheet readers
 * produce wide rows, which the public functions either cut down or merge with the project's own
 * JSON entries. Functions that read JSON through vociJson() recognise its failure by a non-empty
 * Errore, so their callers must pass Errore empty. Rows are to be used only after a true result.
 */
#include "foundation/core/riferimento/letturariferimento.h"

#include "foundation/core/formati/cartellalavoro.h"
#include "foundation/core/riferimento/comunicf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/formati/testocsv.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// LeggiFileRegolare() reports failure by an EEccezione, which is turned here into false and a
// message, so the readers above it need no try block. The ansi flag must match the file, or
// accented letters come out wrong.
bool leggiFileRiferimento(const QString &file, bool ansi, QString &testo, QString &errore)
{
    try {
        const QByteArray dati = LeggiFileRegolare(file, DimensioneMassimaFileTesto);
        testo = ansi ? DaTestoAnsi(dati) : QString::fromUtf8(dati);
        return true;
    } catch (const EEccezione &e) {
        errore = QStringLiteral("Impossibile leggere il file: ") + file + QStringLiteral(" (") + e.Messaggio() + u')';
        return false;
    }
}

// The result is false by design, so that a reader can set the message and fail in one return
// statement.
bool formatoErrato(const QString &file, QString &errore)
{
    errore = QStringLiteral("Formato non riconosciuto: ") + file;
    return false;
}

// Only the full six-digit level passes: "62.01.00" is accepted, while the heading levels "62" and
// "62.01" are refused.
bool codiceAteco(const QString &codice)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{2}$"));
    return forma.match(codice).hasMatch();
}

// Activity codes of a CSV: the column of the code and of the title by name; the first title of
// each code of eight characters.
bool leggiAteco(const QString &file, bool ansi, QChar separatore, const QString &colCodice, const QString &colTitolo,
                TDatiTabellaRiferimento &dati, QString &errore)
{
    dati = {{QStringLiteral("key1"), QStringLiteral("descr")}, {}};
    QString testo;
    if (!leggiFileRiferimento(file, ansi, testo, errore))
        return false;
    TLettoreCsv csv(testo, separatore);
    QStringList campi;
    csv.Prossimo(campi);
    // Header names must match exactly, case included. A wrong separator leaves the header unsplit,
    // so the names are not found and the file is refused.
    const qsizetype iCodice = campi.indexOf(colCodice), iTitolo = campi.indexOf(colTitolo);
    if (iCodice < 0 || iTitolo < 0)
        return formatoErrato(file, errore);
    QSet<QString> visti;
    while (csv.Prossimo(campi)) {
        // A row must reach the farther of the two columns: with indexes 2 and 5 it needs at least
        // six fields, otherwise the reads below would run past its end.
        if (campi.size() <= std::max(iCodice, iTitolo))
            continue;
        const QString codice = campi[iCodice].trimmed();
        if (!codiceAteco(codice) || visti.contains(codice))
            continue;
        visti.insert(codice);
        dati.Righe << QStringList{codice, campi[iTitolo].simplified()};
    }
    if (dati.Righe.isEmpty())
        return formatoErrato(file, errore);
    return true;
}

// The first sheet's header row: the column (from 1) of each name, matched at the start of the
// header's text without regard to case; 0 for a name not found.
QList<int> colonneIntestazione(const TFoglioLavoro &foglio, int riga, const QStringList &nomi)
{
    // Sheet columns count from 1, which leaves 0 free to mean "not found"; callers refuse the
    // sheet when a 0 remains.
    QList<int> colonne(nomi.size(), 0);
    for (int c = 1; c <= foglio.NumeroColonne(); ++c) {
        const QString testo = foglio.Testo(riga, c);
        // The leftmost match is kept for each name. Matching the start lets "MODALIT" stand for a
        // header with any accented ending, while "TIPO TRIBUTO" is not taken for "TRIBUTO" because
        // it does not begin with it.
        for (int i = 0; i < nomi.size(); ++i)
            if (colonne[i] == 0 && testo.startsWith(nomi[i], Qt::CaseInsensitive))
                colonne[i] = c;
    }
    return colonne;
}

// The row holding the header names, searched in the first rows.
int rigaIntestazione(const TFoglioLavoro &foglio, const QString &primo)
{
    // The whole cell must equal the name, so a title that merely contains it is passed over. Only
    // the first 20 rows are tried, and 0 means no header.
    for (int r = 1; r <= std::min(foglio.NumeroRighe(), 20); ++r)
        for (int c = 1; c <= foglio.NumeroColonne(); ++c)
            if (foglio.Testo(r, c).compare(primo, Qt::CaseInsensitive) == 0)
                return r;
    return 0;
}

bool apriFoglio(const QString &file, TCartellaLavoro &cartella, QString &errore)
{
    if (!cartella.Apri(file, errore))
        return false;
    // The readers go straight to Foglio(1), so a workbook without sheets has to be stopped here.
    if (cartella.NumeroFogli() < 1)
        return formatoErrato(file, errore);
    return true;
}

bool modalitaUtilizzo(const QString &testo)
{
    // Only the first letter counts, so longer text beginning with one of the three passes and
    // empty text does not. A caller that needs exactly one letter must check the length itself.
    const QString m = testo.left(1).toUpper();
    return m == QLatin1String("D") || m == QLatin1String("E") || m == QLatin1String("R");
}

// The F24 section of the Agency's "tipo tributo".
QString sezioneF24(const QString &tipo)
{
    const QString t = tipo.simplified().toLower();
    if (t.startsWith(QLatin1String("erario")))
        return QStringLiteral("1");
    if (t.startsWith(QLatin1String("inps")))
        return QStringLiteral("2");
    if (t.startsWith(QLatin1String("region")))
        return QStringLiteral("3");
    if (t.startsWith(QLatin1String("enti locali")) || t.startsWith(QLatin1String("imu")))
        return QStringLiteral("4");
    if (t.startsWith(QLatin1String("inail")))
        return QStringLiteral("5");
    if (t.startsWith(QLatin1String("altri enti")))
        return QStringLiteral("6");
    // An unknown type gives an empty section; the tax code's row is kept all the same.
    return {};
}

QJsonArray vociJson(const QString &file, const QString &chiave, QString &errore)
{
    QString testo;
    if (!leggiFileRiferimento(file, false, testo, errore))
        return {};
    // Invalid JSON, a missing key and a value that is not an array all end as an empty array,
    // hence the single test that follows.
    const QJsonArray voci = QJsonDocument::fromJson(testo.toUtf8()).object().value(chiave).toArray();
    if (voci.isEmpty())
        formatoErrato(file, errore);
    return voci;
}

QHash<QString, QString> nomiJson(const QString &file, const QString &chiave, const QString &campoCodice, QString &errore)
{
    QHash<QString, QString> nomi;
    // After a read failure the loop has nothing to visit and the map returned is empty, with
    // errore set. If a code occurs twice the last name wins.
    for (const QJsonValue &v : vociJson(file, chiave, errore))
        nomi.insert(v.toObject().value(campoCodice).toString(), v.toObject().value(QStringLiteral("denominazione")).toString());
    return nomi;
}

} // namespace

bool LeggiAteco2025(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    // This set is ANSI text with semicolons; the 2007 one is UTF-8 with commas and keeps its codes
    // under "section".
    return leggiAteco(File, true, u';', QStringLiteral("CODICE"), QStringLiteral("IT_TITOLO"), Dati, Errore);
}

bool LeggiAteco2007(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    return leggiAteco(File, false, u',', QStringLiteral("section"), QStringLiteral("title"), Dati, Errore);
}

namespace {

// "SI" in a column of the Agency's tables: the archive's "X".
QString segnoSi(const QString &testo)
{
    // Anything other than "SI", blank included, becomes an empty field.
    return testo.simplified().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 ? QStringLiteral("X") : QString();
}

// The Agency's table of tax codes: key1, descrizion, sezione, format_rat, cod_atto, cod_uffici,
// cod_ente (none), mod_utiliz.
bool leggiTributiAgenzia(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    // The column names stay empty here: the public functions that use these rows set their own.
    Dati = {{}, {}};
    TCartellaLavoro cartella;
    if (!apriFoglio(File, cartella, Errore))
        return false;
    const TFoglioLavoro &foglio = cartella.Foglio(1);
    const int intestazione = rigaIntestazione(foglio, QStringLiteral("TRIBUTO"));
    const QList<int> col = colonneIntestazione(
        foglio, intestazione,
        {QStringLiteral("TRIBUTO"), QStringLiteral("MODALIT"), QStringLiteral("TIPO TRIBUTO"), QStringLiteral("DESCRIZIONE"),
         QStringLiteral("RIFERIMENTO TRIBUTO"), QStringLiteral("CODICE ATTO"), QStringLiteral("CODICE UFFICIO")});
    // One missing column refuses the whole file, so a changed layout cannot load fields from the
    // wrong place.
    if (intestazione == 0 || col.contains(0))
        return formatoErrato(File, Errore);
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{4}$"));
    QSet<QString> visti;
    for (int r = intestazione + 1; r <= foglio.NumeroRighe(); ++r) {
        // A numeric cell reading "100" becomes "0100" below; unpadded, it would fail the
        // four-character pattern and the row would be lost. Padding never shortens, so a
        // five-digit number is still refused.
        QString codice = foglio.Testo(r, col[0]).toUpper();
        // a code written as a number loses its leading zeros; so does a format of zeros
        if (foglio.Cella(r, col[0]).Tipo == TTipoCella::Numero)
            codice = codice.rightJustified(4, u'0');
        const QString modalita = foglio.Testo(r, col[1]).left(1).toUpper();
        if (!forma.match(codice).hasMatch() || !modalitaUtilizzo(modalita) || visti.contains(codice))
            continue;
        // The same padding turns a numeric 0 into "0000".
        QString formato = foglio.Testo(r, col[4]).toUpper();
        if (foglio.Cella(r, col[4]).Tipo == TTipoCella::Numero)
            formato = formato.rightJustified(4, u'0');
        // The code is marked only once its row has passed the tests, so a row refused for its
        // modalita does not block a later good row with the same code.
        visti.insert(codice);
        // The field order is a contract: LeggiCodiciTributoF24() takes the first three fields, and
        // LeggiTributiArchivioF24() copies the row whole under its eight column names.
        Dati.Righe << QStringList{codice,
                                  RiparaTestoAgenzia(foglio.Testo(r, col[3])).simplified(),
                                  sezioneF24(foglio.Testo(r, col[2])),
                                  formato,
                                  segnoSi(foglio.Testo(r, col[5])),
                                  segnoSi(foglio.Testo(r, col[6])),
                                  QString(),
                                  modalita};
    }
    if (Dati.Righe.isEmpty())
        return formatoErrato(File, Errore);
    return true;
}

// The Agency's INPS codes: key1, descr, mod_utiliz.
bool leggiCausaliInps(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    Dati = {{QStringLiteral("key1"), QStringLiteral("descr"), QStringLiteral("mod_utiliz")}, {}};
    TCartellaLavoro cartella;
    if (!apriFoglio(File, cartella, Errore))
        return false;
    const TFoglioLavoro &foglio = cartella.Foglio(1);
    const int intestazione = rigaIntestazione(foglio, QStringLiteral("Causale"));
    const QList<int> col = colonneIntestazione(foglio, intestazione,
                                               {QStringLiteral("Causale"), QStringLiteral("Tipo Soggetto"), QStringLiteral("Modalit")});
    if (intestazione == 0 || col.contains(0))
        return formatoErrato(File, Errore);
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{2,4}$"));
    QSet<QString> visti;
    for (int r = intestazione + 1; r <= foglio.NumeroRighe(); ++r) {
        const QString modalita = foglio.Testo(r, col[2]).left(1).toUpper();
        if (!modalitaUtilizzo(modalita))
            continue;
        // The repair must precede simplified(), which would turn a no-break space inside a damaged
        // sequence into a plain space and make it undecodable.
        const QString descrizione = RiparaTestoAgenzia(foglio.Testo(r, col[1])).simplified();
        // "AF-CF", "VAL - PIE - LOM ...": one row per code; a text that is no code ("Errata") is left out
        for (const QString &parte : foglio.Testo(r, col[0]).split(u'-')) {
            const QString codice = parte.trimmed().toUpper();
            // The comparison with the upper-case form refuses ordinary words: "Nota" would become
            // "NOTA" and fit the pattern, but differs from it as written. "AF-CF" gives two rows
            // with the same description and modalita.
            if (forma.match(codice).hasMatch() && parte.trimmed() == codice && !visti.contains(codice)) {
                visti.insert(codice);
                Dati.Righe << QStringList{codice, descrizione, modalita};
            }
        }
    }
    if (Dati.Righe.isEmpty())
        return formatoErrato(File, Errore);
    return true;
}

} // namespace

bool LeggiCodiciTributoF24(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    // Reading into a local table leaves the caller's Dati untouched when the file fails.
    TDatiTabellaRiferimento tutti;
    if (!leggiTributiAgenzia(File, tutti, Errore))
        return false;
    Dati = {{QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("sezione")}, {}};
    for (const QStringList &r : std::as_const(tutti.Righe))
        Dati.Righe << r.mid(0, 3);
    return true;
}

bool LeggiCausaliInps(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    TDatiTabellaRiferimento conModalita;
    if (!leggiCausaliInps(File, conModalita, Errore))
        return false;
    Dati = {{QStringLiteral("key1"), QStringLiteral("descr")}, {}};
    // The third field, the modalita, is needed only by LeggiTributiArchivioF24() and is cut off
    // here.
    for (const QStringList &r : std::as_const(conModalita.Righe))
        Dati.Righe << r.mid(0, 2);
    return true;
}

bool LeggiTributiArchivioF24(const QString &FileTributi, const QString &FileCausaliInps, const QString &FileProgetto,
                             TDatiTabellaRiferimento &Dati, QString &Errore)
{
    Dati = {{QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("sezione"), QStringLiteral("format_rat"),
             QStringLiteral("cod_atto"), QStringLiteral("cod_uffici"), QStringLiteral("cod_ente"), QStringLiteral("mod_utiliz")},
            {}};
    TDatiTabellaRiferimento tributi, causali;
    if (!leggiTributiAgenzia(FileTributi, tributi, Errore) || !leggiCausaliInps(FileCausaliInps, causali, Errore))
        return false;
    const QJsonArray propri = vociJson(FileProgetto, QStringLiteral("tributi"), Errore);
    // An Errore already filled on entry would also stop here, even with all three files readable.
    if (!Errore.isEmpty())
        return false;
    QSet<QString> visti;
    // The first row of a code stays and later ones are silently dropped, so the order of the loops
    // below sets the priority: tax codes, then INPS codes, then the project's entries.
    const auto aggiungi = [&](const QStringList &riga) {
        if (visti.contains(riga[0]))
            return;
        visti.insert(riga[0]);
        Dati.Righe << riga;
    };
    // the published tables first: a code they hold is theirs
    for (const QStringList &r : std::as_const(tributi.Righe))
        aggiungi(r);
    // INPS codes go in section 2, whose period is written from/to: no instalment format
    for (const QStringList &r : std::as_const(causali.Righe))
        aggiungi({r[0], r[1], QStringLiteral("2"), QString(), QString(), QString(), QString(), r[2]});
    // The project's entries may have codes of two to six characters and a section up to 7, wider
    // than what the published tables yield: four characters, or two to four for INPS, and sections
    // 1 to 6.
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{2,6}$"));
    static const QRegularExpression sezione(QStringLiteral("^[1-7]$"));
    for (const QJsonValue &v : propri) {
        const QJsonObject o = v.toObject();
        // toString() gives an empty string for a JSON number, so "sezione" written as 2 instead of
        // "2" is refused below as if it were absent.
        const auto testo = [&o](const char *nome) { return o.value(QLatin1String(nome)).toString().trimmed(); };
        const QString codice = testo("codice").toUpper();
        const QString utilizzo = testo("utilizzo").toUpper();
        // The length test is needed because modalitaUtilizzo() reads just the first letter and
        // would accept "DE". One bad entry rejects the whole load, and the message names its code.
        // The test comes before aggiungi(), so it applies even to entries a published code would
        // displace; "formato" and "ente" may be empty.
        if (!forma.match(codice).hasMatch() || !sezione.match(testo("sezione")).hasMatch() || utilizzo.size() != 1 ||
            !modalitaUtilizzo(utilizzo) || testo("descrizione").isEmpty())
            return formatoErrato(FileProgetto + QStringLiteral(" (codice \"") + codice + QStringLiteral("\")"), Errore);
        aggiungi({codice, testo("descrizione"), testo("sezione"), testo("formato"), QString(), QString(), testo("ente"), utilizzo});
    }
    return true;
}

bool LeggiRegioni(const QString &Cartella, const QString &Variazioni, const QString &FileNomi, TDatiTabellaRiferimento &Dati,
                  QString &Errore)
{
    Dati = {{QStringLiteral("key1"), QStringLiteral("regione")}, {}};
    QMap<QString, QString> province;
    if (!LeggiProvinceInVigore(Cartella, Variazioni, province, Errore))
        return false;
    const QHash<QString, QString> nomi = nomiJson(FileNomi, QStringLiteral("regioni"), QStringLiteral("codice"), Errore);
    if (!Errore.isEmpty())
        return false;
    // The map goes from province to region code, so a region appears once for each of its
    // provinces; sorting and removing duplicates leaves one row per region, ordered by code.
    QStringList codici = province.values();
    codici.sort();
    codici.removeDuplicates();
    // A region absent from the names file keeps its row with an empty name.
    for (const QString &c : std::as_const(codici))
        Dati.Righe << QStringList{c, nomi.value(c)};
    return !Dati.Righe.isEmpty() || formatoErrato(Cartella, Errore);
}

bool LeggiProvince(const QString &Cartella, const QString &Variazioni, const QString &FileNomi, TDatiTabellaRiferimento &Dati,
                   QString &Errore)
{
    Dati = {{QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("regione")}, {}};
    QMap<QString, QString> province;
    if (!LeggiProvinceInVigore(Cartella, Variazioni, province, Errore))
        return false;
    const QHash<QString, QString> nomi = nomiJson(FileNomi, QStringLiteral("province"), QStringLiteral("sigla"), Errore);
    if (!Errore.isEmpty())
        return false;
    // QMap iterates in key order, so the rows come out sorted by province; one without a name in
    // the file gets an empty description.
    for (auto it = province.cbegin(); it != province.cend(); ++it)
        Dati.Righe << QStringList{it.key(), nomi.value(it.key()), it.value()};
    return !Dati.Righe.isEmpty() || formatoErrato(Cartella, Errore);
}

bool LeggiNaturaGiuridica(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    Dati = {{QStringLiteral("key1"), QStringLiteral("descr")}, {}};
    static const QRegularExpression forma(QStringLiteral("^\\d{2}$"));
    QSet<QString> visti;
    // A failed read gives an empty array: the loop is skipped and the Errore it left makes the
    // final return false.
    for (const QJsonValue &v : vociJson(File, QStringLiteral("codici"), Errore)) {
        const QString codice = v.toObject().value(QStringLiteral("codice")).toString();
        const QString descrizione = v.toObject().value(QStringLiteral("denominazione")).toString().trimmed();
        // a code twice or without its description is a damaged file, never half a table
        if (!forma.match(codice).hasMatch() || descrizione.isEmpty() || visti.contains(codice))
            return formatoErrato(File, Errore);
        visti.insert(codice);
        Dati.Righe << QStringList{codice, descrizione};
    }
    return Errore.isEmpty() && !Dati.Righe.isEmpty();
}

// Restores characters damaged by a double conversion, then flattens typographic marks. For "à",
// the UTF-8 bytes C3 A0 had become U+FFC3 U+FFA0, whose own bytes EF BF 83 EF BE A0 were read as
// six separate characters; the loop walks this back. A sequence that does not decode to one
// character is copied as it stands.
QString RiparaTestoAgenzia(const QString &Testo)
{
    QString r;
    r.reserve(Testo.size());
    for (qsizetype i = 0; i < Testo.size(); ++i) {
        // "ï¿X ï¾Y": the Windows-1252 reading of U+FFxx U+FFyy, themselves the bytes xx yy of one
        // character in UTF-8
        if (Testo[i] == QChar(0xEF) && i + 5 < Testo.size() && Testo[i + 1] == QChar(0xBF) && Testo[i + 3] == QChar(0xEF) &&
            Testo[i + 4] == QChar(0xBE)) {
            const QString codici = QString::fromUtf8(TestoAnsi(Testo.mid(i, 6)));
            // Both bytes of a two-byte UTF-8 character have the high bit set, so each code must be
            // at least 0xFF80; subtracting 0xFF00 then gives the byte, as U+FFC3 gives C3.
            if (codici.size() == 2 && codici[0].unicode() >= 0xFF80 && codici[1].unicode() >= 0xFF80) {
                QByteArray byte;
                byte.append(char(codici[0].unicode() - 0xFF00)).append(char(codici[1].unicode() - 0xFF00));
                QString c = QString::fromUtf8(byte);
                // A result from U+0080 to U+009F is a control character that really stood for an
                // ANSI byte: C2 92 decodes to U+0092, and byte 92 read as ANSI is the right single
                // quote, made plain at the end.
                if (c.size() == 1 && c[0].unicode() >= 0x80 && c[0].unicode() < 0xA0)
                    c = DaTestoAnsi(QByteArray(1, char(c[0].unicode())));
                if (c.size() == 1) {
                    r += c;
                    // Five here and one from the loop's own increment pass over the six characters
                    // consumed.
                    i += 5;
                    continue;
                }
            }
        }
        r += Testo[i];
    }
    // typographic quotes and dashes as the plain ones of the other descriptions
    static const QHash<QChar, QChar> semplici = {{QChar(0x2019), u'\''}, {QChar(0x2018), u'\''}, {QChar(0x201C), u'"'},
                                                  {QChar(0x201D), u'"'}, {QChar(0x2013), u'-'}, {QChar(0x2014), u'-'}};
    // This runs after the repair so that quotes and dashes recovered above are replaced too; a
    // character not in the table is its own default and stays.
    for (QChar &c : r)
        c = semplici.value(c, c);
    return r;
}
