/*
 * Moves tables between the database and files: structure workbooks, XML dumps, dBase files and
 * stored ".res" descriptions. A dump or dBase file is read whole into a TTabellaDati, whose rows
 * may be ticked in the CampoSelezione column; the rows picked then go to a dump or into a table.
 * Table names are checked as plain identifiers before they are joined into SQL text, while the
 * import binds its row values. The exports and the import catch exceptions, report them and answer
 * with a failed result. The import ends its transaction before it releases the table lock.
 */
#include "database/core/manutenzione/trasferimenti.h"

#include "database/core/connessione/unidb.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/formati/filedbf.h"
#include "database/core/formati/recordsetxml.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/formati/filexls.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

// Only the text type uses Lunghezza, so a text column of 30 gives "varchar(30)"; the other types
// have fixed wording whatever length is passed. A type without a case here comes out as "Unknown"
// rather than raising, so a listing can still show the column.
QString TestoTipoStruttura(int Tipo, int Lunghezza)
{
    switch (Tipo) {
    case tcText: return QStringLiteral("varchar(") + QString::number(Lunghezza) + u')';
    case tcFloat: return QStringLiteral("decimal(15,5)");
    case tcInteger: return QStringLiteral("decimal(6,0)");
    case tcPercent: return QStringLiteral("decimal(6,3)");
    case tcDate: return QStringLiteral("date");
    case tcMemo: return QStringLiteral("text");
    case tcExtended: return QStringLiteral("decimal(20,6)");
    default: return QStringLiteral("Unknown");
    }
}

// Works in two steps: the structure rows are written from the column definitions, then the data
// comes from a select built on the columns really written, so both parts share the same order. The
// file reaches its final state only with Save at the end; each earlier failure returns false
// without saving.
bool EsportaStrutturaTabella(const QString &NomeTabella, const QString &NomeFile, bool ConDati, const QStringList &Colonne)
{
    try {
        if (!IsIdentificatoreValido(NomeTabella))
            return false;
        const TListaCampiDef campi = GetListaCampiTabella(NomeTabella);
        // The list serves only as a set of wanted names: the loop below follows the table's own
        // order. The keys are added when the table has them, so an empty Colonne still exports
        // key1 and key2.
        QStringList lista = Colonne;
        for (const QString &chiave : {QStringLiteral("key2"), QStringLiteral("key1")})
            if (EsisteCampoLista(campi, {chiave}) && !lista.contains(chiave, Qt::CaseInsensitive))
                lista.prepend(chiave);
        // The old file goes first, so a failed export does not leave an earlier workbook that
        // could be taken for the new one.
        QFile::remove(NomeFile);
        TFileXLS xls;
        if (!xls.Create(NomeFile))
            return false;
        QStringList scritte;
        // The size of scritte is also the column number in the sheet, so skipped columns leave no
        // gap. If the second of three columns is not wanted, the third is written in sheet column
        // 2.
        for (const TCampoDef &c : campi) {
            if (scritte.size() >= MassimoColonneStruttura)
                break;
            // Names go unquoted into the select below, so a column whose name is not a plain
            // identifier is left out of structure and data alike.
            if (!lista.contains(c.Nome, Qt::CaseInsensitive) || !IsIdentificatoreValido(c.Nome))
                continue;
            scritte << c.Nome;
            xls.WriteText(1, static_cast<int>(scritte.size()), c.Nome);
            xls.WriteText(2, static_cast<int>(scritte.size()), TestoTipoStruttura(c.Tipo, c.Size));
        }
        // With no column written the select would have an empty list, so the data step is skipped
        // and only the empty workbook is saved.
        if (ConDati && !scritte.isEmpty()) {
            // Rows 1 and 2 hold names and types, so the first record lands on row 3.
            int riga = 3;
            if (!ScorriQuery(QStringLiteral("select ") + scritte.join(u',') + QStringLiteral(" from ") + NomeTabella,
                             [&](const TRigaQuery &r) {
                                 // The position in scritte is also the position in the select
                                 // list, which is why r.Valore(c) belongs under sheet column c +
                                 // 1.
                                 for (int c = 0; c < scritte.size(); ++c)
                                     xls.WriteText(riga, c + 1, r.Valore(c).toString());
                                 ++riga;
                                 return true;
                             }))
                return false;
        }
        return xls.Save(NomeFile);
    } catch (...) {
        ViewEccezione(QStringLiteral("EsportaStrutturaTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                                  QStringLiteral("Nome file XLS: ") + NomeFile});
        return false;
    }
}

// An invalid table name gives a copy with the two columns defined and no rows, so the chooser
// still has a structure to show.
TTabellaDati ColonneDaScegliere(const QString &NomeTabella)
{
    TTabellaDati dati;
    dati.Campi = {{QStringLiteral("nome_campo"), QMetaType::QString, 30, {}}, {QStringLiteral("tipo_campo"), QMetaType::QString, 30, {}}};
    if (IsIdentificatoreValido(NomeTabella))
        for (const TCampoDef &c : GetListaCampiTabella(NomeTabella))
            dati.Righe << QVariantList{c.Nome, TestoTipoStruttura(c.Tipo, c.Size)};
    return dati;
}

// Both columns must be present, otherwise the list is empty. This differs from spuntata below,
// where a missing tick column means that every row counts.
QStringList ColonneScelte(const TTabellaDati &Scelta)
{
    QStringList nomi;
    const int nome = Scelta.IndiceCampo(QStringLiteral("nome_campo"));
    const int spunta = Scelta.IndiceCampo(CampoSelezione);
    // The two index checks sit in the loop condition, so a missing column ends the loop before any
    // cell is read.
    for (int r = 0; nome >= 0 && spunta >= 0 && r < Scelta.NumeroRighe(); ++r)
        if (Scelta.Valore(r, spunta).toBool())
            nomi << Scelta.Valore(r, nome).toString();
    return nomi;
}

// Only the last extension is removed: "Clienti.xml" gives "clienti", while "clienti.old.xml" keeps
// its inner dot and is judged as "clienti.old". A leading "#" is refused separately from the
// identifier check.
QString NomeTabellaDaFileXML(const QString &NomeFileXML)
{
    const QString nome = QFileInfo(NomeFileXML).completeBaseName().toLower();
    return IsIdentificatoreValido(nome) && !nome.startsWith(u'#') ? nome : QString();
}

// Nome is set before the existence check, so it also holds a name when the answer is false;
// callers must look at the result first. The index is attempted only after the dump has been
// loaded.
bool CreaTabellaDaXML(const QString &NomeFileXML, QString &Nome)
{
    Nome = NomeTabellaDaFileXML(NomeFileXML);
    if (Nome.isEmpty()) {
        ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."),
                       QStringLiteral("Il nome del file non è un nome di tabella valido (solo lettere, cifre e \"_\")."),
                       QStringLiteral("Nome file xml: ") + NomeFileXML},
                      QString(), tmInformazione);
        return false;
    }
    if (EsisteTabella(Nome, false)) {
        ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."), QStringLiteral("Tabella già esistente"),
                       QStringLiteral("Nome tabella: ") + Nome, QStringLiteral("Nome file xml: ") + NomeFileXML},
                      QString(), tmInformazione);
        return false;
    }
    return XMLToTabella(NomeFileXML, Nome) && CreaIndice(Nome);
}

