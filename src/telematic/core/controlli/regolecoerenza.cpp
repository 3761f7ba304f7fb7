/*
 * Reads consistency rules from a text and checks them against the values of a supply file.
 * LeggiRegoleCoerenza gathers each bracketed block and aggiungiBlocco makes one rule for each
 * field its header yields, with expressions and conditions already parsed; a malformed block
 * becomes an entry in Errori. ControllaRegoleFile cuts fixed-length records into slots, fills a
 * TValoriDichiarazione for one declaration at a time and hands it to ValutaRegoleCoerenza, which
 * runs valuta for each rule and module. Violations hold pointers to their rules, so the rule list
 * must outlive them and stay unchanged.
 */
#include "telematic/core/controlli/regolecoerenza.h"

#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "telematic/core/fornitura/recordtelematico.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

constexpr qint64 DimensioneMassimaRegole = 1024 * 1024;
// ControllaRegoleFile calls its progress function once after each block of this many records, so
// the number also decides how soon a stop takes effect.
constexpr int RecordPerLettura = 512;

// Eight characters: two for the section, three for the line, three for the column. The cuts with
// left(2), left(5) and mid(5) below depend on these positions.
const QRegularExpression Codice(QStringLiteral("^[A-Z]{2}[0-9A-Z]{6}$"));
const QRegularExpression IntervalloRighi(QStringLiteral("^([A-Z]{2})([0-9]{3})-([0-9]{3})([0-9A-Z]{3})$"));
// Columns of one line taken by step: "RF031001-007/3" means columns 001, 004 and 007.
const QRegularExpression ColonneAPasso(QStringLiteral("^([A-Z]{2}[0-9A-Z]{3})([0-9]{3})-([0-9]{3})/([0-9]+)$"));
// Blanks decide the meaning after "@": "@+1" is one token, the checked field moved by one column,
// while "@ + 1" is three, the field plus the number 1. Captured group 1 leaves out the blanks
// before the token.
const QRegularExpression Gettone(QStringLiteral(
    R"(\s*(@(?:\+[0-9]+)?|[A-Z]{2}[0-9]{3}-[0-9]{3}[0-9A-Z]{3}(?:\[[^\]]*\])?|[A-Z]{2}[0-9A-Z]{6}(?:/[0-9]+)?(?:\[[^\]]*\])?|[0-9]+(?:[.,][0-9]+)?|[-+*]))"));
const QString InizioMassimo = QStringLiteral("massimo(");

// Raised by the parsing helpers with the bare reason. The only handler is in LeggiRegoleCoerenza,
// which adds the line number and the header of the block.
struct EErroreRegola {
    QString Testo;
};

// A code whose column is a number moved by Passo columns ("RF031001" + 1 = "RF031002").
QString spostaColonna(const QString &Campo, int Passo)
{
    bool numero = false;
    const int colonna = Campo.mid(5, 3).toInt(&numero);
    // A column with letters has no next one, and a result outside 000-999 would no longer fit the
    // three characters a code reserves for it.
    if (!numero || colonna + Passo < 0 || colonna + Passo > 999)
        throw EErroreRegola{QStringLiteral("la colonna di %1 non si sposta di %2").arg(Campo).arg(Passo)};
    return Campo.left(5) + QStringLiteral("%1").arg(colonna + Passo, 3, 10, QLatin1Char('0'));
}

// The filter of a reference, "[002=1,5;positivi]": the column of the line whose code selects it,
// and the sign of the amounts taken.
void filtro(const QString &Testo, TRiferimentoCampo &r)
{
    // The text is kept as written, brackets included, because testoRiferimento puts it back into
    // the messages.
    r.Filtro = Testo;
    static const QRegularExpression colonna(QStringLiteral("^([0-9A-Z]{3})=([0-9A-Z]+(?:,[0-9A-Z]+)*)$"));
    for (const QString &parte : Testo.mid(1, Testo.size() - 2).split(u';', Qt::SkipEmptyParts)) {
        const QString p = parte.trimmed();
        if (p == u"positivi" || p == u"negativi") {
            if (r.Segno != 0)
                throw EErroreRegola{QStringLiteral("segno ripetuto nel filtro: ") + Testo};
            r.Segno = p == u"positivi" ? 1 : -1;
        } else if (const auto m = colonna.match(p); m.hasMatch() && r.ColonnaFiltro.isEmpty()) {
            // For "[002=1,5;positivi]" the column is "002", the codes are "1" and "5", and the
            // other part sets the sign to 1. A second column condition falls through to the error,
            // as there is room for one only.
            r.ColonnaFiltro = m.captured(1);
            r.CodiciFiltro = m.captured(2).split(u',');
        } else {
            throw EErroreRegola{QStringLiteral("filtro non valido: ") + Testo};
        }
    }
    // Reached by "[]" or "[;]", whose empty parts are skipped. A filter that selects nothing in
    // particular is refused rather than read as no filter.
    if (r.ColonnaFiltro.isEmpty() && r.Segno == 0)
        throw EErroreRegola{QStringLiteral("filtro vuoto: ") + Testo};
}

TRiferimentoCampo riferimento(const QString &Testo, const QString &Campo);

TRiferimentoCampo riferimentoConFiltro(const QString &Testo, const QString &Campo)
{
    // The filter is cut off first, because the patterns used by riferimento know nothing of square
    // brackets.
    const qsizetype parentesi = Testo.indexOf(u'[');
    if (parentesi < 0)
        return riferimento(Testo, Campo);
    if (!Testo.endsWith(u']') || parentesi == 0)
        throw EErroreRegola{QStringLiteral("campo non valido: ") + Testo};
    TRiferimentoCampo r = riferimento(Testo.left(parentesi), Campo);
    filtro(Testo.mid(parentesi), r);
    return r;
}

