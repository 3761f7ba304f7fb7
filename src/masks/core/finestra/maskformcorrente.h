#pragma once
/// @file
/// MaskFormCorrente: the mask that the field API and the silent recalculation address. A mask
/// becomes current when it is created; an opener keeps the previous one in a TMaskFormCorrente,
/// which gives it back when it goes out of scope, also after an exception, so masks nest: a
/// callback may open a second mask from inside an event of the first. The list of the masks that
/// exist serves the count of open masks and the notification of the other masks after a save.

#include <QList>

class TMaskForm;

TMaskForm *MaskFormCorrente();
void ImpostaMaskFormCorrente(TMaskForm *Form);

/// Keeps the current mask and restores it at the end of its scope; with Azzera the current mask
/// is cleared meanwhile.
class TMaskFormCorrente {
public:
    explicit TMaskFormCorrente(bool Azzera = true);
    /// Makes Form current for the scope.
    explicit TMaskFormCorrente(TMaskForm *Form);
    ~TMaskFormCorrente();
    TMaskFormCorrente(const TMaskFormCorrente &) = delete;
    TMaskFormCorrente &operator=(const TMaskFormCorrente &) = delete;
    TMaskForm *Precedente() const { return m_precedente; }

private:
    TMaskForm *m_precedente;
};

/// Every mask that exists, oldest first (the masks add and remove themselves).
const QList<TMaskForm *> &ElencoMaskForm();
void RegistraMaskForm(TMaskForm *Form);
void RimuoviMaskForm(TMaskForm *Form);
/// Whether the main window exists (it answers the notification of a freed mask).
bool EsisteMainForm();
