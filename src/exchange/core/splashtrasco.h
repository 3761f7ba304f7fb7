#pragma once
// The progress window of the carry-over of a table ("Elaborazione dei file"): this year's table
// and last year's one by name, a bar counting the rows, and the user's request to stop. Core code
// holds this object; the window host installed by the interface draws it. Without one it keeps
// its state only (tools, tests).

#include <QString>

#include <functional>
#include <memory>

class TSplashTrasco {
public:
    // Caption from the program's title, the four labels empty.
    TSplashTrasco();
    virtual ~TSplashTrasco();

    QString Caption;
    QString LabelCaption = QStringLiteral("Elaborazione dei file");
    QString LMDLabel1, LMDLabel2, LMDLabel3, LMDLabel4;
    QString Label1 = QStringLiteral("Ver. 12.10.24");
    int Posizione = 0, Massimo = 0;

    // The two tables' names (lower case) and the number of rows to copy; shows the window.
    void Avvia(const QString &TabellaNew, const QString &TabellaOld, int Righe);
    // Moves the bar and repaints.
    void Avanza(int Riga);
    // True once the user asked to stop.
    virtual bool Interrotto() const { return false; }

protected:
    virtual void Mostra() {}
    virtual void Aggiorna() {}
};

using TCreaSplashTrasco = std::function<std::unique_ptr<TSplashTrasco>()>;
// Installs the drawn window (empty: back to the plain object); answers the previous one.
TCreaSplashTrasco ImpostaCreaSplashTrasco(TCreaSplashTrasco Crea);
std::unique_ptr<TSplashTrasco> CreaSplashTrasco();
