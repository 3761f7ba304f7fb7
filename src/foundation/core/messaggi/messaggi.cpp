/*
 * Builds dialog requests from a text, a message type and a list of buttons, hands them to the
 * current host and turns the answer back into a result code. The host is one shared pointer, and
 * until one is installed messages go to standard error. Questions number their buttons from 100 by
 * position in the caller's list, and the same list is needed to decode the returned id. When
 * DialoghiConsentiti answers false, notices and memos fall back to a plain message box, while
 * questions and input requests do not consult it.
 */
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

TInterfacciaMessaggi::~TInterfacciaMessaggi() = default;

namespace {

// Without a host (command-line tools, early failures) messages go to standard error and every
// question is answered as closed without a button.
class THostConsole final : public TInterfacciaMessaggi {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        // Only the title, instruction and content are printed; buttons, footer and technical
        // details of the request are left out.
        QTextStream err(stderr);
        err << "[" << r.Titolo << "] " << r.Istruzione << (r.Istruzione.isEmpty() ? "" : ": ") << r.Contenuto
            << Qt::endl;
        return {};
    }
    void MostraMemo(const QStringList &righe, const QString &intestazione, bool) override
    {
        QTextStream err(stderr);
        err << intestazione << Qt::endl << righe.join(QLatin1Char('\n')) << Qt::endl;
    }
};

THostConsole hostConsole;
// Not owned. While it is null, InterfacciaMessaggi falls back to hostConsole.
TInterfacciaMessaggi *hostMessaggi = nullptr;

// Shared by the question and input functions. perInput turns off command links and the
// always-on-top flag, and selects the input variant of the captions. An empty title falls back to
// the program title only, without the further step to the executable name that ViewMessaggio
// takes.
TRichiestaDialogo richiestaDomanda(const QString &testo, const QString &titolo, TTipoMessaggio tipo,
                                   const QList<TTipoBottone> &bottoni, TTipoBottone predefinito,
                                   const QStringList &etichette, const QString &footer, bool perInput)
{
    TRichiestaDialogo r;
    r.Titolo = titolo.isEmpty() ? PrgConf.AppInfo.Titolo : titolo;
    r.Contenuto = testo;
    r.Icona = IconaTipoMessaggio(tipo);
    r.Istruzione = IstruzioneTipoMessaggio(tipo);
    r.CommandLinks = !perInput;
    r.SempreInPrimoPiano = !perInput;
    r.Footer = footer;
    for (int i = 0; i < bottoni.size(); ++i) {
        // Types after tbSiATutti have no caption or result, so they get no button. Their position
        // still counts: in a list whose second entry is skipped, the third keeps id 102, which is
        // what risultatoDaId expects.
        if (bottoni[i] > tbSiATutti)
            continue;
        TBottoneDialogo b;
        b.id = 100 + i;
        // Labels pair with buttons by position, and a list that is too short leaves the standard
        // caption for the rest. An empty label inside the list is used as it is, so it does not
        // bring the standard caption back.
        b.caption = i < etichette.size() ? etichette[i] : CaptionBottone(bottoni[i], perInput);
        r.Bottoni << b;
        // If predefinito is not among the listed buttons, IdPredefinito keeps its initial value;
        // if it is listed twice, the last one wins.
        if (bottoni[i] == predefinito)
            r.IdPredefinito = b.id;
    }
    return r;
}

// The result of the button the dialog returned, 0 when it names none of the listed ones.
int risultatoDaId(int id, const QList<TTipoBottone> &bottoni)
{
    // Reverses the numbering of richiestaDomanda: with tbSi and tbNo listed, id 101 gives position
    // 1, hence tbNo and mrNo. The range checks come before the list is indexed, so an id of 99 or
    // 102 yields mrNone.
    const int posizione = id - 100;
    if (id < 100 || posizione >= bottoni.size() || bottoni[posizione] > tbSiATutti)
        return mrNone;
    return RisultatoBottone(bottoni[posizione]);
}

} // namespace

