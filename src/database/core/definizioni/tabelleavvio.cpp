/*
 * Brings the archive's tables in line with the loaded definitions and remembers a good outcome so
 * that the next start can skip the work. CreaTabelleDiPartenzaAvvio first asks
 * TabelleDiPartenzaVerificate whether the stored mark still holds; if not, it notes the schema
 * version, runs CreaTabelleDiPartenza and lets registraMarca write a new mark. Each definition
 * passes through CreaTabellaDiPartenza, which creates, checks or rebuilds its table. The mark
 * joins schema version and definitions' fingerprint, so a change in either makes it stale.
 * TabelleDaAggiornare makes the same comparisons but only lists the tables.
 */
#include "database/core/definizioni/tabelleavvio.h"

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/improntadefinizioni.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/sistema/utilita.h"

#include <optional>

namespace {

const QString TabellaVerifiche = QStringLiteral("tbl_verifica_tabelle");
// The mark is a single row of the table above, found by this key.
const QString ChiaveStruttura = QStringLiteral("struttura");

// The mark of a walk that found every table as the loaded definitions want, on the schema version
// given; empty when no definitions are loaded.
QString marca(qint64 VersioneSchema)
{
    const QByteArray impronta = ImprontaDefinizioni();
    // Version 42 and fingerprint "ab12" would give "42:ab12". The mark is compared as a whole
    // text, so both parts must match.
    return impronta.isEmpty() ? QString() : QString::number(VersioneSchema) + QLatin1Char(':') + QString::fromLatin1(impronta);
}

std::optional<qint64> versioneSchema()
{
    // No connection gives nullopt, the same answer as an archive that keeps no version: in both
    // cases no mark can hold.
    if (!UniDB || !UniDB->Connesso())
        return std::nullopt;
    QSqlDatabase db = UniDB->Connessione();
    return UniDB->Dialetto().VersioneSchema(db);
}

bool creaTabellaVerifiche()
{
    // The 200 characters of valore must hold the version, a colon and the whole fingerprint; a
    // longer fingerprint would need a wider column.
    return CreaTabellaDiSistema(TabellaVerifiche,
                                CreaListaCampi({{QStringLiteral("key1"), tcText, 20}, {QStringLiteral("valore"), tcText, 200}}),
                                QStringLiteral("CreaTabelleDiPartenzaAvvio"));
}

// Leaves the mark when the schema is still at Prima: read in the transaction that writes it, so a
// change another workstation made meanwhile is either seen (no mark) or comes after the mark and
// moves the version again.
bool registraMarca(qint64 Prima)
{
    const QString valore = marca(Prima);
    // With no definitions loaded there is nothing to record, which is not a failure.
    if (valore.isEmpty())
        return true;
    TLivelloTransazione livello;
    if (!livello.Iniziato())
        return false;
    // If Prima is 42 and the version is now 43, nothing is written and the result is still that of
    // Consolida: a missing mark only costs another walk. The delete before the insert keeps one
    // row per key, and writing rows doesn't move SQLite's schema version, so the mark doesn't
    // invalidate itself.
    if (versioneSchema() == Prima &&
        !(EseguiSQLValori(QStringLiteral("delete from ") + TabellaVerifiche + QStringLiteral(" where key1 = ?"), {ChiaveStruttura}) &&
          EseguiSQLValori(QStringLiteral("insert into ") + TabellaVerifiche + QStringLiteral(" (key1, valore) values (?, ?)"),
                          {ChiaveStruttura, valore})))
        return false;
    return livello.Consolida();
}

} // namespace

void ProgressoSplash(const QString &Descr, int Position, int Max)
{
    // A Max of zero means that no total is known, so the text is shown without a percentage.
    if (Max > 0)
        SetSplashDescr(Descr + QLatin1Char(' ') + QString::number(GetPercentuale(Max, Position)) + QLatin1Char('%'));
    else
        SetSplashDescr(Descr);
}

