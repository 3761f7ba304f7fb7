// The mask window's events towards the section module, the same without window and in the offscreen
// window: opening, entering and leaving fields, saving, a read-only mask, manual calculation, the
// refusals before any window, nested masks and a failing callback.
#include "provamaskform.h"

#include "app/core/principale/busfinestra.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "masks/core/definizione/regoleinput.h"
#include "masks/ui/vistamaschera.h"

#include <QLineEdit>
#include <QScopeGuard>

namespace {

// Opens the single-row fixture mask on a row, visits two fields, saves and closes; answers the
// transcript of the events.
QStringList giro(TRegistroEventi &eventi, const std::function<bool(const TCopione &)> &apri)
{
    eventi.Eventi.clear();
    EXPECT_TRUE(apri([](TMaskForm &f) {
        SetFocusMaskObj(201, true);
        GetMaskObj(201, true)->TestoDigitato(QStringLiteral("NUOVO"));
        SetFocusMaskObj(202, true);
        EXPECT_TRUE(f.QuadroModificato());
        EXPECT_TRUE(f.Salva(false));
        f.Chiudi();
    }));
    return eventi.Eventi;
}

} // namespace

class DbEventiMaskForm : public TProvaMaskForm, public ::testing::WithParamInterface<bool> {};

TEST_P(DbEventiMaskForm, AperturaCampiESalvataggioInOrdine)
{
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"PRIMA\")").arg(tabella(IdResProva), Dichiarante)));
    const QStringList atteso{
        // opening: init, defaults, row read, take-over and computation, after init
        QStringLiteral("54"), QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("92"), QStringLiteral("56"),
        // entering and leaving a field, entering the next
        QStringLiteral("60 201"), QStringLiteral("61 201"), QStringLiteral("92 201"), QStringLiteral("60 202"),
        // saving: the key box takes the focus (the field is left), then the save's events
        QStringLiteral("61 202"), QStringLiteral("92 202"), QStringLiteral("72"), QStringLiteral("71"), QStringLiteral("76"),
        // reload
        QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("92"),
        // destroy
        QStringLiteral("55")};
    const QStringList transcript = giro(eventi, [this](const TCopione &c) { return apri(IdResProva, GetParam(), c); });
    EXPECT_EQ(transcript, atteso);
    EXPECT_EQ(RigheQuery(QStringLiteral("select testo, newstatus, username from %1").arg(tabella(IdResProva))),
              QStringList{QStringLiteral("NUOVO||Prova")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(MaskFormCorrente(), nullptr);
}

TEST_P(DbEventiMaskForm, UnaMascheraAElementiEntraNelBoxDiSelezione)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    eventi.Azione = [](quint32 msg, int, int) {
        if (msg == MSG_AFTER_INIT_MASK_FORM)
            EXPECT_EQ(GetMaskObjAsInteger(15, true), 1);
    };
    ASSERT_TRUE(apri(IdResElementi, GetParam(), [](TMaskForm &f) {
        EXPECT_TRUE(f.SelezioneHaFuoco());
        EXPECT_EQ(f.Stato().LabelElementi, QStringLiteral("Totale elementi: 1"));
        EXPECT_EQ(f.Stato().EditSelezione.Caption, QStringLiteral("Numero elemento"));
        EXPECT_EQ(f.EditMode(), emModifica);
        EXPECT_EQ(f.Stato().Pannelli[0], QStringLiteral("Variazione"));
        EXPECT_EQ(f.Stato().Pannelli[4].left(11), QStringLiteral("altro il: 0"));
        EXPECT_EQ(f.Stato().Pannelli[5], QStringLiteral("Ver. 1.0.0"));
        // Leaving the box for a field: its exit event, then the field's enter.
        SetFocusMaskObj(501, true);
    }));
    EXPECT_EQ(eventi.Eventi.mid(0, 8), (QStringList{QStringLiteral("54"), QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("92"),
                                                    QStringLiteral("56"), QStringLiteral("66"), QStringLiteral("65"),
                                                    QStringLiteral("60 501")}));
}

