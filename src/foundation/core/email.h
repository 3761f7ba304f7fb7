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
// True when the client's compose window was opened.
bool MakeEmail(const QString &Indirizzo, const QString &Oggetto, const QString &FileAllegato, const QStringList &Testo);
