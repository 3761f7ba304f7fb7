/*
 * Turns a file of fixed-length telematic records into database rows in two phases. The bytes are
 * first cut into records, checked and converted to column values held in memory; then the
 * declarants are locked and the values written inside one transaction, with the section statuses
 * refreshed after the commit. Failures travel as two exception types, one for a fault of the file
 * and one for a passing obstacle, and that choice decides what the folder scan does next: set the
 * file aside, or stop and keep it. Parsing has to succeed before the content checks, which rely on
 * whole records.
 */
#include "exchange/core/ripresatelematico.h"
#include "foundation/core/file/scritturafile.h"
#include "exchange/core/ripresaascii.h"
#include "exchange/core/ripresainterna.h"

#include "app/core/avvio/versioneapp.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/codicefiscale.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

using namespace ripresa;

namespace {

const QString InfoLock = QStringLiteral("Lock ripresa da telematico");

// The maps of this edition, in the order they are applied, with their sections.
const struct {
    const char *Quadro;
    int IdRes;
} Mappe[] = {{"rs", 20}, {"rf", 4}, {"re", 6}, {"rg", 5}};

// EDIZIONE_ANNO is joined to its neighbours as adjacent string literals, so the macro has to
// expand to a quoted literal.
QString nomeMappa(const char *quadro)
{
    return PrgConf.AppInfo.Sigla.toUpper() + QStringLiteral("-" EDIZIONE_ANNO "-") + QString::fromLatin1(quadro) + QStringLiteral(".DEF");
}

// Inizio counts from 1, hence the minus one: campo(r, 726, 2) takes indexes 725 and 726. A field
// made wholly of zeros means no value and comes back empty; the test runs before trimming, so "00"
// gives an empty text while "0 " gives "0".
QString campo(const QString &Record, int Inizio, int Lunghezza)
{
    const QString t = Record.mid(Inizio - 1, Lunghezza);
    bool soloZeri = !t.isEmpty();
    for (QChar c : t)
        soloZeri = soloZeri && c == QLatin1Char('0');
    return soloZeri ? QString() : t.trimmed();
}

// A full date such as "31122023" becomes "31/12/2023", the form converti reads. A text that is not
// eight characters long after trimming, an empty one included, passes through unchanged and is
// left to the conversion.
QString data(const QString &Record, int Inizio)
{
    const QString t = campo(Record, Inizio, 8);
    return t.size() == 8 ? t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4) : t;
}

QString senzaSpazi(QString t) { return t.remove(QLatin1Char(' ')); }

// A value of a record B or C field as its column takes it: telematic dates are ddmmyyyy.
QVariant valoreColonna(const TCampoDef &Campo, const QString &Testo, int Sezione)
{
    // Eight characters without a slash are taken as ddmmyyyy; a date that data() has already
    // slashed is ten long and goes straight to converti. Eight zeros mean no date and become a
    // null value without reaching converti.
    if (Campo.Tipo == tcDate && Testo.size() == 8 && !Testo.contains(QLatin1Char('/')))
        return Testo == QLatin1String("00000000")
                   ? QVariant()
                   : converti(Campo, Testo.left(2) + QLatin1Char('/') + Testo.mid(2, 2) + QLatin1Char('/') + Testo.mid(4), Sezione);
    return converti(Campo, Testo, Sezione);
}

TTabellaScambio tabella(int IdRes)
{
    const QString nome = NomeTabellaDaIdRes(IdRes, false);
    // The name is later joined into SQL text, where it cannot be a bound value, so it has to be a
    // valid identifier before any statement uses it.
    if (!IsIdentificatoreValido(nome) || !EsisteTabella(nome, false))
        throw TErroreFile{{QStringLiteral("La tabella del quadro ") + QString::number(IdRes) +
                           QStringLiteral(" non esiste nell'archivio: il file non è stato importato.")},
                          {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("Tabella: ") + nome}};
    return {nome, GetListaCampiTabella(nome)};
}

bool esisteRiga(const QString &Tabella, const QString &Dove, const QVariantList &Chiavi)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select count(*) from ") + Tabella + Dove, Chiavi);
    if (!q)
        throw TErroreFile{{QStringLiteral("Lettura dell'archivio non riuscita.")}, {Tabella}};
    const bool trovata = q->Valore(0).toInt() > 0;
    ChiudiQuery(q);
    return trovata;
}