TEST_P(DbEventiMaskForm, UnaDichiarazioneVerificataSiApreInSolaConsultazione)
{
    ASSERT_TRUE(TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"PRIMA\")").arg(tabella(IdResProva), Dichiarante)));
    ASSERT_TRUE(verificata());
    ASSERT_TRUE(apri(IdResProva, GetParam(), [](TMaskForm &f) {
        EXPECT_TRUE(f.QuadroSolaConsultazione());
        EXPECT_TRUE(f.Stato().Caption.endsWith(QStringLiteral(" (Quadro di sola consultazione)")));
        EXPECT_EQ(f.Stato().Pannelli[2], QStringLiteral("Quadro di sola consultazione"));
        EXPECT_FALSE(GetMaskObj(201, true)->Enabled());
        EXPECT_EQ(GetMaskObj(201, true)->AsString(), QStringLiteral("PRIMA"));
        EXPECT_FALSE(f.Stato().Bottoni[BottoneSalva].Visibile);
        // Saving refuses itself and writes nothing.
        EXPECT_TRUE(f.Salva(false));
        EXPECT_FALSE(f.SalvaQuadro());
    }));
    EXPECT_EQ(eventi.Eventi, (QStringList{QStringLiteral("54"), QStringLiteral("90"), QStringLiteral("56"), QStringLiteral("55")}));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Quadro di sola consultazione\r\n\r\nPer riattivare il quadro agire sul flag di Verificata")});
}

TEST_P(DbEventiMaskForm, InCalcoloManualeICampiNonSollevanoEventi)
{
    ASSERT_TRUE(TArchivioMaschere::sql(
        QStringLiteral("insert into %1 (key1, testo, newstatus) values (\"%2\", \"PRIMA\", \"M\")").arg(tabella(IdResProva), Dichiarante)));
    ASSERT_TRUE(apri(IdResProva, GetParam(), [](TMaskForm &f) {
        EXPECT_TRUE(f.CalcoloManuale());
        EXPECT_TRUE(f.Stato().CheckDisabilitaControlli.Visibile);
        SetFocusMaskObj(201, true);
        GetMaskObj(201, true)->TestoDigitato(QStringLiteral("X"));
        SetFocusMaskObj(202, true);
        EXPECT_TRUE(f.QuadroModificato());
    }));
    // No take-over nor computation at the load, no field event.
    EXPECT_EQ(eventi.Eventi, (QStringList{QStringLiteral("54"), QStringLiteral("90"), QStringLiteral("56"), QStringLiteral("55")}));
}

INSTANTIATE_TEST_SUITE_P(Db, DbEventiMaskForm, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Finestra" : "SenzaFinestra"; });

class DbMaskForm : public TProvaMaskForm {};

TEST_F(DbMaskForm, LeRichiesteImpossibiliSonoRifiutatePrimaDellaFinestra)
{
    TMaskFormCorrente esterna(false);
    bool aperta = false;
    TModale modale(false, [&aperta](TMaskForm &) { aperta = true; });
    EXPECT_FALSE(CreateMaskForm(PrgConf.CurrDich, IdResProva, {}, QString(), {}, {}, 0, true, false, QString(), false, 0));
    EXPECT_FALSE(CreateMaskForm(PrgConf.CurrDich, 497, {}, QString(), eventi.Callback(), {}, 0, true, false, QString(), false, 0));
    EXPECT_FALSE(CreateMaskForm(PrgConf.CurrDich, 0, {}, QString(), eventi.Callback(), {}, 0, true, true, QString(), false, 0));
    EXPECT_FALSE(CreateMaskForm(PrgConf.CurrDich, 77, {}, QString(), eventi.Callback(), {}, 0, true, false, QString(), false, 0));
    EXPECT_FALSE(aperta);
    EXPECT_TRUE(eventi.Eventi.isEmpty());
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Errore nella funzione: CreateMaskForm\r\nHandleEvent = nil"),
                                         QStringLiteral("Errore nella funzione: CreateMaskForm\r\nImpossibile gestire un quadro fuori SQ ed un quadro ad elementi)"),
                                         QStringLiteral("Errore nella funzione: CreateMaskForm\r\nQuadro fuori SQ e ricalcolo?"),
                                         QStringLiteral("Errore nella funzione: CreateMaskForm\r\nIdRes: 77 non trovato")}));
    EXPECT_TRUE(ElencoMaskForm().isEmpty());
}

