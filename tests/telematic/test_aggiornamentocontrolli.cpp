// The control-modules update against a loopback server standing in for the publisher's settings
// text and the Agency's lists and archives. The server speaks plain http, which only the tests'
// own rule lets through (on loopback); the production rule is checked on its own.
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dichiaranti.h"
#include "telematic/core/controlli/aggctrltelem.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/controlli/regolecontrolli.h"
#include "telematic/ui/aggctrltelemform.h"

#include "archiviocontrolli.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Checks the update of the control modules from its parsing rules up to its window. The first two
// tests feed text straight to the record readers and to the checks on addresses, archive names and
// class names. The others run over a fixture whose settings text links to two lists, whose records
// in turn link to the archives; the update compares these with the rows of table 493 and the files
// in the folder. A test shapes its case by changing the list lines and publishing them again, then
// reads the resulting rows, messages, files and server requests. The address rule and the saved
// settings outlive a test, so they are put back at the end.
TRegolaIndirizziControlli regolaDiProva(bool http = true)
{
    return {{QStringLiteral("127.0.0.1")}, http};
}

} // namespace

TEST(AggiornamentoControlli, RecordDegliElenchi)
{
    TRecordControllo c;
    // The second address follows the first with a comma and no key of its own, which strict JSON
    // does not allow, yet it has to end up in Link2. The last key is written in lower case and
    // must be recognised all the same.
    ASSERT_TRUE(LeggiRecordControllo(
        QStringLiteral("{\"CodiceFornitura\": \"RSP25\", \"Descrizione\": \"Redditi SP\", \"Link\": "
                       "\"https://www.agenziaentrate.gov.it/c/controlli_rsp25.jar\", \"https://www.agenziaentrate.gov.it/c/comuni.jar\", "
                       "\"MainControllo\": \"it.a.Controllo\", \"maindiagnostico\": \"it.a.Diagnostico\"}"),
        c));
    EXPECT_EQ(c.Link2, QStringLiteral("https://www.agenziaentrate.gov.it/c/comuni.jar"));
    // The file names come from the last part of the addresses: ".../c/comuni.jar" gives
    // "comuni.jar".
    EXPECT_EQ(c.NomeFileJar1 + u';' + c.NomeFileJar2, QStringLiteral("controlli_rsp25.jar;comuni.jar"));
    EXPECT_EQ(c.MainDiagnostico, QStringLiteral("it.a.Diagnostico"));

    // names that are not plain archives, classes that are not class names, a missing address
    for (const char *riga : {R"({"CodiceFornitura":"X","Descrizione":"d","Link":"https://h/../../etc/x.sh"})",
                             R"({"CodiceFornitura":"X","Descrizione":"d","Link":"https://h/a.jar?x=1"})",
                             R"({"CodiceFornitura":"X","Descrizione":"d","Link":"https://h/a.jar","MainControllo":"-jar evil"})",
                             R"({"CodiceFornitura":"X","Descrizione":"d"})"})
        EXPECT_FALSE(LeggiRecordControllo(QLatin1String(riga), c)) << riga;

    TRecordIndice i;
    // Dates and times are brought to a fixed width without separators, so that they compare as
    // text: "5/3/2025" becomes 20250305 and "10.30.15" becomes 103015. The fixture writes its
    // times with colons, so both separators are covered.
    ASSERT_TRUE(LeggiRecordIndice(QStringLiteral("{\"CodiceFornitura\":\"RSP25\",\"DataPubblicazione\":\"5/3/2025\","
                                                 "\"OraPubblicazione\":\"10.30.15\",\"Link\":\"https://h/a.jar\","
                                                 "\"Versione\":\"1.0.2\",\"DataVersione\":\"01/03/2025\"}"),
                                  i));
    EXPECT_EQ(i.DataPubblicazione + u'|' + i.OraPubblicazione + u'|' + i.DataVersione,
              QStringLiteral("20250305|103015|20250301"));
    // Code and link do not make an index record when the publication date and the version are
    // missing.
    EXPECT_FALSE(LeggiRecordIndice(QStringLiteral("{\"CodiceFornitura\":\"RSP25\",\"Link\":\"https://h/a.jar\"}"), i));

    // An empty list has a valid format, while a single line that is not a record spoils the whole
    // list, even after a good one.
    EXPECT_TRUE(VerificaFormatoElenco({}));
    EXPECT_FALSE(VerificaFormatoElenco({QStringLiteral("{\"a\":1}"), QStringLiteral("<!DOCTYPE html>")}));
}

