#pragma once
// The application object: every event is delivered behind the catch barrier, so an exception
// raised by a window or a command is reported and never crosses the Qt event loop.

#include <QApplication>

#include <functional>

class TApplicazioneQt : public QApplication {
    Q_OBJECT
public:
    TApplicazioneQt(int &argc, char **argv);
    bool notify(QObject *destinatario, QEvent *evento) override;
    // Delivers one event through consegna behind the barrier: a failure is reported with the
    // receiver's class and the event type, and the event counts as not handled.
    static bool ConsegnaProtetta(QObject *destinatario, QEvent *evento, const std::function<bool()> &consegna);
};
