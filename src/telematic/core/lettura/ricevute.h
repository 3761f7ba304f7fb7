#pragma once
// The Agency's receipt files (".rel"): fixed records of 2502 single-byte characters, positions
// from 1. The first record describes the supply file that was sent, each further record one
// declaration of it. Only the positions read here are relied on; the rest is the Agency's.
//
// The readers take a receipt's whole first record: a file shorter than one record gives empty
// fields (the outcome too), never a partial read. A receipt is opened only as a regular file of at
// most MassimoRecordRicevuta records (a pipe, a device or a link to one is refused without waiting
// on it) and read no further than the size it had when opened; anything else raises EEccezione.

#include "telematic/core/lettura/controllofornitura.h"

#include <QList>
#include <QString>

#include <functional>

inline constexpr int LunghezzaRecordRicevuta = 2502;
// A receipt of more records than this is refused before it is read.
inline constexpr int MassimoRecordRicevuta = 50000;

// The first record.
struct TTestataRicevuta {
    QString Protocollo;       // 1-17
    QString Esito;            // 18: "P" accepted, "Z" rejected
    QString CodiceFornitura;  // 28-32
    QString DataInvio;        // 39-46, yyyymmdd
    QString OraInvio;         // 47-50, hhmm
    QString DataRicevuta;     // 53-60, yyyymmdd
    QString NomeFile;         // 524-573, blanks trimmed
};

// A further record: one declaration.
struct TDichiarazioneRicevuta {
    QString Protocollo;          // 1-17
    QString Esito;               // 18: "R" accepted, "Q" rejected
    QString CodiceFiscale;       // 39-54, blanks removed
    QString Nominativo;          // 247-306, trailing blanks trimmed
    QString ProgressivoInvio;    // 553-558: carried into the protocol label of the import
};

TTestataRicevuta LeggiTestataRicevuta(const QString &NomeFile);
// Every record after the first, in file order (a trailing partial record is not read).
QList<TDichiarazioneRicevuta> LeggiDichiarazioniRicevuta(const QString &NomeFile);

// The check of a receipt before its records are shown: whole records of 2502 bytes; the first with
// a protocol of 17 digits, an outcome letter, a supply code and a sending date and time that
// exist; each further record with a protocol, an outcome letter and a tax code; no control
// character but carriage return and line feed. SoloTestata checks the length and the first record
// only (the send-status list, which reads nothing more). The file is read in blocks; Avanzamento
// hears the records read and answers false to stop; the check stops after a hundred bad records.
TEsitoControlloFornitura ControllaFileRicevuta(const QString &NomeFile, bool SoloTestata = false,
                                               const std::function<bool(qint64 Fatti, qint64 Totale)> &Avanzamento = {});

// hhmm as hh:mm, built from the characters (empty stays empty); dates are AAAAMMGGToData's.
QString OraRicevutaTesto(const QString &HHMM);

// The sending date and time "dd/mm/yyyy-hh:mm" and the outcome: "ACCOLTO" for "P", "RESPINTO"
// for "Z", otherwise the character itself.
void LeggiEsitoRicevuta(const QString &NomeFile, QString &DataOra, QString &Esito);
QString LeggiCodiceFornituraRicevuta(const QString &NomeFile);
// The year of the sending date (positions 39-42).
QString LeggiAnnoRicevuta(const QString &NomeFile);
// "DICHIARAZIONE ACCOLTA" for "R", "DICHIARAZIONE RESPINTA" for "Q", otherwise the character.
QString StatoDichiarazioneRicevuta(const QString &Esito);
