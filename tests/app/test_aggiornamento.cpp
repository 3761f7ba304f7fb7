#include "app/core/aggiornamento.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

TEST(Aggiornamento, ConfrontoSuQuattroNumeri)
{
    EXPECT_EQ(ConfrontaVersioniAggiornamento(QStringLiteral("1.2.3.4"), QStringLiteral("1.2.3.4")), 0);
    EXPECT_EQ(ConfrontaVersioniAggiornamento(QStringLiteral("1.2.3.4"), QStringLiteral("1.2.3.5")), -1);
    EXPECT_EQ(ConfrontaVersioniAggiornamento(QStringLiteral("10"), QStringLiteral("9")), 1);
}