TRiferimentoCampo riferimento(const QString &Testo, const QString &Campo)
{
    if (Testo.startsWith(u'@')) {
        if (Campo.isEmpty())
            throw EErroreRegola{QStringLiteral("@ dove il campo controllato e' un intervallo di righi")};
        // mid(2) steps over "@+": with the checked field "RF010003", "@+2" gives "RF010005".
        return {Testo.size() > 1 ? spostaColonna(Campo, Testo.mid(2).toInt()) : Campo, 0};
    }
    if (const auto m = IntervalloRighi.match(Testo); m.hasMatch()) {
        const int da = m.captured(2).toInt(), a = m.captured(3).toInt();
        if (a <= da)
            throw EErroreRegola{QStringLiteral("intervallo di righi vuoto: ") + Testo};
        // The first line stays inside the code and only the last is kept apart: "RF002-005001"
        // becomes code "RF002001" with RigoA 5. Somma rebuilds the codes in between from these
        // two.
        return {m.captured(1) + m.captured(2) + m.captured(4), a};
    }
    if (Codice.match(Testo).hasMatch())
        return {Testo, 0};
    // A number after the slash ties the reference to that module: "RF001001/3" is read in module 3
    // whichever module is being checked.
    if (const qsizetype barra = Testo.indexOf(u'/'); barra > 0 && Codice.match(Testo.left(barra)).hasMatch()) {
        const int modulo = Testo.mid(barra + 1).toInt();
        if (modulo <= 0)
            throw EErroreRegola{QStringLiteral("modulo non valido: ") + Testo};
        return {Testo.left(barra), 0, modulo};
    }
    throw EErroreRegola{QStringLiteral("campo non valido: ") + Testo};
}

// The reverse of riferimento, for messages: code "RF002001" with RigoA 5 is written "RF002-005001"
// again.
QString testoRiferimento(const TRiferimentoCampo &r)
{
    if (r.Modulo > 0)
        return r.Codice + r.Filtro + QStringLiteral(" del modulo %1").arg(r.Modulo);
    return (r.RigoA > 0 ? r.Codice.left(5) + QStringLiteral("-%1").arg(r.RigoA, 3, 10, QLatin1Char('0')) + r.Codice.mid(5) : r.Codice) +
           r.Filtro;
}

TDecimale numero(const QString &Testo)
{
    TDecimale v;
    if (!TDecimale::Leggi(Testo, v))
        throw EErroreRegola{QStringLiteral("numero non valido: ") + Testo};
    return v;
}

// Declared ahead because massimo and espressione call each other: an expression may hold a
// maximum, whose parts are expressions in turn.
TEspressioneRegola espressione(const QString &Testo, const QString &Campo);

// "massimo(A; B)": the greatest of the expressions between the brackets, each read as a whole.
TTermineRegola massimo(const QString &Gettone, const QString &Campo)
{
    TTermineRegola t;
    QStringList parti;
    int profondita = 0;
    // Scanning starts after the opening bracket and stops before the closing one, so depth zero
    // means directly inside this maximum. In "massimo(RF001001; massimo(5; RF001002))" the second
    // semicolon lies at depth one and stays with the inner expression, leaving two parts.
    qsizetype inizio = InizioMassimo.size();
    for (qsizetype k = inizio; k < Gettone.size() - 1; ++k) {
        if (Gettone[k] == u'(')
            ++profondita;
        else if (Gettone[k] == u')')
            --profondita;
        else if (Gettone[k] == u';' && profondita == 0) {
            parti << Gettone.mid(inizio, k - inizio);
            inizio = k + 1;
        }
    }
    parti << Gettone.mid(inizio, Gettone.size() - 1 - inizio);
    // A maximum thus holds at least two expressions. TValutazione::espressione counts on a
    // non-empty list when it takes the greatest.
    if (parti.size() < 2)
        throw EErroreRegola{QStringLiteral("massimo di una sola espressione: ") + Gettone};
    for (const QString &p : std::as_const(parti))
        t.Massimo.push_back(espressione(p, Campo));
    return t;
}

QString testoMassimo(const TTermineRegola &t)
{
    QStringList parti;
    for (const TEspressioneRegola &e : t.Massimo)
        parti << e.Testo;
    return InizioMassimo + parti.join(QStringLiteral("; ")) + u')';
}

