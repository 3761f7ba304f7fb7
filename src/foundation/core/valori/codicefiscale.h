#pragma once
// Codice fiscale and partita IVA: computation, the short check used wherever a code is typed, the
// full check of the registry masks, and the check digit of a partita IVA.
//
// Every check comes in two forms: Esito... returns the verdict and the message without showing
// anything (for imports and silent callers); the named routine shows the message through the
// message interface.

#include "foundation/core/messaggi/messaggi.h"

#include <QString>
#include <QStringList>

// The result of the codice fiscale window.
struct TInfoCodiceFiscale {
    QString CodiceFiscale, Cognome, Nome, Sesso, DataDiNascita, ComuneDiNascita, CodiceCatastale, Provincia, Cap;
};

// Verdict of a check and, on failure, the message to show (empty lines: nothing to show).
struct TEsitoControllo {
    bool Valido = false;
    QStringList Messaggio;
    QString Titolo;  // empty: the application title
    TTipoMessaggio Tipo = tmErrore;
};

// Shows the message of a failed check.
void MostraEsitoControllo(const TEsitoControllo &Esito);

// Three letters of a surname or name (only the capital letters A-Z count), completed with "X".
QString LettereCognome(const QString &Lettere);
QString LettereNome(const QString &Lettere);
// The check letter of the first 15 characters; a null character when one is not in the table.
QChar CarattereControllo(const QString &Codice15);

// With Parziale false the code is the complete 16 characters or empty; with Parziale true every
// valid component is appended, so a partial code can be shown while the user types.
void CreaCodiceFiscale(const QString &Cognome, const QString &Nome, const QString &Sesso,
                       const QString &DataNascita, const QString &CodiceComune, bool Parziale, QString &Codice);

TEsitoControllo EsitoVerificaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome, const QString &Nome);
// The short check: an empty code or one beginning with "#" is accepted; 11 characters are a
// partita IVA. A personal code has letters at positions 1-6, 9, 12 and 16, digits (or homocode
// letters) at the others, and a birth date that exists. Names count their letters without
// accents ("Noè" as "NOE").
bool VerificaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome, const QString &Nome,
                           bool Silenzioso);

// A declarant's code arriving from outside (an import): no control or direction character, a
// codice fiscale or partita IVA of the right length that the short check accepts, optionally
// followed by "_" and the number of a further declaration (up to four digits).
TEsitoControllo EsitoCodiceDichiaranteEsterno(const QString &Codice);

// The full check; an empty DataNascita is filled from the code, a given one is compared. Nothing
// is written back when the code is refused.
TEsitoControllo EsitoControllaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome,
                                            const QString &Nome, QString &DataNascita, QString &Sesso,
                                            QString &CodiceComune);
bool ControllaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome, const QString &Nome,
                            QString &DataNascita, QString &Sesso, QString &CodiceComune);

// Exactly eleven digits, a serial (the first seven) other than zeros and the check digit.
TEsitoControllo EsitoControllaPartitaIVA(const QString &PartitaIVA);
bool ControllaPartitaIVA(const QString &PartitaIVA, bool Silenzioso);

// The computation window's rules. A birth date is read as the date fields read it: "21/05/2009",
// "21052009" or "210509" (DataNascitaDigitata, "dd/mm/yyyy", empty when it is no date).
// ElaboraCodiceFiscale computes the partial code of what was typed and answers whether it may be
// saved (a complete code of a chosen sex that passes the full check with the birth date typed, so
// the place of birth is checked on that date); MotivoCodiceNonSalvabile says why not (what is still
// missing, a date that is none, the full check's message), empty when it may;
// ConfermaCodiceFiscaleCreato checks it on "Salva" the same way, with messages.
QString DataNascitaDigitata(const QString &Testo);
QStringList MotivoCodiceNonSalvabile(const QString &Cognome, const QString &Nome, const QString &Sesso,
                                     const QString &DataNascita, const QString &CodiceComune);
bool ElaboraCodiceFiscale(const QString &Cognome, const QString &Nome, const QString &Sesso,
                          const QString &DataNascita, const QString &CodiceComune, QString &Codice);
bool ConfermaCodiceFiscaleCreato(const QString &Codice, const QString &DataNascita);
