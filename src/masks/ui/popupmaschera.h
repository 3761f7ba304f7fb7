#pragma once
// The two drop-downs a mask window shares among its fields: the value list (MaskTreeList) and the
// calendar (MaskDateNavigator). Each serves the field that opened it last. Each is made when first
// asked for: most openings of a mask window show neither.

#include <QObject>
#include <QPointer>

class QCalendarWidget;
class QFrame;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMaskObj;

class TPopupMaschera : public QObject {
    Q_OBJECT
public:
    explicit TPopupMaschera(QWidget *Finestra);
    ~TPopupMaschera() override;

    // Opens the calendar (date kinds) or the value list (list kinds) of the field under its control.
    void Apri(TMaskObj *Campo, QWidget *Controllo);
    bool Aperto(const TMaskObj *Campo) const;
    void Chiudi();

    QTreeWidget *MaskTreeList();
    QCalendarWidget *MaskDateNavigator();

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override;

private:
    void scegliRiga(QTreeWidgetItem *Riga);
    void chiuso();

    QFrame *m_frameLista = nullptr, *m_frameCalendario = nullptr;
    QTreeWidget *m_lista = nullptr;
    QCalendarWidget *m_calendario = nullptr;
    TMaskObj *m_campo = nullptr;
    bool m_aperto = false;
    QPointer<QWidget> m_controllo;
};
