/*
 * Turns the porting work tables of the database into text files or an Excel workbook, and turns
 * the workbook back into a text record. A group export first deletes the old text files, then
 * writes its tables one after another and stops at the first that fails. For land and buildings, a
 * choice of owners comes before the writing and deletes the unticked ones from the work tables
 * themselves, so the files hold what is left. Progress and stop requests go through the
 * TAvanzamentoPorting passed down the calls. The workbook has no place for the record's first
 * column, which the way back fills with blanks.
 */
#include "exchange/core/porting/fileporting.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/queryaperta.h"
#include "database/core/sql/tabelladatiquery.h"
#include "exchange/core/porting/recordporting.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/finestre/barrastato.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/formati/filexls.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/valori/testi.h"

#include <QFile>
#include <QFileInfo>

TAvanzamentoPorting::~TAvanzamentoPorting() = default;

void TAvanzamentoPorting::Pannello(int Indice, const QString &Testo)
{
    TestoStatusBar(Indice, Testo);
}

// Without an override a run cannot be stopped. The loops here ask at intervals, not on each row,
// and a true makes the running export or conversion return false.
bool TAvanzamentoPorting::Interrotto()
{
    return false;
}

int TAvanzamentoPorting::AggiungiPasso(const QString &)
{
    return 0;
}

void TAvanzamentoPorting::NotaPasso(int, const QString &) {}

// Gives callers an object that shows nothing: the base class would write to the status bar, so
// Pannello is overridden with an empty body, while Interrotto keeps its false. The one instance is
// a local static without fields, so the reference stays valid after the call and can be shared.
TAvanzamentoPorting &AvanzamentoPortingNullo()
{
    class TNullo : public TAvanzamentoPorting {
        void Pannello(int, const QString &) override {}
    };
    static TNullo nullo;
    return nullo;
}

