// The mask window and the silent recalculation on a section of 300 fields (five pages, two fields a
// line: texts, amounts, integers, dates, check boxes and lists), stored as an installation would:
//   bench_maschere [sqlite|postgres] [runs] [--prova]
// PostgreSQL connects with the PG* environment variables. Prints
// - the opening of the mask window (definitions read and built, window made, element loaded, shown)
//   against the bare cost of creating the same widgets (the same classes, places and texts, plainly:
//   those the window has made when it is shown; the pages it makes only when they come into view
//   are left out on both sides), and their ratio: the goal is at most 2;
// - the silent recalculation of 100 elements, per element.
// Fails when the window did not open or the recalculation did not write every element's total.
#include "archiviobench.h"
#include "percorsibench.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/createmaskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/finestra/vistamaskform.h"
#include "masks/ui/maskform.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int IdRes = 50;
constexpr int Campi = 300;
constexpr int Elementi = 100;
const QString Chiave = QStringLiteral("RSSMRA80A01H501U");

struct TTipo {
    const char *Lettera;
    int Lunghezza;
    int TipoInput;
    const char *Descrizione;
};
// The kinds in the proportions of a section: amounts first, then texts, numbers, dates, ticks, lists.
const TTipo Tipi[] = {{"N", 0, 4, "Importo"},  {"N", 0, 4, "Importo"}, {"A", 20, 1, "Testo"},    {"N", 0, 4, "Importo"},
                      {"S", 0, 9, "Numero"},   {"D", 0, 7, "Data"},    {"N", 0, 4, "Importo"},   {"A", 1, 12, "Casella"},
                      {"A", 20, 1, "Descrizione"}, {"A", 1, 14, "Scelta"}};

