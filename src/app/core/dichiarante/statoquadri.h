#pragma once
// The compilation state of a declaration, kept in its cover-page row: "statosq" (one character
// per section: V empty, C compiled, R to review, O carried over from last year) and "relazsq"
// (R where the section must be recalculated), plus the verified flag (key20, key21, key22) of the
// declarant table. Position p (1-based) belongs to section p; only 3..99 are computed.
//
// Declaration keys are the extended code (key1 of the section rows).

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class TProgressForm;

inline constexpr int LunghezzaStatoSQ = 100;

// The cover-page table's section number (it holds both strings).
inline constexpr int IdResFrontespizio = 3;
// The declarants' register and the declarant's personal data.
inline constexpr int IdResRegistro = 0;
inline constexpr int IdResAnagraficaDichiarante = 99;

// An all-"V" string of 100 characters.
QString StatoSQVuoto();

// The string as read (rules: an empty statosq and a relazsq with anything but R/V read as all "V").
bool ReadStatusSQ(const QString &CodFisc, const QString &NomeFileInf, QString &Testo);
bool ReadRelazioniQuadri(const QString &CodFisc, QString &Testo);
// Writes the string with ultmoddate and username, appending the row when missing.
bool ScriviStatusSQ(const QString &CodFisc, const QString &Testo);
bool ScriviRelazioniQuadri(const QString &CodFisc, const QString &Testo);
bool EsistonoQuadriDaRicalcolare(const QString &CodFisc);

QString GetStatusCompilazione(int IdRes, const QString &CodFisc);
// IdRes 0 rebuilds every section. A declaration's first state also takes the state of the
// declarant's registry cards, saved before the declaration existed. False, writing nothing, when
// a string or a section's rows could not be read.
bool UpdateStatusSQ(int IdRes, const QString &CodFisc);
// The declarant's registry cards ("Altri dati" and the registry card): rows of the tree, but the
// taxpayer's, not a declaration's. Their state is written only into a declaration that exists (a
// registry card saved never creates the declaration's cover page).
inline constexpr int IdResSchedeAnagrafiche[] = {98, 99};
bool AggiornaStatoSchedaAnagrafica(int IdRes, const QString &CodFisc);
// The state of many declarations brought up to date as UpdateStatusSQ would, section by section,
// for the sections given with each: in the caller's transaction, under the key locks it holds
// (no lock is taken here), the strings read and the sections' rows counted a group of
// declarations at a time, one write per declaration. False after a report. The main window is
// not told: NotificaStatoQuadri once the caller's work is committed.
bool AggiornaStatoQuadriInsieme(const QList<QPair<QString, QList<int>>> &Dichiarazioni);
void NotificaStatoQuadri();
// Quadri: signed section numbers, positive = to recalculate, negative = done.
bool AggiornaRelazioniQuadri(const QString &CodFisc, const QList<int> &Quadri);

bool RimuoviFlagDaRivedere(const QString &CodFisc);
bool RimuoviFlagDaRivedereQuadro(const QString &CodFisc, int IdRes, TProgressForm *Progress);

bool IsDichiarazioneVerificata(const QString &CodFisc);
bool GetInfoDichiarazioneVerificata(const QString &CodFisc, bool &Verificata, QString &Data, QString &Utente);
bool SetDichiarazioneVerificata(const QString &CodFisc, bool Valore, bool AggiornaDataUtente);

// The main window's refresh of the shown state, called after UpdateStatusSQ (none by default).
void ImpostaNotificaStatoQuadri(std::function<void()> notifica);
