/*
 * Exercises the register of supply files against a real test database: the functions that number
 * and look up rows, the window that edits them and the transactions underneath. The tests write
 * through the program's own calls, then read the table back with raw SQL, so a check doesn't rest
 * on the code it checks. Window tests share one TRegTel between test and form: the form edits its
 * rows, the test reads its state. Messages shown to the user collect in the host, and tests
 * compare them exactly or clear them between steps.
 */
#include "archiviotelematico.h"
#include "app/core/servizi/servizitelematico.h"
#include "database/core/connessione/unidb.h"
#include "database/core/sql/accessodati.h"
#include "telematic/core/registro/registrotelematici.h"
#include "telematic/ui/regtelform.h"
#include "support/attese.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>

#include <functional>
#include <set>
#include <vector>

class DbRegistroTelematici : public TProvaTelematico {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the table name is resolved after it and then used in the
        // tests' SQL.
        TProvaTelematico::SetUp();
        registro = NomeTabellaDaIdRes(IdResRegistroTelematici);
    }
    // key2 of this edition's rows, by file name.
    QStringList Numeri()
    {
        // Rows come back as "file|number". The order by key2 is numeric: 9, 10, 11. Sorted as
        // text, 10 and 11 would come before 9 and the positions checked below would shift.
        return RigheQuery(QStringLiteral("select nomefile, key2 from %1 where key1 = \"KQW\" order by key2").arg(registro));
    }
    QString registro;
};

// The running number is a number: the first row is 1, after 9 comes 10, and the rows of another
// edition neither show nor count.
TEST_F(DbRegistroTelematici, NumerazioneProgressiva)
{
    // Despite its name this gives the last number in use, not the next free one: 0 on an empty
    // register, and 11 further down once c.tel holds 11.
    EXPECT_EQ(GetProssimoElementoRegistroTelematici(), 0);
    // Set before registering, because the new row takes its intermed column from it.
    CodiceIntermediarioAttivo = CfIntermediario;
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("/percorso/0503_0001_KQW.tel")));
    const QStringList riga = RigheQuery(
        QStringLiteral("select key1, key2, nomefile, intermed, dtcreazion, stcontroll, dtinvio, dtricevuta, protocollo, stato from %1")
            .arg(registro));
    ASSERT_EQ(riga.size(), 1);
    // The path is dropped and only the file name stored. The four closing bars stand before four
    // blank columns: sending date, receipt date, protocol and outcome.
    EXPECT_EQ(riga[0], QStringLiteral("KQW|1|0503_0001_KQW.tel|") + CfIntermediario + QLatin1Char('|') +
                           QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("|DA CONTROLLARE||||"));
    // Moves the only row to 9 so that the next two cross into two digits. A maximum taken on text
    // would keep finding "9" and give 10 twice.
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key2 = 9").arg(registro)));
    // If the other edition counted, b.tel would get 51 instead of 10.
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, nomefile) values (\"KQV\", 50, \"altra.tel\")").arg(registro)));
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("b.tel")));
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("c.tel")));
    EXPECT_EQ(GetProssimoElementoRegistroTelematici(), 11);
    const QStringList numeri = Numeri();
    ASSERT_EQ(numeri.size(), 3);
    EXPECT_TRUE(numeri[1].startsWith(QStringLiteral("b.tel|10")));
    EXPECT_TRUE(numeri[2].startsWith(QStringLiteral("c.tel|11")));
    // Unlike the numbering, this lookup isn't limited to the edition: altra.tel belongs to KQV and
    // is still found, by file name whatever the folder.
    EXPECT_TRUE(EsisteNelRegistroTelematici(QStringLiteral("/altrove/altra.tel")));
    EXPECT_FALSE(EsisteNelRegistroTelematici(QStringLiteral("nuovo.tel")));
    // The name is matched without regard to case or folder, so /x/C.TEL updates the row of c.tel.
    ASSERT_TRUE(MemorizzaDataControlloNelRegistroTelematici(QStringLiteral("/x/C.TEL"), StatoControllato));
    EXPECT_EQ(RigheQuery(QStringLiteral("select stcontroll from %1 where nomefile = \"c.tel\"").arg(registro)),
              QStringList{QStringLiteral("CONTROLLATO")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Two workstations registering files at the same time never share a number.
TEST_F(DbRegistroTelematici, DuePostazioniNumeriDistinti)
{
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("primo.tel")));
    const TDBParams &p = archivio.archivio.Parametri();
    constexpr int quanti = 6;
    QProcess altra;
    // The second workstation is a separate process with its own connection to the same archive.
    // Its file prefix differs from the one used here, so the two sides never register the same
    // name.
    altra.start(ProgrammaAiuto(AIUTO_REGISTRO),
                {archivio.archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"), p.CartellaSQLite, p.Database,
                 QStringLiteral("PC2"), QString::number(quanti), QStringLiteral("altra_")});
    // The helper says "pronto" once it is up and waits for "via". Without this exchange its
    // start-up time could let the loop below finish first, and the writes would not overlap.
    ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
    ASSERT_EQ(altra.readLine().trimmed(), QByteArray("pronto"));
    altra.write("via\n");
    bool esito = true;
    // The call stands to the left of &&, so the remaining files are still registered after a
    // failure.
    for (int i = 0; i < quanti; ++i)
        esito = MemorizzaRegistroTelematici(QStringLiteral("questa_%1.tel").arg(i)) && esito;
    ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(altra.exitCode(), 0) << altra.readAllStandardError().toStdString();
    EXPECT_TRUE(esito) << host.Testi().join(u'|').toStdString();
    const QStringList righe = Numeri();
    // Six files from each side plus primo.tel make 13.
    ASSERT_EQ(righe.size(), 2 * quanti + 1);
    std::set<int> numeri;
    for (const QString &r : righe)
        numeri.insert(r.section(u'|', 1, 1).toInt());
    // Thirteen distinct values with 1 as the lowest and 13 as the highest leave no room for a gap
    // or a repeat.
    EXPECT_EQ(numeri.size(), size_t(2 * quanti + 1));
    EXPECT_EQ(*numeri.begin(), 1);
    EXPECT_EQ(*numeri.rbegin(), 2 * quanti + 1);
}

