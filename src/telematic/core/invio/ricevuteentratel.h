#pragma once
// The import of the Agency's receipts. Only files whose name ends in ".rel" are read (a download
// under way is not); each is opened only as a regular file of bounded size and checked whole
// (ControllaFileRicevuta) before anything is read from it, and a damaged one, one of an unknown
// outcome, one too large or no regular file is refused with one message and read again next time.
// An accepted receipt of this supply code (of this year or the year before) not yet imported
// counts only against the registered file it names: of this edition, made for the intermediary the
// receipts are taken for, before the sending, with exactly the receipt's declarations; any other is
// set aside with its reason (listed in the summary) and looked at again next time. It writes its
// sending date, receipt date, protocol and outcome on the register row and the protocol label on
// the cover page of each declaration it accepted: the declaration the file carried, by the keys
// the register row keeps ("CF_1" included). A protocol already there (a second receipt, an older
// one, a declaration sent again) is replaced only when the user chooses so; either way the other
// receipt is noted in the row's "Altre ricevute". The receipt, its writes and its entry in the
// table of receipts already imported (table 202, by the receipt's protocol) form one transaction
// under the locks of the taxpayers it writes to, so a receipt is imported whole or not at all; it
// is recorded as done only when every declaration it accepted was found, and read again until
// then. Beside it, the two commands over the selected cover pages: the automatic signature and the
// commitment letters.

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

// The receipt of that protocol (positions 1-17 of its first record) was imported.
bool EsisteNellaCacheRicevute(const QString &Protocollo);

// One run over a folder and its subfolders, for the active intermediary.
class TImportazioneRicevute {
public:
    TImportazioneRicevute();
    // Every ".rel" file of the folder and its subfolders; false when the user stopped the run or a
    // receipt could not be read (reported).
    bool ImportaCartella(const QString &Cartella);
    // One file: skipped quietly when of another supply code or year, rejected by the Agency or
    // already imported; added to Rifiutate when damaged. True when it was imported.
    bool ScansioneRicevuta(const QString &Percorso);

    TContatoriRicevute Contatori;
    // The two lines of the window: the receipt being read and the tax code being written.
    QString RigaRicevuta, RigaCodiceFiscale;
    // The intermediary the receipts are taken for (the active one; empty: any).
    QString Intermediario;
    // "receipt: reason" of the receipts set aside; "receipt: what was done" of those whose file or
    // declarations had a protocol already.
    QStringList MesseDaParte, Protocolli;
    // "receipt: reason" of the receipts not read, told in one message when the folder's run ends.
    QStringList Rifiutate;

private:
    bool ElaboraRicevuta(const QString &Percorso, const TTestataRicevuta &Testata);
    void rifiuta(const QString &Percorso, const QString &Motivo, const QStringList &Dettaglio = {});
    QStringList m_dettagliRifiutate;
};

// The receipts folder of the sending suite of this year ("archivi/dlvarc-1/<anno>/" of its folder).
QString CartellaRicevuteSuite();
// Imports the receipts of a folder, then shows the summary. False when the run stopped.
bool ImportaRicevuteDaCartella(const QString &Cartella, bool Riepilogo);
// Command "Acquisisci ricevute": the active intermediary (chosen when none is), then where the
// receipts are (desktop client or sending suite); the folder is kept for "Stato invii".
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
