/*
 * Runs the layout check on a supply file and turns each fault into a row the user can read, find
 * and open. ControllaFileDaConsegnare takes the declarations from the register, runs
 * ControllaFileScritto, then the consistency rules, and marks the register row when either
 * refuses. On a refusal ControllaFileScritto builds the rows with RigheDifetti, sets the file
 * aside, writes the report where the file ended up, and shows the message and then the list. A row
 * chosen in that list goes to apriQuadro, which relies on the section number and declaration key
 * that RigheDifetti stored in it.
 */
#include "telematic/core/invio/controlloscritti.h"
#include "foundation/core/file/scritturafile.h"

#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/servizinondisponibili.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/invio/controlloregole.h"
#include "telematic/core/invio/intermediari.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/registro/registrotelematici.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The section of a field the writer writes field by field, which no map names.
int quadroScrittoPerCampo(const QString &Codice)
{
    // A code is two characters of section, three of row, then the column: "RO014012" gives "RO"
    // and 14. A row that is not a number becomes 0, so it falls in the first part of the split
    // sections RO and AC.
    const QStringView sezione = QStringView(Codice).left(2);
    const int rigo = QStringView(Codice).mid(2, 3).toInt();
    if (sezione == u"RA")
        return IdResQuadroTerreni;
    if (sezione == u"RB")
        return IdResQuadroFabbricati;
    if (sezione == u"RP")
        return QuadroRP;
    // RO is kept in two tables, and the row decides which: from PrimoRigoSociRO on it is the one
    // of the members.
    if (sezione == u"RO")
        return rigo >= PrimoRigoSociRO ? QuadroRO2Soci : QuadroRO;
    if (sezione == u"DI")
        return QuadroDI;
    // AC is split too: "AC003001" belongs to the condominium table, "AC004001" to the suppliers.
    if (sezione == u"AC")
        return rigo <= 3 ? QuadroACCondominio : QuadroACFornitori;
    if (sezione == u"RV")
        return QuadroRV;
    if (sezione == u"RS")
        return QuadroRS;
    if (sezione == u"RU")
        return QuadroRU;
    // Zero means no section to open: apriQuadro then shows the text of the fault, and a list made
    // only of such rows is not offered.
    return 0;
}

// Only the exact start of a field matches; a position inside one gives an empty name, and Testo
// then leaves the column out.
QString colonnaRecordB(int Posizione)
{
    for (const TCampoRecordB &c : TracciatoRecordB())
        if (c.Posizione == Posizione)
            return QLatin1String(c.NomeColonna);
    return {};
}

} // namespace

QString MettiDaParteFileScartato(const QString &Percorso, const QString &Routine)
{
    const QString cartella = CartellaFileScartati();
    const QString destinazione = cartella + QFileInfo(Percorso).fileName();
    // A file already in the folder must stop here: source and destination are the same, and the
    // removal of an older copy below would delete the file itself.
    if (QFileInfo(Percorso).absoluteFilePath() == QFileInfo(destinazione).absoluteFilePath())
        return destinazione;
    try {
        if (!QDir().mkpath(cartella))
            throw EOSError(QStringLiteral("Impossibile creare la cartella ") + cartella);
        // QFile::rename does not overwrite, so an older file of the same name has to go first.
        if (QFile::exists(destinazione) && !QFile::remove(destinazione))
            throw EOSError(QStringLiteral("Impossibile sostituire il file ") + destinazione);
        if (!QFile::rename(Percorso, destinazione)) {
            // another disk: whole on it before the file goes from here
            ScriviFileDaCopia(Percorso, destinazione);
            // If the source cannot be removed the copy is taken back, so the file exists in one
            // place only, the one the error message names.
            if (!QFile::remove(Percorso)) {
                QFile::remove(destinazione);
                throw EOSError(QStringLiteral("Impossibile togliere il file ") + Percorso);
            }
        }
        return destinazione;
    } catch (...) {
        // No exception leaves this function: the failure is shown here, and the empty result tells
        // the caller that the file is still at Percorso.
        ViewEccezione(Routine, {QStringLiteral("Il file scartato dal controllo resta in ") + Percorso});
        return {};
    }
}

bool ScriviRapportoFileScartato(const QString &Percorso, const QStringList &Righe)
{
    QString errore;
    if (ScriviFileIntero(Percorso, Righe.join(u'\n').toUtf8() + '\n', errore))
        return true;
    // A failed report does not change the outcome of the check; the caller uses the result only to
    // decide whether to mention the report's path.
    ViewMessaggio({QStringLiteral("Il rapporto del controllo non è stato scritto."), QString(), errore}, QString(), tmErrore);
    return false;
}

