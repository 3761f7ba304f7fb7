// The supply-file commands: choice of the declarations by the intermediary's type, the name of the
// file, the whole "Generazione" run with each verdict of the control program, the hand-over and
// the ISA merge that writes nothing.

#include "invio.h"
#include "fornituradiprova.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/finestre/dbgrid.h"
#include "telematic/core/invio/controlloscritti.h"
#include "telematic/core/fornitura/intermediario.h"
#include "telematic/core/registro/registrotelematici.h"
#include "support/altroutente.h"
#include "support/attese.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const QString CfUno = QStringLiteral("11111111111");
const QString CfDue = QStringLiteral("22222222222");
const QString CfTre = QStringLiteral("33333333333");
const QString CfQuattro = QStringLiteral("44444444444");

} // namespace

TEST(ComandiTelematico, NomeDelFile)
{
    EXPECT_EQ(NomeFileTelematicoProposto(QDate(2025, 3, 5), 1, QStringLiteral("KQW")), QStringLiteral("0503_0001_KQW.tel"));
    EXPECT_EQ(NomeFileTelematicoProposto(QDate(2025, 12, 31), 123, QStringLiteral("KQW")), QStringLiteral("3112_0123_KQW.tel"));
    const struct {
        const char *Nome;
        bool Accettato;
    } casi[] = {{"0503_0001_KQW.tel", true}, {"  spazi.tel ", true}, {"", false},          {"   ", false},
                {"../fuori.tel", false},     {"..", false},           {"a/b.tel", false}, {"a\\b.tel", false},
                {"/tmp/x.tel", false},       {"file..tel", false},    {".", false}};
    for (const auto &c : casi)
        EXPECT_EQ(NomeFileTelematicoAccettabile(QString::fromUtf8(c.Nome)), c.Accettato) << c.Nome;
}

class DbComandiTelematico : public TProvaTelematico {
protected:
    void SetUp() override
    {
        TProvaTelematico::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ambiente = std::make_unique<TAmbienteTelematico>(CfSocieta);
        cartelle = std::make_unique<TCartelleInvio>(*ambiente);
        registro = NomeTabellaDaIdRes(IdResRegistroTelematici);
    }
    void TearDown() override
    {
        ImpostaFinestraDBGrid({});
        if (quadri)
            ServiziQuadri() = *quadri;
        cartelle.reset();
        ambiente.reset();
        TProvaTelematico::TearDown();
    }
    // The list of faults, when it comes, answered once by choosing the row of the field Campo; the
    // sections it opens go to Aperti (declaration, section).
    void ScegliNellElenco(const QString &Campo)
    {
        quadri = ServiziQuadri();
        ServiziQuadri().ApriQuadro = [this](const TPrgConfCurrDich &d, int quadro) {
            Aperti.append({d.CodFiscEsteso, quadro});
            return true;
        };
        ImpostaFinestraDBGrid([this, Campo](TDBGridForm &f) {
            if (!Scelte.isEmpty())
                return false;  // closed after the first visit
            const int campo = f.DataSet.IndiceCampo(QStringLiteral("campo"));
            for (int r = 0; r < f.DataSet.NumeroRighe(); ++r)
                if (f.DataSet.Testo(r, campo) == Campo) {
                    f.DataSet.RigaCorrente = r;
                    Scelte << f.DataSet.Testo(r, f.DataSet.IndiceCampo(QStringLiteral("dichiarazione")));
                    return true;
                }
            return false;
        });
    }
    void Copertina(const QString &cf, const QString &verificata, const QString &key4, const QString &protocollo)
    {
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, denominazi, key20, key4, key99) values (\"%2\", \"Soc %2\", \"%3\", "
                                       "\"%4\", \"%5\")")
                            .arg(NomeTabellaDaIdRes(3), cf, verificata, key4, protocollo)));
    }
    QStringList Selezionate()
    {
        return RigheQuery(QStringLiteral("select key1 from #Selezione order by key1"));
    }
    QStringList Registro()
    {
        return RigheQuery(QStringLiteral("select nomefile, stcontroll from %1 order by key2").arg(registro));
    }
    // Errors shown during the run (questions and information are expected).
    QStringList Errori() const
    {
        QStringList e;
        for (const TRichiestaDialogo &r : host.Mostrati)
            if (r.Icona == TIconaDialogo::Errore)
                e << r.Contenuto;
        return e;
    }
    std::unique_ptr<TAmbienteTelematico> ambiente;
    std::unique_ptr<TCartelleInvio> cartelle;
    QString registro;
    std::optional<TServiziQuadri> quadri;
    QList<std::pair<QString, int>> Aperti;
    QStringList Scelte;
};

