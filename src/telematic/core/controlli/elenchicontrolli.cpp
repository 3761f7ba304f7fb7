/*
 * Reads published lists of one record per line into structures and checks the names and files that
 * go with them. LeggiElenco yields the lines, VerificaFormatoElenco tests their braces, and
 * GetRecordControllo or GetRecordIndice walks them until a valid record has the wanted code. Each
 * line passes through LeggiCoppie, which is no JSON parser: it strips quotes and brackets and cuts
 * at commas and colons, and both record readers rely on how it returns a bare second address.
 * Archive names are derived from the addresses and checked during reading, so they need no
 * separate step.
 */
#include "telematic/core/controlli/elenchicontrolli.h"

#include "foundation/core/sistema/internet.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "telematic/core/controlli/regolecontrolli.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString soloLeCifre(const QString &testo)
{
    QString cifre;
    for (QChar c : testo)
        if (c.isDigit())
            cifre += c;
    return cifre;
}

// The archive names of the addresses: empty for an empty address.
bool nomiArchivi(const QString &link1, const QString &link2, QString &nome1, QString &nome2)
{
    nome1 = link1.isEmpty() ? QString() : GetNomeFileDaURL(link1);
    nome2 = link2.isEmpty() ? QString() : GetNomeFileDaURL(link2);
    return (nome1.isEmpty() || NomeFileJarValido(nome1)) && (nome2.isEmpty() || NomeFileJarValido(nome2));
}

// An empty class is accepted here: a record may leave its classes out.
bool classeValida(const QString &classe)
{
    return classe.isEmpty() || NomeClasseJavaValida(classe);
}

// Each line is read into a fresh record, so a refused line leaves nothing behind in the result. A
// line with the right code that is not valid is passed over and the search goes on; when nothing
// matches, the caller's record is emptied.
template <typename TRecord>
bool cercaRecord(const QString &codice, const QStringList &elenco, TRecord &record,
                 bool (*leggi)(const QString &, TRecord &))
{
    for (const QString &riga : elenco) {
        TRecord r;
        if (leggi(riga, r) && r.CodiceFornitura.compare(codice, Qt::CaseInsensitive) == 0) {
            record = r;
            return true;
        }
    }
    record = TRecord();
    return false;
}

} // namespace

// Blanks and empty pieces are dropped: "a.jar;; b.jar " gives "a.jar" and "b.jar".
QStringList TRigaControlli::Archivi() const
{
    QStringList nomi;
    for (const QString &n : NomeJar.split(QLatin1Char(';')))
        if (!n.trimmed().isEmpty())
            nomi << n.trimmed();
    return nomi;
}

