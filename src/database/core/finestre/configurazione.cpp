/*
 * Backs the settings window with one static table of controls, each tying a PrgConf field to a
 * caption, a page and a storage place. The constructor reads the fields into a private map of
 * values, the window edits that map, and copiaInPrgConf writes it back when the user saves or asks
 * for a backup. Only after that write do the save and backup routines run, since they are handed
 * no values. Restore and connection changes stay outside this cycle: they ask for administrator
 * rights first and, when they succeed, tell the user to restart the program.
 */
#include "database/core/finestre/configurazione.h"

#include "database/core/sql/accessodati.h"
#include "database/core/backup/backup.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/connessione/infoserver.h"
#include "database/core/finestre/loginsql.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/finestre/configform.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/impostazionidisco.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/utilitafinestre.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

using G = TGenereControlloConfig;
using D = TDepositoConfig;

// Month is upper case because in Qt formats lower case "mm" means minutes. The same pattern reads
// the stored F24 date and writes its replacement, so the two stay in step.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");
const QString Riavvio = QStringLiteral("Per rendere effettive le impostazioni, è necessario uscire e rientrare nel programma");

// Base builder for a bool control. Both lambdas keep the raw pointer campo, so the field must
// outlive the static table; the fields passed here are members of the global PrgConf.
TControlloConfig casella(const QString &nome, TPaginaConfig pagina, const QString &caption, D deposito,
                         TAmbitoImpostazione ambito, const QString &chiave, bool *campo)
{
    // The braces fill TControlloConfig in declaration order, ending with the empty Leggi and
    // Scrivi set just below. A field inserted in the middle of the struct would shift the values
    // here and in the two builders that follow.
    TControlloConfig c{nome, pagina, G::Casella, caption, {}, deposito, ambito, chiave, {}, {}};
    c.Leggi = [campo] { return QVariant(*campo); };
    c.Scrivi = [campo](const QVariant &v) { *campo = v.toBool(); };
    return c;
}

// The limits serve the editor and the constructor, which brings the stored number into range.
// Scrivi stores what it receives, so a caller of ImpostaValore has to stay between minimo and
// massimo.
TControlloConfig numero(const QString &nome, TPaginaConfig pagina, const QString &caption, TAmbitoImpostazione ambito,
                        const QString &chiave, int *campo, int minimo, int massimo)
{
    TControlloConfig c{nome, pagina, G::Numero, caption, {}, D::Tabella, ambito, chiave, {}, {}};
    c.Leggi = [campo] { return QVariant(*campo); };
    c.Scrivi = [campo](const QVariant &v) { *campo = v.toInt(); };
    c.Minimo = minimo;
    c.Massimo = massimo;
    return c;
}

// Shared by the kinds of control whose value is text: line, memo, date and folder. The kind
// matters later, because copiaInPrgConf trims lines and folders but leaves memos and dates as
// typed.
TControlloConfig controlloTesto(const QString &nome, TPaginaConfig pagina, G genere, const QString &caption,
                       TAmbitoImpostazione ambito, const QString &chiave, QString *campo)
{
    TControlloConfig c{nome, pagina, genere, caption, {}, D::Tabella, ambito, chiave, {}, {}};
    c.Leggi = [campo] { return QVariant(*campo); };
    c.Scrivi = [campo](const QVariant &v) { *campo = v.toString(); };
    return c;
}

// A folder made current through the folder routines, which create it or fall back to the default.
TControlloConfig cartella(const QString &nome, const QString &caption, const QString &chiave, QString *campo,
                          void (*imposta)(const QString &), void (*predefinita)(QString &))
{
    TControlloConfig c = controlloTesto(nome, pcApplicazioneUtente, G::Cartella, caption, aiApplicazioneUtente, chiave, campo);
    // Replaces the plain assignment of controlloTesto, so saving a folder goes through its own
    // routine; campo is then used for reading alone.
    c.Scrivi = [imposta](const QVariant &v) { imposta(v.toString()); };
    // Asks for the default folder at each request instead of storing it while the table is built.
    // A control that has this function set is one that CartellaOriginale can act on.
    c.CartellaPredefinita = [predefinita] {
        QString percorso;
        predefinita(percorso);
        return percorso;
    };
    return c;
}

