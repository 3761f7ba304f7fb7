/*
 * Answers questions about the server and the current archive by forwarding them to the global
 * UniDB, and tests whether a set of parameters can connect. Questions that need the server check
 * UniDBConnesso first and otherwise give an empty value, nullopt or tcUnknown; the stored
 * connection data need only the object to exist. The test uses a connection of its own, so UniDB
 * is not touched.
 */
#include "database/core/connessione/infoserver.h"

#include "database/core/dialetti/dialetto.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/finestre/utilitafinestre.h"

#include <QSqlDatabase>
#include <QUuid>

QDateTime GetDataOraServer()
{
    return UniDBConnesso() ? UniDB->GetDataOraServer() : QDateTime();
}

QString GetNomeIstanza()
{
    return UniDBConnesso() ? UniDB->GetNomeIstanza() : QString();
}

QString GetServerDB()
{
    return UniDB ? UniDB->Server() : QString();
}

QString GetAuthenticationDB()
{
    return UniDB ? UniDB->Authentication() : QString();
}

QString GetUtenteDB()
{
    return UniDB ? UniDB->Utente() : QString();
}

std::optional<QStringList> GetListaDatabase()
{
    return UniDBConnesso() ? UniDB->GetListaDatabase() : std::nullopt;
}

std::optional<QStringList> GetListaTabelle(const QString &NomeDatabase, bool Ordinata)
{
    return UniDBConnesso() ? UniDB->GetListaTabelle(NomeDatabase, Ordinata) : std::nullopt;
}

TTipoCampo GetTipoCampo(const QString &NomeTabella, const QString &NomeCampo)
{
    return UniDBConnesso() ? UniDB->GetTipoCampo(NomeTabella, NomeCampo) : tcUnknown;
}

bool FilterSQL(TDataSet *Tabella, const QString &Filtro)
{
    return UniDB && UniDB->FilterSQL(Tabella, Filtro);
}

bool VerificaConnessioneSQLServer(const TDBParams &Params)
{
    // A fresh name for each test: addDatabase would replace an existing connection of the same
    // name.
    const QString nome = QStringLiteral("verifica-") + QUuid::createUuid().toString(QUuid::Id128);
    bool esito = false;
    ImpostaCursore(static_cast<int>(Qt::WaitCursor));
    try {
        const std::unique_ptr<TDialetto> dialetto = TDialetto::Crea(Params.Backend);
        {
            // The handle lives in its own block because Qt wants no QSqlDatabase of that name left
            // when removeDatabase runs. A refused login is caught inside, so the removal below
            // still happens.
            QSqlDatabase db = QSqlDatabase::addDatabase(dialetto->NomeDriver(), nome);
            try {
                dialetto->ApriServer(db, Params);
                esito = db.isOpen();
            } catch (const EEccezione &) {
                esito = false;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("VerificaConnessioneSQLServer"), QString());
        esito = false;
    }
    RipristinaCursore();
    return esito;
}