// Writes the values (column, value) into the row of the key, appending it when missing.
void scrivi(const TTabellaScambio &T, const QString &Codice, bool ConKey2, const QList<QPair<QString, QVariant>> &Valori,
            const QList<QPair<QString, QVariant>> &SoloNuova = {})
{
    QString dove = QStringLiteral(" where key1 = ?");
    QVariantList chiavi{Codice};
    if (ConKey2) {
        dove += QStringLiteral(" and key2 = ?");
        // Rows of tables with a second key are written under key2 = 1, so a repeated import
        // updates that row instead of adding another.
        chiavi << QVariant(1);
    }
    QStringList colonne;
    QVariantList valori;
    for (const auto &[c, v] : Valori) {
        colonne << c;
        valori << v;
    }
    if (esisteRiga(T.Nome, dove, chiavi)) {
        // With a row present and no values there is nothing to set, and an update with an empty
        // set list would be invalid SQL; with no row, the insert still goes ahead with the keys
        // alone.
        if (colonne.isEmpty())
            return;
        // Joining with " = ?, " and closing with " = ?" turns columns a and b into "a = ?, b = ?".
        // Values come before keys in the bound list because the set part precedes the where part.
        eseguiValori(QStringLiteral("update ") + T.Nome + QStringLiteral(" set ") + colonne.join(QStringLiteral(" = ?, ")) +
                         QStringLiteral(" = ?") + dove,
                     valori + chiavi);
        return;
    }
    for (const auto &[c, v] : SoloNuova) {
        colonne << c;
        valori << v;
    }
    colonne << QStringLiteral("key1");
    valori << Codice;
    if (ConKey2) {
        colonne << QStringLiteral("key2");
        valori << QVariant(1);
    }
    eseguiValori(QStringLiteral("insert into ") + T.Nome + QStringLiteral(" (") + colonne.join(QLatin1Char(',')) +
                     QStringLiteral(") values (") + QStringList(colonne.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                     QLatin1Char(')'),
                 valori);
}

// The column values of a card or cover page: only the columns the table has.
void aggiungi(const TTabellaScambio &T, QList<QPair<QString, QVariant>> &Valori, const char *Colonna, const QString &Testo,
              int Sezione)
{
    const TCampoDef *c = T.campo(QString::fromLatin1(Colonna));
    if (!c)
        return;
    // An empty text still yields a pair: an empty string for text and memo columns, null for other
    // types. The column is thus set explicitly rather than left out.
    Valori << qMakePair(c->Nome, Testo.isEmpty() ? (c->Tipo == tcText || c->Tipo == tcMemo ? QVariant(QString()) : QVariant())
                                                 : valoreColonna(*c, Testo, Sezione));
}

struct TMappa {
    int IdRes;
    TTabellaScambio Tabella;
    QHash<QString, int> Colonne;
};

// A map that cannot be opened or a missing table throws and stops the import, whereas malformed
// lines are gathered from all the maps and shown once, and the import goes on without their
// fields.
QList<TMappa> leggiMappe()
{
    QList<TMappa> mappe;
    QStringList errate;
    for (const auto &m : Mappe) {
        const QString nome = nomeMappa(m.Quadro);
        const QString percorso = PrgConf.Dirs.Temp + nome;
        if (!QFileInfo::exists(percorso))
            FileTabellaToFile(nome, percorso);
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly))
            throw TErroreFile{{QStringLiteral("Manca la mappa dei campi del quadro ") + QString::fromLatin1(m.Quadro).toUpper() +
                               QStringLiteral(": il file non è stato importato.")},
                              {QStringLiteral("Mappa: ") + percorso}};
        mappe << TMappa{m.IdRes, tabella(m.IdRes), LeggiMappaTelematico(QString::fromLatin1(f.readAll()), nome, errate)};
    }
    if (!errate.isEmpty())
        ViewMessaggio(errate, {}, tmErrore);
    return mappe;
}

} // namespace

