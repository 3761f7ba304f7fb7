/*
 * Applies the edition's consistency rules to a written supply file and decides whether it may go
 * on. ControllaRegoleFileScritto handles the file of a run: it sorts the violations by weight,
 * then accepts the file, asks the user or refuses it with a report. DifettiDichiarazioneNelFile
 * works on one declaration, writing a trial file in a folder of its own and returning the faults
 * as a list. Both turn violations into rows through RigheViolazioni and pair the two lists by
 * index, so order and length must match. Accepted files are remembered by digest for as long as
 * the program runs.
 */
#include "telematic/core/invio/controlloregole.h"

#include "app/core/servizi/registroquadri.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "telematic/core/fornitura/controllidichiarazione.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/invio/intermediari.h"
#include "telematic/core/registro/finestretelematico.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace {

// The digests of the files the user let go in this session: the hand-over after the generation does
// not ask again about the same bytes (a new generation does).
QSet<QByteArray> &fileAccettati()
{
    // Keyed by content and not by path: a file moved or renamed is still recognised, while one
    // changed byte makes it unknown.
    static QSet<QByteArray> accettati;
    return accettati;
}

// The file is read as a stream, so its size does not weigh on memory. An empty result means it
// could not be read and is not a digest; callers test for it before storing, or all unreadable
// files would count as one accepted file.
QByteArray impronta(const QString &Percorso)
{
    QFile f(Percorso);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return {};
    return h.result();
}

// The section a field of the rules is kept in, to open it: the maps say it, the land and building
// totals that the writer writes field by field are the property sections'.
int quadroDelCampo(const QString &Codice, const TCodiciMappe &Codici)
{
    // The maps have the first word, even for codes that begin with RA, RB or RO. The prefixes
    // below serve only when the code is not in the maps or has section 0 there.
    if (const TCodiciMappe::TCampo *c = Codici.Campo(Codice); c && c->Quadro != 0)
        return c->Quadro;
    if (Codice.startsWith(QLatin1String("RA")))
        return IdResQuadroTerreni;
    if (Codice.startsWith(QLatin1String("RB")))
        return IdResQuadroFabbricati;
    if (Codice.startsWith(QLatin1String("RO")))
        return QuadroRO2Soci;
    // 0 stands for no section to open; ControllaRegoleFileScritto offers the list only when some
    // row has another value.
    return 0;
}

QString gravita(TGravitaRegola Gravita)
{
    switch (Gravita) {
    case TGravitaRegola::Blocca:
        return QStringLiteral("ferma il file");
    case TGravitaRegola::Chiede:
        return QStringLiteral("dato digitato, da confermare");
    case TGravitaRegola::Avvisa:
        break;
    }
    return QStringLiteral("da verificare");
}

// Row i must describe violation i, as RigheViolazioni returns them: the weight is read from one
// list and the text from the other, and a shorter Violazioni would be read past its end.
QStringList elenco(const QList<TRigaDifetto> &Righe, TGravitaRegola Gravita, const QList<TViolazioneRegola> &Violazioni)
{
    QStringList righe;
    for (qsizetype i = 0; i < Righe.size(); ++i)
        if (Violazioni[i].Gravita() == Gravita)
            righe << Righe[i].Testo();
    return righe;
}

// Keeps a message to a readable height. With a limit of n, n + 3 rows show the first n and then
// "... e altre 3."; exactly n rows get no closing line.
void aggiungiPrime(QStringList &Messaggio, const QStringList &Righe)
{
    Messaggio << Righe.mid(0, RigheNelMessaggio);
    if (Righe.size() > RigheNelMessaggio)
        Messaggio << QStringLiteral("... e altre %1.").arg(Righe.size() - RigheNelMessaggio);
}

// Blocca leaves the switch and gets Esclude. The same return serves a value outside the three, so
// an unforeseen weight falls on the strict side.
TPesoDato peso(TGravitaRegola Gravita)
{
    switch (Gravita) {
    case TGravitaRegola::Chiede: return TPesoDato::Chiede;
    case TGravitaRegola::Avvisa: return TPesoDato::Avvisa;
    case TGravitaRegola::Blocca: break;
    }
    return TPesoDato::Esclude;
}

