/*
 * Runs a long operation through its callback and fires Cambiato after each status or log change so
 * that the drawn window can follow; exceptions are caught and reported here.
 */
#include "foundation/core/messaggi/logform.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/finestre/finestre.h"

#include <algorithm>

TLogForm::TLogForm(TCallBack CallBackFunction, bool autoClose)
    : AutoClose(autoClose), m_callback(std::move(CallBackFunction))
{
}

void TLogForm::cambiato()
{
    if (Cambiato)
        Cambiato();
}

void TLogForm::statusLabel(int n, const QString &testo)
{
    Label[n] = testo;
    cambiato();
}

void TLogForm::statusMeter(int n, int valore)
{
    // Out-of-range values are clamped: 130 becomes 100, and -5 becomes 0, which hides the bar.
    Meter[n] = std::clamp(valore, 0, 100);
    cambiato();
}

void TLogForm::AddText(const QString &Testo)
{
    Log << Testo;
    cambiato();
}

bool TLogForm::Esegui()
{
    if (m_callback) {
        try {
            m_callback(*this);
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("LogFormCallBack"), QString());
            return false;  // the window stays open so that the log can be read
        }
    }
    // Skipped after a failure, so labels and bars then keep their last state; Log is kept either
    // way.
    Label.fill(QString());
    Meter.fill(0);
    cambiato();
    return AutoClose;
}

void CreateLogForm(TLogForm::TCallBack CallBack, bool AutoClose)
{
    try {
        TLogForm form(std::move(CallBack), AutoClose);
        InterfacciaFinestre().MostraLogForm(form);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreateLogForm"), QString());
    }
}