QByteArray res()
{
    QStringList r = {QStringLiteral("[globale]"), QStringLiteral("FileDBF=bench_maschera"), QStringLiteral("Titolo=Quadro di prova"),
                     QStringLiteral("FileMSK=bench-maschera.msk"), QString()};
    int posizione = 0;
    const auto colonna = [&](const QString &nome, const QString &lettera, int lunghezza, int tipo, int id) {
        r << u'[' + nome + u']' << QStringLiteral("Posizione=%1").arg(++posizione) << QStringLiteral("TipoCampo=") + lettera;
        if (lunghezza > 0)
            r << QStringLiteral("LenCampo=%1").arg(lunghezza);
        if (tipo > 0)
            r << QStringLiteral("TipoInput=%1").arg(tipo) << QStringLiteral("IdMask=%1").arg(id);
        r << QStringLiteral("Descrizione=Colonna ") + nome << QString();
    };
    colonna(QStringLiteral("key1"), QStringLiteral("A"), 20, 0, 0);
    colonna(QStringLiteral("key2"), QStringLiteral("S"), 0, 0, 0);
    for (int i = 0; i < Campi; ++i) {
        const TTipo &t = Tipi[i % std::size(Tipi)];
        colonna(QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0')), QString::fromLatin1(t.Lettera), t.Lunghezza, t.TipoInput, 1000 + i);
    }
    colonna(QStringLiteral("newstatus"), QStringLiteral("A"), 5, 0, 0);
    colonna(QStringLiteral("ultmoddate"), QStringLiteral("A"), 12, 0, 0);
    colonna(QStringLiteral("username"), QStringLiteral("A"), 50, 0, 0);
    return r.join(QStringLiteral("\r\n")).toUtf8();
}

// Five pages of thirty lines, two fields a line.
QByteArray msk()
{
    QStringList r;
    for (int i = 0; i < Campi; i += 2) {
        if (i % 60 == 0)
            r << QStringLiteral("[Pagina %1]").arg(i / 60 + 1) << QStringLiteral("Titolo=Pagina %1 del quadro").arg(i / 60 + 1)
              << QStringLiteral("###");
        const auto etichetta = [](int n) {
            return QStringLiteral("%1 del rigo %2:").arg(QString::fromLatin1(Tipi[n % std::size(Tipi)].Descrizione)).arg(n + 1);
        };
        r << etichetta(i).leftJustified(50) + etichetta(i + 1);
    }
    return r.join(QStringLiteral("\r\n")).toUtf8();
}

bool memorizza(const QString &nome, const QByteArray &dati)
{
    return AggiornaFileTabella(GetNomeTabellaFile(nome), nome, dati, QStringLiteral("20250101000000"));
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The widgets of a window as plain toolkit classes: class, place, text, parent.
struct TNodo {
    QString Classe;
    QRect Geometria;
    QString Testo;
    int Padre;
    bool Contenuto;  // the content widget of a scroll area
};

void rileva(QWidget *w, int padre, bool contenuto, QList<TNodo> &nodi)
{
    QString classe = QStringLiteral("QWidget"), testo;
    bool foglia = true;
    if (auto *x = qobject_cast<QLineEdit *>(w)) {
        // its drop-down button, when it has one, is a child of its own
        classe = QStringLiteral("QLineEdit"), testo = x->text(), foglia = false;
    } else if (auto *x = qobject_cast<QLabel *>(w)) {
        classe = QStringLiteral("QLabel"), testo = x->text();
    } else if (auto *x = qobject_cast<QCheckBox *>(w)) {
        classe = QStringLiteral("QCheckBox"), testo = x->text();
    } else if (auto *x = qobject_cast<QPushButton *>(w)) {
        classe = QStringLiteral("QPushButton"), testo = x->text();
    } else if (auto *x = qobject_cast<QToolButton *>(w)) {
        classe = QStringLiteral("QToolButton"), testo = x->text();
    } else if (qobject_cast<QPlainTextEdit *>(w)) {
        classe = QStringLiteral("QPlainTextEdit");
    } else if (qobject_cast<QTreeWidget *>(w)) {
        classe = QStringLiteral("QTreeWidget");
    } else if (qobject_cast<QScrollArea *>(w)) {
        classe = QStringLiteral("QScrollArea");
    } else if (auto *x = qobject_cast<QGroupBox *>(w)) {
        classe = QStringLiteral("QGroupBox"), testo = x->title(), foglia = false;
    } else if (qobject_cast<QFrame *>(w)) {
        classe = QStringLiteral("QFrame"), foglia = false;
    } else {
        foglia = false;
    }
    nodi << TNodo{classe, w->geometry(), testo, padre, contenuto};
    const int io = int(nodi.size()) - 1;
    if (auto *s = qobject_cast<QScrollArea *>(w)) {
        if (s->widget())
            rileva(s->widget(), io, true, nodi);
        return;
    }
    if (foglia)
        return;
    for (QObject *o : w->children())
        if (auto *figlio = qobject_cast<QWidget *>(o); figlio && !figlio->isWindow())
            rileva(figlio, io, false, nodi);
}

// The same widgets made plainly, shown and laid out; answers the time.
double creaNudi(const QList<TNodo> &nodi)
{
    QElapsedTimer t;
    t.start();
    QList<QWidget *> fatti;
    for (const TNodo &n : nodi) {
        QWidget *padre = n.Padre >= 0 && !n.Contenuto ? fatti[n.Padre] : nullptr;
        QWidget *w = nullptr;
        if (n.Classe == u"QLineEdit")
            w = new QLineEdit(n.Testo, padre);
        else if (n.Classe == u"QLabel")
            w = new QLabel(n.Testo, padre);
        else if (n.Classe == u"QCheckBox")
            w = new QCheckBox(n.Testo, padre);
        else if (n.Classe == u"QPushButton")
            w = new QPushButton(n.Testo, padre);
        else if (n.Classe == u"QToolButton")
            w = new QToolButton(padre);
        else if (n.Classe == u"QPlainTextEdit")
            w = new QPlainTextEdit(padre);
        else if (n.Classe == u"QTreeWidget")
            w = new QTreeWidget(padre);
        else if (n.Classe == u"QScrollArea")
            w = new QScrollArea(padre);
        else if (n.Classe == u"QGroupBox")
            w = new QGroupBox(n.Testo, padre);
        else if (n.Classe == u"QFrame")
            w = new QFrame(padre);
        else
            w = new QWidget(padre);
        w->setGeometry(n.Geometria);
        if (n.Contenuto)
            static_cast<QScrollArea *>(fatti[n.Padre])->setWidget(w);
        fatti << w;
    }
    fatti[0]->show();
    QCoreApplication::processEvents();
    const double tempo = ms(t);
    delete fatti[0];
    return tempo;
}

THandleEventCallBack calcolo()
{
    // The computation of a section: a total of ten amounts into an eleventh.
    return [](quint32 Msg, int, int, THandleEventParams &) {
        if (Msg == MSG_CALCOLO) {
            TDecimale totale;
            for (int i = 0; i < 100; i += 10)
                totale += GetMaskObjAsDecimale(1000 + i, true);
            SetMaskObjAsDecimale(1003, totale, true);
        }
        return 0;
    };
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = ArgomentiBench();
    const bool postgres = a.value(0) == QLatin1String("postgres");
    const int prove = ProveBench(a.value(1));
    qputenv("REDDITI_DATA_DIR", CartellaDatiSorgente);
    ApplicazioneAvviata = true;
    QTemporaryDir archivi;
    TDBParams p;
    if (!ApriArchivioBench(postgres, archivi.path(), p))
        return 1;
    const QByteArray inf = QStringLiteral("[3]\r\nFileRes=kqw-" EDIZIONE_ANNO "-fr.res\r\n\r\n[%1]\r\nFileRes=bench-maschera.res\r\n").arg(IdRes).toUtf8();
    if (!AggiornaFileTabelleDiSistema() || !memorizza(QStringLiteral("bench.inf"), inf) ||
        !memorizza(QStringLiteral("bench-maschera.res"), res()) || !memorizza(QStringLiteral("bench-maschera.msk"), msk()) ||
        !CreaResInfoList(QStringLiteral("bench.inf")) || !CreaTabelleDiPartenza(false))
        return 1;
    const QString tabella = GetNomeTabellaRes(IdRes);
    for (int n = 1; n <= Elementi; ++n)
        if (!EseguiSQL(QStringLiteral("insert into %1 (key1, key2, c000, c001, c002, c004, c005, newstatus) values "
                                      "(\"%2\", %3, 1234.5, 10, \"TESTO\", %3, \"2024/05/01\", \"\")")
                           .arg(tabella, Chiave)
                           .arg(n)))
            return 1;
    PrgConf.CurrDich.CodFiscEsteso = Chiave;
    PrgConf.CurrDich.CodFiscReale = Chiave;
    PrgConf.SelDich.IdRes = IdResFrontespizio;
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    std::printf("backend %s, maschera di %d campi in 5 pagine\n", postgres ? "postgres" : "sqlite", Campi);

    // Opening: from the call to the window shown and settled; the window is closed at once.
    InstallaFinestraMaskForm();
    TServiziFinestraMaskForm s = ServiziFinestraMaskForm();
    QElapsedTimer t;
    QList<double> apertura;
    QList<TNodo> nodi;
    const auto crea = s.CreaFinestra;
    s.CreaFinestra = [&](TMaskForm &f) {
        auto vista = crea(f);
        auto *w = static_cast<TMaskFormQt *>(vista.get());
        QTimer::singleShot(0, w, [&, w] {
            QCoreApplication::processEvents();
            apertura << ms(t);
            if (nodi.isEmpty())
                rileva(w, -1, false, nodi);  // the widgets as the window made them, no more
            f.ChiudiMaskForm(2);
        });
        return vista;
    };
    ImpostaServiziFinestraMaskForm(s);
    // The first opening warms the caches and finds the widgets; then each run opens the window and
    // makes the same widgets bare, one after the other.
    QList<double> nudi;
    for (int i = 0; i <= prove; ++i) {
        PrgConf.CurrDich.Elemento = 1;
        t.restart();
        if (!CreateMaskForm(PrgConf.CurrDich, IdRes, {}, QStringLiteral("1.0.0"), calcolo(), {}, 0, true, false, QString(), false, 0))
            return 1;
        if (i > 0)
            nudi << creaNudi(nodi);
    }
    ControllaRisultato(apertura.size() == Atteso(prove + 1) && !nodi.isEmpty(), "finestre aperte");
    apertura.removeFirst();
    const double aperta = Mediana(apertura), nuda = Mediana(nudi);
    std::printf("apertura della maschera (mediana di %d): %7.1f ms\n", prove, aperta);
    std::printf("stessi %lld widget creati nudi:        %7.1f ms\n", qlonglong(nodi.size()), nuda);
    std::printf("rapporto:                               %7.2f (obiettivo <= 2)\n", aperta / nuda);
    Obiettivo("apertura della maschera, volte i widget nudi", aperta / nuda, 2);

    // Silent recalculation of every element.
    QList<double> ricalcolo;
    for (int i = 0; i < prove; ++i) {
        t.restart();
        if (!CreateMaskForm(PrgConf.CurrDich, IdRes, {}, QString(), calcolo(), {}, 0, false, true, QString(), false, 0))
            return 1;
        ricalcolo << ms(t);
    }
    // every element's total of its ten amounts (only the first filled), written by the recalculation
    ControllaRisultato(EseguiSQLCount(tabella, QStringLiteral("*"), QStringLiteral("c003 = 1235")).toInt() == Atteso(Elementi),
                       "totali ricalcolati");
    const double tutti = Mediana(ricalcolo);
    std::printf("ricalcolo silenzioso di %d elementi (mediana di %d): %7.1f ms, %.2f ms per elemento\n", Elementi, prove, tutti,
                tutti / Elementi);

    FreeResInfoList();
    DisconnettiDatabase();
    EliminaDatabase(p.Database);
    FreeConnessioneSQLServer();
    return 0;
}
