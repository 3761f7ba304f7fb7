// The buildings mask on its real definitions, without window: defaults, the IMU of the element by
// category, type and special case, the main-home exemption and its pertinences, the deduction shared
// with the declaration's other main homes, the rent's abatement and the minimum-rent test, the
// marks that exclude each other and the one the partnership's legal form asks for, the marks' value
// lists, the office check button, the buttons beside the fields leaving
// their neighbours uncovered, the silent recalculation asked by the IMU marker, and the cadastral
// category typed in the window or stored in any of its ways, read in one form. Both backends.

#include "provaimmobili.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "database/core/definizioni/nometabellares.h"
#include "database/core/sistema/tracelog.h"
#include "foundation/core/configurazione/fileconfigurazione.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/modalemaskform.h"
#include "masks/ui/vistamaschera.h"
#include "property/core/categoriacatastale.h"
#include "property/core/installaimmobili.h"
#include "property/core/mascherafabbricati.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class DbMascheraFabbricati : public TProvaImmobiliQuadriDb {
protected:
    void SetUp() override
    {
        TProvaImmobiliQuadriDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Aliquote = GetNomeTabellaRes(111, 0, QStringLiteral("ICI-" EDIZIONE_ANNO ".INF"));
        Riga("H501", {{"tiporec", "A"}, {"a_codaliq", 1}, {"a_subaliq", ""}, {"a_aliquota", 1.06}, {"a_descraliq", "Ordinaria"}});
        Riga("H501", {{"tiporec", "C"}, {"c_detrmax", ""}});
        Riga("H501", {{"tiporec", "D"}, {"d_coddetraz", "1"}, {"d_detrazione", 200.0}, {"d_descrdetr", "Abitazione principale"}});
    }
    void Riga(const char *Comune, const TValoriElemento &Valori)
    {
        static int riga = 0;
        QStringList campi = {QStringLiteral("key1"), QStringLiteral("key2")};
        QVariantList valori = {QString::fromLatin1(Comune), ++riga};
        for (const auto &[c, v] : Valori) {
            campi << QString::fromLatin1(c);
            valori << v;
        }
        ASSERT_TRUE(InsertValoreCampo(Aliquote, campi, valori));
    }
    QString Aliquote;
};

using TFabbricati = TModuloSuMaschera<TModuloFabbricati>;
using TValori = QList<std::pair<int, const char *>>;

void ScriviFabbricati(TFabbricati &m, const TValori &Valori)
{
    for (const auto &[id, v] : Valori)
        m.Campi.SetMaskObjAsString(id, QString::fromUtf8(v));
}

// A building of the current declaration in H501 with the values, loaded and computed as element N.
void Calcola(TFabbricati &m, int Elemento, const TValori &Valori)
{
    m.Elemento(Elemento);
    m.Evento(MSG_INIT_MASK_FORM);
    m.Evento(MSG_SETUP_CAMPI);
    ScriviFabbricati(m, {{101, "FB0000009"}, {104, "H501"}, {133, "100"}, {145, "6"}, {146, "6"}, {204, ""}});
    ScriviFabbricati(m, Valori);
    m.Ricalcola();
}

} // namespace

// A new building: subject to IRPEF and IMU, 100 %, 6 + 6 months, rate code 1, State's base 0.76,
// an identifier "FB" with seven digits 0-8.
TEST_F(DbMascheraFabbricati, NuovoElemento)
{
    TFabbricati m(IdResQuadroFabbricati);
    m.Evento(MSG_INIT_MASK_FORM);
    m.Evento(MSG_SETUP_CAMPI);
    m.Evento(MSG_DORIPRESA);
    for (const auto &[id, atteso] : TValori{{204, "X"}, {206, "X"}, {133, "100"}, {145, "6"}, {146, "6"}, {505, "1"}, {143, "0,76"}})
        EXPECT_EQ(TDecimale::DaTesto(m.Testo(id)), Dec(atteso)) << id;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^FB[0-8]{7}$")).match(m.Testo(101)).hasMatch()) << m.Testo(101).toStdString();
    // the field of earlier editions is not offered; its neighbours are
    EXPECT_FALSE(m.Maschera.GetMaskObj(115)->Visible());
    EXPECT_TRUE(m.Maschera.GetMaskObj(116)->Visible());
    EXPECT_EQ(host.Testi(), QStringList());
}

