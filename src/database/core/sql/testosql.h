#pragma once
// The program's SQL convention and its translation for the backend. Code outside the database
// folder writes the portable subset described in docs/ARCHITECTURE.md: values between double
// quotes, "#name"/"##name" temporary tables, "select top N", LIKE, "[name]". Before a text runs,
// every quoted value is taken out and bound as a parameter; what remains is translated.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDialetto;

// Every apostrophe doubled.
QString RaddoppiaApici(const QString &Testo);
// Apostrophes doubled, then double quotes turned into apostrophes: the text the original
// convention sent to the server. Kept for its text contract; execution binds values instead.
QString NormalizzaSQL(const QString &SQL);

bool IsTabellaTemporanea(const QString &NomeTabella);
bool IsTabellaTempGlobale(const QString &NomeTabella);
bool IsTabellaTempLocale(const QString &NomeTabella);
// The name a temporary table has on the backend: "#x" -> "tmp_x", "##x" -> "tmpg_x"; other
// names unchanged.
QString NomeTabellaSuServer(const QString &NomeTabella);

// The first table named after from, update, into or delete from; empty when none.
QString GetNomeTabellaFromQuery(const QString &SQL);

// A text with its values taken out: each value became "?" and is listed in order, with the
// column it is compared with or assigned to (empty when none is recognised).
struct TComandoSQL {
    QString Testo;
    QVariantList Valori;
    QStringList Colonne;
    QString Tabella;  // main table of the statement, as written
};

// Takes the values out of the text: those between double quotes ("" inside stands for ") or
// apostrophes ('' inside stands for ') as texts, and the numbers compared with a column or listed
// in "values (...)" as numbers. Each "?" takes the next of Forniti, typed values given apart. In
// DDL (create, alter, drop), where nothing can be bound, quoted values are written back as
// constants between apostrophes instead. An unterminated value raises EErroreDatabase.
void SeparaValori(const QString &SQL, QString &Testo, QVariantList &Valori, const QVariantList *Forniti = nullptr);
// The column of each "?" of a text (empty when none is recognised) and its main table.
void AnalizzaValori(const QString &Testo, QStringList &Colonne, QString &Tabella);
// Both steps.
TComandoSQL EstraiValori(const QString &SQL);

// Translates a text without values for the backend: temporary names, "create table #x",
// "select top N", "[name]" and LIKE.
QString TraduciSQL(const QString &Testo, const TDialetto &Dialetto);

// The statement kind: its first word in lower case ("select", "insert", "create", ...).
QString PrimaParola(const QString &SQL);
