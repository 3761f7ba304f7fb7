#pragma once
/// @file
/// Free routines that masks, sections, printing and the carry-over share: the birth data of a tax
/// code into mask fields, pickers over general tables, a number formatter, the "Elaborato da: "
/// line and the print date stored on a verified cover page. The compilation states and the shared
/// "Attenzione" window are in statodichiarazioni.h; the registry card in anagraficacentrale.h.
///
/// Table names passed here are the program's own (never text the user typed); values always reach
/// the database bound.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// A field read or written by id: the routines below on fields that are not the current mask's
/// (a section module's fields, also held without a mask).
using TLeggiCampo = std::function<QString(int IdMask)>;
using TScriviCampo = std::function<void(int IdMask, const QString &Testo)>;

/// General tables of the municipal surcharge that the common commands open for editing: the rates
/// of the balance (deliberated for the year of the return) and of the advance (the next year).
inline const QString TabellaAddizionaliSaldo = QStringLiteral("tbgen_2014_addizionali2013");
inline const QString TabellaAddizionaliAcconto = QStringLiteral("tbgen_2014_addizionali2014");
/// The municipalities (key1 cadastral code, comune, prov, cap, cocre region, optional zonepostal).
inline const QString TabellaComuni = QStringLiteral("tbgen_cfdati15");
/// The activity codes, old and new (first column the code, second the description).
inline const QString TabellaAtecoVecchi = QStringLiteral("tbgen_2007_atecofin");
inline const QString TabellaAtecoNuovi = QStringLiteral("tbgen_ateco2025");

/// Decodes a tax code into mask fields: the full check with its messages against the surname and
/// name, then sex and birth date, then municipality and province of birth from the municipalities.
/// IdMaskCF 0 or less: the real code of the current mask's declaration; a name id of 0 or less: no
/// name; an output id of 0 or less is skipped. Nothing is written when the check fails.
void CompilaDatiNascitaDaCodFisc(int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia, int IdMaskComune,
                                 int IdMaskSesso, int IdMaskData);
/// The same on the fields that Leggi and Scrivi reach; CodiceDichiarante stands for IdMaskCF 0 or less.
void CompilaDatiNascitaDaCodFisc(const TLeggiCampo &Leggi, const TScriviCampo &Scrivi, const QString &CodiceDichiarante,
                                 int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia, int IdMaskComune,
                                 int IdMaskSesso, int IdMaskData);

/// Picks a row of a table ("select * from" the table) titled Titolo: field NumeroCampo (1-based) of
/// the chosen row goes into IdMask and, when IdMask2 > 0, the next field into IdMask2. False when
/// nothing was chosen.
bool VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, int NumeroCampo);
/// The same into the fields that Scrivi reaches.
bool VediTabella(const TScriviCampo &Scrivi, const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2,
                 int NumeroCampo);
/// The same by column name: the named column into IdMask, the one after it into IdMask2 (>= 1).
bool VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, const QString &NomeCampo);

/// Copies the named columns of the row whose key column equals Valore into the fields (column i into
/// IdMaskDest[i]). False without reading for an empty value or a numeric 0, and when the row is
/// missing (reported when Segnala).
bool CompilaCampiDaTabella(const QString &NomeTabella, const QString &NomeCampoChiave, const QVariant &Valore,
                           const QStringList &NomiCampi, const QList<int> &IdMaskDest, bool Segnala);

/// The second column of the row with key1 = Codice; empty when none.
void GetDescrizioneDaTabella(const QString &NomeTabella, const QString &Codice, QString &Descrizione);

/// The picker of an activity-code table; true with the chosen code and description.
bool SelezionaCodiceAteco(const QString &NomeTabella, QString &Codice, QString &Descrizione);

/// A number text with two decimals and a decimal comma: 3 gives "3,00", 1.5 "1,50", 2,25 stays;
/// more digits are kept as they are; 0 or a text that is not a number gives empty text.
void FormattaDecimaliTesto(const QString &Testo, QString &Risultato);

/// "Elaborato da: " (only with Prefisso) and the upper-case name of the firm that runs the program,
/// the active intermediary (as read from the intermediaries' table); empty without one.
void GetElaboratoDa(bool Prefisso, QString &Riga);

/// Stores Valore in key97 (Colonna97) or key98 of the cover page of Chiave, only for a definitive
/// print of a verified declaration.
void MemorizzaTarga(const QString &Chiave, bool Colonna97, const QString &Valore);
