#include "database/core/filestore/filestore.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/unidb.h"
#include "database/core/filestore/verificafilestore.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/utilita.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

// The tables read whole while a TLetturaFileStore lives: file name -> bytes, by table.
struct TLetture {
    QStringList Tabelle;
    QHash<QString, QHash<QString, QByteArray>> Lette;
    TLetture *Esterna = nullptr;  // the enclosing reading, whose tables are shared
};

namespace {

const QString TabellaInf = QStringLiteral("tbl_file_inf");
const QString TabellaRes = QStringLiteral("tbl_file_res");
const QString TabellaMsk = QStringLiteral("tbl_file_msk");
const QString TabellaGen = QStringLiteral("tbl_file_gen");
const QString LockAggiorna = QStringLiteral("Lock_Aggiorna_File_Tabella");

// Masks of the support files, in the order they are stored.
const QStringList MaschereGen = {QStringLiteral("*.pdf"), QStringLiteral("*.ini"), QStringLiteral("*.dpd"),
                                 QStringLiteral("*.def"), QStringLiteral("*.trc"), QStringLiteral("*.mdf"),
                                 QStringLiteral("*.doc"), QStringLiteral("*.xsd"), QStringLiteral("*.xls"),
                                 QStringLiteral("*.hfc")};

// The files of a check in progress, seen in place of the stored ones (TAnteprimaFileStore).
const QHash<QString, QByteArray> *anteprima = nullptr;

TLetture *letture = nullptr;

QString nomeChiave(const QString &NomeFile)
{
    return QFileInfo(NomeFile).fileName().toLower();
}

QString sqlRiga(const QString &tabella, const QString &nome)
{
    return QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") + CondizioneChiavi({QStringLiteral("key1")}, {nome});
}

// The first two columns of every row of a table of the store, by file name, in one query.
QHash<QString, QVariant> leggiColonna(const QString &tabella, const QString &colonna)
{
    QHash<QString, QVariant> righe;
    TUniQuery *q = EseguiQuery(QStringLiteral("select key1, ") + colonna + QStringLiteral(" from ") + tabella);
    if (!q)
        throw EEccezione(QStringLiteral("Lettura della tabella non riuscita: ") + tabella);
    try {
        for (q->First(); !q->Eof(); q->Next())
            righe.insert(q->Valore(0).toString().toLower(), q->Valore(1));
    } catch (...) {
        ChiudiQuery(q);
        throw;
    }
    ChiudiQuery(q);
    return righe;
}

// The table of a file while it is read whole (TLetturaFileStore), else nullptr.
const QHash<QString, QByteArray> *tabellaLetta(const QString &nome)
{
    if (!letture || !UniDBConnesso())
        return nullptr;
    const QString tabella = GetNomeTabellaFile(nome);
    // the outermost reading that names the table: nested readings share one read
    TLetture *lettura = nullptr;
    for (TLetture *l = letture; l; l = l->Esterna)
        if (l->Tabelle.contains(tabella))
            lettura = l;
    if (!lettura)
        return nullptr;
    auto it = lettura->Lette.find(tabella);
    if (it == lettura->Lette.end()) {
        QHash<QString, QByteArray> file;
        const QHash<QString, QVariant> righe = leggiColonna(tabella, QStringLiteral("testofile"));
        for (auto r = righe.cbegin(); r != righe.cend(); ++r)
            file.insert(r.key(), r.value().toByteArray());
        it = lettura->Lette.insert(tabella, file);
    }
    return &it.value();
}

// One try at writing the row: false when another workstation added the same name meanwhile.
bool scriviRiga(const QString &tabella, const QString &nome, const QByteArray &dati, const QString &ultMod,
                QString &ultModTabella, bool ultimoTentativo)
{
    TUniQuery *q = EseguiQuery(sqlRiga(tabella, nome), true,
                               QStringLiteral("aggiornamento file tabella: ") + tabella + QStringLiteral(" - ") + nome);
    if (!q)
        throw EEccezione(QStringLiteral("Impossibile aprire la tabella: ") + tabella);
    try {
        if (!q->IsEmpty()) {
            ultModTabella = q->Valore(QStringLiteral("ultmod")).toString();
            if (ultMod > ultModTabella) {
                q->Edit();
                q->SetValore(QStringLiteral("testofile"), dati);
                q->SetValore(QStringLiteral("ultmod"), ultMod);
                q->Post();
            }
            ChiudiQuery(q);
            return true;
        }
        q->Append();
        q->SetValore(QStringLiteral("key1"), nome);
        q->SetValore(QStringLiteral("testofile"), dati);
        q->SetValore(QStringLiteral("ultmod"), ultMod);
        try {
            q->Post();
        } catch (...) {
            q->Cancel();
            ChiudiQuery(q);
            // The unique index refused a row another workstation stored meanwhile: compare again.
            if (ultimoTentativo || !EsisteFileTabella(nome))
                throw;
            return false;
        }
        ChiudiQuery(q);
        return true;
    } catch (...) {
        ChiudiQuery(q);
        throw;
    }
}

// One file of a folder that may go to the store.
struct TFileCartella {
    QString Percorso, Nome, Data;
    bool DaMemorizzare = false;  // newer than its stored copy
    QByteArray Dati;
};

struct TPasso {
    QString Tabella, Maschera;
    QList<TFileCartella> File;
};

// Stores the files of one step, one workstation at a time; a refused file stays where it is.
bool memorizza(const TPasso &passo, const QSet<QString> &rifiutati, bool elimina)
{
    const QString &NomeTabella = passo.Tabella;
    // Nothing newer than the store: no lock, nothing written; older files of the exchange
    // folder are deleted all the same.
    const bool daScrivere = std::any_of(passo.File.cbegin(), passo.File.cend(), [&](const TFileCartella &f) {
        return f.DaMemorizzare && !rifiutati.contains(f.Percorso);
    });
    if (!daScrivere && !(elimina && !passo.File.isEmpty()))
        return true;
    SetSplashCaption(QStringLiteral("Verifica tabella di sistema ") + NomeTabella + QStringLiteral(" da aggiornare in corso... "), 0, 0);
    SetSplashDescr(QString());
    // One workstation at a time; waits in the lock window, whose interruption stops here.
    if (daScrivere && !StartLockNomeTabella(LockAggiorna, QStringLiteral("Aggiornamento file tabella"), true))
        return false;
    QString nomeFile;
    bool esito = true;
    try {
        const int n = static_cast<int>(passo.File.size());
        for (int i = 0; i < n; ++i) {
            const TFileCartella &f = passo.File[i];
            if (!QFileInfo::exists(f.Percorso) || rifiutati.contains(f.Percorso))
                continue;
            nomeFile = f.Nome;
            SetSplashDescr(QStringLiteral("Aggiornamento tabella: ") + NomeTabella + QStringLiteral(" File: [") + nomeFile +
                           QStringLiteral("] ") + QString::number(i + 1) + QStringLiteral(" di ") + QString::number(n));
            // the date is compared again under the lock: another workstation may have stored it
            const bool trattato = !f.DaMemorizzare || AggiornaFileTabella(NomeTabella, nomeFile, f.Dati, f.Data);
            // A file that could not be stored stays for the next start.
            if (elimina && trattato) {
                if (!QFile::remove(f.Percorso))
                    throw EEccezione(QStringLiteral("Impossibile eliminare il file: ") + f.Percorso);
            }
        }
        if (n > 0)
            SetSplashCaption(QStringLiteral("Aggiornamento tabella di sistema ") + NomeTabella + QStringLiteral(" completata"), 0, 0);
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaFileTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                             QStringLiteral("Path: ") + passo.Maschera,
                                                             QStringLiteral("Nome file: ") + nomeFile});
        esito = false;
    }
    if (daScrivere)
        EndLockNomeTabella(LockAggiorna);
    SetSplashDescr(QString());
    SetSplashFooter(QString());
    return esito;
}

