/*
 * Imports Entratel receipts (".rel" files), writing their protocols to the register of telematic
 * files and to the cover pages; it also ticks the signature flags and prints the engagement
 * letters. An import passes through ImportaCartella, ScansioneRicevuta, ImportaFileRicevuta and
 * ElaboraRicevuta: each stage checks more of the receipt, and only the last writes to the
 * database. Refusals, receipts set aside and counts gather in the TImportazioneRicevute object,
 * from which the closing messages are made. A receipt fully dealt with is remembered by its
 * protocol and skipped afterwards. The active intermediary must be chosen before that object is
 * built.
 */
#include "telematic/core/invio/ricevuteentratel.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "database/core/lock/locks.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/datetesto.h"
#include "print/core/batchform.h"
#include "print/core/riempimentopdf.h"
#include "telematic/core/controlli/desktoptelematico.h"
#include "telematic/core/invio/comanditelematico.h"
#include "telematic/core/invio/suiteinvio.h"
#include "telematic/core/lettura/statoinvii.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/registro/registrotelematici.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <optional>

namespace {

// The table depends on the declaration selected in PrgConf at the moment of the call, so the reads
// and writes for one receipt must run under the same selection.
QString tabellaFrontespizio()
{
    return GetNomeTabellaRes(PrgConf.SelDich.IdRes);
}

QString tabellaCache()
{
    return GetNomeTabellaRes(IdResRicevuteElaborate);
}

// A null column and an empty one both come back as an empty string, so callers need only test
// isEmpty().
QString testoRicevuta(TDataSet *q, const char *campo)
{
    const QVariant v = q->Valore(QLatin1String(campo));
    return v.isNull() ? QString() : v.toString();
}

// The register row of a supply file: its keys, what it says of the file and the declarations
// written into it.
struct TRigaRegistro {
    QString Key1;
    // Kept as a QVariant so that the updates look for the row with the value as the database gave
    // it, without a passage through text.
    QVariant Key2;
    QString NomeFile, Intermediario, DataCreazione, Protocollo, DataInvio, AltreRicevute;
    QStringList Dichiarazioni;
};

// The register row of the supply file named in the receipt, of any edition: its name with the
// extension ".tel", letter case ignored. Raises when the register cannot be read.
std::optional<TRigaRegistro> leggiRegistro(const QString &NomeFile)
{
    const QString tabella = GetNomeTabellaRes(IdResRegistroTelematici);
    // completeBaseName cuts only the last extension: "ABC.001.rel" becomes "ABC.001.tel". An empty
    // name would become ".tel", but motivoMessaDaParte turns down a receipt without a file name
    // before it looks at the row.
    const QString nome = QFileInfo(NomeFile.trimmed()).completeBaseName() + QStringLiteral(".tel");
    TUniQuery *q = EseguiQuery(QStringLiteral("select key1, key2, nomefile, intermed, dtcreazion, protocollo, dtinvio, altrericev, "
                                              "dichiaraz from ") +
                               tabella);
    if (!q)
        throw EEccezione(QStringLiteral("Lettura del registro non riuscita"));
    std::optional<TRigaRegistro> riga;
    // Names are compared here, after trimming, and not in the SQL, so the rows are walked one by
    // one up to the first match; a later row with the same name is not considered.
    for (q->First(); !q->Eof() && !riga; q->Next())
        if (testoRicevuta(q, "nomefile").trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            riga = TRigaRegistro{testoRicevuta(q, "key1"),
                                 q->Valore(QStringLiteral("key2")),
                                 testoRicevuta(q, "nomefile").trimmed(),
                                 testoRicevuta(q, "intermed").trimmed(),
                                 testoRicevuta(q, "dtcreazion").trimmed(),
                                 testoRicevuta(q, "protocollo").trimmed(),
                                 testoRicevuta(q, "dtinvio").trimmed(),
                                 testoRicevuta(q, "altrericev").trimmed(),
                                 testoRicevuta(q, "dichiaraz").split(SeparatoreDichiarazioniRegistro, Qt::SkipEmptyParts)};
    ChiudiQuery(q);
    return riga;
}

// Raises when the row cannot be written.
void ScriviRegistroRicevute(const TRigaRegistro &Riga, const QString &Protocollo, const QString &DataInvio,
                            const QString &DataRicevuta, const QString &Esito)
{
    // The values follow the question marks, not the order of the function's parameters: sending
    // date, receipt date, protocol, state, then the two keys. The state is stored in capitals, so
    // "File accolto" becomes "FILE ACCOLTO".
    if (!EseguiSQLValori(QStringLiteral("update %1 set dtinvio = ?, dtricevuta = ?, protocollo = ?, stato = ? "
                                        "where key1 = ? and key2 = ?")
                             .arg(GetNomeTabellaRes(IdResRegistroTelematici)),
                         {DataInvio, DataRicevuta, Protocollo, Esito.toUpper(), Riga.Key1, Riga.Key2}))
        throw EEccezione(QStringLiteral("Aggiornamento del registro non riuscito"));
}

// A receipt kept beside the protocol the row has (or the protocol it replaced), in the row's
// "Altre ricevute".
void scriviAltreRicevute(const TRigaRegistro &Riga, const QString &Nota)
{
    // Notes are added one after the other, separated by "; ". The earlier text is the one
    // leggiRegistro read into Riga, so a second call with the same Riga would overwrite the note
    // added by the first.
    const QString altre = Riga.AltreRicevute.isEmpty() ? Nota : Riga.AltreRicevute + QStringLiteral("; ") + Nota;
    if (!EseguiSQLValori(QStringLiteral("update %1 set altrericev = ? where key1 = ? and key2 = ?")
                             .arg(GetNomeTabellaRes(IdResRegistroTelematici)),
                         {altre, Riga.Key1, Riga.Key2}))
        throw EEccezione(QStringLiteral("Aggiornamento del registro non riuscito"));
}

// The protocol label of the cover page of the declaration; nothing when it has no cover page.
std::optional<QString> protocolloFrontespizio(const QString &Dichiarazione)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select key99 from %1 where key1 = ?").arg(tabellaFrontespizio()), {Dichiarazione});
    if (!q)
        throw EEccezione(QStringLiteral("Lettura del frontespizio non riuscita"));
    // Nothing and an empty string are different answers: nothing means there is no cover page, an
    // empty string means a page without a protocol. ElaboraRicevuta counts the first as missing
    // and fills the second without asking.
    std::optional<QString> protocollo;
    if (!q->IsEmpty()) {
        q->First();
        protocollo = testoRicevuta(q, "key99").trimmed();
    }
    ChiudiQuery(q);
    return protocollo;
}

// key99 of the cover page of the declaration (its own key, "_n" included).
void ScriviProtocolloFrontespizio(const QString &Dichiarazione, const QString &Etichetta)
{
    if (!EseguiSQLValori(QStringLiteral("update %1 set key99 = ? where key1 = ?").arg(tabellaFrontespizio()), {Etichetta, Dichiarazione}))
        throw EEccezione(QStringLiteral("Scrittura del protocollo non riuscita"));
}

void scriviCacheRicevuta(const QString &Protocollo)
{
    const QString adesso = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // key1 is what EsisteNellaCacheRicevute searches for; key2 only tells the user when.
    // ElaboraRicevuta calls this inside its transaction, so the mark is confirmed together with
    // the protocols it stands for.
    if (!EseguiSQLValori(QStringLiteral("insert into %1 (key1, key2) values (?, ?)").arg(tabellaCache()),
                         {Protocollo, QStringLiteral("Elaborato il: ") + adesso}))
        throw EEccezione(QStringLiteral("Registrazione della ricevuta non riuscita"));
}

// The receipts not read in a run, with why: one message for them all, however many they are.
// They will be read again at the next import.
void mostraRifiutate(const QStringList &Rifiutate, const QStringList &Dettagli)
{
    if (Rifiutate.isEmpty())
        return;
    if (Rifiutate.size() == 1) {
        // Undoes the joining made by rifiuta: "a.rel: motivo" is split at the first ": " into
        // "a.rel" and "motivo", the 2 being the length of the separator.
        const qsizetype duepunti = Rifiutate[0].indexOf(QStringLiteral(": "));
        QStringList righe{QStringLiteral("La ricevuta ") + Rifiutate[0].left(duepunti) + QStringLiteral(" non viene acquisita: ") +
                              Rifiutate[0].mid(duepunti + 2),
                          QStringLiteral("Sarà letta di nuovo alla prossima acquisizione delle ricevute.")};
        if (!Dettagli[0].isEmpty())
            righe << QString() << QStringLiteral("Dettaglio tecnico: ") + Dettagli[0];
        ViewMessaggio(righe, QString(), tmErrore);
        return;
    }
    // With 25 refusals the message lists 20 and adds "... e altre 5", while the technical detail
    // carries all 25.
    constexpr int Elencate = 20;
    QStringList righe{QStringLiteral("%1 ricevute non vengono acquisite; saranno lette di nuovo alla prossima acquisizione delle "
                                     "ricevute:")
                          .arg(Rifiutate.size())};
    righe << Rifiutate.mid(0, Elencate);
    if (Rifiutate.size() > Elencate)
        righe << QStringLiteral("... e altre %1 (tutte nel dettaglio tecnico).").arg(Rifiutate.size() - Elencate);
    QStringList tecnico;
    // One index walks both lists, so Rifiutate and Dettagli must have the same length and order.
    for (qsizetype i = 0; i < Rifiutate.size(); ++i)
        tecnico << (Dettagli[i].isEmpty() ? Rifiutate[i] : Rifiutate[i] + QStringLiteral(" (") + Dettagli[i] + u')');
    ViewMessaggioDettaglioTecnico(righe, tecnico, QString(), tmErrore);
}

// The application locks of the taxpayers a receipt writes to, all or none, released when it goes;
// one this program holds already (the declarant open in the main window) is kept as it is.
class TBloccoRicevuta {
public:
    explicit TBloccoRicevuta(const QStringList &Reali)
    {
        // Identifiers already held are left out of the list, so the destructor cannot release a
        // lock taken elsewhere in the program. Without a Locks object the list stays empty.
        for (const QString &r : Reali)
            if (const QString id = NormalizzaIdLock(r, ltKey); Locks && !Locks->Tenuto(SezioneLock(ltKey, id)))
                m_reali << id;
        m_attivo = Locks && Locks->Active() && !m_reali.isEmpty();
        // With locking inactive, or nothing left to lock, the object counts as taken and the
        // import goes on. Otherwise StartLockInsieme must answer 0; with another answer Preso() is
        // false and the destructor releases nothing.
        m_preso = !m_attivo || Locks->StartLockInsieme(ltKey, m_reali, QStringLiteral("Acquisizione ricevute"), 1000) == 0;
    }
    ~TBloccoRicevuta()
    {
        if (m_attivo && m_preso)
            Locks->EndLockInsieme(ltKey, m_reali, 1000);
    }
    TBloccoRicevuta(const TBloccoRicevuta &) = delete;
    TBloccoRicevuta &operator=(const TBloccoRicevuta &) = delete;
    bool Preso() const { return m_preso; }

private:
    QStringList m_reali;
    bool m_attivo = false, m_preso = false;
};

void mostraRiepilogo(const TImportazioneRicevute &Run)
{
    const TContatoriRicevute &c = Run.Contatori;
    QStringList righe{QStringLiteral("Elaborazione terminata"), QString(), QStringLiteral("N. ricevute: %1").arg(c.Importate), QString(),
                      QStringLiteral("N. anagrafiche trovate: %1").arg(c.Trovate),
                      QStringLiteral("N. anagrafiche perse: %1").arg(c.Perse)};
    if (!Run.Protocolli.isEmpty())
        righe << QString() << QStringLiteral("Ricevute di file che avevano già un protocollo:") << Run.Protocolli;
    if (!Run.MesseDaParte.isEmpty())
        righe << QString()
              << QStringLiteral("Ricevute messe da parte (non acquisite: saranno riesaminate alla prossima acquisizione):")
              << Run.MesseDaParte;
    // Only receipts set aside turn the summary into a warning; a protocol kept or replaced does
    // not.
    ViewMessaggio(righe, QString(), Run.MesseDaParte.isEmpty() ? tmInformazione : tmAttenzione);
}

// yyyymmdd of a receipt as a date; invalid when it is not one.
QDate dataAAAAMMGG(const QString &Testo)
{
    return QDate::fromString(Testo, QStringLiteral("yyyyMMdd"));
}

// dd/mm/yyyy as a date; invalid when it is not one.
QDate data(const QString &Testo)
{
    return QDate::fromString(Testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Why a receipt does not belong to the file it names, or nothing: the file must be in the register
// of this edition, made for the intermediary the receipts are taken for, before the sending, and
// hold exactly the declarations of the receipt.
std::optional<QString> motivoMessaDaParte(const TTestataRicevuta &Testata, const QList<TDichiarazioneRicevuta> &Dichiarazioni,
                                          const std::optional<TRigaRegistro> &Riga, const QString &Intermediario)
{
    if (Testata.NomeFile.isEmpty())
        return QStringLiteral("non riporta il nome del file inviato.");
    // Every test below reads the row, so this one must stay ahead of them. The first test that
    // fails gives the reason, and the later ones are not made.
    if (!Riga)
        return QStringLiteral("il file %1 che riporta non è nel registro dei file telematici: non è un file generato da questo "
                              "programma.")
            .arg(Testata.NomeFile);
    if (Riga->Key1.compare(PrgConf.AppInfo.Sigla, Qt::CaseInsensitive) != 0)
        return QStringLiteral("il file %1 è registrato per un'altra dichiarazione (%2), non per questa fornitura (%3).")
            .arg(Riga->NomeFile, Riga->Key1, Testata.CodiceFornitura);
    // An empty Intermediario skips this comparison altogether, which is why
    // ElaboraRicevuteEntratel insists on a choice before it starts.
    if (!Intermediario.isEmpty() && Riga->Intermediario.compare(Intermediario, Qt::CaseInsensitive) != 0)
        return QStringLiteral("il file %1 è stato generato per l'intermediario %2, non per quello attivo (%3): attivare "
                              "quell'intermediario e acquisire di nuovo le ricevute.")
            .arg(Riga->NomeFile, Riga->Intermediario.isEmpty() ? QStringLiteral("(nessuno)") : Riga->Intermediario, Intermediario);
    // Made only when both dates can be read; a missing or malformed one does not hold the receipt
    // back. The same day passes: for a file created on 10/05, a sending of 10/05 is accepted and
    // one of 09/05 is not.
    if (const QDate creato = data(Riga->DataCreazione), inviato = dataAAAAMMGG(Testata.DataInvio);
        creato.isValid() && inviato.isValid() && inviato < creato)
        return QStringLiteral("è di un invio del %1, precedente alla creazione del file %2 (%3): non può esserne la ricevuta.")
            .arg(AAAAMMGGToData(Testata.DataInvio), Riga->NomeFile, Riga->DataCreazione);
    if (Riga->Dichiarazioni.isEmpty())
        return QStringLiteral("il registro non elenca le dichiarazioni del file %1: non si può verificare che la ricevuta vi "
                              "corrisponda.")
            .arg(Riga->NomeFile);
    // Both sides are reduced to distinct upper-case tax codes, so order, letter case and
    // repetitions do not matter. A file with A and B matches a receipt with b, A, A; a receipt
    // with A alone is set aside, naming B as present only in the file. ElaboraRicevuta looks
    // declarations up with the same conversion, and the two must stay alike.
    QStringList nelFile, nellaRicevuta;
    for (const QString &chiave : Riga->Dichiarazioni)
        if (const QString reale = GetCodFiscReale(chiave).toUpper(); !nelFile.contains(reale))
            nelFile << reale;
    for (const TDichiarazioneRicevuta &d : Dichiarazioni)
        if (const QString reale = d.CodiceFiscale.toUpper(); !nellaRicevuta.contains(reale))
            nellaRicevuta << reale;
    QStringList soloRicevuta, soloFile;
    for (const QString &c : std::as_const(nellaRicevuta))
        if (!nelFile.contains(c))
            soloRicevuta << c;
    for (const QString &c : std::as_const(nelFile))
        if (!nellaRicevuta.contains(c))
            soloFile << c;
    if (!soloRicevuta.isEmpty() || !soloFile.isEmpty()) {
        QStringList parti;
        if (!soloRicevuta.isEmpty())
            parti << QStringLiteral("nella ricevuta e non nel file: ") + soloRicevuta.join(QStringLiteral(", "));
        if (!soloFile.isEmpty())
            parti << QStringLiteral("nel file e non nella ricevuta: ") + soloFile.join(QStringLiteral(", "));
        return QStringLiteral("le sue dichiarazioni non sono quelle del file %1 (%2).").arg(Riga->NomeFile, parti.join(QStringLiteral("; ")));
    }
    return std::nullopt;
}

// "Nome Cognome" of a registry card; empty when the card is missing.
std::optional<QString> nominativo(const QString &CodiceFiscale)
{
    // In the result cogn_rag_s comes first and nome second; the outer trim removes the space left
    // when one of them is empty. A failed query gives nothing, like a missing card, so callers
    // report the two in the same way.
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select cogn_rag_s, nome from %1 where key1 = ?").arg(GetNomeTabellaRes(0)),
                                     {CodiceFiscale});
    std::optional<QString> r;
    if (q && !q->IsEmpty()) {
        q->First();
        r = (testoRicevuta(q, "cogn_rag_s").trimmed() + QLatin1Char(' ') + testoRicevuta(q, "nome").trimmed()).trimmed();
    }
    ChiudiQuery(q);
    return r;
}

} // namespace

// ElaboraRicevuta compares this label, character by character, with the one stored in key99. A
// change of format, even of the two spaces before "DEL:", would make labels already written look
// like other protocols and bring up the replacement question when a receipt is read again.
// Protocol 123 with progressive 4 gives "123 - 4  DEL: ", then the date, a hyphen and the time.
QString EtichettaProtocolloRicevuta(const TTestataRicevuta &Testata, const TDichiarazioneRicevuta &Dichiarazione)
{
    return Dichiarazione.Protocollo + QStringLiteral(" - ") + Dichiarazione.ProgressivoInvio + QStringLiteral(" ") +
           QStringLiteral(" DEL: ") + AAAAMMGGToData(Testata.DataInvio) + QLatin1Char('-') + OraRicevutaTesto(Testata.OraInvio);
}

bool EsisteNellaCacheRicevute(const QString &Protocollo)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1 from %1 where key1 = ?").arg(tabellaCache()), {Protocollo});
    // A failed read raises and does not answer false, because false means "not yet processed" and
    // would let the receipt be imported again.
    if (!q)
        throw EEccezione(QStringLiteral("Lettura delle ricevute elaborate non riuscita"));
    const bool esiste = !q->IsEmpty();
    ChiudiQuery(q);
    return esiste;
}