// The year of the ICI/IMU return of a lease offers the tax period (the year before the edition's,
// 2024 in the 2025 edition) and the twenty years before it, built anew at every entry.
TEST_F(DbMascheraFabbricati, AnniDellaDichiarazioneImu)
{
    TFabbricati m(IdResQuadroFabbricati);
    m.Evento(MSG_INIT_MASK_FORM);
    QStringList anni;
    for (int a = AnnoEdizione - 1; a >= AnnoEdizione - 21; --a)
        anni << QString::number(a);
    for (int volta = 0; volta < 2; ++volta) {
        m.Modulo.HandleEventFabbricati(MSG_ON_ENTER, 224, 0);
        EXPECT_EQ(m.Codici(224), anni);
    }
    EXPECT_EQ(host.Testi(), QStringList());
}

// The buttons the module puts beside its fields ("Selezione fabbricato principale", "Calcolo", "Ripresa
// per immobili di tipo D") cover neither the words of their row nor its next field, as the window
// draws them.
TEST_F(DbMascheraFabbricati, IBottoniNonCopronoICampiVicini)
{
    TFabbricati m(IdResQuadroFabbricati);
    m.Evento(MSG_INIT_MASK_FORM);
    m.Evento(MSG_SETUP_CAMPI);
    m.Evento(MSG_DORIPRESA);
    TVistaMaschera vista(m.Maschera);
    vista.resize(840, vista.widget()->sizeHint().height() + 10);
    // the groups as the module left them, as the window shows them
    for (int p = 1; p <= vista.NumeroPagine(); ++p)
        if (const TStatoPagina *s = m.Form.GetStatoPagina(p)) {
            vista.GetGruppoPagina(p)->SetCollassata(s->Collassata);
            vista.GetGruppoPagina(p)->setVisible(s->Visibile);
        }
    vista.show();  // the controls are made for what is shown
    QStringList bottoni;
    for (int p = 1; p <= vista.NumeroPagine(); ++p)
        for (const QToolButton *b : vista.GetPanelPagina(p)->findChildren<QToolButton *>()) {
            if (b->text().isEmpty() || !b->isVisible())
                continue;
            bottoni << b->text();
            const QRect r = b->geometry();
            for (const QWidget *w : b->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (w == b || !w->isVisible() || !w->geometry().intersects(r))
                    continue;
                const auto *etichetta = qobject_cast<const QLabel *>(w);
                if (!etichetta) {
                    ADD_FAILURE() << b->text().toStdString() << " copre un campo (" << w->metaObject()->className() << ")";
                    continue;
                }
                // a row's label holds the blanks of its fields: only its words count
                const QString testo = etichetta->text();
                const QFontMetrics fm(etichetta->font());
                for (qsizetype i = 0; i < testo.size();) {
                    if (testo[i].isSpace()) {
                        ++i;
                        continue;
                    }
                    qsizetype j = i;
                    while (j < testo.size() && !testo[j].isSpace())
                        ++j;
                    const int da = w->x() + fm.horizontalAdvance(testo.left(i)), a = w->x() + fm.horizontalAdvance(testo.left(j));
                    EXPECT_TRUE(a <= r.left() || da >= r.right())
                        << b->text().toStdString() << " copre \"" << testo.mid(i, j - i).toStdString() << "\"";
                    i = j;
                }
            }
        }
    EXPECT_TRUE(bottoni.contains(QStringLiteral("Selezione fabbricato principale"))) << bottoni.join(u'|').toStdString();
    EXPECT_TRUE(bottoni.contains(QStringLiteral("Calcolo"))) << bottoni.join(u'|').toStdString();
}