// Lists the files of the steps and reads those newer than their stored copy (only regular files
// of a sane size), then checks them together; answers the refused ones, by path, with the reasons.
QHash<QString, QStringList> leggiEVerifica(QList<TPasso> &passi)
{
    QHash<QString, QStringList> rifiutati;
    QList<TFileInArrivo> inArrivo;
    QHash<QString, QString> percorsi;  // name -> path of the files arriving
    QHash<QString, QHash<QString, QVariant>> dateMemorizzate;  // by table: the stored dates, read once
    QHash<QString, QFileInfoList> cartelle;  // each folder listed once for all its masks
    for (TPasso &passo : passi) {
        const QFileInfo maschera(passo.Maschera);
        const QString cartella = maschera.absolutePath();
        if (!cartelle.contains(cartella))
            cartelle.insert(cartella, QDir(cartella).entryInfoList(QDir::System | QDir::Hidden | QDir::Files,
                                                                   QDir::Name | QDir::IgnoreCase));
        // the mask as the listing by name matches it (without regard to case), made once
        const QRegularExpression filtro(QRegularExpression::wildcardToRegularExpression(maschera.fileName()),
                                        QRegularExpression::CaseInsensitiveOption);
        QList<QFileInfo> presenti;
        for (const QFileInfo &v : cartelle.value(cartella)) {
            if (!filtro.match(v.fileName()).hasMatch())
                continue;
            // what matches but is not a file to read (a pipe, a device, a broken link) is named too
            if (v.isFile())
                presenti << v;
            else if (!v.isDir())
                rifiutati.insert(v.absoluteFilePath(), {QStringLiteral("Non è un file ordinario")});
        }
        if (!presenti.isEmpty() && !dateMemorizzate.contains(passo.Tabella))
            dateMemorizzate.insert(passo.Tabella, leggiColonna(passo.Tabella, QStringLiteral("ultmod")));
        for (const QFileInfo &v : std::as_const(presenti)) {
            const QString percorso = v.absoluteFilePath();
            QString data;
            if (v.lastModified().isValid())
                DataOraCompatta(false, data, v.lastModified());
            TFileCartella f{percorso, v.fileName().toLower(), data};
            f.DaMemorizzare = f.Data > dateMemorizzate.value(passo.Tabella).value(f.Nome).toString();
            // a name too long is refused by the store itself, with its message
            if (f.DaMemorizzare && f.Nome.size() <= LunghezzaMassimaNomeFileTabella) {
                try {
                    f.Dati = LeggiFileRegolare(percorso, IsFileTestoStore(f.Nome) ? DimensioneMassimaFileTesto
                                                                                  : DimensioneMassimaFileStore);
                    inArrivo.append({f.Nome, f.Dati});
                    percorsi.insert(f.Nome, percorso);
                } catch (const EEccezione &e) {
                    rifiutati.insert(percorso, DividiRighe(e.Messaggio()));
                }
            }
            passo.File.append(f);
        }
    }
    const QHash<QString, QStringList> nonValidi = VerificaFileInArrivo(inArrivo);
    for (auto it = nonValidi.cbegin(); it != nonValidi.cend(); ++it)
        rifiutati.insert(percorsi.value(it.key()), it.value());
    return rifiutati;
}

