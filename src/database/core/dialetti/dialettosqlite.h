#pragma once
// The embedded backend: each archive is a file "<name>.sqlite" in the archive folder. Text
// columns use the collation CI (case-insensitive on every letter) and LIKE ignores case the
// same way; declared sizes, scales and dates are enforced by CHECK constraints.

#include "database/core/dialetti/dialetto.h"

struct sqlite3;

// The collation CI and the LIKE that ignores case, on a connection of our own: every connection
// that reads an archive (a backup's check and restore included) needs them, since its text
// columns and indexes are declared with CI.
void RegistraFunzioniSQLite(sqlite3 *h);

class TDialettoSQLite : public TDialetto {
public:
    QString NomeDriver() const override { return QStringLiteral("QSQLITE"); }
    void ApriServer(QSqlDatabase &db, const TDBParams &params) const override;
    QString StatoConnessione(QSqlDatabase &, const TDBParams &) const override { return QStringLiteral("Archivio su file, senza server"); }
    QString DirittiArchivio(QSqlDatabase &db) const override;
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
    std::optional<qint64> VersioneSchema(QSqlDatabase &db) const override;
    QStringList IndiciTabella(QSqlDatabase &db, const QString &nome) const override;
    QStringList ColonneConDefault(QSqlDatabase &db, const QString &nome) const override;

    QString DefinizioneColonna(const TCampoDef &campo, bool conDefault = true) const override;
    QString TipoBinario() const override { return QStringLiteral("blob"); }
    bool ColonnaComeDefinita(const TColonnaDb &colonna, TTipoCampo tipo) const override;
    QStringList DefaultSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                           bool conDefault) const override;
    QString RebuildIndiceSQL(const QString &indice) const override { return QStringLiteral("reindex ") + indice; }
    QStringList RinominaIndiceSQL(QSqlDatabase &db, const QString &vecchio, const QString &nuovo,
                                  const QString &tabellaNuova) const override;
    QStringList RinominaTriggerSQL(QSqlDatabase &db, const QString &vecchia, const QString &nuova) const override;

    QString DefinizioneChiaveRiga(qint64 Inizio) const override;
    QStringList DopoCreazioneSQL(const QString &tabella, bool temporanea, qint64 Inizio) const override;
    QString VersioneRiga() const override { return NomeVersioneRiga; }
    QString AggiornaVersione() const override { return QStringLiteral(", ") + NomeVersioneRiga + QStringLiteral(" = ") + NomeVersioneRiga + QStringLiteral(" + 1"); }
    QStringList AggiungiChiaveRigaSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                                      qint64 Inizio) const override;
    std::unique_ptr<TEsecutore> CreaEsecutore(const QString &nomeConnessione) const override;
    QString Localizzatore() const override { return QStringLiteral("rowid"); }
    QVariant ValorePerDriver(const QVariant &v) const override;

    QString OperatoreLike() const override { return QStringLiteral("like"); }
    QString SuffissoLike() const override { return QString(); }
    QString LikeLetterale(const QString &espressione) const override
    {
        return espressione + QStringLiteral(" like ? escape '!'");
    }
    QString ColonnaComeTesto(const QString &colonna) const override
    {
        return QStringLiteral("cast(") + colonna + QStringLiteral(" as text)");
    }

    bool IsErroreBlocco(const QString &codiceNativo, const QString &testo) const override;
    bool IsConnessionePersa(const QString &, const QString &) const override { return false; }
    bool IsErroreChiaveDuplicata(const QString &codiceNativo) const override;
    void IniziaTransazione(QSqlDatabase &db) const override;
    bool TransazioneAttiva(QSqlDatabase &db) const override;
    bool SavepointPerIstruzione() const override { return false; }
    void ImpostaAttesaBlocco(QSqlDatabase &db, int millisecondi) const override;

    QDateTime DataOraServer(QSqlDatabase &db) const override;
    QString VersioneServer(QSqlDatabase &db) const override;
    QString VersioneClient() const override;
    // RETURNING needs 3.35.
    QString VersioneMinimaClient() const override { return QStringLiteral("3.35"); }
    QString VersioneMinimaServer() const override { return QStringLiteral("3.35"); }
    QString NomeProdottoClient() const override { return QStringLiteral("SQLite"); }
    QString NomeProdottoServer() const override { return QStringLiteral("SQLite"); }
    QString NomeIstanza(const TDBParams &) const override { return QString(); }
    QStringList ProprietaServer(QSqlDatabase &db) const override;
    QList<TVistaServer> VisteServer() const override;
    int IdProcesso(QSqlDatabase &db) const override;
    void LiberaSpazioRipristino(const TDBParams &params, const QString &archivio) const override;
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
    int SpazioLibero(QSqlDatabase &db, const TDBParams &params) const override;

    static QString FileArchivio(const TDBParams &params, const QString &nome);
    // What SQLite opens by name: an archive, an archive it makes when missing, the lock store.
    enum class TUsoFile { Archivio, ArchivioNuovo, Blocchi };
    // The path SQLite is given for File, the file of the archive Nome or of its lock store: SQLite
    // opens it by name and follows links, so the name is found first as the checked write path
    // finds one (scritturadisco.h). Another account's link, or a link in a folder others may
    // write, is refused, also at the files SQLite keeps beside it (-wal, -shm, -journal), which
    // SQLite itself never opens through a link; the user's own link is followed to the end of its
    // chain. A file SQLite would make (a new archive, the lock store) is made here first, never
    // through a link. Raises EErroreDatabase naming the file and why.
    static QString FileDaAprire(const QString &File, const QString &Nome, TUsoFile Uso = TUsoFile::Archivio);

private:
    void inizializza(QSqlDatabase &db) const;
    mutable int m_attesaBlocco = 1000;
};