bool LeggiFileTelematico(const QByteArray &Dati, TFileTelematico &File)
{
    File = {};
    // Zero bytes pass this test, as 0 is a multiple of any length; such a file yields no records
    // and is refused later by verificaContenuto.
    if (Dati.size() % LunghezzaRecordTelematico != 0)
        return false;
    QHash<QString, qsizetype> indice;
    QHash<QString, QHash<QString, QString>> grezziPerCodice;  // untrimmed, for a continuation in a later record
    QHash<QString, QString> attivita;
    for (qsizetype p = 0; p < Dati.size(); p += LunghezzaRecordTelematico) {
        const QString r = DecodificaFileScambio(Dati.mid(p, LunghezzaRecordTelematico));
        if (r.startsWith(QLatin1Char('B')) && !File.ConRecordB) {
            File.ConRecordB = true;
            File.B = {senzaSpazi(r.mid(1, 16)), campo(r, 151, 60), campo(r, 211, 11), data(r, 709), data(r, 717),
                      campo(r, 726, 2), senzaSpazi(campo(r, 1430, 16))};
        } else if (r.startsWith(QLatin1Char('C'))) {
            const QString codice = senzaSpazi(r.mid(1, 16));
            if (!indice.contains(codice)) {
                indice.insert(codice, File.Dettagli.size());
                File.Dettagli << TDettaglioTelematico{codice, {}};
            }
            TDettaglioTelematico &d = File.Dettagli[indice.value(codice)];
            QHash<QString, QString> grezzi;  // this record's raw values, to be trimmed at the end
            // 75 slots of 24 characters, each an 8-character field code followed by a 16-character
            // value. The first code starts at index 89 and its value at 97; the last slot, k = 74,
            // starts at 1865 and its value ends at 1888, inside a 1900-character record. A blank
            // code skips its slot without ending the loop.
            for (int k = 0; k < 75; ++k) {
                const QString id = r.mid(89 + 24 * k, 8);
                if (id.trimmed().isEmpty())
                    continue;
                const QString valore = r.mid(97 + 24 * k, 16);
                if (valore.startsWith(QLatin1Char('+'))) {
                    // a continuation: of this record's part, else of the part an earlier record left
                    QString &prima = grezzi[id];
                    // An earlier record's part is fetched when this record has none for the code.
                    // If there is none there either, the continuation's own text becomes the
                    // value.
                    if (prima.isEmpty())
                        prima = grezziPerCodice[codice].value(id);
                    // The plus sign is dropped and the other 15 characters are added. Parts are
                    // joined untrimmed, since a blank at the end of one may separate two words:
                    // "VIA ROMA ANGOLO " and "+PIAZZA" keep their space.
                    prima += valore.mid(1);
                } else {
                    grezzi[id] = valore;
                }
            }
            for (auto it = grezzi.cbegin(); it != grezzi.cend(); ++it) {
                // The raw text is stored for a continuation in a later record, the trimmed one for
                // the import. A code repeated without a plus sign replaces the earlier value.
                grezziPerCodice[codice][it.key()] = it.value();
                d.Campi[it.key()] = it.value().trimmed();
                if (it.key() == QLatin1String("RF001001") || it.key() == QLatin1String("RG001001") ||
                    it.key() == QLatin1String("RE001001"))
                    attivita[it.key()] = it.value().trimmed();
            }
        }
    }
    // Each match overwrites the one before, so the last code in the list has precedence: with
    // RF001001 and RE001001 both present, the RE001001 value stays.
    for (const char *c : {"RF001001", "RG001001", "RE001001"})
        if (attivita.contains(QString::fromLatin1(c)))
            File.CodiceAttivita = attivita.value(QString::fromLatin1(c));
    return true;
}

// Each line is read as code, bar, column: "RS001001|12" maps RS001001 to 12. A code listed twice
// keeps its last column. The column's range is checked where it is used, against the table's
// columns, and not here.
QHash<QString, int> LeggiMappaTelematico(const QString &Testo, const QString &NomeMappa, QStringList &Errate)
{
    QHash<QString, int> mappa;
    int n = 0;
    for (QString riga : Testo.split(QLatin1Char('\n'))) {
        ++n;
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        if (riga.size() < 8)
            continue;
        const QStringList parti = riga.split(QLatin1Char('|'));
        bool ok = false;
        const int colonna = parti.value(1).trimmed().toInt(&ok);
        if (!ok) {
            Errate << QStringLiteral("Errore nella riga con id: ") + parti.value(0) + QStringLiteral(" nfile: ") + NomeMappa +
                          QStringLiteral(" riga: ") + QString::number(n);
            continue;
        }
        mappa.insert(parti.value(0), colonna);
    }
    return mappa;
}

