/*
 * Keeps one workbook in memory and reads or changes the cells of its active sheet. Create has to
 * succeed first: while FXlsFile is null the operations give their neutral values. Writes go into
 * the model through TCostruttoreFoglio, and Save builds a whole new .xlsx from it. The typed reads
 * start from ReadText, so they parse the cell's text and not its stored type. The forms that take
 * a reference convert it with CellToRowCol and pass on to the row and column form.
 */
#include "foundation/core/formati/filexls.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/formati/cartellalavoro.h"
#include "foundation/core/formati/cartellalavorointerna.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/datetesto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "foundation/core/sistema/funzionixlsx.h"

namespace {

// In Qt's patterns MM is the month and mm the minutes. Two digits are required, so "5/3/2024" does
// not match while "05/03/2024" does.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

QStringList righeCella(int Row, int Col)
{
    return {QStringLiteral("Row: ") + QString::number(Row), QStringLiteral("Col: ") + QString::number(Col)};
}

// The text of a cell as the workbook shows it under the system's formats.
QString testoCella(const TCella &c)
{
    // The text of a number is made from its double, and the stored text serves just when no
    // decimal can be made from it.
    if (c.Tipo == TTipoCella::Numero) {
        const auto d = TDecimale::DaDoubleBreve(c.Numero);
        return d ? d->Testo() : c.Testo;
    }
    return c.Testo.trimmed();
}

// A number written with the decimal comma alone, as the system's number format reads it.
std::optional<TDecimale> numeroVirgola(const QString &Testo)
{
    // Accepts "12,5", "-3" and "+7"; refuses "12.5", ",5", "1.000,5" and text with blanks, so a
    // dot is not taken for a decimal or thousands separator.
    static const QRegularExpression forma(QStringLiteral("^[+-]?[0-9]+(,[0-9]+)?$"));
    if (!forma.match(Testo).hasMatch())
        return std::nullopt;
    return TDecimale::LeggiTesto(Testo);
}

} // namespace

TFileXLS::TFileXLS() = default;
// Defined here because unique_ptr needs the complete TCartellaLavoro to delete it, and the header
// merely declares that class.
TFileXLS::~TFileXLS() = default;

// Takes one character as the column and the rest as the row: "B7" gives 66 - 64 = 2 and 7. "AA1"
// is refused, since "A1" is not a number and Row becomes 0. Row and Col may have been changed even
// when the result is false, so use them after true alone.
bool TFileXLS::CellToRowCol(const QString &Cell, int &Row, int &Col)
{
    const QString rif = Cell.toUpper();
    bool valido = rif.size() >= 2 && (rif[0].isLetter() || rif[0] == QLatin1Char('_'));
    if (valido) {
        Col = rif[0].unicode() - 64;
        bool ok = false;
        Row = rif.mid(1).toInt(&ok);
        if (!ok)
            Row = 0;
        valido = Col >= 1 && Row >= 1;
    }
    if (!valido)
        ViewMessaggioDettaglioTecnico({QStringLiteral("Parametro non valido"), QStringLiteral("Cella: ") + rif},
                                      {QStringLiteral("Funzione: CellToRowCol"), QStringLiteral("Cell: ") + rif}, {},
                                      tmInformazione);
    return valido;
}

bool TFileXLS::Create(const QString &NomeFile)
{
    // The old workbook goes first, so a failed Create leaves none open. The new one is built in a
    // local variable and moved into the member when it is complete.
    FXlsFile.reset();
    m_attivo = 0;
    auto cartella = std::make_unique<TCartellaLavoro>();
    try {
        if (QFileInfo::exists(NomeFile)) {
            QString errore;
            if (!cartella->Apri(NomeFile, errore))
                GeneraEccezione(errore);
        }
        // Applies to a file just opened as well: at least one sheet must exist, because the active
        // sheet is set to 1 below.
        if (cartella->NumeroFogli() == 0)
            TCostruttoreFoglio::NuovoFoglio(*cartella, QStringLiteral("Foglio1"));
    } catch (...) {
        ViewEccezione(QStringLiteral("Create (XLS)"), {QStringLiteral("Nome file: ") + NomeFile});
        return false;
    }
    FXlsFile = std::move(cartella);
    m_attivo = 1;
    return true;
}

