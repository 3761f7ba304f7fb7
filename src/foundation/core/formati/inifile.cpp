/*
 * Keeps an INI text as lines grouped by section, so comments, blank lines and order survive a
 * save. Section 0 holds what precedes the first header; m_indice maps folded section names to
 * positions, and each section maps its folded keys to line numbers. carica decodes a file and
 * SetStrings splits and indexes it; reads go through the indexes, and writes must keep lines and
 * indexes in step. UpdateFile joins the lines again in the encoding and line ending found at
 * loading. Of repeated sections or keys, lookups see the first.
 */
#include "foundation/core/formati/inifile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/file/scritturafile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <atomic>

namespace {

// One counter serves all objects, so two of them changed separately do not end with the same
// version. It is atomic because threads may draw numbers at the same time.
quint64 nuovaVersione()
{
    static std::atomic<quint64> ultima{0};
    return ++ultima;
}

bool intestazione(const QString &riga, QString &nome)
{
    // "[ Dati ]" gives "Dati" and "[]" gives an empty name; "[Dati" is no header. nome is set just
    // when the result is true.
    const QStringView t = QStringView(riga).trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    nome = t.mid(1, t.size() - 2).trimmed().toString();
    return true;
}

// The key and value of a "key=value" line, as views of it; false for other lines.
bool separaVista(QStringView riga, QStringView &chiave, QStringView &valore)
{
    // The views point into the caller's line, so that string must outlive them and stay unchanged
    // while they are in use.
    const QStringView t = riga.trimmed();
    if (t.isEmpty() || t.front() == QLatin1Char(';'))
        return false;
    // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c". A line that starts
    // with "=" has no key and is refused.
    const qsizetype uguale = t.indexOf(QLatin1Char('='));
    if (uguale <= 0)
        return false;
    chiave = t.left(uguale).trimmed();
    valore = t.mid(uguale + 1).trimmed();
    return !chiave.isEmpty();
}

// A value is one line of the file: line breaks inside it would split it.
QString unaRiga(QString valore)
{
    valore.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return valore;
}

bool conAcapo(const QString &testo)
{
    return testo.contains(QLatin1Char('\r')) || testo.contains(QLatin1Char('\n'));
}

// A section or key that would not read back as itself is refused: a line break would start a
// new line (a section of its own), "=" would end the key early, a leading ";" makes a comment
// and a leading "[" a section header.
void verificaNomi(const QString &sezione, const QString &chiave)
{
    if (conAcapo(sezione))
        throw EEccezione(QStringLiteral("Nome di sezione non valido: ") + unaRiga(sezione));
    // Expects a key already trimmed, as WriteString passes it: with a blank in front, a leading
    // ";" or "[" would go unnoticed here.
    if (chiave.isEmpty() || conAcapo(chiave) || chiave.contains(QLatin1Char('=')) ||
        chiave.startsWith(QLatin1Char(';')) || chiave.startsWith(QLatin1Char('[')))
        throw EEccezione(QStringLiteral("Nome di chiave non valido: ") + unaRiga(chiave));
}

// The folded form of a name given with or without spaces around it (shared when already bare
// and folded).
QString piegaSpoglio(const QString &nome)
{
    const QStringView spoglio = QStringView(nome).trimmed();
    return spoglio.size() == nome.size() ? PiegaNome(nome) : PiegaNome(spoglio);
}

} // namespace

TMemIniFile::TMemIniFile(const QString &nomeFile)
{
    Clear();
    // Stands for an object with no file to load; carica replaces it with the encoding it finds.
    m_codifica = "UTF-8";
    if (!nomeFile.isEmpty())
        carica(nomeFile);
    m_nomeFile = nomeFile;
}

void TMemIniFile::Rename(const QString &nomeFile, bool ricarica)
{
    // Without ricarica the content stays, and the next UpdateFile writes it under the new name.
    // With it the content is dropped, even when the new file does not exist.
    m_nomeFile = nomeFile;
    if (ricarica) {
        Clear();
        carica(nomeFile);
    }
}