TImportazioneRicevute::TImportazioneRicevute() : Intermediario(CodiceIntermediarioAttivo)
{
}

void TImportazioneRicevute::rifiuta(const QString &Percorso, const QString &Motivo, const QStringList &Dettaglio)
{
    // The two lists grow together, one entry each, since mostraRifiutate pairs them by position.
    // With an empty Dettaglio an empty string is still added.
    Rifiutate << QFileInfo(Percorso).fileName() + QStringLiteral(": ") + Motivo;
    m_dettagliRifiutate << Dettaglio.join(QStringLiteral("; "));
}

bool TImportazioneRicevute::ImportaCartella(const QString &Cartella)
{
    // Only the refusals start afresh: Contatori, Protocolli and MesseDaParte go on adding up if
    // the same object imports a second folder.
    Rifiutate.clear();
    m_dettagliRifiutate.clear();
    // The guard shows the refusals on every way out, early stop and error included, and therefore
    // before the summary that ImportaRicevuteDaCartella shows after this method returns.
    const auto elenco = qScopeGuard([this] { mostraRifiutate(Rifiutate, m_dettagliRifiutate); });
    QStringList file;
    // The names keep their letter case: folders and files here are case-sensitive. Only names that
    // end in ".rel": a download still under way (".rel.part") is not a receipt yet. Whatever lies
    // under such a name is looked at, and refused when it is not a regular file.
    ScandisciCartella(Cartella + QStringLiteral("*"), true, [&file](const QString &c, const QFileInfo &voce) {
        if (!voce.isDir() && voce.fileName().endsWith(QLatin1String(".rel"), Qt::CaseInsensitive))
            file << c + voce.fileName();
    });
    // Sorting by name fixes the order of import. It matters when two receipts name the same supply
    // file: the second one finds the protocol written by the first and may raise the replacement
    // question.
    file.sort();
    TAvanzamentoLettura avanzamento(QStringLiteral("Elabora ricevute entratel"));
    qint64 fatti = 0;
    for (const QString &f : std::as_const(file)) {
        // Stopping here undoes nothing: each receipt already imported was confirmed in its own
        // transaction.
        if (!avanzamento.Continua(fatti++, file.size()))
            return false;
        try {
            ScansioneRicevuta(f);
        } catch (...) {
            // Failures that are not a plain refusal, such as a register that cannot be read,
            // arrive here and end the run. A refused receipt only adds to the list, and the loop
            // goes on with the next file.
            ViewEccezione(QStringLiteral("ImportaRicevute"),
                          {QStringLiteral("Ricevuta: ") + f,
                           QStringLiteral("Le ricevute già importate restano importate; le altre non sono state lette.")});
            return false;
        }
    }
    return true;
}

