#pragma once
/// @file
/// The walk the IRPEF calculators of land and buildings share: the work table read once in key2
/// order, cut into groups (a row whose "continuaz" is empty starts one), each group computed in
/// memory and its results written into the elements' rows of the land or buildings table. The
/// writes run under that table's lock, in one transaction: all the declaration's groups or none.
/// Above 49 rows a wait window tells the progress every 50 rows.

#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TDataSet;

/// The results of one element: its number (key2) and the values of the result columns.
struct TScritturaElemento {
    int Elemento = 0;
    QList<TDecimale> Valori;
};

struct TElaborazioneGruppi {
    int Tipo = 0;                 ///< ImmobiliTerreni, ImmobiliFabbricati, ImmobiliFabbricatiImpresa
    QStringList ColonneRisultato; ///< the columns each write sets, in the order of Valori
    /// Called for each row of a group, the work table positioned on it.
    std::function<void(const TDataSet &Riga)> CaricaRiga;
    /// Computes the group loaded so far, answers its writes and forgets it.
    std::function<QList<TScritturaElemento>()> CalcolaGruppo;
};

/// Builds the work table of the kind ("#TerreniIrpef", "#FabbricatiIrpef") for the declaration and
/// walks it. True when every group was computed and written (also when there are no rows); false
/// when the work table or the table's lock could not be had or a write failed (reported as
/// "TImpTer.Run" or "TImpFab.Run").
bool ElaboraGruppiImmobili(const TElaborazioneGruppi &Elaborazione, const QString &Dichiarazione);

/// The same walk for a calculator that reads each row of a group with Leggi and computes the group
/// from those rows with Calcola (which may fill in the rows' own results).
template <class TRiga>
bool ElaboraGruppiRighe(int Tipo, const QStringList &ColonneRisultato, const QString &Dichiarazione,
                        TRiga (*Leggi)(const TDataSet &), const std::function<QList<TScritturaElemento>(QList<TRiga> &)> &Calcola)
{
    QList<TRiga> gruppo;
    TElaborazioneGruppi e;
    e.Tipo = Tipo;
    e.ColonneRisultato = ColonneRisultato;
    e.CaricaRiga = [&gruppo, Leggi](const TDataSet &r) { gruppo << Leggi(r); };
    e.CalcolaGruppo = [&gruppo, &Calcola] {
        const QList<TScritturaElemento> scritture = Calcola(gruppo);
        gruppo.clear();
        return scritture;
    };
    return ElaboraGruppiImmobili(e, Dichiarazione);
}

/// Readers of a work-table row: an amount (0 when empty), a whole number of a code or count
/// column (0 when empty or not a number), a trimmed text.
TDecimale ImportoRiga(const TDataSet &Riga, const QString &Colonna);
int InteroRiga(const TDataSet &Riga, const QString &Colonna);
QString TestoRiga(const TDataSet &Riga, const QString &Colonna);
