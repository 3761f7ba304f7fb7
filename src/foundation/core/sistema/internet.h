#pragma once
// Connection test, short texts and file downloads over HTTP(S) with Qt Network. Every call waits
// for its transfer (user input is held back meanwhile) within a limit of silence and a deadline
// for the whole transfer (a file download: 30 minutes); a text is taken only up to the size cap
// of network replies (letturaesterna.h). The file download reports its progress through a
// callback that can stop it. An address without a scheme is requested with https.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Called after every block read and once more at the end: bytes written so far and the size the
// server announced (0 when it announced none); -1 stops the transfer.
using TDownloadCallBack = std::function<int(const QString &NomeFile, qint64 Letti, qint64 Totale)>;

// The address with "https://" in front when it has no scheme.
QString URLConSchema(const QString &URL);
// True for an http or https address with a host: the only addresses handed to the desktop to open.
bool IndirizzoWeb(const QUrl &Url);
// An address that fetches code or carries secrets (program updates, the property services with
// their passwords and codici fiscali): https with a host and no user or password in it. Plain http
// only to a loopback host after the tests' own call below (their servers speak no TLS); the
// program never makes it.
bool IndirizzoSicuro(const QUrl &Url);
void ConsentiHttpSuLoopbackPerProve(bool Consenti);
// The web address of a setting (a missing scheme becomes https); empty when it is not configured or
// not a web address, so the command that would open it is hidden.
QUrl IndirizzoWebConfigurato(const QString &Testo);

// True when the address answers (an empty address tests a well-known public site).
bool VerificaConnessioneInternet(const QString &URL = {});
// The text at the address (empty on failure); TimeOut in milliseconds when above 0, for the
// whole transfer as for silence.
// StessaOrigine (here and below): a redirection is followed only to the same scheme, host and port,
// for addresses that were checked against a list of allowed hosts.
void HTTPReadString(const QString &URL, int TimeOut, QString &Testo, bool StessaOrigine = false);
// The text at the address; true when the address was reached.
bool DownloadURL(const QString &URL, QString &Testo);
// The size the server announces for the address, 0 when none.
qint64 GetDimensioneFileURL(const QString &URL, bool StessaOrigine = false);
// Downloads the address into NomeFile; true only when the whole file was written. After an error
// (shown with Righe) or a stop from the callback no file is left, and an existing NomeFile stays
// as it was.
bool GetInetFileURL(const QString &URL, const QString &NomeFile, const TDownloadCallBack &Callback,
                    const QStringList &Righe, bool StessaOrigine = false);
// The text after the last "/" (the whole text when there is none).
QString GetNomeFileDaURL(const QString &URL);
// Updates reference tables from the internet: nothing to update in this edition.
void AggiornaTabelleDaInternet();