// The window loads this edition's rows, refuses a sending date before the edition's year in its editor and
// writes the edited rows back.
TEST_F(DbRegistroTelematici, FinestraCaricaValidaESalva)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("uno.tel")));
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("due.tel")));
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, nomefile) values (\"KQV\", 1, \"altra.tel\")").arg(registro)));
    // Declared before the form, so it is destroyed after it; the form keeps working on this same
    // object.
    TRegTel stato;
    TRegTelForm finestra(stato);
    finestra.show();
    QCoreApplication::processEvents();
    QTreeWidget *griglia = finestra.Griglia();
    ASSERT_EQ(griglia->topLevelItemCount(), 2);
    EXPECT_EQ(griglia->topLevelItem(1)->text(crNomeFile), QStringLiteral("due.tel"));
    EXPECT_TRUE(griglia->isColumnHidden(crSelezione));
    EXPECT_TRUE(griglia->isColumnHidden(crKey2));
    // Visual positions are compared, not column numbers: the outcome is displayed immediately to
    // the left of the protocol.
    EXPECT_EQ(griglia->header()->visualIndex(crEsito), griglia->header()->visualIndex(crProtocollo) - 1);
    EXPECT_EQ(stato.TestoStato, QStringLiteral("Totale: 2"));

    auto *delegato = qobject_cast<TDelegatoRegTel *>(griglia->itemDelegate());
    ASSERT_TRUE(delegato);
    // Takes the delegate through the steps a view would: create the editor, fill it from the cell,
    // change it, write it back. Row 0 is uno.tel. An assertion failing in here leaves only the
    // lambda, not the test.
    const auto scrivi = [&](int colonna, const QString &testo) {
        const QModelIndex indice = griglia->model()->index(0, colonna);
        std::unique_ptr<QWidget> editor(delegato->createEditor(griglia->viewport(), QStyleOptionViewItem(), indice));
        ASSERT_TRUE(editor);
        delegato->setEditorData(editor.get(), indice);
        if (auto *linea = qobject_cast<QLineEdit *>(editor.get()))
            linea->setText(testo);
        else if (auto *lista = qobject_cast<QComboBox *>(editor.get()))
            lista->setCurrentText(testo);
        delegato->setModelData(editor.get(), griglia->model(), indice);
    };
    // No editor means the file name can't be changed from the grid.
    EXPECT_EQ(delegato->createEditor(griglia->viewport(), QStyleOptionViewItem(), griglia->model()->index(0, crNomeFile)), nullptr);
    scrivi(crDataInvio, QStringLiteral("31/12/" EDIZIONE_ANNO_PRECEDENTE));
    EXPECT_EQ(griglia->topLevelItem(0)->text(crDataInvio), QString());
    // The first day of the edition's year is the lowest date accepted.
    scrivi(crDataInvio, QStringLiteral("01/01/" EDIZIONE_ANNO));
    EXPECT_EQ(griglia->topLevelItem(0)->text(crDataInvio), QStringLiteral("01/01/" EDIZIONE_ANNO));
    // The receipt column takes free text, with no check on the date. It is emptied again below,
    // which gives the blank between the two bars in the saved row.
    scrivi(crDataRicevuta, QStringLiteral("non è una data"));
    EXPECT_EQ(griglia->topLevelItem(0)->text(crDataRicevuta), QStringLiteral("non è una data"));
    scrivi(crDataRicevuta, QString());
    scrivi(crStatoControllo, StatoPresenzaErrori);
    scrivi(crEsito, QStringLiteral("DA VERIFICARE"));
    scrivi(crProtocollo, QStringLiteral("25091512345678901"));

    finestra.Comando(TRegTelForm::cmSalva);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Operazione completata")});
    EXPECT_EQ(RigheQuery(QStringLiteral("select dtinvio, dtricevuta, stcontroll, stato, protocollo from %1 where nomefile = \"uno.tel\"")
                             .arg(registro)),
              QStringList{QStringLiteral("01/01/" EDIZIONE_ANNO "||PRESENZA ERRORI|DA VERIFICARE|25091512345678901")});

    // A row removed elsewhere after loading: reported, the others saved.
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1 where nomefile = \"uno.tel\"").arg(registro)));
    host.Mostrati.clear();
    finestra.Comando(TRegTelForm::cmSalva);
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Record non trovato:\r\nTabella: ") + registro,
                                         QStringLiteral("Operazione completata")}));
    // Emptying the shared rows is enough for both commands to find nothing to work on.
    stato.Righe.clear();
    host.Mostrati.clear();
    finestra.Comando(TRegTelForm::cmSalva);
    finestra.Comando(TRegTelForm::cmEsporta);
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Nessun dato da salvare"), QStringLiteral("Nessun dato da esportare")}));
}

