#pragma once
// The program update: the update information (an INI text at UpgradeInfo.UrlFileIni, section
// "Globale") names a newer installer, which is downloaded into Dirs.Aggiornamenti and started when
// the program ends (PrgConf.LastCommandBeforeExit). Every address is https. A downloaded installer
// is armed only when its SHA-256 matches the one the information names and its Ed25519ph signature
// (libsodium's crypto_sign_init/update/final) verifies with the publisher's public key of the
// system-wide settings; without a key, or for an unsigned installer, nothing is downloaded; a file
// that does not verify is deleted. The signature covers the text "redditi-sp aggiornamento\nVersione=
// <Versione>\nFileName=<FileName>\n" (UTF-8, no blank) followed by the installer's bytes: an older
// signed installer announced as newer does not verify, and one announced as what it is is not newer
// than the program running, which every installer must be, whether the program's information or the
// reference tables' names it. At the end the installer is checked again, made executable for its
// user alone and started.

#include "foundation/core/sistema/internet.h"

#include <QString>

#include <functional>

struct TInfoAggiornamento {
    QString Versione, Messaggio, FileName, Url;
    QString Sha256;  // hexadecimal digest of the installer
    QString Firma;   // base64 Ed25519ph signature of version, file name and installer (above)
};

// -1 when A is older, 1 when newer, 0 when all four numbers are equal (non-numbers count as 0).
int ConfrontaVersioniAggiornamento(const QString &VersioneA, const QString &VersioneB);
// The keys of section "Globale" of an information text.
TInfoAggiornamento LeggiInfoAggiornamento(const QString &Testo);

// The base64 Ed25519 public key that signs installers, the setting "Aggiornamenti/ChiavePubblica"
// of the system-wide settings only (an installation setting, which a user's own settings file does
// not override); empty: no installer is accepted. Imposta... puts a key in its place (tests); a
// null string goes back to the setting.
void ImpostaChiavePubblicaAggiornamenti(const QString &ChiaveBase64);
QString ChiavePubblicaAggiornamenti();

// The publisher's web host, with a final "/": the setting "Aggiornamenti/Host" (an installation
// setting), by default the publisher's site. The update information and the video list live there.
QString HostAggiornamenti();

// True when the updates can be looked for (the ribbon shows its "Aggiornamenti" group only then).
bool AggiornamentiAbilitati();

// True when the file is the published installer (digest and signature) of a version newer than
// the program running.
bool VerificaFileAggiornamento(const QString &NomeFile, const TInfoAggiornamento &Info);
// Downloads the installer into NomeFile (progress through Callback, which may stop it) and checks
// it; a file that does not match is deleted with a message. True only for a verified file; then
// LastCommandBeforeExit names it.
bool ScaricaAggiornamento(const TInfoAggiornamento &Info, const QString &NomeFile, const TDownloadCallBack &Callback);

// After the program's end: the installer this run armed, read again as it is now (no link, a
// regular file of this user) and checked as at its download, made executable for its user alone
// and started. One that no longer verifies is deleted and not started; false with a message then,
// or when it cannot start.
bool AvviaAggiornamentoArmato();

// Before a download: false when another program holds the file (after asking) or an old copy
// cannot be deleted.
bool PreparaFileAggiornamento(const QString &NomeFile);

// The check of updates (ribbon command and older program at start-up).
void CheckUpgrade(bool MostraMessaggi);
// The download inside the splash, used while the main window does not exist.
void ScaricaAggiornamentoSenzaForm(const TInfoAggiornamento &Info);

// The download window: given the information and the target file, downloads with its own
// progress (through ScaricaAggiornamento); false when there is no main window to hold it, and the
// download then runs inside the splash.
using TFinestraDownload = std::function<bool(const TInfoAggiornamento &Info, const QString &NomeFile)>;
void ImpostaFinestraDownload(TFinestraDownload Finestra);
// Texts of the download window for a moment of the transfer (sizes in bytes, times in ms).
struct TStatoDownload {
    QString Dimensione, Ricevuti, Velocita, TempoStimato, TempoTrascorso;
    int Percentuale = 0;
};
TStatoDownload CalcolaStatoDownload(qint64 Totale, qint64 Ricevuti, qint64 TrascorsoMs);
