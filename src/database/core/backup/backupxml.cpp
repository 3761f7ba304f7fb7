#include "database/core/backup/backupxml.h"

#include "database/core/sql/accessodati.h"
#include "database/core/backup/backup.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/manutenzione.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/finestre/utilitafinestre.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

TWaitForm *finestraXML = nullptr;

// The wait window of one operation, known to ProgressoXML while it lives.
struct TAttesaXML {
    std::unique_ptr<TWaitForm> Form;
    explicit TAttesaXML(const QString &riga1) : Form(CreateWaitForm(riga1)) { finestraXML = Form.get(); }
    ~TAttesaXML()
    {
        finestraXML = nullptr;
        FreeWaitForm(Form);
    }
    void Riga(int n, const QString &testo)
    {
        if (Form)
            Form->ImpostaRiga(n, testo);
    }
};

// A file of an XML backup: archive, time and table.
struct TFileXML {
    QString Percorso, Database, Data, Tabella;
};

void passaMessaggi(int i)
{
    if (i % 10 == 0)
        QCoreApplication::processEvents();
}

bool cartellaValida(QString &cartella)
{
    cartella = ConSeparatore(cartella);
    if (QFileInfo(cartella).isDir())
        return true;
    ViewMessaggio({QStringLiteral("Percorso non trovato"), cartella}, QString(), tmErrore);
    return false;
}

// The tables of the archive without the lock store, which the operations never touch.
QStringList tabelleArchivio()
{
    QStringList tabelle = UniDB->GetListaTabelle(QString(), false).value_or(QStringList());
    if (Locks) {
        tabelle.removeIf([](const QString &t) {
            return t.compare(Locks->NomeTabellaLocks(), Qt::CaseInsensitive) == 0 ||
                   t.compare(Locks->NomeTabellaSemaforo(), Qt::CaseInsensitive) == 0;
        });
    }
    return tabelle;
}

QString dataLeggibile(const QString &s)
{
    return QDateTime::fromString(s, QStringLiteral("yyyyMMddHHmmss")).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The files of one backup in the folder. Files whose names lack the archive@time@table form take
// no part; a folder mixing archives or times is refused. False when the work must stop.
bool leggiFileBackup(const QString &cartella, TAttesaXML &attesa, QList<TFileXML> &file)
{
    file.clear();
    attesa.Riga(2, QStringLiteral("Verifica formato file xml in corso..."));
    const QFileInfoList trovati = QDir(cartella).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    if (trovati.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun file xml presente"), QString(), tmInformazione);
        return false;
    }
    for (const QFileInfo &f : trovati) {
        attesa.Riga(3, QStringLiteral("File xml: ") + f.absoluteFilePath());
        const QString nome = f.fileName();
        const qsizetype primo = nome.indexOf(u'@');
        if (primo < 0)
            continue;
        const qsizetype secondo = nome.indexOf(u'@', primo + 1);
        const QString data = nome.mid(primo + 1, 14);
        if (secondo != primo + 15 || data.size() != 14 || !std::all_of(data.cbegin(), data.cend(), [](QChar c) { return c.isDigit(); }))
            continue;
        const TFileXML x{f.absoluteFilePath(), nome.left(primo), data, nome.mid(secondo + 1).chopped(4)};
        if (!file.isEmpty() && (x.Database.compare(file[0].Database, Qt::CaseInsensitive) != 0 || x.Data != file[0].Data)) {
            ViewMessaggio({QStringLiteral("Il formato dei file xml non è valido"), x.Percorso}, QString(), tmErrore);
            return false;
        }
        file << x;
    }
    if (file.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun file xml presente"), QString(), tmInformazione);
        return false;
    }
    // A table name taken from a file name reaches DDL: it must be a plain identifier.
    for (const TFileXML &x : std::as_const(file)) {
        if (!IsIdentificatoreValido(x.Tabella) || IsTabellaTemporanea(x.Tabella)) {
            ViewMessaggio({QStringLiteral("Il formato dei file xml non è valido"), x.Percorso}, QString(), tmErrore);
            return false;
        }
    }
    return true;
}

QString descrizioneBackup(const TFileXML &f)
{
    return f.Database + QStringLiteral(" del ") + dataLeggibile(f.Data);
}

// The files of the backup and the user's go-ahead of a restore or an import.
bool preparaCaricamento(const QString &cartella, TAttesaXML &attesa, QList<TFileXML> &file, const QString &domanda)
{
    if (!leggiFileBackup(cartella, attesa, file))
        return false;
    return ViewQueryMessaggioStd(domanda + descrizioneBackup(file[0]), QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes;
}

// Indexes of the loaded tables, commit, then shrink and rebuild outside the transaction.
bool concludi(const QStringList &tabelle, TAttesaXML &attesa, TLivelloTransazione &livello)
{
    // The file store keeps one row per file: its index is unique. Then the indexes from the
    // stored definitions where there are any, the plain index otherwise.
    for (const QString &t : tabelle)
        if (IsTabellaFile(t) && !EsisteIndice(t) &&
            !UniDB->CreaIndiceDaListaCampi(t, {{QStringLiteral("key1"), tcText, LunghezzaMassimaNomeFileTabella}}, true,
                                           QStringLiteral("RestoreDatabaseInXML")))
            return false;
    if (EsisteTabella(QStringLiteral("tbl_file_res"), false) && !VerificaIndici())
        return false;
    for (const QString &t : tabelle)
        if (!EsisteIndice(t) && !CreaIndice(t))
            return false;
    VerificaVincoliTabelle();
    if (!livello.Consolida())
        return false;
    livello.Fine();
    const QString database = GetNomeDatabase();
    attesa.Riga(2, QStringLiteral("Compressione database ") + database + QStringLiteral(" in corso.."));
    if (!ShrinkDatabase())
        return false;
    attesa.Riga(2, QStringLiteral("Ricostruzione indici database ") + database + QStringLiteral(" in corso.."));
    const QStringList tutte = tabelleArchivio();
    for (int i = 0; i < tutte.size(); ++i) {
        attesa.Riga(3, QStringLiteral("Tabella: ") + tutte[i]);
        attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(tutte.size()));
        if (EsisteIndice(tutte[i]) && !RebuildIndice(tutte[i]))
            return false;
    }
    return true;
}

// Runs a restore or an import under the full lock; its transaction level always ends (rolled back
// when not committed) before the lock is released.
bool sottoBloccoCompleto(const QString &nomeFunzione, const QString &infoLock, const std::function<bool()> &lavoro)
{
    if (!StartLock(QString(), ltFull, infoLock, true))
        return false;
    bool esito = false;
    try {
        esito = lavoro();
    } catch (...) {
        ViewEccezioneTesto(nomeFunzione, QString());
    }
    EndLock(QString(), ltFull);
    return esito;
}

QString chiediCartella()
{
    QString cartella;
    GetSelDirectory(QString(), QString(), cartella);
    return cartella;
}

} // namespace

