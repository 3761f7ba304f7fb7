/*
 * Holds the one set of window callbacks for the whole program: ImpostaFinestreTelematico replaces
 * the set entirely, and the other functions read it on each call.
 */
#include "telematic/core/finestretelematico.h"

#include "foundation/core/avanzamento.h"

namespace {

TFinestreTelematico &finestre()
{
    static TFinestreTelematico f;
    return f;
}

// Its destructor closes the window, so the wait lasts as long as the caller keeps the object.
class TAttesaSemplice : public TAttesaInterrompibile {
public:
    explicit TAttesaSemplice(const QString &testo) : m_form(CreateWaitForm(testo, 100, 100)) {}
    ~TAttesaSemplice() override { FreeWaitForm(m_form); }
    bool Interrotto() override { return false; }

private:
    std::unique_ptr<TWaitForm> m_form;
};

} // namespace

TAttesaInterrompibile::~TAttesaInterrompibile() = default;

void ImpostaFinestreTelematico(TFinestreTelematico Finestre)
{
    finestre() = std::move(Finestre);
}

const TFinestreTelematico &FinestreTelematico()
{
    return finestre();
}

std::unique_ptr<TAttesaInterrompibile> CreaAttesaInterrompibile(const QString &Testo)
{
    // An installed function may also return null; the plain window then takes over, so the caller
    // always gets an object.
    if (finestre().AttesaInterrompibile)
        if (std::unique_ptr<TAttesaInterrompibile> attesa = finestre().AttesaInterrompibile(Testo))
            return attesa;
    return std::make_unique<TAttesaSemplice>(Testo);
}
