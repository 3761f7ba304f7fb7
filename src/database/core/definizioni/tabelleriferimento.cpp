#include "database/core/definizioni/tabelleriferimento.h"
#include "foundation/core/file/scritturafile.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/riferimento/comunicf.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/riferimento/letturariferimento.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QHash>
#include <QStandardPaths>

#include <functional>

#include <sodium.h>
#include <sys/stat.h>

namespace {

const QString LockRiferimento = QStringLiteral("Lock_Tabelle_Riferimento");
const QString TabellaComuni = QStringLiteral("tbgen_cfdati15");

// A file of a table: in the public folder (a pattern of datiriferimento.h) or the project's own.
struct TFonte {
    QString Modello;
    bool DelProgetto = false;
};

struct TCaricatore {
    QString Tabella;
    // Changes whenever what the loader makes of the same files changes: the table is loaded again.
    QString Versione;
    QList<TFonte> Fonti;
    // The columns when the table has no definition to be created from.
    TListaCampiDef Campi;
    // Reads the rows from the files of Fonti, in their order.
    std::function<bool(const QString &Cartella, const QStringList &File, TDatiTabellaRiferimento &Dati, QString &Errore)> Leggi;
};

TCampoDef campoTesto(const char *nome, int lunghezza)
{
    return {QString::fromLatin1(nome), tcText, lunghezza};
}

// A code list of our own, {Lista: [{"codice": ..., "descrizione": ...}, ...]}: each code once and as
// Accetta takes it (Accetta may normalise the code); the first one refused stops the reading with
// TestoErrore and the code.
bool leggiCodiciJson(const QString &File, const QString &Lista, const QString &TestoErrore,
                     const std::function<bool(QString &Codice, const QString &Descrizione)> &Accetta, TDatiTabellaRiferimento &Dati,
                     QString &Errore)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) {
        Errore = QStringLiteral("File non leggibile: ") + File;
        return false;
    }
    QJsonParseError e;
    const QJsonDocument documento = QJsonDocument::fromJson(f.readAll(), &e);
    if (e.error != QJsonParseError::NoError || !documento.object().value(Lista).isArray()) {
        Errore = QStringLiteral("File non valido: ") + File + (e.error != QJsonParseError::NoError ? QStringLiteral(" (") + e.errorString() + u')' : QString());
        return false;
    }
    Dati = {{QStringLiteral("key1"), QStringLiteral("descriz")}, {}};
    QSet<QString> visti;
    for (const QJsonValue &v : documento.object().value(Lista).toArray()) {
        QString codice = v.toObject().value(QStringLiteral("codice")).toString().trimmed();
        const QString descrizione = v.toObject().value(QStringLiteral("descrizione")).toString().trimmed();
        if (!Accetta(codice, descrizione) || visti.contains(codice)) {
            Errore = TestoErrore + codice;
            return false;
        }
        visti.insert(codice);
        Dati.Righe << QStringList{codice, descrizione};
    }
    return true;
}