// The declarations an intermediary files depend on its type; a filed one (protocol present) never.
TEST_F(DbComandiTelematico, SelezionePerTipoDiIntermediario)
{
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\", key4 = \"%2\" where key1 = \"%3\"")
                        .arg(NomeTabellaDaIdRes(3), CfCaf, CfSocieta)));
    Copertina(CfUno, QStringLiteral("X"), CfIntermediario, QString());
    Copertina(CfDue, QString(), CfCaf, QString());                                   // not verified
    Copertina(CfTre, QStringLiteral("X"), CfCaf, QStringLiteral("25031412345678901"));  // already filed
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, denominazi, key20, key4) values (\"%2\", \"Soc\", \"X\", \"\")")
                        .arg(NomeTabellaDaIdRes(3), CfQuattro)));  // key99 NULL: not filed either
    const struct {
        const char *Tipo;
        QString Codice;
        QStringList Attese;
        const char *Regola;
    } casi[] = {
        {"03", CfCaf, {CfSocieta}, " - l'intermediario deve essere uguale al fornitore (Tipo fornitore 03 - 05)"},
        {"10", CfIntermediario, {CfUno}, " - l'intermediario deve essere uguale al fornitore (Tipo fornitore 10 - 09)"},
        {"01", CfUno, {CfUno}, " - il dichiarante deve essere uguale al fornitore (Tipo fornitore 01 - 02)"},
        {"99", CfIntermediario, {CfSocieta, CfUno, CfQuattro}, nullptr},
    };
    for (const auto &c : casi) {
        CodiceIntermediarioAttivo = c.Codice;
        TipoUtenteIntermediarioAttivo = QString::fromLatin1(c.Tipo);
        host.Mostrati.clear();
        EXPECT_EQ(SelezionaDichiarazioniVerificate(QStringLiteral("key1,denominazi")), c.Attese.size()) << c.Tipo;
        EXPECT_EQ(Selezionate(), c.Attese) << c.Tipo;
        ASSERT_EQ(host.Mostrati.size(), 1);
        const QStringList righe = host.Mostrati[0].Contenuto.split(QStringLiteral("\n\r"), Qt::SkipEmptyParts);
        QStringList attese = {QStringLiteral("La selezione avviene tramite le seguenti regole:"),
                              QStringLiteral(" - la dichiarazione deve avere il flag \"Verificata\"")};
        if (c.Regola)
            attese << QString::fromUtf8(c.Regola);
        attese << QStringLiteral(" - il campo protocollo ENTRATEL non deve essere compilato");
        EXPECT_EQ(righe, attese) << c.Tipo;
    }
}

// A name already in the register is refused and the default proposed again; a name that leads
// out of the folder is refused too; the accepted one is created empty among the files to check.
TEST_F(DbComandiTelematico, NomeUsatoORifiutatoRichiestoDiNuovo)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("usato.tel")));
    const QString proposto = NomeFileTelematicoProposto(QDate::currentDate(), 2, QStringLiteral("KQW"));
    host.Rispondi(100, false, QStringLiteral("usato.tel"));
    host.Rispondi(0);
    host.Rispondi(100, false, QStringLiteral("../fuori.tel"));
    host.Rispondi(0);
    host.Rispondi(100, false, QStringLiteral("nuovo.tel"));
    QString percorso;
    ChiediNomeFileTelematico(true, QStringLiteral("KQW"), percorso);
    EXPECT_EQ(percorso, PrgConf.Dirs.TelematiciTemp + QStringLiteral("nuovo.tel"));
    EXPECT_TRUE(QFileInfo(percorso).isFile());
    EXPECT_EQ(QFileInfo(percorso).size(), 0);
    EXPECT_FALSE(QFile::exists(ambiente->Percorso(QStringLiteral("fuori.tel"))));
    ASSERT_EQ(host.Mostrati.size(), 5);
    EXPECT_EQ(host.Mostrati[0].Titolo, QStringLiteral("Salva file telematico..."));
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Nome del file telematico"));
    EXPECT_EQ(host.Mostrati[0].ValoreInput, proposto);
    EXPECT_EQ(host.Mostrati[1].Contenuto, QStringLiteral("Il nome del file è già stato utilizzato: usato.tel"));
    EXPECT_EQ(host.Mostrati[2].ValoreInput, proposto);
    EXPECT_TRUE(host.Mostrati[3].Contenuto.startsWith(QStringLiteral("Il nome del file non è valido: ../fuori.tel")));
    EXPECT_EQ(host.Mostrati[4].ValoreInput, proposto);

    // cancelling gives no name and no file
    host.Mostrati.clear();
    host.Rispondi(101);
    ChiediNomeFileTelematico(true, QStringLiteral("KQW"), percorso);
    EXPECT_TRUE(percorso.isEmpty());
}

