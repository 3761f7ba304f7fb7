/*
 * Builds the list of municipality and foreign state codes from a folder of reference files, and
 * judges whether a code was in force on given dates. One CSV archive and several JSON lists are
 * merged into a map from code to its rows over time. From that map come a list with one row per
 * code, the regions of the provinces in force, and the answer on a place of birth, which keeps the
 * map between calls. A database table, when it has rows, takes the place of the files for the list
 * alone.
 */
#include "foundation/core/riferimento/comunicf.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/formati/testocsv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString tabella = QStringLiteral("tbgen_cfdati15");
// Dates are compared as yyyy-mm-dd text, where alphabetical order is date order, so this value
// sorts after every real end date and an open row counts as the one ending last.
const QString fineAperta = QStringLiteral("9999-12-31");

// One row of a data set that may name a code: several rows describe the same code over time.
struct TCandidato {
    TComuneCF comune;
    bool attivo = false;
    QString inizio, fine;  // yyyy-mm-dd; an open interval ends 9999-12-31
};
using TCandidati = QMap<QString, QList<TCandidato>>;

// One capital letter and three digits: "H501" passes, "h501" does not, so the readers trim and
// uppercase a code before asking.
bool codiceValido(const QString &codice)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Z][0-9]{3}$"));
    return forma.match(codice).hasMatch();
}

// The row in force wins, then the one that ended last, then the one that began last.
bool migliore(const TCandidato &a, const TCandidato &b)
{
    // Greater-than on purpose: used as the "less" of std::min_element it makes the best row the
    // minimum. With two ended rows, one to 1990-05-01 and one to 2010-01-01, the second is chosen;
    // on a full tie the first row in the list stays.
    return std::tie(a.attivo, a.fine, a.inizio) > std::tie(b.attivo, b.fine, b.inizio);
}

QByteArray leggiFile(const QString &percorso, QString &errore)
{
    try {
        return LeggiFileRegolare(percorso, DimensioneMassimaFileTesto);
    } catch (const EEccezione &) {
        // An empty result alone could also be an empty file, so callers recognise a failure by
        // errore, which must therefore be empty before the call.
        errore = QStringLiteral("Impossibile leggere il file: ") + percorso;
        return {};
    }
}

bool leggiAnpr(const QString &percorso, TCandidati &candidati, QString &errore)
{
    const QByteArray dati = leggiFile(percorso, errore);
    if (!errore.isEmpty())
        return false;
    const QString testo = QString::fromUtf8(dati);
    TLettoreCsv csv(testo, u',');
    QStringList intestazione;
    csv.Prossimo(intestazione);
    // Columns are found by their heading, so their order in the file is free; indexOf gives -1 for
    // a missing one, and the smallest of the required indexes then rejects the file.
    const int iCodice = int(intestazione.indexOf(QStringLiteral("CODCATASTALE")));
    const int iNome = int(intestazione.indexOf(QStringLiteral("DENOMINAZIONE_IT")));
    const int iProv = int(intestazione.indexOf(QStringLiteral("SIGLAPROVINCIA")));
    const int iInizio = int(intestazione.indexOf(QStringLiteral("DATAISTITUZIONE")));
    const int iFine = int(intestazione.indexOf(QStringLiteral("DATACESSAZIONE")));
    const int iStato = int(intestazione.indexOf(QStringLiteral("STATO")));
    // optional: an archive without regions gives none
    const int iRegione = int(intestazione.indexOf(QStringLiteral("IDREGIONE")));
    // The region column stays out of both checks because it is optional; it gets its own bounds
    // test on each row.
    const int ultimo = std::max({iCodice, iNome, iProv, iInizio, iFine, iStato});
    if (std::min({iCodice, iNome, iProv, iInizio, iFine, iStato}) < 0) {
        errore = QStringLiteral("Formato non riconosciuto: ") + percorso;
        return false;
    }
    QStringList campi;
    while (csv.Prossimo(campi)) {
        // A row too short to hold the last required column is skipped, which keeps the indexing
        // below in range; a row with a malformed code is skipped too, without failing the file.
        if (campi.size() <= ultimo)
            continue;
        TCandidato c;
        c.comune.Codice = campi[iCodice].trimmed().toUpper();
        if (!codiceValido(c.comune.Codice))
            continue;
        c.comune.Comune = campi[iNome].trimmed();
        c.comune.Provincia = campi[iProv].trimmed().toUpper();
        c.inizio = campi[iInizio].trimmed();
        c.fine = campi[iFine].trimmed();
        c.attivo = campi[iStato].trimmed() == QLatin1String("A");
        if (iRegione >= 0 && iRegione < campi.size())
            c.comune.Regione = CodiceRegioneAgenzia(campi[iRegione].trimmed(), c.comune.Provincia);
        candidati[c.comune.Codice] << c;
    }
    return true;
}

