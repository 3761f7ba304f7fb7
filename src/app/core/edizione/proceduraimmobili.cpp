#include "app/core/edizione/proceduraimmobili.h"

#include "foundation/core/configurazione/descrittoreedizione.h"

#include "app/core/servizi/serviziimmobili.h"
#include "app/core/avvio/versioneapp.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString NomeFileInfImmobili = QStringLiteral("ICI-" EDIZIONE_ANNO ".INF");

namespace {
const QString nomeProcedura = QStringLiteral("\"Pradello - IMU\"");
} // namespace

bool PreparaProceduraImmobili()
{
    bool esito = true;
    try {
        const std::unique_ptr<TMemIniFile> inf = FileTabellaToMemIni(NomeFileInfImmobili);
        if (!inf)
            return false;
        for (const QString &sezione : inf->ReadSections()) {
            const QString fileRes = inf->ReadString(sezione, QStringLiteral("FileRes")).trimmed();
            if (!fileRes.isEmpty() && !CreaTabellaDaFileRes(fileRes))
                esito = false;
        }
        TBuildWord versione;
        GetVersioneApplicazione(IdApplicazioneImmobili, versione);
        if (versione[0] == 0)
            esito = RegistraVersioneApplicazioneMancante(IdApplicazioneImmobili, VersioneProceduraImmobili) && esito;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("PreparaProceduraImmobili"), QStringLiteral("Nome file inf: ") + NomeFileInfImmobili);
        return false;
    }
    return esito;
}

bool VerificaVersioneProceduraImmobili()
{
    TBuildWord versione;
    GetVersioneApplicazione(IdApplicazioneImmobili, versione);
    if (versione[0] == 0) {
        ViewMessaggio({QStringLiteral("ATTENZIONE : "), QString(), QStringLiteral("prima di proseguire è necessario"),
                       QStringLiteral("aver installato la versione"), QStringLiteral("37.0 o superiore della procedura"),
                       nomeProcedura},
                      QString(), tmInformazione);
        return false;
    }
    if (versione[0] < VersioneMinimaProceduraImmobili) {
        ViewMessaggio({QStringLiteral("ATTENZIONE : "), QString(), QStringLiteral("prima di proseguire è necessario"),
                       QStringLiteral("aver aggiornato la procedura"), nomeProcedura,
                       QStringLiteral("alla versione 37.0 o superiore")},
                      QString(), tmInformazione);
        return false;
    }
    return true;
}

int VerificaProceduraImmobili()
{
    PreparaProceduraImmobili();
    int risposta = 0;
    if (GetNomeTabellaRes(IdResQuadroFabbricati, 0, NomeFileInfImmobili).isEmpty()) {
        ViewMessaggio({QStringLiteral("ATTENZIONE: "), QString(),
                       QStringLiteral("Per eseguire \"Cerva Società di Persone\" è necessario aver installato ed eseguito ") +
                           nomeProcedura + QLatin1Char('.')},
                      QString(), tmInformazione);
        risposta = -1;
    }
    if (!VerificaVersioneProceduraImmobili())
        risposta = -1;
    return risposta;
}
