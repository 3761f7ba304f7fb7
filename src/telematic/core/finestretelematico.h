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