// Builds the table in the order in which the constructor and copiaInPrgConf later walk it. Names
// must be unique, as they are the keys of the value map and the targets of AbilitatoDa and Riga. A
// new option needs an entry here to be loaded, shown and written back.
QList<TControlloConfig> creaControlli()
{
    auto &imp = PrgConf.Impostazioni;
    auto &g = imp.Globale;
    auto &u = imp.Utente;
    auto &f = imp.Applicazione.F24;
    QList<TControlloConfig> c;
    // "Generale"
    c << casella(QStringLiteral("CheckControlloTelematico"), pcGenerale, QStringLiteral("Controllo telematico"), D::Tabella,
                 aiGlobale, QStringLiteral("ControlloTelematico"), &g.ControlloTelematico)
      << casella(QStringLiteral("CheckVisualizzaFlagDisabilitaControlli"), pcGenerale,
                 QStringLiteral("Visualizza flag \"Disabilita controlli\""), D::Memoria, aiGlobale, QString(),
                 &imp.VisualizzaFlagDisabilitaControlli)
      << casella(QStringLiteral("CheckDisabilitaControlloLimiti"), pcGenerale, QStringLiteral("Disabilita controllo limiti"),
                 D::Memoria, aiGlobale, QString(), &imp.DisabilitaControlloLimiti)
      << casella(QStringLiteral("CheckStampaDataSuPdf"), pcGenerale,
                 QStringLiteral("Stampa data/ora sui modelli (in basso a sinistra)"), D::Tabella, aiGlobale,
                 QStringLiteral("DataSuPdf"), &g.StampaDataSuPdf)
      << casella(QStringLiteral("CheckDisabilitaSchedaAC"), pcGenerale,
                 QStringLiteral("Disabilita segnalazione scheda anagrafica mancante"), D::Tabella, aiGlobale,
                 QStringLiteral("DisabilitaSegnalazioneAC"), &g.DisabilitaSchedaAC)
      << casella(QStringLiteral("CheckUpgradeOnStart"), pcGenerale, QStringLiteral("Controllo automatico ultimo aggiornamento"),
                 D::Tabella, aiGlobale, QStringLiteral("CheckUpgradeOnStart"), &g.CheckUpgradeOnStart);
    // "Backup/Restore"
    c << casella(QStringLiteral("CheckEseguiBackup"), pcBackupRestore, QStringLiteral("Backup giornaliero automatico"), D::File,
                 aiGlobale, QStringLiteral("EseguiBackup"), &imp.SuDisco.EseguiBackup);
    // Built as a local first because the suffix and the enabling control are not parameters of
    // numero; they must be set before the control is copied into the list.
    TControlloConfig giorni = numero(QStringLiteral("EditGiorniBackup"), pcBackupRestore,
                                     QStringLiteral("Mantieni set di backup per:"), aiGlobale, QStringLiteral("GiorniBackup"),
                                     &g.GiorniBackup, 7, 60);
    giorni.Suffisso = QStringLiteral("giorni");
    giorni.AbilitatoDa = QStringLiteral("CheckEseguiBackup");
    c << giorni;
    TControlloConfig uscita = casella(QStringLiteral("CheckBackupUscita"), pcBackupRestore,
                                      QStringLiteral("Esegui backup all'uscita dell'ultimo utente connesso"), D::Tabella, aiGlobale,
                                      QStringLiteral("BackupUscita"), &g.BackupUscita);
    uscita.AbilitatoDa = QStringLiteral("CheckEseguiBackup");
    c << uscita;
    TControlloConfig tutti = casella(QStringLiteral("SceltaBackupDiTuttiIDatabase"), pcBackupRestore,
                                     QStringLiteral("Effettua il backup di tutti i database presenti nell'istanza"), D::Tabella,
                                     aiGlobale, QStringLiteral("BackupDiTuttiIDatabase"), &g.BackupDiTuttiIDatabase);
    // A choice is a check box with another kind: the value stays a bool, true for Caption (all the
    // databases) and false for CaptionAlternativa.
    tutti.Genere = G::Scelta;
    tutti.CaptionAlternativa = QStringLiteral("Solo database predefinito");
    c << tutti;
    // Four extra folders, each a path, a check and a number of days. Names and keys count from 1
    // while the arrays count from 0: i = 0 gives EditPathBackup1, key PathBackup1, field
    // PathBackupSupp[0]. EseguiBackupOra rebuilds the same names, so the two loops must change
    // together.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        const QString gruppo = QStringLiteral("Percorsi supplementari di backup");
        TControlloConfig percorso = controlloTesto(QStringLiteral("EditPathBackup") + n, pcBackupRestore, G::Testo,
                                          QStringLiteral("Percorso ") + n + QLatin1Char(':'), aiGlobale,
                                          QStringLiteral("PathBackup") + n, &g.PathBackupSupp[i]);
        TControlloConfig abilita = casella(QStringLiteral("CheckAbilitaGiorniBackup") + n, pcBackupRestore,
                                           QStringLiteral("Mantieni set di backup per:"), D::Tabella, aiGlobale,
                                           QStringLiteral("AbilitaGiorniBackup") + n, &g.AbilitaGiorniBackupSupp[i]);
        TControlloConfig giorniN = numero(QStringLiteral("EditGiorniBackup") + n, pcBackupRestore, QString(), aiGlobale,
                                          QStringLiteral("GiorniBackup") + n, &g.GiorniBackupSupp[i], 1, 60);
        giorniN.Suffisso = QStringLiteral("giorni");
        // The days depend on the check of their own row, not on CheckEseguiBackup as the main
        // set's days do.
        giorniN.AbilitatoDa = abilita.Nome;
        // Works through pointers so that the three locals themselves are changed before they are
        // copied into the list.
        for (TControlloConfig *x : {&percorso, &abilita, &giorniN}) {
            x->Gruppo = gruppo;
            x->Riga = percorso.Nome;
        }
        // The loop also gave the path its own name as its row; clearing it makes the path the head
        // of the row that the other two join.
        percorso.Riga.clear();
        c << percorso << abilita << giorniN;
    }
    // "Utente"
    c << casella(QStringLiteral("CheckPrintScreen"), pcUtente, QStringLiteral("Print Screen interno"), D::Tabella, aiUtente,
                 QStringLiteral("PrintScreen"), &u.PrintScreen)
      << casella(QStringLiteral("CheckBoldInput"), pcUtente, QStringLiteral("Font bold su input"), D::Tabella, aiUtente,
                 QStringLiteral("BoldInput"), &u.BoldInput)
      << casella(QStringLiteral("CheckVisualizzaNews"), pcUtente, QStringLiteral("Visualizza News"), D::Tabella, aiUtente,
                 QStringLiteral("VisualizzaNews"), &u.VisualizzaNews)
      << controlloTesto(QStringLiteral("MemoTestoEMail"), pcUtente, G::Memo, QStringLiteral("Testo messaggio predefinito EMail:"),
               aiUtente, QStringLiteral("EMail"), &u.TestoEMail);
    // "Applicazione - Utente"
    c << casella(QStringLiteral("CheckChiediConfermaExitMaskForm"), pcApplicazioneUtente,
                 QStringLiteral("Chiedi conferma all'uscita del quadro"), D::Tabella, aiApplicazioneUtente,
                 QStringLiteral("ChiediConfermaExitMaskForm"), &imp.ApplicazioneUtente.ChiediConfermaExitMaskForm)
      << cartella(QStringLiteral("EditPathDocumenti"), QStringLiteral("Percorso stampe:"), QStringLiteral("PathDocumenti"),
                  &PrgConf.Dirs.Documenti, &ImpostaPathDocumenti, &GetPathDocumentiPredefinito)
      << cartella(QStringLiteral("EditPathTelematici"), QStringLiteral("Percorso telematici:"), QStringLiteral("PathTelematici"),
                  &PrgConf.Dirs.Telematici, &ImpostaPathTelematici, &GetPathTelematiciPredefinito);
    // "F24"
    c << casella(QStringLiteral("CheckF24AbilitaLog"), pcF24, QStringLiteral("Abilita log di generazione F24"), D::Tabella,
                 aiApplicazione, QStringLiteral("F24_AbilitaLog"), &f.AbilitaLog)
      << casella(QStringLiteral("CheckF24DisabilitaINPS"), pcF24, QStringLiteral("Disabilita compensazione crediti sezione 2 (INPS)"),
                 D::Tabella, aiApplicazione, QStringLiteral("F24_DisabilitaINPS"), &f.DisabilitaINPS);
    TControlloConfig scelta = casella(QStringLiteral("SceltaF24ConsideraGiorni"), pcF24,
                                      QStringLiteral("Giorni da considerare come limite massimo nella generazione delle deleghe:"),
                                      D::Tabella, aiApplicazione, QStringLiteral("F24_ConsideraGiorni"), &f.ConsideraGiorni);
    scelta.Genere = G::Scelta;
    scelta.CaptionAlternativa = QStringLiteral("Data da considerare come limite massimo nella generazione delle deleghe:");
    TControlloConfig giorniF24 = numero(QStringLiteral("EditF24GiorniDaConsiderare"), pcF24, QString(), aiApplicazione,
                                        QStringLiteral("F24_GiorniDaConsiderare"), &f.GiorniDaConsiderare, 1, 365);
    // Each editor sits beside one option of the choice: the days on the row
    // "SceltaF24ConsideraGiorniSi", the date on "SceltaF24ConsideraGiorniNo".
    giorniF24.Riga = scelta.Nome + QStringLiteral("Si");
    giorniF24.AbilitatoDa = scelta.Nome;
    TControlloConfig dataF24 = controlloTesto(QStringLiteral("EditF24DataDaConsiderare"), pcF24, G::Data, QString(), aiApplicazione,
                                     QStringLiteral("F24_DataDaConsiderare"), &f.DataDaConsiderare);
    dataF24.Riga = scelta.Nome + QStringLiteral("No");
    dataF24.AbilitatoDa = scelta.Nome;
    // Inverts the condition for the date, so of the two editors exactly one is enabled: days when
    // the choice is true, date when it is false.
    dataF24.AbilitatoSe = false;
    c << scelta << giorniF24 << dataF24;
    c << casella(QStringLiteral("CheckF24GenerazioneAutomatizzataMassiva"), pcF24,
                 QStringLiteral("Generazione delle compensazioni completamente automatizzate (senza intervento dell'utente) - "
                                "Menu massiva"),
                 D::Tabella, aiApplicazione, QStringLiteral("F24_GenerazioneAutomatizzataMassiva"), &f.GenerazioneAutomatizzataMassiva)
      << casella(QStringLiteral("CheckF24GenerazioneAutomatizzataSQ"), pcF24,
                 QStringLiteral("Generazione delle compensazioni completamente automatizzate (senza intervento dell'utente) - "
                                "Menu compilazione"),
                 D::Tabella, aiApplicazione, QStringLiteral("F24_GenerazioneAutomatizzataSQ"), &f.GenerazioneAutomatizzataSQ)
      << casella(QStringLiteral("CheckF24DisabilitaAutoCompensazione"), pcF24,
                 QStringLiteral("Disabilita auto-compensazione (compensazione del debito in presenza di rateazione e/o maggiorazione)"),
                 D::Tabella, aiApplicazione, QStringLiteral("F24_DisabilitaAutoCompensazione"), &f.DisabilitaAutoCompensazione);
    return c;
}

