// The mask's life: creation and destruction, start, events towards the section module, the fields'
// and the selection box's events, read-only mode, the close, and the focus kept without a window.
#include "masks/core/finestra/maskform.h"

#include "masks/core/finestra/createmaskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/definizione/regoleinput.h"
#include "masks/core/definizione/tipiinput.h"
#include "masks/core/finestra/vistamaskform.h"
#include "app/core/principale/busfinestra.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <algorithm>
#include <iterator>

#include <QCoreApplication>

namespace {

// Where the focus is when the mask runs without a window. m_fuoco holds one of these values, and
// m_campoFuoco names the field when it is FuocoCampo.
enum { FuocoNessuno = 0, FuocoCampo = 1, FuocoSelezione = 2, FuocoKey1 = 3 };

const QString SolaConsultazione = QStringLiteral("Quadro di sola consultazione");

// The input kinds whose values are listed in the information panel. campoEnter fills the list and
// SelezionaValoreInfo reads a choice from it, so both must use this same test.
bool isListaInfo(int tipo)
{
    return tipo == 13 || tipo == 14 || tipo == 15 || tipo == 23;
}

} // namespace

// The helper objects receive lambdas over this mask, not copies of its data, so they see keys and
// flags as they are at the moment of each call. The lambdas reach other members, m_navigazione
// among them, and so must not be called until the whole mask is constructed. Each group of
// callbacks is matched by position, so its order has to follow the struct it fills.
TMaskForm::TMaskForm(TTipoQuadro Tipo)
    : m_tipoQuadro(Tipo),
      m_anagrafica({[this](int IdMask) { return GetMaskObj(IdMask, true); }, [this] { return m_navigazione.Chiave(); },
                    [this] { return m_solaConsultazione; }}),
      m_riga(m_maschera, Tipo,
             {[this] { return m_currNomeTabella; }, [this] { return m_currIdRes; }, [this] { return ChiaveTabella(); },
              [this] { return m_navigazione.Chiave(); }, [this] { return m_navigazione.Elemento(); },
              [this] {
                  // Both flags set give "RM", one gives its own letter and none gives an empty
                  // text.
                  QString stato;
                  if (m_quadroDaRivedere)
                      stato += u'R';
                  if (m_calcoloManuale)
                      stato += u'M';
                  return stato;
              }}),
      m_navigazione(Tipo, {[this] { return m_currNomeTabella; },
                           [this] { return m_currIdRes; },
                           [this]() -> const TStatoMaskForm & { return m_stato; },
                           [this] { return m_solaConsultazione; },
                           [this] { return m_quadroModificato; },
                           [this] { return selezioneDisponibile(); },
                           [this](const QString &Testo) { SetTestoSelezione(Testo); },
                           [this](int Bottone, bool Abilitato) { AbilitaBottone(Bottone, Abilitato); },
                           [this](const QString &Testo) {
                               m_stato.LabelElementi = Testo;
                               aggiorna();
                           },
                           [this] { return SetFocusEditSelezione(); },
                           [this] { return SelezioneHaFuoco(); },
                           [this] { FuocoAlControlloSuccessivo(); },
                           [this] {
                               // When no field has the focus, the one left last stands in for it.
                               TMaskObj *campo = CampoConFuoco();
                               return campo ? campo : m_prevMaskObj;
                           },
                           [this](TMaskObj *Campo) {
                               if (!puoPrendereFuoco(Campo))
                                   return false;
                               SetFocusCampo(Campo);
                               return true;
                           },
                           [this] { return CaricaQuadro(true); },
                           [this](const QString &Domanda, int Predefinito, bool ConRicarica) {
                               return salvaPrimaDiLasciare(Domanda, Predefinito, ConRicarica);
                           },
                           [this] { SetCalcoloManuale(false); },
                           [this](quint32 Msg) { return DoHandleEvent(Msg); },
                           [this](int IdMask) { return GetMaskObj(IdMask, false); }})
{
    RegistraMaskForm(this);
    ImpostaMaskFormCorrente(this);
    m_stato.EditSelezione.Hint = QStringLiteral("Per inserire un nuovo codice, premere il pulsante \"Nuovo\"");
}

// The module gets MSG_FREE_MASK_FORM while the fields and the view still exist, so its handler can
// still read them. Everything that may raise is inside the try block, since an exception leaving a
// destructor would end the program.
TMaskForm::~TMaskForm()
{
    // still leaving the window: a server given up while closing it is not asked about again
    const TUscitaFinestra uscita;
    try {
        FreeProgressForm(m_progressForm);
        DoHandleEvent(MSG_FREE_MASK_FORM);
        // Another mask may have become current in the meantime, and that one must not be cleared.
        if (MaskFormCorrente() == this)
            ImpostaMaskFormCorrente(nullptr);
        // The window goes first: its controls show the fields.
        m_vista.reset();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FormDestroy"), QStringLiteral("IdRes: ") + QString::number(m_currIdRes));
    }
    // Done before the list is tested below: this mask would otherwise still be in it and the list
    // could not be empty.
    RimuoviMaskForm(this);
    // A silent run always tells the main window; a shown mask only when it was the last one.
    if (EsisteMainForm() && m_tipoQuadro != tqFuoriSQ && (m_ricalcolo || ElencoMaskForm().isEmpty()))
        BusMainForm().Posta(WM_AFTER_FREE_MASKFORM, m_currIdRes, m_ricalcolo ? 1 : 0);
}

void TMaskForm::SetProgressForm(std::unique_ptr<TProgressForm> Progresso)
{
    m_progressForm = std::move(Progresso);
}

void TMaskForm::ChiudiProgressForm()
{
    FreeProgressForm(m_progressForm);
}

void TMaskForm::CreaRelazioniDipendenze(const QList<int> &RD, int AIdRes)
{
    // The section's own number is added with its sign reversed: relations 3 and 7 for section 12
    // become 3, 7, -12.
    m_relazioniDipendenze = RD;
    m_relazioniDipendenze << -AIdRes;
}

void TMaskForm::CostruisciMaschera()
{
    // Needs the section number, the recalculation flag and the progress window set beforehand, and
    // is itself needed before Start, which links the handlers to the fields made here.
    m_maschera.Costruisci(m_currIdRes, m_ricalcolo, m_progressForm.get());
    m_anagrafica.DimenticaCampi();
    m_stato.Caption = m_maschera.Caption();
    // One state per planned page in plan order; GetStatoPagina relies on it to find page n at
    // position n - 1.
    m_stato.Pagine.clear();
    for (int i = 0; i < m_maschera.Piano().Pagine.size(); ++i)
        m_stato.Pagine << TStatoPagina{};
}

void TMaskForm::ImpostaVista(std::unique_ptr<TVistaMaskForm> Vista)
{
    m_vista = std::move(Vista);
}