// A write to the register ends its transaction: a later write that gives up is rolled back, not
// left committed by a transaction still open underneath.
TEST_F(DbRegistroTelematici, ScritturaChiudeLaTransazione)
{
    // The order matters: the second case loads and saves the row that the first one registered.
    const std::vector<std::pair<const char *, std::function<bool()>>> casi = {
        {"file registrato", [] { return MemorizzaRegistroTelematici(QStringLiteral("uno.tel")); }},
        {"registro salvato dalla finestra",
         [] {
             TRegTel stato;
             return stato.LoadRegistroTelematico() && stato.Salva();
         }},
    };
    int chiave = 90;
    for (const auto &[nome, scrivi] : casi) {
        SCOPED_TRACE(nome);
        ASSERT_TRUE(scrivi()) << host.Testi().join(u'|').toStdString();
        EXPECT_FALSE(UniDB->InTransazione());
        {
            // The level goes out of scope without being confirmed, which is what rolls the insert
            // back; the inner block must therefore close before the count.
            TLivelloTransazione livello;
            ASSERT_TRUE(livello.Iniziato());
            ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, nomefile) values (\"KQV\", %2, \"annullato.tel\")")
                                .arg(registro)
                                .arg(++chiave)));
        }
        EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from %1 where nomefile = \"annullato.tel\"").arg(registro)),
                  QStringList{QStringLiteral("0")});
    }
    // The single message comes from Salva; registering a file shows none.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Operazione completata")});
}

// With the sending suite installed the rows can be checked, and its button follows the ticks.
TEST_F(DbRegistroTelematici, SelezioneConLaSuite)
{
    ASSERT_TRUE(MemorizzaRegistroTelematici(QStringLiteral("uno.tel")));
    QStringList importati;
    // The services are global and must be in place before the state and the window are built,
    // since the control states and the tick column depend on them.
    ServiziTelematico().GetPathSuiteInvio = [] { return QStringLiteral("/opt/suite"); };
    ImpostaServizioSuiteInvio({[&importati](const QString &f) {
        importati << f;
        return true;
    }});
    TRegTel stato;
    EXPECT_TRUE(stato.StatiControllo().contains(StatoEsportatoSuite));
    TRegTelForm finestra(stato);
    finestra.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(finestra.Griglia()->isColumnHidden(crSelezione));
    EXPECT_FALSE(stato.SuiteAbilitata());
    finestra.Comando(TRegTelForm::cmSelezionaTutti);
    EXPECT_TRUE(stato.SuiteAbilitata());
    EXPECT_EQ(finestra.Griglia()->topLevelItem(0)->checkState(crSelezione), Qt::Checked);
    // The file is not in the folder of controlled files.
    finestra.Comando(TRegTelForm::cmEsportaSuite);
    // The missing file stops the export before the importer is called.
    EXPECT_TRUE(importati.isEmpty());
    EXPECT_EQ(host.Testi().value(0), QStringLiteral("Errore file non trovato\r\nNome file: ") + PrgConf.Dirs.Telematici +
                                         QStringLiteral("uno.tel"));
    finestra.Comando(TRegTelForm::cmDeselezionaTutti);
    EXPECT_FALSE(stato.SuiteAbilitata());
    ImpostaServizioSuiteInvio({});
    ServiziTelematico().GetPathSuiteInvio = nullptr;
}
