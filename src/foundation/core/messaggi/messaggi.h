#pragma once
// Messages and questions. Core code never draws a dialog: it hands a request to the one message
// interface, which the application installs as Qt dialogs and tests install as a scripted host.

#include <QString>
#include <QStringList>
#include <QList>

// Kind of message: 0 "Attenzione", 1 "Errore", 2 "Informazione", 3 "Conferma"; other values show
// no icon and no main instruction.
using TTipoMessaggio = quint8;
enum : TTipoMessaggio { tmAttenzione = 0, tmErrore = 1, tmInformazione = 2, tmConferma = 3 };

// Kind of button: 0 Sì ... 9 Sì a tutti; values above 9 add no button.
using TTipoBottone = quint8;
enum : TTipoBottone {
    tbSi = 0, tbNo = 1, tbOk = 2, tbAnnulla = 3, tbAbort = 4, tbRiprova = 5, tbIgnora = 6, tbTutti = 7,
    tbNoATutti = 8, tbSiATutti = 9
};

// Modal results returned by the questions.
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

enum class TInputType { itEdit, itMemo, itComboEdit, itComboList, itDate, itCustom, itNone, itTime, itPassword };

enum class TIconaDialogo { Nessuna, Attenzione, Errore, Informazione, Domanda };

struct TBottoneDialogo {
    int id = 0;          // identifier the dialog returns when the button is pressed
    QString caption;
    bool operator==(const TBottoneDialogo &) const = default;
};

// One dialog as the core asks for it. A plain message box (the fallback before start-up and while
// closing) is a request with MessageBox set: text, title, icon, an OK button.
struct TRichiestaDialogo {
    bool MessageBox = false;
    QString Titolo, Istruzione, Contenuto;
    TIconaDialogo Icona = TIconaDialogo::Nessuna;
    bool BottoneOk = false;               // the common OK button (id mrOk)
    QList<TBottoneDialogo> Bottoni;       // custom buttons, in order
    int IdPredefinito = 0;                // identifier of the default button, 0 = none
    bool CommandLinks = false;
    QString Footer, TestoVerifica;
    QString Dettagli, TestoEspandi, TestoComprimi;  // expandable details
    bool SempreInPrimoPiano = false;
    bool ConInput = false;
    TInputType TipoInput = TInputType::itEdit;
    QString ValoreInput;
    QStringList VociInput;
};

struct TRispostaDialogo {
    int IdBottone = 0;      // 0: closed without a listed button
    bool Verificato = false;
    QString ValoreInput;
};

class TInterfacciaMessaggi {
public:
    virtual ~TInterfacciaMessaggi();
    virtual TRispostaDialogo MostraDialogo(const TRichiestaDialogo &richiesta) = 0;
    // The message-memo window: lines, a header, proportional or fixed font.
    virtual void MostraMemo(const QStringList &righe, const QString &intestazione, bool proporzionale) = 0;
};

// A plain message box: text, caption, icon, OK, on top (the fallback before start-up and while closing).
TRichiestaDialogo RichiestaMessageBox(const QString &Testo, const QString &Titolo, TIconaDialogo Icona);

// Installs the host (not owned); nullptr restores the console host, which prints and answers 0.
void ImpostaInterfacciaMessaggi(TInterfacciaMessaggi *host);
TInterfacciaMessaggi &InterfacciaMessaggi();

// Caption and result of a button kind; ViewInputMessaggio spells OK "&OK".
QString CaptionBottone(TTipoBottone tipo, bool perInput = false);
int RisultatoBottone(TTipoBottone tipo);
QString IstruzioneTipoMessaggio(TTipoMessaggio tipo);
TIconaDialogo IconaTipoMessaggio(TTipoMessaggio tipo);
// Title of the executable file, the last fallback of a caption.
QString NomeFileEseguibile();

bool ViewMessaggio(const QStringList &Righe, const QString &Titolo = {}, TTipoMessaggio Tipo = tmAttenzione,
                   bool Dettaglio = false, const QString &Footer = {}, const QString &TestoVerifica = {});
bool ViewMessaggioTesto(const QString &Testo, const QString &Titolo = {}, TTipoMessaggio Tipo = tmAttenzione,
                        bool Dettaglio = false, const QString &Footer = {}, const QString &TestoVerifica = {});
int ViewQueryMessaggio(const QString &Testo, const QString &Titolo, TTipoMessaggio Tipo,
                       const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito,
                       const QStringList &Etichette = {}, const QString &Footer = {});
int ViewQueryMessaggioStd(const QString &Testo, const QString &Titolo, TTipoMessaggio Tipo,
                          const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito, const QString &Footer = {});
int ViewQueryMessaggioRighe(const QStringList &Righe, const QString &Titolo, TTipoMessaggio Tipo,
                            const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito,
                            const QStringList &Etichette = {}, const QString &Footer = {});
int ViewQueryMessaggioRigheStd(const QStringList &Righe, const QString &Titolo, TTipoMessaggio Tipo,
                               const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito,
                               const QString &Footer = {});
int ViewInputMessaggio(const QString &Testo, const QString &Titolo, QString &Valore, TInputType TipoInput,
                       const QStringList &Voci, TTipoMessaggio Tipo, const QList<TTipoBottone> &Bottoni,
                       TTipoBottone Predefinito, const QStringList &Etichette = {}, const QString &Footer = {});
// The message-memo window; before start-up and while closing a message box with Intestazione as
// caption. The list form shows nothing for an absent list.
void ViewMsgMemoForm(const QStringList &Righe, const QString &Intestazione, bool FontFisso = false);
void ViewMsgMemoFormLista(const QStringList *Lista, const QString &Intestazione, bool FontFisso = false);
