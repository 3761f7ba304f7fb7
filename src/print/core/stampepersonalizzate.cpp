/*
 * Turns ticked sections and fields into a grid for the chosen declarants and writes it as a
 * worksheet, CSV or HTML. CaricaQuadri and CaricaDichiaranti supply the choices; CostruisciGriglia
 * then takes rows from the reader it is given, turns each value into a cell through Cella and
 * FormattaStringa, and pads the result to a rectangle. The exporters work on the grid alone: all
 * of them use a cell's text, while only the worksheet looks at its typed number or date. Database
 * failures come back as false or an empty optional, export failures as false with a message in
 * Errore.
 */
#include "print/core/stampepersonalizzate.h"
#include "foundation/core/file/scritturafile.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/queryaperta.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/definizione/conversione.h"
#include "masks/core/definizione/tipiinput.h"
#include "database/core/filestore/filestore.h"
#include "sections/core/moduli/telematicoquadri.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "foundation/core/sistema/funzionixlsx.h"

#include <algorithm>

void FormattaStringa(int TipoInput, const QString &Valore, QString &Testo, int &Allineamento)
{
    // Numbers, percentages and dates keep this right alignment; the tick kind and the default case
    // replace it.
    Allineamento = alDestra;
    switch (TipoInput) {
    case 2: case 3: case 4: case 5: case 9: case 10: case 15: case 24: case 25: case 26:
        Testo = ScritturaDaStringa(TipoInput, Valore, 0, 0).Testo;
        return;
    case 6: {
        // The sign is removed before the conversion and put back only on a non-empty result, so a
        // value that converts to nothing does not show a lone "%".
        Testo = ScritturaDaStringa(TipoInput, QString(Valore).remove(QLatin1Char('%')), 0, 0).Testo;
        if (!Testo.isEmpty())
            Testo += QLatin1Char('%');
        return;
    }
    case 7: case 11: case 50: {
        // a text that is no date is shown as stored
        const QString data = ScritturaDaStringa(TipoInput, Valore, 0, 0).Testo;
        Testo = data.isEmpty() ? Valore : data;
        return;
    }
    case 12:
        // Only "X", with blanks around it allowed, counts as ticked; an empty text or a lower-case
        // "x" reads "No".
        Testo = Valore.trimmed() == QLatin1String("X") ? QStringLiteral("Sì") : QStringLiteral("No");
        Allineamento = alCentro;
        return;
    default:
        Testo = Valore;
        Allineamento = alSinistra;
    }
}

QString TestoSenzaFormula(const QString &Testo)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?[0-9][0-9.,]*%?$"));
    // The empty test must come first because front() needs a character. "-12,50" and "+3%" match
    // the number pattern and pass unchanged; "-1+2" does not match it and becomes "'-1+2".
    if (Testo.isEmpty() || !QStringLiteral("=+-@\t\r").contains(Testo.front()) || numero.match(Testo).hasMatch())
        return Testo;
    return QLatin1Char('\'') + Testo;
}

bool CheckedQuadroExists(const TQuadro &Quadro)
{
    return std::any_of(Quadro.ListaCampi.begin(), Quadro.ListaCampi.end(), [](const TCampo &c) { return c.Checked; });
}

// A section without fields gets its own flag set, yet CheckedQuadroExists still answers false for
// it, and the grid goes by that answer.
void SpuntaQuadro(TQuadro &Quadro, bool Checked)
{
    Quadro.Checked = Checked;
    for (TCampo &c : Quadro.ListaCampi)
        c.Checked = Checked;
}

void SpuntaCampo(TQuadro &Quadro, int Campo, bool Checked)
{
    // An index outside the list changes nothing, not even the section's flag.
    if (Campo < 0 || Campo >= Quadro.ListaCampi.size())
        return;
    Quadro.ListaCampi[Campo].Checked = Checked;
    // Worked out again from the whole list, so unticking the last ticked field also unticks the
    // section, while unticking one of several does not.
    Quadro.Checked = CheckedQuadroExists(Quadro);
}

