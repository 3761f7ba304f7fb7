#pragma once
/// @file
/// The porting window's state and commands (the window `TTrascoForm` draws it): the tax
/// porting commands, each run in one frame (its table lock, the step list, the stop request and
/// a closing message "Porting "<name>" completata" or "... interrotta" at the first step that
/// fails), and the management porting (firms, export with its report PDF, import). Long
/// operations exclude each other; the window cannot close while one runs.

#include "exchange/core/porting/fileporting.h"
#include "exchange/core/porting/gestionale.h"

#include <QList>
#include <QString>

#include <functional>

/// Export only, import only, export then import.
enum class TModoPorting { Esporta = 0, Importa = 1, EsportaEImporta = 2 };

struct TPassoPorting {
    QString Descrizione, Totale, Note;
};

class TTrasco : public TAvanzamentoPorting {
public:
    static constexpr int NumeroPannelli = 4;

    /// The window's refresh after a change, and the run of its pending events during long work.
    std::function<void()> Aggiorna;
    std::function<void()> ElaboraEventi;

    void Pannello(int Indice, const QString &Testo) override;
    bool Interrotto() override;
    int AggiungiPasso(const QString &Descrizione) override;
    void NotaPasso(int Passo, const QString &Nota) override;

    bool OperazioneInCorso() const { return m_inCorso; }
    bool InterrompiRichiesto() const { return m_interrompi; }
    const QList<TPassoPorting> &Passi() const { return m_passi; }
    QString TestoPannello(int Indice) const { return m_pannelli.value(Indice); }
    const QString &Etichetta() const { return m_etichetta; }

    /// "Attendere completamento operazioni" while one runs; true when the window may close.
    bool PuoChiudere();
    /// "Interrompi": asks for confirmation while an operation runs.
    void RichiediInterruzione();

    /// The frame of every tax porting command: true when every step returned true.
    bool EseguiComandoPorting(const QString &Nome, const QList<std::function<bool()>> &Passi);
    bool PortingAnagraficaTelematici();
    bool PortingAnagrafica(TModoPorting Modo);
    bool PortingTelematici(TModoPorting Modo);
    bool PortingCreditiF24(TModoPorting Modo);
    bool PortingImmobili(TModoPorting Modo);
    void VerificaPrerequisiti();
    /// The folder of the sibling programs and of the platform's import program, chosen by the user
    /// and kept for the next porting; false when nothing was chosen or it could not be kept (said).
    bool ModificaCartellaProgrammi();

    // Management porting.
    QString Server, PercorsoDati;
    QList<TAziendaGestionale> Aziende;
    /// The server and the data folder the user chose, kept as this workstation's preset ones;
    /// false when they could not be kept (said).
    bool ImpostaServer(const QString &Server);
    bool ImpostaPercorsoDati(const QString &Percorso);
    bool CaricaArchiviGestionale();
    void SelezionaTuttiGestionale(bool Valore);
    /// The export; the report PDF (when written and not stopped) in FileReport for the window to open.
    bool AvviaEsportazione(QString &FileReport);
    bool AvviaImportazione();

private:
    bool Inizia();
    void Finisci();
    bool Drive(QString &Drive);
    QList<std::function<bool()>> PassiTelematici(const QString &Parametri);
    // The step that asks for the fiscal programs' drive, names it in the progress and imports from it.
    std::function<bool()> PassoDrive(const std::function<bool(const QString &Drive)> &Importa);
    void Notifica();

    bool m_inCorso = false;
    bool m_interrompi = false;
    QList<TPassoPorting> m_passi;
    QStringList m_pannelli = QStringList(NumeroPannelli);
    QString m_etichetta;
};