// The credit codes of section RU: the Agency's list (CSV, UTF-8, "codice;descrizione;codici_tributo",
// the F24 tax codes joined by "|") and our own file of the texts checked against this edition's
// instructions ({"crediti": [...]}), whose text replaces the list's and whose codes the list lacks
// are added. A code is one or two letters or digits, once in each file; the first fault refuses
// the whole reading.
bool leggiCreditiRU(const QString &FileAgenzia, const QString &FileProgetto, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    static const QRegularExpression codiceValido(QStringLiteral("^[0-9A-Z]{1,2}$"));
    static const QRegularExpression tributiValidi(QStringLiteral("^[0-9A-Z]{4}(\\|[0-9A-Z]{4})*$"));
    constexpr qint64 dimensioneMassima = 1024 * 1024;
    QFile f(FileAgenzia);
    if (!f.open(QIODevice::ReadOnly) || f.size() > dimensioneMassima) {
        Errore = (f.isOpen() ? QStringLiteral("File troppo grande: ") : QStringLiteral("File non leggibile: ")) + FileAgenzia;
        return false;
    }
    const QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n');
    if (righe.value(0).trimmed() != QLatin1String("codice;descrizione;codici_tributo")) {
        Errore = QStringLiteral("Intestazione non valida: ") + FileAgenzia;
        return false;
    }
    Dati = {{QStringLiteral("key1"), QStringLiteral("descriz"), QStringLiteral("codtrib")}, {}};
    QHash<QString, qsizetype> indice;
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QString riga = righe[i].trimmed();
        if (riga.isEmpty())
            continue;
        const QStringList campi = riga.split(u';');
        const QString codice = campi.value(0).trimmed();
        const QString descrizione = campi.value(1).trimmed();
        const QString tributi = campi.value(2).trimmed();
        if (campi.size() != 3 || !codiceValido.match(codice).hasMatch() || indice.contains(codice) || descrizione.isEmpty() ||
            (!tributi.isEmpty() && !tributiValidi.match(tributi).hasMatch())) {
            Errore = QStringLiteral("Riga %1 non valida: ").arg(i + 1) + FileAgenzia;
            return false;
        }
        indice.insert(codice, Dati.Righe.size());
        Dati.Righe << QStringList{codice, descrizione, QString(tributi).replace(u'|', QStringLiteral(", "))};
    }
    if (!QFileInfo(FileProgetto).isFile())
        return true;
    TDatiTabellaRiferimento nostri;
    if (!leggiCodiciJson(
            FileProgetto, QStringLiteral("crediti"), QStringLiteral("Codice del credito non valido o ripetuto: "),
            [](QString &Codice, const QString &) {
                Codice = Codice.toUpper();
                return codiceValido.match(Codice).hasMatch();
            },
            nostri, Errore))
        return false;
    for (const QStringList &r : std::as_const(nostri.Righe)) {
        if (indice.contains(r[0])) {
            if (!r[1].isEmpty())
                Dati.Righe[indice.value(r[0])][1] = r[1];
        } else {
            Dati.Righe << QStringList{r[0], r[1], QString()};
        }
    }
    return true;
}

// The texts of the state-aid codes of section RS part 3: {"aiuti": [...]}; a code is one to three
// digits, with its text.
bool leggiAiutiDiStato(const QString &File, TDatiTabellaRiferimento &Dati, QString &Errore)
{
    return leggiCodiciJson(
        File, QStringLiteral("aiuti"), QStringLiteral("Codice dell'aiuto non valido, ripetuto o senza descrizione: "),
        [](QString &Codice, const QString &Descrizione) {
            bool numero = false;
            Codice.toInt(&numero);
            return numero && Codice.size() <= 3 && !Descrizione.isEmpty();
        },
        Dati, Errore);
}

