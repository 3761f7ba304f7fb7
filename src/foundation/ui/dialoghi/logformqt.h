#pragma once
// The log window: five labels, two bars and the growing log "Dettaglio"; it runs the operation's
// callback once it is visible.

#include "foundation/core/messaggi/logform.h"

#include <QDialog>
#include <array>

class QLabel;
class QProgressBar;
class QTextEdit;

class TLogFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TLogFormQt(TLogForm &form, QWidget *parent = nullptr);
    ~TLogFormQt() override;
    QLabel *Label(int n) const { return m_label[n]; }
    QProgressBar *ProgressBar(int n) const { return m_barre[n]; }
    QTextEdit *RichEdit1() const { return m_log; }
    bool Eseguito() const { return m_eseguito; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void esegui();
    void aggiorna();
    TLogForm &m_form;
    std::array<QLabel *, 5> m_label{};
    std::array<QProgressBar *, 2> m_barre{};
    QTextEdit *m_log;
    int m_righeMostrate = 0;
    bool m_avviato = false, m_eseguito = false;
};