// A JSON list of codes (foreign states, corrections, the project's changes: an array, or an object
// whose "comuni" holds it). With Correzione set, an entry replaces the row of the same code and
// start date, otherwise it joins the rows of its code.
bool leggiJson(const QString &percorso, bool facoltativo, bool correzione, TCandidati &candidati, QString &errore)
{
    // An optional file may be absent, but one that exists and cannot be read or parsed still fails
    // the whole load.
    if (percorso.isEmpty() || (facoltativo && !QFile::exists(percorso)))
        return true;
    const QByteArray dati = leggiFile(percorso, errore);
    if (!errore.isEmpty())
        return false;
    QJsonParseError esito;
    const QJsonDocument doc = QJsonDocument::fromJson(dati, &esito);
    // An empty top-level array is accepted as a list with nothing in it, while an object must hold
    // a non-empty "comuni".
    const QJsonArray voci = doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("comuni")).toArray();
    if (esito.error != QJsonParseError::NoError || (!doc.isArray() && voci.isEmpty())) {
        errore = QStringLiteral("Formato non riconosciuto: ") + percorso;
        return false;
    }
    for (const QJsonValue &v : voci) {
        const QJsonObject o = v.toObject();
        TCandidato c;
        c.comune.Codice = o.value(QStringLiteral("code")).toString().trimmed().toUpper();
        if (!codiceValido(c.comune.Codice))
            continue;
        c.comune.Comune = o.value(QStringLiteral("name")).toString().trimmed().toUpper();
        c.comune.Provincia = o.value(QStringLiteral("province")).toString().trimmed().toUpper();
        c.comune.Regione = CodiceRegioneAgenzia(o.value(QStringLiteral("istat_region")).toString(), c.comune.Provincia);
        c.attivo = o.value(QStringLiteral("active")).toBool();
        // The first ten characters keep the date of a value that also carries a time, so that it
        // can equal the start date of an archive row.
        c.inizio = o.value(QStringLiteral("date_created")).toString().left(10);
        c.fine = o.value(QStringLiteral("date_deleted")).toString().left(10);
        if (c.fine.isEmpty())
            c.fine = fineAperta;
        QList<TCandidato> &righe = candidati[c.comune.Codice];
        // Only the row with the same start is dropped, so the code's other periods survive. The
        // new row is appended right after, which means no code is ever left with an empty list;
        // the std::min_element calls below dereference their result relying on that.
        if (correzione)
            righe.removeIf([&](const TCandidato &r) { return r.inizio == c.inizio; });
        righe << c;
    }
    return true;
}

bool leggiCandidati(const QString &Cartella, const QString &Variazioni, TCandidati &candidati, QString &Errore)
{
    const QDir dir(Cartella);
    // The order matters: a correction can replace only rows already read, so each patch follows
    // its data, and Variazioni, coming after the municipalities patch, wins over it for the same
    // code and start date. The first failure stops the chain and leaves candidati partly filled,
    // so callers must discard it.
    return leggiAnpr(dir.filePath(QStringLiteral("comuni/ANPR_archivio_comuni.csv")), candidati, Errore) &&
           leggiJson(dir.filePath(QStringLiteral("comuni/municipalities-patch.json")), true, true, candidati, Errore) &&
           leggiJson(Variazioni, true, true, candidati, Errore) &&
           leggiJson(dir.filePath(QStringLiteral("stati-esteri/countries.json")), false, false, candidati, Errore) &&
           leggiJson(dir.filePath(QStringLiteral("stati-esteri/deleted-countries.json")), true, false, candidati, Errore) &&
           leggiJson(dir.filePath(QStringLiteral("stati-esteri/countries-patch.json")), true, true, candidati, Errore);
}