const QList<TCaricatore> &caricatori()
{
    static const TFonte anpr{QStringLiteral("comuni/ANPR_archivio_comuni.csv")};
    static const TFonte variazioni{QStringLiteral("comuni-variazioni.json"), true};
    static const QList<TCaricatore> c = {
        {TabellaComuni, QStringLiteral("1"),
         {anpr, {QStringLiteral("comuni/municipalities-patch.json")}, variazioni, {QStringLiteral("stati-esteri/countries.json")},
          {QStringLiteral("stati-esteri/deleted-countries.json")}, {QStringLiteral("stati-esteri/countries-patch.json")}},
         {campoTesto("key1", 4), campoTesto("prov", 2), campoTesto("cap", 5), campoTesto("comune", 100), campoTesto("cocre", 2)},
         [](const QString &cartella, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) {
             QList<TComuneCF> comuni;
             if (!LeggiComuniCF(cartella, f[2], comuni, e))
                 return false;
             d = {{QStringLiteral("key1"), QStringLiteral("prov"), QStringLiteral("cap"), QStringLiteral("comune"), QStringLiteral("cocre")}, {}};
             for (const TComuneCF &c : std::as_const(comuni))
                 d.Righe << QStringList{c.Codice, c.Provincia, c.Cap, c.Comune, c.Regione};
             return true;
         }},
        {QStringLiteral("tbgen_regioni"), QStringLiteral("1"), {anpr, variazioni, {QStringLiteral("regioni.json"), true}},
         {campoTesto("key1", 2), campoTesto("regione", 60)},
         [](const QString &cartella, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) {
             return LeggiRegioni(cartella, f[1], f[2], d, e);
         }},
        {QStringLiteral("tbgen_2009_prov2reg"), QStringLiteral("1"), {anpr, variazioni, {QStringLiteral("province.json"), true}},
         {campoTesto("key1", 2), campoTesto("descrizion", 60), campoTesto("regione", 2)},
         [](const QString &cartella, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) {
             return LeggiProvince(cartella, f[1], f[2], d, e);
         }},
        {QStringLiteral("tbgen_ateco2025"), QStringLiteral("1"), {{QStringLiteral("ateco/ateco_2025.csv")}},
         {campoTesto("key1", 8), campoTesto("descr", 250)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) { return LeggiAteco2025(f[0], d, e); }},
        {QStringLiteral("tbgen_2007_atecofin"), QStringLiteral("1"), {{QStringLiteral("ateco/ateco_2022_raw.csv")}},
         {campoTesto("key1", 8), campoTesto("descr", 250)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) { return LeggiAteco2007(f[0], d, e); }},
        {QStringLiteral("tbgen_f24_codici_tributo"), QStringLiteral("1"), {{QStringLiteral("f24/TABELLA_EREL_*.xlsx")}},
         {campoTesto("key1", 4), campoTesto("descrizion", 300), campoTesto("sezione", 1)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) { return LeggiCodiciTributoF24(f[0], d, e); }},
        {QStringLiteral("tbgen_cauinps"), QStringLiteral("1"), {{QStringLiteral("f24/Causali_INPS_*.xls")}},
         {campoTesto("key1", 4), campoTesto("descr", 250)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) { return LeggiCausaliInps(f[0], d, e); }},
        // the F24 archive's tax codes: the Agency's and the INPS ones, and the local-tax codes of our own
        {QStringLiteral("f24_v12_tributi"), QStringLiteral("1"),
         {{QStringLiteral("f24/TABELLA_EREL_*.xlsx")}, {QStringLiteral("f24/Causali_INPS_*.xls")},
          {QStringLiteral("f24-tributi-locali.json"), true}},
         {campoTesto("key1", 6), campoTesto("descrizion", 300), campoTesto("sezione", 1), campoTesto("format_rat", 4), campoTesto("cod_atto", 1),
          campoTesto("cod_uffici", 1), campoTesto("cod_ente", 10), campoTesto("mod_utiliz", 1)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) {
             return LeggiTributiArchivioF24(f[0], f[1], f[2], d, e);
         }},
        // the Agency's list of the credit codes with their F24 tax codes, our texts of this edition over it
        {QStringLiteral("tbgen_" EDIZIONE_ANNO "_tributi_ru"), QStringLiteral("2"),
         {{QStringLiteral("modello-sp-2026/crediti-RU-2026.csv")}, {QStringLiteral("tributi-ru-" EDIZIONE_ANNO ".json"), true}},
         {campoTesto("key1", 2), campoTesto("descriz", 250), campoTesto("codtrib", 60)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) { return leggiCreditiRU(f[0], f[1], d, e); }},
        {QStringLiteral("tbgen_" EDIZIONE_ANNO "_aiuti_stato"), QStringLiteral("1"), {{QStringLiteral("aiuti-di-stato-" EDIZIONE_ANNO ".json"), true}},
         {campoTesto("key1", 3), campoTesto("descriz", 250)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) { return leggiAiutiDiStato(f[0], d, e); }},
        // the project's own file: there on every installation, with or without the public sets
        {QStringLiteral("tbgen_giuridica_2005"), QStringLiteral("1"), {{QStringLiteral("natura-giuridica.json"), true}},
         {campoTesto("key1", 2), campoTesto("descr", 100)},
         [](const QString &, const QStringList &f, TDatiTabellaRiferimento &d, QString &e) { return LeggiNaturaGiuridica(f[0], d, e); }},
    };
    return c;
}

