/*
 * Builds a dialog filled by a single memo, runs it modally and hands back the memo's text.
 */
#include "app/ui/noteform.h"

#include "foundation/ui/principale/finestre.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TNoteForm::TNoteForm(const QString &Testo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NoteForm"));
    setWindowTitle(QStringLiteral("Appunti"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MemoDich = new QPlainTextEdit(Testo);
    MemoDich->setObjectName(QStringLiteral("MemoDich"));
    // The memo is created without a parent; adding it to the layout makes the dialog its owner.
    layout->addWidget(MemoDich);
    resize(600, 400);
    CentraFinestra(this);
}

QString ViewNoteForm(const QString &Testo, QWidget *parent)
{
    TNoteForm form(Testo, parent);
    form.exec();
    // The form is a local object, so its memo is still alive here.
    return form.MemoDich->toPlainText();
}
