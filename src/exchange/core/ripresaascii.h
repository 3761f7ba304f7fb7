#pragma once
// Import of exchange files: text files (extension = edition code) holding, per declarant, rows of
// section tables as "column=value" lines under "[n]" headers (n = the section's IdRes), with two
// registry companions (".aun" for IdRes 0, ".au2" for IdRes 500).
//
// The file is read whole and checked before anything is written: an unknown section, a value its
// column cannot take or an element naming another declarant refuses the whole file. Then each
// declarant is written in one transaction under its key lock (a new declarant's key3 is the
// maximum + 1, taken under the cover-page table lock). Values are bound, never written into SQL.

#include "database/core/sql/progresso.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One "[n]" header with its lines: one row of section n. Names as written, values trimmed and
// upper-cased.
struct TElementoScambio {
    int Sezione = 0;
    QList<QPair<QString, QString>> Valori;
    // The value of the first line whose name matches (case ignored); empty when missing.
    QString Valore(const QString &Nome) const;
    bool Contiene(const QString &Nome) const;
};

// A declarant's block: its elements ordered by section, file order within a section.
struct TDichiaranteScambio {
    QString Codice;
    QList<TElementoScambio> Elementi;
};

// The text of an exchange file: a byte-order mark (UTF-8, UTF-16) is honoured, else Windows-1252.
QString DecodificaFileScambio(const QByteArray &Dati);
// The declarants of an exchange file, in file order (a code heading two separate blocks gives two).
// Lines before the first "[3]" and headers outside 3-100 belong to no element.
QList<TDichiaranteScambio> LeggiFileScambio(const QByteArray &Dati);
// The blocks of a registry companion file: each header "[IdRes]" up to the next same header.
QList<TElementoScambio> LeggiFileAnagrafica(const QByteArray &Dati, int IdRes);

// Username stamp of the imported rows.
QString UtenteRipresaAscii();

// Imports every declarant of the file. Tipo 1 interactive, Tipo 2 unattended: the file is marked
// "[#]" only when every declarant was imported. False after a report otherwise (declarants
// committed before the failing one stay, the failing one is left as it was).
bool RipresaDaAscii(const QString &NomeFile, int Tipo, const TProgressCallBack &Progresso = {});
// Imports a registry companion file into the table of IdRes (0 or 500), in one transaction under
// the table lock. A new card with code "00000000000" or no code is skipped.
bool RipresaDaAsciiPerAU(const QString &NomeFile, int IdRes, const TProgressCallBack &Progresso = {});
// Overwrites the first three bytes of the file with "[#]".
bool ModificaAscii(const QString &NomeAscii);

// The window's import: file and extension checks, a copy under "log/" next to the file, the
// sections and the two companions; "Elaborazione terminata" when all went well.
bool ImportaFileScambio(const QString &NomeFile, const TProgressCallBack &Progresso = {});
