#include "database/core/backup/backup.h"

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

bool connesso()
{
    return UniDB && UniDB->Connesso();
}

const QRegularExpression &formaNomeBackup()
{
    static const QRegularExpression forma(QStringLiteral("^backup_[a-z0-9_$#-]*_([0-9]{8})([0-9]{6})?\\.bak$"));
    return forma;
}

} // namespace

bool IsNomeFileBackup(const QString &Nome)
{
    return formaNomeBackup().match(Nome).hasMatch();
}

QString GetDirectoryBackup()
{
    if (!connesso() || UniDB->Parametri().CartellaSQLite.isEmpty())
        return QString();
    return ConSeparatore(UniDB->Parametri().CartellaSQLite) + QStringLiteral("Backup/");
}

bool EsisteFileBackup(const QString &NomeFile)
{
    return connesso() && QFileInfo::exists(NomeFile);
}

bool DeleteFileBackup(const QString &PathBackup, const QString &DataStart)
{
    if (!connesso())
        return false;
    try {
        const QString limite = QString(DataStart).remove(u'/').remove(u'-');
        if (limite.size() != 8)
            throw EEccezione(QStringLiteral("Data non valida: ") + DataStart);
        const QDir cartella(PathBackup);
        for (const QFileInfo &f : cartella.entryInfoList({QStringLiteral("*.bak")}, QDir::Files)) {
            const auto m = formaNomeBackup().match(f.fileName());
            if (m.hasMatch() && m.captured(1) < limite && !QFile::remove(f.absoluteFilePath()))
                throw EEccezione(QStringLiteral("Impossibile eliminare il file: ") + f.absoluteFilePath());
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("DeleteFileBackup"),
                      {QStringLiteral("Percorso: ") + PathBackup, QStringLiteral("Data: ") + DataStart});
        return false;
    }
}

bool BackupDatabase(const QString &NomeDatabase, const QString &BackupFile, const QString &Nome,
                    const QString &Descrizione, bool Verifica)
{
    if (!connesso())
        return false;
    if (NomeDatabase.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione BackupDatabase: Nome database non assegnato"),
                       QStringLiteral("Backup file : ") + BackupFile, QStringLiteral("Nome: ") + Nome,
                       QStringLiteral("Descrizione: ") + Descrizione},
                      QString(), tmInformazione);
        return false;
    }
    if (BackupFile.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione BackupDatabase: Backup file non assegnato"),
                       QStringLiteral("Nome database : ") + NomeDatabase, QStringLiteral("Nome: ") + Nome,
                       QStringLiteral("Descrizione: ") + Descrizione},
                      QString(), tmInformazione);
        return false;
    }
    try {
        const QString cartella = QFileInfo(BackupFile).absolutePath();
        if (!QDir().mkpath(cartella))
            throw EEccezione(QStringLiteral("Impossibile creare la cartella: ") + cartella);
        UniDB->Dialetto().BackupArchivio(UniDB->Parametri(), NomeDatabase, BackupFile);
        if (Verifica)
            UniDB->Dialetto().VerificaBackup(UniDB->Parametri(), BackupFile);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("BackupDatabase"),
                      {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Backup file: ") + BackupFile});
        return false;
    }
}

bool RestoreDatabase(const QString &NomeDatabase, const QString &BackupFile)
{
    if (!connesso())
        return false;
    const bool corrente = NomeDatabase.compare(UniDB->Database(), Qt::CaseInsensitive) == 0;
    bool esito = false;
    try {
        if (corrente && !DisconnettiDatabase())
            return false;
        QSqlDatabase db = UniDB->Connessione();
        UniDB->Dialetto().RestoreArchivio(db, UniDB->Parametri(), NomeDatabase, BackupFile);
        esito = true;
    } catch (...) {
        // The restore is all or nothing: the archive is as it was and the program goes on.
        ViewEccezione(QStringLiteral("RestoreDatabase"),
                      {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Backup file: ") + BackupFile});
    }
    if (corrente && !ConnettiDatabase(NomeDatabase))
        return false;
    return esito;
}

bool ShrinkDatabase()
{
    if (!connesso())
        return false;
    try {
        const auto tabelle = UniDB->GetListaTabelle(QString(), false);
        if (!tabelle)
            return false;
        QSqlDatabase db = UniDB->Connessione();
        UniDB->Dialetto().CompattaArchivio(db, *tabelle);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ShrinkDatabase"), QStringLiteral("Nome database: ") + UniDB->Database());
        return false;
    }
}

TListaUtentiConnessi GetListaUtentiConnessi()
{
    if (!connesso())
        return {};
    try {
        QSqlDatabase db = UniDB->Connessione();
        return UniDB->Dialetto().UtentiConnessi(db, UniDB->Parametri());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetListaUtentiConnessi"), QString());
        return {};
    }
}

int GetNumeroUtentiConnessi(const QString &ExeName)
{
    if (!connesso())
        return 0;
    // One per workstation process: a program may hold more than one connection (its locks).
    const QString programma = QFileInfo(ExeName).fileName();
    QSet<QString> processi;
    for (const TUtenteConnesso &u : GetListaUtentiConnessi())
        if (programma.isEmpty() || u.ProgramName == programma)
            processi.insert(u.HostName + QLatin1Char('/') + u.HostProcess);
    return static_cast<int>(processi.size());
}
