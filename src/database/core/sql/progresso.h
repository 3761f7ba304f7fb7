#pragma once
// The progress report of long table work (copies, loads, restructuring, the start-up walk):
// a description, the position and the maximum; called with an empty text and 0, 0 to clear it.

#include <QString>

#include <functional>

using TProgressCallBack = std::function<void(const QString &Descr, int Position, int Max)>;

// Reports the progress to the callback, when there is one.
inline void ChiamaProgresso(const TProgressCallBack &callBack, const QString &descr, int posizione, int massimo)
{
    if (callBack)
        callBack(descr, posizione, massimo);
}