// The folder of the files to check is a setting: a link another account planted there under the
// name typed is refused, saying why, and the file it points to is not emptied.
TEST_F(DbComandiTelematico, NomeConUnCollegamentoAltruiRifiutato)
{
    TCollegamentoAltrui altrui;
    QString motivo;
    if (!altrui.Pianta(QStringLiteral("nuovo.tel"), motivo))
        GTEST_SKIP() << motivo.toStdString();
    CodiceIntermediarioAttivo = CfIntermediario;
    PrgConf.Dirs.TelematiciTemp = altrui.Condivisa() + u'/';
    host.Rispondi(100, false, QStringLiteral("nuovo.tel"));
    QString percorso;
    ChiediNomeFileTelematico(true, QStringLiteral("KQW"), percorso);
    EXPECT_TRUE(percorso.isEmpty());
    EXPECT_TRUE(altrui.Intatto(QStringLiteral("nuovo.tel")));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[1].Contenuto.contains(QStringLiteral("è un collegamento simbolico di un altro utente del computer")))
        << host.TestiUniti().toStdString();
}

// The whole command: the file of the verified declaration written, registered, checked; the
// verdict decides its state and folder.
TEST_F(DbComandiTelematico, GenerazioneEsitiDelControllo)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    const struct {
        int Esito;
        const char *Stato;
        bool Spostato;
    } casi[] = {{1, "CONTROLLATO", true}, {0, "PRESENZA ERRORI", false}, {-1, "DA CONTROLLARE", false}};
    int numero = 0;
    for (const auto &c : casi) {
        const QString nome = QStringLiteral("prova%1.tel").arg(++numero);
        QStringList controllati;
        ImpostaPeerFornitura({[&](const QString &file, const QString &codice) {
                                  controllati << QFileInfo(file).fileName() + QLatin1Char('|') + codice;
                                  RecordDelFile(file);  // a supply file that passes our own check
                                  return c.Esito;
                              },
                              {}});
        host.Mostrati.clear();
        host.Script.clear();
        host.Rispondi(0);                   // the rules of the choice
        host.Rispondi(100, false, nome);    // the name
        host.Rispondi(101);                 // "No": the desktop client is not started
        createlematicoKQW();
        EXPECT_TRUE(Errori().isEmpty()) << Errori().join(u'\n').toStdString();
        EXPECT_EQ(controllati, QStringList{nome + QStringLiteral("|" EDIZIONE_FORNITURA)}) << c.Esito << host.Testi().join(u'\n').toStdString();
        EXPECT_EQ(Registro().value(numero - 1), nome + QLatin1Char('|') + QLatin1String(c.Stato));
        EXPECT_EQ(QFile::exists(PrgConf.Dirs.Telematici + nome), c.Spostato) << c.Esito;
        EXPECT_EQ(QFile::exists(PrgConf.Dirs.TelematiciTemp + nome), !c.Spostato) << c.Esito;
        // the last word says where the file is, and whether it can be sent
        if (c.Spostato)
            EXPECT_EQ(host.Mostrati.constLast().Contenuto,
                      QStringLiteral("Il file elaborato è stato controllato ed è pronto per l'invio!\r\n"
                                     "Il file si trova nella cartella dei file controllati (Telematico \u2192 File telematici \u2192 "
                                     "\"FILE controllati\"): ") +
                          QDir::toNativeSeparators(QFileInfo(PrgConf.Dirs.Telematici + nome).absoluteFilePath()) +
                          QStringLiteral("\r\nrispondendo SI sarà avviato Desktop telematico per l'invio "));
        else
            EXPECT_EQ(host.Mostrati.constLast().Contenuto,
                      QStringLiteral("Il file telematico è stato creato: ") + nome + QStringLiteral("\r\n") +
                          (c.Esito == 0 ? QStringLiteral("Il controllo ha trovato errori: correggere le dichiarazioni e generare "
                                                         "di nuovo il file.")
                                        : QStringLiteral("Il file non è stato controllato: va controllato prima dell'invio.")) +
                          QStringLiteral("\r\nSi trova nella cartella dei file non controllati (Telematico \u2192 File "
                                         "telematici \u2192 \"file NON controllati\"):\r\n") +
                          QDir::toNativeSeparators(QFileInfo(PrgConf.Dirs.TelematiciTemp + nome).absolutePath()));
    }
    EXPECT_EQ(CodiceIntermediarioAttivo, CfIntermediario);
    // each row keeps the declarations its file carried, for the receipts
    EXPECT_EQ(RigheQuery(QStringLiteral("select dichiaraz from %1 order by key2").arg(registro)), QStringList(3, CfSocieta));
}

