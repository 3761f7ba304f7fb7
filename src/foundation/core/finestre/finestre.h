#pragma once
// The one way core code reaches the shared windows (wait, progress, splash, selection, find,
// export options, log, folder and file choosers, the screen cursor). The application installs the
// Qt windows (foundation/ui, TFinestreQt); tests install doubles. Without a host the windows keep
// their state only, the modal ones answer "cancelled" and the choosers answer nothing.

#include <QString>

#include <memory>

class TWaitForm;
class TProgressForm;
class TSplashForm;
class TSelectForm;
class TFindDBForm;
class TLogForm;

class TInterfacciaFinestre {
public:
    virtual ~TInterfacciaFinestre();
    virtual std::unique_ptr<TWaitForm> NuovaWaitForm();
    virtual std::unique_ptr<TProgressForm> NuovaProgressForm();
    virtual std::unique_ptr<TSplashForm> NuovaSplashForm();
    // Modal windows: true when confirmed.
    virtual bool MostraSelectForm(TSelectForm &form);
    virtual void MostraFindDBForm(TFindDBForm &form);
    virtual bool MostraGridExportForm(bool &EspandiTutto, bool &EsportaTutto);
    virtual void MostraLogForm(TLogForm &form);
    // Choosers: the chosen path, empty when cancelled.
    virtual QString ScegliCartella(const QString &CartellaIniziale, const QString &Titolo);
    virtual QString ScegliFile(const QString &Titolo, const QString &Filtro, const QString &CartellaIniziale);
    virtual QString ScegliFileDaSalvare(const QString &Titolo, const QString &Filtro, const QString &NomeProposto,
                                        const QString &Estensione);
    // The screen cursor (Qt::CursorShape values).
    virtual int CursoreSchermo();
    virtual void ImpostaCursoreSchermo(int cursore);
};

// Installs the host (not owned); nullptr restores the one without windows.
void ImpostaInterfacciaFinestre(TInterfacciaFinestre *host);
TInterfacciaFinestre &InterfacciaFinestre();

// Two options asked before a grid is exported; false when cancelled.
bool ViewGridExportForm(bool &EspandiTutto, bool &EsportaTutto);
