#pragma once
// An event filter given as a function, so one window can watch the keys and focus of several
// of its controls without one large eventFilter override.

#include <QEvent>
#include <QObject>

#include <functional>

class TFiltroEventi : public QObject {
public:
    // Installed on Oggetto, owned by it; Filtro answers true to consume the event.
    static TFiltroEventi *Installa(QObject *Oggetto, std::function<bool(QEvent *)> Filtro)
    {
        auto *f = new TFiltroEventi(Oggetto, std::move(Filtro));
        Oggetto->installEventFilter(f);
        return f;
    }

protected:
    bool eventFilter(QObject *, QEvent *Evento) override { return m_filtro(Evento); }

private:
    TFiltroEventi(QObject *parent, std::function<bool(QEvent *)> Filtro) : QObject(parent), m_filtro(std::move(Filtro)) {}
    std::function<bool(QEvent *)> m_filtro;
};
