// The sending suite through a stand-in: login and credentials, the export of a file, the
// synchronisation of the sending dates and the download and import of the receipts.

#include "fornituradiprova.h"
#include "invio.h"
#include "ricevutediprova.h"
#include "database/core/finestre/dbgrid.h"
#include "telematic/core/invio/controlloscritti.h"
#include "telematic/core/invio/ricevuteentratel.h"
#include "telematic/core/registro/registrotelematici.h"

#include <QDirIterator>
#include <QStandardPaths>

class DbSuiteInvio : public TProvaTelematico {
protected:
    void SetUp() override
    {
        TProvaTelematico::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ambiente = std::make_unique<TAmbienteTelematico>(CfSocieta);
        cartelle = std::make_unique<TCartelleInvio>(*ambiente);
        registro = NomeTabellaDaIdRes(IdResRegistroTelematici);
        suite = std::make_shared<TSuiteDiProva>(ambiente->Percorso(QStringLiteral("suite/")));
        ImpostaSuiteInvio(suite);
        credenziali = std::make_shared<TCredenzialiDiProva>();
        ImpostaArchivioCredenziali(credenziali);
        ImpostaFinestraLoginSuite([this](TLoginSuite &l) {
            Login << l;
            if (Risposte.isEmpty())
                return false;
            const TLoginSuite r = Risposte.takeFirst();
            l.Utente = r.Utente;
            l.Password = r.Password;
            l.Salva = r.Salva;
            return true;
        });
        CodiceIntermediarioAttivo = CfIntermediario;
    }
    void TearDown() override
    {
        cartelle.reset();
        ambiente.reset();
        TProvaTelematico::TearDown();
    }
    static TLoginSuite Risposta(const char *utente, const char *password, bool salva)
    {
        TLoginSuite l;
        l.Utente = QString::fromLatin1(utente);
        l.Password = QString::fromLatin1(password);
        l.Salva = salva;
        return l;
    }
    // A supply file among the controlled ones, registered.
    void FileControllato(const QString &nome)
    {
        ASSERT_TRUE(ScriviFornitura(PrgConf.Dirs.Telematici + nome, FornituraDiProva(DichiarazioneDiProva(CfSocieta))));
        ASSERT_TRUE(MemorizzaRegistroTelematici(nome, {CfSocieta}));
    }
    void Riga(const QString &nome, const QString &dtinvio, const QString &protocollo)
    {
        ASSERT_TRUE(MemorizzaRegistroTelematici(nome));
        const auto valore = [](const QString &v) { return v == QLatin1String("NULL") ? v : u'"' + v + u'"'; };
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set dtinvio = %2, protocollo = %3 where nomefile = \"%4\"")
                            .arg(registro, valore(dtinvio), valore(protocollo), nome)));
    }
    QString Stato(const QString &nome)
    {
        return RigheQuery(QStringLiteral("select stcontroll, dtinvio from %1 where nomefile = \"%2\"").arg(registro, nome)).value(0);
    }
    std::unique_ptr<TAmbienteTelematico> ambiente;
    std::unique_ptr<TCartelleInvio> cartelle;
    std::shared_ptr<TSuiteDiProva> suite;
    std::shared_ptr<TCredenzialiDiProva> credenziali;
    QList<TLoginSuite> Login, Risposte;
    QString registro;
};