QList<QPair<QString, QString>> LeggiCoppie(const QString &Riga)
{
    static const QRegularExpression tolti(QStringLiteral("[\"\\[\\]{}]"));
    QString testo = Riga;
    testo.remove(tolti);
    QList<QPair<QString, QString>> coppie;
    for (const QString &pezzo : testo.split(QLatin1Char(','))) {
        // Only the first colon cuts, so an address given as a value keeps the colon of its own
        // scheme. A piece without a colon is dropped.
        const qsizetype duePunti = pezzo.indexOf(QLatin1Char(':'));
        if (duePunti < 0)
            continue;
        const QString nome = pezzo.left(duePunti).trimmed();
        const QString valore = pezzo.mid(duePunti + 1).trimmed();
        // An address standing alone in its piece is cut at the colon of its scheme, which leaves
        // "https" as the name and a value beginning with "//". The scheme is put back here, and
        // the name is written in lower case because the record readers compare it exactly.
        if (nome.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
            coppie.append({QStringLiteral("https"), QStringLiteral("https:") + valore});
        else
            coppie.append({nome, valore});
    }
    return coppie;
}

bool LeggiRecordControllo(const QString &Riga, TRecordControllo &Record)
{
    Record = TRecordControllo();
    for (const auto &[nome, valore] : LeggiCoppie(Riga)) {
        if (nome.compare(QLatin1String("CodiceFornitura"), Qt::CaseInsensitive) == 0)
            Record.CodiceFornitura = valore;
        else if (nome.compare(QLatin1String("Descrizione"), Qt::CaseInsensitive) == 0)
            Record.Descrizione = valore;
        else if (nome.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0)
            Record.Link1 = valore;
        else if (nome == QLatin1String("https"))
            Record.Link2 = valore;
        else if (nome.compare(QLatin1String("MainControllo"), Qt::CaseInsensitive) == 0)
            Record.MainControllo = valore;
        else if (nome.compare(QLatin1String("MainDiagnostico"), Qt::CaseInsensitive) == 0)
            Record.MainDiagnostico = valore;
    }
    // Done after the loop, since the pairs may come in any order, and outside the return
    // expression, so that the archive names are filled even when an earlier condition already
    // fails.
    const bool nomiValidi = nomiArchivi(Record.Link1, Record.Link2, Record.NomeFileJar1, Record.NomeFileJar2);
    return !Record.CodiceFornitura.isEmpty() && !Record.Descrizione.isEmpty() && !Record.Link1.isEmpty() && nomiValidi &&
           classeValida(Record.MainControllo) && classeValida(Record.MainDiagnostico);
}

QString NormalizzaDataIndice(const QString &Valore)
{
    QString testo = Valore;
    if (testo.contains(QLatin1Char('/'))) {
        // Padding comes before the digits are taken, or the positions would shift: "5/3/2024"
        // becomes "05/03/2024", its digits 05032024, and the result "20240305". A text that is no
        // valid date goes on unchanged.
        const QDate data = QDate::fromString(testo.trimmed(), QStringLiteral("d/M/yyyy"));
        if (data.isValid())
            testo = data.toString(QStringLiteral("dd/MM/yyyy"));
    }
    const QString cifre = soloLeCifre(testo);
    // mid and left past the end give empty strings, so a value without digits comes out empty, and
    // LeggiRecordIndice refuses a record whose publication date is empty.
    return cifre.mid(4, 4) + cifre.mid(2, 2) + cifre.left(2);
}

bool LeggiRecordIndice(const QString &Riga, TRecordIndice &Record)
{
    Record = TRecordIndice();
    for (const auto &[nome, valore] : LeggiCoppie(Riga)) {
        if (nome.compare(QLatin1String("CodiceFornitura"), Qt::CaseInsensitive) == 0)
            Record.CodiceFornitura = valore;
        else if (nome.compare(QLatin1String("DataPubblicazione"), Qt::CaseInsensitive) == 0)
            Record.DataPubblicazione = NormalizzaDataIndice(valore);
        else if (nome.compare(QLatin1String("OraPubblicazione"), Qt::CaseInsensitive) == 0)
            Record.OraPubblicazione = soloLeCifre(valore);
        else if (nome.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0)
            Record.Link1 = valore;
        else if (nome == QLatin1String("https"))
            Record.Link2 = valore;
        else if (nome.compare(QLatin1String("Versione"), Qt::CaseInsensitive) == 0)
            Record.Versione = valore;
        else if (nome.compare(QLatin1String("DataVersione"), Qt::CaseInsensitive) == 0)
            Record.DataVersione = NormalizzaDataIndice(valore);
    }
    const bool nomiValidi = nomiArchivi(Record.Link1, Record.Link2, Record.NomeFileJar1, Record.NomeFileJar2);
    // Version and version date are not required: an index record without them is still valid.
    return !Record.CodiceFornitura.isEmpty() && !Record.DataPubblicazione.isEmpty() &&
           !Record.OraPubblicazione.isEmpty() && !Record.Link1.isEmpty() && nomiValidi;
}

bool GetRecordControllo(const QString &CodiceFornitura, const QStringList &Elenco, TRecordControllo &Record)
{
    return cercaRecord(CodiceFornitura, Elenco, Record, &LeggiRecordControllo);
}

bool GetRecordIndice(const QString &CodiceFornitura, const QStringList &Elenco, TRecordIndice &Record)
{
    return cercaRecord(CodiceFornitura, Elenco, Record, &LeggiRecordIndice);
}

bool VerificaFormatoElenco(const QStringList &Elenco)
{
    for (const QString &riga : Elenco) {
        const QString r = riga.trimmed();
        if (!r.isEmpty() && (!r.startsWith(QLatin1Char('{')) || !r.endsWith(QLatin1Char('}'))))
            return false;
    }
    return true;
}

QStringList LeggiElenco(const QString &NomeFile)
{
    QString testo;
    ReadTextFile(NomeFile, testo);
    QStringList righe;
    for (const QString &riga : DividiRighe(testo))
        if (!riga.trimmed().isEmpty())
            righe << riga.trimmed();
    return righe;
}

bool CheckValidFileJar(const QString &NomeFile)
{
    QFile file(NomeFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A missing or unreadable file and an empty one are refused without a message; only the
    // one-byte file is reported.
    const QByteArray testa = file.read(2);
    if (testa.size() == 1) {
        ViewMessaggio({QStringLiteral("CheckValidFileJar"), QStringLiteral("BlockRead: Read Error")}, QString(),
                      tmInformazione);
        return false;
    }
    return testa == "PK";
}

QString NomeFileElencoLocale(const QString &Cartella, const QString &Url)
{
    // The pattern admits no slash and no leading dot, so the name can neither leave the folder nor
    // be "..". The folder must end with "/", as the name is appended directly.
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    const QString nome = GetNomeFileDaURL(Url);
    if (!semplice.match(nome).hasMatch())
        return {};
    // completeBaseName drops only the last extension: "lista.v2.json" becomes "lista.v2.txt".
    return Cartella + QFileInfo(nome).completeBaseName() + QStringLiteral(".txt");
}