// Another workstation killed while it makes the supply file: as it writes the declarations, as the
// file is about to take its name, as it registers the file and while the control program runs. No
// file cut short lies under the file's name or in the register, the archive keeps every
// declaration, and the next generation, on the name proposed again when the file was not
// registered, makes, registers and checks its file and leaves nothing else in the folder.
TEST_F(DbComandiTelematico, GenerazioneUccisaPoiRiavvio)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    const auto dati = [] {
        return RigheQuery(QStringLiteral("select key1, key20, key4, key5, key99 from %1 order by key1").arg(NomeTabellaDaIdRes(3))) +
               RigheQuery(QStringLiteral("select key1, key2, cod_fiscal, quota, p1 from %1 order by key1, key2").arg(NomeTabellaDaIdRes(24)));
    };
    const QStringList prima = dati();
    const TDBParams &p = archivio.archivio.Parametri();
    const struct {
        QString Momento;
        bool Intero, Registrato;
    } casi[] = {
        {QStringLiteral("from ") + NomeTabellaDaIdRes(24), false, false},
        {QStringLiteral("scrittura"), false, false},
        {QStringLiteral("insert into ") + registro, true, false},
        {QStringLiteral("controllo"), true, true},
    };
    int numero = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Momento.toStdString());
        const QString nome = QStringLiteral("ucciso%1.tel").arg(++numero);
        QProcess altra;
        altra.start(ProgrammaAiuto(AIUTO_GENERAZIONE),
                    {p.Backend == TBackend::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite"), p.CartellaSQLite, p.Database,
                     QDir(ambiente->Percorso(QString())).absolutePath(), nome, CfIntermediario, c.Momento});
        ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
        ASSERT_EQ(altra.readAllStandardOutput().trimmed(), QByteArray("A META")) << altra.readAllStandardError().toStdString();
        altra.kill();
        ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
        // under its name the whole file, which our own check takes, or nothing
        const QString file = PrgConf.Dirs.TelematiciTemp + nome;
        if (c.Intero)
            EXPECT_GT(RecordDelFile(file).size(), 2);
        else
            EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(Registro(), c.Registrato ? QStringList{nome + QStringLiteral("|DA CONTROLLARE")} : QStringList{});
        EXPECT_TRUE(QDir(PrgConf.Dirs.Telematici).isEmpty());
        EXPECT_EQ(dati(), prima);
        // A folder without unnamed temporary files (a network share) keeps the unfinished copy of
        // a file killed as it was about to take its name.
        if (c.Momento == QLatin1String("scrittura")) {
            QFile copia(file + QStringLiteral(".a1B2c3"));
            ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
            copia.write(QByteArray(LunghezzaRecordTelematico, 'A'));
        }

        const QString dopo = c.Registrato ? QStringLiteral("dopo%1.tel").arg(numero) : nome;
        ImpostaPeerFornitura({[](const QString &File, const QString &) {
                                  RecordDelFile(File);
                                  return -1;
                              },
                              {}});
        host.Mostrati.clear();
        host.Script.clear();
        host.Rispondi(0);                  // the rules of the choice
        host.Rispondi(100, false, dopo);   // the name
        createlematicoKQW();
        EXPECT_TRUE(Errori().isEmpty()) << Errori().join(u'\n').toStdString();
        const QStringList registrati = Registro();
        EXPECT_EQ(registrati.value(registrati.size() - 1), dopo + QStringLiteral("|DA CONTROLLARE"));
        EXPECT_GT(RecordDelFile(PrgConf.Dirs.TelematiciTemp + dopo).size(), 2);
        QStringList attesi{dopo};
        if (c.Intero && dopo != nome)
            attesi << nome;
        attesi.sort();
        EXPECT_EQ(QDir(PrgConf.Dirs.TelematiciTemp).entryList(QDir::Files | QDir::Hidden, QDir::Name), attesi);
        EXPECT_EQ(dati(), prima);
        ASSERT_TRUE(Sql(QStringLiteral("delete from ") + registro));
        for (const QString &f : attesi)
            QFile::remove(PrgConf.Dirs.TelematiciTemp + f);
    }
}

