/*
 * Turns the parameter list and an optional settings file into fields of the global PrgConf. The
 * help and splash queries only scan the list and change nothing, while LeggiParametriRigaComando
 * and CaricaConfigurazione write straight into PrgConf and return no result. CaricaConfigurazione
 * takes the folder names already in PrgConf.AppInfo as its defaults, so those must be set before
 * it runs. The helpers at the top check and normalise the values on their way in.
 */
#include "app/core/avvio/rigacomando.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QFileInfo>

namespace {

// Text that is not a whole decimal int counts as 0: " 12 " gives 12, while "12a", an empty text
// and a number too big for int all give 0.
int interoODefault(const QString &testo)
{
    bool ok = false;
    const int valore = testo.trimmed().toInt(&ok);
    return ok ? valore : 0;
}

// A base or application folder name must stay a plain relative name: no root, no "..".
bool nomeCartellaValido(const QString &nome)
{
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Closing separators are allowed: "Marendil\" becomes "Marendil" and passes. A name made only
    // of slashes shrinks to nothing and is refused by the next test.
    while (n.endsWith(QLatin1Char('/')))
        n.chop(1);
    // The colon test refuses drive forms such as "C:dati", which do not begin with a slash.
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.contains(QLatin1Char(':')))
        return false;
    // The split keeps empty parts, so "a//b" is refused along with "a/../b".
    for (const QString &parte : n.split(QLatin1Char('/')))
        if (parte.isEmpty() || parte == QLatin1String("..") || parte == QLatin1String("."))
            return false;
    return true;
}

// Gives a name forward slashes and a closing one, so paths can be joined to it directly: "Fiscali"
// becomes "Fiscali/". An empty name would come out as "/", so it must have passed
// nomeCartellaValido first.
QString normalizzaCartella(QString nome)
{
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!nome.endsWith(QLatin1Char('/')))
        nome += QLatin1Char('/');
    return nome;
}

} // namespace

bool RigaComandoChiedeAiuto(const QStringList &parametri)
{
    // The whole parameter must match, in lower case; the other switches are searched for inside
    // the upper-cased parameter.
    for (const QString &p : parametri)
        if (p == QLatin1String("--help") || p == QLatin1String("-h") || p == QLatin1String("/?"))
            return true;
    return false;
}

QStringList TestoAiutoRigaComando(const QString &nomeProgramma)
{
    return {
        QStringLiteral("Uso: ") + nomeProgramma + QStringLiteral(" [opzioni]"),
        QString(),
        QStringLiteral("Opzioni (maiuscole o minuscole; il valore segue il segno \"=\"):"),
        QStringLiteral("  /CF=codice        apre il dichiarante e i suoi quadri (codice fiscale o partita IVA,"),
        QStringLiteral("                    anche esteso con \"_\" e un numero)"),
        QStringLiteral("  /PI=codice        mostra il dichiarante senza aprirlo"),
        QStringLiteral("  /QUADRO=numero    dopo /CF=: apre il quadro di quel numero"),
        QStringLiteral("  /SHOWBOXPDF       incornicia ogni testo scritto nei moduli PDF"),
        QStringLiteral("  /RUNHANDLE=pid    il programma chiamante della stessa famiglia, che viene ridotto a icona"),
        QStringLiteral("  /EXPOQX=true      esportazione in blocco al posto della finestra principale"),
        QStringLiteral("  /NOSPLASH         nessuna finestra di avvio"),
        QStringLiteral("  --help, /?        questo elenco"),
        QString(),
        QStringLiteral("Variabili d'ambiente:"),
        QStringLiteral("  XDG_DATA_HOME           dati dell'utente: archivio, documenti, telematici"),
        QStringLiteral("                          (Marendil/Fiscali/ sotto questa cartella; predefinita ~/.local/share)"),
        QStringLiteral("  XDG_CONFIG_HOME         impostazioni dell'installazione e dell'utente (Marendil/Fiscali.conf;"),
        QStringLiteral("                          predefinita ~/.config)"),
        QStringLiteral("  XDG_RUNTIME_DIR         canale privato verso gli altri programmi della famiglia"),
        QStringLiteral("  TMPDIR                  cartella temporanea (predefinita /tmp)"),
        QStringLiteral("  USER                    nome dell'utente nei blocchi e nei registri"),
        QStringLiteral("  REDDITI_DATA_DIR        definizioni dell'installazione (predefinita: data/ dei sorgenti)"),
        QStringLiteral("  REDDITI_REFERENCE_DIR   dati di riferimento: comuni, stati esteri, ATECO, codici F24"),
        QStringLiteral("                          (predefinita: shared/data accanto ai sorgenti)"),
        QStringLiteral("  JAVA_HOME               runtime Java dei moduli di controllo telematico"),
        QStringLiteral("  QT_QPA_PLATFORM         piattaforma grafica di Qt (offscreen: senza schermo)"),
        QStringLiteral("  REDDITI_SP_CHIUDI_DOPO_MS  esecuzione non presidiata: chiude da sé le finestre di dialogo,"),
        QStringLiteral("                          riportandole su standard error, e la finestra principale dopo"),
        QStringLiteral("                          i millisecondi indicati"),
    };
}