bool TImportazioneRicevute::ScansioneRicevuta(const QString &Percorso)
{
    // Set before any check, so that it still names the receipt being worked on if something below
    // raises.
    RigaRicevuta = Percorso;
    // The first record decides whether the receipt is of this edition; a damaged one is told, and
    // so is one that is no regular file or is too large (never waited on, never read whole).
    TEsitoControlloFornitura testa;
    try {
        testa = ControllaFileRicevuta(Percorso, true);
    } catch (const EEccezione &e) {
        rifiuta(Percorso, QStringLiteral("il file non si può leggere come ricevuta."), {e.Messaggio()});
        return false;
    }
    if (!testa.Valido()) {
        rifiuta(Percorso, QStringLiteral("il file è danneggiato o incompleto."),
                TestoFileRifiutato(Percorso, testa, LunghezzaRecordRicevuta));
        return false;
    }
    const TTestataRicevuta testata = LeggiTestataRicevuta(Percorso);
    // From here a bare false leaves the receipt alone without a message: it is of another supply,
    // of another year, of a rejected file, or already processed. Cases the user must know about go
    // through rifiuta instead.
    if (testata.CodiceFornitura != PrgConf.AppInfo.SiglaTel)
        return false;
    // The sending date is yyyymmdd, so "20230512" gives "2023". The year before the edition's is
    // accepted too.
    const QString anno = testata.DataInvio.left(4);
    if (anno != QLatin1String(EDIZIONE_ANNO) && anno != QLatin1String(EDIZIONE_ANNO_PRECEDENTE))
        return false;
    if (testata.Esito == QLatin1String("Z"))  // the file was rejected: no protocol to write
        return false;
    if (testata.Esito != QLatin1String("P")) {
        rifiuta(Percorso, QStringLiteral("l'esito del file (%1) non è né accolto né respinto.").arg(testata.Esito));
        return false;
    }
    // Looked up after the header tests and before the full check, so a receipt already processed
    // costs only the reading of its header.
    if (EsisteNellaCacheRicevute(testata.Protocollo))
        return false;
    return ImportaFileRicevuta(Percorso, testata);
}

