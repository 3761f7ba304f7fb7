#pragma once
// The data exchange as the edition reaches it: the previous-year table transfer, the imports of
// exchange files and the archive-maintenance windows. The exchange subsystem installs its
// routines here, entry by entry as they are built. Until then the windows and imports the user
// asks for say that they are not available; the transfer and the automatic import that run by
// themselves do nothing and answer false, which leaves tables and files as they are.

#include <QString>

#include <QStringList>

#include <functional>

struct TServiziScambio {
    // Copies the old table's rows into the new one through the ".TRC" map; CopiaStato copies the
    // status columns and marks the rows for review; without Accoda only into an empty table.
    // True when the rows were copied.
    std::function<bool(const QString &TabellaOld, const QString &TabellaNew, const QString &FileTrasferimento,
                       bool CopiaStato, bool Accoda)>
        TrascoFiles;
    // Copies the rows of the old table into the new one by column name, only into an empty table
    // (rows whose values do not fit are reported and left out). True when the rows were copied.
    std::function<bool(const QString &TabellaOld, const QString &TabellaNew)> Trascofileaggiungendouncampo;
    // The export files of the companion folder with the edition code as extension.
    std::function<void()> ImportazioneAutomaticaDaContabilita;
    // The section tables of an exchange file (Modo as the import defines it); the registry cards
    // of an exchange file from Offset (0 ".aun", 500 ".au2"). True when imported.
    std::function<bool(const QString &NomeFile, int Modo)> RipresaDaAscii;
    std::function<bool(const QString &NomeFile, int Offset)> RipresaDaAsciiPerAU;
    // Ports a folder of workbooks named after previous-year tables into the current year (the
    // maintenance console's "Porting da XLS"); true when committed.
    std::function<bool(const QString &Cartella)> ImportazioneDaTelematico;
    // The generic table editor on a table with its key column caption.
    std::function<void(const QString &NomeTabella, const QString &CaptionChiave)> ViewEditDBGridForm;
    std::function<void(int Flag)> ControlloElementi;
    std::function<void()> ViewRenameDichForm, CreateDeleteDichForm, CreateDeleteAnagUnicaForm, ViewEsportaDichForm,
        CreateImportDichForm, ViewFormAscii;
};

// The installed entries; the exchange subsystem assigns its own, tests their fakes.
TServiziScambio &ServiziScambio();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziScambio &Servizi);