namespace {

// The section of a row on its declaration, under the declaration's lock.
void apriQuadro(const TRigaDifetto &Riga)
{
    // Faults of the header record lead to the intermediaries table, which belongs to no
    // declaration: this comes before the test on the declaration and takes no lock.
    if (Riga.Quadro == IdResIntermediari) {
        ApriTabellaIntermediari(TPrgConfCurrDich{});
        return;
    }
    if (Riga.Quadro == 0 || Riga.Dichiarazione.isEmpty()) {
        ViewMessaggio({QStringLiteral("Questo difetto non riguarda un campo di un quadro della dichiarazione."),
                       Riga.Testo()},
                      QString(), tmInformazione);
        return;
    }
    // The row may carry a key such as "CF_1"; the lock and the section need that extended key,
    // while the real tax code is derived from it.
    TPrgConfCurrDich d;
    d.CodFiscEsteso = Riga.Dichiarazione;
    d.CodFiscReale = GetCodFiscReale(Riga.Dichiarazione);
    if (!StartLock(d.CodFiscEsteso, ltKey, QStringLiteral("Correzione dei difetti del file telematico"), true))
        return;
    // Built only once the lock is held, so its destructor releases it on every way out, an
    // exception from the section's window included.
    struct TRilascio {
        QString Chiave;
        ~TRilascio() { EndLock(Chiave, ltKey); }
    } rilascio{d.CodFiscEsteso};
    // Land and buildings are opened by services of their own; every other section goes through one
    // service that receives its number.
    if (Riga.Quadro == IdResQuadroTerreni)
        ChiamaServizio(ServiziImmobili().ApriQuadroTerreni, QStringLiteral("ApriQuadroTerreni"), false, d);
    else if (Riga.Quadro == IdResQuadroFabbricati)
        ChiamaServizio(ServiziImmobili().ApriQuadroFabbricati, QStringLiteral("ApriQuadroFabbricati"), false, d);
    else
        ChiamaServizio(ServiziQuadri().ApriQuadro, QStringLiteral("ApriQuadro"), false, d, Riga.Quadro);
}

} // namespace

QString TRigaDifetto::Testo() const
{
    QStringList dove;
    // The word "quadro" is put only before a true section code: the cover page, the header record
    // and rows without a field have a descriptive name instead.
    if (Quadro == QuadroFrontespizio || Quadro == IdResIntermediari || Campo.isEmpty())
        dove << Sezione;
    else
        dove << QStringLiteral("quadro ") + Sezione;
    if (!Modulo.isEmpty())
        dove << QStringLiteral("modulo ") + Modulo;
    if (!Rigo.isEmpty())
        dove << QStringLiteral("rigo ") + Rigo;
    if (!Colonna.isEmpty())
        dove << QStringLiteral("colonna ") + Colonna;
    // A fault with neither record type nor field code has an empty section, which would otherwise
    // leave a stray comma.
    dove.removeAll(QString());
    QString t = Dichiarazione.isEmpty() ? QString() : Dichiarazione + QStringLiteral(" - ");
    t += dove.join(QStringLiteral(", "));
    if (!Campo.isEmpty())
        t += QStringLiteral(" (") + Campo + QLatin1Char(')');
    // With no declaration and no place known, the fault stands alone, without a leading colon.
    return t + (t.isEmpty() ? QString() : QStringLiteral(": ")) + Difetto;
}