// Decides whether the F24 page is offered and opened first. The comparison ignores case, so "f24"
// counts as well.
bool edizioneF24()
{
    return PrgConf.AppInfo.Sigla.compare(QLatin1String("F24"), Qt::CaseInsensitive) == 0;
}

// Holds the function that shows the window. It is returned by reference so that
// ImpostaFinestraConfig can assign it, and being local it is constructed on first use, whatever
// the start-up order of other globals.
std::function<void(TConfigForm &)> &finestraConfigurazione()
{
    static std::function<void(TConfigForm &)> f;
    return f;
}

} // namespace

// The table is built at the first call and kept until the program ends. It holds pointers to
// fields rather than values, so later changes to PrgConf are seen without rebuilding it.
const QList<TControlloConfig> &TConfigForm::Controlli()
{
    static const QList<TControlloConfig> controlli = creaControlli();
    return controlli;
}

// Linear search, case sensitive; null for an unknown name, which callers must test. The pointer
// stays valid while the program runs because the table is never modified once built.
const TControlloConfig *TConfigForm::Controllo(const QString &Nome)
{
    for (const TControlloConfig &c : Controlli())
        if (c.Nome == Nome)
            return &c;
    return nullptr;
}

// The page value is the index, so the captions must keep the order of TPaginaConfig; a page added
// to the enum needs its caption at the same position.
QString TConfigForm::CaptionPagina(TPaginaConfig Pagina)
{
    static const char *const caption[] = {"Generale", "Backup/Restore", "Connessione database", "Utente",
                                          "Applicazione", "F24", "Applicazione - Utente"};
    return QString::fromLatin1(caption[Pagina]);
}

