#include "foundation/core/comunicf.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

QString cartellaImpostata;

const QString tabella = QStringLiteral("tbgen_cfdati15");

// One row of a data set that may name a code: several rows describe the same code over time.
struct TCandidato {
    TComuneCF comune;
    bool attivo = false;
    QString inizio, fine;  // yyyy-mm-dd; an open interval ends 9999-12-31
};

bool codiceValido(const QString &codice)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Z][0-9]{3}$"));
    return forma.match(codice).hasMatch();
}

// The row in force wins, then the one that ended last, then the one that began last.
bool migliore(const TCandidato &a, const TCandidato &b)
{
    return std::tie(a.attivo, a.fine, a.inizio) > std::tie(b.attivo, b.fine, b.inizio);
}

QStringList campiCsv(const QString &riga)
{
    QStringList campi;
    QString campo;
    bool traVirgolette = false;
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const QChar c = riga[i];
        if (traVirgolette) {
            if (c == QLatin1Char('"') && i + 1 < riga.size() && riga[i + 1] == QLatin1Char('"'))
                campo += riga[++i];
            else if (c == QLatin1Char('"'))
                traVirgolette = false;
            else
                campo += c;
        } else if (c == QLatin1Char('"')) {
            traVirgolette = true;
        } else if (c == QLatin1Char(',')) {
            campi << campo;
            campo.clear();
        } else {
            campo += c;
        }
    }
    campi << campo;
    return campi;
}

bool leggiAnpr(const QString &percorso, QMap<QString, QList<TCandidato>> &candidati, QString &errore)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errore = QStringLiteral("Impossibile leggere il file: ") + percorso;
        return false;
    }
    QTextStream in(&file);  // UTF-8; the byte-order mark is skipped
    const QStringList intestazione = campiCsv(in.readLine());
    const int iCodice = int(intestazione.indexOf(QStringLiteral("CODCATASTALE")));
    const int iNome = int(intestazione.indexOf(QStringLiteral("DENOMINAZIONE_IT")));
    const int iProv = int(intestazione.indexOf(QStringLiteral("SIGLAPROVINCIA")));
    const int iInizio = int(intestazione.indexOf(QStringLiteral("DATAISTITUZIONE")));
    const int iFine = int(intestazione.indexOf(QStringLiteral("DATACESSAZIONE")));
    const int iStato = int(intestazione.indexOf(QStringLiteral("STATO")));
    // optional: an archive without regions gives none
    const int iRegione = int(intestazione.indexOf(QStringLiteral("IDREGIONE")));
    const int ultimo = std::max({iCodice, iNome, iProv, iInizio, iFine, iStato});
    if (std::min({iCodice, iNome, iProv, iInizio, iFine, iStato}) < 0) {
        errore = QStringLiteral("Formato non riconosciuto: ") + percorso;
        return false;
    }
    while (!in.atEnd()) {
        const QStringList campi = campiCsv(in.readLine());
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

// A JSON list of codes (foreign states, corrections). With Correzione set, an entry replaces the
// row of the same code and start date, otherwise it joins the rows of its code.
bool leggiJson(const QString &percorso, bool facoltativo, bool correzione,
               QMap<QString, QList<TCandidato>> &candidati, QString &errore)
{
    QFile file(percorso);
    if (!file.exists() && facoltativo)
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("Impossibile leggere il file: ") + percorso;
        return false;
    }
    QJsonParseError esito;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &esito);
    if (esito.error != QJsonParseError::NoError || !doc.isArray()) {
        errore = QStringLiteral("Formato non riconosciuto: ") + percorso;
        return false;
    }
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        TCandidato c;
        c.comune.Codice = o.value(QStringLiteral("code")).toString().trimmed().toUpper();
        if (!codiceValido(c.comune.Codice))
            continue;
        c.comune.Comune = o.value(QStringLiteral("name")).toString().trimmed().toUpper();
        c.comune.Provincia = o.value(QStringLiteral("province")).toString().trimmed().toUpper();
        c.attivo = o.value(QStringLiteral("active")).toBool();
        c.inizio = o.value(QStringLiteral("date_created")).toString().left(10);
        c.fine = o.value(QStringLiteral("date_deleted")).toString().left(10);
        if (c.fine.isEmpty())
            c.fine = QStringLiteral("9999-12-31");
        QList<TCandidato> &righe = candidati[c.comune.Codice];
        if (correzione)
            righe.removeIf([&](const TCandidato &r) { return r.inizio == c.inizio; });
        righe << c;
    }
    return true;
}

} // namespace