// A declaration that lacks a datum record B requires never reaches the file, so the record check
// has nothing to reject: the writer leaves it out naming the field and the window that holds it,
// and with no declaration written no file is made, registered or controlled.
TEST_F(DbComandiTelematico, GenerazioneConDifettiNonProduceFileDaInviare)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    // the state of the partnership, which record B requires, left empty
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\", statosocie = \"\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    bool controllato = false;
    ImpostaPeerFornitura({[&controllato](const QString &, const QString &) { return controllato = true, 1; }, {}});
    const QString nome = QStringLiteral("difetti.tel");
    host.Rispondi(0);
    host.Rispondi(100, false, nome);
    host.Rispondi(0);  // the declaration left out
    createlematicoKQW();

    EXPECT_FALSE(controllato);
    EXPECT_TRUE(Registro().isEmpty());
    EXPECT_FALSE(QFile::exists(PrgConf.Dirs.TelematiciTemp + nome));
    EXPECT_FALSE(QFile::exists(PrgConf.Dirs.Telematici + nome));
    EXPECT_FALSE(QFile::exists(CartellaFileScartati() + nome));
    const QString testi = host.Testi().join(u'\n');
    EXPECT_TRUE(testi.contains(QStringLiteral("Manca il dato \"Stato della società\" del frontespizio. (il frontespizio sul campo "
                                              "\"Stato della società\")\r\nLa dichiarazione ") +
                               CfSocieta + QStringLiteral(" non viene inserita nel file telematico.")))
        << testi.toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("Nessuna dichiarazione è stata scritta: il file telematico non è stato creato.")))
        << testi.toStdString();
    EXPECT_TRUE(Aperti.isEmpty());
}

// A value the file cannot carry stops the generation where it is written: no file anywhere,
// nothing registered or controlled, and the field is named (a partner's negative quota typed in a
// field of positive amounts, the quotas still making 100 %, a foreign identifier where a tax code goes, a tab pasted into a name).
TEST_F(DbComandiTelematico, GenerazioneConValoreNonAmmessoNonScriveIlFile)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome) values (\"DE81234567ABCDEF\", \"MUELLER GMBH\", \"\")")
                        .arg(NomeTabellaDaIdRes(0))));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    const struct {
        const char *Nome, *Sql, *Errore;
    } casi[] = {
        {"negativo.tel", "update %1 set quota = case when key2 = 1 then -50 when key2 = 2 then quota + 100 else quota end where key1 = \"%2\"",
         "Quadro RO, rigo RO10, colonna 8 (modulo 1): il valore -50"},
        {"estero.tel",
         "update %1 set quota = case when key2 = 1 then 50 when key2 = 2 then quota - 100 else quota end, "
         "cod_fiscal = case when key2 = 1 then \"DE81234567ABCDEF\" else cod_fiscal end where key1 = \"%2\"",
         "Quadro RO, rigo RO10, colonna 1 (modulo 1): valore non valido per il formato: DE81234567ABCDEF"},
        {"tab.tel", "update %1 set cod_fiscal = \"%3\", qualifica = \"\t\" where key1 = \"%2\" and key2 = 1",
         "Quadro RO, rigo RO10, colonna 10 (modulo 1): il valore contiene un carattere che non è testo, U+0009 (TAB)"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        ASSERT_TRUE(Sql(QString::fromUtf8(c.Sql).arg(NomeTabellaDaIdRes(24), CfSocieta, CfFirmatario)));
        bool controllato = false;
        ImpostaPeerFornitura({[&controllato](const QString &, const QString &) { return controllato = true, 1; }, {}});
        const QString nome = QString::fromLatin1(c.Nome);
        host.Mostrati.clear();
        host.Rispondi(0);
        host.Rispondi(100, false, nome);
        createlematicoKQW();

        EXPECT_FALSE(controllato);
        EXPECT_TRUE(Registro().isEmpty());
        for (const QString &cartella : {PrgConf.Dirs.TelematiciTemp, PrgConf.Dirs.Telematici, CartellaFileScartati()})
            EXPECT_FALSE(QFile::exists(cartella + nome)) << cartella.toStdString();
        ASSERT_FALSE(Errori().isEmpty()) << host.Testi().join(u'\n').toStdString();
        EXPECT_TRUE(Errori()[0].startsWith(QString::fromUtf8(c.Errore))) << Errori().join(u'\n').toStdString();
    }
}

