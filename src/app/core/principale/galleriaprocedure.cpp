/*
 * Turns the menu file into groups of items and starts the program of a chosen one. Numbered keys
 * of a group's section give product codes, and each code is in turn the name of a section with the
 * description and program file. The path that voce stores in Hint is checked there and checked
 * again by RunProceduraInstallata before the start. Running checks, starts and calls to the
 * foreground go through the replaceable functions of AmbienteProcedure.
 */
#include "app/core/principale/galleriaprocedure.h"

#include "app/core/avvio/canalefamiglia.h"
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/file/semaforo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Service programs of the family that the menu file lists but the gallery never shows.
const QStringList CodiciNascosti = {QStringLiteral("AGG"), QStringLiteral("CTR"), QStringLiteral("DSK"),
                                    QStringLiteral("ENT"), QStringLiteral("LIC"), QStringLiteral("SRV"),
                                    QStringLiteral("SUP")};
// The one product shown under another caption than its code.
const QString CodiceXBRL = QStringLiteral("XBR");
const QString CaptionXBRL = QStringLiteral("XBRL");
// The XBRL filing product keeps its program in its own folder.
constexpr int IdApplicazioneXBRL = 19;
// Highest key read in a group's section: a product listed under key 21 would not appear.
constexpr int MaxVociGruppo = 20;

int immagineDaId(int idApplicazione)
{
    switch (idApplicazione) {
    case 7: return 210;
    case IdApplicazioneXBRL: return 211;
    default: return ImmagineProceduraPredefinita;
    }
}

TVoceProcedura voce(const TMemIniFile &menu, const QString &codice)
{
    TVoceProcedura v;
    v.Codice = codice;
    v.Caption = codice.compare(CodiceXBRL, Qt::CaseInsensitive) == 0 ? CaptionXBRL : codice;
    // Codes are compared without regard to case, as in RunProceduraInstallata, so the item marked
    // here is the same one that the start ignores.
    v.Selezionata = codice.compare(PrgConf.AppInfo.Sigla, Qt::CaseInsensitive) == 0;
    v.Descrizione = menu.ReadString(codice, QStringLiteral("Descr"));
    // applicationFilePath needs an application object. Without one, this edition's item takes its
    // path from the menu file below, like the other products.
    if (v.Selezionata && QCoreApplication::instance()) {
        // this edition is the program running now, wherever it was installed
        v.Hint = QCoreApplication::applicationFilePath();
        v.InEsecuzione = true;
        v.ImageIndex = ImmagineProceduraInEsecuzione;
        return v;
    }
    const int id = GetIdApplicazione(codice);
    const QString exe = menu.ReadString(codice, QStringLiteral("ExeName"));
    // The two texts are simply joined, so the folder setting must end with a separator:
    // "/opt/app/" and "prog" give "/opt/app/prog".
    v.Hint = (id == IdApplicazioneXBRL ? PrgConf.Dirs.XBRL : PrgConf.Dirs.App) + exe;
    v.ImageIndex = immagineDaId(id);
    const QString cartella = id == IdApplicazioneXBRL ? PrgConf.Dirs.XBRL : PrgConf.Dirs.App;
    // With an empty ExeName the path would be the bare folder, hence the first test. An item that
    // fails stays in the gallery, disabled and with the default picture, and the process check is
    // skipped for it.
    if (exe.isEmpty() || !ProgrammaDellaCartella(v.Hint, cartella) || !QFileInfo(v.Hint).isExecutable()) {
        v.Abilitata = false;
        v.ImageIndex = ImmagineProceduraPredefinita;
    } else if (AmbienteProcedure().InEsecuzione && AmbienteProcedure().InEsecuzione(v.Hint)) {
        v.InEsecuzione = true;
        v.ImageIndex = ImmagineProceduraInEsecuzione;
    }
    return v;
}

} // namespace

TAmbienteProcedure &AmbienteProcedure()
{
    // Built at the first call and returned by reference, so replacing a member changes what later
    // gallery reads and starts use. The default start makes the program's own folder its working
    // directory.
    static TAmbienteProcedure ambiente{
        [](const QString &programma) { return ProgrammaInEsecuzione(programma); },
        [](const QString &programma, const QStringList &argomenti) {
            return QProcess::startDetached(programma, argomenti, QFileInfo(programma).absolutePath());
        },
        [](const QString &codice) { TCanaleFamiglia::ChiediPrimoPiano(codice); },
    };
    return ambiente;
}