namespace {

// A fault of the file itself: it can never be imported as it is.
struct TFileScartato {
    // Held, not inherited: a handler for TErroreFile does not catch TFileScartato, so the two
    // kinds stay apart on their way to Rimandato or Scartato.
    TErroreFile Errore;
};

[[noreturn]] void scarta(const QString &Testo, const QStringList &Tecnico = {})
{
    throw TFileScartato{{{Testo, NessunDatoImportato()}, Tecnico}};
}

// The checks of what the file holds, before anything is written.
void verificaContenuto(const QByteArray &Dati, const TFileTelematico &File)
{
    // LeggiFileTelematico has already accepted the size, so each slice is a whole record.
    // Numbering starts from 1 for the message: offset 3800 is record 3.
    for (qsizetype p = 0; p < Dati.size(); p += LunghezzaRecordTelematico) {
        const int numero = int(p / LunghezzaRecordTelematico) + 1;
        const QString r = DecodificaFileScambio(Dati.mid(p, LunghezzaRecordTelematico));
        if (!QStringView(u"ABCDEZ").contains(r.at(0)))
            scarta(QStringLiteral("Il record ") + QString::number(numero) +
                       QStringLiteral(" del file non è un record della dichiarazione (tipo \"") + TestoEsternoPerMessaggio(r.left(1)) +
                       QStringLiteral("\")."));
        if (const qsizetype i = PrimoCarattereNonAmmesso(r); i >= 0)
            scarta(QStringLiteral("Il record ") + QString::number(numero) + QStringLiteral(" del file contiene il carattere ") +
                       DescriviCarattere(r[i]) + QStringLiteral(", non ammesso."),
                   {QStringLiteral("Posizione: ") + QString::number(i + 1)});
        if (r.startsWith(u'B') && File.ConRecordB && QStringView(r).mid(1, 16).toString().remove(u' ') != File.B.Codice)
            scarta(QStringLiteral("Il file contiene più di una dichiarazione (record B di codici diversi)."));
    }
    // Reached by an empty file as well, for which the loop above does not run, and by a file made
    // up of other record types, such as A and Z.
    if (!File.ConRecordB && File.Dettagli.isEmpty())
        scarta(QStringLiteral("Il file non contiene una dichiarazione (nessun record B o C)."),
               {QStringLiteral("Dimensione: ") + QString::number(Dati.size()) + QStringLiteral(" byte")});
    QStringList codici;
    if (File.ConRecordB)
        codici << File.B.Codice;
    for (const TDettaglioTelematico &d : File.Dettagli)
        codici << d.Codice;
    for (const QString &c : std::as_const(codici))
        if (const TEsitoControllo esito = EsitoCodiceDichiaranteEsterno(c); !esito.Valido)
            scarta(esito.Messaggio.join(u' '));
}

} // namespace

