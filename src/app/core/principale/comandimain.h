#pragma once
// The frame of the main window without widgets: the routing of every command through
// DoHandleEvent to the edition, the answers to the window's own messages (the bus), the rules of
// the ribbon's tabs, the bars' own buttons, the hidden command, the screen print and the help
// text. The window implements TVistaMain and forwards its clicks, keys and tab changes here.

#include "app/core/principale/busfinestra.h"
#include "foundation/core/servizi/eventi.h"

#include <QImage>
#include <QList>
#include <QString>

// Command ids the window handles itself before the edition sees them.
enum : int {
    CMD_DESKTOP_CONTROL = 50017,
    CMD_APRI_DICHIARANTE = 50053,
    CMD_APRI_ANAGRAFICA_CENTRALE = 50054,
    CMD_AGGIORNA_STATI = 50055,
    CMD_RIMUOVI_FLAG_DA_RIVEDERE = 50056,
    CMD_ESPANDI_LISTA = 50057,
    CMD_STATI_AGGIORNATI = 50058,
    CMD_AU_DICHIARANTE = 50061,
    CMD_ALTRI_DATI_DICHIARANTE = 50062,
    CMD_AU_GRUPPO = 50063,
    CMD_ALTRI_DATI_GRUPPO = 50064,
    CMD_TRASCO = 50104,
};

inline const QString NomeTabCompilazione = QStringLiteral("Compilazione");

// What the controller asks of the window.
class TVistaMain {
public:
    virtual ~TVistaMain();
    // --- selection column and sections panel
    virtual bool ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione) = 0;
    virtual bool ConvalidaGruppo(bool Silenzioso) = 0;
    virtual void ChiudiDichiarante() = 0;
    virtual void ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc) = 0;
    virtual void AfterFreeMaskForm(int IdRes, bool Ricalcolo) = 0;
    virtual void MostraPannelloQuadri() = 0;
    virtual bool PannelloQuadriVisibile() const = 0;
    virtual void PortaPannelloInPrimoPiano() = 0;
    virtual void ApriQuadroDaRigaComando() = 0;
    virtual void AggiornaInfoSQ() = 0;
    virtual void ApriDichiarante() = 0;
    virtual void ApriAnagraficaCentrale() = 0;
    virtual void NuovaAnagrafica() = 0;
    virtual QString TestoDichiarante() const = 0;
    virtual QString TestoGruppo() const = 0;
    virtual QString ConvDenomToCodFisc(const QString &Denom) const = 0;
    virtual void ImpostaDichiarante(const QString &Codice) = 0;
    virtual void FocusDichiarante() = 0;
    virtual void FocusGruppo() = 0;
    virtual void ComandoAggiornaStati() = 0;
    virtual void ComandoRimuoviFlagDaRivedere() = 0;
    virtual void ComandoEspandiLista() = 0;
    // Clears the tree's selection and opens as many headings as fit.
    virtual void PreparaAlbero() = 0;
    // --- ribbon and frame
    virtual void AbilitaComando(int Id, bool Abilitato) = 0;
    virtual bool TabCompilazioneAttiva() const = 0;
    virtual void MostraTabCompilazione(bool Visibile) = 0;
    virtual void AttivaTabCompilazione() = 0;
    virtual void AttivaPrimaTab() = 0;
    virtual void MostraBottoneApplicazione(bool Visibile) = 0;
    virtual bool GruppiTabVisibili() const = 0;
    virtual void MostraGruppiTab(bool Visibili) = 0;
    // The "Avanzate" bar is shown only when it has visible items.
    virtual void AggiornaBarraAvanzate() = 0;
    virtual void Ridisegna() = 0;
    virtual void ProcessaEventi() = 0;
    virtual void Chiudi() = 0;
    virtual void Minimizza() = 0;
    virtual void SetSkinForm(QObject *Finestra) = 0;
    // The picture of the main window (the screen print).
    virtual QImage CatturaFinestra() = 0;
};

class TComandiMain {
public:
    // Registers the answers to the window's messages on the bus (BusMainForm() when none given).
    explicit TComandiMain(TVistaMain &Vista, TBusFinestra *Bus = nullptr);
    ~TComandiMain();
    TComandiMain(const TComandiMain &) = delete;
    TComandiMain &operator=(const TComandiMain &) = delete;

    // The edition's entry (AppHandleEvent unless replaced).
    THandleEventCallBack HandleEvent;
    // Runs a program file of the installation (argument list, no shell); tests replace it.
    std::function<bool(const QString &Programma, const QStringList &Argomenti)> AvviaProgramma;
    std::function<bool(const QString &Programma)> ProgrammaAttivo;
    // Opens a document or an address with the desktop's program.
    std::function<bool(const QString &NomeFile)> ApriDocumento;
    // The code that WM_USER+112 puts in the declarant box (nothing assigns it).
    QString FCFAutoOpenSQ;

    // The single exit of the window towards the edition: the window's own work, then HandleEvent;
    // -1 after an exception, which is reported and never passed on.
    int DoHandleEvent(quint32 Codice, int Param, THandleEventParams &Scratch, int Valore);
    int DoHandleEvent(quint32 Codice, int Param, int Valore);

    // A click on a ribbon or bar item carrying a command id (0: ignored).
    void ClickItem(int Id, int Tag);
    // The window's own buttons.
    void ClickModificaDichiarante(bool AltriDati);
    void ClickModificaGruppo(bool AltriDati);
    void ClickNuova();
    void ClickSelezione();
    void ClickNuovaRichiestaImmobili();
    void ClickAggiungiImmobili(bool Terreni);
    void ClickElencoImmobili(bool Terreni);
    void ClickSitoInternet();
    void ClickBottoneApplicazione();
    void ClickHelp();
    // The ribbon's active tab changed (VersoCompilazione: the new one is "Compilazione").
    void CambioTab(bool VersoCompilazione);

    void ApriStatoQuadri();
    void AutoApriDichiarante(const QString &Codice, bool ApriElenco);
    void AvviaDesktopControl();
    // The code passed to another program of the family: with the sections panel shown, the group
    // (when used) or the declarant; empty otherwise.
    QString CodiceProcedura() const;
    void ClickProcedura(const struct TVoceProcedura &Voce);

    // Ctrl+Shift+F11: asks a number and raises event 160 with it.
    void ComandoNascosto();
    // The number of a hidden command: a non-zero integer, else 0.
    static int CodiceComandoNascosto(const QString &Testo);
    // The Print Screen key: with the setting on, the window as a PDF in the temporary folder, opened.
    // Answers the PDF written (empty when none).
    QString PrintScreen();
    // The steps of the window's show: the caller's minimise request posted, news off.
    void AllaVisualizzazione();
    // Close query: the declarant closed; closing is always allowed.
    bool ChiusuraRichiesta();

    static QStringList TestoHelp();
    // The ids of the commands the window does itself before passing them on.
    static QList<int> ComandiPropri();

private:
    // A command of the window's own; false ends the event without passing it on.
    struct TComandoProprio {
        int Id;
        bool (*Esegui)(TComandiMain &Comandi, int Id);
    };
    static const QList<TComandoProprio> &comandiPropri();
    void registra();
    bool convalidaDichiarante();
    TVistaMain &m_vista;
    TBusFinestra &m_bus;
    bool m_aperturaStatoQuadri = false;  // its own tab change does not post the opening again
    bool m_convalidaAllApertura = false;  // the tab asked for with a code in the box not yet opened
};