// A file whose declaration breaks a consistency rule on a computed field (a partner's withholdings
// beyond those of RN) is neither registered nor given to the control
// program: set aside with its report, the message names the field with both sides of the rule and
// their values, and the list opens the section of the row chosen on its declaration.
TEST_F(DbComandiTelematico, GenerazioneConIncongruenzaNonProduceFileDaInviare)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set rn_103 = 1500 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(22), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set p5 = 2000 where key1 = \"%2\" and key2 = 3").arg(NomeTabellaDaIdRes(24), CfSocieta)));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    bool controllato = false;
    ImpostaPeerFornitura({[&controllato](const QString &, const QString &) { return controllato = true, 1; }, {}});
    ScegliNellElenco(QStringLiteral("RO010-018012"));
    const QString nome = QStringLiteral("incongruente.tel");
    host.Rispondi(0);
    host.Rispondi(100, false, nome);
    host.Rispondi(0);  // the violations
    createlematicoKQW();

    EXPECT_FALSE(controllato);
    EXPECT_TRUE(Registro().isEmpty());
    EXPECT_FALSE(QFile::exists(PrgConf.Dirs.TelematiciTemp + nome));
    EXPECT_FALSE(QFile::exists(PrgConf.Dirs.Telematici + nome));
    EXPECT_TRUE(QFile::exists(CartellaFileScartati() + nome));
    ASSERT_EQ(Errori().size(), 1) << host.Testi().join(u'\n').toStdString();
    const QStringList righe = Errori()[0].split(QStringLiteral("\r\n"));
    EXPECT_EQ(righe.value(0), QStringLiteral("Il file telematico non rispetta le regole di coerenza del modello: non viene registrato "
                                             "né proposto per l'invio."));
    const QString attesa = CfSocieta + QStringLiteral(" - quadro RO, rigo 10-18, colonna 12 (RO010-018012): RO010-018012 vale 2000: "
                                                      "non può superare RN001002 + RN002002");
    EXPECT_TRUE(std::any_of(righe.cbegin(), righe.cend(), [&attesa](const QString &r) {
        return r.startsWith(attesa) && r.contains(QStringLiteral(", che vale 1500")) && r.endsWith(QStringLiteral("[ferma il file]"));
    })) << Errori()[0].toStdString();
    QFile rapporto(CartellaFileScartati() + nome + QStringLiteral(".incongruenze.txt"));
    ASSERT_TRUE(rapporto.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(rapporto.readAll()).contains(attesa));
    EXPECT_EQ(Scelte, QStringList{CfSocieta});
    ASSERT_EQ(Aperti.size(), 1);
    EXPECT_EQ(Aperti[0], (std::pair<QString, int>{CfSocieta, QuadroRO2Soci}));
}

// "Controllo Entratel" checks the rules too: a broken one is listed and the control program does not
// run; the test file stays where it is.
TEST_F(DbComandiTelematico, ControlloDellaDichiarazioneConIncongruenza)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set rn_103 = 1500 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(22), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set p5 = 2000 where key1 = \"%2\" and key2 = 3").arg(NomeTabellaDaIdRes(24), CfSocieta)));
    bool controllato = false;
    ImpostaPeerFornitura({[&controllato](const QString &, const QString &) { return controllato = true, 1; }, {}});
    int elenchi = 0;
    ImpostaFinestraDBGrid([&elenchi](TDBGridForm &) { return ++elenchi, false; });
    TPrgConfCurrDich d;
    d.CodFiscEsteso = d.CodFiscReale = CfSocieta;
    host.Rispondi(0);
    verificatramitetelematicokqv(d);
    ImpostaFinestraDBGrid({});
    EXPECT_FALSE(controllato);
    EXPECT_EQ(elenchi, 1);
    ASSERT_EQ(Errori().size(), 1) << host.Testi().join(u'\n').toStdString();
    EXPECT_TRUE(Errori()[0].contains(QStringLiteral("(RO010-018012): RO010-018012 vale 2000"))) << Errori()[0].toStdString();
    EXPECT_TRUE(QFile::exists(PrgConf.Dirs.Temp + QStringLiteral("Test")));
}

// A typed credit to hand to the partners above the credit itself (RN26) breaks a rule on typed
// data: the user is asked. "No" sets the file aside; "Si" lets it go on to the control program and
// the hand-over, which does not ask again; a new generation of the same bytes asks again.
TEST_F(DbComandiTelematico, GenerazioneConDatiDigitatiIncongruentiChiede)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set rn_1302 = 100, rn_2302 = 200 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(22), CfSocieta)));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    int controlli = 0;
    ImpostaPeerFornitura({[&controlli](const QString &, const QString &) { return ++controlli, 1; }, {}});
    const auto domande = [this] {
        QStringList d;
        for (const TRichiestaDialogo &r : host.Mostrati)
            if (r.Contenuto.contains(QStringLiteral("Proseguire comunque con questo file?")))
                d << r.Contenuto;
        return d;
    };
    // a generation into the file Nome, the question on the typed data answered "Si" or "No"
    const auto genera = [this](const QString &Nome, bool Si) {
        host.Mostrati.clear();
        ImpostaFinestraDBGrid([](TDBGridForm &) { return false; });
        host.Rispondi(0);
        host.Rispondi(100, false, Nome);
        host.Rispondi(Si ? 100 : 101);
        host.Rispondi(Si ? 101 : 0);  // "Si": the desktop client is not started; "No": the file does not go on
        createlematicoKQW();
        ImpostaFinestraDBGrid({});
    };

    genera(QStringLiteral("no.tel"), false);
    EXPECT_EQ(controlli, 0);
    EXPECT_TRUE(Registro().isEmpty());
    EXPECT_TRUE(QFile::exists(CartellaFileScartati() + QStringLiteral("no.tel")));
    ASSERT_EQ(domande().size(), 1) << host.Testi().join(u'\n').toStdString();
    EXPECT_TRUE(domande()[0].contains(QStringLiteral("RN026002 vale 200: non può superare RN026001"))) << domande()[0].toStdString();

    genera(QStringLiteral("si.tel"), true);
    EXPECT_EQ(controlli, 1);
    EXPECT_EQ(Registro(), QStringList{QStringLiteral("si.tel|CONTROLLATO")});
    EXPECT_TRUE(QFile::exists(PrgConf.Dirs.Telematici + QStringLiteral("si.tel")));
    EXPECT_EQ(domande().size(), 1) << host.Testi().join(u'\n').toStdString();
    EXPECT_TRUE(Errori().isEmpty()) << Errori().join(u'\n').toStdString();

    // a new generation of the same bytes asks again: the answer was for that file and its hand-over
    genera(QStringLiteral("ancora.tel"), false);
    EXPECT_EQ(controlli, 1);
    EXPECT_TRUE(QFile::exists(CartellaFileScartati() + QStringLiteral("ancora.tel")));
    EXPECT_EQ(domande().size(), 1) << host.Testi().join(u'\n').toStdString();
}

