#pragma once
// The table name of a definition (IdRes). The definitions layer installs its lookup once the
// definitions are loaded; until then no IdRes has a table and the answer is empty.

#include <QString>

#include <functional>

using TRisolviNomeTabellaRes = std::function<QString(int IdRes, bool MostraErrore)>;
void ImpostaRisolviNomeTabellaRes(TRisolviNomeTabellaRes risolvi);
// Empty when no definition is loaded for IdRes (shown when MostraErrore, by the definitions layer).
QString NomeTabellaDaIdRes(int IdRes, bool MostraErrore = true);
