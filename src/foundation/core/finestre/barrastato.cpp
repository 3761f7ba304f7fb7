#include "foundation/core/finestre/barrastato.h"

#include "foundation/core/messaggi/eccezioni.h"

namespace {
TScriviStatusBar scriviStato;
}

void ImpostaScriviStatusBar(TScriviStatusBar Scrivi)
{
    scriviStato = std::move(Scrivi);
}

void TestoStatusBar(int Indice, const QString &Testo)
{
    if (scriviStato)
        scriviStato(Indice, Testo);
}

TTestoStatusBarTemporaneo::TTestoStatusBarTemporaneo(int Indice, const QString &Testo) : m_indice(Indice)
{
    TestoStatusBar(Indice, Testo);
}

TTestoStatusBarTemporaneo::~TTestoStatusBarTemporaneo()
{
    try {
        TestoStatusBar(m_indice, QString());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("TestoStatusBar"), QString());
    }
}
