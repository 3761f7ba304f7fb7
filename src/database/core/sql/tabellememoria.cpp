#include "database/core/sql/tabellememoria.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const QString ColonnaSegnaposto = QStringLiteral("redditi_vuota");

TUniDB *&memoria()
{
    static TUniDB *db = nullptr;
    return db;
}

// The private in-memory store (an in-memory SQLite database), made on first use and freed with
// the application object.
TUniDB *store()
{
    if (memoria() && memoria()->Connesso())
        return memoria();
    TDBParams p;
    p.Backend = TBackend::SQLite;
    p.CartellaSQLite = QDir::tempPath();
    auto db = std::make_unique<TUniDB>(p);
    if (!db->ConnettiServer())
        return nullptr;
    delete memoria();
    memoria() = db.release();
    if (QCoreApplication::instance())
        qAddPostRoutine([] {
            delete memoria();
            memoria() = nullptr;
        });
    return memoria();
}

QString nuovoNome()
{
    static int progressivo = 0;
    return QStringLiteral("#vt_") + QString::number(++progressivo);
}

TVirtualTable *apri(TUniDB *db, const QString &nome)
{
    auto *t = new TVirtualTable(db, nome);
    try {
        t->Open();
    } catch (...) {
        delete t;
        throw;
    }
    return t;
}

// Appends every row of the source (from its first) to the table.
void copiaRighe(TDataSet *source, TVirtualTable *t)
{
    QList<int> indici;
    for (int i = 0; i < t->FieldCount(); ++i)
        indici << source->FindField(t->Campo(i).Nome);
    for (source->First(); !source->Eof(); source->Next()) {
        t->Append();
        for (int i = 0; i < indici.size(); ++i)
            if (indici[i] >= 0)
                t->SetValore(i, source->Valore(indici[i]));
        t->Post();
    }
    t->First();
}

} // namespace

TVirtualTable::~TVirtualTable()
{
    if (memoria() && memoria()->Connesso())
        memoria()->EliminaTabella(NomeTabella());
}

TVirtualTable *CreaTabellaVirtuale()
{
    if (!UniDBConnesso())
        return nullptr;
    try {
        TUniDB *db = store();
        if (!db)
            return nullptr;
        const QString nome = nuovoNome();
        if (!db->CreaTabella(nome, {{ColonnaSegnaposto, tcInteger, 0}}))
            return nullptr;
        return apri(db, nome);
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabellaVirtuale"), {});
        return nullptr;
    }
}

TVirtualTable *CreaTabellaVirtuale(const TListaCampiDef &ListaCampi)
{
    if (!UniDBConnesso())
        return nullptr;
    QString campo;
    try {
        TUniDB *db = store();
        if (!db)
            return nullptr;
        for (const TCampoDef &c : ListaCampi) {
            campo = c.Nome;
            if (c.Tipo == tcUnknown)
                throw EEccezione(QStringLiteral("Tipo campo non gestito: ") + c.Nome);
        }
        const QString nome = nuovoNome();
        if (!db->CreaTabella(nome, ListaCampi))
            return nullptr;
        return apri(db, nome);
    } catch (...) {
        const auto it = std::find_if(ListaCampi.cbegin(), ListaCampi.cend(), [&](const TCampoDef &c) { return c.Nome == campo; });
        ViewEccezione(QStringLiteral("CreaTabellaVirtuale"),
                      {QStringLiteral("Nome campo: ") + campo,
                       QStringLiteral("Tipo campo: ") + QString::number(it != ListaCampi.cend() ? it->Tipo : 0),
                       QStringLiteral("Len: ") + QString::number(it != ListaCampi.cend() ? it->Size : 0)});
        return nullptr;
    }
}

