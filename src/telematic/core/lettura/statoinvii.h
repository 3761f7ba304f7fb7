#pragma once
// The send status: the receipts that the Agency's own sending program keeps in its folder, one
// row per receipt, and the declarations of one receipt with their outcome. The windows
// "Stato invii" and "Dettaglio ricevute" show these rows.

#include <QList>
#include <QString>

struct TRigaStatoInvii {
    QString NomeFile;  // the receipt's name in upper case, as the list shows it
    QString Percorso;  // the file itself: names keep their letter case on this system
    QString Esito, CodiceFornitura, DataOra;
};

struct TRigaDettaglioRicevuta {
    QString CodiceFiscale, Nominativo, Stato;
};

// The receipts folder: the one "Acquisisci ricevute" last took receipts from (the desktop client's
// user folder or the sending suite's archive), kept in the user's settings; empty when none was.
QString CartellaRicevuteInvii();
void ImpostaCartellaRicevute(const QString &Cartella);

// One row per "*.rel" file of the folder and its subfolders (letter case ignored), by path; nothing
// for an empty folder name. A receipt that is damaged or cannot be read is named in one message and
// not listed; the others are.
QList<TRigaStatoInvii> LeggiStatoInvii(const QString &Cartella);

// The declarations of a receipt, from its second record on; a file that cannot be read is
// reported as "Dettaglio ricevute" and gives no rows.
QList<TRigaDettaglioRicevuta> LeggiDettaglioRicevuta(const QString &NomeFile);

// The windows: "Stato invii" over the receipts folder (says so when none is set or it is gone),
// and the detail of one receipt.
void OpenFormInvii();
void OpenFormDettaglioRicevute(const QString &NomeFile);
