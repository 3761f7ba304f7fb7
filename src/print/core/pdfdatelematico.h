#pragma once
// The official pages drawn from the records the telematic writer leaves in the print target: a
// ".DPD" layout says, field by field, where its value lies in the declaration's work files (a
// detail line, a position of record B, or a computed value), how it is formatted and into which
// box of the template's field map it goes. Of a template of several pages only those on which a
// tested field draws a value are printed; a template with none is dropped, and its number is
// taken by the next one.
//
// The work files live in the run's private temporary folder and are named after one key, the
// declaration's extended code ("CF" or "CF_1"), reduced to a safe form: the writer writes them
// and every reader here reads them under that same key.

#include <QList>
#include <QString>

// A key that may name a work file (letters, digits, "_" and "-"); raises EEccezione for any
// other, so a stored key with path characters never reaches outside the temporary folder.
QString ChiaveFileDiLavoro(const QString &Chiave);
// The work file of the key with the record type as extension.
QString FileDiLavoroTelematico(const QString &Chiave, const QString &Tipo);

// One entry of a layout.
struct TConfronto {
    int Tipo = 0;
    QString Valore[20];
    QString NomeCampoPdf[20];
};
struct TFilpdf {
    QString Nome;
    int TipoRecord = 0;   // 0 detail line, 1 positional record, 2 computed value, 3 column of a table
    QString Colonna;      // type 3: the column, of the cover page (PosTipo "FR") or of a registry card ("AU", "FI")
    int TipoCampo = 0;    // format (FormattaCampoDPD)
    QString PosTipo;
    int PosStart = 0, PosLen = 0;
    QString NomeCampoPdf;
    QString Filtro;
    TConfronto Confronto;
    int Spazi = 0;
    QString NonTestareSeCompilato;
};

// One value drawn with FastScrivodatopdf.
struct TScritturaCampo {
    QString Campo, Valore;
    bool Spaziato = false;
    quint8 Allineamento = 0;  // 0 left, 1 centre, 2 right
    int Dimensione = 10;
    bool Adatta = false;
};
// What a non-empty value of the entry draws, by its format (0 number, 1 and 6 text, 2, 5 and 7
// dates at the size of the other values, 3 choice, 4 check box, 8 amount in whole euros with
// thousands separators, 9 code with its leading zeros): nothing when the
// format leaves nothing to draw (a text or date of zeros only, a date that is not eight digits, an
// amount of 0).
QList<TScritturaCampo> FormattaCampoDPD(const TFilpdf &Voce, const QString &Valore);

// The value of field Codice of module Modulo in the detail work file of the key: the matching
// lines joined in file order, a continuation ("+") without its sign. Empty when the file is
// missing; a failure is reported as "LeggiID" and gives empty.
QString LeggiID(const QString &Chiave, const QString &Tipo, const QString &Codice, int Modulo);
// Lunghezza characters from position Inizio (from 1) of the positional work file of the key,
// trailing blanks removed; empty when the file is missing or shorter than one record.
QString LeggiPosizionale(const QString &Chiave, const QString &Tipo, int Inizio, int Lunghezza);
// A computed value: "CF".."CF10" the taxpayer's tax code (the key before "_"), "NMOD".."NMOD10"
// the module on two digits, "COGNOMEIVA" and the foreign state codes from record B; any other
// name gives empty.
// A type 3 entry reads what the supply file does not carry: a column of the declaration's cover
// page ("FR", by its extended code), of the taxpayer's registry card ("AU", by the code before
// "_") or of the signer's ("FI", by the cover page's code of the signer), dates as eight digits; a
// table that cannot be read drops the page.
QString FiltroCostruzione(const QString &Chiave, const QString &Nome, int Modulo);
// The output filter: the value unchanged.
QString FiltroOutput(const QString &Filtro, const QString &Valore);
// The highest module number in the detail work file of the key; 0 when there is none.
int MaxModello(const QString &Chiave, const QString &Tipo);
// Empties the work files of the key, "a" to "z": each is deleted (whatever its letter case) and
// created again empty. False at the first that fails (reported as "EliminaFilediComodo").
bool EliminaFilediComodo(const QString &Chiave);

// The entries of a layout, in file order.
QList<TFilpdf> LeggiLayoutDPD(const QString &Testo);

// Fills one page of the document in progress from the layout Layout (".DPD") and the template
// Template (".PDF"), both fetched from the file store whatever their letter case; Modulo selects
// the detail lines; Chiave (the declaration's extended code) names the work files and the
// declaration whose verified flag is tested. NumeroPagina is raised for the page and lowered
// again when the page is dropped. A failure is reported as "Generazione PDF da telematico" and
// drops the page: the print goes on with the next one. True when the page was kept.
bool GeneraPdfDaTelematico(const QString &Chiave, const QString &Layout, const QString &Template, int Modulo,
                           const QString &Footer, const QString &NomeFile, int &NumeroPagina);