// A fault of the temporary file as a reason of the list, opening the section of its field.
TDatoMancante datoDellaRiga(TRigaDifetto Riga, TPesoDato Peso)
{
    // Cleared on the local copy before Testo() builds the text: the reasons belong to a single
    // declaration, so its key need not be repeated in each.
    Riga.Dichiarazione.clear();
    TDatoMancante d{TFinestraDato::Nessuna, 0, Riga.Campo, {Riga.Testo()}};
    // The frontispiece has a window of its own and does not go through the section number. Rows
    // with no section, and those of the intermediaries table, keep Nessuna: the reason is shown
    // but opens nothing.
    if (Riga.Quadro == QuadroFrontespizio) {
        d.Finestra = TFinestraDato::Frontespizio;
    } else if (Riga.Quadro > 0 && Riga.Quadro != IdResIntermediari) {
        d.Finestra = TFinestraDato::Quadro;
        d.Quadro = Riga.Quadro;
        d.NomeQuadro = Riga.Sezione;
    }
    d.Peso = Peso;
    return d;
}

// Makes a one-entry list for a check that could not be carried out. An empty list would read as a
// declaration without faults, so each such case has to return or append this instead.
QList<TDatoMancante> nonControllata(const QString &Motivo, const QString &Dettaglio)
{
    return {{TFinestraDato::Nessuna, 0, QString(),
             {Motivo + QStringLiteral(" La dichiarazione non è stata controllata con le regole del file telematico."),
              QStringLiteral("Dettaglio tecnico: ") + Dettaglio}}};
}

} // namespace

// Returns exactly one row for each violation, in the same order; elenco and
// DifettiDichiarazioneNelFile depend on it.
QList<TRigaDifetto> RigheViolazioni(const QList<TViolazioneRegola> &Violazioni, const QStringList &Dichiarazioni)
{
    QHash<QString, QString> chiavi;
    for (const QString &d : Dichiarazioni) {
        // The file carries the real tax code, the program works with the extended key, so this
        // maps the first back to the second, in upper case on both sides. When two keys share a
        // real code, the first in the list is kept.
        const QString reale = GetCodFiscReale(d).toUpper();
        if (!chiavi.contains(reale))
            chiavi.insert(reale, d);
    }
    const TCodiciMappe codici = CodiciFornituraKQW();
    QList<TRigaDifetto> righe;
    for (const TViolazioneRegola &v : Violazioni) {
        TRigaDifetto r;
        // A code that matches no key is shown as the file has it, so an empty Dichiarazioni still
        // gives usable rows.
        r.Dichiarazione = chiavi.value(v.CodiceFiscale.toUpper(), v.CodiceFiscale);
        r.Campo = v.Campo;
        // The field code is cut by position: RN001002 gives section RN, row 001 from the three
        // characters after it and column 002 from the last three. A code of another length would
        // be cut in the wrong places.
        r.Sezione = v.Campo.left(2);
        // A rule with RigoA above 0 covers a range of rows: the module is left blank and the row
        // is shown as first-last, the first taken from the field and the last from RigoA.
        r.Modulo = v.Regola && v.Regola->RigoA > 0 ? QString() : QString::number(v.Modulo);
        r.Rigo = v.Regola && v.Regola->RigoA > 0
                     ? QStringLiteral("%1-%2").arg(NumeroDelModello(v.Campo.mid(2, 3)), QString::number(v.Regola->RigoA))
                     : NumeroDelModello(v.Campo.mid(2, 3));
        r.Colonna = NumeroDelModello(v.Campo.right(3));
        // The field of the rule is preferred to that of the violation when looking for the
        // section, and v.Regola may be null, as the tests here allow for.
        r.Quadro = quadroDelCampo(v.Regola ? v.Regola->Campo : v.Campo, codici);
        r.Difetto = v.Testo() + QStringLiteral(" [") + gravita(v.Gravita()) + QLatin1Char(']');
        righe << r;
    }
    return righe;
}

