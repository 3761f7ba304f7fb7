#pragma once
// The program as a user meets it, offscreen: an archive with the edition's definitions and the
// property-tax tables, every subsystem installed as main() installs it, the main window shown, the
// section masks in their real windows (driven by the step's script) and the other dialogs of the
// road answered by name as they appear. Messages go to the scripted host and are asserted.

#include "masks/modalemaskform.h"
#include "property/provaimmobili.h"
#include "telematic/archiviotelematico.h"

#include "app/core/edizione/edizione.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/ui/mainform.h"
#include "app/ui/mainformcornice.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "app/ui/ribbonedizioneqt.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/ui/dbgridform.h"
#include "foundation/core/file/permessi.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/ui/host/finestreqt.h"
#include "app/core/servizi/servizif24.h"
#include "f24/core/preparazionef24.h"
#include "f24/ui/distinteform.h"
#include "masks/core/anagrafica/mascheraanagrafica.h"
#include "masks/core/anagrafica/regoleanagrafica.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/ui/finestreanagraficaqt.h"
#include "print/ui/finestrestampa.h"
#include "property/core/installaimmobili.h"
#include "property/ui/calcologiorniform.h"
#include "sections/core/moduli/cornicequadri.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/invio/comanditelematico.h"
#include "telematic/ui/finestretelematico.h"
#include "support/attese.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <deque>
#include <functional>

// The dialogs of the road that are not masks nor messages, answered in order as they are shown:
// each expected one by its object name, with what the user does in it. A dialog shown that was not
// expected is recorded and closed, and fails the test.
class TDialoghiDelPercorso : public QObject {
public:
    using TAzione = std::function<void(QDialog &)>;
    TDialoghiDelPercorso() { qApp->installEventFilter(this); }
    ~TDialoghiDelPercorso() override
    {
        qApp->removeEventFilter(this);
        EXPECT_TRUE(m_attesi.empty()) << "dialoghi attesi non mostrati: " << m_attesi.front().first.toStdString();
        EXPECT_TRUE(Inattesi.isEmpty()) << Inattesi.join(u'|').toStdString();
    }
    void Atteso(const QString &Nome, TAzione Azione) { m_attesi.push_back({Nome, std::move(Azione)}); }
    QStringList Mostrati, Inattesi;

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override
    {
        if (Evento->type() != QEvent::Show)
            return false;
        auto *d = qobject_cast<QDialog *>(Oggetto);
        if (!d || !d->isWindow() || d->objectName() == QLatin1String("MaskForm"))
            return false;
        const QString nome = d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()) : d->objectName();
        Mostrati << nome;
        QPointer<QDialog> dialogo(d);
        if (m_attesi.empty() || m_attesi.front().first != nome) {
            Inattesi << nome + QStringLiteral(" (") + d->windowTitle() + u')';
            QTimer::singleShot(0, d, [dialogo] {
                if (dialogo)
                    dialogo->reject();
            });
            return false;
        }
        TAzione azione = std::move(m_attesi.front().second);
        m_attesi.pop_front();
        QTimer::singleShot(0, d, [dialogo, azione] {
            if (dialogo && QTest::qWaitForWindowExposed(dialogo, LimiteAttesaMs))
                azione(*dialogo);
        });
        return false;
    }

private:
    std::deque<std::pair<QString, TAzione>> m_attesi;
};

