#include "database/core/definizioni/tabelleavvio.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/sistema/utilita.h"

namespace {

void chiama(const TProgressCallBack &callBack, const QString &descr, int posizione, int massimo)
{
    if (callBack)
        callBack(descr, posizione, massimo);
}

} // namespace

void ProgressoSplash(const QString &Descr, int Position, int Max)
{
    if (Max > 0)
        SetSplashDescr(Descr + QLatin1Char(' ') + QString::number(GetPercentuale(Max, Position)) + QLatin1Char('%'));
    else
        SetSplashDescr(Descr);
}

bool CreaTabellaDiPartenza(int IdRes, bool Eventi, const TProgressCallBack &CallBack, int Max)
{
    if (!EsisteResInfo(IdRes))
        return true;
    QString nome;
    try {
        nome = GetResInfo(IdRes, 2)->GetNomeTabella();
        if (nome.isEmpty())
            return false;
        if (Eventi)
            RaiseHandleEventApp(MSG_BEFORE_CHECK_FILE_DBF, IdRes, 0);
        if (EsisteTabella(nome, false)) {
            chiama(CallBack, QStringLiteral("Verifica tabella: ") + nome, IdRes + 1, Max);
            const int struttura = VerificaStruttura(IdRes);
            if (struttura == -1)
                return false;
            if (struttura == 1 && !RistrutturaTabella(IdRes, Eventi, ProgressoSplash))
                return false;
            if (Eventi)
                RaiseHandleEventApp(MSG_AFTER_CHECK_FILE_DBF, IdRes, 0);
            return true;
        }
        chiama(CallBack, QStringLiteral("Creazione tabella: ") + nome, IdRes + 1, Max);
        return CreaTabellaDaIdRes(IdRes, QString(), QString(), Eventi, true);
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabellaDiPartenza"),
                      {QStringLiteral("Nome tabella: ") + nome, QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

bool CreaTabelleDiPartenza(bool Eventi, const TProgressCallBack &CallBack)
{
    if (!UniDB || !UniDB->Connesso())
        return false;
    int idRes = -1;
    try {
        const TLetturaCatalogo catalogo(UniDB);
        SetSplashCaption(QStringLiteral("Analisi tabelle in corso..."), 0, 100);
        const int massimo = NumeroResInfo();
        idRes = IdResTrace;
        if (!CreaTabellaDiPartenza(IdResTrace, Eventi, CallBack, massimo))
            return false;
        for (idRes = 0; idRes < massimo; ++idRes)
            if (idRes != IdResTrace && !CreaTabellaDiPartenza(idRes, Eventi, CallBack, massimo))
                return false;
        // The other tables of the archive (system tables, tables of older versions) get the row key.
        VerificaChiaviRiga(CallBack ? CallBack : TProgressCallBack(ProgressoSplash));
        ProgressoSplash(QString(), 0, 0);
        SetSplashCaption(QStringLiteral("Analisi tabelle completata"), 100, 100);
        chiama(CallBack, QStringLiteral("Analisi tabelle completata"), 0, 0);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaTabelleDiPartenza"), {QStringLiteral("IdRes: ") + QString::number(idRes)});
        return false;
    }
}

bool CreaTabelleDiServizio()
{
    const TLetturaCatalogo catalogo(UniDB);
    SetSplashDescr(QStringLiteral("Verifica tabella: Log trace"));
    if (!CreaTabellaDiPartenza(IdResTrace, true, {}, 0))
        return false;
    SetSplashDescr(QStringLiteral("Verifica tabella: Elenco immobili"));
    if (!CreaTabellaElencoImmobili())
        return false;
    SetSplashDescr(QString());
    return true;
}
