#include "foundation/ui/host/finestreqt.h"

#include "foundation/ui/host/avanzamentoqt.h"
#include "foundation/ui/dialoghi/finddbform.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/dialoghi/gridexportform.h"
#include "foundation/ui/dialoghi/logformqt.h"
#include "foundation/ui/dialoghi/selectform.h"

#include <QApplication>
#include <QFileDialog>

namespace {
bool cursoreImpostato = false;
}

QString FiltroQt(const QString &filtro)
{
    const QStringList parti = filtro.split(QLatin1Char('|'));
    if (parti.size() < 2)
        return filtro;
    QStringList voci;
    for (int i = 0; i + 1 < parti.size(); i += 2) {
        QString descrizione = parti[i];
        const QString modelli = QString(parti[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!descrizione.contains(QLatin1Char('(')))
            descrizione += QStringLiteral(" (") + modelli + QLatin1Char(')');
        else
            descrizione = descrizione.left(descrizione.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") +
                          modelli + QLatin1Char(')');
        voci << descrizione;
    }
    return voci.join(QStringLiteral(";;"));
}

std::unique_ptr<TWaitForm> TFinestreQt::NuovaWaitForm()
{
    return std::make_unique<TWaitFormQt>();
}

std::unique_ptr<TProgressForm> TFinestreQt::NuovaProgressForm()
{
    return std::make_unique<TProgressFormQt>();
}

std::unique_ptr<TSplashForm> TFinestreQt::NuovaSplashForm()
{
    return std::make_unique<TSplashFormQt>();
}

bool TFinestreQt::MostraSelectForm(TSelectForm &form)
{
    TSelectFormQt finestra(form, FinestraPrincipaleVisibile());
    return finestra.exec() == QDialog::Accepted;
}

void TFinestreQt::MostraFindDBForm(TFindDBForm &form)
{
    TFindDBFormQt finestra(form, FinestraPrincipaleVisibile());
    finestra.exec();
}

bool TFinestreQt::MostraGridExportForm(bool &EspandiTutto, bool &EsportaTutto)
{
    TGridExportFormQt finestra(FinestraPrincipaleVisibile());
    if (finestra.exec() != QDialog::Accepted)
        return false;
    EspandiTutto = finestra.EspandiTutto();
    EsportaTutto = finestra.EsportaTutto();
    return true;
}

void TFinestreQt::MostraLogForm(TLogForm &form)
{
    TLogFormQt finestra(form, FinestraPrincipaleVisibile());
    finestra.exec();
}

QString TFinestreQt::ScegliCartella(const QString &CartellaIniziale, const QString &Titolo)
{
    return QFileDialog::getExistingDirectory(FinestraPrincipaleVisibile(), Titolo, CartellaIniziale);
}

QString TFinestreQt::ScegliFile(const QString &Titolo, const QString &Filtro, const QString &CartellaIniziale)
{
    return QFileDialog::getOpenFileName(FinestraPrincipaleVisibile(), Titolo, CartellaIniziale, FiltroQt(Filtro));
}

QString TFinestreQt::ScegliFileDaSalvare(const QString &Titolo, const QString &Filtro, const QString &NomeProposto,
                                         const QString &Estensione)
{
    QFileDialog dialogo(FinestraPrincipaleVisibile(), Titolo, NomeProposto, FiltroQt(Filtro));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(Estensione);
    dialogo.selectFile(NomeProposto);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

int TFinestreQt::CursoreSchermo()
{
    const QCursor *c = QApplication::overrideCursor();
    return c ? int(c->shape()) : int(Qt::ArrowCursor);
}

void TFinestreQt::ImpostaCursoreSchermo(int cursore)
{
    // Only our own override is replaced; the arrow means "no override", so widgets keep their cursors.
    if (cursoreImpostato)
        QApplication::restoreOverrideCursor();
    cursoreImpostato = cursore != Qt::ArrowCursor;
    if (cursoreImpostato)
        QApplication::setOverrideCursor(QCursor(Qt::CursorShape(cursore)));
}