namespace {

const QString CampoDataNascita = QStringLiteral("DataNascita");

// An existing work file is replaced; one held by another program is offered for closing and,
// when it stays in use, nothing is written.
bool LiberaFile(const QString &NomeFile)
{
    if (!QFileInfo::exists(NomeFile))
        return true;
    if (IsFileInUso(NomeFile) && ChiediChiusuraFileInUso(NomeFile, {}, false))
        return false;
    // Callers run this inside their try block, so a file that cannot be removed ends in their
    // error report, with the table's name beside it where they add one.
    if (!QFile::remove(NomeFile))
        GeneraEccezione(QStringLiteral("Impossibile eliminare il file: ") + NomeFile);
    return true;
}

// A database null becomes an empty text. The explicit test matters because a null QVariant of a
// numeric type would otherwise convert to "0".
QString TestoValore(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The record's own spelling of a column (a server may give it in lower case).
QString NomeColonnaRecord(const QString &Nome)
{
    // The comparison ignores case but returns the record's spelling; a column the record does not
    // know keeps the name it came with.
    for (const auto &c : ColonneRecordPorting())
        if (c.Nome.compare(Nome, Qt::CaseInsensitive) == 0)
            return c.Nome;
    return Nome;
}

// Writes the tables in the order given and gives up at the first failure; files already written
// stay on disk. The last question to Interrotto is needed because a table with fewer than 50 rows
// never asks while it is written.
bool EsportaGruppo(const QStringList &Tabelle, const QString &Separatore, TAvanzamentoPorting &A)
{
    for (const QString &t : Tabelle) {
        if (A.Interrotto())
            return false;
        if (!EsportaTabellaTrascoQXToFile(t, Separatore, A))
            return false;
    }
    return !A.Interrotto();
}

// Lets the user choose which owners are ported, then deletes the others from TabellaPossesso,
// together with the properties in TabellaImmobili that no owner holds any more. All deletions
// belong to one transaction level, confirmed by Consolida at the end. False also covers a missing
// table and a closed selection, so a caller chaining with && goes no further.
bool Filtro(const QString &TabellaPossesso, const QString &TabellaImmobili, const QString &NomeFunzione,
            const QString &Titolo, TAvanzamentoPorting &A)
{
    try {
        if (!EsisteTabella(TabellaPossesso, false)) {
            A.Pannello(0, {});
            A.Pannello(1, {});
            return false;
        }
        TTabellaDati titolari;
        if (!LeggiTabellaDati(QStringLiteral("select distinct CodiceFiscale from ") + TabellaPossesso +
                                  QStringLiteral(" order by codicefiscale asc"),
                              titolari))
            return false;
        // All owners start ticked, so confirming the list unchanged deletes nothing.
        const QList<bool> tutti(titolari.NumeroRighe(), true);
        const auto scelta = ViewSelectForm(Titolo, QStringLiteral("Nome tabella: ") + TabellaPossesso, QString(),
                                           {QStringLiteral("Codice fiscale")}, titolari, tutti, false);
        if (!scelta)
            return false;
        const int tick = scelta->IndiceCampo(CampoSelezione);
        const int codice = scelta->IndiceCampo(QStringLiteral("codicefiscale"));
        A.Pannello(0, Titolo + QStringLiteral(" in corso..."));
        // Opened only after the selection is closed, so no transaction waits on the user. A return
        // before Consolida leaves the level unconfirmed.
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        const int n = scelta->NumeroRighe();
        for (int r = 0; r < n; ++r) {
            // A tick means "keep": only unticked owners go on to the deletions below.
            if (scelta->Valore(r, tick).toBool())
                continue;
            const QString cf = TestoValore(scelta->Valore(r, codice));
            QStringList immobili;
            {
                // The owner's properties must be listed before the rows are deleted, since those
                // rows are the only link from owner to property used here. The inner block ends
                // the query's life before the deletion starts.
                TQueryAperta q(EseguiQueryValori(QStringLiteral("select codicefiscale, codimmobile from ") + TabellaPossesso +
                                                     QStringLiteral(" where codicefiscale = ? order by codimmobile"),
                                                 {cf}));
                if (!q)
                    return false;
                for (q->First(); !q->Eof(); q->Next())
                    immobili.append(TestoValore(q->Valore(QStringLiteral("codimmobile"))));
            }
            if (!DeleteRecordsCampo(TabellaPossesso, QStringLiteral("codicefiscale"), cf))
                return false;
            // A property stays while an owner that is ported still holds it.
            for (const QString &im : immobili) {
                A.Pannello(1, QString::number(r + 1) + QStringLiteral(" di ") + QString::number(n) + QStringLiteral(" (") +
                                  im + QLatin1Char(')'));
                // Counted after this owner's rows are gone, so only other holders are seen. Say A
                // and B hold property 12 and both are unticked: on A's turn the count is 1 and the
                // property stays, on B's turn it is 0 and it is deleted. If B is ticked, it stays
                // for good.
                TQueryAperta resto(EseguiQueryValori(QStringLiteral("select count(*) as n from ") + TabellaPossesso +
                                                         QStringLiteral(" where codimmobile = ?"),
                                                     {im}));
                if (!resto)
                    return false;
                if (resto->Valore(0).toInt() == 0 && !DeleteRecordsCampo(TabellaImmobili, QStringLiteral("codimmobile"), im))
                    return false;
            }
        }
        return livello.Consolida();
    } catch (...) {
        ViewEccezioneTesto(NomeFunzione, {});
        return false;
    }
}

void Intestazione(TFileXLS &Xls, const TDataSet &Q)
{
    // Field 0 is skipped, so field c lands in sheet column c, sheets being numbered from 1.
    // ExcelToTrascoQX checks the headings by the same positions.
    for (int c = 1; c < Q.FieldCount(); ++c)
        Xls.WriteText(1, c, NomeColonnaRecord(Q.Campo(c).Nome));
}

} // namespace

// Clears the text files of all work tables, not just those of the group about to be written, so
// none from an earlier export lies beside the new ones. Removal results are ignored here;
// LiberaFile deals with a file still present when its table is written. The workbook name is not
// asked for.
void EliminaFileTrascoQX()
{
    for (const QString &t : TabelleLavoroPorting())
        QFile::remove(NomeFileLavoroPorting(t));
}

// Writes one line per row, with every column from the first. Text columns are padded to their
// declared size, other types keep their natural length, and the separator follows each value, the
// last included: "AB" in a column of size 4 and the number 7, with ";", give "AB  ;7;". With an
// empty separator only the padding marks where a text ends.
bool EsportaTabellaTrascoQXToFile(const QString &NomeTabella, const QString &Separatore, TAvanzamentoPorting &A)
{
    const QString file = NomeFileLavoroPorting(NomeTabella);
    try {
        if (!LiberaFile(file))
            return false;
        const QString inCorso = QStringLiteral("Esportazione ") + NomeTabella + QStringLiteral(" in corso...");
        A.Pannello(1, inCorso);
        TFileTesto f;
        ApriFileTestoScrittura(f, file);
        bool completo = true;
        // A table that does not exist is no failure: its file is created empty and the result is
        // true, so a group export goes on.
        if (EsisteTabella(NomeTabella, false)) {
            TQueryAperta q(EseguiQuery(QStringLiteral("select * from ") + NomeTabella));
            if (!q)
                completo = false;
            else {
                const int n = q->RecordCount();
                int i = 0;
                for (q->First(); !q->Eof(); q->Next()) {
                    QString riga;
                    for (int c = 0; c < q->FieldCount(); ++c) {
                        const TColonnaDb &campo = q->Campo(c);
                        QString v = TestoValore(q->Valore(c));
                        if (campo.Tipo == tcText)
                            v = PadDestro(v, campo.Size, u' ');
                        riga += v + Separatore;
                    }
                    f.ScriviRiga(riga);
                    // The row is already written when the stop is asked about, so a stop leaves a
                    // multiple of 50 rows in the file. The false result is what marks it as
                    // partial.
                    if (++i % 50 == 0) {
                        A.Pannello(1, inCorso + QString::number(i) + QStringLiteral(" di ") + QString::number(n));
                        if (A.Interrotto()) {
                            completo = false;
                            break;
                        }
                    }
                }
                if (completo) {
                    A.Pannello(1, QStringLiteral("Esportazione ") + NomeTabella + QStringLiteral(" completata"));
                }
            }
        }
        ChiudiFileTesto(f);
        A.Pannello(1, {});
        return completo;
    } catch (...) {
        A.Pannello(1, {});
        ViewEccezione(QStringLiteral("EsportaTabellaTrascoQXToFile"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + file});
        return false;
    }
}

bool EsportaTrascoAnagraficaQXToFile(TAvanzamentoPorting &A)
{
    try {
        EliminaFileTrascoQX();
        // Takes the first seven names of TabelleLavoroPorting, so reordering that list or
        // inserting a name near its start changes what is exported.
        return EsportaGruppo(TabelleLavoroPorting().mid(0, 7), {}, A);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("EsportaTrascoAnagraficaQXToFile"), {});
        return false;
    }
}