bool TImportazioneRicevute::ImportaFileRicevuta(const QString &Percorso, const TTestataRicevuta &Testata)
{
    // The scan looked at the first record only. The whole file is checked here, before its
    // declarations are read, because a good header says nothing about damage further on.
    const TEsitoControlloFornitura intera = ControllaFileRicevuta(Percorso);
    if (!intera.Valido()) {
        rifiuta(Percorso, QStringLiteral("il file è danneggiato o incompleto."),
                TestoFileRifiutato(Percorso, intera, LunghezzaRecordRicevuta));
        return false;
    }
    const QList<TDichiarazioneRicevuta> dichiarazioni = LeggiDichiarazioniRicevuta(Percorso);
    // A single unknown outcome refuses the entire receipt, before anything is written. After this
    // loop only "R" and "Q" remain, so ElaboraRicevuta can take whatever is not "Q" as accepted.
    for (const TDichiarazioneRicevuta &d : dichiarazioni)
        if (d.Esito != QLatin1String("R") && d.Esito != QLatin1String("Q")) {
            rifiuta(Percorso,
                    QStringLiteral("l'esito della dichiarazione %1 (%2) non è né accolta né respinta.").arg(d.CodiceFiscale, d.Esito));
            return false;
        }
    return ElaboraRicevuta(Percorso, Testata, dichiarazioni);
}

