#pragma once
// "Aggiornamento controlli telematici": the ribbon ("Aggiornamenti": "Verifica", "Aggiorna";
// "Altro": the list files, "Elimina controllo", the folder, "Riscarica controlli"), the list of
// the Agency's control modules, the two detail panels ("Locale", "Dsiponibile") and the status
// line. It shows a TAggCtrlTelem and forwards the user's actions to it.

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QTreeWidget;
class TAggCtrlTelem;
class TBarItem;
class TRibbon;
struct TPannelloControllo;

class TAggCtrlTelemForm : public QDialog {
    Q_OBJECT
public:
    enum : int { cmdVerifica = 1, cmdAggiorna, cmdApriFileControlli, cmdApriFileIndice, cmdEliminaControllo,
                 cmdApriCartellaControlli, cmdRiscaricaControlli };
    explicit TAggCtrlTelemForm(TAggCtrlTelem &Stato, QWidget *parent = nullptr);
    ~TAggCtrlTelemForm() override;
    TRibbon *Ribbon() const { return m_ribbon; }
    QTreeWidget *Lista() const { return m_lista; }
    QLabel *LabelStato() const { return m_labelStato; }
    TBarItem *BottoneAggiorna() const { return m_aggiorna; }
    // The text boxes of a panel (0 "Locale", 1 "Dsiponibile") in the order of TPannelloControllo.
    QLineEdit *Casella(int Pannello, int Indice) const { return m_caselle[Pannello][Indice]; }

    // Closing is refused while an update runs.
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void comando(int id);
    void ricaricaElenco();
    void aggiornaRiga(int riga);
    void aggiornaStato();
    void mostraPannello(int pannello, const TPannelloControllo &valori);

    TAggCtrlTelem &m_stato;
    TRibbon *m_ribbon;
    TBarItem *m_aggiorna = nullptr;
    QTreeWidget *m_lista;
    QLabel *m_labelStato;
    std::array<std::array<QLineEdit *, 7>, 2> m_caselle{};
    bool m_caricata = false, m_inAggiornamento = false;
};
