/*
 * Keeps the state of the carry-over's progress window and creates it through a replaceable
 * factory, falling back to the plain object when no factory is installed or it returns null.
 */
#include "exchange/core/splashtrasco.h"

#include "foundation/core/configurazione/prgconf.h"

namespace {

// Function-local static: built on first use, so code running during static initialisation already
// finds it ready.
TCreaSplashTrasco &creatore()
{
    static TCreaSplashTrasco crea;
    return crea;
}

} // namespace

TSplashTrasco::TSplashTrasco() : Caption(PrgConf.AppInfo.Titolo) {}

TSplashTrasco::~TSplashTrasco() = default;

void TSplashTrasco::Avvia(const QString &TabellaNew, const QString &TabellaOld, int Righe)
{
    LMDLabel1 = TabellaNew.toLower();
    LMDLabel2 = TabellaOld.toLower();
    Massimo = Righe;
    Posizione = 0;
    Mostra();
}

void TSplashTrasco::Avanza(int Riga)
{
    Posizione = Riga;
    Aggiorna();
}

TCreaSplashTrasco ImpostaCreaSplashTrasco(TCreaSplashTrasco Crea)
{
    return std::exchange(creatore(), std::move(Crea));
}

std::unique_ptr<TSplashTrasco> CreaSplashTrasco()
{
    if (creatore())
        if (auto finestra = creatore()())
            return finestra;
    return std::make_unique<TSplashTrasco>();
}
