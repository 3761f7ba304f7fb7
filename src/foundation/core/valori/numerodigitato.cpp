#include "foundation/core/valori/numerodigitato.h"

#include <QString>

std::optional<TDecimale> LeggiNumeroDigitato(QStringView Testo, TDecimale::TLettura *Esito)
{
    // without points TDecimale takes "," as the decimal separator
    if (!Testo.contains(u'.'))
        return TDecimale::LeggiTesto(Testo, TDecimale::Decimali, Esito);
    QString senzaPunti = Testo.toString();
    senzaPunti.remove(u'.');
    // a text of points alone is no number
    if (senzaPunti.trimmed().isEmpty()) {
        if (Esito)
            *Esito = TDecimale::TLettura::NonNumero;
        return std::nullopt;
    }
    return TDecimale::LeggiTesto(QStringView(senzaPunti), TDecimale::Decimali, Esito);
}
