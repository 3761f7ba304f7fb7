#pragma once
// The built-in table of the framework's editions, the names of the instruction PDFs and the
// applications-information file in which every edition installed in the same folder records itself.

#include "foundation/core/configurazione/prgconf.h"

#include <QString>

struct TApplicazione {
    int IdApplicazione;
    const char *Sigla;
    const char *Descrizione;
    const char *Cartella;
    int IdApplicazioneCaf;
};

inline constexpr int NumeroApplicazioni = 25;

// Index 1..25 of the edition code (case-insensitive), 0 when absent.
int GetIndiceApplicazione(const QString &Sigla);
int GetIndiceApplicazioneDaId(int IdApplicazione);
int GetIdApplicazione(const QString &Sigla);
int GetIdApplicazioneCaf(const QString &Sigla);
// The row of an index 1..25; none for an index out of range or a row this edition does not carry.
const TApplicazione *GetApplicazione(int indice);

// Dirs.PdfManuali + the instruction file of the index 0..34; empty when the index names none.
QString GetNomeFileIstruzioni(int Indice);
// The model PDF of the index; empty (the table has only its empty index 0).
QString GetNomeFileModello(int Indice);
// True when the document NomeFile (an instructions or model PDF, which the program does not carry:
// the office saves them into its folder) is on disk. Otherwise says which file is missing, where the
// program looks for it and how to put it there, and gives false. Documento names the document after
// "Il file": "delle istruzioni", "delle novità".
bool DocumentoInstallato(const QString &NomeFile, const QString &Documento);

// The four numbers of a program's version, "major.minor.release.build"; empty for a file without
// one (on this platform only this program carries its version).
void GetInfoBuild(const QString &NomeFile, QString &Versione);
bool GetInfoBuildWord(const QString &NomeFile, TBuildWord &Build);

// Records this edition in the applications-information file (PrgConf.Apps.FileName) under the
// semaphore. The table names come from the definitions: the declarant-selection table and, for
// the F24 edition only, the proxy table of IdRes 85.
bool AggiornaInfoApplicazioni(const QString &NomeTabellaSelezione, const QString &NomeTabellaDelegaF24 = {});