TEST(AggiornamentoControlli, SoloHttpsDaiSitiConsentiti)
{
    // An empty optional puts the production rule in force, whatever rule was set before.
    ImpostaRegolaIndirizziControlliPerProve(std::nullopt);
    struct {
        const char *url;
        bool consentito;
    } casi[] = {{"https://www.agenziaentrate.gov.it/x/a.jar", true},  {"https://WWW.AgenziaEntrate.gov.it/a.jar", true},
                {"http://www.agenziaentrate.gov.it/x/a.jar", false},  {"https://altro.example/a.jar", false},
                {"https://u:p@www.agenziaentrate.gov.it/a.jar", false}, {"ftp://www.agenziaentrate.gov.it/a.jar", false},
                {"http://127.0.0.1/a.jar", false},                    {"www.agenziaentrate.gov.it/a.jar", false}};
    // The host is compared without regard to case. A user and password in the address, or a
    // missing scheme, are enough for a refusal even when the Agency's host is there.
    for (const auto &c : casi)
        EXPECT_EQ(IndirizzoControlloConsentito(QLatin1String(c.url)), c.consentito) << c.url;
    // With false as second argument a host that is not the Agency's is accepted, but https is
    // still required.
    EXPECT_TRUE(IndirizzoControlloConsentito(QStringLiteral("https://aggiornamenti.example/"), false));
    EXPECT_FALSE(IndirizzoControlloConsentito(QStringLiteral("http://aggiornamenti.example/"), false));
    // the tests' rule: plain http on loopback only
    ImpostaRegolaIndirizziControlliPerProve(regolaDiProva());
    // The port takes no part in the comparison with the host list, which the fixture needs because
    // its server's address carries one.
    EXPECT_TRUE(IndirizzoControlloConsentito(QStringLiteral("http://127.0.0.1:8080/a.jar")));
    EXPECT_FALSE(IndirizzoControlloConsentito(QStringLiteral("http://localhost:8080/a.jar")));  // not in the list
    // The rule would otherwise stay in force for the tests that run after this one.
    ImpostaRegolaIndirizziControlliPerProve(std::nullopt);

    // The extension may be in capitals. The name is later joined to the folder's path, so one with
    // a slash, or with nothing before the extension, must not pass.
    EXPECT_TRUE(NomeFileJarValido(QStringLiteral("controlli_RSP25-1.0.JAR")));
    for (const char *nome : {"a.jar/", "../a.jar", ".jar", "a.zip", "a b.jar", "/tmp/a.jar"})
        EXPECT_FALSE(NomeFileJarValido(QLatin1String(nome))) << nome;
    // Dollar signs, digits and underscores are good inside a part of the name. An empty part, a
    // digit at the start, a semicolon or a leading dash, as in an option of the java command, are
    // not.
    EXPECT_TRUE(NomeClasseJavaValida(QStringLiteral("it.agenzia.$Controllo_2")));
    for (const char *nome : {"", "it..a", "1a.b", "a.b;c", "-cp"})
        EXPECT_FALSE(NomeClasseJavaValida(QLatin1String(nome))) << nome;
}

