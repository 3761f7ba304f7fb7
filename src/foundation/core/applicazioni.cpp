#include "foundation/core/applicazioni.h"

#include <iterator>

namespace {
// This edition's row; sibling editions are added as data when they are needed.
const TApplicazione applicazioni[] = {
    {7, "KQW", "Cerva Società di Persone", "KQW_2025", 3306},
};
} // namespace

int GetIndiceApplicazione(const QString &Sigla)
{
    for (int i = 0; i < int(std::size(applicazioni)); ++i)
        if (Sigla.compare(QLatin1String(applicazioni[i].Sigla), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

const TApplicazione *GetApplicazione(int indice)
{
    if (indice < 1 || indice > int(std::size(applicazioni)))
        return nullptr;
    return &applicazioni[indice - 1];
}

int GetIdApplicazione(const QString &Sigla)
{
    const TApplicazione *a = GetApplicazione(GetIndiceApplicazione(Sigla));
    return a ? a->IdApplicazione : 0;
}

int GetIdApplicazioneCaf(const QString &Sigla)
{
    const TApplicazione *a = GetApplicazione(GetIndiceApplicazione(Sigla));
    return a ? a->IdApplicazioneCaf : 0;
}
