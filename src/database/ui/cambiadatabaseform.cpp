/*
 * Puts a modal dialog over a TCambiaDatabaseForm, which keeps the archive list, the focused row
 * and the status texts. A ribbon command goes through comando() to the form and then mostra()
 * rereads labels, rows and focus, so the widgets hold no state of their own beyond the checkbox.
 * Selecting a row travels the other way, into the form's focus row. During long work the form
 * calls Aggiornato, which runs the same mostra(). The flag m_inAggiornamento separates a refresh
 * from a choice made by the user.
 */
#include "database/ui/cambiadatabaseform.h"

#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TCambiaDatabaseFormQt::TCambiaDatabaseFormQt(TCambiaDatabaseForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("CambiaDatabaseForm"));
    setWindowTitle(QStringLiteral("Selezione database"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, Ribbon);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, QStringLiteral("Aggiungi"), cmdAggiungi, -1, true, false, true);
    AggiungiBottoneBar(azioni, QStringLiteral("Elimina"), cmdElimina, -1, true, false, true);
    AggiungiBottoneBar(azioni, QStringLiteral("Attiva"), cmdAttiva, -1, true, false, true);
    AggiungiBottoneBar(azioni, QStringLiteral("Duplica"), cmdDuplica, -1, true, false, true);
    TRibbonGruppo *opzioni = AggiungiGruppoRibbon(tab, QStringLiteral("Opzioni"), true);
    CheckCopiaAnagrafica = new QCheckBox(QStringLiteral("Copia anagrafica unica"));
    CheckCopiaAnagrafica->setObjectName(QStringLiteral("CheckCopiaAnagrafica"));
    opzioni->AggiungiControllo(QString(), CheckCopiaAnagrafica);
    connect(CheckCopiaAnagrafica, &QCheckBox::toggled, this, [this](bool v) { m_form.CopiaAnagraficaUnica = v; });
    connect(Ribbon, &TRibbon::Comando, this, &TCambiaDatabaseFormQt::comando);
    layout->addWidget(Ribbon);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 0);
    auto *header = new QLabel(QStringLiteral("Lista database disponibili"));
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    corpo->addWidget(header);
    LabelDatabaseCorrente = new QLabel;
    LabelDatabaseCorrente->setObjectName(QStringLiteral("LabelDatabaseCorrente"));
    corpo->addWidget(LabelDatabaseCorrente);
    corpo->addWidget(new QLabel(QStringLiteral("Percorso dati corrente:")));
    ListaDatabase = new QTreeWidget;
    ListaDatabase->setObjectName(QStringLiteral("ListaDatabase"));
    ListaDatabase->setRootIsDecorated(false);
    ListaDatabase->setHeaderLabels({QStringLiteral("Database"), QStringLiteral("Descrizione"), QStringLiteral("Stato"),
                                    QStringLiteral("Data creazione")});
    ListaDatabase->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // While mostra() rebuilds the list the current item moves too; the guard keeps those moves
    // from reaching the form as if the user had chosen a row.
    connect(ListaDatabase, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_inAggiornamento)
            return;
        // The position in the tree is the position in Righe(), because mostra() adds the items in
        // that order. With no current item the index is -1, and the three commands that need a row
        // are disabled.
        m_form.ImpostaRigaFocus(ListaDatabase->indexOfTopLevelItem(ListaDatabase->currentItem()));
        const bool riga = m_form.RigaFocus() >= 0;
        for (int id : {cmdElimina, cmdAttiva, cmdDuplica})
            Bottone(id)->setEnabled(riga);
    });
    corpo->addWidget(ListaDatabase, 1);
    layout->addLayout(corpo, 1);

    auto *barra = new QStatusBar;
    StatusOperazione = new QLabel;
    StatusOperazione->setObjectName(QStringLiteral("StatusOperazione"));
    StatusOperazione->setFixedWidth(400);
    StatusAvanzamento = new QLabel;
    StatusAvanzamento->setObjectName(QStringLiteral("StatusAvanzamento"));
    barra->addWidget(StatusOperazione);
    barra->addWidget(StatusAvanzamento, 1);
    layout->addWidget(barra);

    // The new checkbox starts unchecked and has emitted no toggled signal, so the form's flag is
    // cleared by hand to agree with it.
    m_form.CopiaAnagraficaUnica = false;
    // The callback captures this window, so it must not outlive it: the installer empties it as
    // soon as exec() returns.
    m_form.Aggiornato = [this] {
        mostra();
        // Long copies keep the window painted; the user's input waits for their end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    mostra();
    resize(QSize(683, 413).expandedTo(sizeHint()));
}

// Looks the button up by its command number. Callers use the result without a null check, so an id
// they pass must have been added to the ribbon in the constructor.
TBarItem *TCambiaDatabaseFormQt::Bottone(int comando) const
{
    return TrovaBarItem(Ribbon, comando);
}

void TCambiaDatabaseFormQt::mostra()
{
    m_inAggiornamento = true;
    LabelDatabaseCorrente->setText(m_form.LabelDatabaseCorrente());
    StatusOperazione->setText(m_form.StatusOperazione());
    StatusAvanzamento->setText(m_form.StatusAvanzamento());
    ListaDatabase->clear();
    // One top-level item per row, in the form's order, which the focus index relies on. An invalid
    // creation date leaves its cell empty.
    for (const TRigaDatabase &r : m_form.Righe())
        ListaDatabase->addTopLevelItem(new QTreeWidgetItem(
            {r.Nome, r.Descrizione, r.Stato, r.DataCreazione.isValid() ? r.DataCreazione.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString()}));
    if (m_form.RigaFocus() >= 0)
        ListaDatabase->setCurrentItem(ListaDatabase->topLevelItem(m_form.RigaFocus()));
    // The selection handler returns early during a refresh, so the buttons are set here as well;
    // this also covers an empty list.
    const bool riga = m_form.RigaFocus() >= 0;
    for (int id : {cmdElimina, cmdAttiva, cmdDuplica})
        Bottone(id)->setEnabled(riga);
    m_inAggiornamento = false;
}

void TCambiaDatabaseFormQt::comando(int id)
{
    switch (id) {
    case cmdAggiungi: m_form.Aggiungi(); break;
    case cmdElimina: m_form.Elimina(); break;
    case cmdAttiva: m_form.Attiva(); break;
    case cmdDuplica: m_form.Duplica(); break;
    default: break;
    }
    // Adding, deleting or duplicating can change both the rows and the focus, so the whole view is
    // reread whatever the command did.
    mostra();
}

void InstallaFinestraCambiaDatabase()
{
    ImpostaFinestraCambiaDatabase([](TCambiaDatabaseForm &form) {
        TCambiaDatabaseFormQt finestra(form, FinestraPrincipaleVisibile());
        finestra.exec();
        form.Aggiornato = {};
    });
    // Both functions look up the main window at the moment of the call: without one, reading gives
    // an empty caption and writing does nothing.
    ImpostaCaptionMainForm(
        [] { return FinestraPrincipale().Form ? FinestraPrincipale().Form->windowTitle() : QString(); },
        [](const QString &caption) {
            if (FinestraPrincipale().Form)
                FinestraPrincipale().Form->setWindowTitle(caption);
        });
}
