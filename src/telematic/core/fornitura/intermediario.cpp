#include "telematic/core/fornitura/intermediario.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"

bool ImpostaIntermediarioAttivo(const QString &Codice)
{
    PulisciIntermediarioAttivo();
    QString sql = SQLSelect({}) + SQLFrom(NomeTabellaDaIdRes(201));
    if (!Codice.isEmpty())
        sql += SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), osUguale, Codice));
    TUniQuery *q = EseguiQuery(sql);
    if (q && !q->IsEmpty()) {
        q->First();
        const auto testo = [q](const char *nome) {
            return VariantToStrDef(GetValoreCampo(q, QLatin1String(nome), {}, false), QString());
        };
        CodiceIntermediarioAttivo = testo("key1");
        CognomeIntermediarioAttivo = testo("cognome");
        NomeIntermediarioAttivo = testo("nome");
        TipoUtenteIntermediarioAttivo = testo("tipo_utent");
    }
    ChiudiQuery(q);
    if (CodiceIntermediarioAttivo.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessun Intermediario trovato!!!")}, QString(), tmErrore);
        return false;
    }
    return true;
}
