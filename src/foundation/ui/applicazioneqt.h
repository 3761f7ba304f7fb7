#pragma once
// The application object: every event is delivered behind the catch barrier, so an exception
// raised by a window or a command is reported and never crosses the Qt event loop.

#include <QApplication>

class TApplicazioneQt : public QApplication {
    Q_OBJECT
public:
    TApplicazioneQt(int &argc, char **argv);
    bool notify(QObject *destinatario, QEvent *evento) override;
};