void ProgressoXML(const QString &Descr, int Position, int Max)
{
    if (!finestraXML)
        return;
    QString testo = Descr;
    if (Max > 0) {
        const double percento = (Position == 0) ? 0.0 : 100.0 / (static_cast<double>(Max) / Position);
        testo += QLatin1Char(' ') + QString::number(static_cast<int>(std::nearbyint(percento))) + QLatin1Char('%');
    } else if (Max == -1) {
        testo += QLatin1Char(' ') + QString::number(Position) + QStringLiteral(" elementi ");
    }
    finestraXML->ImpostaRiga(5, testo);
}

bool BackupDatabaseInXMLCartella(const QString &Cartella)
{
    QString cartella = Cartella;
    if (!UniDB || !UniDB->Connesso() || !cartellaValida(cartella))
        return false;
    QStringList fallite;
    try {
        const QString database = GetNomeDatabase();
        TAttesaXML attesa(QStringLiteral("Backup database: ") + database + QStringLiteral(" in corso..."));
        const QStringList tabelle = tabelleArchivio();
        if (tabelle.isEmpty())
            return false;
        const QString data = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        for (int i = 0; i < tabelle.size(); ++i) {
            passaMessaggi(i);
            const QString &t = tabelle[i];
            attesa.Riga(2, QStringLiteral("Tabella: ") + t);
            attesa.Riga(3, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(tabelle.size()));
            if (!TabellaToXML(t, cartella + database + QLatin1Char('@') + data + QLatin1Char('@') + t + QStringLiteral(".xml"), true))
                fallite << t;
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("BackupDatabaseInXML"), QString());
        return false;
    }
    // A backup that misses a table is not a backup: the tables left out are named.
    if (!fallite.isEmpty()) {
        ViewMessaggio(QStringList{QStringLiteral("Backup del database ") + GetNomeDatabase() + QStringLiteral(" in formato XML non riuscito"),
                                  QStringLiteral("Tabelle non salvate:")} +
                          fallite,
                      QString(), tmErrore);
        return false;
    }
    ViewMessaggioTesto(QStringLiteral("Backup del database ") + GetNomeDatabase() + QStringLiteral(" in formato XML completato"),
                       QString(), tmInformazione);
    return true;
}