// The element's IMU, rendita 1000 raised by 5 %, 12 months, 100 %, municipality's rate 1.06.
TEST_F(DbMascheraFabbricati, ImuDelFabbricato)
{
    Elemento(Fabbricati, 1, {{"idfabbrica", "FB0000001"}, {"categoriac", "A1"}, {"tipoutil", "1"}, {"soggici", "X"}},
             CfSocieta + QStringLiteral("_1"));
    const struct {
        const char *Caso;
        TValori Valori, Attesi;
    } casi[] = {
        {"A2 ad aliquota di base", {{116, "A2"}, {132, "1000"}, {502, "0"}},
         {{500, "0"}, {142, "168000"}, {732, "0"}, {735, "1780,8"}, {775, "0"}, {785, "890,4"}, {800, "0"}, {805, "890,4"}}},
        {"D1: quota dello Stato", {{116, "D1"}, {132, "1000"}},
         {{500, "3"}, {502, "0"}, {142, "68250"}, {143, "0,76"}, {732, "518,7"}, {735, "204,75"}, {775, "259,35"}, {800, "259,35"}}},
        {"canone concordato: comune ridotto del 25%", {{116, "A2"}, {132, "1000"}, {502, "0"}, {515, "4"}}, {{735, "1335,6"}}},
        {"storico: base a metà", {{116, "A2"}, {132, "1000"}, {502, "0"}, {515, "1"}}, {{142, "84000"}, {735, "890,4"}}},
        {"abitazione principale A2: esente", {{116, "A2"}, {132, "1000"}, {502, "1"}}, {{142, "168000"}, {735, "0"}, {785, "0"}, {805, "0"}}},
        {"abitazione principale A1: paga", {{116, "A1"}, {132, "1000"}, {502, "1"}}, {{143, "0,4"}, {735, "1780,8"}, {785, "890,4"}}},
        {"pertinenza C6 senza abitazione di lusso: esente", {{116, "C6"}, {132, "100"}, {502, "2"}}, {{735, "0"}}},
        {"nessun mese", {{116, "A2"}, {132, "1000"}, {502, "0"}, {145, "0"}, {146, "0"}}, {{142, "0"}, {735, "0"}, {785, "0"}, {805, "0"}}},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Caso);
        TFabbricati m(IdResQuadroFabbricati);
        Calcola(m, 2, caso.Valori);
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(TDecimale::DaTesto(m.Testo(id)), Dec(atteso)) << "campo " << id;
    }
    // the pertinence of a declaration that has a luxury main home pays
    Elemento(Fabbricati, 1, {{"idfabbrica", "FB0000001"}, {"categoriac", "A8"}, {"tipoutil", "1"}, {"soggici", "X"}});
    TFabbricati m(IdResQuadroFabbricati);
    Calcola(m, 2, {{116, "C6"}, {132, "100"}, {502, "2"}});
    EXPECT_EQ(m.Importo(735), Dec("178,08"));
    EXPECT_EQ(host.Testi(), QStringList());
}

// The deduction of 200 shared by two main homes of 50 %: what the other one used is taken off.
TEST_F(DbMascheraFabbricati, DetrazioneDivisaTraDueAbitazioni)
{
    const struct {
        double Usata;
        const char *Detrazione, *Acconto, *Saldo;
    } casi[] = {
        {100, "100", "50", "50"},
        {150, "50", "25", "25"},
        {200, "0", "0", "0"},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Usata);
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + Fabbricati));
        Elemento(Fabbricati, 1, {{"idfabbrica", "FB0000001"}, {"categoriac", "A1"}, {"tipoutil", "1"}, {"soggici", "X"},
                                 {"detrbperc", 50.0}, {"detrbmesi", 12}, {"acc1detrb", caso.Usata / 2}, {"sdodetrb", caso.Usata / 2}});
        TFabbricati m(IdResQuadroFabbricati);
        Calcola(m, 2, {{116, "A1"}, {132, "1000"}, {133, "50"}, {502, "1"}, {1525, "1"}});
        EXPECT_EQ(m.Modulo.Detrazione(), Dec("200"));
        EXPECT_EQ(m.Importo(528), Dec(caso.Detrazione));
        EXPECT_EQ(m.Importo(740), Dec(caso.Acconto));
        EXPECT_EQ(m.Importo(750), Dec(caso.Saldo));
        EXPECT_EQ(m.Importo(735), Dec("890,4"));
        EXPECT_EQ(m.Importo(785), Dec("445,2") - Dec(caso.Acconto));
    }
}