bool TMaskForm::Visibile() const
{
    // Without a view the mask counts as visible only while MostraModale runs, so a silent run is
    // not visible and its focus requests move nothing.
    return m_vista ? m_vista->Visibile() : m_modaleSenzaVista;
}

void TMaskForm::aggiorna()
{
    // Setters write m_stato first and call this last, so a listener reads the new state when the
    // signal arrives.
    emit StatoCambiato();
}

QString TMaskForm::SegnalazioniCampi() const
{
    // A text carried by several fields appears once: "A", "B", "A" gives "A - B".
    QStringList testi;
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i)
        if (const QString &s = m_maschera.Campo(i)->Segnalazione(); !s.isEmpty() && !testi.contains(s))
            testi << s;
    return testi.join(QStringLiteral(" - "));
}

void TMaskForm::AggiornaSegnalazioni()
{
    // Panel 2 also carries notices and the state of the focused field. It is rewritten only when
    // the marks differ from those shown last, so an unchanged set of marks does not wipe out those
    // texts.
    const QString segnalazioni = SegnalazioniCampi();
    if (segnalazioni == m_segnalazioniMostrate)
        return;
    m_segnalazioniMostrate = segnalazioni;
    m_stato.Pannelli[2] = segnalazioni;
    aggiorna();
}

void TMaskForm::avviso(const QStringList &Righe)
{
    ViewMessaggio(Righe, QString(), tmInformazione);
}

// --- flags whose writing shows something

void TMaskForm::SetQuadroDaRivedere(bool Valore)
{
    m_quadroDaRivedere = Valore;
    m_stato.CheckDaRivedere.Selezionata = Valore;
    aggiorna();
}

void TMaskForm::SetQuadroModificato(bool Valore)
{
    m_quadroModificato = Valore;
    m_stato.Pannelli[1] = Valore ? QStringLiteral("Modificato") : QString();
    aggiorna();
}

void TMaskForm::SetEditMode(TEditMode Valore)
{
    m_editMode = Valore;
    if (Valore == emModifica) {
        m_stato.Pannelli[0] = QStringLiteral("Variazione");
    } else {
        m_stato.Pannelli[0] = QStringLiteral("Inserimento");
        m_stato.Pannelli[4].clear();
    }
    aggiorna();
}

void TMaskForm::SetCalcoloManuale(bool Valore)
{
    m_calcoloManuale = Valore;
    m_stato.CheckDisabilitaControlli.Selezionata = Valore;
    aggiorna();
}

void TMaskForm::SetQuadroSolaConsultazione(bool Valore)
{
    // Switching the mode off makes all input fields writable, including those the definition marks
    // as read-only; campoEnter gives a field back its defined state when it is entered.
    m_solaConsultazione = Valore;
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        TMaskObj *c = m_maschera.Campo(i);
        if (c->TipoInput() == 0)
            continue;
        c->SetReadOnly(Valore);
        c->SetEnabled(!Valore);
    }
    if (Valore) {
        m_stato.CheckDaRivedere.Abilitata = false;
        m_stato.CheckDisabilitaControlli.Abilitata = false;
    } else {
        // Only this check box is enabled again; CheckDisabilitaControlli is left as it stands.
        m_stato.CheckDaRivedere.Abilitata = true;
    }
    aggiorna();
}

// --- start

void TMaskForm::collegaCampi()
{
    // Runs once, at the first Start. The handlers hold a pointer to this mask and live on the
    // field objects, which CostruisciMaschera must have made already.
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        TMaskObj *c = m_maschera.Campo(i);
        c->OnEnter = [this](TMaskObj &f) { campoEnter(f); };
        c->OnExit = [this](TMaskObj &f) { campoExit(f); };
        c->OnChange = [this](TMaskObj &f) { campoChange(f); };
        c->OnKeyDown = [this](TMaskObj &f, quint16 &k, Qt::KeyboardModifiers s) { campoKeyDown(f, k, s); };
        c->OnKeyPress = [](TMaskObj &, QChar &) {};
        c->OnAvviso = [this](TMaskObj &, const QString &Testo) {
            m_stato.Pannelli[2] = Testo;
            aggiorna();
        };
        c->OnEditButtonClick = [this](TMaskObj &f, int i) { campoEditButtonClick(f, i); };
        c->OnClick = [this](TMaskObj &f) { campoClick(f); };
        c->OnCloseUp = [this](TMaskObj &f) { campoCloseUp(f); };
        // One registry field is enough to offer the button. impostaBottoni reads this flag, so the
        // fields must be linked before the buttons are set.
        if (c->TipoInput() == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || c->TipoInput() == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA)
            m_showButtonCreaCodFisc = true;
    }
}

bool TMaskForm::dichiarazioneVerificata()
{
    // A shown mask asks each time, because the flag may change while it is open. A silent run
    // keeps the answer for the current key, so 200 elements of one declaration ask once; an empty
    // m_chiaveVerificata means nothing was asked yet.
    if (!m_ricalcolo)
        return IsDichiarazioneVerificata(m_navigazione.Chiave());
    if (m_chiaveVerificata.isEmpty() || m_chiaveVerificata != m_navigazione.Chiave()) {
        m_verificata = IsDichiarazioneVerificata(m_navigazione.Chiave());
        m_chiaveVerificata = m_navigazione.Chiave();
    }
    return m_verificata;
}

