/*
 * Checks the connection and the names, then hands cross-archive work to the dialect of the current
 * UniDB, passing its connection parameters. The three routines that write share one path: without
 * a connection they return at once, otherwise the names are checked inside the try, so a refused
 * name and a dialect error end in the same catch, which reports the arguments and returns the
 * failure value. No exception from the checks or the dialect reaches the caller through that
 * catch.
 */
#include "database/core/backup/copiaarchivi.h"

#include "database/core/definizioni/campidef.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/sql/testosql.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"

namespace {

// Throws instead of returning a flag, so it must be called inside the try of its caller; a
// temporary table name is refused even when it is a valid identifier.
void controllaNome(const QString &nome)
{
    if (!IsIdentificatoreValido(nome) || IsTabellaTemporanea(nome))
        throw EErroreDatabase(QStringLiteral("Nome non valido: ") + nome);
}

} // namespace

bool CopiaTabellaDatabase(const QString &Sorgente, const QString &Destinazione, const QString &NomeTabella,
                          const QString &CampoChiave)
{
    if (!UniDBConnesso())
        return false;
    try {
        for (const QString &nome : {Sorgente, Destinazione, NomeTabella})
            controllaNome(nome);
        // An empty key is the default and means a plain append, so it skips the check.
        if (!CampoChiave.isEmpty())
            controllaNome(CampoChiave);
        UniDB->Dialetto().CopiaTabellaArchivio(UniDB->Parametri(), Sorgente, Destinazione, NomeTabella, CampoChiave);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CopiaTabellaDatabase"),
                      {QStringLiteral("Database source: ") + Sorgente, QStringLiteral("Database dest: ") + Destinazione,
                       QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

std::optional<QStringList> SostituisciRigheDatabase(const QString &Sorgente, const QString &Destinazione, const QStringList &Tabelle)
{
    if (!UniDBConnesso())
        return std::nullopt;
    try {
        // Every name is checked before the dialect starts: one bad table in the list stops the
        // whole replacement with nothing written.
        for (const QString &nome : QStringList{Sorgente, Destinazione} + Tabelle)
            controllaNome(nome);
        // A returned list that is not empty still makes the optional true, so callers must test
        // its content as well.
        return UniDB->Dialetto().SostituisciRigheArchivio(UniDB->Parametri(), Sorgente, Destinazione, Tabelle);
    } catch (...) {
        ViewEccezione(QStringLiteral("SostituisciRigheDatabase"),
                      {QStringLiteral("Database source: ") + Sorgente, QStringLiteral("Database dest: ") + Destinazione,
                       QStringLiteral("Tabelle: ") + Tabelle.join(QStringLiteral(", "))});
        return std::nullopt;
    }
}

bool EliminaTabellaDatabase(const QString &NomeDatabase, const QString &NomeTabella)
{
    if (!UniDBConnesso())
        return false;
    try {
        controllaNome(NomeDatabase);
        controllaNome(NomeTabella);
        UniDB->Dialetto().EliminaTabellaArchivio(UniDB->Parametri(), NomeDatabase, NomeTabella);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("EliminaTabellaDatabase"),
                      {QStringLiteral("Database: ") + NomeDatabase, QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

QDateTime GetDataCreazioneDatabase(const QString &NomeDatabase)
{
    // An invalid name gives an invalid date here without a report, unlike in the routines above.
    if (!UniDBConnesso() || !IsIdentificatoreValido(NomeDatabase))
        return {};
    try {
        return UniDB->Dialetto().DataCreazioneArchivio(UniDB->Parametri(), NomeDatabase);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetDataCreazioneDatabase"), QStringLiteral("Database: ") + NomeDatabase);
        return {};
    }
}
