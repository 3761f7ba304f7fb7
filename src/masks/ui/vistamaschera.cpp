#include "masks/ui/vistamaschera.h"

#include "masks/ui/fontmaschera.h"
#include "masks/ui/maskctrls.h"
#include "masks/ui/popupmaschera.h"
#include "foundation/ui/contenitore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int AltoPrimaRiga = 6;
constexpr int SinistraEtichette = 3;
constexpr int AltezzaSeparatore = 13;
constexpr int ImmagineIstruzioni = 217;

} // namespace

int ScostamentoMarcatore(const QFontMetrics &Metriche, const QString &Testo)
{
    // A run of blanks (the room after a marker) needs no shaping: blanks advance alike.
    const bool soloSpazi = std::all_of(Testo.cbegin(), Testo.cend(), [](QChar c) { return c == u' '; });
    const int larghezza = soloSpazi ? int(Testo.size()) * Metriche.horizontalAdvance(u' ') : Metriche.horizontalAdvance(Testo);
    return (larghezza + 6) / 5 * 5;
}

// --- page group

TGruppoPagina::TGruppoPagina(const TPaginaPiano &Pagina, int Larghezza, QWidget *Parent)
    : QWidget(Parent), m_numero(Pagina.Numero), m_info(Pagina.Info)
{
    setObjectName(QStringLiteral("ScrPanel") + QString::number(Pagina.Numero));
    auto *colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);
    m_intestazione = new QWidget(this);
    auto *riga = new QHBoxLayout(m_intestazione);
    riga->setContentsMargins(2, 2, 2, 2);
    m_espandi = new QToolButton(m_intestazione);
    m_espandi->setArrowType(Qt::DownArrow);
    m_espandi->setAutoRaise(true);
    m_espandi->setFocusPolicy(Qt::NoFocus);
    m_caption = new QLabel(Pagina.Caption, m_intestazione);
    QFont f = FontMaschera();
    f.setBold(true);
    m_caption->setFont(f);
    riga->addWidget(m_espandi);
    riga->addWidget(m_caption, 1);
    if (!Pagina.Info.NomeFilePDFModello.isEmpty()) {
        auto *istruzioni = new QToolButton(m_intestazione);
        istruzioni->setIcon(ImmagineContenitore(16, ImmagineIstruzioni));
        istruzioni->setToolTip(QStringLiteral("Istruzioni modello"));
        istruzioni->setProperty("tag", Pagina.Numero);
        istruzioni->setAutoRaise(true);
        istruzioni->setFocusPolicy(Qt::NoFocus);
        connect(istruzioni, &QToolButton::clicked, this, [this] { emit IstruzioniModello(m_numero); });
        riga->addWidget(istruzioni);
    }
    m_pannello = new QFrame(this);
    m_pannello->setObjectName(QStringLiteral("PannelloPagina") + QString::number(Pagina.Numero));
    m_pannello->setFrameShape(QFrame::NoFrame);
    m_pannello->setFocusPolicy(Qt::NoFocus);
    m_pannello->setFont(FontMaschera());
    // The colours of an editable field, which the controls inherit.
    QPalette colori = m_pannello->palette();
    ColoriCampoPalette(colori, ColoreQt(ColoriCampo::Modificabile), ColoreQt(ColoreTestoFinestra));
    m_pannello->setPalette(colori);
    m_pannello->setFixedWidth(Larghezza);
    colonna->addWidget(m_intestazione);
    colonna->addWidget(m_pannello);
    connect(m_espandi, &QToolButton::clicked, this, [this] { SetCollassata(!Collassata()); });
}

QString TGruppoPagina::Caption() const
{
    return m_caption->text();
}

bool TGruppoPagina::Collassata() const
{
    return m_pannello->isHidden();
}

void TGruppoPagina::SetCollassata(bool Valore)
{
    if (Valore == Collassata())
        return;
    m_pannello->setHidden(Valore);
    m_espandi->setArrowType(Valore ? Qt::RightArrow : Qt::DownArrow);
    emit CollassataCambiata(Valore);
}

bool TGruppoPagina::CaptionVisibile() const
{
    return !m_intestazione->isHidden();
}

void TGruppoPagina::SetCaptionVisibile(bool Valore)
{
    m_intestazione->setHidden(!Valore);
}

// --- the view

TVistaMaschera::TVistaMaschera(TMaschera &Maschera, QWidget *Parent, int LarghezzaPagina)
    : QScrollArea(Parent), m_maschera(Maschera), m_larghezza(LarghezzaPagina)
{
    setObjectName(QStringLiteral("ScrollBoxSezioni"));
    setWidgetResizable(true);
    m_popup = new TPopupMaschera(this);
    m_layout = new QWidget;
    m_layout->setObjectName(QStringLiteral("LayoutSezioni"));
    auto *colonna = new QVBoxLayout(m_layout);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->setSpacing(4);
    m_layout->setUpdatesEnabled(false);
    for (const TPaginaPiano &p : Maschera.Piano().Pagine)
        creaPagina(p);
    // Controls are made in the order of their markers, which is the order the Tab key follows.
    const QList<TMaskObj *> campi = Maschera.CampiInOrdine();
    for (TMaskObj *c : std::as_const(campi))
        posizionaCampo(c);
    colonna->addStretch(1);
    m_layout->setUpdatesEnabled(true);
    setWidget(m_layout);
}

TVistaMaschera::~TVistaMaschera()
{
    // The fields outlive their controls only as fields without a screen.
    for (TControlloCampo *c : std::as_const(m_controlli))
        c->Scollega();
}