namespace {

// The lists of the Agency and the settings text on the loopback server; table 493 and the folder
// as an earlier update left them.
class DbAggiornamentoControlli : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara());
        // Needed before any load: the server's addresses are plain http, which the production rule
        // refuses.
        ImpostaRegolaIndirizziControlliPerProve(regolaDiProva());
        // The base address from which the settings text is asked, at the /uptxt path published
        // below.
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).setValue(QStringLiteral("Aggiornamenti/Host"), server.Url("/"));
        Cartella = PrgConf.Dirs.ControlliTelematici;
        PrgConf.AppInfo.SiglaTel = QStringLiteral("RSP25");
        // A code is excluded by its key alone: "SC25=" has no value and still keeps that module
        // out of the rows.
        server.Pubblica("/uptxt/GestioneControlliTelematici.txt",
                        "[Globale]\r\nLinkControlli=" + url("/ae/ElencoControlli.json") + "\r\nLinkIndice=" +
                            url("/ae/IndiceControlli.json") + "\r\n[ControlliDaEscludere]\r\nSC25=\r\n");
        // The contents begin with the signature of a zip archive, which a jar is. The space after
        // \x04 ends the escape: without it the "e" of "enc25" would be read as one more
        // hexadecimal digit.
        Archivi = {{"controlli_rsp25.jar", "PK\x03\x04 rsp25"},
                   {"controlli_rpf25.jar", "PK\x03\x04 rpf25"},
                   {"controlli_iva25.jar", "PK\x03\x04 iva25 nuovo"},
                   {"controlli_enc25.jar", "PK\x03\x04 enc25 piu' lungo"}};
        for (auto it = Archivi.cbegin(); it != Archivi.cend(); ++it)
            server.Pubblica("/jar/" + it.key(), it.value());
        // up to date: RSP25, IVA25 (index newer by its time only), ENC25 (the server's archive is
        // another size); RPF25 has no row
        scriviLocale("controlli_rsp25.jar", Archivi.value("controlli_rsp25.jar"));
        // 18 bytes here against 16 on the server, so this module differs in size as well as in the
        // index time.
        scriviLocale("controlli_iva25.jar", "PK\x03\x04 iva25 vecchio");
        // 10 bytes here against 21 on the server, while the dates of the row and of the index
        // agree: the size alone marks this module.
        scriviLocale("controlli_enc25.jar", "PK\x03\x04 enc25");
        // The rows come after the local files because riga() computes the digests from the
        // archives it finds in the folder.
        for (const char *codice : {"RSP25", "IVA25", "ENC25"})
            riga(QLatin1String(codice));
        // SC25 is in the list on purpose, so that its absence from the rows shows the exclusion at
        // work.
        Controlli = {controllo("RSP25", "Redditi SP"), controllo("SC25", "Escluso"), controllo("RPF25", "Redditi PF"),
                     controllo("IVA25", "IVA"), controllo("ENC25", "ENC")};
        // The row of IVA25 holds 20250305103000 and this index gives 20250305103001, one second
        // later. RPF25 has no index record, so its date and version stay empty once it is
        // downloaded.
        Indice = {indice("RSP25", "10:30:00"), indice("IVA25", "10:30:01"), indice("ENC25", "10:30:00")};
        pubblicaElenchi();
        // The tests compare the full list of messages, so it has to start empty.
        host.Mostrati.clear();
    }
    void TearDown() override
    {
        ImpostaRegolaIndirizziControlliPerProve(std::nullopt);
        // QSettings writes to storage that lasts beyond the process, so the group is removed
        // rather than left pointing at a server that is gone.
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).remove(QStringLiteral("Aggiornamenti"));
        PrgConf.AppInfo.SiglaTel.clear();
    }
    QByteArray url(const char *percorso) const { return server.Url(percorso).toUtf8(); }
    // One list record on a single line, since the lists are read line by line. The link uses the
    // code in lower case: RSP25 leads to /jar/controlli_rsp25.jar, which must match a key of
    // Archivi.
    QByteArray controllo(const QByteArray &codice, const QByteArray &descrizione) const
    {
        return "{\"CodiceFornitura\":\"" + codice + "\",\"Descrizione\":\"" + descrizione + "\",\"Link\":\"" +
               url("/jar/controlli_") + codice.toLower() + ".jar\",\"MainControllo\":\"it.ae." + codice +
               ".Controllo\",\"MainDiagnostico\":\"it.ae." + codice + ".Diagnostico\"}";
    }
    QByteArray indice(const QByteArray &codice, const QByteArray &ora) const
    {
        return "{\"CodiceFornitura\":\"" + codice + "\",\"DataPubblicazione\":\"05/03/2025\",\"OraPubblicazione\":\"" + ora +
               "\",\"Link\":\"" + url("/jar/controlli_") + codice.toLower() +
               ".jar\",\"Versione\":\"1.0.2\",\"DataVersione\":\"01/03/2025\"}";
    }
    // To be called after each change to Controlli or Indice, which the server does not see by
    // itself. The two lists differ in their line ends, LF with a final one and CRLF without, so
    // both forms are read.
    void pubblicaElenchi()
    {
        server.Pubblica("/ae/ElencoControlli.json", Controlli.join("\n") + "\n");
        server.Pubblica("/ae/IndiceControlli.json", Indice.join("\r\n"));
    }
    // A failed ASSERT leaves just this helper, not the test that called it; the same holds for
    // riga().
    void scriviLocale(const QByteArray &nome, const QByteArray &dati) { ASSERT_TRUE(ScriviFileProva(Cartella + QLatin1String(nome), dati)); }
    void riga(const QString &codice)
    {
        const QString jar = QStringLiteral("controlli_") + codice.toLower() + QStringLiteral(".jar");
        // Description and classes differ from those of the published records, so a test can tell
        // local data from the Agency's. The digest is that of the file as it is now: a later
        // change to the file no longer matches it.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, descrizione, nomejar, classecontrollo, classevisualizza, "
                                             "datapubblica, versione, dataversione, impronte) values (\"%2\", \"Locale\", \"%3\", "
                                             "\"it.ae.Controllo\", \"it.ae.Diagnostico\", \"20250305103000\", \"1.0.2\", "
                                             "\"20250301\", \"%4\")")
                                  .arg(TArchivioControlli::Tabella(), codice, jar, ImpronteArchivi(Cartella, {jar}))));
    }
    // The rows as "code|to update|state".
    static QStringList righe(const TAggCtrlTelem &stato)
    {
        QStringList r;
        for (const TRigaAggCtrlTelem &riga : stato.Righe())
            r << riga.Codice + u'|' + riga.DaAggiornare + u'|' + riga.Stato;
        return r;
    }

    // Keeps the messages shown and gives the answers queued with Rispondi.
    TMessaggiScriptati host;
    TArchivioControlli archivio;
    TServerHttpProva server;
    // File names are joined to it directly, with no separator added.
    QString Cartella;
    // Archive name and contents as the server offers them.
    QMap<QByteArray, QByteArray> Archivi;
    QList<QByteArray> Controlli, Indice;
};

