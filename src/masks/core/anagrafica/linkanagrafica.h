#pragma once
/// @file
/// Links between the fields of the current mask and the central registry (IdRes 0), assigned by a
/// section module at MSG_INIT_MASK_FORM. A linked field holds a tax code or partita IVA: when it is
/// left (input kind 1) or its take-over button is pressed, the registry row of that code fills the
/// destination fields (column i into field IdMaskDest[i]; surname "cogn_rag_s" and name "nome"
/// always, the other columns only into empty fields except by the button), and the save writes the
/// destination fields back into that row, created when missing. The selection box (id 15) links
/// the declarant's own registry row the same way. The mask's TCollegamentiAnagrafica does the
/// reading and writing.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

/// Links a field of input kind 1 or 8 and gives it its two buttons (F8 "Tabella anagrafica", F5
/// the card or the take-over); id 15 links the selection box instead. Empty lists link without
/// copies. A wrong kind or lists that do not match are reported and link nothing. No current mask:
/// nothing.
void AssignIdMaskToAnagrUnica(int IdMask, const QStringList &NomeCampiAnagrUnica, const QList<int> &IdMaskDest);
/// The text a field shows for a value read from the registry (dates as dd/mm/yyyy).
QString TestoValoreAnagrafica(const QVariant &Valore);
/// Links the selection box of the current mask to the declarant's registry row.
void AssignIdMaskExtToAnagrUnica(const QStringList &NomeCampiAnagrUnica, const QList<int> &IdMaskDest);