// The first login shows empty fields with "Salva impostazioni" ticked; the credentials go to the
// keyring only when ticked, and never into a file of the program.
TEST_F(DbSuiteInvio, CredenzialiSoloNelPortachiaviEQuandoRichiesto)
{
    const struct {
        const char *Caso;
        bool Portachiavi;
        bool Salva;
        bool Salvate;
        int Messaggi;
    } casi[] = {{"salvate", true, true, true, 0}, {"non richieste", true, false, false, 0}, {"senza portachiavi", false, true, false, 1}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        credenziali->Valori.clear();
        credenziali->Disponibile = c.Portachiavi;
        Login.clear();
        host.Mostrati.clear();
        Risposte = {Risposta("utente", "segreta", c.Salva)};
        bool annullato = true;
        EXPECT_TRUE(ConnessioneSuiteInvio(annullato));
        EXPECT_FALSE(annullato);
        ASSERT_EQ(Login.size(), 1);
        EXPECT_TRUE(Login[0].Utente.isEmpty() && Login[0].Password.isEmpty());
        EXPECT_TRUE(Login[0].MostraSalva && Login[0].Salva);
        EXPECT_EQ(credenziali->Valori.contains(QStringLiteral("mario")), c.Salvate);
        EXPECT_EQ(host.Mostrati.size(), c.Messaggi) << host.Testi().join(u'|').toStdString();
        // saved: the next connection asks nothing; otherwise they are asked again (here cancelled)
        Login.clear();
        EXPECT_EQ(ConnessioneSuiteInvio(annullato), c.Salvate);
        EXPECT_EQ(annullato, !c.Salvate);
        EXPECT_EQ(Login.size(), c.Salvate ? 0 : 1);
    }
    // the password is in no file the program wrote
    for (const auto tipo : {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation, QStandardPaths::GenericConfigLocation}) {
        QDirIterator it(QStandardPaths::writableLocation(tipo), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains("segreta")) << f.fileName().toStdString();
        }
    }
}

// The export marks the row only after the suite took the file: a refused login stops before the
// import, a cancelled one goes on but marks nothing unless the import succeeded.
TEST_F(DbSuiteInvio, EsportazioneMarcataSoloDopoImportazioneRiuscita)
{
    const struct {
        const char *Caso;
        QList<TLoginSuite> Risposte;
        bool Importa;
        bool Importato;  // the import was asked
        bool Esportato;
    } casi[] = {
        {"accesso rifiutato", {Risposta("utente", "sbagliata", true)}, true, false, false},
        {"accesso annullato, importazione fallita", {}, false, true, false},
        {"accesso annullato, importazione riuscita", {}, true, true, true},
        {"accesso riuscito", {Risposta("utente", "segreta", false)}, true, true, true},
    };
    int n = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        const QString nome = QStringLiteral("file%1.tel").arg(++n);
        FileControllato(nome);
        suite->Chiamate.clear();
        suite->Importa = c.Importa;
        Risposte = c.Risposte;
        EXPECT_EQ(EsportaFileInSuiteInvio(PrgConf.Dirs.Telematici + nome), c.Esportato);
        EXPECT_EQ(suite->Chiamate.contains(QStringLiteral("Importa ") + nome), c.Importato) << suite->Chiamate.join(u'|').toStdString();
        EXPECT_EQ(Stato(nome), c.Esportato ? QStringLiteral("ESPORTATO IN VELMORA SUITE|") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                            : QStringLiteral("DA CONTROLLARE|"));
    }
}

