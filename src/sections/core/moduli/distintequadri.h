#pragma once
/// @file
/// The payment lists of an amount field as a section module reaches them. The lists belong to the
/// F24 subsystem, which depends on the sections: it installs its routines here at start-up
/// (InstallaServiziF24). Until then a field has no list: no button, no items, total 0.
/// The tax code is the taxpayer's own (the declaration's code without its "_n" suffix).

#include "sections/core/moduli/campiquadro.h"

#include <QStringList>

#include <functional>

struct TServiziDistinte {
    /// The field's "Distinta" button and list key (after loading a row).
    std::function<void(TCampiQuadro &Campi, const QString &CodiceFiscale, int IdMaskImporto, const QString &IdRigo, int IdMaskKey42)>
        AggiornaBottone;
    /// The list's window (from the field's button).
    std::function<void(TCampiQuadro &Campi, const QString &CodiceFiscale, int IdMaskImporto, const QString &IdRigo, int IdMaskKey42)>
        Apri;
    /// The number of items of the row's list.
    std::function<int(TCampiQuadro &Campi, const QString &CodiceFiscale, const QString &IdRigo, int IdMaskKey42)> Conta;
    /// The row's list total rounded to the whole euro.
    std::function<TDecimale(TCampiQuadro &Campi, const QString &CodiceFiscale, const QString &IdRigo, int IdMaskKey42)> Totale;
};

/// The installed routines; empty entries while the F24 subsystem has not installed them.
TServiziDistinte &ServiziDistinte();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziDistinte &Servizi);
