#pragma once
/// @file
/// The IRPEF income of a declaration's buildings (TImpFab): for every group of a principal building
/// element and its continuations, by the use code of each row, which part of the revalued
/// cadastral income or of the rent is taxable, which is the main home, which IMU replaces and which
/// rents go to the flat-rate tax at 21, 10 or 26 per cent. Each row gets its own shares, the
/// group's principal the group's results (the continuations zeros), under the buildings table's
/// lock in one transaction; the declaration's totals stay in the object. Amounts are exact
/// decimals; a total or a group result is rounded to the whole euro as amounts are.

#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>

/// One building element of a group.
struct TRigaFabbricato {
    int Elemento = 0;            ///< the element's number in the buildings table (key2orig)
    TDecimale Rendita;           ///< "renditair", whole euros
    int Utilizzo = 0;            ///< "utilizzo", 1 to 17
    int GGPossesso = 0;          ///< "giorniposs"
    TDecimale PercPossesso;      ///< "possesso"
    TDecimale CanoneAffitto;     ///< "redd_effet"
    int CasiParticolari = 0;     ///< "dest_uniti"
    QString CedolareSecca;       ///< "cedsecca": empty, "1", "2" or "3"
    QString EsenteIMU;           ///< "esenteimu": empty, "1", "2", "3" or "X"

    TDecimale QuotaRendita;      ///< "quotairpef"
    TDecimale QuotaAffitto;      ///< "quotacan"
};

/// The results of a group (and, summed, of the declaration).
struct TImponibiliFabbricati {
    TDecimale Imponibile;           ///< "impirpef"
    TDecimale Cedolare21;           ///< "cedsecca21"
    TDecimale Cedolare10;           ///< "cedsecca19"
    TDecimale Cedolare26;           ///< "cedsecca26"
    TDecimale AbitPrinc;            ///< "impabpr"
    TDecimale AbitPrincNonSogg;     ///< "impabprns"
    TDecimale NonSoggetto;          ///< "impnonsogg"
};

class TImpFab {
public:
    /// The buildings of the declaration subject to IRPEF ("soggirpef"); true when done (also with
    /// nothing to compute); false, with totals 0 and nothing written, when the work table or the
    /// buildings table's lock could not be had or a write failed (reported as "TImpFab.Run").
    bool Run(const QString &Dichiarazione);
    /// The same for the buildings of the business ("soggimpr"), into the same result columns.
    bool RunImpresa(const QString &Dichiarazione);
    const TImponibiliFabbricati &Totali() const { return m_totali; }

    /// A row's shares: the rent (the whole rent in special cases 5 and 8, else by percentage) and
    /// the cadastral income (as entered for uses 16 and 17, else by days and percentage, revalued
    /// by 5 %).
    static void CalcoloFabbricato(TRigaFabbricato &Riga);
    /// The rows of a group up to the first of use 0, and the group's results, unrounded.
    static TImponibiliFabbricati CalcoloGruppo(QList<TRigaFabbricato> &Righe);

private:
    bool runFabbricati(int Tipo, const QString &Dichiarazione);
    TImponibiliFabbricati m_totali;
};

/// Refresh the stored results of the declaration's buildings (its extended code), of those subject
/// to IRPEF and of those of the business; true when done.
bool EseguiCalcoloIrpefFabbricati(const QString &Dichiarazione);
bool EseguiCalcoloIrpefFabbricatiImpresa(const QString &Dichiarazione);
