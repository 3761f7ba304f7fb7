#include "f24/core/archiviof24.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"

namespace {

// The query closed at the end of the scope.
class TQuery {
public:
    TQuery(const QString &Sql, const QVariantList &Valori) : m_q(EseguiQueryValori(Sql, Valori)) {}
    ~TQuery() { ChiudiQuery(m_q); }
    TQuery(const TQuery &) = delete;
    TQuery &operator=(const TQuery &) = delete;
    TUniQuery *operator->() const { return m_q; }
    explicit operator bool() const { return m_q != nullptr; }

private:
    TUniQuery *m_q;
};

// The housekeeping reads the tables through the edition's own definitions.
QString tabella(int IdRes)
{
    const QString nome = GetNomeTabellaRes(IdRes);
    if (nome.isEmpty())
        throw EEccezione(QStringLiteral("Tabella dell'archivio F24 non definita: ") + QString::number(IdRes));
    return nome;
}

// A form of the declaration matching the condition (bound values after key1 and identif).
bool esisteModello(const QString &Chiave, const QString &Identif, const QString &Condizione, const QVariantList &Valori)
{
    QString sql = QStringLiteral("select key1 from ") + tabella(IdResModelliF24) + QStringLiteral(" where key1 = ? and identif = ?");
    if (!Condizione.isEmpty())
        sql += QStringLiteral(" and ( ") + Condizione + QStringLiteral(" )");
    TQuery q(sql, QVariantList{Chiave, Identif} + Valori);
    if (!q)
        throw EEccezione(QStringLiteral("Lettura dei modelli F24 non riuscita"));
    return !q->IsEmpty();
}

QStringList righeContesto(const QString &Chiave, const QString &Nome, const QString &Valore)
{
    return {QStringLiteral("Chiave dichiarazione: ") + Chiave, Nome + QStringLiteral(": ") + Valore};
}

// Deletes the credit uses of the form (only those not historical when asked), inside the caller's level.
bool eliminaUtilizzi(const QString &Chiave, const QString &IdF24, bool SoloNonStorici)
{
    const QString utilizzi = tabella(IdResUtilizziCreditiF24);
    QString sql = QStringLiteral("delete from ") + utilizzi + QStringLiteral(" where key1 = ? and id_f24 = ?");
    if (SoloNonStorici)
        sql += QStringLiteral(" and coalesce(storico, \"\") = \"\"");
    return EseguiSQLValori(sql, {Chiave, IdF24}, {utilizzi}, QStringLiteral("Elimina utilizzo crediti"));
}

} // namespace

QString NomeTabellaArchivioF24(int IdRes)
{
    return GetNomeTabellaRes(IdRes, 0, NomeFileInfF24);
}

bool Check_F24byID_Pagato(const QString &Chiave, const QString &Identif)
{
    if (Identif.isEmpty())
        return false;
    try {
        return esisteModello(Chiave, Identif, QStringLiteral("f24pagata = \"X\" or coalesce(key99, \"\") <> \"\""), {});
    } catch (...) {
        ViewEccezione(QStringLiteral("Check_F24byID_Pagato"), righeContesto(Chiave, QStringLiteral("Identificativo F24"), Identif));
        return false;
    }
}

bool Check_F24byID_Bloccato(const QString &Chiave, const QString &Identif, const QDate &Oggi)
{
    if (Identif.isEmpty())
        return false;
    try {
        return esisteModello(Chiave, Identif, QStringLiteral("storico = \"X\" or mese < ?"), {Oggi});
    } catch (...) {
        ViewEccezione(QStringLiteral("Check_F24byID_Bloccato"), righeContesto(Chiave, QStringLiteral("Identificativo F24"), Identif));
        return false;
    }
}

bool Check_F24byID_Inviato(const QString &Chiave, const QString &Identif)
{
    if (Identif.isEmpty())
        return false;
    try {
        return esisteModello(Chiave, Identif, QStringLiteral("coalesce(key99, \"\") <> \"\""), {});
    } catch (...) {
        ViewEccezione(QStringLiteral("Check_F24byID_Inviato"), righeContesto(Chiave, QStringLiteral("Identificativo F24"), Identif));
        return false;
    }
}

bool EsisteF24_byID(const QString &Chiave, const QString &Identif)
{
    if (Identif.isEmpty())
        return true;
    try {
        return esisteModello(Chiave, Identif, QString(), {});
    } catch (...) {
        ViewEccezione(QStringLiteral("EsisteF24_byID"), righeContesto(Chiave, QStringLiteral("Identificativo F24"), Identif));
        // Not knowing, the form is taken as existing: its references are then kept.
        return true;
    }
}

bool RimuovoF24_byID(const QString &Chiave, const QString &Identif)
{
    try {
        const QString modelli = tabella(IdResModelliF24);
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        // A form paid (flagged or sent telematically) or moved to history is never deleted.
        const bool esito =
            EseguiSQLValori(QStringLiteral("delete from ") + modelli +
                                QStringLiteral(" where key1 = ? and identif = ? and coalesce(storico, \"\") = \"\" and "
                                               "coalesce(f24pagata, \"\") = \"\" and coalesce(key99, \"\") = \"\""),
                            {Chiave, Identif}, {modelli}, QStringLiteral("Elimina F24")) &&
            RicompattaElementi(modelli, Chiave);
        return esito && livello.Consolida();
    } catch (...) {
        ViewEccezione(QStringLiteral("RimuovoF24_byID"), righeContesto(Chiave, QStringLiteral("Identificativo F24"), Identif));
        return false;
    }
}

