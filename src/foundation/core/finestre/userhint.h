#pragma once
// The record of the hint protocol: before a control's hint is shown without a text of its own,
// the record takes the caption and the hint information and the control receives the event
// EventoUserHint, so that it may fill the record; the record is then shown.

#include <QEvent>
#include <QString>

struct TUserHint {
    QString Caption;
    int HintIconType = 0;
    QString HintInfo;
    int HideTimeout = 0;  // milliseconds the hint stays; 0: the default
};

extern TUserHint UserHint;

// The event a control receives to fill UserHint (the message WM_USER + 111 of the window protocol).
inline const QEvent::Type EventoUserHint = QEvent::Type(QEvent::User + 111);
