/*
 * Holds the field ids and columns a module declares, and a process-wide list of undeclared names
 * that is filled while the check is on.
 */
#include "sections/core/nomiquadro.h"

#include <algorithm>

namespace {

bool verificaAbilitata = false;

QStringList &nonDichiarati()
{
    static QStringList elenco;
    return elenco;
}

} // namespace

// Expands the runs into sorted ids without repeats: 3 and 1..4 give 3, 1, 2, 3, 4 and end as 1, 2,
// 3, 4. HaId's binary search relies on that order.
TNomiQuadro::TNomiQuadro(std::initializer_list<TIntervalloId> Id, QList<TColonneUsate> Colonne)
    : m_colonne(std::move(Colonne))
{
    for (const TIntervalloId &i : Id)
        for (int id = i.Da; id <= i.A; ++id)
            m_id << id;
    std::sort(m_id.begin(), m_id.end());
    m_id.erase(std::unique(m_id.begin(), m_id.end()), m_id.end());
}

bool TNomiQuadro::HaId(int IdMask) const
{
    return std::binary_search(m_id.cbegin(), m_id.cend(), IdMask);
}

bool TNomiQuadro::HaColonna(int IdRes, const QString &Colonna) const
{
    for (const TColonneUsate &c : m_colonne)
        if (c.IdRes == IdRes && c.Colonne.contains(Colonna, Qt::CaseInsensitive))
            return true;
    return false;
}

void AbilitaVerificaNomiQuadri(bool Abilita)
{
    verificaAbilitata = Abilita;
}

bool VerificaNomiQuadriAbilitata()
{
    return verificaAbilitata;
}

void RegistraNomeNonDichiarato(const QString &Testo)
{
    // Each text is kept once, however often the name is used.
    if (!nonDichiarati().contains(Testo))
        nonDichiarati() << Testo;
}

QStringList NomiNonDichiarati(bool Svuota)
{
    // Copied before the clearing, so the caller still receives the records.
    QStringList elenco = nonDichiarati();
    if (Svuota)
        nonDichiarati().clear();
    return elenco;
}
