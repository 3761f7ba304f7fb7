#pragma once
/// @file
/// The payment lists of section amount fields as the section modules reach them. The lists live in
/// the F24 subsystem, which builds on the sections; it plugs its routines in here at start-up
/// (InstallaServiziF24). While nothing is plugged in, the fields simply have no list button.

#include "sections/core/campiquadro.h"

#include <QString>

#include <functional>

struct TServiziDistinte {
    /// The "Distinta" button of an amount field, the list key made in field IdMaskKey42 when missing.
    std::function<void(TCampiQuadro &Campi, const QString &CodiceFiscale, int IdMaskImporto, const QString &IdRigo, int IdMaskKey42)>
        AggiornaBottone;
    /// The list's window, from the button.
    std::function<void(TCampiQuadro &Campi, const QString &CodiceFiscale, int IdMaskImporto, const QString &IdRigo, int IdMaskKey42)>
        Apri;
};

TServiziDistinte &ServiziDistinte();
