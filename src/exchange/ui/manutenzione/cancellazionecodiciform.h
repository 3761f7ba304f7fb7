#pragma once
// The windows that delete ticked codes in one run that can be paused and stopped: declarations
// (the row of the declarant table, under the declarant's key lock) and codes of the central
// registry. A code that cannot be deleted keeps its row, the run goes on and the end says so.

#include "database/core/manutenzione/elaborazioni.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QTreeWidget;
class TBarItem;
class TEsecuzioneStrumento;
class TRibbon;

class TDeleteCodiciForm : public QDialog {
public:
    enum : int { cmdSelTutti = 1, cmdDeselTutti, cmdElimina };

    ~TDeleteCodiciForm() override;
    void BuildForm();
    void Elimina();
    TBarItem *Bottone(int Comando) const;
    QStringList CodiciSelezionati() const;
    void SelezionaTutti(bool Valore);

    TRibbon *Ribbon = nullptr;
    QTreeWidget *Lista = nullptr;
    QLabel *StatusTotale = nullptr, *StatusSelezionati = nullptr, *StatusCodice = nullptr;
    QProgressBar *Avanzamento = nullptr;

    void reject() override;

protected:
    TDeleteCodiciForm(TTipoCancellazione Tipo, QWidget *parent);

private:
    void aggiornaConteggio();
    TTipoCancellazione m_tipo;
    bool m_caricata = false;
    std::unique_ptr<TEsecuzioneStrumento> m_esecuzione;
};

class TDeleteDichForm : public TDeleteCodiciForm {
public:
    explicit TDeleteDichForm(QWidget *parent = nullptr) : TDeleteCodiciForm(TTipoCancellazione::Dichiaranti, parent) {}
};

class TDeleteAnagUnicaForm : public TDeleteCodiciForm {
public:
    explicit TDeleteAnagUnicaForm(QWidget *parent = nullptr) : TDeleteCodiciForm(TTipoCancellazione::AnagraficaUnica, parent) {}
};

void CreateDeleteDichForm();
void CreateDeleteAnagUnicaForm();
