#pragma once
// The window "Esportazione dichiaranti" over TEsportaDichiaranti: the declarants of the archive
// that are in the central registry, "Esporta" writing the ticked ones to the folder.

#include "exchange/ui/listadichiarantiform.h"

class TEsportaDichForm : public TListaDichiarantiFormQt {
    Q_OBJECT
public:
    explicit TEsportaDichForm(QWidget *parent = nullptr);
    // Reads the list (the window does it once it is on screen).
    void LoadDichiaranti();

protected:
    void Azione() override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_caricato = false;
};

// Installs both windows of declarants (export and import) and the exchange-file import behind the
// common commands, and the carry-over's progress window.
void InstallaFinestreScambioDichiaranti();
