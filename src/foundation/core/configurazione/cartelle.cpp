#include "foundation/core/configurazione/cartelle.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/file/permessi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/registro.h"
#include "cartellecompilazione.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString anno = QStringLiteral(EDIZIONE_ANNO);
std::unique_ptr<QTemporaryDir> cartellaTemp;  // this run's own temporary folder
int marcaCartellaTemp = -1;                   // its mark, held locked while the run lives
const QString NomeMarcaTemp = QStringLiteral("in-uso");

QString prefissoCartellaTemp()
{
    return PrgConf.AppInfo.Sigla + anno + QLatin1Char('-');
}

// A lock on the whole of an open file, of its open file description: it goes with the last
// descriptor of the file, the process's end included.
bool bloccaMarcaTemp(int fd)
{
    struct flock blocco = {};
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &blocco) == 0;
}

// The folders of runs of this edition that are gone: of this account, real folders, whose mark can
// be locked. A folder without a mark (being made this moment, or an older version's) stays.
void rimuoviCartelleTempAbbandonate()
{
    const QString prefisso = prefissoCartellaTemp();
    const QRegularExpression forma(u'^' + QRegularExpression::escape(prefisso) + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QDir sistema(QDir::tempPath());
    for (const QString &nome : sistema.entryList({prefisso + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString cartella = sistema.filePath(nome);
        struct stat st = {};
        if (!forma.match(nome).hasMatch() || (cartellaTemp && cartella == cartellaTemp->path()) ||
            ::lstat(QFile::encodeName(cartella).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        const int fd = ::open(QFile::encodeName(cartella + u'/' + NomeMarcaTemp).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool abbandonata = bloccaMarcaTemp(fd);
        ::close(fd);
        if (abbandonata && !QDir(cartella).removeRecursively())
            qWarning().noquote() << "Cartella temporanea di un'esecuzione terminata non rimossa:" << cartella;
    }
}

// A folder that exists or could be created now.
bool creaSeManca(const QString &cartella)
{
    return QFileInfo(cartella).isDir() || QDir().mkpath(cartella);
}

// The chosen folder and its sub-folder become current; otherwise the default comes back and the
// user is told which folder could not be created.
struct TPercorsoScelto {
    QString nome;  // "telematici" or "documenti"
    QString *cartella, *sottoCartella;
    QString sottoPercorso;
    void (*predefinito)();
};

void impostaPercorso(const QString &percorso, const TPercorsoScelto &p)
{
    if (percorso.isEmpty()) {
        p.predefinito();
        return;
    }
    const QString cartella = ConSeparatore(percorso);
    if (cartella == *p.cartella)
        return;
    const QString sotto = cartella + p.sottoPercorso;
    QString fallita;
    if (!creaSeManca(cartella))
        fallita = cartella;
    else if (!creaSeManca(sotto))
        fallita = sotto;
    if (fallita.isEmpty()) {
        *p.cartella = cartella;
        *p.sottoCartella = sotto;
        return;
    }
    p.predefinito();
    ViewMessaggio({QStringLiteral("Impossibile creare la directory ") + p.nome, QStringLiteral("Percorso: ") + fallita, QString(),
                   QStringLiteral("Verificare il percorso ") + p.nome + QStringLiteral(" alla voce di menu"),
                   QStringLiteral("Strumenti-Impostazioni-Modifica-\"Applicazione utente\""), QString(),
                   QStringLiteral("Attenzione il percorso ") + p.nome +
                       QStringLiteral(" attuale verrà sostituito con quello predefinito"),
                   *p.cartella},
                  QString(), tmErrore);
}

} // namespace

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

QString CartellaConfigurazioniCondivisa(const QString &predefinita)
{
    // The user's settings fall back on the machine-wide ones by themselves.
    const QString scelta = ReadRegString(rrUtente, QString::fromLatin1(ChiaveRegistroCartelle),
                                         QString::fromLatin1(ValoreCartellaConfigurazioni), QString());
    return scelta.isEmpty() ? predefinita : ConSeparatore(QDir::cleanPath(scelta));
}

void ImpostaCartelleApplicazione()
{
    auto &a = PrgConf.AppInfo;
    auto &d = PrgConf.Dirs;
    auto &o = PrgConf.OldDirs;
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
    GetPathDocumentiPredefinito(d.Documenti);
    d.DocumentiImmobili = d.App + "Documenti/Immobili/" + anno + "/";
    GetPathTelematiciPredefinito(d.Telematici);
    d.TelematiciTemp = d.Telematici + "Telematici Non controllati/";
    d.Aggiornamenti = d.App + "Aggiornamenti/";
    d.Morlane = d.App + "Morlane/" + anno + "/";
    d.Norvalis = d.App + "Norvalis/" + anno + "/";
    d.Configs.Configs = CartellaConfigurazioniCondivisa(d.App + "Configs/");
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
    const QString cartelle[] = {d.App, PrgConf.OldDirs.Dati, d.Documenti, d.DocumentiImmobili, d.Telematici,
                                d.TelematiciTemp, d.Gerico, d.Morlane, d.Norvalis, d.Configs.Configs,
                                d.Configs.AppConfig, d.Configs.UserConfig, d.Aggiornamenti, d.Documentale.Documentale,
                                d.Documentale.EDoc.EDoc, d.Documentale.EDoc.Telematici, d.Documentale.EDoc.Ricevute,
                                d.Zuz2Odod, d.ImportaDati, d.Porting, d.ControlliTelematici};
    // The program's folders in the user's data folder are private, also those an older version made
    // with the umask's modes; a folder the user chose elsewhere keeps what its owner gave it.
    const QString base = QDir::cleanPath(d.Base);
    for (const QString &cartella : cartelle) {
        VerificaCreaCartella(cartella);
        for (QString p = QDir::cleanPath(cartella); !base.isEmpty() && p.startsWith(base) &&
                                                    (p.size() == base.size() || p.at(base.size()) == QLatin1Char('/'));
             p = QFileInfo(p).path())
            RendiPrivato(p);
    }
    CreaCartellaTempEsecuzione();
    VerificaCreaCartella(d.ISA);
    return true;
}

void CreaCartellaTempEsecuzione()
{
    // A new private folder for each run (never a fixed name that another user could take first).
    RimuoviCartellaTemp();
    rimuoviCartelleTempAbbandonate();
    cartellaTemp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + prefissoCartellaTemp() + QStringLiteral("XXXXXX"));
    if (!cartellaTemp->isValid()) {
        const QString errore = cartellaTemp->errorString();
        cartellaTemp.reset();
        GeneraEccezione(QStringLiteral("Directory temporanea non valida: ") + errore);
    }
    // The mark is locked before it takes its name: a start that looks meanwhile finds no mark, or
    // finds it held.
    const QString marca = cartellaTemp->filePath(NomeMarcaTemp);
    const QByteArray nuova = QFile::encodeName(marca + QStringLiteral(".nuova"));
    const int fd = ::open(nuova.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || !bloccaMarcaTemp(fd) || ::rename(nuova.constData(), QFile::encodeName(marca).constData()) != 0) {
        const QString errore = QString::fromLocal8Bit(::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        cartellaTemp.reset();
        GeneraEccezione(QStringLiteral("Directory temporanea non valida: ") + errore);
    }
    marcaCartellaTemp = fd;
    PrgConf.Dirs.Temp = ConSeparatore(cartellaTemp->path());
}

QString CartellaTempEsecuzione()
{
    return cartellaTemp ? ConSeparatore(cartellaTemp->path()) : ConSeparatore(QDir::tempPath());
}

void RimuoviCartellaTemp()
{
    cartellaTemp.reset();  // QTemporaryDir removes only the folder it created
    if (marcaCartellaTemp >= 0)
        ::close(marcaCartellaTemp);
    marcaCartellaTemp = -1;
}

void GetPathTelematiciPredefinito(QString &Percorso)
{
    Percorso = PrgConf.Dirs.App + "Telematici/" + PrgConf.AppInfo.Titolo + "/";
}

void GetPathDocumentiPredefinito(QString &Percorso)
{
    Percorso = PrgConf.Dirs.App + "Documenti/" + PrgConf.AppInfo.Titolo + "/";
}

void ImpostaPathTelematiciPredefinito()
{
    auto &d = PrgConf.Dirs;
    GetPathTelematiciPredefinito(d.Telematici);
    d.TelematiciTemp = d.Telematici + "Telematici Non controllati/";
    VerificaCreaCartella(d.Telematici);
    VerificaCreaCartella(d.TelematiciTemp);
}

void ImpostaPathDocumentiPredefinito()
{
    auto &d = PrgConf.Dirs;
    GetPathDocumentiPredefinito(d.Documenti);
    d.DocumentiImmobili = d.App + "Documenti/Immobili/" + anno + "/";
    VerificaCreaCartella(d.Documenti);
    VerificaCreaCartella(d.DocumentiImmobili);
}

void ImpostaPathTelematici(const QString &Percorso)
{
    impostaPercorso(Percorso, {QStringLiteral("telematici"), &PrgConf.Dirs.Telematici, &PrgConf.Dirs.TelematiciTemp,
                               QStringLiteral("Telematici Non controllati/"), &ImpostaPathTelematiciPredefinito});
}

void ImpostaPathDocumenti(const QString &Percorso)
{
    impostaPercorso(Percorso, {QStringLiteral("documenti"), &PrgConf.Dirs.Documenti, &PrgConf.Dirs.DocumentiImmobili,
                               QStringLiteral("Documenti/Immobili/") + anno + "/", &ImpostaPathDocumentiPredefinito});
}
