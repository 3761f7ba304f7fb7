#include "database/core/formati/tabelladatixml.h"

#include "database/core/formati/recordsetxml.h"

TListaCampiDef CampiDefTabellaDati(const TTabellaDati &Dati)
{
    TListaCampiDef campi;
    for (const TCampoDati &c : Dati.Campi) {
        switch (c.Tipo) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            AggiungiCampoListaCampi(campi, c.Nome, tcInteger, 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // the scale of the source column is not kept in memory: six decimals lose none of ours
            AggiungiCampoListaCampi(campi, c.Nome, tcExtended, 0);
            break;
        case QMetaType::QDate:
            AggiungiCampoListaCampi(campi, c.Nome, tcDate, 0);
            break;
        case QMetaType::QString:
            AggiungiCampoListaCampi(campi, c.Nome, c.Dimensione > 0 ? tcText : tcMemo, c.Dimensione);
            break;
        default:
            AggiungiCampoListaCampi(campi, c.Nome, tcMemo, 0);
        }
    }
    return campi;
}

void ScriviTabellaDatiXML(const TTabellaDati &Dati, const QList<int> &Righe, const QString &NomeFile)
{
    TScrittoreRecordsetXML scrittore(NomeFile, CampiDefTabellaDati(Dati));
    scrittore.Apri();
    for (int r : Righe)
        if (r >= 0 && r < Dati.NumeroRighe())
            scrittore.ScriviRiga(Dati.Righe[r]);
    scrittore.Chiudi();
}
