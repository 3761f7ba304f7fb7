#pragma once
// The built-in table of the framework's editions.

#include <QString>

struct TApplicazione {
    int IdApplicazione;
    const char *Sigla;
    const char *Descrizione;
    const char *Cartella;
    int IdApplicazioneCaf;
};

// Index 1..N of the edition code (case-insensitive), 0 when absent.
int GetIndiceApplicazione(const QString &Sigla);
int GetIdApplicazione(const QString &Sigla);
int GetIdApplicazioneCaf(const QString &Sigla);
const TApplicazione *GetApplicazione(int indice);
