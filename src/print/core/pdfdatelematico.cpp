/*
 * Turns a declaration's work files into filled PDF pages. GeneraPdfDaTelematico drives it: it
 * fetches layout and template, takes each entry's value from a detail index, a positional record,
 * costruisci or a table row, has FormattaCampoDPD shape it and draws the result. The helpers in
 * the unnamed namespace keep what they read for the length of one document, recognised by
 * NumeroDocumentoPdf, so the work files must be complete before a document starts. LeggiID,
 * LeggiPosizionale and FiltroCostruzione go to the disk at each call and answer a failure with a
 * report and an empty value.
 */
#include "print/core/pdfdatelematico.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/queryaperta.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/testi.h"
#include "print/core/importistampa.h"
#include "print/core/riempimentopdf.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

// Bytes in one positional record. recordPosizionale reads just this many and refuses a shorter
// file.
constexpr int LunghezzaRecord = 1900;

// True for an empty text as well, since the loop finds nothing to refuse. FormattaCampoDPD relies
// on that to draw nothing for "" just as for "0000".
bool soloZeri(const QString &Testo)
{
    for (const QChar c : Testo)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Cuts day, month and year by position without checking the length, so callers make sure of eight
// characters first: "31122023" with "/" gives "31/12/2023".
QString dataSpaziata(const QString &Data, QChar Separatore)
{
    return Data.left(2) + Separatore + Data.mid(2, 2) + Separatore + Data.mid(4, 4);
}

// The detail lines of a work file: module and code -> values in file order.
class TIndiceDettagli {
public:
    bool Carica(const QString &Percorso)
    {
        // Cleared before the file is looked for, so a missing file gives an empty index and not
        // the values of an earlier load.
        m_valori.clear();
        QFile f(Percorso);
        if (!f.exists())
            return true;
        if (!f.open(QIODevice::ReadOnly))
            throw EOSError(QStringLiteral("Impossibile leggere il file ") + Percorso + QStringLiteral(": ") + f.errorString());
        CaricaDati(f.readAll());
        return true;
    }
    // A line is module, "|", eight characters of code, value, "|". The lines "1|AB000001MARIO|"
    // and "1|AB000001+ ROSSI|" share module and code, so the second value loses its "+" and is
    // appended, giving "MARIO ROSSI". Lines without a bar or without a number before it are
    // skipped.
    void CaricaDati(const QByteArray &Dati)
    {
        m_valori.clear();
        // The views made by the split point into this string, so it has to outlive the loop; only
        // the code and the joined value are copied out.
        const QString testo = QString::fromUtf8(Dati);
        for (QStringView riga : QStringView(testo).split(QLatin1Char('\n'))) {
            // The carriage return has to go before the value is cut: otherwise the chop meant for
            // the closing bar would take it and leave the bar in the value.
            if (riga.endsWith(QLatin1Char('\r')))
                riga.chop(1);
            const qsizetype barra = riga.indexOf(QLatin1Char('|'));
            if (barra < 0)
                continue;
            bool ok = false;
            const int modulo = riga.left(barra).trimmed().toInt(&ok);
            if (!ok)
                continue;
            const QStringView resto = riga.mid(barra + 1);
            const QString codice = resto.left(8).toString();
            QStringView valore = resto.mid(8);
            if (!valore.isEmpty())
                valore.chop(1);  // the closing "|"
            if (valore.startsWith(QLatin1Char('+')))
                valore = valore.mid(1);
            // Not stored, so Valore gives the same empty text for a blank field and for a code
            // that is not in the file.
            if (valore.isEmpty())
                continue;
            m_valori[chiave(modulo, codice)] += valore;
        }
    }
    QString Valore(int Modulo, const QString &Codice) const { return m_valori.value(chiave(Modulo, Codice)); }

private:
    // The bar keeps number and code apart: module 1 with code "2X" cannot collide with module 12
    // with code "X".
    static QString chiave(int Modulo, const QString &Codice) { return QString::number(Modulo) + QLatin1Char('|') + Codice; }
    QHash<QString, QString> m_valori;
};

// The work files are written before a document starts and not while it is made: within one
// document (NumeroDocumentoPdf, 0 outside any) each is read once.
bool lettoNelDocumento(quint64 Documento)
{
    // The test for 0 is needed because entries cached outside a document carry 0 too, and 0 == 0
    // would pass them off as current.
    return Documento != 0 && Documento == NumeroDocumentoPdf();
}

// The index of a work file; the last ones parsed are kept with the bytes they were parsed from,
// and a file read with the same bytes is not parsed again.
std::shared_ptr<const TIndiceDettagli> indiceDettagli(const QString &Percorso)
{
    struct TLetto {
        QByteArray dati;
        // Shared, so a page that holds an index keeps it alive even if the cache is cleared in the
        // meantime.
        std::shared_ptr<const TIndiceDettagli> indice;
        quint64 documento = 0;
    };
    thread_local QHash<QString, TLetto> letti;
    if (const auto it = letti.constFind(Percorso); it != letti.cend() && lettoNelDocumento(it->documento))
        return it->indice;
    QByteArray dati;
    QFile f(Percorso);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw EOSError(QStringLiteral("Impossibile leggere il file ") + Percorso + QStringLiteral(": ") + f.errorString());
        dati = f.readAll();
    }
    // Here the document is another one, or there is none: the file has been read again and its
    // bytes decide. If they are equal only the document number is renewed and the parse is saved.
    // A missing file counts as empty bytes.
    const auto it = letti.find(Percorso);
    if (it != letti.end() && it->dati == dati) {
        it->documento = NumeroDocumentoPdf();
        return it->indice;
    }
    auto indice = std::make_shared<TIndiceDettagli>();
    indice->CaricaDati(dati);
    // A batch goes through many declarations' files: the oldest are dropped.
    if (letti.size() >= 32)
        letti.clear();
    // Stored with the current document number, so the next request within the same document
    // returns at the top without touching the disk. Outside a document the number is 0 and the
    // bytes are compared each time.
    letti.insert(Percorso, {dati, indice, NumeroDocumentoPdf()});
    return indice;
}