namespace {

// Stricter than IsIdentificatoreValido alone, as names starting with "#" are refused too. The
// dumps, the import and the creation from a ".res" all pass through it.
bool tabellaValida(const QString &NomeTabella)
{
    return IsIdentificatoreValido(NomeTabella) && !NomeTabella.startsWith(u'#');
}

// The table's columns, each of a type the dump can hold; raises otherwise.
TListaCampiDef campiPerDump(const QString &NomeTabella)
{
    // The name is checked before the columns are looked up. The exceptions raised here are caught
    // by the two XML exports, which turn them into a report and false.
    if (!tabellaValida(NomeTabella))
        throw EEccezione(QStringLiteral("Nome tabella non valido: ") + NomeTabella);
    const TListaCampiDef campi = GetListaCampiTabella(NomeTabella);
    if (campi.isEmpty())
        throw EEccezione(QStringLiteral("Tabella senza colonne: ") + NomeTabella);
    // One column of unknown type refuses the whole dump, before the writer is even built, rather
    // than producing a file that lacks that column.
    for (const TCampoDef &c : campi)
        if (c.Tipo == tcUnknown)
            throw EEccezione(QStringLiteral("Tipo della colonna non gestito: ") + c.Nome);
    return campi;
}

// Spunta is the index of the tick column; a negative one means the copy has none, and then every
// row is taken.
bool spuntata(const TTabellaDati &Righe, int Spunta, int Riga)
{
    return Spunta < 0 || Righe.Valore(Riga, Spunta).toBool();
}

// Blanks count as empty, so a key made only of spaces is treated like a null one.
bool vuoto(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

bool LeggiFileXMLInTabellaDati(const QString &NomeFile, TTabellaDati &Dati)
{
    // Cleared before reading, so a failed read leaves an empty copy and not the rows of the
    // previous file.
    Dati = TTabellaDati();
    TDataSet *letta = XMLToTabellaVirtuale(NomeFile);
    if (!letta)
        return false;
    // The rows are copied out before the data set is given back, so Dati no longer depends on it
    // afterwards.
    CopiaDataSetInTabellaDati(letta, Dati);
    UnlockTabella(letta);
    return true;
}

bool LeggiFileDBFInTabellaDati(const QString &NomeFile, TTabellaDati &Dati)
{
    Dati = TTabellaDati();
    TDataSet *letta = ApriFileDBF(NomeFile);
    if (!letta) {
        // Only a missing file gets its message here; for a file that exists but could not be
        // opened this function adds nothing.
        if (!QFileInfo::exists(NomeFile))
            ViewMessaggio({QStringLiteral("File DBF non trovato"), NomeFile}, QString(), tmInformazione);
        return false;
    }
    CopiaDataSetInTabellaDati(letta, Dati);
    UnlockTabella(letta);
    return true;
}

// The fields are 8, 30, 20 and 8 characters wide, so they start at positions 0, 8, 38 and 58.
// leftJustified pads but does not cut, so a name longer than 30 pushes the rest of its line to the
// right.
QStringList ListaStrutturaTabella(const QString &NomeTabella)
{
    QStringList righe{QStringLiteral("Indice").leftJustified(8) + QStringLiteral("Nome").leftJustified(30) +
                          QStringLiteral("Tipo").leftJustified(20) + QStringLiteral("Size").leftJustified(8),
                      QString()};
    if (!tabellaValida(NomeTabella))
        return righe;
    int n = 0;
    for (const TCampoDef &c : GetListaCampiTabella(NomeTabella)) {
        // The length has a field of its own in the listing, so text shows as plain "varchar"
        // instead of "varchar(30)".
        const QString tipo = c.Tipo == tcText ? QStringLiteral("varchar") : TestoTipoStruttura(c.Tipo, c.Size);
        righe << QString::number(++n).leftJustified(8) + c.Nome.leftJustified(30) + tipo.leftJustified(20) +
                     QString::number(c.Size).rightJustified(8);
    }
    return righe;
}

bool EsportaStrutturaTabellaXML(const QString &NomeTabella, const QString &NomeFile)
{
    try {
        // Opening and closing the writer with no row in between gives a dump that carries the
        // column definitions alone.
        TScrittoreRecordsetXML scrittore(NomeFile, campiPerDump(NomeTabella));
        scrittore.Apri();
        scrittore.Chiudi();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ButtonEsportaStrutturaTabellaXML"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Destinazione: ") + NomeFile});
        return false;
    }
}