// The archive, the subsystems and the main window of a first start.
class TPercorso : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        // the program's start: whatever umask it was given, what it makes is the user's alone
        maschera = ::umask(022);
        ImpostaPermessiPrivati();
        // the installation's folders, and the desktop as a stand-in that records what it opens
        ASSERT_TRUE(cartella.isValid());
        dirs = PrgConf.Dirs;
        const auto sotto = [this](const char *Nome) {
            const QString c = cartella.filePath(QLatin1String(Nome)) + u'/';
            QDir().mkpath(c);
            return c;
        };
        PrgConf.Dirs.Temp = sotto("temp");
        PrgConf.Dirs.Telematici = sotto("telematici");
        PrgConf.Dirs.TelematiciTemp = sotto("telematici_temp");
        PrgConf.Dirs.Documenti = sotto("stampe");
        PrgConf.Dirs.ISA = sotto("isa");
        PrgConf.Dirs.Porting = sotto("porting");
        path = qgetenv("PATH");
        const QString desktop = sotto("desktop");
        QFile apri(desktop + QStringLiteral("xdg-open"));
        ASSERT_TRUE(apri.open(QIODevice::WriteOnly));
        apri.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.aperti\"\n");
        apri.close();
        apri.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(desktop) + ':' + path);
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.NomeComputer = QStringLiteral("PC1");
        PrgConf.ShowProgressMaskForm = false;
        THandleEventParams p;
        EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(CaricaDefinizioniDiProva(QStringLiteral("../../data")));
        ASSERT_TRUE(CreaResInfoList(PrgConf.NomeFileRes));
        ASSERT_TRUE(CreaTabelleDiPartenza(false));
        ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
        ASSERT_TRUE(CreaTabelleImmobili());
        PrgConf.AppInfo.SiglaTel = QStringLiteral(EDIZIONE_FORNITURA);
        ImpostaIdProduttoreSoftware(QStringLiteral("PRDSFT80A01H501N"));
        // the office's intermediary, entered once for every declaration
        ASSERT_TRUE(EseguiSQL(QStringLiteral(
            "insert into %1 (key1, tipo_utent, cognome, nome, sesso, datadinasc, comunenasc, provincian, cap, comune, prov, "
            "indirizzo) values (\"%2\", \"10\", \"VERDI\", \"LUIGI\", \"M\", \"02/02/1970\", \"MILANO\", \"MI\", \"20121\", "
            "\"MILANO\", \"MI\", \"VIA ROMA 1\")")
                                  .arg(GetNomeTabellaRes(201), CfIntermediario)));
        // the foundation's windows (log, folders, waits) as main() installs them
        ImpostaInterfacciaFinestre(&finestre);
        InstallaFinestraDBGrid();
        InstallaFinestreStampa();
        InstallaRibbonEdizione();
        InstallaFinestreTelematico();
        InstallaFinestraMaskForm();
        InstallaFinestreAnagrafica();
        InstallaMaschereAnagrafica();
        InstallaQuadri();
        InstallaImmobili();
        InstallaFinestreImmobili();
        InstallaServiziF24();
        InstallaFinestreF24();
        ASSERT_TRUE(ServiziF24().PreparaArchivioF24());
        precedente = HandleEventApp;
        HandleEventApp = EdizioneHandleEvent;
        main = std::make_unique<TMainForm>();
        EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, p);
        EdizioneHandleEvent(MSG_INIT_SQ_FORM, 0, 0, p);
        main->CaricaAlberoQuadri();
        main->resize(1280, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), LimiteAttesaMs));
        Immagine(*main, QStringLiteral("00-primo-avvio"));
    }
    void TearDown() override
    {
        main.reset();
        ImpostaInterfacciaFinestre(nullptr);
        qputenv("PATH", path);
        PrgConf.Dirs = dirs;
        HandleEventApp = precedente;
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        FreeLocks();
        FreeResInfoList();
        PrgConf.CurrDich = {};
        ::umask(maschera);
    }
    // The window saved as PNG in REDDITI_PERCORSO_IMMAGINI, when set; a mask also with all its
    // pages (the content of its scroll area) and as it shows scrolled to its end.
    static void Immagine(QWidget &Finestra, const QString &Nome)
    {
        const QString cartella = qEnvironmentVariable("REDDITI_PERCORSO_IMMAGINI");
        if (cartella.isEmpty())
            return;
        QDir().mkpath(cartella);
        QApplication::processEvents();
        Finestra.grab().save(QDir(cartella).filePath(Nome + QStringLiteral(".png")));
        if (auto *area = Finestra.findChild<QScrollArea *>(); area && area->widget())
        {
            area->widget()->grab().save(QDir(cartella).filePath(Nome + QStringLiteral("-pagine.png")));
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            QApplication::processEvents();
            Finestra.grab().save(QDir(cartella).filePath(Nome + QStringLiteral("-fondo.png")));
        }
    }
    QPushButton *Bottone(const QString &Testo) const
    {
        for (QPushButton *b : main->findChildren<QPushButton *>())
            if (b->text() == Testo)
                return b;
        ADD_FAILURE() << "bottone non trovato: " << Testo.toStdString();
        return nullptr;
    }
    // What the user clicks in the ribbon: the item of a command.
    void Clic(int Comando) const
    {
        TBarItem *item = TrovaBarItem(main->Cornice()->Ribbon(), Comando);
        ASSERT_TRUE(item) << "comando non trovato nel ribbon: " << Comando;
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << Comando;
        item->trigger();
    }
    // The messages shown since the last call, taken off the host.
    QStringList Messaggi()
    {
        const QStringList t = host.Testi();
        host.Mostrati.clear();
        return t;
    }

    // What the user types into a field of the mask shown: the field focused, its text replaced
    // key by key, then Tab (the field's exit runs as when the user leaves it).
    static void Digita(TMaskForm &f, int IdMask, const QString &Testo)
    {
        // back from a dialog the mask's window is active again before the user types
        if (auto *finestra = dynamic_cast<QWidget *>(f.Vista()); finestra && !finestra->isActiveWindow()) {
            finestra->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(finestra, LimiteAttesaMs));
        }
        f.SetFocusMaskObj(IdMask, true);
        QApplication::processEvents();
        QWidget *w = QApplication::focusWidget();
        ASSERT_TRUE(w) << IdMask;
        if (auto *riga = qobject_cast<QLineEdit *>(w))
            riga->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, Testo);
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The new-code window: the code typed, "Conferma".
    static void ConfermaCodice(QDialog &d, const QString &Codice)
    {
        auto *codice = d.findChild<QLineEdit *>();
        ASSERT_TRUE(codice);
        QTest::keyClicks(codice, Codice);
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Conferma"))
                QTest::mouseClick(b, Qt::LeftButton);
    }
    static QString Campo(int IdMask)
    {
        QString testo;
        GetMaskObjAsString(IdMask, true, testo);
        return testo;
    }

    // What the desktop was asked to open, in order.
    QStringList Aperti() const
    {
        QFile f(cartella.filePath(QStringLiteral("desktop/xdg-open.aperti")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

    QTemporaryDir cartella;
    mode_t maschera = 022;
    TPrgConfDirs dirs;
    QByteArray path;
    TAvviata avviata;
    TMessaggiScriptati host;
    TFinestreQt finestre;
    TArchivioTest archivio;
    std::unique_ptr<TMainForm> main;
    THandleEventCallBack precedente;
};
