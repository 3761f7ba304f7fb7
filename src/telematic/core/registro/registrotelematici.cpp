#include "telematic/core/registro/registrotelematici.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dataset.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <QDate>
#include <QFileInfo>

#include <optional>

namespace {

QString tabellaRegistroTelematici()
{
    return NomeTabellaDaIdRes(IdResRegistroTelematici, false);
}

QString condizioneEdizione()
{
    return SQLCondizioneStringa(QStringLiteral("key1"), osUguale, PrgConf.AppInfo.Sigla);
}

} // namespace

int GetProssimoElementoRegistroTelematici()
{
    const QString tabella = tabellaRegistroTelematici();
    if (tabella.isEmpty())
        return 0;
    return VariantToIntDef(EseguiSQLMax(tabella, QStringLiteral("key2"), condizioneEdizione(), 0), 0);
}

bool EsisteNelRegistroTelematici(const QString &NomeFile)
{
    const QString tabella = tabellaRegistroTelematici();
    if (tabella.isEmpty())
        return false;
    TUniQuery *q = EseguiQuery(SQLSelect({QStringLiteral("key1")}) + SQLFrom(tabella) +
                               SQLWhere(SQLCondizioneStringa(QStringLiteral("nomefile"), osUguale, QFileInfo(NomeFile).fileName())));
    const bool esiste = q && !q->IsEmpty();
    ChiudiQuery(q);
    return esiste;
}

QStringList DichiarazioniNelRegistroTelematici(const QString &NomeFile)
{
    const QString tabella = tabellaRegistroTelematici();
    if (tabella.isEmpty())
        return {};
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select dichiaraz from %1 where nomefile = ?").arg(tabella),
                                     {QFileInfo(NomeFile).fileName()});
    QStringList dichiarazioni;
    if (q && !q->IsEmpty()) {
        q->First();
        dichiarazioni = q->Valore(QStringLiteral("dichiaraz")).toString().split(SeparatoreDichiarazioniRegistro, Qt::SkipEmptyParts);
    }
    ChiudiQuery(q);
    return dichiarazioni;
}

bool MemorizzaRegistroTelematici(const QString &Percorso, const QStringList &Dichiarazioni)
{
    const QString tabella = tabellaRegistroTelematici();
    if (tabella.isEmpty())
        return false;
    TUniTable *blocco = nullptr;
    std::optional<TLivelloTransazione> livello;
    try {
        // The table's lock is held until the commit: the next workstation reads the number only
        // once this row is visible. The number is computed by the insert itself, so the
        // transaction writes before it reads.
        blocco = LockTabella(tabella, QStringLiteral("Aggiornamento registro telematici"), false);
        if (!blocco)
            return false;
        livello.emplace();
        if (!livello->Iniziato())
            throw EEccezione(QStringLiteral("Impossibile iniziare la transazione"));
        const QString sql =
            QStringLiteral("insert into %1 (key1, key2, nomefile, intermed, dtcreazion, stcontroll, dtinvio, dtricevuta, "
                           "dichiaraz) select %2, coalesce(max(key2), 0) + 1, %3, %4, %5, %6, %7, %7, %8 from %1 ")
                .arg(tabella, LetteraleSQL(PrgConf.AppInfo.Sigla), LetteraleSQL(QFileInfo(Percorso).fileName()),
                     LetteraleSQL(CodiceIntermediarioAttivo),
                     LetteraleSQL(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                     LetteraleSQL(StatoDaControllare), LetteraleSQL(QStringLiteral("")),
                     LetteraleSQL(Dichiarazioni.join(SeparatoreDichiarazioniRegistro))) +
            SQLWhere(condizioneEdizione());
        if (!EseguiSQL(sql) || !livello->Consolida())
            throw EEccezione(QStringLiteral("Registrazione del file non riuscita"));
        livello.reset();
        UnlockTabella(blocco);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("MemorizzaRegistroTelematici"), Percorso);
        livello.reset();
        UnlockTabella(blocco);
        return false;
    }
}

bool MemorizzaDataControlloNelRegistroTelematici(const QString &Percorso, const QString &Stato)
{
    const QString tabella = tabellaRegistroTelematici();
    if (tabella.isEmpty())
        return false;
    TUniTable *t = nullptr;
    try {
        t = LockTabella(tabella, QStringLiteral("Aggiornamento registro telematici"));
        if (!t)
            return false;
        if (t->Locate({QStringLiteral("nomefile")}, {QFileInfo(Percorso).fileName()}, true)) {
            t->Edit();
            t->SetValore(QStringLiteral("stcontroll"), Stato);
            t->Post();
        }
        UnlockTabella(t);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("MemorizzaDataControlloNelRegistroTelematici"), Percorso);
        UnlockTabella(t);
        return false;
    }
}