void TMaskForm::Start(const QString &ValoreSelezione, bool QuadroDiSolaConsultazione)
{
    // A silent run calls Start once per element on the same mask; linking the fields and the
    // initial message to the module belong to the first call only.
    const bool primo = !m_startInizializzata;
    if (primo)
        collegaCampi();
    bool sola = QuadroDiSolaConsultazione;
    // A section outside the SQ has no verified declaration to respect, so it is not asked. The
    // user is told why the mask cannot be edited; a silent run says nothing.
    if (!sola && m_tipoQuadro != tqFuoriSQ && dichiarazioneVerificata()) {
        sola = true;
        if (!m_ricalcolo)
            avviso({SolaConsultazione, QString(), QStringLiteral("Per riattivare il quadro agire sul flag di Verificata")});
    }
    // Comes before impostaBottoni, which hides the editing buttons according to this mode.
    SetQuadroSolaConsultazione(sola);
    if (!m_ricalcolo)
        impostaBottoni();
    // Sent before the first load and after the default buttons are set, so that what the module
    // changes here is not overwritten by them.
    if (primo)
        DoHandleEvent(MSG_INIT_MASK_FORM);
    if (m_ricalcolo) {
        // Reset for each row, because the mask is reused: a load that fails leaves Fallito in
        // place, where the outcome of the previous element would otherwise be counted again.
        m_esitoRicalcoloRiga = TEsitoRicalcoloRiga::Fallito;
        if (CaricaQuadro(true))
            SalvaQuadro();
        m_startInizializzata = true;
        return;
    }
    TCasellaMaskForm &selezione = m_stato.EditSelezione;
    selezione.Grassetto = PrgConf.Impostazioni.Utente.BoldInput;
    switch (m_tipoQuadro) {
    case tqSingolo:
    case tqElementi:
        m_stato.EditInfoKey1.Caption = PrgConf.SelDich.LabelCaption;
        m_stato.EditInfoKey1.Testo = m_navigazione.Chiave();
        if (m_tipoQuadro == tqSingolo) {
            selezione.Visibile = false;
            m_stato.LabelElementiVisibile = false;
        } else {
            selezione.SoloCifre = true;
            selezione.MaxLength = 5;
            selezione.Caption = QStringLiteral("Numero elemento");
        }
        break;
    case tqFuoriSQ: {
        TResInfo *res = GetResInfo(m_currIdRes, 0);
        // The first section holds general keys and the second is the first column, which describes
        // the selection box. Without a column there is nothing to select, and Start ends with no
        // row loaded.
        if (!res || res->SectionCount() < 2) {
            m_startInizializzata = true;
            aggiorna();
            return;
        }
        m_stato.EditInfoKey1.Visibile = false;
        m_stato.LabelElementiVisibile = false;
        const QString primo = res->GetSection(1);
        const QString descrizione = ReadStringRes(m_currIdRes, primo, QStringLiteral("Descrizione"));
        selezione.Caption = descrizione.isEmpty() ? primo : descrizione;
        // A column not of type "A" takes a number: " 12 " becomes "12", while an empty or
        // non-numeric value becomes "0". Text already in the box is kept in both branches.
        if (ReadStringRes(m_currIdRes, primo, QStringLiteral("TipoCampo")).trimmed().toUpper() != QLatin1String("A")) {
            selezione.SoloCifre = true;
            selezione.MaxLength = 5;
            if (selezione.Testo.isEmpty()) {
                bool ok = false;
                const int n = ValoreSelezione.trimmed().toInt(&ok);
                selezione.Testo = QString::number(ok ? n : 0);
            }
        } else {
            selezione.MaxLength = ReadIntegerRes(m_currIdRes, primo, QStringLiteral("LenCampo"));
            selezione.Maiuscole = true;
            if (selezione.Testo.isEmpty())
                selezione.Testo = ValoreSelezione;
        }
        // Above 99 the key given by the opener is dropped, so only the text in the box can supply
        // one.
        if (m_currIdRes > 99)
            m_navigazione.ImpostaChiave(QString());
        // The text in the box wins over the key; only an empty box is filled from the key instead.
        if (!selezione.Testo.isEmpty())
            m_navigazione.ImpostaChiave(selezione.Testo);
        else
            selezione.Testo = m_navigazione.Chiave();
        m_navigazione.ImpostaElemento(0);
        break;
    }
    }
    if (sola) {
        CaricaQuadro(false);
        aspettoSolaConsultazione();
    } else {
        CaricaQuadro(true);
    }
    // The box shows the element the mask is on after the load; an element of 0 is not written
    // there.
    if (m_navigazione.Elemento() > 0)
        selezione.Testo = QString::number(m_navigazione.Elemento());
    AggiornaBarre();
    if (m_vista && EsisteMainForm())
        BusMainForm().Posta(WM_SET_SKIN_FORM, 0, 0, m_vista->Finestra());
    m_stato.LabelStatoCompilazioneVisibile = m_stato.CheckDaRivedere.Visibile || m_stato.CheckDisabilitaControlli.Visibile;
    if (primo)
        DoHandleEvent(MSG_AFTER_INIT_MASK_FORM);
    // The header text describes the declaration the opener passed, so it is used only while the
    // key shown is that declaration's, compared without regard to case.
    if (!m_navigazione.Chiave().isEmpty() && m_dichiarazione.CodFiscEsteso.compare(m_navigazione.Chiave(), Qt::CaseInsensitive) == 0 &&
        ServiziFinestraMaskForm().TestoIntestazione)
        m_stato.LabelHeader = ServiziFinestraMaskForm().TestoIntestazione();
    // Repeated at the end because the load and the module's handlers run after the first call and
    // may have changed the state of single fields.
    if (sola)
        SetQuadroSolaConsultazione(true);
    m_startInizializzata = true;
    aggiorna();
}

void TMaskForm::aspettoSolaConsultazione()
{
    m_stato.AspettoSolaConsultazione = true;
    m_stato.Hint = SolaConsultazione;
    const QString suffisso = QStringLiteral(" (") + SolaConsultazione + QLatin1Char(')');
    // Start can run more than once on the same mask, and the test keeps the suffix from being
    // added again.
    if (!m_stato.Caption.endsWith(suffisso))
        m_stato.Caption += suffisso;
    m_stato.Pannelli[2] = SolaConsultazione;
    aggiorna();
}

void TMaskForm::impostaBottoni()
{
    auto &b = m_stato.Bottoni;
    // All buttons go back to their defaults first, and the steps below only hide. Anything hidden
    // for an earlier mode is therefore shown again unless a rule here hides it.
    for (TBottoneMaskForm &x : b)
        x = TBottoneMaskForm{};
    m_stato.Barre = {true, true, true, true, true};
    m_stato.CheckDaRivedere.Visibile = true;
    const auto nascondi = [&b](std::initializer_list<int> indici) {
        for (int i : indici)
            b[size_t(i)].Visibile = false;
    };
    // Visible only in a mask with a registry field, and disabled until campoEnter finds the focus
    // on one. The read-only rule below hides it again, so it must come after.
    b[BottoneCreaCF].Visibile = m_showButtonCreaCodFisc;
    b[BottoneCreaCF].Abilitato = false;
    if (m_solaConsultazione) {
        nascondi({BottoneNuovo, BottoneSalva, BottoneSalvaEdEsci, BottoneCancella, BottoneDuplica, BottoneCalcolatrice,
                  BottoneCreaCF});
        if (m_tipoQuadro == tqSingolo)
            nascondi({BottoneElenco, BottonePrecedente, BottoneSuccessivo});
        // AggiornaBarre can only switch this group off, so once hidden here it stays hidden until
        // the buttons are set again.
        m_stato.Barre[BarraAvanzate] = false;
    }
    if (m_tipoQuadro == tqSingolo) {
        nascondi({BottoneNuovo, BottoneElenco, BottonePrecedente, BottoneSuccessivo, BottoneDuplica});
        if (m_currIdRes == 99)
            nascondi({BottoneCancella});
        if (m_currIdRes == 98 || m_currIdRes == 99)
            m_stato.CheckDaRivedere.Visibile = false;
    } else if (m_tipoQuadro == tqFuoriSQ) {
        nascondi({BottonePrecedente, BottoneSuccessivo, BottoneDuplica});
        m_stato.CheckDaRivedere.Visibile = false;
    }
    if (m_nomeFileIstruzioni.isEmpty())
        nascondi({BottoneIstruzioni});
    const auto &variazioni = PrgConf.ElencoVariazioniImmobili;
    // Section 0 is excluded explicitly, since a setting left at 0 would otherwise match it.
    if (!(m_tipoQuadro == tqElementi && m_currIdRes != 0 &&
          (m_currIdRes == variazioni.IdResTerreni || m_currIdRes == variazioni.IdResFabbricati)))
        nascondi({BottoneElencoContinuazioni});
    const auto &rintraccio = PrgConf.RintraccioImmobili;
    // The same two-section test and the same exclusion of 0 as above, but the whole group also
    // disappears in a read-only mask.
    m_stato.Barre[BarraRintraccio] =
        !m_solaConsultazione && m_currIdRes != 0 && (m_currIdRes == rintraccio.IdResTerreni || m_currIdRes == rintraccio.IdResFabbricati);
    aggiorna();
}

