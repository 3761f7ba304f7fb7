#pragma once
/// @file
/// Small readers that several section modules, the edition and the telematic writer share: the
/// cover page's return-type flags, figures of the current declaration from any section table, the
/// amounts section RS keeps for another section, the non-resident test, and the summary grid of a
/// table. They hold no state: each reads the database for the declaration it is given, whose key is
/// its extended code (CodFiscEsteso), the key1 of every section row.
///
/// Table and column names are identifiers: each is checked against the definitions (a work table
/// "#..." against its own columns) before it goes into a statement; values are bound.

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/decimale.h"

#include <QString>
#include <QStringList>

/// The cover-page flag of a return type (FlagIVA ... FlagParametri of serviziquadri.h, key9 to
/// key15) holds a value in the cover page of the declaration (a further declaration "_n" has its
/// own). When not and Messaggio, the warning that names the flag.
bool VerificaFlagFrontespizio(const TPrgConfCurrDich &Dichiarazione, int Tipo, bool Messaggio);

/// ISA: the declaration's cover page has "ISA" ticked (key14); Parametri: "parametri" (key15)
/// without ISA. Archivio: another program's definitions (empty: this program's). Both false
/// without a row.
void CosaHoBarratoParametriOStudiFRD(const TPrgConfCurrDich &Dichiarazione, bool &ISA, bool &Parametri,
                                     const QString &Archivio = {});
/// Either of the two ticked on the declaration's cover page.
bool BarratoParametriOStudiFRD(const TPrgConfCurrDich &Dichiarazione);
/// The ISA adjustment taken over by RF and RG: always 0 (and SecondoImporto 0); without the ISA or
/// "parametri" tick the user is told first.
TDecimale RipresaAdeguamentoISA(int Tipo, const TPrgConfCurrDich &Dichiarazione, const QString &CodiceAttivita,
                             TDecimale &SecondoImporto, const TDecimale &Ricavi);
/// The ISA adjustment of the VAT return: nothing to update in this edition.
void AggiornaAdeguamentoQuadroVA(bool ISA, const TDecimale &Importo1116, const TDecimale &Importo1114);

/// The column of the first RS row linked to the section (collegamen = SiglaQuadro, "RF", "RG", ...)
/// of the declaration; 0 without one.
TDecimale recuperors(const TPrgConfCurrDich &Dichiarazione, const QString &SiglaQuadro, const QString &NomeCampo);
/// The sum of the column over the declaration's rows of the table; 0 for an empty name.
TDecimale SommaCampoDichiarazione(const TPrgConfCurrDich &Dichiarazione, const QString &NomeTabella, const QString &NomeCampo);
/// The column of the declaration's first row, as text; empty without one.
void GetValoreCampoDichiarazione(const TPrgConfCurrDich &Dichiarazione, const QString &NomeTabella, const QString &NomeCampo,
                                 QString &Valore);

/// Rows of the declaration in section VA of the VAT return's archive; 0 without that archive.
int ContaRigheQuadroVA(const TPrgConfCurrDich &Dichiarazione);
/// The declarant lives abroad by the registry and the individuals' return (its archive) does not
/// say so on its cover page; false without that archive.
bool IsContribuenteNonResidente(const TPrgConfCurrDich &Dichiarazione);

/// The sector studies' table in the grid viewer ("Tabella non ancora disponibile..." without it).
void VisualizzaTabellaStudi();
/// The declaration's rows of a table (columns and their titles, as many), ordered by key2, in the
/// grid viewer "Riepilogo"; nothing for an empty name, no column or lists of other lengths.
void MostraRiepilogoQuadro(const TPrgConfCurrDich &Dichiarazione, const QString &NomeTabella, const QStringList &NomiCampi,
                           const QStringList &Titoli);

class TCampiQuadro;
/// The instalment-plan picker of a section mask: the plans of NomeTabella (a table of the
/// definitions) not reserved to internal use, in the grid titled "Seleziona rate"; on OK the chosen
/// plan's code, description and number of instalments are written as text into the three fields.
/// False when nothing was chosen (or the table is not one of the definitions: reported).
bool SelezionaRate(TCampiQuadro &Campi, const QString &NomeTabella, int IdMaskCodice, int IdMaskDescrizione, int IdMaskNumeroRate);
