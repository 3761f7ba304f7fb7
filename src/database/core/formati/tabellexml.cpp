#include "database/core/formati/tabellexml.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

namespace {

void messaggioFileMancante(const QString &file)
{
    ViewMessaggio({QStringLiteral("Nome funzione: XMLToTabellaVirtuale"), QStringLiteral("File XML non trovato: ") + file},
                  QString(), tmInformazione);
}

void chiudiProgresso(const TProgressCallBack &cb)
{
    if (cb)
        cb(QString(), 0, 0);
}

// A column of the file whose type the archive has no column for.
void messaggioTipoRifiutato(const QString &NomeFileXML, const TTipoRifiutato &rifiutato)
{
    ViewMessaggio({QStringLiteral("Nome funzione: XMLToTabellaVirtuale"), QStringLiteral("Nome tabella: ") + NomeFileXML,
                   QStringLiteral("Tipo non trovato:"), QStringLiteral("Nome campo: ") + rifiutato.Campo,
                   QStringLiteral("DataType: ") + rifiutato.Tipo,
                   QStringLiteral("Precision: ") + QString::number(rifiutato.Precisione),
                   QStringLiteral("Size: ") + QString::number(rifiutato.Size)},
                  QString(), tmInformazione);
}

} // namespace

bool TabellaToXML(TDataSet *DataSet, const QString &NomeFileXML, bool EliminaSeEsiste)
{
    if (!UniDBConnesso() || !DataSet)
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
        for (const TCampoDef &c : campi)
            if (c.Tipo == tcUnknown)
                return false;
        TScrittoreRecordsetXML scrittore(NomeFileXML, campi);
        scrittore.Apri();
        QVariantList riga;
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
            riga.clear();
            for (int i = 0; i < DataSet->FieldCount(); ++i)
                riga << DataSet->Valore(i);
            scrittore.ScriviRiga(riga);
        }
        scrittore.Chiudi();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("TabellaToXML"), {QStringLiteral("Nome file XML: ") + NomeFileXML,
                                                       QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        return false;
    }
}

bool TabellaToXML(const QString &NomeTabella, const QString &NomeFileXML, bool EliminaSeEsiste, qint64 *Righe)
{
    if (!UniDBConnesso())
        return false;
    try {
        if (!IsIdentificatoreValido(NomeTabella))
            throw EEccezione(QStringLiteral("Nome tabella non valido: ") + NomeTabella);
        // The rows go to the file as they are read: a large table is not held in memory.
        const QString sql = QStringLiteral("select * from ") + NomeTabella;
        const TListaCampiDef campi = GetListaCampiTabella(NomeTabella);
        if (campi.isEmpty()) {
            ScorriQuery(sql, [](const TRigaQuery &) { return false; });  // the query's own report
            return false;
        }
        for (const TCampoDef &c : campi)
            if (c.Tipo == tcUnknown)
                return false;
        if (QFileInfo::exists(NomeFileXML) && !EliminaSeEsiste)
            return false;
        TScrittoreRecordsetXML scrittore(NomeFileXML, campi);
        scrittore.Apri();
        QVariantList riga;
        qint64 scritte = 0;
        if (!ScorriQuery(sql, [&](const TRigaQuery &r) {
                riga.clear();
                for (int i = 0; i < r.FieldCount(); ++i)
                    riga << r.Valore(i);
                scrittore.ScriviRiga(riga);
                ++scritte;
                return true;
            }))
            return false;
        if (Righe)
            *Righe = scritte;
        // The file there until the whole table has been read.
        if (QFileInfo::exists(NomeFileXML) && !QFile::remove(NomeFileXML))
            throw EEccezione(QStringLiteral("Impossibile eliminare il file: ") + NomeFileXML);
        scrittore.Chiudi();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("TabellaToXML"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                       QStringLiteral("Nome file XML: ") + NomeFileXML});
        return false;
    }
}

TVirtualTable *CreaTabellaVirtualeDaRighe(const TListaCampiDef &Campi, const std::vector<QVariantList> &Righe,
                                          const TProgressCallBack &ProgressCallBack)
{
    TVirtualTable *tabella = CreaTabellaVirtuale(Campi);
    if (!tabella)
        return nullptr;
    try {
        int n = 0;
        for (const QVariantList &riga : Righe) {
            tabella->Append();
            for (qsizetype i = 0; i < riga.size(); ++i)
                tabella->SetValore(static_cast<int>(i), riga[i]);
            tabella->Post();
            if (ProgressCallBack && ++n % 50 == 0)
                ProgressCallBack(QStringLiteral("Caricamento dati in corso: "), n, -1);
        }
        tabella->First();
        return tabella;
    } catch (...) {
        if (tabella->Stato() != dsBrowse)
            tabella->Cancel();
        TDataSet *ds = tabella;
        UnlockTabella(ds);
        ViewEccezioneTesto(QStringLiteral("CreaTabellaVirtuale"), QString());
        return nullptr;
    }
}