QByteArray recordPosizionale(const QString &Percorso)
{
    QFile f(Percorso);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("Impossibile leggere il file ") + Percorso + QStringLiteral(": ") + f.errorString());
    // Only the first record of the file is read. A partial one is refused whole, so no field is
    // ever taken from a cut record.
    const QByteArray dati = f.read(LunghezzaRecord);
    return dati.size() == LunghezzaRecord ? dati : QByteArray();
}

// The positional record of a work file, read once within a document.
QByteArray recordNelDocumento(const QString &Percorso)
{
    struct TLetto {
        QByteArray record;
        quint64 documento = 0;
    };
    // Unlike indiceDettagli this compares no bytes: there is no parse to save, so outside the same
    // document the record is simply read again. The empty record of a missing or short file is
    // remembered too.
    thread_local QHash<QString, TLetto> letti;
    if (const auto it = letti.constFind(Percorso); it != letti.cend() && lettoNelDocumento(it->documento))
        return it->record;
    QByteArray record = recordPosizionale(Percorso);
    if (letti.size() >= 32)
        letti.clear();
    letti.insert(Percorso, {record, NumeroDocumentoPdf()});
    return record;
}

// Inizio counts from 1, hence the - 1: start 3 and length 4 take the bytes at offsets 2 to 5.
// Latin-1 makes one character of each byte, so accented letters do not shift positions. Only
// trailing blanks are removed; costruisci trims the leading ones itself.
QString campoPosizionale(const QByteArray &Record, int Inizio, int Lunghezza)
{
    if (Record.isEmpty() || Inizio < 1 || Lunghezza < 1)
        return {};
    QString valore = QString::fromLatin1(Record.mid(Inizio - 1, Lunghezza));
    while (valore.endsWith(QLatin1Char(' ')))
        valore.chop(1);
    return valore;
}

