// The commands and keys of the mask window: which buttons each kind of mask shows, the function
// keys (without window and in the offscreen window) that respect hidden and disabled buttons, the
// print to a fresh PDF, the instruction and model PDFs opened at their page, the tax-code builder
// on a field, and the technician's keys, off without an administrator.
#include "provacomandi.h"

#include "masks/core/anagrafica/finestreanagrafica.h"
#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "database/core/filestore/filestore.h"
#include "support/finestradbgridprova.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {

QString testoPdf(const QString &File)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(File).toStdString()));
    QString testo;
    for (int i = 0; doc && i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> pagina(doc->create_page(i));
        const poppler::byte_array b = pagina->text().to_utf8();
        testo += QString::fromUtf8(b.data(), qsizetype(b.size())) + u'\n';
    }
    return testo;
}

// The buttons shown, by index.
QList<int> visibili(const TMaskForm &f)
{
    QList<int> v;
    for (int i = 0; i < NumeroBottoniMaskForm; ++i)
        if (f.Stato().Bottoni[size_t(i)].Visibile)
            v << i;
    return v;
}

} // namespace

class DbComandi : public TProvaComandi {
protected:
    // The buttons a mask of that kind shows once started: built from the fixture IdResMaschera, then
    // taken for the table IdRes (the registry tables 98 and 99 reuse the single-row fixture).
    TMaskForm *avvia(TTipoQuadro Tipo, int IdResMaschera, int IdRes, bool SolaConsultazione, bool Istruzioni = false)
    {
        m_form = std::make_unique<TMaskForm>(Tipo);
        TMaskForm &f = *m_form;
        f.SetCurrIdRes(IdResMaschera);
        f.SetCurrNomeTabella(tabella(IdResMaschera));
        f.SetHandleEvent(eventi.Callback());
        f.CostruisciMaschera();
        f.SetCurrIdRes(IdRes);
        if (Istruzioni)
            f.SetNomeFileIstruzioni(PrgConf.Dirs.PdfManuali + QStringLiteral("istruzioni.pdf"));
        f.SetCurrKey1(Dichiarante);
        f.Start(QString(), SolaConsultazione);
        return &f;
    }
    void TearDown() override
    {
        m_form.reset();
        PrgConf.ElencoVariazioniImmobili = {};
        PrgConf.RintraccioImmobili = {};
        TProvaComandi::TearDown();
    }
    std::unique_ptr<TMaskForm> m_form;
};

