// The main road of a new declaration, as a tax professional walks it on a new installation, in the
// real windows offscreen: a new declarant from "Nuovo dichiarante", its registry card and other
// data, its cover page, two partners (60 and 40 per cent) in RO part 2, RF's profit, one building
// let at a rent, one "Ricalcolo" (RN and both shares as computed by hand), the verified flag, the
// supply file and the printed return. Every message shown is asserted; a step that needs a second
// "Ricalcolo" fails. Both backends. With REDDITI_PERCORSO_IMMAGINI set, each window of the road is
// saved there as PNG.

#include "percorso.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "print/aiutopdf.h"

#include "foundation/ui/principale/ribbonhelpers.h"
#include "print/ui/batchformqt.h"
#include "f24/core/quadrodebiti.h"

#include <QTextEdit>

#include "app/core/edizione/comandicomuni.h"
#include "app/core/edizione/comandiedizione.h"
#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/principale/comandimain.h"
#include "app/core/dichiarante/statoquadri.h"
#include "sections/core/moduli/importidichiarazione.h"
#include "foundation/core/valori/codicefiscale.h"
#include "exchange/core/esportadichiaranti.h"
#include "support/attese.h"

#include <QDirIterator>

namespace {

QWidget &finestra(TMaskForm &f)
{
    return *dynamic_cast<QWidget *>(f.Vista());
}

// The partners' codes, as the codice fiscale window computes them.
QString codice(const char *Cognome, const char *Nome, const char *Sesso, const char *Data)
{
    QString c;
    CreaCodiceFiscale(QLatin1String(Cognome), QLatin1String(Nome), QLatin1String(Sesso), QLatin1String(Data), QStringLiteral("F205"),
                      false, c);
    return c;
}
const QString Socio1 = codice("Rossi", "Mario", "M", "01/01/1980");
const QString Socio2 = codice("Bianchi", "Lucia", "F", "01/08/1985");

class DbPercorso : public TPercorso {
protected:
    // The masks opened by one step of the road, each driven by its script (by section number).
    class TMaschereDelPasso {
    public:
        explicit TMaschereDelPasso(std::map<int, TCopione> Copioni)
            : m_copioni(std::move(Copioni)), m_modale(true, [this](TMaskForm &f) {
                  Aperte << f.CurrIdRes();
                  const auto it = m_copioni.find(f.CurrIdRes());
                  ASSERT_NE(it, m_copioni.end()) << "maschera inattesa: " << f.CurrIdRes();
                  it->second(f);
              })
        {
        }
        QList<int> Aperte;

    private:
        std::map<int, TCopione> m_copioni;
        TModale m_modale;
    };

    static TDecimale Importo(int IdRes, const char *Colonna, int Elemento = 0)
    {
        const QString c = QString::fromLatin1(Colonna);
        const QList<TRigaDichiarazione> righe = RigheDichiarazione(CfSocieta, IdRes, {c});
        return Elemento < righe.size() ? righe[Elemento].Importo(c) : TDecimale();
    }