QString TConfigForm::CaptionAmbito(TAmbitoConfig Ambito)
{
    // Indexed by TAmbitoConfig, and so bound to the order of that enum.
    static const char *const caption[] = {"Generale", "Utente", "Applicazione", "Applicazione  utente"};
    return QString::fromLatin1(caption[Ambito]);
}

// Takes a snapshot of the fields; edits then stay in m_valori until copiaInPrgConf. Controls of
// pages that this edition does not show are loaded too, which matters because a save writes all of
// them.
TConfigForm::TConfigForm(int Comando)
{
    for (const TControlloConfig &c : Controlli()) {
        QVariant v = c.Leggi();
        // Brings a stored number into the editor's range: 3 days for the main backup set show as
        // 7, and 90 as 60. PrgConf keeps the old number until the value is written back.
        if (c.Genere == G::Numero)
            v = qBound(c.Minimo, v.toInt(), c.Massimo);
        m_valori.insert(c.Nome, v);
    }
    // An F24 limit date that is no date becomes today plus the days to consider.
    const auto &f = PrgConf.Impostazioni.Applicazione.F24;
    // Covers an empty text as well as a malformed one, since neither parses. With 30 days to
    // consider, 10 January gives 9 February. It must follow the loop, which would otherwise put
    // the stored text back over the new date.
    if (!QDate::fromString(f.DataDaConsiderare, FormatoData).isValid())
        m_valori.insert(QStringLiteral("EditF24DataDaConsiderare"),
                        QDate::currentDate().addDays(f.GiorniDaConsiderare).toString(FormatoData));
    // Also chooses the page, so the backup page asked for by Comando has to be set after it.
    SelezionaAmbito(acGenerale);
    if (Comando == 1)
        m_pagina = pcBackupRestore;
}

