/*
 * Converts bytes to and from hexadecimal text and scrambles or unscrambles byte strings with a
 * running 16-bit key. Both directions share percorri, which differs only in which byte drives the
 * state. DecriptaTestoWide uses the module's current key, so a different key must be set before it
 * is called.
 */
#include "foundation/core/valori/credenziali.h"

#include "foundation/core/valori/testi.h"

namespace {

const quint16 moltiplicatore = 52845;
const quint16 incremento = 22719;
const quint16 chiavePredefinita = 27183;
quint16 chiaveCorrente = chiavePredefinita;

// One walk for both directions: the state advances by the scrambled byte.
QByteArray percorri(const QByteArray &testo, quint16 chiave, bool cripta)
{
    QByteArray r(testo.size(), '\0');
    quint16 stato = chiave;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const auto ingresso = static_cast<quint8>(testo[i]);
        // Only the high byte of the state masks the text; XOR with the same mask restores the
        // original byte.
        const auto uscita = static_cast<quint8>(ingresso ^ (stato >> 8));
        r[i] = static_cast<char>(uscita);
        // The scrambled byte is the output in one direction and the input in the other, so both
        // walks pass through identical states.
        const quint8 criptato = cripta ? uscita : ingresso;
        stato = quint16((stato + criptato) * moltiplicatore + incremento);
    }
    return r;
}

int valoreEsadecimale(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString StrToHex(const QByteArray &Testo)
{
    return QString::fromLatin1(Testo.toHex().toUpper());
}

QByteArray HexToStr(const QString &Testo)
{
    QByteArray r;
    // Digits are taken in pairs, so a last unpaired digit is not read: "4F2" gives the single byte
    // 79 (4 * 16 + 15).
    for (qsizetype i = 0; i + 1 < Testo.size(); i += 2) {
        const int alto = valoreEsadecimale(Testo[i]);
        const int basso = valoreEsadecimale(Testo[i + 1]);
        if (alto < 0 || basso < 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Testo.mid(i, 2)));
        r += static_cast<char>(alto * 16 + basso);
    }
    return r;
}

QByteArray CriptaStringa(const QByteArray &Testo, quint16 Chiave)
{
    return percorri(Testo, Chiave, true);
}

QByteArray DecriptaStringa(const QByteArray &Testo, quint16 Chiave)
{
    return percorri(Testo, Chiave, false);
}

quint16 ChiaveCredenziali()
{
    return chiaveCorrente;
}

void ImpostaChiaveCredenziali(quint16 Chiave)
{
    chiaveCorrente = Chiave;
}

void DecriptaTestoWide(const QString &Testo, QString &Risultato)
{
    Risultato = DaTestoAnsi(DecriptaStringa(TestoAnsi(Testo), chiaveCorrente));
}