// The files of a loader, or an empty list when one of the public ones is missing.
QStringList fileFonti(const TCaricatore &c, const QString &cartella)
{
    QStringList file;
    for (const TFonte &f : c.Fonti) {
        const QString percorso = f.DelProgetto ? CartellaDatiRiferimentoProgetto() + f.Modello : FileDatoRiferimento(cartella, f.Modello);
        // the optional corrections of the public sets may be missing; the named sets may not
        const bool facoltativo = f.DelProgetto || f.Modello.contains(QLatin1String("patch")) || f.Modello.contains(QLatin1String("deleted"));
        if (!percorso.isEmpty() && QFileInfo(percorso).isFile())
            file << percorso;
        else if (facoltativo)
            file << (f.DelProgetto ? percorso : QFileInfo(cartella + u'/' + f.Modello).absoluteFilePath());
        else
            return {};
    }
    return file;
}

struct TFirma {
    QString Digest, Descrizione;
};

// The state of a file that changes whenever its content may have: size, times of modification
// and of change to the nanosecond, inode and device.
QByteArray statoFile(const QString &percorso)
{
    struct stat s = {};
    if (::stat(QFile::encodeName(percorso).constData(), &s) != 0)
        return QByteArrayLiteral("-");
    QByteArray stato;
    for (const qint64 v : {qint64(s.st_size), qint64(s.st_mtim.tv_sec), qint64(s.st_mtim.tv_nsec), qint64(s.st_ctim.tv_sec),
                           qint64(s.st_ctim.tv_nsec), qint64(s.st_ino), qint64(s.st_dev)})
        stato += QByteArray::number(v) + ',';
    return stato;
}

