// The rows of a mask: the load with its events, the save with its mandatory-field check and
// transaction, the delete, and what a save tells the other masks and the registry. The row itself
// (its columns, status columns, the delete's renumbering) is TRigaMaschera's.
#include "masks/core/finestra/maskform.h"

#include "masks/core/finestra/maskformcorrente.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/connessione/ripetizione.h"
#include "database/core/connessione/unidb.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/numerodigitato.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/definizione/tipiinput.h"

#include <QScopeGuard>

#include <optional>

namespace {

// Mandatory kinds that count as filled when their text is not empty, and those that also need a
// value other than 0.
bool compilatoSeTesto(int t)
{
    return t == 1 || t == 7 || t == 8 || t == 11 || t == 13 || t == 14 || t == 19 || t == 20 || t == 23 || t == 50 ||
           t == 60 || t == 65 || (t >= 100 && t <= 122);
}

bool compilatoSeNumero(int t)
{
    return (t >= 2 && t <= 6) || t == 9 || t == 10 || t == 15 || t == 16 || t == 24 || t == 25 || t == 26;
}

// A number field is filled when its text, as typed or as shown ("1.000,00"), reads as a number
// other than 0: the one reader of typed numbers, a percentage without its sign.
bool numeroCompilato(int t, const QString &Testo)
{
    const std::optional<TDecimale> v = LeggiNumeroDigitato(t == TIPO_INPUT_DECIMAL_0_100 ? QString(Testo).remove(u'%') : Testo);
    return v && !v->IsZero();
}

} // namespace

bool TMaskForm::SezioneDellaDichiarazione() const
{
    // the declarant's registry cards (98, 99) are no section: their state and marks would write,
    // and so create, the declaration's cover page
    return m_tipoQuadro != tqFuoriSQ && m_currIdRes != 98 && m_currIdRes != 99;
}

bool MascheraRegistro(int IdRes)
{
    return IdRes == 0 || IdRes == 98 || IdRes == 99 || IdRes == 500;
}

QString ChiaveTabellaRes(int IdRes, const QString &Key1)
{
    return MascheraRegistro(IdRes) ? GetCodFiscReale(Key1) : Key1;
}

QString TMaskForm::ChiaveTabella() const
{
    return ChiaveTabellaRes(m_currIdRes, m_navigazione.Chiave());
}

// --- load

bool TMaskForm::CaricaQuadro(bool Ripresa)
{
    try {
        if (!m_solaConsultazione)
            m_maschera.AssignDefaultValues();
        SetQuadroDaRivedere(false);
        DoHandleEvent(MSG_SETUP_CAMPI);
        if (!leggiRecord())
            return false;
        if (!m_calcoloManuale) {
            if (Ripresa && !m_solaConsultazione) {
                DoHandleEvent(MSG_DORIPRESA);
                DoHandleEvent(MSG_CALCOLO);
            }
            m_stato.CheckDisabilitaControlli.Visibile = PrgConf.Impostazioni.VisualizzaFlagDisabilitaControlli;
        } else {
            m_stato.CheckDisabilitaControlli.Visibile = true;
        }
        if (!m_ricalcolo)
            m_anagrafica.DopoCaricamento();
        SetQuadroModificato(false);
        if (m_tipoQuadro == tqElementi) {
            m_navigazione.AggiornaBottoni();
            if (!m_solaConsultazione)
                for (int i = 0; i < m_maschera.NumeroCampi(); ++i)
                    if (TMaskObj *c = m_maschera.Campo(i); c->DisabilitaDopoIlPrimo)
                        c->SetEnabled(m_navigazione.Elemento() == 1);
        }
        if (m_tipoQuadro != tqFuoriSQ)
            AbilitaBottone(BottoneNuovo, m_editMode == emModifica);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CaricaQuadro"), {QStringLiteral("Nome tabella: ") + m_currNomeTabella,
                                                       QStringLiteral("Key1: ") + m_navigazione.Chiave(),
                                                       QStringLiteral("Key2: ") + QString::number(m_navigazione.Elemento())});
        return false;
    }
}

