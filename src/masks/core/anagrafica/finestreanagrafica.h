#pragma once
/// @file
/// Four small modal windows used around the masks, as core state and rules: the read-only registry
/// card of a tax code ("Scheda anagrafica"), the input of a new tax code ("Inserimento nuovo codice
/// fiscale"), the list of the fields of the open mask ("Informazioni MaskForm") and the editor of a
/// field's help ("Crea help campo"). The windows (masks_ui, InstallaFinestreAnagrafica) show these
/// objects; without them the routines answer as after a cancel.

#include "foundation/core/valori/codicefiscale.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TMaskForm;

/// One group of boxes of the registry card.
struct TGruppoViewAnagrafica {
    QString Titolo;
    QStringList Etichette, Valori;
    bool Visibile = true;
};

/// The registry card of a tax code, read only.
class TViewAnagrafica {
public:
    enum : int { Generale = 0, Residenza, LuogoAttivita, SedeLegale, DomicilioFiscale, NumeroGruppi };
    TViewAnagrafica();
    QString CurrCodFisc;
    bool MostraModifica = false;
    std::array<TGruppoViewAnagrafica, NumeroGruppi> Gruppi;
    /// The registry row of CurrCodFisc into the groups: a person (non-empty name) hides the legal
    /// seat and tax domicile, a company the residence and place of business. Without a row: false,
    /// and the question whether to create the card (Si asks the main window for the registry mask).
    bool LoadDati();
    /// "Modifica": the registry mask of this code, through the main window.
    void Modifica();
};

/// The input of a new tax code.
class TNuovoCodice {
public:
    TInfoCodiceFiscale FInfoCodiceFiscale;
    bool FCheckCodiceFiscale = false;
    QString Testo;  ///< the edit "Codice fiscale:" (at most 20 characters)
    /// "Crea C.F." computed a code (the window runs the computation window): it goes into the edit,
    /// with its data.
    void CodiceCreato(const TInfoCodiceFiscale &Info);
    /// "Conferma": true when the window may close with OK (with the check, only a valid code).
    bool Conferma();
};

/// One row of the field-information list.
struct TRigaInfoMaschera {
    int Posizione = 0, IdMask = 0;
    QString Tipo;
    int Lunghezza = 0;
    QString Nome, DescrizioneTipoInput, TipoCampoSQL, Stato;
};

/// The fields of a mask, for the technician.
class TInfoMaschera {
public:
    explicit TInfoMaschera(TMaskForm &Form);
    TMaskForm &Form;
    QStringList Intestazione;  ///< "IdRes: ", "Nome file res: ", "Nome tabella: "
    QList<TRigaInfoMaschera> Righe;
    int RigaIniziale = 0;  ///< the row of the mask's current field
    int ExitIdMask = -1;
    /// The details of a row's field (the memo).
    QStringList Dettagli(int Riga) const;
    /// Double click on a row: its IdMask becomes the answer (-1 when not a number).
    void Scegli(int Riga);
};

/// The name of an input kind in the field list (empty for a kind without one).
QString NomeTipoInputInfo(int TipoInput);
/// The SQL type shown for a column type letter.
QString TipoCampoSQLInfo(const QString &TipoCampo);

/// Shows the registry card of a tax code (a code that fails the check asks "Vuoi continuare?").
void ViewAUFormByCF(const QString &CodiceFiscale, bool MostraModifica);
/// Asks a new tax code starting from Info.CodiceFiscale; true with the window's data.
bool InputNuovoCodice(TInfoCodiceFiscale &Info, bool Verifica);
/// The fields of the current mask; the IdMask chosen by double click, or -1.
int OpenInfoMaskForm();
/// Edits the title and text of a field's help; true after "Salva".
bool ApriCreaHelpForm(QString &Titolo, QString &Testo);

/// The windows, installed by masks_ui (tests install doubles). Each shows its object modally and
/// answers true when closed with OK.
struct TFinestreAnagrafica {
    std::function<bool(TViewAnagrafica &)> SchedaAnagrafica;
    std::function<bool(TNuovoCodice &)> NuovoCodice;
    std::function<bool(TInfoMaschera &)> InfoMaschera;
    std::function<bool(QString &Titolo, QString &Testo)> CreaHelp;
};
void ImpostaFinestreAnagrafica(TFinestreAnagrafica Finestre);
const TFinestreAnagrafica &FinestreAnagrafica();