// The window's state over table 493 opened as the window opens it.
struct TFinestraAperta {
    // The state is built over the table, so tabella must stay declared before stato: members are
    // initialised in the order of their declaration.
    TFinestraAperta() : tabella(LockTabella(TArchivioControlli::Tabella(), QString())), stato(tabella) {}
    ~TFinestraAperta() { UnlockTabella(tabella); }
    TUniTable *tabella;
    TAggCtrlTelem stato;
};

} // namespace

TEST_F(DbAggiornamentoControlli, ConfrontoConLaTabellaEConLaCartella)
{
    TFinestraAperta f;
    f.stato.LoadInfo();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    // the excluded code is not there at all
    EXPECT_EQ(righe(f.stato), QStringList({QStringLiteral("RSP25||"), QStringLiteral("RPF25|Si|"), QStringLiteral("IVA25|Si|"),
                                           QStringLiteral("ENC25|Si|")}));
    EXPECT_EQ(f.stato.TestoStato(), QStringLiteral("Totale controlli: 4"));
    // The first row is the current one after a load, so the panels read below are those of RSP25.
    EXPECT_EQ(f.stato.RigaCorrente(), 0);
    // The local copy is the list as received, with the excluded SC25 still in it.
    EXPECT_EQ(LeggiFileProva(Cartella + QStringLiteral("ElencoControlli.txt")), Controlli.join("\n") + "\n");

    TPannelloControllo locale, disponibile;
    f.stato.AggiornaDettaglio(locale, disponibile);
    // The stored 20250305103000 is shown as 05/03/2025 10:30:00. The class of the local panel is
    // the one of the classevisualizza column.
    EXPECT_EQ(locale.DataPubb + u'|' + locale.DataVer + u'|' + locale.NomeFileJar + u'|' + locale.Classe,
              QStringLiteral("05/03/2025 10:30:00|01/03/2025|controlli_rsp25.jar|it.ae.Diagnostico"));
    // The semicolon separates the two archive names and stays when the second is empty.
    EXPECT_EQ(disponibile.DataPubb + u'|' + disponibile.NomeFileJar + u'|' + disponibile.ClasseControllo + u'|' +
                  disponibile.Descrizione,
              QStringLiteral("05/03/2025 10:30:00|controlli_rsp25.jar;|it.ae.RSP25.Controllo|Redditi SP"));

    // a local archive deleted by hand, or changed since its digest was recorded
    QFile::remove(Cartella + QStringLiteral("controlli_rsp25.jar"));
    // Row and index still carry the same date here and in the next load, so the mark can come only
    // from the state of the file.
    f.stato.LoadInfo();
    EXPECT_EQ(f.stato.Righe().value(0).DaAggiornare, QStringLiteral("Si"));
    scriviLocale("controlli_rsp25.jar", "PK\x03\x04 cambiato");
    f.stato.LoadInfo();
    EXPECT_EQ(f.stato.Righe().value(0).DaAggiornare, QStringLiteral("Si"));
}

