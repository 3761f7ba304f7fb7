#pragma once
/// @file
/// The F24 payments archive as this program reaches it: the tables of the separate F24 product
/// (taxpayers, forms, debts, credits, credit uses, tax codes) named through its definitions file
/// "F24-v12.INF" or through the edition's own definitions (both name the same tables), what makes a
/// form paid or blocked, and the housekeeping that keeps debts, forms and credit uses consistent.
///
/// Every routine works on the declaration whose key it is given (the tax code, possibly followed by
/// "_" and a number). Values reach SQL bound; dates compare as dates. A routine that writes several
/// statements runs them in one transaction level (joining a caller's), so a failure leaves the
/// archive as it was; errors are reported under the routine's name.

#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QString>

/// The F24 product's definitions file.
inline const QString NomeFileInfF24 = QStringLiteral("F24-v12.INF");

/// Table numbers (IdRes) of the F24 archive, the same in "F24-v12.INF" and in the edition's definitions
/// (table 3 only in the former: the edition's 3 is its cover page).
enum : int {
    IdResContribuentiF24 = 3,
    IdResCreditiF24 = 75,
    IdResUtilizziCreditiF24 = 82,
    IdResModelliF24 = 85,
    IdResDebitiF24 = 86,
    IdResCodiciTributoF24 = 204,
};

/// The table of IdRes as "F24-v12.INF" names it; empty when the definition or the table is missing.
QString NomeTabellaArchivioF24(int IdRes);

/// The form is paid: flagged as paid ("X" in `f24pagata`) or sent telematically (a protocol in
/// `key99`). False for an empty id and when the form is not in the archive.
bool Check_F24byID_Pagato(const QString &Chiave, const QString &Identif);
/// The form is blocked: moved to history ("X" in `storico`) or dated before Oggi. False for an empty id.
bool Check_F24byID_Bloccato(const QString &Chiave, const QString &Identif, const QDate &Oggi = QDate::currentDate());
/// The form was sent telematically (a protocol in `key99`). False for an empty id.
bool Check_F24byID_Inviato(const QString &Chiave, const QString &Identif);
/// The form exists for the declaration; an empty id counts as existing.
bool EsisteF24_byID(const QString &Chiave, const QString &Identif);

/// Deletes the form unless it is paid (flagged or sent) or historical, then renumbers the
/// declaration's forms. True when nothing failed (also when the form was kept).
bool RimuovoF24_byID(const QString &Chiave, const QString &Identif);
/// Deletes the form as RimuovoF24_byID does, then clears from the debts every id of a form that no
/// longer exists and deletes the credit uses of such forms: all in one transaction level.
/// Nothing for an empty id.
bool EliminaF24ERiferimenti(const QString &Chiave, const QString &Identif);
/// Renumbers the declaration's debts and empties, in `id_f24_0` ... `id_f24_10`, the ids of forms
/// that no longer exist.
bool PuliscoStringa_IDf24_inRate(const QString &Chiave);
/// Deletes the credit uses not moved to history whose form no longer exists (a historical use
/// stays), then renumbers the uses.
bool EliminaUtilizzoCrediti_SenzaF24(const QString &Chiave);
/// Deletes the credit uses of the form (nothing for an empty id) and renumbers the uses.
bool PulisciUtilizzoCrediti_ByIDF24(const QString &Chiave, const QString &IdF24);
/// Deletes the uses of the credit that are not historical and renumbers the uses.
bool RimuovoUtilizzoCrediti_byID(const QString &Chiave, const QString &IdUnico);

/// A tax code of the archive's table 204.
struct TCodiceTributoF24 {
    QString Codice;
    QString Sezione;   ///< F24 section "1" .. "7"
    QString Formato;   ///< format of the period and instalment fields ("NNRR", "0000", "00T0" ...)
    TDecimale Minimo;  ///< minimum amount
};
/// The row of the code in table 204 (through "F24-v12.INF"); false, and empty outputs, when there is none.
bool Get_CT_versamenti(const QString &CodiceTributo, TCodiceTributoF24 &Codice);
