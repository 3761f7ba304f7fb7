// The reference tables filled from the public data sets: the real sets give the tables the
// sections and F24 read; a table is loaded once per version of its files, keeps the CAPs the
// office entered, stays as it was when its file is damaged or missing, and two workstations
// starting together load it once.

#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/tabelleriferimento.h"
#include "foundation/core/riferimento/comunicf.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "foundation/core/riferimento/letturariferimento.h"
#include "foundation/core/valori/testi.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Ateco2025 = QStringLiteral("tbgen_ateco2025");
// the credit codes of section RU: the Agency's list in the public folder, our texts over it
const QString CreditiRU = QStringLiteral("tbgen_" EDIZIONE_ANNO "_tributi_ru");
const QString ListaCreditiRU = QStringLiteral("/modello-sp-2026/crediti-RU-2026.csv");
// the texts of the state-aid codes of section RS part 3
const QString AiutiDiStato = QStringLiteral("tbgen_" EDIZIONE_ANNO "_aiuti_stato");

QString riga(const QString &sql)
{
    return RigheQuery(sql).value(0);
}

// ISTAT's layout, Windows-1252: a section, a class and its sub-categories (one with two notes).
QByteArray ateco(const QStringList &sottocategorie)
{
    QString t = QStringLiteral("ORDINE_CODICE;CODICE;IT_TITOLO;EN_TITOLO;GERARCHIA;CODICE_PADRE;GERARCHIA_PADRE;IT_NOTA;EN_NOTA\r\n"
                               "1;A;AGRICOLTURA;AGRICULTURE;1;;;;\r\n2;01.11;Coltivazione;Growing;5;01.1;4;\"nota; con \"\"virgolette\"\"\";\r\n");
    for (const QString &s : sottocategorie)
        t += QStringLiteral("3;") + s + QStringLiteral(";Attività ") + s + QStringLiteral(";Activity;6;01.11;5;prima nota;\r\n3;") + s +
             QStringLiteral(";Attività ") + s + QStringLiteral(";Activity;6;01.11;5;\"seconda\r\nnota\";\r\n");
    return TestoAnsi(t);
}

class DbTabelleRiferimento : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    }
    void TearDown() override
    {
        FreeLocks();
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    }
    // A reference folder of the test: the small municipalities' fixture and an ATECO 2025 file.
    QString cartellaProva()
    {
        const QString c = cartella.path();
        for (const char *f : {"comuni/ANPR_archivio_comuni.csv", "comuni/municipalities-patch.json", "stati-esteri/countries.json",
                              "stati-esteri/countries-patch.json"}) {
            QFile origine(PercorsoDatiTest(QStringLiteral("riferimento/") + QString::fromLatin1(f)));
            EXPECT_TRUE(origine.open(QIODevice::ReadOnly));
            EXPECT_TRUE(ScriviFileProva(c + u'/' + QString::fromLatin1(f), origine.readAll()));
        }
        EXPECT_TRUE(ScriviFileProva(c + QStringLiteral("/ateco/ateco_2025.csv"), ateco({QStringLiteral("01.11.00"), QStringLiteral("01.12.00")})));
        EXPECT_TRUE(ScriviFileProva(c + ListaCreditiRU, QByteArrayLiteral("codice;descrizione;codici_tributo\n23;Caro petrolio;6740\n"
                                                                          "F9;Testo della lista;\nL1;Ricerca e sviluppo;6936|6938\n")));
        return c;
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir cartella;
};

