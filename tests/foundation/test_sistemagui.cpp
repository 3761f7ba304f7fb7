/*
 * Checks the desktop queries for screen, clipboard and printers, the last only on a machine
 * without printers.
 */
#include "foundation/ui/host/sistemagui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPrinterInfo>

#include <gtest/gtest.h>

TEST(SistemaGui, SchermoEAppunti)
{
    EXPECT_GT(GetDPISchermo(), 0);
    EXPECT_LT(GetAltezzaFontIcone(), 0);
    CopiaInAppunti(QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("RSSMRA80A01H501U"));
}

TEST(SistemaGui, StampanteSenzaStampanti)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "stampanti installate";
    QString nome;
    // With no default printer the name passed as a fallback comes back; the next call empties it,
    // since no device answers to it.
    GetStampantePredefinita(QStringLiteral("Nessuna"), nome);
    EXPECT_EQ(nome, QStringLiteral("Nessuna"));
    GetDispositivoStampante(nome);
    EXPECT_TRUE(nome.isEmpty());
    EXPECT_FALSE(StampanteSupportaFronteRetro());
    EXPECT_FALSE(StampanteFronteRetro());
}