// Changes the form's copy; an unknown name is ignored, so the map never gains a key without a
// control. The value is neither converted nor checked against the limits.
void TConfigForm::ImpostaValore(const QString &Nome, const QVariant &Valore)
{
    const TControlloConfig *c = Controllo(Nome);
    if (!c)
        return;
    m_valori.insert(Nome, Valore);
    // The days/date choice holds at once, as the F24 generation reads it.
    if (Nome == QLatin1String("SceltaF24ConsideraGiorni"))
        c->Scrivi(Valore);
}

// An unknown control is disabled and one without AbilitatoDa is enabled. Otherwise the current
// form value of the controlling control is compared with AbilitatoSe, so the answer follows
// unsaved edits. Just one level is looked at: whether the controlling control is itself enabled
// plays no part.
bool TConfigForm::Abilitato(const QString &Nome) const
{
    const TControlloConfig *c = Controllo(Nome);
    if (!c || c->AbilitatoDa.isEmpty())
        return c != nullptr;
    return Valore(c->AbilitatoDa).toBool() == c->AbilitatoSe;
}

QString TConfigForm::CaptionControllo(const QString &Nome, bool Alternativa) const
{
    const TControlloConfig *c = Controllo(Nome);
    if (!c)
        return {};
    if (!Alternativa)
        return c->Caption;
    // This option names the current database, so its text is completed at each call; the static
    // table would freeze the name it had when first built.
    if (Nome == QLatin1String("SceltaBackupDiTuttiIDatabase"))
        return c->CaptionAlternativa + QStringLiteral(" (") + GetNomeDatabase() + QStringLiteral(" e archivio dei bilanci)");
    return c->CaptionAlternativa;
}

// The scope must be stored before the pages are asked for, because PagineVisibili reads m_ambito.
// Taking the first page relies on each scope having at least one. The F24 edition opens the
// application scope on the F24 page although it is second in the list.
void TConfigForm::SelezionaAmbito(TAmbitoConfig Ambito)
{
    m_ambito = Ambito;
    const QList<TPaginaConfig> pagine = PagineVisibili();
    m_pagina = Ambito == acApplicazione && edizioneF24() ? pcF24 : pagine.first();
}