// With the suite installed the hand-over offers both; cancelling leaves the file controlled, in
// the folder of controlled files, and nothing is started.
TEST_F(DbComandiTelematico, ConsegnaAnnullataConSuiteInstallata)
{
    auto suite = std::make_shared<TSuiteDiProva>(ambiente->Percorso(QStringLiteral("suite/")));
    ImpostaSuiteInvio(suite);
    bool desktop = false;
    ImpostaPeerFornitura({{}, [&desktop](const QString &) { desktop = true; }});
    CodiceIntermediarioAttivo = CfIntermediario;
    const QString percorso = PrgConf.Dirs.TelematiciTemp + QStringLiteral("0503_0001_KQW.tel");
    ASSERT_TRUE(ScriviFornitura(percorso, FornituraDiProva(DichiarazioneDiProva(QStringLiteral("01234567897")))));
    ASSERT_TRUE(MemorizzaRegistroTelematici(percorso, {QStringLiteral("01234567897")}));
    host.Rispondi(102);
    EXPECT_TRUE(ConsegnaFileControllato(percorso));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].IdPredefinito, 102);
    ASSERT_EQ(host.Mostrati[0].Bottoni.size(), 3);
    EXPECT_EQ(host.Mostrati[0].Bottoni[0].caption, QStringLiteral("Desktop Telematico"));
    EXPECT_EQ(host.Mostrati[0].Bottoni[1].caption, QStringLiteral("Trevano Velmora Suite"));
    EXPECT_EQ(Registro(), QStringList{QStringLiteral("0503_0001_KQW.tel|CONTROLLATO")});
    EXPECT_TRUE(QFile::exists(PrgConf.Dirs.Telematici + QStringLiteral("0503_0001_KQW.tel")));
    EXPECT_FALSE(QFile::exists(percorso));
    EXPECT_FALSE(desktop);
    EXPECT_TRUE(suite->Chiamate.isEmpty()) << suite->Chiamate.join(u'|').toStdString();
}

// The hand-over checks the file itself, whoever calls it: three bytes of garbage, or a supply file
// damaged after its control, are set aside with their faults, the register says "PRESENZA ERRORI"
// and nothing is moved or offered for sending.
TEST_F(DbComandiTelematico, ConsegnaRifiutaUnFileNonControllato)
{
    bool desktop = false;
    ImpostaPeerFornitura({{}, [&desktop](const QString &) { desktop = true; }});
    CodiceIntermediarioAttivo = CfIntermediario;
    QByteArray danneggiata;
    for (const QByteArray &r : FornituraDiProva(DichiarazioneDiProva(QStringLiteral("01234567897"))))
        danneggiata += r;
    danneggiata.replace(2 * 1900 + 89, 8, "RN999001");
    const struct {
        const char *Nome;
        QByteArray Dati;
    } casi[] = {{"0503_0001_KQW.tel", "ABC"}, {"0503_0002_KQW.tel", danneggiata}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        const QString nome = QString::fromLatin1(c.Nome);
        const QString percorso = PrgConf.Dirs.TelematiciTemp + nome;
        ASSERT_TRUE(ScriviFileDiRecord(percorso, {c.Dati}));
        ASSERT_TRUE(MemorizzaRegistroTelematici(percorso, {QStringLiteral("01234567897")}));
        host.Mostrati.clear();
        EXPECT_FALSE(ConsegnaFileControllato(percorso));
        EXPECT_TRUE(Registro().contains(nome + QStringLiteral("|PRESENZA ERRORI"))) << Registro().join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(PrgConf.Dirs.Telematici + nome));
        EXPECT_FALSE(QFile::exists(percorso));
        EXPECT_TRUE(QFile::exists(CartellaFileScartati() + nome));
        ASSERT_FALSE(Errori().isEmpty());
        EXPECT_TRUE(Errori()[0].startsWith(QStringLiteral("Il file telematico non ha superato il controllo"))) << Errori()[0].toStdString();
    }
    EXPECT_FALSE(desktop);
}

