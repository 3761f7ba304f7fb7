#pragma once
// What the two readers of workbooks and the workbook wrapper (filexls.h) share: filling sheets and
// making cells. Not for other callers.

#include "foundation/core/formati/cartellalavoro.h"

class TCostruttoreFoglio {
public:
    static TFoglioLavoro &NuovoFoglio(TCartellaLavoro &Cartella, const QString &Nome);
    // Rows and columns from 1; a cell given again replaces the earlier one. False (nothing kept)
    // for a row or column outside the format's range.
    static bool Imposta(TFoglioLavoro &Foglio, int Riga, int Colonna, TCella Cella);
    static void Svuota(TCartellaLavoro &Cartella) { Cartella.m_fogli.clear(); }
    // The sheet of that index (1 to NumeroFogli()), to be changed.
    static TFoglioLavoro &Foglio(TCartellaLavoro &Cartella, int Indice) { return Cartella.m_fogli[Indice - 1]; }
};

TCella CellaTesto(const QString &Testo);
TCella CellaNumero(double Numero);
TCella CellaLogico(bool Valore);
TCella CellaErrore(const QString &Testo);
TCella CellaData(const QDateTime &DataOra);
// The date of a serial number of the workbook's calendar (days from 30/12/1899, or from
// 01/01/1904 in the other calendar), with its time; invalid when out of range.
QDateTime DataDaSeriale(double Seriale, bool Calendario1904);

// The cells a workbook of that many bytes may hold.
qint64 CelleMassimeCartellaLavoro(qint64 Byte);

// The readers: the bytes of an ".xlsx", the path of an ".xls".
bool LeggiCartellaXlsx(const QByteArray &Dati, TCartellaLavoro &Cartella, QString &Errore);
bool LeggiCartellaXls(const QString &NomeFile, TCartellaLavoro &Cartella, QString &Errore);
