#pragma once
// Writes the rows of a grid or tree list to an Excel workbook (.xlsx, through libxlsxwriter) with
// native cell formats: numbers as numbers, dates as dates, booleans as booleans, the rest as text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TRigaEsportazione {
    QVariantList Valori;
    int Livello = 0;  // depth in a tree list: the first cell is indented by it
};

// False with the reason in Errore when the file cannot be written.
bool EsportaInXlsx(const QString &NomeFile, const QStringList &Intestazioni, const QList<TRigaEsportazione> &Righe,
                   QString &Errore);
// The name the save dialog proposes: "Esporta.xlsx" for an empty one, ".xls" becomes ".xlsx".
QString NomeFileEsportazioneXlsx(const QString &NomeFile);
