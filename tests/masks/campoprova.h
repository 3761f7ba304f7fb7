#pragma once
// A mask field of the tests, made as the builder makes it.

#include "masks/core/definizione/resinfodata.h"
#include "masks/core/finestra/maskobj.h"

#include <memory>

// A field of the kind with its control, as the builder makes it, without a view.
inline std::unique_ptr<TMaskObj> CampoSenzaVista(int Tipo, int Lunghezza = 20, int ShortView = 0)
{
    TResInfoData d;
    d.Section = d.NomeCampo = QStringLiteral("campo");
    d.TipoInput = Tipo;
    d.IdMask = 200;
    d.LenCampo = Lunghezza;
    d.ShortView = ShortView;
    auto c = std::make_unique<TMaskObj>(d);
    c->CreateControl();
    return c;
}
