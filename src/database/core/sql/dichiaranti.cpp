#include "database/core/sql/dichiaranti.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/connessione/unidb.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/tabelletemp.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"

namespace {

std::function<void(const QString &)> &aggiornaMainForm()
{
    static std::function<void(const QString &)> f;
    return f;
}

// The lookup row of one registry card written again from the registry, in one transaction.
bool aggiornaRigaLookup(const QString &anagrafica, const QString &lookup, const QString &key1)
{
    TLivelloTransazione livello;
    return livello.Iniziato() &&
           EseguiSQL(QStringLiteral("delete from ") + lookup + QStringLiteral(" where key1 = ") + LetteraleSQL(key1)) &&
           EseguiSQL(QStringLiteral("insert into ") + lookup + QStringLiteral(" (key1,part_iva,cogn_rag_s,nome) select key1,part_iva,cogn_rag_s,nome from ") +
                     anagrafica + QStringLiteral(" where key1 = ") + LetteraleSQL(key1)) &&
           livello.Consolida();
}

QString nomeLookup(const QString &anagrafica)
{
    return (QStringLiteral("#") + anagrafica + QLatin1Char('_') + GetNomeDatabase()).toLower();
}

// The session of the connection the table of PrgConf.LookupAU.NomeTabella was made on: another
// archive, or the connection opened again, has not got it.
quint64 &sessioneLookup()
{
    static quint64 sessione = 0;
    return sessione;
}

quint64 sessioneCorrente()
{
    return UniDB ? UniDB->Sessione() : 0;
}

// The lookup named is there on the connection open now.
bool lookupPronta(const QString &lookup)
{
    return !lookup.isEmpty() && PrgConf.LookupAU.NomeTabella == lookup && sessioneLookup() == sessioneCorrente() && sessioneLookup() != 0;
}

// The whole table made again; its name in PrgConf.LookupAU.NomeTabella only when it was made.
// False when the registry could not be read at all (nothing to tell the main window).
bool ricostruisci(const QString &anagrafica, const QString &lookup)
{
    TUniQuery *q = nullptr;
    bool letta = false;
    try {
        if (EsisteTabella(lookup, false))
            EliminaTabella(lookup);
        PrgConf.LookupAU.NomeTabella.clear();
        // the columns' shape from an empty reading, the rows copied by the database in one statement
        q = EseguiQuery(QStringLiteral("select key1,part_iva,cogn_rag_s,nome from ") + anagrafica + QStringLiteral(" where 1 = 0"), false,
                        QString(), true);
        if (q) {
            letta = true;
            PrgConf.LookupAU.NomeTabella = lookup;
            sessioneLookup() = sessioneCorrente();
            if (!CreaTabellaTemp(q, lookup, batCopy, true) ||
                !EseguiSQL(QStringLiteral("insert into ") + lookup + QStringLiteral(" (key1,part_iva,cogn_rag_s,nome) select key1,part_iva,cogn_rag_s,nome from ") +
                           anagrafica))
                PrgConf.LookupAU.NomeTabella.clear();
        }
        ChiudiQuery(q);
        return letta;
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezioneTesto(QStringLiteral("AggiornaTabellaLookupAnagraficaUnica"), QStringLiteral("LookupAU: ") + lookup);
        PrgConf.LookupAU.NomeTabella.clear();
        return false;
    }
}

} // namespace

void ImpostaAggiornaLookupMainForm(std::function<void(const QString &Key1)> aggiorna)
{
    aggiornaMainForm() = std::move(aggiorna);
}

void AggiornaTabellaLookupAnagraficaUnica(const QString &Key1)
{
    const QString anagrafica = NomeTabellaDaIdRes(0, true);
    if (anagrafica.isEmpty())
        return;
    const QString lookup = nomeLookup(anagrafica);
    if (!Key1.trimmed().isEmpty() && lookupPronta(lookup)) {
        // one card changed: its row alone, where the whole table was read before
        try {
            if (aggiornaRigaLookup(anagrafica, lookup, Key1.trimmed())) {
                if (aggiornaMainForm())
                    aggiornaMainForm()(Key1.trimmed());
                return;
            }
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("AggiornaTabellaLookupAnagraficaUnica"), QStringLiteral("LookupAU: ") + lookup);
        }
    }
    if (ricostruisci(anagrafica, lookup) && aggiornaMainForm())
        aggiornaMainForm()(QString());
}

QString TabellaLookupAnagraficaUnica()
{
    const QString anagrafica = NomeTabellaDaIdRes(0, true);
    if (anagrafica.isEmpty()) {
        // no registry in this archive: a name left from another is not this archive's table
        PrgConf.LookupAU.NomeTabella.clear();
        return {};
    }
    if (const QString lookup = nomeLookup(anagrafica); !lookupPronta(lookup))
        ricostruisci(anagrafica, lookup);
    return PrgConf.LookupAU.NomeTabella;
}

bool CancellaDichiaranteDaTabella(const QString &CodiceFiscale)
{
    if (!StartLock(CodiceFiscale, ltKey, QStringLiteral("Cancellazione dichiarante in corso (") + CodiceFiscale + QLatin1Char(')'), true))
        return false;
    bool esito = false;
    try {
        const QString tabella = NomeTabellaDaIdRes(PrgConf.SelDich.IdRes, true);
        if (!tabella.isEmpty() && EsisteTabella(tabella, false))
            esito = EseguiSQL(QStringLiteral("delete from ") + tabella + QStringLiteral(" where key1 = ") + LetteraleSQL(CodiceFiscale),
                              {tabella}, QString(), true);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CancellaDichiaranteDaTabella"), QStringLiteral("Codice fiscale: ") + CodiceFiscale);
        esito = false;
    }
    EndLock(CodiceFiscale, ltKey);
    return esito;
}

bool EsisteDichiaranteInTabella(const QString &CodiceFiscale, int IdRes)
{
    const QString tabella = NomeTabellaDaIdRes(IdRes, true);
    return !tabella.isEmpty() &&
           EseguiSQLCount(tabella, QStringLiteral("*"), QStringLiteral("key1 = ") + LetteraleSQL(CodiceFiscale), 0).toInt() > 0;
}

bool SetValoreCampoKey1(const QString &Key1, const QStringList &NomiCampi, const QVariantList &Valori)
{
    const QString anagrafica = NomeTabellaDaIdRes(0, true);
    return !anagrafica.isEmpty() &&
           SetValoreCampoChiave(anagrafica, {QStringLiteral("key1")}, {Key1}, NomiCampi, Valori, msModificaOAggiunta, true);
}

QString GetCodFiscReale(const QString &Key1)
{
    return Key1.section(u'_', 0, 0);
}

bool BloccaTabella(const QString &NomeTabella, const QString &Info, bool Attendi)
{
    return StartLock(NomeTabella, ltTabella, Info, Attendi);
}

bool SbloccaTabella(const QString &NomeTabella)
{
    return EndLock(NomeTabella, ltTabella);
}
