/*
 * Keeps one replaceable lookup in a function-local static, created at first use, and answers an
 * empty name until one is installed.
 */
#include "database/core/definizioni/nometabellares.h"

namespace {
TRisolviNomeTabellaRes &risolutore()
{
    static TRisolviNomeTabellaRes r;
    return r;
}
} // namespace

void ImpostaRisolviNomeTabellaRes(TRisolviNomeTabellaRes risolvi)
{
    risolutore() = std::move(risolvi);
}

QString NomeTabellaDaIdRes(int IdRes, bool MostraErrore)
{
    return risolutore() ? risolutore()(IdRes, MostraErrore) : QString();
}