// The rent of a let building: the abatement by code, the expenses instead of it, and the minimum
// rent of law 311/2004 (rendita rivalutata × 120 × days / 365 × 0.1 for an A2).
TEST_F(DbMascheraFabbricati, CanoneEVerificaDelMinimo)
{
    const QString nonCongruo = QStringLiteral("Canone di locazione NON congruo rispetto al red.min. calcolato (legge 311/2004)");
    const QString congruo = QStringLiteral("Canone di locazione congruo rispetto al redd.minimo calcolato (legge 311/2004)");
    const struct {
        const char *Caso;
        TValori Valori;
        const char *Codice, *Effettivo;
        QString Verifica;
    } casi[] = {
        {"abbattimento 1 proposto", {{216, "10000"}}, "1", "9500", nonCongruo},
        {"spese documentate al posto dell'abbattimento", {{216, "13000"}, {217, "1000"}}, "", "12000", nonCongruo},
        {"canone congruo", {{216, "14000"}, {217, "1000"}}, "", "13000", congruo},
        {"abbattimento 4", {{216, "20000"}, {218, "4"}}, "4", "13000", congruo},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Caso);
        TFabbricati m(IdResQuadroFabbricati);
        Calcola(m, 1, TValori{{116, "A2"}, {204, "X"}, {207, "1000"}, {209, "3"}, {210, "365"}, {212, "100"}, {502, "6"}} + caso.Valori);
        EXPECT_EQ(m.Importo(208), Dec("1050"));
        EXPECT_EQ(m.Testo(218), QString::fromLatin1(caso.Codice));
        EXPECT_EQ(m.Importo(219), Dec(caso.Effettivo));
        // the mask's text fields show capitals
        EXPECT_EQ(m.Testo(220), caso.Verifica.toUpper());
    }
    // expenses typed after the code: the code goes, the expenses are abated
    TFabbricati m(IdResQuadroFabbricati);
    Calcola(m, 1, {{116, "A2"}, {204, "X"}, {207, "1000"}, {209, "3"}, {210, "365"}, {212, "100"}, {216, "10000"}});
    EXPECT_EQ(m.Importo(219), Dec("9500"));
    ScriviFabbricati(m, {{217, "1000"}});
    m.Modulo.HandleEventFabbricati(MSG_ON_EXIT, 217, 0);
    m.Evento(MSG_CALCOLO);
    EXPECT_EQ(m.Testo(218), QString());
    EXPECT_EQ(m.Importo(219), Dec("9000"));
    EXPECT_EQ(host.Testi(), QStringList());
}

// IRPEF and business income exclude each other; the second mark is refused with its message.
TEST_F(DbMascheraFabbricati, IrpefOImpresa)
{
    const struct {
        int Cliccato;
        const char *Altro;
        QString Messaggio;
    } casi[] = {
        {205, "204", QStringLiteral("Il fabbricato è già assoggettato ad Irpef")},
        {204, "205", QStringLiteral("Il fabbricato è già assoggettato al reddito d'impresa")},
    };
    for (const auto &caso : casi) {
        host.Mostrati.clear();
        TFabbricati m(IdResQuadroFabbricati);
        m.Evento(MSG_INIT_MASK_FORM);
        m.Campi.SetMaskObjAsString(caso.Altro == QLatin1String("204") ? 204 : 205, QStringLiteral("X"));
        m.Campi.SetMaskObjAsString(caso.Cliccato, QStringLiteral("X"));
        m.Modulo.HandleEventFabbricati(MSG_ON_CLICK, caso.Cliccato, 0);
        EXPECT_EQ(m.Testo(caso.Cliccato), QString());
        EXPECT_EQ(host.Testi(), QStringList{caso.Messaggio});
    }
}

// Both ticks on a building (as another program or an older file may leave them): the save says so and
// is refused until one goes; the rent of a building subject to IRPEF alone gets its 5 % off, one of
// the business none.
TEST_F(DbMascheraFabbricati, IrpefEImpresaInsiemeNonSiSalvano)
{
    const QString errore =
        QStringLiteral("Il fabbricato è spuntato sia \"Soggetto a IRPEF\" sia \"Reddito d'impresa\": lasciare una sola delle due spunte");
    const struct {
        const char *Irpef, *Impresa, *Effettivo;
        int Risposta;
    } casi[] = {{"X", "X", "9600", 2}, {"X", "", "9120", 0}, {"", "X", "9600", 0}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(std::string(caso.Irpef) + "/" + caso.Impresa);
        host.Mostrati.clear();
        TFabbricati m(IdResQuadroFabbricati);
        Calcola(m, 1, {{116, "A2"}, {132, "1000"}, {204, caso.Irpef}, {205, caso.Impresa}, {207, "1000"}, {209, "3"}, {210, "365"},
                       {212, "100"}, {216, "9600"}});
        EXPECT_EQ(m.Importo(219), Dec(caso.Effettivo));
        EXPECT_EQ(m.Evento(MSG_ON_SAVE_DB), caso.Risposta);
        if (caso.Risposta == 2) {
            ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(errore)) << host.Testi()[0].toStdString();
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        }
    }
}