bool EliminaF24ERiferimenti(const QString &Chiave, const QString &Identif)
{
    if (Identif.isEmpty())
        return true;
    TLivelloTransazione livello;
    if (!livello.Iniziato())
        return false;
    return RimuovoF24_byID(Chiave, Identif) && PuliscoStringa_IDf24_inRate(Chiave) && EliminaUtilizzoCrediti_SenzaF24(Chiave) &&
           livello.Consolida();
}

bool PuliscoStringa_IDf24_inRate(const QString &Chiave)
{
    try {
        const QString debiti = tabella(IdResDebitiF24);
        const QString modelli = tabella(IdResModelliF24);
        TLivelloTransazione livello;
        if (!livello.Iniziato() || !RicompattaElementi(debiti, Chiave))
            return false;
        for (int n = 0; n <= 10; ++n) {
            const QString colonna = QStringLiteral("id_f24_") + QString::number(n);
            const QString sql = QStringLiteral("update ") + debiti + QStringLiteral(" set ") + colonna + QStringLiteral(" = \"\" where key1 = ? and ") +
                                colonna + QStringLiteral(" <> \"\" and ") + colonna + QStringLiteral(" not in (select coalesce(identif, \"\") from ") +
                                modelli + QStringLiteral(" where key1 = ?)");
            if (!EseguiSQLValori(sql, {Chiave, Chiave}, {debiti}, QStringLiteral("Aggiorna debiti F24")))
                return false;
        }
        return livello.Consolida();
    } catch (...) {
        ViewEccezione(QStringLiteral("PuliscoStringa_IDf24_inRate"), {QStringLiteral("Chiave dichiarazione: ") + Chiave});
        return false;
    }
}

bool EliminaUtilizzoCrediti_SenzaF24(const QString &Chiave)
{
    try {
        const QString utilizzi = tabella(IdResUtilizziCreditiF24);
        QStringList orfani;
        {
            TQuery q(QStringLiteral("select distinct id_f24 from ") + utilizzi + QStringLiteral(" where key1 = ? and coalesce(storico, \"\") = \"\" and "
                                                                                              "id_f24 <> \"\" and id_f24 not in (select coalesce(identif, \"\") from ") +
                         tabella(IdResModelliF24) + QStringLiteral(" where key1 = ?) order by id_f24"),
                     {Chiave, Chiave});
            if (!q)
                return false;
            for (q->First(); !q->Eof(); q->Next())
                orfani << q->Valore(0).toString();
        }
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        // A historical use stays even when its form is gone: history is never deleted here.
        for (const QString &id : orfani)
            if (!eliminaUtilizzi(Chiave, id, true))
                return false;
        return RicompattaElementi(utilizzi, Chiave) && livello.Consolida();
    } catch (...) {
        ViewEccezione(QStringLiteral("EliminaUtilizzoCrediti_SenzaF24"), {QStringLiteral("Chiave dichiarazione: ") + Chiave});
        return false;
    }
}

bool PulisciUtilizzoCrediti_ByIDF24(const QString &Chiave, const QString &IdF24)
{
    if (IdF24.isEmpty())
        return true;
    try {
        TLivelloTransazione livello;
        return livello.Iniziato() && eliminaUtilizzi(Chiave, IdF24, false) &&
               RicompattaElementi(tabella(IdResUtilizziCreditiF24), Chiave) && livello.Consolida();
    } catch (...) {
        ViewEccezione(QStringLiteral("PulisciUtilizzoCrediti_ByIDF24"), righeContesto(Chiave, QStringLiteral("Identificativo F24"), IdF24));
        return false;
    }
}

bool RimuovoUtilizzoCrediti_byID(const QString &Chiave, const QString &IdUnico)
{
    try {
        const QString utilizzi = tabella(IdResUtilizziCreditiF24);
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        const bool esito = EseguiSQLValori(QStringLiteral("delete from ") + utilizzi +
                                               QStringLiteral(" where key1 = ? and id_unico = ? and coalesce(storico, \"\") = \"\""),
                                           {Chiave, IdUnico}, {utilizzi}, QStringLiteral("Elimina Utilizzo Crediti")) &&
                           RicompattaElementi(utilizzi, Chiave);
        return esito && livello.Consolida();
    } catch (...) {
        ViewEccezione(QStringLiteral("RimuovoUtilizzoCrediti_byID"), righeContesto(Chiave, QStringLiteral("Identificativo credito"), IdUnico));
        return false;
    }
}

bool Get_CT_versamenti(const QString &CodiceTributo, TCodiceTributoF24 &Codice)
{
    Codice = {};
    if (CodiceTributo.trimmed().isEmpty())
        return false;
    try {
        const QString nome = NomeTabellaArchivioF24(IdResCodiciTributoF24);
        if (nome.isEmpty())
            return false;
        QVariantList valori(3);
        if (!GetValoreCampi(nome, QStringLiteral("key1"), CodiceTributo.trimmed(),
                            {QStringLiteral("sezione"), QStringLiteral("format_rat"), QStringLiteral("minimo")}, valori, false))
            return false;
        Codice.Codice = CodiceTributo.trimmed();
        Codice.Sezione = valori[0].toString().trimmed();
        Codice.Formato = valori[1].toString().trimmed();
        Codice.Minimo = TDecimale::DaVariant(valori[2]);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("Get_CT_versamenti"), {QStringLiteral("Codice tributo: ") + CodiceTributo});
        return false;
    }
}