namespace {
// A value of the table as the stored text: numbers with the decimal comma, dates day/month/year.
QString TestoDaValore(const QVariant &Valore)
{
    if (Valore.isNull())
        return {};
    if (IsVarianteNumerica(Valore))
        return TDecimale::DaVariant(Valore).Testo();
    if (Valore.typeId() == QMetaType::QDate)
        return Valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (Valore.typeId() == QMetaType::QDateTime) {
        const QDateTime t = Valore.toDateTime();
        // A time of midnight is taken as no time: 5 March 2024 at 00:00 gives "05/03/2024", at
        // 14:30 it gives "05/03/2024 14:30:00".
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    return Valore.toString();
}

// The same kinds that FormattaStringa converts as dates. The two lists must stay equal, or a date
// would be shown as one but reach the worksheet as plain text.
bool IsTipoData(int TipoInput)
{
    return TipoInput == 7 || TipoInput == 11 || TipoInput == 50;
}

// The shown text comes first, then the alignment, then the typed value a worksheet can calculate
// with. Where no typed value can be made, Numero and Data stay invalid and the exporter falls back
// on the text.
TCellaGriglia Cella(const TCampo &Campo, const QVariant &Valore)
{
    TCellaGriglia c;
    const QString stored = TestoDaValore(Valore);
    FormattaStringa(Campo.TipoInput, stored, c.Testo, c.Allineamento);
    // a whole number left aligned still reads as a number
    static const QRegularExpression intero(QStringLiteral("^[+-]?\\d+$"));
    // This step changes the alignment alone: "00123" moves to the right and keeps its zeros.
    if (c.Allineamento == alSinistra && intero.match(c.Testo).hasMatch())
        c.Allineamento = alDestra;
    // Parsed from the shown text, so this pattern must follow the way dates are displayed. A text
    // kept as stored because it is no date gives an invalid QDate here.
    if ((IsTipoData(Campo.TipoInput) || Valore.typeId() == QMetaType::QDate) && !c.Testo.isEmpty())
        c.Data = QDate::fromString(c.Testo, QStringLiteral("dd/MM/yyyy"));
    if (IsTipoImporto(Campo.TipoInput) && !c.Testo.isEmpty()) {
        // Converted again from the stored text rather than from c.Testo, so the number does not
        // depend on how the amount is displayed. The "%" goes first, as in FormattaStringa.
        const TTestoCampo t = ScritturaDaStringa(Campo.TipoInput, QString(stored).remove(QLatin1Char('%')), 0, 0);
        if (t.Valore)
            c.Numero = VarianteDaDecimale(*t.Valore);
    }
    return c;
}

// Grows the row up to the column with empty cells, so columns can be set in any order and skipped
// ones stay blank: column 3 of an empty row makes four cells.
void Imposta(TRigaGriglia &Riga, int Colonna, const TCellaGriglia &Cella)
{
    while (Riga.size() <= Colonna)
        Riga << TCellaGriglia{};
    Riga[Colonna] = Cella;
}
} // namespace

bool CostruisciGriglia(TGrigliaStampa &Griglia, const QStringList &Dichiaranti, const QList<TQuadro> &Quadri,
                       bool Orizzontale, const TLettoreRigheQuadro &Lettore, const TAvanzamentoGriglia &Avanzamento)
{
    Griglia = {};
    // Settled over all ticked sections before any row is made, because "Elemento" shifts the field
    // columns and they must start at the same place for every section.
    const bool conElementi = std::any_of(Quadri.begin(), Quadri.end(),
                                         [](const TQuadro &q) { return q.Elementi && CheckedQuadroExists(q); });
    Griglia.Intestazioni = {QStringLiteral("Dichiarante"), QStringLiteral("Quadro")};
    if (conElementi)
        Griglia.Intestazioni << QStringLiteral("Elemento");
    // 3 when the "Elemento" column is present, otherwise 2.
    const int primo = int(Griglia.Intestazioni.size());  // first field column
    if (!Orizzontale)
        Griglia.Intestazioni << QStringLiteral("Campo") << QStringLiteral("Valore");
    // The widest row so far. The vertical layout has its full width from the start; the horizontal
    // one grows with the section that has the most ticked fields.
    int colonne = int(Griglia.Intestazioni.size());

    for (int i = 0; i < Dichiaranti.size(); ++i) {
        const QString &key1 = Dichiaranti[i];
        // Asked before the declarant's first row, so a stop never cuts a declarant in half. It
        // also skips the padding at the end, so the rows of a stopped grid can differ in length.
        if (Avanzamento && !Avanzamento(i + 1, int(Dichiaranti.size()), key1))
            return false;
        TRigaGriglia testa;
        Imposta(testa, 0, {key1, alSinistra, true, {}});
        Griglia.Righe << testa;
        // Remembered as an index, which stays right while rows are appended; it tells below
        // whether the last row is still the declarant's own.
        const qsizetype rigaTesta = Griglia.Righe.size() - 1;
        for (const TQuadro &q : Quadri) {
            if (!CheckedQuadroExists(q))
                continue;
            // An empty optional means an unreadable table and leaves a notice in the grid; an
            // empty list means no records and adds no row at all, not even the section's title.
            const std::optional<QList<QVariantMap>> righe = Lettore(q.IdRes, key1);
            if (!righe) {
                // on the declarant's row while it is free, else on a row of its own, never on
                // another section's values; the section named beside it
                if (Griglia.Righe.size() - 1 != rigaTesta || Griglia.Righe.last().size() > 1)
                    Griglia.Righe << TRigaGriglia{};
                // Writing here makes the row longer than one cell, which marks it as taken: of two
                // unreadable sections in a row, the first sits beside the declarant and the second
                // gets a new row.
                Imposta(Griglia.Righe.last(), 1, {QStringLiteral("Quadro non trovato"), alSinistra, false, {}});
                Imposta(Griglia.Righe.last(), primo, {q.DescrQuadro, alSinistra, false, {}});
                // The title sits in the first field column, which the horizontal headings do not
                // cover yet when no section has given any values.
                colonne = std::max(colonne, primo + 1);
                continue;
            }
            // Pointers into the section's own list, valid because Quadri is not changed during the
            // build. Their order fixes the order of columns or rows.
            QList<const TCampo *> campi;
            for (const TCampo &c : q.ListaCampi)
                if (c.Checked)
                    campi << &c;
            for (int n = 0; n < righe->size(); ++n) {
                const QVariantMap &riga = righe->at(n);
                const TCellaGriglia elemento{QStringLiteral("Elemento %1").arg(n + 1), alSinistra, false, {}};
                if (Orizzontale) {
                    // The captions are written once per section and declarant, above the first
                    // record; later records add only a row of values.
                    if (n == 0) {
                        TRigaGriglia intestazione;
                        Imposta(intestazione, 1, {q.DescrQuadro, alSinistra, true, {}});
                        for (int k = 0; k < campi.size(); ++k)
                            Imposta(intestazione, primo + k, {campi[k]->DescrCampo, alSinistra, true, {}});
                        Griglia.Righe << intestazione;
                        // Five ticked fields starting at column 3 need eight columns.
                        colonne = std::max(colonne, primo + int(campi.size()));
                    }
                    TRigaGriglia valori;
                    if (q.Elementi)
                        Imposta(valori, 2, elemento);
                    // A field the record lacks leaves its cell blank instead of moving the next
                    // ones to the left. The lookup is case-sensitive, so the reader's keys must be
                    // spelt as NomeCampo.
                    for (int k = 0; k < campi.size(); ++k)
                        if (riga.contains(campi[k]->NomeCampo))
                            Imposta(valori, primo + k, Cella(*campi[k], riga.value(campi[k]->NomeCampo)));
                    Griglia.Righe << valori;
                } else {
                    // Each record gets a title row of its own followed by one row per ticked
                    // field: two records with three fields make eight rows.
                    TRigaGriglia sezione;
                    Imposta(sezione, 1, {q.DescrQuadro, alSinistra, true, {}});
                    if (q.Elementi)
                        Imposta(sezione, 2, elemento);
                    Griglia.Righe << sezione;
                    for (const TCampo *c : campi) {
                        TRigaGriglia campo;
                        Imposta(campo, primo, {c->DescrCampo, alSinistra, false, {}});
                        if (riga.contains(c->NomeCampo))
                            Imposta(campo, primo + 1, Cella(*c, riga.value(c->NomeCampo)));
                        Griglia.Righe << campo;
                    }
                }
            }
        }
    }
    // The extra horizontal columns get empty headings, because Colonne() counts headings and the
    // worksheet takes its header cells and widths from it. The rows are then filled to the same
    // width, so every CSV line has as many fields.
    for (int c = int(Griglia.Intestazioni.size()); c < colonne; ++c)
        Griglia.Intestazioni << QString();
    for (TRigaGriglia &r : Griglia.Righe)
        while (r.size() < colonne)
            r << TCellaGriglia{};
    return true;
}

namespace {
// Widths in characters: "Dichiarante", "Quadro", then "Campo" (vertical) and the others.
double LarghezzaColonna(const TGrigliaStampa &Griglia, int Colonna)
{
    if (Colonna == 0)
        return 19;
    // Found by its heading because its position varies: column 2 without "Elemento", column 3 with
    // it. The horizontal layout has no such heading.
    if (Griglia.Intestazioni.value(Colonna) == QLatin1String("Campo"))
        return 39;
    return 14;
}

// The number format of an amount as the grid shows it: two decimals or none, "%" kept.
const char *FormatoNumero(const QString &Testo)
{
    // The quotes make "%" a literal character. A bare one would have the spreadsheet multiply by
    // 100 and show 22 as 2200%.
    if (Testo.endsWith(QLatin1Char('%')))
        return "#,##0.00\"%\"";
    // The shown text decides: "1.234,50" has a decimal comma and gets two decimals, "1.234" gets
    // none.
    return Testo.contains(QLatin1Char(',')) ? "#,##0.00" : "#,##0";
}
} // namespace

bool EsportaGrigliaXlsx(const TGrigliaStampa &Griglia, const QString &NomeFile, QString &Errore,
                        const TAvanzamentoEsportazione &Avanzamento)
{
    Errore.clear();
    try {
        // Called once inside the try so that a missing library ends as a message in Errore; the
        // later calls stand outside it and rely on this one having succeeded.
        Xlsx();
    } catch (const ELibreriaMancante &e) {
        Errore = e.Messaggio();
        return false;
    }
    // the library writes the workbook by its name: in a folder of this run alone
    QTemporaryDir lavoro;
    if (!lavoro.isValid()) {
        Errore = QStringLiteral("Cartella temporanea non disponibile: ") + lavoro.errorString();
        return false;
    }
    // The workbook takes shape here and reaches NomeFile only after it has closed without error,
    // so a stop or a failure before that leaves an existing file untouched. The folder is deleted
    // with its content when lavoro goes out of scope.
    const QString provvisorio = lavoro.filePath(QStringLiteral("stampa.xlsx"));
    const QByteArray nome = QFile::encodeName(provvisorio);
    lxw_workbook *libro = Xlsx().workbook_new(nome.constData());
    if (!libro) {
        Errore = QStringLiteral("Impossibile creare il file: ") + NomeFile;
        return false;
    }
    lxw_worksheet *foglio = Xlsx().workbook_add_worksheet(libro, "Sheet 1");
    Xlsx().worksheet_set_footer(foglio, "&CPage &P of &N");
    // one format per look: bold, alignment, fill of the row, number format
    QHash<QString, lxw_format *> formati;
    // Returns the format for a look, creating it at first use, so a large grid needs a handful of
    // formats and not one per cell. An alignment of -1, a fill of 0 or a null number format leaves
    // that property unset. The formats belong to the workbook, which frees them on closing.
    auto formato = [&](bool grassetto, int allineamento, int fondo, const char *numero) {
        const QString chiave = QStringLiteral("%1|%2|%3|%4").arg(grassetto).arg(allineamento).arg(fondo).arg(QLatin1String(numero ? numero : ""));
        lxw_format *&f = formati[chiave];
        if (!f) {
            f = Xlsx().workbook_add_format(libro);
            if (grassetto)
                Xlsx().format_set_bold(f);
            if (allineamento >= 0)
                Xlsx().format_set_align(f, allineamento == alDestra ? LXW_ALIGN_RIGHT
                                    : allineamento == alCentro ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
            if (fondo)
                Xlsx().format_set_bg_color(f, fondo);
            if (numero)
                Xlsx().format_set_num_format(f, numero);
        }
        return f;
    };
    static const lxw_color_t fondi[2] = {0xEAF1FB, 0xF7F7F7};

    for (int c = 0; c < Griglia.Colonne(); ++c) {
        Xlsx().worksheet_write_string(foglio, 0, lxw_col_t(c), Griglia.Intestazioni[c].toUtf8().constData(),
                               formato(true, -1, 0, nullptr));
        Xlsx().worksheet_set_column(foglio, lxw_col_t(c), lxw_col_t(c), LarghezzaColonna(Griglia, c), nullptr);
    }
    const int totale = int(Griglia.Righe.size());
    bool fermata = false;
    for (int r = 0; r < totale; ++r) {
        // Row 0 passes the test too, so the callback runs before anything but the headings is
        // written, then with 51, 101 and so on. The loop is left with break, not return, because
        // the workbook must still be closed.
        if (Avanzamento && r % 50 == 0 && !Avanzamento(r + 1, totale)) {
            fermata = true;
            break;
        }
        const TRigaGriglia &riga = Griglia.Righe[r];
        // Sheet row 0 holds the headings, so the grid's row 0 goes to sheet row 1.
        const auto x = lxw_row_t(r + 1);
        for (int c = 0; c < riga.size(); ++c) {
            const TCellaGriglia &cella = riga[c];
            // the first two columns keep the sheet's alignment
            const int allineamento = c >= 2 ? cella.Allineamento : -1;
            const lxw_color_t fondo = fondi[r % 2];
            const auto y = lxw_col_t(c);
            // The typed values are tried before the text, since an amount or date cell has a text
            // as well and would otherwise be written as a string.
            if (cella.Numero.isValid()) {
                // A worksheet number is a double, so the exact decimal is converted only at this
                // last step.
                Xlsx().worksheet_write_number(foglio, x, y, TDecimale::DaVariant(cella.Numero).ToDouble(),
                                       formato(cella.Grassetto, allineamento, int(fondo), FormatoNumero(cella.Testo)));
            } else if (cella.Data.isValid()) {
                lxw_datetime data{cella.Data.year(), cella.Data.month(), cella.Data.day(), 0, 0, 0};
                Xlsx().worksheet_write_datetime(foglio, x, y, &data,
                                         formato(cella.Grassetto, allineamento, int(fondo), "dd/mm/yyyy"));
            } else if (!cella.Testo.isEmpty()) {
                Xlsx().worksheet_write_string(foglio, x, y, cella.Testo.toUtf8().constData(),
                                       formato(cella.Grassetto, allineamento, int(fondo), nullptr));
            } else {
                // Blank cells are written too, so that the row's shading runs unbroken across the
                // sheet.
                Xlsx().worksheet_write_blank(foglio, x, y, formato(false, -1, int(fondo), nullptr));
            }
        }
    }
    // Needed after a stop as well, because closing is what frees the workbook. The stop is then
    // tested before the result, so it is reported as an interruption whatever closing returned.
    const lxw_error esito = Xlsx().workbook_close(libro);
    if (fermata) {
        Errore = QStringLiteral("Esportazione interrotta");
        return false;
    }
    if (esito != LXW_NO_ERROR) {
        Errore = QStringLiteral("Impossibile scrivere il file: ") + NomeFile + QStringLiteral(" (") +
                 QString::fromUtf8(Xlsx().lxw_strerror(esito)) + QLatin1Char(')');
        return false;
    }
    try {
        ScriviFileDaCopia(provvisorio, NomeFile);
    } catch (const EErroreScrittura &e) {
        Errore = e.Messaggio() + QStringLiteral("\r\nDettaglio tecnico: ") + e.DettaglioTecnico();
        return false;
    }
    return true;
}

namespace {
bool Scrivi(const QString &NomeFile, const QByteArray &Dati, QString &Errore)
{
    return ScriviFileIntero(NomeFile, Dati, Errore);
}

QString CampoCsv(const QString &Testo)
{
    // The apostrophe goes in before the quoting, so that it ends up inside the quotes: =A1;"x"
    // becomes "'=A1;""x""".
    const QString t = TestoSenzaFormula(Testo);
    if (!t.contains(QLatin1Char(';')) && !t.contains(QLatin1Char('"')) && !t.contains(QLatin1Char('\n'))
        && !t.contains(QLatin1Char('\r')))
        return t;
    return QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
} // namespace

bool EsportaGrigliaCsv(const TGrigliaStampa &Griglia, const QString &NomeFile, QString &Errore)
{
    QString testo;
    auto riga = [&](const QStringList &campi) {
        QStringList c;
        for (const QString &t : campi)
            c << CampoCsv(t);
        testo += c.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    riga(Griglia.Intestazioni);
    for (const TRigaGriglia &r : Griglia.Righe) {
        QStringList campi;
        // Only the text is exported, so amounts and dates appear as displayed and the bold and
        // alignment are lost.
        for (const TCellaGriglia &c : r)
            campi << c.Testo;
        riga(campi);
    }
    // The three bytes are the UTF-8 byte order mark, by which spreadsheets recognise the encoding
    // and read accented letters correctly.
    return Scrivi(NomeFile, "\xEF\xBB\xBF" + testo.toUtf8(), Errore);
}

bool EsportaGrigliaHtml(const TGrigliaStampa &Griglia, const QString &Titolo, const QString &NomeFile, QString &Errore)
{
    // Indexed by the alignment, so the order must follow alSinistra, alDestra, alCentro.
    static const char *allinea[] = {"left", "right", "center"};
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + Titolo.toHtmlEscaped() +
                QStringLiteral("</title></head><body>\n<table border=\"1\" cellspacing=\"0\">\n<tr>");
    for (const QString &t : Griglia.Intestazioni)
        h += QStringLiteral("<th>") + t.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\n");
    for (const TRigaGriglia &r : Griglia.Righe) {
        h += QStringLiteral("<tr>");
        for (const TCellaGriglia &c : r) {
            // The text is escaped before the tags go round it; the other way round, the tags
            // themselves would be escaped.
            const QString testo = c.Grassetto ? QStringLiteral("<b>") + c.Testo.toHtmlEscaped() + QStringLiteral("</b>")
                                              : c.Testo.toHtmlEscaped();
            // Clamped so that an alignment outside 0 to 2 cannot read past the array.
            h += QStringLiteral("<td align=\"%1\">").arg(QLatin1String(allinea[std::clamp(c.Allineamento, 0, 2)])) +
                 testo + QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return Scrivi(NomeFile, h.toUtf8(), Errore);
}

QString DescrizioneComeLaStampa(const QString &Descrizione, const QString &Codice)
{
    static const QRegularExpression codice(QStringLiteral("^([A-Z]{2})(\\d{3})(\\d{3})$"));
    // The part to replace: an optional "Rigo", section letters, line and optional column. The
    // closing lookahead wants a space, a colon or the end after it but does not consume it, so the
    // separator stays in the text appended below.
    static const QRegularExpression rimando(QStringLiteral("^(Rigo\\s+)?([A-Z]{2})(\\d+)(\\s+col\\.\\s*\\d+)?(?=\\s|:|$)"));
    const QRegularExpressionMatch c = codice.match(Codice);
    const QRegularExpressionMatch r = rimando.match(Descrizione);
    const int rigo = c.hasMatch() ? c.captured(2).toInt() : 0;
    // a line the print numbers (not the header's line 0, not the rows a map numbers when written)
    if (!c.hasMatch() || !r.hasMatch() || rigo == 0 || r.captured(2) != c.captured(1))
        return Descrizione;
    const int colonna = c.captured(3).toInt();
    QString numero = r.captured(1) + c.captured(1) + QString::number(rigo);
    // The column is named when the description already named one or when it is not the first: with
    // code RF001001 "RF2 Causa" becomes "RF1 Causa", with RF001003 it becomes "RF1 col. 3 Causa".
    if (!r.captured(4).isEmpty() || colonna != 1)
        numero += QStringLiteral(" col. ") + QString::number(colonna);
    return numero + Descrizione.mid(r.capturedEnd(0));
}

namespace {

// Position of a column in its table (from 1) -> its code in the supply file, from the section's
// field map; nothing for a section without one or whose map numbers its rows when written.
QHash<int, QString> codiciDelQuadro(int IdRes)
{
    QHash<int, QString> codici;
    const TTelematicoQuadro *t = TelematicoDelQuadro(IdRes);
    if (!t || !t->Mappa || t->PrimoRigo > 0 || !EsisteFileTabella(QLatin1String(t->Mappa)))
        return codici;
    for (const QString &riga : GetTestoFileTabella(QLatin1String(t->Mappa)).split(u'\n')) {
        const QStringList campi = riga.split(u'|');
        bool ok = false;
        // value(1) gives an empty string for a line without a second part, toInt then fails, and
        // the line is skipped. If a position occurs twice, the later line wins.
        const int posizione = campi.value(1).trimmed().toInt(&ok);
        if (campi.size() >= 3 && ok)
            codici.insert(posizione, campi[0].trimmed());
    }
    return codici;
}

} // namespace

QList<TQuadro> CaricaQuadri()
{
    QList<TQuadro> quadri;
    for (int id = 3; id <= 99; ++id) {
        TResInfo *res = EsisteResInfo(id) ? GetResInfo(id, 0) : nullptr;
        if (!res)
            continue;
        TQuadro q;
        q.IdRes = id;
        q.DescrQuadro = ReadStringRes(id, QStringLiteral("globale"), QStringLiteral("Titolo")).trimmed();
        if (q.DescrQuadro.isEmpty())
            q.DescrQuadro = QStringLiteral("Titolo non assegnato");
        q.Elementi = IsTabellaElementi(id);
        const QHash<int, QString> codici = codiciDelQuadro(id);
        // The index is also the column's position in codici, so it starts from 1 and passes over
        // section 0. A position without a code gives an empty one, which leaves the description
        // unchanged.
        for (int i = 1; i < res->SectionCount(); ++i) {
            TCampo c;
            c.NomeCampo = res->GetSection(i);
            c.DescrCampo = ReadStringRes(id, c.NomeCampo, QStringLiteral("Descrizione")).trimmed();
            if (c.DescrCampo.isEmpty())
                c.DescrCampo = c.NomeCampo;
            // the field numbered as the printed return numbers it
            c.DescrCampo = DescrizioneComeLaStampa(c.DescrCampo, codici.value(i));
            c.TipoInput = ReadIntegerRes(id, c.NomeCampo, QStringLiteral("TipoInput"));
            q.ListaCampi << c;
        }
        quadri << q;
    }
    return quadri;
}

std::optional<QList<QVariantMap>> LeggiRigheQuadro(int IdRes, const QString &Key1)
{
    const QString tabella = GetNomeTabellaRes(IdRes, 0);
    if (tabella.isEmpty())
        return std::nullopt;
    QString sql = QStringLiteral("select * from ") + tabella + QStringLiteral(" where key1 = ?");
    // CostruisciGriglia numbers "Elemento n" by the order of the rows received, so this order
    // decides the numbers shown.
    if (IsTabellaElementi(IdRes))
        sql += QStringLiteral(" order by key2");
    try {
        TQueryAperta q(EseguiQueryValori(sql, {Key1}, false, QString(), false));
        if (!q)
            return std::nullopt;
        QStringList nomi;
        // Lower-cased once for all rows, so the map keys do not depend on the case in which the
        // database returns the column names.
        for (const QString &n : q->NomiCampi())
            nomi << n.toLower();
        QList<QVariantMap> righe;
        for (q->First(); !q->Eof(); q->Next()) {
            QVariantMap riga;
            for (int i = 0; i < nomi.size(); ++i)
                riga.insert(nomi[i], q->Valore(i));
            righe << riga;
        }
        return righe;
    } catch (...) {
        // Any exception, even halfway through the rows, drops what was read: the caller gets the
        // whole table or nothing.
        return std::nullopt;
    }
}

bool CaricaDichiaranti(TElencoDichiaranti &Elenco)
{
    Elenco = {};
    const int id = PrgConf.SelDich.IdRes;
    const QString tabella = GetNomeTabellaRes(id, 0);
    const std::optional<QStringList> esistenti = tabella.isEmpty() ? std::nullopt : GetListaNomeCampi(tabella);
    if (!esistenti)
        return false;
    // only columns the table has reach the text of the query; "key1" comes first
    QStringList colonne{QStringLiteral("key1")};
    // The names come from the configuration and are joined into the SQL text, where they cannot be
    // bound as parameters. Blanks, case and repeats are evened out: "Key1, Nome,nome" gives key1
    // and nome if the table has both.
    for (const QString &c : PrgConf.SelDich.View.ListaNomeCampi.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString nome = c.trimmed().toLower();
        if (!colonne.contains(nome) && esistenti->contains(nome, Qt::CaseInsensitive))
            colonne << nome;
    }
    try {
        TQueryAperta q(EseguiQuery(QStringLiteral("select ") + colonne.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                                       tabella + QStringLiteral(" order by key1"),
                                   false, QString(), false));
        if (!q)
            return false;
        TElencoDichiaranti e;
        e.Colonne = colonne;
        for (const QString &c : colonne) {
            const QString d = ReadStringRes(id, c, QStringLiteral("Descrizione")).trimmed();
            e.Didascalie << (d.isEmpty() ? c : d);
        }
        for (q->First(); !q->Eof(); q->Next()) {
            QVariantList riga;
            // Read in the order of the select, so position i of a row matches Colonne[i] and
            // Didascalie[i].
            for (int i = 0; i < colonne.size(); ++i)
                riga << q->Valore(i);
            e.Righe << riga;
        }
        // Assigned only after the last row, so a failure on the way leaves the list empty and not
        // half filled.
        Elenco = e;
        return true;
    } catch (...) {
        return false;
    }
}