// A computed value from the key, the module and record B (already read).
QString costruisci(const QString &Chiave, const QString &Nome, int Modulo, const QByteArray &RecordB)
{
    // The suffix may be absent or run from 2 to 10: "CF" and "CF7" match, "CF1" and "CF11" do not.
    // The suffix does not change the value, so one value can fill several boxes of a layout.
    static const QRegularExpression cf(QStringLiteral("^CF([2-9]|10)?$")), nmod(QStringLiteral("^NMOD([2-9]|10)?$"));
    const QString nome = Nome.toUpper();
    if (cf.match(nome).hasMatch())
        return Chiave.section(QLatin1Char('_'), 0, 0);  // the taxpayer's code, also for a further declaration
    // Two is the least width, not a limit: module 3 gives "03", module 12 gives "12", module 100
    // keeps its three digits.
    if (nmod.match(nome).hasMatch())
        return QStringLiteral("%1").arg(Modulo, 2, 10, QLatin1Char('0'));
    const auto pos = [&](int Da, int Lung) { return campoPosizionale(RecordB, Da, Lung).trimmed(); };
    if (nome == QLatin1String("COGNOMEIVA")) {
        // The field at 137 decides the form: when it is filled, the text at 113 is put before it
        // with a blank between; when it is empty, the text at 157 is taken instead.
        const QString nomeProprio = pos(137, 20);
        return nomeProprio.isEmpty() ? pos(157, 60) + QLatin1Char(' ') : pos(113, 24) + QLatin1Char(' ') + nomeProprio;
    }
    if (nome == QLatin1String("BENI_SOCI_CODICE_STATO_ESTERO_DICHIARANTE_PF"))
        return pos(118, 24).isEmpty() ? QString() : pos(315, 3);
    if (nome == QLatin1String("BENI_SOCI_CODICE_STATO_ESTERO_DICHIARANTE_PNF"))
        return pos(213, 60).isEmpty() ? QString() : pos(315, 3);
    return {};
}

// A value of a table as the layout's formats take it: dates as eight digits, numbers with the
// decimal comma.
QString testoColonna(const QVariant &Valore)
{
    if (Valore.isNull())
        return {};
    // Dates are caught before the general toString, which would give the ISO form "2024-03-05":
    // ten characters, which formats 5 and 7 refuse. Here the same day becomes "05032024".
    if (Valore.typeId() == QMetaType::QDate || Valore.typeId() == QMetaType::QDateTime)
        return Valore.toDate().toString(QStringLiteral("ddMMyyyy"));
    if (IsVarianteNumerica(Valore))
        return TDecimale::DaVariant(Valore).Testo();
    return Valore.toString().trimmed();
}

// A definition file of the store in the temporary folder, fetched when missing; empty when the
// store does not hold it either.
QString fileDalloStore(const QString &Nome)
{
    // found once, it is not looked for again within the document
    thread_local quint64 documento = 0;
    thread_local QHash<QString, QString> trovati;
    // A new document empties the map. Outside a document this test fails at each call, so the
    // lookup always starts afresh.
    if (!lettoNelDocumento(documento)) {
        trovati.clear();
        documento = NumeroDocumentoPdf();
    }
    if (const auto it = trovati.constFind(Nome); it != trovati.cend())
        return *it;
    // Any folder part is dropped and the name lowered: "Mod.DPD" is looked for as "mod.dpd", in
    // the temporary folder and in the store alike.
    const QString nome = QFileInfo(Nome).fileName().toLower();
    const QString percorso = PrgConf.Dirs.Temp + nome;
    // A copy already in the temporary folder is used without asking the store. The order of the
    // tests matters: the store is asked only once a database is assigned, and the last exists
    // confirms that the copy did arrive.
    if (!QFile::exists(percorso) &&
        !(IsDBAssegnato() && EsisteFileTabella(nome) && FileTabellaToFile(nome, percorso) && QFile::exists(percorso)))
        return {};
    // Only files found within a document are remembered; a missing one is looked for again at the
    // next call.
    if (documento != 0)
        trovati.insert(Nome, percorso);
    return percorso;
}

// The layouts read in this run, by file (a file changed on disk is read again).
const QList<TFilpdf> &layout(const QString &Percorso)
{
    struct TLetto {
        QDateTime Modifica;
        // No file has this size, so a new entry always fails the comparison below and is read.
        // With 0, a file that does not exist would match on size.
        qint64 Dimensione = -1;
        QList<TFilpdf> Voci;
        quint64 Documento = 0;
    };
    static QHash<QString, TLetto> letti;
    // The list returned lives inside this hash. A call with another path may insert an entry and
    // move the others, so a caller must finish with one list before asking for the next.
    TLetto &l = letti[Percorso];
    if (lettoNelDocumento(l.Documento))
        return l.Voci;
    const QFileInfo info(Percorso);
    if (l.Dimensione != info.size() || l.Modifica != info.lastModified()) {
        QFile f(Percorso);
        if (!f.open(QIODevice::ReadOnly))
            throw EOSError(QStringLiteral("Impossibile leggere il file ") + Percorso + QStringLiteral(": ") + f.errorString());
        // Size and time are recorded after the parse: when the file cannot be opened the entry
        // keeps its old marks, and the next call tries again.
        l.Voci = LeggiLayoutDPD(QString::fromUtf8(f.readAll()));
        l.Dimensione = info.size();
        l.Modifica = info.lastModified();
    }
    l.Documento = NumeroDocumentoPdf();
    return l.Voci;
}

