#pragma once
// Import of exchange files: text files (extension = edition code) holding, per declarant, rows of
// section tables as "column=value" lines under "[n]" headers (n = the section's IdRes), with two
// registry companions (".aun" for IdRes 0, ".au2" for IdRes 500).
//
// The file is outside input, taken whole or refused whole with one message: it is read within the
// size cap of outside files and checked before anything is written. Refused: a header that is not
// "[n]" (3 to 100), a line outside an element or without "=", a character no text may hold (NUL,
// other control characters, direction marks, bytes that are not text in the file's encoding), a
// line after "[3]" that is not "key1=", a code that is not a codice fiscale, a column named twice
// in an element, an element (section and key2) given twice, a key2 that is not a whole number
// from 1, an unknown section, a value its column cannot take, an element naming another
// declarant, a file with no declarant. Then everything is written in one transaction, under the
// key lock of every declarant it touches (waited for as a save waits); a new declarant's key3 is
// the maximum + 1, read under the cover-page table lock. Values are bound, never written into SQL.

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
    int Riga = 0;  // the header's line in the file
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
// The first block of a file marked "[#]" is skipped. A fault of the text gives no declarant, and
// its description in Errore.
QList<TDichiaranteScambio> LeggiFileScambio(const QByteArray &Dati, QString *Errore = nullptr);
// The blocks of a registry companion file: each header "[IdRes]" up to the next same header.
QList<TElementoScambio> LeggiFileAnagrafica(const QByteArray &Dati, int IdRes, QString *Errore = nullptr);

// Username stamp of the imported rows.
QString UtenteRipresaAscii();

// Imports every declarant of the file. Tipo 1 interactive, Tipo 2 unattended: the file is marked
// "[#]" once imported. False after a report otherwise: nothing of the file was written.
bool RipresaDaAscii(const QString &NomeFile, int Tipo, const TProgressCallBack &Progresso = {});
// Imports a registry companion file into the table of IdRes (0 or 500), in one transaction under
// the table lock. A new card with code "00000000000" or no code is skipped.
bool RipresaDaAsciiPerAU(const QString &NomeFile, int IdRes, const TProgressCallBack &Progresso = {});
// Overwrites the first three bytes of the file with "[#]", in place and synced, never through
// another account's link; false after a report that names the cause.
bool ModificaAscii(const QString &NomeAscii);

// The window's import: file and extension checks, a copy under "log/" next to the file, the
// sections and the two companions checked, then written together in one transaction;
// "Elaborazione terminata" when all went well.
bool ImportaFileScambio(const QString &NomeFile, const TProgressCallBack &Progresso = {});