TEST_F(DbAggiornamentoControlli, AggiornamentoScaricaERegistraLeImpronte)
{
    // an error page posing as an archive; an archive of a host not on the list
    Controlli << "{\"CodiceFornitura\":\"HTM25\",\"Descrizione\":\"Pagina\",\"Link\":\"" + url("/jar/pagina.jar") + "\"}"
              << "{\"CodiceFornitura\":\"ALT25\",\"Descrizione\":\"Altro\",\"Link\":\"" +
                     server.Url("/jar/altro.jar").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")).toUtf8() +
                     "\"}";
    pubblicaElenchi();
    // Published in the same way as the archives, so its content is what gives it away.
    server.Pubblica("/jar/pagina.jar", "<!DOCTYPE html><html>non trovato</html>");
    server.Pubblica("/jar/altro.jar", "PK\x03\x04 altro");
    TFinestraAperta f;
    f.stato.AggiornaControlliTelematici();  // an empty list is loaded first
    // The two failures bring no message of their own: they are told in the state of their rows.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Aggiornamento controlli telematici completato")});
    const QString alt = server.Url("/jar/altro.jar").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    // RSP25 is up to date and is not downloaded, so its state stays empty. A completed download
    // clears the "Si", a failed one keeps it for another attempt.
    EXPECT_EQ(righe(f.stato),
              QStringList({QStringLiteral("RSP25||"), QStringLiteral("RPF25||Download completato controlli_rpf25.jar"),
                           QStringLiteral("IVA25||Download completato controlli_iva25.jar"),
                           QStringLiteral("ENC25||Download completato controlli_enc25.jar"),
                           QStringLiteral("HTM25|Si|Download non disponibile: riprovare più tardi pagina.jar"),
                           QStringLiteral("ALT25|Si|Indirizzo non consentito: ") + alt}));
    EXPECT_FALSE(QFile::exists(Cartella + QStringLiteral("pagina.jar")));
    EXPECT_FALSE(QFile::exists(Cartella + QStringLiteral("altro.jar")));
    // localhost leads to this same server, so a request for the archive would have been recorded:
    // its absence shows that the address was refused before connecting.
    for (const QByteArray &r : server.Richieste)
        EXPECT_FALSE(r.contains("altro.jar")) << r.constData();
    // The old local archive, present since the set-up, has been replaced by the server's.
    EXPECT_EQ(LeggiFileProva(Cartella + QStringLiteral("controlli_iva25.jar")), Archivi.value("controlli_iva25.jar"));

    // each row records its archives and their digests, which the control run checks
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, nomejar, classecontrollo, datapubblica, versione, dataversione from %1 "
                                        "where key1 in (\"RPF25\", \"IVA25\") order by key1")
                             .arg(TArchivioControlli::Tabella()))
                  .join(u'/')
                  .toStdString(),
              "IVA25|controlli_iva25.jar|it.ae.IVA25.Controllo|20250305103001|1.0.2|20250301/"
              "RPF25|controlli_rpf25.jar|it.ae.RPF25.Controllo|||");  // no index for RPF25
    for (const char *codice : {"RPF25", "IVA25", "ENC25"}) {
        const QString jar = QStringLiteral("controlli_") + QString::fromLatin1(codice).toLower() + QStringLiteral(".jar");
        // With a single archive the column holds exactly the digest of that file, so it must be
        // computed on the file just saved.
        EXPECT_EQ(RigheQuery(QStringLiteral("select impronte from %1 where key1 = \"%2\"")
                                 .arg(TArchivioControlli::Tabella(), QLatin1String(codice))),
                  QStringList{ImprontaFile(Cartella + jar)})
            << codice;
    }
    // A new load judges from the table and the folder, and the download texts are gone. The last
    // two rows are left out because their downloads failed.
    f.stato.LoadInfo();
    EXPECT_EQ(righe(f.stato).mid(0, 4), QStringList({QStringLiteral("RSP25||"), QStringLiteral("RPF25||"),
                                                     QStringLiteral("IVA25||"), QStringLiteral("ENC25||")}));
}

