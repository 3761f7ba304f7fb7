#pragma once
// The declarant of the main window, without widgets: what the declarant and group boxes hold, the
// validation that makes a declaration current (created when new, locked for this workstation),
// its release, the drop-down lookup, the header texts, the verified flag and the notes. The view
// copies the boxes in, calls the operations and shows the fields back.
//
// Keys: the declaration (section rows, state, verified flag) by the extended code as typed; the
// registry, the lock and the notes by the real code (before the first "_").

#include "app/core/dichiarante/dichiarantirecenti.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/tabelladati.h"

#include <QString>

#include <functional>

inline const QString InfoLockStatoQuadri = QStringLiteral("Identificativo già in uso dallo stato quadri");

struct TIntestazione {
    QString Pannello0, Pannello1, Header;
};

class TSessioneDichiarante {
public:
    // --- the boxes, as the view shows them
    QString TestoDichiarante, TestoGruppo, HintGruppo, LabelDichiarante, Appunti;
    TIntestazione Intestazione;
    bool Verificata = false;
    QString DataVerifica, UtenteVerifica;
    TTabellaDati Lookup;  // denominazione, then the columns of the declarant list
    TDichiarantiRecenti Recenti;

    // --- what only the view can do (each may be left empty)
    // Around every mask the view hides the sections panel and shows it back afterwards.
    std::function<void()> PrimaDellaMaschera, DopoLaMaschera;
    // The current declarant or its state changed: header, tree, verified box, memo.
    std::function<void()> Cambiato;
    // The lock of the declarant being opened is about to be taken, waiting, maybe, for another
    // workstation: the view shows none of its sections until it is granted and read.
    std::function<void()> PrimaDelBlocco;
    // Texts of the sections whose state is "R", in tree order (the tree model answers).
    std::function<QStringList(const QString &StatoSQ)> QuadriDaRivedere;
    // The way of the session's events to the edition: the main window's DoHandleEvent; without a
    // window, straight to AppHandleEvent.
    std::function<int(quint32 Msg, int wParam, int lParam)> Evento;

    bool ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione);
    bool ConvalidaGruppo(bool Silenzioso);
    bool RilasciaDichiarante();
    void AzzeraDichiarante();
    // Remembers the boxes in the settings record and releases the declarant.
    void ChiudiDichiarante();
    bool InCorso() const { return m_inCorso; }

    // A section, a registry mask, a new registry card (no menu id, no table) or a new declaration
    // (events 94 and 70); false when the validation asked first refused. The registry masks run
    // on the taxpayer's real code, the new card on an empty declarant: the declarant comes back
    // when the mask returns, at the latest in AfterFreeMaskForm.
    bool ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc);
    // A mask window was freed (event 99); what the view must refresh.
    struct TDopoMaschera {
        bool AggiornaInfoSQ = false, MostraPannello = false;
    };
    TDopoMaschera AfterFreeMaskForm(int IdRes, bool Ricalcolo);

    // The whole drop-down read again.
    void AggiornaLookupAnagraficaDichiarante();
    // One declaration (extended code) read alone: its row inserted in the list's order when new,
    // rewritten when there; read whole when the drop-down was never read or the row went.
    void AggiornaLookupDichiarazione(const QString &CodiceEsteso);
    // The registry name of a real code read again into the rows of its declarations.
    void AggiornaLookupNome(const QString &CodiceReale);
    // What changed in Lookup since the view last showed it, in order: a row inserted at Riga or
    // rewritten in place. LookupRicaricato: read whole since (the view shows it all again).
    struct TModificaLookup {
        int Riga = 0;
        bool Inserita = false;
    };
    QList<TModificaLookup> ModificheLookup;
    bool LookupRicaricato = true;
    // Lookup rows whose denominazione contains the text, ignoring case.
    QList<int> RigheLookup(const QString &Filtro) const;
    bool RigaNelLookup(int Riga, const QString &Filtro) const;
    QString ConvDenomToCodFisc(const QString &Denom) const;
    QString ConvCodFiscToDenom(const QString &CodFisc) const;
    void AggiornaLabelDichiarante();
    void AggiornaIntestazione();

    void LeggiDichiarazioneVerificata();
    // The verified tick as the user changed it; false when refused (the tick goes back).
    bool CambiaDichiarazioneVerificata(bool Spuntata);
    bool CheckQuadriDaRivedere();

    // The recent declarants of the user settings whose declaration still exists (at show time),
    // and back into the settings, saved when the settings table exists (when the window goes).
    void InitDichiarantiRecenti();
    void DoneDichiarantiRecenti();

    void LeggiAppunti();
    bool SalvaAppunti();
    void PulisciAppunti();

private:
    bool convalida(bool silenzioso, bool chiediCreazione);
    bool verificaTipoDichiarante(const QString &codice) const;
    void svuotaCorrente();
    void notifica();
    int evento(quint32 msg, int wParam = 0, int lParam = 0);
    bool m_inCorso = false;
};

// The kind-of-subject test of the declarant box by TFiltroCF ("#" codes always pass).
bool VerificaTipoDichiarante(const QString &Codice, quint8 FiltroCF);
