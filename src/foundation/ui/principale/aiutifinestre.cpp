#include "foundation/ui/principale/aiutifinestre.h"

#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/esportaxlsx.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/barrastato.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbon.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QUrl>

void SetTextPannello(TBarraStato *Barra, int Indice, const QString &Testo, int Larghezza, int ImageIndex)
{
    if (!Barra || Indice < 0 || Indice >= Barra->NumeroPannelli())
        return;
    QLabel *pannello = Barra->Pannello(Indice);
    if (Testo.isEmpty()) {
        pannello->clear();
        pannello->setFixedWidth(0);
        pannello->hide();
        Barra->update();
        return;
    }
    pannello->show();
    Barra->ImpostaImageIndex(Indice, ImageIndex);
    pannello->setText(Testo);
    int larghezza = Larghezza;
    if (larghezza == 0)
        larghezza = Barra->fontMetrics().horizontalAdvance(Testo) + (ImageIndex != -1 ? 9 : 0) + 5;
    const QMargins m = pannello->contentsMargins();
    pannello->setFixedWidth(larghezza + m.left() + m.right() + 2 * pannello->frameWidth());
    Barra->update();
}

void SetTextStatusBar(int Indice, const QString &Testo, int Larghezza, int ImageIndex)
{
    try {
        if (!FinestraPrincipale().Form)
            return;
        SetTextPannello(FinestraPrincipale().StatusBarMain, Indice, Testo, Larghezza, ImageIndex);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SetTextStatusBar"), Testo);
    }
}

void GetTestoIntestazione(QString &Testo)
{
    const QLabel *header = FinestraPrincipale().LabelHeader;
    Testo = header ? header->text() : QString();
}

void AdattaFormAMainForm(QWidget *Form, bool AdattaAltezza, bool AdattaLarghezza)
{
    const QMainWindow *principale = FinestraPrincipale().Form;
    if (!Form || !principale)
        return;
    const int ribbon = FinestraPrincipale().RibbonMainForm ? FinestraPrincipale().RibbonMainForm->height() : 0;
    const TBarraStato *stato = FinestraPrincipale().StatusBarMain;
    const bool statoVisibile = stato && stato->isVisible();
    const int altezzaStato = stato ? stato->height() : 0;
    const QRect g = principale->geometry();
    QRect r = Form->geometry();
    if (AdattaLarghezza) {
        r.setLeft(g.left() + 30);
        r.setWidth(principale->width() - 60);
    }
    if (AdattaAltezza) {
        if (qobject_cast<QMdiSubWindow *>(Form->parentWidget())) {
            r.setTop(5);
            r.setHeight(principale->height() + (statoVisibile ? 0 : 5) - ribbon - altezzaStato - 35);
        } else {
            r.setTop(g.top() + ribbon + 5);
            r.setHeight(principale->height() - ribbon - (statoVisibile ? altezzaStato : 0) - 30);
        }
    }
    Form->setGeometry(r);
}

namespace {
QVariant valoreCella(const QModelIndex &i)
{
    const QVariant v = i.data(Qt::EditRole);
    return v.isValid() ? v : i.data(Qt::DisplayRole);
}

bool colonnaNascosta(const QAbstractItemView *vista, int colonna)
{
    if (auto *t = qobject_cast<const QTableView *>(vista))
        return t->isColumnHidden(colonna);
    if (auto *t = qobject_cast<const QTreeView *>(vista))
        return t->isColumnHidden(colonna);
    return false;
}

void aggiungiRighe(const QAbstractItemView *vista, const QModelIndex &padre, int livello, bool tutti,
                   QList<TRigaEsportazione> &righe)
{
    const QAbstractItemModel *m = vista->model();
    const QItemSelectionModel *selezione = vista->selectionModel();
    for (int r = 0; r < m->rowCount(padre); ++r) {
        const QModelIndex primo = m->index(r, 0, padre);
        if (tutti || (selezione && selezione->isRowSelected(r, padre))) {
            TRigaEsportazione riga;
            riga.Livello = livello;
            for (int c = 0; c < m->columnCount(padre); ++c)
                if (!colonnaNascosta(vista, c))
                    riga.Valori << valoreCella(m->index(r, c, padre));
            righe << riga;
        }
        if (m->hasChildren(primo))
            aggiungiRighe(vista, primo, livello + 1, tutti, righe);
    }
}

void esporta(QAbstractItemView *vista, const QString &NomeFile, bool TuttiIRecord)
{
    if (!vista || !vista->model())
        return;
    const QString proposto = QDir(PrgConf.Dirs.Documenti).filePath(NomeFileEsportazioneXlsx(NomeFile));
    const QString file = InterfacciaFinestre().ScegliFileDaSalvare(
        QString(), QStringLiteral("Microsoft Excel (*.xlsx)|*.xlsx"), proposto, QStringLiteral("xlsx"));
    if (file.isEmpty())
        return;
    std::unique_ptr<TWaitForm> attesa;
    try {
        if (QFile::exists(file) && !QFile::remove(file))
            throw EFCreateError(QStringLiteral("Impossibile cancellare il file: ") + file);
        attesa = CreateWaitForm(QStringLiteral("Esportazione dati in formato Microsoft Excel in corso..."));
        if (attesa)
            attesa->ImpostaRiga(2, QStringLiteral("Nome file XLS: ") + file);
        const QAbstractItemModel *m = vista->model();
        QStringList intestazioni;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!colonnaNascosta(vista, c))
                intestazioni << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QList<TRigaEsportazione> righe;
        aggiungiRighe(vista, QModelIndex(), 0, TuttiIRecord, righe);
        QString errore;
        if (!EsportaInXlsx(file, intestazioni, righe, errore))
            throw EFCreateError(errore);
        FreeWaitForm(attesa);
        if (ViewQueryMessaggioStd(QStringLiteral("Vuoi aprire il file: ") + file, QString(), tmInformazione, {tbSi, tbNo},
                                  tbSi) == mrYes)
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    } catch (...) {
        FreeWaitForm(attesa);
        ViewEccezioneTesto(QStringLiteral("EsprtaInXLS"), QStringLiteral("Nome file: ") + file);
    }
}
} // namespace

void EsprtaInXLS(QAbstractItemView *Griglia, const QString &NomeFile, bool TuttiIRecord)
{
    esporta(Griglia, NomeFile, TuttiIRecord);
}

void EsprtaInXLSTreeList(QTreeView *TreeList, const QString &NomeFile, bool TuttiIRecord)
{
    esporta(TreeList, NomeFile, TuttiIRecord);
}

void CatturaSchermo(QImage &Bitmap)
{
    QScreen *schermo = QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    Bitmap = schermo->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB888);
}
