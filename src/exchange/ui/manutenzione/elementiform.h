#pragma once
// The element windows: TCtrlElemForm renumbers the elements of the ticked declarants in the ticked
// element tables; TDeleteElemForm lists the element tables of one declarant and its elements in
// the chosen table, deletes the ticked ones and renumbers the rest. Both runs can be paused and
// stopped, and their end counts and names what failed.

#include "database/core/manutenzione/elaborazioni.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class TBarItem;
class TEsecuzioneStrumento;
class TRibbon;

class TCtrlElemForm : public QDialog {
public:
    enum : int { cmdSelDich = 1, cmdDeselDich, cmdSelElem, cmdDeselElem, cmdElabora };

    explicit TCtrlElemForm(QWidget *parent = nullptr);
    ~TCtrlElemForm() override;
    void BuildListView();
    void Elabora();
    TBarItem *Bottone(int Comando) const;
    static void Seleziona(QTreeWidget *Lista, bool Valore);
    static QStringList Spuntati(QTreeWidget *Lista, int Colonna);

    TRibbon *Ribbon = nullptr;
    QTreeWidget *TreeListDich = nullptr, *TreeListElem = nullptr;
    QLabel *LabelDich = nullptr, *LabelElem = nullptr;
    QLabel *StatusCodice = nullptr, *StatusTabella = nullptr;
    QProgressBar *Avanzamento = nullptr;

    void reject() override;

private:
    std::unique_ptr<TEsecuzioneStrumento> m_esecuzione;
    bool m_caricata = false;
};

class TDeleteElemForm : public QDialog {
public:
    enum : int { cmdElenco = 1, cmdSelTutti, cmdDeselTutti, cmdElimina };

    explicit TDeleteElemForm(QWidget *parent = nullptr);
    ~TDeleteElemForm() override;
    void BuildListQuadri();
    void BuildListElem();
    void Elimina();
    TBarItem *Bottone(int Comando) const;

    TRibbon *Ribbon = nullptr;
    QLineEdit *EditCF = nullptr;
    QTreeWidget *ListaQuadri = nullptr, *ListaElementi = nullptr;
    QLabel *StatusTesto = nullptr;
    QProgressBar *Avanzamento = nullptr;
    QString CurrNomeTabella;

    void reject() override;

private:
    void aggiornaConteggio();
    void elenco();
    QString m_codice;  // the code whose sections are listed
    std::unique_ptr<TEsecuzioneStrumento> m_esecuzione;
};

// Avviso: first the warning that only customer support should ask for it.
void ControlloElementi(bool Avviso);
void CancellaElementi();
