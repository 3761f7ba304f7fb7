#include "foundation/core/cartelle.h"

#include "foundation/core/eccezioni.h"
#include "foundation/core/messaggi.h"
#include "foundation/core/prgconf.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> cartellaTemp;  // this run's own temporary folder
}

QString ConSeparatore(const QString &percorso)
{
    if (percorso.isEmpty() || percorso.endsWith(QLatin1Char('/')))
        return percorso;
    return percorso + QLatin1Char('/');
}

QString CartellaDatiUtente()
{
    return ConSeparatore(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString CartellaDatiInstallazione()
{
    const QString daAmbiente = qEnvironmentVariable("REDDITI_DATA_DIR");
    return ConSeparatore(daAmbiente.isEmpty() ? QStringLiteral(REDDITI_DATA_DIR) : daAmbiente);
}

void ImpostaCartelleApplicazione()
{
    auto &a = PrgConf.AppInfo;
    auto &d = PrgConf.Dirs;
    auto &o = PrgConf.OldDirs;
    const QString anno = QStringLiteral("2025");
    d.Base = a.RootDrive + a.RootInst + ConSeparatore(a.RootBase);
    d.App = d.Base + ConSeparatore(a.RootApp);
    d.PdfManuali = d.App + "PdfManuali/";
    d.Extra = d.App + "Extra/";
    d.Help = d.App + "Help/";
    d.MasterXLS = d.App + "MasterXLS/";
    o.ModelliStampe = d.App + "Stampe/";
    d.Gerico = d.App + "Extra/Gerico/";
    o.Dati = d.App + "Dati/";
    d.DatiPredefinita = o.Dati;
    d.Documenti = d.App + "Documenti/" + a.Titolo + "/";
    d.DocumentiImmobili = d.App + "Documenti/Immobili/" + anno + "/";
    d.Telematici = d.App + "Telematici/" + a.Titolo + "/";
    d.TelematiciTemp = d.Telematici + "Telematici Non controllati/";
    d.Aggiornamenti = d.App + "Aggiornamenti/";
    d.Morlane = d.App + "Morlane/" + anno + "/";
    d.Norvalis = d.App + "Norvalis/" + anno + "/";
    d.Configs.Configs = d.App + "Configs/";
    d.Configs.AppConfig = d.Configs.Configs + a.Sigla + "/";
    d.Configs.UserConfig = d.Configs.AppConfig + a.UserName + "/";
    d.Documentale.Documentale = d.App + "Documentale/";
    d.Documentale.EDoc.EDoc = d.App + "Documentale/EDoc/";
    d.Documentale.EDoc.Telematici = d.App + "Documentale/EDoc/Telematici/";
    d.Documentale.EDoc.Ricevute = d.App + "Documentale/EDoc/Telematici/Ricevute/";
    d.Zuz2Odod = d.App + "Zuz2Odod/";
    d.ImportaDati = d.App + "ImportaDati/";
    d.Porting = d.App + "Porting/";
    d.ControlliTelematici = d.App + "ControlliTelematici/";
    o.DatiComuni = d.App + "DatiComuni/";
    o.Info = d.App + "Info/";
    o.Msk = d.App + "Msk/";
    o.TelInfo = d.App + "TelInfo/";
    o.Trc = d.App + "Trc/";
    d.XBRL = d.Base + "XBRL" + anno + "/";
    d.ISA = d.App + "ISA/";
    // The temporary folder is private to this run: CreaCartelleApplicazione makes it.
}

bool CreaCartelleApplicazione()
{
    const auto &d = PrgConf.Dirs;
    const QString cartelle[] = {d.App, d.Configs.Configs, d.Configs.AppConfig, d.Configs.UserConfig,
                                PrgConf.OldDirs.Dati, d.ImportaDati, d.Telematici, d.TelematiciTemp,
                                d.Documenti, d.Aggiornamenti, d.Porting};
    for (const QString &cartella : cartelle) {
        if (cartella.isEmpty() || QDir().mkpath(cartella))
            continue;
        ViewMessaggio({QStringLiteral("Impossibile creare la cartella: ") + cartella}, QString(), tmErrore);
        return false;
    }
    RimuoviCartellaTemp();
    cartellaTemp = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QLatin1Char('/') + PrgConf.AppInfo.Sigla + QStringLiteral("2025-XXXXXX"));
    if (!cartellaTemp->isValid()) {
        ViewMessaggio({QStringLiteral("Impossibile creare la cartella temporanea: ") + cartellaTemp->errorString()},
                      QString(), tmErrore);
        cartellaTemp.reset();
        return false;
    }
    PrgConf.Dirs.Temp = ConSeparatore(cartellaTemp->path());
    return true;
}

void RimuoviCartellaTemp()
{
    cartellaTemp.reset();  // QTemporaryDir removes only the folder it created
}
