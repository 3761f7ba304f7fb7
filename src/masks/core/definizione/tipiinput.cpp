/*
 * Sorts the input kind numbers of mask fields into a control class and into groups, by tests on
 * the number alone. ClasseControllo is the main table and EsisteControlloTipoInput answers from
 * it, so a new kind outside the lookup range needs a case there to count as known. The group tests
 * list their numbers separately and must be kept in step by hand.
 */
#include "masks/core/definizione/tipiinput.h"

#include "foundation/core/messaggi/eccezioni.h"

TClasseControllo ClasseControllo(int TipoInput)
{
    switch (TipoInput) {
    case 1: case 8: case 19: case 20: case 65:
        return TClasseControllo::Testo;
    case 2: case 3: case 4: case 5: case 6: case 9: case 10: case 16: case 24: case 25: case 26:
        return TClasseControllo::Numero;
    case 7: case 11: case 50:
        return TClasseControllo::PopupData;
    case 13: case 14: case 15: case 23:
        return TClasseControllo::PopupLista;
    case 12:
        return TClasseControllo::CheckBox;
    case 60:
        return TClasseControllo::Memo;
    case 66:
        return TClasseControllo::Bottone;
    default:
        // Lookup kinds have no case of their own: 105 arrives here, passes IsTipoLookup and is
        // shown as text, while 17 gives Nessuno.
        return IsTipoLookup(TipoInput) ? TClasseControllo::Testo : TClasseControllo::Nessuno;
    }
}

bool EsisteControlloTipoInput(int TipoInput)
{
    return ClasseControllo(TipoInput) != TClasseControllo::Nessuno;
}

// Narrower than the class Numero: 9 and 10 share that control but belong to IsTipoIntero.
bool IsTipoNumero(int TipoInput)
{
    return (TipoInput >= 2 && TipoInput <= 6) || TipoInput == 16 || (TipoInput >= 24 && TipoInput <= 26);
}

bool IsTipoIntero(int TipoInput)
{
    return TipoInput == 9 || TipoInput == 10;
}

bool IsTipoData(int TipoInput)
{
    return TipoInput == 7 || TipoInput == 11 || TipoInput == 50;
}

bool IsTipoLista(int TipoInput)
{
    return (TipoInput >= 13 && TipoInput <= 15) || TipoInput == 23;
}

bool IsTipoLookup(int TipoInput)
{
    return TipoInput >= 100 && TipoInput <= 122;
}

bool IsTipoAnagrafica(int TipoInput)
{
    return TipoInput == 100 || TipoInput == 101 || TipoInput == 121;
}

bool IsLunghezzaFissataDalTipo(int TipoInput)
{
    return TipoInput == 0 || TipoInput == 12 || TipoInput == 13 || TipoInput == 14 || TipoInput == 15 ||
           TipoInput == 50 || TipoInput == 66;
}

void ErroreTipoInput(int TipoInput)
{
    GeneraEccezione(QStringLiteral("Tipo input non trovato: ") + QString::number(TipoInput));
}
