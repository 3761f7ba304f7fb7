#pragma once
/// @file
/// The link with the companion program that draws some screens for this system (the central
/// registry card, the choice of credentials, the choice of what to import from telematic files):
/// the records exchanged, the command table, the texts of its result and outcome codes, and the
/// invisible host that waits for the companion's answer and starts it again when it disappears.
/// The link itself (starting the companion, carrying records to it and back) is an interface
/// that the program installs; without one no request is sent.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QEventLoop;
class QTimer;

/// The 12-byte header: command, version, the link's 16-bit number, the host window, the result.
struct TSyncroHeader {
    quint8 Comando = 0;
    quint8 Versione = 0;
    quint16 NumeroCollegamento = 0;
    quint32 FinestraHost = 0;
    qint32 Risultato = 0;  ///< a SYN_UI_RST code written by the link, 0 when the request was taken
    /// Little-endian bytes as the companion reads them.
    QByteArray Byte() const;
};

struct TSyncroIn {
    qint32 Comando = 0, Versione = 0, Valore = 0;
    QString ValoreStr;
};

struct TSyncroOut {
    qint32 Esito = 0, Valore = 0;
    QString ValoreStr;
    qint32 IsFile = 0;
};

enum : qint32 {
    SYN_CMD_ELENCO_OPERAZIONI = 10100,
    SYN_CMD_APRI_FORM_ANAGRAFICA = 10400,
    SYN_CMD_APRI_FORM_SELEZIONE_CREDENZIALI = 10700,
    SYN_CMD_APRI_FORM_IMPORTAZIONE_DA_TELEMATICO = 11000,
};

struct TSidrelUIAnagParam {
    qint32 IdAnagrafica = 0;
    QChar TipoPersona, TipoCodiceFiscale;
    QString CodiceFiscale, Nome, Cognome;
};
enum class TSelezioneCredenzialiSidrel {
    scsdCredenziali,
    scsdCredenziali_Conto,
    scsdCredenziali_Conto_Telemaco,
    scsdCredenziali_Conto_Bilancio_XBRL
};
struct TSidrelUICredParam {
    TSelezioneCredenzialiSidrel Selezione = TSelezioneCredenzialiSidrel::scsdCredenziali;
    QString CodCliente, Caption, Identificativo, Esito;
};
struct TSidrelUITelemParam {
    QString Path;
};
enum class TTipoUIForm { tuifAnagrafica, tuifCredenziali, tuifImportazioneDaTelematico };

/// What the host needs of the link (one for the program, owned outside).
class TCollegamentoSyncroUI {
public:
    virtual ~TCollegamentoSyncroUI();
    /// Starts (or restarts) the companion; true when it runs.
    virtual bool AvviaCompagno() = 0;
    /// Sends the header and the request; true when sent (the result code is then in the header).
    virtual bool Invia(TSyncroHeader &Header, const TSyncroIn &Richiesta) = 0;
    /// Reads the companion's answer; true when read.
    virtual bool LeggiRisposta(TSyncroOut &Risposta) = 0;
    /// The companion's executable, for the watchdog.
    virtual QString NomeEseguibile() const = 0;
    /// The link's number (sent as 0 when above 65535).
    virtual quint32 Numero() const = 0;
};

/// Installs the link (not owned); nullptr: none.
void ImpostaCollegamentoSyncroUI(TCollegamentoSyncroUI *Collegamento);
TCollegamentoSyncroUI *CollegamentoSyncroUI();

void PreparaSyncroHeader(quint8 Comando, quint8 Versione, quint32 FinestraHost, quint32 NumeroCollegamento,
                         TSyncroHeader &Header);
void PreparaSyncroIn(qint32 Comando, qint32 Versione, qint32 Valore, const QString &ValoreStr, TSyncroIn &Richiesta);

QString TestoSyncroUIResult(int Codice);
QString TestoSyncroUIEsito(int Codice);
/// True for 0; else shows the code's text (the function line as technical detail) and false.
bool GetTestoSyncroUIResult(int Codice, const QString &Funzione);
/// True when Esito is 0; else shows "Esito: " + text and "Valore: " + ValoreStr, and false.
bool GetTestoSyncroUIEsito(const TSyncroOut &Risposta, const QString &Funzione);

bool ApriFormAnagrafica(quint32 FinestraHost, const TSidrelUIAnagParam &AnagParam);
bool ApriFormCredenziali(quint32 FinestraHost, const TSidrelUICredParam &CredParam);
bool ApriFormImportazioneDaTelematico(quint32 FinestraHost);

/// The invisible host: sends the request of its kind, waits (the user works in the companion's
/// screen) for the answer the link hands to Risposta, and every 2 s checks that the companion
/// still runs, starting it again and giving up when it does not.
class TSidrelUIForm : public QObject {
public:
    static constexpr int IntervalloControllo = 2000;
    explicit TSidrelUIForm(TTipoUIForm Tipo);
    ~TSidrelUIForm() override;
    /// Sends the request and waits; true when the companion answered with a value (stored in
    /// the parameters of the kind).
    bool Esegui();
    /// The link's answer (its registered message): WParam a SYN_UI_RST code.
    void Risposta(int WParam);
    /// The host's identifier sent in the header.
    quint32 Identificativo() const;

    TTipoUIForm TipoForm;
    TSidrelUIAnagParam AnagParam;
    TSidrelUICredParam CredParam;
    TSidrelUITelemParam TelemParam;

private:
    void Controlla();
    void Chiudi(bool Ok);
    std::unique_ptr<QEventLoop> m_ciclo;
    std::unique_ptr<QTimer> m_timer;
    bool m_ok = false;
    bool m_inControllo = false;
};

/// The host that waits now (nullptr when none): the link hands it the companion's answer.
TSidrelUIForm *SidrelUIFormAttivo();

bool ApriSidrelUIFormImportazioneDaTelematico(TSidrelUITelemParam &TelemParam);
/// The folder chosen in the companion's import screen; empty when nothing was chosen.
void GetPathImportazioneDaTelematico(QString &Path);