// True lets the file go on. Unreadable rules, an unreadable file, an interrupted reading and a
// refusal all give false, so a check that was not completed never counts as passed. Of these only
// the refusal may move the file.
bool ControllaRegoleFileScritto(const QString &Percorso, const TControlloRegole &Controllo)
{
    const QString nome = QFileInfo(Percorso).fileName();
    try {
        // Taken before anything else, since a refusal may move the file. An empty digest cannot
        // match an earlier acceptance, so the full check follows, as it does whenever the caller
        // leaves AccettatoPrima off.
        const QByteArray firma = impronta(Percorso);
        if (Controllo.AccettatoPrima && !firma.isEmpty() && fileAccettati().contains(firma))
            return true;
        const TRegoleCoerenza regole = RegoleCoerenzaEdizione();
        if (!regole.Valide()) {
            ViewMessaggio({QStringLiteral("Le regole di coerenza del modello non si possono leggere: il file telematico non è "
                                          "stato controllato e non prosegue."),
                           QStringLiteral("File: ") + nome, QString(),
                           QStringLiteral("Dettaglio tecnico: ") + regole.Errori.mid(0, RigheNelMessaggio).join(QStringLiteral("; "))},
                          QString(), tmErrore);
            return false;
        }
        TEsitoRegoleFile esito;
        {
            // The inner block limits the life of the progress display, which is gone before any of
            // the messages below opens. The answer of Continua goes back to the reader, and a stop
            // comes out as esito.Interrotto.
            TAvanzamentoLettura avanzamento(QStringLiteral("Regole di coerenza del file ") + nome);
            esito = ControllaRegoleFile(Percorso, regole,
                                        [&avanzamento](qint64 fatti, qint64 totale) { return avanzamento.Continua(fatti, totale); });
        }
        if (!esito.Errore.isEmpty()) {
            ViewMessaggio({QStringLiteral("Il file telematico non si può leggere per il controllo delle regole di coerenza: non "
                                          "prosegue."),
                           QStringLiteral("File: ") + nome, QString(), QStringLiteral("Dettaglio tecnico: ") + esito.Errore},
                          QString(), tmErrore);
            return false;
        }
        if (esito.Interrotto) {
            ViewMessaggio({QStringLiteral("Il controllo delle regole di coerenza è stato interrotto: il file telematico non "
                                          "prosegue."),
                           QStringLiteral("File: ") + nome},
                          QString(), tmAttenzione);
            return false;
        }
        if (esito.Violazioni.isEmpty()) {
            // A file without violations is remembered as well, so a later check of the same bytes
            // can return at once.
            if (!firma.isEmpty())
                fileAccettati().insert(firma);
            return true;
        }

        const QList<TRigaDifetto> righe = RigheViolazioni(esito.Violazioni, Controllo.Dichiarazioni);
        const QStringList bloccanti = elenco(righe, TGravitaRegola::Blocca, esito.Violazioni);
        const QStringList digitate = elenco(righe, TGravitaRegola::Chiede, esito.Violazioni);
        const QStringList avvisi = elenco(righe, TGravitaRegola::Avvisa, esito.Violazioni);
        const QString dettaglio = QStringLiteral("Dettaglio tecnico: regole di %1; %2 dichiarazioni; incongruenze che fermano il "
                                                 "file %3, da confermare %4, da verificare %5")
                                      .arg(FileRegoleCoerenza())
                                      .arg(esito.Dichiarazioni)
                                      .arg(bloccanti.size())
                                      .arg(digitate.size())
                                      .arg(avvisi.size());
        // Shared by the three messages below: the file that passes with warnings, the question and
        // the refusal. It adds nothing, not even the heading, when there are no warnings.
        const auto righeAvvisi = [&avvisi](QStringList &m) {
            if (avvisi.isEmpty())
                return;
            m << QString() << QStringLiteral("Da verificare (regole di questo modello che possono differire da quelle delle "
                                             "specifiche tecniche disponibili):");
            aggiungiPrime(m, avvisi);
        };

        // Files without violations have already returned, so only warnings are left here. They
        // never stop a file: the user is told and the bytes are remembered as accepted.
        if (bloccanti.isEmpty() && digitate.isEmpty()) {
            QStringList m{QStringLiteral("Il file telematico prosegue; alcune regole di coerenza sono da verificare."),
                          QStringLiteral("File: ") + nome};
            righeAvvisi(m);
            m << QString() << dettaglio;
            ViewMessaggio(m, QString(), tmAttenzione);
            if (!firma.isEmpty())
                fileAccettati().insert(firma);
            return true;
        }
        // The question makes sense only when typed data are the sole obstacle, since a yes could
        // not lift a blocking violation. No is the default, and any answer other than yes falls
        // through to the refusal below.
        if (bloccanti.isEmpty()) {
            QStringList d{QStringLiteral("Il file telematico contiene %1 incongruenze su dati digitati, che i controlli "
                                         "dell'Agenzia possono rifiutare:")
                              .arg(digitate.size())};
            aggiungiPrime(d, digitate);
            righeAvvisi(d);
            d << QString() << QStringLiteral("Proseguire comunque con questo file?") << QString() << dettaglio;
            if (ViewQueryMessaggioRigheStd(d, QStringLiteral("Regole di coerenza"), tmAttenzione, {tbSi, tbNo}, tbNo) == mrYes) {
                if (!firma.isEmpty())
                    fileAccettati().insert(firma);
                return true;
            }
        }

        // refused: set aside with its report, told, listed; an earlier acceptance of these bytes is withdrawn
        fileAccettati().remove(firma);
        const QString spostato = Controllo.MettiDaParte ? MettiDaParteFileScartato(Percorso, QStringLiteral("ControllaRegoleFileScritto")) : QString();
        // An empty spostato means that the file was not moved, either because the caller did not
        // want it or because the move did not succeed. The report is then named after the place
        // where the file still is.
        const QString dove = spostato.isEmpty() ? Percorso : spostato;
        const QString rapporto = dove + QStringLiteral(".incongruenze.txt");
        const QString esitoTesto =
            bloccanti.isEmpty()
                ? QStringLiteral("Il file telematico non prosegue: le incongruenze sui dati digitati vanno corrette.")
                : QStringLiteral("Il file telematico non rispetta le regole di coerenza del modello: non viene registrato né "
                                 "proposto per l'invio.");
        QStringList testoRapporto{QStringLiteral("Regole di coerenza del file telematico ") + nome,
                                  QStringLiteral("Data: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                  esitoTesto, QString(),
                                  QStringLiteral("Incongruenze per dichiarazione, quadro, rigo e colonna (%1):").arg(righe.size())};
        // The report takes every row, while the message further down is cut at RigheNelMessaggio,
        // which is why the message points to the report when there is one.
        for (const TRigaDifetto &r : righe)
            testoRapporto << r.Testo();
        testoRapporto << QString() << dettaglio;
        // Without MettiDaParte nothing is written beside the file, and the message leaves out both
        // the place and the report.
        const bool rapportoScritto = Controllo.MettiDaParte && ScriviRapportoFileScartato(rapporto, testoRapporto);

        QStringList m{esitoTesto, QStringLiteral("File: ") + nome};
        if (Controllo.MettiDaParte)
            m << (spostato.isEmpty() ? QStringLiteral("Il file resta in ") + Percorso
                                     : QStringLiteral("Il file è stato messo da parte in ") + spostato);
        if (rapportoScritto)
            m << QStringLiteral("L'elenco completo delle incongruenze è in ") + rapporto;
        m << QString() << QStringLiteral("Incongruenze per dichiarazione, quadro, rigo e colonna:");
        // Blocking rows come first, so when the limit cuts the list the ones to be confirmed are
        // dropped before them.
        aggiungiPrime(m, bloccanti + digitate);
        righeAvvisi(m);
        m << QString()
          << QStringLiteral("Correggere i dati indicati (un importo calcolato si aggiorna con \"Ricalcolo\") e creare di nuovo il file.");
        // The list opens only if at least one row leads to a section. The same flag governs the
        // sentence that announces it, so the message never promises a list that does not follow.
        const bool elencoUtile =
            Controllo.Elenco && std::any_of(righe.cbegin(), righe.cend(), [](const TRigaDifetto &r) { return r.Quadro != 0; });
        if (elencoUtile)
            m << QStringLiteral("Dall'elenco che segue si apre il quadro di ogni incongruenza.");
        m << QString() << dettaglio;
        ViewMessaggio(m, QString(), tmErrore);
        if (elencoUtile)
            MostraDifettiFornitura(righe);
        return false;
    } catch (const EAbort &) {
        // Passed on so that a cancel ends the whole command; the handler below would show it as an
        // error.
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("ControllaRegoleFileScritto"), {QStringLiteral("File: ") + Percorso});
        return false;
    }
}