// Governs what is shown, not what is saved: outside the F24 edition the F24 controls have no page,
// yet they stay in the table and are loaded and written back with the others.
QList<TPaginaConfig> TConfigForm::PagineVisibili() const
{
    switch (m_ambito) {
    case acGenerale:
        return {pcGenerale, pcBackupRestore, pcConnessioneDatabase};
    case acUtente:
        return {pcUtente};
    case acApplicazione:
        return edizioneF24() ? QList<TPaginaConfig>{pcApplicazione, pcF24} : QList<TPaginaConfig>{pcApplicazione};
    case acApplicazioneUtente:
        return {pcApplicazioneUtente};
    }
    return {};
}

QString TConfigForm::Intestazione() const
{
    const auto &a = PrgConf.AppInfo;
    switch (m_ambito) {
    case acGenerale:
        return QStringLiteral("Impostazioni valide per tutte le applicazioni e per tutti gli utenti");
    case acUtente:
        return QStringLiteral("Impostazioni valide per l'utente (") + a.UserName + QLatin1Char(')');
    case acApplicazione:
        return QStringLiteral("Impostazioni valide per l'applicazione (") + a.Titolo + QLatin1Char(')');
    case acApplicazioneUtente:
        return QStringLiteral("Impostazioni valide per l'applicazione e l'utente (") + a.Titolo + QStringLiteral(" * ") +
               a.UserName + QLatin1Char(')');
    }
    return {};
}

QString TConfigForm::LabelServer() const
{
    // The embedded archives have no server: their folder stands in its place.
    QString server = GetServerDB();
    // UniDB may be null; the label then ends after the colon.
    if (server.isEmpty() && UniDB)
        server = UniDB->Parametri().CartellaSQLite;
    return QStringLiteral("Nome server: ") + server;
}

QString TConfigForm::LabelDatabase() const
{
    return QStringLiteral("Nome database: ") + GetNomeDatabase();
}

QString TConfigForm::LabelPercorsoBackup() const
{
    return QStringLiteral("Percorso di backup predefinito : ") + GetDirectoryBackup();
}

// Nothing happens if no folder comes back or if it differs from the present one in letter case
// alone. The new path stays in the form; it becomes the folder in use when Scrivi runs on saving.
void TConfigForm::ModificaCartella(const QString &Nome)
{
    const QString attuale = Valore(Nome).toString();
    QString scelta;
    GetSelDirectory(attuale, QStringLiteral("Selezione directory"), scelta);
    if (!scelta.isEmpty() && scelta.compare(attuale, Qt::CaseInsensitive) != 0)
        ImpostaValore(Nome, scelta);
}

// Puts the default path in the form, to be applied on saving like a chosen one. Controls without a
// default folder function are left alone.
void TConfigForm::CartellaOriginale(const QString &Nome)
{
    const TControlloConfig *c = Controllo(Nome);
    if (c && c->CartellaPredefinita)
        ImpostaValore(Nome, c->CartellaPredefinita());
}

// Writes form values into PrgConf through each control's Scrivi; an empty list means all the
// controls. This reaches memory and, for folders, their own routines, while storing the settings
// is left to the caller.
void TConfigForm::copiaInPrgConf(const QStringList &nomi)
{
    for (const TControlloConfig &c : Controlli()) {
        if (!nomi.isEmpty() && !nomi.contains(c.Nome))
            continue;
        QVariant v = Valore(c.Nome);
        // Spaces around a path are dropped, so " D:\Copie " is written as "D:\Copie". The form's
        // copy keeps the text as typed.
        if (c.Genere == G::Testo || c.Genere == G::Cartella)
            v = v.toString().trimmed();
        c.Scrivi(v);
    }
}

bool TConfigForm::SalvaEdEsci()
{
    try {
        const QString tabella = QString::fromLatin1(NomeTabellaImpostazioni);
        // Checked before anything is copied, so that without the settings table PrgConf keeps its
        // values and the user is told why nothing was saved.
        if (!EsisteTabella(tabella, false)) {
            ViewMessaggioTesto(QStringLiteral("File tabella: ") + tabella + QStringLiteral(" non trovato"), QString(), tmInformazione);
            return false;
        }
        // Must come before the two saves, which take no arguments. The settings file is written
        // only if the table was saved, and the window may close only if both succeed.
        copiaInPrgConf({});
        // The daily backup switch lives in the settings file, the rest in the table.
        return SalvaImpostazioni() && SalvaImpostazioniSuDisco();
    } catch (const EAbort &) {
        // An abort passes through without a message; the general handler below would otherwise
        // report it as an error.
        throw;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("OpenConfigForm"), QString());
        return false;
    }
}

