#pragma once
// The municipality reference table tbgen_cfdati15 (key1 cadastral code, prov, cap, comune, cocre)
// of the codice fiscale window and the registry masks, loaded from the public data sets of
// municipalities (with their history) and foreign states ("Z" codes), read where they are. The data
// sets carry no postcodes: cap stays empty. cocre is the region in the Revenue Agency's numbering
// (01 Abruzzo ... 21 Veneto, 03 and 18 the autonomous provinces of Bolzano and Trento), derived
// from the ISTAT region of the municipalities' archive; empty for foreign states.
//
// The database work is kept here, on a connection given by the caller.

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TComuneCF {
    QString Codice, Provincia, Cap, Comune, Regione;
    bool operator==(const TComuneCF &) const = default;
};

// Folder of the reference data sets: the setting when given, else the environment variable
// REDDITI_REFERENCE_DIR, else the folder chosen at build time.
QString CartellaDatiRiferimento();
void ImpostaCartellaDatiRiferimento(const QString &Cartella);

// One row per cadastral code, ordered by code: the municipality in force (or its last name and
// province), and every foreign state. False with the reason when a data set cannot be read.
bool LeggiComuniCF(const QString &Cartella, QList<TComuneCF> &Comuni, QString &Errore);
// The Agency's region code of an ISTAT region ("01" Piemonte ... "20" Sardegna); the province tells
// Bolzano from Trento. Empty for a code it does not know.
QString CodiceRegioneAgenzia(const QString &RegioneIstat, const QString &Provincia);
// Creates tbgen_cfdati15 when missing (an older table gets its region column) and fills it anew
// from the data sets, in one transaction.
bool CaricaTabellaComuniCF(QSqlDatabase Db, const QString &Cartella, QString &Errore);
// The rows of tbgen_cfdati15 by code, loading the table first when it is missing or empty.
bool ElencoComuniCF(QSqlDatabase Db, QList<TComuneCF> &Comuni, QString &Errore);
