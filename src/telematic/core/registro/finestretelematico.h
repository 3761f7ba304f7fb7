#pragma once
// The windows of the supply-file tools as the core reaches them. The ui library installs them
// (InstallaFinestreTelematico); an entry left empty does nothing, so core code and tests run
// without a screen.

#include <QString>

#include <functional>
#include <memory>

class TAggCtrlTelem;

// A wait window while another program runs, with a way out for the user.
class TAttesaInterrompibile {
public:
    virtual ~TAttesaInterrompibile();
    // Lets the window answer the user (pending events are processed); true once the user asked
    // to stop.
    virtual bool Interrotto() = 0;
    // The text the window shows (progress); by default it keeps its first.
    virtual void ImpostaTesto(const QString &) {}
};

struct TFinestreTelematico {
    // "Stato invii" over the receipts of the folder (empty: the list stays empty).
    std::function<void(const QString &CartellaRicevute)> FormInvii;
    // "Dettaglio ricevute" of one receipt file.
    std::function<void(const QString &NomeFile)> FormDettaglioRicevute;
    // "Aggiornamento controlli telematici", shown modally over the state it is given.
    std::function<void(TAggCtrlTelem &Stato)> AggCtrlTelemForm;
    // The merge command's window: the first file, the second and the result; false when cancelled.
    std::function<bool(QString &File1, QString &File2, QString &Finale)> UnisciFiles;
    // The wait window of a program run, showing Testo; closed when freed.
    std::function<std::unique_ptr<TAttesaInterrompibile>(const QString &Testo)> AttesaInterrompibile;
};
void ImpostaFinestreTelematico(TFinestreTelematico Finestre);
const TFinestreTelematico &FinestreTelematico();

// The installed wait window, or the plain wait window of the foundation, which offers no way out
// (the time limit of the run still ends it).
std::unique_ptr<TAttesaInterrompibile> CreaAttesaInterrompibile(const QString &Testo);

// The progress of reading a file of many records: after half a second the wait window appears
// with the records read and "Interrompi"; it is told at most ten times a second.
class TAvanzamentoLettura {
public:
    explicit TAvanzamentoLettura(const QString &Titolo);
    ~TAvanzamentoLettura();
    // False once the user asked to stop.
    bool Continua(qint64 Fatti, qint64 Totale);

private:
    QString m_titolo;
    std::unique_ptr<TAttesaInterrompibile> m_attesa;
    qint64 m_avvio = 0, m_ultimo = 0;
};