// Whether the declaration is verified, read once for the pages of one document.
bool verificataNelDocumento(const QString &Chiave)
{
    thread_local quint64 documento = 0;
    thread_local QString chiave;
    thread_local bool verificata = false;
    const quint64 numero = NumeroDocumentoPdf();
    // Outside a document the number is 0 and the flag is asked for at each call. The key is
    // compared too, since one document may hold pages of several declarations.
    if (numero == 0 || numero != documento || Chiave != chiave) {
        verificata = IsDichiarazioneVerificata(Chiave);
        documento = numero;
        chiave = Chiave;
    }
    return verificata;
}

} // namespace

QString ChiaveFileDiLavoro(const QString &Chiave)
{
    // The "+" asks for at least one character, so an empty key is refused as well.
    static const QRegularExpression valida(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!valida.match(Chiave).hasMatch())
        throw EEccezione(QStringLiteral("Codice non valido per il nome di un file: ") + Chiave);
    return Chiave;
}

QString FileDiLavoroTelematico(const QString &Chiave, const QString &Tipo)
{
    // One letter exactly, in either case, and the name is built with it raised: key "CF_1" and
    // type "b" give "CF_1.B" in the temporary folder.
    static const QRegularExpression tipo(QStringLiteral("^[A-Za-z]$"));
    if (!tipo.match(Tipo).hasMatch())
        throw EEccezione(QStringLiteral("Tipo record non valido: ") + Tipo);
    return PrgConf.Dirs.Temp + ChiaveFileDiLavoro(Chiave) + QLatin1Char('.') + Tipo.toUpper();
}

// Field name and spacing are set once, then each format fills in value, alignment and fit; format
// 3 builds its own writes. An empty list draws nothing, and so does not count as data when
// GeneraPdfDaTelematico decides which pages to keep.
QList<TScritturaCampo> FormattaCampoDPD(const TFilpdf &Voce, const QString &Valore)
{
    TScritturaCampo s;
    s.Campo = Voce.NomeCampoPdf;
    s.Spaziato = Voce.Spazi > 0;
    switch (Voce.TipoCampo) {
    case 0: {
        // Leading zeros go, but one is put back before a bare comma: "000012,50" gives "12,50",
        // "000,50" becomes ",50" and then "0,50", "0000" leaves nothing.
        QString v = Valore.trimmed();
        qsizetype zeri = 0;
        while (zeri < v.size() && v[zeri] == QLatin1Char('0'))
            ++zeri;
        v = v.mid(zeri).trimmed();
        if (v.startsWith(QLatin1Char(',')))
            v.prepend(QLatin1Char('0'));
        if (v.isEmpty())
            return {};
        s.Valore = v;
        s.Allineamento = 2;
        s.Adatta = true;
        return {s};
    }
    case 1:
    case 6: {
        if (soloZeri(Valore))
            return {};
        QString v = Valore;
        // Only the first "<" becomes a blank: "ROSSI<MARIO" is drawn as "ROSSI MARIO".
        if (const qsizetype i = v.indexOf(QLatin1Char('<')); i >= 0)
            v[i] = QLatin1Char(' ');
        s.Valore = v;
        // One or two characters are centred in the box, longer texts start at its left. Formats 1
        // and 6 differ only in the size, 10 against 8.
        s.Allineamento = v.size() < 3 ? 1 : 0;
        s.Dimensione = Voce.TipoCampo == 6 ? 8 : 10;
        s.Adatta = true;  // a long name is shrunk into its box, never across its border
        return {s};
    }
    case 9: {
        // a code: its leading zeros are part of it ("03")
        const QString v = Valore.trimmed();
        if (soloZeri(v))
            return {};
        s.Valore = v;
        s.Allineamento = 1;
        s.Adatta = true;
        return {s};
    }
    case 2:
        if (soloZeri(Valore))
            return {};
        // A value that is not eight characters long is drawn as it stands, where formats 5 and 7
        // would draw nothing. Spacing is switched off because the date already carries its gaps.
        s.Valore = Valore.size() == 8 ? dataSpaziata(Valore, QLatin1Char(' ')) : Valore;
        s.Spaziato = false;
        s.Allineamento = 1;
        return {s};
    case 5:
    case 7: {
        // Only leading blanks are skipped: "  05032024" is accepted, while a trailing blank makes
        // the length nine and nothing is drawn. The day 05032024 comes out as "05 03 2024" in
        // format 5 and "05/03/2024" in format 7.
        qsizetype i = 0;
        while (i < Valore.size() && Valore[i] == QLatin1Char(' '))
            ++i;
        const QString v = Valore.mid(i);
        if (v == QLatin1String("00000000") || v.size() != 8)
            return {};
        s.Valore = dataSpaziata(v, Voce.TipoCampo == 5 ? QLatin1Char(' ') : QLatin1Char('/'));
        s.Spaziato = false;
        s.Allineamento = 1;
        return {s};
    }
    case 3: {
        QList<TScritturaCampo> scritture;
        for (int n = 0; n < 20; ++n) {
            // The test is containment, not equality, and the loop does not stop at a match: with
            // choices "A" and "B" the value "AB" marks both boxes, and a choice "1" is also met by
            // "10". Unused slots are empty and must be skipped, since every text contains the
            // empty one.
            const QString &cerca = Voce.Confronto.Valore[n];
            if (cerca.isEmpty() || !Valore.contains(cerca))
                continue;
            TScritturaCampo x;
            x.Campo = Voce.Confronto.NomeCampoPdf[n];
            x.Valore = Voce.Confronto.Tipo == 0 ? QStringLiteral("X") : Valore;
            x.Allineamento = 2;
            scritture << x;
        }
        return scritture;
    }
    case 4: {
        // ticked: "1" to "3" in the records, "X" in the tables
        const QString v = Valore.trimmed().toUpper();
        // Any other content, "0" included, leaves the box unticked; all accepted marks are drawn
        // as the same "X".
        if (v != QLatin1String("1") && v != QLatin1String("2") && v != QLatin1String("3") && v != QLatin1String("X"))
            return {};
        s.Valore = QStringLiteral("X");
        s.Spaziato = false;
        s.Allineamento = 1;
        return {s};
    }
    case 8:
        // an amount in whole euros, the form printing ",00" after its box
        s.Valore = ImportoStampato(Valore, 0);
        if (s.Valore.isEmpty())
            return {};
        s.Allineamento = 2;
        s.Adatta = true;
        return {s};
    default:
        return {};
    }
}