bool RestoreDatabaseInXMLCartella(const QString &Cartella)
{
    QString cartella = Cartella;
    if (!UniDB || !UniDB->Connesso() || !cartellaValida(cartella))
        return false;
    const QString database = GetNomeDatabase();
    return sottoBloccoCompleto(QStringLiteral("RestoreDatabaseInXML"), QStringLiteral("Ripristino del database XML in corso..."), [&] {
        TAttesaXML attesa(QStringLiteral("Ripristino del database: ") + database + QStringLiteral(" in corso..."));
        QList<TFileXML> file;
        if (!preparaCaricamento(cartella, attesa, file, QStringLiteral("Continuare con il restore del database ")))
            return false;
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        attesa.Riga(2, QStringLiteral("Eliminazione tabelle in corso..."));
        const QStringList esistenti = tabelleArchivio();
        for (int i = 0; i < esistenti.size(); ++i) {
            attesa.Riga(3, QStringLiteral("Tabella: ") + esistenti[i]);
            attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(esistenti.size()));
            if (!EliminaTabella(esistenti[i]))
                return false;
        }
        attesa.Riga(2, QStringLiteral("Importazione file xml in corso..."));
        QStringList caricate;
        for (int i = 0; i < file.size(); ++i) {
            passaMessaggi(i);
            attesa.Riga(3, QStringLiteral("Caricamento file xml: ") + file[i].Percorso);
            attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(file.size()));
            attesa.Riga(5, QString());
            if (!XMLToTabella(file[i].Percorso, file[i].Tabella, ProgressoXML))
                return false;
            caricate << file[i].Tabella;
        }
        if (!concludi(caricate, attesa, livello))
            return false;
        ViewMessaggio({QStringLiteral("Restore del database ") + database + QStringLiteral(" in formato XML completato"),
                       QStringLiteral("Per rendere effettive le impostazione, è necessario uscire e rientrare nel programma")},
                      QString(), tmInformazione);
        return true;
    });
}

bool ImportaDatabaseInXMLCartella(const QString &Cartella)
{
    QString cartella = Cartella;
    if (!UniDB || !UniDB->Connesso() || !cartellaValida(cartella))
        return false;
    const QString database = GetNomeDatabase();
    return sottoBloccoCompleto(QStringLiteral("ImportaDatabaseInXML"), QStringLiteral("Importazione database xml in corso..."), [&] {
        TAttesaXML attesa(QStringLiteral("Importazione database: ") + database + QStringLiteral(" in corso..."));
        QList<TFileXML> file;
        if (!preparaCaricamento(cartella, attesa, file, QStringLiteral("Importare il database ")))
            return false;
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        const QString descrizione = descrizioneBackup(file[0]);
        attesa.Riga(2, QStringLiteral("Importazione file xml in corso..."));
        QStringList nonImportati, create;
        for (int i = 0; i < file.size(); ++i) {
            passaMessaggi(i);
            const QString &t = file[i].Tabella;
            attesa.Riga(3, QStringLiteral("Caricamento file xml: ") + file[i].Percorso);
            attesa.Riga(4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(file.size()));
            if (!EsisteTabella(t, false)) {
                if (!XMLToTabella(file[i].Percorso, t, ProgressoXML))
                    return false;
                create << t;
                continue;
            }
            // The rows of the file whose first column is new to the table are added to it.
            const QString lavoro = QStringLiteral("#_") + t;
            if (EsisteTabella(lavoro, false) && !EliminaTabella(lavoro))
                return false;
            if (!XMLToTabella(file[i].Percorso, lavoro, ProgressoXML))
                return false;
            const auto colonne = GetListaNomeCampi(lavoro);
            const auto colonneTabella = GetListaNomeCampi(t);
            if (!colonne || !colonneTabella)
                return false;
            if (!colonne->isEmpty()) {
                const QString chiave = colonne->first();
                if (!EseguiSQL(QStringLiteral("delete from ") + lavoro + QStringLiteral(" where ") + chiave + QStringLiteral(" in (select ") +
                               chiave + QStringLiteral(" from ") + t + QLatin1Char(')')))
                    return false;
                QStringList comuni;
                for (const QString &c : *colonne)
                    if (colonneTabella->contains(c, Qt::CaseInsensitive))
                        comuni << c;
                attesa.Riga(5, QStringLiteral("Aggiorna tabella: ") + t);
                // One statement: a table whose rows do not fit is left as it was, whole.
                if (!EseguiSQL(QStringLiteral("insert into ") + t + QStringLiteral(" (") + comuni.join(QStringLiteral(", ")) +
                               QStringLiteral(") select ") + comuni.join(QStringLiteral(", ")) + QStringLiteral(" from ") + lavoro,
                               {}, QString(), false))
                    nonImportati << file[i].Percorso;
            }
            EliminaTabella(lavoro);
        }
        if (!concludi(create, attesa, livello))
            return false;
        ViewMessaggio({QStringLiteral("Importazione database ") + descrizione + QStringLiteral(" in formato XML completato"),
                       QStringLiteral("Per rendere effettive le impostazione, è necessario uscire e rientrare nel programma")},
                      QString(), tmInformazione);
        if (!nonImportati.isEmpty()) {
            QStringList lista = {QStringLiteral("Lista file xml non importati"), QString()};
            lista << nonImportati;
            ViewMsgMemoFormLista(&lista, QStringLiteral("Lista file xml non importati"), true);
        }
        return true;
    });
}

void BackupDatabaseInXML()
{
    const QString cartella = chiediCartella();
    if (!cartella.isEmpty())
        BackupDatabaseInXMLCartella(cartella);
}

void RestoreDatabaseInXML()
{
    const QString cartella = chiediCartella();
    if (!cartella.isEmpty())
        RestoreDatabaseInXMLCartella(cartella);
}

void ImportaDatabaseInXML()
{
    const QString cartella = chiediCartella();
    if (!cartella.isEmpty())
        ImportaDatabaseInXMLCartella(cartella);
}
