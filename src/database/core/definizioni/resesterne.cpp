/*
 * Reads single values from ".res" definitions reached through an ".inf" file, and from them finds
 * the table or DBF file of a definition. ReadStringResEsterna takes two steps: the section named
 * after IdRes in the ".inf" gives FileRes, and that file gives the value. Both files come from
 * disk when NomeFileInf has a folder, otherwise from the archive's file store.
 * GetNomeTabellaResEsterna builds on it, and Modo goes with every error to SegnalaErrore.
 */
#include "database/core/definizioni/resesterne.h"

#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QFileInfo>

namespace {

// Either separator counts, so "C:\vecchio\dati.inf" is a disk file and "dati.inf" a stored one.
bool haCartella(const QString &nome)
{
    return nome.contains(u'/') || nome.contains(u'\\');
}

} // namespace

QString ReadStringResEsterna(const QString &NomeFileInf, quint8 Modo, int IdRes, const QString &Sezione,
                             const QString &Identificativo, const QString &Default)
{
    const QString funzione = QStringLiteral("ReadStringResEsterna");
    const QString rigaInf = QStringLiteral("Nome file inf: ") + NomeFileInf;
    const bool suDisco = haCartella(NomeFileInf);
    try {
        std::unique_ptr<TMemIniFile> inf;
        if (suDisco) {
            if (!QFileInfo::exists(NomeFileInf)) {
                SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + NomeFileInf}, funzione);
                return Default;
            }
            inf = std::make_unique<TMemIniFile>(NomeFileInf);
        } else {
            if (!EsisteFileTabella(NomeFileInf)) {
                SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + NomeFileInf}, funzione);
                return Default;
            }
            inf = FileTabellaToMemIni(NomeFileInf);
            // The file exists but gave no content object; Default is returned with no further
            // message from here.
            if (!inf)
                return Default;
        }
        // With IdRes 12 this reads the key FileRes of section [12].
        const QString fileRes = inf->ReadString(QString::number(IdRes), QStringLiteral("FileRes")).trimmed();
        if (fileRes.isEmpty()) {
            SegnalaErrore(Modo, {QStringLiteral("Identificativo non assegnato: ") + QStringLiteral("FileRes"),
                                 QStringLiteral("Sezione: ") + QString::number(IdRes), rigaInf},
                          funzione);
            return Default;
        }
        // A name with "$" is refused with an empty string, not with Default as in the other
        // refusals.
        if (fileRes.contains(u'$')) {
            SegnalaErrore(Modo, {QStringLiteral("Trovato identificativo $(DatiComuni"), QStringLiteral("Sezione: globale"), rigaInf},
                          funzione);
            return QString();
        }
        std::unique_ptr<TMemIniFile> res;
        // "../altro/tab.res" is reduced to "tab" and looked for as "tab.res" in OldDirs.Info. The
        // folder is joined without a separator, so it must already end with one.
        if (suDisco) {
            // Only a file name is taken from the other program's ".inf": it never chooses the folder.
            const QString percorso = PrgConf.OldDirs.Info + QFileInfo(fileRes).completeBaseName() + QStringLiteral(".res");
            if (!QFileInfo::exists(percorso)) {
                SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + percorso, rigaInf}, funzione);
                return Default;
            }
            res = std::make_unique<TMemIniFile>(percorso);
        } else {
            if (!EsisteFileTabella(fileRes)) {
                SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + fileRes, rigaInf}, funzione);
                return Default;
            }
            res = FileTabellaToMemIni(fileRes);
            if (!res)
                return Default;
        }
        // A missing key gives Default without a message.
        return res->ReadString(Sezione, Identificativo, Default);
    } catch (const EEccezione &e) {
        // From Modo 2 up the caller receives the exception itself; below that it is reported and
        // Default is returned. Other exception types pass through in either case.
        if (Modo >= 2)
            throw;
        SegnalaErrore(Modo, {e.Messaggio(), rigaInf}, funzione);
        return Default;
    }
}

QString GetNomeTabellaResEsterna(int IdRes, quint8 Modo, const QString &NomeFileInf)
{
    const QString funzione = QStringLiteral("GetNomeTabellaResEsterna");
    const QString rigaInf = QStringLiteral("Nome file inf: ") + NomeFileInf;
    const QString rigaId = QStringLiteral("IdRes : ") + QString::number(IdRes);
    // Lower case from here on, so the table name or the file name in the returned path is in lower
    // case too.
    QString nome = ReadStringResEsterna(NomeFileInf, Modo, IdRes, QStringLiteral("globale"), QStringLiteral("FileDBF")).toLower();
    if (nome.isEmpty()) {
        SegnalaErrore(Modo, {QStringLiteral("Identificativo non assegnato: ") + QStringLiteral("FileDBF"), rigaId, rigaInf}, funzione);
        return QString();
    }
    // Looks for "dbf" anywhere in the name, not just as the extension: "clienti.dbf" is taken as a
    // file on disk, "clienti.db" as the table "clienti".
    if (!nome.toUpper().contains(QLatin1String("DBF"))) {
        // Cuts at the last dot only: "a.b.db" becomes "a.b". A name without a dot stays whole.
        const qsizetype punto = nome.lastIndexOf(u'.');
        if (punto >= 0)
            nome = nome.left(punto);
        if (!EsisteTabella(nome, false)) {
            SegnalaErrore(Modo, {QStringLiteral("Tabella non trovata: ") + nome, rigaInf, rigaId}, funzione);
            return QString();
        }
        return nome;
    }
    // Any folder written in the definition is dropped and the file is looked for in OldDirs.Dati,
    // which must end with a separator.
    const QString percorso = PrgConf.OldDirs.Dati + QFileInfo(nome).fileName();
    if (!QFileInfo::exists(percorso)) {
        SegnalaErrore(Modo, {QStringLiteral("File non trovato: ") + percorso, rigaInf, rigaId}, funzione);
        return QString();
    }
    return percorso;
}
