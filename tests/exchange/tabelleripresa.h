#pragma once
// The tables of the import tests by IdRes, the same for a test and for its second workstation
// (aiuto_ripresa), which imports into the test's archive.

#include <QString>

inline QString TabellaRipresaProva(int Id, bool)
{
    switch (Id) {
    case 0: return QStringLiteral("tbl_au");
    case 3: return QStringLiteral("frontespizio");
    case 4: return QStringLiteral("quadro_rf");
    case 5: return QStringLiteral("quadro_rg");
    case 6: return QStringLiteral("quadro_re");
    case 20: return QStringLiteral("quadro_rs");
    case 98: return QStringLiteral("altri");
    default: return QString();
    }
}