// Runs a backup with the options now in the form, without requiring a save. Thirteen controls are
// copied, the choice of databases plus three for each of the four extra folders; edits to the
// others wait for SalvaEdEsci. These values go to PrgConf, not to the settings table.
bool TConfigForm::EseguiBackupOra()
{
    QStringList nomi = {QStringLiteral("SceltaBackupDiTuttiIDatabase")};
    for (int i = 1; i <= 4; ++i)
        nomi << QStringLiteral("EditPathBackup%1").arg(i) << QStringLiteral("CheckAbilitaGiorniBackup%1").arg(i)
             << QStringLiteral("EditGiorniBackup%1").arg(i);
    copiaInPrgConf(nomi);
    if (!EseguiBackupGiornaliero(mbSuRichiesta))
        return false;
    ViewMessaggioTesto(QStringLiteral("Backup eseguito"), QString(), tmInformazione);
    return true;
}

// True means that the restore may proceed: either no one else is connected or the user accepted.
// False covers a refusal, an unreadable list and an error.
bool TConfigForm::AltreConnessioniEsistenti()
{
    try {
        const TListaUtentiConnessi lista = GetListaUtentiConnessi();
        // Not even this program: the list could not be read.
        if (lista.isEmpty())
            return false;
        // At most one user connected means just this program, so no question is needed.
        if (GetNumeroUtentiConnessi(QString()) <= 1)
            return true;
        const QString programma = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString processo = QString::number(QCoreApplication::applicationPid());
        QStringList righe = {QStringLiteral("Attenzione: sono presenti altre connessioni attive al database: ") + GetServerDB(),
                             QString(), QStringLiteral("Nome computer * Applicazione")};
        // One line per workstation process (a program may hold more than one connection), named by
        // its computer, program, user or role and since when it is connected.
        QStringList ordine;
        // The hash finds a workstation's entry quickly but has no order of its own; ordine
        // remembers the order of first appearance for the message.
        QHash<QString, TUtenteConnesso> postazioni;
        for (const TUtenteConnesso &u : lista) {
            // Leaves out this program's own connections. The process number is compared as text
            // because HostProcess is text.
            if (u.ProgramName == programma && u.HostProcess == processo)
                continue;
            // The line breaks keep the parts apart: without them computer "PC1" with process "23"
            // and computer "PC12" with process "3" would begin with the same key.
            const QString chiave = u.HostName + u'\n' + u.HostProcess + u'\n' + u.ProgramName;
            auto p = postazioni.find(chiave);
            if (p == postazioni.end()) {
                ordine << chiave;
                postazioni.insert(chiave, u);
            } else if (u.Dal.isValid() && (!p->Dal.isValid() || u.Dal < p->Dal)) {
                // Keeps the earliest known time: connections since 09:10 and 08:55 give one line
                // with 08:55. A valid time also replaces a missing one; the other details stay
                // those of the first connection found.
                p->Dal = u.Dal;
            }
        }
        for (const QString &chiave : std::as_const(ordine)) {
            const TUtenteConnesso &u = postazioni[chiave];
            QStringList dettagli;
            if (!u.LoginName.isEmpty())
                dettagli << QStringLiteral("utente ") + u.LoginName;
            if (u.Dal.isValid())
                dettagli << QStringLiteral("collegato dal ") + u.Dal.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
            righe << (u.HostName.isEmpty() ? QStringLiteral("computer non indicato dal server") : u.HostName) + QStringLiteral(" * ") +
                         u.ProgramName + (dettagli.isEmpty() ? QString() : QStringLiteral(" (") + dettagli.join(QStringLiteral(", ")) + u')');
        }
        righe << QStringLiteral("Procedere comunque con il ripristino del database?");
        // No is the preselected button, so a hasty confirmation does not start the restore.
        return ViewQueryMessaggioRigheStd(righe, QString(), tmConferma, {tbSi, tbNo}, tbNo) == mrYes;
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AltreConnessioniEsistenti"), QString());
        return false;
    }
}