bool EsportaTrascoF24QXToFile(TAvanzamentoPorting &A)
{
    try {
        EliminaFileTrascoQX();
        return EsportaGruppo({QStringLiteral("#VER_ANA"), QStringLiteral("#VER_CRE")}, {}, A);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("EsportaTrascoF24QXToFile"), {});
        return false;
    }
}

bool EsportaTrascoImmobiliQXToFile(TAvanzamentoPorting &A)
{
    try {
        EliminaFileTrascoQX();
        const QString sep = QStringLiteral(";");
        // The order matters: each filter deletes from the tables that the next group writes. The
        // land is filtered and written before the buildings are asked about, so closing the second
        // selection gives false with the land files already on disk.
        return FiltroTerreni(A) && EsportaGruppo({QStringLiteral("#TER"), QStringLiteral("#POSTER")}, sep, A) &&
               FiltroImmobili(A) && EsportaGruppo({QStringLiteral("#FAB"), QStringLiteral("#POSFAB")}, sep, A);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("EsportaTrascoImmobiliQXToFile"), {});
        return false;
    }
}

bool FiltroTerreni(TAvanzamentoPorting &A)
{
    return Filtro(QStringLiteral("#POSTER"), QStringLiteral("#TER"), QStringLiteral("FiltroTerreni"),
                  QStringLiteral("Filtro terreni"), A);
}

bool FiltroImmobili(TAvanzamentoPorting &A)
{
    return Filtro(QStringLiteral("#POSFAB"), QStringLiteral("#FAB"), QStringLiteral("FiltroImmobili"),
                  QStringLiteral("Filtro immobili"), A);
}

