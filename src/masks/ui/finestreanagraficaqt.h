#pragma once
/// @file
/// The four small windows of the masks: the registry card (TFormViewAnagrafica), the new tax code
/// (TNuovoCodiceForm), the field information (TInfoMaskForm) and the help editor (TCreaHelpForm).
/// Each shows its core object (masks/core/anagrafica/finestreanagrafica.h) and forwards the user's actions.

#include "masks/core/anagrafica/finestreanagrafica.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class TControlloCampo;

class TFormViewAnagrafica : public QDialog {
    Q_OBJECT
public:
    explicit TFormViewAnagrafica(TViewAnagrafica &Scheda, QWidget *Parent = nullptr);

private:
    TViewAnagrafica &m_scheda;
};

class TNuovoCodiceForm : public QDialog {
    Q_OBJECT
public:
    explicit TNuovoCodiceForm(TNuovoCodice &Nuovo, QWidget *Parent = nullptr);
    QLineEdit *EditCodice() const { return m_edit; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    TNuovoCodice &m_nuovo;
    QLineEdit *m_edit;
};

class TInfoMaskForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoMaskForm(TInfoMaschera &Info, QWidget *Parent = nullptr);
    ~TInfoMaskForm() override;
    QTreeWidget *Lista() const { return m_lista; }
    QPlainTextEdit *Memo() const { return m_memo; }

private:
    void focalizza(int Riga);
    void ripristinaBordo();
    TInfoMaschera &m_info;
    QTreeWidget *m_lista;
    QPlainTextEdit *m_memo;
    TControlloCampo *m_controllo = nullptr;
    QPointer<QWidget> m_widget;
    QColor OldBorderColor;
};

class TCreaHelpForm : public QDialog {
    Q_OBJECT
public:
    TCreaHelpForm(QString &Titolo, QString &Testo, QWidget *Parent = nullptr);

private:
    QLineEdit *m_titolo;
    QPlainTextEdit *m_testo;
};

/// Installs the windows behind the routines of finestreanagrafica.h.
void InstallaFinestreAnagrafica();
