/*
 * Walks a supply file record by record in one pass and collects its faults as text instead of
 * stopping at the first. ControllaFileFornitura reads the bytes and hands them to
 * ControllaFornitura, which asks a TCodiciMappe, filled beforehand by the caller, about the field
 * codes. The counters, the last key and the current declarant carry over from one record to the
 * next, so the counters in Z are compared with what came before it. A wrong overall size ends the
 * check at once, because the record boundaries could not be relied on.
 */
#include "telematic/core/controllofornitura.h"

#include "telematic/core/createlematico.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace {

constexpr int Slot = 24;
// Positions count from 1, as in campo: 75 slots of 24 characters from position 90 end at 90 + 75 *
// 24 - 1 = 1889, just before the stretch 1890-1897 that must stay blank.
constexpr int PrimoSlot = 90;
constexpr int Slots = 75;

QString rigoLibero(const QString &Codice)
{
    // Drops characters 3 to 5, the line number: RB012003 becomes RB003.
    return Codice.left(2) + Codice.mid(5, 3);
}

bool cifre(QStringView Testo)
{
    // The empty text is refused explicitly, since all_of is true for an empty range.
    return !Testo.isEmpty() && std::all_of(Testo.begin(), Testo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

void TCodiciMappe::AggiungiMappa(const QString &Testo, bool PerRiga)
{
    for (const QString &linea : Testo.split(u'\n')) {
        const QString l = QString(linea).remove(u'\r');
        // The CR is already gone, so it does not count towards the eight characters a line needs
        // to hold a code.
        if (l.size() < 8)
            continue;
        const QString codice = l.section(u'|', 0, 0);
        if (PerRiga)
            m_righe.insert(rigoLibero(codice));
        else
            m_codici.insert(codice);
    }
}

bool TCodiciMappe::Conosce(const QString &Codice) const
{
    // The line number is free but must be three digits: with RB003 in m_righe, RB012003 is known
    // and RB0A2003 is not.
    return m_codici.contains(Codice) || (cifre(QStringView(Codice).mid(2, 3)) && m_righe.contains(rigoLibero(Codice)));
}

TEsitoControlloFornitura ControllaFornitura(const QByteArray &Dati, const TCodiciMappe &Codici, const QString &CodiceFornitura)
{
    TEsitoControlloFornitura esito;
    QStringList &errori = esito.Errori;
    if (Dati.isEmpty() || Dati.size() % LunghezzaRecordTelematico != 0) {
        errori << QStringLiteral("Lunghezza del file non multipla di 1900: %1").arg(Dati.size());
        return esito;
    }
    const int numero = int(Dati.size() / LunghezzaRecordTelematico);
    std::map<char, int> contati;
    QString precedente;  // codice fiscale, tipo, modulo of the last record, for the order
    QString dichiarante;
    for (int n = 0; n < numero; ++n) {
        // Latin-1 turns each byte into one character, so positions in r match byte positions in
        // the file; a multi-byte decoding would shift the fields.
        const QString r = QString::fromLatin1(Dati.constData() + qsizetype(n) * LunghezzaRecordTelematico, LunghezzaRecordTelematico);
        const QString dove = QStringLiteral("Record %1: ").arg(n + 1);
        const auto campo = [&r](int da, int lung) { return r.mid(da - 1, lung); };
        if (!r.endsWith(QStringLiteral("A\r\n")))
            errori << dove + QStringLiteral("non termina con A, CR, LF");
        // Stops at the first control character, so a damaged record gives one such line and not
        // hundreds.
        for (int i = 0; i < UltimaPosizioneDati; ++i)
            if (r[i].unicode() < 32 || r[i].unicode() == 127) {
                errori << dove + QStringLiteral("carattere di controllo in posizione %1").arg(i + 1);
                break;
            }
        const QChar tipo = r[0];
        const bool primo = n == 0, ultimo = n == numero - 1;
        // A file of one record always fails here or at the Z test below, as its only record cannot
        // be both A and Z.
        if (primo != (tipo == u'A'))
            errori << dove + (primo ? QStringLiteral("il primo record non è di tipo A") : QStringLiteral("record A fuori posto"));
        if (ultimo != (tipo == u'Z'))
            errori << dove + (ultimo ? QStringLiteral("l'ultimo record non è di tipo Z") : QStringLiteral("record Z fuori posto"));
        if (tipo == u'A') {
            if (!CodiceFornitura.isEmpty() && campo(16, 5) != CodiceFornitura)
                errori << dove + QStringLiteral("codice fornitura diverso da ") + CodiceFornitura;
            continue;
        }
        if (tipo == u'Z') {
            if (campo(2, 14) != QString(14, u'0'))
                errori << dove + QStringLiteral("posizioni 2-15 non a zero");
            int posizione = 16;
            for (const char t : {'B', 'C', 'P', 'T', 'U', 'X'}) {
                // A type never met reads as 0 from the map, so its counter must be nine zeros; 12
                // records must read 000000012.
                const QString atteso = QStringLiteral("%1").arg(contati[t], 9, 10, QLatin1Char('0'));
                if (campo(posizione, 9) != atteso)
                    errori << dove + QStringLiteral("contatore dei record %1: %2 invece di %3").arg(QChar::fromLatin1(t)).arg(campo(posizione, 9), atteso);
                posizione += 9;
            }
            continue;
        }
        if (!QByteArrayView(TipiRecordContati).contains(char(tipo.unicode()))) {
            errori << dove + QStringLiteral("tipo di record sconosciuto: ") + tipo;
            continue;
        }
        // Counted before the module number is checked, so a record with a bad number does not also
        // upset the counters of Z.
        ++contati[char(tipo.unicode())];
        const QString cf = campo(2, 16);
        const QString modulo = campo(18, 8);
        if (!cifre(modulo)) {
            errori << dove + QStringLiteral("numero di modulo non numerico: ") + modulo;
            continue;
        }
        // The parts have fixed widths (16, 1 and 8), so comparing the texts compares declarant,
        // then type, then module. An equal key is not reported, only a smaller one.
        const QString chiave = cf + tipo + modulo;
        if (chiave < precedente)
            errori << dove + QStringLiteral("record fuori ordine (dichiarante, tipo, modulo)");
        precedente = chiave;
        // The first record always enters here, because even a blank code is 16 characters long and
        // differs from the empty start value. A declarant who comes back after another one is
        // counted again.
        if (cf != dichiarante) {
            dichiarante = cf;
            ++esito.Dichiarazioni;
            if (tipo != u'B')
                errori << dove + QStringLiteral("la dichiarazione di ") + cf.trimmed() + QStringLiteral(" non inizia con il record B");
        } else if (tipo == u'B') {
            errori << dove + QStringLiteral("secondo record B per ") + cf.trimmed();
        }
        if (cf.trimmed().isEmpty())
            errori << dove + QStringLiteral("codice fiscale mancante");
        // The last three digits of the module number: 00001002 must give 002. Eight digits always
        // fit an int.
        const QString progressivo = QStringLiteral("%1").arg(modulo.toInt() % 1000, 3, 10, QLatin1Char('0'));
        if (campo(26, 3) != progressivo)
            errori << dove + QStringLiteral("progressivo del modulo %1 invece di %2").arg(campo(26, 3), progressivo);
        if (tipo == u'B') {
            if (modulo != QStringLiteral("00000001"))
                errori << dove + QStringLiteral("il record B non è del modulo 1");
            continue;
        }
        ++esito.RecordDettaglio;
        bool vuoto = false;
        for (int k = 0; k < Slots; ++k) {
            const QString s = campo(PrimoSlot + Slot * k, Slot);
            // Filled slots must be contiguous from the first: once a blank one is met, each later
            // filled slot is reported, and its code is still looked up.
            if (s.trimmed().isEmpty()) {
                vuoto = true;
                continue;
            }
            const QString codice = s.left(8);
            if (vuoto)
                errori << dove + QStringLiteral("campo %1 dopo un campo vuoto").arg(codice);
            if (!Codici.Conosce(codice))
                errori << dove + QStringLiteral("codice di campo sconosciuto: ") + codice;
        }
        if (campo(PrimoSlot, Slot).trimmed().isEmpty())
            errori << dove + QStringLiteral("record di dettaglio senza campi");
        if (!campo(1890, 8).trimmed().isEmpty())
            errori << dove + QStringLiteral("posizioni 1890-1897 non vuote");
    }
    return esito;
}

TEsitoControlloFornitura ControllaFileFornitura(const QString &Percorso, const TCodiciMappe &Codici, const QString &CodiceFornitura)
{
    QFile f(Percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        TEsitoControlloFornitura esito;
        esito.Errori << QStringLiteral("Impossibile leggere il file ") + Percorso + QStringLiteral(": ") + f.errorString();
        return esito;
    }
    return ControllaFornitura(f.readAll(), Codici, CodiceFornitura);
}
