#pragma once
/// @file
/// Small readers that several section modules, the edition and the telematic writer share: the
/// cover page's return-type flags, figures of the current declaration from any section table, the
/// amounts section RS keeps for another section, the non-resident test, and the summary grid of a
/// table. They hold no state: each reads the database for the current declaration, whose key is its
/// extended code (PrgConf.CurrDich.CodFiscEsteso), the key1 of every section row.
///
/// Table and column names are identifiers: each is checked against the definitions (a work table
/// "#..." against its own columns) before it goes into a statement; values are bound.

#include "foundation/core/valori/decimale.h"

#include <QString>
#include <QStringList>

/// The cover-page flag of a return type (FlagIVA ... FlagParametri of serviziquadri.h, key9 to
/// key15) holds a value in the cover page of the declaration Chiave (empty: the current
/// declaration, by its extended code). When not and Messaggio, the warning that names the flag.
bool VerificaFlagFrontespizio(int Tipo, bool Messaggio, const QString &Chiave);

/// ISA: the current declaration's cover page has "ISA" ticked (key14); Parametri: "parametri"
/// (key15) without ISA. Archivio: another program's definitions (empty: this program's). Both false
/// without a row. CodiceFiscale is not used (the current declaration is read).
void CosaHoBarratoParametriOStudiFRD(const QString &CodiceFiscale, bool &ISA, bool &Parametri, const QString &Archivio = {});
/// Either of the two ticked on the current declaration's cover page.
bool BarratoParametriOStudiFRD(const QString &CodiceFiscale);
/// The ISA adjustment taken over by RF and RG: always 0 (and SecondoImporto 0); without the ISA or
/// "parametri" tick the user is told first.
double RipresaAdeguamentoISA(int Tipo, const QString &CodiceFiscale, const QString &CodiceAttivita, double &SecondoImporto,
                             double Ricavi);
/// The ISA adjustment of the VAT return: nothing to update in this edition.
void AggiornaAdeguamentoQuadroVA(bool ISA, double Importo1116, double Importo1114);

/// The column of the first RS row linked to the section (collegamen = SiglaQuadro, "RF", "RG", ...)
/// of the current declaration; 0 without one.
TDecimale recuperors(const QString &SiglaQuadro, const QString &NomeCampo);
/// The sum of the column over the current declaration's rows of the table; 0 for an empty name.
TDecimale SommaCampoDichiarazione(const QString &NomeTabella, const QString &NomeCampo);
/// The column of the current declaration's first row, as text; empty without one.
void GetValoreCampoDichiarazione(const QString &NomeTabella, const QString &NomeCampo, QString &Valore);

/// Rows of the current declaration in section VA of the VAT return's archive; 0 without that archive.
int ContaRigheQuadroVA();
/// The declarant lives abroad by the registry and the individuals' return (its archive) does not
/// say so on its cover page; false without that archive.
bool IsContribuenteNonResidente();

/// The sector studies' table in the grid viewer ("Tabella non ancora disponibile..." without it).
void VisualizzaTabellaStudi();
/// The current declaration's rows of a table (columns and their titles, as many), ordered by key2,
/// in the grid viewer "Riepilogo"; nothing for an empty name, no column or lists of other lengths.
void MostraRiepilogoQuadro(const QString &NomeTabella, const QStringList &NomiCampi, const QStringList &Titoli);