// Terms added and subtracted: CODE, number, number * CODE, massimo(...).
TEspressioneRegola espressione(const QString &Testo, const QString &Campo)
{
    // Works in two passes: the text is cut into tokens first, then the tokens are read as signed
    // terms. Any text that is not a token raises before a single term is built.
    QStringList gettoni;
    qsizetype i = 0;
    while (i < Testo.size()) {
        // Trailing blanks end the loop here, which also guarantees that the skipping of blanks
        // below meets another character before the end of the text.
        if (Testo.mid(i).trimmed().isEmpty())
            break;
        while (Testo[i].isSpace())
            ++i;
        if (QStringView(Testo).mid(i).startsWith(InizioMassimo)) {
            int profondita = 0;
            // Starts on the opening bracket itself, so the depth rises to 1 at the first step and
            // returns to 0 exactly at its partner. Nested maxima are thereby taken whole, as one
            // token.
            qsizetype fine = i + InizioMassimo.size() - 1;
            for (; fine < Testo.size(); ++fine) {
                if (Testo[fine] == u'(')
                    ++profondita;
                else if (Testo[fine] == u')' && --profondita == 0)
                    break;
            }
            if (fine >= Testo.size())
                throw EErroreRegola{QStringLiteral("manca la parentesi chiusa: ") + Testo};
            gettoni << Testo.mid(i, fine + 1 - i);
            i = fine + 1;
            continue;
        }
        // The match must begin exactly at i; a free search would silently jump over unreadable
        // text to the next token.
        const auto m = Gettone.match(Testo, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            throw EErroreRegola{QStringLiteral("espressione non valida: ") + Testo};
        gettoni << m.captured(1);
        i = m.capturedEnd();
    }
    if (gettoni.isEmpty())
        throw EErroreRegola{QStringLiteral("espressione vuota")};
    // "-2 * RF001001 + 10" gives two terms: the field with coefficient -2, and a term without a
    // field whose coefficient is the constant 10. Alongside, the text is rebuilt for the messages,
    // with evenly spaced tokens and "@" replaced by the real code.
    TEspressioneRegola e;
    QStringList testo;
    qsizetype k = 0;
    bool primo = true;
    while (k < gettoni.size()) {
        TDecimale segno{1};
        if (gettoni[k] == u"+" || gettoni[k] == u"-") {
            if (gettoni[k] == u"-")
                segno = TDecimale(-1);
            // A leading "+" changes nothing and is left out of the rebuilt text; a leading "-" is
            // kept.
            if (!primo || gettoni[k] == u"-")
                testo << gettoni[k];
            ++k;
        } else if (!primo) {
            // Only the first term may come without a sign. Two operands side by side, as in
            // "RF001001 RF001002", are refused.
            throw EErroreRegola{QStringLiteral("manca + o - prima di ") + gettoni[k]};
        }
        if (k >= gettoni.size())
            throw EErroreRegola{QStringLiteral("espressione troncata: ") + Testo};
        TTermineRegola t;
        const QString &g = gettoni[k];
        if (g.front().isDigit()) {
            t.Coefficiente = segno * numero(g);
            if (k + 1 < gettoni.size() && gettoni[k + 1] == u"*") {
                if (k + 2 >= gettoni.size())
                    throw EErroreRegola{QStringLiteral("manca il campo dopo *: ") + Testo};
                // Only a field may follow "*": a number or a maximum in this place is refused by
                // riferimentoConFiltro.
                t.Campo = riferimentoConFiltro(gettoni[k + 2], Campo);
                testo << g + QStringLiteral(" * ") + testoRiferimento(*t.Campo);
                k += 3;
            } else {
                testo << g;
                ++k;
            }
        } else if (g == u"*") {
            throw EErroreRegola{QStringLiteral("* senza numero: ") + Testo};
        } else if (g.startsWith(InizioMassimo)) {
            t = massimo(g, Campo);
            // The sign is set after the call, since the assignment above replaces the whole term.
            t.Coefficiente = segno;
            testo << testoMassimo(t);
            ++k;
        } else {
            t.Coefficiente = segno;
            t.Campo = riferimentoConFiltro(g, Campo);
            testo << testoRiferimento(*t.Campo);
            ++k;
        }
        e.Termini << t;
        primo = false;
    }
    e.Testo = testo.join(u' ');
    return e;
}

// The parts are joined by the word "e" between blanks, and valuta requires all of them to hold.
QList<TCondizioneRegola> condizioni(const QString &Testo, const QString &Campo)
{
    QList<TCondizioneRegola> lista;
    static const QRegularExpression congiunzione(QStringLiteral("\\s+e\\s+"));
    for (const QString &parte : Testo.split(congiunzione)) {
        const QString p = parte.trimmed();
        TCondizioneRegola c;
        if (p.startsWith(QLatin1String("presente ")) || p.startsWith(QLatin1String("assente "))) {
            c.Tipo = p.startsWith(u'p') ? TCondizioneRegola::Presente : TCondizioneRegola::Assente;
            c.Campo = riferimentoConFiltro(p.section(u' ', 1).trimmed(), Campo);
            lista << c;
            continue;
        }
        // The two-character operators are listed first: otherwise "<=" would match as "<" and
        // leave a stray "=" to the right-hand expression.
        static const QRegularExpression operatore(QStringLiteral("(<=|>=|<>|=|<|>)"));
        const auto m = operatore.match(p);
        if (!m.hasMatch())
            throw EErroreRegola{QStringLiteral("condizione senza confronto: ") + p};
        c.Operatore = m.captured(1);
        c.Sinistra = espressione(p.left(m.capturedStart()), Campo);
        c.Destra = espressione(p.mid(m.capturedEnd()), Campo);
        lista << c;
    }
    return lista;
}

TTipoRegola tipo(const QString &Testo)
{
    static const QHash<QString, TTipoRegola> tipi = {
        {QStringLiteral("uguale"), TTipoRegola::Uguale},     {QStringLiteral("massimo"), TTipoRegola::Massimo},
        {QStringLiteral("minimo"), TTipoRegola::Minimo},     {QStringLiteral("maggiore"), TTipoRegola::Maggiore},
        {QStringLiteral("positivo"), TTipoRegola::Positivo}, {QStringLiteral("coppia"), TTipoRegola::Coppia},
        {QStringLiteral("assente"), TTipoRegola::Assente},   {QStringLiteral("esclusa"), TTipoRegola::Esclusa}};
    const auto i = tipi.constFind(Testo);
    if (i == tipi.cend())
        throw EErroreRegola{QStringLiteral("tipo sconosciuto: ") + Testo};
    return *i;
}

// The fields a header names: codes, a range of lines, columns by step.
QStringList campiIntestazione(const QString &Testo)
{
    QStringList campi;
    for (const QString &g : Testo.split(u' ', Qt::SkipEmptyParts)) {
        // Stepped columns are expanded here and each becomes a rule of its own, whereas a range of
        // lines stays a single entry whose values are later added together.
        if (const auto m = ColonneAPasso.match(g); m.hasMatch()) {
            const int da = m.captured(2).toInt(), a = m.captured(3).toInt(), passo = m.captured(4).toInt();
            if (passo <= 0 || a < da)
                throw EErroreRegola{QStringLiteral("colonne non valide: ") + g};
            // When the step does not land on the last column, the series stops before it:
            // 001-006/2 gives 001, 003 and 005.
            for (int c = da; c <= a; c += passo)
                campi << m.captured(1) + QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
        } else if (IntervalloRighi.match(g).hasMatch() || Codice.match(g).hasMatch()) {
            campi << g;
        } else {
            throw EErroreRegola{QStringLiteral("campo non valido: ") + g};
        }
    }
    if (campi.isEmpty())
        throw EErroreRegola{QStringLiteral("intestazione senza campi")};
    return campi;
}

// A block as collected, before any check of its values. Riga is the header's line counted from 1,
// as the error messages quote it.
struct TBlocco {
    int Riga = 0;
    QString Intestazione;
    QHash<QString, QString> Chiavi;
};

void aggiungiBlocco(const TBlocco &b, TRegoleCoerenza &Regole)
{
    // A missing key reads as an empty string, the same as a key with nothing after "=". Where the
    // difference matters, for "avviso" and "modulo", the code asks contains instead.
    const auto valore = [&b](const char *Chiave) { return b.Chiavi.value(QLatin1String(Chiave)); };
    const TTipoRegola t = tipo(valore("tipo"));
    if (valore("catalogo").isEmpty())
        throw EErroreRegola{QStringLiteral("mancano le parole del catalogo (catalogo = ..., o \"-\" con il motivo)")};
    if ((valore("catalogo") == u"-" || t == TTipoRegola::Esclusa || b.Chiavi.contains(QStringLiteral("avviso"))) &&
        valore("motivo").isEmpty())
        throw EErroreRegola{QStringLiteral("manca il motivo")};
    const QString dato = valore("dato");
    if (t != TTipoRegola::Esclusa && dato != u"calcolato" && dato != u"digitato")
        throw EErroreRegola{QStringLiteral("dato deve essere calcolato o digitato")};
    const bool conValore = t != TTipoRegola::Assente && t != TTipoRegola::Esclusa;
    // Equality serves for both mistakes: a type that needs a value and has none, and a type that
    // takes none but was given one.
    if (conValore == valore("valore").isEmpty())
        throw EErroreRegola{conValore ? QStringLiteral("manca il valore") : QStringLiteral("il tipo non vuole un valore")};
    if (b.Chiavi.contains(QStringLiteral("avviso")) && valore("avviso") != u"si")
        throw EErroreRegola{QStringLiteral("avviso vale solo si")};
    int modulo = 0;
    if (b.Chiavi.contains(QStringLiteral("modulo"))) {
        bool numero = false;
        modulo = valore("modulo").toInt(&numero);
        if (!numero || modulo <= 0)
            throw EErroreRegola{QStringLiteral("modulo non valido: ") + valore("modulo")};
    }
    // Value and conditions are parsed again for each field, because "@" stands for a different
    // code each time. With the header "RF031001-003/1" and the value "@+10" the three rules
    // compare with RF031011, RF031012 and RF031013.
    for (const QString &campo : campiIntestazione(b.Intestazione)) {
        TRegolaCoerenza r;
        r.Riga = b.Riga;
        r.Tipo = t;
        // An excluded field may lack "dato" and then counts as calculated; this has no effect,
        // since ValutaRegoleCoerenza skips such rules.
        r.Calcolato = dato != u"digitato";
        r.Avviso = valore("avviso") == u"si";
        r.Catalogo = valore("catalogo");
        r.Motivo = valore("motivo");
        const TRiferimentoCampo c = riferimento(campo, QString());
        r.Campo = c.Codice;
        r.RigoA = c.RigoA;
        if (modulo > 0 && r.RigoA > 0)
            throw EErroreRegola{QStringLiteral("il modulo vale per un campo, non per un intervallo di righi")};
        r.Modulo = modulo;
        // A range has no single code for "@" to stand for. Passing an empty one makes riferimento
        // raise if the value or a condition uses it.
        const QString proprio = r.RigoA > 0 ? QString() : r.Campo;
        if (conValore)
            r.Valore = espressione(valore("valore"), proprio);
        // valuta dereferences the field of this one term without a test, so the shape has to be
        // enforced here.
        if (t == TTipoRegola::Coppia && (r.Valore.Termini.size() != 1 || !r.Valore.Termini[0].Campo))
            throw EErroreRegola{QStringLiteral("una coppia vuole un solo campo")};
        if (!valore("se").isEmpty()) {
            r.Condizioni = condizioni(valore("se"), proprio);
            r.TestoCondizioni = valore("se").replace(u'@', proprio);
        }
        // Left unset when the key is missing or empty, which is not the same as "0": unset makes
        // valuta work out a rounding margin, while zero asks for an exact match.
        if (!valore("tolleranza").isEmpty())
            r.Tolleranza = numero(valore("tolleranza"));
        Regole.Regole << r;
    }
}

// A code of the file among those of a filter: as text, or as numbers when both are ("01" is "1").
bool codiceAmmesso(const QString &Valore, const QStringList &Codici)
{
    const QString v = Valore.trimmed();
    // A blank code satisfies no filter, so a line whose code column is empty is left out of the
    // sum.
    if (v.isEmpty())
        return false;
    TDecimale numero;
    const bool conNumero = TDecimale::Leggi(v, numero);
    return std::any_of(Codici.cbegin(), Codici.cend(), [&](const QString &c) {
        TDecimale altro;
        return c == v || (conNumero && TDecimale::Leggi(c, altro) && altro == numero);
    });
}

// Half a euro for every value read, each by its coefficient: what rounding to whole euros can move.
TDecimale arrotondamento(const TDecimale &Coefficiente, int Letti)
{
    // Three values read with coefficient 2 give 2 * 3 / 2 = 3 euros of margin. The sign of the
    // coefficient does not matter, because rounding can move a subtracted value just as far.
    return TDecimale::MoltiplicaDividi(Coefficiente.Abs(), TDecimale(Letti), TDecimale(2));
}

// An amount with the rounding margin it carries and the number of values behind it. Letti tells a
// field that is absent (0) from one filled in with zero.
struct TValore {
    TDecimale Importo, Margine;
    int Letti = 0;
};

// Works out fields, expressions and conditions as seen from one module of one section. It keeps a
// reference to the values, so it must not outlive them; valuta creates one for each check.
class TValutazione {
public:
    TValutazione(const TValoriDichiarazione &Valori, const QString &Sezione, int Modulo)
        : m_valori(Valori), m_sezione(Sezione), m_modulo(Modulo)
    {
    }
    // Decides where a reference is read. A module written in the rule wins; a single field of the
    // checked section is read in the module under check; a range of lines or a field of another
    // section gets no module, and Somma then adds up all of them.
    std::optional<int> ambito(const TRiferimentoCampo &r) const
    {
        if (r.Modulo > 0)
            return r.Modulo;
        return r.RigoA == 0 && r.Sezione() == m_sezione ? std::optional<int>(m_modulo) : std::nullopt;
    }
    TValore campo(const TRiferimentoCampo &r) const
    {
        const auto s = m_valori.Somma(r, ambito(r));
        return {s.Valore, arrotondamento(TDecimale(1), s.Letti), s.Letti};
    }
    TValore espressione(const TEspressioneRegola &e) const
    {
        TValore v;
        for (const TTermineRegola &t : e.Termini) {
            if (!t.Massimo.empty()) {
                // An optional and not a starting zero: when every part is negative, the greatest
                // must still be one of them. Margin and count are those of the winning part only,
                // and on a tie the first one stays.
                std::optional<TValore> maggiore;
                for (const TEspressioneRegola &m : t.Massimo)
                    if (const TValore x = espressione(m); !maggiore || x.Importo > maggiore->Importo)
                        maggiore = x;
                v.Importo += t.Coefficiente * maggiore->Importo;
                v.Margine += t.Coefficiente.Abs() * maggiore->Margine;
                v.Letti += maggiore->Letti;
                continue;
            }
            // A constant is exact: it brings neither margin nor a value read.
            if (!t.Campo) {
                v.Importo += t.Coefficiente;
                continue;
            }
            const auto s = m_valori.Somma(*t.Campo, ambito(*t.Campo));
            v.Importo += t.Coefficiente * s.Valore;
            v.Margine += arrotondamento(t.Coefficiente, s.Letti);
            v.Letti += s.Letti;
        }
        return v;
    }
    bool condizione(const TCondizioneRegola &c) const
    {
        if (c.Tipo != TCondizioneRegola::Confronto) {
            // Presence follows the filter: only values that pass it are counted. Without a sign
            // filter a field filled in with zero is present.
            const bool presente = m_valori.Somma(c.Campo, ambito(c.Campo)).Letti > 0;
            return c.Tipo == TCondizioneRegola::Presente ? presente : !presente;
        }
        // Conditions compare the bare amounts: the rounding margins are not applied here.
        const TDecimale a = espressione(c.Sinistra).Importo, b = espressione(c.Destra).Importo;
        if (c.Operatore == u"=")
            return a == b;
        if (c.Operatore == u"<>")
            return a != b;
        if (c.Operatore == u"<")
            return a < b;
        if (c.Operatore == u"<=")
            return a <= b;
        if (c.Operatore == u">")
            return a > b;
        return a >= b;
    }

private:
    const TValoriDichiarazione &m_valori;
    QString m_sezione;
    int m_modulo;
};

// Empty when the rule holds or does not apply, otherwise the violation. CodiceFiscale is left for
// ValutaRegoleCoerenza to fill in.
std::optional<TViolazioneRegola> valuta(const TRegolaCoerenza &r, const TValoriDichiarazione &Valori, int Modulo)
{
    const TRiferimentoCampo proprio{r.Campo, r.RigoA};
    if (r.Modulo > 0 && Modulo != r.Modulo) {
        // the total of every module sits in the rule's module: another module does not carry it
        if (!Valori.Presente(r.Campo, Modulo))
            return std::nullopt;
        TViolazioneRegola x;
        x.Modulo = Modulo;
        x.Campo = r.NomeCampo();
        x.Valore = Valori.Importo(r.Campo, Modulo);
        x.Presente = x.FuoriModulo = true;
        x.Regola = &r;
        return x;
    }
    const TValutazione v(Valori, proprio.Sezione(), Modulo);
    // A rule without conditions goes on, since all_of is true for an empty list.
    if (!std::all_of(r.Condizioni.cbegin(), r.Condizioni.cend(), [&v](const TCondizioneRegola &c) { return v.condizione(c); }))
        return std::nullopt;
    const TValore campo = v.campo(proprio);
    TViolazioneRegola x;
    x.Modulo = Modulo;
    x.Campo = r.NomeCampo();
    x.Valore = campo.Importo;
    x.Presente = campo.Letti > 0;
    // The address of the caller's rule, not a copy: changing or destroying the rule list would
    // leave it dangling.
    x.Regola = &r;
    bool rotta = false;
    switch (r.Tipo) {
    case TTipoRegola::Esclusa:
        return std::nullopt;
    case TTipoRegola::Assente:
        rotta = x.Presente;
        break;
    case TTipoRegola::Coppia: {
        // Only presence is compared for a pair: the amounts may differ, and two absent fields
        // satisfy the rule.
        x.AltroPresente = v.campo(*r.Valore.Termini[0].Campo).Letti > 0;
        rotta = x.Presente != x.AltroPresente;
        break;
    }
    default: {
        const TValore atteso = v.espressione(r.Valore);
        // For this type a negative result means zero is expected: an expression worth -50 gives 0.
        x.Atteso = r.Tipo == TTipoRegola::Positivo ? Massimo(atteso.Importo, 0) : atteso.Importo;
        // A field worth 100 against the sum of three fields worth 98, each read once, has the
        // margin 0.5 + 1.5 = 2, so the difference of 2 passes; against 97 the difference of 3
        // breaks the rule. A tolerance written in the rule replaces this margin altogether.
        const TDecimale margine = r.Tolleranza ? *r.Tolleranza : campo.Margine + atteso.Margine;
        const TDecimale scarto = x.Valore - x.Atteso;
        switch (r.Tipo) {
        case TTipoRegola::Uguale:
        case TTipoRegola::Positivo:
            rotta = scarto.Abs() > margine;
            break;
        case TTipoRegola::Massimo:
            // One-sided: any amount below the limit passes, and the margin only softens an excess.
            // The next case does the same in the other direction.
            rotta = scarto > margine;
            break;
        case TTipoRegola::Minimo:
            rotta = -scarto > margine;
            break;
        case TTipoRegola::Maggiore:
            // Strict and without margin: equal amounts already break the rule.
            rotta = !(x.Valore > x.Atteso);
            break;
        default:
            break;
        }
    }
    }
    if (!rotta)
        return std::nullopt;
    return x;
}

} // namespace

