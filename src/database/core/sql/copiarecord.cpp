#include "database/core/sql/copiarecord.h"

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/valori/arraytesti.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/sistema/utilita.h"

namespace {

void vaiARiga(TDataSet *ds, int riga)
{
    if (!ds || !ds->Active() || riga < 1 || riga > ds->RecordCount())
        return;
    ds->First();
    ds->MoveBy(riga - 1);
}

// Every field of Dest with a partner in Source; false when one could not be written.
bool copiaCampi(TDataSet *Source, TDataSet *Dest, bool MostraErrore)
{
    bool esito = true;
    for (int i = 0; i < Dest->FieldCount(); ++i) {
        const int s = Source->FindField(Dest->Campo(i).Nome);
        if (s >= 0 && !SetValoreCampo(Dest, {Dest->Campo(i).Nome}, {Source->Valore(s)}, MostraErrore))
            esito = false;
    }
    return esito;
}

} // namespace

bool CopiaValoriRiga(TDataSet *Source, TDataSet *Dest)
{
    bool esito = true;
    for (int i = 0; i < Dest->FieldCount(); ++i) {
        const int s = Source->FindField(Dest->Campo(i).Nome);
        if (s < 0)
            continue;
        const QVariant v = Source->Valore(s);
        if (VariantToStrDef(v, QString()).isEmpty())
            Dest->SetValore(i, QString());
        else if (!SetValoreCampo(Dest, {Dest->Campo(i).Nome}, {v}, false))
            esito = false;
    }
    return esito;
}

bool CopiaCampiRecord(TDataSet *Source, TDataSet *Dest, bool MostraErrore)
{
    if (!Source || !Dest)
        return false;
    return copiaCampi(Source, Dest, MostraErrore);
}

bool CopiaRecords(const QString &ValoreSource, TDataSet *DataSetSource, const QString &ValoreDest, TDataSet *DataSetDest,
                  const TCallBackCopiaRecords &CallBack)
{
    if (!UniDBConnesso() || !DataSetSource || !DataSetDest)
        return false;
    const int rigaSource = DataSetSource->RecNo();
    const int rigaDest = DataSetDest->RecNo();
    bool esito = true;
    try {
        const int chiaveSource = DataSetSource->FindField(QStringLiteral("key1"));
        const int chiaveDest = DataSetDest->FindField(QStringLiteral("key1"));
        DataSetSource->First();
        const int n = DataSetSource->RecordCount();
        for (int r = 0; r < n && esito; ++r, DataSetSource->Next()) {
            if (CallBack) {
                const int risposta = CallBack(ValoreSource, DataSetSource, ValoreDest, DataSetDest);
                if (risposta == -1)
                    break;
                if (risposta == 1)
                    continue;
            }
            if (chiaveSource < 0 ||
                VariantToStrDef(DataSetSource->Valore(chiaveSource), QString()).compare(ValoreSource, Qt::CaseInsensitive) != 0)
                continue;
            DataSetDest->Append();
            esito = CopiaValoriRiga(DataSetSource, DataSetDest);
            if (!esito || chiaveDest < 0) {
                DataSetDest->Cancel();
                continue;
            }
            DataSetDest->SetValore(chiaveDest, ValoreDest);
            try {
                DataSetDest->Post();
            } catch (...) {
                DataSetDest->Cancel();
                throw;
            }
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("CopiaRecords"),
                      {QStringLiteral("Valore campo chiave source = ") + ValoreSource,
                       QStringLiteral("Valore campo chiave dest = ") + ValoreDest,
                       QStringLiteral("Nome tabella source: ") + GetNomeTabellaFromDataSet(DataSetSource),
                       QStringLiteral("Nome tabella dest: ") + GetNomeTabellaFromDataSet(DataSetDest)});
        esito = false;
    }
    try {
        vaiARiga(DataSetSource, rigaSource);
        vaiARiga(DataSetDest, rigaDest);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CopiaRecords"), QString());
    }
    return esito;
}