TVirtualTable *XMLToTabellaVirtuale(const QString &NomeFileXML, const TProgressCallBack &ProgressCallBack)
{
    if (!UniDBConnesso())
        return nullptr;
    try {
        if (NomeFileXML.isEmpty() || !QFileInfo::exists(NomeFileXML)) {
            messaggioFileMancante(NomeFileXML);
            return nullptr;
        }
        if (ProgressCallBack)
            ProgressCallBack(QStringLiteral("Lettura file: ") + NomeFileXML + QStringLiteral(" in corso.."), 0, 0);
        if (AttendiFileLibero(NomeFileXML, {})) {
            chiudiProgresso(ProgressCallBack);
            return nullptr;
        }
        if (!QFileInfo::exists(NomeFileXML)) {
            messaggioFileMancante(NomeFileXML);
            chiudiProgresso(ProgressCallBack);
            return nullptr;
        }
        TRecordsetXML recordset;
        TTipoRifiutato rifiutato;
        if (!LeggiRecordsetXML(NomeFileXML, recordset, rifiutato)) {
            messaggioTipoRifiutato(NomeFileXML, rifiutato);
            chiudiProgresso(ProgressCallBack);
            return nullptr;
        }
        TVirtualTable *tabella = CreaTabellaVirtualeDaRighe(recordset.Campi, recordset.Righe, ProgressCallBack);
        chiudiProgresso(ProgressCallBack);
        return tabella;
    } catch (...) {
        chiudiProgresso(ProgressCallBack);
        ViewEccezioneTesto(QStringLiteral("XMLToTabellaVirtuale"), QStringLiteral("Nome file XML: ") + NomeFileXML);
        return nullptr;
    }
}

bool XMLToTabella(const QString &NomeFileXML, const QString &NomeTabella, const TProgressCallBack &ProgressCallBack, qint64 *Righe)
{
    if (!UniDBConnesso())
        return false;
    std::optional<TLivelloTransazione> livello;
    try {
        if (NomeFileXML.isEmpty() || !QFileInfo::exists(NomeFileXML)) {
            messaggioFileMancante(NomeFileXML);
            return false;
        }
        if (EsisteTabella(NomeTabella, false)) {
            ViewMessaggio({QStringLiteral("Nome funzione: XMLToTabella"), QStringLiteral("Impossibile creare la tabella: ") + NomeTabella,
                           QStringLiteral("Tabella già presente"), QStringLiteral("Nome file XML: ") + NomeFileXML},
                          QString(), tmInformazione);
            return false;
        }
        if (ProgressCallBack)
            ProgressCallBack(QStringLiteral("Lettura file: ") + NomeFileXML + QStringLiteral(" in corso.."), 0, 0);
        if (AttendiFileLibero(NomeFileXML, {})) {
            chiudiProgresso(ProgressCallBack);
            return false;
        }
        // The new table and its rows come together or not at all; the rows go to the table as they
        // are read, so a large file never sits whole in memory.
        livello.emplace();
        if (!livello->Iniziato())
            throw EEccezione(QStringLiteral("Impossibile iniziare la transazione"));
        QString sql;
        qint64 caricate = 0;
        TTipoRifiutato rifiutato;
        const bool letto = LeggiRecordsetXMLARighe(
            NomeFileXML, rifiutato,
            [&](const TListaCampiDef &Campi) {
                if (!CreaTabella(NomeTabella, Campi))
                    throw EAbort();  // reported by the creation
                QStringList nomi;
                for (const TCampoDef &c : Campi)
                    nomi << c.Nome;
                sql = QStringLiteral("insert into ") + NomeTabella + QStringLiteral(" (") + nomi.join(QStringLiteral(", ")) +
                      QStringLiteral(") values (") + QStringList(nomi.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                      QLatin1Char(')');
            },
            [&](QVariantList &&Riga) {
                if (!EseguiSQLValori(sql, Riga, {}, QString(), true))
                    throw EAbort();  // reported by the statement
                ++caricate;
                if (ProgressCallBack && caricate % 50 == 0)
                    ProgressCallBack(QStringLiteral("Caricamento dati in corso: "), static_cast<int>(qMin<qint64>(caricate, INT_MAX)), -1);
            });
        if (!letto) {
            livello.reset();
            messaggioTipoRifiutato(NomeFileXML, rifiutato);
            chiudiProgresso(ProgressCallBack);
            return false;
        }
        const bool esito = livello->Consolida();
        livello.reset();
        if (Righe)
            *Righe = caricate;
        chiudiProgresso(ProgressCallBack);
        return esito;
    } catch (const EAbort &) {
        livello.reset();
        chiudiProgresso(ProgressCallBack);
        return false;
    } catch (...) {
        livello.reset();
        chiudiProgresso(ProgressCallBack);
        ViewEccezione(QStringLiteral("XMLToTabella"),
                      {QStringLiteral("Nome file XML: ") + NomeFileXML, QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}
