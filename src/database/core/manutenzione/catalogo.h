#pragma once
// What the maintenance tools of the console walk: the base tables of the current archive (never
// views nor the backend's own catalogue) and their columns, read through the dialect. A name that
// is not a plain identifier never reaches a statement: the walks leave it out and say so. Values
// and search patterns are always bound, patterns with "%", "_" and "!" escaped by "!".

#include "database/core/dialetti/dialetto.h"

#include <QStringList>

#include <functional>
#include <optional>

// What a long run tells its window and asks it. Avanza: the item under way (text, position from
// 1, total). Interrompi: polled after each item; true ("Fine" chosen) stops before the next.
struct TAvanzamento {
    std::function<void(const QString &Testo, int Posizione, int Totale)> Avanza;
    std::function<bool()> Interrompi;
    void Passo(const QString &Testo, int Posizione, int Totale) const
    {
        if (Avanza)
            Avanza(Testo, Posizione, Totale);
    }
    bool Fermato() const { return Interrompi && Interrompi(); }
};

// The base tables of the current archive in creation order; nullopt (reported) when not
// connected or the catalogue cannot be read. Names that are not plain identifiers are left out,
// each reported once in Scartate when given.
std::optional<QStringList> ListaTabelleBase(QStringList *Scartate = nullptr);
// The columns of a base table (without the row key and version); empty when it has none.
QList<TColonnaDb> ColonneTabellaBase(const QString &NomeTabella);
bool IsColonnaTesto(const TColonnaDb &Colonna);
// A column named Nome of text type.
bool HaColonnaTesto(const QList<TColonnaDb> &Colonne, const QString &Nome);

// The filter of the console's list.
enum class TFiltroTabelle : quint8 { Tutte = 0, ProgrammaCorrente = 1, AnnoApplicazione = 2 };
// Tables kept by the filter: ProgrammaCorrente keeps those named by a definition, AnnoApplicazione
// those whose name holds Anno, and a non-empty Testo those whose name holds it; names are
// compared without regard to case (the server keeps them in lower case).
QStringList FiltraTabelle(const QStringList &Tabelle, TFiltroTabelle Filtro, const QStringList &TabelleDefinite,
                          const QString &Anno, const QString &Testo);

// The text with "!", "%" and "_" escaped by "!", for the dialect's LikeLetterale.
QString EscapeLike(const QString &Testo);
