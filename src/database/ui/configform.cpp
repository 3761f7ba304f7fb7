/*
 * Builds the settings dialog from the table TConfigForm::Controlli() instead of laying out each
 * editor by hand. The constructor makes one tab per page with creaPagina(), which calls
 * creaControllo() for the entries of that page; each editor is then known by the entry's name.
 * User edits go to the form through ImpostaValore(), while mostraValori() and mostraAmbito() bring
 * values and scope back. Both raise m_inAggiornamento so that signals caused by the refresh are
 * not taken for edits. The widgets must exist before either of them runs.
 */
#include "database/ui/configform.h"

#include "database/ui/loginsqlform.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using G = TGenereControlloConfig;
// The same pattern displays a date, writes it to the form as text and parses it again in
// mostraValori(); the three uses must agree, or a stored date would no longer parse.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

QPushButton *bottone(const QString &nome, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(nome);
    // Inside a QDialog push buttons are auto-default, so Enter pressed in an editor could click
    // one of them, for instance the restore button.
    b->setAutoDefault(false);
    return b;
}

QLabel *etichetta(const QString &nome, const QString &testo = {})
{
    auto *l = new QLabel(testo);
    l->setObjectName(nome);
    return l;
}

} // namespace

TConfigFormQt::TConfigFormQt(TConfigForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("Impostazioni"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);

    Ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Impostazioni"), true, Ribbon);
    TRibbonGruppo *selezione = AggiungiGruppoRibbon(tab, QStringLiteral("Selezione"), true);
    // The command number is cmdGenerale plus the scope's value, and comando() subtracts it again:
    // a scope of value 2 gets command 1 + 2 = 3. Both enums must therefore keep the same order
    // without gaps.
    for (int a = acGenerale; a <= acApplicazioneUtente; ++a)
        AggiungiBottoneBar(selezione, TConfigForm::CaptionAmbito(static_cast<TAmbitoConfig>(a)), cmdGenerale + a, -1, true,
                           false, true)
            ->setCheckable(true);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, QStringLiteral("Salva ed esci"), cmdSalvaEdEsci, -1, true, false, true);
    connect(Ribbon, &TRibbon::Comando, this, &TConfigFormQt::comando);
    layout->addWidget(Ribbon);

    LabelHeader = etichetta(QStringLiteral("LabelHeader"));
    QFont f = LabelHeader->font();
    f.setBold(true);
    LabelHeader->setFont(f);
    LabelHeader->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(LabelHeader);

    PageControlImpostazioni = new QTabWidget;
    PageControlImpostazioni->setObjectName(QStringLiteral("PageControlImpostazioni"));
    // Every page is created, including those the current scope hides, and in enum order:
    // IndicePagina() and the currentChanged handler convert between page and tab index with a
    // plain cast.
    for (int p = pcGenerale; p <= pcApplicazioneUtente; ++p) {
        const auto pagina = static_cast<TPaginaConfig>(p);
        PageControlImpostazioni->addTab(creaPagina(pagina), TConfigForm::CaptionPagina(pagina));
    }
    // Connected after the tabs are added, because adding the first one already makes it current
    // and would overwrite the form's active page. An index of -1 means that no tab is current.
    connect(PageControlImpostazioni, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_inAggiornamento && i >= 0)
            m_form.ImpostaPaginaAttiva(static_cast<TPaginaConfig>(i));
    });
    layout->addWidget(PageControlImpostazioni, 1);

    mostraValori();
    mostraAmbito();
    resize(QSize(892, 466).expandedTo(sizeHint()));
}

TBarItem *TConfigFormQt::Bottone(int comando) const
{
    return TrovaBarItem(Ribbon, comando);
}