TGravitaRegola TRegolaCoerenza::Gravita() const
{
    // Tested first, so a rule marked as a warning never blocks, whatever its "dato" says.
    if (Avviso)
        return TGravitaRegola::Avvisa;
    return Calcolato ? TGravitaRegola::Blocca : TGravitaRegola::Chiede;
}

QString TRegolaCoerenza::NomeCampo() const
{
    return testoRiferimento({Campo, RigoA});
}

QString TRegolaCoerenza::Relazione() const
{
    // These phrases follow the field name and its value in TViolazioneRegola::Testo, so they must
    // read on from "CAMPO vale N:".
    switch (Tipo) {
    case TTipoRegola::Uguale:
        return QStringLiteral("deve essere uguale a ") + Valore.Testo;
    case TTipoRegola::Massimo:
        return QStringLiteral("non può superare ") + Valore.Testo;
    case TTipoRegola::Minimo:
        return QStringLiteral("non può essere inferiore a ") + Valore.Testo;
    case TTipoRegola::Maggiore:
        return QStringLiteral("deve essere maggiore di ") + Valore.Testo;
    case TTipoRegola::Positivo:
        return QStringLiteral("deve essere uguale a ") + Valore.Testo + QStringLiteral(" se positivo, altrimenti a zero");
    case TTipoRegola::Coppia:
        return QStringLiteral("va compilato insieme a ") + Valore.Testo;
    case TTipoRegola::Assente:
        return QStringLiteral("non deve essere compilato");
    case TTipoRegola::Esclusa:
        break;
    }
    return QStringLiteral("non si controlla");
}

