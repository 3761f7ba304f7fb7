#pragma once
/// @file
/// The mask's fields as a section module reaches them: by field id (IdMask), through the routines
/// of the mask field API, always with the report flag set (a missing id is reported by the mask).
/// The frame gives each module the fields of the mask that raised the event; tests give a module
/// fields held in memory, so its rules and computations run without a window.

#include "foundation/core/valori/decimale.h"
#include "masks/core/definizione/formacodice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

/// The field id of the mask's selection box: the element number of an element section.
inline constexpr int IdSelezioneMaschera = 15;
/// The blue of the labels the sections add to their masks ($00BBGGRR).
inline constexpr qint32 ColoreBlu = 0x00FF0000;
/// The value of a ticked box.
inline const QString Spuntato = QStringLiteral("X");

class TCampiQuadro {
public:
    virtual ~TCampiQuadro() = default;

    virtual int GetMaskObjAsInteger(int IdMask) = 0;
    virtual QString GetMaskObjAsString(int IdMask) = 0;
    virtual void SetMaskObjAsInteger(int IdMask, int Valore) = 0;
    virtual void SetMaskObjAsString(int IdMask, const QString &Testo) = 0;

    virtual void ClearItemsComboBoxMaskObj(int IdMask) = 0;
    virtual void AddItemComboBoxMaskObj(int IdMask, const QString &Valore, const QString &Descrizione) = 0;
    /// Limits given as text (dates "dd/mm/yyyy", amounts).
    virtual void SetMaskObjStringRange(int IdMask, const QString &Minimo, const QString &Massimo) = 0;
    /// The field keeps a code in its one form: typed in any of its ways, read and stored in one.
    virtual void SetFormaCodiceMaskObj(int IdMask, const TFormaCodice &Forma) { Q_UNUSED(IdMask) Q_UNUSED(Forma) }
    /// Tasto: the key code that presses the button (VK_F5, VK_F8); ImageIndex -1 is the default.
    virtual void AddEditButtonMaskObj(int IdMask, int Tasto, int ImageIndex, const QString &Hint) = 0;

    virtual void SetVisibleMaskObjs(const QList<int> &IdMasks, bool Visibile) = 0;
    virtual void SetVisibleMaskObjRange(int Da, int A, bool Visibile) = 0;
    /// Page groups by page number (1-based).
    virtual void SetStatoSezioni(const QList<int> &Sezioni, bool Collassata, bool Visibile, bool CaptionVisibile) = 0;
    /// False when one of the page groups is hidden.
    virtual bool SezioniVisibili(const QList<int> &Sezioni)
    {
        Q_UNUSED(Sezioni)
        return true;
    }
    /// The registry columns that the key box fills into the fields, in pairs.
    virtual void AssignIdMaskToAnagrUnica(const QStringList &NomiCampi, const QList<int> &IdMasks) = 0;
    virtual void SetFocusMaskObj(int IdMask) = 0;
    virtual void DisplayInfoMask(bool Pulisci, const QString &Testo) = 0;
    /// A notice beside the field that takes neither the focus nor the keys typed next.
    virtual void AvvisoMaskObj(int IdMask, const QString &Testo)
    {
        Q_UNUSED(IdMask)
        DisplayInfoMask(false, Testo);
    }
    /// A lasting mark on the field's value (red, with the reason in its tooltip and in the status
    /// bar) until cleared with an empty text.
    virtual void SegnalazioneMaskObj(int IdMask, const QString &Motivo)
    {
        if (!Motivo.isEmpty())
            AvvisoMaskObj(IdMask, Motivo);
    }
    /// True when the mask shows a row not yet in the table.
    virtual bool IsMaskFormInserimento() = 0;
    /// The extended code of the declaration whose row the mask shows (its key1).
    virtual QString ChiaveDichiarazione() = 0;

