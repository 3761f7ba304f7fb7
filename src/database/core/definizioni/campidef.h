#pragma once
// Column definitions of the tables: the type letters of the ".res" definitions, the column model
// and the column part of a table-creation statement. Pure values: no connection needed.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// tcBinario: bytes kept as they are (the file store); no definition letter names it.
enum TTipoCampo : quint8 { tcUnknown, tcText, tcFloat, tcInteger, tcPercent, tcDate, tcMemo, tcExtended, tcBinario };

struct TCampoDef {
    QString Nome;
    TTipoCampo Tipo = tcUnknown;
    int Size = 0;  // length of a text column; for decimals read from a dataset, the scale
    bool operator==(const TCampoDef &) const = default;
};

using TListaCampiDef = QList<TCampoDef>;

// SQL type names indexed by TTipoCampo ("Unknown", "varchar", "decimal(15,5)", ...).
extern const std::array<QString, 9> NomeTipoCampoSQL;

// Letter of the definitions ("A", "N", "S", "$", "D", "M", "E"); upper case only.
TTipoCampo ParadoxToTipoCampo(QChar TipoCampo);
// Precision and scale of a decimal type; false for the other types.
bool PrecisioneScalaTipoCampo(TTipoCampo Tipo, int &Precisione, int &Scala);
// The decimal type with that precision and scale, tcUnknown when none.
TTipoCampo TipoCampoDecimale(int Precisione, int Scala);
// Decimal type by scale alone (0, 3, 5, 6), as a dataset reports it; tcUnknown otherwise.
TTipoCampo TipoCampoDaScala(int Scala);

void AggiungiCampoListaCampi(TListaCampiDef &ListaCampi, const QString &Nome, TTipoCampo Tipo, int Size);
TListaCampiDef CreaListaCampi(const QList<TCampoDef> &CampiDef);

// "(" CRLF + one "name clause," CRLF per column (the last without ",") + ")"; empty after a
// message when a column has no valid type.
QString ListaCampiToSQL(const TListaCampiDef &ListaCampi);

TTipoCampo GetTipoCampo(const TListaCampiDef &ListaCampi, const QString &NomeCampo);
// True when every name is in the list (ignoring case); each pair of equal names counts once.
bool EsisteCampoLista(const TListaCampiDef &ListaCampi, const QStringList &NomeCampo);

// The row key of every table the program creates (never reused: it names one row for good) and,
// where the backend has no version of its own, the row's version. Both are hidden from field
// lists, datasets, masks, exports and dumps.
inline const QString NomeChiaveRiga = QStringLiteral("redditi_id");
inline const QString NomeVersioneRiga = QStringLiteral("redditi_ver");
bool IsColonnaNascosta(const QString &Nome);

// A plain identifier (letters, digits, "_", not starting with a digit), optionally preceded by
// "#" or "##" for a temporary table, or made only of digits. Names of tables and columns that
// reach DDL must pass this test.
bool IsIdentificatoreValido(const QString &Nome);