// The file holds what this loop writes from the model: sheet names, values, formulas with their
// results and two date formats. Exceptions raised on the way all reach the handler at the end,
// which reports them and returns false.
bool TFileXLS::Save(const QString &NomeFile)
{
    if (!FXlsFile)
        return false;
    try {
        // the library writes the workbook by its name: in a folder of this run alone
        QTemporaryDir lavoro;
        if (!lavoro.isValid())
            GeneraEccezione(QStringLiteral("Cartella temporanea non disponibile: ") + lavoro.errorString());
        const QString provvisorio = lavoro.filePath(QStringLiteral("cartella.xlsx"));
        const QByteArray nome = QFile::encodeName(provvisorio);
        lxw_workbook *libro = Xlsx().workbook_new(nome.constData());
        if (!libro)
            GeneraEccezione(QStringLiteral("Impossibile creare il file: ") + NomeFile);
        lxw_format *data = Xlsx().workbook_add_format(libro);
        Xlsx().format_set_num_format(data, "dd/mm/yyyy");
        lxw_format *dataOra = Xlsx().workbook_add_format(libro);
        Xlsx().format_set_num_format(dataOra, "dd/mm/yyyy hh:mm:ss");
        for (int s = 1; s <= FXlsFile->NumeroFogli(); ++s) {
            const TFoglioLavoro &f = FXlsFile->Foglio(s);
            // The library gives null for a name Excel does not allow, such as one over 31
            // characters or one already used in the workbook.
            lxw_worksheet *foglio = Xlsx().workbook_add_worksheet(libro, f.Nome().toUtf8().constData());
            if (!foglio)
                GeneraEccezione(QStringLiteral("Nome di foglio non valido: ") + f.Nome());
            for (int r = 1; r <= f.NumeroRighe(); ++r)
                for (int c = 1; c <= f.NumeroColonne(); ++c) {
                    const TCella &x = f.Cella(r, c);
                    // The model counts from 1 and the library from 0: cell (1, 1) is written at
                    // (0, 0).
                    const auto riga = lxw_row_t(r - 1);
                    const auto col = lxw_col_t(c - 1);
                    // Formulas come before the switch on the type, because the type of a formula
                    // cell is that of its result. The result is stored beside the formula, so a
                    // program that does not recalculate still has a value to show. The model keeps
                    // formulas without "=", hence the prefix.
                    if (!x.Formula.isEmpty()) {
                        const QByteArray formula = (QLatin1Char('=') + x.Formula).toUtf8();
                        if (x.Tipo == TTipoCella::Numero)
                            Xlsx().worksheet_write_formula_num(foglio, riga, col, formula.constData(), nullptr, x.Numero);
                        else
                            Xlsx().worksheet_write_formula_str(foglio, riga, col, formula.constData(), nullptr,
                                                        x.Testo.toUtf8().constData());
                        continue;
                    }
                    switch (x.Tipo) {
                    case TTipoCella::Vuota: break;
                    case TTipoCella::Numero: Xlsx().worksheet_write_number(foglio, riga, col, x.Numero, nullptr); break;
                    // A logical cell keeps its value in Numero, where anything but 0 is true.
                    case TTipoCella::Logico: Xlsx().worksheet_write_boolean(foglio, riga, col, x.Numero != 0, nullptr); break;
                    case TTipoCella::Data: {
                        lxw_datetime d = InDataExcel(x.DataOra);
                        // A time of exactly midnight counts as no time, and the cell shows the
                        // date alone.
                        Xlsx().worksheet_write_datetime(foglio, riga, col, &d, x.DataOra.time() == QTime(0, 0) ? data : dataOra);
                        break;
                    }
                    default:
                        if (!x.Testo.isEmpty())
                            Xlsx().worksheet_write_string(foglio, riga, col, x.Testo.toUtf8().constData(), nullptr);
                    }
                }
        }
        // Closing writes the file and frees the workbook, so the copy below has to wait for it and
        // libro is gone afterwards.
        const lxw_error esito = Xlsx().workbook_close(libro);
        if (esito != LXW_NO_ERROR)
            GeneraEccezione(QStringLiteral("Impossibile scrivere il file: ") + NomeFile + QStringLiteral(" (") +
                            QString::fromUtf8(Xlsx().lxw_strerror(esito)) + QLatin1Char(')'));
        ScriviFileDaCopia(provvisorio, NomeFile);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("Save (XLS)"), {QStringLiteral("Nome file: ") + NomeFile});
        return false;
    }
}