// A chain of conditions, each able to stop with nothing restored: rights, file, file name,
// confirmation, optional backup, other connections. The steps that only ask come before the
// backup, which takes time.
bool TConfigForm::EseguiRestore()
{
    // A named local, so that it lasts for the whole restore and not just for the check that
    // follows.
    const TDirittiAmministratore diritti(QStringLiteral("Restore database"));
    if (!diritti.Concessi())
        return false;
    QString file;
    GetSelFileFilter(QStringLiteral("File di backup (*.bak)"), QStringLiteral("selezione file di backup"), GetDirectoryBackup(),
                     file);
    if (file.isEmpty())
        return false;
    const QString database = GetNomeDatabase();
    // The name must say which archive it holds, as the backups name it (instance and archive).
    const QString nome = QFileInfo(file).fileName();
    // Both names must appear, in any case and anywhere in the file name. For database "Fiscali" on
    // instance "SRV", "srv_fiscali.bak" is accepted and "Fiscali.bak" refused. The folder is not
    // considered, because nome excludes it.
    if (!nome.contains(database, Qt::CaseInsensitive) || !nome.contains(GetNomeIstanza(), Qt::CaseInsensitive)) {
        ViewMessaggio({QStringLiteral("Nome file di backup non valido."), QStringLiteral("Nome database: ") + database,
                       QStringLiteral("Nome file di backup: ") + file},
                      QString(), tmInformazione);
        return false;
    }
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione tutti i dati contenuti nel database(") + database + QLatin1Char(')'),
                                    QStringLiteral("verranno sostituiti con i dati presenti nel file di backup (") + file +
                                        QLatin1Char(')'),
                                    QStringLiteral("Procedere con il ripristino del database?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
        return false;
    // Answering No goes on without a backup. Answering Yes makes the backup a condition: if it
    // fails, the restore stops while the present data are still in place.
    if (ViewQueryMessaggioStd(QStringLiteral("Effettuare un backup del database(") + database + QStringLiteral(") prima di procedere?"),
                              QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes &&
        !EseguiBackupGiornaliero(mbSuRichiesta))
        return false;
    // Asked last, after a backup that may have taken a while, so the list of connections is recent
    // when the restore begins.
    if (!AltreConnessioniEsistenti())
        return false;
    auto attesa = CreateWaitForm(QStringLiteral("Restore del database: ") + database);
    // The wait window can be null, and the restore goes ahead without it.
    if (attesa)
        attesa->ImpostaRiga(2, QStringLiteral("Nome file di backup: ") + file);
    // The result is kept so that the wait window is closed on success and on failure alike, before
    // any further message.
    const bool esito = RestoreDatabase(database, file);
    FreeWaitForm(attesa);
    if (!esito)
        return false;
    ViewMessaggio({QStringLiteral("Restore del database(") + database + QStringLiteral(") effettuato."), Riavvio}, QString(),
                  tmInformazione);
    return true;
}

bool TConfigForm::ModificaParametriConnessione()
{
    const TDirittiAmministratore diritti(QStringLiteral("Modifica parametri di connessione al database"));
    if (!diritti.Concessi())
        return false;
    // Works on a copy, so cancelling the login or failing to save leaves PrgConf.DBParams as it
    // was.
    TDBParams parametri = PrgConf.DBParams;
    if (!LoginSQLServer(parametri))
        return false;
    // Saved for the next start; the running program stays on its connection.
    if (!SalvaParametriDatabase(parametri)) {
        ViewMessaggioTesto(QStringLiteral("Parametri di connessione non salvati"), QString(), tmErrore);
        return false;
    }
    ViewMessaggioTesto(Riavvio, QString(), tmInformazione);
    return true;
}

// Passing an empty function removes the window: the handler behind OpenConfigForm is cleared as
// well, so it cannot call a function that is not there.
void ImpostaFinestraConfig(std::function<void(TConfigForm &)> Mostra)
{
    finestraConfigurazione() = std::move(Mostra);
    if (!finestraConfigurazione()) {
        ImpostaOpenConfigForm({});
        return;
    }
    // Captures nothing and reads the stored function at each opening, so a later installation
    // takes effect at once. The form is also created anew each time and therefore starts from the
    // current PrgConf values.
    ImpostaOpenConfigForm([](int Comando) {
        try {
            TConfigForm form(Comando);
            finestraConfigurazione()(form);
            // Says that the window was shown and closed without an error, not that the settings
            // were saved.
            return true;
        } catch (const EAbort &) {
            throw;
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("OpenConfigForm"), QString());
            return false;
        }
    });
}