QString LeggiID(const QString &Chiave, const QString &Tipo, const QString &Codice, int Modulo)
{
    try {
        // The whole file is read and parsed for one value, with no cache. Code that needs many
        // values, like the page routine, goes through indiceDettagli. The path is built inside the
        // try, so a key or type that is refused is reported too.
        TIndiceDettagli indice;
        indice.Carica(FileDiLavoroTelematico(Chiave, Tipo));
        return indice.Valore(Modulo, Codice);
    } catch (...) {
        ViewEccezione(QStringLiteral("LeggiID"), {QStringLiteral("Chiave: ") + Chiave, QStringLiteral("Tipo record: ") + Tipo,
                                                  QStringLiteral("Codice: ") + Codice});
        return {};
    }
}

QString LeggiPosizionale(const QString &Chiave, const QString &Tipo, int Inizio, int Lunghezza)
{
    try {
        return campoPosizionale(recordPosizionale(FileDiLavoroTelematico(Chiave, Tipo)), Inizio, Lunghezza);
    } catch (...) {
        ViewEccezione(QStringLiteral("LeggiPosizionale"), {QStringLiteral("Chiave: ") + Chiave, QStringLiteral("Tipo record: ") + Tipo,
                                                           QStringLiteral("Inizio: ") + QString::number(Inizio)});
        return {};
    }
}

QString FiltroCostruzione(const QString &Chiave, const QString &Nome, int Modulo)
{
    try {
        // Record B is read whatever the name, so a failure to read it gives an empty result even
        // for "NMOD", which does not use it.
        return costruisci(Chiave, Nome, Modulo, recordPosizionale(FileDiLavoroTelematico(Chiave, QStringLiteral("B"))));
    } catch (...) {
        ViewEccezione(QStringLiteral("FiltroCostruzione"), {QStringLiteral("Nome: ") + Nome});
        return {};
    }
}

QString FiltroOutput(const QString &Filtro, const QString &Valore)
{
    (void)Filtro;
    // Kept as the one place an entry's filter passes through: GeneraPdfDaTelematico calls it for
    // each non-empty value whose entry names a filter.
    return Valore;
}