// When the ISA merge writes no final file the run stops: no register row, no control, and the
// empty file made when the name was chosen does not stay behind.
TEST_F(DbComandiTelematico, UnioneISASenzaFileFinaleSiFerma)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\", key14 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    bool controllato = false;
    ImpostaPeerFornitura({[&controllato](const QString &, const QString &) { return controllato = true, 1; }, {}});
    host.Rispondi(0);
    host.Rispondi(100, false, QStringLiteral("isa.tel"));
    createlematicoKQW();
    EXPECT_FALSE(controllato);
    EXPECT_TRUE(Registro().isEmpty());
    EXPECT_FALSE(QFile::exists(PrgConf.Dirs.TelematiciTemp + QStringLiteral("isa.tel")));
    EXPECT_TRUE(host.Testi().join(u'\n').contains(QStringLiteral("Il file telematico non è stato creato"))) << host.Testi().join(u'\n').toStdString();
}

// A run given up in the selection window, and a run with no declaration ticked, make no supply
// file: nothing is registered, checked or left behind, and the user is told.
TEST_F(DbComandiTelematico, SenzaDichiarazioniScritteNessunFile)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    bool controllato = false;
    ImpostaPeerFornitura({[&controllato](const QString &, const QString &) { return controllato = true, 1; }, {}});
    const struct {
        const char *Caso;
        std::function<void(TBatchForm &)> Finestra;
        QStringList Messaggi;
    } casi[] = {
        {"annullata", [](TBatchForm &f) { f.Apertura(); }, {QStringLiteral("Generazione annullata: il file telematico non è stato creato.")}},
        {"nessuna elaborata",
         [](TBatchForm &f) {
             f.Apertura();
             f.SelDeselTutti(false);
             f.Elabora();
         },
         {QStringLiteral("Nessun identificativo elaborato"),
          QStringLiteral("Generazione annullata: il file telematico non è stato creato.")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        ImpostaFinestraBatch(c.Finestra);
        host.Mostrati.clear();
        host.Script.clear();
        host.Rispondi(0);
        host.Rispondi(100, false, QStringLiteral("vuoto.tel"));
        createlematicoKQW();
        EXPECT_FALSE(controllato);
        EXPECT_TRUE(Registro().isEmpty());
        EXPECT_FALSE(QFile::exists(PrgConf.Dirs.TelematiciTemp + QStringLiteral("vuoto.tel")));
        EXPECT_EQ(host.Testi().mid(2), c.Messaggi) << host.Testi().join(u'\n').toStdString();
    }
}

// The unattended export writes every verified declaration into the porting folder, registering
// and checking nothing.
TEST_F(DbComandiTelematico, EsportazioneNonPresidiata)
{
    DichiarazioneCompleta();
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key20 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    bool controllato = false;
    ImpostaPeerFornitura({[&controllato](const QString &, const QString &) { return controllato = true, 1; }, {}});
    createlematicoQX();
    const QStringList record = RecordDelFile(PrgConf.Dirs.Porting + PrgConf.AppInfo.SiglaTel + QStringLiteral(EDIZIONE_ANNO));
    ASSERT_GE(record.size(), 3);
    EXPECT_EQ(Campo(record[1], 2, 16).trimmed(), CfSocieta);
    EXPECT_FALSE(CodiceIntermediarioAttivo.isEmpty());
    EXPECT_FALSE(controllato);
    EXPECT_TRUE(Registro().isEmpty());
    EXPECT_TRUE(Errori().isEmpty()) << Errori().join(u'\n').toStdString();
}

// Activating an intermediary puts it in the main window's caption.
TEST_F(DbComandiTelematico, TitoloConIntermediarioAttivo)
{
    QString titolo;
    ImpostaTitoloFinestraPrincipale([&titolo](const QString &t) { titolo = t; });
    ASSERT_TRUE(ImpostaIntermediarioAttivo(CfIntermediario));
    ImpostaTitoloFinestraPrincipale({});
    EXPECT_EQ(titolo, QStringLiteral("Redditi SP 2025  - intermediario attivo: VERDI LUIGI - Tipo:99"));
}
