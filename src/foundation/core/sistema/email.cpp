/*
 * Composes a message with subject, body and optional attachment, and hands it to the desktop's
 * mail client through xdg-email. ComponiEmail only builds the texts, reading the user's own text
 * and the program title from PrgConf; MakeEmail checks the address, builds the arguments and turns
 * each failure into a message and false.
 */
#include "foundation/core/sistema/email.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const char *const avvisoRiservatezza =
    "Le informazioni contenute nella presente comunicazione e i relativi allegati possono essere riservate e sono, "
    "comunque, destinate esclusivamente alle persone o alla Società sopraindicate. La diffusione, distribuzione e/o "
    "copiatura del documento trasmesso da parte di qualsiasi soggetto diverso dal destinatario è proibita, sia a sensi "
    "dell'art. 616 c.p. , che ai sensi del D.Lgs.n. 196/2003. Se avete ricevuto questo messaggio per errore, vi "
    "preghiamo di informarci immediatamente a mezzo posta elettronica e subito dopo distruggerla. ";

// xdg-email: 3 when no tool (mail client) can be found.
const int senzaClient = 3;
} // namespace

bool IndirizzoEmailValido(const QString &Indirizzo)
{
    // A plain address: letters, digits and . _ + - before the "@" (not first), a host name after
    // it. Anything else ("mailto:", "?attach=", "&", spaces, a leading "-") would reach the mail
    // client as a header or an option.
    static const QRegularExpression indirizzo(
        QStringLiteral("^[a-z0-9_+][a-z0-9._+-]*@[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)+$"),
        QRegularExpression::CaseInsensitiveOption);
    return Indirizzo.size() <= 254 && indirizzo.match(Indirizzo).hasMatch();
}

TEmail ComponiEmail(const QString &Indirizzo, const QString &Oggetto, const QString &FileAllegato, const QStringList &Testo)
{
    TEmail e;
    e.Allegato = FileAllegato;
    e.Indirizzo = Indirizzo.toLower();
    const QString nomeAllegato = QFileInfo(FileAllegato).fileName();
    // A given subject wins. An empty one with the attachment "/tmp/f24.pdf" becomes "Invio:
    // f24.pdf"; without an attachment it stays empty and MakeEmail leaves out --subject.
    e.Oggetto = Oggetto.isEmpty() && !FileAllegato.isEmpty() ? QStringLiteral("Invio: ") + nomeAllegato : Oggetto;
    QStringList &c = e.Corpo;
    if (!Testo.isEmpty())
        c << QString() << Testo;
    c << QString();
    const QString testoUtente = PrgConf.Impostazioni.Utente.TestoEMail;
    if (!testoUtente.isEmpty())
        c << testoUtente << QString();
    if (!FileAllegato.isEmpty())
        c << QStringLiteral("Invio del documento: ") + nomeAllegato + QStringLiteral(" relativo a: ") + PrgConf.AppInfo.Titolo
          << QString();
    c << QStringLiteral("Distinti Saluti") << QString() << QString() << QString();
    // Decoded as UTF-8 because the notice has accented letters, which a Latin-1 reading would
    // break.
    c << QString::fromUtf8(avvisoRiservatezza);
    return e;
}

bool MakeEmail(const QString &Indirizzo, const QString &Oggetto, const QString &FileAllegato, const QStringList &Testo)
{
    const auto nessunClient = [] {
        ViewMessaggio({QStringLiteral("Impossibile creare email"), QStringLiteral("Nessun client di posta predefinito trovato")},
                      QString(), tmInformazione);
        return false;
    };
    try {
        const TEmail e = ComponiEmail(Indirizzo, Oggetto, FileAllegato, Testo);
        // An empty address is allowed and gives a message without a recipient. The check runs on
        // the lower-cased address, while the error shows it as typed.
        if (!e.Indirizzo.isEmpty() && !IndirizzoEmailValido(e.Indirizzo)) {
            ViewMessaggio({QStringLiteral("Impossibile creare email"), QStringLiteral("Indirizzo email non valido: ") + Indirizzo},
                          QString(), tmInformazione);
            return false;
        }
        QStringList argomenti{QStringLiteral("--utf8")};
        if (!e.Oggetto.isEmpty())
            argomenti << QStringLiteral("--subject") << e.Oggetto;
        argomenti << QStringLiteral("--body") << e.Corpo.join(QLatin1Char('\n'));
        // Made absolute, so that the path does not depend on the working directory of the program
        // that opens it.
        if (!e.Allegato.isEmpty())
            argomenti << QStringLiteral("--attach") << QFileInfo(e.Allegato).absoluteFilePath();
        if (!e.Indirizzo.isEmpty())
            argomenti << e.Indirizzo;
        const int esito = EseguiProgrammaDesktop(QStringLiteral("xdg-email"), argomenti);
        // Both codes lead to the same message, since for the user neither leaves a client to write
        // with.
        if (esito == -1 || esito == senzaClient)
            return nessunClient();
        // Thrown to reach the catch below, which reports the code with the address and the
        // attachment.
        if (esito != 0)
            throw EEccezione(QStringLiteral("Il client di posta ha risposto con il codice ") + QString::number(esito));
        // True means that xdg-email accepted the message, not that it was sent: the user can still
        // change or discard it in the client.
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("MakeEmail"),
                      {QStringLiteral("Address: ") + Indirizzo, QStringLiteral("FileNameAttachment: ") + FileAllegato});
        return false;
    }
}
