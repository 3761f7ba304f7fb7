/*
 * Parses a mask definition written as sections in square brackets into lists of key/value and raw
 * lines, then answers questions about it. CaricaTesto replaces the whole content; m_indice then
 * maps each case-folded section name to its position in m_sezioni, and trova() is the way in for
 * reading by section. The page queries build on the same lookup with the names "Pagina 1", "Pagina
 * 2" and so on.
 */
#include "masks/core/definizione/definizionemaschera.h"

#include <QRegularExpression>

namespace {

QString piega(const QString &testo)
{
    return testo.toCaseFolded();
}

// Trimmed of blanks and control characters at both ends.
QString rifila(const QString &riga)
{
    qsizetype inizio = 0, fine = riga.size();
    while (inizio < fine && riga[inizio].unicode() <= 32)
        ++inizio;
    while (fine > inizio && riga[fine - 1].unicode() <= 32)
        --fine;
    return riga.mid(inizio, fine - inizio);
}

} // namespace

void TDefinizioneMaschera::Clear()
{
    m_sezioni.clear();
    m_indice.clear();
}

void TDefinizioneMaschera::CaricaTesto(const QString &Testo)
{
    Clear();
    // The CR LF pair is tried first so that it counts as one line end, not two.
    static const QRegularExpression fineRiga(QStringLiteral("\r\n|\r|\n"));
    TSezione *corrente = nullptr;
    for (const QString &riga : Testo.split(fineRiga)) {
        const QString t = rifila(riga);
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.size() >= 2) {
            const QString nome = t.mid(1, t.size() - 2).trimmed();
            const auto it = m_indice.constFind(piega(nome));
            if (it != m_indice.cend()) {
                // A section that appears twice is continued: its later lines join the earlier
                // ones.
                corrente = &m_sezioni[*it];
            } else {
                m_indice.insert(piega(nome), int(m_sezioni.size()));
                m_sezioni.append({nome, {}, {}});
                // Taken again after the append, which may move the sections and leave an older
                // pointer dangling.
                corrente = &m_sezioni.last();
            }
            continue;
        }
        if (!corrente)
            continue;
        // The untrimmed line is used from here on, so a raw line keeps its indentation. The first
        // "=" splits: "a=b=c" gives key "a" and value "b=c".
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale >= 0) {
            TRiga r{false, riga.left(uguale).trimmed(), riga.mid(uguale + 1).trimmed()};
            const QString chiave = piega(r.Chiave);
            // Of a repeated key Valore returns the first, while Righe keeps them all in their
            // order in the text.
            if (!corrente->Chiavi.contains(chiave))
                corrente->Chiavi.insert(chiave, int(corrente->Righe.size()));
            corrente->Righe.append(r);
        } else {
            corrente->Righe.append({true, QString(), riga});
        }
    }
}

const TDefinizioneMaschera::TSezione *TDefinizioneMaschera::trova(const QString &Sezione) const
{
    const auto it = m_indice.constFind(piega(Sezione.trimmed()));
    return it == m_indice.cend() ? nullptr : &m_sezioni[*it];
}

bool TDefinizioneMaschera::SectionExists(const QString &Sezione) const
{
    return trova(Sezione) != nullptr;
}

QStringList TDefinizioneMaschera::Sezioni() const
{
    QStringList nomi;
    for (const TSezione &s : m_sezioni)
        nomi << s.Nome;
    return nomi;
}

QList<TDefinizioneMaschera::TRiga> TDefinizioneMaschera::Righe(const QString &Sezione) const
{
    const TSezione *s = trova(Sezione);
    return s ? s->Righe : QList<TRiga>();
}

std::optional<QString> TDefinizioneMaschera::Valore(const QString &Sezione, const QString &Chiave) const
{
    const TSezione *s = trova(Sezione);
    if (!s)
        return std::nullopt;
    const auto it = s->Chiavi.constFind(piega(Chiave));
    if (it == s->Chiavi.cend())
        return std::nullopt;
    return s->Righe[*it].Valore;
}

QString TDefinizioneMaschera::ReadString(const QString &Sezione, const QString &Chiave, const QString &Default) const
{
    return ValoreTesto(Valore(Sezione, Chiave), Default);
}

int TDefinizioneMaschera::ReadInteger(const QString &Sezione, const QString &Chiave, int Default) const
{
    return ValoreIntero(Valore(Sezione, Chiave), Default);
}

TLettoreChiave TDefinizioneMaschera::Lettore(const QString &Sezione) const
{
    // The returned function holds the this pointer, so the definition must outlive it; it reads at
    // call time and sees a later CaricaTesto.
    return [this, Sezione](const QString &Chiave) { return Valore(Sezione, Chiave); };
}

QString TDefinizioneMaschera::NomeSezionePagina(int Pagina)
{
    return QStringLiteral("Pagina ") + QString::number(Pagina);
}

int TDefinizioneMaschera::ContaPagine() const
{
    int n = 0;
    // Counting stops at the first gap: with pages 1, 2 and 4 the result is 2.
    while (n < MassimoPagine && SectionExists(NomeSezionePagina(n + 1)))
        ++n;
    return n;
}

TInfoSezione TDefinizioneMaschera::InfoSezione(int Pagina, const QString &Cartella) const
{
    const QString s = NomeSezionePagina(Pagina);
    TInfoSezione info;
    const QString pdf = ReadString(s, QStringLiteral("FilePDF"));
    // No separator is added, so Cartella must end with its own. An empty name stays empty rather
    // than becoming the bare folder.
    info.NomeFilePDF = pdf.isEmpty() ? QString() : Cartella + pdf;
    info.PaginaPDF = ReadInteger(s, QStringLiteral("PaginaPDF"), 1);
    info.NomeFilePDFModello = ReadString(s, QStringLiteral("FilePDFModello"));
    info.PaginaPDFModello = ReadInteger(s, QStringLiteral("PaginaPDFModello"), 1);
    return info;
}

std::optional<QStringList> TDefinizioneMaschera::LayoutPagina(int Pagina) const
{
    const TSezione *s = trova(NomeSezionePagina(Pagina));
    if (!s)
        return std::nullopt;
    QStringList righe;
    bool dopo = false;
    for (const TRiga &r : s->Righe) {
        // Lines with "=" are passed over even after the marker, since they were stored as keys.
        if (!r.Raw)
            continue;
        if (dopo)
            righe << r.Valore;
        else if (r.Valore == QLatin1String("###"))
            dopo = true;
    }
    // No "###" line gives nullopt; a marker with nothing after it gives an empty list.
    if (!dopo)
        return std::nullopt;
    return righe;
}
