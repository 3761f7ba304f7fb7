#include "app/core/principale/skin.h"

#include "foundation/core/configurazione/prgconf.h"

#include <array>

namespace {

const std::array<const char *, 33> nomi{
    "Blue", "Black", "Silver", "Caramel", "IMaginary", "Lilian", "MoneyTwins", "Office2007Black", "Office2007Blue",
    "Office2007Silver", "Office2007Green", "Office2007Pink", "Coffee", "GlassOceans", "LiquidSky", "LondonLiquidSky",
    "McSkin", "Stardust", "", "", "", "", "", "", "", "Office2010Black", "Office2010Blue", "Office2010Silver",
    "DevExpressStyle", "VS2010", "Office2013DarkGray", "Office2013LightGray", "Office2013White"};

} // namespace

QString GetNomeSkin(int IndiceSkin)
{
    if (IndiceSkin < 0 || IndiceSkin >= int(nomi.size()))
        return {};
    return QString::fromLatin1(nomi[IndiceSkin]);
}

bool EsisteSkin(int IndiceSkin)
{
    return !GetNomeSkin(IndiceSkin).isEmpty();
}

int GetSkinDaIdMenu(int IdMenu)
{
    const int skin = IdMenu - IdPrimaVoceSkin;
    return EsisteSkin(skin) ? skin : -1;
}

QString StileGlowButtonDaSkin(int IndiceSkin)
{
    switch (IndiceSkin) {
    case 0:
    case 8:
    case 26: return QStringLiteral("tsOffice2010Blue");
    case 7:
    case 25: return QStringLiteral("tsOffice2010Black");
    case 9: return QStringLiteral("tsOffice2007Silver");
    case 30: return QStringLiteral("tsOffice2013Gray");
    case 31: return QStringLiteral("tsOffice2013LightGray");
    case 32: return QStringLiteral("tsOffice2013White");
    default: return QStringLiteral("tsOffice2010Silver");
    }
}

bool ImpostaSkinCorrente(int IndiceSkin)
{
    auto &u = PrgConf.Impostazioni.Utente;
    u.CurrentSkin = IndiceSkin;
    if (!EsisteSkin(IndiceSkin))
        return false;
    u.CurrentSkinName = GetNomeSkin(IndiceSkin);
    return true;
}