// --- events

int TMaskForm::DoHandleEvent(quint32 Msg, int wParam, int lParam)
{
    // In a silent run the module may decline the calculation: an answer of 1 to this question
    // means no MSG_CALCOLO is sent. The nested call carries another message, so it does not ask
    // again.
    if (Msg == MSG_CALCOLO && m_ricalcolo && DoHandleEvent(MSG_IF_ESEGUI_RICALCOLO, wParam, lParam) == 1)
        return 0;
    if (!m_handleEvent)
        return 0;
    THandleEventParams params{};
    try {
        // The module's answer goes back to the caller, where 1 often means refuse or take over. An
        // exception is shown and counts as the answer 0, so the mask carries on as if the module
        // had nothing to say.
        return m_handleEvent(Msg, wParam, lParam, params);
    } catch (...) {
        QStringList stato;
        // Collecting the state can fail as well. That second failure is reported with the bare
        // message and its parameters; when its handler ends, the current exception is again the
        // module's, which is reported next.
        try {
            stato = getStatusInfo(Msg, wParam, lParam);
        } catch (...) {
            QString nome;
            GetNomeMsgEvento(Msg, nome);
            ViewEccezione(QStringLiteral("DoHandleEvent.GetStatusInfo"),
                          {QStringLiteral("Messaggio: ") + nome, QStringLiteral("WParam: ") + QString::number(wParam),
                           QStringLiteral("LParam: ") + QString::number(lParam)});
        }
        ViewEccezione(QStringLiteral("DoHandleEvent (TMaskForm)"), stato);
        return 0;
    }
}

QStringList TMaskForm::getStatusInfo(quint32 Msg, int wParam, int lParam) const
{
    QString nome;
    GetNomeMsgEvento(Msg, nome);
    QStringList r{QStringLiteral("Quadro: ") + m_stato.Caption, QStringLiteral("Messaggio: ") + nome,
                  QStringLiteral("WParam: ") + QString::number(wParam), QStringLiteral("LParam: ") + QString::number(lParam)};
    if (m_currMaskObj) {
        QString tipo;
        GetNomeTipoInput(m_currMaskObj->TipoInput(), tipo);
        r << QString() << QStringLiteral("Nome campo: ") + m_currMaskObj->NomeCampo() << QStringLiteral("Tipo input: ") + tipo
          << QStringLiteral("IdMask: ") + QString::number(m_currMaskObj->IdMask())
          << QStringLiteral("Tipo campo: ") + m_currMaskObj->ResInfoData().TipoCampo;
    }
    r << QString() << QStringLiteral("IdRes: ") + QString::number(m_currIdRes)
      << QStringLiteral("Quadro da rivere: ") + BoolToSiNo(m_quadroDaRivedere)
      << QStringLiteral("Quadro modificato: ") + BoolToSiNo(m_quadroModificato)
      << QStringLiteral("Calcolo manuale: ") + BoolToSiNo(m_calcoloManuale) << QStringLiteral("Ricalcolo: ") + BoolToSiNo(m_ricalcolo)
      << QStringLiteral("Quadro di sola consultazione: ") + BoolToSiNo(m_solaConsultazione)
      << QStringLiteral("Key1: ") + m_navigazione.Chiave() << QStringLiteral("Key2: ") + QString::number(m_navigazione.Elemento())
      << QStringLiteral("Nome tabella: ") + m_currNomeTabella << QStringLiteral("Versione quadro: ") + m_versioneQuadro
      << (m_editMode == emModifica ? QStringLiteral("Edit mode: Modifica") : QStringLiteral("Edit mode: Inserimento"));
    return r;
}

void TMaskForm::campoEnter(TMaskObj &Campo)
{
    // Recorded even for a field with id 0, which raises no event. GetMaskObj and the error details
    // use it.
    m_currMaskObj = &Campo;
    if (Campo.IdMask() == 0)
        return;
    const int tipo = Campo.TipoInput();
    if (m_showButtonCreaCodFisc)
        AbilitaBottone(BottoneCreaCF, tipo == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || tipo == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA);
    if (m_flagCtrlF2)
        VisualizzaInfoCampo(&Campo);
    else
        DisplayInfoMask(true, Campo.ResInfoData().TextInfo);
    // The state the definition gives back (a visit made read-only by the module ends here).
    if (!m_solaConsultazione)
        Campo.SetReadOnly(Campo.ResInfoData().SolaLettura);
    // Asked after the defined state is restored, because the answer 1 makes the field read-only
    // for this visit and would otherwise be undone. With manual calculation the module is not
    // asked.
    if (!m_calcoloManuale && DoHandleEvent(MSG_ON_ENTER, Campo.IdMask()) == 1 && !m_solaConsultazione)
        Campo.SetReadOnly(true);
    QStringList stato;
    if (Campo.Obbligatorio())
        stato << QStringLiteral("Campo Obbligatorio");
    if (Campo.ReadOnly())
        stato << QStringLiteral("Campo di sola lettura");
    // the fields' marks stay in sight while the user moves on
    if (const QString segnalazioni = SegnalazioniCampi(); !segnalazioni.isEmpty())
        stato.prepend(segnalazioni);
    // A required read-only field shows "Campo Obbligatorio - Campo di sola lettura", with the
    // fields' marks, if there are any, in front.
    m_stato.Pannelli[2] = stato.join(QStringLiteral(" - "));
    m_stato.InfoCaption = QStringLiteral("Info");
    // a list with nothing in it has nothing to pick: the field's information stays
    if (!m_flagCtrlF2 && isListaInfo(tipo) && Campo.GetCountComboBox() > 0)
        mostraListaInfo(Campo);
    aggiorna();
}

