#pragma once
// Shared test support: a scripted message host, temporary archives on both backends, test data.

#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Records every dialog and memo shown and answers from a script (first in, first out); with an
// empty script a dialog is closed without a button. Installed for its lifetime.
class TMessaggiScriptati : public TInterfacciaMessaggi {
public:
    TMessaggiScriptati();
    ~TMessaggiScriptati() override;
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &richiesta) override;
    void MostraMemo(const QStringList &righe, const QString &intestazione, bool proporzionale) override;

    void Rispondi(int idBottone, bool verificato = false, const QString &valore = {});
    // Every content text shown, in order (message boxes and dialogs alike).
    QStringList Testi() const;
    // The technical detail of each, in order ("Dettaglio tecnico": routine, parameters).
    QStringList Dettagli() const;
    // The content texts joined by "|": what a failed check prints of the messages shown.
    QString TestiUniti() const;

    QList<TRichiestaDialogo> Mostrati;
    QList<QStringList> Memo;
    QList<TRispostaDialogo> Script;

private:
    TInterfacciaMessaggi *m_precedente = nullptr;
};

// A throwaway archive on the backend chosen by REDDITI_TEST_BACKEND (sqlite by default):
// a SQLite file in a temporary folder, or a fresh schema in the PostgreSQL server given by the
// PG* environment variables (dropped at the end). Backups go under the temporary folder.
class TArchivioTest {
public:
    TArchivioTest();
    ~TArchivioTest();
    const TDBParams &Parametri() const { return m_params; }
    bool IsPostgres() const { return m_params.Backend == TBackend::PostgreSQL; }
    // Creates the global database object, creates the archive and connects to it (lock waits
    // shortened for tests); false when a step failed. The destructor frees the object.
    bool Apri();
    // The set-up steps of a fixture on the open archive (definitions, tables, file store, locks).
    // They write the server's catalogue, which another suite removing its archive holds until it
    // ends: they wait as long as a connection waits for the server, so a fixture never depends on
    // the timing of other suites; the short wait of the tests comes back after them.
    bool Prepara(const std::function<bool()> &Passi);

private:
    std::unique_ptr<QTemporaryDir> m_cartella;
    TDBParams m_params;
    bool m_aperto = false;
};

TBackend BackendDiTest();
// A connection of its own (not through UniDB) to the server of p, or to the SQLite file of its
// archive: another workstation. Removed with QSqlDatabase::removeDatabase(nome).
QSqlDatabase ApriConnessioneGrezza(const TDBParams &p, const QString &nome);

// The edition's years as text ("2025", "2024"), for the fixtures' headers: a header that named the
// edition's descriptor would bring every test including it among the sources a new edition
// compiles again.
QString TestoAnnoEdizione();
QString TestoAnnoEdizionePrecedente();
// Ends on the PostgreSQL server of p every connection that marks the lock session Sessione alive
// (a machine off the network): the locks connection, and the archive's unless AncheArchivio is
// false. Waits until the server let them go; the number ended.
int TerminaConnessioniSessione(const TDBParams &p, qint64 Sessione, bool AncheArchivio);
// A disk of its own small size mounted on an existing folder (a tmpfs), which a test fills to see
// what the program does on a full disk. The mount lives in a mount namespace of the test process
// alone, so a test that dies leaves nothing mounted. Mounting needs the right to (root on the test
// machines and in CI): Monta answers false with the reason where it is not given, and the test
// skips saying so.
class TDiscoPiccolo {
public:
    TDiscoPiccolo() = default;
    ~TDiscoPiccolo();
    TDiscoPiccolo(const TDiscoPiccolo &) = delete;
    TDiscoPiccolo &operator=(const TDiscoPiccolo &) = delete;
    bool Monta(const QString &Cartella, qint64 Byte, QString &Motivo);
    // Fills the disk with a file of zeros until about Liberi bytes are left (0: to the last byte);
    // Svuota removes it.
    bool Riempi(qint64 Liberi);
    void Svuota();
    qint64 Liberi() const;
    // The disk mounted again read-only (true) or writable (false), as a share the office cannot
    // write; false when the system refused.
    bool SolaLettura(bool Si);

private:
    QString m_cartella;
    bool m_montato = false;
};

// Another workstation on the archive of p, with statements of its own (its search path on the
// archive's schema with PostgreSQL).
class TAltraPostazione {
public:
    explicit TAltraPostazione(const TDBParams &p);
    ~TAltraPostazione();
    TAltraPostazione(const TAltraPostazione &) = delete;
    TAltraPostazione &operator=(const TAltraPostazione &) = delete;
    bool Esegui(const QString &sql);

private:
    QString m_nome;
};
// Connection parameters of the test PostgreSQL server (from PGHOST, PGPORT, PGUSER, PGPASSWORD, PGDATABASE).
TDBParams ParametriPostgresDiTest();
// The rows of a query of the current archive, each as its values joined by "|" (NULL for null).
QStringList RigheQuery(const QString &SQL);
// The rows of a table of the current archive in the order of key1, as RigheQuery gives them.
QStringList RigheTabella(const QString &Tabella);
// Lines joined by CR LF, as the program joins those of its messages.
QString RigheCrLf(const QStringList &Righe);
// A file read whole; empty when it cannot be read.
QByteArray LeggiFileProva(const QString &Percorso);
// Writes a file whole, making its folder, and makes it a program its owner runs when Eseguibile;
// false when a step failed.
bool ScriviFileProva(const QString &Percorso, const QByteArray &Dati, bool Eseguibile = false);
// Fiscal codes of persons, valid in form, for the fixtures.
inline const QString CfPersonaProva = QStringLiteral("RSSMRA80A01H501U");
inline const QString CfAltraPersonaProva = QStringLiteral("VRDGPP70B02F205X");
inline const QString CfTerzaPersonaProva = QStringLiteral("BNCLCU70B02F205V");
// Codes of companies (partite IVA), valid in form.
inline const QString PivaSocietaProva = QStringLiteral("01234567897");
inline const QString PivaAltraSocietaProva = QStringLiteral("09876543217");
// Path of a file under tests/data.
QString PercorsoDatiTest(const QString &relativo);
// Path of a suite's helper program (AIUTO_<NAME>, a file name), built beside the suite's executable.
QString ProgrammaAiuto(const char *nome);

// Skips a test that needs PostgreSQL when none is configured; under CI a missing server fails it.
#define RICHIEDI_BACKEND()                                                                            \
    do {                                                                                             \
        if (BackendDiTest() == TBackend::PostgreSQL && qEnvironmentVariableIsEmpty("PGHOST")) {      \
            if (qEnvironmentVariableIsSet("CI"))                                                     \
                FAIL() << "PostgreSQL non disponibile (PGHOST non impostato)";                       \
            GTEST_SKIP() << "PostgreSQL non configurato";                                            \
        }                                                                                            \
    } while (0)
