#pragma once
// The state and commands of the window "Aggiornamento controlli telematici": the list of the
// Agency's control modules compared with table 493 and the folder, the detail of the focused
// module, the update (download and record) with its way out, and the other commands. The window
// shows this object and forwards the user's actions; tests drive it without a screen.

#include "telematic/core/controlli/aggiornamentocontrolli.h"

#include <QList>
#include <QString>

#include <functional>

class TDataSet;

// A row of "Elenco controlli telematici".
struct TRigaAggCtrlTelem {
    QString Codice, Descrizione, DaAggiornare, Stato;
};

// One detail panel ("Locale" or "Disponibile").
struct TPannelloControllo {
    QString DataPubb, Versione, DataVer, NomeFileJar, Classe, ClasseControllo, Descrizione;
};

class TAggCtrlTelem {
public:
    // TabellaControlli: table 493, open for the window's life (not owned).
    explicit TAggCtrlTelem(TDataSet *TabellaControlli);

    // --- what the window shows
    const QList<TRigaAggCtrlTelem> &Righe() const { return m_righe; }
    int RigaCorrente() const { return m_corrente; }
    const QString &TestoStato() const { return m_stato; }
    // Updating: the "Aggiorna" button reads "Interrompi".
    bool InAggiornamento() const { return m_inAggiornamento; }
    const TElenchiControlli &Elenchi() const { return m_elenchi; }
    // The two panels of the focused row (empty when none).
    void AggiornaDettaglio(TPannelloControllo &Locale, TPannelloControllo &Disponibile);

    // --- what the window is told
    std::function<void()> OnElencoCambiato;        // rows added or removed
    std::function<void(int Riga)> OnRigaCambiata;  // the cells of one row
    std::function<void()> OnStatoCambiato;         // status line, updating state, focused row

    // --- the user's actions
    void ImpostaRigaCorrente(int Riga);
    // "Verifica" and the window's first load: download and compare.
    void LoadInfo();
    // "Aggiorna"; while updating, the question to stop.
    void AggiornaControlliTelematici();
    void RiscaricaControlli();
    void EliminaControllo();
    void ApriFileControlli();
    void ApriFileIndice();
    void ApriCartellaControlli();

    // The download's progress (GetInetFileURL's callback): -1 stops it once stopping was asked.
    int ProgressoDownload(const QString &NomeFile, qint64 Ricevuti, qint64 Totale);
    // Asks the running update to stop, as "Interrompi" answered with Yes does.
    void RichiediInterruzione() { m_interrompi = true; }

private:
    bool rifiutaInAggiornamento();
    void impostaStato(const QString &testo);
    void impostaStatoRiga(int riga, const QString &testo);
    std::optional<TRecordIndice> recordIndice(const QString &codice) const;
    void eliminaArchivi(const TRecordControllo &controllo);
    // Downloads the archives of one row and records it; false when the run is to end.
    bool aggiornaRiga(int riga, const TRecordControllo &controllo);
    bool scriviRiga(const TRecordControllo &controllo, const std::optional<TRecordIndice> &indice, const QStringList &archivi);

    TDataSet *m_tabella;
    QList<TRigaAggCtrlTelem> m_righe;
    int m_corrente = -1;
    QString m_stato;
    TElenchiControlli m_elenchi;
    bool m_inAggiornamento = false, m_interrompi = false;
    int m_countInterrompi = 0, m_prevProgress = -1;
};