TEsitoRipresaTelematico RipresaDaNorvalis(const QString &NomeFile, QStringList *Motivo)
{
    const auto rifiutato = [&](const TErroreFile &e, TEsitoRipresaTelematico esito) {
        segnala(e, NomeFile);
        if (Motivo)
            *Motivo = e.Righe + e.Tecnico;
        return esito;
    };
    QByteArray dati;
    if (!leggiFile(NomeFile, dati)) {
        // a file that cannot be read whole within the size cap never will be
        return QFileInfo(NomeFile).isFile() && QFileInfo(NomeFile).size() > DimensioneMassimaFileEsterno
                   ? TEsitoRipresaTelematico::Scartato
                   : TEsitoRipresaTelematico::Rimandato;
    }
    TFileTelematico file;
    if (!LeggiFileTelematico(dati, file)) {
        ViewMessaggioTesto(QStringLiteral("Lunghezza record errata"), {}, tmInformazione);
        if (Motivo)
            *Motivo = {QStringLiteral("Lunghezza record errata"),
                       QStringLiteral("Dimensione: ") + QString::number(dati.size()) + QStringLiteral(" byte")};
        return TEsitoRipresaTelematico::Scartato;
    }
    QString frontespizio;
    bool frontespizioBloccato = false;
    // Declared outside the try block, so it runs after livello, which is local to that block, has
    // been destroyed: the table lock outlasts the transaction. The flag keeps it from releasing a
    // lock that was not obtained.
    const auto rilascia = qScopeGuard([&] {
        if (frontespizioBloccato)
            EndLockNomeTabella(frontespizio);
    });
    TBloccoDichiaranti blocco;
    QList<TMappa> mappe;
    // Flat list, filled detail by detail and, within each, map by map; the writing loop walks it
    // in the same order. With four maps, the third map of the second detail is at index 6.
    QList<QPair<TTabellaScambio, QList<QPair<QString, QVariant>>>> righe;  // per detail and map
    try {
        // read, checked and converted before the first write
        verificaContenuto(dati, file);
        // a missing map or table is the installation's, not the file's
        mappe = file.Dettagli.isEmpty() ? QList<TMappa>() : leggiMappe();
        // Converting has its own handler because TErroreFile means different things here and
        // above: from leggiMappe it is a passing obstacle, from a value it condemns the file.
        try {
            for (const TDettaglioTelematico &d : file.Dettagli)
                for (const TMappa &m : std::as_const(mappe)) {
                    QList<QPair<QString, QVariant>> valori;
                    for (auto it = m.Colonne.cbegin(); it != m.Colonne.cend(); ++it) {
                        const QString v = d.Campi.value(it.key());
                        // Absent and blank fields are skipped, so they do not overwrite what the
                        // archive holds. Map columns count from 1: in a table of 40 columns, 40 is
                        // the last accepted and reads Campi[39], while 0 and 41 are ignored.
                        if (v.isEmpty() || it.value() < 1 || it.value() > m.Tabella.Campi.size())
                            continue;
                        const TCampoDef &c = m.Tabella.Campi[it.value() - 1];
                        valori << qMakePair(c.Nome, valoreColonna(c, v, m.IdRes));
                    }
                    // Appended even when valori is empty, so the position in righe stays in step
                    // with detail and map.
                    righe << qMakePair(m.Tabella, valori);
                }
        } catch (const TErroreFile &e) {
            // a value its column cannot take: the file's own fault
            throw TFileScartato{e};
        }
    } catch (const TFileScartato &e) {
        return rifiutato(e.Errore, TEsitoRipresaTelematico::Scartato);
    } catch (const TErroreFile &e) {
        return rifiutato(e, TEsitoRipresaTelematico::Rimandato);
    }
    try {
        QStringList codici;
        if (file.ConRecordB)
            codici << file.B.Codice;
        for (const TDettaglioTelematico &d : file.Dettagli)
            codici << d.Codice;
        QString inUso;
        if (!blocco.Prendi(codici, InfoLock, &inUso))
            throw TErroreFile{{QStringLiteral("Il dichiarante ") + inUso +
                               QStringLiteral(" è in uso su un'altra postazione: il file non è stato importato.")},
                              {}};
        const TTabellaScambio f = tabella(IdResFrontespizio);
        frontespizio = f.Nome;
        // rows go only under a declarant with a cover page: the file's own, or one in the archive
        for (const TDettaglioTelematico &d : file.Dettagli)
            if (!(file.ConRecordB && d.Codice == file.B.Codice) && !esisteRiga(f.Nome, QStringLiteral(" where key1 = ?"), {d.Codice}))
                throw TFileScartato{{{QStringLiteral("Il file contiene i dati del dichiarante ") + d.Codice +
                                          QStringLiteral(", che non ha il frontespizio né nel file (record B) né nell'archivio."),
                                      NessunDatoImportato()},
                                     {}}};
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            throw TErroreFile{{QStringLiteral("Impossibile avviare la scrittura nell'archivio.")}, {}};
        if (file.ConRecordB) {
            // The whole table is locked because the new key3 is the largest present plus one: two
            // stations numbering at once could otherwise read the same maximum. The flag is set
            // after success, so the guard releases just what was taken.
            if (!StartLockNomeTabella(frontespizio, InfoLock, true))
                throw TErroreFile{{QStringLiteral("La tabella dei frontespizi è in uso su un'altra postazione: il file non è "
                                                  "stato importato.")},
                                  {QStringLiteral("Tabella: ") + frontespizio}};
            frontespizioBloccato = true;
            // an existing declarant keeps its cover page and registry card
            if (!esisteRiga(f.Nome, QStringLiteral(" where key1 = ?"), {file.B.Codice})) {
                const TTabellaScambio au = tabella(0);
                QList<QPair<QString, QVariant>> scheda;
                // Three of these columns come from record B; the rest are given an empty text,
                // which aggiungi turns into an empty string or null. Columns missing from the
                // table drop out.
                for (const char *c : {"cogn_rag_s", "nome", "sesso", "luogonasci", "prov_nasci", "part_iva", "cf_estero",
                                      "res_estera", "ind_estera", "cod_estero", "cfrapprleg"}) {
                    const QString n = QString::fromLatin1(c);
                    aggiungi(au, scheda, c,
                             n == QLatin1String("cogn_rag_s")  ? file.B.Denominazione
                             : n == QLatin1String("part_iva")   ? file.B.PartitaIva
                             : n == QLatin1String("cfrapprleg") ? file.B.CodiceFirmatario
                                                                 : QString(),
                             0);
                }
                scrivi(au, file.B.Codice, false, scheda);
                const TTabellaScambio altri = tabella(98);
                QList<QPair<QString, QVariant>> altriDati;
                aggiungi(altri, altriDati, "cod_att_", file.CodiceAttivita, 98);
                aggiungi(altri, altriDati, "cod_nat_gi", file.B.NaturaGiuridica, 98);
                scrivi(altri, file.B.Codice, false, altriDati);
                QList<QPair<QString, QVariant>> copertina;
                if (const TCampoDef *k3 = f.campo(QStringLiteral("key3"))) {
                    // If the largest key3 is 41 the new page gets 42, as the text "42" or as a
                    // number according to the column's type. A table without key3 gets no number.
                    const qint64 n = massimoKey3(f) + 1;
                    copertina << qMakePair(k3->Nome, k3->Tipo == tcText || k3->Tipo == tcMemo ? QVariant(QString::number(n)) : QVariant(n));
                }
                aggiungi(f, copertina, "denominazi", file.B.Denominazione, 3);
                aggiungi(f, copertina, "daperiodoi", file.B.InizioPeriodo, 3);
                aggiungi(f, copertina, "aperiodoim", file.B.FinePeriodo, 3);
                aggiungi(f, copertina, "codicefis2", file.B.CodiceFirmatario, 3);
                scrivi(f, file.B.Codice, false, copertina);
            }
        }
        // Advances with the inner loop and is not reset for a new detail, matching the order in
        // which righe was filled; a skipped increment would write one declarant's values under
        // another.
        qsizetype i = 0;
        for (const TDettaglioTelematico &d : file.Dettagli)
            for (qsizetype m = 0; m < mappe.size(); ++m, ++i) {
                const auto &[t, valori] = righe[i];
                // a map that finds none of its codes leaves its section alone
                if (!valori.isEmpty())
                    scrivi(t, d.Codice, t.campo(QStringLiteral("key2")) != nullptr, valori);
            }
        if (!livello.Consolida())
            throw TErroreFile{{QStringLiteral("Scrittura nell'archivio non riuscita.")}, {}};
        if (file.ConRecordB)
            UpdateStatusSQ(IdResFrontespizio, file.B.Codice);
        // Statuses are refreshed after the commit for the mapped sections of each detail,
        // including those for which no value was found.
        for (const TDettaglioTelematico &d : file.Dettagli)
            for (const auto &m : Mappe)
                UpdateStatusSQ(m.IdRes, d.Codice);
        return TEsitoRipresaTelematico::Importato;
    } catch (const TFileScartato &e) {
        return rifiutato(e.Errore, TEsitoRipresaTelematico::Scartato);
    } catch (const TErroreFile &e) {
        return rifiutato(e, TEsitoRipresaTelematico::Rimandato);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ImportazioneFromContabilita ->"), NomeFile);
        return TEsitoRipresaTelematico::Rimandato;
    }
}