bool EsportaTabellaTrascoQXToExcel(const QString &NomeTabella, TAvanzamentoPorting &A)
{
    const QString file = NomeFileLavoroPorting(NomeTabella, true);
    try {
        if (!LiberaFile(file))
            return false;
        const QString inCorso = QStringLiteral("Esportazione ") + NomeTabella + QStringLiteral(" in corso...");
        A.Pannello(1, inCorso);
        if (!EsisteTabella(NomeTabella, false)) {
            A.Pannello(1, {});
            ViewMessaggio({QStringLiteral("Tabella non trovata: ") + NomeTabella}, {}, tmInformazione);
            return false;
        }
        TQueryAperta q(EseguiQuery(QStringLiteral("select * from ") + NomeTabella +
                                   QStringLiteral(" order by codicefiscale asc")));
        if (!q)
            return false;
        TFileXLS xls;
        if (!xls.Create(file))
            return false;
        Intestazione(xls, *q);
        const int data = q->FindField(CampoDataNascita);
        const int n = q->RecordCount();
        bool fermato = false;
        int riga = 2;
        int i = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            ++i;
            bool avviso = i % 50 == 0;
            // The row whose number is a multiple of the limit opens a new sheet before it is
            // written, and so becomes its first. With a limit of 1000, rows 1 to 999 stay on the
            // first sheet and 1000 to 1999 go to the second. The new sheet needs its own headings,
            // because the conversion back checks them on every sheet.
            if (i % RighePerFoglioPorting == 0) {
                xls.AddSheet();
                xls.SetActiveSheet(xls.GetSheetCount());
                Intestazione(xls, *q);
                riga = 2;
                avviso = true;
            }
            for (int c = 1; c < q->FieldCount(); ++c) {
                QString v = TestoValore(q->Valore(c)).trimmed();
                // The table holds the birth date as yyyymmdd; the workbook gets it as a readable
                // date, which ExcelToTrascoQX turns back.
                if (c == data && !v.isEmpty())
                    v = NormalizzaData(AAAAMMGGToData(v));
                if (!v.isEmpty())
                    xls.WriteText(riga, c, v);
            }
            ++riga;
            if (avviso) {
                A.Pannello(1, inCorso + QString::number(i) + QStringLiteral(" di ") + QString::number(n));
                if (A.Interrotto()) {
                    fermato = true;
                    break;
                }
            }
        }
        A.Pannello(1, QStringLiteral("Creazione file ") + file + QStringLiteral(" in corso..."));
        // A stop ends only the row loop: the rows written so far are still saved, and fermato
        // makes the result false. The first sheet is made active again because the loop leaves the
        // last one selected.
        xls.SetActiveSheet(1);
        const bool salvato = xls.Save(file);
        A.Pannello(1, salvato ? QStringLiteral("Esportazione ") + NomeTabella + QStringLiteral(" completata") : QString());
        return salvato && !fermato;
    } catch (...) {
        A.Pannello(1, {});
        ViewEccezione(QStringLiteral("EsportaTabellaTrascoQXToExcel"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + file});
        return false;
    }
}

bool EsportaTrascoAnagraficaQXToExcel(TAvanzamentoPorting &A)
{
    return EsportaTabellaTrascoQXToExcel(TabellaAnagraficaPorting, A) && !A.Interrotto();
}

