#pragma once
// The progress report of long copies and loads: a description, a position and a maximum (0: no
// count, -1: a count without maximum). Called with ("", 0, 0) when the work ends.

#include <QString>

#include <functional>

using TProgressCallBack = std::function<void(const QString &Descr, int Position, int Max)>;
