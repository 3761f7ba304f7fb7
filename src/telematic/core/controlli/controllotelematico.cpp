/*
 * Runs the control module of a supply on a telematic file and turns its report into an outcome.
 * EseguiControlloTelematico finds the module's row, has its names and digests verified, clears the
 * results of earlier runs, then starts Java twice: the first class writes the diagnostic files,
 * the second works from the .DGN one. The .WRI report is then searched for the phrases that mean
 * rejection and converted to PDF. The order matters: nothing is started before the archives have
 * passed, and the second run depends on the first.
 */
#include "telematic/core/controlli/controllotelematico.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/sistema/utilita.h"
#include "print/core/documentipdf.h"
#include "telematic/core/controlli/aggiornamentocontrolli.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/controlli/regolecontrolli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

QString virgolette(const QString &testo)
{
    return QLatin1Char('"') + testo + QLatin1Char('"');
}

// The files of an earlier run are removed first; false when one stays.
bool eliminaEsiti(const QStringList &nomi)
{
    for (const QString &nome : nomi) {
        QFile::remove(nome);
        // The file's existence is tested rather than the result of remove, which is also false
        // when there was nothing to delete. A leftover .WRI would otherwise be read as the report
        // of the new run.
        if (QFileInfo::exists(nome)) {
            ViewMessaggio({QStringLiteral("Impossibile eliminare il file: ") + nome}, QString(), tmErrore);
            return false;
        }
    }
    return true;
}

// The Agency's control module of the supply is not there: which, where the program looked for it
// and for the Java that runs it, and where the file stays meanwhile. Archivi: the files of the
// module that are missing, none when no module of the supply is installed at all.
void moduloMancante(const QString &CodiceFornitura, const QString &NomeFile, const QStringList &Archivi)
{
    const QString cartella = QDir::toNativeSeparators(PrgConf.Dirs.ControlliTelematici);
    QStringList righe{QStringLiteral("Programma di controllo non trovato"), QStringLiteral("Versione " EDIZIONE_ANNO), QString()};
    if (Archivi.isEmpty())
        righe << QStringLiteral("Non è installato il modulo di controllo dell'Agenzia delle Entrate per la fornitura ") + CodiceFornitura +
                     QStringLiteral(" (" EDIZIONE_TITOLO " " EDIZIONE_ANNO ").");
    else
        righe << QStringLiteral("Manca il file del modulo di controllo dell'Agenzia delle Entrate per la fornitura ") + CodiceFornitura +
                     QStringLiteral(": ") + Archivi.join(QStringLiteral(", ")) + u'.';
    righe << QStringLiteral("I moduli si installano con \"Aggiorna Controlli\" (Telematico \u2192 Telematici), che li scarica "
                            "nella cartella:")
          << cartella;
    // ProgrammaJava falls back to the bare name "java" when it finds no folder, so a path that is
    // not absolute is the sign that Java was not located.
    const QString java = ProgrammaJava();
    righe << (QFileInfo(java).isAbsolute() ? QStringLiteral("Java, che esegue il modulo: ") + java
                                            : QStringLiteral("Java, che esegue il modulo, non è installato: il programma lo cerca "
                                                             "in JAVA_HOME e nelle cartelle del PATH (pacchetto default-jre)."));
    const QFileInfo file(NomeFile);
    // An empty QDir path means the current folder, so the setting is tested first; otherwise a
    // file in the current folder could be described as one of the unchecked files.
    if (!PrgConf.Dirs.TelematiciTemp.isEmpty() && QDir(file.absolutePath()) == QDir(PrgConf.Dirs.TelematiciTemp))
        righe << QString()
              << QStringLiteral("Il file ") + file.fileName() +
                     QStringLiteral(" non è stato controllato: resta tra i file non controllati (Telematico \u2192 File "
                                    "telematici \u2192 \"file NON controllati\") e va controllato prima dell'invio.");
    else
        righe << QString() << QStringLiteral("Il file ") + file.fileName() + QStringLiteral(" non è stato controllato.");
    ViewMessaggio(righe, QString(), tmAttenzione);
}