TEST_F(DbComandi, IBottoniSecondoIlTipoDiMaschera)
{
    PrgConf.ElencoVariazioniImmobili.IdResTerreni = IdResElementi;
    PrgConf.RintraccioImmobili.IdResTerreni = IdResElementi;
    enum : int { N = BottoneNuovo, E = BottoneElenco, P = BottonePrecedente, S = BottoneSuccessivo, Sv = BottoneSalva,
                 Se = BottoneSalvaEdEsci, C = BottoneCancella, D = BottoneDuplica, I = BottoneIstruzioni, St = BottoneStampa,
                 Ca = BottoneCalcolatrice, Ec = BottoneElencoContinuazioni, Cf = BottoneCreaCF };
    struct TCaso {
        TTipoQuadro Tipo;
        int IdResMaschera, IdRes;
        bool Sola, Istruzioni;
        QList<int> Bottoni;
        bool DaRivedere, Rintraccio;
    };
    const TCaso casi[] = {
        // single row (the fixture has tax-code fields: "Crea C.F." shown)
        {tqSingolo, IdResProva, IdResProva, false, false, {Sv, Se, C, St, Ca, Cf}, true, false},
        {tqSingolo, IdResProva, IdResProva, true, false, {St}, true, false},
        {tqSingolo, IdResProva, IdResProva, false, true, {Sv, Se, C, I, St, Ca, Cf}, true, false},
        {tqSingolo, IdResProva, 98, false, false, {Sv, Se, C, St, Ca, Cf}, false, false},
        {tqSingolo, IdResProva, 99, false, false, {Sv, Se, St, Ca, Cf}, false, false},
        // elements (the land section: continuations and property search)
        {tqElementi, IdResElementi, IdResElementi, false, false, {N, E, P, S, Sv, Se, C, D, St, Ca, Ec}, true, true},
        {tqElementi, IdResElementi, IdResElementi, true, false, {E, P, S, St, Ec}, true, false},
        // codes
        {tqFuoriSQ, IdResCodici, IdResCodici, false, false, {N, E, Sv, Se, C, St, Ca}, false, false},
        {tqFuoriSQ, IdResCodici, IdResCodici, true, false, {E, St}, false, false},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(testing::Message() << "IdRes " << c.IdRes << (c.Sola ? " sola consultazione" : "") << (c.Istruzioni ? " istruzioni" : ""));
        const TMaskForm *f = avvia(c.Tipo, c.IdResMaschera, c.IdRes, c.Sola, c.Istruzioni);
        EXPECT_EQ(visibili(*f), c.Bottoni);
        EXPECT_EQ(f->Stato().CheckDaRivedere.Visibile, c.DaRivedere);
        EXPECT_EQ(f->Stato().Barre[BarraRintraccio], c.Rintraccio);
        EXPECT_EQ(f->Stato().Barre[BarraAvanzate], false);
    }
    // "Crea C.F." starts disabled and follows the field entered.
    const TMaskForm *f = avvia(tqSingolo, IdResProva, IdResProva, false);
    EXPECT_FALSE(f->Stato().Bottoni[BottoneCreaCF].Abilitato);
}

class DbTasti : public TProvaComandi, public ::testing::WithParamInterface<bool> {};

