/*
 * Moves table data between the database and XML recordset files. Export walks a dataset and writes
 * it row by row; the overload taking a table name opens a query and hands it to the dataset one.
 * Import goes through memory: the file is first read whole into a TRecordsetXML, which is then
 * written to a new table inside a transaction. The public functions need a connected UniDB and
 * turn exceptions into a message plus a false or null answer.
 */
#include "database/core/tabellexml.h"

#include "database/core/accessodati.h"
#include "database/core/unidb.h"
#include "foundation/core/eccezioni.h"
#include "foundation/core/fileinuso.h"
#include "foundation/core/messaggi.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool connesso()
{
    return UniDB && UniDB->Connesso();
}

void messaggioFileMancante(const QString &file)
{
    ViewMessaggio({QStringLiteral("Nome funzione: XMLToTabellaVirtuale"), QStringLiteral("File XML non trovato: ") + file},
                  QString(), tmInformazione);
}

// Signals the end of the progress display with an empty text and two zeros. The callback is
// optional, hence the test.
void chiudiProgresso(const TProgressCallBack &cb)
{
    if (cb)
        cb(QString(), 0, 0);
}

} // namespace

// Answers false without a message when there is no connection or dataset, when the file exists and
// may not be replaced, or when the fields cannot be described; exceptions are what gets reported.
// The dataset is left at its end, and closing it stays with the caller.
bool TabellaToXML(TDataSet *DataSet, const QString &NomeFileXML, bool EliminaSeEsiste)
{
    if (!connesso() || !DataSet)
        return false;
    try {
        if (QFileInfo::exists(NomeFileXML)) {
            if (!EliminaSeEsiste)
                return false;
            if (!QFile::remove(NomeFileXML))
                throw EEccezione(QStringLiteral("Impossibile eliminare il file: ") + NomeFileXML);
        }
        const TListaCampiDef campi = UniDB->GetListaCampiTabella(DataSet);
        if (campi.isEmpty())
            return false;
        // A single field of unknown type refuses the whole export. The test precedes the writer,
        // so no file is begun for such a table.
        for (const TCampoDef &c : campi)
            if (c.Tipo == tcUnknown)
                return false;
        TScrittoreRecordsetXML scrittore(NomeFileXML, campi);
        scrittore.Apri();
        QVariantList riga;
        // Rewinds first, so the export does not depend on where the caller left the cursor.
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
            riga.clear();
            for (int i = 0; i < DataSet->FieldCount(); ++i)
                riga << DataSet->Valore(i);
            scrittore.ScriviRiga(riga);
        }
        // Closed explicitly before answering true, so an exception raised while closing still
        // turns into false.
        scrittore.Chiudi();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("TabellaToXML"), {QStringLiteral("Nome file XML: ") + NomeFileXML,
                                                       QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        return false;
    }
}

bool TabellaToXML(const QString &NomeTabella, const QString &NomeFileXML, bool EliminaSeEsiste)
{
    if (!connesso())
        return false;
    // Declared outside the try so that the catch can close it too; it is still null there when the
    // name is refused.
    TUniQuery *query = nullptr;
    try {
        // The name is concatenated into the select and cannot be bound as a parameter, so it must
        // be a plain identifier.
        if (!IsIdentificatoreValido(NomeTabella))
            throw EEccezione(QStringLiteral("Nome tabella non valido: ") + NomeTabella);
        query = EseguiQuery(QStringLiteral("select * from ") + NomeTabella);
        // The dataset overload reports its own exceptions and answers false, so the catch below
        // deals with a refused name or a failure in opening or closing the query.
        const bool esito = query && TabellaToXML(query, NomeFileXML, EliminaSeEsiste);
        ChiudiQuery(query);
        return esito;
    } catch (...) {
        ChiudiQuery(query);
        ViewEccezione(QStringLiteral("TabellaToXML"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                       QStringLiteral("Nome file XML: ") + NomeFileXML});
        return false;
    }
}