// The row is runnable: plain archive names, Java class names, archives as downloaded.
bool programmaValido(const TRigaControlli &riga, const QString &cartella, const QString &NomeFile)
{
    const QStringList archivi = riga.Archivi();
    // Names are validated before being joined to the folder or put on the Java command line. A row
    // without archives is refused too, since the loop alone would accept an empty list.
    bool nomiValidi = !archivi.isEmpty() && NomeClasseJavaValida(riga.ClasseControllo) &&
                      NomeClasseJavaValida(riga.ClasseVisualizza);
    for (const QString &nome : archivi)
        nomiValidi = nomiValidi && NomeFileJarValido(nome);
    const QStringList aggiorna{QString(), QStringLiteral("Aggiornare i controlli telematici (\"Aggiorna Controlli\").")};
    if (!nomiValidi) {
        ViewMessaggio(QStringList{QStringLiteral("Programma di controllo non valido"), QStringLiteral("Versione " EDIZIONE_ANNO)} + aggiorna,
                      QString(), tmAttenzione);
        return false;
    }
    QStringList mancanti;
    for (const QString &nome : archivi)
        if (!QFileInfo::exists(cartella + nome))
            mancanti << nome;
    if (!mancanti.isEmpty()) {
        moduloMancante(riga.Codice, NomeFile, mancanti);
        return false;
    }
    // Digests pair with archives by position, in the order ImpronteArchivi writes them: with
    // "H1;H2" the second archive must give H2.
    const QStringList impronte = riga.Impronte.split(QLatin1Char(';'));
    for (int i = 0; i < archivi.size(); ++i) {
        // value(i) returns an empty text past the end, so a row with two archives and only "H1" is
        // refused at the second instead of reading out of range.
        const QString attesa = impronte.value(i);
        if (attesa.isEmpty() || ImprontaFile(cartella + archivi[i]) != attesa) {
            ViewMessaggio(QStringList{QStringLiteral("Il modulo di controllo non corrisponde a quello scaricato:"),
                                      cartella + archivi[i]} +
                              aggiorna,
                          QString(), tmAttenzione);
            return false;
        }
    }
    return true;
}

// One Java run; false (after its message) when it did not end by itself.
bool eseguiJava(const QString &java, const QStringList &argomenti, const QString &cartella, TAttesaInterrompibile &attesa)
{
    // The callback returns true as long as the user has not interrupted. Time limit and
    // interruption come back as distinct outcomes, each with its own message below.
    const TEsitoProgramma esito = EseguiProgrammaConLimite(java, argomenti, cartella, TempoMassimoControlloMs(),
                                                           [&attesa] { return !attesa.Interrotto(); });
    switch (esito.Fine) {
    // Ending by itself is all that counts here; whether the file passed is decided later from the
    // .WRI report.
    case TFineProgramma::Terminato:
        return true;
    case TFineProgramma::NonAvviato:
        ViewMessaggio({QStringLiteral("Impossibile eseguire il programma"), QStringLiteral("Applicazione: ") + java,
                       QStringLiteral("Errore: ") + esito.Errore},
                      QString(), tmErrore);
        return false;
    case TFineProgramma::TempoScaduto:
        ViewMessaggio({QStringLiteral("Il programma di controllo non è terminato entro il tempo massimo."),
                       QStringLiteral("Applicazione: ") + java},
                      QString(), tmErrore);
        return false;
    case TFineProgramma::Interrotto:
        ViewMessaggio({QStringLiteral("Operazione interrotta")}, QString(), tmInformazione);
        return false;
    }
    return false;
}

// This text only goes into ESEGUI.BAT. The actual runs receive the argument list unjoined, so the
// quotes added here do not affect them.
QString rigaComando(const QString &java, const QStringList &argomenti)
{
    QStringList parti{java};
    for (const QString &a : argomenti)
        parti << (a.contains(QLatin1Char(' ')) ? virgolette(a) : a);
    return parti.join(QLatin1Char(' '));
}

} // namespace

// The user's setting wins if it leads to something executable: a folder is searched for "java" and
// then "bin/java", a file is taken as it is. A setting that leads nowhere is not an error, and the
// search goes on with GetPathJava.
QString ProgrammaJava()
{
    const QString impostato = QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
                                  .value(QStringLiteral("ControlliTelematici/Java"))
                                  .toString()
                                  .trimmed();
    if (!impostato.isEmpty()) {
        const QFileInfo info(impostato);
        if (info.isDir()) {
            for (const QString &nome : {QStringLiteral("java"), QStringLiteral("bin/java")})
                if (QFileInfo(QDir(impostato).filePath(nome)).isExecutable())
                    return QDir(impostato).filePath(nome);
        } else if (info.isExecutable()) {
            return info.absoluteFilePath();
        }
    }
    QString cartella;
    GetPathJava(cartella);
    // The name is appended directly, so the folder from GetPathJava has to end with its separator.
    return cartella.isEmpty() ? QStringLiteral("java") : cartella + QStringLiteral("java");
}

// The setting is in seconds: the default 1800 gives 1800000 ms. Zero, a negative number or a text
// that is not a number, which toInt turns into 0, falls back to the same default.
int TempoMassimoControlloMs()
{
    const int secondi = QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
                            .value(QStringLiteral("ControlliTelematici/TempoMassimo"), 1800)
                            .toInt();
    return (secondi > 0 ? secondi : 1800) * 1000;
}