void TFileXLS::WriteText(int Row, int Col, const QString &Value)
{
    if (!FXlsFile)
        return;
    try {
        // These are the limits of an .xlsx sheet: 1048576 rows by 16384 columns.
        if (Row < 1 || Col < 1 || Col > 16384 || Row > 1048576)
            GeneraEccezione(QStringLiteral("Cella fuori dal foglio"));
        TFoglioLavoro &f = TCostruttoreFoglio::Foglio(*FXlsFile, m_attivo);
        // Inside the used area the old cell is replaced by one with no text and no formula, for
        // which Save writes nothing.
        if (Value.isEmpty() && Row <= f.NumeroRighe() && Col <= f.NumeroColonne()) {
            // An empty text empties the cell.
            TCella vuota;
            vuota.Tipo = TTipoCella::Testo;
            TCostruttoreFoglio::Imposta(f, Row, Col, vuota);
            return;
        }
        TCostruttoreFoglio::Imposta(f, Row, Col, CellaTesto(Value));
    } catch (...) {
        ViewEccezione(QStringLiteral("WriteText (XLS)"), righeCella(Row, Col));
    }
}

void TFileXLS::WriteText(const QString &Cell, const QString &Value)
{
    int r = 0, c = 0;
    // The workbook is tested first, so without one a bad reference raises no message. The same
    // order holds in the other forms that take a reference.
    if (FXlsFile && CellToRowCol(Cell, r, c))
        WriteText(r, c, Value);
}

QString TFileXLS::ReadText(int Row, int Col)
{
    if (!FXlsFile)
        return {};
    return testoCella(FXlsFile->Foglio(m_attivo).Cella(Row, Col));
}

QString TFileXLS::ReadText(const QString &Cell)
{
    int r = 0, c = 0;
    return FXlsFile && CellToRowCol(Cell, r, c) ? ReadText(r, c) : QString();
}

int TFileXLS::ReadInteger(int Row, int Col, int Default)
{
    if (!FXlsFile)
        return Default;
    bool ok = false;
    // The whole text has to be an integer: "12" gives 12, while "12,5" and an empty cell give
    // Default.
    const int n = ReadText(Row, Col).toInt(&ok);
    return ok ? n : Default;
}

int TFileXLS::ReadInteger(const QString &Cell, int Default)
{
    int r = 0, c = 0;
    return FXlsFile && CellToRowCol(Cell, r, c) ? ReadInteger(r, c, Default) : Default;
}

TDecimale TFileXLS::ReadFloat(int Row, int Col, const TDecimale &Default)
{
    if (!FXlsFile)
        return Default;
    return numeroVirgola(ReadText(Row, Col)).value_or(Default);
}

TDecimale TFileXLS::ReadFloat(const QString &Cell, const TDecimale &Default)
{
    int r = 0, c = 0;
    return FXlsFile && CellToRowCol(Cell, r, c) ? ReadFloat(r, c, Default) : Default;
}

// A text with "/" or "-" is read as a written date, any other as a serial number. An empty cell
// gives Default without a report; a text that yields no valid date is reported first.
QString TFileXLS::ReadDate(int Row, int Col, const QString &Default)
{
    if (!FXlsFile)
        return Default;
    QString testo = ReadText(Row, Col);
    if (testo.isEmpty())
        return Default;
    try {
        // Keeps what precedes the first blank: "2024-03-05 10:30" becomes "2024-03-05".
        testo = testo.section(QLatin1Char(' '), 0, 0);
        if (testo.contains(QLatin1Char('/')) || testo.contains(QLatin1Char('-'))) {
            testo.replace(QLatin1Char('-'), QLatin1Char('/'));
            // A separator at position 4 means the year comes first: "2024/03/05" is put together
            // again from "05", "03" and "2024" as "05/03/2024".
            if (testo.indexOf(QLatin1Char('/')) == 4)
                testo = testo.mid(8, 2) + QLatin1Char('/') + testo.mid(5, 2) + QLatin1Char('/') + testo.left(4);
            const QDate d = QDate::fromString(testo, FormatoData);
            if (!d.isValid())
                GeneraEccezione(QStringLiteral("Data non valida: ") + testo);
            // The text has just matched FormatoData, so it already has the promised form.
            return testo;
        }
        const auto seriale = numeroVirgola(testo);
        // A text that is no number gives an invalid date and so ends in the same report; date()
        // drops the time part of a serial.
        const QDate d = seriale ? DataDaSeriale(seriale->ToDouble(), false).date() : QDate();
        if (!d.isValid())
            GeneraEccezione(QStringLiteral("Data non valida: ") + testo);
        return d.toString(FormatoData);
    } catch (...) {
        ViewEccezione(QStringLiteral("ReadDate (XLS)"), righeCella(Row, Col));
        return Default;
    }
}

