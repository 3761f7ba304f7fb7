/*
 * Finds a separately installed desktop client, starts it and reads its log. Both the launch and
 * the choice of a user begin with GetPathInstallazioneDesktopTelematico, which takes the folder
 * held in PrgConf or asks for one and stores it there, so later calls need not ask again.
 * AvviaDesktopTelematico then runs the launcher; GetPathDaDesktopTelematico goes on to the log,
 * whose text LeggiUtentiDesktopTelematico turns into pairs of user and folder for a selection
 * list. Failures are shown to the user where they happen, and the caller sees only empty strings
 * or false.
 */
#include "telematic/core/controlli/desktoptelematico.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/finestre/utilitafinestre.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// An empty folder stays empty: with a slash added it would become "/", the root, and no longer
// read as "not set".
QString conBarra(const QString &cartella)
{
    return cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

// The folder must already end with "/", since the launcher's relative path is appended as it is. A
// file without execute permission counts as absent.
bool eseguibilePresente(const QString &cartella)
{
    const QFileInfo programma(cartella + EseguibileDesktopTelematico());
    return programma.isFile() && programma.isExecutable();
}

void informaDesktop(const QStringList &righe)
{
    ViewMessaggio(righe, QString(), tmInformazione);
}

} // namespace

QString EseguibileDesktopTelematico()
{
    return QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
        .value(QStringLiteral("DesktopTelematico/Eseguibile"), QStringLiteral("DesktopTelematico/DesktopTelematico"))
        .toString();
}

QString LogDesktopTelematico(const QString &CartellaInstallazione)
{
    return CartellaInstallazione + QStringLiteral("DesktopTelematico/Logs/rcp.log");
}

void GetPathInstallazioneDesktopTelematico(QString &Cartella)
{
    Cartella = conBarra(PrgConf.Impostazioni.SuDisco.PathDesktopTelematico);
    if (!Cartella.isEmpty() && eseguibilePresente(Cartella))
        return;
    QString scelta;
    GetSelDirectory(QDir::rootPath(), QStringLiteral("Selezionare il percorso di installazione di \"Desktop Telematico\""),
                    scelta);
    // The stored folder has failed the check by now, so it is dropped before the answer is
    // examined: a cancelled choice and a wrong folder both return empty. The setting changes only
    // when a launcher is found.
    Cartella.clear();
    if (scelta.isEmpty())
        return;
    scelta = conBarra(scelta);
    if (eseguibilePresente(scelta)) {
        Cartella = scelta;
        // kept by the machine's settings file, written when the main loop ends
        PrgConf.Impostazioni.SuDisco.PathDesktopTelematico = scelta;
    } else {
        informaDesktop({QStringLiteral("Programma ") + scelta + EseguibileDesktopTelematico() + QStringLiteral(" non trovato")});
    }
}

void AvviaDesktopTelematico()
{
    QString cartella;
    GetPathInstallazioneDesktopTelematico(cartella);
    if (cartella.isEmpty()) {
        informaDesktop({QStringLiteral("Programma non installato")});
        return;
    }
    const QString programma = cartella + EseguibileDesktopTelematico();
    if (!QFileInfo::exists(programma)) {
        informaDesktop({QStringLiteral("Programma non trovato"), programma});
        return;
    }
    // its folder is one argument, whatever it holds; the client goes on by itself
    if (EseguiProgrammaDesktop(programma, {QFileInfo(programma).absolutePath()}, 0) < 0)
        ViewMessaggio({QStringLiteral("Impossibile eseguire il programma"), QStringLiteral("Applicazione: ") + programma},
                      QString(), tmErrore);
}

QList<QPair<QString, QString>> LeggiUtentiDesktopTelematico(const QString &TestoLog)
{
    static const QString segno = QStringLiteral("desktopdb - user:");
    QList<QPair<QString, QString>> utenti;
    for (const QString &riga : DividiRighe(TestoLog)) {
        const qsizetype posizione = riga.indexOf(segno, 0, Qt::CaseInsensitive);
        if (posizione < 0)
            continue;
        // The extra 1 skips whatever single character follows the marker. From "U1 /dati/area uno"
        // the user is "U1" and the folder "/dati/area uno", because only the first blank cuts;
        // with no blank at all the whole rest is the folder and the user is empty.
        const QString resto = riga.mid(posizione + segno.size() + 1).trimmed();
        const qsizetype spazio = resto.indexOf(QLatin1Char(' '));
        const QString utente = spazio < 0 ? QString() : resto.left(spazio).trimmed();
        QString cartella = (spazio < 0 ? resto : resto.mid(spazio + 1)).trimmed();
        cartella.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // This test comes before the removal below, so a later line whose folder is gone does not
        // displace an earlier good pair of the same user.
        if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
            continue;
        utenti.removeIf([&](const QPair<QString, QString> &u) { return u.first.compare(utente, Qt::CaseInsensitive) == 0; });
        utenti.append({utente, cartella});
    }
    return utenti;
}

bool GetPathDaDesktopTelematico(QString &Utente, QString &Cartella)
{
    Utente.clear();
    Cartella.clear();
    try {
        QString installazione;
        GetPathInstallazioneDesktopTelematico(installazione);
        if (installazione.isEmpty() || !QFileInfo(installazione).isDir()) {
            informaDesktop({QStringLiteral("Programma \"Desktop Telematico\" non installato")});
            return false;
        }
        const QString log = LogDesktopTelematico(installazione);
        if (!QFileInfo::exists(log)) {
            informaDesktop({QStringLiteral("File non trovato"), log});
            return false;
        }
        QString testo;
        ReadTextFile(log, testo);
        const QList<QPair<QString, QString>> utenti = LeggiUtentiDesktopTelematico(testo);
        // Entry n of this list is built from pair n of utenti, and the index found after the
        // choice is used on both. Sorting or skipping entries in only one of them would return
        // another user's folder.
        QStringList voci;
        for (const auto &[utente, cartella] : utenti)
            voci << utente + QStringLiteral(" - ") + cartella;
        QString scelta;
        const int risposta =
            ViewInputMessaggio(QStringLiteral("Selezionare utente e percorso \"Desktop Telematico\""), QString(), scelta,
                               TInputType::itComboList, voci, tmConferma, {tbOk, tbAnnulla}, tbOk);
        if (risposta != mrOk)
            return false;
        // the pair of the chosen entry: a name holding " - " or "-" must not cut the folder
        const qsizetype indice = voci.indexOf(scelta);
        if (indice < 0) {
            informaDesktop({QStringLiteral("Utente non selezionato")});
            return false;
        }
        Utente = utenti[indice].first;
        Cartella = conBarra(utenti[indice].second);
        return true;
    } catch (...) {
        // An exception may arrive when one of the two has already been assigned, so both are
        // emptied again: false goes with empty results.
        Utente.clear();
        Cartella.clear();
        ViewEccezioneTesto(QStringLiteral("GetPathDaDesktopTelematico"), QString());
        return false;
    }
}