// Query is handed to the caller, who must close it even after false, because a query that found no
// row, or several, is still open.
bool LetturaProgrammaControllo(const QString &CodiceFornitura, TUniQuery *&Query)
{
    Query = nullptr;
    try {
        const QString tabella = GetNomeTabellaRes(IdResControlli, 0);
        if (tabella.isEmpty())
            return false;
        Query = EseguiQuery(SQLSelect({}) + SQLFrom(tabella) +
                            SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), osUguale, CodiceFornitura)));
        // Exactly one row is required, so a duplicated code is treated like a missing one instead
        // of picking a row at random.
        return Query && Query->RecordCount() == 1;
    } catch (...) {
        ViewEccezione(QStringLiteral("LetturaProgrammaControllo"), {});
        return false;
    }
}

void ScriviEseguiBat(const QString &Cartella, const QString &Riga1, const QString &Riga2)
{
    TFileTesto file;
    ApriFileTestoScrittura(file, Cartella + QStringLiteral("ESEGUI.BAT"));
    file.ScriviRiga(Riga1);
    file.ScriviRiga(Riga2);
    ChiudiFileTesto(file);
}

// The result starts at 1 and a single offending line makes it 0; no later line can bring it back.
// Phrases are compared in lower case, so the report's capitals do not matter.
int VerificaEsitoControlloRighe(const QStringList &Righe)
{
    int esito = 1;
    for (const QString &riga : Righe) {
        const QString minuscola = riga.toLower();
        // The count is read at a fixed place: a "0" in the 40th character with a space before it.
        // A 10 ending there has "1" in the 39th, so it is not taken as zero. Lines under 40
        // characters are never zero.
        const bool zero = riga.size() >= 40 && riga[39] == QLatin1Char('0') && riga[38] == QLatin1Char(' ');
        // Zero has opposite meanings: for the two counts of rejected items anything but zero is an
        // error, while for the total processed zero is the error, as no declaration was examined.
        // The other phrases are errors by their mere presence.
        if ((minuscola.contains(QLatin1String("scartate per errori bloccanti:")) && !zero) ||
            (minuscola.contains(QLatin1String("totale dichiarazioni elaborate")) && zero) ||
            (minuscola.contains(QLatin1String("scartate per non rispondenza")) && !zero) ||
            minuscola.contains(QLatin1String("motivi di scarto")) || minuscola.contains(QLatin1String("errori bloccanti.")) ||
            minuscola.contains(QLatin1String("messaggio di errore:")))
            esito = 0;
    }
    return esito;
}

int VerificaEsitoControllo(const QString &NomeFile)
{
    QString testo;
    ReadTextFile(NomeFile, testo);
    return VerificaEsitoControlloRighe(DividiRighe(testo));
}

int LeggiEsitoControlli(const QString &NomeFile, const QString &CodiceFornitura)
{
    (void)CodiceFornitura;
    const int esito = VerificaEsitoControllo(NomeFile);
    // The outcome is already settled here, so the conversion cannot change it. The PDF has a fixed
    // name, so a later check writes to the same file.
    ConvertTextFileToPDF(NomeFile, PrgConf.Dirs.Temp + QStringLiteral("Controlli.PDF"), 11, false, true, true);
    return esito;
}

