#pragma once

/// @file
/// The land and building elements of a declaration as the masks and the IRPEF calculators share
/// them: the tables (IdRes 50 and 51 of the property-tax edition's definitions), the unique
/// identifier of each element and the continuation links between elements, the markers that ask
/// for a recalculation, the municipalities whose agricultural land pays no IMU and the kind of
/// declaration. Every routine works on the declaration whose key it is given (the extended code,
/// key1 of the rows); values reach the statements bound.

#include <QString>

class TCampiQuadro;

/// Definitions of the property-tax edition of last year (the IMU paid then).
extern const QString NomeFileInfImmobiliPrecedente;

/// The table of the land (IdRes 50) or of the buildings (51) in the property-tax edition's
/// definitions; empty for another IdRes or when it is not defined.
QString NomeTabellaImmobili(int IdRes);
/// The identifier column of the elements: "idterreno" (50), "idfabbrica" (51).
QString CampoIdUnivoco(int IdRes);

/// A declaration's row of the table holds Valore in column NomeCampo; false for an empty column
/// name or value. A failure is reported as "Esiste ID Univoco" and answers false.
bool EsisteIdUnivoco(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore);
/// A new identifier for an element of the declaration: "TE" (land) or "FB" (buildings) and seven
/// digits from 0 to 8 from the process's securely seeded generator, drawn again while the
/// declaration already has it. Empty when none could be drawn (reported).
QString NuovoIdUnivoco(int IdRes, const QString &Dichiarazione);

/// Before deleting the element whose identifier is Valore: when other elements continue it (their
/// NomeCampo, "idcontinua", holds it) the user is asked; 3 when the deletion is refused, else 0.
int ConfermaCancellazionePrincipale(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore);
/// After that deletion: every row of the declaration whose NomeCampo holds Valore gets NomeCampo
/// and NomeCampoContinuazione ("continuaz") emptied, so its continuations become principals; under
/// the table's lock, in one transaction. False (reported as "Pulisci ID principale") on failure.
bool PulisciIdPrincipale(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore,
                         const QString &NomeCampoContinuazione);
/// The element number (key2, as text) of the declaration's first row whose NomeCampo holds
/// Valore; empty when there is none or Valore is empty.
QString LeggiNumeroPrincipale(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore);
/// The caption of the mask label that shows the principal's number: "Terreno N.: " (50) or
/// "Fabbricato N.: " (51) followed by the number.
void MostraNumeroPrincipale(TCampiQuadro &Campi, int IdRes, int Etichetta, const QString &Numero);

/// The marker of the trace table that asks for the IRPEF of land and buildings of the tax code to
/// be recomputed (its key is the one the edition tests), with today's date; one row however often
/// it is written.
bool ImpostaRicalcoloIrpef(const QString &CodiceFiscale);
/// The key of the marker that asks for the buildings section of the tax code to be recomputed.
QString ChiaveMarcatoreImu(const QString &CodiceFiscale);
bool ImpostaRicalcoloImu(const QString &CodiceFiscale);

/// Agricultural land (TipoTerreno "0") in one of the municipalities whose land pays no IMU.
bool IsComuneElencoSpeciale(const QString &CodiceComune, const QString &TipoTerreno);

/// The kind of declaration: in this edition always the edition's code.
QString GetTipoDichiarazione(const QString &CodiceFiscale);
