#pragma once
// The import of the Agency's receipts: each accepted receipt of this supply code (of this year or
// the year before) not yet imported writes its sending date, receipt date, protocol and outcome
// on the register row of its supply file and the protocol label on the cover page of each
// declaration it accepted. A receipt, its writes and its entry in the table of receipts already
// imported (table 202) form one transaction, so a receipt is imported whole or not at all, never
// twice. Beside it, the two commands over the selected cover pages: the automatic signature and
// the commitment letters.

#include "telematic/core/lettura/ricevute.h"

#include <QString>

inline constexpr int IdResRicevuteElaborate = 202;

struct TContatoriRicevute {
    int Importate = 0;
    int Trovate = 0;  // cover pages written
    int Perse = 0;    // tax codes without a cover page
};

// "dichiarazione - progressivo  DEL: dd/mm/yyyy-hh:mm": the protocol of the declaration, its
// number in the supply file and the sending date and time of the file.
QString EtichettaProtocolloRicevuta(const TTestataRicevuta &Testata, const TDichiarazioneRicevuta &Dichiarazione);

// The receipt file name (without folder) is in the table of receipts already imported.
bool EsisteNellaCacheRicevute(const QString &Percorso);

// One run over a folder and its subfolders.
class TImportazioneRicevute {
public:
    // Every ".rel" file of the folder; false when the user stopped the run or a receipt could not
    // be read (reported).
    bool ImportaCartella(const QString &Cartella);
    // One file: skipped unless accepted, of this supply code and year, and not yet imported.
    // True when it was imported.
    bool ScansioneRicevuta(const QString &Percorso);

    TContatoriRicevute Contatori;
    // The two lines of the window: the receipt being read and the tax code being written.
    QString RigaRicevuta, RigaCodiceFiscale;

private:
    bool ImportaFileRicevuta(const QString &Percorso);
};

// The receipts folder of the sending suite of this year ("archivi/dlvarc-1/2025/" of its folder).
QString CartellaRicevuteSuite();
// Imports the receipts of a folder, then shows the summary. False when the run stopped.
bool ImportaRicevuteDaCartella(const QString &Cartella, bool Riepilogo);
// Command "Acquisisci ricevute": asks where the receipts are (desktop client or sending suite).
void ElaboraRicevuteEntratel();

// Command "Firma dichiarazione": the signature flag of each chosen declaration, and the
// intermediary's when the commitment date is filled.
void FirmaAutomatica();
// The signature of one declaration (its cover page by key1).
bool FirmaDichiarazione(const QString &CodiceFiscale);
// Command "Lettera Impegno": a letter per chosen declaration that names a committed intermediary.
void StampaLettereImpegno();
// The letter of one declaration; false when none is due (no cover page, no intermediary).
bool LetteraImpegno(const QString &CodiceFiscale, bool Archivia);