void TMaskForm::mostraListaInfo(TMaskObj &Campo)
{
    m_stato.InfoCaption = QStringLiteral("Doppio click per selezionare");
    // The values are numbered from 1 and appended below the information line already there.
    // SelezionaValoreInfo counts back from the end of the panel, so nothing may be added after
    // them.
    for (int i = 1; i <= Campo.GetCountComboBox(); ++i)
        m_stato.InfoRighe << Campo.GetValoreComboBox(i, QString()) + QStringLiteral(" - ") + Campo.GetDescrizioneComboBox(i, QString());
    FocusDisplayInfoMask(Campo.AsString());
}

void TMaskForm::campoExit(TMaskObj &Campo)
{
    // Recorded before the test on the input kind, so an inert field counts as the last one left
    // too.
    m_prevMaskObj = &Campo;
    if (Campo.TipoInput() == 0)
        return;
    // The registry data goes into the destination fields before the messages below, so the
    // module's calculation sees them filled. This happens with manual calculation too, which
    // silences only the messages.
    if (Campo.TipoInput() == TIPO_INPUT_STRINGA && Campo.LinkAnagrUnica)
        m_anagrafica.CampoLasciato(Campo, 0);
    if (m_calcoloManuale)
        return;
    if (Campo.IdMask() != 0)
        DoHandleEvent(MSG_ON_EXIT, Campo.IdMask());
    // Follows MSG_ON_EXIT, so the calculation works on what the exit handler left. Unlike that
    // message it is also sent for a field with id 0.
    DoHandleEvent(MSG_CALCOLO, Campo.IdMask());
}

void TMaskForm::campoChange(TMaskObj &)
{
    // Only the first change updates the flag, which spares a refresh of the view on each
    // keystroke.
    if (!m_quadroModificato)
        SetQuadroModificato(true);
}

void TMaskForm::campoKeyDown(TMaskObj &Campo, quint16 &Key, Qt::KeyboardModifiers Shift)
{
    if (Campo.IdMask() == 0)
        return;
    // The module hears of the key first; F4 without modifiers then opens the calculator whatever
    // it answered.
    DoHandleEvent(MSG_ON_KEY_DOWN, Campo.IdMask(), Key);
    if (Key == VK_F4 && Shift == Qt::NoModifier)
        ApriCalcolatrice(&Campo);
}

void TMaskForm::campoEditButtonClick(TMaskObj &Campo, int Indice)
{
    // The registry buttons act first, and the module is told of the click whether or not it was
    // one of them.
    m_anagrafica.Bottone(Campo, Indice);
    if (Campo.IdMask() != 0)
        DoHandleEvent(MSG_ON_CLICK_EDIT_BUTTON, Campo.IdMask(), Indice);
}

void TMaskForm::campoClick(TMaskObj &Campo)
{
    if (Campo.IdMask() != 0)
        DoHandleEvent(MSG_ON_CLICK, Campo.IdMask());
}

void TMaskForm::campoCloseUp(TMaskObj &Campo)
{
    if (Campo.IdMask() != 0)
        DoHandleEvent(MSG_ON_CLOSEUP, Campo.IdMask());
}

void TMaskForm::RiprendiDati()
{
    DoHandleEvent(MSG_DORIPRESA);
}

// --- selection box

void TMaskForm::SetTestoSelezione(const QString &Testo)
{
    // Writing the same text again is dropped, so it raises no signal.
    if (m_stato.EditSelezione.Testo == Testo)
        return;
    m_stato.EditSelezione.Testo = Testo;
    aggiorna();
}

bool TMaskForm::selezioneDisponibile() const
{
    return Visibile() && m_stato.EditSelezione.Visibile;
}

void TMaskForm::EntraSelezione()
{
    DisplayInfoMask(true, m_tipoQuadro == tqFuoriSQ ? QStringLiteral("F8-Elenco") : QStringLiteral("F8-Lista elementi"));
    DoHandleEvent(MSG_ON_ENTER_EDIT_EXTERNAL);
}

bool TMaskForm::EsciSelezione()
{
    // An answer of 1 keeps the user in the box: false goes back to fuocoSimulato, which restores
    // the focus. Otherwise leaving the box is what moves the mask to the element typed.
    if (DoHandleEvent(MSG_ON_EXIT_EDIT_EXTERNAL) == 1)
        return false;
    DisplayInfoMask(true, QString());
    VaiAElementoSelezionato();
    return true;
}

void TMaskForm::InvioSelezione()
{
    // In a read-only mask the input fields are disabled and cannot take the focus, so Enter has to
    // do what leaving the box does elsewhere.
    if (m_solaConsultazione)
        VaiAElementoSelezionato();
}

QChar TMaskForm::FiltraTastoSelezione(QChar Tasto)
{
    const char16_t c = Tasto.unicode();
    // Lower-case letters are raised by their distance from a: c is 99 - 97 + 65 = 67, which is C.
    // Backspace (8), Enter (13), the hash sign, digits and capitals pass unchanged; any other
    // character gives a null QChar.
    if (c >= u'a' && c <= u'z')
        return QChar(char16_t(c - u'a' + u'A'));
    if (c == 8 || c == 13 || c == u'#' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return Tasto;
    return QChar();
}

// --- check boxes, information panel, page groups, ribbon

void TMaskForm::CambiaDaRivedere(bool Selezionata)
{
    // The setter alone does not mark the mask as modified; that is added here because the change
    // comes from the user.
    SetQuadroDaRivedere(Selezionata);
    SetQuadroModificato(true);
}

void TMaskForm::CambiaDisabilitaControlli(bool Selezionata)
{
    SetCalcoloManuale(Selezionata);
    SetQuadroModificato(true);
}

void TMaskForm::DisplayInfoMask(bool Pulisci, const QString &Testo)
{
    try {
        // Clearing also drops the focused line, whose index would point into the old list. Pulisci
        // with an empty text leaves the panel empty; without Pulisci the text is added below what
        // is there.
        if (Pulisci) {
            m_stato.InfoRighe.clear();
            m_stato.InfoRigaFocalizzata = -1;
        }
        if (!Testo.isEmpty())
            m_stato.InfoRighe << Testo;
        aggiorna();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("DisplayInfoMask"), Testo);
    }
}

void TMaskForm::FocusDisplayInfoMask(const QString &Chiave)
{
    try {
        // With no key, or with none that matches, the focused line stays as it was.
        if (Chiave.isEmpty())
            return;
        for (int i = 0; i < m_stato.InfoRighe.size(); ++i)
            if (m_stato.InfoRighe[i].section(u'-', 0, 0).trimmed().compare(Chiave, Qt::CaseInsensitive) == 0) {
                m_stato.InfoRigaFocalizzata = i;
                aggiorna();
                return;
            }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FocusDisplayInfoMask"), Chiave);
    }
}

