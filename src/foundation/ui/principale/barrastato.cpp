#include "foundation/ui/principale/barrastato.h"

#include <QLabel>

TBarraStato::TBarraStato(int pannelli, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < pannelli; ++i) {
        auto *l = new QLabel;
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(2, 0, 2, 0);
        addWidget(l, i + 1 == pannelli ? 1 : 0);
        m_pannelli << l;
        m_immagini << -1;
    }
}

void TBarraStato::ImpostaImageIndex(int indice, int imageIndex)
{
    if (indice < 0 || indice >= m_pannelli.size() || m_immagini[indice] == imageIndex)
        return;
    m_immagini[indice] = imageIndex;
}