bool TImportazioneRicevute::ElaboraRicevuta(const QString &Percorso, const TTestataRicevuta &Testata,
                                            const QList<TDichiarazioneRicevuta> &Dichiarazioni)
{
    const QString nomeRicevuta = QFileInfo(Percorso).fileName();
    // A receipt counts only against the registered file it names, made for this edition and
    // intermediary, before the sending, with its very declarations; any other is set aside.
    const std::optional<TRigaRegistro> registro = leggiRegistro(Testata.NomeFile);
    if (const auto motivo = motivoMessaDaParte(Testata, Dichiarazioni, registro, Intermediario)) {
        MesseDaParte << nomeRicevuta + QStringLiteral(": ") + *motivo;
        return false;
    }
    // Each declaration the Agency accepted goes to the declaration the file carried ("CF_1" included).
    QHash<QString, QString> portate;
    for (const QString &chiave : registro->Dichiarazioni)
        portate.insert(GetCodFiscReale(chiave).toUpper(), chiave);
    struct TScrittura {
        QString Chiave, Etichetta, Precedente;
    };
    QList<TScrittura> scritture;
    QStringList mancanti, reali;
    for (const TDichiarazioneRicevuta &d : Dichiarazioni) {
        if (d.Esito == QLatin1String("Q"))  // rejected by the Agency
            continue;
        // The look-up finds a key for each code because motivoMessaDaParte has already established
        // that file and receipt hold the same ones. The key found, not the receipt's tax code, is
        // used for the cover page.
        const QString chiave = portate.value(d.CodiceFiscale.toUpper());
        const std::optional<QString> precedente = protocolloFrontespizio(chiave);
        if (!precedente) {  // the declaration was deleted since
            mancanti << d.CodiceFiscale + (d.Nominativo.isEmpty() ? QString() : QStringLiteral(" (") + d.Nominativo + u')');
            continue;
        }
        // This loop only collects the writes to make: the user's answer and the locks must come
        // before the first of them.
        scritture.append({chiave, EtichettaProtocolloRicevuta(Testata, d), *precedente});
        // Locks go by real tax code, so several declarations of one taxpayer ask for a single
        // lock.
        if (const QString reale = GetCodFiscReale(chiave); !reali.contains(reale))
            reali << reale;
    }
    // An accepted protocol is replaced only by the user's choice: the file's, or a declaration's
    // sent again in another file.
    const QString dataInvio = AAAAMMGGToData(Testata.DataInvio);
    // A register row with no protocol, or with this same one, is no conflict. A receipt read again
    // because some declarations were missing therefore does not ask about its file a second time.
    const bool altroProtocollo = !registro->Protocollo.isEmpty() && registro->Protocollo != Testata.Protocollo;
    QStringList conflitti;
    if (altroProtocollo) {
        // The old sending date serves only to warn, in the question, that the new receipt is of an
        // earlier sending; it does not decide anything by itself.
        const QDate precedente = data(registro->DataInvio);
        conflitti << QStringLiteral("il file %1 ha già il protocollo %2 (invio del %3)%4")
                         .arg(registro->NomeFile, registro->Protocollo, registro->DataInvio,
                              precedente.isValid() && dataAAAAMMGG(Testata.DataInvio) < precedente
                                  ? QStringLiteral(": la nuova ricevuta è di un invio precedente")
                                  : QString());
    }
    // An empty label is free to be filled, and an equal one comes from this same receipt on an
    // earlier reading; only a different one needs the user's decision.
    for (const TScrittura &w : std::as_const(scritture))
        if (!w.Precedente.isEmpty() && w.Precedente != w.Etichetta)
            conflitti << QStringLiteral("la dichiarazione %1 ha già il protocollo %2").arg(w.Chiave, w.Precedente);
    bool sostituisci = false;
    if (!conflitti.isEmpty()) {
        QStringList domanda{QStringLiteral("La ricevuta %1 (protocollo %2, invio del %3) riguarda un file o dichiarazioni che "
                                           "hanno già un protocollo:")
                                .arg(nomeRicevuta, Testata.Protocollo, dataInvio)};
        for (const QString &c : std::as_const(conflitti))
            domanda << QStringLiteral(" - ") + c;
        domanda << QString()
                << QStringLiteral("Il protocollo già acquisito resta, e la nuova ricevuta è annotata nel registro accanto a "
                                  "esso. Sostituirlo con quello della nuova ricevuta?");
        // The default is to keep, and any answer other than mrYes keeps. The question comes before
        // the locks are taken, so other workstations are not held up while the user decides.
        sostituisci = ViewQueryMessaggio(domanda.join(QStringLiteral("\r\n")), QString(), tmAttenzione, {tbSi, tbNo}, tbNo,
                                         {QStringLiteral("Sostituisci"), QStringLiteral("Mantieni")}) == mrYes;
    }
    // Declared outside the transaction block so that the locks outlive it: another workstation can
    // take these taxpayers only after the writes are confirmed or abandoned.
    const TBloccoRicevuta blocco(reali);
    if (!blocco.Preso()) {
        rifiuta(Percorso, QStringLiteral("una delle sue dichiarazioni è in uso su un'altra postazione."),
                {QStringLiteral("Dichiaranti: ") + reali.join(QStringLiteral(", "))});
        return false;
    }
    int scritte = 0;
    {
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            throw EEccezione(QStringLiteral("Impossibile iniziare la transazione"));
        const QString ricevuta = QStringLiteral("%1 (invio del %2, ricevuta %3)").arg(Testata.Protocollo, dataInvio, nomeRicevuta);
        // Without another protocol the row is simply updated. With one, replacing updates the row
        // and notes the old protocol among the other receipts; keeping leaves the row's protocol,
        // dates and state untouched and notes the new receipt as not applied.
        if (!altroProtocollo || sostituisci)
            ScriviRegistroRicevute(*registro, Testata.Protocollo, dataInvio, AAAAMMGGToData(Testata.DataRicevuta),
                                   QStringLiteral("File accolto"));
        if (altroProtocollo)
            scriviAltreRicevute(*registro, sostituisci ? QStringLiteral("%1 (invio del %2): sostituito da %3")
                                                             .arg(registro->Protocollo, registro->DataInvio, ricevuta)
                                                       : ricevuta + QStringLiteral(": non applicata"));
        for (const TScrittura &w : std::as_const(scritture)) {
            // Choosing to keep protects only declarations that have a different label. Those with
            // an empty one are still written, so one receipt can fill some cover pages and leave
            // others as they were.
            if (!w.Precedente.isEmpty() && w.Precedente != w.Etichetta && !sostituisci)
                continue;
            // Set before the write, so that after a failure it names the declaration that was
            // being written.
            RigaCodiceFiscale = w.Chiave;
            ScriviProtocolloFrontespizio(w.Chiave, w.Etichetta);
            ++scritte;
        }
        // Done only when every declaration found its own: otherwise it is read again next time.
        if (mancanti.isEmpty())
            scriviCacheRicevuta(Testata.Protocollo);
        // An exception raised above leaves the block without reaching this confirmation. The
        // counters are updated after it, so they count only receipts whose writes were confirmed.
        if (!livello.Consolida())
            throw EEccezione(QStringLiteral("Conferma della transazione non riuscita"));
    }
    ++Contatori.Importate;
    // Trovate counts the labels written, Perse the cover pages not found; a label kept by choice
    // is in neither. With 5 accepted declarations, 1 without a cover page and 1 kept, Trovate
    // grows by 3 and Perse by 1.
    Contatori.Trovate += scritte;
    Contatori.Perse += int(mancanti.size());
    if (!conflitti.isEmpty())
        Protocolli << nomeRicevuta + (sostituisci ? QStringLiteral(": protocollo sostituito con ") + Testata.Protocollo
                                                 : QStringLiteral(": protocollo già acquisito mantenuto, ricevuta annotata nel "
                                                                  "registro"));
    if (!mancanti.isEmpty()) {
        QStringList righe{QStringLiteral("La ricevuta ") + nomeRicevuta +
                              QStringLiteral(" riporta dichiarazioni accolte il cui frontespizio non è stato trovato fra quelle del file ") +
                              Testata.NomeFile + QStringLiteral(": il loro protocollo non è stato scritto."),
                          QString()};
        righe << mancanti;
        righe << QString()
              << QStringLiteral("Le altre dichiarazioni hanno il loro protocollo; la ricevuta sarà letta di nuovo alla "
                                "prossima acquisizione.");
        ViewMessaggio(righe, QString(), tmAttenzione);
    }
    // True even when some cover pages were missing: the receipt counts as imported, though it was
    // not entered among the processed ones.
    return true;
}