// The legal form ("natura giuridica") of the declarant's "Altri dati"; empty: none given.
void Natura(const char *Codice)
{
    const QString altri = NomeTabellaDaIdRes(500);
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1 where key1 = ?").arg(altri), {CfSocieta}));
    if (*Codice)
        ASSERT_TRUE(InsertValoreCampo(altri, {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")}, {CfSocieta, QString::fromLatin1(Codice)}));
}

// A new building takes the income tick of the partnership's legal form: an s.n.c. or s.a.s. has
// business income, a società semplice buildings' income (RB); a form that does not tell keeps
// "Soggetto a IRPEF" proposed and says so.
TEST_F(DbMascheraFabbricati, NuovoFabbricatoSecondoLaNatura)
{
    const struct {
        const char *Natura, *Irpef, *Impresa;
        bool Avviso;
    } casi[] = {{"24", "", "X", false}, {"25", "", "X", false}, {"23", "X", "", false}, {"", "X", "", true}, {"29", "X", "", true}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Natura);
        Natura(caso.Natura);
        TFabbricati m(IdResQuadroFabbricati);
        m.Evento(MSG_INIT_MASK_FORM);
        m.Evento(MSG_SETUP_CAMPI);
        m.Evento(MSG_DORIPRESA);
        EXPECT_EQ(m.Testo(204), QString::fromLatin1(caso.Irpef));
        EXPECT_EQ(m.Testo(205), QString::fromLatin1(caso.Impresa));
        const QString info = m.Info().join(u' ');
        EXPECT_EQ(info.contains(QStringLiteral("Proposta la spunta \"Soggetto a IRPEF\"")), caso.Avviso) << info.toStdString();
    }
    EXPECT_EQ(host.Testi(), QStringList());
}

// A building whose tick does not fit the partnership's legal form is not saved: the message names
// the building and the tick that fits. Both ticks together are refused saying which one this
// company keeps; a form that does not tell leaves the user's tick alone.
TEST_F(DbMascheraFabbricati, SpuntaCheNonCorrispondeAllaNatura)
{
    const QString fabbricato = QStringLiteral("Il fabbricato n. 1 (FB0000009, H501)");
    const QString aImpresa = QStringLiteral("Spuntare \"Reddito d'impresa\" al posto di \"Soggetto a IRPEF\".");
    const QString aIrpef = QStringLiteral("Spuntare \"Soggetto a IRPEF\" al posto di \"Reddito d'impresa\".");
    const QString entrambe = QStringLiteral("lasciare una sola delle due spunte");
    const struct {
        const char *Natura, *Irpef, *Impresa;
        QStringList Attesi;  // parts of the one error; none: saved
    } casi[] = {
        {"24", "X", "", {fabbricato, QStringLiteral("una società in nome collettivo o equiparata (natura giuridica 24)"), aImpresa}},
        {"25", "X", "", {fabbricato, QStringLiteral("una società in accomandita semplice (natura giuridica 25)"), aImpresa}},
        {"24", "", "X", {}},
        {"23", "X", "", {}},
        {"23", "", "X", {fabbricato, QStringLiteral("una società semplice o equiparata (natura giuridica 23)"), aIrpef}},
        {"24", "X", "X", {entrambe, QStringLiteral("Per una società in nome collettivo o equiparata (natura giuridica 24) vale \"Reddito d'impresa\".")}},
        {"23", "X", "X", {entrambe, QStringLiteral("Per una società semplice o equiparata (natura giuridica 23) vale \"Soggetto a IRPEF\".")}},
        {"", "X", "", {}},
        {"30", "", "X", {}},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(std::string(caso.Natura) + " " + caso.Irpef + "/" + caso.Impresa);
        host.Mostrati.clear();
        Natura(caso.Natura);
        TFabbricati m(IdResQuadroFabbricati);
        Calcola(m, 1, {{116, "A2"}, {132, "1000"}, {204, caso.Irpef}, {205, caso.Impresa}, {207, "1000"}, {209, "3"}, {210, "365"},
                       {212, "100"}, {216, "9600"}});
        EXPECT_EQ(m.Evento(MSG_ON_SAVE_DB), caso.Attesi.isEmpty() ? 0 : 2);
        if (caso.Attesi.isEmpty()) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
        for (const QString &parte : caso.Attesi)
            EXPECT_TRUE(host.Testi()[0].contains(parte)) << host.Testi()[0].toStdString() << "\n senza: " << parte.toStdString();
    }
}

// In the window: the three ticks of the possession offer the one value they take, with what it
// means, in the information panel when the field takes the focus, and a double click on it ticks
// the field; the income ticks say which one fits the partnership.
TEST_F(DbMascheraFabbricati, LeSpunteOffronoIlLoroValore)
{
    Natura("24");
    PrgConf.ShowProgressMaskForm = false;
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    bool visto = false;
    TModale modale(true, [&visto](TMaskForm &f) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        // a new building of the s.n.c.: the business's
        EXPECT_EQ(GetMaskObj(204, true)->AsString(), QString());
        EXPECT_EQ(GetMaskObj(205, true)->AsString(), QStringLiteral("X"));
        for (const int id : {206, 205, 204}) {
            SCOPED_TRACE(id);
            for (const int altro : {205, 206})
                SetMaskObjAsString(altro, QString(), false);
            vista->CostruisciPagina(GetMaskObj(id, true)->LabelLink.Pagina);
            QWidget *w = vista->WidgetCampo(id);
            ASSERT_TRUE(w);
            w->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(f.Stato().InfoCaption, QStringLiteral("Doppio click per selezionare"));
            const QStringList righe = f.Stato().InfoRighe;
            ASSERT_FALSE(righe.isEmpty());
            EXPECT_TRUE(righe.last().startsWith(QStringLiteral("X - "))) << righe.join(u'|').toStdString();
            if (id != 206)
                EXPECT_TRUE(righe.first().contains(QStringLiteral("vale \"Reddito d'impresa\""))) << righe.join(u'|').toStdString();
            f.SelezionaValoreInfo(int(righe.size()) - 1);
            EXPECT_EQ(GetMaskObj(id, true)->AsString(), QStringLiteral("X"));
        }
        visto = true;
    });
    ASSERT_TRUE(ApriQuadroFabbricati(PrgConf.CurrDich));
    EXPECT_TRUE(visto);
    EXPECT_EQ(host.Testi(), QStringList());
}

// In the window, typed as papers and people write it: the category is taken in any of its ways,
// shown and stored in the one form the IMU groups name, and its group proposed; a text that is no
// category is refused on leaving the field, saying the form expected, and stays there to be
// corrected: nothing of it is stored.
TEST_F(DbMascheraFabbricati, CategoriaDigitataNellaFinestra)
{
    Natura("24");
    PrgConf.ShowProgressMaskForm = false;
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    const struct {
        const char *Digitato, *Forma, *Gruppo;  // no form: refused
    } casi[] = {
        {"A/10", "A10", "2"}, {"a/10", "A10", "2"}, {"A 10", "A10", "2"}, {"C/6", "C6", "0"},
        {"C/1", "C1", "4"},   {"d/05", "D5", "2"},  {"A/12", nullptr, ""},  {"VIA", nullptr, ""},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Digitato);
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + Fabbricati));
        host.Mostrati.clear();
        const QString digitato = QString::fromLatin1(caso.Digitato);
        bool visto = false;
        TModale modale(true, [&](TMaskForm &f) {
            auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
            ASSERT_TRUE(finestra);
            TVistaMaschera *vista = finestra->VistaMaschera();
            vista->CostruisciPagina(GetMaskObj(116, true)->LabelLink.Pagina);
            auto *campo = qobject_cast<QLineEdit *>(vista->WidgetCampo(116));
            QWidget *classe = vista->WidgetCampo(114);
            ASSERT_TRUE(campo && classe);
            campo->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(campo, digitato);
            classe->setFocus(Qt::TabFocusReason);
            visto = true;
            if (!caso.Forma) {
                // refused: the field keeps the text and the focus, the message says what is expected
                EXPECT_EQ(campo->text(), digitato.toUpper());
                EXPECT_TRUE(QTest::qWaitFor([campo] { return campo->hasFocus(); }, LimiteAttesaMs));
                ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
                EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("\u00AB") + digitato.toUpper() + QStringLiteral("\u00BB")))
                    << host.Testi()[0].toStdString();
                EXPECT_TRUE(host.Testi()[0].contains(CategoriaCatastaleAttesa())) << host.Testi()[0].toStdString();
                EXPECT_EQ(GetMaskObj(500, true)->AsString(), QString());
                host.Mostrati.clear();
                // emptied, the field lets the window go
                campo->selectAll();
                QTest::keyClick(campo, Qt::Key_Backspace);
                classe->setFocus(Qt::TabFocusReason);
                return;
            }
            EXPECT_EQ(campo->text(), QString::fromLatin1(caso.Forma));
            EXPECT_EQ(GetMaskObj(500, true)->AsString(), QString::fromLatin1(caso.Gruppo));
            SetMaskObjAsString(104, QStringLiteral("H501"), true);
            EXPECT_TRUE(f.Salva(false)) << host.TestiUniti().toStdString();
        });
        ASSERT_TRUE(ApriQuadroFabbricati(PrgConf.CurrDich));
        EXPECT_TRUE(visto);
        EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("categoriac"), QStringLiteral("fa_500")}),
                  caso.Forma ? QStringList{QString::fromLatin1(caso.Forma) + u'|' + QString::fromLatin1(caso.Gruppo)} : QStringList());
        EXPECT_EQ(host.Testi(), QStringList());
    }
}