// The places of birth of one reference folder, kept for the checks of the codice fiscale.
struct TLuoghiNascita {
    // Empty until the first call; the key built there contains a newline, so it differs and forces
    // the first read.
    QString Chiave;  // folder and changes file they were read from
    TCandidati Candidati;
};

QDate dataIso(const QString &testo)
{
    return QDate::fromString(testo, Qt::ISODate);
}

} // namespace

QString FileVariazioniComuni()
{
    return CartellaDatiRiferimentoProgetto() + QStringLiteral("comuni-variazioni.json");
}

bool LeggiComuniCF(const QString &Cartella, QList<TComuneCF> &Comuni, QString &Errore)
{
    return LeggiComuniCF(Cartella, FileVariazioniComuni(), Comuni, Errore);
}

bool LeggiComuniCF(const QString &Cartella, const QString &Variazioni, QList<TComuneCF> &Comuni, QString &Errore)
{
    Comuni.clear();
    Errore.clear();
    TCandidati candidati;
    if (!leggiCandidati(Cartella, Variazioni, candidati, Errore))
        return false;
    // QMap iterates in ascending key order, so the list comes out sorted by code, like the rows of
    // the database query.
    for (const QList<TCandidato> &righe : std::as_const(candidati)) {
        TComuneCF comune = std::min_element(righe.begin(), righe.end(), migliore)->comune;
        // a corrected row may carry no region: the municipality's other rows have it
        for (const TCandidato &r : righe)
            if (comune.Regione.isEmpty())
                comune.Regione = r.comune.Regione;
        Comuni << comune;
    }
    return true;
}

bool LeggiProvinceInVigore(const QString &Cartella, const QString &Variazioni, QMap<QString, QString> &Regioni,
                           QString &Errore)
{
    Regioni.clear();
    Errore.clear();
    TCandidati candidati;
    if (!leggiCandidati(Cartella, Variazioni, candidati, Errore))
        return false;
    // Only rows in force count, so a province that survives just in ended rows is not listed. When
    // rows of one province disagree on the region, the last one visited wins.
    for (const QList<TCandidato> &righe : std::as_const(candidati))
        for (const TCandidato &r : righe)
            if (r.attivo && !r.comune.Regione.isEmpty() && r.comune.Provincia != QLatin1String("EE"))
                Regioni.insert(r.comune.Provincia, r.comune.Regione);
    return true;
}

QString CodiceRegioneAgenzia(const QString &RegioneIstat, const QString &Provincia)
{
    bool ok = false;
    const int istat = RegioneIstat.toInt(&ok);
    if (!ok)
        return {};
    // One ISTAT region corresponds to two Agency codes, so the province decides: "BZ" in either
    // case gives "03", any other gives "18".
    if (istat == 4)
        return Provincia.compare(QLatin1String("BZ"), Qt::CaseInsensitive) == 0 ? QStringLiteral("03") : QStringLiteral("18");
    // ISTAT 1..20 (4 above) to the Agency's alphabetical numbering
    static const char *const agenzia[] = {"13", "20", "10", "", "21", "07", "09", "06", "17", "19",
                                          "11", "08", "01", "12", "05", "14", "02", "04", "16", "15"};
    // The table is indexed by the ISTAT number less one: "12" reads entry 11 and gives "08", and
    // "01" gives "13" since toInt drops the leading zero. The empty fourth entry only keeps the
    // positions aligned, and numbers outside 1 to 20 give an empty string.
    return istat >= 1 && istat <= 20 ? QString::fromLatin1(agenzia[istat - 1]) : QString();
}

