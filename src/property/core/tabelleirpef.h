#pragma once
/// @file
/// The IRPEF work tables of land and buildings: temporary tables of the connection with every
/// column of the land or buildings table and "key2orig" (the element's own number), holding the
/// declaration's elements selected for the kind, each principal followed at once by its
/// continuations and key2 renumbered 1, 2, 3 ... in that order. A continuation whose principal is
/// not selected is left out. The calculators, the cover page, the summaries and the telematic
/// writer read them.

#include <QString>

/// Tipo: ImmobiliTerreni (land flagged "soggirpef"), ImmobiliFabbricati (buildings flagged
/// "soggirpef" and not "soggimpr": a building of the business never gives a building income),
/// ImmobiliFabbricatiImpresa (buildings flagged "soggimpr"), of serviziimmobili.h.
/// NomeTabellaTemp is a temporary name ("#TerreniIrpef"); a table of that name is replaced. False
/// (reported as "Generazione terreni", "... fabbricati" or "... fabbricati società") when it could
/// not be built.
bool GeneraTabellaImmobiliIrpef(int Tipo, const QString &NomeTabellaTemp, const QString &Dichiarazione);
