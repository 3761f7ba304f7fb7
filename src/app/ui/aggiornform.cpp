/*
 * Downloads a program update behind an application-modal window that shows progress and can stop
 * the transfer. ViewAggiornForm prepares the file, builds the form and calls Scarica, which stays
 * inside ScaricaAggiornamento while that function reports byte counts to avanzamento. A stop
 * request travels through Errore: closeEvent sets it and avanzamento answers -1. m_inCorso tells
 * closeEvent whether a transfer is running.
 */
#include "app/ui/aggiornform.h"

#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString titolo = QStringLiteral("Aggiornamento programma");
const QString caption = QStringLiteral("Download in corso...");
} // namespace

TAggiornForm::TAggiornForm(const TInfoAggiornamento &Info, const QString &NomeFile, QWidget *parent)
    : QDialog(parent), m_info(Info), m_nomeFile(NomeFile)
{
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Nome file: ") + Info.FileName, this));
    l->addWidget(new QLabel(QStringLiteral("Directory di destinazione: ") + PrgConf.Dirs.Aggiornamenti, this));
    // The list holds the addresses of the member pointers, so the loop can both create each label
    // and store it.
    for (QLabel **e : {&LabelFileSize, &LabelDownloaded, &LabelTranfertRate, &LabelEstimateTimeLeft, &LabelTimeLeft}) {
        *e = new QLabel(this);
        l->addWidget(*e);
    }
    m_barra = new QProgressBar(this);
    l->addWidget(m_barra);
    auto *stop = new QPushButton(QStringLiteral("Interrompi"), this);
    l->addWidget(stop, 0, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, this, &QWidget::close);
}

int TAggiornForm::avanzamento(qint64 letti, qint64 totale)
{
    const TStatoDownload s = CalcolaStatoDownload(totale, letti, m_tempo.elapsed());
    // Counting in units of 1024 bytes keeps large files within int: 3000000000 bytes become
    // 2929687. The maximum is at least 1 because a range of 0 to 0 turns the bar into a busy
    // indicator.
    m_barra->setMaximum(int(qMax<qint64>(1, totale / 1024)));
    m_barra->setValue(int(letti / 1024));
    LabelFileSize->setText(s.Dimensione);
    LabelDownloaded->setText(s.Ricevuti);
    LabelTranfertRate->setText(s.Velocita);
    LabelEstimateTimeLeft->setText(s.TempoStimato);
    LabelTimeLeft->setText(s.TempoTrascorso);
    setWindowTitle(isMinimized() ? QStringLiteral("(%1%)").arg(s.Percentuale) : caption);
    // The transfer holds back input; the window's own button must still answer.
    QCoreApplication::processEvents();
    // Read after processEvents, so a stop confirmed during that call already takes effect in this
    // answer.
    return Errore ? -1 : 0;
}

bool TAggiornForm::Scarica()
{
    show();
    raise();
    m_tempo.start();
    m_inCorso = true;
    DownloadCompletato = ScaricaAggiornamento(m_info, m_nomeFile, [this](const QString &, qint64 letti, qint64 totale) {
        return avanzamento(letti, totale);
    });
    // Must be cleared before close() below, or closeEvent would ask whether to interrupt a
    // finished download.
    m_inCorso = false;
    if (DownloadCompletato)
        ViewMessaggio({QStringLiteral("Download del file terminato."),
                       QStringLiteral("Per effettuare l'aggiornamento del programma, è indispensabile"),
                       QStringLiteral("chiudere tutti i quadri ed uscire dall'applicazione.")},
                      titolo, tmInformazione);
    close();
    return DownloadCompletato;
}

void TAggiornForm::closeEvent(QCloseEvent *evento)
{
    // Closes without a question when nothing is running, a stop was already requested or the
    // program is ending. In the last case a running transfer is marked as stopped through Errore.
    if (!m_inCorso || Errore || ApplicazioneTerminata) {
        Errore = Errore || m_inCorso;
        evento->accept();
        return;
    }
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Vuoi interrompere il download del file:"), m_info.FileName + QStringLiteral("?")},
                                   titolo, tmConferma, {tbSi, tbNo}, tbSi) == RisultatoBottone(tbSi))
        Errore = true;  // the transfer stops at its next block and leaves no file
    // Ignored even after a yes, because Scarica is still running on this form. It closes the
    // window itself once the transfer returns.
    evento->ignore();
}

bool ViewAggiornForm(const TInfoAggiornamento &Info, const QString &NomeFile)
{
    QWidget *principale = FinestraPrincipaleVisibile();
    if (!principale)
        return false;
    // The result is true here as well: it tells that a main window existed, not that a download
    // took place.
    if (!PreparaFileAggiornamento(NomeFile))
        return true;
    TAggiornForm form(Info, NomeFile, principale);
    form.Scarica();
    return true;
}
