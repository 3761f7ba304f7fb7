#pragma once
// In-memory tables: datasets whose rows live in this process only, in a private in-memory store
// of the program (not in the archive, not in its transactions). They behave as the tables of the
// archive (columns by TTipoCampo with their sizes and scales, edit, append, post, locate) and are
// closed and freed with UnlockTabella/ChiudiDataSet like any table.

#include "database/core/definizioni/campidef.h"
#include "database/core/sql/dataset.h"

class TVirtualTable : public TUniTable {
public:
    TVirtualTable(TUniDB *db, const QString &nome) : TUniTable(db, nome) {}
    ~TVirtualTable() override;
    QString NomeClasse() const override { return QStringLiteral("TVirtualTable"); }
};

// An empty, open table without columns (add them with AggiungiCampoTabellaVirtuale).
TVirtualTable *CreaTabellaVirtuale();
TVirtualTable *CreaTabellaVirtuale(const TListaCampiDef &ListaCampi);
// The dataset's columns, and its rows unless SoloStruttura.
TVirtualTable *CreaTabellaVirtuale(TDataSet *DataSet, bool SoloStruttura);
// The same from a table of the archive (nullptr when it does not exist).
TVirtualTable *CreaTabellaVirtuale(const QString &NomeTabellaSource, bool SoloStruttura);
// From the table of a definition: its columns, or the rows of its table too.
TVirtualTable *CreaTabellaVirtualeDaIdRes(int IdRes, bool SoloStruttura);
// The result of a query of the archive, rows included.
TVirtualTable *CreaTabellaVirtualeDaSQL(const QString &SQL);
// Adds a column, keeping the rows; only for an in-memory table.
bool AggiungiCampoTabellaVirtuale(TDataSet *DataSet, const QString &NomeCampo, TTipoCampo TipoCampo, int Len);
// The values of a new row: decimals 0, memos untouched, the rest empty. Call after Append.
void HandleOnNewRecord(TDataSet *DataSet);