// The digests this workstation worked out, by loader and state of its files: a start reads a
// file again only once it was changed, replaced or moved. They are the user's own (cache folder);
// a cache that cannot be read or written only costs the reading.
class TImpronteLocali {
public:
    TImpronteLocali()
        : m_file(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/impronte-riferimento.txt"))
    {
        QFile f(m_file);
        if (f.size() > 256 * 1024 || !f.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &riga : f.readAll().split('\n')) {
            const QList<QByteArray> parti = riga.split(' ');
            if (parti.size() == 2 && parti[0].size() == 64 && parti[1].size() == 64)
                m_impronte.insert(parti[0], QString::fromLatin1(parti[1]));
        }
    }
    // Only the states met now are kept: those of files since changed go.
    ~TImpronteLocali()
    {
        if ((!m_nuove && m_usate.size() == m_impronte.size()) || !QDir().mkpath(QFileInfo(m_file).path()))
            return;
        // a cache: when it cannot be written it is made again next time
        QByteArray dati;
        for (auto it = m_impronte.cbegin(); it != m_impronte.cend(); ++it)
            if (m_usate.contains(it.key()))
                dati += it.key() + ' ' + it.value().toLatin1() + '\n';
        QString errore;
        ScriviFileIntero(m_file, dati, errore);
    }
    TImpronteLocali(const TImpronteLocali &) = delete;
    TImpronteLocali &operator=(const TImpronteLocali &) = delete;
    QString Cerca(const QByteArray &chiave)
    {
        const QString impronta = m_impronte.value(chiave);
        if (!impronta.isEmpty())
            m_usate.insert(chiave);
        return impronta;
    }
    void Registra(const QByteArray &chiave, const QString &impronta)
    {
        m_impronte.insert(chiave, impronta);
        m_usate.insert(chiave);
        m_nuove = true;
    }

private:
    QString m_file;
    QHash<QByteArray, QString> m_impronte;
    QSet<QByteArray> m_usate;
    bool m_nuove = false;
};

QByteArray blake2b(const QByteArray &dati)
{
    QByteArray impronta(32, 0);
    if (sodium_init() < 0 || crypto_generichash(reinterpret_cast<unsigned char *>(impronta.data()), 32,
                                                reinterpret_cast<const unsigned char *>(dati.constData()), quint64(dati.size()),
                                                nullptr, 0) != 0)
        throw EEccezione(QStringLiteral("Impossibile calcolare l'impronta dei dati di riferimento"));
    return impronta.toHex();
}

// Digest of the loader's version and of every file's name, size and content (BLAKE2b; with
// Locali, a file whose state did not change since this workstation last read it is not read
// again); a description of the files (name, size, date) for whoever reads the register.
TFirma firma(const TCaricatore &c, const QStringList &file, TImpronteLocali *Locali = nullptr)
{
    QStringList descrizione;
    QByteArray stato = c.Tabella.toUtf8() + '\n' + c.Versione.toUtf8() + '\n';
    for (const QString &percorso : file) {
        const QFileInfo info(percorso);
        if (info.exists())
            descrizione << info.fileName() + QStringLiteral(" (") + QString::number(info.size()) + QStringLiteral(" byte, ") +
                               info.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + u')';
        stato += QFile::encodeName(info.absoluteFilePath()) + '\n' + statoFile(percorso) + '\n';
    }
    const QByteArray chiave = Locali ? blake2b(stato) : QByteArray();
    if (const QString nota = Locali ? Locali->Cerca(chiave) : QString(); !nota.isEmpty())
        return {nota, descrizione.join(QStringLiteral("; "))};
    crypto_generichash_state somma;
    if (sodium_init() < 0 || crypto_generichash_init(&somma, nullptr, 0, 32) != 0)
        throw EEccezione(QStringLiteral("Impossibile calcolare l'impronta dei dati di riferimento"));
    const auto aggiungi = [&somma](const char *dati, qint64 n) {
        crypto_generichash_update(&somma, reinterpret_cast<const unsigned char *>(dati), quint64(n));
    };
    const QByteArray intestazione = c.Tabella.toUtf8() + '\n' + c.Versione.toUtf8() + '\n';
    aggiungi(intestazione.constData(), intestazione.size());
    QByteArray blocco(1 << 16, Qt::Uninitialized);  // one buffer for every file
    for (const QString &percorso : file) {
        const QFileInfo info(percorso);
        const QByteArray nome = info.fileName().toUtf8() + '\n' + QByteArray::number(info.exists() ? info.size() : -1) + '\n';
        aggiungi(nome.constData(), nome.size());
        QFile f(percorso);
        if (info.isFile() && f.open(QIODevice::ReadOnly))
            for (qint64 letti = f.read(blocco.data(), blocco.size()); letti > 0; letti = f.read(blocco.data(), blocco.size()))
                aggiungi(blocco.constData(), letti);
    }
    QByteArray impronta(32, 0);
    crypto_generichash_final(&somma, reinterpret_cast<unsigned char *>(impronta.data()), 32);
    const QString digest = QString::fromLatin1(impronta.toHex());
    if (Locali)
        Locali->Registra(chiave, digest);
    return {digest, descrizione.join(QStringLiteral("; "))};
}

bool creaRegistro()
{
    if (EsisteTabella(TabellaRegistroRiferimento, false))
        return true;
    return CreaTabella(TabellaRegistroRiferimento, {campoTesto("key1", 60), campoTesto("firma", 64), {QStringLiteral("fonti"), tcMemo, 0},
                                                    campoTesto("caricata", 19), {QStringLiteral("righe"), tcInteger, 0}});
}

QString firmaRegistrata(const QString &tabella)
{
    return SQLGetValoreCampo(TabellaRegistroRiferimento, QStringLiteral("key1"), tabella, QStringLiteral("firma"), QString(), false)
        .toString();
}

// The table with every column of the loader: from its definition when it has one, else from the
// loader's columns (an older table missing one is made again).
bool preparaTabella(const TCaricatore &c)
{
    const int idRes = GetIdResDaNomeTabella(c.Tabella);
    if (idRes >= 0)
        return CreaTabellaDiPartenza(idRes, false, {}, 0);
    if (EsisteTabella(c.Tabella, false)) {
        QStringList nomi;
        for (const TCampoDef &d : c.Campi)
            nomi << d.Nome;
        if (EsisteCampo(c.Tabella, nomi))
            return true;
        if (!EliminaTabella(c.Tabella))
            return false;
    }
    return CreaTabella(c.Tabella, c.Campi);
}

// The postcodes the office entered, by code.
QHash<QString, QString> capInseriti(const QString &tabella)
{
    QHash<QString, QString> cap;
    if (!EsisteTabella(tabella, false) || !EsisteCampo(tabella, {QStringLiteral("cap")}))
        return cap;
    TUniQuery *q = EseguiQuery(QStringLiteral("select key1, cap from ") + tabella + QStringLiteral(" where cap <> \"\""));
    if (!q)
        return cap;
    for (q->First(); !q->Eof(); q->Next())
        cap.insert(q->Valore(0).toString().trimmed().toUpper(), q->Valore(1).toString().trimmed());
    ChiudiQuery(q);
    return cap;
}

// Replaces the table's rows and its register row in one transaction.
bool scriviTabella(const TCaricatore &c, TDatiTabellaRiferimento dati, const TFirma &f)
{
    if (c.Tabella == TabellaComuni) {
        const QHash<QString, QString> cap = capInseriti(c.Tabella);
        const qsizetype iCap = dati.Colonne.indexOf(QStringLiteral("cap"));
        for (QStringList &riga : dati.Righe)
            riga[iCap] = cap.value(riga[0], riga[iCap]);
    }
    TLivelloTransazione livello;
    if (!livello.Iniziato() || !preparaTabella(c) || !EseguiSQL(QStringLiteral("delete from ") + c.Tabella, {}, QString(), true))
        return false;
    // rows go in groups of one insert each (texts only, bound): a round trip per group, not per row
    constexpr qsizetype righePerInsert = 100;
    const QString gruppo = u'(' + QStringList(dati.Colonne.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    const QString inizio = QStringLiteral("insert into ") + c.Tabella + QStringLiteral(" (") + dati.Colonne.join(QStringLiteral(", ")) +
                           QStringLiteral(") values ");
    QVariantList valori;
    for (qsizetype da = 0; da < dati.Righe.size(); da += righePerInsert) {
        const qsizetype n = std::min(righePerInsert, dati.Righe.size() - da);
        valori.clear();
        for (qsizetype i = da; i < da + n; ++i)
            for (const QString &v : std::as_const(dati.Righe[i]))
                valori << v;
        if (!EseguiSQLValori(inizio + QStringList(n, gruppo).join(QStringLiteral(", ")), valori, {}, QString(), true))
            return false;
    }
    const QStringList campi{QStringLiteral("key1"), QStringLiteral("firma"), QStringLiteral("fonti"), QStringLiteral("caricata"),
                            QStringLiteral("righe")};
    const QVariantList registro{c.Tabella, f.Digest, f.Descrizione,
                                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), int(dati.Righe.size())};
    const bool registrata =
        !EseguiSQLValori(QStringLiteral("delete from ") + TabellaRegistroRiferimento + QStringLiteral(" where key1 = ?"), {c.Tabella}, {},
                         QString(), true)
            ? false
            : InsertValoreCampo(TabellaRegistroRiferimento, campi, registro);
    return registrata && livello.Consolida();
}

// Every registered digest by table (lower case), in one query.
QHash<QString, QString> firmeRegistrate()
{
    QHash<QString, QString> firme;
    TUniQuery *q = EseguiQuery(QStringLiteral("select key1, firma from ") + TabellaRegistroRiferimento);
    if (!q)
        throw EEccezione(QStringLiteral("Lettura non riuscita: ") + TabellaRegistroRiferimento);
    for (q->First(); !q->Eof(); q->Next())
        firme.insert(q->Valore(0).toString().toLower(), q->Valore(1).toString());
    ChiudiQuery(q);
    return firme;
}

// Firme: the digests read beforehand, else each is read now.
bool daCaricare(const TCaricatore &c, const TFirma &f, const QHash<QString, QString> *Firme = nullptr)
{
    if (!EsisteTabella(TabellaRegistroRiferimento, false))
        return true;
    const QString registrata = Firme ? Firme->value(c.Tabella.toLower()) : firmaRegistrata(c.Tabella);
    return registrata != f.Digest || !EsisteTabella(c.Tabella, false) || GetNumeroRecord(c.Tabella) <= 0;
}

} // namespace