// The table decides columns and types, the copy supplies only the values. Columns of the copy that
// the table lacks, the tick column among them unless the table has it, do not reach the file.
bool EsportaRigheInXML(const QString &NomeTabella, const TTabellaDati &Righe, const QString &NomeFile)
{
    try {
        const TListaCampiDef campi = campiPerDump(NomeTabella);
        // One entry per table column, holding its index in the copy or a negative number. Looking
        // the names up once keeps the row loop to plain index reads.
        QList<int> sorgenti;
        for (const TCampoDef &c : campi)
            sorgenti << Righe.IndiceCampo(c.Nome);
        const int spunta = Righe.IndiceCampo(CampoSelezione);
        TScrittoreRecordsetXML scrittore(NomeFile, campi);
        scrittore.Apri();
        QVariantList valori;
        for (int r = 0; r < Righe.NumeroRighe(); ++r) {
            if (!spuntata(Righe, spunta, r))
                continue;
            valori.clear();
            // A table column missing from the copy is written as a null value, so the values stay
            // aligned with campi.
            for (int i : std::as_const(sorgenti))
                valori << (i >= 0 ? Righe.Valore(r, i) : QVariant());
            scrittore.ScriviRiga(valori);
        }
        scrittore.Chiudi();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ButtonExpXMLClick"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Destinazione: ") + NomeFile});
        return false;
    }
}

