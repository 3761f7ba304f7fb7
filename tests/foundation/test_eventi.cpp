/*
 * Checks the names given to event codes and input types, and the record that CallHandleEvent keeps
 * in the global UltimoEvento around the edition's callback. A code without a name comes back as
 * its decimal digits.
 */
#include "foundation/core/servizi/eventi.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Eventi, NomiDegliEventi)
{
    struct Caso { quint32 codice; const char *nome; } casi[] = {
        {92, "MSG_CALCOLO"}, {6, "6"}, {200, "200"}, {1, "MSG_INIT_APP"}, {181, "MSG_FINE_IMPORTA_DA_TELEMATICO"}};
    for (const auto &c : casi) {
        QString nome;
        GetNomeMsgEvento(c.codice, nome);
        EXPECT_EQ(nome, QString::fromLatin1(c.nome));
    }
    QString nome;
    GetNomeTipoInput(122, nome);
    EXPECT_EQ(nome, QStringLiteral("TIPO_INPUT_CODICEATTIVITA2025"));
    GetNomeTipoInput(17, nome);
    EXPECT_EQ(nome, QStringLiteral("17"));
}

TEST(Eventi, CallHandleEventRegistraEPuliscePureSuEccezione)
{
    bool inCorsoDurante = false;
    ImpostaCallbackEdizione([&](quint32 msg, int, int, THandleEventParams &) {
        inCorsoDurante = UltimoEvento.InCorso;
        if (msg == 80)
            throw std::runtime_error("x");
        return -1;
    });
    THandleEventParams p;
    EXPECT_EQ(CallHandleEvent(10, 1, 2, p), -1);
    EXPECT_TRUE(inCorsoDurante);
    EXPECT_FALSE(UltimoEvento.InCorso);
    // The exception must reach the caller and still clear InCorso. Msg and wParam keep the values
    // of the failed call, so they can be read afterwards.
    EXPECT_THROW(CallHandleEvent(80, 7, 8, p), std::runtime_error);
    EXPECT_FALSE(UltimoEvento.InCorso);
    EXPECT_EQ(UltimoEvento.Msg, 80u);
    EXPECT_EQ(UltimoEvento.wParam, 7);
    ImpostaCallbackEdizione({});
}
