#pragma once
// The two lists the Agency publishes for its control modules (the modules and the index of their
// versions) and the row of the controls table (table 493) that records a module here. A list has
// one record per line, "{" ... "}", of "name": "value" pairs; see LeggiCoppie.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// A record of the list of control modules.
struct TRecordControllo {
    QString CodiceFornitura, Descrizione, Link1, Link2, MainControllo, MainDiagnostico, NomeFileJar1, NomeFileJar2;
};

// A record of the index: dates as yyyymmdd, the time as its digits (hhmmss).
struct TRecordIndice {
    QString CodiceFornitura, DataPubblicazione, OraPubblicazione, Link1, Link2, Versione, DataVersione, NomeFileJar1,
        NomeFileJar2;
};

// The row of table 493 of a supply code, every column as text.
struct TRigaControlli {
    QString Codice, Descrizione, NomeJar, ClasseControllo, ClasseVisualizza, DataPubblica, Versione, DataVersione,
        Impronte;
    // The archive names of nomejar (one, or two joined by ";").
    QStringList Archivi() const;
};

// The name/value pairs of a list line: double quotes, "[", "]", "{" and "}" removed, pieces split
// at commas, each at its first colon (name and value trimmed). A piece named "https" is a bare
// second address and comes back as ("https", "https:" + its value).
QList<QPair<QString, QString>> LeggiCoppie(const QString &Riga);

// Valid when code, description and first address are set, every archive name is a plain "*.jar"
// name and every class given is a Java class name.
bool LeggiRecordControllo(const QString &Riga, TRecordControllo &Record);
// Valid when code, publication date and time and first address are set and every archive name is
// a plain "*.jar" name.
bool LeggiRecordIndice(const QString &Riga, TRecordIndice &Record);
// A publication date as yyyymmdd: a "d/m/yyyy" text is first written "dd/mm/yyyy"; then the digits,
// taken as ddmmyyyy, are reordered.
QString NormalizzaDataIndice(const QString &Valore);

// The first valid record of the code (ignoring case).
bool GetRecordControllo(const QString &CodiceFornitura, const QStringList &Elenco, TRecordControllo &Record);
bool GetRecordIndice(const QString &CodiceFornitura, const QStringList &Elenco, TRecordIndice &Record);
// Every non-blank line begins with "{" and ends with "}" (an empty list passes).
bool VerificaFormatoElenco(const QStringList &Elenco);
// The lines of a downloaded list, blank lines left out.
QStringList LeggiElenco(const QString &NomeFile);

// An archive: the file exists and begins with "PK". A one-byte file is reported (as the read of
// two bytes fails) and is not valid.
bool CheckValidFileJar(const QString &NomeFile);

// The local copy of a list: the folder + the last segment of its address with the extension
// ".txt"; empty when that segment is not a plain file name.
QString NomeFileElencoLocale(const QString &Cartella, const QString &Url);