bool TMaskForm::leggiRecord()
{
    // the new element has no row
    if (m_tipoQuadro == tqElementi && m_navigazione.ElementiContati(m_riga.MassimoElemento())) {
        SetEditMode(emInserimento);
        return true;
    }
    if (m_tipoQuadro == tqFuoriSQ && m_navigazione.Chiave().trimmed().isEmpty()) {
        SetEditMode(emInserimento);
        return true;
    }
    TRigaMaschera::TStatoRiga stato;
    switch (m_riga.Leggi([this] { SetEditMode(emModifica); }, stato)) {
    case TRigaMaschera::TLettura::Errore:
        return false;
    case TRigaMaschera::TLettura::Mancante:
        // reported; a silent run goes on with the next element
        m_esitoRicalcoloRiga = TEsitoRicalcoloRiga::NonScritto;
        return false;
    case TRigaMaschera::TLettura::Assente:
        SetEditMode(emInserimento);
        return true;
    case TRigaMaschera::TLettura::Letta:
        break;
    }
    if (m_tipoQuadro != tqFuoriSQ) {
        SetCalcoloManuale(stato.CalcoloManuale);
        SetQuadroDaRivedere(stato.DaRivedere);
        m_stato.Pannelli[4] = stato.UltimaModifica;
        aggiorna();
    }
    return true;
}

// --- save

bool TMaskForm::Salva(bool EsciDopo)
{
    if (m_inSalva)
        return true;
    m_inSalva = true;
    const auto fine = qScopeGuard([this] { m_inSalva = false; });
    bool scritta = false;
    if (!salvaRiga(scritta))
        return false;
    if (!scritta)
        return true;
    switch (m_tipoQuadro) {
    case tqSingolo:
    case tqElementi:
        if (EsciDopo) {
            ChiudiMaskForm(RisultatoSalvaEdEsci);
        } else {
            CaricaQuadro(true);
            if (m_tipoQuadro == tqElementi)
                FuocoAlControlloSuccessivo();
        }
        break;
    case tqFuoriSQ:
        EndLock(GetCodFiscReale(m_navigazione.Chiave()), ltKey);
        if (EsciDopo) {
            ChiudiMaskForm(RisultatoSalvaEdEsci);
        } else {
            SetTestoSelezione(m_navigazione.Chiave());
            CaricaQuadro(true);
        }
        break;
    }
    return true;
}

// The save up to the row written (Scritta); true also when nothing is to be saved.
bool TMaskForm::salvaRiga(bool &Scritta)
{
    Scritta = false;
    if (m_solaConsultazione || !m_stato.Bottoni[BottoneSalva].Abilitato)
        return true;
    if (!ControllaCampiObbligatori() || !SalvaQuadro())
        return false;
    if (MascheraRegistro(m_currIdRes))
        AggiornaTabellaLookupAnagraficaUnica(m_navigazione.Chiave());
    Scritta = true;
    return true;
}

// Sì saves the row (false when the save fails), No drops the changes, Annulla stays. With
// ConRicarica the save is the command's (the row reloaded afterwards); without, the row is only
// written, as another row is loaded next.
bool TMaskForm::salvaPrimaDiLasciare(const QString &Domanda, int Predefinito, bool ConRicarica)
{
    switch (ViewQueryMessaggioStd(Domanda, QString(), tmConferma, {tbSi, tbNo, tbAnnulla}, TTipoBottone(Predefinito))) {
    case mrYes: {
        if (ConRicarica)
            return Salva(false);
        if (m_inSalva)
            return true;
        m_inSalva = true;
        const auto fine = qScopeGuard([this] { m_inSalva = false; });
        bool scritta = false;
        return salvaRiga(scritta);
    }
    case mrNo:
        return true;
    default:
        return false;
    }
}

bool TMaskForm::ControllaCampiObbligatori()
{
    if (m_ricalcolo)
        return false;
    try {
        for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
            TMaskObj *c = m_maschera.Campo(i);
            const int t = c->TipoInput();
            if (t == 0 || !c->Obbligatorio())
                continue;
            const QString testo = c->LeggiTestoControllo().trimmed();
            const bool compilato = compilatoSeTesto(t) ? !testo.isEmpty() : compilatoSeNumero(t) ? numeroCompilato(t, testo) : true;
            if (compilato)
                continue;
            SetFocusMaskObj(c->IdMask(), true);
            avviso({QStringLiteral("Campo obbligatorio non compilato")});
            return false;
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ControllaCampiObbligatori"), {QStringLiteral("Key1: ") + m_navigazione.Chiave()});
        return false;
    }
}

bool TMaskForm::ControllaValoriLetti()
{
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        TMaskObj *c = m_maschera.Campo(i);
        if (const QString motivo = c->MotivoValoreNonLetto(); !motivo.isEmpty()) {
            SetFocusMaskObj(c->IdMask(), true);
            ViewMessaggio({QStringLiteral("Il quadro non è stato salvato: un campo contiene un valore non valido (\u00AB") +
                               c->LeggiTestoControllo() + QStringLiteral("\u00BB)."),
                           motivo},
                          QString(), tmAttenzione);
            return false;
        }
    }
    return true;
}

