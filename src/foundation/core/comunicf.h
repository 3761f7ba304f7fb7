#pragma once
// The municipality reference table tbgen_cfdati15 (key1 cadastral code, prov, cap, comune) of the
// codice fiscale window, loaded from the public data sets of municipalities (with their history)
// and foreign states ("Z" codes), read where they are. The data sets carry no postcodes: cap
// stays empty.
//
// The database work is kept here, on a connection given by the caller.

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TComuneCF {
    QString Codice, Provincia, Cap, Comune;
    bool operator==(const TComuneCF &) const = default;
};

// Folder of the reference data sets: the setting when given, else the environment variable
// REDDITI_REFERENCE_DIR, else the folder chosen at build time.
QString CartellaDatiRiferimento();
void ImpostaCartellaDatiRiferimento(const QString &Cartella);

// One row per cadastral code, ordered by code: the municipality in force (or its last name and
// province), and every foreign state. False with the reason when a data set cannot be read.
bool LeggiComuniCF(const QString &Cartella, QList<TComuneCF> &Comuni, QString &Errore);
// Creates tbgen_cfdati15 when missing and fills it anew from the data sets, in one transaction.
bool CaricaTabellaComuniCF(QSqlDatabase Db, const QString &Cartella, QString &Errore);
// The rows of tbgen_cfdati15 by code, loading the table first when it is missing or empty.
bool ElencoComuniCF(QSqlDatabase Db, QList<TComuneCF> &Comuni, QString &Errore);