TEST_F(DbTabelleRiferimento, DatiRealiCaricatiUnaVolta)
{
    const TEsitoCaricamentoRiferimento primo = CaricaTabelleRiferimento(CartellaDatiRiferimento());
    EXPECT_EQ(primo.Caricate, TabelleRiferimento());
    EXPECT_TRUE(primo.Errori.isEmpty());

    // ATECO 2025 and 2007: sub-categories with their titles; a 2007 code is not a 2025 one
    EXPECT_EQ(riga(QStringLiteral("select key1, descr from tbgen_ateco2025 where key1 = \"01.11.00\"")),
              QStringLiteral("01.11.00|Coltivazione di cereali, legumi da granella e semi oleosi, escluso il riso"));
    EXPECT_EQ(riga(QStringLiteral("select key1, descr from tbgen_2007_atecofin where key1 = \"01.11.10\"")),
              QStringLiteral("01.11.10|Coltivazione di cereali (escluso il riso)"));
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from tbgen_ateco2025 where key1 = \"01.11.10\"")).isEmpty());
    EXPECT_EQ(GetNumeroRecord(Ateco2025), 1195);
    // F24: codes with their section, the broken apostrophes of the published texts mended
    EXPECT_EQ(riga(QStringLiteral("select key1, sezione from tbgen_f24_codici_tributo where key1 = \"1668\"")), QStringLiteral("1668|1"));
    EXPECT_TRUE(riga(QStringLiteral("select descrizion from tbgen_f24_codici_tributo where key1 = \"1668\""))
                    .startsWith(QStringLiteral("INTERESSI PAGAMENTO DILAZIONATO")));
    EXPECT_EQ(riga(QStringLiteral("select sezione from tbgen_f24_codici_tributo where key1 = \"3800\"")), QStringLiteral("3"));
    EXPECT_TRUE(riga(QStringLiteral("select descrizion from tbgen_f24_codici_tributo where key1 = \"AD01\""))
                    .startsWith(QStringLiteral("Recupero credito d'imposta per piccole")))
        << riga(QStringLiteral("select descrizion from tbgen_f24_codici_tributo where key1 = \"AD01\"")).toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tbgen_f24_codici_tributo")), 1489);
    // INPS: one row per code of a row naming several, no row for what is not a code
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descr from tbgen_cauinps where key1 in (\"AF\", \"CF\") order by key1")),
              (QStringList{QStringLiteral("AF|Artigiani e Commercianti - contributi sul minimale e correnti"),
                           QStringLiteral("CF|Artigiani e Commercianti - contributi sul minimale e correnti")}));
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from tbgen_cauinps where key1 = \"NOTE\"")).isEmpty());
    // the F24 archive's codes: section, period format, act and office codes and use of the
    // Agency's table, the INPS codes in section 2, the local-tax codes of the project's own file
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, sezione, format_rat, cod_atto, cod_uffici, mod_utiliz from f24_v12_tributi "
                                        "where key1 in (\"1668\", \"4001\", \"8126\", \"A141\", \"3843\", \"AF\", \"3912\", \"3924\") "
                                        "order by key1")),
              (QStringList{QStringLiteral("1668|1|0000|||D"), QStringLiteral("3843|4|NNRR|||D"), QStringLiteral("3912|4|0000|||E"),
                           QStringLiteral("3924|4|0000|||D"), QStringLiteral("4001|1|NNRR|||E"), QStringLiteral("8126|1|00T4||X|D"),
                           QStringLiteral("A141|1|0000|X|X|D"), QStringLiteral("AF|2||||E")}));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("f24_v12_tributi")),
              GetNumeroRecord(QStringLiteral("tbgen_f24_codici_tributo")) + GetNumeroRecord(QStringLiteral("tbgen_cauinps")) + 10);
    // every province in force has its name and region; the regions are the Agency's 21
    QMap<QString, QString> province;
    QString errore;
    ASSERT_TRUE(LeggiProvinceInVigore(CartellaDatiRiferimento(), FileVariazioniComuni(), province, errore));
    EXPECT_EQ(province.size(), 107);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tbgen_2009_prov2reg")), province.size());
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from tbgen_2009_prov2reg where descrizion = \"\" or regione = \"\"")).isEmpty());
    EXPECT_EQ(riga(QStringLiteral("select key1, descrizion, regione from tbgen_2009_prov2reg where key1 = \"BZ\"")),
              QStringLiteral("BZ|BOLZANO/BOZEN|03"));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tbgen_regioni")), 21);
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from tbgen_regioni where regione = \"\"")).isEmpty());
    // the legal natures of the return, from the project's own file
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("tbgen_giuridica_2005")), 12);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descr from tbgen_giuridica_2005 where key1 in (\"25\", \"32\") order by key1")),
              (QStringList{QStringLiteral("25|Società in accomandita semplice"),
                           QStringLiteral("32|Non residenti - Società in accomandita semplice")}));
    // municipalities: the project's 2024 mergers
    EXPECT_EQ(riga(QStringLiteral("select key1, prov, comune, cocre from tbgen_cfdati15 where key1 = \"M435\"")),
              QStringLiteral("M435|CO|UGGIATE CON RONAGO|10"));

    // the same files again: nothing to do
    const TEsitoCaricamentoRiferimento secondo = CaricaTabelleRiferimento(CartellaDatiRiferimento());
    EXPECT_TRUE(secondo.Caricate.isEmpty());
    EXPECT_EQ(secondo.Aggiornate, TabelleRiferimento());
}