// The income, its revalued amount and the use are marked as needed while the building is subject
// to IRPEF, and the mark goes with the tick.
TEST_F(DbMascheraFabbricati, CampiObbligatoriConIrpef)
{
    TFabbricati m(IdResQuadroFabbricati);
    for (const char *irpef : {"X", "", "X"}) {
        SCOPED_TRACE(irpef);
        Calcola(m, 1, {{116, "A2"}, {204, irpef}});
        for (int id : {207, 208, 209})
            EXPECT_EQ(m.Maschera.GetMaskObj(id)->Obbligatorio(), *irpef != 0) << id;
        EXPECT_FALSE(m.Maschera.GetMaskObj(210)->Obbligatorio());
    }
    EXPECT_EQ(host.Testi(), QStringList()) << host.Dettagli().join(u'|').toStdString();
}

// "Verifica ufficio": without an address set the button is not there; an address that is no web
// address is refused with a message instead of being opened.
TEST_F(DbMascheraFabbricati, VerificaUfficio)
{
    // the installation's settings file of a throwaway folder
    QTemporaryDir cartella;
    const auto impostazioni = PrgConf.Impostazioni.NomeFileSuDisco;
    const auto semaforo = PrgConf.FileSemaforo.NomeFile;
    PrgConf.Impostazioni.NomeFileSuDisco = cartella.filePath(QStringLiteral("Impostazioni_" EDIZIONE_ANNO ".txt"));
    PrgConf.FileSemaforo.NomeFile = cartella.filePath(QStringLiteral("semaforo.txt"));
    const auto ripristina = qScopeGuard([&] {
        PrgConf.Impostazioni.NomeFileSuDisco = impostazioni;
        PrgConf.FileSemaforo.NomeFile = semaforo;
    });
    {
        TFabbricati m(IdResQuadroFabbricati);
        m.Evento(MSG_INIT_MASK_FORM);
        EXPECT_LT(m.Campi.IndexEditButtonMaskObj(223, QStringLiteral("Verifica ufficio su Agenzia Entrate")), 0);
    }
    ScriviFileConfigurazione(afInstallazione, QStringLiteral("Immobili"), QStringLiteral("IndirizzoUfficiLocali"), QStringLiteral("/bin/sh"));
    ASSERT_EQ(IndirizzoVerificaUfficio(), QStringLiteral("/bin/sh"));
    TFabbricati m(IdResQuadroFabbricati);
    m.Evento(MSG_INIT_MASK_FORM);
    const int bottone = m.Campi.IndexEditButtonMaskObj(223, QStringLiteral("Verifica ufficio su Agenzia Entrate"));
    EXPECT_GE(bottone, 0);
    m.Modulo.HandleEventFabbricati(MSG_ON_CLICK_EDIT_BUTTON, 223, bottone);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("L'indirizzo della pagina degli uffici locali non è un indirizzo web.")});
}