// With the control switched off in the settings the file counts as passed without being opened.
// EsitoControlloErrori covers an unusable file, EsitoControlloNonEseguito whatever prevents the
// run; otherwise the outcome is the 1 or 0 read from the report.
int EseguiControlloTelematico(const QString &NomeFile, const QString &CodiceFornitura)
{
    if (!PrgConf.Impostazioni.Globale.ControlloTelematico)
        return EsitoControlloSuperato;
    if (NomeFile.isEmpty())
        return EsitoControlloErrori;
    const QFileInfo file(NomeFile);
    // Very small files are refused before any module is looked up: 3800 bytes give 2 and stop
    // here, 5700 give 3 and go on. XML files are exempt, whatever the case of their extension.
    if (GetDimensioneFile(NomeFile) / 1900 <= 2 && file.suffix().compare(QLatin1String("XML"), Qt::CaseInsensitive) != 0)
        return EsitoControlloErrori;

    const QString cartellaControlli = PrgConf.Dirs.ControlliTelematici;
    // Only the last extension is dropped, so "a.b.tel" gives "a.b". The results go to the
    // temporary folder even when the file lies elsewhere.
    const QString base = PrgConf.Dirs.TelematiciTemp + file.completeBaseName();
    const QString diagnosi = base + QStringLiteral(".DGN"), secondo = base + QStringLiteral(".DCM"),
                  esitoFile = base + QStringLiteral(".WRI");
    TUniQuery *query = nullptr;
    // This value stays if both runs end but no report appears, so a missing .WRI is not mistaken
    // for a pass or a rejection.
    int esito = EsitoControlloNonEseguito;
    try {
        if (!LetturaProgrammaControllo(CodiceFornitura, query)) {
            ChiudiQuery(query);
            moduloMancante(CodiceFornitura, NomeFile, {});
            return EsitoControlloNonEseguito;
        }
        const TRigaControlli riga = LeggiRigaControlli(*query);
        // The row has been copied into riga, so the query need not stay open during runs that may
        // last many minutes.
        ChiudiQuery(query);
        // The order spares the earlier results: they are deleted only once the module has proved
        // runnable.
        if (!programmaValido(riga, cartellaControlli, NomeFile) || !eliminaEsiti({diagnosi, secondo, esitoFile}))
            return EsitoControlloNonEseguito;

        // every archive of the class path is checked: the support archive against the installation
        QStringList archivi = riga.Archivi();
        const QFileInfo supporto(cartellaControlli + ArchivioSupportoControlli);
        // exists() follows links and is false for a broken one, so isSymLink is asked as well; a
        // broken link then goes through the digest test instead of being passed over.
        if (supporto.exists() || supporto.isSymLink()) {
            const QString attesa = ImprontaArchivioSupporto();
            if (attesa.isEmpty() || ImprontaFile(supporto.filePath()) != attesa) {
                ViewMessaggio({QStringLiteral("Il modulo di supporto dei controlli non corrisponde a quello installato:"),
                               supporto.filePath(), QString(), QStringLiteral("Reinstallare il programma o eliminare il file.")},
                              QString(), tmAttenzione);
                return EsitoControlloNonEseguito;
            }
            // Java searches the class path in order, so at the front the support archive's classes
            // take precedence over classes of the same name in the module's archives.
            archivi.prepend(ArchivioSupportoControlli);
        }
        const std::unique_ptr<TAttesaInterrompibile> attesa = CreaAttesaInterrompibile(QStringLiteral("Eseguo controllo"));
        const QString java = ProgrammaJava();
        // The separator depends on the platform, ";" on Windows and ":" elsewhere. The entries are
        // plain names, which is why both runs are given the control-modules folder to work in.
        const QString classPath = archivi.join(QDir::listSeparator());
        const QStringList comuni{QStringLiteral("-Xms30M"), QStringLiteral("-Xmx800M"), QStringLiteral("-cp"), classPath};
        // The file is passed with its absolute path, because a relative one would be resolved from
        // the folder Java runs in and not from the program's own.
        const QStringList argomenti1 = comuni + QStringList{riga.ClasseControllo, file.absoluteFilePath(), diagnosi, secondo};
        const QStringList argomenti2 = comuni + QStringList{riga.ClasseVisualizza, diagnosi};
        // The batch file is written before the runs, so the two commands remain on disk even when
        // Java fails to start.
        ScriviEseguiBat(cartellaControlli, rigaComando(java, argomenti1), rigaComando(java, argomenti2));

        // The second run starts only if the first ended by itself, as it reads the .DGN file. Both
        // share one wait object, and the time limit applies to each run separately.
        if (!eseguiJava(java, argomenti1, cartellaControlli, *attesa) || !eseguiJava(java, argomenti2, cartellaControlli, *attesa))
            return EsitoControlloNonEseguito;
        // The .WRI name is not passed to either run: the code expects the module to create it
        // beside the .DGN file with the same base name.
        if (QFileInfo::exists(esitoFile)) {
            esito = LeggiEsitoControlli(esitoFile, CodiceFornitura);
        } else {
            ViewMessaggio({QStringLiteral("File diagnostico non trovato"),
                           QStringLiteral("Nome File: ") + QFileInfo(esitoFile).fileName(), QString(),
                           QStringLiteral("Il file è stato generato nella cartella:"), PrgConf.Dirs.TelematiciTemp, QString(),
                           QStringLiteral("Per accedere alla cartella in modo veloce andare sul menu"),
                           QStringLiteral("Telematico \u2192 File telematici \u2192 \"file NON controllati\"")},
                          QString(), tmErrore);
        }
    } catch (...) {
        ChiudiQuery(query);
        ViewEccezione(QStringLiteral("EseguiControlloTelematico"), {QStringLiteral("Nome file: ") + NomeFile});
        return EsitoControlloNonEseguito;
    }
    return esito;
}
