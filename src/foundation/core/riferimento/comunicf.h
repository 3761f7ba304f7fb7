#pragma once
// The municipality reference table tbgen_cfdati15 (key1 cadastral code, prov, cap, comune, cocre)
// of the codice fiscale window and the registry masks, loaded from the public data sets of
// municipalities (with their history) and foreign states ("Z" codes), read where they are. The data
// sets carry no postcodes: cap is only what the office entered. cocre is the region in the Revenue Agency's numbering
// (01 Abruzzo ... 21 Veneto, 03 and 18 the autonomous provinces of Bolzano and Trento), derived
// from the ISTAT region of the municipalities' archive; empty for foreign states.
//
// The database work is kept here, on a connection given by the caller; the table is filled by the
// reference tables' loader of the database layer.

#include "foundation/core/riferimento/datiriferimento.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

struct TComuneCF {
    QString Codice, Provincia, Cap, Comune, Regione;
    bool operator==(const TComuneCF &) const = default;
};

// The project's own changes to the municipalities' archive (municipalities created or ceased after
// its last update, each with the act that decides it): "comuni-variazioni.json" of the project's
// reference data.
QString FileVariazioniComuni();

// One row per cadastral code, ordered by code: the municipality in force (or its last name and
// province), and every foreign state. False with the reason when a data set cannot be read. An
// empty Variazioni reads the published sets alone.
bool LeggiComuniCF(const QString &Cartella, QList<TComuneCF> &Comuni, QString &Errore);
bool LeggiComuniCF(const QString &Cartella, const QString &Variazioni, QList<TComuneCF> &Comuni, QString &Errore);
// Province in force (the provinces of the municipalities in force, with the project's changes) and
// the Agency's region code of each.
bool LeggiProvinceInVigore(const QString &Cartella, const QString &Variazioni, QMap<QString, QString> &Regioni,
                           QString &Errore);
// The Agency's region code of an ISTAT region ("01" Piemonte ... "20" Sardegna); the province tells
// Bolzano from Trento. Empty for a code it does not know.
QString CodiceRegioneAgenzia(const QString &RegioneIstat, const QString &Provincia);
// The rows of tbgen_cfdati15 by code; from the data sets when the table is missing or empty.
bool ElencoComuniCF(QSqlDatabase Db, QList<TComuneCF> &Comuni, QString &Errore);

// The place of birth of a codice fiscale against the data sets (and the project's changes) of the
// reference folder, read once per folder. A municipality's code is valid on the days it was in
// force; a foreign state's code when the state is known. A code the sets do not know, or any code
// while the sets are missing, is not checked: the sets may be older than the code.
enum class TStatoLuogoNascita : quint8 { NonControllato, Valido, NonInVigore };
struct TEsitoLuogoNascita {
    TStatoLuogoNascita Stato = TStatoLuogoNascita::NonControllato;
    QString Comune, Provincia;
    QDate Istituzione, Cessazione;  // first and last day of the code (Cessazione null while in force)
};
// Valid when the code was in force on one of the dates (a code read with a two-digit year gives
// the plausible centuries).
TEsitoLuogoNascita EsitoLuogoNascita(const QString &Codice, const QList<QDate> &Date);