// The plain form of a request, with a single OK button and no instruction. It serves where full
// dialogs are not allowed and as the last attempt after a failure.
TRichiestaDialogo RichiestaMessageBox(const QString &Testo, const QString &Titolo, TIconaDialogo Icona)
{
    TRichiestaDialogo r;
    r.MessageBox = true;
    r.Contenuto = Testo;
    r.Titolo = Titolo;
    r.Icona = Icona;
    r.BottoneOk = true;
    r.SempreInPrimoPiano = true;
    return r;
}

// The caller keeps ownership, so the host must stay alive as long as it is installed. Passing null
// goes back to the console.
void ImpostaInterfacciaMessaggi(TInterfacciaMessaggi *host)
{
    hostMessaggi = host;
}

TInterfacciaMessaggi &InterfacciaMessaggi()
{
    return hostMessaggi ? *hostMessaggi : hostConsole;
}

// perInput changes only the case of the OK caption. The ampersand marks the shortcut letter; the
// two captions for answering to all have none.
QString CaptionBottone(TTipoBottone tipo, bool perInput)
{
    switch (tipo) {
    case tbSi: return QStringLiteral("&Sì");
    case tbNo: return QStringLiteral("&No");
    case tbOk: return perInput ? QStringLiteral("&OK") : QStringLiteral("&Ok");
    case tbAnnulla: return QStringLiteral("&Annulla");
    case tbAbort: return QStringLiteral("A&bort");
    case tbRiprova: return QStringLiteral("&Riprova");
    case tbIgnora: return QStringLiteral("&Ignora");
    case tbTutti: return QStringLiteral("&Tutti");
    case tbNoATutti: return QStringLiteral("No a tutti");
    case tbSiATutti: return QStringLiteral("Sì a tutti");
    default: return {};
    }
}

int RisultatoBottone(TTipoBottone tipo)
{
    // Indexed by the button type, so the entries must follow the order of TTipoBottone up to
    // tbSiATutti. A type added before that one needs its entry at the same place here, and its
    // caption in CaptionBottone.
    static const int risultati[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll};
    return tipo <= tbSiATutti ? risultati[tipo] : mrNone;
}

QString IstruzioneTipoMessaggio(TTipoMessaggio tipo)
{
    switch (tipo) {
    case tmAttenzione: return QStringLiteral("Attenzione");
    case tmErrore: return QStringLiteral("Errore");
    case tmInformazione: return QStringLiteral("Informazione");
    case tmConferma: return QStringLiteral("Conferma");
    default: return {};
    }
}

TIconaDialogo IconaTipoMessaggio(TTipoMessaggio tipo)
{
    switch (tipo) {
    case tmAttenzione: return TIconaDialogo::Attenzione;
    case tmErrore: return TIconaDialogo::Errore;
    case tmInformazione: return TIconaDialogo::Informazione;
    case tmConferma: return TIconaDialogo::Domanda;
    default: return TIconaDialogo::Nessuna;
    }
}

QString NomeFileEseguibile()
{
    // The path can be asked only once the application object exists; messages shown earlier get
    // the fixed name.
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("redditi-sp");
}

void ViewMessaggioDettaglioTecnico(const QStringList &Righe, const QStringList &Tecnico, const QString &Titolo,
                                   TTipoMessaggio Tipo)
{
    const QString titolo = Titolo.isEmpty() ? (PrgConf.AppInfo.Titolo.isEmpty() ? NomeFileEseguibile() : PrgConf.AppInfo.Titolo)
                                            : Titolo;
    TRichiestaDialogo r = RichiestaMessageBox(Righe.join(FineRiga), titolo, IconaTipoMessaggio(Tipo));
    // Starts from the message box and turns it into a full dialog only when these are allowed. The
    // technical text is attached in both cases, and an exception raised while showing it is
    // dropped without a report.
    if (DialoghiConsentiti()) {
        r.MessageBox = false;
        r.Istruzione = IstruzioneTipoMessaggio(Tipo);
    }
    r.Dettagli = Tecnico.join(FineRiga);
    r.TestoEspandi = QStringLiteral("Dettaglio tecnico");
    r.TestoComprimi = QStringLiteral("Nascondi il dettaglio tecnico");
    try {
        InterfacciaMessaggi().MostraDialogo(r);
    } catch (...) {
    }
}

