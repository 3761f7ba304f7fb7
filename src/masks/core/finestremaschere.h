#pragma once
/// @file
/// The registry windows the mask commands open (new code of a registry table, field information,
/// field help editor). The registry-card windows install them; until then each command the user
/// asks for answers "Funzione non ancora disponibile..." (ChiamaServizio) and does nothing.

#include <QString>

#include <functional>

class TMaskForm;

/// What the new-code window gives with a tax code: the data it encodes.
struct TDatiNuovoCodice {
    QString Cognome, Nome, DataNascita, ComuneNascita, Provincia, Sesso;
};

struct TFinestreMaschere {
    /// InputNuovoCodice: a new code for the registry tables (IdRes 0, 98, 99, 500); with
    /// ControllaCodiceFiscale (IdRes 0) a tax code is checked and its data returned. True on OK.
    std::function<bool(QString &Codice, TDatiNuovoCodice &Dati, bool ControllaCodiceFiscale)> InputNuovoCodice;
    /// OpenInfoMaskForm: the field-information window of the mask; the id of the field to focus,
    /// -1 for none.
    std::function<int(TMaskForm &Form)> OpenInfoMaskForm;
    /// ApriCreaHelpForm: edits a field's help caption and text; true when confirmed.
    std::function<bool(QString &Caption, QString &Testo)> ApriCreaHelpForm;
};

/// The installed windows; the registry windows assign their own, tests their doubles.
TFinestreMaschere &FinestreMaschere();