int MaxModello(const QString &Chiave, const QString &Tipo)
{
    try {
        QFile f(FileDiLavoroTelematico(Chiave, Tipo));
        if (!f.exists())
            return 0;
        if (!f.open(QIODevice::ReadOnly))
            throw EOSError(QStringLiteral("Impossibile leggere il file ") + f.fileName() + QStringLiteral(": ") + f.errorString());
        // read whole: a line read at a time costs a call into the device for each
        const QByteArray dati = f.readAll();
        // readAll cannot signal a failure by its result, so the error is asked for afterwards;
        // otherwise a broken read would pass for a file with fewer modules.
        if (f.error() != QFileDevice::NoError)
            throw EOSError(QStringLiteral("Impossibile leggere il file ") + f.fileName() + QStringLiteral(": ") + f.errorString());
        int massimo = 0;
        for (qsizetype inizio = 0; inizio < dati.size();) {
            // Each step takes one line with its newline; the last may lack it and then runs to the
            // end of the data. Since fine is always beyond inizio, the loop ends.
            qsizetype fine = dati.indexOf('\n', inizio);
            fine = fine < 0 ? dati.size() : fine + 1;
            const QByteArrayView riga(dati.constData() + inizio, fine - inizio);
            if (const qsizetype barra = riga.indexOf('|'); barra >= 0) {
                bool ok = false;
                const int modulo = riga.first(barra).trimmed().toInt(&ok);
                // The lines need not be sorted by module, so all are examined: modules 1, 3, 2
                // give 3. Lines with no number before the bar are passed over.
                if (ok && modulo > massimo)
                    massimo = modulo;
            }
            inizio = fine;
        }
        return massimo;
    } catch (...) {
        ViewEccezione(QStringLiteral("MaxModello"), {QStringLiteral("Chiave: ") + Chiave, QStringLiteral("Tipo record: ") + Tipo});
        return 0;
    }
}

bool EliminaFilediComodo(const QString &Chiave)
{
    // Declared outside the try so that the report can name the file at which the work stopped.
    QString percorso;
    try {
        for (char lettera = 'A'; lettera <= 'Z'; ++lettera) {
            percorso = FileDiLavoroTelematico(Chiave, QString(QLatin1Char(lettera)));
            // Only the extension is lowered; the key keeps its case. Where the file system ignores
            // case both names are the same file, and the second is no longer found once the first
            // is deleted. After a failure the letters already done stay emptied.
            const QString minuscolo = percorso.left(percorso.size() - 1) + QChar::fromLatin1(lettera).toLower();
            for (const QString &p : {percorso, minuscolo})
                if (QFile f(p); f.exists() && !f.remove())
                    throw EOSError(QStringLiteral("Impossibile eliminare il file ") + p + QStringLiteral(": ") + f.errorString());
            // a work file of the run's own private folder, as the writer's copies
            ScriviFileDiLavoro(percorso, QByteArray());
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("EliminaFilediComodo"), {QStringLiteral("Nome file: ") + percorso});
        return false;
    }
}