// A refused file is named in a message and left where it is; the others are stored, step by step.
bool aggiornaFile(QList<TPasso> passi, bool elimina)
{
    QHash<QString, QStringList> rifiutati;
    try {
        rifiutati = leggiEVerifica(passi);
    } catch (...) {
        QStringList maschere;
        for (const TPasso &p : passi)
            maschere << p.Maschera;
        ViewEccezione(QStringLiteral("AggiornaFileTabella"), {QStringLiteral("Path: ") + maschere.join(QStringLiteral(", "))});
        return false;
    }
    QStringList ordine = rifiutati.keys();
    ordine.sort();
    for (const QString &percorso : ordine)
        ViewMessaggio(QStringList{QStringLiteral("File non valido, non memorizzato: ") + percorso} + rifiutati.value(percorso),
                      QString(), tmErrore);
    const QSet<QString> daLasciare(ordine.cbegin(), ordine.cend());
    for (const TPasso &passo : passi)
        if (!memorizza(passo, daLasciare, elimina))
            return false;
    return true;
}

bool aggiornaDaCartella(const QString &cartella, bool elimina)
{
    const QString c = ConSeparatore(cartella);
    QList<TPasso> passi = {{TabellaInf, c + QStringLiteral("*.inf"), {}},
                           {TabellaRes, c + QStringLiteral("*.res"), {}},
                           {TabellaMsk, c + QStringLiteral("*.msk"), {}}};
    for (const QString &m : MaschereGen)
        passi.append({TabellaGen, c + m, {}});
    return aggiornaFile(passi, elimina);
}

} // namespace