    /// A label of the module on line Riga (from 1) of page group Sezione, at Left, sized to its text
    /// (AddLabelRigaSezione); its number for SetCaptionLabelSezione, 0 when it cannot be placed.
    virtual int AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize, qint32 FontColor)
    {
        Q_UNUSED(Sezione) Q_UNUSED(Left) Q_UNUSED(Riga) Q_UNUSED(Caption) Q_UNUSED(FontSize) Q_UNUSED(FontColor)
        return 0;
    }
    virtual void SetCaptionLabelSezione(int Etichetta, const QString &Caption) { Q_UNUSED(Etichetta) Q_UNUSED(Caption) }

    /// Links a field holding a tax code to the central registry, with its buttons (the registry
    /// picker, the card); the registry columns given are copied into the fields given, in pairs
    /// (both empty: a link without copies).
    virtual void AssignIdMaskToAnagrUnicaCampo(int IdMask, const QStringList &NomiCampi, const QList<int> &IdMasks)
    {
        Q_UNUSED(IdMask) Q_UNUSED(NomiCampi) Q_UNUSED(IdMasks)
    }
    /// Picks one of the declaration's rows of table IdRes (columns given, in element order) in the
    /// grid picker titled Titolo: its first column goes into IdMask. False when nothing was chosen.
    virtual bool VediRigheDichiarazione(int IdRes, const QStringList &Colonne, const QString &Titolo, int IdMask);

    /// Marks the fields as ones the save needs (the mask shows the mark).
    virtual void SetObbligatorioMaskObjs(const QList<int> &IdMasks, bool Obbligatorio)
    {
        Q_UNUSED(IdMasks) Q_UNUSED(Obbligatorio)
    }
    /// The mask has the field (asked without a report).
    virtual bool EsisteMaskObj(int IdMask)
    {
        Q_UNUSED(IdMask)
        return true;
    }
    /// True while the mask recomputes its rows without a window.
    virtual bool IsMaskFormRicalcolo() { return false; }
    /// An edit button known by its keyword Chiave, with a caption and a hint; its number (the value
    /// of the button event), -1 when it cannot be added.
    virtual int AddEditButtonChiaveMaskObj(int IdMask, int ImageIndex, const QString &Chiave, const QString &Caption, const QString &Hint)
    {
        Q_UNUSED(IdMask) Q_UNUSED(ImageIndex) Q_UNUSED(Chiave) Q_UNUSED(Caption) Q_UNUSED(Hint)
        return -1;
    }
    /// The number of the field's edit button whose keyword is Chiave (case ignored), -1 when none.
    virtual int IndexEditButtonMaskObj(int IdMask, const QString &Chiave)
    {
        Q_UNUSED(IdMask) Q_UNUSED(Chiave)
        return -1;
    }
    virtual void SetImageEditButtonMaskObj(int IdMask, int ImageIndex, int IndiceBottone)
    {
        Q_UNUSED(IdMask) Q_UNUSED(ImageIndex) Q_UNUSED(IndiceBottone)
    }
    /// Enables or disables the fields (a disabled field is also read-only).
    virtual void AbilitaMaskObjs(const QList<int> &IdMasks, bool Abilita) { Q_UNUSED(IdMasks) Q_UNUSED(Abilita) }
    /// Attaches to the fields, as their lookup table, the rows of table NomeTabella (a table of the
    /// definitions or of the reference data) ordered by Colonna, only those whose Colonna is one of
    /// Codici when Codici is not empty (bound values); nothing when the table does not exist.
    virtual void AssegnaTabellaDiControllo(const QList<int> &IdMasks, const QString &NomeTabella, const QString &Colonna,
                                           const QStringList &Codici)
    {
        Q_UNUSED(IdMasks) Q_UNUSED(NomeTabella) Q_UNUSED(Colonna) Q_UNUSED(Codici)
    }
    /// The lookup window of the field's table; the row picked writes its code into the field.
    virtual void VediTabellaDiControllo(int IdMask) { Q_UNUSED(IdMask) }

    // Declaration utilities on these fields: the masks' own routines (utilitadichiarazione.h).
    /// Checks a tax code (field IdMaskCF; <= 0: the current declarant's) against the surname and name
    /// fields (<= 0: none), with the check's messages, then writes sex, birth date, municipality and
    /// province of birth into the fields given (<= 0: skipped); nothing when the check fails.
    virtual void CompilaDatiNascitaDaCodFisc(int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia, int IdMaskComune,
                                             int IdMaskSesso, int IdMaskData);
    /// Picks a row of the table (a name of the definitions) in the grid picker titled Titolo: its
    /// column NumeroCampo (from 1) goes into IdMask and, when IdMask2 > 0, the next one into IdMask2.
    virtual void VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, int NumeroCampo);

    /// Empties the field's list and adds the entries (code, description, UTF-8) in display order.
    void ImpostaItemsComboBoxMaskObj(int IdMask, std::initializer_list<std::pair<const char *, const char *>> Voci)
    {
        ClearItemsComboBoxMaskObj(IdMask);
        for (const auto &[codice, descrizione] : Voci)
            AddItemComboBoxMaskObj(IdMask, QString::fromUtf8(codice), QString::fromUtf8(descrizione));
    }

    /// An amount exactly as the field holds it. Fields held as texts (the tests' fields in memory)
    /// read their text.
    virtual TDecimale GetMaskObjAsDecimale(int IdMask) { return TDecimale::DaTesto(GetMaskObjAsString(IdMask)); }
    /// An amount written to the field: its input kind decides the rounding (cents, whole euros).
    virtual void SetMaskObjAsDecimale(int IdMask, const TDecimale &Valore) { SetMaskObjAsString(IdMask, Valore.TestoCifre(15)); }

protected:
    /// A table name the picker may put into its statement: only one of the definitions (reported otherwise).
    static bool TabellaDefinita(const QString &NomeTabella);
};