TEST_F(DbTabelleRiferimento, RicaricaQuandoIlFileCambiaEConservaICap)
{
    const QString c = cartellaProva();
    TEsitoCaricamentoRiferimento e = CaricaTabelleRiferimento(c);
    EXPECT_EQ(e.Caricate, (QStringList{QStringLiteral("tbgen_cfdati15"), QStringLiteral("tbgen_regioni"), QStringLiteral("tbgen_2009_prov2reg"),
                                       Ateco2025, CreditiRU, AiutiDiStato, QStringLiteral("tbgen_giuridica_2005")}));
    EXPECT_EQ(e.NonDisponibili.size(), 4);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descr from tbgen_ateco2025 order by key1")),
              (QStringList{QStringLiteral("01.11.00|Attività 01.11.00"), QStringLiteral("01.12.00|Attività 01.12.00")}));
    // the office enters the CAP of Rome
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update tbgen_cfdati15 set cap = \"00184\" where key1 = \"H501\"")));

    // unchanged files: nothing is loaded, even with the file touched
    e = CaricaTabelleRiferimento(c);
    EXPECT_TRUE(e.Caricate.isEmpty());

    // a new version of the sets: the tables follow it, the CAP stays
    EXPECT_TRUE(ScriviFileProva(c + QStringLiteral("/ateco/ateco_2025.csv"), ateco({QStringLiteral("01.13.00")})));
    QFile anpr(c + QStringLiteral("/comuni/ANPR_archivio_comuni.csv"));
    ASSERT_TRUE(anpr.open(QIODevice::Append));
    anpr.write("8,\"1861-03-17\",\"9999-12-31\",\"001000\",\"L219\",\"TORINO\",\"TORINO\",\"\",\"\",1,\"001\",\"01\",\"TO\",\"A\",\"TO\",\"\",\"2016-06-17\",\"\"\n");
    anpr.close();
    e = CaricaTabelleRiferimento(c);
    EXPECT_EQ(e.Caricate, (QStringList{QStringLiteral("tbgen_cfdati15"), QStringLiteral("tbgen_regioni"), QStringLiteral("tbgen_2009_prov2reg"),
                                       Ateco2025}));
    EXPECT_EQ(e.Aggiornate, (QStringList{CreditiRU, AiutiDiStato, QStringLiteral("tbgen_giuridica_2005")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from tbgen_ateco2025")), QStringList{QStringLiteral("01.13.00")});
    EXPECT_EQ(riga(QStringLiteral("select cap, comune from tbgen_cfdati15 where key1 = \"H501\"")), QStringLiteral("00184|ROMA"));
    EXPECT_EQ(riga(QStringLiteral("select prov, comune, cocre from tbgen_cfdati15 where key1 = \"L219\"")), QStringLiteral("TO|TORINO|13"));
    EXPECT_EQ(riga(QStringLiteral("select righe from ") + TabellaRegistroRiferimento + QStringLiteral(" where key1 = \"tbgen_ateco2025\"")),
              QStringLiteral("1"));
}

// A start need not read the files again while they stay as this workstation last saw them; a
// file rewritten with the same size and given back its old date is still seen as changed.
TEST_F(DbTabelleRiferimento, FileRiscrittoConStessaDataRicaricato)
{
    const QString c = cartellaProva();
    const QString file = c + QStringLiteral("/ateco/ateco_2025.csv");
    EXPECT_TRUE(ScriviFileProva(file, ateco({QStringLiteral("01.13.00")})));
    ASSERT_EQ(CaricaTabelleRiferimento(c, {Ateco2025}).Caricate, QStringList{Ateco2025});
    EXPECT_EQ(CaricaTabelleRiferimento(c, {Ateco2025}).Aggiornate, QStringList{Ateco2025});
    const QDateTime data = QFileInfo(file).lastModified();
    EXPECT_TRUE(ScriviFileProva(file, ateco({QStringLiteral("01.14.00")})));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(data, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(file).lastModified(), data);
    EXPECT_EQ(CaricaTabelleRiferimento(c, {Ateco2025}).Caricate, QStringList{Ateco2025});
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from tbgen_ateco2025")), QStringList{QStringLiteral("01.14.00")});
    EXPECT_EQ(CaricaTabelleRiferimento(c, {Ateco2025}).Aggiornate, QStringList{Ateco2025});
}

TEST_F(DbTabelleRiferimento, FileDanneggiatoOMancanteLasciaLaTabella)
{
    const QString c = cartellaProva();
    CaricaTabelleRiferimento(c, {Ateco2025});
    ASSERT_EQ(GetNumeroRecord(Ateco2025), 2);
    EXPECT_TRUE(ScriviFileProva(c + QStringLiteral("/ateco/ateco_2025.csv"), QByteArrayLiteral("\x01\x02 non un elenco\n")));
    const TEsitoCaricamentoRiferimento e = CaricaTabelleRiferimento(c, {Ateco2025});
    EXPECT_EQ(e.Errori, QStringList{Ateco2025});
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().value(0).startsWith(QStringLiteral("Tabella di riferimento non caricata: tbgen_ateco2025")));
    host.Mostrati.clear();
    EXPECT_EQ(GetNumeroRecord(Ateco2025), 2);

    // the folder gone: nothing of it is loaded and nothing is said here (start-up says it once); the
    // project's own legal natures do not depend on it
    const TEsitoCaricamentoRiferimento senza = CaricaTabelleRiferimento(c + QStringLiteral("/manca"));
    QStringList pubbliche = TabelleRiferimento();
    pubbliche.removeOne(AiutiDiStato);
    pubbliche.removeAll(QStringLiteral("tbgen_giuridica_2005"));
    EXPECT_EQ(senza.NonDisponibili, pubbliche);
    EXPECT_EQ(senza.Caricate, (QStringList{AiutiDiStato, QStringLiteral("tbgen_giuridica_2005")}));
    EXPECT_EQ(GetNumeroRecord(Ateco2025), 2);
}

// The credit codes of section RU: every code of the Agency's list with its F24 tax codes, the text
// of this edition's own file over the list's (F9); a damaged list is refused whole and the table
// stays as it was.
TEST_F(DbTabelleRiferimento, CreditiRUDallaListaDellAgenzia)
{
    const QString c = cartellaProva();
    ASSERT_EQ(CaricaTabelleRiferimento(c, {CreditiRU}).Caricate, QStringList{CreditiRU});
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, coalesce(codtrib, '') from ") + CreditiRU + QStringLiteral(" order by key1")),
              (QStringList{QStringLiteral("23|6740"), QStringLiteral("F9|"), QStringLiteral("L1|6936, 6938")}));
    EXPECT_TRUE(riga(QStringLiteral("select descriz from ") + CreditiRU + QStringLiteral(" where key1 = 'F9'"))
                    .startsWith(QStringLiteral("Credito d'imposta per l'acquisto")));
    const char *danneggiate[] = {
        "codice;descrizione\n23;Caro petrolio\n",                                // another header
        "codice;descrizione;codici_tributo\n234;Caro petrolio;\n",               // a code of three characters
        "codice;descrizione;codici_tributo\n23;Caro petrolio;\n23;Di nuovo;\n",  // a code twice
        "codice;descrizione;codici_tributo\n23;;6740\n",                          // no text
        "codice;descrizione;codici_tributo\n23;Caro petrolio;67 40\n",           // a tax code that is not one
        "codice;descrizione;codici_tributo\n23;Caro; petrolio;6740\n",           // a field too many
    };
    for (const char *testo : danneggiate) {
        EXPECT_TRUE(ScriviFileProva(c + ListaCreditiRU, QByteArray(testo)));
        EXPECT_EQ(CaricaTabelleRiferimento(c, {CreditiRU}).Errori, QStringList{CreditiRU}) << testo;
        EXPECT_EQ(host.Mostrati.size(), 1) << testo;
        EXPECT_TRUE(host.Testi().value(0).startsWith(QStringLiteral("Tabella di riferimento non caricata: ") + CreditiRU)) << testo;
        host.Mostrati.clear();
        EXPECT_EQ(GetNumeroRecord(CreditiRU), 3) << testo;
    }
}

