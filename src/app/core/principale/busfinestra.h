#pragma once
// The main window's own messages (the numbers of its window-message protocol, WM_USER + n) as an
// event bus inside the process: other windows (the masks) and the main window's own steps post or
// send them, the main window's controller answers them. Posta queues the message so that it runs
// after the current handler; Invia runs it at once.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

inline constexpr int WM_USER = 1024;
enum : int {
    WM_AFTER_FREE_MASKFORM = WM_USER + 101,       // wParam IdRes, lParam recalculation flag
    WM_MODIFICA_AU = WM_USER + 103,               // a registry card changed: event 95
    WM_MINIMIZZA_CHIAMANTE = WM_USER + 106,       // minimise the program that started this one
    WM_CHIUDI_MAINFORM = WM_USER + 109,
    WM_SET_SKIN_FORM = WM_USER + 110,             // the window to dress travels as the object
    WM_USER_HINT = WM_USER + 111,                 // sent by the hint protocol to a control
    WM_AUTO_APRI_DICHIARANTE = WM_USER + 112,     // wParam: open the declarants list afterwards
    WM_APRI_STATO_QUADRI = WM_USER + 115,
    WM_APRI_QUADRO_RIGA_COMANDO = WM_USER + 116,
    WM_STATO_QUADRI = WM_USER + 123,              // states refreshed: event 158
};

struct TMessaggioFinestra {
    int Msg = 0;
    int WParam = 0;
    int LParam = 0;
    QPointer<QObject> Oggetto;  // a window passed with the message; null once it is freed
};

class TBusFinestra : public QObject {
    Q_OBJECT
public:
    using TGestore = std::function<void(const TMessaggioFinestra &)>;
    // One handler per message; a new one replaces the previous, an empty one removes it.
    void Registra(int Msg, TGestore Gestore, const void *Proprietario = nullptr);
    // Removes the handlers registered by Proprietario (those another has replaced stay).
    void Rimuovi(const void *Proprietario);
    // Whether someone answers the message.
    bool Registrato(int Msg) const { return m_gestori.count(Msg) > 0; }
    // Queued: runs after the current handler, when the event loop next turns.
    void Posta(int Msg, int WParam = 0, int LParam = 0, QObject *Oggetto = nullptr);
    // Direct: runs now; false when nobody answers the message.
    bool Invia(int Msg, int WParam = 0, int LParam = 0, QObject *Oggetto = nullptr);

private:
    bool esegui(const TMessaggioFinestra &m);
    struct TVoce {
        TGestore gestore;
        const void *proprietario;
    };
    std::map<int, TVoce> m_gestori;
};

// The bus of the main window, reached by every window of the program.
TBusFinestra &BusMainForm();
