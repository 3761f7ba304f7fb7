#pragma once
/// @file
/// The work files of the porting in the porting folder: each work table written as a text file of
/// fixed-width lines (CR LF, Windows-1252), the registry record also as a workbook for the user to
/// check and edit and read back, and the filters that choose whose land and buildings are ported.
/// A table that does not exist gives an empty file. A failing conversion leaves no text file.

#include <QString>

/// The porting window as the exports reach it: progress on a status-bar panel and the stop
/// request, asked every few rows (the window lets its messages run there).
class TAvanzamentoPorting {
public:
    virtual ~TAvanzamentoPorting();
    virtual void Pannello(int Indice, const QString &Testo);
    virtual bool Interrotto();
    /// A step of the porting list ("Descrizione"); its id for the note beside it.
    virtual int AggiungiPasso(const QString &Descrizione);
    virtual void NotaPasso(int Passo, const QString &Nota);
};

/// A progress that shows nothing and never stops.
TAvanzamentoPorting &AvanzamentoPortingNullo();

/// Rows of a sheet of the workbook below its header row.
inline constexpr int RighePerFoglioPorting = 50000;

void EliminaFileTrascoQX();
/// Writes the text work file; false when the file stays in use, on a stop request or a failure.
bool EsportaTabellaTrascoQXToFile(const QString &NomeTabella, const QString &Separatore, TAvanzamentoPorting &Avanzamento);
bool EsportaTrascoAnagraficaQXToFile(TAvanzamentoPorting &Avanzamento);
bool EsportaTrascoF24QXToFile(TAvanzamentoPorting &Avanzamento);
bool EsportaTrascoImmobiliQXToFile(TAvanzamentoPorting &Avanzamento);

/// The owners of "#POSTER" ("#POSFAB") offered for choice; the land ("#TER") or buildings ("#FAB")
/// of an owner left out are removed unless an owner that stays holds them too.
bool FiltroTerreni(TAvanzamentoPorting &Avanzamento);
bool FiltroImmobili(TAvanzamentoPorting &Avanzamento);

/// The workbook form of a registry work table: a header row per sheet (CodiceFiscale to
/// PI_Estero), a new sheet at every 50 000th subject, DataNascita as "dd/mm/yyyy".
bool EsportaTabellaTrascoQXToExcel(const QString &NomeTabella, TAvanzamentoPorting &Avanzamento);
bool EsportaTrascoAnagraficaQXToExcel(TAvanzamentoPorting &Avanzamento);
/// The workbook back to the text work file; every sheet's header must be the record's.
bool ExcelToTrascoQX(const QString &NomeTabella, TAvanzamentoPorting &Avanzamento);
bool ExcelToAnagraficaGestionaleQX(TAvanzamentoPorting &Avanzamento);