// A file that fails our check never reaches the suite, however it came into the folder: it is
// set aside with its report and its row says it has errors.
TEST_F(DbSuiteInvio, FileDifettosoNonEsportato)
{
    credenziali->Valori[QStringLiteral("mario")] = {QStringLiteral("utente"), QStringLiteral("segreta")};
    const QString nome = QStringLiteral("0503_0001_KQW.tel");
    FileControllato(nome);
    QFile f(PrgConf.Dirs.Telematici + nome);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("coda");
    f.close();
    EXPECT_FALSE(EsportaFileInSuiteInvio(PrgConf.Dirs.Telematici + nome));
    EXPECT_TRUE(suite->Chiamate.isEmpty()) << suite->Chiamate.join(u'|').toStdString();
    EXPECT_EQ(Stato(nome), QStringLiteral("PRESENZA ERRORI|"));
    EXPECT_FALSE(QFile::exists(PrgConf.Dirs.Telematici + nome));
    EXPECT_TRUE(QFile::exists(CartellaFileScartati() + nome));
    EXPECT_TRUE(QFile::exists(CartellaFileScartati() + nome + QStringLiteral(".difetti.txt")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Il file telematico non ha superato il controllo")))
        << host.Mostrati[0].Contenuto.toStdString();
}

// Nor does a file whose declaration breaks a consistency rule on a computed field (RN4 without the
// land of RA's totals), however sound its records.
TEST_F(DbSuiteInvio, FileIncongruenteNonEsportato)
{
    credenziali->Valori[QStringLiteral("mario")] = {QStringLiteral("utente"), QStringLiteral("segreta")};
    const QString nome = QStringLiteral("0503_0002_KQW.tel");
    const QList<QPair<QString, QString>> campi = {{QStringLiteral("RA027011"), QStringLiteral("1750").rightJustified(16)},
                                                  {QStringLiteral("RN004001"), QStringLiteral("750").rightJustified(16)}};
    ASSERT_TRUE(ScriviFornitura(PrgConf.Dirs.Telematici + nome,
                                FornituraDiProva({RecordDiProva('B', CfSocieta, 1), RecordDiProva('C', CfSocieta, 1, campi)})));
    ASSERT_TRUE(MemorizzaRegistroTelematici(nome));
    ImpostaFinestraDBGrid([](TDBGridForm &) { return false; });
    EXPECT_FALSE(EsportaFileInSuiteInvio(PrgConf.Dirs.Telematici + nome));
    ImpostaFinestraDBGrid({});
    EXPECT_TRUE(suite->Chiamate.isEmpty()) << suite->Chiamate.join(u'|').toStdString();
    EXPECT_EQ(Stato(nome), QStringLiteral("PRESENZA ERRORI|"));
    EXPECT_TRUE(QFile::exists(CartellaFileScartati() + nome + QStringLiteral(".incongruenze.txt")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("(RN004001): RN004001 vale 750: deve essere uguale a RA027011 del "
                                                                    "modulo 1, che vale 1750")))
        << host.Mostrati[0].Contenuto.toStdString();
}

// The hand-over of a controlled file imports it and asks the suite to send it.
TEST_F(DbSuiteInvio, ConsegnaAllaSuite)
{
    credenziali->Valori[QStringLiteral("mario")] = {QStringLiteral("utente"), QStringLiteral("segreta")};
    FileControllato(QStringLiteral("0503_0001_KQW.tel"));
    PassaASuiteInvio(QStringLiteral("0503_0001_KQW.tel"));
    EXPECT_EQ(suite->Chiamate, (QStringList{QStringLiteral("Crea"), QStringLiteral("Connetti utente"), QStringLiteral("Importa 0503_0001_KQW.tel"),
                                            QStringLiteral("Invia ") + CfIntermediario + QStringLiteral("|Redditi SP|0503_0001_KQW|Controllo ok")}))
        << suite->Chiamate.join(u'|').toStdString();
    EXPECT_TRUE(Stato(QStringLiteral("0503_0001_KQW.tel")).startsWith(QStringLiteral("ESPORTATO IN VELMORA SUITE|")));
}

TEST(SuiteInvio, DataDallaRisposta)
{
    // the edition's sending year is taken, the next one is not
    const QString dopo = QString::number(AnnoEdizione + 1);
    const struct {
        QString Resto, Data;
    } casi[] = {{QStringLiteral("14/03/" EDIZIONE_ANNO " 10:22:05,Inviato"), QStringLiteral("14/03/" EDIZIONE_ANNO)},
                {QStringLiteral("14/03/") + dopo + QStringLiteral(" 10:22:05,Inviato"), QString()},
                {QStringLiteral("14/03/" EDIZIONE_ANNO), QStringLiteral("14/03/" EDIZIONE_ANNO)},
                {QStringLiteral("non inviato"), QString()},
                {QStringLiteral("31/02/" EDIZIONE_ANNO " 10:00,x"), QString()}};
    for (const auto &c : casi)
        EXPECT_EQ(DataDaRispostaSuite(c.Resto), c.Data) << c.Resto.toStdString();
    EXPECT_EQ(GetDescrizioneFornitura(QStringLiteral("KQW")), QStringLiteral("Redditi SP"));
    EXPECT_TRUE(GetDescrizioneFornitura(QStringLiteral("XYZ")).isEmpty());
}

// The synchronisation asks the suite about the rows not yet sent, NULL and '' alike, and writes
// the valid dates of the edition's year it answers.
TEST_F(DbSuiteInvio, SincronizzaDateDiInvio)
{
    Riga(QStringLiteral("a.tel"), QStringLiteral("NULL"), QStringLiteral("NULL"));
    Riga(QStringLiteral("b.tel"), QString(), QString());
    Riga(QStringLiteral("c.tel"), QString(), QString());
    Riga(QStringLiteral("d.tel"), QStringLiteral("01/03/" EDIZIONE_ANNO), QString());
    suite->RispostaDate = QStringLiteral("a,14/03/" EDIZIONE_ANNO " 10:22:05,Inviato;b,14/03/%1 10:00:00,x;c,15/03/" EDIZIONE_ANNO ";;")
                              .arg(AnnoEdizione + 1);
    SincronizzaForniture();
    ASSERT_EQ(suite->Chiamate.size(), 1);
    EXPECT_EQ(suite->Chiamate[0], QStringLiteral("DateInvio a;b;c;"));
    EXPECT_EQ(RigheQuery(QStringLiteral("select nomefile, dtinvio from %1 order by key2").arg(registro)).join(u' ').toStdString(),
              "a.tel|14/03/" EDIZIONE_ANNO " b.tel| c.tel|15/03/" EDIZIONE_ANNO " d.tel|01/03/" EDIZIONE_ANNO);
}

// The receipts download: the range of the sending dates compared as dates, the rows without
// protocol (NULL and '' alike), then the receipts the suite dropped are imported.
TEST_F(DbSuiteInvio, PrelevaRicevute)
{
    // nothing sent without a protocol: the suite is not asked
    credenziali->Valori[QStringLiteral("mario")] = {QStringLiteral("utente"), QStringLiteral("segreta")};
    PrelevaRicevute();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Non ci sono ricevute da elaborare")});
    EXPECT_FALSE(suite->Chiamate.join(u'|').contains(QStringLiteral("Scarica")));

    Riga(QStringLiteral("0204_0001_KQW.tel"), QStringLiteral("02/04/" EDIZIONE_ANNO), QStringLiteral("NULL"));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set dichiaraz = \"%2\", dtcreazion = \"01/04/" EDIZIONE_ANNO "\" where nomefile = \"0204_0001_KQW.tel\"")
                        .arg(registro, CfSocieta)));
    Riga(QStringLiteral("1503_0002_KQW.tel"), QStringLiteral("15/03/" EDIZIONE_ANNO), QString());
    Riga(QStringLiteral("2802_0003_KQW.tel"), QStringLiteral("28/02/" EDIZIONE_ANNO), QString());
    Riga(QStringLiteral("0101_0004_KQW.tel"), QStringLiteral("01/01/" EDIZIONE_ANNO), QStringLiteral("24123112345678901"));
    suite->Chiamate.clear();
    host.Mostrati.clear();
    suite->Scarico = [this] {
        const QString cartella = CartellaRicevuteSuite();
        ASSERT_TRUE(QDir().mkpath(cartella));
        ASSERT_TRUE(ScriviFileRicevuta(cartella + QStringLiteral("ricevuta.rel"),
                                       RicevutaDiProva('P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0402", "0930", {{'R', "01234567897", "Rossi"}},
                                                       "25031212345678901", "0204_0001_KQW.tel")));
    };
    PrelevaRicevute();
    const QStringList scarica = suite->Chiamate.filter(QStringLiteral("Scarica"));
    ASSERT_EQ(scarica.size(), 1) << suite->Chiamate.join(u'|').toStdString();
    EXPECT_EQ(scarica[0], QStringLiteral("Scarica ") + CfIntermediario +
                              QStringLiteral("|Redditi SP|0204_0001_KQW;1503_0002_KQW;2802_0003_KQW;|28/02/" EDIZIONE_ANNO "|02/04/" EDIZIONE_ANNO));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key99 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)),
              QStringList{QStringLiteral("25031212345678101 - 000001  DEL: 02/04/" EDIZIONE_ANNO "-09:30")});
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_TRUE(host.Mostrati.constLast().Contenuto.contains(QStringLiteral("N. ricevute: 1")));
}
