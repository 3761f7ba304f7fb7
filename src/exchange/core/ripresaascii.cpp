/*
 * Imports declarants from a text file of "[n]" sections holding "name=value" lines, and registry
 * cards from files of the same shape. Bytes are decoded, cut into lines, grouped by leggiScambio
 * or leggiAnagrafica, then checked and converted into a TPiano; esegui writes the plan in one
 * transaction under locks. Faults travel as TErroreFile up to pianoScambio, pianoAnagrafica or
 * eseguiPiano, which report them and return false. Because reading and checking end before writing
 * starts, a refused file leaves the archive as it was. The order is therefore fixed: build the
 * plan, add the registry files, execute, and mark the file last.
 */
#include "exchange/core/ripresaascii.h"
#include "exchange/core/ripresainterna.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/file/permessi.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ripresa;

namespace {

// The same text accompanies the declarants' locks and the table locks taken by esegui.
const QString InfoLock = QStringLiteral("Lock ripresa da ascii");
// An element's number (key2) is a whole number from 1 to this.
constexpr qint64 Key2Massimo = 999999;
// The sections ("[n]" headers) of one file: a larger office splits its export.
constexpr qint64 MassimoElementiFile = 500000;

// Windows-1252 where it differs from Latin-1 (0x80-0x9F); 0 = unassigned, kept as Latin-1.
constexpr char16_t Cp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Testo keeps the blanks around the line but not its terminator.
struct TRiga {
    QString Testo;
    // Blank lines are counted too, so the number in a message matches what a text editor shows.
    int Numero = 0;  // from 1, in the file
};

// The lines that are not blank, ended by CR LF, LF or CR, with their numbers, one at a time: a
// large file is never held as a list of lines.
class TLettoreRighe {
public:
    explicit TLettoreRighe(const QByteArray &Dati) : m_testo(DecodificaFileScambio(Dati)) {}
    bool Prossima(TRiga &Riga)
    {
        if (!Guarda(Riga))
            return false;
        // Guarda leaves the line in m_riga; clearing the flag is what consumes it, and the next
        // call reads on.
        m_pronta = false;
        return true;
    }
    // The next line without moving past it.
    bool Guarda(TRiga &Riga)
    {
        // Reads only when no line is waiting, so repeated peeks return the same line.
        if (!m_pronta && !leggi())
            return false;
        Riga = m_riga;
        return true;
    }

private:
    bool leggi()
    {
        // The position may equal the size: that is the last line, empty when the text ends with a
        // terminator. It then goes past the size and the loop ends.
        while (m_pos <= m_testo.size() && !m_fine) {
            qsizetype i = m_pos;
            while (i < m_testo.size() && m_testo[i] != u'\n' && m_testo[i] != u'\r')
                ++i;
            const QStringView r = QStringView(m_testo).mid(m_pos, i - m_pos);
            // Counted before the blank test, otherwise the numbers after an empty line would be
            // too low.
            ++m_numero;
            if (i >= m_testo.size())
                m_fine = true;
            else if (m_testo[i] == u'\r' && i + 1 < m_testo.size() && m_testo[i + 1] == u'\n')
                ++i;
            // Steps over the terminator; for CR LF, i already stands on the LF, so the pair ends
            // one line and not two.
            m_pos = i + 1;
            if (!r.trimmed().isEmpty()) {
                // r is a view into m_testo, so the line is copied out before it is handed over.
                m_riga = TRiga{r.toString(), m_numero};
                m_pronta = true;
                return true;
            }
        }
        return false;
    }
    QString m_testo;
    qsizetype m_pos = 0;
    int m_numero = 0;
    bool m_fine = false, m_pronta = false;
    TRiga m_riga;
};

// It does not return, so callers can go on as if the check had passed. The closing sentence of the
// message holds because the text is read before anything is written.
[[noreturn]] void rifiuta(const TRiga &Riga, const QString &Testo)
{
    throw TErroreFile{{QStringLiteral("Riga ") + QString::number(Riga.Numero) + QStringLiteral(" del file: ") + Testo,
                       NessunDatoImportato()},
                      {QStringLiteral("Riga: ") + TestoEsternoPerMessaggio(Riga.Testo, 120)}};
}

// The section of a header line "[n]" (n from Minimo to Massimo), else 0.
int sezioneIntestazione(const QString &Riga, int Minimo, int Massimo)
{
    // At least one character is needed between the brackets: "[]" gives 0. Since 0 means no match,
    // Minimo has to be 1 or more.
    if (Riga.size() < 3 || !Riga.startsWith(QLatin1Char('[')) || !Riga.endsWith(QLatin1Char(']')))
        return 0;
    const QStringView numero = QStringView(Riga).mid(1, Riga.size() - 2);
    // With the range 3 to 100, "[12]" gives 12, while "[2]", "[101]" and "[12345]" give 0.
    if (numero.size() > 4)
        return 0;
    // Qt's conversion would also take a sign or blanks around the number, so the digits are tested
    // first.
    for (QChar c : numero)
        if (c < u'0' || c > u'9')
            return 0;
    bool ok = false;
    const int n = numero.toInt(&ok);
    // exact text only: "[04]" is not the header of section 4
    return ok && n >= Minimo && n <= Massimo && QString::number(n) == numero ? n : 0;
}

// NUL, the other control characters, direction marks and bytes that were no text refuse the line
// (blanks and tabs around it are trimmed anyway).
void controllaCaratteri(const TRiga &Riga)
{
    const QString t = Riga.Testo.trimmed();
    if (const qsizetype i = PrimoCarattereNonAmmesso(t); i >= 0)
        rifiuta(Riga, QStringLiteral("contiene il carattere ") + DescriviCarattere(t[i]) + QStringLiteral(", non ammesso."));
}

// One "name=value" line of an element: the name as written, the value trimmed and upper-cased.
// A line without a name or a column named twice refuses the file.
void aggiungiRiga(TElementoScambio &Elemento, QSet<QString> &Nomi, const TRiga &Riga)
{
    // The line is cut at the first "=", so the value may contain others: "note=a=b" gives the
    // column "note" and the value "A=B".
    const qsizetype uguale = Riga.Testo.indexOf(QLatin1Char('='));
    if (uguale < 0)
        rifiuta(Riga, QStringLiteral("manca il segno \"=\" tra il nome della colonna e il valore."));
    const QString nome = Riga.Testo.left(uguale).trimmed();
    const QString valore = Riga.Testo.mid(uguale + 1).trimmed().toUpper();
    if (nome.isEmpty())
        rifiuta(Riga, QStringLiteral("manca il nome della colonna."));
    // Column names are matched without regard to case, so "Nome" and "NOME" in one section count
    // as the same column. Nomi must hold the names of the current element alone; the readers clear
    // it at each header.
    if (Nomi.contains(nome.toLower()))
        rifiuta(Riga, QStringLiteral("la colonna ") + TestoEsternoPerMessaggio(nome) + QStringLiteral(" del quadro [") +
                          QString::number(Elemento.Sezione) + QStringLiteral("] è indicata due volte."));
    Nomi.insert(nome.toLower());
    // The pairs stay in file order, with the name spelled as in the file.
    Elemento.Valori << qMakePair(nome, valore);
}

bool eChiave(const QString &nome, const char *chiave) { return nome.compare(QLatin1String(chiave), Qt::CaseInsensitive) == 0; }

// The reading of an exchange file, declarant by declarant (PerDichiarante receives each block:
// sections in their number's order, elements of a section in file order); throws TErroreFile at
// the first fault of the text.
void leggiScambio(const QByteArray &Dati, const std::function<void(TDichiaranteScambio &&)> &PerDichiarante)
{
    TLettoreRighe righe(Dati);
    std::optional<TDichiaranteScambio> corrente;
    // Points into the open declarant's list, which may move when it grows. It is dropped at each
    // header and taken again after the append.
    TElementoScambio *elemento = nullptr;
    QSet<QString> nomi;
    qint64 elementi = 0;
    // Hands the open block over and closes it. With no open block it does nothing, so a file
    // without declarants never reaches the callback.
    const auto consegna = [&] {
        if (!corrente)
            return;
        // The sort must be stable: for sections 5, 3, 5 the result is 3, 5, 5 with the two fives
        // still in file order.
        std::stable_sort(corrente->Elementi.begin(), corrente->Elementi.end(),
                         [](const TElementoScambio &a, const TElementoScambio &b) { return a.Sezione < b.Sezione; });
        PerDichiarante(std::move(*corrente));
        corrente.reset();
    };
    TRiga r;
    // the first block of a file marked "[#]" was imported already: skipped up to the next declarant
    bool marcato = righe.Guarda(r) && r.Numero == 1 && r.Testo.startsWith(QLatin1String("[#]"));
    if (marcato)
        righe.Prossima(r);
    while (righe.Prossima(r)) {
        // Lines of the skipped block are passed over unchecked until a "[3]" header. With "[#]",
        // "key1=A", "[4]", "[3]", "key1=B" the reading starts at the fourth line, so just B is
        // handed over.
        if (marcato && sezioneIntestazione(r.Testo.trimmed(), 3, 3) != 3)
            continue;
        marcato = false;
        controllaCaratteri(r);
        // A header must start in the first column: " [4]" is taken as a value line and refused.
        if (!r.Testo.startsWith(QLatin1Char('['))) {
            if (!elemento)
                rifiuta(r, QStringLiteral("la riga non appartiene a nessun quadro (manca l'intestazione \"[n]\" prima di essa)."));
            aggiungiRiga(*elemento, nomi, r);
            continue;
        }
        // Cleared before the header is judged, because handing over the block or appending an
        // element would leave the pointer dangling.
        elemento = nullptr;
        nomi.clear();
        const int n = sezioneIntestazione(r.Testo.trimmed(), 3, 100);
        if (n == 0)
            rifiuta(r, QStringLiteral("intestazione di quadro non valida (attesa \"[n]\" con n da 3 a 100)."));
        // Counts sections over the whole file, not per declarant: number 500000 is accepted and
        // the next one refuses the file.
        if (++elementi > MassimoElementiFile)
            rifiuta(r, QStringLiteral("il file contiene più di ") + QString::number(MassimoElementiFile) +
                           QStringLiteral(" quadri: va diviso in file più piccoli."));
        if (n == 3) {
            // the declarant's code is the line right after its cover-page header
            TRiga codice;
            if (!righe.Guarda(codice) || codice.Testo.startsWith(QLatin1Char('[')))
                throw TErroreFile{{QStringLiteral("Un dichiarante del file non ha il codice fiscale (riga dopo \"[3]\", riga ") +
                                       QString::number(r.Numero) + QStringLiteral(")."),
                                   NessunDatoImportato()},
                                  {}};
            // The line is only peeked at, so the loop meets it again and stores key1 as an
            // ordinary value of the cover page.
            controllaCaratteri(codice);
            const qsizetype uguale = codice.Testo.indexOf(QLatin1Char('='));
            if (uguale < 0 || !eChiave(codice.Testo.left(uguale).trimmed(), "key1"))
                rifiuta(codice, QStringLiteral("dopo \"[3]\" è attesa la riga \"key1=\" con il codice fiscale del dichiarante."));
            const QString testo = codice.Testo.mid(uguale + 1).trimmed().toUpper();
            // A second "[3]" with the same code continues the open block, and Prepara later
            // decides whether the section is a repeat. A different code closes the block first.
            if (corrente && corrente->Codice != testo)
                consegna();
            if (!corrente)
                corrente = TDichiaranteScambio{testo, {}};
        } else if (!corrente) {
            rifiuta(r, QStringLiteral("il quadro [") + QString::number(n) +
                           QStringLiteral("] precede il primo dichiarante (intestazione \"[3]\")."));
        }
        // The header's line number is kept, so faults found later against the table can still
        // point into the file.
        corrente->Elementi << TElementoScambio{n, {}, r.Numero};
        elemento = &corrente->Elementi.last();
    }
    // The last declarant has no header after it to close it, so it is handed over here.
    consegna();
}

// Reads a file with one kind of header: each "[IdRes]" line opens a new card and the lines below
// it belong to that card. Cards are not merged or compared here, so preparaAnagrafica looks for
// repeated codes. An empty file gives an empty list.
QList<TElementoScambio> leggiAnagrafica(const QByteArray &Dati, int IdRes)
{
    const QString intestazione = QLatin1Char('[') + QString::number(IdRes) + QLatin1Char(']');
    QList<TElementoScambio> blocchi;
    QSet<QString> nomi;
    TLettoreRighe righe(Dati);
    TRiga r;
    while (righe.Prossima(r)) {
        controllaCaratteri(r);
        if (r.Testo.trimmed() == intestazione) {
            blocchi << TElementoScambio{IdRes, {}, r.Numero};
            // Each card may name the same columns again, so the set used to spot repeats starts
            // afresh.
            nomi.clear();
        } else if (r.Testo.startsWith(QLatin1Char('['))) {
            rifiuta(r, QStringLiteral("intestazione non valida (attesa \"") + intestazione + QStringLiteral("\")."));
        } else if (blocchi.isEmpty()) {
            rifiuta(r, QStringLiteral("la riga precede la prima intestazione \"") + intestazione + QStringLiteral("\"."));
        } else {
            aggiungiRiga(blocchi.last(), nomi, r);
        }
    }
    return blocchi;
}

// One row ready to write: the key and the converted values (empty texts left out).
struct TRigaPronta {
    // Also the key to the plan's Tabelle, where esegui finds the table for this row.
    int Sezione = 0;
    QVariant Key2;              // invalid: the row is found by key1 alone
    QList<QPair<QString, QVariant>> Valori;    // non-empty values, key columns left out
    QStringList ZeriSeNuova;   // numeric columns named with an empty value: 0 in a new row
};

// One declarant's rows, in the section order set by the reader. The code is valid and upper-cased
// by the time this is built.
struct TDichiarantePronto {
    QString Codice;
    QList<TRigaPronta> Righe;
};

// A registry card ready to write: every column named (an empty value empties it).
struct TSchedaPronta {
    QString Codice;
    QList<QPair<QString, QVariant>> Valori;
};

struct TAnagraficaPronta {
    QString NomeFile;
    int IdRes = 0;
    // The card's table is kept here and not in the plan's Tabelle, so the cover page lookup and
    // the declarants' key queries do not see it.
    TTabellaScambio Tabella;
    QList<TSchedaPronta> Schede;
};

// Everything an import writes, checked and converted before the first statement.
struct TPiano {
    QString NomeFile;
    QList<TDichiarantePronto> Dichiaranti;
    QHash<int, TTabellaScambio> Tabelle;
    QList<TAnagraficaPronta> Anagrafiche;
};

// Builds the error and leaves the throw to the caller. The line it names is that of the section's
// header, not of the faulty value.
TErroreFile erroreElemento(const TElementoScambio &e, const QString &Testo)
{
    return TErroreFile{{QStringLiteral("Quadro [") + QString::number(e.Sezione) + QStringLiteral("] alla riga ") +
                            QString::number(e.Riga) + QStringLiteral(" del file: ") + Testo,
                        NessunDatoImportato()},
                       {}};
}

// The element's number: a whole number from 1.
QVariant leggiKey2(const TElementoScambio &e, const QString &Testo, const TCampoDef &Colonna)
{
    bool ok = !Testo.isEmpty();
    for (QChar c : Testo)
        ok = ok && c >= u'0' && c <= u'9';
    // The length is tested before the conversion, so a long run of digits becomes 0 and is refused
    // with the rest. "0007" gives 7, while "0", "1000000" and "12a" are refused.
    const qint64 n = ok && Testo.size() <= 9 ? Testo.toLongLong() : 0;
    if (n < 1 || n > Key2Massimo)
        throw erroreElemento(e, QStringLiteral("il numero dell'elemento (key2) \"") + TestoEsternoPerMessaggio(Testo) +
                                    QStringLiteral("\" non è un numero intero da 1 a ") + QString::number(Key2Massimo) +
                                    QLatin1Char('.'));
    // A text column receives the number as plain digits, so "0007" is stored as "7" and matches a
    // row already written that way.
    return Colonna.Tipo == tcText || Colonna.Tipo == tcMemo ? QVariant(QString::number(n)) : QVariant(n);
}

// Finds the table of a section, looking it up in the archive the first time and in the hash
// afterwards. The hash is the plan's own, so each section that gets through preparation has its
// table ready for esegui. The reference points into the hash and must not be kept across another
// insertion.
const TTabellaScambio &tabellaSezione(QHash<int, TTabellaScambio> &Tabelle, const TElementoScambio &e)
{
    auto it = Tabelle.find(e.Sezione);
    if (it != Tabelle.end())
        return *it;
    const QString nome = NomeTabellaDaIdRes(e.Sezione, false);
    // The name later becomes part of statement text, where it cannot be a bound value, so its form
    // and the table's existence are checked here.
    if (!IsIdentificatoreValido(nome) || !EsisteTabella(nome, false))
        throw TErroreFile{{QStringLiteral("Il quadro [") + QString::number(e.Sezione) +
                               QStringLiteral("] del file non corrisponde a nessuna tabella dell'archivio."),
                           NessunDatoImportato()},
                          {QStringLiteral("IdRes: ") + QString::number(e.Sezione), QStringLiteral("Tabella: ") + nome}};
    it = Tabelle.insert(e.Sezione, TTabellaScambio{nome, GetListaCampiTabella(nome)});
    // Rows are looked up, updated and inserted by key1, so a table without that column cannot take
    // part.
    if (!it->campo(QStringLiteral("key1")))
        throw TErroreFile{{QStringLiteral("La tabella del quadro [") + QString::number(e.Sezione) +
                               QStringLiteral("] non ha la colonna key1."),
                           NessunDatoImportato()},
                          {QStringLiteral("Tabella: ") + nome}};
    return *it;
}

// The declarants of the file checked and converted one by one: codes, keys, elements named once
// (across the whole file), values their columns can take.
class TPreparazione {
public:
    // Holds the plan's hash by reference, so the plan must outlive this object. One object serves
    // a whole file: a new one would forget the elements already met.
    explicit TPreparazione(QHash<int, TTabellaScambio> &Tabelle) : m_tabelle(Tabelle) {}
    TDichiarantePronto Prepara(const TDichiaranteScambio &d);

private:
    QHash<int, TTabellaScambio> &m_tabelle;
    QHash<QString, QSet<quint64>> m_elementi;  // per code: section << 32 | key2 (0: none)
};

TDichiarantePronto TPreparazione::Prepara(const TDichiaranteScambio &d)
{
    if (d.Codice.isEmpty())
        throw TErroreFile{{QStringLiteral("Un dichiarante del file non ha il codice fiscale (riga dopo \"[3]\")."),
                           NessunDatoImportato()},
                          {}};
    if (const TEsitoControllo esito = EsitoCodiceDichiaranteEsterno(d.Codice); !esito.Valido)
        throw TErroreFile{esito.Messaggio + QStringList{NessunDatoImportato()}, {}};
    TDichiarantePronto p{d.Codice, {}};
    // A code that comes back later in the file finds the set left by its earlier block, so repeats
    // are caught across blocks too.
    QSet<quint64> &visti = m_elementi[d.Codice];
    for (const TElementoScambio &e : d.Elementi) {
        const TTabellaScambio &t = tabellaSezione(m_tabelle, e);
        const QString key1 = e.Valore(QStringLiteral("key1"));
        // A section may leave key1 out; when it names one, it must be the block's code. Both sides
        // were trimmed and upper-cased by the reader, so plain comparison is enough.
        if (!key1.isEmpty() && key1 != d.Codice)
            throw TErroreFile{{QStringLiteral("Nel blocco del dichiarante ") + d.Codice + QStringLiteral(" il quadro [") +
                                   QString::number(e.Sezione) + QStringLiteral("] riporta il codice ") +
                                   TestoEsternoPerMessaggio(key1, 40) + QLatin1Char('.'),
                               NessunDatoImportato()},
                              {}};
        TRigaPronta r;
        r.Sezione = e.Sezione;
        const TCampoDef *k2 = t.campo(QStringLiteral("key2"));
        const QString key2 = e.Valore(QStringLiteral("key2"));
        // Without the column or without a value Key2 stays invalid, and the row is then found by
        // key1 alone.
        if (k2 && !key2.isEmpty())
            r.Key2 = leggiKey2(e, key2, *k2);
        // Section and number share one integer: section 5 with key2 7 gives 5 * 4294967296 + 7 =
        // 21474836487. The number, at most 999999, cannot reach the upper half, and 0 is free to
        // mean no key2 because leggiKey2 refuses it.
        const quint64 chiave = quint64(e.Sezione) << 32 | quint64(r.Key2.isValid() ? r.Key2.toLongLong() : 0);
        if (visti.contains(chiave))
            throw erroreElemento(e, r.Key2.isValid() ? QStringLiteral("l'elemento ") + r.Key2.toString() +
                                                           QStringLiteral(" del dichiarante ") + d.Codice +
                                                           QStringLiteral(" è indicato due volte.")
                                                     : QStringLiteral("il quadro del dichiarante ") + d.Codice +
                                                           QStringLiteral(" è indicato due volte."));
        visti.insert(chiave);
        for (const auto &[nome, testo] : e.Valori) {
            const TCampoDef *c = t.campo(nome);
            // Columns the table does not have are passed over without an error. The keys and
            // username are left out because scriviRiga supplies them itself.
            if (!c || eChiave(c->Nome, "key1") || eChiave(c->Nome, "key2") || eChiave(c->Nome, "key3") ||
                eChiave(c->Nome, "username") || !IsIdentificatoreValido(c->Nome))
                continue;
            // An empty value does not touch a row already there. For float, percent and extended
            // columns the name is remembered so that a new row gets 0; other types are simply left
            // out.
            if (testo.isEmpty()) {
                if (eNumerico(c->Tipo))
                    r.ZeriSeNuova << c->Nome;
                continue;
            }
            // The table's spelling of the column goes into the plan, not the file's.
            r.Valori << qMakePair(c->Nome, converti(*c, testo, e.Sezione));
        }
        p.Righe << r;
    }
    return p;
}

TAnagraficaPronta preparaAnagrafica(const QString &NomeFile, const QByteArray &Dati, int IdRes)
{
    const QString nome = NomeTabellaDaIdRes(IdRes, false);
    if (!IsIdentificatoreValido(nome) || !EsisteTabella(nome, false))
        throw TErroreFile{{QStringLiteral("La tabella delle anagrafiche non esiste nell'archivio."), NessunDatoImportato()},
                          {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("Tabella: ") + nome}};
    // Takes the table's columns once for the whole file; the values below are looked up and
    // converted against this copy.
    TAnagraficaPronta a{NomeFile, IdRes, TTabellaScambio{nome, GetListaCampiTabella(nome)}, {}};
    QSet<QString> codici;
    for (const TElementoScambio &b : leggiAnagrafica(Dati, IdRes)) {
        TSchedaPronta s{b.Valore(QStringLiteral("key1")), {}};
        // a card without a code is skipped; eleven zeros only change a card already there
        if (!s.Codice.isEmpty() && s.Codice != QLatin1String("00000000000"))
            if (const TEsitoControllo esito = EsitoCodiceDichiaranteEsterno(s.Codice); !esito.Valido)
                throw erroreElemento(b, esito.Messaggio.join(u' '));
        // Only non-empty codes are compared, since several cards without a code may follow one
        // another and are all dropped.
        if (!s.Codice.isEmpty() && codici.contains(s.Codice))
            throw erroreElemento(b, QStringLiteral("la scheda del codice ") + s.Codice + QStringLiteral(" è indicata due volte."));
        codici.insert(s.Codice);
        // The values are converted even for a card that will be dropped, so a bad value in a card
        // without a code still refuses the file.
        for (const auto &[campo, testo] : b.Valori) {
            const TCampoDef *c = a.Tabella.campo(campo);
            if (!c || eChiave(c->Nome, "key1") || eChiave(c->Nome, "username") || !IsIdentificatoreValido(c->Nome))
                continue;
            // an empty value empties the column
            const QVariant v = testo.isEmpty() ? (c->Tipo == tcText || c->Tipo == tcMemo ? QVariant(QString()) : QVariant())
                                               : converti(*c, testo, IdRes);
            // Here an empty text is a value to write, unlike in Prepara: text and memo columns
            // receive an empty string, the others an invalid variant.
            s.Valori << qMakePair(c->Nome, v);
        }
        if (!s.Codice.isEmpty())
            a.Schede << s;
    }
    return a;
}

// New rows go into their table in groups sharing their columns, a few hundred values in one
// statement: a file of many elements is written in a fraction of the statements. A group is
// written before any update of its table, so that an update sees every row written before it.
class TInserimenti {
public:
    void Aggiungi(const TTabellaScambio &Tabella, const QStringList &Colonne, const QVariantList &Valori)
    {
        // Rows share a group only if table, columns and column order agree, because one statement
        // has a single column list. The separator keeps the table name apart from the columns.
        const QString chiave = Tabella.Nome + QLatin1Char('\x1f') + Colonne.join(u',');
        TLotto &l = m_lotti[chiave];
        l.Tabella = Tabella.Nome;
        l.Colonne = Colonne;
        // Values are laid end to end, row after row, in the order the placeholders will have.
        l.Valori += Valori;
        // The group is written once its values reach 900: with 10 columns at row 90, with 7
        // columns at row 129 (903 values). It can therefore pass the limit by less than one row.
        if (++l.Righe * Colonne.size() >= ValoriPerIstruzione)
            scrivi(l);
    }
    void Scrivi(const QString &Tabella = {})
    {
        // An empty name writes out the groups of every table; a given name writes all groups of
        // that table, whatever their columns.
        for (TLotto &l : m_lotti)
            if (Tabella.isEmpty() || l.Tabella == Tabella)
                scrivi(l);
    }

private:
    static constexpr qsizetype ValoriPerIstruzione = 900;  // under the bound values a statement may carry
    struct TLotto {
        QString Tabella;
        QStringList Colonne;
        QVariantList Valori;
        qsizetype Righe = 0;
    };
    static void scrivi(TLotto &l)
    {
        // Groups stay in the hash after being written, so an empty one is met again and must not
        // produce a statement without rows.
        if (l.Righe == 0)
            return;
        // For 3 columns and 2 rows the statement ends in "values (?,?,?),(?,?,?)", bound to 6
        // values.
        const QString riga = QLatin1Char('(') + QStringList(l.Colonne.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        eseguiValori(QStringLiteral("insert into ") + l.Tabella + QStringLiteral(" (") + l.Colonne.join(QLatin1Char(',')) +
                         QStringLiteral(") values ") + QStringList(l.Righe, riga).join(QLatin1Char(',')),
                     l.Valori);
        // Only the rows are dropped; table and columns stay so that the group can fill again.
        l.Valori.clear();
        l.Righe = 0;
    }
    QHash<QString, TLotto> m_lotti;
};

// Writes one row of a declarant in the caller's transaction. Presenti: the keys of the rows there.
void scriviRiga(const TTabellaScambio &Tabella, const QString &Codice, const TRigaPronta &Riga, QSet<QString> &Presenti,
                qint64 *Key3, TInserimenti &Inserimenti)
{
    // The condition and its values grow together, and they are appended after the assigned ones so
    // that the bound order follows the placeholders.
    QString dove = QStringLiteral(" where key1 = ?");
    QVariantList chiavi{Codice};
    if (Riga.Key2.isValid()) {
        dove += QStringLiteral(" and key2 = ?");
        chiavi << Riga.Key2;
    }
    const bool conUtente = Tabella.campo(QStringLiteral("username")) != nullptr;
    // The set gathered before the writing decides between update and insert, so no query is made
    // per row. Without key2 the code alone is looked up, and that entry exists as soon as the code
    // has one row in the table.
    if (Presenti.contains(chiaveRiga(Codice, Riga.Key2))) {
        QStringList assegna;
        QVariantList valori;
        for (const auto &[nome, valore] : Riga.Valori) {
            assegna << nome + QStringLiteral(" = ?");
            valori << valore;
        }
        if (conUtente) {
            assegna << QStringLiteral("username = ?");
            valori << UtenteRipresaAscii();
        }
        // A row with nothing to assign, in a table without username, needs no statement: "set"
        // with an empty list would be invalid SQL.
        if (!assegna.isEmpty()) {
            // The row may still be waiting in a group; without this the update would find nothing
            // and its values would be lost.
            Inserimenti.Scrivi(Tabella.Nome);
            eseguiValori(QStringLiteral("update ") + Tabella.Nome + QStringLiteral(" set ") + assegna.join(QStringLiteral(", ")) + dove,
                         valori + chiavi);
        }
        return;
    }
    QStringList colonne{QStringLiteral("key1")};
    QVariantList valori{Codice};
    if (Riga.Key2.isValid()) {
        colonne << QStringLiteral("key2");
        valori << Riga.Key2;
    }
    // Reached for new rows only, so a declarant already present keeps its number. Key3 is null
    // outside the cover page.
    if (const TCampoDef *k3 = Tabella.campo(QStringLiteral("key3")); Key3 && k3) {
        colonne << k3->Nome;
        // The counter starts at the highest number in the table and is raised before use: from 41,
        // the new declarants receive 42, 43 and so on.
        const qint64 n = ++*Key3;
        valori << (k3->Tipo == tcText || k3->Tipo == tcMemo ? QVariant(QString::number(n)) : QVariant(n));
    }
    for (const auto &[nome, valore] : Riga.Valori) {
        colonne << nome;
        valori << valore;
    }
    // Applies to new rows alone; the update above returned without touching these columns.
    for (const QString &nome : Riga.ZeriSeNuova) {
        colonne << nome;
        valori << QVariant(0);
    }
    if (conUtente) {
        colonne << QStringLiteral("username");
        valori << UtenteRipresaAscii();
    }
    Inserimenti.Aggiungi(Tabella, colonne, valori);
    // Both forms are recorded, with key2 and by code alone, as chiaviPresenti does for stored
    // rows, so a later row of the same declarant sees this one.
    Presenti.insert(chiaveRiga(Codice, Riga.Key2));
    Presenti.insert(chiaveRiga(Codice));
}

// Updates or queues one card. Empty values are among the columns, so an update clears what the
// file leaves blank; columns the file does not name keep their content.
void scriviScheda(const TAnagraficaPronta &A, const TSchedaPronta &S, QSet<QString> &Presenti, TInserimenti &Inserimenti)
{
    const bool conUtente = A.Tabella.campo(QStringLiteral("username")) != nullptr;
    QStringList colonne;
    QVariantList valori;
    for (const auto &[nome, valore] : S.Valori) {
        colonne << nome;
        valori << valore;
    }
    if (conUtente) {
        colonne << QStringLiteral("username");
        valori << UtenteRipresaAscii();
    }
    if (Presenti.contains(chiaveRiga(S.Codice))) {
        Inserimenti.Scrivi(A.Tabella.Nome);
        // For columns A and B the join gives "A = ?, B = ? where key1 = ?": the last placeholder
        // comes from the text after the join, and the code is bound last.
        if (!colonne.isEmpty())
            eseguiValori(QStringLiteral("update ") + A.Tabella.Nome + QStringLiteral(" set ") +
                             colonne.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? where key1 = ?"),
                         valori + QVariantList{S.Codice});
        return;
    }
    // This code gets this far only when no such card exists, and then none is created.
    if (S.Codice == QLatin1String("00000000000"))
        return;
    Inserimenti.Aggiungi(A.Tabella, QStringList{QStringLiteral("key1")} + colonne, QVariantList{S.Codice} + valori);
    Presenti.insert(chiaveRiga(S.Codice));
}

// Writes the whole plan in one transaction under the key locks of every declarant it touches
// (and the cover page's table lock for the numbering of new declarants); throws TErroreFile.
void esegui(const TPiano &Piano, bool ConProgresso, const TProgressCallBack &Progresso)
{
    // Codes of declarants and of cards are gathered first, so that one call locks them together
    // before anything is read or written.
    QStringList codici;
    for (const TDichiarantePronto &d : Piano.Dichiaranti)
        codici << d.Codice;
    for (const TAnagraficaPronta &a : Piano.Anagrafiche)
        for (const TSchedaPronta &s : a.Schede)
            codici << s.Codice;
    TBloccoDichiaranti blocco;
    QString inUso;
    if (!blocco.Prendi(codici, InfoLock, &inUso))
        throw TErroreFile{{QStringLiteral("Il dichiarante ") + inUso +
                               QStringLiteral(" è in uso su un'altra postazione: importazione interrotta."),
                           NessunDatoImportato()},
                          {}};
    QStringList tabelleBloccate;
    // Runs on every way out, exceptions included. Locals are destroyed in reverse order, so
    // livello goes first, then these table locks, then blocco: the transaction object must stay
    // declared after the locks.
    const auto rilascia = qScopeGuard([&] {
        if (!tabelleBloccate.isEmpty())
            EndLockListaTabelle(tabelleBloccate);
    });
    const auto bloccaTabella = [&](const QString &nome, const QString &testo) {
        if (!StartLockNomeTabella(nome, InfoLock, true))
            throw TErroreFile{{testo, NessunDatoImportato()}, {QStringLiteral("Tabella: ") + nome}};
        // Added only once the lock is held, so the guard does not release a table that was
        // refused.
        tabelleBloccate << nome;
    };
    // the numbering of declarants is shared: its maximum is read under the table lock
    const auto frontespizio = Piano.Tabelle.constFind(IdResFrontespizio);
    // Stays empty for a plan without a cover page table, such as one made of registry cards alone;
    // no numbering takes place then.
    std::optional<qint64> key3;
    if (frontespizio != Piano.Tabelle.cend()) {
        bloccaTabella(frontespizio->Nome, QStringLiteral("La tabella dei frontespizi è in uso su un'altra postazione: "
                                                         "importazione interrotta."));
        key3 = massimoKey3(*frontespizio);
    }
    for (const TAnagraficaPronta &a : Piano.Anagrafiche)
        bloccaTabella(a.Tabella.Nome,
                      QStringLiteral("La tabella delle anagrafiche è in uso su un'altra postazione: importazione interrotta."));

    TLivelloTransazione livello;
    if (!livello.Iniziato())
        throw TErroreFile{{QStringLiteral("Impossibile avviare la scrittura nell'archivio."), NessunDatoImportato()}, {}};
    QStringList dichiaranti;
    for (const TDichiarantePronto &d : Piano.Dichiaranti)
        dichiaranti << d.Codice;
    // Existing keys are read in bulk, one set per table, and scriviRiga adds to these sets as it
    // goes. The key2 column is asked for only where the table has it.
    QHash<int, QSet<QString>> presenti;
    for (auto it = Piano.Tabelle.cbegin(); it != Piano.Tabelle.cend(); ++it)
        presenti.insert(it.key(), chiaviPresenti(*it, dichiaranti, it->campo(QStringLiteral("key2")) != nullptr));
    TInserimenti inserimenti;
    int n = 0;
    for (const TDichiarantePronto &d : Piano.Dichiaranti) {
        // ConProgresso governs the declarants' progress only; the cards below report whenever a
        // callback is given.
        if (Progresso && ConProgresso)
            Progresso(QStringLiteral(" Elaborazione in corso : quadri               "), n++, int(Piano.Dichiaranti.size()));
        // The lookup cannot miss: preparing the row put its section into Tabelle. Only cover page
        // rows receive the counter.
        for (const TRigaPronta &r : d.Righe)
            scriviRiga(*Piano.Tabelle.constFind(r.Sezione), d.Codice, r, presenti[r.Sezione],
                       r.Sezione == IdResFrontespizio && key3 ? &*key3 : nullptr, inserimenti);
    }
    for (const TAnagraficaPronta &a : Piano.Anagrafiche) {
        QStringList schede;
        for (const TSchedaPronta &s : a.Schede)
            schede << s.Codice;
        // Read per registry file, after the declarants' rows have been handled, and by code alone,
        // since cards are found by key1.
        QSet<QString> presentiAU = chiaviPresenti(a.Tabella, schede, false);
        const QString testo = a.IdRes == 0 ? QStringLiteral(" Elaborazione in corso : anagrafica centrale  ")
                                           : QStringLiteral(" Elaborazione in corso : altri dati anagrafici");
        int k = 0;
        for (const TSchedaPronta &s : a.Schede) {
            if (Progresso)
                Progresso(testo, k++, int(a.Schede.size()));
            scriviScheda(a, s, presentiAU, inserimenti);
        }
    }
    // Groups below the threshold are still in memory; they must be in the archive before the
    // compilation state is worked out from the rows.
    inserimenti.Scrivi();
    // the compilation state, derived from the rows just written, goes with them
    QList<QPair<QString, QList<int>>> stati;
    for (const TDichiarantePronto &d : Piano.Dichiaranti) {
        QList<int> sezioni;
        // Each section is listed once, however many elements it has.
        for (const TRigaPronta &r : d.Righe)
            if (!sezioni.contains(r.Sezione))
                sezioni << r.Sezione;
        stati.append({d.Codice, sezioni});
    }
    // The commit is tried only if the state update succeeded. Failed statements throw before this
    // point, so a partial import does not get here.
    if (!AggiornaStatoQuadriInsieme(stati) || !livello.Consolida())
        throw TErroreFile{{QStringLiteral("Scrittura nell'archivio non riuscita."), NessunDatoImportato()}, {}};
    // Sent after the commit, so listeners are not told of a state that might still be withdrawn.
    NotificaStatoQuadri();
}

// The exchange file's plan; false after a report. Vuoto tells a file whose only block is marked
// as imported already.
bool pianoScambio(const QString &NomeFile, TPiano &Piano, bool &GiaImportato)
{
    // A true result has two meanings: a plan ready to run, or, with GiaImportato set, an empty
    // plan with nothing to import.
    GiaImportato = false;
    QByteArray dati;
    if (!leggiFile(NomeFile, dati))
        return false;
    try {
        // each declarant checked and converted as it is read: the file's lines are never all in memory
        TPreparazione preparazione(Piano.Tabelle);
        // On a fault in a later declarant the earlier ones are already in the plan, so a caller
        // that receives false must drop it.
        leggiScambio(dati, [&](TDichiaranteScambio &&d) { Piano.Dichiaranti << preparazione.Prepara(d); });
        if (Piano.Dichiaranti.isEmpty()) {
            // Reached only when no declarant was found; a marked file with further declarants
            // fills the plan and is imported as usual.
            if (dati.startsWith("[#]")) {
                GiaImportato = true;
                return true;
            }
            throw TErroreFile{{QStringLiteral("Il file non contiene dichiaranti da importare (nessuna intestazione \"[3]\")."),
                               NessunDatoImportato()},
                              {QStringLiteral("Dimensione: ") + QString::number(dati.size()) + QStringLiteral(" byte")}};
        }
        Piano.NomeFile = NomeFile;
        return true;
    } catch (const TErroreFile &e) {
        segnala(e, NomeFile);
        return false;
    }
}

bool pianoAnagrafica(const QString &NomeFile, int IdRes, TPiano &Piano)
{
    QByteArray dati;
    if (!leggiFile(NomeFile, dati))
        return false;
    try {
        // Appends to the plan, so several registry files can join the same exchange file and be
        // written with it.
        Piano.Anagrafiche << preparaAnagrafica(NomeFile, dati, IdRes);
        return true;
    } catch (const TErroreFile &e) {
        segnala(e, NomeFile);
        return false;
    }
}

bool eseguiPiano(const TPiano &Piano, const QString &NomeFile, bool ConProgresso, const TProgressCallBack &Progresso,
                 const QString &Routine, const QStringList &Parametri)
{
    // The final call with empty text and zeros tells the callback that the work is over. The guard
    // is declared before the try, so it runs after an error has been reported too.
    const auto fine = qScopeGuard([&] {
        if (Progresso)
            Progresso(QString(), 0, 0);
    });
    try {
        esegui(Piano, ConProgresso, Progresso);
        return true;
    } catch (const TErroreFile &e) {
        // These errors carry sentences meant for the user; anything else goes to the general
        // exception report with the routine and its parameters.
        segnala(e, NomeFile);
        return false;
    } catch (...) {
        ViewEccezione(Routine, Parametri);
        return false;
    }
}

} // namespace

namespace ripresa {

// The last line of the import errors. It stays true because a plan is written in a single
// transaction.
QString NessunDatoImportato() { return QStringLiteral("Nessun dato del file è stato importato."); }

const TCampoDef *TTabellaScambio::campo(const QString &nome) const
{
    // The index is built at the first lookup and holds positions, not addresses, so it stays right
    // in a copy of the table. Campi must not change afterwards. The pointer returned is into Campi
    // and lasts as long as this object does.
    if (m_indice.isEmpty())
        for (qsizetype i = 0; i < Campi.size(); ++i)
            m_indice.insert(Campi[i].Nome.toLower(), i);
    const auto it = m_indice.constFind(nome.toLower());
    return it == m_indice.cend() ? nullptr : &Campi[it.value()];
}

// tcInteger is not included, so an empty integer column does not get a 0 in a new row.
bool eNumerico(TTipoCampo t) { return t == tcFloat || t == tcPercent || t == tcExtended; }

// The value a column takes from the file's text; an error for a text it cannot take.
QVariant converti(const TCampoDef &Campo, const QString &Testo, int Sezione)
{
    // It throws, so the code after a call runs only for a value that passed.
    const auto errore = [&](const QString &atteso) {
        throw TErroreFile{{QStringLiteral("Il valore \"") + TestoEsternoPerMessaggio(Testo) + QStringLiteral("\" della colonna ") +
                               Campo.Nome + QStringLiteral(" del quadro [") + QString::number(Sezione) +
                               QStringLiteral("] non è ") + atteso + QLatin1Char('.'),
                           NessunDatoImportato()},
                          {}};
    };
    switch (Campo.Tipo) {
    case tcDate: {
        QDate d;
        if (!LeggiData(Testo, d))
            errore(QStringLiteral("una data valida (gg/mm/aaaa)"));
        return d;
    }
    case tcInteger: {
        // The text is read with a second argument of 0 and again with the default one, and refused
        // unless both give the same value. A number that the first reading would alter is thus
        // reported, not stored changed.
        const std::optional<TDecimale> v = TDecimale::LeggiTesto(QStringView(Testo), 0);
        if (!v || TDecimale::LeggiTesto(QStringView(Testo)) != v)
            errore(QStringLiteral("un numero intero"));
        return VarianteDaDecimale(*v, true);
    }
    case tcFloat:
    case tcPercent:
    case tcExtended: {
        const std::optional<TDecimale> v = TDecimale::LeggiTesto(QStringView(Testo));
        if (!v)
            errore(QStringLiteral("un numero (virgola decimale)"));
        // The number goes into the variant as a TDecimale, without passing through a double here.
        return QVariant::fromValue(*v);
    }
    case tcText:
        // A text that is too long is refused, not cut: with Size 5, "ABCDE" passes and "ABCDEF"
        // does not. A Size of 0 sets no limit.
        if (Campo.Size > 0 && Testo.size() > Campo.Size)
            errore(QStringLiteral("lungo al massimo ") + QString::number(Campo.Size) + QStringLiteral(" caratteri"));
        return Testo;
    default:
        // Memo and the remaining types take the text as it is, with no check of length or form.
        return Testo;
    }
}

// Compares the numbers here and not in the query because key3 may be a text column, where "9"
// sorts after "10". Values that are not whole numbers are passed over: "9", "10" and "x" give 10.
// An empty table gives 0, so its first declarant becomes number 1.
qint64 massimoKey3(const TTabellaScambio &Tabella)
{
    qint64 massimo = 0;
    TUniQuery *q = EseguiQuery(QStringLiteral("select key3 from ") + Tabella.Nome);
    if (!q)
        throw TErroreFile{{QStringLiteral("Impossibile leggere i numeri dei dichiaranti."), NessunDatoImportato()}, {Tabella.Nome}};
    for (q->First(); !q->Eof(); q->Next()) {
        bool ok = false;
        const qint64 n = q->Valore(0).toString().trimmed().toLongLong(&ok);
        if (ok && n > massimo)
            massimo = n;
    }
    ChiudiQuery(q);
    return massimo;
}

QString chiaveRiga(const QString &Key1, const QVariant &Key2)
{
    // The number is normalised, so key2 held as text "7" and as integer 7 give the same key.
    // Without key2 the result is the code alone, upper-cased, which is the form used to ask
    // whether a code has any row.
    return Key2.isValid() && !Key2.isNull() ? Key1.toUpper() + QLatin1Char('\x1f') + QString::number(Key2.toLongLong())
                                            : Key1.toUpper();
}

QSet<QString> chiaviPresenti(const TTabellaScambio &Tabella, const QStringList &Codici, bool ConKey2)
{
    QSet<QString> presenti;
    QStringList unici = Codici;
    // A code can be listed more than once, for instance when it returns later in the file; asking
    // for it again would waste placeholders.
    unici.removeDuplicates();
    // Queries go in groups of 500 codes to bound the number of placeholders: 1200 codes make
    // groups of 500, 500 and 200. An empty list makes no query.
    for (qsizetype da = 0; da < unici.size(); da += 500) {
        const QStringList gruppo = unici.mid(da, 500);
        QVariantList valori;
        for (const QString &c : gruppo)
            valori << c;
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1") + (ConKey2 ? QStringLiteral(", key2") : QString()) +
                                             QStringLiteral(" from ") + Tabella.Nome + QStringLiteral(" where key1 in (") +
                                             QStringList(gruppo.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                             QLatin1Char(')'),
                                         valori);
        if (!q)
            throw TErroreFile{{QStringLiteral("Lettura dell'archivio non riuscita."), NessunDatoImportato()}, {Tabella.Nome}};
        for (q->First(); !q->Eof(); q->Next()) {
            const QString key1 = q->Valore(0).toString();
            // Each stored row leaves the code alone and, when key2 is not null, the code with its
            // number. scriviRiga relies on both forms.
            presenti.insert(chiaveRiga(key1));
            if (ConKey2 && !q->Valore(1).isNull())
                presenti.insert(chiaveRiga(key1, q->Valore(1)));
        }
        ChiudiQuery(q);
    }
    return presenti;
}

void eseguiValori(const QString &Sql, const QVariantList &Valori)
{
    // A failed statement becomes an exception, which leaves esegui before the commit. The
    // statement text goes into the technical detail, its values do not.
    if (!EseguiSQLValori(Sql, Valori))
        throw TErroreFile{{QStringLiteral("Scrittura nell'archivio non riuscita."), NessunDatoImportato()}, {Sql}};
}

void segnala(const TErroreFile &Errore, const QString &NomeFile)
{
    // The file name heads the technical lines, since the code that throws does not know which file
    // it is reading.
    ViewMessaggioDettaglioTecnico(Errore.Righe, QStringList{QStringLiteral("File: ") + NomeFile} + Errore.Tecnico, {}, tmErrore);
}

bool leggiFile(const QString &NomeFile, QByteArray &Dati)
{
    try {
        // The size limit is passed to the read itself. A failure is shown here, so callers just
        // return false, and Dati is assigned only on success.
        Dati = LeggiFileRegolare(NomeFile, DimensioneMassimaFileEsterno);
        return true;
    } catch (const EEccezione &e) {
        ViewMessaggioDettaglioTecnico({QStringLiteral("Impossibile leggere il file."), NessunDatoImportato()},
                                      {QStringLiteral("File: ") + NomeFile, e.Messaggio()}, {}, tmErrore);
        return false;
    }
}

} // namespace ripresa

// The result is empty both for a column that is absent and for one named without a value; Contiene
// tells the two apart.
QString TElementoScambio::Valore(const QString &Nome) const
{
    for (const auto &[n, v] : Valori)
        if (n.compare(Nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Tells whether the section names the column at all, even with an empty value.
bool TElementoScambio::Contiene(const QString &Nome) const
{
    for (const auto &[n, v] : Valori)
        if (n.compare(Nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString DecodificaFileScambio(const QByteArray &Dati)
{
    // Detection alone is not enough: the text counts as Unicode only with a UTF-8 or UTF-16 byte
    // order mark. Without one it is read as Windows-1252, so UTF-8 bytes C3 A8 become two
    // characters and not one.
    if (const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForData(Dati);
        e && (Dati.startsWith("\xEF\xBB\xBF") || Dati.startsWith("\xFF\xFE") || Dati.startsWith("\xFE\xFF"))) {
        // bytes that are not text in the encoding become U+FFFD, which no line may hold
        QStringDecoder d(*e);
        return d(Dati);
    }
    QString testo(Dati.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Dati.size(); ++i) {
        const uchar b = uchar(Dati[i]);
        // 0x80 becomes U+20AC through the table, 0x81 has no entry and stays U+0081, and 0xE8 lies
        // outside the table and is its own code point.
        const char16_t c = b >= 0x80 && b < 0xA0 ? Cp1252[b - 0x80] : 0;
        testo[i] = QChar(c ? c : char16_t(b));
    }
    return testo;
}

// Reads and groups the text without touching the archive, so tables, codes and values are not
// checked here.
QList<TDichiaranteScambio> LeggiFileScambio(const QByteArray &Dati, QString *Errore)
{
    QList<TDichiaranteScambio> dichiaranti;
    try {
        leggiScambio(Dati, [&](TDichiaranteScambio &&d) { dichiaranti << std::move(d); });
        return dichiaranti;
    } catch (const TErroreFile &e) {
        // Only the first sentence of the error is handed back. Errore is not cleared on success,
        // so pass an empty string to tell a faulty file from one without declarants: both give an
        // empty list.
        if (Errore)
            *Errore = e.Righe.value(0);
        return {};
    }
}

// The same contract as LeggiFileScambio, for the cards of one registry file.
QList<TElementoScambio> LeggiFileAnagrafica(const QByteArray &Dati, int IdRes, QString *Errore)
{
    try {
        return leggiAnagrafica(Dati, IdRes);
    } catch (const TErroreFile &e) {
        if (Errore)
            *Errore = e.Righe.value(0);
        return {};
    }
}

// Written to the username column of the rows an import adds or changes, in tables that have it, so
// they can be told from rows entered by hand.
QString UtenteRipresaAscii() { return QStringLiteral("trv-imp-ascii-") + PrgConf.AppInfo.Sigla; }

// Tipo 1 turns on the declarants' progress and Tipo 2 marks the file after the import; other
// values do neither. The plan is complete before eseguiPiano runs, so a fault in the file is
// reported without a lock having been taken.
bool RipresaDaAscii(const QString &NomeFile, int Tipo, const TProgressCallBack &Progresso)
{
    TPiano piano;
    bool giaImportato = false;
    if (!pianoScambio(NomeFile, piano, giaImportato))
        return false;
    // A file already imported counts as a success and nothing is written.
    if (giaImportato)
        return true;
    if (!eseguiPiano(piano, NomeFile, Tipo == 1, Progresso, QStringLiteral("RipresaDaAscii"),
                     {QStringLiteral("NomeFileAscii: ") + NomeFile, QStringLiteral("Tipo: ") + QString::number(Tipo)}))
        return false;
    // The mark comes after the commit, so a crash in between leads to a repeated import and not to
    // a lost one. False at this point means the mark failed; the data are already in the archive.
    return Tipo != 2 || ModificaAscii(NomeFile);
}

// Imports one registry file on its own. The plan has no declarants, so the cover page is not
// locked and no numbers are given out.
bool RipresaDaAsciiPerAU(const QString &NomeFile, int IdRes, const TProgressCallBack &Progresso)
{
    TPiano piano;
    if (!pianoAnagrafica(NomeFile, IdRes, piano))
        return false;
    return eseguiPiano(piano, NomeFile, false, Progresso, QStringLiteral("RipresaDaAsciiPerAU"),
                       {QStringLiteral("NomeFile: ") + NomeFile, QStringLiteral("IdRes: ") + QString::number(IdRes)});
}

bool ModificaAscii(const QString &NomeAscii)
{
    // Marked in place, on the disk before the import counts as done; never through a link another
    // account put at the name of a file in a shared folder.
    QStringList righe{QStringLiteral("Il file importato non è stato contrassegnato e verrà importato di nuovo.")};
    QString dettaglio;
    try {
        const int fd = ApriFileSulPosto(NomeAscii, O_RDWR);
        // Called straight after the failing system call, while errno still belongs to it. A short
        // write sets no errno, so EIO stands in for 0.
        const auto fallito = [&](const char *passo) {
            dettaglio = QLatin1String(passo) + u'(' + NomeAscii + QStringLiteral("): ") +
                        QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
        };
        struct stat st = {};
        errno = 0;
        // The first failure ends the chain. The size test makes sure that the write replaces bytes
        // and does not lengthen the file; the three characters take the place of a header such as
        // "[3]", so the rest of the text keeps its position.
        if (::fstat(fd, &st) != 0)
            fallito("fstat");
        else if (st.st_size < 3)
            dettaglio = QStringLiteral("file di meno di 3 byte");
        else if (::pwrite(fd, "[#]", 3, 0) != 3)
            fallito("pwrite");
        else if (::fsync(fd) != 0)
            fallito("fsync");
        // The descriptor is closed whatever happened before, but a close error is reported only if
        // there is no earlier one to hide.
        if (::close(fd) != 0 && dettaglio.isEmpty())
            fallito("close");
        if (dettaglio.isEmpty())
            return true;
    } catch (const EErroreScrittura &e) {
        righe << e.Messaggio();
        dettaglio = e.DettaglioTecnico();
    }
    // Reached after a failed step or an exception from the opening; the first line warns that the
    // next run will import the file again.
    ViewMessaggioDettaglioTecnico(righe, {QStringLiteral("File: ") + NomeAscii, dettaglio}, {}, tmErrore);
    return false;
}

// Imports a file picked by the user together with its companion registry files. Rights, existence
// and extension are tested first, then a copy is set aside, and writing begins only when all the
// files found have passed their checks. The file is not marked afterwards.
bool ImportaFileScambio(const QString &NomeFile, const TProgressCallBack &Progresso)
{
    // the file's sections replace the declarants' own
    const TDirittiAmministratore diritti(QStringLiteral("Importazione da file esterno"));
    if (!diritti.Concessi())
        return false;
    const QFileInfo info(NomeFile);
    if (NomeFile.isEmpty() || !info.isFile()) {
        ViewMessaggioTesto(QStringLiteral("File non trovato"), {}, tmErrore);
        return false;
    }
    // The extension must be the application's own code, in upper or lower case.
    if (info.suffix().toUpper() != PrgConf.AppInfo.Sigla.toUpper()) {
        ViewMessaggioTesto(QStringLiteral("File non compatibile con l'applicazione"), {}, tmErrore);
        return false;
    }
    // a copy of what was imported, kept out of the folder's scan
    const QString log = ConSeparatore(info.absolutePath()) + QStringLiteral("log/");
    const QString copia = log + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + info.fileName();
    // The copy is a convenience: if it fails, the import goes on. QFile::copy does not overwrite,
    // so a second import of the same name on the same day keeps the first copy.
    if (QDir().mkpath(log) && QFile::copy(NomeFile, copia))
        RendiPrivato(copia);
    // Only the last extension is removed: for "a.b.xyz" the companions are looked for as "a.b.aun"
    // and "a.b.au2".
    const QString base = ConSeparatore(info.absolutePath()) + info.completeBaseName() + QLatin1Char('.');
    const auto compagno = [&](const char *estensione) {
        // Lower case is tried first, then upper case, which matters on file systems that tell them
        // apart. A mixed spelling such as "Aun" is not tried.
        for (const QString &e : {QString::fromLatin1(estensione), QString::fromLatin1(estensione).toUpper()})
            if (QFileInfo(base + e).isFile())
                return base + e;
        return QString();
    };
    // the file and its companions are checked whole, then written in one transaction
    TPiano piano;
    bool giaImportato = false;
    if (!pianoScambio(NomeFile, piano, giaImportato))
        return false;
    // A companion that is missing is no error, but one that is present and faulty stops the import
    // before anything is written. The number given is also the header expected in the file, here
    // "[0]".
    if (const QString aun = compagno("aun"); !aun.isEmpty() && !pianoAnagrafica(aun, 0, piano))
        return false;
    // The same rule for the second companion, whose cards stand under "[500]". Both are added to
    // the plan that already holds the declarants.
    if (const QString au2 = compagno("au2"); !au2.isEmpty() && !pianoAnagrafica(au2, 500, piano))
        return false;
    // Declarants and cards are written or refused together, since they share one plan and
    // therefore one transaction.
    if (!eseguiPiano(piano, NomeFile, true, Progresso, QStringLiteral("RipresaDaAscii"),
                     {QStringLiteral("NomeFileAscii: ") + NomeFile, QStringLiteral("Tipo: 1")}))
        return false;
    ViewMessaggioTesto(QStringLiteral("Elaborazione terminata"), {}, tmInformazione);
    return true;
}
