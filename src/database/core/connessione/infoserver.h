#pragma once
// Thin free routines over the database object's server information and a test connection. The
// connection's password is not offered to other code.

#include "database/core/definizioni/campidef.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

QDateTime GetDataOraServer();
QString GetNomeIstanza();
QString GetServerDB();
QString GetAuthenticationDB();
QString GetUtenteDB();
std::optional<QStringList> GetListaDatabase();
// Tables of an archive (empty name: the current one); nullopt when not connected or on failure.
std::optional<QStringList> GetListaTabelle(const QString &NomeDatabase, bool Ordinata);
TTipoCampo GetTipoCampo(const QString &NomeTabella, const QString &NomeCampo);
bool FilterSQL(TDataSet *Tabella, const QString &Filtro);
// Whether a connection with these parameters can be opened; a failure to connect is silent.
bool VerificaConnessioneSQLServer(const TDBParams &Params);
