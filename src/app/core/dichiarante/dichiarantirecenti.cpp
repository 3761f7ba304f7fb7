/*
 * Keeps the recent declarants in memory between the load of the settings entries and their
 * rewriting. Loading drops the entries whose code is not among those passed in, then takes fresh
 * names from the registry. Rows stay in arrival order, and the order by time is worked out on a
 * sorted copy when it is asked for.
 */
#include "app/core/dichiarante/dichiarantirecenti.h"

#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/configurazione/prgconf.h"


#include <algorithm>

namespace {
const QString FormatoAccesso = QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz");
}

void TDichiarantiRecenti::InitDichiarantiRecenti(const QStringList &Voci, const QStringList &Esistenti)
{
    m_righe.clear();
    for (const QString &voce : Voci) {
        const QStringList p = voce.split(QLatin1Char('*'));
        const QString codice = p.value(0).trimmed();
        if (codice.isEmpty() || !Esistenti.contains(codice, Qt::CaseInsensitive))
            continue;
        // Missing parts read as empty, so an entry holding just a code is still loaded. A time
        // without milliseconds is tried as ISO text; if that fails too, the row keeps an invalid
        // time.
        QDateTime quando = QDateTime::fromString(p.value(3), FormatoAccesso);
        if (!quando.isValid())
            quando = QDateTime::fromString(p.value(3), Qt::ISODate);
        m_righe << TDichiaranteRecente{codice, p.value(1), p.value(2), quando};
    }
    AggiornaDichiarantiRecenti();
}

void TDichiarantiRecenti::AddDichiarantiRecenti(const QString &Codice, const QString &Cognome, const QString &Nome,
                                                const QDateTime &Quando)
{
    if (Codice.isEmpty())
        return;
    for (TDichiaranteRecente &r : m_righe)
        if (r.Codice.compare(Codice, Qt::CaseInsensitive) == 0) {
            // A known code is overwritten in place, so reopening a declarant adds no second row.
            r = {Codice, Cognome, Nome, Quando};
            return;
        }
    m_righe << TDichiaranteRecente{Codice, Cognome, Nome, Quando};
}

void TDichiarantiRecenti::AggiornaDichiarantiRecenti()
{
    const QString registro = GetNomeTabellaRes(0);
    if (registro.isEmpty())
        return;
    for (TDichiaranteRecente &r : m_righe) {
        QVariantList v{QVariant(), QVariant()};
        // A missing card or a blank surname leaves the stored names alone, while a blank name is
        // copied, as for a company.
        if (GetValoreCampi(registro, QStringLiteral("key1"), GetCodFiscReale(r.Codice),
                           {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, v, false) &&
            !v.at(0).toString().trimmed().isEmpty()) {
            r.Cognome = v.at(0).toString().trimmed();
            r.Nome = v.at(1).toString().trimmed();
        }
    }
}

QStringList TDichiarantiRecenti::DoneDichiarantiRecenti() const
{
    // newest first, so that a store that keeps only the first entries keeps the latest ones
    QStringList voci;
    for (const TDichiaranteRecente &r : Ordinati())
        voci << r.Codice + QLatin1Char('*') + r.Cognome + QLatin1Char('*') + r.Nome + QLatin1Char('*') +
                    r.UltimoAccesso.toString(FormatoAccesso);
    return voci;
}

QList<TDichiaranteRecente> TDichiarantiRecenti::Ordinati() const
{
    // on equal times the later entry is the newer one
    QList<TDichiaranteRecente> r(m_righe.crbegin(), m_righe.crend());
    std::stable_sort(r.begin(), r.end(), [](const auto &a, const auto &b) { return a.UltimoAccesso > b.UltimoAccesso; });
    return r;
}