TEST_F(DbMaskForm, UnaMascheraApertaDaUnEventoTornaAllaPrecedente)
{
    QList<std::pair<int, int>> liberate;
    BusMainForm().Registra(WM_AFTER_FREE_MASKFORM, [&liberate](const TMessaggioFinestra &m) { liberate << std::make_pair(m.WParam, m.LParam); }, this);
    const auto rimuovi = qScopeGuard([this] { BusMainForm().Rimuovi(this); });
    TRegistroEventi interni;
    TMaskForm *esterna = nullptr;
    eventi.Azione = [&](quint32 msg, int, int) {
        if (msg != MSG_AFTER_INIT_MASK_FORM)
            return;
        esterna = MaskFormCorrente();
        EXPECT_TRUE(CreateMaskForm(PrgConf.CurrDich, IdResElementi, {}, QString(), interni.Callback(), {}, 0, true, false, QString(), false, 0));
        EXPECT_EQ(MaskFormCorrente(), esterna);
        EXPECT_EQ(ContaMaskFormAperte(), 1);
        QCoreApplication::processEvents();
        // The outer mask is still open: the main window hears nothing yet.
        EXPECT_TRUE(liberate.isEmpty());
    };
    interni.Azione = [&](quint32 msg, int, int) {
        if (msg == MSG_INIT_MASK_FORM) {
            EXPECT_NE(MaskFormCorrente(), esterna);
            EXPECT_EQ(MaskFormCorrente()->CurrIdRes(), IdResElementi);
            EXPECT_EQ(ContaMaskFormAperte(), 2);
        }
    };
    ASSERT_TRUE(apri(IdResProva, false, {}));
    QCoreApplication::processEvents();
    EXPECT_EQ(liberate, (QList<std::pair<int, int>>{{IdResProva, 0}}));
    EXPECT_EQ(MaskFormCorrente(), nullptr);
    EXPECT_TRUE(interni.Eventi.contains(QStringLiteral("55")));
}

TEST_F(DbMaskForm, UnEventoCheFallisceVieneSegnalatoERispondeZero)
{
    eventi.Azione = [](quint32 msg, int, int) {
        if (msg == MSG_CALCOLO)
            throw EEccezione(QStringLiteral("calcolo guasto"));
    };
    eventi.Risposte[MSG_CALCOLO] = 2;
    ASSERT_TRUE(apri(IdResProva, false, [](TMaskForm &f) { EXPECT_EQ(f.DoHandleEvent(MSG_CALCOLO, 7, 0), 0); }));
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_TRUE(mostrato(QStringLiteral("DoHandleEvent (TMaskForm)")));
    EXPECT_TRUE(mostrato(QStringLiteral("Messaggio: MSG_CALCOLO")));
    EXPECT_TRUE(mostrato(QStringLiteral("Edit mode: Inserimento")));
    EXPECT_TRUE(mostrato(QStringLiteral("Versione quadro: 1.0.0")));
}

TEST_F(DbMaskForm, LaDomandaDiChiusuraSalvaOTrattieneLaMaschera)
{
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = true;
    host.Rispondi(BottoneDomanda(2));  // Annulla: stays open
    host.Rispondi(BottoneDomanda(0));  // Si: saves, then closes
    ASSERT_TRUE(apri(IdResProva, false, [](TMaskForm &f) {
        GetMaskObj(201, true)->SetAsString(QStringLiteral("SALVATO"));
        f.Chiudi();
        EXPECT_FALSE(f.Chiusa());
        f.Chiudi();
        EXPECT_TRUE(f.Chiusa());
    }));
    EXPECT_EQ(RigheQuery(QStringLiteral("select testo from %1").arg(tabella(IdResProva))), QStringList{QStringLiteral("SALVATO")});
    EXPECT_EQ(host.Testi().count(QStringLiteral("Salvare il quadro prima di uscire?")), 2) << host.Testi().join(u'|').toStdString();
}

// With the question on (as the settings come), Escape and the window's close on a changed
// section ask first: Annulla keeps it open, No drops the change.
TEST_F(DbMaskForm, EscEChiusuraDiUnQuadroModificatoChiedono)
{
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = true;
    host.Rispondi(BottoneDomanda(2));  // Escape, Annulla: stays open
    host.Rispondi(BottoneDomanda(1));  // the window's close, No: closes without saving
    ASSERT_TRUE(apri(IdResProva, false, [](TMaskForm &f) {
        GetMaskObj(201, true)->SetAsString(QStringLiteral("NON SALVATO"));
        EXPECT_TRUE(f.GestisciTasto(VK_ESCAPE, Qt::NoModifier));
        EXPECT_FALSE(f.Chiusa());
        f.Chiudi();
        EXPECT_TRUE(f.Chiusa());
    }));
    EXPECT_TRUE(RigheQuery(QStringLiteral("select testo from %1").arg(tabella(IdResProva))).isEmpty());
    EXPECT_EQ(host.Testi(), QStringList(2, QStringLiteral("Salvare il quadro prima di uscire?")));
}

