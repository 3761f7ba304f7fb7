/*
 * Keeps the installed callbacks in one function-local static and ties them to an object that lives
 * as long as the command.
 */
#include "foundation/core/servizi/diritti.h"

#include "foundation/core/servizi/serviziinstallati.h"

namespace {

TServiziDiritti &serviziDiritti()
{
    static TServiziDiritti s;
    return s;
}

static_assert(ContaVoci<TServiziDiritti>(2), "elencare la nuova voce in VociVuote");

} // namespace

void ImpostaServiziDiritti(TServiziDiritti Servizi)
{
    serviziDiritti() = std::move(Servizi);
}

const TServiziDiritti &ServiziDiritti()
{
    return serviziDiritti();
}

QStringList VociVuote(const TServiziDiritti &Servizi)
{
    return TVociServizio(QStringLiteral("TServiziDiritti"))
        .VOCE_SERVIZIO(Servizi, Richiedi)
        .VOCE_SERVIZIO(Servizi, Rilascia)
        .Vuote();
}

TDirittiAmministratore::TDirittiAmministratore(const QString &Comando)
{
    // The test short-circuits: with no Richiedi installed the right is granted without a call.
    m_concessi = !serviziDiritti().Richiedi || serviziDiritti().Richiedi(Comando);
}

TDirittiAmministratore::~TDirittiAmministratore()
{
    // Does not look at m_concessi, so Rilascia is called after a refusal too.
    if (serviziDiritti().Rilascia)
        serviziDiritti().Rilascia();
}