void ImportazioneAutomaticaDaContabilita(const std::function<bool(const QString &)> &Verificata)
{
    QString cartella;
    GetPathNorvalis(cartella);
    if (cartella.isEmpty() || !QDir(cartella).exists())
        return;
    QDir dir(cartella);
    dir.setNameFilters({QStringLiteral("*.") + PrgConf.AppInfo.Sigla});
    dir.setFilter(QDir::Files);
    const QFileInfoList elenco = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    QFileInfoList file;
    for (const QFileInfo &f : elenco)
        if (f.suffix().compare(PrgConf.AppInfo.Sigla, Qt::CaseInsensitive) == 0)
            file << f;
    if (file.isEmpty())
        return;
    std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("...Ripresa da Contabilità in corso..."));
    for (const QFileInfo &f : std::as_const(file)) {
        const QString base = f.completeBaseName();
        const qsizetype trattino = base.indexOf(QLatin1Char('_'));
        // The code is what follows the first underscore, or the whole base name without one:
        // "dich_abc.kqw" gives "ABC". It serves the verified test alone; the import takes its
        // codes from the records.
        const QString codice = (trattino < 0 ? base : base.mid(trattino + 1)).trimmed().toUpper();
        if (!(Verificata ? Verificata(codice) : IsDichiarazioneVerificata(codice))) {
            QStringList motivo;
            const TEsitoRipresaTelematico esito = RipresaDaNorvalis(f.absoluteFilePath(), &motivo);
            if (esito == TEsitoRipresaTelematico::Rimandato)
                break;  // kept with those after it for the next start
            if (esito == TEsitoRipresaTelematico::Scartato) {
                // The scan goes on whether or not the move succeeds: SpostaFileScartato reports
                // its own failure, and continue keeps the file from reaching the deletion below.
                SpostaFileScartato(f.absoluteFilePath(), motivo);
                continue;
            }
        }
        SafeDeleteFile(f.absoluteFilePath());
    }
    FreeWaitForm(attesa);
}

