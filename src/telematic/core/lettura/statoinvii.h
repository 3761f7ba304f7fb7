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

// The receipts folder of the Agency's sending program: the value "path" of the machine registry
// key "\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\STelematico" + "documenti/ricevute/";
// empty when the program is not installed.
QString CartellaRicevuteInvii();

// One row per "*.rel" file of the folder (letter case ignored), by name; nothing for an empty
// folder name. A receipt that cannot be read is reported as "Stato invii"; the rows read before
// it stay.
QList<TRigaStatoInvii> LeggiStatoInvii(const QString &Cartella);

// The declarations of a receipt, from its second record on; a file that cannot be read is
// reported as "Dettaglio ricevute" and gives no rows.
QList<TRigaDettaglioRicevuta> LeggiDettaglioRicevuta(const QString &NomeFile);

// The windows: "Stato invii" over the receipts folder of the sending program, and the detail of
// one receipt.
void OpenFormInvii();
void OpenFormDettaglioRicevute(const QString &NomeFile);