bool CopiaRecord(TDataSet *DataSetSource, const QStringList &CampiChiave, const QVariantList &ValoriChiave, TDataSet *DataSetDest,
                 TModoScrittura Modo)
{
    const auto messaggio = [&](const QString &motivo) {
        ViewMessaggio({QStringLiteral("Funzione: CopiaRecord"), motivo,
                       QStringLiteral("DataSet source: ") + GetNomeTabellaFromDataSet(DataSetSource),
                       QStringLiteral("Nome campo chiave: ") + UnisciStringhe(CampiChiave, static_cast<int>(CampiChiave.size()) - 1, FineRiga),
                       QStringLiteral("Valore campo chiave: ") + UnisciVariant(ValoriChiave, static_cast<int>(ValoriChiave.size()) - 1, FineRiga),
                       QStringLiteral("DataSet dest: ") + GetNomeTabellaFromDataSet(DataSetDest)},
                      QString(), tmInformazione);
        return false;
    };
    for (const QString &c : CampiChiave)
        if (c.trimmed().isEmpty())
            return messaggio(QStringLiteral("Nome campo chiave non assegnato"));
    for (const QVariant &v : ValoriChiave)
        if (VariantToStrDef(v, QString()).isEmpty())
            return messaggio(QStringLiteral("Valore campo chiave non assegnato"));
    if (!DataSetSource || !DataSetDest)
        return false;
    try {
        DataSetDest->First();
        const bool trovato = DataSetDest->Locate(CampiChiave, ValoriChiave, true);
        if (trovato ? Modo == msSoloAggiunta : Modo == msSoloModifica)
            return true;
        if (trovato)
            DataSetDest->Edit();
        else
            DataSetDest->Append();
        if (!copiaCampi(DataSetSource, DataSetDest, false)) {
            DataSetDest->Cancel();
            return false;
        }
        DataSetDest->Post();
        return true;
    } catch (...) {
        DataSetDest->Cancel();
        ViewEccezione(QStringLiteral("CopiaRecord"),
                      {QStringLiteral("DataSet source: ") + GetNomeTabellaFromDataSet(DataSetSource),
                       QStringLiteral("Nome campo chiave: ") + UnisciStringhe(CampiChiave, static_cast<int>(CampiChiave.size()) - 1, FineRiga),
                       QStringLiteral("Valore campo chiave: ") + UnisciVariant(ValoriChiave, static_cast<int>(ValoriChiave.size()) - 1, FineRiga),
                       QStringLiteral("DataSet dest: ") + GetNomeTabellaFromDataSet(DataSetDest)});
        return false;
    }
}

namespace {

// Whether the rows need renumbering: 1 yes, 0 no (already right, or a key2 not a number), -1 the
// query failed.
int daRinumerare(const QString &sql)
{
    TUniQuery *q = EseguiQuery(sql, false, QString(), true);
    if (!q)
        return -1;
    int esito = 0;
    int r = 1;
    for (q->First(); !q->Eof(); q->Next(), ++r) {
        bool ok = false;
        const int key2 = VariantToStrDef(GetValoreCampo(q, QStringLiteral("key2"), QStringLiteral("0"), true), QString()).toInt(&ok);
        if (!ok)
            break;
        if (key2 != r) {
            esito = 1;
            break;
        }
    }
    ChiudiQuery(q);
    return esito;
}

// Writes the rows again under a temporary key, numbered in order; then the old rows go and the
// new ones take the declarant's code. Runs inside the caller's transaction.
bool riscrivi(const QString &NomeTabella, const QString &CodiceFiscale, const QString &ordine, QString &sql)
{
    sql = QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where key1 = ") + LetteraleSQL(CodiceFiscale) +
          QStringLiteral(" order by ") + ordine;
    TUniQuery *q = EseguiQuery(sql, false, QString(), true);
    if (!q)
        return false;
    TUniTable *t = LockTabella(NomeTabella,
                               QStringLiteral("Ricompatta-elementi fisico (Codice fiscale = ") + CodiceFiscale + QStringLiteral(" )"),
                               true, false, true, true);
    if (!t) {
        ChiudiQuery(q);
        return false;
    }
    QString chiaveTemporanea;
    DataOraCompatta(true, chiaveTemporanea);
    chiaveTemporanea = chiaveTemporanea.left(16);
    bool esito = true;
    try {
        int r = 1;
        for (q->First(); !q->Eof() && esito; q->Next(), ++r) {
            t->Append();
            esito = CopiaCampiRecord(q, t, true) &&
                    SetValoreCampo(t, {QStringLiteral("key1"), QStringLiteral("key2")}, {chiaveTemporanea, r}, true);
            if (esito)
                t->Post();
            else
                t->Cancel();
        }
    } catch (...) {
        t->Cancel();
        UnlockTabella(t);
        ChiudiQuery(q);
        throw;
    }
    UnlockTabella(t);
    ChiudiQuery(q);
    return esito && DeleteRecordsCampo(NomeTabella, QStringLiteral("key1"), CodiceFiscale) &&
           UpdateValoreCampo(NomeTabella, QStringLiteral("key1"), chiaveTemporanea, {QStringLiteral("key1")}, {CodiceFiscale});
}

} // namespace