// Builds the sheet of one page. A group box is created when the first entry naming it is met, so
// boxes and loose controls follow the order of the table.
QWidget *TConfigFormQt::creaPagina(TPaginaConfig pagina)
{
    auto *foglio = new QWidget;
    foglio->setObjectName(QStringLiteral("Pagina") + QString::number(pagina));
    auto *layout = new QVBoxLayout(foglio);
    // Rows and groups are looked up within this page only: the same row or group name on another
    // page gives a separate one there.
    QHash<QString, QHBoxLayout *> righe;
    QHash<QString, QVBoxLayout *> gruppi;
    for (const TControlloConfig &c : TConfigForm::Controlli()) {
        if (c.Pagina != pagina)
            continue;
        QVBoxLayout *contenitore = layout;
        if (!c.Gruppo.isEmpty()) {
            if (!gruppi.contains(c.Gruppo)) {
                auto *box = new QGroupBox(c.Gruppo);
                gruppi.insert(c.Gruppo, new QVBoxLayout(box));
                layout->addWidget(box);
            }
            contenitore = gruppi.value(c.Gruppo);
        }
        creaControllo(c, righe, contenitore);
    }
    if (pagina == pcBackupRestore) {
        layout->addWidget(etichetta(QStringLiteral("LabelPercorsoBackup"), m_form.LabelPercorsoBackup()));
        auto *riga = new QHBoxLayout;
        auto *backup = bottone(QStringLiteral("ButtonBackup"), QStringLiteral("Esegui backup ora"));
        auto *restore = bottone(QStringLiteral("ButtonRestore"), QStringLiteral("Ripristina database"));
        riga->addWidget(backup);
        riga->addWidget(restore);
        riga->addStretch();
        layout->addLayout(riga);
        connect(backup, &QPushButton::clicked, this, [this] { m_form.EseguiBackupOra(); });
        connect(restore, &QPushButton::clicked, this, [this] { m_form.EseguiRestore(); });
    } else if (pagina == pcConnessioneDatabase) {
        layout->addWidget(etichetta(QStringLiteral("LabelInfo"), QStringLiteral("Informazioni sulla connessione attualmente in uso")));
        layout->addWidget(etichetta(QStringLiteral("LabelServer"), m_form.LabelServer()));
        layout->addWidget(etichetta(QStringLiteral("LabelDatabase"), m_form.LabelDatabase()));
        auto *modifica = bottone(QStringLiteral("ButtonModificaConnessione"), QStringLiteral("Modifica parametri di connessione al database"));
        layout->addWidget(modifica, 0, Qt::AlignLeft);
        connect(modifica, &QPushButton::clicked, this, [this] { m_form.ModificaParametriConnessione(); });
    }
    layout->addStretch();
    return foglio;
}