QString CartellaDatiRiferimento()
{
    if (!cartellaImpostata.isEmpty())
        return cartellaImpostata;
    const QString daAmbiente = qEnvironmentVariable("REDDITI_REFERENCE_DIR");
    return daAmbiente.isEmpty() ? QStringLiteral(REDDITI_REFERENCE_DIR) : daAmbiente;
}

void ImpostaCartellaDatiRiferimento(const QString &Cartella)
{
    cartellaImpostata = Cartella;
}

bool LeggiComuniCF(const QString &Cartella, QList<TComuneCF> &Comuni, QString &Errore)
{
    Comuni.clear();
    const QDir dir(Cartella);
    QMap<QString, QList<TCandidato>> candidati;
    if (!leggiAnpr(dir.filePath(QStringLiteral("comuni/ANPR_archivio_comuni.csv")), candidati, Errore)
        || !leggiJson(dir.filePath(QStringLiteral("comuni/municipalities-patch.json")), true, true, candidati, Errore)
        || !leggiJson(dir.filePath(QStringLiteral("stati-esteri/countries.json")), false, false, candidati, Errore)
        || !leggiJson(dir.filePath(QStringLiteral("stati-esteri/deleted-countries.json")), true, false, candidati, Errore)
        || !leggiJson(dir.filePath(QStringLiteral("stati-esteri/countries-patch.json")), true, true, candidati, Errore))
        return false;
    for (const QList<TCandidato> &righe : std::as_const(candidati)) {
        TComuneCF comune = std::min_element(righe.begin(), righe.end(), migliore)->comune;
        // a corrected row carries no region: the municipality's other rows have it
        for (const TCandidato &r : righe)
            if (comune.Regione.isEmpty())
                comune.Regione = r.comune.Regione;
        Comuni << comune;
    }
    return true;
}

QString CodiceRegioneAgenzia(const QString &RegioneIstat, const QString &Provincia)
{
    bool ok = false;
    const int istat = RegioneIstat.toInt(&ok);
    if (!ok)
        return {};
    if (istat == 4)
        return Provincia.compare(QLatin1String("BZ"), Qt::CaseInsensitive) == 0 ? QStringLiteral("03") : QStringLiteral("18");
    // ISTAT 1..20 (4 above) to the Agency's alphabetical numbering
    static const char *const agenzia[] = {"13", "20", "10", "", "21", "07", "09", "06", "17", "19",
                                          "11", "08", "01", "12", "05", "14", "02", "04", "16", "15"};
    return istat >= 1 && istat <= 20 ? QString::fromLatin1(agenzia[istat - 1]) : QString();
}

bool CaricaTabellaComuniCF(QSqlDatabase Db, const QString &Cartella, QString &Errore)
{
    QList<TComuneCF> comuni;
    if (!LeggiComuniCF(Cartella, comuni, Errore))
        return false;
    QSqlQuery q(Db);
    if (!q.exec(QStringLiteral("create table if not exists %1 (key1 varchar(4) not null, prov varchar(2), "
                               "cap varchar(5), comune varchar(100), cocre varchar(2))").arg(tabella))) {
        Errore = q.lastError().text();
        return false;
    }
    // a table made before the regions were kept gets their column
    if (!Db.record(tabella).contains(QStringLiteral("cocre")) &&
        !q.exec(QStringLiteral("alter table %1 add column cocre varchar(2)").arg(tabella))) {
        Errore = q.lastError().text();
        return false;
    }
    if (!Db.transaction()) {
        Errore = Db.lastError().text();
        return false;
    }
    bool ok = q.exec(QStringLiteral("delete from %1").arg(tabella));
    ok = ok && q.prepare(QStringLiteral("insert into %1 (key1, prov, cap, comune, cocre) values (?, ?, ?, ?, ?)").arg(tabella));
    for (qsizetype i = 0; ok && i < comuni.size(); ++i) {
        q.addBindValue(comuni[i].Codice);
        q.addBindValue(comuni[i].Provincia);
        q.addBindValue(comuni[i].Cap);
        q.addBindValue(comuni[i].Comune);
        q.addBindValue(comuni[i].Regione);
        ok = q.exec();
    }
    if (!ok) {
        Errore = q.lastError().text();
        q.finish();
        Db.rollback();
        return false;
    }
    q.finish();
    if (!Db.commit()) {
        Errore = Db.lastError().text();
        Db.rollback();
        return false;
    }
    return true;
}

bool ElencoComuniCF(QSqlDatabase Db, QList<TComuneCF> &Comuni, QString &Errore)
{
    auto leggi = [&]() {
        Comuni.clear();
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
        return true;
    };
    if (leggi() && !Comuni.isEmpty())
        return true;
    return CaricaTabellaComuniCF(Db, CartellaDatiRiferimento(), Errore) && leggi();
}
