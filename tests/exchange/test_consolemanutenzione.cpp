// The maintenance console opens only behind the installation's service code.
#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/servizi/servizivicini.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/finestre/selezione.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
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

namespace {

// The choosers of the console: the file named, and every row of the row chooser ticked.
class TFinestreConsole : public TInterfacciaFinestre {
public:
    TFinestreConsole() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreConsole() override { ImpostaInterfacciaFinestre(nullptr); }
    bool MostraSelectForm(TSelectForm &form) override
    {
        form.SelDeselTutti(true);
        return true;
    }
    QString ScegliFile(const QString &, const QString &, const QString &) override { return File; }
    QString File;
};

} // namespace

TEST_F(DbConsoleManutenzione, ImportaDaXMLDallaConsoleSenzaErrori)
{
    const QString cf = QStringLiteral("RSSMRA80A01H501U");
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcText, 30);
    const QStringList nomi{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr")};
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_x"), campi));
    ASSERT_TRUE(CreaTabella(QStringLiteral("sorgente"), campi));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro_x"), nomi, {cf, 1, QStringLiteral("vecchio")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro_x"), nomi, {cf, 2, QStringLiteral("resta")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("sorgente"), nomi, {cf, 1, QStringLiteral("nuovo")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("sorgente"), nomi, {cf, 3, QStringLiteral("aggiunto")}));
    QTemporaryDir cartella;
    TFinestreConsole finestre;
    finestre.File = cartella.filePath(QStringLiteral("sorgente.xml"));
    ASSERT_TRUE(TabellaToXML(QStringLiteral("sorgente"), finestre.File, true));
    PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog.txt"));

    TListEditDBGridForm form;
    QApplication::processEvents();
    for (QRadioButton *r : form.findChildren<QRadioButton *>())
        if (r->text() == QLatin1String("Tutte"))
            r->click();
    auto *lista = form.findChild<QTableWidget *>();
    ASSERT_TRUE(lista);
    for (int r = 0; r < lista->rowCount(); ++r)
        if (lista->item(r, 0)->text() == QLatin1String("quadro_x"))
            lista->setCurrentCell(r, 0);
    ASSERT_EQ(lista->item(lista->currentRow(), 0)->text(), QStringLiteral("quadro_x"));
    QAction *importa = nullptr;
    for (QAction *a : form.findChildren<QAction *>())
        if (a->text() == QLatin1String("Importa da XML"))
            importa = a;
    ASSERT_TRUE(importa);
    host.Rispondi(100);  // "Si": the records present are replaced
    importa->trigger();

    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, descr from quadro_x order by key2")),
              (QStringList{cf + QStringLiteral("|1|nuovo"), cf + QStringLiteral("|2|resta"), cf + QStringLiteral("|3|aggiunto")}));
    for (const TRichiestaDialogo &d : host.Mostrati)
        EXPECT_NE(d.Icona, TIconaDialogo::Errore) << d.Contenuto.toStdString();
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("Record importati: 2"))) << host.Testi()[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(PrgConf.NomeFileLogEccezioni));
    PrgConf.NomeFileLogEccezioni.clear();
}