TVirtualTable *CreaTabellaVirtuale(TDataSet *DataSet, bool SoloStruttura)
{
    if (!UniDBConnesso() || !DataSet)
        return nullptr;
    TVirtualTable *t = nullptr;
    try {
        const TListaCampiDef lista = UniDB->GetListaCampiTabella(DataSet);
        if (lista.isEmpty())
            return nullptr;
        t = CreaTabellaVirtuale(lista);
        if (t && !SoloStruttura)
            copiaRighe(DataSet, t);
        return t;
    } catch (...) {
        delete t;
        ViewEccezione(QStringLiteral("CreaTabellaVirtuale"), {QStringLiteral("Nome tabella: ") + GetNomeTabellaFromDataSet(DataSet)});
        return nullptr;
    }
}

TVirtualTable *CreaTabellaVirtuale(const QString &NomeTabellaSource, bool SoloStruttura)
{
    if (!EsisteTabella(NomeTabellaSource, false))
        return nullptr;
    TUniQuery *q = nullptr;
    try {
        q = EseguiQuery((SoloStruttura ? QStringLiteral("select top 1 * from ") : QStringLiteral("select * from ")) + NomeTabellaSource,
                        false, QString(), true);
        if (!q)
            return nullptr;
        TVirtualTable *t = CreaTabellaVirtuale(q, SoloStruttura);
        ChiudiQuery(q);
        return t;
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezione(QStringLiteral("CreaTabellaVirtuale"), {QStringLiteral("Nome tabella esitente: ") + NomeTabellaSource});
        return nullptr;
    }
}

TVirtualTable *CreaTabellaVirtualeDaIdRes(int IdRes, bool SoloStruttura)
{
    const QString nome = NomeTabellaDaIdRes(IdRes, true);
    if (nome.isEmpty())
        return nullptr;
    if (SoloStruttura)
        return CreaTabellaVirtuale(GetListaCampiTabella(nome));
    return CreaTabellaVirtuale(nome, false);
}

TVirtualTable *CreaTabellaVirtualeDaSQL(const QString &SQL)
{
    TUniQuery *q = EseguiQuery(SQL, false, QString(), true);
    if (!q)
        return nullptr;
    TVirtualTable *t = CreaTabellaVirtuale(q, false);
    ChiudiQuery(q);
    return t;
}

bool AggiungiCampoTabellaVirtuale(TDataSet *DataSet, const QString &NomeCampo, TTipoCampo TipoCampo, int Len)
{
    auto *t = dynamic_cast<TVirtualTable *>(DataSet);
    if (!t || !UniDBConnesso() || !memoria())
        return false;
    try {
        if (!IsIdentificatoreValido(NomeCampo) || TipoCampo == tcUnknown)
            throw EEccezione(QStringLiteral("Campo non valido: ") + NomeCampo);
        const bool attiva = t->Active();
        const bool segnaposto = t->FindField(ColonnaSegnaposto) >= 0 || (!attiva && t->FieldCount() == 0);
        t->Close();
        const QString definizione = memoria()->Dialetto().DefinizioneColonna({NomeCampo, TipoCampo, Len});
        bool esito = memoria()->EseguiSQL(QStringLiteral("alter table ") + t->NomeTabella() + QStringLiteral(" add column ") +
                                              NomeCampo + QLatin1Char(' ') + definizione,
                                          QStringLiteral("AggiungiCampoTabellaVirtuale"), true);
        if (esito && segnaposto)
            esito = memoria()->EseguiSQL(QStringLiteral("alter table ") + t->NomeTabella() + QStringLiteral(" drop column ") +
                                             ColonnaSegnaposto,
                                         QStringLiteral("AggiungiCampoTabellaVirtuale"), false);
        if (attiva)
            t->Open();
        return esito;
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiungiCampoTabellaVirtuale"), {QStringLiteral("Nome campo: ") + NomeCampo});
        return false;
    }
}

void HandleOnNewRecord(TDataSet *DataSet)
{
    if (!DataSet)
        return;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        switch (DataSet->Campo(i).Genere) {
        case TGenereCampo::gcDecimale:
            DataSet->SetValore(i, QStringLiteral("0"));
            break;
        case TGenereCampo::gcMemo:
            break;
        default:
            DataSet->SetValore(i, QString());
        }
    }
}
