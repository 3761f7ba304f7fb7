#include "database/core/sql/tabelladatiquery.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"

namespace {

QMetaType::Type tipo(const TColonnaDb &c)
{
    switch (c.Genere) {
    case TGenereCampo::gcIntero: return QMetaType::LongLong;
    case TGenereCampo::gcDecimale:
    case TGenereCampo::gcReale: return QMetaType::Double;
    case TGenereCampo::gcData: return QMetaType::QDate;
    default: return QMetaType::QString;
    }
}

} // namespace

void CopiaDataSetInTabellaDati(TDataSet *DataSet, TTabellaDati &Dati)
{
    Dati = TTabellaDati();
    if (!DataSet || !DataSet->Active())
        return;
    for (const TColonnaDb &c : DataSet->Campi())
        Dati.Campi << TCampoDati{c.Nome, tipo(c), c.Genere == TGenereCampo::gcTesto ? c.Size : 0, QString()};
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        QVariantList riga;
        for (int i = 0; i < DataSet->FieldCount(); ++i)
            riga << DataSet->Valore(i);
        Dati.Righe << riga;
    }
    DataSet->First();
}

bool LeggiTabellaDati(const QString &SQL, TTabellaDati &Dati)
{
    TUniQuery *q = EseguiQuery(SQL);
    if (!q) {
        Dati = TTabellaDati();
        return false;
    }
    CopiaDataSetInTabellaDati(q, Dati);
    ChiudiQuery(q);
    return true;
}