bool TMaskForm::QuadroCompilato() const
{
    if (m_maschera.NumeroCampi() == 0)
        return true;
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        const TMaskObj *c = m_maschera.Campo(i);
        if (c->TipoInput() != 0 && c->Visible() && !c->LeggiTestoControllo().isEmpty())
            return true;
    }
    return false;
}

bool TMaskForm::SalvaQuadro()
{
    // a silent run tells what it did with the row; every way out before the write wrote nothing
    const auto nonScritto = [this] {
        if (m_ricalcolo)
            m_esitoRicalcoloRiga = TEsitoRicalcoloRiga::NonScritto;
        return false;
    };
    if (m_solaConsultazione)
        return nonScritto();
    try {
        if (m_ricalcolo) {
            if (DoHandleEvent(MSG_ON_SAVE_DB_RICALCOLO) == 2)
                return nonScritto();
        } else {
            // The field being edited is left first: its exit events and the computation run. A
            // computation that met the connection lost asked about it, and its question took the
            // focus: once the connection is open again the field is left once more.
            const auto lascia = [this] { return m_tipoQuadro == tqSingolo ? SetFocusEditInfoKey1() : SetFocusEditSelezione(); };
            const int riconnessioni = UniDB ? UniDB->Riconnessioni() : 0;
            bool lasciato = lascia();
            if (!lasciato && UniDB && UniDB->Riconnessioni() != riconnessioni)
                lasciato = lascia();
            if (!lasciato || !ControllaValoriLetti())
                return false;
            if (DoHandleEvent(MSG_ON_SAVE_DB) == 2)
                return false;
        }
        if (m_tipoQuadro == tqFuoriSQ && m_stato.EditSelezione.Testo.trimmed().isEmpty()) {
            avviso({QStringLiteral("Codice non inserito")});
            return false;
        }
        if (!QuadroCompilato()) {
            const int r = DoHandleEvent(MSG_ON_QUADRO_VUOTO);
            if (m_ricalcolo) {
                // Computed empty: a stored row takes the empty figures (none of the old ones stays
                // behind), a missing row is not made for nothing.
                if (r == 2 || (r == 0 && m_editMode == emInserimento))
                    return nonScritto();
            } else {
                if (r == 0)
                    avviso({QStringLiteral("Nessun campo compilato."), QStringLiteral("Il quadro non verrà salvato.")});
                if (r == 0 || r == 2)
                    return false;
            }
        }
        // The module may ask that its own writes after the save share the transaction (answer 1):
        // then its answer 2 afterwards undoes the whole save.
        std::optional<TLivelloTransazione> delModulo;
        if (!m_ricalcolo && DoHandleEvent(MSG_ON_SAVE_DB_INIT_TRANSACTION) == 1) {
            delModulo.emplace();
            if (!delModulo->Iniziato())
                return false;
        }
        const bool eraModificato = m_quadroModificato;
        const bool nuova = m_editMode == emInserimento;
        bool scritta = false;
        // The row, its registry write-back and the dependency marks: all or nothing; and only
        // while this workstation still holds the code's lock (cut off the network, it may have
        // lost it to another workstation, whose work is not to be written over). A transaction
        // the server dropped with the connection is written again whole once it is back.
        const bool scritto = ScriviRipetendo([&] {
            TLivelloTransazione scrittura;
            const bool esito = scrittura.Iniziato() &&
                               VerificaLockScrittura(GetCodFiscReale(m_navigazione.Chiave()), QStringLiteral("Il quadro non è stato salvato.")) &&
                               salvaRecord(scritta) && (m_tipoQuadro == tqFuoriSQ || m_anagrafica.Salva()) &&
                               (!SezioneDellaDichiarazione() || AggiornaRelazioniQuadri(m_navigazione.Chiave(), m_relazioniDipendenze)) &&
                               scrittura.Consolida();
            if (!esito)
                SetQuadroModificato(eraModificato);
            return esito;
        });
        if (!scritto)
            return false;
        if (m_ricalcolo) {
            m_esitoRicalcoloRiga = !scritta ? TEsitoRicalcoloRiga::NonScritto
                                 : nuova    ? TEsitoRicalcoloRiga::Creato
                                            : TEsitoRicalcoloRiga::Aggiornato;
            // the tree shows the row the run made
            if (nuova && scritta)
                UpdateStatusSQ(m_currIdRes, m_navigazione.Chiave());
            DoHandleEvent(MSG_ON_AFTER_SAVE_DB_RICALCOLO);
        } else if (DoHandleEvent(MSG_ON_AFTER_SAVE_DB) == 2 && delModulo) {
            SetQuadroModificato(true);
            return false;
        }
        if (delModulo) {
            // the level ends here: the other masks read what is now committed
            const bool consolidato = delModulo->Consolida();
            delModulo.reset();
            if (!consolidato) {
                SetQuadroModificato(true);
                return false;
            }
        }
        // The other masks take over figures that are now in the database.
        aggiornaAltreMaskForm();
        return true;
    } catch (...) {
        SetQuadroModificato(true);
        ViewEccezione(QStringLiteral("SalvaQuadro"), {QStringLiteral("Nome tabella: ") + m_currNomeTabella,
                                                      QStringLiteral("Key1: ") + m_navigazione.Chiave(),
                                                      QStringLiteral("Key2: ") + QString::number(m_navigazione.Elemento())});
        return false;
    }
}

