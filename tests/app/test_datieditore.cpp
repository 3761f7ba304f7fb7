// The publisher's data and web addresses of the installation, read at start-up.
#include "app/core/avvio/aggiornamento.h"
#include "app/core/avvio/datieditore.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QSettings>

#include <gtest/gtest.h>

TEST(DatiEditore, ValoriDellEditoreOImpostazioniDellInstallazione)
{
    QSettings impostazioni(QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
    impostazioni.remove(QStringLiteral("Editore"));
    LeggiDatiEditore();
    LeggiIndirizziWeb();
    // with nothing set, the publisher's own values: every address is configured
    EXPECT_EQ(PrgConf.Copyright.Azienda, QStringLiteral("Marendil S.r.l."));
    EXPECT_EQ(PrgConf.Copyright.Sito, QStringLiteral("https://www.marendil.it/"));
    EXPECT_EQ(PrgConf.Support.URLTicket, QStringLiteral("https://www.marendil.it/assistenza/"));
    EXPECT_EQ(PrgConf.Web.UrlNews, HostAggiornamenti() + QStringLiteral("news/"));
    EXPECT_FALSE(PrgConf.UpgradeInfo.UrlFileTab.isEmpty());

    // the installation's own values; an empty one leaves the item unconfigured
    impostazioni.setValue(QStringLiteral("Editore/Azienda"), QStringLiteral("Studio Associato Rossi"));
    impostazioni.setValue(QStringLiteral("Editore/Sito"), QString());
    impostazioni.setValue(QStringLiteral("Editore/Assistenza"), QStringLiteral(" https://aiuto.studiorossi.example/ "));
    impostazioni.setValue(QStringLiteral("Editore/News"), QString());
    impostazioni.sync();
    LeggiDatiEditore();
    LeggiIndirizziWeb();
    EXPECT_EQ(PrgConf.Copyright.Azienda, QStringLiteral("Studio Associato Rossi"));
    EXPECT_TRUE(PrgConf.Copyright.Sito.isEmpty());
    EXPECT_EQ(PrgConf.Support.URLTicket, QStringLiteral("https://aiuto.studiorossi.example/"));
    EXPECT_TRUE(PrgConf.Web.UrlNews.isEmpty());
    impostazioni.remove(QStringLiteral("Editore"));
    PulisciPrgConf();
}
