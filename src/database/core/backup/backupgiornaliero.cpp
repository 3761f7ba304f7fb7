/*
 * Copies the server's archives one after another into the backup folder and the extra folders,
 * then prunes the old copies. EseguiBackupGiornaliero does the work for the three modes: it checks
 * the settings, takes the Lock_Backup lock, clears leftovers, chooses the archives, copies them
 * and, after a start-up run without failures, deletes what is too old. The lock has to be given
 * back on each way out once it is held, which is what the flag and the catch block are for.
 * EseguiBackupUscita puts a condition before the same routine, and ConsiglioPercorsiBackup just
 * talks to the user.
 */
#include "database/core/backup/backupgiornaliero.h"

#include "database/core/backup/backup.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QLocale>

namespace {

// One name serves the whole run, not one archive, so the lock covers the leftovers, the copies and
// the pruning together.
const QString LockBackup = QStringLiteral("Lock_Backup");

// The archives to back up, in list order.
QStringList archiviDaSalvare(const QStringList &tutti)
{
    const auto &g = PrgConf.Impostazioni.Globale;
    const bool conAnagrafe = tutti.contains(QStringLiteral("ITANAGRAARC"), Qt::CaseInsensitive);
    QStringList scelti;
    for (const QString &d : tutti) {
        // When ITANAGRAARC is in the list, the archives beginning with IT are left out, itself
        // included, even if one is the current archive. With ITANAGRAARC, ITALIA and Paghe and the
        // setting for all databases on, just Paghe remains; without ITANAGRAARC, ITALIA stays too.
        if (conAnagrafe && d.startsWith(QLatin1String("IT"), Qt::CaseInsensitive))
            continue;
        if (!g.BackupDiTuttiIDatabase && d.compare(UniDB->Database(), Qt::CaseInsensitive) != 0 &&
            d.compare(QLatin1String("bilancioxbrl"), Qt::CaseInsensitive) != 0)
            continue;
        scelti << d;
    }
    return scelti;
}

bool bloccaBackup()
{
    return BloccaTabella(LockBackup, QStringLiteral("Backup in corso da ") + PrgConf.AppInfo.UserName, true);
}

void sbloccaBackup()
{
    SbloccaTabella(LockBackup);
}

} // namespace

QString NomeFileBackupGiornaliero(const QString &Istanza, const QString &Database, const QString &Data)
{
    // Instance SRV, archive Paghe and date 20240131 give backup_srv_paghe_20240131.bak. The
    // start-up run looks for this exact name to know that the day's copy exists, so a change of
    // form would make it copy again.
    return (QStringLiteral("backup_") + Istanza + QLatin1Char('_') + Database + QLatin1Char('_') + Data + QStringLiteral(".bak"))
        .toLower();
}

