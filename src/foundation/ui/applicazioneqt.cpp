/*
 * Delivers each Qt event through EseguiProtetto, with the receiver's class and the event type
 * ready for the report.
 */
#include "foundation/ui/applicazioneqt.h"

#include "foundation/core/eccezioni.h"

#include <QEvent>

TApplicazioneQt::TApplicazioneQt(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplicazioneQt::notify(QObject *destinatario, QEvent *evento)
{
    bool esito = false;
    // A null event is reported as type 0.
    const int tipo = evento ? int(evento->type()) : 0;
    // Taken before delivery: the receiver may delete itself while handling the event.
    const char *classe = destinatario ? destinatario->metaObject()->className() : "";
    EseguiProtetto(
        QStringLiteral("TApplicazioneQt.notify"), [&] { esito = QApplication::notify(destinatario, evento); },
        [&] {
            return QStringList{QStringLiteral("Oggetto: ") + QString::fromLatin1(classe), QStringLiteral("Evento: ") + QString::number(tipo)};
        });
    // Still false when the delivery ended in an exception instead of returning a value.
    return esito;
}