TRegoleCoerenza LeggiRegoleCoerenza(const QString &Testo)
{
    TRegoleCoerenza regole;
    std::optional<TBlocco> blocco;
    // Turns the open block into rules, or into one error, and leaves none open. The exception ends
    // here, so a bad block does not stop the reading of those after it.
    const auto chiudi = [&regole, &blocco] {
        if (!blocco)
            return;
        try {
            aggiungiBlocco(*blocco, regole);
        } catch (const EErroreRegola &e) {
            regole.Errori << QStringLiteral("riga %1 [%2]: %3").arg(blocco->Riga).arg(blocco->Intestazione, e.Testo);
        }
        blocco.reset();
    };
    static const QSet<QString> chiavi = {QStringLiteral("tipo"),       QStringLiteral("valore"),     QStringLiteral("se"),
                                         QStringLiteral("dato"),       QStringLiteral("avviso"),     QStringLiteral("tolleranza"),
                                         QStringLiteral("modulo"),     QStringLiteral("catalogo"),   QStringLiteral("motivo")};
    const QStringList righe = Testo.split(u'\n');
    for (qsizetype n = 0; n < righe.size(); ++n) {
        const QString riga = righe[n].trimmed();
        if (riga.isEmpty() || riga.startsWith(u';'))
            continue;
        if (riga.startsWith(u'[')) {
            // The previous block is closed before the new header is checked. After a malformed
            // header no block is open, so the keys below it are reported instead of being added to
            // the block above.
            chiudi();
            if (!riga.endsWith(u']')) {
                regole.Errori << QStringLiteral("riga %1: intestazione senza ]").arg(n + 1);
                continue;
            }
            blocco = TBlocco{int(n + 1), riga.mid(1, riga.size() - 2).trimmed(), {}};
            continue;
        }
        // Only the first "=" cuts, which lets a condition contain its own: "se = RF001001 = 0" has
        // the value "RF001001 = 0". A line without "=" gives -1 and is refused below, as is one
        // that starts with it.
        const qsizetype uguale = riga.indexOf(u'=');
        const QString chiave = riga.left(uguale).trimmed();
        if (!blocco || uguale <= 0 || !chiavi.contains(chiave)) {
            regole.Errori << QStringLiteral("riga %1: atteso [CAMPO] o una chiave conosciuta = valore: %2").arg(n + 1).arg(riga.left(60));
            continue;
        }
        if (blocco->Chiavi.contains(chiave)) {
            // The first value stays in force; the repetition is only reported.
            regole.Errori << QStringLiteral("riga %1: chiave ripetuta: %2").arg(n + 1).arg(chiave);
            continue;
        }
        blocco->Chiavi.insert(chiave, riga.mid(uguale + 1).trimmed());
    }
    // The last block has no header after it to close it.
    chiudi();
    return regole;
}

