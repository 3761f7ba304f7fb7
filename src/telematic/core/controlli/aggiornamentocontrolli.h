#pragma once
// Keeping the Agency's control modules current. A settings text on the publisher's update server
// ("GestioneControlliTelematici.txt") names the Agency's two lists (modules and index of their
// versions) and the supply codes to leave out; the lists are compared with the controls table
// (table 493) and with the archives of the control-modules folder. The start-up check asks to
// update when something is missing or newer; the window (TAggCtrlTelem) downloads.
//
// Lists and archives come only over HTTPS from the allowed hosts (regolecontrolli.h); every
// downloaded archive's SHA-256 goes into the row's "impronte", which the control run checks.

#include "telematic/core/controlli/elenchicontrolli.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDataSet;

inline constexpr int IdResControlli = 493;
inline constexpr char LockAggiornamentoControlli[] = "Lock_Agg_Ctrl_Telem";

// The settings text: the publisher's host (HostAggiornamenti) + "uptxt/GestioneControlliTelematici.txt".
QString UrlGestioneControlliTelematici();

// The row of the current record of a dataset of table 493 (a missing column reads empty).
TRigaControlli LeggiRigaControlli(const TDataSet &Tabella);
// The row of the code (ignoring case), which becomes the current record; none when missing.
std::optional<TRigaControlli> CercaRigaControlli(TDataSet &Tabella, const QString &Codice);
// The SHA-256 of each archive named in nomejar, in the same order, joined by ";".
QString ImpronteArchivi(const QString &Cartella, const QStringList &Archivi);

// True when the module of the list is to be updated: no row for its code; a newer index
// (publication date and time, version date or version, compared as texts); an archive of the
// list or of the row missing from Cartella (or not a plain name); archives that no longer match
// the SHA-256 recorded in the row; with ConfrontaDimensioni, a size announced by the server that
// differs from the local archive's.
bool ControlloDaAggiornare(const TRecordControllo &Controllo, const std::optional<TRecordIndice> &Indice,
                           const std::optional<TRigaControlli> &Riga, const QString &Cartella, bool ConfrontaDimensioni);

// The two lists, downloaded into the control-modules folder.
struct TElenchiControlli {
    QString NomeFileControlli, NomeFileIndice;
    QStringList Controlli, Indice, Esclusi;
    bool EsclusoCodice(const QString &Codice) const { return Esclusi.contains(Codice, Qt::CaseInsensitive); }
};
enum class TEsitoElenchi {
    Completo,     // both lists read
    SenzaIndice,  // the index is not a list (the window goes on without it)
    Fallito       // settings text, an address or the list of modules missing or refused
};
// Reads the settings text and downloads both lists (each local copy deleted first). With
// Messaggi the window's texts are shown for what is missing, refused or unreachable; the
// download's own failures are always shown. Stato receives the progress texts.
TEsitoElenchi ScaricaElenchiControlli(TElenchiControlli &Elenchi, bool Messaggi, int TimeOutGestione,
                                      const std::function<void(const QString &)> &Stato = {});

// The start-up check (not in batch mode): silent unless a module is to be updated; then asks and
// opens the window.
void CheckAggiornamentoControlliTelematici();
// The window "Aggiornamento controlli telematici" under the lock "Lock_Agg_Ctrl_Telem" with table
// 493 open for its life.
void OpenAggiornamentoControlliTelematiciForm();
