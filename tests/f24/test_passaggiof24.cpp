// The pass of the return's debts and credits into the F24 archive, both backends: the lines of RX
// and what each becomes, a second run that changes nothing, the minimums, amounts that drop to 0,
// blocked forms and blocked credit uses, the missing instalment flag, distinct credit ids in one
// pass, and a second workstation holding the archive.

#include "f24/archiviof24prova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "f24/core/passaggiof24.h"
#include "f24/core/quadrodebiti.h"

#include "app/core/servizi/servizif24.h"
#include "database/core/lock/attesalock.h"
#include "f24/core/preparazionef24.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/logform.h"
#include "sections/core/moduli/distintequadri.h"
#include "sections/core/moduli/telematicoquadri.h"
#include "database/core/sistema/tracelog.h"
#include "database/core/sql/campi.h"
#include "support/testsupport.h"

#include <QDate>

namespace {

const QString CRLF = QStringLiteral("\r\n");

class DbPassaggioF24 : public TProvaArchivioF24 {
protected:
    void SetUp() override
    {
        TProvaArchivioF24::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PrgConf.CurrDich.CodFiscReale = CfSocieta;
        PrgConf.CurrDich.CodFiscEsteso = CfSocieta;
        for (int id : {0, 500, 3, 38, 25})
            ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, true)) << id;
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(0), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")},
                                      {CfSocieta, QStringLiteral("ALFA SNC")}));
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_region")}, {CfSocieta, QStringLiteral("08")}));
        for (const char *c : {"1100", "1242", "1121", "1126", "1821", "1823", "1822", "4005", "1843", "1837"})
            Tributo(c, "1", "0000", "0", "E");
    }
    static void Opzioni(int Flag, int Rate, const char *IvaStudi = "0")
    {
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1").arg(GetNomeTabellaRes(38)), {}));
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(38), {QStringLiteral("key1"), QStringLiteral("flag"), QStringLiteral("nrate"),
                                                              QStringLiteral("ivastudi")},
                                      {CfSocieta, Flag, Rate, TDecimale::DaTesto(QString::fromLatin1(IvaStudi)).ToDouble()}));
    }
    // The row of RX with the amounts given (column name, amount).
    void RX(const QList<std::pair<const char *, const char *>> &Importi)
    {
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1").arg(GetNomeTabellaRes(25)), {}));
        QStringList colonne = {QStringLiteral("key1")};
        QVariantList valori = {CfSocieta};
        for (const auto &[c, v] : Importi) {
            colonne << QString::fromLatin1(c);
            valori << VarianteDaDecimale(TDecimale::DaTesto(QString::fromLatin1(v)));
        }
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(25), colonne, valori)) << host.Dettagli().join(u'|').toStdString();
    }
    bool Passa()
    {
        TPassaggioF24 p(PrgConf.CurrDich, [this](const QString &r) { Log << r; }, Oggi, [] { return Istante; });
        return p.Esegui();
    }
    static QStringList Debiti()
    {
        return RigheQuery(QStringLiteral("select key2, provenienz, annoprove, tipoimpost, flagrate, coalesce(codiceregi, ''), reg_rip_, "
                                         "impostadeb, rate, periodo from %1 where key1 = '%2' order by key2")
                              .arg(T(IdResDebitiF24), CfSocieta));
    }
    static QStringList Crediti()
    {
        return RigheQuery(QStringLiteral("select key2, c_t_, anno, importo, maxdata, coalesce(blocca, '') from %1 where key1 = '%2' order by key2")
                              .arg(T(IdResCreditiF24), CfSocieta));
    }
    static QString IdCredito(const char *Tributo)
    {
        const QStringList r = RigheQuery(QStringLiteral("select id_unico from %1 where key1 = '%2' and c_t_ = '%3'")
                                             .arg(T(IdResCreditiF24), CfSocieta, QString::fromLatin1(Tributo)));
        return r.value(0);
    }
    static void Uso(int Key2, const QString &IdUnico, const char *Importo, const QDate &Data, const char *Storico = "")
    {
        Riga(IdResUtilizziCreditiF24,
             {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("id_unico"), QStringLiteral("id_f24"), QStringLiteral("importo"),
              QStringLiteral("data_rif"), QStringLiteral("storico")},
             {CfSocieta, Key2, IdUnico, QStringLiteral("F-U") + QString::number(Key2), TDecimale::DaTesto(QString::fromLatin1(Importo)).ToDouble(), Data,
              QString::fromLatin1(Storico)});
    }
    QStringList Log;
    QDate Oggi = QDate::currentDate();
    static inline const QDateTime Istante = QDateTime(QDate(2026, 6, 1), QTime(10, 0, 0, 0));
};

} // namespace

