#pragma once
// The window "Importazione" over TImportaDichiaranti: the declarants of the dump in the folder
// with "Già presente", the options "Modifica codice fiscale" and "Elimina quadri prima
// dell'importazione", "Importa" for the ticked ones and "Excel" for the list.

#include "exchange/ui/listadichiarantiform.h"

class QCheckBox;

class TImportDichForm : public TListaDichiarantiFormQt {
    Q_OBJECT
public:
    explicit TImportDichForm(QWidget *parent = nullptr);
    void LoadDichiaranti();

    QCheckBox *CheckBoxModCF = nullptr;
    QCheckBox *CheckBoxEraseDich = nullptr;

protected:
    void Azione() override;
    void PercorsoCambiato() override { LoadDichiaranti(); }
    void Comando(int Id) override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_caricato = false;
};
