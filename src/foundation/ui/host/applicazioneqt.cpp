/*
 * Wraps QApplication::notify in EseguiProtetto, so event handlers run inside its protection.
 * notify passes the normal delivery as a callback to ConsegnaProtetta, which supplies the context
 * for a report and returns the delivery's result.
 */
#include "foundation/ui/host/applicazioneqt.h"

#include "foundation/core/messaggi/eccezioni.h"

#include <QEvent>

TApplicazioneQt::TApplicazioneQt(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplicazioneQt::notify(QObject *destinatario, QEvent *evento)
{
    return ConsegnaProtetta(destinatario, evento, [&] { return QApplication::notify(destinatario, evento); });
}

bool TApplicazioneQt::ConsegnaProtetta(QObject *destinatario, QEvent *evento, const std::function<bool()> &consegna)
{
    // Assigned only when delivery returns normally; an exception leaves false, the answer for an
    // unhandled event.
    bool esito = false;
    // Taken before delivery: the receiver may delete itself while handling the event.
    const char *classe = destinatario ? destinatario->metaObject()->className() : "";
    const int tipo = evento ? int(evento->type()) : 0;
    EseguiProtetto(
        QStringLiteral("TApplicazioneQt.notify"), [&] { esito = consegna(); },
        [&] {
            return QStringList{QStringLiteral("Oggetto: ") + QString::fromLatin1(classe),
                               QStringLiteral("Evento: ") + QString::number(tipo)};
        });
    return esito;
}
