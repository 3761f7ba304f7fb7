// The maintenance console opens only behind the installation's service code.
#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/servizi/servizivicini.h"
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QTimer>

#include <sodium.h>

#include <gtest/gtest.h>

namespace {

class DbConsoleManutenzione : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ImpostaCostoHashPassword(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        TFinestreAccounts f;
        f.CodiceServizio = [this](const QString &) { return risposta; };
        ImpostaFinestreAccounts(std::move(f));
        InstallaConsoleManutenzione();
    }
    void TearDown() override
    {
        ImpostaFinestreAccounts({});
        RipristinaCostoHashPassword();
    }
    // Opens the console by its entry and answers whether its window came up (closed at once).
    bool apre()
    {
        bool aperta = false;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String("ListEditDBGridForm") && d->isVisible()) {
                    aperta = true;
                    d->reject();
                }
        });
        ViewModificaTabelle();
        return aperta;
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    QString risposta;
};

} // namespace

TEST_F(DbConsoleManutenzione, SoloConIlCodiceDiServizio)
{
    risposta = QStringLiteral("ABCD-EFGH-JKLM");
    EXPECT_FALSE(apre());  // no code made yet: nothing opens it
    const QString codice = CreaCodiceServizio();
    ASSERT_FALSE(codice.isEmpty());
    EXPECT_FALSE(apre());
    risposta.clear();  // the window cancelled
    EXPECT_FALSE(apre());
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Codice non valido"), QStringLiteral("Codice non valido")}));
    risposta = codice.toLower();
    EXPECT_TRUE(apre());
}