QString TFileXLS::ReadDate(const QString &Cell, const QString &Default)
{
    int r = 0, c = 0;
    return FXlsFile && CellToRowCol(Cell, r, c) ? ReadDate(r, c, Default) : Default;
}

QString TFileXLS::ReadFormula(int Row, int Col)
{
    if (!FXlsFile)
        return {};
    return FXlsFile->Foglio(m_attivo).Cella(Row, Col).Formula;
}

QString TFileXLS::GetSheetName(int SheetIndex)
{
    if (!FXlsFile)
        return {};
    if (SheetIndex < 1 || SheetIndex > FXlsFile->NumeroFogli()) {
        // Thrown and caught on the spot because ViewEccezione is not given the exception: it has
        // to run inside a handler to report it.
        try {
            GeneraEccezione(QStringLiteral("Foglio inesistente"));
        } catch (...) {
            ViewEccezione(QStringLiteral("GetSheetName (XLS)"), {QStringLiteral("Sheet: ") + QString::number(SheetIndex)});
        }
        return {};
    }
    return FXlsFile->Foglio(SheetIndex).Nome();
}

int TFileXLS::GetActiveSheet() const
{
    // Sheets count from 1, so 0 tells the caller that there is no workbook.
    return FXlsFile ? m_attivo : 0;
}

void TFileXLS::SetActiveSheet(int Value)
{
    if (!FXlsFile)
        return;
    // A refused number leaves the former sheet active. This check keeps m_attivo between 1 and the
    // sheet count, which the cell methods rely on when they use it unchecked.
    if (Value < 1 || Value > FXlsFile->NumeroFogli()) {
        try {
            GeneraEccezione(QStringLiteral("Foglio inesistente"));
        } catch (...) {
            ViewEccezione(QStringLiteral("SetActiveSheet (XLS)"), {QStringLiteral("Valore: ") + QString::number(Value)});
        }
        return;
    }
    m_attivo = Value;
}

QString TFileXLS::GetActiveSheetName()
{
    return FXlsFile ? FXlsFile->Foglio(m_attivo).Nome() : QString();
}

void TFileXLS::SetActiveSheetName(const QString &Name)
{
    if (!FXlsFile)
        return;
    const int indice = FXlsFile->IndiceFoglio(Name);
    // An index below 1 means no sheet has that name; the active sheet then stays as it was.
    if (indice < 1) {
        try {
            GeneraEccezione(QStringLiteral("Foglio inesistente: ") + Name);
        } catch (...) {
            ViewEccezione(QStringLiteral("SetActiveSheetName (XLS)"), {QStringLiteral("Nome: ") + Name});
        }
        return;
    }
    m_attivo = indice;
}

bool TFileXLS::SheetExists(const QString &Name)
{
    return FXlsFile && FXlsFile->IndiceFoglio(Name) >= 1;
}

bool TFileXLS::AddSheet()
{
    if (!FXlsFile)
        return false;
    // The search starts past the sheet count and skips names in use: with "Foglio1" and "Foglio3"
    // it tries 3, finds it taken and adds "Foglio4". The active sheet does not change, so select
    // the new one before writing to it.
    int n = FXlsFile->NumeroFogli() + 1;
    while (FXlsFile->IndiceFoglio(QStringLiteral("Foglio") + QString::number(n)) > 0)
        ++n;
    TCostruttoreFoglio::NuovoFoglio(*FXlsFile, QStringLiteral("Foglio") + QString::number(n));
    return true;
}

int TFileXLS::GetSheetCount() const
{
    return FXlsFile ? FXlsFile->NumeroFogli() : 0;
}

// Rows of the active sheet, not of the workbook; WriteText compares with the same count to tell
// whether a cell lies in the used area.
int TFileXLS::GetRowCount() const
{
    return FXlsFile ? FXlsFile->Foglio(m_attivo).NumeroRighe() : 0;
}

int TFileXLS::GetColCount() const
{
    return FXlsFile ? FXlsFile->Foglio(m_attivo).NumeroColonne() : 0;
}
