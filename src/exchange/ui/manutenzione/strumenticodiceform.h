#pragma once
// The windows of the declarant code tools over TStrumentiCodice: rename a code wherever a code
// column holds it, clone the rows of a code under another, delete (or look for) the rows whose
// key1 is a code. What was done goes into the memo; the status bar shows the table under way,
// and "Interrompi" stops a run, which then changes nothing.

#include "database/core/manutenzione/codicidichiarante.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class TBarItem;
class TEsecuzioneStrumento;
class TRibbon;
class TRibbonGruppo;

// The frame the three windows share: ribbon, memo, status bar, the run.
class TStrumentoCodiceForm : public QDialog {
public:
    ~TStrumentoCodiceForm() override;
    TBarItem *Bottone(int Comando) const;
    QStringList RigheMemo() const;

    TRibbon *Ribbon = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QLabel *StatusTesto = nullptr, *StatusPosizione = nullptr;

    void reject() override;

protected:
    TStrumentoCodiceForm(const QString &Nome, const QString &Titolo, QWidget *parent);
    // A code field with its pick button (from the central registry, or the tax-code window).
    QLineEdit *CampoCodice(const QString &Nome, bool NuovoCodice, QWidget *&Riga);
    // Runs Lavoro on a fresh TStrumentiCodice with the action Azione as "Interrompi", then adds
    // its memo lines.
    void Esegui(int Azione, const std::function<void(TStrumentiCodice &)> &Lavoro);
    bool InCorso() const;
    bool ChiediRipresa();
    TRibbonGruppo *GruppoAzioni = nullptr;
    class QVBoxLayout *Corpo = nullptr;

private:
    void aggiungiMemo(const QStringList &Righe);
    std::unique_ptr<TEsecuzioneStrumento> m_esecuzione;
    QProgressBar *m_barra = nullptr;
    int m_azione = 0;
};

// "Sostituzione dichiarante" (Duplica false) and "Duplica dichiarante".
class TRenameDichForm : public TStrumentoCodiceForm {
public:
    enum : int { cmdAzione = 1 };
    explicit TRenameDichForm(QWidget *parent = nullptr) : TRenameDichForm(false, parent) {}
    void Azione();
    void AggiornaLabelInfoDich();

    QLineEdit *EditOldCodFisc = nullptr, *EditNewCodFisc = nullptr;
    QLabel *LabelInfoDich = nullptr;

protected:
    TRenameDichForm(bool Duplica, QWidget *parent);

private:
    bool m_duplica;
};

class TCloneDichForm : public TRenameDichForm {
public:
    explicit TCloneDichForm(QWidget *parent = nullptr) : TRenameDichForm(true, parent) {}
};

class TDeleteCodFiscForm : public TStrumentoCodiceForm {
public:
    enum : int { cmdElimina = 1, cmdCerca, cmdPulisci };
    explicit TDeleteCodFiscForm(QWidget *parent = nullptr);
    void Elimina();
    void Cerca();

    QLineEdit *EditCodiceFiscale = nullptr;
};

void ViewRenameDichForm();
void ViewCloneDichForm();
void ViewDeleteCodFiscForm();
