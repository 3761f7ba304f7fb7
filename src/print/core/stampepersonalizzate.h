#pragma once
/// @file
/// The model of the custom listings ("Stampe personalizzate"): sections and fields to tick, the
/// grid built for the ticked declarants in the vertical layout (one row per field) or the
/// horizontal one (one column per field), and its export as a worksheet (.xlsx, amounts as
/// numbers), CSV or HTML. Values read as on the masks: each is formatted by its field's input
/// kind through the masks' own conversion. The rows of a section come from a reader given by the
/// caller, so the grid needs no window and no database of its own.

#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

enum : int { alSinistra = 0, alDestra = 1, alCentro = 2 };

/// A stored value as the listing shows it, by the field's input kind, and its alignment.
void FormattaStringa(int TipoInput, const QString &Valore, QString &Testo, int &Allineamento);

struct TCampo {
    QString NomeCampo;   // the table's column
    QString DescrCampo;  // what the user reads
    int TipoInput = 0;
    bool Checked = false;
};

struct TQuadro {
    int IdRes = 0;
    QString DescrQuadro;
    bool Elementi = false;  // an element table: each row is marked "Elemento n"
    bool Checked = false;
    QList<TCampo> ListaCampi;
};

bool CheckedQuadroExists(const TQuadro &Quadro);
/// Ticking a section ticks all its fields; ticking a field ticks its section when at least one of
/// its fields is ticked.
void SpuntaQuadro(TQuadro &Quadro, bool Checked);
void SpuntaCampo(TQuadro &Quadro, int Campo, bool Checked);

struct TCellaGriglia {
    QString Testo;
    int Allineamento = alSinistra;
    bool Grassetto = false;
    QVariant Numero;  // an amount's exact value, written as a number into worksheets
    QDate Data;       // a date's value, written as a date into worksheets
};

/// A text as a CSV file read by a spreadsheet may hold it: one that a spreadsheet would take for a
/// formula ("=", "+", "-", "@", a tab or a carriage return first, and not a plain number) gets a
/// "'" in front, so it stays text. A worksheet needs none: its text cells are never evaluated.
QString TestoSenzaFormula(const QString &Testo);
using TRigaGriglia = QList<TCellaGriglia>;

struct TGrigliaStampa {
    QStringList Intestazioni;
    QList<TRigaGriglia> Righe;
    int Colonne() const { return int(Intestazioni.size()); }
};

/// The rows of a section's table for a declarant (column name -> value), or nothing when the
/// table cannot be read.
using TLettoreRighe = std::function<std::optional<QList<QVariantMap>>(int IdRes, const QString &Key1)>;
/// Called before each declarant (from 1 of Totale); false stops the build.
using TAvanzamentoGriglia = std::function<bool(int Indice, int Totale, const QString &Key1)>;

/// Builds the grid of the declarants for the ticked sections and fields. An element section gets
/// the column "Elemento" after "Quadro". False when stopped by Avanzamento (the grid holds what was
/// built).
bool CostruisciGriglia(TGrigliaStampa &Griglia, const QStringList &Dichiaranti, const QList<TQuadro> &Quadri,
                       bool Orizzontale, const TLettoreRighe &Lettore, const TAvanzamentoGriglia &Avanzamento = {});

/// Called before every 50th row of a worksheet being written (from 1 of Totale); false stops it.
using TAvanzamentoEsportazione = std::function<bool(int Riga, int Totale)>;

/// The grid as a worksheet (.xlsx, amounts as numbers, dates as dates, captions bold, rows shaded in
/// turn), CSV (";" separated, UTF-8) or HTML table; false with the reason in Errore. A worksheet
/// stopped by Avanzamento or that fails leaves no file. A worksheet writes every text as a text cell,
/// as it is; CSV texts go through TestoSenzaFormula.
bool EsportaGrigliaXlsx(const TGrigliaStampa &Griglia, const QString &NomeFile, QString &Errore,
                        const TAvanzamentoEsportazione &Avanzamento = {});
bool EsportaGrigliaCsv(const TGrigliaStampa &Griglia, const QString &NomeFile, QString &Errore);
bool EsportaGrigliaHtml(const TGrigliaStampa &Griglia, const QString &Titolo, const QString &NomeFile, QString &Errore);

// --- from the database

/// The sections offered: every loaded table definition from 3 to 99, titled by its "Titolo", with
/// one field per column (described by its "Descrizione", of its "TipoInput"), all unticked.
QList<TQuadro> CaricaQuadri();
/// A field's description with the line and column the printed return gives its code ("RF2 col. 1
/// Causa..." of code RF001002 reads "RF1 col. 2 Causa..."); unchanged without a code of a numbered
/// line or without a line of the same section at its start.
QString DescrizioneComeLaStampa(const QString &Descrizione, const QString &Codice);

/// The rows of a section's table for a declaration (its extended code), an element table's in
/// element order. Nothing, without a message, when the table cannot be read: the grid says so.
std::optional<QList<QVariantMap>> LeggiRigheQuadro(int IdRes, const QString &Key1);

/// The declarants to choose from: the columns of the declarant list ("key1" first) with their
/// captions, and one row of values per declaration.
struct TElencoDichiaranti {
    QStringList Colonne, Didascalie;
    QList<QVariantList> Righe;
};
/// False when the declarant table cannot be read (the list is left empty).
bool CaricaDichiaranti(TElencoDichiaranti &Elenco);