QString CartellaRicevuteSuite()
{
    TSuiteInvio *s = SuiteInvio();
    // An empty string stands for "no Suite". The rest of the path is appended directly, so
    // Cartella() has to end with a separator.
    return s ? s->Cartella() + QStringLiteral("archivi/dlvarc-1/" EDIZIONE_ANNO "/") : QString();
}

bool ImportaRicevuteDaCartella(const QString &Cartella, bool Riepilogo)
{
    TImportazioneRicevute run;
    // "Stato invii" lists the folder the receipts were last taken from.
    if (!Cartella.isEmpty())
        ImpostaCartellaRicevute(Cartella);
    // An empty folder means nothing to read and counts as success: the remembered folder is left
    // as it is, and the summary, if asked for, shows zero counts.
    const bool fatto = Cartella.isEmpty() || run.ImportaCartella(Cartella);
    if (Riepilogo)
        mostraRiepilogo(run);
    return fatto;
}

void ElaboraRicevuteEntratel()
{
    // A receipt counts for the files of the intermediary it is taken for.
    if (CodiceIntermediarioAttivo.isEmpty())
        SelezionaIntermediario();
    // Tested again because the selection may end without a code; the import then does not start.
    if (CodiceIntermediarioAttivo.isEmpty())
        return;
    const int scelta = ViewQueryMessaggio(QStringLiteral("Vuoi importare le ricevute da DeskTop Telematico o da Velmora Suite?"),
                                          QString(), tmAttenzione, {tbSi, tbNo, tbAnnulla}, tbAnnulla,
                                          {QStringLiteral("DeskTop Telematico"), QStringLiteral("Velmora Suite"),
                                           CaptionBottone(tbAnnulla)});
    // Stays empty when the user cancels or the chosen program's folder is not found;
    // ImportaRicevuteDaCartella accepts that and imports nothing.
    QString cartella;
    if (scelta == mrYes) {
        QString utente, cartellaUtente;
        if (GetPathDaDesktopTelematico(utente, cartellaUtente))
            cartella = cartellaUtente + QStringLiteral("entratel/documenti/ricevute/");
    } else if (scelta == mrNo) {
        cartella = CartellaRicevuteSuite();
        if (cartella.isEmpty())
            ViewMessaggio({QStringLiteral("Velmora Suite non trovato o non installato correttamente.")}, QString(),
                          tmInformazione);
    }
    ImportaRicevuteDaCartella(cartella, true);
}