void TConfigFormQt::creaControllo(const TControlloConfig &c, QHash<QString, QHBoxLayout *> &righe, QVBoxLayout *contenitore)
{
    // Returns the row layout for a key, creating it on first use in the container of the control
    // that asked first. Later controls with the same key are placed beside it.
    const auto riga = [&](const QString &chiave) {
        if (righe.contains(chiave))
            return righe.value(chiave);
        auto *r = new QHBoxLayout;
        contenitore->addLayout(r);
        righe.insert(chiave, r);
        return r;
    };
    // An entry without a row name uses its own name as key and so gets a line of its own.
    QHBoxLayout *r = riga(c.Riga.isEmpty() ? c.Nome : c.Riga);
    // A reference into the hash: it stays valid because nothing else is inserted in m_widget
    // during this call. What is listed here is enabled and disabled together by
    // aggiornaAbilitazioni().
    QList<QWidget *> &widget = m_widget[c.Nome];
    const auto aggiungi = [&](QWidget *w, int stretch = 0) {
        r->addWidget(w, stretch);
        widget << w;
    };
    // Check boxes and radio buttons carry their caption themselves. A memo has one too, but its
    // label goes above the editor and is made in its own case.
    const bool conEtichetta = c.Genere != G::Casella && c.Genere != G::Scelta && !c.Caption.isEmpty();
    if (conEtichetta && c.Genere != G::Memo)
        aggiungi(etichetta(c.Nome + QStringLiteral("Label"), c.Caption));
    switch (c.Genere) {
    case G::Casella: {
        auto *box = new QCheckBox(c.Caption);
        box->setObjectName(c.Nome);
        aggiungi(box);
        // The name is copied into the lambda, which lives as long as the widget, while c is only a
        // reference valid for this call. The enabled states are asked again because a tick can
        // decide whether other controls are usable.
        connect(box, &QCheckBox::toggled, this, [this, nome = c.Nome](bool v) {
            if (!m_inAggiornamento) {
                m_form.ImpostaValore(nome, v);
                aggiornaAbilitazioni();
            }
        });
        break;
    }
    case G::Scelta: {
        auto *si = new QRadioButton(m_form.CaptionControllo(c.Nome));
        si->setObjectName(c.Nome + QStringLiteral("Si"));
        auto *no = new QRadioButton(m_form.CaptionControllo(c.Nome, true));
        no->setObjectName(c.Nome + QStringLiteral("No"));
        aggiungi(si);
        // The second button goes on a line of its own. Qt makes radio buttons exclusive by parent
        // widget, not by layout, so the pair still excludes each other across two rows; another
        // choice under the same parent would join the same set.
        riga(c.Nome + QStringLiteral("No"))->addWidget(no);
        widget << no;
        // Listening to the first button is enough: choosing the second one unchecks it, which
        // emits toggled(false) and stores false.
        connect(si, &QRadioButton::toggled, this, [this, nome = c.Nome](bool v) {
            if (!m_inAggiornamento) {
                m_form.ImpostaValore(nome, v);
                aggiornaAbilitazioni();
            }
        });
        break;
    }
    case G::Numero: {
        auto *spin = new QSpinBox;
        spin->setObjectName(c.Nome);
        // The range must be set before a value arrives: QSpinBox clamps what mostraValori() gives
        // it, and the guard keeps a clamped number from being written back.
        spin->setRange(c.Minimo, c.Massimo);
        aggiungi(spin);
        connect(spin, &QSpinBox::valueChanged, this, [this, nome = c.Nome](int v) {
            if (!m_inAggiornamento)
                m_form.ImpostaValore(nome, v);
        });
        break;
    }
    case G::Testo:
    case G::Cartella: {
        auto *edit = new QLineEdit;
        edit->setObjectName(c.Nome);
        aggiungi(edit, 1);
        // textEdited is emitted for typing but not for setText(), so this handler needs no guard
        // against refreshes.
        connect(edit, &QLineEdit::textEdited, this, [this, nome = c.Nome](const QString &v) { m_form.ImpostaValore(nome, v); });
        if (c.Genere == G::Cartella) {
            auto *modifica = bottone(c.Nome + QStringLiteral("Modifica"), QStringLiteral("Modifica"));
            auto *originale = bottone(c.Nome + QStringLiteral("Originale"), QStringLiteral("Percorso originale"));
            aggiungi(modifica);
            aggiungi(originale);
            // Both buttons change the folder inside the form, not in the editor, so the values are
            // reloaded afterwards to show the result.
            connect(modifica, &QPushButton::clicked, this, [this, nome = c.Nome] {
                m_form.ModificaCartella(nome);
                mostraValori();
            });
            connect(originale, &QPushButton::clicked, this, [this, nome = c.Nome] {
                m_form.CartellaOriginale(nome);
                mostraValori();
            });
        }
        break;
    }
    case G::Memo: {
        // The label is inserted at the index of the memo's row, which pushes the row down and
        // leaves the caption directly above the editor.
        contenitore->insertWidget(contenitore->indexOf(r), etichetta(c.Nome + QStringLiteral("Label"), c.Caption));
        auto *memo = new QPlainTextEdit;
        memo->setObjectName(c.Nome);
        aggiungi(memo, 1);
        // textChanged carries no text and is emitted for setPlainText() too, hence the read from
        // the memo and the guard.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, nome = c.Nome] {
            if (!m_inAggiornamento)
                m_form.ImpostaValore(nome, memo->toPlainText());
        });
        break;
    }
    case G::Data: {
        auto *data = new QDateEdit;
        data->setObjectName(c.Nome);
        data->setDisplayFormat(FormatoData);
        data->setCalendarPopup(true);
        aggiungi(data);
        connect(data, &QDateEdit::dateChanged, this, [this, nome = c.Nome](QDate v) {
            if (!m_inAggiornamento)
                m_form.ImpostaValore(nome, v.toString(FormatoData));
        });
        break;
    }
    }
    if (!c.Suffisso.isEmpty())
        aggiungi(etichetta(c.Nome + QStringLiteral("Suffisso"), c.Suffisso));
    // The trailing stretch keeps narrow editors at the left. Text, folder and memo editors already
    // take the spare width, and in a shared row a stretch would push the next control away.
    if (c.Genere != G::Testo && c.Genere != G::Cartella && c.Genere != G::Memo && c.Riga.isEmpty())
        r->addStretch();
}