QList<TRigaDifetto> RigheDifetti(const TEsitoControlloFornitura &Esito, const TCodiciMappe &Codici, const QStringList &Dichiarazioni)
{
    // Maps the upper-case tax code, which is what the check reports, to the key the run wrote.
    // When two keys share a tax code the first one listed is kept.
    QHash<QString, QString> chiavi;
    for (const QString &d : Dichiarazioni) {
        const QString reale = GetCodFiscReale(d).toUpper();
        if (!chiavi.contains(reale))
            chiavi.insert(reale, d);
    }
    QList<TRigaDifetto> righe;
    for (const TDifettoFornitura &d : Esito.Difetti) {
        TRigaDifetto r;
        r.Difetto = d.Testo;
        // A tax code not among the declarations of the run is shown as it is.
        if (!d.CodiceFiscale.isEmpty())
            r.Dichiarazione = chiavi.value(d.CodiceFiscale.toUpper(), d.CodiceFiscale);
        if (d.Modulo > 0)
            r.Modulo = QString::number(d.Modulo);
        if (d.Tipo == 'A') {
            r.Sezione = QStringLiteral("record di testa (fornitore)");
            r.Quadro = IdResIntermediari;
        } else if (d.Tipo == 'Z') {
            r.Sezione = QStringLiteral("record di coda");
        } else if (d.Tipo == 'B') {
            r.Sezione = QStringLiteral("frontespizio");
            r.Quadro = QuadroFrontespizio;
            if (d.Posizione > 0) {
                // Both ends are included: position 10 with length 16 reads "posizioni 10-25".
                r.Campo = QStringLiteral("posizioni %1-%2").arg(d.Posizione).arg(d.Posizione + d.Lunghezza - 1);
                r.Colonna = colonnaRecordB(d.Posizione);
            }
        } else if (!d.Codice.isEmpty()) {
            // "RO014012" becomes section RO, row 14, column 12; NumeroDelModello drops the leading
            // zeros and leaves a column such as "A06" alone.
            r.Campo = d.Codice;
            r.Sezione = d.Codice.left(2);
            r.Rigo = NumeroDelModello(d.Codice.mid(2, 3));
            r.Colonna = NumeroDelModello(d.Codice.mid(5, 3));
            const TCodiciMappe::TCampo *c = Codici.Campo(d.Codice);
            // The map's section wins; the fallback by code serves fields that the map lacks or
            // lists without a section.
            r.Quadro = c && c->Quadro != 0 ? c->Quadro : quadroScrittoPerCampo(d.Codice);
        }
        righe << r;
    }
    return righe;
}

QString CartellaFileScartati()
{
    // The names are joined without adding a separator, so TelematiciTemp must end with one, as
    // this path does for its own callers.
    return PrgConf.Dirs.TelematiciTemp + QStringLiteral("Scartati/");
}

