#pragma once
// A table picker double: runs the user's steps on the viewer, then confirms the first row it
// shows (cancels when none). Installed for its lifetime.

#include "database/core/finestre/dbgrid.h"

class TFinestraDBGridProva {
public:
    explicit TFinestraDBGridProva(std::function<void(TDBGridForm &)> passi = {}) : m_passi(std::move(passi))
    {
        ImpostaFinestraDBGrid([this](TDBGridForm &form) {
            ++Aperture;
            Caption = form.Caption();
            Colonne = form.CaptionColonne();
            if (m_passi)
                m_passi(form);
            if (form.RigheVisibili().isEmpty())
                return false;
            form.DataSet.RigaCorrente = form.RigheVisibili().first();
            return true;
        });
    }
    ~TFinestraDBGridProva() { ImpostaFinestraDBGrid({}); }
    int Aperture = 0;
    QString Caption;
    QStringList Colonne;

private:
    std::function<void(TDBGridForm &)> m_passi;
};
