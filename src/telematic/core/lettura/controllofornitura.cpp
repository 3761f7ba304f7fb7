/*
 * Checks a telematic supply, a sequence of fixed-length records, and gathers the faults found in a
 * result with counts and messages. The entry points, one for bytes in memory and one for a file on
 * disk, refuse a length that is not whole records, then feed the records in ascending order to one
 * checker object. For each record the checker first tests the raw structure and, if that holds and
 * the level asks for it, the layout of its fields. Order matters because counts, the current
 * declarant, its module and the codes already seen are carried from record to record, and a
 * closing step judges the last declaration. A table of field codes, filled beforehand from maps,
 * tells how the value of a detail field must look.
 */
#include "telematic/core/lettura/controllofornitura.h"

#include "foundation/core/valori/codicefiscale.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/lettura/uniscitelematico.h"

#include <QDate>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Length in bytes with the closing A, CR and LF included. Several messages spell out 1900, 1897
// and 1898-1900 as plain text, so they do not follow a change of this constant.
constexpr int Lunghezza = LunghezzaRecordTelematico;

// Drops the three row positions after the first two letters, so one key stands for the same column
// on any row: AB012003 becomes AB003.
QString rigoLibero(const QString &Codice)
{
    return Codice.left(2) + Codice.mid(5, 3);
}