// The caller owns the returned recordset. Null means no connection, a missing file, a file not
// released, a field type that was refused or an exception.
std::unique_ptr<TRecordsetXML> XMLToTabellaVirtuale(const QString &NomeFileXML, const TProgressCallBack &ProgressCallBack)
{
    if (!connesso())
        return nullptr;
    try {
        if (NomeFileXML.isEmpty() || !QFileInfo::exists(NomeFileXML)) {
            messaggioFileMancante(NomeFileXML);
            return nullptr;
        }
        if (ProgressCallBack)
            ProgressCallBack(QStringLiteral("Lettura file: ") + NomeFileXML + QStringLiteral(" in corso.."), 0, 0);
        // A true answer here abandons the load, so the progress text shown just before has to be
        // closed.
        if (AttendiFileLibero(NomeFileXML, {})) {
            chiudiProgresso(ProgressCallBack);
            return nullptr;
        }
        // Looked up again because the file may have disappeared during the call above.
        if (!QFileInfo::exists(NomeFileXML)) {
            messaggioFileMancante(NomeFileXML);
            chiudiProgresso(ProgressCallBack);
            return nullptr;
        }
        auto recordset = std::make_unique<TRecordsetXML>();
        TTipoRifiutato rifiutato;
        // The total is passed as -1 because the number of rows is not known while the file is
        // still being read.
        const auto avanzamento = [&](int righe) {
            if (ProgressCallBack)
                ProgressCallBack(QStringLiteral("Caricamento dati in corso: "), righe, -1);
        };
        // A false answer comes with the refused field described in rifiutato, which the message
        // shows in detail.
        if (!LeggiRecordsetXML(NomeFileXML, *recordset, rifiutato, avanzamento)) {
            ViewMessaggio({QStringLiteral("Nome funzione: XMLToTabellaVirtuale"), QStringLiteral("Nome tabella: ") + NomeFileXML,
                           QStringLiteral("Tipo non trovato:"), QStringLiteral("Nome campo: ") + rifiutato.Campo,
                           QStringLiteral("DataType: ") + rifiutato.Tipo,
                           QStringLiteral("Precision: ") + QString::number(rifiutato.Precisione),
                           QStringLiteral("Size: ") + QString::number(rifiutato.Size)},
                          QString(), tmInformazione);
            chiudiProgresso(ProgressCallBack);
            return nullptr;
        }
        chiudiProgresso(ProgressCallBack);
        return recordset;
    } catch (...) {
        chiudiProgresso(ProgressCallBack);
        ViewEccezioneTesto(QStringLiteral("XMLToTabellaVirtuale"), QStringLiteral("Nome file XML: ") + NomeFileXML);
        return nullptr;
    }
}

// Creates the table and appends the rows between one transaction start and end. If the caller
// already has a transaction open, the work joins it, and committing or rolling back is left to
// that caller.
bool RecordsetToTabella(const TRecordsetXML &Recordset, const QString &NomeTabella, const TProgressCallBack &ProgressCallBack)
{
    if (!connesso())
        return false;
    // Must be read before InizioTransazione, which would make the answer true for our own
    // transaction as well.
    const bool propria = !UniDB->InTransazione();
    try {
        if (propria && !InizioTransazione())
            return false;
        bool esito = CreaTabella(NomeTabella, Recordset.Campi);
        if (esito) {
            QStringList colonne;
            for (const TCampoDef &c : Recordset.Campi)
                colonne << c.Nome;
            const int totale = static_cast<int>(Recordset.Righe.size());
            // InserisciRighe finds the transaction already open and adds to it instead of
            // committing by itself. It throws on failure, which leads to the catch below.
            UniDB->InserisciRighe(NomeTabella, colonne, Recordset.Righe, [&](int scritte) {
                if (ProgressCallBack)
                    ProgressCallBack(QStringLiteral("Copia dati in corso: ") + NomeTabella, scritte, totale);
            });
        }
        // When the table was not created the commit is skipped, and FineTransazione then ends the
        // transaction uncommitted.
        if (propria)
            esito = esito && ConsolidaTransazione();
        if (propria)
            FineTransazione();
        return esito;
    } catch (...) {
        if (propria)
            FineTransazione();
        ViewEccezione(QStringLiteral("XMLToTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

// The target table must not exist yet: an import never appends to or replaces a table.
bool XMLToTabella(const QString &NomeFileXML, const QString &NomeTabella, const TProgressCallBack &ProgressCallBack)
{
    if (!connesso())
        return false;
    try {
        if (NomeFileXML.isEmpty() || !QFileInfo::exists(NomeFileXML)) {
            messaggioFileMancante(NomeFileXML);
            return false;
        }
        // Checked before the file is read, so a name already taken costs no loading time.
        if (EsisteTabella(NomeTabella, false)) {
            ViewMessaggio({QStringLiteral("Nome funzione: XMLToTabella"), QStringLiteral("Impossibile creare la tabella: ") + NomeTabella,
                           QStringLiteral("Tabella già presente"), QStringLiteral("Nome file XML: ") + NomeFileXML},
                          QString(), tmInformazione);
            return false;
        }
        // A null recordset has already had its message where one is due, so it simply yields false
        // here.
        const auto recordset = XMLToTabellaVirtuale(NomeFileXML, ProgressCallBack);
        const bool esito = recordset && RecordsetToTabella(*recordset, NomeTabella, ProgressCallBack);
        // The reading step closed its own progress, but the copy opens it again and does not close
        // it.
        chiudiProgresso(ProgressCallBack);
        return esito;
    } catch (...) {
        chiudiProgresso(ProgressCallBack);
        ViewEccezione(QStringLiteral("XMLToTabella"),
                      {QStringLiteral("Nome file XML: ") + NomeFileXML, QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}