// Each switch has its own test, with no else between them, and its value runs to the end of the
// parameter. Parameters are read in order and a later one overwrites an earlier one; "/CF=" and
// "/PI=" share EditTextValue, so the last of the two decides the code.
void LeggiParametriRigaComando(const QStringList &parametri, int lunghezzaMassima)
{
    auto &cl = PrgConf.CommandLine;
    bool cfVisto = false;
    for (const QString &parametro : parametri) {
        const QString p = parametro.toUpper();
        // The switch is located in the upper-cased copy but the value is cut from the original, so
        // it keeps its case: "/cf=abc" matches "/CF=" and yields "abc".
        auto valore = [&](const QString &sw) { return parametro.mid(p.indexOf(sw) + sw.size()); };
        auto codice = [&](const QString &sw) {
            QString v = valore(sw).toUpper();
            // With a limit of 5, "/CF=abcdefg" gives "ABCDE"; with 0 the code stays whole.
            if (lunghezzaMassima > 0)
                v = v.left(lunghezzaMassima);
            return v;
        };
        if (p.contains(QLatin1String("/CF="))) {
            PrgConf.SelDich.EditTextValue = codice(QStringLiteral("/CF="));
            cl.StartConBarraCF = true;
            cfVisto = true;
        }
        if (p.contains(QLatin1String("/PI=")))
            PrgConf.SelDich.EditTextValue = codice(QStringLiteral("/PI="));
        // Order matters: a "/QUADRO=" that comes before the first "/CF=" is ignored, because
        // cfVisto is still false.
        if (p.contains(QLatin1String("/QUADRO=")) && cfVisto)
            cl.ApriQuadro = interoODefault(valore(QStringLiteral("/QUADRO=")));
        if (p.contains(QLatin1String("/SHOWBOXPDF")))
            cl.ShowBoxPDF = true;
        // A negative number is raised to 0 before the cast; otherwise "-5" would wrap to
        // 4294967291.
        if (p.contains(QLatin1String("/RUNHANDLE=")))
            cl.RunHandle = static_cast<quint32>(qMax(0, interoODefault(valore(QStringLiteral("/RUNHANDLE=")))));
        // Only "true", in either case, switches this on. "/EXPOQX=1" sets it to false, even after
        // an earlier "/EXPOQX=true".
        if (p.contains(QLatin1String("/EXPOQX=")))
            cl.ExpoQX = valore(QStringLiteral("/EXPOQX=")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
}

bool RigaComandoSenzaSplash(const QStringList &parametri)
{
    for (const QString &p : parametri)
        if (p.toUpper().contains(QLatin1String("/NOSPLASH")))
            return true;
    return false;
}

void CaricaConfigurazione(const QString &nomeEseguibile)
{
    const QFileInfo exe(nomeEseguibile);
    // Only the last extension is replaced: "prog.sp.exe" looks for "prog.sp.cfg". The name is
    // stored even when the file does not exist.
    PrgConf.NomeFileEsterni = exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".cfg");
    if (!QFileInfo::exists(PrgConf.NomeFileEsterni))
        return;
    // Once the file exists, these addresses are dropped and not read back from it here.
    PrgConf.UpgradeInfo.UrlFileTab.clear();
    PrgConf.Web.UrlNews.clear();
    PrgConf.Support.URLTicket.clear();

    // Values are raw: a trailing backslash, as in "Marendil\", is part of the value.
    const TMemIniFile cfg(PrgConf.NomeFileEsterni);
    // Splits the key at its first slash: "App/BaseDir" reads key "BaseDir" in section "App".
    auto valore = [&](const char *chiave, const QString &predefinito = {}) {
        const QString percorso = QString::fromLatin1(chiave);
        const int barra = percorso.indexOf(QLatin1Char('/'));
        return cfg.ReadString(percorso.left(barra), percorso.mid(barra + 1), predefinito);
    };

    const QString baseDir = valore("App/BaseDir", PrgConf.AppInfo.RootBase);
    const QString appDir = valore("App/AppDir", PrgConf.AppInfo.RootApp);
    auto &c = PrgConf.Copyright;
    // These have an empty default, so a key the file leaves out clears the field and does not keep
    // the earlier value.
    c.CompanyName = valore("Copyright/CompanyName");
    c.Azienda = valore("Copyright/Azienda");
    c.Indirizzo = valore("Copyright/Indirizzo");
    c.Citta = valore("Copyright/Citta");
    c.Telefono = valore("Copyright/Telefono");
    c.Email = valore("Copyright/Email");
    c.Sito = valore("Copyright/Sito");
    // Without an address there is nowhere to update from, so updates are disabled; an address that
    // is present does not enable them again.
    PrgConf.UpgradeInfo.UrlFileIni = valore("Upgrade/Url");
    if (PrgConf.UpgradeInfo.UrlFileIni.isEmpty())
        PrgConf.UpgradeInfo.Disabled = true;

    // The base folder names a folder of the data tree: it must stay a plain relative name.
    if (!nomeCartellaValido(baseDir) || !nomeCartellaValido(appDir))
        GeneraEccezione(QStringLiteral("[RootBase] non valida: ") + PrgConf.NomeFileEsterni,
                        QStringLiteral("CaricaConfigurazione"));
    // The folder names are stored only after both have passed the check, but the company data and
    // the update address have been replaced by then, even when the check raises.
    PrgConf.AppInfo.RootBase = normalizzaCartella(baseDir);
    PrgConf.AppInfo.RootApp = normalizzaCartella(appDir);
}