    // A registry card from "Anagrafica unica": the new code asked, the names typed, saved.
    void SchedaPersona(const QString &Codice, const QString &Cognome, const QString &Nome)
    {
        TDialoghiDelPercorso dialoghi;
        dialoghi.Atteso(QStringLiteral("NuovoCodiceForm"), [Codice](QDialog &d) { ConfermaCodice(d, Codice); });
        TMaschereDelPasso maschere({{0, [&](TMaskForm &f) {
                                         f.PremiBottoneMaskForm(BottoneNuovo);
                                         Digita(f, IdAUCognome, Cognome);
                                         Digita(f, IdAUNome, Nome);
                                         Immagine(finestra(f), QStringLiteral("05-anagrafica-") + Cognome);
                                         EXPECT_TRUE(f.Salva(true));
                                     }}});
        main->Comandi().ClickItem(CmdAnagraficaUnica, 0);
        EXPECT_EQ(maschere.Aperte, QList<int>{0});
        EXPECT_EQ(Messaggi(), QStringList());
    }
};

TEST_F(DbPercorso, DalNuovoDichiaranteAllaStampa)
{
    // 1. "Nuovo dichiarante": the code, the registry card of the partnership and its cover page
    {
        TDialoghiDelPercorso dialoghi;
        dialoghi.Atteso(QStringLiteral("NuovoCodiceForm"), [](QDialog &d) {
            Immagine(d, QStringLiteral("01-nuovo-codice"));
            ConfermaCodice(d, CfSocieta);
        });
        TMaschereDelPasso maschere({{99,
                                     [](TMaskForm &f) {
                                         QWidget &w = finestra(f);
                                         Immagine(w, QStringLiteral("02-anagrafica-vuota"));
                                         Digita(f, IdAUCognome, QStringLiteral("Rossi & Bianchi S.n.c."));
                                         Digita(f, IdAUCodComune, QStringLiteral("F205"));
                                         Immagine(w, QStringLiteral("03-anagrafica-compilata"));
                                         EXPECT_TRUE(f.Salva(true));
                                     }},
                                    {QuadroFrontespizio, [](TMaskForm &f) {
                                         QWidget &w = finestra(f);
                                         Digita(f, 130, QStringLiteral("1"));
                                         Digita(f, 117, QStringLiteral("01/01/" EDIZIONE_ANNO_PRECEDENTE));
                                         Digita(f, 116, QStringLiteral("31/12/" EDIZIONE_ANNO_PRECEDENTE));
                                         Digita(f, 135, CfSocieta);  // the partnership's partita IVA
                                         // the office files it: its intermediary and the date of the commitment
                                         Digita(f, 152, CfIntermediario);
                                         Digita(f, 154, QStringLiteral("15/09/2025"));
                                         Immagine(w, QStringLiteral("04-frontespizio"));
                                         EXPECT_TRUE(f.Salva(true));
                                     }}});
        host.Rispondi(BottoneDomanda(0));  // the registry card is missing: fill it in
        host.Rispondi(BottoneDomanda(0));  // the signatures: filled in automatically
        QTest::mouseClick(Bottone(QStringLiteral("Nuovo dichiarante")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(maschere.Aperte, (QList<int>{99, QuadroFrontespizio}));
        const QStringList messaggi = Messaggi();
        ASSERT_EQ(messaggi.size(), 2) << messaggi.join(u'|').toStdString();
        EXPECT_TRUE(messaggi[0].startsWith(QStringLiteral("Dichiarante\r\n\r\n01234567897 non trovato in \"Anagrafica Unica\"")));
        EXPECT_EQ(messaggi[1], QStringLiteral("Non sono state indicate le firme\r\nVuoi la compilazione automatica delle firme"));
        EXPECT_EQ(dialoghi.Mostrati, QStringList{QStringLiteral("NuovoCodiceForm")});
        EXPECT_EQ(DichiarazioneCorrente().CodFiscEsteso, CfSocieta);
        // the declarant's sections and the tab of its commands, not the welcome page
        EXPECT_TRUE(main->PannelloQuadriVisibile());
        EXPECT_EQ(main->Cornice()->Ribbon()->TabCorrente(), main->Cornice()->TabCompilazione());
        Immagine(*main, QStringLiteral("06-dichiarante-aperto"));
    }
    ASSERT_FALSE(HasFatalFailure());

    // 2. The partnership's other data: business in ordinary accounting (RF), a "società in nome
    // collettivo"
    {
        TMaschereDelPasso maschere({{98, [](TMaskForm &f) {
                                         Digita(f, IdAUQuadro, QStringLiteral("RF"));
                                         Digita(f, 135, QStringLiteral("24"));
                                         Immagine(finestra(f), QStringLiteral("07-altri-dati"));
                                         EXPECT_TRUE(f.Salva(true));
                                     }}});
        main->Comandi().ClickModificaDichiarante(true);  // "Altri dati" of the ribbon
        EXPECT_EQ(maschere.Aperte, QList<int>{98});
        EXPECT_EQ(Messaggi(), QStringList());
    }

    // 3. The partners' registry cards and RO part 2: 60 and 40 per cent
    SchedaPersona(Socio1, QStringLiteral("Rossi"), QStringLiteral("Mario"));
    SchedaPersona(Socio2, QStringLiteral("Bianchi"), QStringLiteral("Lucia"));
    {
        TMaschereDelPasso maschere({{QuadroRO2Soci, [](TMaskForm &f) {
                                         Digita(f, 111, Socio1);
                                         Digita(f, 113, QStringLiteral("60"));
                                         Digita(f, 115, QStringLiteral("A"));
                                         EXPECT_TRUE(f.Salva(false));
                                         f.PremiBottoneMaskForm(BottoneNuovo);
                                         Digita(f, 111, Socio2);
                                         Digita(f, 113, QStringLiteral("40"));
                                         Digita(f, 115, QStringLiteral("A"));
                                         Immagine(finestra(f), QStringLiteral("08-soci"));
                                         EXPECT_TRUE(f.Salva(true));
                                     }}});
        main->ApriMaskForm(104, QuadroRO2Soci, false, true, QString());
        EXPECT_EQ(maschere.Aperte, QList<int>{QuadroRO2Soci});
        EXPECT_EQ(Messaggi(), QStringList());
    }

    // 3b. The cover page names who signs it (the first partner, its legal representative) and who
    // prepared the return (the office that files it)
    {
        TMaschereDelPasso maschere({{QuadroFrontespizio, [](TMaskForm &f) {
                                         Digita(f, 137, Socio1);
                                         Digita(f, 144, QStringLiteral("1"));
                                         Digita(f, 155, QStringLiteral("2"));
                                         EXPECT_TRUE(f.Salva(true));
                                     }}});
        main->ApriMaskForm(101, QuadroFrontespizio, false, true, QString());
        EXPECT_EQ(maschere.Aperte, QList<int>{QuadroFrontespizio});
        EXPECT_EQ(Messaggi(), QStringList());
    }

    // 4. RF: the profit of the year
    {
        TMaschereDelPasso maschere({{QuadroRF, [](TMaskForm &f) {
                                         Digita(f, 102, QStringLiteral("692011"));
                                         Digita(f, 118, QStringLiteral("50000"));
                                         Immagine(finestra(f), QStringLiteral("09-rf"));
                                         EXPECT_TRUE(f.Salva(true));
                                     }}});
        main->ApriMaskForm(107, QuadroRF, false, true, QString());
        EXPECT_EQ(maschere.Aperte, QList<int>{QuadroRF});
        EXPECT_EQ(Messaggi(), QStringList());
    }

    // 5. One building in Milan, let at 12.000 a year, rendita 1.000 (a mandatory amount): a building
    // of the s.n.c., whose income is business income (RF), never buildings' income (RB)
    {
        TMaschereDelPasso maschere({{IdResQuadroFabbricati, [](TMaskForm &f) {
                                         EXPECT_EQ(f.GetMaskObj(204, true)->AsString(), QString());
                                         EXPECT_EQ(f.GetMaskObj(205, true)->AsString(), QStringLiteral("X"));
                                         Digita(f, 104, QStringLiteral("F205"));
                                         Digita(f, 116, QStringLiteral("A2"));
                                         Digita(f, 207, QStringLiteral("1000"));
                                         Digita(f, 209, QStringLiteral("3"));
                                         Digita(f, 212, QStringLiteral("100"));
                                         Digita(f, 210, QStringLiteral("365"));
                                         Digita(f, 216, QStringLiteral("12000"));
                                         Digita(f, 132, QStringLiteral("1000"));
                                         Immagine(finestra(f), QStringLiteral("10-fabbricato"));
                                         EXPECT_TRUE(f.Salva(true));
                                     }}});
        main->ApriMaskForm(316, IdResQuadroFabbricati, false, true, QString());
        EXPECT_EQ(maschere.Aperte, QList<int>{IdResQuadroFabbricati});
        // the notices of the element, told once when it is saved: the rates table of a new
        // installation does not know the municipality
        EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("L'IMU non è calcolata: la tabella delle aliquote IMU non contiene il "
                                                         "comune F205 (su una nuova installazione la tabella è vuota finché non "
                                                         "viene aggiornata).\n\r")});
    }

    // 6. One "Ricalcolo": RN from RF (the building is the business's), each partner's share of it
    {
        Clic(CmdRicalcolo);
        const QStringList messaggi = Messaggi();
        ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
        EXPECT_TRUE(messaggi[0].startsWith(QStringLiteral("Ricalcolo completato."))) << messaggi[0].toStdString();
        EXPECT_EQ(Importo(QuadroRN, "rn_102"), 50000);
        EXPECT_EQ(Importo(QuadroRN, "n11_1"), 50000);
        EXPECT_EQ(Importo(QuadroRN, "n6_1"), 0);
        EXPECT_EQ(Importo(QuadroRO2Soci, "p1", 0), 30000);
        EXPECT_EQ(Importo(QuadroRO2Soci, "p1", 1), 20000);
        Immagine(*main, QStringLiteral("11-dopo-il-ricalcolo"));
    }
    ASSERT_FALSE(HasFatalFailure());

    // 7. The declaration is verified
    {
        QCheckBox *verificata = nullptr;
        for (QCheckBox *c : main->findChildren<QCheckBox *>())
            if (c->text() == QLatin1String("Dichiarazione verificata"))
                verificata = c;
        ASSERT_TRUE(verificata);
        QTest::mouseClick(verificata, Qt::LeftButton);
        EXPECT_TRUE(IsDichiarazioneVerificata(CfSocieta));
        EXPECT_EQ(Messaggi(), QStringList());
    }

    // 7b. The debts and credits into the F24 archive, then looked at
    {
        {
            // the log of the passing, closed by the user once it says it is over
            TDialoghiDelPercorso dialoghi;
            dialoghi.Atteso(QStringLiteral("TLogFormQt"), [](QDialog &d) {
                auto *log = d.findChild<QTextEdit *>();
                ASSERT_TRUE(log);
                EXPECT_TRUE(QTest::qWaitFor([log] { return log->toPlainText().contains(QStringLiteral("Passaggio dati terminato")); },
                                            LimiteAttesaMs))
                    << log->toPlainText().toStdString();
                Immagine(d, QStringLiteral("11a-passaggio-f24"));
                d.reject();
            });
            Clic(CmdPassaggioF24);
        }
        // no instalment options were given: the debts pass without them, and the user is told
        EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("Attenzione il quadro \"RAT - Rateizzazione delle imposte\" non è stato "
                                                         "registrato")});
        EXPECT_TRUE(IsDichiarazioneVerificata(CfSocieta));
        TMaschereDelPasso maschere({{IdResQuadroDebiti, [](TMaskForm &f) {
                                         Immagine(finestra(f), QStringLiteral("11b-debiti-f24"));
                                         f.Chiudi();
                                     }}});
        Clic(CmdDebitiF24);
        EXPECT_EQ(maschere.Aperte, QList<int>{IdResQuadroDebiti});
        // a verified declaration's debts are looked at, not changed
        EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("Quadro di sola consultazione\r\n\r\nPer riattivare il quadro agire sul "
                                                         "flag di Verificata")});
    }

    // 8. The supply file
    {
        TDialoghiDelPercorso dialoghi;
        // the first file: the office's intermediary is made active from the list
        dialoghi.Atteso(QStringLiteral("DBGridForm"), [](QDialog &d) {
            Immagine(d, QStringLiteral("12-intermediari"));
            d.accept();
        });
        dialoghi.Atteso(QStringLiteral("BatchForm"), [](QDialog &d) {
            // "Seleziona tutti", then "Elabora" of the window's ribbon
            QApplication::processEvents();  // the rows are loaded once the window shows
            auto *ribbon = d.findChild<TRibbon *>();
            TBarItem *tutti = TrovaBarItem(ribbon, TBatchFormQt::cmSelezionaTutti);
            TBarItem *elabora = TrovaBarItem(ribbon, TBatchFormQt::cmElabora);
            ASSERT_TRUE(tutti && elabora);
            tutti->trigger();
            Immagine(d, QStringLiteral("13-selezione-dichiarazioni"));
            elabora->trigger();
            if (d.isVisible()) {
                ADD_FAILURE() << "la selezione non si chiude dopo Elabora";
                d.reject();
            }
        });
        QStringList controllati;
        ImpostaPeerFornitura({[&controllati](const QString &File, const QString &) {
                                  controllati << QFileInfo(File).fileName();
                                  return 1;  // the Agency's control program: passed
                              },
                              {}});
        const QString nome = NomeFileTelematicoProposto(QDate::currentDate(), 1, QStringLiteral("KQW"));
        host.Rispondi(0);                 // the rules of the choice
        host.Rispondi(100, false, nome);  // the proposed name
        host.Rispondi(101);               // "No": the desktop client is not started now
        Clic(CmdGeneraTelematico);
        ImpostaPeerFornitura({});
        EXPECT_EQ(dialoghi.Mostrati, (QStringList{QStringLiteral("DBGridForm"), QStringLiteral("BatchForm")}));
        const QStringList messaggi = Messaggi();
        ASSERT_EQ(messaggi.size(), 3) << messaggi.join(u'|').toStdString();
        EXPECT_TRUE(messaggi[0].startsWith(QStringLiteral("La selezione avviene tramite le seguenti regole:")));
        EXPECT_EQ(messaggi[1], QStringLiteral("Nome del file telematico"));
        EXPECT_TRUE(messaggi[2].startsWith(QStringLiteral("Il file elaborato è stato controllato ed è pronto per l'invio!")))
            << messaggi[2].toStdString();
        EXPECT_EQ(controllati, QStringList{nome});
        // the file holds RN's income (RF; the s.n.c.'s building files neither RB nor RN6) and each
        // partner's quota; the partner's line has no column for the income share (it follows from RN
        // and the quota), and no withholdings to file
        const QStringList record = RecordDelFile(PrgConf.Dirs.Telematici + nome);
        const QString dati = record.join(QString());
        // a numeric field of the record: its code and 16 characters aligned to the right
        for (const auto &[codice, valore] :
             {std::pair{"RN001001", "50000"}, {"RO010008", "60"}, {"RO011008", "40"}})
            EXPECT_TRUE(dati.contains(QLatin1String(codice) + QString::fromLatin1(valore).rightJustified(16)))
                << codice << ' ' << dati.toStdString();
        for (const char *codice : {"RO010012", "RO011012", "RN006001", "RB001001"})
            EXPECT_FALSE(dati.contains(QLatin1String(codice))) << codice;
    }

    // 9. The printed return
    {
        TDialoghiDelPercorso dialoghi;
        dialoghi.Atteso(QStringLiteral("FormSelezioneModelli"), [](QDialog &d) {
            Immagine(d, QStringLiteral("14-selezione-modelli"));
            for (const char *testo : {"&Seleziona tutti", "S&tampa"})
                for (QPushButton *b : d.findChildren<QPushButton *>())
                    if (b->text() == QLatin1String(testo))
                        QTest::mouseClick(b, Qt::LeftButton);
        });
        Clic(CmdStampaModelli);
        EXPECT_EQ(dialoghi.Mostrati, QStringList{QStringLiteral("FormSelezioneModelli")});
        EXPECT_EQ(Messaggi(), QStringList());
        // the return's PDF, opened on the desktop, prints RN's income from RF (the form's partner lines
        // have no column for a partner's income share: the partners' statement shows it)
        const QStringList aperti = Aperti();
        ASSERT_EQ(aperti.size(), 1) << aperti.join(u'|').toStdString();
        const QList<TParolaPdf> parole = ParolePdf(aperti[0]);
        EXPECT_FALSE(TrovaParola(parole, QStringLiteral("50.000")).isEmpty());
        EXPECT_TRUE(TrovaParola(parole, QStringLiteral("11.400")).isEmpty());
    }

    // 10. The declarant exported to a folder of per-table files
    {
        const QString esportazione = cartella.filePath(QStringLiteral("esportazione"));
        ASSERT_TRUE(QDir().mkpath(esportazione));
        EXPECT_EQ(EsportaDichiaranti(esportazione, {CfSocieta}), TEsitoScambio::Completata);
        EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("Operazione completata")});
        EXPECT_FALSE(QDir(esportazione).entryList(QDir::Files).isEmpty());
    }

    // What the road wrote (archive and its locks, supply file, print, export) is the user's alone:
    // files 0600, folders 0700, though the program was started under the umask 022.
    QStringList cartelle{cartella.path()};
    if (!archivio.IsPostgres())
        cartelle << archivio.Parametri().CartellaSQLite;
    int file = 0;
    for (const QString &radice : cartelle) {
        QDirIterator voci(radice, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (voci.hasNext()) {
            const QString voce = voci.next();
            if (voce.startsWith(cartella.filePath(QStringLiteral("desktop"))))
                continue;  // the test's stand-in of the desktop
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(voce).constData(), &st), 0) << voce.toStdString();
            EXPECT_EQ(int(st.st_mode & 07777), S_ISDIR(st.st_mode) ? 0700 : 0600) << voce.toStdString();
            file += S_ISREG(st.st_mode) ? 1 : 0;
        }
    }
    EXPECT_GT(file, 3);
}

} // namespace