// Two workstations starting at the same time on the same archive: each table is loaded by one.
TEST_F(DbTabelleRiferimento, DuePostazioniInsiemeCaricanoUnaVolta)
{
    const QString c = cartellaProva();
    const TDBParams &p = archivio.Parametri();
    QList<QProcess *> postazioni;
    for (const char *pc : {"PC-UNO", "PC-DUE"}) {
        auto *aiuto = new QProcess;
        aiuto->start(ProgrammaAiuto(AIUTO_RIFERIMENTO), {archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                         p.CartellaSQLite, p.Database, c, QString::fromLatin1(pc)});
        postazioni << aiuto;
    }
    QStringList caricate;
    for (QProcess *aiuto : std::as_const(postazioni)) {
        EXPECT_TRUE(aiuto->waitForFinished(LimiteAttesaMs));
        EXPECT_EQ(aiuto->exitCode(), 0) << aiuto->readAllStandardError().toStdString();
        const QString uscita = QString::fromUtf8(aiuto->readAllStandardOutput()).trimmed();
        if (!uscita.isEmpty())
            caricate << uscita.split(u',');
        delete aiuto;
    }
    caricate.sort();
    EXPECT_EQ(caricate, (QStringList{QStringLiteral("tbgen_2009_prov2reg"), AiutiDiStato, CreditiRU, Ateco2025, QStringLiteral("tbgen_cfdati15"),
                                     QStringLiteral("tbgen_giuridica_2005"), QStringLiteral("tbgen_regioni")}));
    EXPECT_EQ(GetNumeroRecord(Ateco2025), 2);
}

