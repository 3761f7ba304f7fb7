#pragma once
/// @file
/// TCampiSezione<Q>: the fields of the mask of section Q as its module reaches them, by the typed
/// handles of the section (campoquadro.h). A read answers the handle's type (an amount TDecimale, a
/// text QString, a date QDate, a number int) and a write takes it; lists, limits, buttons,
/// visibility and focus take any field of Q. A handle of another section does not compile here.
/// It is a view over the fields the frame gives the module (TCampiQuadro) and holds nothing.

#include "sections/core/moduli/campiquadro.h"
#include "sections/core/moduli/campoquadro.h"
#include "foundation/core/valori/datetesto.h"

#include <QDate>

#include <initializer_list>
#include <utility>

template <class Q>
class TCampiSezione {
public:
    explicit TCampiSezione(TCampiQuadro &Campi) : m_campi(Campi) {}

    /// The field's value.
    template <class T>
    T operator[](TCampoMaschera<Q, T> Campo) const
    {
        if constexpr (std::is_same_v<T, TDecimale>)
            return m_campi.GetMaskObjAsDecimale(Campo.Id);
        else if constexpr (std::is_same_v<T, QString>)
            return m_campi.GetMaskObjAsString(Campo.Id);
        else if constexpr (std::is_same_v<T, int>)
            return m_campi.GetMaskObjAsInteger(Campo.Id);
        else {
            static_assert(std::is_same_v<T, QDate>);
            QDate data;
            return LeggiData(m_campi.GetMaskObjAsString(Campo.Id), data) ? data : QDate();
        }
    }
    /// Writes the value; an amount is rounded by the field's input kind (cents, whole euros), an
    /// invalid date empties the field.
    template <class T>
    void Scrivi(TCampoMaschera<Q, T> Campo, const std::type_identity_t<T> &Valore)
    {
        if constexpr (std::is_same_v<T, TDecimale>)
            m_campi.SetMaskObjAsDecimale(Campo.Id, Valore);
        else if constexpr (std::is_same_v<T, QString>)
            m_campi.SetMaskObjAsString(Campo.Id, Valore);
        else if constexpr (std::is_same_v<T, int>)
            m_campi.SetMaskObjAsInteger(Campo.Id, Valore);
        else
            m_campi.SetMaskObjAsString(Campo.Id, Valore.isValid() ? Valore.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    }
    /// The text the field holds, whatever its kind (ticks, codes).
    QString Testo(TIdCampo<Q> Campo) const { return m_campi.GetMaskObjAsString(Campo.Id); }
    /// True when the field's text is empty or blank.
    bool Vuoto(TIdCampo<Q> Campo) const { return Testo(Campo).trimmed().isEmpty(); }
    void ScriviTesto(TIdCampo<Q> Campo, const QString &Testo) { m_campi.SetMaskObjAsString(Campo.Id, Testo); }
    void Svuota(TIdCampo<Q> Campo) { m_campi.SetMaskObjAsString(Campo.Id, QString()); }

    /// The field's value list: the entries (code, description, UTF-8) in display order.
    void Lista(TIdCampo<Q> Campo, std::initializer_list<std::pair<const char *, const char *>> Voci)
    {
        m_campi.ImpostaItemsComboBoxMaskObj(Campo.Id, Voci);
    }
    void SvuotaLista(TIdCampo<Q> Campo) { m_campi.ClearItemsComboBoxMaskObj(Campo.Id); }
    /// The field's list from a code list of the instructions (the section's @voci). Codes whose text
    /// the program's sources lack are listed without one, and the information panel says where the
    /// texts are (Rigo: the line of the form).
    template <std::size_t N>
    void ListaIstruzioni(TIdCampo<Q> Campo, const TVoceLista (&Voci)[N], const QString &Rigo)
    {
        SvuotaLista(Campo);
        bool senzaTesto = false;
        for (const TVoceLista &v : Voci) {
            AggiungiVoce(Campo, QString::fromUtf8(v.Codice), QString::fromUtf8(v.Testo));
            senzaTesto = senzaTesto || !*v.Testo;
        }
        if (senzaTesto)
            AvvisoTestiIstruzioni(Rigo);
    }
    /// Says once, in the information panel, that the texts of a list's codes are in the instructions.
    void AvvisoTestiIstruzioni(const QString &Rigo)
    {
        Info(true, QStringLiteral("%1: il testo dei codici senza descrizione è nelle istruzioni del modello, che il programma "
                                  "non riporta; si sceglie il codice indicato dalle istruzioni.")
                       .arg(Rigo));
    }
    void AggiungiVoce(TIdCampo<Q> Campo, const QString &Valore, const QString &Descrizione)
    {
        m_campi.AddItemComboBoxMaskObj(Campo.Id, Valore, Descrizione);
    }
    /// Limits given as text (dates "dd/mm/yyyy", amounts).
    void Limiti(TIdCampo<Q> Campo, const QString &Minimo, const QString &Massimo)
    {
        m_campi.SetMaskObjStringRange(Campo.Id, Minimo, Massimo);
    }
    /// A button after the control, pressed also by the key Tasto (VK_F5, VK_F8).
    void Bottone(TIdCampo<Q> Campo, int Tasto, const QString &Hint) { m_campi.AddEditButtonMaskObj(Campo.Id, Tasto, -1, Hint); }
    void Visibili(std::initializer_list<TIdCampo<Q>> Campi, bool Visibile)
    {
        QList<int> ids;
        for (const TIdCampo<Q> &c : Campi)
            ids << c.Id;
        m_campi.SetVisibleMaskObjs(ids, Visibile);
    }
    void Fuoco(TIdCampo<Q> Campo) { m_campi.SetFocusMaskObj(Campo.Id); }
    /// A notice beside the field: it takes neither the focus nor the keys typed next.
    void Avviso(TIdCampo<Q> Campo, const QString &Testo) { m_campi.AvvisoMaskObj(Campo.Id, Testo); }
    /// A lasting mark on the field (red, the reason in its tooltip and the status bar); empty clears.
    void Segnalazione(TIdCampo<Q> Campo, const QString &Motivo) { m_campi.SegnalazioneMaskObj(Campo.Id, Motivo); }
    void Abilita(std::initializer_list<TIdCampo<Q>> Campi, bool Abilitati)
    {
        QList<int> ids;
        for (const TIdCampo<Q> &c : Campi)
            ids << c.Id;
        m_campi.AbilitaMaskObjs(ids, Abilitati);
    }
    /// The rows of NomeTabella (only those whose Colonna is one of Codici, when given) as the
    /// lookup table of the fields, keyed by Colonna.
    template <class C>
    void TabellaDiControllo(const C &Campi, const QString &NomeTabella, const QString &Colonna, const QStringList &Codici = {})
    {
        QList<int> ids;
        for (const TIdCampo<Q> &c : Campi)
            ids << c.Id;
        m_campi.AssegnaTabellaDiControllo(ids, NomeTabella, Colonna, Codici);
    }
    void VediTabellaDiControllo(TIdCampo<Q> Campo) { m_campi.VediTabellaDiControllo(Campo.Id); }

    /// The element shown (the selection box of an element section).
    int Elemento() const { return m_campi.GetMaskObjAsInteger(IdSelezioneMaschera); }
    /// The extended code of the declaration the mask shows.
    QString Dichiarazione() const { return m_campi.ChiaveDichiarazione(); }
    /// True when the mask shows a row not yet in the table.
    bool Inserimento() const { return m_campi.IsMaskFormInserimento(); }
    void Info(bool Pulisci, const QString &Testo) { m_campi.DisplayInfoMask(Pulisci, Testo); }
    /// A label of the module on line Riga of page group Pagina; its number for Etichetta(n, text).
    int AggiungiEtichetta(int Pagina, int Left, int Riga, const QString &Caption, int FontSize, qint32 FontColor)
    {
        return m_campi.AddLabelRigaSezione(Pagina, Left, Riga, Caption, FontSize, FontColor);
    }
    void Etichetta(int Numero, const QString &Caption) { m_campi.SetCaptionLabelSezione(Numero, Caption); }

    /// The registry columns the key box copies into the fields after each load and writes back at
    /// each save, as pairs (registry column, field).
    template <class A>
    void CollegaAnagrafica(std::initializer_list<std::pair<TNomeColonna<A>, TIdCampo<Q>>> Coppie)
    {
        QStringList colonne;
        QList<int> ids;
        for (const auto &[colonna, campo] : Coppie) {
            colonne << colonna.Testo();
            ids << campo.Id;
        }
        m_campi.AssignIdMaskToAnagrUnica(colonne, ids);
    }
    /// Checks the tax code of field Cf against the name field, then fills the birth data (the
    /// routine of the masks, utilitadichiarazione.h); here only the name check of the declarant.
    void ControllaDenominazione(TIdCampo<Q> Denominazione) { m_campi.CompilaDatiNascitaDaCodFisc(0, Denominazione.Id, 0, 0, 0, 0, 0); }
    /// Links Campo (a tax code) to the central registry without copying anything: its buttons pick
    /// a code from the registry and show the card.
    void CollegaCampoAnagrafica(TIdCampo<Q> Campo) { m_campi.AssignIdMaskToAnagrUnicaCampo(Campo.Id, {}, {}); }
    /// The grid picker on the declaration's rows of section R, showing the columns given (values
    /// bound, never typed into the statement): the first column of the row chosen goes into Campo.
    template <class R, class... T>
    bool ScegliDaRighe(const QString &Titolo, TIdCampo<Q> Campo, TColonna<R, T>... Colonne)
    {
        return m_campi.VediRigheDichiarazione(R::Numero, {Colonne.Testo()...}, Titolo, Campo.Id);
    }
    /// The grid picker on table NomeTabella (a table of the definitions): its first column into Campo.
    void ScegliDaTabella(const QString &NomeTabella, const QString &Titolo, TIdCampo<Q> Campo)
    {
        m_campi.VediTabella(NomeTabella, Titolo, Campo.Id, 0, 1);
    }

private:
    TCampiQuadro &m_campi;
};
