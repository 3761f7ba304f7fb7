#pragma once
// The mask window: shows a TMaskForm (ribbon, key and selection boxes, element count, check boxes,
// information panel, the page groups of the mask, header and status bar) and forwards the user's
// actions to it. It owns no rules.

#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/vistamaskform.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QLineEdit;
class QTreeWidget;
class TBarItem;
class TBarraStato;
class TRibbon;
class TRibbonGruppo;
class TVistaMaschera;

class TMaskFormQt : public QDialog, public TVistaMaskForm {
    Q_OBJECT
public:
    explicit TMaskFormQt(TMaskForm &Form);
    ~TMaskFormQt() override;

    TMaskForm &Form() const { return m_form; }
    TVistaMaschera *VistaMaschera() const { return m_vista; }
    QLineEdit *EditSelezione() const { return m_selezione; }
    QLineEdit *EditInfoKey1() const { return m_key1; }
    QTreeWidget *TreeListInfo() const { return m_info; }
    TRibbon *Ribbon() const { return m_ribbon; }
    TBarraStato *StatusBar() const { return m_barra; }

    // TVistaMaskForm
    bool Visibile() const override { return isVisible(); }
    int MostraModale() override;
    void Chiudi() override;
    bool PrendiFuocoSelezione() override;
    bool PrendiFuocoKey1() override;
    bool SelezioneHaFuoco() const override;
    TDoveFuoco DoveFuoco(TMaskObj *&Campo) const override;
    void PreparaCampo(TMaskObj *Campo) override;
    void AggiornaPagine() override;
    void ScorriPagine(int Pixel) override;
    bool EsportaPdf(const TStampaMaschera &Stampa) override;
    QObject *Finestra() override { return this; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Tab and Shift+Tab among the fields follow the mask's order (pages are made when reached).
    bool focusNextPrevChild(bool next) override;

private:
    bool fuocoA(QWidget *Box);
    void creaRibbon();
    QWidget *creaPannelloSelezione();
    void aggiorna();
    void aggiornaInfo();
    void aggiornaEtichette();
    bool filtroSelezione(QEvent *e);
    class TFiltroTasti;
    bool filtroTasti(QObject *o, QKeyEvent *e);
    bool trascinaPagine(QEvent *e);
    void riempiMenuSezioni();
    void adattaAlloSchermo();

    TMaskForm &m_form;
    TRibbon *m_ribbon = nullptr;
    QList<TBarItem *> m_bottoni;
    QList<TRibbonGruppo *> m_barre;
    QMenu *m_menuSezioni = nullptr;
    QObject *m_filtroTasti = nullptr;
    QLineEdit *m_key1 = nullptr, *m_selezione = nullptr;
    QLabel *m_captionKey1 = nullptr, *m_captionSelezione = nullptr, *m_elementi = nullptr, *m_statoCompilazione = nullptr;
    QCheckBox *m_daRivedere = nullptr, *m_disabilitaControlli = nullptr;
    QTreeWidget *m_info = nullptr;
    QLabel *m_header = nullptr;
    TVistaMaschera *m_vista = nullptr;
    TBarraStato *m_barra = nullptr;
    QList<QPointer<QLabel>> m_etichette;
    QStringList m_righeInfo;
    int m_yMouseMove = -1;
    bool m_mostrata = false;
    bool m_chiusuraAccettata = false;
    bool m_dentroSelezione = false;
};

// Installs the mask window behind CreateMaskForm (with the main window's status bar and header).
void InstallaFinestraMaskForm();