// The project's file of legal natures: a damaged one (a code twice, a code without its description,
// not a list) is refused whole, never loaded as half a table.
TEST(LetturaNaturaGiuridica, FileDanneggiatoRifiutato)
{
    QTemporaryDir d;
    const struct {
        const char *Testo;
        bool Valido;
    } casi[] = {
        {R"({"codici": [{"codice": "24", "denominazione": "Società in nome collettivo"}]})", true},
        {R"({"codici": [{"codice": "24", "denominazione": "A"}, {"codice": "24", "denominazione": "B"}]})", false},
        {R"({"codici": [{"codice": "24", "denominazione": " "}]})", false},
        {R"({"codici": [{"codice": "245", "denominazione": "A"}]})", false},
        {R"({"codici": []})", false},
        {"non un elenco", false},
    };
    for (const auto &c : casi) {
        const QString file = d.filePath(QStringLiteral("natura.json"));
        EXPECT_TRUE(ScriviFileProva(file, QByteArray(c.Testo)));
        TDatiTabellaRiferimento dati;
        QString errore;
        EXPECT_EQ(LeggiNaturaGiuridica(file, dati, errore), c.Valido) << c.Testo;
        EXPECT_EQ(errore.isEmpty(), c.Valido) << c.Testo;
        if (c.Valido)
            EXPECT_EQ(dati.Righe, QList<QStringList>{(QStringList{QStringLiteral("24"), QStringLiteral("Società in nome collettivo")})});
    }
    TDatiTabellaRiferimento dati;
    QString errore;
    EXPECT_FALSE(LeggiNaturaGiuridica(d.filePath(QStringLiteral("manca.json")), dati, errore));
    EXPECT_FALSE(errore.isEmpty());
}

} // namespace