void TMaskForm::SelezionaValoreInfo(int Riga)
{
    try {
        TMaskObj *c = m_currMaskObj;
        // Nothing is chosen while the panel shows the Ctrl+F2 details, which are not a list of
        // values, or when the field cannot be edited.
        if (m_flagCtrlF2 || !c || !c->Visible() || !c->Enabled() || c->ReadOnly() || !isListaInfo(c->TipoInput()))
            return;
        // The list follows the field's information line, when there is one.
        const int prima = m_stato.InfoRighe.size() - c->GetCountComboBox();
        const int indice = Riga - prima;
        if (Riga < 0 || Riga >= m_stato.InfoRighe.size() || indice < 0)
            return;
        c->SetAsString(c->GetValoreComboBox(indice + 1, QString()));
        SetFocusCampo(c);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("TreeListInfo:SelezionaValore"), QString::number(Riga));
    }
}

void TMaskForm::EntraInfo()
{
    m_campoPrimaDiInfo = m_currMaskObj;
}

void TMaskForm::EsciInfo()
{
    // The remembered field is cleared as it is used, so a second exit without a new entry does not
    // move the focus again.
    if (m_campoPrimaDiInfo)
        SetFocusCampo(std::exchange(m_campoPrimaDiInfo, nullptr));
}

void TMaskForm::SetInfoCaption(const QString &Caption)
{
    m_stato.InfoCaption = Caption;
    aggiorna();
}

const TStatoPagina *TMaskForm::GetStatoPagina(int Pagina) const
{
    // Pages are numbered from 1. Any other number gives nullptr, which callers read as a field or
    // label without a page of its own.
    return Pagina >= 1 && Pagina <= m_stato.Pagine.size() ? &m_stato.Pagine[Pagina - 1] : nullptr;
}

void TMaskForm::SetStatoPagina(int Pagina, bool Collassata, bool Visibile, bool CaptionVisibile)
{
    if (Pagina < 1 || Pagina > m_stato.Pagine.size())
        return;
    TStatoPagina &p = m_stato.Pagine[Pagina - 1];
    // A caption that appears or disappears only needs the refresh; a page that collapses or hides
    // also changes the arrangement of the others, so the view is asked to lay them out again.
    const bool cambia = p.Collassata != Collassata || p.Visibile != Visibile;
    if (!cambia && p.CaptionVisibile == CaptionVisibile)
        return;
    p = TStatoPagina{Collassata, Visibile, CaptionVisibile};
    aggiorna();
    if (cambia)
        postaAggiornaPagine();
}

void TMaskForm::CollassaPagina(int Pagina, bool Collassata)
{
    if (const TStatoPagina *p = GetStatoPagina(Pagina))
        SetStatoPagina(Pagina, Collassata, p->Visibile, p->CaptionVisibile);
}

void TMaskForm::postaAggiornaPagine()
{
    // Several changes in a row end in one layout, because a call already posted serves them all.
    if (!m_vista || m_aggiornaPaginePostato)
        return;
    m_aggiornaPaginePostato = true;
    QMetaObject::invokeMethod(this, [this] {
        // Lowered before the layout runs, so a page changed during it can post another. The view
        // is tested again because it may be gone by the time the call arrives.
        m_aggiornaPaginePostato = false;
        if (m_vista)
            m_vista->AggiornaPagine();
    }, Qt::QueuedConnection);
}

TEtichettaSezione *TMaskForm::AddLabelSezione(const TEtichettaSezione &Etichetta)
{
    if (!GetStatoPagina(Etichetta.Sezione))
        return nullptr;
    m_etichette.push_back(Etichetta);
    aggiorna();
    // The address of the stored copy is what SetCaptionEtichetta takes later, so m_etichette must
    // keep its elements in place when others are added.
    return &m_etichette.back();
}

void TMaskForm::SetCaptionEtichetta(TEtichettaSezione *Etichetta, const QString &Caption)
{
    if (!Etichetta || Etichetta->Caption == Caption)
        return;
    Etichetta->Caption = Caption;
    aggiorna();
}

void TMaskForm::SetCaptionEtichettaSezione(int Indice, const QString &Caption)
{
    if (Indice >= 0 && size_t(Indice) < m_etichette.size())
        SetCaptionEtichetta(&m_etichette[size_t(Indice)], Caption);
    aggiorna();
}

void TMaskForm::SetStatoBottone(int Indice, bool Visibile, bool Abilitato)
{
    // Indexes outside the button range are ignored. Both flags are replaced together;
    // AbilitaBottone and VisualizzaBottone pass the current value of the one they do not change.
    if (Indice < 0 || Indice >= NumeroBottoniMaskForm)
        return;
    m_stato.Bottoni[size_t(Indice)] = TBottoneMaskForm{Visibile, Abilitato};
    aggiorna();
}

void TMaskForm::AbilitaBottone(int Indice, bool Abilitato)
{
    if (Indice >= 0 && Indice < NumeroBottoniMaskForm)
        SetStatoBottone(Indice, m_stato.Bottoni[size_t(Indice)].Visibile, Abilitato);
}

void TMaskForm::VisualizzaBottone(int Indice, bool Visibile)
{
    if (Indice >= 0 && Indice < NumeroBottoniMaskForm)
        SetStatoBottone(Indice, Visibile, m_stato.Bottoni[size_t(Indice)].Abilitato);
}

void TMaskForm::AggiornaBarre()
{
    // A group is shown when at least one of its buttons is visible, whether enabled or not. It has
    // to be called after the buttons change, since SetStatoBottone does not do it.
    const auto &b = m_stato.Bottoni;
    const auto visibile = [&b](std::initializer_list<int> indici) {
        return std::any_of(indici.begin(), indici.end(), [&b](int i) { return b[size_t(i)].Visibile; });
    };
    m_stato.Barre[BarraElemento] = visibile({BottoneSalva, BottoneSalvaEdEsci, BottoneElenco, BottoneElencoContinuazioni,
                                             BottonePrecedente, BottoneSuccessivo, BottoneNuovo, BottoneCancella, BottoneDuplica});
    m_stato.Barre[BarraOperazioni] = visibile({BottoneIstruzioni, BottoneStampa, BottoneCalcolatrice, BottoneCreaCF});
    // Combined with its own earlier value, so the group can only be switched off here; without a
    // visible menu entry it disappears.
    m_stato.Barre[BarraAvanzate] = m_stato.Barre[BarraAvanzate] &&
                                   std::any_of(m_stato.VociMenu.cbegin(), m_stato.VociMenu.cend(),
                                               [](const TBottoneMaskForm &v) { return v.Visibile; });
    aggiorna();
}

