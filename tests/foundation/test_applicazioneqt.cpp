/*
 * Delivers events to a widget that throws on two of them, through
 * TApplicazioneQt::ConsegnaProtetta. An ordinary exception becomes one message and a false result,
 * while an abort and a normal event add no message.
 */
#include "aiutitest.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/host/applicazioneqt.h"

#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
class TWidgetGuasto : public QWidget {
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            GeneraEccezione(QStringLiteral("comando guasto"), QStringLiteral("EseguiComando"));
        if (e->type() == QEvent::User + 1)
            throw EAbort();
        return QWidget::event(e);
    }
};
} // namespace

TEST(ApplicazioneQt, UnEventoCheSollevaVieneRiportatoEIlProgrammaContinua)
{
    TMessaggiScriptati host;
    TAvviata avviata;
    TWidgetGuasto w;
    QEvent evento(QEvent::User);
    // Delivery is passed as a function, so that the exception leaves notify inside
    // ConsegnaProtetta and is stopped there.
    const bool esito = TApplicazioneQt::ConsegnaProtetta(&w, &evento, [&] { return qApp->notify(&w, &evento); });
    EXPECT_FALSE(esito);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Eccezione generata dalla funzione: EseguiComando\r\ncomando guasto"));
    // TWidgetGuasto has no Q_OBJECT, so its meta-object gives the name of the base class, QWidget.
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Oggetto: QWidget")));

    QEvent abort(QEvent::Type(QEvent::User + 1));
    TApplicazioneQt::ConsegnaProtetta(&w, &abort, [&] { return qApp->notify(&w, &abort); });
    EXPECT_EQ(host.Mostrati.size(), 1);  // an abort passes silently

    QEvent normale(QEvent::Type(QEvent::User + 2));
    TApplicazioneQt::ConsegnaProtetta(&w, &normale, [&] { return qApp->notify(&w, &normale); });
    EXPECT_EQ(host.Mostrati.size(), 1);
}
