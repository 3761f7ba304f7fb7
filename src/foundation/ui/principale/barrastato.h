#pragma once
// A status bar of text panels, as the main window and the selection window use it. Each panel keeps
// the index of its image for the window that owns the image list.

#include <QStatusBar>

class QLabel;

class TBarraStato : public QStatusBar {
    Q_OBJECT
public:
    explicit TBarraStato(int pannelli, QWidget *parent = nullptr);
    int NumeroPannelli() const { return int(m_pannelli.size()); }
    QLabel *Pannello(int indice) const { return m_pannelli.value(indice); }
    int ImageIndex(int indice) const { return m_immagini.value(indice, -1); }
    void ImpostaImageIndex(int indice, int imageIndex);

private:
    QList<QLabel *> m_pannelli;
    QList<int> m_immagini;
};