void TMaskForm::SetStatoBottoneMenu(int IdMenu, bool Visibile, bool Abilitato)
{
    // An IdMenu not seen before gets its entry here.
    m_stato.VociMenu[IdMenu] = TBottoneMaskForm{Visibile, Abilitato};
    aggiorna();
}

TMaskObj *TMaskForm::GetMaskObj(int IdMask, bool Segnala) const
{
    // The current field is tried first, which saves the search. It also means that among fields
    // with the same id the current one is returned, not the first.
    if (m_currMaskObj && m_currMaskObj->IdMask() == IdMask)
        return m_currMaskObj;
    if (TMaskObj *c = m_maschera.GetMaskObj(IdMask))
        return c;
    if (Segnala)
        avviso({QStringLiteral("Errore interno"), QStringLiteral("GetMaskObj"), QStringLiteral("Identificativo campo non trovato nella res"),
                QStringLiteral("IdMask: ") + QString::number(IdMask), QStringLiteral("IdRes: ") + QString::number(m_currIdRes),
                QStringLiteral("NomeTabella: ") + m_currNomeTabella});
    return nullptr;
}

void TMaskForm::SetFocusMaskObj(int IdMask, bool Segnala)
{
    // The number 15 stands for the selection box here and is not looked up among the fields.
    if (IdMask == 15) {
        SetFocusEditSelezione();
        return;
    }
    TMaskObj *c = GetMaskObj(IdMask, Segnala);
    // The page is opened only if the direct attempt failed, and only for a page that is visible
    // but collapsed. A field on a hidden page does not get the focus.
    if (!c || c->TipoInput() == 0 || SetFocusCampo(c))
        return;
    const TStatoPagina *p = GetStatoPagina(c->Sezione);
    if (p && p->Visibile && p->Collassata) {
        SetStatoPagina(c->Sezione, false, true, true);
        SetFocusCampo(c);
    }
}

// --- showing and closing

void TMaskForm::FormShow()
{
    m_stato.Pannelli[5] = QStringLiteral("Ver. ") + m_versioneQuadro;
    aggiorna();
    if (m_tipoQuadro == tqElementi || m_tipoQuadro == tqFuoriSQ)
        SetFocusEditSelezione();
    // The request is taken out of the slot by a shown mask only; a silent run leaves it for the
    // next window. It comes after the focus on the selection box, so that the requested field
    // wins.
    if (const int campo = m_ricalcolo ? 0 : PrendiFuocoAllApertura(m_currIdRes); campo > 0) {
        // With a window the move is queued, to run when the events of the showing are done;
        // without one it can happen at once.
        if (m_vista)
            QMetaObject::invokeMethod(this, [this, campo] { SetFocusMaskObj(campo, false); }, Qt::QueuedConnection);
        else
            SetFocusMaskObj(campo, false);
    }
    // A registry mask opened with neither key nor text has nothing to show, so "Nuovo" is pressed
    // for the user once the showing is over.
    if (m_currIdRes == 0 && m_navigazione.Chiave().isEmpty() && m_stato.EditSelezione.Testo.isEmpty() && !m_solaConsultazione)
        QMetaObject::invokeMethod(this, [this] { PremiBottoneMaskForm(BottoneNuovo); }, Qt::QueuedConnection);
}

int TMaskForm::MostraModale()
{
    if (m_vista)
        return m_vista->MostraModale();
    // Makes Visibile true for the length of the call, which the simulated focus needs.
    m_modaleSenzaVista = true;
    FormShow();
    if (ServiziFinestraMaskForm().ModaleSenzaFinestra)
        ServiziFinestraMaskForm().ModaleSenzaFinestra(*this);
    // If the service returns with the mask still open, or there is no service, the mask is closed
    // as cancelled, so a result is there to return.
    if (!Chiusa())
        ChiudiMaskForm(mrCancel);
    m_modaleSenzaVista = false;
    // Cleared directly and not through fuocoSimulato, so that no exit event is raised on a closed
    // mask.
    m_fuoco = FuocoNessuno;
    m_campoFuoco = nullptr;
    return m_risultatoModale;
}

void TMaskForm::Chiudi()
{
    if (Chiusa())
        return;
    if (m_vista) {
        m_vista->Chiudi();
        return;
    }
    // Without a view the mask follows the same two steps itself: the question first, and the close
    // only if it was not refused.
    if (CloseQuery())
        FormClose();
}

void TMaskForm::ChiudiMaskForm(int Risultato)
{
    if (m_exitInProgress || Chiusa())
        return;
    // Marks the close as decided: CloseQuery then asks nothing and FormClose takes the result from
    // m_exitResult. A second request meanwhile is ignored, so the first result stands.
    m_exitInProgress = true;
    m_exitResult = Risultato;
    if (m_vista)
        QMetaObject::invokeMethod(this, [this] {
            if (m_vista)
                m_vista->Chiudi();
        }, Qt::QueuedConnection);
    else
        FormClose();
}

bool TMaskForm::CloseQuery()
{
    // There is no question for a close already decided, when the user's setting turns it off or
    // when nothing was changed.
    if (m_exitInProgress || !PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm || !m_quadroModificato)
        return true;
    // Enter on the question keeps the work: Sì is the default, never the button that drops it.
    switch (ViewQueryMessaggioStd(QStringLiteral("Salvare il quadro prima di uscire?"), QString(), tmConferma,
                                  {tbSi, tbNo, tbAnnulla}, tbSi)) {
    // A save that fails answers false and so keeps the mask open with its data.
    case mrYes: return Salva(false);
    case mrNo: return true;
    default: return false;
    }
}

void TMaskForm::FormClose()
{
    if (Chiusa())
        return;
    // A close that did not come through ChiudiMaskForm counts as cancelled.
    m_risultatoModale = m_exitInProgress ? m_exitResult : mrCancel;
    // With the server gone the window closes after one question at most: its "Annulla" leaves
    // the compilation state as stored.
    const TUscitaFinestra uscita;
    try {
        // Only a section outside the SQ gives back its key lock here, under the real code drawn
        // from the key. An empty key has no lock to give back.
        if (m_tipoQuadro == tqFuoriSQ && !m_navigazione.Chiave().isEmpty())
            EndLock(GetCodFiscReale(m_navigazione.Chiave()), ltKey);
        // The stored state is brought up to date only after a shown mask that could be edited:
        // sections of the declaration one way, the listed registry cards another. An error is
        // reported and does not stop the close.
        if (!m_ricalcolo && !m_solaConsultazione && SezioneDellaDichiarazione())
            UpdateStatusSQ(m_currIdRes, m_navigazione.Chiave());
        else if (!m_ricalcolo && !m_solaConsultazione && m_tipoQuadro != tqFuoriSQ &&
                 std::find(std::begin(IdResSchedeAnagrafiche), std::end(IdResSchedeAnagrafiche), m_currIdRes) !=
                     std::end(IdResSchedeAnagrafiche))
            AggiornaStatoSchedaAnagrafica(m_currIdRes, m_navigazione.Chiave());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FormClose"), QStringLiteral("Key1: ") + m_navigazione.Chiave());
    }
}

