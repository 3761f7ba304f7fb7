#pragma once
// The Agency's desktop client "Desktop Telematico": a separate program installed by the user. Its
// install folder is a setting (PathDesktopTelematico of the machine's settings file), its launcher
// lies in the client's own folder "DesktopTelematico", and its log names the client's users and
// their working folders (controlled files under "entratel/documenti/controllati/", receipts under
// "entratel/documenti/ricevute/").

#include <QList>
#include <QPair>
#include <QString>

// The launcher below the install folder: the setting "DesktopTelematico/Eseguibile", by default
// "DesktopTelematico/DesktopTelematico".
QString EseguibileDesktopTelematico();
// The client's log below the install folder.
QString LogDesktopTelematico(const QString &CartellaInstallazione);

// The install folder with a final "/": the setting when the launcher is there, else the folder the
// user chooses (which becomes the setting); empty when none holds the launcher.
void GetPathInstallazioneDesktopTelematico(QString &Cartella);
// Starts the client with its own folder as its only argument; says so when it is not installed.
void AvviaDesktopTelematico();
// A user of the client and that user's working folder (final "/"), chosen from the log's users;
// false and both empty when none is chosen.
bool GetPathDaDesktopTelematico(QString &Utente, QString &Cartella);

// The users of a log text: after "desktopdb - user:" (letter case ignored) and one more
// character, the user up to the first blank and the folder after it ("\" read as "/"). Only users
// whose folder exists; one pair per user (compared ignoring case), the later line deciding and
// moving the user to the end. Names and folders keep their letter case: folders here are
// case-sensitive.
QList<QPair<QString, QString>> LeggiUtentiDesktopTelematico(const QString &TestoLog);