// Answers true only when TestoVerifica was given and the user ticked it; a failure or the message
// box path answers false. The title falls back first to the program title, then to the executable
// name.
bool ViewMessaggio(const QStringList &Righe, const QString &Titolo, TTipoMessaggio Tipo, bool Dettaglio,
                   const QString &Footer, const QString &TestoVerifica)
{
    const QString testo = Righe.join(FineRiga);
    QString titolo = Titolo;
    if (titolo.isEmpty())
        titolo = PrgConf.AppInfo.Titolo;
    if (titolo.isEmpty())
        titolo = NomeFileEseguibile();
    try {
        if (!DialoghiConsentiti()) {
            // The message box has no place for the extras, so Dettaglio, Footer and TestoVerifica
            // have no effect on this path.
            InterfacciaMessaggi().MostraDialogo(RichiestaMessageBox(testo, titolo, IconaTipoMessaggio(Tipo)));
            return false;
        }
        TRichiestaDialogo r;
        r.Titolo = titolo;
        r.Contenuto = testo;
        r.Icona = IconaTipoMessaggio(Tipo);
        r.Istruzione = IstruzioneTipoMessaggio(Tipo);
        r.BottoneOk = true;
        // This id is fixed rather than derived from a button list, and is compared directly with
        // the answer below.
        if (Dettaglio)
            r.Bottoni << TBottoneDialogo{100, QStringLiteral("Dettaglio")};
        r.Footer = Footer;
        r.TestoVerifica = TestoVerifica;
        r.SempreInPrimoPiano = true;
        const TRispostaDialogo risposta = InterfacciaMessaggi().MostraDialogo(r);
        // The memo receives the original lines, not the joined text, and opens after the dialog
        // has returned. It runs inside the same try, so a failure there also ends in the handler
        // below.
        if (Dettaglio && risposta.IdBottone == 100)
            ViewMsgMemoForm(Righe, r.Istruzione, false);
        return !TestoVerifica.isEmpty() && risposta.Verificato;
    } catch (...) {
        // Second attempt with the simplest request, so that the message still has a chance to be
        // read. If this fails too, the exception is dropped and the caller just gets false.
        try {
            InterfacciaMessaggi().MostraDialogo(
                RichiestaMessageBox(QStringLiteral("Eccezione in ViewMessaggio") + FineRiga + testo, titolo, TIconaDialogo::Errore));
        } catch (...) {
        }
        return false;
    }
}

bool ViewMessaggioTesto(const QString &Testo, const QString &Titolo, TTipoMessaggio Tipo, bool Dettaglio,
                        const QString &Footer, const QString &TestoVerifica)
{
    return ViewMessaggio(QStringList{Testo}, Titolo, Tipo, Dettaglio, Footer, TestoVerifica);
}

int ViewQueryMessaggio(const QString &Testo, const QString &Titolo, TTipoMessaggio Tipo,
                       const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito, const QStringList &Etichette,
                       const QString &Footer)
{
    try {
        const TRichiestaDialogo r = richiestaDomanda(Testo, Titolo, Tipo, Bottoni, Predefinito, Etichette, Footer, false);
        return risultatoDaId(InterfacciaMessaggi().MostraDialogo(r).IdBottone, Bottoni);
    } catch (...) {
        // The question's text goes into the report as context. The caller gets mrNone, the same
        // value as for an answer that matches no listed button, so it cannot tell the two apart.
        ViewEccezioneTesto(QStringLiteral("ViewQueryMessaggio"), Testo);
        return mrNone;
    }
}

