#pragma once
// The main window's status-bar panels as core code reaches them. The application installs the
// writer (SetTextStatusBar of foundation/ui); without one the texts go nowhere.

#include <QString>

#include <functional>

// An empty text clears the panel.
using TScriviStatusBar = std::function<void(int Indice, const QString &Testo)>;
void ImpostaScriviStatusBar(TScriviStatusBar Scrivi);
void TestoStatusBar(int Indice, const QString &Testo);

// Shows a text on a panel while it lives and clears the panel at its end, also by an exception.
class TTestoStatusBarTemporaneo {
public:
    TTestoStatusBarTemporaneo(int Indice, const QString &Testo);
    ~TTestoStatusBarTemporaneo();
    TTestoStatusBarTemporaneo(const TTestoStatusBarTemporaneo &) = delete;
    TTestoStatusBarTemporaneo &operator=(const TTestoStatusBarTemporaneo &) = delete;

private:
    int m_indice;
};
