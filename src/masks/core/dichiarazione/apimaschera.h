#pragma once
/// @file
/// The mask field API: what section modules call to read and write the fields of the current mask
/// (MaskFormCorrente) by field id, and to set limits, lists, buttons, state, page groups, the
/// information panel and the ribbon buttons. With no current mask every getter answers its empty
/// result (0, "", nullptr, false, -1) and the others do nothing, without any report.
///
/// Segnala: a field id the mask lacks is reported ("Errore interno" / "GetMaskObj" / ...); section
/// modules pass true. Field id 15 is the mask's selection box (the element number, or the code of
/// a table outside the sections sequence); the value routines handle it as described.

#include "masks/core/finestra/maskform.h"
#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>

class TDataSet;
class TMaskObj;

// --- finding fields
TMaskObj *GetMaskObj(int IdMask, bool Segnala);
bool EsisteMaskObj(int IdMask);
/// -1 when no field has that column (case ignored).
int GetIdMaskByNomeCampo(const QString &NomeCampo);
/// True without a mask, or when it shows a row not yet in the table.
bool IsMaskFormInserimento();
bool IsMaskFormRicalcolo();
/// The mask windows that exist; 0 without a main window.
int ContaMaskFormAperte();

// --- values
/// Id 15: the selection box as a number (0 when not numeric); in a silent run a 0 is the element
/// being recomputed.
int GetMaskObjAsInteger(int IdMask, bool Segnala);
/// An amount exactly as the field holds it (TMaskObj::AsDecimale). Id 15 is not special here.
TDecimale GetMaskObjAsDecimale(int IdMask, bool Segnala);
void GetMaskObjAsString(int IdMask, bool Segnala, QString &Testo);
void SetMaskObjAsInteger(int IdMask, int Valore, bool Segnala);
/// The field rounds and shows the amount by its input kind; id 15: the selection box gets its text.
void SetMaskObjAsDecimale(int IdMask, const TDecimale &Valore, bool Segnala);
void SetMaskObjAsString(int IdMask, const QString &Testo, bool Segnala);
/// The field's text trimmed, a missing field reported: the short form the modules' rules read.
QString TestoMaskObj(int IdMask);
/// The text into the field, a missing field reported: the short form the modules' rules write.
inline void ScriviMaskObj(int IdMask, const QString &Testo) { SetMaskObjAsString(IdMask, Testo, true); }
/// The empty text into every field whose id lies in Da..A; nothing when A < Da.
void ClearMaskObjs(int Da, int A, bool Segnala);

// --- limits, lists and buttons
void SetMaskObjIntRange(int IdMask, int Min, int Max, bool Segnala);
void SetMaskObjStringRange(int IdMask, const QString &Min, const QString &Max, bool Segnala);
/// The field keeps a code in its one form (TFormaCodice).
void SetFormaCodiceMaskObj(int IdMask, const TFormaCodice &Forma, bool Segnala);
void AddItemComboBoxMaskObj(int IdMask, const QString &Valore, const QString &Descrizione, bool Segnala);
void ClearItemsComboBoxMaskObj(int IdMask, bool Segnala);
/// Adds an edit button after the field's control: its number (0, 1, ... in order of addition, the
/// lParam of MSG_ON_CLICK_EDIT_BUTTON), -1 when the field is missing or has no input kind.
/// ImageIndex -1: the default image.
int AddEditButtonMaskObj(int IdMask, quint16 Tasto, int ImageIndex, const QString &Hint, bool Segnala,
                         const QString &ChiaveBottone = {}, const QString &Caption = {}, bool Trasparente = false);
/// The field's answer; -1 when the field is missing (always reported).
int SetImageEditButtonMaskObj(int IdMask, int ImageIndex, int IndiceBottone);
/// The first button whose keyword equals the text (case ignored); -1 when the field (reported) or the
/// button is missing.
int IndexEditButtonMaskObj(int IdMask, const QString &ChiaveBottone);
void AssignTabellaDiControlloMaskObjs(const QList<int> &IdMasks, TDataSet *Query, const QString &NomeCampo, bool Segnala);
void ViewTabellaDiControlloMaskObj(int IdMask, bool Segnala);
/// The description of a code in the general table of a lookup kind (100..122); Predefinito when none.
void GetDescrizioneLookupMaskObj(int TipoInput, const QString &Codice, const QString &Predefinito, QString &Descrizione);

// --- state of fields
/// Editable and enabled, or read-only and disabled (a missing field is always reported).
void AbilitaMaskObjs(const QList<int> &IdMasks, bool Abilita);
void AbilitaMaskObj(int IdMask, bool Abilita);
void SetVisibleMaskObjs(const QList<int> &IdMasks, bool Visibile, bool Segnala);
void SetVisibleMaskObjRange(int Da, int A, bool Visibile, bool Segnala);
void SetObbligatorioMaskObjs(const QList<int> &IdMasks, bool Obbligatorio, bool Segnala);
void ResetObbligatorioMaskObjs();
/// Id 15 focuses the selection box; a field of a collapsed page group expands it, of a hidden one
/// does nothing.
void SetFocusMaskObj(int IdMask, bool Segnala);
/// A notice beside the field and in the window's status bar, that takes neither the focus nor a key.
void AvvisoMaskObj(int IdMask, const QString &Testo, bool Segnala);
/// A lasting mark on the field (TMaskObj::Segnala); an empty text clears it.
void SegnalazioneMaskObj(int IdMask, const QString &Motivo, bool Segnala);

// --- page groups, labels, information panel
/// False when one of the listed page groups exists and is hidden; true otherwise and without a mask.
bool SezioniVisibili(const QList<int> &Sezioni);
void SetStatoSezioni(const QList<int> &Sezioni, bool Collassata, bool Visibile, bool CaptionVisibile);
/// A label inside a page group at Left and Top - 42 (the group's header); Width -1 sizes it to the
/// text. nullptr when the group does not exist.
TEtichettaSezione *AddLabelSezione(int Sezione, int Left, int Top, const QString &Caption, int FontSize,
                                   Qt::Alignment Allineamento, int Width, qint32 FontColor);
/// The same on the layout line Riga (from 1) of the page.
TEtichettaSezione *AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize,
                                       Qt::Alignment Allineamento, int Width, qint32 FontColor);
/// A new text for a label added by AddLabelSezione or AddLabelRigaSezione (nothing for nullptr).
void SetCaptionLabelSezione(TEtichettaSezione *Etichetta, const QString &Caption);
void DisplayInfoMask(bool Pulisci, const QString &Testo);
void DisplayInfoMaskArray(bool Pulisci, const QStringList &Righe);
/// Focuses the first line whose text before its first "-", trimmed, equals Chiave (case ignored).
void FocusDisplayInfoMask(const QString &Chiave);

// --- ribbon buttons (indexes of maskform.h)
void AbilitaBottoniMaskForm(const QList<quint8> &Bottoni, bool Abilitato);
/// Shows or hides the buttons, then hides each bar without a visible item and shows the others.
void VisualizzaBottoniMaskForm(const QList<quint8> &Bottoni, bool Visibile);
