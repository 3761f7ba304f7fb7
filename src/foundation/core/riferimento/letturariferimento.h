#pragma once
/// @file
/// The rows of the reference tables read from their public data sets, as the tables hold them:
/// activity codes (ATECO 2025 and 2007, sub-categories of eight characters such as "01.11.00"),
/// F24 tax codes with their section, INPS contribution codes, regions and provinces. Each reader
/// gives the table's columns and its rows as texts, or false with the reason (in Italian); the
/// files are never written. Corrections the published files need are made here, and said where.

#include <QList>
#include <QString>
#include <QStringList>

struct TDatiTabellaRiferimento {
    QStringList Colonne;      ///< "key1" first
    QList<QStringList> Righe; ///< one text per column, keys unique
};

/// ISTAT's ATECO 2025 (CSV of ISTAT's layout, Windows-1252, ";"): key1, descr.
bool LeggiAteco2025(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore);
/// ATECO 2007, 2022 update (CSV, UTF-8, ","; the code in "section"): key1, descr.
bool LeggiAteco2007(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore);
/// The Agency's table of F24 tax codes (workbook): key1, descrizion, sezione (the F24 section as
/// a number: 1 Erario, 3 Regioni, 4 IMU and other local taxes, 2 INPS, 5 INAIL, 6 other bodies).
bool LeggiCodiciTributoF24(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore);
/// The Agency's table of INPS contribution codes for F24 (workbook): key1, descr. A row naming
/// several codes ("AF-CF") gives one row per code.
bool LeggiCausaliInps(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore);
/// The tax codes of the F24 archive: the Agency's tax codes with their period format ("NNRR",
/// "00MM", "00T0"...), act-code and office-code requirements ("X") and use (D debit, R credit, E
/// either); the INPS contribution codes in section 2; then the codes of the project's own file
/// that no published table holds (JSON, "tributi": codice, descrizione, sezione, formato,
/// utilizzo, optional ente). A code of a published table wins. Columns key1, descrizion, sezione,
/// format_rat, cod_atto, cod_uffici, cod_ente, mod_utiliz.
bool LeggiTributiArchivioF24(const QString &FileTributi, const QString &FileCausaliInps, const QString &FileProgetto,
                             TDatiTabellaRiferimento &Dati, QString &Errore);
/// Regions of the municipalities in force, in the Agency's numbering, with the names of the
/// project's file: key1, regione.
bool LeggiRegioni(const QString &Cartella, const QString &Variazioni, const QString &FileNomi, TDatiTabellaRiferimento &Dati,
                  QString &Errore);
/// Provinces of the municipalities in force, with the names of the project's file and their
/// region: key1, descrizion, regione.
bool LeggiProvince(const QString &Cartella, const QString &Variazioni, const QString &FileNomi, TDatiTabellaRiferimento &Dati,
                   QString &Errore);

/// The legal natures of the return's instructions (the project's file, codes of two digits with
/// their descriptions): key1, descr.
bool LeggiNaturaGiuridica(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore);

/// A text of the Agency's tables with its broken characters mended: characters stored as pairs of
/// "halfwidth" code points (a publishing fault, "dï¿‚ï¾’imposta") are read back as the character
/// they stood for, typographic quotes and dashes as plain ones.
QString RiparaTestoAgenzia(const QString &Testo);
