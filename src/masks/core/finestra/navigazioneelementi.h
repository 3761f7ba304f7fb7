#pragma once
/// @file
/// Moving among the rows a mask can show: the key (the declaration's, or the code of a table
/// outside the sections) and the element shown, the number a new element takes, the count of
/// elements with the "Precedente"/"Successivo" buttons, and the moves themselves: the number or
/// code typed in the selection box, previous and next, a new element or code, a row picked from the
/// list or from the continuations. Every way of leaving a changed row asks first. It reaches its
/// mask only through TMascheraNavigata; the row's load, the save and the focus stay with the mask.

#include "masks/core/finestra/rigamaschera.h"

#include <QString>

#include <functional>

class TMaskObj;
struct TStatoMaskForm;

class TNavigazioneElementi {
public:
    /// What the navigation uses of its mask.
    struct TMascheraNavigata {
        std::function<QString()> Tabella;
        std::function<int()> IdRes;
        /// The selection box (text, upper case) and the ribbon buttons as shown.
        std::function<const TStatoMaskForm &()> Stato;
        std::function<bool()> SolaConsultazione;
        std::function<bool()> Modificato;
        /// The window is shown with its selection box.
        std::function<bool()> SelezioneDisponibile;
        std::function<void(const QString &Testo)> ScriviSelezione;
        std::function<void(int Bottone, bool Abilitato)> AbilitaBottone;
        std::function<void(const QString &Testo)> MostraTotale;
        // focus
        std::function<bool()> FuocoSelezione;
        std::function<bool()> SelezioneHaFuoco;
        std::function<void()> FuocoAvanti;
        /// The field to come back to on another element: the focused one, else the one left last.
        std::function<TMaskObj *()> CampoDiRitorno;
        /// Focuses the field when it can take the focus; false (nothing done) when it cannot.
        std::function<bool(TMaskObj *Campo)> TornaAlCampo;
        // the row and the section module
        /// Loads the row of the key and element, with the take-over of the other sections.
        std::function<bool()> Carica;
        /// The unsaved-changes question: Sì saves (reloading with ConRicarica), No drops, Annulla stays.
        std::function<bool(const QString &Domanda, int Predefinito, bool ConRicarica)> SalvaPrimaDiLasciare;
        std::function<void()> CalcoloAutomatico;
        std::function<int(quint32 Msg)> Evento;
        std::function<TMaskObj *(int IdMask)> Campo;
    };

    TNavigazioneElementi(TTipoQuadro Tipo, TMascheraNavigata Maschera);

    /// key1: the declaration's key, or the code shown of a table outside the sections.
    const QString &Chiave() const { return m_chiave; }
    void ImpostaChiave(const QString &Chiave) { m_chiave = Chiave; }
    /// key2: the element shown (0 before the first load).
    int Elemento() const { return m_elemento; }
    void ImpostaElemento(int Elemento) { m_elemento = Elemento; }
    /// The number a new element takes (the last element's + 1).
    int MaxInputElemento() const { return m_maxInputElemento; }

    /// The key's highest element was read: the count is shown, the element to load settled (the
    /// first one when none was chosen). True when it is the new element, which has no row.
    bool ElementiContati(int Massimo);
    /// "Precedente"/"Successivo" enabled as the element shown allows.
    void AggiornaBottoni();
    /// A copy of the shown row became element Nuovo of the same key: the count grows; a new element
    /// being typed moves on to the next free number.
    void ElementoAggiunto(int Nuovo);

    /// The element or code the selection box holds is loaded; moving off a changed row asks first.
    bool VaiAElementoSelezionato();
    /// The box's number within the elements (1..last when read-only); otherwise a message and back.
    bool ControllaNumeroElemento();
    void Naviga(bool Successivo);
    bool Nuovo();
    void Elenco();
    /// An element picked elsewhere (the continuations): the question, then the element shown.
    void VaiAElementoScelto(int Elemento);

private:
    bool confermaCambioRiga(const QString &Corrente);
    void mostraRigaScelta(const QString &Valore);
    void mostraTotale();

    TTipoQuadro m_tipo;
    TMascheraNavigata m_maschera;
    QString m_chiave;
    int m_elemento = 0;
    int m_maxInputElemento = 1;
    // the user already answered for the row being left (the moves of Naviga, Nuovo, Elenco)
    bool m_cambioConfermato = false;
};
