#include "database/core/formati/ricaricatabelle.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/formati/filedbf.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabellememoria.h"
#include "database/core/sql/tabelletemp.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/sql/testosql.h"
#include "database/core/sistema/tracelog.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

const QString LockImportaDati = QStringLiteral("Lock_Aggiorna_Tabelle_Da_Importa_Dati");

QString chiaveTrace(const QString &tabella)
{
    return QStringLiteral("ImportaDati_") + tabella;
}

void avanza(const TProgressCallBack &cb, const QString &testo)
{
    if (cb)
        cb(testo, 0, 0);
}

// The file's last write time as 14 digits; empty (after a message) when it cannot be read.
QString dataFile(const QString &percorso)
{
    const QDateTime d = QFileInfo(percorso).lastModified();
    if (d.isValid())
        return d.toString(QStringLiteral("yyyyMMddHHmmss"));
    ViewMessaggio({QStringLiteral("Impossibile leggere la data ultima modifica del file: ") + percorso,
                   QStringLiteral("Errore: ") + QString::fromLocal8Bit(std::strerror(errno))},
                  QString(), tmInformazione);
    return QString();
}

void eliminaFile(const QString &percorso)
{
    QFile::remove(percorso);
}

// The central registry and its second table: an update never empties them.
bool tabellaAnagrafica(const QString &tabella)
{
    for (int idRes : {0, 500}) {
        const QString nome = GetNomeTabellaRes(idRes);
        if (!nome.isEmpty() && nome.compare(tabella, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A new table NomeTabella with the columns and rows of the dataset, and its index.
bool copiaComeTabella(TDataSet *sorgente, const QString &tabella)
{
    return CopiaTabella(sorgente, tabella, batCopy) && CreaIndice(tabella);
}

} // namespace

void ProgressoImportaDati(const QString &Descr, int Position, int Max)
{
    if (Max > 0)
        SetSplashDescr(Descr + QLatin1Char(' ') + QString::number(Position) + QStringLiteral(" di ") + QString::number(Max));
    else if (Max == -1)
        SetSplashDescr(Descr + QLatin1Char(' ') + QString::number(Position) + QStringLiteral(" elementi "));
    else
        SetSplashDescr(Descr);
}

bool TabellaGiaAggiornata(const QString &NomeTabella, const QString &DataOra)
{
    if (!EsisteTabella(NomeTabella, false))
        return false;
    QString applicata;
    LeggiTraceLog(chiaveTrace(NomeTabella), applicata);
    return applicata >= DataOra;
}

bool AggiornaTabella(const QString &NomeTabella, TDataSet *Sorgente, const QString &DataOra, const TProgressCallBack &CallBack)
{
    if (!Sorgente || !UniDB || !UniDB->Connesso())
        return false;
    try {
        if (!IsIdentificatoreValido(NomeTabella) || IsTabellaTemporanea(NomeTabella))
            throw EEccezione(QStringLiteral("Nome tabella non valido: ") + NomeTabella);
        const bool esiste = EsisteTabella(NomeTabella, false);
        if (esiste && TabellaGiaAggiornata(NomeTabella, DataOra))
            return true;
        if (!esiste) {
            if (!copiaComeTabella(Sorgente, NomeTabella))
                return false;
            avanza(CallBack, QString());
            ScriviTraceLog(chiaveTrace(NomeTabella), DataOra);
            return true;
        }
        // A registry dump without rows (exported empty, or cut short) would wipe every card.
        if (Sorgente->RecordCount() == 0 && tabellaAnagrafica(NomeTabella)) {
            ViewMessaggio({QStringLiteral("Aggiornamento della tabella ") + NomeTabella + QStringLiteral(" non eseguito:"),
                           QStringLiteral("il file dell'anagrafica non contiene righe."),
                           QStringLiteral("L'anagrafica resta com'era.")},
                          QString(), tmAttenzione);
            return false;
        }
        const QString copia = QStringLiteral("imp_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (EsisteTabella(copia, false) && !EliminaTabella(copia))
            return false;
        avanza(CallBack, QStringLiteral("Backup tabella imp: ") + NomeTabella + QStringLiteral(" in ") + copia + QStringLiteral(" corso..."));
        if (!CopiaTabella(NomeTabella, copia))
            return false;
        const int righe = GetNumeroRecord(NomeTabella);
        if (righe != GetNumeroRecord(copia)) {
            ViewMessaggio({QStringLiteral("Funzione: AggiornaTabella"), QStringLiteral("Copia tabella non andata a buon fine"),
                           QStringLiteral("Numero records differenti")},
                          QString(), tmInformazione);
            return false;
        }
        avanza(CallBack, QStringLiteral("Aggiornamento tabella: ") + NomeTabella + QStringLiteral(" in corso..."));
        bool riuscito = false;
        if (GetIdResDaNomeTabella(NomeTabella) == -1) {
            // No definition: the table becomes the file's table.
            riuscito = EliminaTabella(NomeTabella) && copiaComeTabella(Sorgente, NomeTabella);
        } else {
            // A defined table keeps its own columns: the rows come over by column name.
            riuscito = SvuotaTabella(NomeTabella, 0) && ImportaTabella(NomeTabella, Sorgente, CallBack);
        }
        if (riuscito) {
            EliminaTabella(copia);
            avanza(CallBack, QString());
            ScriviTraceLog(chiaveTrace(NomeTabella), DataOra);
            return true;
        }
        // Back to the copy. The reload failed: it is not traced, so the file is tried again.
        avanza(CallBack, QStringLiteral("Recupero tabella ") + NomeTabella + QStringLiteral(" in corso..."));
        if (EsisteTabella(NomeTabella, false))
            EliminaTabella(NomeTabella);
        if (CopiaTabella(copia, NomeTabella) && CreaIndice(NomeTabella) && GetNumeroRecord(NomeTabella) == righe)
            EliminaTabella(copia);
        avanza(CallBack, QString());
        return false;
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

void AggiornaTabelleDaImportaDati()
{
    bool bloccato = false;
    try {
        SetSplashCaption(QStringLiteral("Verifica tabelle da aggiornare in corso... "), 0, 0);
        const QStringList file = GetListaFile(ConSeparatore(PrgConf.Dirs.ImportaDati) + QStringLiteral("*.xml"));
        if (file.isEmpty())
            return;
        if (!BloccaTabella(LockImportaDati, QStringLiteral("Aggiornamento tabelle da \"Importa Dati\""), true))
            return;
        bloccato = true;
        for (int i = 0; i < file.size(); ++i) {
            const QString &percorso = file[i];
            if (!QFileInfo::exists(percorso))
                continue;
            const QString tabella = QFileInfo(percorso).completeBaseName().toLower();
            SetSplashCaption(QStringLiteral("Aggiornamento tabella: ") + tabella, i + 1, file.size());
            SetSplashFooter(QStringLiteral("Tabella: ") + QString::number(i + 1) + QStringLiteral(" di ") + QString::number(file.size()));
            // The file name becomes a table name: only a plain identifier may reach the database.
            if (!IsIdentificatoreValido(tabella) || IsTabellaTemporanea(tabella)) {
                ViewMessaggio({QStringLiteral("Funzione: AggiornaTabelleDaImportaDati"), QStringLiteral("Nome tabella non valido: ") + tabella,
                               QStringLiteral("Nome file: ") + percorso},
                              QString(), tmInformazione);
                continue;
            }
            const QString data = dataFile(percorso);
            if (data.isEmpty())
                continue;
            if (EsisteTabella(tabella, false)) {
                QString applicata;
                LeggiTraceLog(chiaveTrace(tabella), applicata);
                if (applicata >= data) {
                    eliminaFile(percorso);
                    continue;
                }
            }
            TDataSet *dati = XMLToTabellaVirtuale(percorso, ProgressoImportaDati);
            if (!dati)
                continue;
            const bool esito = AggiornaTabella(tabella, dati, data, ProgressoImportaDati);
            UnlockTabella(dati);
            // A file whose reload failed stays, to be tried again.
            if (esito)
                eliminaFile(percorso);
        }
        SetSplashCaption(QStringLiteral("Aggiornamento tabelle completata"), 0, 0);
        SetSplashFooter(QString());
        SbloccaTabella(LockImportaDati);
    } catch (...) {
        if (bloccato)
            SbloccaTabella(LockImportaDati);
        ViewEccezioneTesto(QStringLiteral("AggiornaTabelleDaImportaDati"), QString());
    }
}

bool ImportaAnagraficaUnicaDaDBF()
{
    TDataSet *dati = nullptr;
    try {
        const QString tabella = GetNomeTabellaRes(0);
        if (tabella.isEmpty() || GetNumeroRecord(tabella) > 0)
            return false;
        SetSplashCaption(QStringLiteral("Verifica aggiornamento tabella anagrafica unica in corso... "), 0, 0);
        const QString percorso = PrgConf.OldDirs.Dati + QStringLiteral("au-2008.dbf");
        if (!QFileInfo::exists(percorso))
            return false;
        const std::optional<TTabellaDBF> dbf = LeggiFileDBF(percorso);
        if (!dbf)
            return false;
        if (dbf->Righe.empty())
            return true;
        const QString data = dataFile(percorso);
        if (data.isEmpty())
            return false;
        dati = CreaTabellaVirtualeDaRighe(dbf->Campi, dbf->Righe);
        if (!dati)
            return false;
        const bool esito = AggiornaTabella(tabella, dati, data, ProgressoImportaDati);
        SetSplashCaption(QStringLiteral("Aggiornameto anagrafica unica completata"), 0, 0);
        UnlockTabella(dati);
        return esito;
    } catch (...) {
        UnlockTabella(dati);
        ViewEccezioneTesto(QStringLiteral("ImportaAnagraficaUnicaDaDBF"), QString());
        return false;
    }
}