// --- focus

bool TMaskForm::SetFocusEditSelezione()
{
    // An invisible mask has no focus to move and answers true, so callers do not take it for a
    // refusal.
    if (!Visibile())
        return true;
    if (m_vista)
        return m_vista->PrendiFuocoSelezione();
    return m_stato.EditSelezione.Visibile && fuocoSimulato(FuocoSelezione, nullptr);
}

bool TMaskForm::SetFocusEditInfoKey1()
{
    if (!Visibile())
        return true;
    if (m_vista)
        return m_vista->PrendiFuocoKey1();
    return m_stato.EditInfoKey1.Visibile && fuocoSimulato(FuocoKey1, nullptr);
}

bool TMaskForm::SelezioneHaFuoco() const
{
    if (m_vista)
        return m_vista->SelezioneHaFuoco();
    return m_fuoco == FuocoSelezione;
}

bool TMaskForm::puoPrendereFuoco(const TMaskObj *Campo) const
{
    // A field must have a control and an input kind and be visible and enabled. Its page must be
    // open too, but a field whose page has no state is accepted.
    if (!Campo || !Campo->HaControllo() || Campo->TipoInput() == 0 || !Campo->Visible() || !Campo->Enabled())
        return false;
    const TStatoPagina *p = GetStatoPagina(Campo->Sezione);
    return !p || (p->Visibile && !p->Collassata);
}

bool TMaskForm::SetFocusCampo(TMaskObj *Campo)
{
    if (!Visibile() || !puoPrendereFuoco(Campo))
        return false;
    if (m_vista) {
        // The view prepares the field before its control is asked to take the focus. A field
        // without a control in the window answers false.
        m_vista->PreparaCampo(Campo);
        return Campo->Vista() && Campo->Vista()->PrendiFuoco();
    }
    return fuocoSimulato(FuocoCampo, Campo);
}

TDoveFuoco TMaskForm::DoveFuoco(TMaskObj **Campo) const
{
    TMaskObj *campo = nullptr;
    TDoveFuoco dove = TDoveFuoco::Altro;
    if (m_vista) {
        dove = m_vista->DoveFuoco(campo);
    } else if (m_fuoco == FuocoCampo) {
        dove = TDoveFuoco::Campo;
        campo = m_campoFuoco;
    } else if (m_fuoco == FuocoSelezione) {
        dove = TDoveFuoco::Selezione;
    } else if (m_fuoco == FuocoKey1) {
        dove = TDoveFuoco::Key1;
    }
    // Written in each case, and null when the focus is not on a field, so the caller needs no
    // reset of its own.
    if (Campo)
        *Campo = campo;
    return dove;
}

TMaskObj *TMaskForm::CampoConFuoco() const
{
    TMaskObj *campo = nullptr;
    return DoveFuoco(&campo) == TDoveFuoco::Campo ? campo : nullptr;
}

void TMaskForm::SpostaFuoco(bool Avanti)
{
    if (!Visibile())
        return;
    TMaskObj *da = nullptr;
    const TDoveFuoco dove = DoveFuoco(&da);
    // When the focus is somewhere else, such as the information panel, there is no starting point
    // and nothing moves.
    if (dove != TDoveFuoco::Campo && dove != TDoveFuoco::Selezione && dove != TDoveFuoco::Key1)
        return;
    // The fields in the tab order (the markers' order), after or before the focused one.
    const QList<TMaskObj *> ordine = m_maschera.CampiInOrdine();
    const int n = int(ordine.size());
    // From the boxes the search starts just outside the list: forward from -1, so at field 0, and
    // backward from n, so at the last one. With 5 fields and the focus on 2, forward tries 3 and
    // 4, backward 1 and 0.
    const int qui = da ? int(ordine.indexOf(da)) : (Avanti ? -1 : n);
    for (int i = qui + (Avanti ? 1 : -1); i >= 0 && i < n; i += Avanti ? 1 : -1)
        if (puoPrendereFuoco(ordine[i]) && SetFocusCampo(ordine[i]))
            return;
    // No field could take the focus, and one of the boxes already has it, so it stays there.
    if (!da)
        return;
    // Past either end the focus goes to the selection box, or to the key box in a single-row
    // section or when the first refuses.
    if (m_tipoQuadro == tqSingolo || !SetFocusEditSelezione())
        SetFocusEditInfoKey1();
}

// Without a window the mask moves the focus itself: the control left raises its exit (and may
// keep the focus), the control reached its enter, as the window's controls do.
bool TMaskForm::fuocoSimulato(int Dove, TMaskObj *Campo)
{
    // Asking for the place that already has the focus raises neither an exit nor an enter.
    if (m_fuoco == Dove && m_campoFuoco == Campo)
        return true;
    if (m_inSpostamento) {
        // A handler of the control being left moves the focus: it lands there once the move ends.
        m_fuoco = Dove;
        m_campoFuoco = Campo;
        return true;
    }
    m_inSpostamento = true;
    const int daFuoco = m_fuoco;
    TMaskObj *daCampo = m_campoFuoco;
    // The destination is recorded before the exit is raised, so that a handler moving the focus
    // overwrites it through the branch above and its choice survives.
    m_fuoco = Dove;
    m_campoFuoco = Campo;
    bool lasciato = true;
    if (daFuoco == FuocoCampo && daCampo)
        lasciato = daCampo->HandleOnExit();
    else if (daFuoco == FuocoSelezione)
        lasciato = EsciSelezione();
    m_inSpostamento = false;
    // A refused exit puts the focus back where it was, and discards any move its handler asked
    // for.
    if (!lasciato) {
        m_fuoco = daFuoco;
        m_campoFuoco = daCampo;
        return false;
    }
    // A handler may have sent the focus elsewhere meanwhile: that is where it lands.
    if (m_fuoco == FuocoCampo && m_campoFuoco)
        m_campoFuoco->HandleOnEnter();
    else if (m_fuoco == FuocoSelezione)
        EntraSelezione();
    // True only when the focus ended where it was asked to go. If a move to one field is
    // redirected to another by an exit handler, the other field gets the enter event and the
    // answer is false.
    return m_fuoco == Dove && m_campoFuoco == Campo;
}