// Works in stages: the check that needs no file, then a trial file with this declaration alone,
// then its records, then the rules. Faults of the first stage are returned at once and nothing is
// written; those of the records do not stop the rules, so both kinds come back together. An empty
// list means that every stage was completed and found nothing.
QList<TDatoMancante> DifettiDichiarazioneNelFile(const TPrgConfCurrDich &Dichiarazione)
{
    QList<TDatoMancante> difetti = DifettiDichiarazione(Dichiarazione.CodFiscEsteso);
    if (!difetti.isEmpty())
        return difetti;
    const QString chiave = Dichiarazione.CodFiscEsteso;
    const QString nonScritto = QStringLiteral("Il file telematico di prova della dichiarazione non si è potuto scrivere.");
    // QTemporaryDir puts a unique name in place of XXXXXX and deletes the folder with its content
    // when the function ends, on whichever path, so the trial file never stays behind.
    QTemporaryDir cartella(PrgConf.Dirs.Temp + QStringLiteral("verifica-XXXXXX"));
    if (!cartella.isValid())
        return nonControllata(nonScritto, PrgConf.Dirs.Temp + QStringLiteral(": ") + cartella.errorString());
    const QString file = cartella.filePath(QStringLiteral("verifica.tel"));
    // the generation's list of ISA declarants is not this check's
    const QStringList isa = std::exchange(DichiarantiISA(), {});
    QStringList scritte;
    bool scritto = false;
    try {
        // The writer is local and handed straight to ScriviDichiarazioneKQW; TelematicoCorrente is
        // not set here, so a writer already published there stays in place.
        TScrittoreFornitura t(file, cartella.filePath(QStringLiteral("righe.tmp")), true, TELEMATICO);
        // the print copies the generation left stay as they are; the maps read are shared
        t.CartellaCopie = cartella.path() + u'/';
        t.ScrivoRecordA_Fittizio(PrgConf.AppInfo.SiglaTel, Dichiarazione);
        scritto = ScriviDichiarazioneKQW(t, Dichiarazione);
        scritte = t.DichiarazioniScritte();
        // Dealloca stands first in the condition so that the file is ended even when the
        // declaration was not written; the other way round, a failed write would skip it.
        scritto = t.Dealloca(true) && scritto;
    } catch (const EAbort &) {
        // This branch leaves the function, so the ISA list has to be put back here; the other
        // paths reach the same assignment after the try.
        DichiarantiISA() = isa;
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("DifettiDichiarazioneNelFile"), {QStringLiteral("Dichiarazione: ") + chiave});
        scritto = false;
    }
    DichiarantiISA() = isa;
    if (!scritto)
        return nonControllata(nonScritto, QStringLiteral("scrittura di ") + file + QStringLiteral(" non completata"));
    // The writer can finish without error and still have left the declaration out. Without this
    // test the checks would go on with a file that does not contain it.
    if (scritte.isEmpty())
        return nonControllata(QStringLiteral("Il file telematico di prova non contiene la dichiarazione: il motivo è nel "
                                             "messaggio precedente."),
                              QStringLiteral("record B di ") + chiave + QStringLiteral(" non scritto"));

    // the check of the records, as the generation makes it
    const TCodiciMappe codici = CodiciFornituraKQW();
    TOpzioniControllo opzioni;
    // Only the address is kept, so codici has to outlive the check; it also serves RigheDifetti
    // below.
    opzioni.Codici = &codici;
    opzioni.CodiceFornitura = PrgConf.AppInfo.SiglaTel;
    opzioni.MassimoRecordErrati = 0;
    const TEsitoControlloFornitura record = ControllaFileFornitura(file, opzioni);
    for (const TRigaDifetto &r : RigheDifetti(record, codici, scritte))
        difetti << datoDellaRiga(r, TPesoDato::Esclude);
    // A file can be invalid through errors that no row describes. They become one general reason,
    // since an empty list would mean no faults.
    if (!record.Valido() && difetti.isEmpty())
        return nonControllata(QStringLiteral("Il file telematico di prova della dichiarazione non ha superato il controllo."),
                              record.Errori.mid(0, RigheNelMessaggio).join(QStringLiteral("; ")));

    // then the consistency rules on what it carries
    const TRegoleCoerenza regole = RegoleCoerenzaEdizione();
    // The faults found in the records are kept and the unreadable rules are added to them, so the
    // user sees both.
    if (!regole.Valide())
        return difetti + nonControllata(QStringLiteral("Le regole di coerenza del modello non si possono leggere."),
                                        regole.Errori.mid(0, RigheNelMessaggio).join(QStringLiteral("; ")));
    const TEsitoRegoleFile esito = ControllaRegoleFile(file, regole);
    if (!esito.Letto())
        return difetti + nonControllata(QStringLiteral("Il file telematico di prova non si può leggere per il controllo delle "
                                                       "regole di coerenza."),
                                        esito.Errore);
    const QList<TRigaDifetto> righe = RigheViolazioni(esito.Violazioni, scritte);
    // Row and violation are paired by index. Here the weight follows the rule, so a warning stays
    // a warning, while a fault of the records above is given Esclude whatever it is.
    for (qsizetype i = 0; i < righe.size(); ++i)
        difetti << datoDellaRiga(righe[i], peso(esito.Violazioni[i].Gravita()));
    return difetti;
}
