#include "database/core/sistema/tabellesistema.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

namespace {

const QString ElencoImmobili = QStringLiteral("tbl_elencoimm");

TListaCampiDef campi(std::initializer_list<TCampoDef> lista)
{
    return CreaListaCampi(QList<TCampoDef>(lista));
}

// The row of a code in the property lists; the caller closes the query.
TUniQuery *rigaElenco(const QString &codice, const QString &colonne)
{
    return EseguiQuery(SQLSelect({colonne}) + SQLFrom(ElencoImmobili) +
                       SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), osUguale, codice)));
}

} // namespace

bool CreaTabellaDiSistema(const QString &NomeTabella, const TListaCampiDef &ListaCampi, const QString &NomeFunzione)
{
    bool esito = false;
    try {
        if (EsisteTabella(NomeTabella, false))
            return true;
        SetSplashDescr(QStringLiteral("Creazione tabella: ") + NomeTabella + QStringLiteral(" in corso.."));
        esito = CreaTabella(NomeTabella, ListaCampi) && CreaIndice(NomeTabella);
    } catch (...) {
        ViewEccezioneTesto(NomeFunzione, QStringLiteral("Nome tabella: ") + NomeTabella);
        esito = false;
    }
    SetSplashDescr(QString());
    return esito;
}

bool CreaTabellaVersioneApplicazione()
{
    return CreaTabellaDiSistema(QStringLiteral("tbl_app_version"),
                              campi({{QStringLiteral("key1"), tcText, 20},
                                     {QStringLiteral("anno"), tcText, 10},
                                     {QStringLiteral("build"), tcText, 30},
                                     {QStringLiteral("firstrun"), tcDate, 0},
                                     {QStringLiteral("username"), tcText, 30},
                                     {QStringLiteral("computer"), tcText, 30},
                                     {QStringLiteral("reserved"), tcText, 50}}),
                                QStringLiteral("CreaTabellaVersioneApplicazione"));
}

bool CreaTabellaImpostazioni()
{
    return CreaTabellaDiSistema(QString::fromLatin1(NomeTabellaImpostazioni),
                              campi({{QStringLiteral("key1"), tcText, 20},
                                     {QStringLiteral("key2"), tcInteger, 0},
                                     {QStringLiteral("applicazione"), tcText, 20},
                                     {QStringLiteral("utente"), tcText, 30},
                                     {QStringLiteral("identificativo"), tcText, 80},
                                     {QStringLiteral("valore"), tcMemo, 0},
                                     {QStringLiteral("info"), tcText, 50},
                                     {QStringLiteral("reserved"), tcText, 50}}),
                                QStringLiteral("CreaTabellaImpostazioni"));
}

bool CreaTabellaInfoPC()
{
    return CreaTabellaDiSistema(QStringLiteral("tbl_info_pc"),
                              campi({{QStringLiteral("key1"), tcText, 30},
                                     {QStringLiteral("key2"), tcText, 18},
                                     {QStringLiteral("versione"), tcText, 1},
                                     {QStringLiteral("info"), tcText, 200},
                                     {QStringLiteral("reserved"), tcText, 50},
                                     {QStringLiteral("ultmod"), tcText, 18}}),
                                QStringLiteral("CreaTabellaInfoPC"));
}

bool CreaTabellaElencoImmobili()
{
    return CreaTabellaDiSistema(ElencoImmobili,
                              campi({{QStringLiteral("key1"), tcText, 20},
                                     {QStringLiteral("filexml"), tcMemo, 0},
                                     {QStringLiteral("ultmod"), tcText, 18}}),
                                QStringLiteral("CreaTabellaElencoImmobili"));
}

bool AggiornaTabellaElencoImmobili(const QString &Codice, const QString &FileXML, const QString &UltMod)
{
    TUniTable *tabella = nullptr;
    try {
        tabella = LockTabella(ElencoImmobili, QString());
        if (!tabella)
            return false;
        const bool trovato = tabella->Locate({QStringLiteral("key1")}, {Codice});
        const QString attuale = trovato ? tabella->Valore(QStringLiteral("ultmod")).toString() : QString();
        if (UltMod > attuale) {
            if (trovato)
                tabella->Edit();
            else
                tabella->Append();
            tabella->SetValore(QStringLiteral("key1"), Codice);
            tabella->SetValore(QStringLiteral("filexml"), FileXML);
            tabella->SetValore(QStringLiteral("ultmod"), UltMod);
            tabella->Post();
        }
        UnlockTabella(tabella);
        return true;
    } catch (...) {
        if (tabella && tabella->Stato() != dsBrowse)
            tabella->Cancel();
        UnlockTabella(tabella);
        ViewEccezioneTesto(QStringLiteral("AggiornaTabellaElencoImmobili"), QStringLiteral("Codice: ") + Codice);
        return false;
    }
}

QString GetFileXMLElencoImmobili(const QString &Codice)
{
    TUniQuery *q = rigaElenco(Codice, QStringLiteral("filexml"));
    if (!q)
        return QString();
    QString testo;
    if (q->IsEmpty())
        ViewMessaggio({QStringLiteral("Record non trovato"), QStringLiteral("Nome tabella: ") + ElencoImmobili,
                       QStringLiteral("Codice: ") + Codice},
                      QString(), tmInformazione);
    else
        testo = q->Valore(0).toString();
    ChiudiQuery(q);
    return testo;
}

bool EsisteElencoImmobili(const QString &Codice)
{
    TUniQuery *q = rigaElenco(Codice, QStringLiteral("key1"));
    const bool esiste = q && !q->IsEmpty();
    ChiudiQuery(q);
    return esiste;
}
