#include "foundation/core/finestre/finestre.h"

#include "foundation/core/finestre/avanzamento.h"

namespace {
TInterfacciaFinestre senzaFinestre;
TInterfacciaFinestre *hostFinestre = nullptr;
int cursoreSenzaSchermo = 0;
} // namespace

TInterfacciaFinestre::~TInterfacciaFinestre() = default;

std::unique_ptr<TWaitForm> TInterfacciaFinestre::NuovaWaitForm()
{
    return std::make_unique<TWaitForm>();
}

std::unique_ptr<TProgressForm> TInterfacciaFinestre::NuovaProgressForm()
{
    return std::make_unique<TProgressForm>();
}

std::unique_ptr<TSplashForm> TInterfacciaFinestre::NuovaSplashForm()
{
    return std::make_unique<TSplashForm>();
}

bool TInterfacciaFinestre::MostraSelectForm(TSelectForm &)
{
    return false;
}

void TInterfacciaFinestre::MostraFindDBForm(TFindDBForm &) {}

bool TInterfacciaFinestre::MostraGridExportForm(bool &, bool &)
{
    return false;
}

void TInterfacciaFinestre::MostraLogForm(TLogForm &) {}

QString TInterfacciaFinestre::ScegliCartella(const QString &, const QString &)
{
    return {};
}

QString TInterfacciaFinestre::ScegliFile(const QString &, const QString &, const QString &)
{
    return {};
}

QString TInterfacciaFinestre::ScegliFileDaSalvare(const QString &, const QString &, const QString &, const QString &)
{
    return {};
}

int TInterfacciaFinestre::CursoreSchermo()
{
    return cursoreSenzaSchermo;
}

void TInterfacciaFinestre::ImpostaCursoreSchermo(int cursore)
{
    cursoreSenzaSchermo = cursore;
}

void ImpostaInterfacciaFinestre(TInterfacciaFinestre *host)
{
    hostFinestre = host;
}

TInterfacciaFinestre &InterfacciaFinestre()
{
    return hostFinestre ? *hostFinestre : senzaFinestre;
}

bool ViewGridExportForm(bool &EspandiTutto, bool &EsportaTutto)
{
    EspandiTutto = true;
    EsportaTutto = true;
    return InterfacciaFinestre().MostraGridExportForm(EspandiTutto, EsportaTutto);
}