// An empty text is not a number, which is what makes the decimal check refuse "12," and ",5". The
// range test admits ASCII digits alone, not the other Unicode digits.
bool cifre(QStringView Testo)
{
    return !Testo.isEmpty() && std::all_of(Testo.begin(), Testo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// True for an empty view as well, since there is no character to contradict it.
bool vuoto(QStringView Testo)
{
    return std::all_of(Testo.begin(), Testo.end(), [](QChar c) { return c == u' '; });
}

// Covers the bytes below 32, DEL and the range 0x80-0x9F, which holds control codes in Latin-1.
// Accented letters start above it and pass.
bool carattereControllo(uchar c)
{
    return c < 32 || c == 127 || (c >= 0x80 && c < 0xA0);
}

// A tax code as the Agency checks it: eleven digits of a partita IVA, or sixteen capitals and
// digits of a personal code with its birth date and check letter.
bool codiceFiscaleValido(const QString &Codice)
{
    // The length decides first, so no other length reaches the shared verification.
    if (Codice.size() != 11 && Codice.size() != 16)
        return false;
    // A lower-case letter makes the two strings differ, and the code is refused before the shared
    // verification sees it.
    if (Codice.size() == 16 && Codice != Codice.toUpper())
        return false;
    return EsitoVerificaCodiceFiscale(Codice, QString(), QString()).Valido;
}

// Reads day, month and year in that order: 29022023 becomes QDate(2023, 2, 29), which is not
// valid. Digits and length are tested first, so the slices have their full size.
bool dataEsistente(QStringView Cifre8)
{
    return cifre(Cifre8) && Cifre8.size() == 8 &&
           QDate(Cifre8.mid(4, 4).toInt(), Cifre8.mid(2, 2).toInt(), Cifre8.left(2).toInt()).isValid();
}

// What a field of the layout holds wrong, or nothing. A blank field is an absent one.
std::optional<QString> erroreTesto(QStringView v)
{
    // Callers rule out a blank field beforehand, so a leading space here means a text pushed to
    // the right. An empty view must not arrive, because front() needs a character.
    if (v.front() == u' ')
        return QStringLiteral("testo non allineato a sinistra");
    return std::nullopt;
}

std::optional<QString> erroreCodiceFiscale(QStringView v)
{
    // Same precondition as erroreTesto: the field is neither empty nor all blanks. Trailing blanks
    // are expected, since a code of eleven digits leaves five of the sixteen positions free, and
    // they are trimmed before the check.
    if (v.front() == u' ')
        return QStringLiteral("codice fiscale non allineato a sinistra");
    if (!codiceFiscaleValido(v.trimmed().toString()))
        return QStringLiteral("codice fiscale non valido: ") + v.trimmed().toString();
    return std::nullopt;
}

// The value of a detail field, blanks around it trimmed, by the kind of its format code.
std::optional<QString> erroreValore(const TCodiciMappe::TCampo &Campo, QStringView t)
{
    const TGenereDettaglio Genere = Campo.Genere;
    if (t.isEmpty())
        return QStringLiteral("valore vuoto");
    // Texts and parameters may hold inner blanks. For the other kinds this gives a more precise
    // message than the general one at the end.
    if (t.contains(u' ') && Genere != TGenereDettaglio::Testo && Genere != TGenereDettaglio::Parametro)
        return QStringLiteral("spazi dentro il valore");
    if (t.startsWith(u'-') && !Campo.Segno && Genere != TGenereDettaglio::Testo && Genere != TGenereDettaglio::Parametro)
        return QStringLiteral("valore negativo in un campo senza segno: ") + t.toString();
    // Numero and Decimale use the value without its sign. The other numeric kinds test the whole
    // value, so a minus fails there even when the field admits a sign.
    const QStringView senzaSegno = t.startsWith(u'-') ? t.mid(1) : t;
    // With a comma, both sides need digits: "12,50" passes, while "1,2,3" fails because the part
    // after the first comma still holds one.
    const auto numeroDecimale = [](QStringView n) {
        const qsizetype virgola = n.indexOf(u',');
        return virgola < 0 ? cifre(n) : cifre(n.left(virgola)) && cifre(n.mid(virgola + 1));
    };
    // Starts true, and Parametro and a text already in capitals leave it so. A kind added to the
    // enum without a case here would therefore be accepted unchecked.
    bool buono = true;
    switch (Genere) {
    case TGenereDettaglio::Testo:
        if (t.toString() != t.toString().toUpper())
            return QStringLiteral("testo non in maiuscolo: ") + t.toString();
        break;
    case TGenereDettaglio::Parametro:
        break;
    case TGenereDettaglio::CodiceFiscale:
        buono = codiceFiscaleValido(t.toString());
        break;
    case TGenereDettaglio::CodiceNumerico:
        // The shared check takes codes of eleven or sixteen characters; the length test narrows it
        // to the eleven digits.
        buono = t.size() == 11 && codiceFiscaleValido(t.toString());
        break;
    case TGenereDettaglio::Numero:
        buono = cifre(senzaSegno);
        break;
    case TGenereDettaglio::NumeroPositivo:
        // A Cifre of 0 means no limit on the digits. With 2, "07" passes and "123" does not.
        buono = cifre(t) && (Campo.Cifre == 0 || t.size() <= Campo.Cifre);
        break;
    case TGenereDettaglio::Cifre:
        buono = cifre(t);
        break;
    case TGenereDettaglio::Decimale:
        buono = numeroDecimale(senzaSegno);
        break;
    case TGenereDettaglio::Percentuale: {
        // 100 at most: the whole part below 100, or 100 with zero decimals
        const qsizetype virgola = t.indexOf(u',');
        const QStringView intera = virgola < 0 ? t : t.left(virgola);
        const QStringView decimali = virgola < 0 ? QStringView() : t.mid(virgola + 1);
        // A whole part longer than three digits becomes 1000 without conversion, since toInt()
        // yields 0 on overflow and a huge number would then pass as below 100.
        const int n = intera.size() <= 3 ? intera.toInt() : 1000;
        // "99,99" gives n = 99 and passes; "100,00" passes through the zero decimals, and so does
        // a plain "100", whose decimals are empty; "100,01" is refused.
        buono = numeroDecimale(t) && (n < 100 || (n == 100 && std::all_of(decimali.begin(), decimali.end(), [](QChar c) { return c == u'0'; })));
        break;
    }
    case TGenereDettaglio::Data:
        buono = dataEsistente(t);
        break;
    case TGenereDettaglio::GiornoMese:
        // The field has no year, so a leap year is used for the test: 2902 is accepted, 3002 is
        // not.
        buono = t.size() == 4 && cifre(t) && QDate(2024, t.mid(2, 2).toInt(), t.left(2).toInt()).isValid();
        break;
    case TGenereDettaglio::MeseAnno:
        // Month first, then four digits of year with no limit on their value: 122024 passes,
        // 132024 does not.
        buono = t.size() == 6 && cifre(t) && t.left(2).toInt() >= 1 && t.left(2).toInt() <= 12;
        break;
    case TGenereDettaglio::Anno:
        buono = t.size() == 4 && cifre(t);
        break;
    case TGenereDettaglio::Casella:
        // A box in a detail record has "1" as its one valid value; "0" is refused here, unlike in
        // the boxes of record B.
        buono = t == QLatin1String("1");
        break;
    case TGenereDettaglio::Provincia:
        buono = t.size() == 2 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
        break;
    }
    if (!buono)
        return QStringLiteral("valore non valido per il formato: ") + t.toString();
    return std::nullopt;
}

// The value of a detail field in its 16 positions.
std::optional<QString> erroreValoreDettaglio(const TCodiciMappe::TCampo &Campo, QStringView v)
{
    // This must precede the alignment test, which would otherwise report a blank value as
    // misaligned.
    if (vuoto(v))
        return QStringLiteral("valore vuoto");
    // Looks at the side the value must touch: a right-aligned one may start with blanks but not
    // end with them, a left-aligned one the reverse.
    if (Campo.Destra ? v.back() == u' ' : v.front() == u' ')
        return Campo.Destra ? QStringLiteral("valore non allineato a destra") : QStringLiteral("valore non allineato a sinistra");
    return erroreValore(Campo, v.trimmed());
}

// A field of records A and B that holds nothing: blanks, or zeros (the writer zeroes a number or a
// date it has no value for).
bool assente(QStringView v)
{
    return std::all_of(v.begin(), v.end(), [](QChar c) { return c == u' ' || c == u'0'; });
}

QString mancante(const char *Nome)
{
    return QString::fromUtf8(Nome) + QStringLiteral(" mancante (dato obbligatorio)");
}

// What a positional field of records A and B must hold when it is not blank (absent).
enum class TControlloCampo : quint8 { Testo, CodiceFiscale, Cifre, Casella, Data };

std::optional<QString> erroreCampo(TControlloCampo Controllo, QStringView v)
{
    // An absent field is no fault at this point; whether it is required is decided by the callers.
    // The test also protects the text and tax code checks, which take a leading blank for
    // misalignment.
    if (vuoto(v))
        return std::nullopt;
    switch (Controllo) {
    case TControlloCampo::Testo:
        return erroreTesto(v);
    case TControlloCampo::CodiceFiscale:
        return erroreCodiceFiscale(v);
    case TControlloCampo::Cifre:
        if (!cifre(v))
            return QStringLiteral("numero non valido: ") + v.toString();
        return std::nullopt;
    case TControlloCampo::Casella:
        if (v != QLatin1String("0") && v != QLatin1String("1"))
            return QStringLiteral("casella diversa da 0 e 1: ") + v.toString();
        return std::nullopt;
    case TControlloCampo::Data:
        // Eight zeros stand for a date without a value. They need their own test because day 0 of
        // month 0 does not exist for QDate.
        if (v != QLatin1String("00000000") && !dataEsistente(v))
            return QStringLiteral("data inesistente: ") + v.toString();
        return std::nullopt;
    }
    return std::nullopt;
}

// Reduces the layout's kinds to the few checks above. Barrata is held to digits in general, not to
// 0 or 1 as Casella is, and a kind without a case falls to Testo, which looks at the alignment
// alone.
TControlloCampo controlloCampo(TGenereCampoB Genere)
{
    switch (Genere) {
    case TGenereCampoB::CodiceFiscale:
        return TControlloCampo::CodiceFiscale;
    case TGenereCampoB::CodiceNumerico:
    case TGenereCampoB::Numero:
    case TGenereCampoB::Barrata:
        return TControlloCampo::Cifre;
    case TGenereCampoB::Casella:
        return TControlloCampo::Casella;
    case TGenereCampoB::Data:
        return TControlloCampo::Data;
    case TGenereCampoB::Testo:
    case TGenereCampoB::Telefono:
        break;
    }
    return TControlloCampo::Testo;
}

// The same reduction for record A, where the user type is checked as digits and not against a list
// of values.
TControlloCampo controlloCampo(TGenereCampoA Genere)
{
    switch (Genere) {
    case TGenereCampoA::CodiceFiscale:
        return TControlloCampo::CodiceFiscale;
    case TGenereCampoA::Numero:
    case TGenereCampoA::TipoUtente:
        return TControlloCampo::Cifre;
    case TGenereCampoA::Data:
        return TControlloCampo::Data;
    case TGenereCampoA::Testo:
        break;
    }
    return TControlloCampo::Testo;
}

// The positions 26 to 28 as the writer fills them with the module's number (ScrivoBufferN).
QString progressivoModulo(int Modulo)
{
    // Goes through the writer's own routine in a scratch buffer, so that the expected text follows
    // the writer's rule, also for a module number wider than three positions.
    TTelemBuffer b;
    PulisciBuffer(b);
    ScrivoBufferN(b, 26, 3, QString::number(Modulo));
    return LeggoAlfa(b, 26, 3);
}

// The check of one file, record after record.
class TControllo {
public:
    // The number of records is needed from the start: struttura recognises the last record by it,
    // and Record tells a stop from the natural end of the file.
    TControllo(const TOpzioniControllo &Opzioni, qint64 NumeroRecord) : m_opzioni(Opzioni)
    {
        m_esito.NumeroRecord = NumeroRecord;
    }

    // False once the check has stopped.
    bool Record(qint64 n, const char *Dati)
    {
        m_n = n;
        m_erroriRecord = 0;
        // Latin-1 turns each byte into one character, so position p of the layout is index p - 1
        // of m_r whatever the bytes are.
        m_r = QString::fromLatin1(Dati, Lunghezza);
        struttura(Dati);
        // With a broken structure the positions mean little, so the layout check is left out for
        // that record and the record state of the declaration does not move.
        if (m_opzioni.Livello == TLivelloControllo::Tracciato && m_strutturaBuona)
            tracciato();
        if (m_erroriRecord > 0) {
            // A record counts once, however many faults it has.
            ++m_esito.RecordErrati;
            if (m_esito.PrimoRecordErrato == 0)
                m_esito.PrimoRecordErrato = n;
            // A limit of 0 means none. Reaching the limit on the last record is not a stop,
            // because the whole file has been seen: with a limit of 10, the tenth wrong record
            // stops the check at 40 of 100 but not at 100 of 100.
            if (m_opzioni.MassimoRecordErrati > 0 && m_esito.RecordErrati >= m_opzioni.MassimoRecordErrati &&
                n < m_esito.NumeroRecord) {
                m_esito.Fermato = true;
                return false;
            }
        }
        return true;
    }

    // For a fault that belongs to no record: the defect keeps its default record fields and
    // PrimoRecordErrato is left alone. The callers go on to Fine straight afterwards.
    void ErroreFile(const QString &Testo)
    {
        m_esito.Errori << Testo;
        TDifettoFornitura d;
        d.Testo = Testo;
        m_esito.Difetti << d;
        ++m_esito.RecordErrati;
    }

    TEsitoControlloFornitura Fine()
    {
        // A file that could not be opened also has zero records; the test on Errori keeps it from
        // getting this second message.
        if (m_opzioni.TestaECoda == TOpzioniControllo::Richieste && m_esito.NumeroRecord == 0 && m_esito.Errori.isEmpty())
            m_esito.Errori << QStringLiteral("Il file non contiene record");
        // A check that stopped early has not seen the rest of the last declaration.
        if (!m_esito.Fermato && !m_esito.Interrotto)
            chiudiDichiarazione();
        return m_esito;
    }
    // Lets the entry points set LunghezzaErrata and Interrotto. Interrotto has to be set before
    // Fine, which reads it to decide whether to close the last declaration.
    TEsitoControlloFornitura &Esito() { return m_esito; }

private:
    void errore(const QString &Testo) { errore({}, Testo); }
    // A fault of the current record: where it stands in words (for the list of faults) and what is
    // wrong; Codice names the detail field, Posizione and Lunghezza the field of records A and B.
    void errore(const QString &Dove, const QString &Testo, const QString &Codice = {}, int Posizione = 0, int Lunghezza = 0)
    {
        // Counted before the limits on the lists, so a record is still known to be wrong when both
        // lists are full.
        ++m_erroriRecord;
        if (m_esito.Errori.size() < TEsitoControlloFornitura::MassimoErroriElencati)
            m_esito.Errori << QStringLiteral("Record %1: ").arg(m_n) + Dove + Testo;
        // The two lists have separate limits, so one may go on growing after the other is full.
        if (m_esito.Difetti.size() >= TEsitoControlloFornitura::MassimoDifetti)
            return;
        TDifettoFornitura d;
        d.Record = m_n;
        d.Tipo = char(m_r[0].unicode());
        // Records A and Z have no declarant header; on the others the code stands at 2-17 and the
        // module at 18-25. A module that is not a number gives 0.
        if (d.Tipo != 'A' && d.Tipo != 'Z') {
            d.CodiceFiscale = campo(2, 16).trimmed().toString();
            d.Modulo = campo(18, 8).toInt();
        }
        d.Codice = Codice;
        d.Posizione = Posizione;
        // Lunghezza here is the parameter, the length of the field, which hides the record length
        // constant of the same name.
        d.Lunghezza = Lunghezza;
        d.Testo = Testo;
        m_esito.Difetti << d;
    }
    // Takes positions counted from 1, as the layout gives them: campo(18, 8) covers indexes 17 to
    // 24. The view points into m_r and is valid until the next record replaces it.
    QStringView campo(int Da, int Lung) const { return QStringView(m_r).mid(Da - 1, Lung); }

    // Works on the raw bytes. A fault raised through guasto also clears m_strutturaBuona, which
    // keeps the record away from tracciato.
    void struttura(const char *Dati)
    {
        m_strutturaBuona = true;
        const auto guasto = [this](const QString &t) {
            m_strutturaBuona = false;
            errore(t);
        };
        if (Dati[Lunghezza - 3] != 'A' || Dati[Lunghezza - 2] != '\r' || Dati[Lunghezza - 1] != '\n')
            guasto(QStringLiteral("non termina con A, CR, LF (posizioni 1898-1900)"));
        // Stops at the data area, since the terminator itself holds CR and LF. The first control
        // character ends the scan; a damaged record could otherwise add a fault for each byte.
        for (int i = 0; i < UltimaPosizioneDati; ++i)
            if (carattereControllo(uchar(Dati[i]))) {
                guasto(QStringLiteral("carattere di controllo (codice %1) in posizione %2").arg(uchar(Dati[i])).arg(i + 1));
                break;
            }
        const char tipo = Dati[0];
        // Without a known type the rules on head and tail cannot be applied, so the check of this
        // record ends here.
        if (!TipoRecordNoto(tipo)) {
            guasto(QStringLiteral("tipo di record sconosciuto: ") + QString::number(uchar(tipo)));
            return;
        }
        if (m_opzioni.TestaECoda == TOpzioniControllo::Libere)
            return;
        if (m_opzioni.TestaECoda == TOpzioniControllo::Assenti) {
            if (tipo == 'A' || tipo == 'Z')
                guasto(QStringLiteral("record di tipo %1 in un file senza testa e coda").arg(QLatin1Char(tipo)));
            return;
        }
        // Each comparison catches two faults at once: record 1 that is not an A, and an A at any
        // other place; likewise for Z at the end. A file of a single record cannot satisfy both.
        const bool primo = m_n == 1, ultimo = m_n == m_esito.NumeroRecord;
        if (primo != (tipo == 'A'))
            guasto(primo ? QStringLiteral("il primo record non è di tipo A") : QStringLiteral("record A fuori posto"));
        if (ultimo != (tipo == 'Z'))
            guasto(ultimo ? QStringLiteral("l'ultimo record non è di tipo Z") : QStringLiteral("record Z fuori posto"));
    }

    void tracciato()
    {
        const char tipo = char(m_r[0].unicode());
        if (tipo == 'A')
            return recordA();
        if (tipo == 'Z')
            return recordZ();
        // TipoRecordNoto names A, Z and S apart from this list, so a known type may be missing
        // from it and indexOf may give -1.
        const int indice = int(QByteArrayView(TipiRecordContati).indexOf(tipo));
        if (indice >= 0)
            ++m_contati[indice];
        // The record has been counted by now, so a faulty header does not upset the totals
        // compared with record Z. The body is skipped, because without declarant and module its
        // order and repetitions cannot be judged.
        if (!testa())
            return;
        if (tipo == 'B')
            recordB();
        else
            dettaglio(tipo);
    }

    // The first position of the record that no field of the layout covers and is not blank.
    std::optional<QString> erroreSpazi(const QList<bool> &Coperte, int Da, int A) const
    {
        // Coperte is indexed by layout position, counted from 1, hence its Lunghezza + 1 entries
        // with entry 0 unused and the p - 1 on the text.
        for (int p = Da; p <= A; ++p)
            if (!Coperte[p] && m_r[p - 1] != u' ')
                return QStringLiteral("posizione %1 non prevista dal tracciato: deve restare vuota").arg(p);
        return std::nullopt;
    }

    void soloSpazi(const QList<bool> &Coperte, int Da, int A)
    {
        if (const auto e = erroreSpazi(Coperte, Da, A))
            errore(*e);
    }

    // The record follows the variant it breaks least: nothing when one fits, else the errors of the
    // first with the fewest.
    template <class TVariante, std::size_t N, class TErrori>
    void variantePiuVicina(const TVariante (&Varianti)[N], TErrori Errori)
    {
        // Errori must return its faults and not report them, or those of the discarded variants
        // would reach the outcome. The strict comparison keeps the earlier variant on a tie: with
        // 3, 1, 1 and 4 faults, the single fault of the second is reported.
        QStringList migliori;
        for (const TVariante &v : Varianti) {
            const QStringList errori = Errori(v);
            if (errori.isEmpty())
                return;
            if (migliori.isEmpty() || errori.size() < migliori.size())
                migliori = errori;
        }
        for (const QString &e : std::as_const(migliori))
            errore(e);
    }

    void recordA()
    {
        // Compared once, outside the variants, because the supply code is in the same place in all
        // of them. Without a code in the options the comparison is skipped.
        if (!m_opzioni.CodiceFornitura.isEmpty() && campo(PosizioneCodiceFornitura, 5) != m_opzioni.CodiceFornitura)
            errore(QStringLiteral("codice fornitura diverso da ") + m_opzioni.CodiceFornitura);
        // Each value is a bit tested against the Varianti mask of a field, so one field can belong
        // to several variants.
        const quint8 varianti[] = {RecordAPersona, RecordASocieta, RecordALight, RecordAL730};
        variantePiuVicina(varianti, [this](quint8 variante) {
            QStringList errori;
            QList<bool> coperte(Lunghezza + 1, false);
            coperte[1] = true;
            // The supply code has its own comparison above; marking its positions keeps
            // erroreSpazi from taking them for text outside the layout.
            for (int p = PosizioneCodiceFornitura; p < PosizioneCodiceFornitura + 5; ++p)
                coperte[p] = true;
            for (const TCampoRecordA &c : TracciatoRecordA()) {
                // A field of another variant is left uncovered, so its positions must be blank
                // unless a field of this variant overlaps them.
                if (!(c.Varianti & variante))
                    continue;
                for (int p = c.Posizione; p < c.Posizione + c.Lunghezza; ++p)
                    coperte[p] = true;
                // Both ends are included: a field at position 10 with length 16 is shown as 10-25.
                // A field adds one fault at most, so the length of errori compares the variants
                // fairly.
                const QString dove = QStringLiteral("posizioni %1-%2: ").arg(c.Posizione).arg(c.Posizione + c.Lunghezza - 1);
                // A field without a column is a zero area.
                if (!c.Colonna && campo(c.Posizione, c.Lunghezza) != QString(c.Lunghezza, u'0'))
                    errori << dove + QStringLiteral("devono restare a zero");
                else if (const auto e = erroreCampo(controlloCampo(c.Genere), campo(c.Posizione, c.Lunghezza)))
                    errori << dove + *e;
                else if (c.Obbligatorio && assente(campo(c.Posizione, c.Lunghezza)))
                    errori << dove + mancante(c.Obbligatorio);
            }
            if (const auto e = erroreSpazi(coperte, 2, UltimaPosizioneDati))
                errori << *e;
            return errori;
        });
    }

    // Z of a written file (TipiContatiRecordZ) or of a merged one (TipiContatiRecordZUnione).
    void recordZ()
    {
        // The two lists differ in which types get a counter, and the nearer one decides the
        // messages. The totals are those gathered so far, so Z has to come after the records it
        // counts.
        const QByteArrayView tipiFile[] = {QByteArrayView(TipiContatiRecordZ), QByteArrayView(TipiContatiRecordZUnione)};
        variantePiuVicina(tipiFile, [this](QByteArrayView tipi) {
            QStringList errori;
            if (campo(2, 14) != QString(14, u'0'))
                errori << QStringLiteral("posizioni 2-15 non a zero");
            int posizione = 16;
            for (const char t : tipi) {
                // The index goes straight into m_contati, so a type in either of these lists must
                // also be in TipiRecordContati.
                const int indice = int(QByteArrayView(TipiRecordContati).indexOf(t));
                // Nine digits with leading zeros: a count of 42 must read 000000042.
                const QString atteso = QStringLiteral("%1").arg(m_contati[indice], 9, 10, QLatin1Char('0'));
                if (campo(posizione, 9) != atteso)
                    errori << QStringLiteral("contatore dei record %1: %2 invece di %3")
                                  .arg(QLatin1Char(t))
                                  .arg(campo(posizione, 9), atteso);
                // Counters follow one another from position 16 in the order of the list: the first
                // at 16-24, the second at 25-33.
                posizione += 9;
            }
            if (!vuoto(campo(posizione, UltimaPosizioneDati - posizione + 1)))
                errori << QStringLiteral("posizioni %1-1897 non vuote").arg(posizione);
            return errori;
        });
    }

    // The header of records B and detail records; the order of declarants, types and modules.
    bool testa()
    {
        // Returns false when the tax code or the module cannot be used, as both go into the order
        // key. The other faults of the header are reported and the record is still examined.
        const QChar tipo = m_r[0];
        const QString cf = campo(2, 16).toString();
        if (vuoto(cf)) {
            errore(QStringLiteral("codice fiscale mancante (posizioni 2-17)"));
            return false;
        }
        if (const auto e = erroreCodiceFiscale(cf)) {
            errore(QStringLiteral("posizioni 2-17: ") + *e);
            return false;
        }
        const QStringView modulo = campo(18, 8);
        // Eight digits fit an int, so the conversion cannot overflow. Modules start at 1, so
        // 00000000 is refused.
        if (!cifre(modulo) || modulo.toInt() < 1) {
            errore(QStringLiteral("numero di modulo non valido: ") + modulo.toString());
            return false;
        }
        const int numeroModulo = modulo.toInt();
        if (campo(26, 3) != progressivoModulo(numeroModulo))
            errore(QStringLiteral("progressivo del modulo %1 invece di %2").arg(campo(26, 3), progressivoModulo(numeroModulo)));
        if (!vuoto(campo(29, 25)))
            errore(QStringLiteral("posizioni 29-53 non vuote"));
        // This field and the next are optional; blanks are set aside first because the checks they
        // go to would call them misaligned.
        if (const auto e = vuoto(campo(54, 20)) ? std::nullopt : erroreTesto(campo(54, 20)))
            errore(QStringLiteral("posizioni 54-73: ") + *e);
        if (const auto e = vuoto(campo(74, 16)) ? std::nullopt : erroreCodiceFiscale(campo(74, 16)))
            errore(QStringLiteral("posizioni 74-89: ") + *e);

        // The three parts have fixed widths, blanks and leading zeros included, so comparing
        // strings gives the intended order: module 00000002 comes before 00000010. An equal key is
        // allowed, as a module may take several records.
        const QString chiave = cf + tipo + modulo.toString();
        if (chiave < m_precedente)
            errore(QStringLiteral("record fuori ordine (dichiarante, tipo, modulo)"));
        // While the key stays the same the codes are kept, so a repeated field or a continuation
        // is recognised across the records of one module too.
        if (chiave != m_precedente) {
            m_codiciModulo.clear();
            m_ultimoCodice.clear();
        }
        m_precedente = chiave;
        // The previous declaration is closed before m_dichiarante changes, because its message
        // names the old declarant and the closing resets the counters of the new one.
        if (cf != m_dichiarante) {
            chiudiDichiarazione();
            m_dichiarante = cf;
            // Stays 0 when the declaration does not begin with a B, and the closing then reports
            // no missing record C for it.
            m_recordB = tipo == u'B' ? m_n : 0;
            ++m_esito.Dichiarazioni;
            if (tipo != u'B' && m_opzioni.TestaECoda == TOpzioniControllo::Richieste)
                errore(QStringLiteral("la dichiarazione di ") + cf.trimmed() + QStringLiteral(" non inizia con il record B"));
        } else if (tipo == u'B') {
            errore(QStringLiteral("secondo record B per ") + cf.trimmed());
        }
        return true;
    }

    void recordB()
    {
        if (campo(18, 8) != QLatin1String("00000001"))
            errore(QStringLiteral("il record B non è del modulo 1"));
        QList<bool> coperte(Lunghezza + 1, false);
        // The positions before the first slot are the common header, already examined by testa.
        for (int p = 1; p < PrimoSlotRecord; ++p)
            coperte[p] = true;
        // A column of the cover page that feeds two fields gives them the same value.
        QHash<int, const TCampoRecordB *> perColonna;
        for (const TCampoRecordB &c : TracciatoRecordB()) {
            for (int p = c.Posizione; p < c.Posizione + c.Lunghezza; ++p)
                coperte[p] = true;
            const QString dove = QStringLiteral("posizioni %1-%2: ").arg(c.Posizione).arg(c.Posizione + c.Lunghezza - 1);
            if (const auto e = erroreCampo(controlloCampo(c.Genere), campo(c.Posizione, c.Lunghezza)))
                errore(dove, *e, {}, c.Posizione, c.Lunghezza);
            // Without a column number there is no other field to compare this one with.
            if (c.Colonna <= 0)
                continue;
            const TCampoRecordB *primo = perColonna.value(c.Colonna);
            if (!primo) {
                // Keeps the address of the layout entry, used again while this same loop runs over
                // the list.
                perColonna.insert(c.Colonna, &c);
            } else if (primo->Genere == c.Genere && primo->Lunghezza == c.Lunghezza &&
                       campo(primo->Posizione, primo->Lunghezza) != campo(c.Posizione, c.Lunghezza)) {
                errore(dove,
                       QStringLiteral("diverso dalla posizione %1, che riporta lo stesso dato del frontespizio (%2)")
                           .arg(primo->Posizione)
                           .arg(QLatin1String(c.NomeColonna)),
                       {}, c.Posizione, c.Lunghezza);
            }
        }
        // Comes after the loop, when the fields have marked their positions; what is left must be
        // blank.
        soloSpazi(coperte, PrimoSlotRecord, UltimaPosizioneDati);
        obbligatoriB();
    }

    // The fields of record B the Agency requires (CampiObbligatoriRecordB).
    void obbligatoriB()
    {
        const auto campoB = [](int Posizione) { return CampoRecordB(Posizione); };
        const auto presente = [this](const TCampoRecordB &c) { return PresenteInRecordB(c, campo(c.Posizione, c.Lunghezza)); };
        // Sixteen characters after trimming mean a personal tax code, so a signatory; a code of
        // eleven digits leaves the fields tied to a person optional.
        const bool persona = campo(PosizioneFirmatarioRecordB, 16).trimmed().size() == 16;
        bool intermediario = false;
        // A first pass of its own: one intermediary field filled in makes the others required,
        // including those that come before it in the list.
        for (const TCampoObbligatorioB &o : CampiObbligatoriRecordB())
            if (const TCampoRecordB *c = campoB(o.Posizione); c && o.Quando == TObbligoB::Intermediario && presente(*c))
                intermediario = true;
        for (const TCampoObbligatorioB &o : CampiObbligatoriRecordB()) {
            // A position without a field in the layout gives null and is passed over.
            const TCampoRecordB *c = campoB(o.Posizione);
            if (!c || (o.Quando == TObbligoB::FirmatarioPersona && !persona) ||
                (o.Quando == TObbligoB::Intermediario && !intermediario) || presente(*c))
                continue;
            errore(QStringLiteral("posizioni %1-%2: ").arg(c->Posizione).arg(c->Posizione + c->Lunghezza - 1), mancante(o.Nome), {},
                   c->Posizione, c->Lunghezza);
        }
    }

    // The end of a declaration of a supply file: it holds the data of its sections (a record C at
    // least).
    void chiudiDichiarazione()
    {
        // Writes to the outcome directly and not through errore, because m_n and m_r may already
        // belong to the next declarant's record while the fault belongs to the record B kept in
        // m_recordB.
        if (m_recordB > 0 && m_dettagliC == 0 && m_opzioni.Livello == TLivelloControllo::Tracciato &&
            m_opzioni.TestaECoda == TOpzioniControllo::Richieste) {
            const QString testo = QStringLiteral("la dichiarazione di ") + m_dichiarante.trimmed() +
                                  QStringLiteral(" non ha record C (i dati dei quadri)");
            ++m_esito.RecordErrati;
            // The fault is found late but lies on an earlier record, so the first wrong record can
            // move back: with B at 12 and a fault already noted at 13, it becomes 12.
            if (m_esito.PrimoRecordErrato == 0 || m_recordB < m_esito.PrimoRecordErrato)
                m_esito.PrimoRecordErrato = m_recordB;
            if (m_esito.Errori.size() < TEsitoControlloFornitura::MassimoErroriElencati)
                m_esito.Errori << QStringLiteral("Record %1: ").arg(m_recordB) + testo;
            if (m_esito.Difetti.size() < TEsitoControlloFornitura::MassimoDifetti) {
                TDifettoFornitura d;
                d.Record = m_recordB;
                d.Tipo = 'B';
                d.CodiceFiscale = m_dichiarante.trimmed();
                d.Modulo = 1;
                d.Testo = testo;
                m_esito.Difetti << d;
            }
        }
        // Done whether or not a fault was found, so the next declaration starts its counts from
        // zero.
        m_recordB = 0;
        m_dettagliC = 0;
        m_moduloC = 0;
    }

    void dettaglio(char Tipo)
    {
        ++m_esito.RecordDettaglio;
        if (Tipo == 'C') {
            // The modules of a declaration are numbered 1, 2, 3...: a module missing in between
            // would leave the Agency a module it cannot place.
            ++m_dettagliC;
            const int modulo = campo(18, 8).toInt();
            // After module 2, both 2 and 3 are accepted and 4 is a gap; with none seen yet, 1 is
            // the one accepted.
            if (modulo > m_moduloC + 1)
                errore(m_moduloC == 0 ? QStringLiteral("il primo modulo dei record C è il %1 invece dell'1").arg(modulo)
                                      : QStringLiteral("moduli non numerati di seguito: dopo il modulo %1 viene il modulo %2")
                                            .arg(m_moduloC)
                                            .arg(modulo));
            // Keeps the highest module, so a gap is reported once: after the jump from 2 to 4,
            // module 5 follows regularly. A lower module does not bring it back.
            m_moduloC = std::max(m_moduloC, modulo);
        }
        // Slots must be filled from the first without holes, so a filled slot after a blank one is
        // a fault.
        bool libero = false;
        for (int k = 0; k < SlotPerRecord; ++k) {
            const QStringView s = campo(PrimoSlotRecord + LunghezzaSlot * k, LunghezzaSlot);
            const QString dove = QStringLiteral("campo %1: ").arg(k + 1);
            if (vuoto(s)) {
                libero = true;
                continue;
            }
            const QString codice = s.left(8).toString();
            if (libero)
                errore(dove, QStringLiteral("%1 dopo un campo vuoto").arg(codice), codice);
            // The code must be capitals and digits throughout and begin with two letters: AB001002
            // passes, A1001002 does not. A refused code is not remembered, so it neither counts as
            // a repetition nor can be continued.
            if (!std::all_of(codice.cbegin(), codice.cend(), [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }) ||
                !codice.front().isLetter() || !codice[1].isLetter()) {
                errore(dove + QStringLiteral("codice di campo non valido: ") + codice);
                continue;
            }
            const QStringView valore = s.mid(8);
            // A plus sign in the first place of the value marks the continuation of a text too
            // long for one slot, under the same code. It must directly follow a slot with that
            // code, and it does not count as a repetition.
            const bool continuazione = valore.startsWith(u'+');
            if (continuazione) {
                if (codice != m_ultimoCodice)
                    errore(dove, QStringLiteral("continuazione di %1 senza il campo che continua").arg(codice), codice);
            } else if (m_codiciModulo.contains(codice)) {
                errore(dove, QStringLiteral("campo %1 ripetuto nello stesso modulo").arg(codice), codice);
            }
            m_codiciModulo.insert(codice);
            m_ultimoCodice = codice;
            // Order, repetitions and continuations are checked for all detail types; the code
            // table is consulted for records C, and when the options supply one.
            if (Tipo != 'C' || !m_opzioni.Codici)
                continue;
            const TCodiciMappe::TCampo *c = m_opzioni.Codici->Campo(codice);
            if (!c) {
                errore(dove, QStringLiteral("codice di campo sconosciuto: ") + codice, codice);
                continue;
            }
            if (c->SoloStampa) {
                // Reported on the slot that opens the field, not again on its continuations.
                if (!continuazione)
                    errore(dove + codice + QStringLiteral(", "), QStringLiteral("campo della sola stampa: non va nel file telematico"),
                           codice);
                continue;
            }
            if (continuazione)
                continue;  // the rest of a text, whatever it begins with
            if (const auto e = erroreValoreDettaglio(*c, valore))
                errore(dove + codice + QStringLiteral(", "), *e, codice);
        }
        if (vuoto(campo(PrimoSlotRecord, LunghezzaSlot)))
            errore(QStringLiteral("record di dettaglio senza campi"));
        if (!vuoto(campo(1890, 8)))
            errore(QStringLiteral("posizioni 1890-1897 non vuote"));
    }

    // A reference, not a copy: the options must outlive the check.
    const TOpzioniControllo &m_opzioni;
    TEsitoControlloFornitura m_esito;
    qint64 m_n = 0;
    // Reset by Record; above zero at the end, it makes the current record a wrong one.
    int m_erroriRecord = 0;
    bool m_strutturaBuona = true;
    QString m_r;
    // One counter per type, in the order of TipiRecordContati. Records whose structure failed are
    // not included.
    std::array<qint64, NumeroTipiRecordContati> m_contati{};
    QString m_precedente;    // declarant, type and module of the last record, for the order
    QString m_dichiarante;
    qint64 m_recordB = 0;   // the declarant's record B, while its records are read
    int m_dettagliC = 0;    // its records C
    int m_moduloC = 0;      // the highest module of its records C
    QString m_ultimoCodice;  // the last field, which a continuation continues
    // The codes met under the current declarant, type and module, emptied by testa when that key
    // changes.
    QSet<QString> m_codiciModulo;
};

} // namespace

// Applies the detail rules to a value outside a record. It is trimmed first, so alignment is not
// judged here, and a value of blanks alone is reported as empty. The format's members must stay in
// the order of TCampo's first four.
std::optional<QString> ErroreValoreDettaglio(const TFormatoDettaglio &Formato, QStringView Valore)
{
    return erroreValore(TCodiciMappe::TCampo{Formato.Genere, Formato.Destra, Formato.Segno, Formato.Cifre}, Valore.trimmed());
}

bool TipoRecordNoto(char Tipo)
{
    // A NUL byte is refused explicitly and not left to the search in the list.
    return Tipo == 'A' || Tipo == 'Z' || Tipo == 'S' || (Tipo != '\0' && QByteArrayView(TipiRecordContati).contains(Tipo));
}

void TCodiciMappe::AggiungiMappa(const QString &Testo, int Quadro, int RigoDa, int RigoA)
{
    // Each line is split at the bars: part 0 is the code, part 2 the format, parts 4 and 5 the
    // parameter used below. Removing CR lets text with either line ending be read alike, and lines
    // under eight characters are passed over, being too short for a code.
    for (const QString &linea : Testo.split(u'\n')) {
        const QString l = QString(linea).remove(u'\r');
        if (l.size() < 8)
            continue;
        const QStringList parti = l.split(u'|');
        const QString formato = parti.value(2).trimmed();
        const TFormatoDettaglio &f = FormatoDettaglio(formato);
        TCampo campo{f.Genere, f.Destra, f.Segno, f.Cifre, false, Quadro};
        // For these two formats the alignment comes from the parameter and not from the format, so
        // it replaces the value just copied. A missing part reads as an empty string.
        if (formato == QLatin1String("C"))
            campo.Destra = ParametroADestra(parti.value(4));
        else if (formato == QLatin1String("UG"))
            campo.Destra = ParametroADestra(parti.value(5));
        // With a range, the code is stored without its row: AB001002 for rows 1 to 50 is kept as
        // AB002 and answers for AB037002. Otherwise the full code is the key.
        if (RigoDa > 0)
            m_righe.insert(rigoLibero(parti[0]), TCampoRiga{campo, RigoDa, RigoA});
        else
            m_codici.insert(parti[0], campo);
    }
}

// Adds one exact code, and is the way to mark a field as print-only, since AggiungiMappa leaves
// that mark false.
void TCodiciMappe::AggiungiCodice(const QString &Codice, const QString &Formato, int Quadro, bool SoloStampa)
{
    const TFormatoDettaglio &f = FormatoDettaglio(Formato);
    m_codici.insert(Codice, TCampo{f.Genere, f.Destra, f.Segno, f.Cifre, SoloStampa, Quadro});
}

const TCodiciMappe::TCampo *TCodiciMappe::Campo(const QString &Codice) const
{
    // The exact code is tried first, so a single entry prevails over a range of rows. The pointer
    // returned leads into the table, so it must not be kept while codes are being added.
    if (const auto it = m_codici.constFind(Codice); it != m_codici.cend())
        return &*it;
    // For AB037002 the row is 37 and the key AB002; with a range of 1 to 50 it is found, while
    // AB051002 gives null. Row positions that are not digits skip this search.
    if (const QStringView rigo = QStringView(Codice).mid(2, 3); cifre(rigo))
        if (const auto it = m_righe.constFind(rigoLibero(Codice));
            it != m_righe.cend() && rigo.toInt() >= it->Da && rigo.toInt() <= it->A)
            return &it->Campo;
    return nullptr;
}

TEsitoControlloFornitura ControllaFornitura(const QByteArray &Dati, const TOpzioniControllo &Opzioni)
{
    TControllo controllo(Opzioni, Dati.size() / Lunghezza);
    // A length that is not whole records gives a single fault and no record is examined.
    if (Dati.size() % Lunghezza != 0) {
        controllo.ErroreFile(QStringLiteral("Lunghezza del file non multipla di 1900: %1 byte").arg(Dati.size()));
        controllo.Esito().LunghezzaErrata = true;
        return controllo.Fine();
    }
    // Records count from 1, so record 3 starts at offset 3800. Record returns false when the limit
    // on wrong records is reached.
    for (qint64 n = 1; n <= Dati.size() / Lunghezza; ++n)
        if (!controllo.Record(n, Dati.constData() + (n - 1) * Lunghezza))
            break;
    return controllo.Fine();
}

TEsitoControlloFornitura ControllaFornitura(const QByteArray &Dati, const TCodiciMappe &Codici, const QString &CodiceFornitura)
{
    TOpzioniControllo opzioni;
    opzioni.Codici = &Codici;
    opzioni.CodiceFornitura = CodiceFornitura;
    // No limit, so the check reaches the last record; the level and the rule on head and tail stay
    // at their defaults.
    opzioni.MassimoRecordErrati = 0;
    return ControllaFornitura(Dati, opzioni);
}

TEsitoControlloFornitura ControllaFileFornitura(const QString &Percorso, const TOpzioniControllo &Opzioni,
                                                const std::function<bool(qint64, qint64)> &Avanzamento)
{
    QFile f(Percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        TControllo controllo(Opzioni, 0);
        controllo.ErroreFile(QStringLiteral("Impossibile leggere il file ") + Percorso + QStringLiteral(": ") + f.errorString());
        return controllo.Fine();
    }
    const qint64 numero = f.size() / Lunghezza;
    TControllo controllo(Opzioni, numero);
    // The length first: a file that is not whole records is refused before it is read.
    if (f.size() % Lunghezza != 0) {
        controllo.ErroreFile(QStringLiteral("Lunghezza del file non multipla di 1900: %1 byte, %2 record interi e %3 byte")
                                 .arg(f.size())
                                 .arg(numero)
                                 .arg(f.size() % Lunghezza));
        controllo.Esito().LunghezzaErrata = true;
        return controllo.Fine();
    }
    constexpr qint64 RecordPerBlocco = 512;
    QByteArray blocco;
    for (qint64 n = 1; n <= numero;) {
        // Called before each block with the records already examined. A false answer marks the
        // outcome as interrupted and returns what has been found so far.
        if (Avanzamento && !Avanzamento(n - 1, numero)) {
            controllo.Esito().Interrotto = true;
            return controllo.Fine();
        }
        // The last block takes what is left: 1200 records are read as 512, 512 and 176.
        const qint64 quanti = std::min(RecordPerBlocco, numero - n + 1);
        blocco = f.read(quanti * Lunghezza);
        // A short read ends the check with a fault of the file, keeping those already found. Going
        // on would hand Record bytes that were not read.
        if (blocco.size() != quanti * Lunghezza) {
            controllo.ErroreFile(QStringLiteral("Lettura del file non riuscita al record %1: ").arg(n) + f.errorString());
            return controllo.Fine();
        }
        // Moves n together with i, which is why the outer loop has no step of its own.
        for (qint64 i = 0; i < quanti; ++i, ++n)
            if (!controllo.Record(n, blocco.constData() + i * Lunghezza))
                return controllo.Fine();
    }
    // Reports completion. The answer is ignored, as nothing is left to interrupt.
    if (Avanzamento)
        Avanzamento(numero, numero);
    return controllo.Fine();
}

TEsitoControlloFornitura ControllaFileFornitura(const QString &Percorso, const TCodiciMappe &Codici, const QString &CodiceFornitura)
{
    TOpzioniControllo opzioni;
    opzioni.Codici = &Codici;
    opzioni.CodiceFornitura = CodiceFornitura;
    opzioni.MassimoRecordErrati = 0;
    return ControllaFileFornitura(Percorso, opzioni);
}

QStringList TestoFileRifiutato(const QString &Percorso, const TEsitoControlloFornitura &Esito, int LunghezzaRecord)
{
    constexpr int Elencati = 5;
    QStringList righe{QStringLiteral("File: ") + Percorso};
    // Zero means that no fault belongs to a record, as with a wrong file length. The byte is
    // counted from 1: with records of 1900 bytes, record 3 starts at byte 3801.
    if (Esito.PrimoRecordErrato > 0)
        righe << QStringLiteral("Primo record errato: %1 (dal byte %2 del file)")
                     .arg(Esito.PrimoRecordErrato)
                     .arg((Esito.PrimoRecordErrato - 1) * LunghezzaRecord + 1);
    righe << Esito.Errori.mid(0, Elencati);
    // The total is added when the list above is cut short or more than one record is wrong; a
    // single wrong record with few faults needs no summary.
    if (Esito.Errori.size() > Elencati || Esito.RecordErrati > 1)
        righe << QStringLiteral("Record errati: %1%2.")
                     .arg(Esito.RecordErrati)
                     .arg(Esito.Fermato ? QStringLiteral(" (verifica fermata a questo numero, su %1 record)").arg(Esito.NumeroRecord)
                                        : QStringLiteral(" su %1").arg(Esito.NumeroRecord));
    return righe;
}
