#include "foundation/core/configurazione/applicazioni.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/file/semaforo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace {

// Indexed 1..25 by IdApplicazione; the rows of the sibling editions are their own data and stay
// empty here, but for the property-tax edition (14), whose registered version this edition checks.
const TApplicazione applicazioni[NumeroApplicazioni] = {
    {1, "", "", "", 0},  {2, "", "", "", 0},  {3, "", "", "", 0},  {4, "", "", "", 0},  {5, "", "", "", 0},
    {6, "", "", "", 0},  {7, "KQW", "Cerva Società di Persone", "KQW_" EDIZIONE_ANNO, 3306},
    {8, "", "", "", 0},  {9, "", "", "", 0},  {10, "", "", "", 0}, {11, "", "", "", 0}, {12, "", "", "", 0},
    {13, "", "", "", 0}, {14, "ICI", "Pradello - IMU", "ICI_" EDIZIONE_ANNO, 0}, {15, "", "", "", 0}, {16, "", "", "", 0}, {17, "", "", "", 0},
    {18, "", "", "", 0}, {19, "", "", "", 0}, {20, "", "", "", 0}, {21, "", "", "", 0}, {22, "", "", "", 0},
    {23, "", "", "", 0}, {24, "", "", "", 0}, {25, "", "", "", 0},
};

// Instruction PDFs by index 0..34; the other indices name the files of the sibling editions.
const char *nomeIstruzioni(int indice)
{
    switch (indice) {
    case 14: return "Kqw-" EDIZIONE_ANNO "-istruzioni.pdf";
    case 15: return "Kqw-" EDIZIONE_ANNO "-indicatori.pdf";
    case 20: return "Par-" EDIZIONE_ANNO "-impresa-istruzioni.pdf";
    case 21: return "Par-" EDIZIONE_ANNO "-professioni-istruzioni.pdf";
    default: return "";
    }
}

QString dataOra(const QDateTime &quando)
{
    return quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool programmaInEsecuzione(const QString &nomeFile)
{
    return QCoreApplication::instance() &&
           QFileInfo(nomeFile).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

} // namespace

const TApplicazione *GetApplicazione(int indice)
{
    if (indice < 1 || indice > NumeroApplicazioni || !*applicazioni[indice - 1].Sigla)
        return nullptr;
    return &applicazioni[indice - 1];
}

int GetIndiceApplicazione(const QString &Sigla)
{
    for (int i = 1; i <= NumeroApplicazioni; ++i)
        if (const TApplicazione *a = GetApplicazione(i); a && Sigla.compare(QLatin1String(a->Sigla), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

int GetIndiceApplicazioneDaId(int IdApplicazione)
{
    for (int i = 1; i <= NumeroApplicazioni; ++i)
        if (const TApplicazione *a = GetApplicazione(i); a && a->IdApplicazione == IdApplicazione)
            return i;
    return 0;
}

int GetIdApplicazione(const QString &Sigla)
{
    const TApplicazione *a = GetApplicazione(GetIndiceApplicazione(Sigla));
    return a ? a->IdApplicazione : 0;
}

int GetIdApplicazioneCaf(const QString &Sigla)
{
    const TApplicazione *a = GetApplicazione(GetIndiceApplicazione(Sigla));
    return a ? a->IdApplicazioneCaf : 0;
}

QString GetNomeFileIstruzioni(int Indice)
{
    const QString nome = QLatin1String(Indice >= 0 && Indice <= 34 ? nomeIstruzioni(Indice) : "");
    return nome.isEmpty() ? QString() : PrgConf.Dirs.PdfManuali + nome;
}

QString GetNomeFileModello(int Indice)
{
    (void)Indice;
    return {};
}

bool DocumentoInstallato(const QString &NomeFile, const QString &Documento)
{
    const QFileInfo file(NomeFile);
    if (file.isFile())
        return true;
    ViewMessaggioDettaglioTecnico({QStringLiteral("Il file %1 \"%2\" non è installato.").arg(Documento, file.fileName()),
                                   QStringLiteral("Il programma lo cerca nella cartella %1.")
                                       .arg(QDir::toNativeSeparators(file.absolutePath())),
                                   QStringLiteral("Il programma non porta con sé questo documento: per aprirlo da qui, "
                                                  "salvarlo in quella cartella con questo nome.")},
                                  {QStringLiteral("Nome file: ") + NomeFile}, QString(), tmAttenzione);
    return false;
}

void GetInfoBuild(const QString &NomeFile, QString &Versione)
{
    Versione.clear();
    try {
        if (programmaInEsecuzione(NomeFile))
            Versione = QStringLiteral(REDDITI_VERSIONE);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetInfoBuild"), NomeFile);
    }
}

bool GetInfoBuildWord(const QString &NomeFile, TBuildWord &Build)
{
    QString versione;
    GetInfoBuild(NomeFile, versione);
    const QStringList parti = versione.split(QLatin1Char('.'));
    if (parti.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        Build[i] = static_cast<quint16>(parti[i].toUInt());
    return true;
}

bool AggiornaInfoApplicazioni(const QString &NomeTabellaSelezione, const QString &NomeTabellaDelegaF24)
{
    if (!AttendiSemaforo(QStringLiteral("Aggiornamento info applicazioni")))
        return false;
    try {
        TRilascioSemaforo rilascio;
        const auto &a = PrgConf.AppInfo;
        TMemIniFile ini(PrgConf.Apps.FileName);
        const QString sezione = a.Titolo;
        const QString adesso = dataOra(QDateTime::currentDateTime());
        const QString primo = ini.ReadString(sezione, QStringLiteral("FirstRun"));
        ini.EraseSection(sezione);
        const auto scrivi = [&](const char *chiave, const QString &valore) {
            ini.WriteString(sezione, QString::fromLatin1(chiave), valore);
        };
        scrivi("Version", QStringLiteral("1.0"));
        scrivi("FirstRun", primo.isEmpty() ? adesso : primo);
        scrivi("LastRun", adesso);
        scrivi("Sigla", a.Sigla);
        scrivi("FileSQ", QFileInfo(PrgConf.NomeFileSQ).fileName());
        scrivi("FileRes", QFileInfo(PrgConf.NomeFileRes).fileName());
        scrivi("FileFrd", NomeTabellaSelezione);
        scrivi("LastUserName", a.UserName);
        scrivi("LibVer", VersioneLibreria);
        scrivi("ExeBuild", a.Build);
        scrivi("ExeName", a.ExeName);
        scrivi("Chiusura", PrgConf.GestioneVerificata ? QStringLiteral("1") : QStringLiteral("0"));
        scrivi("Gruppo", PrgConf.SelGruppo.Visibile ? QStringLiteral("1") : QStringLiteral("0"));
        if (a.Sigla == QLatin1String("F24"))
            scrivi("FileDelegaF24", NomeTabellaDelegaF24);
        ini.UpdateFile();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiornaInfoApplicazioni"), QString());
        return false;
    }
}
