#pragma once
// The window host drawn with Qt: the application installs it next to the message dialogs.

#include "foundation/core/finestre/finestre.h"

class QFileDialog;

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

// Qt's own file dialog as the program shows it, in Italian: its file list writes dates (and sizes)
// in the system's language, so they are written in the program's Italian form, in a date column
// wide enough for them. Used by every file and folder chooser of the host.
void PreparaDialogoFile(QFileDialog &Dialogo);