QList<TFilpdf> LeggiLayoutDPD(const QString &Testo)
{
    TMemIniFile ini;
    ini.SetStrings(Testo.split(QRegularExpression(QStringLiteral("\\r?\\n"))));
    QList<TFilpdf> voci;
    const QStringList sezioni = ini.ReadSections();
    voci.reserve(sezioni.size());
    for (const QString &sezione : sezioni) {
        if (sezione.isEmpty())
            continue;
        TFilpdf v;
        v.Nome = sezione;
        // An entry without this key gets 0, a detail line, whose code is then the section name
        // itself.
        v.TipoRecord = ini.ReadInteger(sezione, QStringLiteral("Tipo Record"), 0);
        v.PosTipo = ini.ReadString(sezione, QStringLiteral("Pos Tipo")).trimmed();
        v.TipoCampo = ini.ReadInteger(sezione, QStringLiteral("Tipo Campo"), 0);
        v.PosStart = ini.ReadInteger(sezione, QStringLiteral("Pos Start"), 0);
        v.PosLen = ini.ReadInteger(sezione, QStringLiteral("Pos Len"), 0);
        v.Spazi = ini.ReadInteger(sezione, QStringLiteral("Spazi"), 0);
        v.NomeCampoPdf = ini.ReadString(sezione, QStringLiteral("Nome Campo PDF")).trimmed();
        // Lowered because the page routine stores table columns under lowered names; a mixed-case
        // column in the layout would find nothing.
        v.Colonna = ini.ReadString(sezione, QStringLiteral("Colonna")).trimmed().toLower();
        v.Filtro = ini.ReadString(sezione, QStringLiteral("Filtro")).trimmed();
        v.NonTestareSeCompilato = ini.ReadString(sezione, QStringLiteral("Test")).trimmed();
        v.Confronto.Tipo = ini.ReadInteger(sezione, QStringLiteral("Tipo"), 0);
        // Only the choices the entry has are read (most entries have none of the twenty).
        QSet<QString> chiavi;
        // Names are case-folded here and in the tests below, so "VAL 1" in the file still counts
        // as "Val 1".
        for (const QString &k : ini.ReadSection(sezione))
            chiavi.insert(k.trimmed().toCaseFolded());
        for (int n = 0; n < 20; ++n) {
            // The file numbers the choices from 1 and the arrays from 0: "Val 1" and "Nome Campo
            // PDF 1" go to slot 0, and slot 19 takes number 20.
            const QString valore = QStringLiteral("Val %1").arg(n + 1), nome = QStringLiteral("Nome Campo PDF %1").arg(n + 1);
            if (chiavi.contains(valore.toCaseFolded()))
                v.Confronto.Valore[n] = ini.ReadString(sezione, valore);
            if (chiavi.contains(nome.toCaseFolded()))
                v.Confronto.NomeCampoPdf[n] = ini.ReadString(sezione, nome).trimmed();
        }
        voci.append(std::move(v));
    }
    return voci;
}