QString FileRegoleCoerenza()
{
    return CartellaDatiInstallazione() + QStringLiteral("controlli/regole-coerenza-" EDIZIONE_ANNO ".txt");
}

TRegoleCoerenza RegoleCoerenzaEdizione()
{
    const QString nome = FileRegoleCoerenza();
    QFile f(nome);
    TRegoleCoerenza regole;
    if (!f.open(QIODevice::ReadOnly)) {
        regole.Errori << nome + QStringLiteral(": ") + f.errorString();
        return regole;
    }
    // Checked before readAll, so that an oversized file is never loaded into memory.
    if (f.size() > DimensioneMassimaRegole) {
        regole.Errori << nome + QStringLiteral(": file di %1 byte, oltre il limite di %2").arg(f.size()).arg(DimensioneMassimaRegole);
        return regole;
    }
    regole = LeggiRegoleCoerenza(QString::fromUtf8(f.readAll()));
    for (QString &e : regole.Errori)
        e = nome + QStringLiteral(", ") + e;
    // An empty or all-comment file would otherwise look like a check that found nothing wrong.
    if (regole.Regole.isEmpty() && regole.Errori.isEmpty())
        regole.Errori << nome + QStringLiteral(": nessuna regola");
    return regole;
}

void TValoriDichiarazione::Aggiungi(const QString &Codice, int Modulo, const QString &Valore)
{
    QList<int> &moduli = m_moduli[Codice.left(2)];
    // Keeps the modules of a section sorted and without duplicates. ValutaRegoleCoerenza relies on
    // that order for its own binary search.
    if (const auto i = std::lower_bound(moduli.begin(), moduli.end(), Modulo); i == moduli.end() || *i != Modulo)
        moduli.insert(i, Modulo);
    QString &v = m_campi[Codice][Modulo];
    // A leading "+" continues a text already stored: "ABC" followed by "+DE" gives "ABCDE". With
    // nothing stored yet the value is kept with its sign, and one without "+" replaces what was
    // there.
    if (Valore.startsWith(u'+') && !v.isEmpty())
        v += Valore.mid(1);
    else
        v = Valore.trimmed();
}

