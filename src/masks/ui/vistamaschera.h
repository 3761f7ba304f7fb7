#pragma once
// The view of a mask: the pages of a TMaschera drawn as collapsible groups in a scroll area
// (ScrollBoxSezioni holding LayoutSezioni), each page a box with the labels of its layout lines,
// its separators and the controls of its fields where the markers put them. The positions come
// from text widths measured on the mask font (fontmaschera.h); the fields are the TMaschera's own,
// so the view only shows them and hands them the user's actions.
//
// Every page box is there from the start with its height; its labels and controls are made when
// the page first comes into view, or when one of them is asked for (a field to focus, a label, a
// print). A field whose control does not exist yet works as in a hidden mask.

#include "masks/core/finestra/maschera.h"

#include <QFrame>
#include <QHash>
#include <QScrollArea>

class QLabel;
class QToolButton;
class TControlloCampo;
class TMaskLabel;
class TPopupMaschera;

// A page group: a header with the expand button, the caption and, when the page names model
// instructions, their button; below it the page box.
class TGruppoPagina : public QWidget {
    Q_OBJECT
public:
    TGruppoPagina(const TPaginaPiano &Pagina, int Larghezza, QWidget *Parent);
    int Numero() const { return m_numero; }
    const TInfoSezione &Info() const { return m_info; }
    QFrame *Pannello() const { return m_pannello; }
    QString Caption() const;
    bool Collassata() const;
    void SetCollassata(bool Valore);
    bool CaptionVisibile() const;
    void SetCaptionVisibile(bool Valore);

signals:
    void IstruzioniModello(int Pagina);
    void CollassataCambiata(bool Collassata);

private:
    int m_numero = 0;
    TInfoSezione m_info;
    QWidget *m_intestazione = nullptr;
    QToolButton *m_espandi = nullptr;
    QLabel *m_caption = nullptr;
    QFrame *m_pannello = nullptr;
};

class TVistaMaschera : public QScrollArea {
    Q_OBJECT
public:
    // Draws the pages of a built mask; LarghezzaPagina is the width of a page box.
    explicit TVistaMaschera(TMaschera &Maschera, QWidget *Parent = nullptr, int LarghezzaPagina = 790);
    ~TVistaMaschera() override;

    TMaschera &Maschera() const { return m_maschera; }
    QWidget *LayoutSezioni() const { return m_layout; }
    int NumeroPagine() const { return int(m_pagine.size()); }
    // Page n from 1; nullptr outside 1 .. NumeroPagine().
    TGruppoPagina *GetGruppoPagina(int Pagina) const;
    QFrame *GetPanelPagina(int Pagina) const;
    // The control of a field (its page made first), nullptr for an inert one.
    TControlloCampo *Controllo(const TMaskObj *Campo) const;
    QWidget *WidgetCampo(int IdMask) const;
    // The label of a layout line (page from 1, line and label from 0; the page made first); nullptr
    // when absent.
    TMaskLabel *Etichetta(int Pagina, int Riga, int Indice) const;
    // The top of a layout line in its page box (page from 1, line from 0); -1 when absent.
    int TopRiga(int Pagina, int Riga) const;
    TPopupMaschera *Popup() const { return m_popup; }
    // The width that shows every page whole beside the vertical scroll bar.
    int LarghezzaPagineIntere() const;
    // As wide as LarghezzaPagineIntere, at least the page width asked for and its margins.
    QSize sizeHint() const override;

    // Makes the labels and controls of a page (from 1) that has none yet.
    void CostruisciPagina(int Pagina);
    void CostruisciTutte();
    bool PaginaCostruita(int Pagina) const;
    // Makes the pages shown in the page area; after a change of the layout call it queued
    // (PianificaCostruzione), once the layout has settled.
    void CostruisciVisibili();
    void PianificaCostruzione();
    // Scrolls so that the page group's top is at the top.
    void MostraPagina(int Pagina);

signals:
    void IstruzioniModello(int Pagina);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    struct TPaginaVista {
        TGruppoPagina *Gruppo = nullptr;
        QList<int> TopRighe;
        QList<QList<int>> SinistreEtichette;  // line, label
        QList<QList<TMaskLabel *>> Etichette;  // line, label
        bool Costruita = false;
    };
    void creaGruppo(const TPaginaPiano &Pagina, const QList<const TMaskObj *> &Campi);
    static bool posizioneValida(const TPaginaVista &Pagina, const TPosizioneCampo &Posizione);
    QRect rettangoloControllo(const TPaginaVista &Pagina, const TMaskObj &Campo, int LarghezzaPagina) const;
    void creaEtichette(int Pagina);
    void posizionaCampo(TMaskObj *Campo);
    void assicura(int Pagina) const;
    void mostraIntero(const QWidget *Controllo);

    TMaschera &m_maschera;
    int m_larghezza;
    QWidget *m_layout = nullptr;
    TPopupMaschera *m_popup = nullptr;
    QList<TPaginaVista> m_pagine;
    QHash<const TMaskObj *, TControlloCampo *> m_controlli;
    bool m_costruzionePianificata = false;
};

// The offset of a control from its label's left: the width of the label text up to and including
// the marker, + 6, rounded down to a multiple of 5 (also the measure of the room after it).
int ScostamentoMarcatore(const QFontMetrics &Metriche, const QString &Testo);
// The same on the measures kept for the process (LarghezzaTesto).
int ScostamentoMarcatore(const QFont &Font, const QString &Testo);