// The IMU marker recomputes every building of the declaration without window and goes; without the
// marker nothing is touched.
TEST_F(DbMascheraFabbricati, RicalcoloDalMarcatoreImu)
{
    InstallaImmobili();
    for (int n : {1, 2})
        Elemento(Fabbricati, n, {{"idfabbrica", n == 1 ? "FB0000001" : "FB0000002"}, {"codicecomu", "H501"}, {"categoriac", n == 1 ? "A2" : "D1"},
                                 {"rendita", 1000.0}, {"possesso1_", 100.0}, {"soggici", "X"}, {"fa_145", "6"}, {"fa_146", "6"},
                                 {"a_codaliq", "1"}, {"fa_735", 1.0}});
    const QStringList prima = Colonne(Fabbricati, {QStringLiteral("fa_735")});
    RicalcolaFabbricatiDaFileImu(PrgConf.CurrDich);
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("fa_735")}), prima);
    ASSERT_TRUE(ImpostaRicalcoloImu(CfSocieta));
    RicalcolaFabbricatiDaFileImu(PrgConf.CurrDich);
    const QStringList dopo = Colonne(Fabbricati, {QStringLiteral("fa_735"), QStringLiteral("fa_732")});
    ASSERT_EQ(dopo.size(), 2);
    EXPECT_EQ(TDecimale::DaTesto(dopo[0].section(u'|', 0, 0)), Dec("1780,8"));
    EXPECT_EQ(TDecimale::DaTesto(dopo[1].section(u'|', 0, 0)), Dec("204,75"));
    EXPECT_EQ(TDecimale::DaTesto(dopo[1].section(u'|', 1, 1)), Dec("518,7"));
    EXPECT_FALSE(EsisteTraceLog(ChiaveMarcatoreImu(CfSocieta)));
    EXPECT_EQ(host.Testi(), QStringList());
}