bool FirmaDichiarazione(const QString &CodiceFiscale)
{
    const QString tabella = tabellaFrontespizio();
    try {
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1, key5 from %1 where key1 = ?").arg(tabella), {CodiceFiscale});
        if (!q)
            throw EEccezione(QStringLiteral("Lettura del frontespizio non riuscita"));
        const bool trovato = !q->IsEmpty();
        QString dataImpegno;
        if (trovato) {
            q->First();
            dataImpegno = testoRicevuta(q, "key5").trimmed();
        }
        ChiudiQuery(q);
        // A missing cover page gives false without a message, while a database failure is shown by
        // the catch below before it gives false.
        if (!trovato)
            return false;
        // key16 is ticked in both cases, key17 only when key5 is filled. When key5 is empty, key17
        // is left as it stands and not cleared.
        const bool ok = dataImpegno.isEmpty()
                            ? EseguiSQLValori(QStringLiteral("update %1 set key16 = ? where key1 = ?").arg(tabella),
                                              {QStringLiteral("X"), CodiceFiscale})
                            : EseguiSQLValori(QStringLiteral("update %1 set key16 = ?, key17 = ? where key1 = ?").arg(tabella),
                                              {QStringLiteral("X"), QStringLiteral("X"), CodiceFiscale});
        if (!ok)
            throw EEccezione(QStringLiteral("Scrittura del frontespizio non riuscita"));
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("firma"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
        return false;
    }
}

void FirmaAutomatica()
{
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Con questa funzione viene barrato automaticamente"),
                                    QStringLiteral("il flag della FIRMA della dichiarazione, inoltre"),
                                    QStringLiteral("se il campo DATA IMPEGNO risulta compilato viene"),
                                    QStringLiteral("barrato il flag della FIRMA dell'intermediario"),
                                    QStringLiteral("Vuoi continuare....?")},
                                   QStringLiteral("Firma automatica"), tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes)
        return;
    ExecuteBatchForm(
        [](const TPrgConfCurrDich &Dichiarazione, bool, bool) {
            // The result is not passed on: a failure has already been shown by FirmaDichiarazione,
            // and the batch receives 0 for each declaration.
            FirmaDichiarazione(Dichiarazione.CodFiscEsteso);
            return 0;
        },
        true, {},
                     tabellaFrontespizio(), QStringLiteral("key1"), false, QStringLiteral("Selezione"), QString(), false, false,
                     true);
}

