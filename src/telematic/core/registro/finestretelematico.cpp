#include "telematic/core/registro/finestretelematico.h"

#include "foundation/core/finestre/avanzamento.h"

#include <QDateTime>

namespace {

TFinestreTelematico &finestre()
{
    static TFinestreTelematico f;
    return f;
}

class TAttesaSemplice : public TAttesaInterrompibile {
public:
    explicit TAttesaSemplice(const QString &testo) : m_form(CreateWaitForm(testo, 100, 100)) {}
    ~TAttesaSemplice() override { FreeWaitForm(m_form); }
    bool Interrotto() override { return false; }
    void ImpostaTesto(const QString &Testo) override
    {
        if (m_form)
            m_form->ImpostaRiga(1, Testo);
    }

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
    if (finestre().AttesaInterrompibile)
        if (std::unique_ptr<TAttesaInterrompibile> attesa = finestre().AttesaInterrompibile(Testo))
            return attesa;
    return std::make_unique<TAttesaSemplice>(Testo);
}

TAvanzamentoLettura::TAvanzamentoLettura(const QString &Titolo)
    : m_titolo(Titolo), m_avvio(QDateTime::currentMSecsSinceEpoch())
{
}

TAvanzamentoLettura::~TAvanzamentoLettura() = default;

bool TAvanzamentoLettura::Continua(qint64 Fatti, qint64 Totale)
{
    const qint64 adesso = QDateTime::currentMSecsSinceEpoch();
    if (adesso - m_ultimo < 100)
        return true;
    m_ultimo = adesso;
    if (!m_attesa) {
        if (adesso - m_avvio < 500)
            return true;
        m_attesa = CreaAttesaInterrompibile(m_titolo);
    }
    m_attesa->ImpostaTesto(m_titolo + QStringLiteral("\nRecord %1 di %2").arg(Fatti).arg(Totale));
    return !m_attesa->Interrotto();
}