TEST_P(DbTasti, ITastiFunzionePremonoSoloIBottoniAttivi)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    ASSERT_TRUE(elemento(2, QStringLiteral("DUE")));
    TFinestraDBGridProva lista([](TDBGridForm &g) { g.ElaboraRicerca(QStringLiteral("Testo"), QStringLiteral("DUE")); });
    ASSERT_TRUE(apri(IdResElementi, GetParam(), [this, &lista](TMaskForm &f) {
        SetFocusMaskObj(501, true);
        // On element 1 "Precedente" is off; on the last one "Successivo".
        Tasto(f, Qt::Key_F5);
        EXPECT_EQ(f.CurrKey2(), 1);
        Tasto(f, Qt::Key_F6);
        EXPECT_EQ(f.CurrKey2(), 2);
        EXPECT_EQ(f.CampoConFuoco(), GetMaskObj(501, true));
        Tasto(f, Qt::Key_F6);
        EXPECT_EQ(f.CurrKey2(), 2);
        Tasto(f, Qt::Key_F5);
        EXPECT_EQ(f.CurrKey2(), 1);
        // F8 in a field is the field's own key; in the selection box it lists.
        eventi.Eventi.clear();
        Tasto(f, Qt::Key_F8);
        EXPECT_EQ(lista.Aperture, 0);
        EXPECT_TRUE(eventi.Eventi.contains(QStringLiteral("62 501 119"))) << eventi.Eventi.join(u',').toStdString();
        SetFocusMaskObj(15, true);
        Tasto(f, Qt::Key_F8);
        EXPECT_EQ(lista.Aperture, 1);
        EXPECT_EQ(f.CurrKey2(), 2);
        // A button the module turned off is not pressed by its key.
        AbilitaBottoniMaskForm({BottoneNuovo}, false);
        Tasto(f, Qt::Key_F2);
        EXPECT_EQ(f.CurrKey2(), 2);
        AbilitaBottoniMaskForm({BottoneNuovo}, true);
        Tasto(f, Qt::Key_F2);
        EXPECT_EQ(f.CurrKey2(), 3);
        EXPECT_EQ(f.EditMode(), emInserimento);
        // Enter moves on from the box, Up comes back to it from the first field.
        SetFocusMaskObj(15, true);
        Tasto(f, Qt::Key_Return);
        EXPECT_EQ(f.CampoConFuoco(), GetMaskObj(501, true));
        Tasto(f, Qt::Key_Up);
        EXPECT_TRUE(f.SelezioneHaFuoco());
        Tasto(f, Qt::Key_Escape);
        EXPECT_TRUE(f.Chiusa());
    }));
    // In a read-only mask F10 and F9 do nothing (their buttons are hidden).
    eventi.Eventi.clear();
    ASSERT_TRUE(verificata());
    host.Mostrati.clear();
    ASSERT_TRUE(apri(IdResElementi, GetParam(), [](TMaskForm &f) {
        Tasto(f, Qt::Key_F10);
        Tasto(f, Qt::Key_F9);
    }));
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("72")));
    EXPECT_FALSE(eventi.Eventi.contains(QStringLiteral("73")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Quadro di sola consultazione\r\n\r\nPer riattivare il quadro agire sul flag di Verificata")});
}

INSTANTIATE_TEST_SUITE_P(Db, DbTasti, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Finestra" : "SenzaFinestra"; });

// The print: a fresh file of the temporary folder, titled with the element, opened by the viewer;
// what was in the folder stays.
TEST_F(DbComandi, LaStampaScriveUnPdfNuovoELoApre)
{
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    const QString titolo = std::exchange(PrgConf.AppInfo.Titolo, QStringLiteral("Redditi SP 2025"));
    const auto ripristina = qScopeGuard([&titolo] { PrgConf.AppInfo.Titolo = titolo; });
    visore(QStringLiteral("visore"));
    QFile esistente(PrgConf.Dirs.Temp + QStringLiteral("12345678.pdf"));
    ASSERT_TRUE(esistente.open(QIODevice::WriteOnly));
    esistente.write("non toccare");
    esistente.close();
    ASSERT_TRUE(apri(IdResElementi, true, [](TMaskForm &f) {
        SetMaskObjAsString(501, QStringLiteral("STAMPATO"), true);
        // A hidden page group is neither in the page menu nor in the print.
        EXPECT_EQ(f.VociSezioni().size(), 2);
        SetStatoSezioni({2}, false, false, false);
        EXPECT_EQ(f.VociSezioni(), (QList<std::pair<int, QString>>{{1, QStringLiteral("Dati")}}));
        Tasto(f, Qt::Key_F4);
        EXPECT_FALSE(f.StampaInCorso());
    }));
    const QStringList file = aperti(1);
    ASSERT_EQ(file.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(PrgConf.Dirs.Temp) + QStringLiteral("\\w{8}\\.pdf$"))
                    .match(file[0])
                    .hasMatch())
        << file[0].toStdString();
    const QString testo = testoPdf(file[0]);
    for (const char *atteso : {"Quadro: Elementi di prova (Elemento 1)", "Programma: Redditi SP 2025", "STAMPATO", "Dati"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("Altri dati")));
    ASSERT_TRUE(esistente.open(QIODevice::ReadOnly));
    EXPECT_EQ(esistente.readAll(), QByteArray("non toccare"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// F1 opens the instructions of the focused field's page at its page, or the section's from the
// first page; a page group's model opens at its page; in a read-only mask nothing opens.
TEST_F(DbComandi, IstruzioniEModelloSiApronoAllaLoroPagina)
{
    visore(QStringLiteral("okular"));
    const QString istruzioni = PrgConf.Dirs.Base + QStringLiteral("istruzioni-elementi.pdf");
    const QString sezione = PrgConf.Dirs.PdfManuali + QStringLiteral("sezione.pdf");
    const QString modello = PrgConf.Dirs.PdfManuali + QStringLiteral("modello-elementi.pdf");
    for (const QString &n : {istruzioni, sezione, modello}) {
        QFile f(n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto conIstruzioni = [&sezione](TMaskForm &f) {
        f.SetNomeFileIstruzioni(sezione);
        f.VisualizzaBottone(BottoneIstruzioni, true);
    };
    ASSERT_TRUE(elemento(1, QStringLiteral("UNO")));
    ASSERT_TRUE(verificata());
    ASSERT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
        conIstruzioni(f);
        Tasto(f, Qt::Key_F1);
        f.ApriModello(2);
    }));
    ASSERT_TRUE(verificata(false));
    ASSERT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
        // The viewer runs on its own: each opening is awaited before the next.
        conIstruzioni(f);
        SetFocusMaskObj(501, true);
        Tasto(f, Qt::Key_F1);
        EXPECT_EQ(aperti(3), (QStringList{QStringLiteral("-p"), QStringLiteral("7"), istruzioni}));
        SetFocusMaskObj(15, true);
        Tasto(f, Qt::Key_F1);
        EXPECT_EQ(aperti(4).mid(3), QStringList{sezione});
        PrgConf.Impostazioni.Utente.ArgomentiPdfPagina = QStringLiteral("--pagina=%p \"%f\"");
        f.ApriModello(2);
        EXPECT_EQ(aperti(6).mid(4), (QStringList{QStringLiteral("--pagina=3"), modello}));
        QFile::remove(istruzioni);
        SetFocusMaskObj(501, true);
        Tasto(f, Qt::Key_F1);
    }));
    EXPECT_EQ(aperti(6).size(), 6);
    // the program does not carry the instructions: the message says which file and where it looks
    EXPECT_EQ(host.Testi().last(),
              QStringLiteral("Il file delle istruzioni \"istruzioni-elementi.pdf\" non è installato.\r\n"
                             "Il programma lo cerca nella cartella %1.\r\n"
                             "Il programma non porta con sé questo documento: per aprirlo da qui, salvarlo in quella cartella "
                             "con questo nome.")
                  .arg(QDir::toNativeSeparators(QFileInfo(istruzioni).absolutePath())));
}

