#pragma once
// The window host drawn with Qt: the application installs it next to the message dialogs.

#include "foundation/core/finestre/finestre.h"

class TFinestreQt : public TInterfacciaFinestre {
public:
    std::unique_ptr<TWaitForm> NuovaWaitForm() override;
    std::unique_ptr<TProgressForm> NuovaProgressForm() override;
    std::unique_ptr<TSplashForm> NuovaSplashForm() override;
    bool MostraSelectForm(TSelectForm &form) override;
    void MostraFindDBForm(TFindDBForm &form) override;
    bool MostraGridExportForm(bool &EspandiTutto, bool &EsportaTutto) override;
    void MostraLogForm(TLogForm &form) override;
    QString ScegliCartella(const QString &CartellaIniziale, const QString &Titolo) override;
    QString ScegliFile(const QString &Titolo, const QString &Filtro, const QString &CartellaIniziale) override;
    QString ScegliFileDaSalvare(const QString &Titolo, const QString &Filtro, const QString &NomeProposto,
                                const QString &Estensione) override;
    int CursoreSchermo() override;
    void ImpostaCursoreSchermo(int cursore) override;
};

// "Descrizione|*.ext|Altra|*.a;*.b" as the program writes filters, in the form of the Qt dialogs.
QString FiltroQt(const QString &filtro);