QStringList TabelleRiferimento()
{
    QStringList t;
    for (const TCaricatore &c : caricatori())
        t << c.Tabella;
    return t;
}

TListaCampiDef CampiTabellaRiferimento(const QString &Tabella)
{
    for (const TCaricatore &c : caricatori())
        if (c.Tabella.compare(Tabella, Qt::CaseInsensitive) == 0)
            return c.Campi;
    return {};
}

TEsitoCaricamentoRiferimento CaricaTabelleRiferimento(const QString &Cartella, const QStringList &Tabelle)
{
    TEsitoCaricamentoRiferimento esito;
    if (!UniDB || !UniDB->Connesso())
        return esito;
    // what each table needs, before any lock: most starts find every table up to date
    QList<std::pair<const TCaricatore *, QStringList>> lavoro;
    for (const TCaricatore &c : caricatori()) {
        if (!Tabelle.isEmpty() && !Tabelle.contains(c.Tabella, Qt::CaseInsensitive))
            continue;
        const QStringList file = fileFonti(c, Cartella);
        if (file.isEmpty())
            esito.NonDisponibili << c.Tabella;
        else
            lavoro << std::pair{&c, file};
    }
    if (lavoro.isEmpty())
        return esito;
    bool bloccato = false;
    try {
        bool tutteAggiornate = EsisteTabella(TabellaRegistroRiferimento, false);
        const QHash<QString, QString> firme = tutteAggiornate ? firmeRegistrate() : QHash<QString, QString>();
        TImpronteLocali locali;
        for (const auto &[c, file] : std::as_const(lavoro))
            tutteAggiornate = tutteAggiornate && !daCaricare(*c, firma(*c, file, &locali), &firme);
        if (tutteAggiornate) {
            for (const auto &[c, file] : std::as_const(lavoro))
                esito.Aggiornate << c->Tabella;
            return esito;
        }
        // without application locks (a single workstation) there is nobody to wait for
        if (!StartLockNomeTabella(LockRiferimento, QStringLiteral("Caricamento delle tabelle di riferimento"), false)) {
            for (const auto &[c, file] : std::as_const(lavoro))
                esito.Errori << c->Tabella;
            return esito;
        }
        bloccato = true;
        if (!creaRegistro())
            throw EEccezione(QStringLiteral("Impossibile creare la tabella ") + TabellaRegistroRiferimento);
        int n = 0;
        for (const auto &[c, file] : std::as_const(lavoro)) {
            SetSplashCaption(QStringLiteral("Caricamento tabella di riferimento: ") + c->Tabella, ++n, int(lavoro.size()));
            // read again under the lock: another workstation may have loaded it meanwhile
            const TFirma f = firma(*c, file);
            if (!daCaricare(*c, f)) {
                esito.Aggiornate << c->Tabella;
                continue;
            }
            TDatiTabellaRiferimento dati;
            QString errore;
            if (!c->Leggi(Cartella, file, dati, errore)) {
                esito.Errori << c->Tabella;
                ViewMessaggio({QStringLiteral("Tabella di riferimento non caricata: ") + c->Tabella, errore}, QString(), tmAttenzione);
                continue;
            }
            if (scriviTabella(*c, std::move(dati), f))
                esito.Caricate << c->Tabella;
            else
                esito.Errori << c->Tabella;
        }
        SetSplashCaption(QString(), 0, 0);
        EndLockNomeTabella(LockRiferimento);
    } catch (...) {
        if (bloccato)
            EndLockNomeTabella(LockRiferimento);
        ViewEccezione(QStringLiteral("CaricaTabelleRiferimento"), {QStringLiteral("Cartella: ") + Cartella});
    }
    return esito;
}