TEST_F(DbAggiornamentoControlli, UnTrasferimentoInterrottoNonLasciaArchivi)
{
    // the connection drops half way through an archive; the user goes on with the others
    Controlli = {controllo("RPF25", "Redditi PF"), controllo("IVA25", "IVA")};
    // Without an index there are no dates to compare; IVA25 is still to update because its local
    // archive differs in size from the server's.
    Indice.clear();
    pubblicaElenchi();
    server.Pubblica("/jar/controlli_rpf25.jar", Archivi.value("controlli_rpf25.jar"), 100000);
    TFinestraAperta f;
    f.stato.LoadInfo();
    // The answers are queued before the call, which does not return between one message and the
    // next, and are taken in order.
    host.Rispondi(0);  // the download's own message
    host.Rispondi(100);  // "Continuare con l'operazione": Si
    f.stato.AggiornaControlliTelematici();
    const QStringList testi = host.Testi();
    ASSERT_EQ(testi.size(), 3);
    EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Impossibile leggere dal sito web"))) << testi[0].toStdString();
    EXPECT_EQ(testi[1], QStringLiteral("Impossibile effettuare il download del file:\r\n") + server.Url("/jar/controlli_rpf25.jar") +
                            QStringLiteral("\r\nContinuare con l'operazione"));
    EXPECT_EQ(testi[2], QStringLiteral("Aggiornamento controlli telematici completato"));
    // Half an archive must not stay in the folder under the final name, where it could be taken
    // for a whole one.
    EXPECT_FALSE(QFile::exists(Cartella + QStringLiteral("controlli_rpf25.jar")));
    EXPECT_EQ(righe(f.stato), QStringList({QStringLiteral("RPF25|Si|Download non disponibile: riprovare più tardi controlli_rpf25.jar"),
                                           QStringLiteral("IVA25||Download completato controlli_iva25.jar")}));
    // the row is there, but without an archive it stays to update and is not run
    f.stato.LoadInfo();
    // The missing file outweighs the row: the module is offered again at the next load.
    EXPECT_EQ(righe(f.stato).value(0), QStringLiteral("RPF25|Si|"));
}