void TConfigFormQt::mostraValori()
{
    m_inAggiornamento = true;
    for (const TControlloConfig &c : TConfigForm::Controlli()) {
        const QVariant v = m_form.Valore(c.Nome);
        // The kind of editor is found by trying each widget class with the entry's name. A choice
        // has no widget with the bare name, only the two ending in Si and No, so it falls through
        // to the last branch. A date text that does not parse gives an invalid date, which
        // QDateEdit ignores, keeping the one it had.
        if (auto *box = findChild<QCheckBox *>(c.Nome))
            box->setChecked(v.toBool());
        else if (auto *spin = findChild<QSpinBox *>(c.Nome))
            spin->setValue(v.toInt());
        else if (auto *edit = findChild<QLineEdit *>(c.Nome))
            edit->setText(v.toString());
        else if (auto *memo = findChild<QPlainTextEdit *>(c.Nome))
            memo->setPlainText(v.toString());
        else if (auto *data = findChild<QDateEdit *>(c.Nome))
            data->setDate(QDate::fromString(v.toString(), FormatoData));
        else if (c.Genere == G::Scelta)
            findChild<QRadioButton *>(c.Nome + (v.toBool() ? QStringLiteral("Si") : QStringLiteral("No")))->setChecked(true);
    }
    m_inAggiornamento = false;
    // The toggled handlers skipped this step while the guard was up, so it is done once here for
    // the values just loaded.
    aggiornaAbilitazioni();
}

void TConfigFormQt::aggiornaAbilitazioni()
{
    for (auto it = m_widget.cbegin(); it != m_widget.cend(); ++it) {
        const bool abilitato = m_form.Abilitato(it.key());
        for (QWidget *w : it.value())
            w->setEnabled(abilitato);
    }
}

void TConfigFormQt::mostraAmbito()
{
    // The window is repainted once, when the scope is in place.
    setUpdatesEnabled(false);
    // Hiding the current tab makes QTabWidget move to another and emit currentChanged; without the
    // guard that page would replace the form's active one before it is read below.
    m_inAggiornamento = true;
    const QList<TPaginaConfig> visibili = m_form.PagineVisibili();
    for (int p = pcGenerale; p <= pcApplicazioneUtente; ++p)
        PageControlImpostazioni->setTabVisible(p, visibili.contains(static_cast<TPaginaConfig>(p)));
    PageControlImpostazioni->setCurrentIndex(IndicePagina(m_form.PaginaAttiva()));
    // The buttons are checkable, so a click flips them by itself, even on the scope already
    // active. Setting all of them leaves only the form's current scope checked.
    for (int a = acGenerale; a <= acApplicazioneUtente; ++a)
        Bottone(cmdGenerale + a)->setChecked(a == m_form.Ambito());
    LabelHeader->setText(m_form.Intestazione());
    m_inAggiornamento = false;
    setUpdatesEnabled(true);
}

void TConfigFormQt::comando(int id)
{
    // Relies on the scope commands being consecutive, with "Salva ed esci" after them.
    if (id >= cmdGenerale && id <= cmdApplicazioneUtente) {
        m_form.SelezionaAmbito(static_cast<TAmbitoConfig>(id - cmdGenerale));
        mostraAmbito();
    } else if (id == cmdSalvaEdEsci && m_form.SalvaEdEsci()) {
        // Reached only when SalvaEdEsci() returned true; on false the dialog stays open with the
        // values still in its editors.
        accept();
    }
}

void InstallaFinestraConfig()
{
    ImpostaFinestraLoginSQL(&ExecuteLoginSQLFormQt);
    // The result of exec() is not needed, since saving takes place in SalvaEdEsci() before the
    // dialog is accepted.
    ImpostaFinestraConfig([](TConfigForm &form) {
        TConfigFormQt finestra(form, FinestraPrincipaleVisibile());
        finestra.exec();
    });
}