bool ProgrammaDellaCartella(const QString &Programma, const QString &Cartella)
{
    if (Programma.isEmpty() || Cartella.isEmpty())
        return false;
    // Links resolved on both sides: "../" or a link out of the folder does not count.
    const QString cartella = QFileInfo(Cartella).canonicalFilePath();
    // canonicalFilePath answers an empty text for a file that does not exist, so a missing program
    // is refused too.
    const QString programma = QFileInfo(Programma).canonicalFilePath();
    // The parent folder must be equal, not just a prefix: for "/opt/app" the file "/opt/app/x"
    // passes and "/opt/app/sub/x" does not.
    return !cartella.isEmpty() && !programma.isEmpty() &&
           QFileInfo(programma).absolutePath() == QDir(cartella).absolutePath();
}

QList<TGruppoProcedure> AggiornaProceduteInstallate()
{
    QList<TGruppoProcedure> gruppi;
    const QString nomeFile = PrgConf.Apps.FileNameMenu;
    try {
        if (nomeFile.isEmpty() || !QFileInfo::exists(nomeFile))
            return gruppi;
        if (!AttendiSemaforo(QStringLiteral("Lettura file: ") + nomeFile))
            return gruppi;
        // Created only after the wait has succeeded, so a semaphore that was not obtained is not
        // released here.
        TRilascioSemaforo rilascio;
        const TMemIniFile menu(nomeFile);
        for (const QString &sezione : menu.ReadSections()) {
            // The asterisk tells a group from the other sections: "*Dichiarazioni Fiscali" becomes
            // the caption "Dichiarazioni Fiscali", while a section named after a product code is
            // skipped.
            const int asterisco = int(sezione.indexOf(QLatin1Char('*')));
            if (asterisco < 0)
                continue;
            TGruppoProcedure gruppo{sezione.mid(asterisco + 1).trimmed(), {}};
            // The keys are positions in the family's menu: a product not installed leaves a gap.
            for (int n = 1; n <= MaxVociGruppo; ++n) {
                const QString codice = menu.ReadString(sezione, QString::number(n)).trimmed();
                if (codice.isEmpty())
                    continue;
                if (CodiciNascosti.contains(codice, Qt::CaseInsensitive))
                    continue;
                gruppo.Voci << voce(menu, codice);
            }
            // A group is added even when its keys gave no item, so callers can meet an empty Voci.
            gruppi << gruppo;
        }
    } catch (...) {
        // Groups completed before the exception are still returned.
        ViewEccezioneTesto(QStringLiteral("AggiornaProceduteInstallate"), QStringLiteral("Nome file: ") + nomeFile);
    }
    return gruppi;
}

// With process id 4321 and no code the list is just "/RUNHANDLE=4321".
QStringList ArgomentiProcedura(const QString &CodiceFiscale, qint64 IdProcesso)
{
    QStringList argomenti;
    if (!CodiceFiscale.isEmpty())
        argomenti << QStringLiteral("/CF=") + CodiceFiscale;
    argomenti << QStringLiteral("/RUNHANDLE=") + QString::number(IdProcesso);
    return argomenti;
}

void RunProceduraInstallata(const TVoceProcedura &Voce, const QString &CodiceFiscale)
{
    try {
        if (Voce.Caption.isEmpty() || Voce.Codice.compare(PrgConf.AppInfo.Sigla, Qt::CaseInsensitive) == 0)
            return;
        const QString cartella = GetIdApplicazione(Voce.Codice) == IdApplicazioneXBRL ? PrgConf.Dirs.XBRL : PrgConf.Dirs.App;
        // Checked again because the file may have been removed or changed since the gallery was
        // read; this also stops the items that voce disabled.
        if (!ProgrammaDellaCartella(Voce.Hint, cartella) || !QFileInfo(Voce.Hint).isExecutable()) {
            ViewMessaggio({QStringLiteral("Applicazione non trovata"), Voce.Hint}, QString(), tmInformazione);
            return;
        }
        TAmbienteProcedure &ambiente = AmbienteProcedure();
        // A program already running is only called forward: CodiceFiscale is not passed to it on
        // this path.
        if (ambiente.InEsecuzione && ambiente.InEsecuzione(Voce.Hint)) {
            if (ambiente.PortaInPrimoPiano)
                ambiente.PortaInPrimoPiano(Voce.Codice);
            return;
        }
        if (ambiente.Avvia)
            ambiente.Avvia(Voce.Hint, ArgomentiProcedura(CodiceFiscale, QCoreApplication::applicationPid()));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("RunProceduraInstallata"), Voce.Hint);
    }
}