QString GetNomeTabellaFile(const QString &NomeFile)
{
    const QString estensione = QFileInfo(NomeFile).suffix().toLower();
    if (estensione == QLatin1String("inf"))
        return TabellaInf;
    if (estensione == QLatin1String("res"))
        return TabellaRes;
    if (estensione == QLatin1String("msk"))
        return TabellaMsk;
    return TabellaGen;
}

bool IsTabellaFile(const QString &NomeTabella)
{
    for (const QString &t : {TabellaInf, TabellaRes, TabellaMsk, TabellaGen})
        if (NomeTabella.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CreaFileTabella(const QString &NomeTabella)
{
    if (!UniDBConnesso())
        return false;
    bool esito = false;
    try {
        if (!IsTabellaFile(NomeTabella))
            throw EEccezione(QStringLiteral("Tabella non del file store: ") + NomeTabella);
        if (EsisteTabella(NomeTabella, false))
            return true;
        SetSplashDescr(QStringLiteral("Creazione tabella: ") + NomeTabella + QStringLiteral(" in corso.."));
        const TCampoDef key1{QStringLiteral("key1"), tcText, LunghezzaMassimaNomeFileTabella};
        const TCampoDef ultmod{QStringLiteral("ultmod"), tcText, 18};
        esito = UniDB->CreaTabella(NomeTabella, {key1, {QStringLiteral("testofile"), tcBinario, 0}, ultmod}) &&
                UniDB->CreaIndiceDaListaCampi(NomeTabella, {key1, ultmod}, true, QStringLiteral("CreaFileTabella"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaFileTabella"), QStringLiteral("Nome tabella: ") + NomeTabella);
        esito = false;
    }
    SetSplashDescr(QString());
    return esito;
}

bool EsisteFileTabella(const QString &NomeFile)
{
    const QString nome = nomeChiave(NomeFile);
    if (anteprima && anteprima->contains(nome))
        return true;
    if (const QHash<QString, QByteArray> *letta = tabellaLetta(nome))
        return letta->contains(nome);
    return EseguiSQLCount(GetNomeTabellaFile(nome), QStringLiteral("key1"), CondizioneChiavi({QStringLiteral("key1")}, {nome}))
               .toLongLong() > 0;
}

QByteArray GetDatiFileTabella(const QString &NomeFile)
{
    const QString nome = nomeChiave(NomeFile);
    if (anteprima && anteprima->contains(nome))
        return anteprima->value(nome);
    if (const QHash<QString, QByteArray> *letta = tabellaLetta(nome); letta && letta->contains(nome))
        return letta->value(nome);
    return SQLGetValoreCampo(GetNomeTabellaFile(nome), QStringLiteral("key1"), nome, QStringLiteral("testofile")).toByteArray();
}

QString GetTestoFileTabella(const QString &NomeFile)
{
    return DecodificaTesto(GetDatiFileTabella(NomeFile));
}

std::unique_ptr<TMemIniFile> FileTabellaToMemIni(const QString &NomeFile)
{
    try {
        auto ini = std::make_unique<TMemIniFile>();
        if (EsisteFileTabella(NomeFile))
            ini->SetStrings(DividiRighe(GetTestoFileTabella(NomeFile)));
        return ini;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FileTabellaToMemIni"), QStringLiteral("Nome file tabella: ") + NomeFile);
        return nullptr;
    }
}

bool FileTabellaToFile(const QString &NomeFile, const QString &PathDest)
{
    const QString nome = nomeChiave(NomeFile);
    QString destinazione;
    try {
        if (!EsisteFileTabella(nome)) {
            ViewMessaggio({QStringLiteral("Funzione: FileTabellaToFile"), QStringLiteral("File ") + NomeFile + QStringLiteral(" non trovato"),
                           QStringLiteral("Path: ") + PathDest},
                          QString(), tmInformazione);
            return false;
        }
        if (PathDest.isEmpty())
            destinazione = PrgConf.Dirs.Temp + nome;
        else if (PathDest.endsWith(u'/') || PathDest.endsWith(u'\\'))
            destinazione = PathDest + nome;
        else
            destinazione = PathDest;
        if (!AnsiStringToFile(destinazione, GetDatiFileTabella(nome)))
            throw EEccezione(QStringLiteral("Impossibile scrivere il file: ") + destinazione);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("FileTabellaToFile"),
                      {QStringLiteral("Nome file tabella: ") + NomeFile, QStringLiteral("Path dest: ") + destinazione});
        return false;
    }
}

bool AggiornaFileTabella(const QString &NomeTabella, const QString &NomeFile, const QByteArray &Dati, const QString &UltMod)
{
    if (NomeFile.size() > LunghezzaMassimaNomeFileTabella) {
        ViewMessaggio({QStringLiteral("Funzione: AggiornaFileTabella"), QStringLiteral("Lunghezza nome file ") + NomeFile +
                                                                            QStringLiteral(" > di ") +
                                                                            QString::number(LunghezzaMassimaNomeFileTabella)},
                      QString(), tmInformazione);
        return false;
    }
    if (!UniDBConnesso())
        return false;
    for (TLetture *l = letture; l; l = l->Esterna)
        l->Lette.remove(NomeTabella);
    QString ultModTabella;
    try {
        // A second try when another workstation stored the same name between the read and the write.
        for (int tentativo = 0; tentativo < 2; ++tentativo)
            if (scriviRiga(NomeTabella, NomeFile, Dati, UltMod, ultModTabella, tentativo == 1))
                return true;
        throw EEccezione(QStringLiteral("Impossibile aggiornare il file: ") + NomeFile);
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaFileTabella"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome file: ") + NomeFile,
                       QStringLiteral("Ultima modifica file: ") + UltMod,
                       QStringLiteral("Ultima modifca tabella: ") + ultModTabella});
        return false;
    }
}

