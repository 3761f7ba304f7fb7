/*
 * Offers a menu event to the framework's commands first and then passes it, like the other events,
 * to HandleEventApp, whose answer becomes the result. One try block covers both calls, so an
 * exception from either ends in a reported error and a plain number.
 */
#include "app/core/principale/eventiapp.h"

#include "app/core/principale/strumenti.h"
#include "foundation/core/messaggi/eccezioni.h"

std::function<bool(int, int)> EseguiComandoFramework = EseguiComandoStrumenti;

namespace {
// Events whose -1 refuses: a handler that failed gave no consent.
bool chiedeConsenso(quint32 Msg)
{
    return Msg == MSG_BEFORE_CONVALIDA_DICHIARANTE || Msg == MSG_AFTER_CONVALIDA_DICHIARANTE ||
           Msg == MSG_BEFORE_CONVALIDA_GRUPPO || Msg == MSG_AFTER_CONVALIDA_GRUPPO;
}
} // namespace

int AppHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params)
{
    try {
        // The bool answer is dropped, so the edition also receives the ids that the framework has
        // just run.
        if (Msg == MSG_ON_MENU && EseguiComandoFramework)
            EseguiComandoFramework(wParam, lParam);
        if (!HandleEventApp)
            return 0;
        return HandleEventApp(Msg, wParam, lParam, Params);
    } catch (...) {
        ViewEccezione(QStringLiteral("AppHandleEvent"),
                      {QStringLiteral("Msg: ") + QString::number(Msg), QStringLiteral("WParam: ") + QString::number(wParam),
                       QStringLiteral("LParam: ") + QString::number(lParam)});
        return chiedeConsenso(Msg) ? -1 : 0;
    }
}

int InviaEventoApp(quint32 Msg, int wParam, int lParam)
{
    // An empty parameter block for callers that have none; what a handler writes into it is lost
    // on return.
    THandleEventParams params;
    return AppHandleEvent(Msg, wParam, lParam, params);
}
