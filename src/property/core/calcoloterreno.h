#pragma once
/// @file
/// The calculation of one land element as its mask runs it after every field exit: the revalued
/// dominical and agrarian incomes for IRPEF and the element's own IMU (taxable base, tax of the
/// year, advance and balance). Pure rules on exact decimals over the values of the fields, so the
/// mask's handler and the tests share them; field numbers are those of the land mask.

#include "foundation/core/valori/decimale.h"

#include <QString>

struct TTerreno {
    // IRPEF
    TDecimale ValoreDominicale;    ///< 117
    TDecimale RedditoDominicale;   ///< 118 (computed)
    int Titolo = 0;                ///< 119
    TDecimale ValoreAgrario;       ///< 120
    TDecimale RedditoAgrario;      ///< 121 (computed)
    TDecimale Canone;              ///< 124
    int Condizione = 0;            ///< 125
    QString ColtivatoreDiretto;    ///< 128
    // IMU
    QString CodiceComune;          ///< 105
    QString DataAcquisto, DataCessione;  ///< 107, 108
    QString SoggettoImu;           ///< 110
    TDecimale ValoreImu;           ///< 138
    TDecimale PercPossessoImu;     ///< 139
    QString Mesi1, Mesi2;          ///< 140, 141 (text: empty is not 0)
    QString TipoTerreno;           ///< 142
    QString OpzioneVersamento;     ///< 143
    QString EsenteImu;             ///< 144
    QString AccontiFissi, SaldiFissi, AccontiAnnoPrecedente;  ///< 145, 1145, 1452
    TDecimale Imponibile;          ///< 147
    TDecimale AliquotaBase;        ///< 148
    TDecimale Aliquota;            ///< 149
    TDecimale ImuStato, ImuComune;             ///< 150, 151
    TDecimale AccontoStato, AccontoComune;     ///< 152, 153
    TDecimale SaldoStato, SaldoComune;         ///< 154, 155
    TDecimale RipresaSaldo;                    ///< 1155
};

/// 118 and 121 from 117 and 120: ×1.8 and ×1.7, and ×1.3 more unless a direct farmer or IAP;
/// a special case above 3 keeps 117, title 4 gives 0, title 5 the value in whole euros; titles 2,
/// 3 and 10 have no agrarian value; the rent belongs to title 2 only.
void CalcolaRedditiTerreno(TTerreno &T);
/// 147 to 155 from the value, the kind of land, the months, the percentage and the rate; the
/// whole tax goes to the municipality, in cents; the advance is half of it in cents and the balance
/// the rest; agricultural land in the municipalities that pay no IMU, land of direct farmers and
/// IAP and exempt land pay nothing; without months of possession everything is 0.
void CalcolaImuTerreno(TTerreno &T);