TEST_F(DbComandi, IlCodiceFiscaleCalcolatoVaNelCampo)
{
    TServiziFinestraMaskForm s = ServiziFinestraMaskForm();
    s.CreaCodiceFiscale = [] { return QStringLiteral("VRDLCU75B12F205R"); };
    const TServiziFinestraMaskForm prima = ImpostaServiziFinestraMaskForm(s);
    const auto ripristina = qScopeGuard([&prima] { ImpostaServiziFinestraMaskForm(prima); });
    ASSERT_TRUE(apri(IdResProva, false, [](TMaskForm &f) {
        // Not on a field of another kind (the button is off there).
        SetFocusMaskObj(201, true);
        Tasto(f, Qt::Key_F12);
        EXPECT_TRUE(GetMaskObj(201, true)->AsString().isEmpty());
        SetFocusMaskObj(300, true);
        Tasto(f, Qt::Key_F12);
        EXPECT_EQ(GetMaskObj(300, true)->AsString(), QStringLiteral("VRDLCU75B12F205R"));
    }));
}

// The technician's tools that write (the sample fill, the shared help) and the maintenance console
// need an administrator; the field definition display does not.
TEST_F(DbComandi, ITastiDelTecnico)
{
    QStringList appunti;
    TServiziFinestraMaskForm s = ServiziFinestraMaskForm();
    s.CopiaInAppunti = [&appunti](const QString &t) { appunti << t; };
    const TServiziFinestraMaskForm prima = ImpostaServiziFinestraMaskForm(s);
    QString nuovoTitolo = QStringLiteral("Aiuto"), nuovoTesto = QStringLiteral("riga 1\r\nriga 2");
    const TFinestreAnagrafica finestre = FinestreAnagrafica();
    TFinestreAnagrafica conHelp = finestre;
    conHelp.CreaHelp = [&](QString &Caption, QString &Testo) {
        Caption = nuovoTitolo;
        Testo = nuovoTesto;
        return true;
    };
    ImpostaFinestreAnagrafica(conHelp);
    const auto ripristina = qScopeGuard([&prima, &finestre] {
        ImpostaServiziFinestraMaskForm(prima);
        ImpostaFinestreAnagrafica(finestre);
        ImpostaUtenteConnesso(QString());
    });
    const auto tecnico = [](TMaskForm &f) {
        Tasto(f, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        Tasto(f, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        Tasto(f, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    };
    ASSERT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
        SetFocusMaskObj(501, true);
        tecnico(f);
        EXPECT_TRUE(GetMaskObj(501, true)->AsString().isEmpty());
        EXPECT_FALSE(f.QuadroModificato());
        // The definition of the focused field, its column on the clipboard.
        Tasto(f, Qt::Key_F2, Qt::ControlModifier);
        EXPECT_TRUE(f.FlagCtrlF2());
        const QStringList righe = f.Stato().InfoRighe;
        EXPECT_EQ(righe.mid(0, 5), (QStringList{QStringLiteral("Posizione = 3"), QStringLiteral("IdMask = 501"),
                                                QStringLiteral("Tipo campo DB = A"), QStringLiteral("Len campo DB = 20"),
                                                QStringLiteral("Nome campo DB = testo")}));
        EXPECT_TRUE(righe.contains(QStringLiteral("Tipo input = A : STRINGA"))) << righe.join(u'|').toStdString();
        EXPECT_TRUE(righe.contains(QStringLiteral("Nome file: ") + tabella(IdResElementi)));
        SetFocusMaskObj(502, true);
        EXPECT_EQ(f.Stato().InfoRighe.value(1), QStringLiteral("IdMask = 502"));
        Tasto(f, Qt::Key_F2, Qt::ControlModifier);
        EXPECT_TRUE(f.Stato().InfoRighe.isEmpty());
    }));
    EXPECT_EQ(appunti, (QStringList{QStringLiteral("testo"), QStringLiteral("importo")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    ImpostaCostoHashPassword(1, 8192);
    const auto costo = qScopeGuard([] { RipristinaCostoHashPassword(); });
    TAccountData admin;
    admin.NomeAccount = QStringLiteral("Mario");
    admin.Tipo = taAmministratore;
    admin.Password = QStringLiteral("segreto1");
    ASSERT_TRUE(SalvaAccount(admin));
    ImpostaUtenteConnesso(QStringLiteral("Mario"));
    ASSERT_TRUE(apri(IdResElementi, false, [&](TMaskForm &f) {
        SetFocusMaskObj(501, true);
        tecnico(f);
        // key1 and key2 take 2 and 3: the text is the fourth field of the row.
        EXPECT_EQ(GetMaskObj(501, true)->AsString(), QStringLiteral("4") + QString(18, u'-') + u'*');
        EXPECT_EQ(GetMaskObj(503, true)->AsString(), QStringLiteral("6"));
        EXPECT_EQ(GetMaskObj(506, true)->AsString(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(f.CalcoloManuale());
        EXPECT_EQ(GetMaskObj(501, true)->HelpText, nuovoTesto);
        f.SetQuadroModificato(false);
    }));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Funzione non ancora disponibile in questa versione del programma:\r\nViewModificaTabelle")});
    const QString help = GetTestoFileTabella(QStringLiteral("prova-elementi.hfc"));
    EXPECT_TRUE(help.contains(QStringLiteral("[testo]"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("Titolo=Aiuto")));
    EXPECT_TRUE(help.contains(QStringLiteral("Testo=riga 1$riga 2")));
    EXPECT_FALSE(QFile::exists(PrgConf.Dirs.ImportaDati + QStringLiteral("prova-elementi.hfc")));
}
