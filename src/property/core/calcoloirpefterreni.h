#pragma once
/// @file
/// The IRPEF income of a declaration's land (TImpTer): for every group of a principal land element
/// and its continuations subject to IRPEF, the revalued dominical and agrarian income split into
/// the taxable part, the rent taken instead of the dominical income, the part of direct farmers
/// and IAP, the part IMU replaces and the copy for the advance payments. Each group's results go
/// into its principal's row of the land table (the continuations get zeros), under the table's
/// lock in one transaction; the declaration's totals stay in the object. Amounts are exact
/// decimals; a total or a written result is rounded to the whole euro as amounts are
/// (ArrotondaImporto, mode 0).

#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>

/// One land element of a group: what the rules read and what they compute for it.
struct TRigaTerreno {
    int Elemento = 0;              ///< the element's number in the land table (key2orig)
    TDecimale ValoreDominicale;    ///< "valoredom", whole euros
    int Titolo = 0;                ///< "titolo"
    TDecimale ValoreAgrario;       ///< "valoreagr", whole euros
    int GGPossesso = 0;            ///< "ggpossesso"
    TDecimale PercPossesso;        ///< "possesso"
    TDecimale CanoneAffitto;       ///< "canonefitt"
    int CasiParticolari = 0;       ///< "condizione"
    TDecimale ConduzAssociata;     ///< "conduz_ass"
    QString EsenteIMU;             ///< "esenteimu"
    QString ColtivDiretto;         ///< "coltivdir"

    TDecimale TotaleDominicale, QuotaDominicale, Affitto, QuotaDominicaleIAP, TotaleAgrario, QuotaAgrario, QuotaAgrarioIAP,
        DominicaleNonSogg, AgrarioNonSogg, DominicaleAcconti, AgrarioAcconti;
};

/// The results of a group, as the principal's row receives them.
struct TQuoteTerreni {
    TDecimale QuotaDominicale;        ///< "quotadom"
    TDecimale QuotaAffitto;           ///< "quotacan"
    TDecimale QuotaDominicaleIAP;     ///< "quotadomiap"
    TDecimale DominicaleNonSoggetto;  ///< "domnonsogg"
    TDecimale DominicaleAcconti;      ///< "domxacc"
    TDecimale QuotaAgrario;           ///< "quotaagr"
    TDecimale QuotaAgrarioIAP;        ///< "quotaagriap"
    TDecimale AgrarioNonSoggetto;     ///< "agrnonsogg"
    TDecimale AgrarioAcconti;         ///< "agrxacc"
};

/// The declaration's totals, each in whole euros.
struct TTotaliImpTer {
    TDecimale Dominicale, Agrario, DominicaleIAP, AgrarioIAP, DominicaleNonSoggetto, AgrarioNonSoggetto, DominicaleAcconti,
        AgrarioAcconti;
};

class TImpTer {
public:
    /// The whole computation for the declaration (its key1): the work table of the land subject to
    /// IRPEF, each group computed and written back. True when done (also with nothing to compute);
    /// false, with totals 0 and nothing written, when the work table or the land table's lock
    /// could not be had or a write failed (reported as "TImpTer.Run").
    bool Run(const QString &Dichiarazione);
    const TTotaliImpTer &Totali() const { return m_totali; }

    /// The dominical income of a row (EsenteIMUPrincipale: the mark of the group's principal).
    static void CalcoloDominicale(TRigaTerreno &Riga, const QString &EsenteIMUPrincipale, bool CalcoloAcconti);
    static void CalcoloAgrario(TRigaTerreno &Riga, bool CalcoloAcconti);
    /// Every row of a group (the principal first) and the group's results, unrounded.
    static TQuoteTerreni CalcoloGruppo(QList<TRigaTerreno> &Righe);

private:
    void aggiungiTotali(const TQuoteTerreni &Quote);
    TTotaliImpTer m_totali;
};

/// Refreshes the stored results of the declaration's land (its extended code); true when done.
bool EseguiCalcoloIrpefTerreni(const QString &Dichiarazione);