void TVistaMaschera::creaPagina(const TPaginaPiano &Pagina)
{
    auto *gruppo = new TGruppoPagina(Pagina, m_larghezza, m_layout);
    connect(gruppo, &TGruppoPagina::IstruzioniModello, this, &TVistaMaschera::IstruzioniModello);
    m_layout->layout()->addWidget(gruppo);
    m_gruppi << gruppo;
    QFrame *box = gruppo->Pannello();
    const int larghezzaUtile = box->width();
    QList<QList<TMaskLabel *>> righe;
    int top = AltoPrimaRiga;
    for (const TRigaPiano &r : Pagina.Righe) {
        QList<TMaskLabel *> etichette;
        int left = SinistraEtichette, piuAlta = 0;
        if (r.Separatore) {
            auto *separatore = new QFrame(box);
            separatore->setGeometry(SinistraEtichette, top, larghezzaUtile - 8, 2);
            separatore->setAutoFillBackground(true);
            QPalette p = separatore->palette();
            p.setColor(QPalette::Window, QColor(192, 192, 192));
            separatore->setPalette(p);
            piuAlta = AltezzaSeparatore;
        } else {
            for (const TEtichettaPiano &e : r.Etichette) {
                auto *l = new TMaskLabel(box);
                l->FSezione = Pagina.Numero;
                ImpostaFont(l, FontDaStile(e.Stile));
                l->ColoreTesto = ColoreQt(e.Stile.ColoreTesto);
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, l->ColoreTesto);
                if (e.Stile.Colore >= 0) {
                    p.setColor(QPalette::Window, ColoreQt(e.Stile.Colore));
                    l->setAttribute(Qt::WA_TranslucentBackground, false);
                    l->setAutoFillBackground(true);
                }
                if (p != l->palette())
                    l->setPalette(p);
                l->setText(e.Testo);
                const QFontMetrics fm(l->font());
                int larghezza = fm.horizontalAdvance(e.Testo) + 1;
                if (left + larghezza > larghezzaUtile)
                    larghezza = qMax(0, larghezzaUtile - left - 8);
                l->setGeometry(left, top, larghezza, 19);
                piuAlta = qMax(piuAlta, fm.height());
                left += fm.horizontalAdvance(e.Segmento.Testo);
                etichette << l;
            }
        }
        top += piuAlta + 10 + 1;
        righe << etichette;
    }
    box->setFixedHeight(qMax(0, top - 8));
    m_etichette << righe;
}

void TVistaMaschera::posizionaCampo(TMaskObj *Campo)
{
    if (!Campo->HaControllo())
        return;
    const TPosizioneCampo &pos = Campo->LabelLink;
    TMaskLabel *etichetta = Etichetta(pos.Pagina, pos.Riga, pos.Etichetta);
    QFrame *box = GetPanelPagina(pos.Pagina);
    if (!etichetta || !box)
        return;
    TControlloCampo *controllo = CreaControllo(Campo, m_popup, box);
    if (!controllo)
        return;
    m_controlli.insert(Campo, controllo);
    controllo->Etichetta = etichetta;
    const QFontMetrics fm(etichetta->font());
    const int scostamento = ScostamentoMarcatore(fm, pos.Prefisso);
    Campo->MaxWidth = pos.FinoAFineRiga ? box->width() - 5 - scostamento : ScostamentoMarcatore(fm, pos.Spazi);
    QWidget *w = controllo->Widget();
    const int tipo = Campo->TipoInput();
    const bool piccolo = tipo == 12 || tipo == 60 || tipo == 65;
    const TResInfoData &d = Campo->ResInfoData();
    switch (Campo->Classe()) {
    case TClasseControllo::Testo:
    case TClasseControllo::Numero:
    case TClasseControllo::PopupData:
    case TClasseControllo::PopupLista:
        w->resize(LarghezzaControllo(Campo->Classe(), Campo->MaxLength(), d.MaxViewChar), w->height());
        break;
    case TClasseControllo::Memo:
        w->resize(d.NumCol * 7 + 6, d.NumRighe * 20);
        break;
    default:
        break;
    }
    w->move(etichetta->x() + scostamento - (piccolo ? 5 : 4), etichetta->y() - (piccolo ? 3 : 5));
    w->show();
    controllo->DisponiAccessori();
}

TGruppoPagina *TVistaMaschera::GetGruppoPagina(int Pagina) const
{
    return Pagina >= 1 && Pagina <= m_gruppi.size() ? m_gruppi[Pagina - 1] : nullptr;
}

QFrame *TVistaMaschera::GetPanelPagina(int Pagina) const
{
    TGruppoPagina *g = GetGruppoPagina(Pagina);
    return g ? g->Pannello() : nullptr;
}

TControlloCampo *TVistaMaschera::Controllo(const TMaskObj *Campo) const
{
    return m_controlli.value(Campo, nullptr);
}

QWidget *TVistaMaschera::WidgetCampo(int IdMask) const
{
    TControlloCampo *c = Controllo(m_maschera.GetMaskObj(IdMask));
    return c ? c->Widget() : nullptr;
}

TMaskLabel *TVistaMaschera::Etichetta(int Pagina, int Riga, int Indice) const
{
    if (Pagina < 1 || Pagina > m_etichette.size())
        return nullptr;
    const auto &righe = m_etichette[Pagina - 1];
    if (Riga < 0 || Riga >= righe.size() || Indice < 0 || Indice >= righe[Riga].size())
        return nullptr;
    return righe[Riga][Indice];
}