bool LetteraImpegno(const QString &CodiceFiscale, bool Archivia)
{
    try {
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select key4, key5, key6 from %1 where key1 = ?").arg(tabellaFrontespizio()),
                                         {CodiceFiscale});
        if (!q)
            throw EEccezione(QStringLiteral("Lettura del frontespizio non riuscita"));
        QString intermediario, data, soggetto;
        const bool trovato = !q->IsEmpty();
        if (trovato) {
            q->First();
            intermediario = testoRicevuta(q, "key4").trimmed();
            data = testoRicevuta(q, "key5").trimmed();
            soggetto = testoRicevuta(q, "key6").trimmed();
        }
        ChiudiQuery(q);
        // Without a cover page, or without an intermediary in key4, there is no letter to make:
        // false is returned before any PDF is begun, and no message is shown.
        if (!trovato || intermediario.isEmpty())
            return false;
        // "ABC_1" gives "ABC". The cover page is read with the full key, while the registry card,
        // the printed code and the document row use this shorter one.
        const QString reale = CodiceFiscale.section(u'_', 0, 0);
        QString nomeFile;
        // nomeFile is empty up to here and is handed on to the calls that close the page and show
        // the document, so opening, writing and closing must keep this order.
        FastInizializzaPdf(CodiceFiscale, PrgConf.AppInfo.Sigla, reale, QStringLiteral("Impegno"), false, Archivia ? 1 : 0,
                           nomeFile);
        fastInitpagepdf(QStringLiteral(EDIZIONE_ANNO "-letteraimpegno-red.pdf"), QString(), 1, true);
        // Centred in the height of its box; a name wider than its box is shrunk into it.
        const auto scrivi = [](const QString &campo, const QString &valore, bool) {
            FastScrivodatopdf(campo, valore, false, 0, 10, true, 1);
        };
        scrivi(QStringLiteral("1"), PrgConf.AppInfo.Titolo, true);
        scrivi(QStringLiteral("2"), QStringLiteral(EDIZIONE_ANNO), true);
        scrivi(QStringLiteral("4"), intermediario, false);
        // A missing card is reported but does not stop the letter: the name is left blank and the
        // other fields are still written. The declarant's name below is treated in the same way.
        if (const auto nome = nominativo(intermediario))
            scrivi(QStringLiteral("3"), *nome, false);
        else
            ViewMessaggio({QStringLiteral("I dati dell'intermediario non sono presenti in Anagrafica Unica")}, QString(), tmErrore);
        // key6 may hold a letter or a digit for the same choice: "C" or "1" ticks field 5, "A" or
        // "2" ticks field 6. With another value neither box is ticked.
        if (soggetto == QLatin1String("C") || soggetto == QLatin1String("1"))
            scrivi(QStringLiteral("5"), QStringLiteral("X"), true);
        if (soggetto == QLatin1String("A") || soggetto == QLatin1String("2"))
            scrivi(QStringLiteral("6"), QStringLiteral("X"), true);
        if (const auto nome = nominativo(reale))
            scrivi(QStringLiteral("7"), *nome, false);
        else
            ViewMessaggio({QStringLiteral("I dati del dichiarante non sono presenti in Anagrafica Unica")}, QString(), tmErrore);
        scrivi(QStringLiteral("8"), reale, false);
        scrivi(QStringLiteral("9"), data, true);
        FastDonePagePdf(nomeFile, 1, false);
        FastGeneraMostraPdf(nomeFile, GetRigaDocuWare(reale));
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("LetteraImpegno"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
        return false;
    }
}

void StampaLettereImpegno()
{
    // The overall PDF must be opened before the first letter and closed after the last, so these
    // two calls enclose the batch.
    InizioPdfTotale();
    const bool ok = ExecuteBatchForm([](const TPrgConfCurrDich &Dichiarazione, bool Archivia, bool) {
        // A declaration whose letter is not made does not stop the others: the result is ignored
        // and 0 is returned for each.
        LetteraImpegno(Dichiarazione.CodFiscEsteso, Archivia);
        return 0;
    },
                                     true, {}, tabellaFrontespizio(), QStringLiteral("key1"), false, QStringLiteral("Selezione"),
                                     QStringLiteral("&Archivia"), false, false, true);
    // Called whatever the batch answers, with its result, so that what InizioPdfTotale began is
    // closed in either case.
    DonePdfTotale(ok);
}