bool ElencoComuniCF(QSqlDatabase Db, QList<TComuneCF> &Comuni, QString &Errore)
{
    Comuni.clear();
    if (!Db.isOpen()) {
        Errore = QStringLiteral("Archivio non aperto");
        return false;
    }
    // A missing or empty table falls through to the reference files, whereas a query that fails
    // returns its error without trying them.
    if (Db.tables().contains(tabella, Qt::CaseInsensitive)) {
        QSqlQuery q(Db);
        q.setForwardOnly(true);
        // a table made before the regions were kept has no cocre
        const bool regioni = Db.record(tabella).contains(QStringLiteral("cocre"));
        if (!q.exec(QStringLiteral("select key1,prov,cap,comune%2 from %1 order by key1 asc")
                        .arg(tabella, regioni ? QStringLiteral(",cocre") : QString()))) {
            Errore = q.lastError().text();
            return false;
        }
        while (q.next())
            Comuni << TComuneCF{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), regioni ? q.value(4).toString() : QString()};
        if (!Comuni.isEmpty())
            return true;
    }
    return LeggiComuniCF(CartellaDatiRiferimento(), Comuni, Errore);
}

TEsitoLuogoNascita EsitoLuogoNascita(const QString &Codice, const QList<QDate> &Date)
{
    static QMutex guardia;
    static TLuoghiNascita luoghi;
    const QString cartella = CartellaDatiRiferimento(), variazioni = FileVariazioniComuni();
    TEsitoLuogoNascita esito;
    // Held until the return, because the rows used below are references into the shared map, which
    // another thread could otherwise clear and reload.
    const QMutexLocker blocco(&guardia);
    if (luoghi.Chiave != cartella + u'\n' + variazioni) {
        // read once per folder; sets that cannot be read leave every code unchecked
        luoghi.Chiave = cartella + u'\n' + variazioni;
        luoghi.Candidati.clear();
        QString errore;
        if (!leggiCandidati(cartella, variazioni, luoghi.Candidati, errore))
            luoghi.Candidati.clear();
    }
    const auto trovato = luoghi.Candidati.constFind(Codice.trimmed().toUpper());
    if (trovato == luoghi.Candidati.cend())
        return esito;
    const QList<TCandidato> &righe = *trovato;
    const TCandidato &attuale = *std::min_element(righe.begin(), righe.end(), migliore);
    esito.Comune = attuale.comune.Comune;
    esito.Provincia = attuale.comune.Provincia;
    // foreign states are known by their code; their dates are those of the list, not of the state
    if (Codice.startsWith(u'Z', Qt::CaseInsensitive)) {
        esito.Stato = TStatoLuogoNascita::Valido;
        return esito;
    }
    // Stays so unless one of the dates falls inside one of the periods, both ends included. For a
    // row from 1927-01-12 to 2015-12-31, 1980-03-01 makes the code valid and 2016-01-01 does not.
    // With no valid date in Date it stays NonInVigore, even for a municipality still active.
    esito.Stato = TStatoLuogoNascita::NonInVigore;
    for (const TCandidato &r : righe) {
        // The open end becomes an invalid QDate, and an invalid bound on either side is treated
        // below as no limit.
        const QDate inizio = dataIso(r.inizio), fine = r.fine == fineAperta ? QDate() : dataIso(r.fine);
        // Keeps the earliest valid start of all the rows, not that of the current one.
        if (!esito.Istituzione.isValid() || (inizio.isValid() && inizio < esito.Istituzione))
            esito.Istituzione = inizio;
        for (const QDate &d : Date)
            if (d.isValid() && (!inizio.isValid() || d >= inizio) && (!fine.isValid() || d <= fine))
                esito.Stato = TStatoLuogoNascita::Valido;
    }
    // The latest end decides: a single open row leaves Cessazione unset, even if other rows of the
    // code have ended.
    const auto ultima = std::max_element(righe.begin(), righe.end(), [](const TCandidato &a, const TCandidato &b) { return a.fine < b.fine; });
    if (ultima->fine != fineAperta)
        esito.Cessazione = dataIso(ultima->fine);
    return esito;
}
