#pragma once
// A write run again whole when the connection to the server dropped inside its transaction, and
// what a backend whose connection can drop tells of a statement or a commit caught in the drop.

#include "database/core/connessione/erroredb.h"

#include <QSqlDatabase>
#include <QVariant>

#include <functional>
#include <optional>

// Runs Scrittura, a write that takes its own transaction level, and runs it again from the start
// when the connection dropped inside its transaction and is open again (the server rolled all of
// it back, so nothing is written twice); the result of the last run. Inside a caller's transaction
// it runs once: the caller's work is the caller's to run again.
bool ScriviRipetendo(const std::function<bool()> &Scrittura);

// A transaction the server dropped with the connection, the connection now open again, while its
// owner runs it again whole (ScriviRipetendo): nothing to report, as an EAbort.
class ETransazioneDaRipetere : public EAbort {
public:
    QString NomeClasse() const override { return QStringLiteral("ETransazioneDaRipetere"); }
};

// Closing, the user gave the lost connection up: what still runs fails without a word.
class EConnessioneAbbandonata : public EAbort {
public:
    QString NomeClasse() const override { return QStringLiteral("EConnessioneAbbandonata"); }
};

// What a dialect whose connection can drop under a statement tells of it (the office server; the
// embedded archive never loses its connection).
class TEsitoConnessionePersa {
public:
    virtual ~TEsitoConnessionePersa() = default;
    // A lost connection that left the statement unrun (the server ended the session first, or the
    // client knew the connection gone): running it again cannot do it twice.
    virtual bool IsIstruzioneNonEseguita(const QString &codiceNativo, const QString &testo) const = 0;
    // Before a commit: what names the transaction on the server, to ask after a commit whose answer
    // was lost; null when nothing was written.
    virtual QVariant IdTransazioneScritta(QSqlDatabase &db) const = 0;
    // On the connection opened again: whether the transaction Id committed (true), did not (false),
    // or cannot be told (nullopt); a server process still holding it open is ended first.
    virtual std::optional<bool> TransazioneConsolidata(QSqlDatabase &db, const QVariant &Id) const = 0;
};