bool SpostaFileScartato(const QString &NomeFile, const QStringList &Motivo)
{
    const QFileInfo f(NomeFile);
    // The folder lies inside the scanned one, but the scan lists files without descending into
    // subfolders, so a file set aside here is not met again at the next start.
    const QString scartati = ConSeparatore(f.absolutePath()) + QStringLiteral("scartati/");
    // the reason travels with the file, for the office to look at
    const QString nota = scartati + f.fileName() + QStringLiteral(".txt");
    // Each step runs if the one before succeeded. A namesake from an earlier refusal is removed
    // first because QFile::rename does not overwrite; if that removal fails, the source stays
    // where it was.
    const bool spostato = QDir().mkpath(scartati) && (!QFile::exists(scartati + f.fileName()) || QFile::remove(scartati + f.fileName())) &&
                          QFile::rename(f.absoluteFilePath(), scartati + f.fileName());
    if (!spostato) {
        ViewMessaggioDettaglioTecnico({QStringLiteral("Il file ") + f.fileName() +
                                       QStringLiteral(" non è stato importato e non è stato possibile spostarlo nella cartella "
                                                      "\"scartati\".")},
                                      {QStringLiteral("File: ") + NomeFile, QStringLiteral("Cartella: ") + scartati}, {}, tmErrore);
        return false;
    }
    const QString spostatoIn = QStringLiteral("Il file ") + f.fileName() +
                               QStringLiteral(" non è stato importato ed è stato spostato nella cartella \"scartati\".");
    const QByteArray testoNota = (QStringList{QStringLiteral("File: ") + f.fileName(),
                                              QStringLiteral("Scartato il: ") +
                                                  QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))} +
                                  Motivo)
                                     .join(QStringLiteral("\r\n"))
                                     .toUtf8() +
                                 "\r\n";
    QString errore;
    if (!ScriviFileIntero(nota, testoNota, errore)) {
        // the file is aside all the same; the office is told where its reason is missing
        ViewMessaggioDettaglioTecnico({spostatoIn, QStringLiteral("Il motivo dello scarto, indicato nel messaggio precedente, "
                                                                  "non è stato scritto accanto al file.")},
                                      {QStringLiteral("File: ") + nota, errore}, {}, tmAttenzione);
        // Still true: the result tells whether the file was moved, not whether its note was
        // written.
        return true;
    }
    ViewMessaggio({spostatoIn}, {}, tmInformazione);
    return true;
}
