/*
 * Filters typed characters and changed texts by the number of the input kind, keeping no state
 * between calls. In a number control a character passes TastoControlloNumerico and then
 * TastoFiltrato; PulisciTestoCambiato works on the whole text afterwards, which also covers
 * pasting. Kinds 24 and 25 are tested by number in all four public functions, so a further kind of
 * that sort must be added to each.
 */
#include "masks/core/definizione/regoleinput.h"

#include "masks/core/definizione/tipiinput.h"
#include "foundation/core/valori/testi.h"

namespace {

bool isCifra(QChar c)
{
    // Compared with the ASCII range because QChar::isDigit also accepts the digits of other
    // scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool soloCifre(int tipo)
{
    return tipo == 8 || tipo == 19 || tipo == 20 || tipo == 101;
}

} // namespace

QChar TastoFiltrato(int TipoInput, QChar Tasto)
{
    if (Tasto.unicode() == VK_ESCAPE)
        return QChar(0);
    const bool controllo = Tasto.unicode() == VK_BACK || Tasto.unicode() == VK_RETURN;
    if (IsTipoData(TipoInput))
        return controllo || isCifra(Tasto) || Tasto == QLatin1Char('/') ? Tasto : QChar(CarattereRifiutato);
    if (soloCifre(TipoInput))
        return controllo || isCifra(Tasto) ? Tasto : QChar(CarattereRifiutato);
    if ((TipoInput == 24 || TipoInput == 25) && Tasto == QLatin1Char(','))
        return QChar(CarattereRifiutato);
    return Tasto;
}

bool IsRicercaDuranteDigitazione(int TipoInput)
{
    return !IsTipoData(TipoInput) && !soloCifre(TipoInput) && TipoInput != 24 && TipoInput != 25;
}

QChar TastoControlloNumerico(int TipoInput, QChar Tasto, bool Tastierino)
{
    // Codes below 32 include Esc and CarattereRifiutato; they pass here and are left to the kind's
    // rule.
    if (Tasto.unicode() < 32 || isCifra(Tasto) || Tasto == QLatin1Char(',') || Tasto == QLatin1Char('+') ||
        Tasto == QLatin1Char('-'))
        return Tasto;
    // "1.000,00" keeps its thousands point; the keypad's point is the decimal key
    if (Tasto == QLatin1Char('.'))
        return (Tastierino && TipoInput != 24 && TipoInput != 25) || TipoInput == 6 || TipoInput == 16 ? QLatin1Char(',')
                                                                                                   : Tasto;
    if (Tasto == QLatin1Char('%') && TipoInput == 6)
        return Tasto;
    return QChar(CarattereRifiutato);
}

TPuliziaTesto PulisciTestoCambiato(int TipoInput, const QString &Testo)
{
    static const TInsiemeCaratteri data = TInsiemeCaratteri("/").Aggiungi('0', '9');
    static const TInsiemeCaratteri segniCifre = TInsiemeCaratteri("+-.").Aggiungi('0', '9');
    static const TInsiemeCaratteri numero = TInsiemeCaratteri("+-,.").Aggiungi('0', '9');
    static const TInsiemeCaratteri percentuale = TInsiemeCaratteri("+-,.%").Aggiungi('0', '9');
    const auto filtra = [&](const TInsiemeCaratteri &insieme) {
        const QString t = FiltraCaratteri(Testo, insieme);
        return TPuliziaTesto{t != Testo, t, true};
    };
    const bool regolaPropria = IsTipoData(TipoInput) || soloCifre(TipoInput) || TipoInput == 24 || TipoInput == 25;
    if (regolaPropria && Testo.isEmpty())
        return {false, Testo, false};
    if (IsTipoData(TipoInput))
        return filtra(data);
    // One foreign character empties the whole text: "12a" becomes "", not "12".
    if (soloCifre(TipoInput))
        return IsSoloCifre(Testo) ? TPuliziaTesto{false, Testo, true} : TPuliziaTesto{true, QString(), true};
    if (TipoInput == 24 || TipoInput == 25) {
        // a whole number: the decimals of a pasted "1.234,5" are cut, never joined to the units
        const qsizetype virgola = Testo.indexOf(QLatin1Char(','));
        // "1.234,5" is cut at the comma and gives "1.234"; filtering without the cut would drop
        // only the comma and give "1.2345".
        const QString t = FiltraCaratteri(virgola < 0 ? Testo : Testo.left(virgola), segniCifre);
        return TPuliziaTesto{t != Testo, t, true};
    }
    if (ClasseControllo(TipoInput) == TClasseControllo::Numero)
        return filtra(TipoInput == 6 ? percentuale : numero);
    return {false, Testo, true};
}
