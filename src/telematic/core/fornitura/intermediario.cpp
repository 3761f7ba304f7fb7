/*
 * Loads one row of table 201 into the shared texts that stand for the active intermediary, then
 * sends a caption built from them to the main window. The window is reached through a stored
 * callback, so this code needs no window type. The callback must be installed before an activation
 * for that activation's caption to show.
 */
#include "telematic/core/fornitura/intermediario.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"

namespace {

// The static is built on first call and returned by reference, so setter and caller share one
// callback, empty until installed.
std::function<void(const QString &)> &titoloPrincipale()
{
    static std::function<void(const QString &)> f;
    return f;
}

} // namespace

QString TitoloConIntermediarioAttivo()
{
    return PrgConf.AppInfo.Titolo + QStringLiteral("  - intermediario attivo: ") + CognomeIntermediarioAttivo +
           QLatin1Char(' ') + NomeIntermediarioAttivo + QStringLiteral(" - Tipo:") + TipoUtenteIntermediarioAttivo;
}

void ImpostaTitoloFinestraPrincipale(std::function<void(const QString &Titolo)> Imposta)
{
    titoloPrincipale() = std::move(Imposta);
}

bool ImpostaIntermediarioAttivo(const QString &Codice)
{
    // Clearing first lets the code text serve as the success flag below; otherwise the previous
    // intermediary's code would survive a failed lookup and pass the test.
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
    // One test covers a null query, an empty result and a row whose key1 is empty.
    if (CodiceIntermediarioAttivo.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessun Intermediario trovato!!!"),
                       QStringLiteral("Inserire i dati dell'intermediario in Telematico \u2192 Intermediario \u2192 Informazioni, "
                                      "poi attivarlo con Telematico \u2192 Intermediario \u2192 Attiva.")},
                      QString(), tmErrore);
        return false;
    }
    // Calling an empty std::function throws, so without an installed callback the activation still
    // succeeds and no caption is sent.
    if (titoloPrincipale())
        titoloPrincipale()(TitoloConIntermediarioAttivo());
    return true;
}