int ViewQueryMessaggioDettaglioTecnico(const QStringList &Righe, const QStringList &Tecnico, TTipoMessaggio Tipo,
                                       const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito,
                                       const QStringList &Etichette)
{
    const QString testo = Righe.join(FineRiga);
    try {
        TRichiestaDialogo r = richiestaDomanda(testo, QString(), Tipo, Bottoni, Predefinito, Etichette, QString(), false);
        QStringList tecnico = Tecnico;
        // Empty lines are removed from a copy before joining; ViewMessaggioDettaglioTecnico keeps
        // them instead.
        tecnico.removeAll(QString());
        r.Dettagli = tecnico.join(FineRiga);
        r.TestoEspandi = QStringLiteral("Dettaglio tecnico");
        r.TestoComprimi = QStringLiteral("Nascondi il dettaglio tecnico");
        return risultatoDaId(InterfacciaMessaggi().MostraDialogo(r).IdBottone, Bottoni);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ViewQueryMessaggio"), testo);
        return mrNone;
    }
}

int ViewQueryMessaggioStd(const QString &Testo, const QString &Titolo, TTipoMessaggio Tipo,
                          const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito, const QString &Footer)
{
    return ViewQueryMessaggio(Testo, Titolo, Tipo, Bottoni, Predefinito, {}, Footer);
}

int ViewQueryMessaggioRighe(const QStringList &Righe, const QString &Titolo, TTipoMessaggio Tipo,
                            const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito,
                            const QStringList &Etichette, const QString &Footer)
{
    return ViewQueryMessaggio(Righe.join(FineRiga), Titolo, Tipo, Bottoni, Predefinito, Etichette, Footer);
}

int ViewQueryMessaggioRigheStd(const QStringList &Righe, const QString &Titolo, TTipoMessaggio Tipo,
                               const QList<TTipoBottone> &Bottoni, TTipoBottone Predefinito, const QString &Footer)
{
    return ViewQueryMessaggio(Righe.join(FineRiga), Titolo, Tipo, Bottoni, Predefinito, {}, Footer);
}

// Valore goes in as the initial text and comes back with what the user entered.
int ViewInputMessaggio(const QString &Testo, const QString &Titolo, QString &Valore, TInputType TipoInput,
                       const QStringList &Voci, TTipoMessaggio Tipo, const QList<TTipoBottone> &Bottoni,
                       TTipoBottone Predefinito, const QStringList &Etichette, const QString &Footer)
{
    try {
        TRichiestaDialogo r = richiestaDomanda(Testo, Titolo, Tipo, Bottoni, Predefinito, Etichette, Footer, true);
        r.ConInput = true;
        r.TipoInput = TipoInput;
        r.ValoreInput = Valore;
        r.VociInput = Voci;
        const TRispostaDialogo risposta = InterfacciaMessaggi().MostraDialogo(r);
        const int risultato = risultatoDaId(risposta.IdBottone, Bottoni);
        // Without a listed button, Valore keeps what the caller passed. Any listed button
        // overwrites it, tbAnnulla included, so callers must look at the result before using the
        // value.
        if (risultato != mrNone)
            Valore = risposta.ValoreInput;
        return risultato;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ViewInputMessaggio"), Testo);
        return mrNone;
    }
}

// Has no handler of its own, so an exception from the host reaches the caller.
void ViewMsgMemoForm(const QStringList &Righe, const QString &Intestazione, bool FontFisso)
{
    if (!DialoghiConsentiti()) {
        InterfacciaMessaggi().MostraDialogo(RichiestaMessageBox(Righe.join(FineRiga), Intestazione, TIconaDialogo::Attenzione));
        return;
    }
    // The flag is inverted on its way to the host: FontFisso false, as ViewMessaggio passes it,
    // arrives as true.
    InterfacciaMessaggi().MostraMemo(Righe, Intestazione, !FontFisso);
}

void ViewMsgMemoFormLista(const QStringList *Lista, const QString &Intestazione, bool FontFisso)
{
    // A null list shows no window at all, whereas an empty one still opens it.
    if (Lista)
        ViewMsgMemoForm(*Lista, Intestazione, FontFisso);
}