// Every line of RX passed, credit first, as the table of lines gives it: the form's line of each
// tax with its debt type, instalments (those chosen or 1) and credit's tax code; the lines whose
// taxes have no debt type (RX4, RX13, RX15, RX16) not at all, nor the taxes of earlier editions
// without a form line.
TEST_F(DbPassaggioF24, RighiRX)
{
    const struct {
        int Rigo, Tipo, Rate;
        const char *Credito;
    } attesi[] = {
        {1, 14, 3, "1100"},  {2, 15, 1, "1715"},  {5, 20, 3, "1242"},  {7, 17, 3, ""},     {8, 60, 1, "1121"}, {11, 64, 1, "1126"},
        {12, 66, 1, "1822"}, {14, 68, 3, "4005"}, {17, 70, 1, ""},    {18, 71, 1, "1837"},
    };
    ASSERT_EQ(std::count_if(RighiRXPassaggioF24().cbegin(), RighiRXPassaggioF24().cend(), [](const TRigoRXF24 &r) { return r.Rigo > 0; }),
              qsizetype(std::size(attesi)));
    Opzioni(1, 3);
    QList<std::pair<const char *, const char *>> importi;
    static QList<QByteArray> nomi;
    for (int rigo = 1; rigo <= 18; ++rigo) {
        if (rigo == 3 || rigo == 6 || rigo == 9 || rigo == 10)
            continue;  // lines of earlier editions
        const QString rigo3 = QStringLiteral("rx%1").arg(rigo, 3, 10, QLatin1Char('0'));
        nomi << (rigo3 + QStringLiteral("001")).toLatin1() << (rigo3 + QStringLiteral("005")).toLatin1();
    }
    for (int i = 0; i < nomi.size(); i += 2) {
        importi.append(std::make_pair(nomi[i].constData(), "100"));
        importi.append(std::make_pair(nomi[i + 1].constData(), "50"));
    }
    RX(importi);
    ASSERT_TRUE(Passa()) << host.Testi().join(u'|').toStdString();
    QStringList debiti, crediti;
    int k = 0, kc = 0;
    for (const auto &a : attesi) {
        debiti << QStringLiteral("%1|2|" EDIZIONE_ANNO "|%2|1||100|100|%3|" EDIZIONE_ANNO_PRECEDENTE).arg(++k).arg(a.Tipo).arg(a.Rate);
        if (*a.Credito)
            crediti << QStringLiteral("%1|%2|" EDIZIONE_ANNO_PRECEDENTE "|50|31/12/" EDIZIONE_ANNO "|")
                           .arg(++kc)
                           .arg(QString::fromLatin1(a.Credito));
    }
    EXPECT_EQ(Debiti(), debiti);
    EXPECT_EQ(Crediti(), crediti);
    EXPECT_TRUE(EsisteTraceLog(CfSocieta + QStringLiteral(".SFF")));
    EXPECT_EQ(Log.first(), QStringLiteral("• rx01 imposta sostitutiva di cui al quadro rt - sez. i, ii e vi - 1100 - € 50,00"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The taxes the take-over writes (RM part V and VI in RX5, RQ24 in RX12, CP in RX21) and one the
// user types (RQ part III in RX8) become the debts of their own taxes, and the supply file carries
// each of those columns under a code of its own: CP's tax is no longer passed as RQ part XXII.
TEST_F(DbPassaggioF24, ImposteNeiRighiDelModello)
{
    Opzioni(1, 1);
    RX({{"rx005001", "300"}, {"rx008001", "80"}, {"rx012001", "100"}, {"rx021001", "60"}});
    ASSERT_TRUE(Passa());
    EXPECT_EQ(Debiti(), (QStringList{QStringLiteral("1|2|" EDIZIONE_ANNO "|20|1||100|300|1|" EDIZIONE_ANNO_PRECEDENTE),
                                     QStringLiteral("2|2|" EDIZIONE_ANNO "|60|1||100|80|1|" EDIZIONE_ANNO_PRECEDENTE),
                                     QStringLiteral("3|2|" EDIZIONE_ANNO "|66|1||100|100|1|" EDIZIONE_ANNO_PRECEDENTE)}));
    const TTelematicoQuadro *rx = TelematicoDelQuadro(25);
    ASSERT_TRUE(rx);
    for (const char *colonna : {"rx005001", "rx008001", "rx012001", "rx021001"})
        EXPECT_FALSE(std::any_of(rx->NonTrasmesse.cbegin(), rx->NonTrasmesse.cend(),
                                 [colonna](const TColonnaNonTrasmessa &c) { return qstrcmp(c.Colonna, colonna) == 0; }))
            << colonna;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A value in one of RX's lines of earlier editions stops the pass before anything is written, naming
// it; once carried into the form's line, the pass runs and the debt an earlier pass stored for a tax
// without a form line goes.
TEST_F(DbPassaggioF24, RighiDiEdizioniPrecedenti)
{
    Opzioni(1, 1);
    Riga(IdResDebitiF24, {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("provenienz"), QStringLiteral("annoprove"),
                          QStringLiteral("tipoimpost"), QStringLiteral("flagrate"), QStringLiteral("impostadeb"), QStringLiteral("rate"),
                          QStringLiteral("matricolai")},
         {CfSocieta, 1, ProvenienzaDichiarazione, AnnoTabelleF24, 63, 1, 40.0, 1, QString()});
    const QStringList prima = Debiti();
    RX({{"rx001001", "500"}, {"rx009001", "40"}, {"rx19_1", "7"}});
    EXPECT_FALSE(Passa());
    EXPECT_EQ(Debiti(), prima);
    const QStringList messaggio = {QStringLiteral("Passaggio dati F24 non eseguito: nel quadro RX sono compilati righi di edizioni "
                                                  "precedenti, che il modello non ha:"),
                                   QStringLiteral("Rigo RX9 (edizioni precedenti): importo a debito (valore 40,00)"),
                                   QStringLiteral("Rigo RX19 (edizioni precedenti): credito (valore 7,00)"),
                                   QStringLiteral("Riportare ogni importo nel rigo del modello e ripetere il passaggio; l'archivio F24 è "
                                                  "rimasto come prima.")};
    EXPECT_EQ(host.Testi(), QStringList{messaggio.join(CRLF)});
    host.Mostrati.clear();
    RX({{"rx001001", "500"}, {"rx011001", "40"}});
    ASSERT_TRUE(Passa()) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(Debiti(), (QStringList{QStringLiteral("1|2|" EDIZIONE_ANNO "|14|1||100|500|1|" EDIZIONE_ANNO_PRECEDENTE),
                                     QStringLiteral("2|2|" EDIZIONE_ANNO "|64|1||100|40|1|" EDIZIONE_ANNO_PRECEDENTE)}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A second pass with the same return, after the silent recalculation of the debts, leaves the
// archive as it was: debts found again by their key, credits skipped.
TEST_F(DbPassaggioF24, DueVolteArchivioIdentico)
{
    Opzioni(1, 2, "300");
    RX({{"rx001001", "1000"}, {"rx001005", "200"}, {"rx008001", "80"}, {"rx012005", "30"}});
    const auto archivio = [] {
        return RigheQuery(QStringLiteral("select key2, tipoimpost, impostadeb, rate, periodo, coalesce(cod_trib_, ''), rata1, rata2, scad1, "
                                         "int_2n from %1 order by key1, key2")
                              .arg(T(IdResDebitiF24))) +
               RigheQuery(QStringLiteral("select key2, c_t_, importo, id_unico, datariferi from %1 order by key1, key2").arg(T(IdResCreditiF24))) +
               RigheQuery(QStringLiteral("select key1, cognome from %1").arg(T(IdResContribuentiF24)));
    };
    ASSERT_TRUE(StartLock(CfSocieta, ltKey, QString()));
    ASSERT_TRUE(Passa());
    ASSERT_TRUE(RicalcolaQuadroDebiti(PrgConf.CurrDich));
    const QStringList prima = archivio();
    ASSERT_EQ(prima.size(), 3 + 2 + 1) << prima.join(u'\n').toStdString();
    ASSERT_TRUE(Passa());
    ASSERT_TRUE(RicalcolaQuadroDebiti(PrgConf.CurrDich));
    EndLock(CfSocieta, ltKey);
    EXPECT_EQ(archivio(), prima);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The minimum is exclusive: an RX debt of 12.00 is not stored (and a stored one goes), 12.01 is;
// the VAT integration from ISA is stored from 0.01.
TEST_F(DbPassaggioF24, Minimi)
{
    const struct {
        const char *Caso, *RX1, *IvaStudi;
        QStringList Attesi;
    } casi[] = {
        {"12,01 e 0,01", "12.01", "0.01", {"1|39|0.01", "2|14|12.01"}},
        {"12,00: il debito RX1 non resta", "12", "0.01", {"1|39|0.01"}},
        {"tutto a 0: nessun debito", "0", "0", {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        Opzioni(1, 1, c.IvaStudi);
        RX({{"rx001001", c.RX1}});
        ASSERT_TRUE(Passa());
        EXPECT_EQ(RigheQuery(QStringLiteral("select key2, tipoimpost, impostadeb from %1 order by key2").arg(T(IdResDebitiF24))), c.Attesi);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// An amount that drops to 0 deletes the debt, and the credit with its uses (neither blocked nor
// earlier); a debt held by a blocked form takes the new amount with a warning.
TEST_F(DbPassaggioF24, ImportiCheCambiano)
{
    Opzioni(1, 1);
    RX({{"rx001001", "500"}, {"rx001005", "300"}});
    ASSERT_TRUE(Passa());
    Uso(1, IdCredito("1100"), "100", Oggi.addDays(5));
    // to 0: both go, with the use
    RX({});
    ASSERT_TRUE(Passa());
    EXPECT_EQ(Debiti(), QStringList());
    EXPECT_EQ(Crediti(), QStringList());
    EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from %1").arg(T(IdResUtilizziCreditiF24))), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // a blocked form holds the debt: the new amount is stored, the user warned
    RX({{"rx001001", "500"}});
    ASSERT_TRUE(Passa());
    Modello(CfSocieta, 1, QStringLiteral("F-IERI"), "", "", "", Oggi.addDays(-1));
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("update %1 set id_f24_1 = ?").arg(T(IdResDebitiF24)), {QStringLiteral("F-IERI")}));
    RX({{"rx001001", "450"}});
    ASSERT_TRUE(Passa());
    EXPECT_EQ(Debiti(), QStringList{QStringLiteral("1|2|" EDIZIONE_ANNO "|14|1||100|450|1|" EDIZIONE_ANNO_PRECEDENTE)});
    EXPECT_EQ(host.Testi(),
              QStringList{QStringList({QStringLiteral("Le deleghe F24 contenenti il "),
                                       QStringLiteral("debito: RX01 Imposta sostitutiva di cui al quadro RT - sez. I, II e VI - 1100"),
                                       QStringLiteral("risultano BLOCCATE o con data antecedente!!"), QStringLiteral("il nuovo valore è pari a: 450"),
                                       QStringLiteral("mentre nell'archivio è presente: 500"), QStringLiteral(" "),
                                       QStringLiteral("Si consiglia di sbloccare le deleghe non versate."), QStringLiteral(" "),
                                       QStringLiteral("Nel caso di rate versate in misura superiore compilare l'apposito quadro RX o VX (se IVA "
                                                      "presentata autonoma), presente nella dichiarazione !!!")})
                              .join(CRLF)});
    // down to 0 while blocked: the row stays with 0, never removed for its minimum
    host.Mostrati.clear();
    RX({});
    ASSERT_TRUE(Passa());
    EXPECT_EQ(Debiti(), QStringList{QStringLiteral("1|2|" EDIZIONE_ANNO "|14|1||100|0|1|" EDIZIONE_ANNO_PRECEDENTE)});
    EXPECT_EQ(host.Testi().size(), 1);
}

// A credit cut below what blocked or earlier forms already used warns and stays as stored; cut
// within it, it is rewritten.
TEST_F(DbPassaggioF24, CreditoConUtilizziBloccati)
{
    Opzioni(1, 1);
    RX({{"rx008005", "1000"}});
    ASSERT_TRUE(Passa());
    Uso(1, IdCredito("1121"), "800", Oggi.addDays(-1));
    const QStringList testa = {QStringLiteral("Gli utilizzi dei crediti con CT: 1121 risultano BLOCCATI o utilizzati con data antecedente!!")};
    const struct {
        const char *Caso, *Nuovo;
        QStringList Avviso;
        const char *Stored;
    } casi[] = {
        {"sotto l'utilizzo", "500",
         testa + QStringList{QStringLiteral(" il nuovo valore è pari a: 500"), QStringLiteral(" mentre nell'archivio è presente: 1000"),
                             QStringLiteral(" risulta un utilizzo pari a: 800"), QStringLiteral(" "),
                             QStringLiteral("Si consiglia di sbloccare l'utilizzo dei crediti per tutte "),
                             QStringLiteral("le deleghe non ancora versate."), QStringLiteral(" "),
                             QStringLiteral("Nel caso di reale utilizzo verificare attentamente la situazione !!!")},
         "1000"},
        {"a zero", "0",
         testa + QStringList{QStringLiteral(" il nuovo valore è pari a: 0"), QStringLiteral(" mentre nell'archivio è presente: 1000"),
                             QStringLiteral(" risulta un utilizzo pari a: 800"), QStringLiteral(" "),
                             QStringLiteral("Si consiglia di sbloccare le deleghe non versate dove è presente il credito "), QStringLiteral(" "),
                             QStringLiteral("Nel caso di reale utilizzo verificare attentamente la situazione !!!")},
         "1000"},
        {"sopra l'utilizzo", "900", {}, "900"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        host.Mostrati.clear();
        RX({{"rx008005", c.Nuovo}});
        ASSERT_TRUE(Passa());
        EXPECT_EQ(host.Testi(), c.Avviso.isEmpty() ? QStringList() : QStringList{c.Avviso.join(CRLF)});
        EXPECT_EQ(RigheQuery(QStringLiteral("select importo from %1").arg(T(IdResCreditiF24))), QStringList{QString::fromLatin1(c.Stored)});
    }
}

// Without an instalment plan a debt the archive would keep stops the whole pass before it writes:
// the message names the debts and where the plan is chosen, the log says the pass was not made,
// and neither the debts nor the credits reach the archive. A debt within its minimum needs no
// plan. Without the instalment options at all, the user is told first.
TEST_F(DbPassaggioF24, SenzaFlagRateazione)
{
    const QString registrato = QStringLiteral("Attenzione il quadro \"RAT - Rateizzazione delle imposte\" non è stato registrato");
    const auto flag = [](QStringList Debiti) {
        return (QStringList{QStringLiteral("Non è stato inserito il campo FLAG RATEAZIONE!!"),
                            QStringLiteral("Passaggio dati F24 non eseguito: senza un piano di rateizzazione non si possono passare i debiti "
                                           "della dichiarazione:")} +
                Debiti +
                QStringList{QStringLiteral("Scegliere il piano nel quadro \"RAT - Rateizzazione delle imposte\", campo \"Codice del "
                                           "piano\", poi ripetere il passaggio; l'archivio F24 è rimasto come prima.")})
            .join(CRLF);
    };
    const QString rx01 = QStringLiteral("• RX01 Imposta sostitutiva di cui al quadro RT - sez. I, II e VI - 1100 - € 500,00");
    const struct {
        const char *Caso;
        bool Opzioni;
        const char *IvaStudi;
        const char *Debito;
        bool Passato;
        QStringList Messaggi;
        QStringList Debiti;
        QStringList Crediti;
    } casi[] = {
        {"flag 0", true, "0", "500", false, {flag({rx01})}, {}, {}},
        {"flag 0, anche l'IVA da ISA", true, "30", "500", false,
         {flag({QStringLiteral("• INTEG. IVA DA ISA - 6494 - € 30,00"), rx01})}, {}, {}},
        {"opzioni non registrate", false, "0", "500", false, {registrato, flag({rx01})}, {}, {}},
        {"debito entro il minimo", true, "0", "12", true, {}, {}, {QStringLiteral("1|1100|" EDIZIONE_ANNO_PRECEDENTE "|70|31/12/" EDIZIONE_ANNO "|")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        host.Mostrati.clear();
        Log.clear();
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1").arg(T(IdResCreditiF24)), {}));
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("delete from %1").arg(GetNomeTabellaRes(38)), {}));
        if (c.Opzioni)
            Opzioni(0, 0, c.IvaStudi);
        RX({{"rx001001", c.Debito}, {"rx001005", "70"}});
        EXPECT_EQ(Passa(), c.Passato);
        EXPECT_EQ(host.Testi(), c.Messaggi);
        EXPECT_EQ(Debiti(), c.Debiti);
        EXPECT_EQ(Crediti(), c.Crediti);
        EXPECT_EQ(Log.contains(QStringLiteral("Passaggio dati non eseguito: manca il piano di rateizzazione dei debiti.")), !c.Passato);
    }
}

// Two credits written in the same millisecond get distinct ids, so the uses of one never reach
// the other: cutting the first to 0 removes only its uses.
TEST_F(DbPassaggioF24, IdUnicoDistintiNelloStessoIstante)
{
    Opzioni(1, 1);
    RX({{"rx001005", "100"}, {"rx005005", "200"}});
    ASSERT_TRUE(Passa());
    const QString primo = IdCredito("1100"), secondo = IdCredito("1242");
    EXPECT_EQ(primo, QStringLiteral("20260601100000000"));
    EXPECT_EQ(secondo, QStringLiteral("20260601100000001"));
    Uso(1, primo, "10", Oggi.addDays(5));
    Uso(2, secondo, "20", Oggi.addDays(5));
    RX({{"rx005005", "200"}});
    ASSERT_TRUE(Passa());
    EXPECT_EQ(RigheQuery(QStringLiteral("select id_unico from %1").arg(T(IdResUtilizziCreditiF24))), QStringList{secondo});
    EXPECT_EQ(Crediti(), QStringList{QStringLiteral("1|1242|" EDIZIONE_ANNO_PRECEDENTE "|200|31/12/" EDIZIONE_ANNO "|")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A second workstation holds the debts table: the pass waits; given up, nothing is written and
// the user is told; once the table is free the same pass writes everything.
TEST_F(DbPassaggioF24, UnaSecondaPostazioneSulleTabelle)
{
    Opzioni(1, 1);
    RX({{"rx001001", "500"}, {"rx001005", "70"}});
    const TDBParams &p = archivio.archivio.Parametri();
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    ASSERT_EQ(altraPostazione.StartLockTabella(T(IdResDebitiF24), QStringLiteral("Debiti"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;
    });
    EXPECT_FALSE(Passa());
    ImpostaFinestraAttesaLock(nullptr);
    EXPECT_EQ(attese, 1);
    EXPECT_EQ(Debiti(), QStringList());
    EXPECT_EQ(Crediti(), QStringList());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Passaggio dati F24 non eseguito: l'archivio F24 è rimasto come prima.")});

    ASSERT_TRUE(altraPostazione.EndLockTabella(T(IdResDebitiF24), 1000));
    host.Mostrati.clear();
    EXPECT_TRUE(Passa());
    EXPECT_EQ(Debiti().size(), 1);
    EXPECT_EQ(Crediti().size(), 1);
    // the tables are free again for the other workstation
    EXPECT_EQ(altraPostazione.StartLockTabella(T(IdResDebitiF24), QStringLiteral("Debiti"), 1000), 0);
    ASSERT_TRUE(altraPostazione.EndLockTabella(T(IdResDebitiF24), 1000));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

namespace {

// The log window without a screen: runs its callback and keeps the lines.
class TFinestreLog : public TInterfacciaFinestre {
public:
    void MostraLogForm(TLogForm &Form) override
    {
        Form.Esegui();
        Log = Form.Log;
    }
    QStringList Log;
};

} // namespace

// The command's service: nothing without a declarant; otherwise the pass in the log window with
// its lines, then the debts' plans computed by the silent recalculation.
TEST_F(DbPassaggioF24, ServizioNellaFinestraDiLog)
{
    TFinestreLog finestre;
    ImpostaInterfacciaFinestre(&finestre);
    InstallaServiziF24();
    Opzioni(1, 1);
    RX({{"rx001001", "500"}});
    EXPECT_FALSE(ServiziF24().EseguiPassaggioDatiF24(TPrgConfCurrDich{}));
    EXPECT_TRUE(finestre.Log.isEmpty());
    EXPECT_EQ(Debiti(), QStringList());
    ASSERT_TRUE(StartLock(CfSocieta, ltKey, QString()));
    EXPECT_TRUE(ServiziF24().EseguiPassaggioDatiF24(PrgConf.CurrDich));
    EndLock(CfSocieta, ltKey);
    ImpostaInterfacciaFinestre(nullptr);
    ServiziF24() = {};
    ServiziDistinte() = {};
    EXPECT_EQ(finestre.Log, (QStringList{QStringLiteral("Passaggio dati ver. 13.4.9 (13.3.12)"), QString(), QString(),
                                         QStringLiteral("• rx01 imposta sostitutiva di cui al quadro rt - sez. i, ii e vi - 1100 - € 500,00"),
                                         QStringLiteral("Passaggio dati terminato... per continuare chiudere la finestra")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select cod_trib_, rata1, scad1 from %1").arg(T(IdResDebitiF24))),
              QStringList{QStringLiteral("1100|500|2025-06-30")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
