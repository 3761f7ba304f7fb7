#pragma once
// An e-mail composed in the desktop's mail client (xdg-email): recipient, subject, body and
// attachment are filled in and the user reviews and sends it there.

#include <QString>
#include <QStringList>

struct TEmail {
    QString Indirizzo, Oggetto, Allegato;
    QStringList Corpo;  // lines of the body
};

// The e-mail as it is handed to the client: recipient in lower case, the subject taken from the
// attachment when empty, the standard body with the user's text (PrgConf.Impostazioni.Utente.TestoEMail).
TEmail ComponiEmail(const QString &Indirizzo, const QString &Oggetto, const QString &FileAllegato, const QStringList &Testo);
// A plain mail address (local part, "@", host name), nothing the mail client could read as a
// header or an option.
bool IndirizzoEmailValido(const QString &Indirizzo);
// True when the client's compose window was opened; an address that is not a plain mail address
// composes nothing ("Indirizzo email non valido").
bool MakeEmail(const QString &Indirizzo, const QString &Oggetto, const QString &FileAllegato, const QStringList &Testo);
