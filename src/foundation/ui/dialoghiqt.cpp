#include "foundation/ui/dialoghiqt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QMessageBox::Icon iconaQt(TIconaDialogo icona)
{
    switch (icona) {
    case TIconaDialogo::Attenzione: return QMessageBox::Warning;
    case TIconaDialogo::Errore: return QMessageBox::Critical;
    case TIconaDialogo::Informazione: return QMessageBox::Information;
    case TIconaDialogo::Domanda: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

TRispostaDialogo TDialoghiQt::MostraDialogo(const TRichiestaDialogo &r)
{
    QMessageBox box(iconaQt(r.Icona), r.Titolo, r.Contenuto, QMessageBox::NoButton, QApplication::activeWindow());
    if (!r.Istruzione.isEmpty() && !r.MessageBox) {
        box.setText(QStringLiteral("<b>%1</b>").arg(r.Istruzione.toHtmlEscaped()));
        box.setInformativeText(r.Contenuto);
    }
    if (r.SempreInPrimoPiano)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QHash<QAbstractButton *, int> id;
    if (r.BottoneOk || (r.Bottoni.isEmpty()))
        id.insert(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk);
    for (const TBottoneDialogo &b : r.Bottoni) {
        QPushButton *pulsante = box.addButton(b.caption, QMessageBox::ActionRole);
        id.insert(pulsante, b.id);
        if (b.id == r.IdPredefinito)
            box.setDefaultButton(pulsante);
    }
    QCheckBox *verifica = nullptr;
    if (!r.TestoVerifica.isEmpty()) {
        verifica = new QCheckBox(r.TestoVerifica);
        box.setCheckBox(verifica);
    }
    if (!r.Dettagli.isEmpty())
        box.setDetailedText(r.Dettagli);
    box.exec();
    TRispostaDialogo risposta;
    risposta.IdBottone = id.value(box.clickedButton(), 0);
    risposta.Verificato = verifica && verifica->isChecked();
    risposta.ValoreInput = r.ValoreInput;
    return risposta;
}

void TDialoghiQt::MostraMemo(const QStringList &righe, const QString &intestazione, bool proporzionale)
{
    QDialog dialogo(QApplication::activeWindow());
    dialogo.setWindowTitle(intestazione);
    auto *layout = new QVBoxLayout(&dialogo);
    auto *testo = new QPlainTextEdit(righe.join(QLatin1Char('\n')));
    testo->setReadOnly(true);
    if (!proporzionale)
        testo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(testo);
    auto *bottoni = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(bottoni, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(bottoni);
    dialogo.resize(640, 480);
    dialogo.exec();
}