TEST_F(DbAggiornamentoControlli, ElenchiIrraggiungibiliORifiutati)
{
    // an error page instead of the list
    server.Pubblica("/ae/ElencoControlli.json", "<html>\n<body>manutenzione</body>\n</html>\n");
    TFinestraAperta f;
    f.stato.LoadInfo();
    // A page that is not a list is reported as if the server were unreachable, and no row is made
    // from it.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Server \"Agenzia Entrate\" non raggiungibile.")});
    EXPECT_TRUE(f.stato.Righe().isEmpty());
    EXPECT_EQ(f.stato.TestoStato(), QStringLiteral("Totale controlli: 0"));

    // the index alone is no list: the modules are still listed, without it
    pubblicaElenchi();
    server.Pubblica("/ae/IndiceControlli.json", "errore");
    host.Mostrati.clear();
    f.stato.LoadInfo();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Server \"Agenzia Entrate\" non raggiungibile.")});
    // Five modules in the list less the excluded SC25. The same message as before appears, but
    // here the rows are kept.
    EXPECT_EQ(f.stato.Righe().size(), 4);

    // the production rule: nothing is asked of a plain http address
    ImpostaRegolaIndirizziControlliPerProve(regolaDiProva(false));
    // Earlier loads have left their requests here, and the check below needs an empty list.
    server.Richieste.clear();
    host.Mostrati.clear();
    f.stato.LoadInfo();
    EXPECT_TRUE(server.Richieste.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Indirizzo non consentito:\r\n") + server.Url("/uptxt")));

    // a list that redirects to another host is not followed there
    ImpostaRegolaIndirizziControlliPerProve(regolaDiProva());
    // The target is on localhost, the same server under a name not in the rule, so following the
    // redirect would leave a request for "altrove" to be found.
    server.Rispondi("/ae/ElencoControlli.json", "HTTP/1.1 302 Found\r\nLocation: " +
                                                    server.Url("/ae/altrove.json").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")).toUtf8() +
                                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    server.Richieste.clear();
    host.Mostrati.clear();
    f.stato.LoadInfo();
    EXPECT_TRUE(f.stato.Righe().isEmpty());
    for (const QByteArray &r : server.Richieste)
        EXPECT_FALSE(r.contains("altrove")) << r.constData();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Impossibile raggiungere il sito web")));
}

TEST_F(DbAggiornamentoControlli, ControlloAllAvvio)
{
    // something to update: the question; No leaves it there
    host.Rispondi(101);
    CheckAggiornamentoControlliTelematici();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Attenzione: controlli telematici da aggiornare.\r\n\r\n"
                                                       "Procedere con l'aggiornamento?")});
    // only a different size on the server: not looked at when starting
    Controlli = {controllo("RSP25", "Redditi SP"), controllo("ENC25", "ENC")};
    // The index times equal those of the rows, so ENC25 differs just by its 10 bytes against 21. A
    // load of the window would mark it; the check at start must stay silent.
    Indice = {indice("RSP25", "10:30:00"), indice("ENC25", "10:30:00")};
    pubblicaElenchi();
    host.Mostrati.clear();
    CheckAggiornamentoControlliTelematici();
    EXPECT_TRUE(host.Mostrati.isEmpty());
    // nothing reachable: silence
    server.Pubblica("/uptxt/GestioneControlliTelematici.txt", "");
    CheckAggiornamentoControlliTelematici();
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbAggiornamentoControlli, FinestraSottoIlSuoLock)
{
    // the window is opened over table 493 under the lock; it loads once shown
    QStringList mostrate;
    TFinestreTelematico f;
    // The function captures the test's local variables by reference, so it must not stay
    // registered after the test: an empty set replaces it below.
    f.AggCtrlTelemForm = [&](TAggCtrlTelem &stato) {
        TAggCtrlTelemForm form(stato);
        form.show();
        // The form loads its data after it is shown, so the events have to run before its rows are
        // read.
        QApplication::processEvents();
        for (int i = 0; i < form.Lista()->topLevelItemCount(); ++i)
            mostrate << form.Lista()->topLevelItem(i)->text(0) + u'|' + form.Lista()->topLevelItem(i)->text(2);
        // One field from each panel: the local publication date, and the archives of the available
        // module with their final semicolon.
        mostrate << form.LabelStato()->text() << form.Casella(0, 0)->text() << form.Casella(1, 3)->text();
    };
    ImpostaFinestreTelematico(f);
    OpenAggiornamentoControlliTelematiciForm();
    EXPECT_EQ(mostrate, QStringList({QStringLiteral("RSP25|"), QStringLiteral("RPF25|Si"), QStringLiteral("IVA25|Si"),
                                     QStringLiteral("ENC25|Si"), QStringLiteral("Totale controlli: 4"),
                                     QStringLiteral("05/03/2025 10:30:00"), QStringLiteral("controlli_rsp25.jar;")}));
    // The lock can be taken here only if closing the window gave it back; the next line releases
    // it again.
    EXPECT_TRUE(BloccaTabella(QLatin1String(LockAggiornamentoControlli), QString(), false));  // released
    SbloccaTabella(QLatin1String(LockAggiornamentoControlli));

    ASSERT_TRUE(EliminaTabella(TArchivioControlli::Tabella()));
    // Emptied so that anything found later can come only from the second opening. Without the
    // table that opening must end with a message before the window's function is called.
    mostrate.clear();
    OpenAggiornamentoControlliTelematiciForm();
    ImpostaFinestreTelematico({});
    EXPECT_TRUE(mostrate.isEmpty());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Tabella non trovata: ") + TArchivioControlli::Tabella()});
}