bool EseguiBackupGiornaliero(quint8 Modo)
{
    const auto &imp = PrgConf.Impostazioni;
    // The start-up run needs one setting and the exit run needs two; a run on demand passes both
    // tests whatever the settings say.
    if (Modo == mbGiornaliero && !imp.SuDisco.EseguiBackup)
        return false;
    if (Modo == mbUscita && !(imp.SuDisco.EseguiBackup && imp.Globale.BackupUscita))
        return false;
    if (!UniDB || !UniDB->Connesso())
        return false;
    std::unique_ptr<TWaitForm> attesa;
    // Tells the catch block whether this run holds the lock: an exception before that point must
    // not release a lock held by somebody else.
    bool bloccato = false;
    try {
        const QString cartella = GetDirectoryBackup();
        if (cartella.isEmpty())
            return false;
        const QString istanza = UniDB->GetNomeIstanza();
        // The server's clock names the files, so workstations with different clocks agree on the
        // day. On 31 January 2024 at 08:05:09 a start-up backup gets 20240131, the other modes
        // 20240131080509.
        const QDateTime adesso = UniDB->GetDataOraServer();
        if (!adesso.isValid())
            return false;
        // The start-up backup is the day's; the exit and on-demand backups carry the time too, so
        // they never take the place of the copy the day began with.
        const QString data = adesso.toString(QStringLiteral("yyyyMMddHHmmss")).left(Modo == mbGiornaliero ? 8 : 14);
        const QString quando = QLocale().toString(adesso, QLocale::ShortFormat);
        if (!bloccaBackup())
            return false;
        bloccato = true;
        // What backups killed midway left in the folders goes; one still running, of another
        // archive or another program, holds its own files.
        RimuoviResiduiBackup(cartella);
        for (const QString &extra : imp.Globale.PathBackupSupp)
            if (!extra.trimmed().isEmpty())
                RimuoviResiduiBackup(ConSeparatore(extra.trimmed()));
        const auto lista = UniDB->GetListaDatabase();
        const QStringList archivi = lista ? archiviDaSalvare(*lista) : QStringList();
        if (archivi.isEmpty()) {
            sbloccaBackup();
            return false;
        }
        // Stays true when the start-up run finds each file already there, so such a run answers
        // true and still prunes.
        bool esito = true;
        const QString server = UniDB->Server();
        for (const QString &d : archivi) {
            const QString nome = NomeFileBackupGiornaliero(istanza, d, data);
            const QString file = cartella + nome;
            // At start-up a backup already made today is not made again.
            if (Modo == mbGiornaliero && EsisteFileBackup(file))
                continue;
            // The window is created at the first archive that really needs a copy; a start-up with
            // nothing to do shows none.
            if (!attesa)
                attesa = CreateWaitForm(QStringLiteral("Backup database in corso..."));
            const QString etichetta = QStringLiteral("Backup ") + d + QStringLiteral(" del ") + quando;
            const QString descrizione = etichetta + QStringLiteral(" Server: ") + server + QStringLiteral(" Utente:") +
                                        PrgConf.DBParams.Username;
            const QString titolo = etichetta + QStringLiteral(" (") + server + QLatin1Char(')');
            auto righe = [&](const QString &riga4) {
                if (!attesa)
                    return;
                attesa->ImpostaRiga(1, QStringLiteral("Backup database ") + d + QStringLiteral(" in corso..."));
                attesa->ImpostaRiga(2, QStringLiteral("Del: ") + quando);
                attesa->ImpostaRiga(3, QStringLiteral("Nome server: ") + server);
                attesa->ImpostaRiga(4, riga4);
            };
            righe(QStringLiteral("Percorso: ") + cartella);
            // A failed archive does not stop the ones after it, but it turns the answer to false
            // and so holds back the pruning.
            if (!BackupDatabase(d, file, titolo, descrizione, true))
                esito = false;
            // The extra copies are made only along with the main one: when the day's file is
            // already in the backup folder, the continue above skips these folders too.
            for (const QString &extra : imp.Globale.PathBackupSupp) {
                if (extra.trimmed().isEmpty())
                    continue;
                const QString altra = ConSeparatore(extra.trimmed());
                righe(QStringLiteral("Percorso supplementare: ") + altra);
                BackupDatabase(d, altra + nome, titolo, descrizione, true);
            }
        }
        // Old backups go only after a start-up backup that fully succeeded; each extra folder
        // keeps its own number of days.
        if (Modo == mbGiornaliero && esito) {
            // With 10 days on 31 January 2024 the limit passed is 2024/01/21: copies dated before
            // it go, the one of that day stays.
            DeleteFileBackup(cartella, adesso.date().addDays(-imp.Globale.GiorniBackup).toString(QStringLiteral("yyyy/MM/dd")));
            for (int i = 0; i < 4; ++i) {
                const QString extra = imp.Globale.PathBackupSupp[i].trimmed();
                // The path, the switch and the days of a folder share the index i. The test for at
                // least 1 day matters: 0 would put the limit at today and remove the copies of all
                // earlier days.
                if (!extra.isEmpty() && imp.Globale.AbilitaGiorniBackupSupp[i] && imp.Globale.GiorniBackupSupp[i] >= 1)
                    DeleteFileBackup(ConSeparatore(extra),
                                     adesso.date().addDays(-imp.Globale.GiorniBackupSupp[i]).toString(QStringLiteral("yyyy/MM/dd")));
            }
        }
        sbloccaBackup();
        FreeWaitForm(attesa);
        return esito;
    } catch (...) {
        if (bloccato)
            sbloccaBackup();
        FreeWaitForm(attesa);
        ViewEccezioneTesto(QStringLiteral("EseguiBackupGiornaliero"), QString());
        return false;
    }
}

void EseguiBackupUscita()
{
    // The empty name counts the connections of every program, and this one is the 1. A count of 0,
    // given when not connected, starts nothing either.
    if (PrgConf.Impostazioni.Globale.BackupUscita && UniDB && GetNumeroUtentiConnessi(QString()) == 1)
        EseguiBackupGiornaliero(mbUscita);
}

void ConsiglioPercorsiBackup()
{
    // A reference, so that setting it to false changes the user's setting itself and the advice
    // does not come back.
    auto &ricorda = PrgConf.Impostazioni.ApplicazioneUtente.RicordaInfoBackup;
    if (!ricorda)
        return;
    for (const QString &p : PrgConf.Impostazioni.Globale.PathBackupSupp) {
        if (!p.isEmpty()) {
            ricorda = false;
            return;
        }
    }
    const bool nonRicordare = ViewMessaggio(
        {QStringLiteral("Per una migliore pianificazione dei backup"),
         QStringLiteral("si consiglia di inserire dei percorsi supplementari di backup."), QString(),
         QStringLiteral("Per inserirli posizionarsi sulla voce di menu:"), QStringLiteral("\"Strumenti-Impostazioni-Modifica -> Backup/Restore\""),
         QString(), QStringLiteral("Suggerimento: inserirli con drive differenti dall'attuale: ") + GetDirectoryBackup(),
         QString()},
        QString(), tmAttenzione, false, QString(), QStringLiteral("Non ricordarmelo più"));
    if (nonRicordare)
        ricorda = false;
}