bool TValoriDichiarazione::Presente(const QString &Codice, int Modulo) const
{
    const auto i = m_campi.constFind(Codice);
    return i != m_campi.cend() && i->contains(Modulo);
}

TDecimale TValoriDichiarazione::Importo(const QString &Codice, int Modulo) const
{
    const auto i = m_campi.constFind(Codice);
    // A code that was never added gives a default amount and no error, so valuta asks Presente
    // first where absence matters.
    return i == m_campi.cend() ? TDecimale() : TDecimale::DaTesto(i->value(Modulo));
}

QList<int> TValoriDichiarazione::Moduli(const QString &Sezione) const
{
    return m_moduli.value(Sezione);
}

TValoriDichiarazione::TSomma TValoriDichiarazione::Somma(const TRiferimentoCampo &Campo, std::optional<int> Modulo) const
{
    TSomma s;
    // The line of a single field may contain letters: toInt then gives 0, the loop still runs once
    // and the code is used as it stands. For code "RF002001" with RigoA 5 it visits RF002001,
    // RF003001, RF004001 and RF005001.
    const int da = Campo.Codice.mid(2, 3).toInt();
    const int a = Campo.RigoA > 0 ? Campo.RigoA : da;
    for (int rigo = da; rigo <= a; ++rigo) {
        const QString codice =
            Campo.RigoA > 0 ? Campo.Codice.left(2) + QStringLiteral("%1").arg(rigo, 3, 10, QLatin1Char('0')) + Campo.Codice.mid(5) : Campo.Codice;
        const auto i = m_campi.constFind(codice);
        if (i == m_campi.cend())
            continue;
        // The selecting column lies on the same line as the amount: for RF010003 with column "002"
        // it is RF010002. Below it is read in the same module too.
        const auto filtro = m_campi.constFind(codice.left(5) + Campo.ColonnaFiltro);
        for (auto m = i->cbegin(); m != i->cend(); ++m) {
            // Without a module every module contributes.
            if (Modulo && m.key() != *Modulo)
                continue;
            if (!Campo.ColonnaFiltro.isEmpty() &&
                (filtro == m_campi.cend() || !codiceAmmesso(filtro->value(m.key()), Campo.CodiciFiltro)))
                continue;
            TDecimale v = TDecimale::DaTesto(m.value());
            // Zero is neither positive nor negative: either sign filter leaves it out of both the
            // sum and the count.
            if ((Campo.Segno > 0 && !(v > 0)) || (Campo.Segno < 0 && !v.IsNegativo()))
                continue;
            // Negative amounts chosen by their sign are added as absolute values: -30 and -20 give
            // 50.
            s.Valore += Campo.Segno < 0 ? -v : v;
            ++s.Letti;
        }
    }
    return s;
}

QString TViolazioneRegola::Testo() const
{
    // A violation built by default has no rule and hence no text.
    if (!Regola)
        return {};
    const TRegolaCoerenza &r = *Regola;
    if (FuoriModulo)
        return QStringLiteral("%1 del modulo %2 vale %3: è il totale di tutti i moduli e va compilato solo nel modulo %4")
            .arg(Campo)
            .arg(Modulo)
            .arg(Valore.Testo())
            .arg(r.Modulo);
    QString t;
    switch (r.Tipo) {
    case TTipoRegola::Coppia:
        t = Presente ? QStringLiteral("%1 è compilato senza %2").arg(Campo, r.Valore.Testo)
                     : QStringLiteral("%2 è compilato senza %1").arg(Campo, r.Valore.Testo);
        break;
    case TTipoRegola::Assente:
        t = QStringLiteral("%1 vale %2 e non deve essere compilato").arg(Campo, Valore.Testo());
        break;
    default:
        t = QStringLiteral("%1 vale %2: %3").arg(Campo, Valore.Testo(), r.Relazione());
        // The expected amount is added only where the relation does not already show it: "non può
        // superare 10" needs nothing more, a field or a sum does. A maximum has no field of its
        // own and is tested separately; the positive type always shows it, because the expected
        // amount may be zero instead of the value of the expression.
        if (r.Valore.Termini.size() != 1 || r.Valore.Termini[0].Campo || !r.Valore.Termini[0].Massimo.empty() ||
            r.Tipo == TTipoRegola::Positivo)
            t += QStringLiteral(", che vale ") + Atteso.Testo();
        break;
    }
    if (!r.TestoCondizioni.isEmpty())
        t += QStringLiteral(" (quando ") + r.TestoCondizioni + QLatin1Char(')');
    return t;
}

