// The account store tbl_accounts: the rules of types and expiry, case-insensitive names and
// passwords, hashes that cannot be turned back, the last administrator, and a change of columns
// that keeps the rows.

#include "archivioaccounts.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "foundation/core/valori/credenziali.h"
#include "foundation/core/valori/testi.h"

namespace {

TAccountData account(const QString &nome, int tipo, const QString &password, const QString &scadenza = {})
{
    TAccountData d = NuovoAccount(nome, tipo, password, scadenza);
    d.Descrizione = QStringLiteral("Studio");
    return d;
}

class DbAccounts : public TProvaAccounts {
protected:
    QString psw(const QString &nome)
    {
        return SQLGetValoreCampo(NomeTabellaAccounts, QStringLiteral("key1"), nome, QStringLiteral("psw"), QString(), false)
            .toString();
    }
};

} // namespace

TEST_F(DbAccounts, TipiEScadenze)
{
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"), DataDaOggi(-10))));
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Lucia"), taUtenteStandard, QStringLiteral("segreto2"), DataDaOggi(0))));
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Anna"), taUtenteStandard, QStringLiteral("segreto3"), DataDaOggi(1))));
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Paolo"), taUtenteStandard, QStringLiteral("segreto4"), DataDaOggi(-1))));
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Sara"), taUtenteStandard, QStringLiteral("segreto5"))));
    ASSERT_TRUE(InsertValoreCampo(NomeTabellaAccounts, {QStringLiteral("key1"), QStringLiteral("tipoaccount")},
                                  {QStringLiteral("Strano"), 5}));
    const struct {
        const char *nome;
        int tipo;
        bool scaduto;
    } casi[] = {{"Mario", 0, false},  // administrators never expire
                {"Lucia", 1, true},   // expiring today: no longer
                {"Anna", 1, false},   {"Paolo", 1, true},
                {"Sara", 1, false},   // no date: no expiry, as the list shows "Nessuna scadenza"
                {"Strano", -1, true}, {"Nessuno", -1, false}};
    for (const auto &c : casi) {
        const QString nome = QLatin1String(c.nome);
        EXPECT_EQ(GetTipoAccount(nome), c.tipo) << c.nome;
        EXPECT_EQ(IsAccountScaduto(nome), c.scaduto && QLatin1String(c.nome) != QLatin1String("Strano")) << c.nome;
    }
    EXPECT_EQ(GetNumeroAmministratori(), 1);
    EXPECT_EQ(GetListaAccounts().value(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Lucia"), QStringLiteral("Mario"),
                                                      QStringLiteral("Paolo"), QStringLiteral("Sara"), QStringLiteral("Strano")}));
    TAccountData letto;
    ASSERT_TRUE(LeggiAccount(QStringLiteral("anna"), letto));
    EXPECT_EQ(letto.NomeAccount, QStringLiteral("Anna"));
    EXPECT_EQ(letto.DataScadenzaAccount, DataDaOggi(1));
    EXPECT_EQ(letto.DirittiDiStampa, 0);
    EXPECT_EQ(letto.Descrizione, QStringLiteral("Studio"));
    EXPECT_TRUE(letto.Password.isEmpty());  // never read back
    ASSERT_TRUE(LeggiAccount(QStringLiteral("Mario"), letto));
    EXPECT_EQ(letto.DirittiDiStampa, 1);
    EXPECT_FALSE(LeggiAccount(QStringLiteral("Nessuno"), letto));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbAccounts, NomiEPasswordSenzaRiguardoAlleMaiuscole)
{
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("MARIO"), taAmministratore, QStringLiteral("segreto1"))));
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("mario"), taAmministratore, QStringLiteral("Nuova-Pw"))));
    EXPECT_EQ(GetListaAccounts().value(), QStringList{QStringLiteral("mario")});  // one row, the new capitals
    EXPECT_TRUE(EsisteAccount(QStringLiteral("Mario")));
    EXPECT_TRUE(VerificaPasswordAccount(QStringLiteral("MaRiO"), QStringLiteral("nuova-pw")));
    EXPECT_TRUE(VerificaPasswordAccount(QStringLiteral("mario"), QStringLiteral("NUOVA-PW")));
    EXPECT_FALSE(VerificaPasswordAccount(QStringLiteral("mario"), QStringLiteral("segreto1")));
    EXPECT_FALSE(VerificaPasswordAccount(QStringLiteral("nessuno"), QString()));

    // The stored column holds a salted slow hash: neither the text nor its old scrambled form.
    const QString hash = psw(QStringLiteral("mario"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("NUOVA-PW"), Qt::CaseInsensitive));
    EXPECT_NE(hash, HashPassword(QStringLiteral("Nuova-Pw")));  // salted

    // Saving without a password keeps the stored one.
    TAccountData d = account(QStringLiteral("Mario"), taAmministratore, QString());
    d.Descrizione = QStringLiteral("Titolare");
    ASSERT_TRUE(SalvaAccount(d));
    EXPECT_EQ(psw(QStringLiteral("mario")), hash);
    ASSERT_TRUE(RinominaAccount(QStringLiteral("MARIO"), QStringLiteral("Rossi")));
    EXPECT_TRUE(VerificaPasswordAccount(QStringLiteral("rossi"), QStringLiteral("nuova-pw")));
    EXPECT_FALSE(EsisteAccount(QStringLiteral("mario")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbAccounts, LUltimoAmministratoreResta)
{
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"))));
    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Lucia"), taUtenteStandard, QStringLiteral("segreto2"))));
    EXPECT_FALSE(CancellaAccount(QStringLiteral("mario")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().front().contains(QStringLiteral("unico amministratore")));
    EXPECT_FALSE(SalvaAccount(account(QStringLiteral("Mario"), taUtenteStandard, QString())));
    EXPECT_EQ(GetTipoAccount(QStringLiteral("Mario")), taAmministratore);
    EXPECT_EQ(host.Mostrati.size(), 2);

    ASSERT_TRUE(SalvaAccount(account(QStringLiteral("Anna"), taAmministratore, QStringLiteral("segreto3"))));
    EXPECT_TRUE(CancellaAccount(QStringLiteral("Mario")));
    EXPECT_TRUE(CancellaAccount(QStringLiteral("Lucia")));
    EXPECT_FALSE(CancellaAccount(QStringLiteral("Nessuno")));
    EXPECT_EQ(GetListaAccounts().value(), QStringList{QStringLiteral("Anna")});
    EXPECT_EQ(host.Mostrati.size(), 2);
}

TEST_F(DbAccounts, UnaTabellaConAltreColonneTieneLeRighe)
{
    // The columns of an older program: a password column of 30 holding the scrambled text.
    ASSERT_TRUE(CreaTabella(NomeTabellaAccounts,
                            CreaListaCampi({{QStringLiteral("key1"), tcText, 20},
                                            {QStringLiteral("tipoaccount"), tcInteger, 0},
                                            {QStringLiteral("scadenzaaccount"), tcDate, 0},
                                            {QStringLiteral("scadenzapsw"), tcDate, 0},
                                            {QStringLiteral("disabilitascadenzapsw"), tcInteger, 0},
                                            {QStringLiteral("dirittidistampa"), tcInteger, 0},
                                            {QStringLiteral("psw"), tcText, 30},
                                            {QStringLiteral("descrizione"), tcText, 30},
                                            {QStringLiteral("info"), tcText, 50},
                                            {QStringLiteral("reserved"), tcText, 50}})));
    const QString scramblata = DaTestoAnsi(CriptaStringa(TestoAnsi(QStringLiteral("VECCHIA1")), ChiaveCredenziali()));
    const QStringList colonne{QStringLiteral("key1"), QStringLiteral("tipoaccount"), QStringLiteral("scadenzaaccount"),
                              QStringLiteral("dirittidistampa"), QStringLiteral("psw"), QStringLiteral("descrizione")};
    ASSERT_TRUE(InsertValoreCampo(NomeTabellaAccounts, colonne,
                                  {QStringLiteral("Mario"), 0, QString(), 1, scramblata, QStringLiteral("Titolare")}));
    ASSERT_TRUE(InsertValoreCampo(NomeTabellaAccounts, colonne,
                                  {QStringLiteral("Lucia"), 1, DataDaOggi(30), 0, QString(), QStringLiteral("Segreteria")}));

    ASSERT_TRUE(VerificaTabellaAccounts());
    EXPECT_EQ(GetListaCampiTabella(NomeTabellaAccounts), ListaCampiAccounts());
    EXPECT_FALSE(EsisteTabella(QStringLiteral("tbl_accounts_prec"), false));
    EXPECT_EQ(GetListaAccounts().value(), (QStringList{QStringLiteral("Lucia"), QStringLiteral("Mario")}));
    EXPECT_TRUE(VerificaPasswordAccount(QStringLiteral("Mario"), QStringLiteral("vecchia1")));
    EXPECT_TRUE(psw(QStringLiteral("Mario")).startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(VerificaPasswordAccount(QStringLiteral("Lucia"), QString()));
    TAccountData letto;
    ASSERT_TRUE(LeggiAccount(QStringLiteral("Lucia"), letto));
    EXPECT_EQ(letto.DataScadenzaAccount, DataDaOggi(30));
    EXPECT_EQ(letto.Descrizione, QStringLiteral("Segreteria"));
    EXPECT_EQ(GetNumeroAmministratori(), 1);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbAccounts, UnaMigrazioneFallitaLasciaLaTabellaComEra)
{
    // A name longer than the new column cannot be copied: nothing changes.
    ASSERT_TRUE(CreaTabella(NomeTabellaAccounts, CreaListaCampi({{QStringLiteral("key1"), tcText, 40},
                                                                 {QStringLiteral("tipoaccount"), tcInteger, 0},
                                                                 {QStringLiteral("psw"), tcText, 30}})));
    ASSERT_TRUE(InsertValoreCampo(NomeTabellaAccounts, {QStringLiteral("key1"), QStringLiteral("tipoaccount")},
                                  {QStringLiteral("Un nome di account troppo lungo"), 0}));
    EXPECT_FALSE(VerificaTabellaAccounts());
    EXPECT_FALSE(host.Mostrati.isEmpty());  // the failure is reported
    EXPECT_EQ(GetListaCampiTabella(NomeTabellaAccounts).size(), 3);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from tbl_accounts")),
              QStringList{QStringLiteral("Un nome di account troppo lungo")});
    EXPECT_FALSE(EsisteTabella(QStringLiteral("tbl_accounts_prec"), false));
    EXPECT_EQ(GetNumeroAmministratori(), 0);  // the routines answer their failure value
}