// Rebuilds the fixed-width text file from the workbook in two passes: the first checks the
// headings of all sheets, the second writes the rows. A wrong heading on the last sheet therefore
// refuses the workbook before any row is written.
bool ExcelToTrascoQX(const QString &NomeTabella, TAvanzamentoPorting &A)
{
    const QString fileXls = NomeFileLavoroPorting(NomeTabella, true);
    const QString fileTesto = NomeFileLavoroPorting(NomeTabella);
    if (!QFileInfo::exists(fileXls)) {
        ViewMessaggio({QStringLiteral("File non trovato."), fileXls}, {}, tmInformazione);
        return false;
    }
    bool riuscita = false;
    TFileTesto f;
    try {
        // Returning here skips the removal at the end of the function, so a text file held by
        // another program is left alone.
        if (!LiberaFile(fileTesto))
            return false;
        if (IsFileInUso(fileXls) && ChiediChiusuraFileInUso(fileXls, {}, false))
            return false;
        A.Pannello(1, QStringLiteral("Conversione ") + fileXls + QStringLiteral(" in corso..."));
        TFileXLS xls;
        if (!xls.Create(fileXls))
            return false;
        ApriFileTestoScrittura(f, fileTesto);
        const QList<TColonnaPorting> colonne = ColonneRecordPorting().mid(1);
        const int fogli = xls.GetSheetCount();
        bool formatoValido = true;
        int totale = 0;
        for (int s = 1; s <= fogli && formatoValido; ++s) {
            xls.SetActiveSheet(s);
            // The heading row is not counted, and an empty sheet counts 0 instead of -1. Rows
            // skipped later for an empty first cell are included, so the progress count may end
            // below this total.
            totale += std::max(0, xls.GetRowCount() - 1);
            for (int c = 1; c <= colonne.size(); ++c) {
                if (xls.ReadText(1, c).compare(colonne[c - 1].Nome, Qt::CaseInsensitive) == 0)
                    continue;
                ViewMessaggioDettaglioTecnico({QStringLiteral("Formato file xls non valido."),
                                               QStringLiteral("Il nome dei campi non corrisponde al formato tabella."),
                                               QStringLiteral("Nome campo: ") + colonne[c - 1].Nome,
                                               QStringLiteral("Posizione campo: ") + QString::number(c),
                                               QStringLiteral("Numero foglio: ") + QString::number(s)},
                                              {QStringLiteral("Funzione: ExcelToTrascoQX"),
                                               QStringLiteral("Nome tabella: ") + NomeTabella,
                                               QStringLiteral("Nome file: ") + fileXls});
                formatoValido = false;
                break;
            }
        }
        if (formatoValido) {
            // Stands for the record's first column, which the workbook lacks. With a width of 10,
            // the first sheet column starts at character 11; without these blanks every later
            // field would be read from the wrong position.
            const QString filler = QString(ColonneRecordPorting().first().Larghezza, u' ');
            bool fermato = false;
            int fatte = 0;
            for (int s = 1; s <= fogli && !fermato; ++s) {
                xls.SetActiveSheet(s);
                const int righe = xls.GetRowCount();
                for (int r = 2; r <= righe; ++r) {
                    // An empty first cell marks the whole row as blank: it is skipped, whatever
                    // its other cells hold, and reading goes on with the next.
                    if (xls.ReadText(r, 1).isEmpty())
                        continue;
                    QString riga = filler;
                    for (int c = 1; c <= colonne.size(); ++c) {
                        const int w = colonne[c - 1].Larghezza;
                        QString v = xls.ReadText(r, c);
                        if (colonne[c - 1].Nome == CampoDataNascita)
                            // The record keeps the date as yyyymmdd, as the direct export writes it.
                            v = IsDataValida(NormalizzaData(v)) ? DataToAAAAMMGG(NormalizzaData(v))
                                                                : FiltraCaratteri(v, TInsiemeCaratteri("0123456789"));
                        // Cut first, then padded, so that each field fills exactly its width: with
                        // 5, "ABCDEFG" becomes "ABCDE" and "AB" gets three blanks. No separator is
                        // written, so one field of another length would shift all those after it.
                        riga += PadDestro(v.left(w), w, u' ');
                    }
                    f.ScriviRiga(riga);
                    if (++fatte % 50 == 0) {
                        A.Pannello(1, QStringLiteral("Conversione ") + NomeTabella + QStringLiteral("Pagina: ") +
                                          QString::number(s) + QStringLiteral(" di ") + QString::number(fogli) +
                                          QStringLiteral(" - ") + QString::number(fatte) + QStringLiteral(" di ") +
                                          QString::number(totale) + QStringLiteral(" in corso... - "));
                        if (A.Interrotto()) {
                            fermato = true;
                            break;
                        }
                    }
                }
            }
            if (!fermato) {
                // Success is set only after the file is closed; a stop, a wrong heading or an
                // exception leaves riuscita false.
                ChiudiFileTesto(f);
                riuscita = true;
                A.Pannello(1, QStringLiteral("Conversione ") + NomeTabella + QStringLiteral(" completata"));
            }
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("ExcelToTrascoQX"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + fileXls});
    }
    if (!riuscita) {
        QFile::remove(fileTesto);
        A.Pannello(1, {});
    }
    return riuscita;
}

bool ExcelToAnagraficaGestionaleQX(TAvanzamentoPorting &A)
{
    // The second question catches a stop requested after the last check inside the conversion: the
    // result is then false although the text file is complete.
    return ExcelToTrascoQX(TabellaAnagraficaPorting, A) && !A.Interrotto();
}
