// Provisional bodies of the selection column's and the tree panel's operations that the frame
// calls, until those parts provide them. Removed at merge.
#include "app/ui/mainform.h"

#include "app/core/busfinestra.h"
#include "app/core/eventiapp.h"
#include "app/core/listedichiaranti.h"
#include "app/core/statoquadri.h"
#include "foundation/core/prgconf.h"
#include "foundation/ui/ribbonhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

// The combo's text goes into the session before validation and is read back afterwards, so
// whatever the session leaves in TestoDichiarante is what the user then sees.
bool TMainForm::ConvalidaGruppo(bool Silenzioso)
{
    m_sessione.TestoDichiarante = m_dich->currentText();
    const bool esito = m_sessione.ConvalidaGruppo(Silenzioso);
    m_dich->setEditText(m_sessione.TestoDichiarante);
    aggiornaVista();
    return esito;
}

void TMainForm::ChiudiDichiarante()
{
    // The session works on its own copy of the text, so the combo's current content is handed over
    // before closing.
    m_sessione.TestoDichiarante = m_dich->currentText();
    m_sessione.ChiudiDichiarante();
    aggiornaVista();
    // Undoes MostraPannelloQuadri: tree and header are hidden, then the main status bar is
    // switched back on.
    NascondiPannelloQuadri();
    VisualizzaStatusBarMain(true);
}

void TMainForm::ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc)
{
    m_sessione.TestoDichiarante = m_dich->currentText();
    m_sessione.ApriMaskForm(IdMenu, IdRes, Nuovo, Convalida, CodFisc);
    aggiornaVista();
}

void TMainForm::AfterFreeMaskForm(int IdRes, bool Ricalcolo)
{
    // The recalculation flag travels as the event's last number, 1 for true and 0 for false.
    InviaEventoApp(MSG_AFTER_FREE_MASKFORM, IdRes, Ricalcolo ? 1 : 0);
    AggiornaInfoSQ();
}

void TMainForm::MostraPannelloQuadri()
{
    VisualizzaStatusBarMain(false);
    m_albero_w->show();
    // A nonzero request is announced with a message; ApriQuadroDaRigaComando sets it back to 0, so
    // showing the panel again does not repeat it.
    if (PrgConf.CommandLine.ApriQuadro != 0)
        BusMainForm().Posta(WM_APRI_QUADRO_RIGA_COMANDO);
}

void TMainForm::NascondiPannelloQuadri()
{
    m_albero_w->hide();
    m_header->hide();
}

bool TMainForm::PannelloQuadriVisibile() const
{
    // isHidden looks only at the tree's own hide state, so the answer stays true while the main
    // window is not on screen yet.
    return !m_albero_w->isHidden();
}

void TMainForm::ApriQuadroDaRigaComando()
{
    PrgConf.CommandLine.ApriQuadro = 0;
}

void TMainForm::AggiornaLookupAnagraficaDichiarante()
{
    aggiornaLookup();
}

void TMainForm::ApriDichiarante()
{
    // The leading :: picks the free function; without it the name would find this member.
    apriLista(&::ApriDichiarante);
}

void TMainForm::ApriAnagraficaCentrale()
{
    apriLista(&::ApriAnagraficaCentrale);
}

void TMainForm::ApriGruppo() {}

void TMainForm::NuovaAnagrafica() {}

QString TMainForm::TestoDichiarante() const
{
    return m_dich->currentText();
}

QString TMainForm::TestoGruppo() const
{
    return m_sessione.TestoGruppo;
}

void TMainForm::FocusDichiarante()
{
    m_dich->setFocus();
}

void TMainForm::FocusGruppo()
{
    m_gruppo->setFocus();
}

void TMainForm::FocusAlbero()
{
    m_albero_w->setFocus();
}

void TMainForm::ComandoAggiornaStati()
{
    UpdateStatusSQ(0, PrgConf.CurrDich.CodFiscEsteso);
}

void TMainForm::ComandoRimuoviFlagDaRivedere()
{
    RimuoviFlagDaRivedere(PrgConf.CurrDich.CodFiscEsteso);
    AggiornaInfoSQ();
}

void TMainForm::ComandoEspandiLista()
{
    m_albero_w->expandAll();
}
