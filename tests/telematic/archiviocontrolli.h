#pragma once
// A test archive on the backend of the run with the installation's definition set loaded and the
// controls table (493) created; the folders of the control modules, of the files not yet
// controlled and the temporary folder in a throwaway folder whose path holds blanks.

#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "telematic/core/controlli/aggiornamentocontrolli.h"

#include "database/definizionidiprova.h"
#include "foundation/aiutitest.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

class TArchivioControlli {
public:
    TArchivioControlli() : m_dirs(PrgConf.Dirs), m_appInfo(PrgConf.AppInfo)
    {
        PrgConf.Dirs.ControlliTelematici = cartella.path() + QStringLiteral("/controlli telematici/");
        PrgConf.Dirs.TelematiciTemp = cartella.path() + QStringLiteral("/non controllati/");
        PrgConf.Dirs.Temp = cartella.path() + QStringLiteral("/temp/");
        for (const QString &c : {PrgConf.Dirs.ControlliTelematici, PrgConf.Dirs.TelematiciTemp, PrgConf.Dirs.Temp})
            QDir().mkpath(c);
    }
    ~TArchivioControlli()
    {
        FreeLocks();
        FreeResInfoList();
        PrgConf.Dirs = m_dirs;
        PrgConf.AppInfo = m_appInfo;
    }
    // Opens the archive with its locks, loads the definitions and creates table 493.
    bool Prepara()
    {
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.NomeComputer = QStringLiteral("PC1");
        return archivio.Apri() && archivio.Prepara([this] {
                   return CaricaDefinizioniDiProva(QStringLiteral("../../data")) && CreaResInfoList(QStringLiteral("KQW-" EDIZIONE_ANNO ".INF")) &&
                          CreaTabellaDaIdRes(IdResControlli, {}, {}, false, true) && InitLocks(archivio.Parametri().Database);
               });
    }
    static QString Tabella() { return GetNomeTabellaRes(IdResControlli); }

    TAvviata avviata;
    TArchivioTest archivio;
    QTemporaryDir cartella;

private:
    TPrgConfDirs m_dirs;
    TPrgConfAppInfo m_appInfo;
};