QList<TViolazioneRegola> ValutaRegoleCoerenza(const TRegoleCoerenza &Regole, const QString &CodiceFiscale,
                                              const TValoriDichiarazione &Valori)
{
    QList<TViolazioneRegola> violazioni;
    for (const TRegolaCoerenza &r : Regole.Regole) {
        if (r.Tipo == TTipoRegola::Esclusa)
            continue;
        // A rule on a range of lines runs once, under module 1, since its range is added up over
        // all modules.
        QList<int> moduli{1};
        if (r.RigoA == 0) {
            // the modules of the field's section: each is checked with its own fields
            moduli = Valori.Moduli(r.Campo.left(2));
            // The rule's own module is checked even when the declaration lacks it, so a missing
            // total is noticed: modules 2 and 3 with a rule for module 1 become 1, 2 and 3.
            if (r.Modulo > 0 && !moduli.contains(r.Modulo))
                moduli.insert(std::lower_bound(moduli.begin(), moduli.end(), r.Modulo), r.Modulo);
            // A section missing altogether is still checked once, as module 1. Otherwise a field
            // that should hold 100 and was never filled in would go unreported.
            if (moduli.isEmpty())
                moduli = {1};
        }
        for (int m : std::as_const(moduli))
            if (auto x = valuta(r, Valori, m)) {
                x->CodiceFiscale = CodiceFiscale;
                violazioni << *x;
            }
    }
    return violazioni;
}

int TEsitoRegoleFile::Conta(TGravitaRegola Gravita) const
{
    return int(std::count_if(Violazioni.cbegin(), Violazioni.cend(), [Gravita](const TViolazioneRegola &v) { return v.Gravita() == Gravita; }));
}

TEsitoRegoleFile ControllaRegoleFile(const QString &Percorso, const TRegoleCoerenza &Regole,
                                     const std::function<bool(qint64 Fatti, qint64 Totale)> &Avanzamento)
{
    TEsitoRegoleFile esito;
    QFile f(Percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        esito.Errore = Percorso + QStringLiteral(": ") + f.errorString();
        return esito;
    }
    // A file cut in the middle of a record is refused before anything is read, as every field is
    // found by its position.
    if (f.size() % LunghezzaRecordTelematico != 0) {
        esito.Errore = Percorso + QStringLiteral(": la lunghezza non è un numero intero di record");
        return esito;
    }
    const qint64 totale = f.size() / LunghezzaRecordTelematico;
    QString codiceFiscale;
    TValoriDichiarazione valori;
    // Checks the declaration gathered so far and empties its values. It must run before
    // codiceFiscale changes, or the violations would carry the next code; at the start, with no
    // code and no values, it checks nothing.
    const auto chiudi = [&] {
        if (!codiceFiscale.isEmpty() || !valori.Vuota())
            esito.Violazioni << ValutaRegoleCoerenza(Regole, codiceFiscale, valori);
        valori = {};
    };
    qint64 letti = 0;
    while (letti < totale) {
        const QByteArray blocco = f.read(qint64(RecordPerLettura) * LunghezzaRecordTelematico);
        if (blocco.isEmpty() || blocco.size() % LunghezzaRecordTelematico != 0) {
            esito.Errore = Percorso + QStringLiteral(": lettura non riuscita: ") + f.errorString();
            return esito;
        }
        for (qsizetype p = 0; p < blocco.size(); p += LunghezzaRecordTelematico, ++letti) {
            // Latin-1 maps each byte to one character, so positions in the string equal positions
            // in the record.
            const QString r = QString::fromLatin1(blocco.constData() + p, LunghezzaRecordTelematico);
            const QChar tipo = r.front();
            // A "B" record always starts a new declaration, even with the same code as before, and
            // only these records are counted.
            if (tipo == u'B') {
                chiudi();
                codiceFiscale = r.mid(1, 16).trimmed();
                ++esito.Dichiarazioni;
                continue;
            }
            if (tipo != u'C' && tipo != u'D')
                continue;
            const QString cf = r.mid(1, 16).trimmed();
            // A change of code also closes the declaration, so records that arrive without their
            // own "B" are not mixed with the previous ones.
            if (cf != codiceFiscale) {
                chiudi();
                codiceFiscale = cf;
            }
            const int modulo = r.mid(17, 8).trimmed().toInt();
            for (int k = 0; k < SlotPerRecord; ++k) {
                // PrimoSlotRecord counts from 1 and mid from 0, hence the -1. The first eight
                // characters of a slot are the field code, the rest its value.
                const QString slot = r.mid(PrimoSlotRecord - 1 + LunghezzaSlot * k, LunghezzaSlot);
                if (slot.trimmed().isEmpty())
                    continue;
                // The value goes on untrimmed; Aggiungi looks for a leading "+" in its first
                // character.
                valori.Aggiungi(slot.left(8), modulo, slot.mid(8));
            }
        }
        // On a stop the declaration still being gathered is not checked: the violations are those
        // of the declarations closed so far.
        if (Avanzamento && !Avanzamento(letti, totale)) {
            esito.Interrotto = true;
            return esito;
        }
    }
    // No later record closes the last declaration, so it is checked here.
    chiudi();
    return esito;
}