bool GeneraPdfDaTelematico(const QString &Chiave, const QString &Layout, const QString &Template, int Modulo,
                           const QString &Footer, const QString &NomeFile, int &NumeroPagina)
{
    // aperta tells the catch whether a page has been started and must be closed; errors before
    // that leave NumeroPagina untouched.
    bool aperta = false, tenuta = false;
    try {
        const bool verificata = verificataNelDocumento(Chiave);
        const QString fileLayout = fileDalloStore(Layout + QStringLiteral(".DPD"));
        if (fileLayout.isEmpty())
            throw EEccezione(QStringLiteral("File non trovato... ") + Layout + QStringLiteral(".DPD"));
        if (fileDalloStore(Template + QStringLiteral(".PDF")).isEmpty())
            throw EEccezione(QStringLiteral("File non trovato... ") + Template + QStringLiteral(".PDF"));
        const QList<TFilpdf> &voci = layout(fileLayout);
        if (voci.isEmpty())
            throw EEccezione(QStringLiteral("Sezioni non trovate... ") + Layout + QStringLiteral(".DPD"));

        // Each work file is read once for the page, and parsed again only when it changed.
        QHash<QString, std::shared_ptr<const TIndiceDettagli>> dettagli;
        // Filled on demand by the two lambdas below. A detail index is reached through its shared
        // pointer and stays put, but a record is returned as a reference into this hash, to be
        // used before another type is asked for.
        QHash<QString, QByteArray> posizionali;
        const auto dettaglio = [&](const QString &Tipo) -> const TIndiceDettagli & {
            const QString tipo = Tipo.toUpper();
            auto it = dettagli.find(tipo);
            if (it == dettagli.end())
                it = dettagli.insert(tipo, indiceDettagli(FileDiLavoroTelematico(Chiave, tipo)));
            return **it;
        };
        const auto posizionale = [&](const QString &Tipo) -> const QByteArray & {
            const QString tipo = Tipo.toUpper();
            auto it = posizionali.find(tipo);
            if (it == posizionali.end())
                it = posizionali.insert(tipo, recordNelDocumento(FileDiLavoroTelematico(Chiave, tipo)));
            return *it;
        };

        // The rows of the tables a type 3 entry reads, once for the page.
        QHash<QString, QHash<QString, QString>> righe;
        // A std::function because the body calls itself: the "FI" row needs a column of the "FR"
        // row. That inner call may insert into righe, so the iterator found earlier is not used
        // after it.
        std::function<const QHash<QString, QString> &(const QString &)> rigaTabella;
        rigaTabella = [&](const QString &Fonte) -> const QHash<QString, QString> & {
            const QString fonte = Fonte.toUpper();
            auto it = righe.find(fonte);
            if (it != righe.end())
                return *it;
            QString chiave;
            if (fonte == QLatin1String("FR"))
                chiave = Chiave;
            else if (fonte == QLatin1String("AU"))
                chiave = Chiave.section(QLatin1Char('_'), 0, 0);
            else if (fonte == QLatin1String("FI"))
                chiave = rigaTabella(QStringLiteral("FR")).value(QStringLiteral("codicefis2"));  // the signer
            else
                throw EEccezione(QStringLiteral("Tabella sconosciuta nel layout: ") + Fonte);
            const QString tabella = GetNomeTabellaRes(fonte == QLatin1String("FR") ? 3 : 0);
            QHash<QString, QString> valori;
            // With no key there is nothing to look up and the row stays empty, as it does when no
            // record matches; its entries then give empty values and are skipped. The empty row is
            // kept as well, so the query is not repeated.
            if (!chiave.isEmpty()) {
                TQueryAperta q(EseguiQueryValori(QStringLiteral("select * from ") + tabella + QStringLiteral(" where key1 = ?"), {chiave}));
                if (!q)
                    throw EEccezione(QStringLiteral("Tabella non leggibile: ") + tabella);
                if (!q->IsEmpty()) {
                    q->First();
                    // Only the first record is used. Every column is turned to text at once, so
                    // further entries on the same table need no query.
                    for (int i = 0; i < q->FieldCount(); ++i)
                        valori.insert(q->Campo(i).Nome.toLower(), testoColonna(q->Valore(i)));
                }
            }
            return *righe.insert(fonte, valori);
        };

        // Number and flag are set before the page is opened: if opening it raises, the catch
        // closes what was begun and takes the number back.
        ++NumeroPagina;
        aperta = true;
        fastInitpagepdf(Template, Footer, NumeroPagina, verificata);
        // The template's pages on which a tested value was drawn: only they are printed.
        QList<int> conDati;
        for (const TFilpdf &v : voci) {
            QString valore;
            switch (v.TipoRecord) {
            case 0: valore = dettaglio(v.PosTipo).Valore(Modulo, v.Nome); break;
            case 1: valore = campoPosizionale(posizionale(v.PosTipo), v.PosStart, v.PosLen); break;
            case 2: valore = costruisci(Chiave, v.Nome, Modulo, posizionale(QStringLiteral("B"))); break;
            case 3: valore = rigaTabella(v.PosTipo).value(v.Colonna); break;
            default: break;
            }
            // Skipped here because an empty value would also reach format 3 and 8, and must
            // neither draw nor mark a page as filled.
            if (valore.isEmpty())
                continue;
            if (!v.Filtro.isEmpty())
                valore = FiltroOutput(v.Filtro, valore);
            // centred in the height of the box
            for (const TScritturaCampo &s : FormattaCampoDPD(v, valore)) {
                FastScrivodatopdf(s.Campo, s.Valore, s.Spaziato, s.Allineamento, s.Dimensione, s.Adatta, 1);
                // An entry with a "Test" text is drawn but does not make its page count. If a
                // three-page template has counted values only on page 2, conDati is [2]; the list
                // follows the order of drawing, not of the pages.
                if (v.NonTestareSeCompilato.isEmpty())
                    for (const int p : PagineCampoPdf(s.Campo))
                        if (!conDati.contains(p))
                            conDati << p;
            }
        }
        tenuta = !conDati.isEmpty();
        FastDonePagePdf(NomeFile, NumeroPagina, conDati);
        // Cleared only after the page has been closed, so an error while closing still goes
        // through the drop in the catch, and the number is lowered once on either path.
        aperta = false;
        // Gives the number back when no counted value was drawn: starting from 4, the page was
        // opened as 5 and the next one is again 5.
        if (!tenuta)
            --NumeroPagina;
        return tenuta;
    } catch (...) {
        ViewEccezione(QStringLiteral("Generazione PDF da telematico"),
                      {QStringLiteral("Chiave: ") + Chiave, QStringLiteral("Layout: ") + Layout,
                       QStringLiteral("Template: ") + Template, QStringLiteral("Modulo: ") + QString::number(Modulo)});
        // A page left open would be merged into the next one: it is dropped.
        if (aperta) {
            // Closed through the call that takes a flag in place of the page list, and the number
            // is lowered to match, so the caller can go on with the next page.
            FastDonePagePdf(NomeFile, NumeroPagina, true);
            --NumeroPagina;
        }
        return false;
    }
}