// Each row ends in one of four ways: not picked or without a usable key, already present, written,
// or discarded after a failed write. A failed write can be passed over by the user, but a failed
// query ends the whole import.
TEsitoImportazione ImportaRigheInTabella(const QString &NomeTabella, const TTabellaDati &Righe, TModoImportazione Modo,
                                         const QString &NomeFunzione, const QString &NomeFile, const TAvanzamento &Avanzamento)
{
    TEsitoImportazione esito;
    if (!UniDB || !UniDB->Connesso() || !tabellaValida(NomeTabella))
        return esito;
    const QList<TColonnaDb> colonne = ColonneTabellaBase(NomeTabella);
    // Returns a pointer into colonne, which is constant and lives as long as the function, so key1
    // and key2 stay valid throughout.
    auto colonna = [&](const QString &nome) -> const TColonnaDb * {
        for (const TColonnaDb &c : colonne)
            if (c.Nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    const TColonnaDb *key1 = colonna(QStringLiteral("key1"));
    const TColonnaDb *key2 = colonna(QStringLiteral("key2"));
    const int spunta = Righe.IndiceCampo(CampoSelezione);
    // the columns both have by name: the row's index and the table's name
    QList<QPair<int, QString>> comuni;
    // The tick column is left out even if the table has a column of that name. The name kept is
    // the table's spelling, not the file's.
    for (int i = 0; i < Righe.Campi.size(); ++i)
        if (const TColonnaDb *c = i != spunta ? colonna(Righe.Campi[i].Nome) : nullptr; c && IsIdentificatoreValido(c->Nome))
            comuni.append({i, c->Nome});
    // Both refusals come before the lock is asked for, so a file that cannot be imported does not
    // hold up other workstations.
    if (comuni.isEmpty() || (Modo == TModoImportazione::Sostituisci && !key1)) {
        ViewMessaggio({QStringLiteral("Importazione non eseguita."),
                       comuni.isEmpty() ? QStringLiteral("Il file non ha colonne in comune con la tabella di destinazione.")
                                        : QStringLiteral("La tabella di destinazione non ha la colonna key1: i record non si possono sostituire."),
                       QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + NomeFile},
                      QString(), tmInformazione);
        return esito;
    }
    // lower() is applied only to a text key; a numeric or date key is compared as it is.
    const bool key1Testo = key1 && (key1->Genere == TGenereCampo::gcTesto || key1->Genere == TGenereCampo::gcMemo);
    const int sorgenteKey1 = Righe.IndiceCampo(QStringLiteral("key1"));
    const int sorgenteKey2 = Righe.IndiceCampo(QStringLiteral("key2"));

    // The condition on the table's key for a row: key1 (ignoring case when Maiuscole) and key2.
    auto condizione = [&](const QVariant &k1, int riga, bool IgnoraMaiuscole, QVariantList &valori) {
        // key1 is dereferenced without a check: Sostituisci was refused above when it is missing,
        // and Mantieni tests it before calling.
        QString testo = IgnoraMaiuscole && key1Testo ? QStringLiteral("lower(") + key1->Nome + QStringLiteral(") = lower(?)")
                                                     : key1->Nome + QStringLiteral(" = ?");
        valori = {k1};
        if (key2) {
            const QVariant k2 = sorgenteKey2 >= 0 ? Righe.Valore(riga, sorgenteKey2) : QVariant();
            // "= ?" with a null never matches in SQL, so a null key2, or a file without that
            // column, has to be asked for with "is null" and binds no second value.
            if (k2.isNull()) {
                testo += QStringLiteral(" and ") + key2->Nome + QStringLiteral(" is null");
            } else {
                testo += QStringLiteral(" and ") + key2->Nome + QStringLiteral(" = ?");
                valori << k2;
            }
        }
        return testo;
    };

    auto nonEseguita = [&] {
        ViewMessaggio({QStringLiteral("Importazione non eseguita: la tabella è rimasta com'era."),
                       QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + NomeFile},
                      QString(), tmInformazione);
    };
    TUniTable *blocco = LockTabella(NomeTabella, QStringLiteral("Importazione tabella: ") + NomeTabella, false, false, true, true);
    if (!blocco) {
        nonEseguita();  // held by another workstation, or gone
        return esito;
    }
    TUniQuery *q = nullptr;
    // An optional lets the transaction be ended explicitly below, before the table is unlocked.
    std::optional<TLivelloTransazione> livello;
    bool annullata = false;
    try {
        livello.emplace();
        if (!livello->Iniziato())
            throw EEccezione(QStringLiteral("Impossibile iniziare la transazione"));
        const int totale = Righe.NumeroRighe();
        for (int r = 0; r < totale && !annullata; ++r) {
            if ((r + 1) % 50 == 0)
                Avanzamento.Passo(QStringLiteral("Elemento: "), r + 1, totale);
            // Asked at every row, whereas the progress is reported only at every fiftieth: rows
            // 50, 100 and so on.
            if (Avanzamento.Fermato()) {
                annullata = true;
                break;
            }
            if (!spuntata(Righe, spunta, r))
                continue;
            // A condition that matches nothing: the query returns no record, so the row is
            // appended. Accoda relies on it for each row, Mantieni for the rows it lets through.
            QString dove = QStringLiteral("1 = 0");
            QVariantList valori;
            if (Modo == TModoImportazione::Sostituisci) {
                // The key is the first data column. If the tick column is at index 0 the key is at
                // index 1, otherwise at index 0.
                const QVariant chiave = Righe.Valore(r, spunta == 0 ? 1 : 0);
                if (vuoto(chiave))
                    continue;
                // Without key1 the test for an existing record is impossible, so in Mantieni such
                // a row goes straight to the append. Here the match ignores case, while Mantieni
                // compares the key as given.
                dove = condizione(chiave, r, true, valori);
            } else if (Modo == TModoImportazione::Mantieni && key1 && sorgenteKey1 >= 0 && !vuoto(Righe.Valore(r, sorgenteKey1))) {
                QVariantList chiave;
                const QString c = condizione(Righe.Valore(r, sorgenteKey1), r, false, chiave);
                q = EseguiQueryValori(QStringLiteral("select ") + key1->Nome + QStringLiteral(" from ") + NomeTabella +
                                          QStringLiteral(" where ") + c,
                                      chiave);
                if (!q)
                    throw EAbort();
                const bool presente = !q->IsEmpty();
                ChiudiQuery(q);
                if (presente) {
                    ++esito.Presenti;
                    continue;
                }
            }
            q = EseguiQueryValori(QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where ") + dove, valori);
            if (!q)
                throw EAbort();
            try {
                // An empty result means a new record; otherwise the record found is rewritten, and
                // only in the columns shared with the file.
                if (q->IsEmpty())
                    q->Append();
                else
                    q->Edit();
                for (const auto &[i, nome] : std::as_const(comuni))
                    q->SetValore(nome, Righe.Valore(r, i));
                q->Post();
                ++esito.Importati;
            } catch (...) {
                // A failed Post can leave the record open for editing; it is cancelled so the
                // query can be closed and the next row tried.
                if (q->Stato() != dsBrowse)
                    q->Cancel();
                ViewEccezione(NomeFunzione, {QStringLiteral("Aggiungi record"), QStringLiteral("Nome file: ") + NomeFile});
                // "Si" only sets the flag: the query is still closed below, the loop ends, and the
                // commit is skipped.
                if (ViewQueryMessaggioStd(QStringLiteral("Annullare l'operazione di importazione?"), QString(), tmConferma,
                                          {tbSi, tbNo}, tbSi) == mrYes)
                    annullata = true;
                else
                    ++esito.Scartati;
            }
            ChiudiQuery(q);
        }
        Avanzamento.Passo(QStringLiteral("Elemento: "), esito.Importati, totale);
        // Consolida is not reached once the import was stopped, so Riuscita means that the rows
        // were really committed.
        esito.Riuscita = !annullata && livello->Consolida();
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezione(NomeFunzione, {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + NomeFile});
    }
    // The transaction ends while the lock is still held, so another workstation cannot take the
    // table halfway through.
    livello.reset();
    UnlockTabella(blocco);
    if (!esito.Riuscita) {
        // The counts refer to rows that were not kept, so they go back to zero together with
        // Riuscita.
        esito = {};
        nonEseguita();
    }
    return esito;
}

// The name is read from the file first, to refuse an invalid or existing table before anything is
// created. Nome stays empty on those refusals.
bool CreaTabellaDaRes(const QString &NomeFileRes, QString &Nome)
{
    Nome.clear();
    const std::unique_ptr<TMemIniFile> ini = FileTabellaToMemIni(NomeFileRes);
    if (!ini)
        return false;
    const QString nome = ini->ReadString(QStringLiteral("globale"), QStringLiteral("FileDBF")).toLower();
    if (!tabellaValida(nome) || EsisteTabella(nome, false)) {
        ViewMessaggio({QStringLiteral("Impossibile creare la tabella."),
                       tabellaValida(nome) ? QStringLiteral("Tabella già esistente")
                                           : QStringLiteral("Il nome della tabella nel file res non è valido (solo lettere, cifre e \"_\")."),
                       QStringLiteral("Nome tabella: ") + nome, QStringLiteral("Nome file res: ") + NomeFileRes},
                      QString(), tmInformazione);
        return false;
    }
    Nome = nome;
    // The creation works from the file, not from nome, so the final check confirms that a table of
    // the expected name is there.
    return CreaTabellaDaFileRes(NomeFileRes) && EsisteTabella(nome, false);
}
