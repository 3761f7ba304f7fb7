#pragma once
// The download window of a program update: file, folder, sizes, rate, times and a bar, with
// "Interrompi". The installer is checked before it is armed (ScaricaAggiornamento).

#include "app/core/avvio/aggiornamento.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class TAggiornForm : public QDialog {
    Q_OBJECT
public:
    TAggiornForm(const TInfoAggiornamento &Info, const QString &NomeFile, QWidget *parent);
    // Downloads while the window is shown; true when the installer was verified and armed.
    bool Scarica();
    bool DownloadCompletato = false;
    bool Errore = false;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    int avanzamento(qint64 letti, qint64 totale);
    TInfoAggiornamento m_info;
    QString m_nomeFile;
    QLabel *LabelFileSize, *LabelDownloaded, *LabelTranfertRate, *LabelEstimateTimeLeft, *LabelTimeLeft;
    QProgressBar *m_barra;
    QElapsedTimer m_tempo;
    bool m_inCorso = false;
};

// The download window over the main window; false when there is no main window.
bool ViewAggiornForm(const TInfoAggiornamento &Info, const QString &NomeFile);