void TMemIniFile::carica(const QString &nomeFile)
{
    // A missing file is no error: the object stays empty, and UpdateFile can create the file
    // later.
    if (!QFileInfo::exists(nomeFile))
        return;
    // Only a regular file of a sane size: a pipe or a device under that name would never end.
    const QByteArray dati = LeggiFileRegolare(nomeFile, DimensioneMassimaFileTesto);
    const QString testo = DecodificaTesto(dati, &m_codifica, &m_bom);
    // A single CR LF decides for the whole file, so one with mixed endings is saved with CR LF
    // throughout.
    m_fineRiga = dati.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Lengths are checked before SetStrings: both callers have cleared the object, so a line that
    // is too long leaves it empty and not half filled.
    const QStringList righe = DividiRighe(testo);
    for (const QString &riga : righe)
        if (riga.size() > LunghezzaMassimaRigaTesto)
            throw EEccezione(QStringLiteral("Riga troppo lunga nel file: ") + nomeFile);
    SetStrings(righe);
}

void TMemIniFile::UpdateFile() const
{
    QStringEncoder encoder(m_codifica.constData(), m_bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    // An encoding that the encoder does not know falls back to UTF-8.
    const QByteArray dati = encoder.isValid() ? QByteArray(encoder.encode(Testo(m_fineRiga))) : Testo(m_fineRiga).toUtf8();
    // A file that already holds these bytes stays as it is: the start saves its settings unchanged
    // at every run, and each write waits twice for the disk.
    if (QFile attuale(m_nomeFile); attuale.open(QIODevice::ReadOnly) && attuale.size() == dati.size() && attuale.readAll() == dati)
        return;
    ScriviFileIntero(m_nomeFile, dati);
}

void TMemIniFile::Clear()
{
    m_versione = nuovaVersione();
    // Section 0 has to exist at all times, because SetStrings and indicizza call last() and
    // first() without a check. File name, encoding and line ending are kept.
    m_sezioni = {TSezione{}};
    m_indice.clear();
}

void TMemIniFile::SetStrings(const QStringList &righe)
{
    Clear();
    for (const QString &riga : righe) {
        QString nome;
        if (intestazione(riga, nome))
            m_sezioni.append(TSezione{nome, {riga}, {}});
        else
            m_sezioni.last().righe.append(riga);
    }
    for (TSezione &s : m_sezioni)
        indicizza(s);
    indicizzaSezioni();
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList righe;
    for (const TSezione &s : m_sezioni)
        righe += s.righe;
    return righe;
}

QString TMemIniFile::Testo(const QString &fineRiga) const
{
    QString testo;
    // The last line gets an ending too: the single line "a=1" becomes "a=1" plus fineRiga.
    for (const TSezione &s : m_sezioni)
        for (const QString &riga : s.righe)
            testo += riga + fineRiga;
    return testo;
}

QString PiegaNome(const QString &testo)
{
    // A name already folded is shared, not copied.
    for (const QChar c : testo)
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return PiegaNome(QStringView(testo));
    return testo;
}

// Must give the same result as the QString form, since names folded by either are compared with
// each other.
QString PiegaNome(QStringView testo)
{
    // Names are nearly always ASCII: their folding is their lower case, made without Unicode tables.
    bool maiuscole = false;
    for (const QChar c : testo) {
        // One character outside ASCII sends the whole name through Unicode folding, so "CITTÀ" and
        // "città" match.
        if (c.unicode() >= 0x80)
            return testo.toString().toCaseFolded();
        maiuscole = maiuscole || (c >= u'A' && c <= u'Z');
    }
    if (!maiuscole)
        return testo.toString();
    QString piegato(testo.size(), Qt::Uninitialized);
    QChar *d = piegato.data();
    for (const QChar c : testo)
        *d++ = (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
    return piegato;
}

bool TMemIniFile::separa(const QString &riga, QString &chiave, QString &valore)
{
    QStringView k, v;
    if (!separaVista(riga, k, v))
        return false;
    chiave = k.toString();
    valore = v.toString();
    return true;
}

int TMemIniFile::TChiavi::trova(const QString &piegata) const
{
    // An empty hash means the section is still small and its list is searched; otherwise the hash
    // holds every entry. -1 stands for no such key.
    if (!m_hash.isEmpty())
        return m_hash.value(piegata, -1);
    for (const auto &[chiave, riga] : m_voci)
        if (chiave == piegata)
            return riga;
    return -1;
}

void TMemIniFile::TChiavi::aggiungi(const QString &piegata, int riga)
{
    // The first line with a key wins and later ones are not indexed. indicizza counts them all the
    // same, which is how ChiaviRipetute notices them.
    if (trova(piegata) >= 0)
        return;
    m_voci.append({piegata, riga});
    // The hash is filled from the whole list when the count first passes MassimoSenzaHash, and
    // from then on gets each new key.
    if (!m_hash.isEmpty())
        m_hash.insert(piegata, riga);
    else if (m_voci.size() > MassimoSenzaHash)
        for (const auto &[chiave, r] : std::as_const(m_voci))
            m_hash.insert(chiave, r);
}

void TMemIniFile::indicizza(TSezione &s) const
{
    s.chiavi.clear();
    s.righeChiave = 0;
    const qsizetype primo = &s == &m_sezioni.first() ? 0 : 1;
    for (qsizetype i = primo; i < s.righe.size(); ++i) {
        QStringView chiave, valore;
        if (separaVista(s.righe[i], chiave, valore)) {
            s.chiavi.aggiungi(piega(chiave), static_cast<int>(i));
            ++s.righeChiave;
        }
    }
}

void TMemIniFile::indicizzaSezioni()
{
    m_indice.clear();
    // Runs backwards so that the first of equal names is inserted last and stays: with "A", "B",
    // "a" at 1, 2, 3, the name "a" ends at 1. Section 0 is left out, so keys before the first
    // header cannot be found by name.
    for (qsizetype i = m_sezioni.size() - 1; i >= 1; --i)
        m_indice.insert(piega(m_sezioni[i].nome), static_cast<int>(i));
}

// The pointer leads into m_sezioni: adding or removing a section makes it invalid.
const TMemIniFile::TSezione *TMemIniFile::trova(const QString &sezione) const
{
    const auto it = m_indice.constFind(piegaSpoglio(sezione));
    return it == m_indice.cend() ? nullptr : &m_sezioni[*it];
}

TMemIniFile::TSezione *TMemIniFile::trova(const QString &sezione)
{
    const auto it = m_indice.constFind(piegaSpoglio(sezione));
    return it == m_indice.cend() ? nullptr : &m_sezioni[*it];
}

bool TMemIniFile::SectionExists(const QString &sezione) const
{
    return trova(sezione) != nullptr;
}

bool TMemIniFile::ValueExists(const QString &sezione, const QString &chiave) const
{
    const TSezione *s = trova(sezione);
    return s && s->chiavi.trova(piegaSpoglio(chiave)) >= 0;
}

QString TMemIniFile::ReadString(const QString &sezione, const QString &chiave, const QString &predefinito) const
{
    const TSezione *s = trova(sezione);
    if (!s)
        return predefinito;
    const int riga = s->chiavi.trova(piegaSpoglio(chiave));
    if (riga < 0)
        return predefinito;
    QStringView k, valore;
    // A key that is present with nothing after "=" gives an empty text, not predefinito.
    separaVista(s->righe[riga], k, valore);
    return valore.toString();
}

int TMemIniFile::ReadInteger(const QString &sezione, const QString &chiave, int predefinito) const
{
    bool ok = false;
    const int valore = ReadString(sezione, chiave).toInt(&ok);
    return ok ? valore : predefinito;
}

bool TMemIniFile::ReadBool(const QString &sezione, const QString &chiave, bool predefinito) const
{
    // Numbers alone count: "2" is true and "0" false, while a word such as "true" gives
    // predefinito.
    return ReadInteger(sezione, chiave, predefinito ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString &sezione, const QString &chiave, const QString &valore)
{
    const QString nomeChiave = chiave.trimmed();
    // Checked before anything changes, so a refused name leaves content and version as they were.
    verificaNomi(sezione, nomeChiave);
    m_versione = nuovaVersione();
    TSezione *s = trova(sezione);
    if (!s) {
        // A new section goes at the end, after a blank line.
        const QStringList tutte = GetStrings();
        if (!tutte.isEmpty() && !tutte.last().trimmed().isEmpty())
            m_sezioni.last().righe.append(QString());
        m_sezioni.append(TSezione{sezione.trimmed(), {QLatin1Char('[') + sezione.trimmed() + QLatin1Char(']')}, {}});
        // Appending may move the sections in memory, so the pointer is taken again afterwards.
        indicizzaSezioni();
        s = &m_sezioni.last();
    }
    const QString piegata = piega(nomeChiave);
    const int riga = s->chiavi.trova(piegata);
    if (riga >= 0) {
        QStringView letta, vecchio;
        separaVista(s->righe[riga], letta, vecchio);
        // Keeps the key as the file spells it but drops the blanks around it: " Nome = x" becomes
        // "Nome=y". The line stays in its place, so the index still holds.
        s->righe[riga] = letta.toString() + QLatin1Char('=') + unaRiga(valore);
        return;
    }
    // A new key goes after the section's last line that is not blank: only blank lines follow,
    // so no key moves and the index takes the new one as it is.
    qsizetype dopo = s->righe.size();
    // With "[A]", "x=1" and two blank lines, dopo goes from 4 to 2 and the key lands right under
    // "x=1". Stopping at 1 keeps it below the header.
    while (dopo > 1 && QStringView(s->righe[dopo - 1]).trimmed().isEmpty())
        --dopo;
    s->righe.insert(dopo, nomeChiave + QLatin1Char('=') + unaRiga(valore));
    s->chiavi.aggiungi(piegata, static_cast<int>(dopo));
    ++s->righeChiave;
}

void TMemIniFile::WriteInteger(const QString &sezione, const QString &chiave, int valore)
{
    WriteString(sezione, chiave, QString::number(valore));
}

void TMemIniFile::WriteBool(const QString &sezione, const QString &chiave, bool valore)
{
    WriteString(sezione, chiave, valore ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::DeleteKey(const QString &sezione, const QString &chiave)
{
    TSezione *s = trova(sezione);
    if (!s)
        return;
    const int riga = s->chiavi.trova(piegaSpoglio(chiave));
    if (riga < 0)
        return;
    m_versione = nuovaVersione();
    s->righe.removeAt(riga);
    // The lines after the removed one have moved up, so their numbers must be made again. A repeat
    // of the deleted key now becomes the one found: after "a=1" goes, "a=2" is read.
    indicizza(*s);
}

void TMemIniFile::EraseSection(const QString &sezione)
{
    const QString nome = piegaSpoglio(sezione);
    m_versione = nuovaVersione();
    // Removes every section of that name, not just the one lookups see. Going backwards keeps the
    // positions still to visit unchanged, and stopping at 1 spares section 0.
    for (int i = m_sezioni.size() - 1; i >= 1; --i)
        if (piega(m_sezioni[i].nome) == nome)
            m_sezioni.removeAt(i);
    indicizzaSezioni();
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList nomi;
    // The index holds the first position of each name, so a repeated section fails this test and
    // is listed once, in the spelling of its first header.
    for (int i = 1; i < m_sezioni.size(); ++i)
        if (m_indice.value(piega(m_sezioni[i].nome)) == i)
            nomi << m_sezioni[i].nome;
    return nomi;
}

QStringList TMemIniFile::ReadSectionsRipetute() const
{
    QStringList nomi;
    for (int i = 1; i < m_sezioni.size(); ++i)
        nomi << m_sezioni[i].nome;
    return nomi;
}

bool TMemIniFile::ChiaviRipetute(const QString &sezione) const
{
    const TSezione *s = trova(sezione);
    // Compares key lines with distinct keys: "a=1", "A=2", "b=3" give 3 against 2, hence true.
    // Just the first section of that name is examined.
    return s && s->righeChiave != s->chiavi.size();
}

QStringList TMemIniFile::ReadSection(const QString &sezione) const
{
    QStringList chiavi;
    const TSezione *s = trova(sezione);
    if (!s)
        return chiavi;
    // Starts after the header; keys come in file order and spelling, repeats included.
    for (qsizetype i = 1; i < s->righe.size(); ++i) {
        QStringView chiave, valore;
        if (separaVista(s->righe[i], chiave, valore))
            chiavi << chiave.toString();
    }
    return chiavi;
}

QStringList TMemIniFile::ReadSectionValues(const QString &sezione) const
{
    QStringList righe;
    const TSezione *s = trova(sezione);
    if (!s)
        return righe;
    for (int i = 1; i < s->righe.size(); ++i) {
        const QString t = s->righe[i].trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        QString chiave, valore;
        // " a = 1 " comes out as "a=1"; a line that is no key and value pair is still returned,
        // trimmed.
        righe << (separa(t, chiave, valore) ? chiave + QLatin1Char('=') + valore : t);
    }
    return righe;
}