// Rows stored with the category as papers write it ("C/1", "D/5", "A/8"): the silent recalculation
// reads each in the one form, so the group, the State's share of a D, the luxury main home and its
// pertinence and the minimum rent of a let C/1 come out as for "C1", "D5", "A8", and writes the row
// back in that form. The pertinence comes first, while the main home's row still holds "A/8".
TEST_F(DbMascheraFabbricati, CategorieScrittePrimaLetteInUnaForma)
{
    InstallaImmobili();
    // the C/1 let for 5000 (4750 after its 5 %): at least 1050 x 40,8 x 0,1 = 4284, not 1050 x 120 x 0,1
    const QString congruo = QStringLiteral("Canone di locazione congruo rispetto al redd.minimo calcolato (legge 311/2004)").toUpper();
    const struct {
        const char *Categoria, *Tipo, *Forma, *Gruppo, *Stato, *Comune;
        bool Locato;
    } casi[] = {
        {"C/6", "2", "C6", "0", "0", "1780,8", false},    // pertinence of a luxury main home: pays
        {"A/8", "1", "A8", "0", "0", "1780,8", false},    // luxury main home: pays
        {"C/1", "0", "C1", "4", "0", "612,15", true},     // 1050 x 55 at 1,06 %
        {"D/5", "0", "D5", "2", "638,4", "252", false},  // 1050 x 80: 0,76 % to the State, the rest to the municipality
        {"A/1", "0", "A1", "0", "0", "1780,8", false},    // as stored: never guessed to be an A/10
    };
    int n = 0;
    for (const auto &caso : casi) {
        ++n;
        TValoriElemento valori = {{"idfabbrica", QStringLiteral("FB000000%1").arg(n)}, {"codicecomu", "H501"}, {"categoriac", caso.Categoria},
                                  {"tipoutil", caso.Tipo}, {"rendita", 1000.0}, {"possesso1_", 100.0}, {"soggici", "X"}, {"fa_145", "6"},
                                  {"fa_146", "6"}, {"a_codaliq", "1"}};
        if (caso.Locato)
            valori += {{"soggirpef", "X"}, {"renditair", 1000.0}, {"utilizzo", "3"}, {"giorniposs", 365}, {"possesso", 100.0}, {"canone", 5000.0}};
        Elemento(Fabbricati, n, valori);
    }
    ASSERT_TRUE(ImpostaRicalcoloImu(CfSocieta));
    RicalcolaFabbricatiDaFileImu(PrgConf.CurrDich);
    const QStringList righe = Colonne(Fabbricati, {QStringLiteral("categoriac"), QStringLiteral("fa_500"), QStringLiteral("fa_732"),
                                                   QStringLiteral("fa_735"), QStringLiteral("fa_220")});
    ASSERT_EQ(righe.size(), n);
    for (int r = 0; r < n; ++r) {
        SCOPED_TRACE(casi[r].Categoria);
        const QStringList v = righe[r].split(u'|');
        EXPECT_EQ(v[0], QString::fromLatin1(casi[r].Forma));
        EXPECT_EQ(v[1], QString::fromLatin1(casi[r].Gruppo));
        EXPECT_EQ(TDecimale::DaTesto(v[2]), Dec(casi[r].Stato));
        EXPECT_EQ(TDecimale::DaTesto(v[3]), Dec(casi[r].Comune));
        EXPECT_EQ(v[4], casi[r].Locato ? congruo : QString());
    }
    EXPECT_EQ(host.Testi(), QStringList());
}