bool AggiornaFileTabella(const QString &NomeTabella, const QString &Maschera, bool EliminaFile)
{
    return aggiornaFile({{NomeTabella, Maschera, {}}}, EliminaFile);
}

void EliminoFileNonDiSistema(const QString &Maschera)
{
    try {
        for (const QString &percorso : GetListaFile(Maschera)) {
            if (!QFile::remove(percorso))
                throw EEccezione(QStringLiteral("Impossibile eliminare il file: ") + percorso);
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("EliminoFileNonDiSistema"), QStringLiteral("Path: ") + Maschera);
    }
}

bool AggiornaFileTabelleDiSistema()
{
    for (const QString &t : {TabellaInf, TabellaRes, TabellaMsk, TabellaGen})
        if (!CreaFileTabella(t))
            return false;
    if (!aggiornaDaCartella(CartellaDatiInstallazione(), false))
        return false;
    const QString scambio = PrgConf.Dirs.ImportaDati;
    if (scambio.isEmpty() || !QFileInfo(scambio).isDir())
        return true;
    if (!aggiornaDaCartella(scambio, true))
        return false;
    EliminoFileNonDiSistema(ConSeparatore(scambio) + QStringLiteral("*.txt"));
    return true;
}

QStringList GetListaFile(const QString &Maschera)
{
    const QFileInfo info(Maschera);
    QDir cartella = info.dir();
    // No QDir::System: pipes, devices, sockets and broken links are not files to read.
    const QFileInfoList voci =
        cartella.entryInfoList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QStringList percorsi;
    for (const QFileInfo &v : voci)
        if (v.isFile())
            percorsi << v.absoluteFilePath();
    return percorsi;
}

TAnteprimaFileStore::TAnteprimaFileStore(const QHash<QString, QByteArray> &File) : m_precedente(anteprima), m_file(File)
{
    anteprima = &m_file;
}

TAnteprimaFileStore::~TAnteprimaFileStore()
{
    anteprima = m_precedente;
}

TLetturaFileStore::TLetturaFileStore(const QStringList &Tabelle) : m_precedente(letture)
{
    m_letture = new TLetture{Tabelle, {}, m_precedente};
    letture = m_letture;
}

TLetturaFileStore::~TLetturaFileStore()
{
    letture = m_precedente;
    delete m_letture;
}
