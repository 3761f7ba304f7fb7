#pragma once
// The log window's state: a long operation runs through a callback given the window and reports
// on five labels, two bars and a growing log. The drawn window follows through Cambiato.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TLogForm {
public:
    using TCallBack = std::function<void(TLogForm &)>;
    TLogForm(TCallBack CallBackFunction, bool AutoClose);

    void StatusLabel1(const QString &Testo) { statusLabel(0, Testo); }
    void StatusLabel2(const QString &Testo) { statusLabel(1, Testo); }
    void StatusLabel3(const QString &Testo) { statusLabel(2, Testo); }
    void StatusLabel4(const QString &Testo) { statusLabel(3, Testo); }
    void StatusLabel5(const QString &Testo) { statusLabel(4, Testo); }
    // A value other than 0 shows the bar at that percentage, 0 hides it.
    void StatusMeter1(int PercentValue) { statusMeter(0, PercentValue); }
    void StatusMeter2(int PercentValue) { statusMeter(1, PercentValue); }
    void AddText(const QString &Testo);

    // Runs the callback (a failure is reported as "LogFormCallBack"), then empties the labels and
    // hides the bars. Answers whether the window closes by itself.
    bool Esegui();

    std::array<QString, 5> Label;
    std::array<int, 2> Meter{};  // 0: hidden
    QStringList Log;
    bool AutoClose;
    std::function<void()> Cambiato;  // the drawn window repaints

private:
    void statusLabel(int n, const QString &testo);
    void statusMeter(int n, int valore);
    void cambiato();
    TCallBack m_callback;
};

// Shows the log window modally and runs the callback once it is visible.
void CreateLogForm(TLogForm::TCallBack CallBack, bool AutoClose);
