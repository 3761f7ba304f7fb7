/*
 * Checks the control made at start-up that no service slot is left empty: one function lists the
 * empty slots by name, the other refuses to start when given such a list and names them in the
 * message's details.
 */
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/servizi/serviziinstallati.h"

#include "support/testsupport.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(ServiziInstallati, OgniVoceVuotaNominataUnaVolta)
{
    TServiziMaschere s;
    const QStringList tutte = VociVuote(s);
    EXPECT_EQ(tutte.size(), 12);
    EXPECT_EQ(tutte.first(), QStringLiteral("ServiziMaschere.ApriMaskAnagrafica"));
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(QSet<QString>(tutte.begin(), tutte.end()).size(), tutte.size());

    // Two of the twelve slots are filled, even if with functions that do nothing, so ten must
    // remain.
    s.ApriFormAttenzione = [](const QString &) {};
    s.TrascoAnagraficaAltro = [](int) {};
    const QStringList restanti = VociVuote(s);
    EXPECT_EQ(restanti.size(), 10);
    EXPECT_FALSE(restanti.contains(QStringLiteral("ServiziMaschere.ApriFormAttenzione")));
    EXPECT_FALSE(restanti.contains(QStringLiteral("ServiziMaschere.TrascoAnagraficaAltro")));
    EXPECT_TRUE(restanti.contains(QStringLiteral("ServiziMaschere.ChiudiFormAttenzione")));
}

TEST(ServiziInstallati, AvvioRifiutatoNominandoIServiziVuoti)
{
    TMessaggiScriptati host;
    EXPECT_TRUE(ServiziCompleti({}));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // The names must appear in the details in the order given, joined by commas, within a single
    // message.
    EXPECT_FALSE(ServiziCompleti({QStringLiteral("ServiziQuadri.ApriQuadro"), QStringLiteral("ServiziF24.PreparaArchivioF24")}));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().first().startsWith(QStringLiteral("Il programma non può partire")));
    EXPECT_EQ(host.Dettagli().first(),
              QStringLiteral("Servizi non installati: ServiziQuadri.ApriQuadro, ServiziF24.PreparaArchivioF24"));
}