bool CreaTabellaDiPartenza(int IdRes, bool Eventi, const TProgressCallBack &CallBack, int Max)
{
    // Ids may have gaps: one without a definition counts as done, so the walk goes on.
    if (!EsisteResInfo(IdRes))
        return true;
    // Declared outside the try so that the catch can name the table.
    QString nome;
    try {
        nome = GetResInfo(IdRes, 2)->GetNomeTabella();
        if (nome.isEmpty())
            return false;
        if (Eventi)
            RaiseHandleEventApp(MSG_BEFORE_CHECK_FILE_DBF, IdRes, 0);
        if (EsisteTabella(nome, false)) {
            // Ids start at 0 and progress at 1, so id 0 of 10 shows as 1 of 10.
            ChiamaProgresso(CallBack, QStringLiteral("Verifica tabella: ") + nome, IdRes + 1, Max);
            const int struttura = VerificaStruttura(IdRes);
            if (struttura == -1)
                return false;
            // Only a verdict of 1 leads to a rebuild, whose progress goes to the splash and not to
            // CallBack. The event after the check follows for a matching table and for a rebuilt
            // one, but not for one created below.
            if (struttura == 1 && !RistrutturaTabella(IdRes, Eventi, ProgressoSplash))
                return false;
            if (Eventi)
                RaiseHandleEventApp(MSG_AFTER_CHECK_FILE_DBF, IdRes, 0);
            return true;
        }
        ChiamaProgresso(CallBack, QStringLiteral("Creazione tabella: ") + nome, IdRes + 1, Max);
        return CreaTabellaDaIdRes(IdRes, QString(), QString(), Eventi, true);
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabellaDiPartenza"),
                      {QStringLiteral("Nome tabella: ") + nome, QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

bool CreaTabelleDiPartenza(bool Eventi, const TProgressCallBack &CallBack)
{
    if (!UniDB || !UniDB->Connesso())
        return false;
    int idRes = -1;
    try {
        // Lives until the function returns, so that the checks of all the tables share one reading
        // of the catalogue.
        const TLetturaCatalogo catalogo(UniDB);
        SetSplashCaption(QStringLiteral("Analisi tabelle in corso..."), 0, 100);
        const int massimo = NumeroResInfo();
        // Set by hand so that the catch reports the trace table's id; the loop below then skips
        // that id.
        idRes = IdResTrace;
        if (!CreaTabellaDiPartenza(IdResTrace, Eventi, CallBack, massimo))
            return false;
        for (idRes = 0; idRes < massimo; ++idRes)
            if (idRes != IdResTrace && !CreaTabellaDiPartenza(idRes, Eventi, CallBack, massimo))
                return false;
        // The other tables of the archive (system tables, tables of older versions) get the row key.
        VerificaChiaviRiga(CallBack ? CallBack : TProgressCallBack(ProgressoSplash));
        ProgressoSplash(QString(), 0, 0);
        SetSplashCaption(QStringLiteral("Analisi tabelle completata"), 100, 100);
        ChiamaProgresso(CallBack, QStringLiteral("Analisi tabelle completata"), 0, 0);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabelleDiPartenza"), {QStringLiteral("IdRes: ") + QString::number(idRes)});
        return false;
    }
}

std::optional<QStringList> TabelleDaAggiornare()
{
    if (!UniDB || !UniDB->Connesso())
        return std::nullopt;
    int idRes = -1;
    try {
        const TLetturaCatalogo catalogo(UniDB);
        QStringList tabelle;
        for (idRes = 0; idRes < NumeroResInfo(); ++idRes) {
            if (!EsisteResInfo(idRes))
                continue;
            const QString nome = GetResInfo(idRes, 2)->GetNomeTabella();
            // One table that can't be judged voids the whole answer, since a partial list would
            // look complete.
            if (nome.isEmpty())
                return std::nullopt;
            if (!EsisteTabella(nome, false)) {
                tabelle << nome;
                continue;
            }
            const int struttura = VerificaStruttura(idRes);
            if (struttura == -1)
                return std::nullopt;
            if (struttura == 1)
                tabelle << nome;
        }
        // An exception from here on no longer concerns a definition, so the last id must not
        // appear in the report.
        idRes = -1;
        const std::optional<QStringList> archivio = UniDB->GetListaTabelle(QString(), false);
        if (!archivio)
            return std::nullopt;
        // VerificaStruttura also answers 1 for a missing row key, so such a table may already be
        // listed; the test, in any case of letters, prevents a second entry.
        for (const QString &t : *archivio)
            if (IsIdentificatoreValido(t) && !tabelle.contains(t, Qt::CaseInsensitive) && !UniDB->HaChiaveRiga(t))
                tabelle << t;
        return tabelle;
    } catch (...) {
        ViewEccezione(QStringLiteral("TabelleDaAggiornare"), {QStringLiteral("IdRes: ") + QString::number(idRes)});
        return std::nullopt;
    }
}

bool TabelleDiPartenzaVerificate()
{
    try {
        const std::optional<qint64> versione = versioneSchema();
        if (!versione || !EsisteTabella(TabellaVerifiche, false))
            return false;
        const QString attesa = marca(*versione);
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select valore from ") + TabellaVerifiche + QStringLiteral(" where key1 = ?"),
                                         {ChiaveStruttura});
        // An empty expected mark never matches, so without loaded definitions the walk isn't
        // skipped. The value is read before the query is closed.
        const bool uguale = q && !q->Eof() && !attesa.isEmpty() && q->Valore(QStringLiteral("valore")).toString() == attesa;
        ChiudiQuery(q);
        return uguale;
    } catch (const EErroreDatabase &) {
        // the mark unread: the walk runs, and meets and reports whatever keeps the archive from answering
        return false;
    }
}

bool CreaTabelleDiPartenzaAvvio()
{
    if (TabelleDiPartenzaVerificate())
        return true;
    // the schema before the walk, with the table of the mark made (only where a version is kept)
    std::optional<qint64> prima;
    try {
        prima = versioneSchema();
        if (prima) {
            if (!creaTabellaVerifiche())
                return false;
            // Read again because creating the table of the mark moves the version. With the
            // earlier value, registraMarca would see a change on the first start and leave no
            // mark.
            prima = versioneSchema();
        }
    } catch (const EErroreDatabase &) {
        // no mark is left; the walk meets the archive's trouble and reports it
        prima.reset();
    }
    if (!CreaTabelleDiPartenza(true))
        return false;
    try {
        // Without a version to compare, a successful walk is enough.
        return !prima || registraMarca(*prima);
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabelleDiPartenzaAvvio"), {QStringLiteral("Nome tabella: ") + TabellaVerifiche});
        return false;
    }
}

bool CreaTabelleDiServizio()
{
    const bool verificate = TabelleDiPartenzaVerificate();
    // the trace table is the walk's first: its check reads the catalogue, which the walk shares
    std::optional<TLetturaCatalogo> catalogo;
    // The trace table is checked only when the mark doesn't hold; the property list below is
    // handled at every call.
    if (!verificate) {
        catalogo.emplace(UniDB);
        SetSplashDescr(QStringLiteral("Verifica tabella: Log trace"));
        // No callback and a Max of 0: only a rebuild would show progress, through ProgressoSplash.
        if (!CreaTabellaDiPartenza(IdResTrace, true, {}, 0))
            return false;
    }
    SetSplashDescr(QStringLiteral("Verifica tabella: Elenco immobili"));
    if (!CreaTabellaElencoImmobili())
        return false;
    SetSplashDescr(QString());
    return true;
}
