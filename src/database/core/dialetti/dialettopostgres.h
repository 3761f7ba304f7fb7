#pragma once
// The office backend: each archive is a schema of one PostgreSQL database. Text columns use the
// archive's own collation "ci" (ICU, case-insensitive, accent-sensitive); LIKE becomes ILIKE
// under a deterministic ICU collation, which PostgreSQL requires for pattern matching.

#include "database/core/dialetti/dialetto.h"
#include "database/core/connessione/ripetizione.h"

// A name between double quotes, as PostgreSQL takes an identifier kept as written.
inline QString NomeQuotatoPostgres(const QString &nome)
{
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

class TDialettoPostgres : public TDialetto, public TEsitoConnessionePersa {
public:
    QString NomeDriver() const override { return QStringLiteral("QPSQL"); }
    void ApriServer(QSqlDatabase &db, const TDBParams &params) const override;
    QString StatoConnessione(QSqlDatabase &db, const TDBParams &params) const override;
    QString DirittiArchivio(QSqlDatabase &db) const override;
    bool StrutturaModificabile(QSqlDatabase &db, const TDBParams &params, const QString &nome) const override;
    // The server is reached through a local socket (no host, or a socket folder).
    static bool SocketLocale(const TDBParams &params);
    // The libpq sslmode of the parameters: empty for a local socket, "disable" only when chosen,
    // "verify-ca" when chosen, otherwise "verify-full" (the older unverified modes included).
    static QString ModoTLSEffettivo(const TDBParams &params);
    bool EsisteArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const override;
    void CreaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const override;
    void EliminaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const override;
    QStringList ListaArchivi(QSqlDatabase &db, const TDBParams &params) const override;
    void SelezionaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const override;

    bool EsisteTabella(QSqlDatabase &db, const QString &nome) const override;
    QStringList ListaTabelle(QSqlDatabase &db, const TDBParams &params, const QString &archivio) const override;
    QStringList ListaTabelleBase(QSqlDatabase &db) const override;
    QList<TColonnaDb> ColonneTabella(QSqlDatabase &db, const QString &nome) const override;
    QHash<QString, QList<TColonnaDb>> ColonneArchivio(QSqlDatabase &db) const override;
    QStringList IndiciTabella(QSqlDatabase &db, const QString &nome) const override;
    QStringList ColonneConDefault(QSqlDatabase &db, const QString &nome) const override;

    QString DefinizioneColonna(const TCampoDef &campo, bool conDefault = true) const override;
    QString TipoBinario() const override { return QStringLiteral("bytea"); }
    QStringList DefaultSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                           bool conDefault) const override;
    QString RebuildIndiceSQL(const QString &indice) const override { return QStringLiteral("reindex index ") + indice; }
    QStringList RinominaIndiceSQL(QSqlDatabase &db, const QString &vecchio, const QString &nuovo,
                                  const QString &tabellaNuova) const override;

    std::unique_ptr<TEsecutore> CreaEsecutore(const QString &nomeConnessione) const override;
    QString DefinizioneChiaveRiga(qint64 Inizio) const override;
    QStringList DopoCreazioneSQL(const QString &, bool, qint64) const override { return {}; }
    // The transaction that wrote the row's present version.
    QString VersioneRiga() const override { return QStringLiteral("xmin::text"); }
    QStringList AggiungiChiaveRigaSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                                      qint64 Inizio) const override;
    QString Localizzatore() const override { return QStringLiteral("ctid"); }

    QString OperatoreLike() const override { return QStringLiteral("ilike"); }
    // No escape character, as on the other backend: a backslash in a pattern is itself.
    QString SuffissoLike() const override { return QStringLiteral(" collate \"und-x-icu\" escape ''"); }
    QString LikeLetterale(const QString &espressione) const override
    {
        return espressione + QStringLiteral(" ilike cast(? as text) collate \"und-x-icu\" escape '!'");
    }
    QString ColonnaComeTesto(const QString &colonna) const override
    {
        return QStringLiteral("cast(") + colonna + QStringLiteral(" as text)");
    }

    bool IsErroreBlocco(const QString &codiceNativo, const QString &testo) const override;
    bool IsConnessionePersa(const QString &codiceNativo, const QString &testo) const override;
    // TEsitoConnessionePersa
    bool IsIstruzioneNonEseguita(const QString &codiceNativo, const QString &testo) const override;
    QVariant IdTransazioneScritta(QSqlDatabase &db) const override;
    std::optional<bool> TransazioneConsolidata(QSqlDatabase &db, const QVariant &Id) const override;
    bool IsErroreChiaveDuplicata(const QString &codiceNativo) const override { return codiceNativo == QLatin1String("23505"); }
    void IniziaTransazione(QSqlDatabase &db) const override;
    bool SavepointPerIstruzione() const override { return true; }
    void ImpostaAttesaBlocco(QSqlDatabase &db, int millisecondi) const override;

    QDateTime DataOraServer(QSqlDatabase &db) const override;
    QString VersioneServer(QSqlDatabase &db) const override;
    QString VersioneClient() const override;
    // Nondeterministic ICU collations need server 12; the pipeline of a statement with its
    // savepoint needs libpq 14.
    QString VersioneMinimaClient() const override { return QStringLiteral("14"); }
    QString VersioneMinimaServer() const override { return QStringLiteral("12"); }
    QString NomeProdottoClient() const override { return QStringLiteral("libpq"); }
    QString NomeProdottoServer() const override { return QStringLiteral("PostgreSQL"); }
    QString NomeIstanza(const TDBParams &) const override { return QString(); }
    QStringList ProprietaServer(QSqlDatabase &db) const override;
    QList<TVistaServer> VisteServer() const override;
    int IdProcesso(QSqlDatabase &db) const override;
    TListaUtentiConnessi UtentiConnessi(QSqlDatabase &db, const TDBParams &params) const override;
    bool CollazioneCorretta(QSqlDatabase &db, const TDBParams &params, const QString &archivio) const override;
    qint64 DimensioneArchivio(QSqlDatabase &db, const TDBParams &params, const QString &archivio, bool Registro) const override;
    QString FormatoBackup() const override;
    void BackupArchivio(const TDBParams &params, const QString &archivio, const QString &copia) const override;
    void VerificaBackup(const TDBParams &params, const QString &archivio, const QString &copia) const override;
    QStringList RestoreArchivio(QSqlDatabase &db, const TDBParams &params, const QString &archivio, const QString &copia,
                                const TOpzioniRipristino &Opzioni) const override;
    void CompattaArchivio(QSqlDatabase &db, const QStringList &tabelle) const override;
    void CopiaTabellaArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                              const QString &tabella, const QString &chiave = {}) const override;
    QStringList SostituisciRigheArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                                         const QStringList &tabelle) const override;
    void EliminaTabellaArchivio(const TDBParams &params, const QString &archivio, const QString &tabella) const override;
    QDateTime DataCreazioneArchivio(const TDBParams &params, const QString &archivio) const override;
    // An archive set aside by a restore of an older version stopped midway is given back its name.
    void RecuperaArchivio(QSqlDatabase &db, const QString &archivio) const;
    int SpazioLibero(QSqlDatabase &, const TDBParams &) const override { return -1; }

    // The program's name as the server lists its connections (application_name).
    static QString NomeProgramma();
    // The schema of an archive: its name in lower case, as PostgreSQL folds plain identifiers.
    static QString NomeSchema(const QString &archivio) { return archivio.toLower(); }

private:
    mutable int m_attesaBlocco = 1000;
};
