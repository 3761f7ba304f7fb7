#include "foundation/core/servizi/diritti.h"

#include "foundation/core/servizi/serviziinstallati.h"

namespace {

TServiziDiritti &servizi()
{
    static TServiziDiritti s;
    return s;
}

static_assert(ContaVoci<TServiziDiritti>(2), "elencare la nuova voce in VociVuote");

} // namespace

void ImpostaServiziDiritti(TServiziDiritti Servizi)
{
    servizi() = std::move(Servizi);
}

const TServiziDiritti &ServiziDiritti()
{
    return servizi();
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
    m_concessi = !servizi().Richiedi || servizi().Richiedi(Comando);
}

TDirittiAmministratore::~TDirittiAmministratore()
{
    if (servizi().Rilascia)
        servizi().Rilascia();
}