bool TMaskForm::salvaRecord(bool &Scritta)
{
    // A silent run makes only the missing row of a section computed from the others; a row it
    // loaded and that is gone meanwhile is not made again.
    const bool crea = !m_ricalcolo || (m_creaRigaRicalcolo && m_tipoQuadro == tqSingolo && m_editMode == emInserimento);
    Scritta = false;
    if (!m_riga.Scrivi(!crea, [this] { return assegnaCodice(); }, Scritta))
        return false;
    if (Scritta)
        SetQuadroModificato(false);
    return true;
}

// The code of a row written without one is asked for.
bool TMaskForm::assegnaCodice()
{
    if (m_navigazione.Chiave().isEmpty()) {
        QString codice;
        if (ViewInputMessaggio(QStringLiteral("Nuovo codice"), QString(), codice, TInputType::itEdit, {}, tmInformazione,
                               {tbOk, tbAnnulla}, tbOk) != mrOk)
            return false;
        m_navigazione.ImpostaChiave(codice);
    }
    m_navigazione.ImpostaChiave(m_navigazione.Chiave().trimmed());
    if (m_navigazione.Chiave().isEmpty()) {
        ViewMessaggio({QStringLiteral("Codice non assegnato")}, QString(), tmAttenzione);
        return false;
    }
    return true;
}

void TMaskForm::ScriviColonneStato(TDataSet &DataSet) const
{
    m_riga.ColonneStato(DataSet);
}

void TMaskForm::aggiornaAltreMaskForm()
{
    if (m_ricalcolo || m_tipoQuadro == tqFuoriSQ || !EsisteMainForm())
        return;
    for (TMaskForm *f : QList<TMaskForm *>(ElencoMaskForm()))
        if (f != this && !f->m_ricalcolo && f->Visibile() && ElencoMaskForm().contains(f)) {
            // The other mask answers with its own fields.
            TMaskFormCorrente corrente(f);
            f->RiprendiDati();
        }
}

// --- delete

bool TMaskForm::Cancella()
{
    if (m_solaConsultazione || !m_stato.Bottoni[BottoneCancella].Abilitato)
        return false;
    if (m_editMode == emInserimento) {
        avviso({QStringLiteral("Impossibile cancellare un quadro/elemento in fase di inserimento")});
        return false;
    }
    if (!confermaCancellazione())
        return false;
    switch (m_tipoQuadro) {
    case tqSingolo:
        ChiudiMaskForm(RisultatoCancellato);
        break;
    case tqElementi:
        m_navigazione.ImpostaElemento(0);
        CaricaQuadro(true);
        break;
    case tqFuoriSQ:
        EndLock(GetCodFiscReale(m_navigazione.Chiave()), ltKey);
        m_navigazione.ImpostaChiave(QString());
        SetTestoSelezione(QString());
        CaricaQuadro(true);
        break;
    }
    return true;
}

bool TMaskForm::confermaCancellazione()
{
    if (m_currIdRes == PrgConf.SelDich.IdRes) {
        avviso({QStringLiteral("Per effettuare la cancellazione definitiva,"),
                QStringLiteral("andare nel menu Archivi alla voce: Elimina ") + PrgConf.SelDich.LabelCaption});
        return false;
    }
    const QString domanda = m_tipoQuadro == tqElementi
                                ? QStringLiteral("Si conferma la cancellazione dell'elemento n. ") + QString::number(m_navigazione.Elemento()) + u'?'
                                : QStringLiteral("Si conferma la cancellazione?");
    if (ViewQueryMessaggioStd(domanda, QString(), tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes)
        return false;
    if (DoHandleEvent(MSG_ON_DELETE_DB) == 3)
        return false;
    const bool cancellato = cancellaRecord();
    if (SezioneDellaDichiarazione())
        AggiornaRelazioniQuadri(m_navigazione.Chiave(), m_relazioniDipendenze);
    return cancellato;
}

bool TMaskForm::cancellaRecord()
{
    const bool ok = m_riga.Cancella(m_compattaElementi);
    if (ok || m_tipoQuadro != tqElementi)
        DoHandleEvent(MSG_ON_AFTER_DELETE_DB);
    return ok;
}