bool RicompattaElementi(const QString &NomeTabella, const QString &CodiceFiscale, const QString &CampoOrdine, const QString &Ordine)
{
    if (!UniDBConnesso())
        return false;
    const QString campo = CampoOrdine.isEmpty() ? QStringLiteral("key2") : CampoOrdine;
    const QString verso = Ordine.isEmpty() ? QStringLiteral("asc") : Ordine;
    const QString ordine = campo + QLatin1Char(' ') + verso;
    QString sql = QStringLiteral("select key2 ");
    if (campo.compare(QLatin1String("key2"), Qt::CaseInsensitive) != 0)
        sql += QLatin1Char(',') + campo + QLatin1Char(' ');
    sql += QStringLiteral("from ") + NomeTabella + QStringLiteral(" where key1 = ") + LetteraleSQL(CodiceFiscale) +
           QStringLiteral(" order by ") + ordine;
    try {
        const int stato = daRinumerare(sql);
        if (stato <= 0)
            return stato == 0;
        // One level of the transaction (its own, or a level of the caller's).
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        return riscrivi(NomeTabella, CodiceFiscale, ordine, sql) && livello.Consolida();
    } catch (...) {
        ViewEccezione(QStringLiteral("RicompattaElementi"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                             QStringLiteral("Codice fiscale: ") + CodiceFiscale,
                                                             QStringLiteral("SQL: ") + sql});
        return false;
    }
}

bool RicompattaElementiTutti(const QString &NomeTabella, const QString &CampoOrdine, const QString &Ordine)
{
    const QString sql = QStringLiteral("select distinct key1 from ") + NomeTabella + QStringLiteral(" order by key1 asc ");
    std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("Verifica integrità elementi"));
    TUniQuery *q = nullptr;
    try {
        q = EseguiQuery(sql, false, QString(), true);
        if (!q) {
            FreeWaitForm(attesa);
            return false;
        }
        const int n = q->RecordCount();
        QStringList codici;
        for (q->First(); !q->Eof(); q->Next())
            codici << VariantToStrDef(q->Valore(0), QString());
        ChiudiQuery(q);
        for (int i = 0; i < codici.size(); ++i) {
            if (attesa) {
                attesa->ImpostaRiga(2, QStringLiteral("Codice: ") + codici[i]);
                attesa->ImpostaRiga(3, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(n));
            }
            RicompattaElementi(NomeTabella, codici[i], CampoOrdine, Ordine);
        }
        FreeWaitForm(attesa);
        return true;
    } catch (...) {
        ChiudiQuery(q);
        FreeWaitForm(attesa);
        ViewEccezione(QStringLiteral("RicompattaElementiTutti"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ") + sql});
        return false;
    }
}