bool ControllaFileScritto(const QString &Percorso, const TControlloScritto &Controllo)
{
    const QString nome = QFileInfo(Percorso).fileName();
    const TCodiciMappe codici = CodiciFornituraKQW();
    TOpzioniControllo opzioni;
    // The options hold a pointer to the codes, so codici must live until the check has ended.
    opzioni.Codici = &codici;
    opzioni.CodiceFornitura = PrgConf.AppInfo.SiglaTel;
    opzioni.MassimoRecordErrati = 0;
    TEsitoControlloFornitura esito;
    {
        // The block ends the progress display before any message or list appears; its Continua
        // answers the check's callback at each step.
        TAvanzamentoLettura avanzamento(QStringLiteral("Controllo del file ") + nome);
        esito = ControllaFileFornitura(Percorso, opzioni,
                                       [&avanzamento](qint64 fatti, qint64 totale) { return avanzamento.Continua(fatti, totale); });
    }
    if (esito.Valido())
        return true;

    const QList<TRigaDifetto> righe = RigheDifetti(esito, codici, Controllo.Dichiarazioni);
    // The move comes before the report and the message because both name the file's final place.
    // If it fails, dove falls back to the original path and the report is written there.
    const QString spostato = MettiDaParteFileScartato(Percorso, QStringLiteral("ControllaFileScritto"));
    const QString dove = spostato.isEmpty() ? Percorso : spostato;
    const QString rapporto = dove + QStringLiteral(".difetti.txt");
    const QString esitoTesto = esito.Interrotto
                                   ? QStringLiteral("Il controllo del file telematico è stato interrotto: il file non viene "
                                                    "registrato né proposto per l'invio.")
                                   : QStringLiteral("Il file telematico non ha superato il controllo: non viene registrato né "
                                                    "proposto per l'invio.");
    QStringList elenco;
    for (const TRigaDifetto &r : righe)
        elenco << r.Testo();
    // The list is offered when a fault leads somewhere to mend it.
    const bool elencoUtile =
        Controllo.Elenco && std::any_of(righe.cbegin(), righe.cend(), [](const TRigaDifetto &r) { return r.Quadro != 0; });
    // The report carries every row, while the message below stops at RigheNelMessaggio.
    QStringList testoRapporto{QStringLiteral("Controllo del file telematico ") + nome,
                              QStringLiteral("Data: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                              esitoTesto, QString(),
                              QStringLiteral("Difetti per dichiarazione, quadro, rigo e colonna (%1):").arg(righe.size())};
    testoRapporto << elenco;
    // The total is added only when the wrong records outnumber the rows listed, so the reader
    // knows that the list is not complete.
    if (esito.RecordErrati > righe.size())
        testoRapporto << QStringLiteral("Record errati in tutto: %1").arg(esito.RecordErrati);
    testoRapporto << QString() << QStringLiteral("Dettaglio tecnico:") << TestoFileRifiutato(dove, esito);
    const bool rapportoScritto = ScriviRapportoFileScartato(rapporto, testoRapporto);

    QStringList messaggio{esitoTesto, QStringLiteral("File: ") + nome,
                          spostato.isEmpty() ? QStringLiteral("Il file resta in ") + Percorso
                                             : QStringLiteral("Il file è stato messo da parte in ") + spostato};
    if (rapportoScritto)
        messaggio << QStringLiteral("L'elenco completo dei difetti è in ") + rapporto;
    if (!elenco.isEmpty()) {
        messaggio << QString() << QStringLiteral("Difetti per dichiarazione, quadro, rigo e colonna:");
        messaggio << elenco.mid(0, RigheNelMessaggio);
        // With 14 faults the message shows 10 and then "... e altri 4."
        if (elenco.size() > RigheNelMessaggio)
            messaggio << QStringLiteral("... e altri %1.").arg(elenco.size() - RigheNelMessaggio);
        messaggio << QString() << QStringLiteral("Correggere i difetti indicati e creare di nuovo il file.");
        if (elencoUtile)
            messaggio << QStringLiteral("Dall'elenco che segue si apre il quadro di ogni difetto.");
    }
    messaggio << QString() << QStringLiteral("Dettaglio tecnico: ") + TestoFileRifiutato(dove, esito).join(QStringLiteral("; "));
    ViewMessaggio(messaggio, QString(), tmErrore);
    // Shown after the message, and it holds the caller until the user closes it; an unattended run
    // must therefore pass Elenco as false.
    if (elencoUtile)
        MostraDifettiFornitura(righe);
    return false;
}

bool ControllaFileDaConsegnare(const QString &Percorso)
{
    TControlloScritto controllo;
    // The values of TControlloRegole below are given by position: list shown, file set aside,
    // earlier acceptance honoured. The rules run only if the layout passed, since a file refused
    // there may no longer be at Percorso.
    controllo.Dichiarazioni = DichiarazioniNelRegistroTelematici(Percorso);
    // the layout first, then the consistency rules of the return on what the file carries
    if (ControllaFileScritto(Percorso, controllo) && ControllaRegoleFileScritto(Percorso, {controllo.Dichiarazioni, true, true, true}))
        return true;
    // The register row is addressed by the path received, even when the file has just been moved
    // to the rejected folder.
    MemorizzaDataControlloNelRegistroTelematici(Percorso, StatoPresenzaErrori);
    return false;
}

void MostraDifettiFornitura(const QList<TRigaDifetto> &Righe)
{
    TTabellaDati tabella;
    const QStringList nomi{QStringLiteral("dichiarazione"), QStringLiteral("quadro"), QStringLiteral("modulo"),
                           QStringLiteral("rigo"), QStringLiteral("colonna"), QStringLiteral("campo"), QStringLiteral("difetto")};
    for (const QString &n : nomi)
        tabella.AggiungiCampo(TCampoDati{n, QMetaType::QString, 0, {}});
    // Values follow the order of nomi, and there is one table row for each element of Righe in the
    // same order: the chosen index is used on Righe directly.
    for (const TRigaDifetto &r : Righe)
        tabella.Righe << QVariantList{r.Dichiarazione, r.Sezione, r.Modulo, r.Rigo, r.Colonna, r.Campo, r.Difetto};
    // The rows are those of the check already done: a fault mended in its section stays in the
    // list until the file is created and checked again.
    for (;;) {
        if (!ViewDBGridFormLarghezzeAuto(tabella, nomi,
                                         {QStringLiteral("Dichiarazione"), QStringLiteral("Quadro"), QStringLiteral("Modulo"),
                                          QStringLiteral("Rigo"), QStringLiteral("Colonna"), QStringLiteral("Campo"),
                                          QStringLiteral("Difetto")},
                                         QStringLiteral("Difetti del file telematico: scegliere una riga per aprire il quadro"),
                                         QString(), QString(), -1))
            return;
        // Confirming without a valid current row closes the list, and protects the access by index
        // below.
        if (tabella.RigaCorrente < 0 || tabella.RigaCorrente >= Righe.size())
            return;
        apriQuadro(Righe[tabella.RigaCorrente]);
    }
}
