#include "app/core/eventiapp.h"

#include "app/core/strumenti.h"
#include "foundation/core/eccezioni.h"

std::function<bool(int, int)> EseguiComandoFramework = EseguiComandoStrumenti;

int AppHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params)
{
    try {
        if (Msg == MSG_ON_MENU && EseguiComandoFramework)
            EseguiComandoFramework(wParam, lParam);
        if (!HandleEventApp)
            return 0;
        return HandleEventApp(Msg, wParam, lParam, Params);
    } catch (...) {
        ViewEccezione(QStringLiteral("AppHandleEvent"),
                      {QStringLiteral("Msg: ") + QString::number(Msg), QStringLiteral("WParam: ") + QString::number(wParam),
                       QStringLiteral("LParam: ") + QString::number(lParam)});
        return 0;
    }
}

int InviaEventoApp(quint32 Msg, int wParam, int lParam)
{
    THandleEventParams params;
    return AppHandleEvent(Msg, wParam, lParam, params);
}
