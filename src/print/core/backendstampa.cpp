/*
 * Runs the CUPS command-line clients and judges them by exit code and output text, to find the
 * printer, learn whether it prints on both sides and print a file. Callers go through
 * BackendStampa(), which gives the installed backend or else a built-in CUPS one. FronteRetro and
 * StampaFile ask Stampante() afresh, so a changed setting acts on the next call.
 */
#include "print/core/backendstampa.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {
TBackendStampa *installato = nullptr;

// Output of a CUPS client in the C locale; empty when it cannot run.
QString esegui(const QString &programma, const QStringList &argomenti, int &uscita)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    processo.setProcessEnvironment(ambiente);
    processo.start(programma, argomenti);
    // Holds until the client has ended normally, so one that cannot start or runs past 30 seconds
    // counts as failed, with no text.
    uscita = -1;
    if (!processo.waitForFinished(30000)) {
        processo.kill();
        processo.waitForFinished(1000);
        return {};
    }
    uscita = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    return QString::fromLocal8Bit(processo.readAllStandardOutput() + processo.readAllStandardError()).trimmed();
}
} // namespace

TBackendStampa::~TBackendStampa() = default;

QString TBackendStampaCups::Stampante()
{
    const QString impostata = PrgConf.Impostazioni.Utente.Stampante.trimmed();
    if (!impostata.isEmpty())
        return impostata;
    int uscita = 0;
    const QString testo = esegui(QStringLiteral("lpstat"), {QStringLiteral("-d")}, uscita);
    // The English label is there because esegui sets the C locale: "system default destination:
    // Laser" gives "Laser".
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("destination:\\s*(\\S+)")).match(testo);
    return uscita == 0 && m.hasMatch() ? m.captured(1) : QString();
}

bool TBackendStampaCups::FronteRetro()
{
    const QString stampante = Stampante();
    if (stampante.isEmpty())
        return false;
    int uscita = 0;
    const QString opzioni = esegui(QStringLiteral("lpoptions"), {QStringLiteral("-p"), stampante}, uscita);
    // The value is matched by its beginning, so two-sided-long-edge and two-sided-short-edge both
    // count.
    return uscita == 0 && opzioni.contains(QRegularExpression(QStringLiteral("\\bsides=two-sided")));
}

bool TBackendStampaCups::StampaFile(const QString &NomeFile, QString &Errore)
{
    QStringList argomenti;
    const QString stampante = Stampante();
    if (!stampante.isEmpty())
        argomenti << QStringLiteral("-d") << stampante;
    // Ends the options, so a file name beginning with a dash is still taken as a file.
    argomenti << QStringLiteral("--") << NomeFile;
    int uscita = 0;
    const QString testo = esegui(QStringLiteral("lp"), argomenti, uscita);
    if (uscita == 0)
        return true;
    Errore = testo.isEmpty() ? QStringLiteral("Impossibile avviare il comando di stampa lp") : testo;
    return false;
}

bool TBackendStampaCups::StampaConProgramma(const QString &Programma, const QStringList &Argomenti, QString &Errore)
{
    if (Programma.isEmpty() || EseguiProgrammaDesktop(Programma, Argomenti, 0) < 0) {
        Errore = TestoErroreRunPrg(2) + QStringLiteral(": ") + Programma;
        return false;
    }
    return true;
}

// The backend must outlive its installation, since just the pointer is kept.
void ImpostaBackendStampa(TBackendStampa *Backend)
{
    installato = Backend;
}

TBackendStampa &BackendStampa()
{
    static TBackendStampaCups cups;
    return installato ? *installato : cups;
}