// In the window, as a user does it: text typed into the focused field, then the window closed with X
// or Escape. "Sì" saves and closes, also when the window is not the active one while the question
// closes (the window manager gives the activation back later); a save the section refuses shows
// its reason and keeps the window open with the text typed. The question's default keeps the work.
TEST_F(DbMaskForm, SiAllaChiusuraDellaFinestraSalvaEChiudeOppureDiceIlPerche)
{
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = true;
    const auto digita = [](const QString &Testo) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        EXPECT_TRUE(finestra);
        if (!finestra)
            return finestra;
        QWidget *campo = finestra->VistaMaschera()->WidgetCampo(201);
        campo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(campo, Testo);
        return finestra;
    };
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "X");
        EXPECT_TRUE(TArchivioMaschere::sql(QStringLiteral("delete from %1").arg(tabella(IdResProva))));
        host.Mostrati.clear();
        host.Rispondi(BottoneDomanda(0));  // Sì
        QWidget altra;
        ASSERT_TRUE(apri(IdResProva, true, [&](TMaskForm &f) {
            TMaskFormQt *finestra = digita(QStringLiteral("salvato"));
            ASSERT_TRUE(finestra);
            if (esc) {
                QTest::keyClick(finestra->VistaMaschera()->WidgetCampo(201), Qt::Key_Escape);
            } else {
                // the question's own window has just taken the activation away
                altra.show();
                QApplication::setActiveWindow(&altra);
                finestra->close();
            }
            EXPECT_TRUE(f.Chiusa());
        }));
        EXPECT_EQ(RigheQuery(QStringLiteral("select testo from %1").arg(tabella(IdResProva))), QStringList{QStringLiteral("SALVATO")});
        ASSERT_FALSE(host.Mostrati.isEmpty());
        EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Salvare il quadro prima di uscire?")});
        EXPECT_EQ(host.Mostrati.first().IdPredefinito, BottoneDomanda(0));
    }

    // The section refuses the save, with its reason: shown, and the window stays with the text.
    EXPECT_TRUE(TArchivioMaschere::sql(QStringLiteral("delete from %1").arg(tabella(IdResProva))));
    host.Mostrati.clear();
    host.Rispondi(BottoneDomanda(0));  // Sì: refused
    host.Rispondi(0);                  // the section's message
    host.Rispondi(BottoneDomanda(1));  // No, at the end
    eventi.Risposte[MSG_ON_SAVE_DB] = 2;
    eventi.Azione = [](quint32 Msg, int, int) {
        if (Msg == MSG_ON_SAVE_DB)
            ViewMessaggio({QStringLiteral("Non è stata indicata la DATA DELL'IMPEGNO")}, QString(), tmErrore);
    };
    ASSERT_TRUE(apri(IdResProva, true, [&](TMaskForm &f) {
        TMaskFormQt *finestra = digita(QStringLiteral("rifiutato"));
        ASSERT_TRUE(finestra);
        QTest::keyClick(finestra->VistaMaschera()->WidgetCampo(201), Qt::Key_Escape);
        EXPECT_FALSE(f.Chiusa());
        EXPECT_TRUE(f.QuadroModificato());
        EXPECT_EQ(TestoCampo(201), QStringLiteral("RIFIUTATO"));
        eventi.Azione = {};
        finestra->close();
        EXPECT_TRUE(f.Chiusa());
    }));
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Salvare il quadro prima di uscire?"),
                                         QStringLiteral("Non è stata indicata la DATA DELL'IMPEGNO"),
                                         QStringLiteral("Salvare il quadro prima di uscire?")}));
    EXPECT_TRUE(RigheQuery(QStringLiteral("select testo from %1").arg(tabella(IdResProva))).isEmpty());
}

TEST_F(DbMaskForm, UnaVisitaInSolaLetturaFinisceConLaVisita)
{
    // 60 answered 1 for field 501 only: read-only for that visit.
    eventi.Azione = [this](quint32 msg, int w, int) { eventi.Risposte[MSG_ON_ENTER] = msg == MSG_ON_ENTER && w == 501 ? 1 : 0; };
    ASSERT_TRUE(apri(IdResElementi, false, [this](TMaskForm &) {
        SetFocusMaskObj(501, true);
        EXPECT_TRUE(GetMaskObj(501, true)->ReadOnly());
        SetFocusMaskObj(505, true);
        // A field the definition makes read-only stays so.
        EXPECT_TRUE(GetMaskObj(505, true)->ReadOnly());
        SetFocusMaskObj(502, true);
        eventi.Azione = {};
        SetFocusMaskObj(501, true);
        EXPECT_FALSE(GetMaskObj(501, true)->ReadOnly());
        SetFocusMaskObj(505, true);
        EXPECT_TRUE(GetMaskObj(505, true)->ReadOnly());
    }));
}
