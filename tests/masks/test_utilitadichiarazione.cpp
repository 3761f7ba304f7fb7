// The declaration utilities: the number formatter, the compilation states aged to the previous year
// (all rows or none), their rebuilding, the shared "Attenzione" window, the print date of a verified
// cover page, the "Elaborato da: " line, the carry-over of the registry's other data and the
// activity-code picker.
#include "provamaskform.h"

#include "masks/core/anagrafica/regoleanagrafica.h"
#include "masks/core/dichiarazione/statodichiarazioni.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "app/core/servizi/serviziscambio.h"
#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "exchange/core/trascofiles.h"
#include "foundation/core/configurazione/anagraficaunica.h"

#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/tabelleriferimento.h"
#include "database/ui/dbgridform.h"
#include "foundation/core/riferimento/datiriferimento.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <QScopeGuard>
#include <QSqlQuery>

TEST(UtilitaDichiarazione, FormattaDecimaliTesto)
{
    const QList<std::pair<QString, QString>> casi = {{"3", "3,00"},     {"1.5", "1,50"}, {"2,25", "2,25"}, {"0", ""},
                                                     {"0,00", ""},      {"abc", ""},     {"", ""},         {" 12,125 ", "12,125"},
                                                     {"-4", "-4,00"}};
    for (const auto &[testo, atteso] : casi) {
        QString r = QStringLiteral("vecchio");
        FormattaDecimaliTesto(testo, r);
        EXPECT_EQ(r, atteso) << testo.toStdString();
    }
}

TEST(UtilitaDichiarazione, StatoAnnoPrecedente)
{
    EXPECT_EQ(StatoAnnoPrecedente(QStringLiteral("CCOVR"), {}), QStringLiteral("OOVVO"));
    const QString stato = QStringLiteral("VVVC") + QString(96, u'C');
    const QString invecchiato = StatoAnnoPrecedente(stato, {4, 3, 100, 150});
    EXPECT_EQ(invecchiato.left(5), QStringLiteral("VVVVO"));
    EXPECT_EQ(invecchiato.size(), 100);
    EXPECT_EQ(invecchiato.count(u'O'), 96);
}

// Without a window host the "Attenzione" window keeps its state: a second opening keeps the first
// text, a close without window does nothing.
TEST(UtilitaDichiarazione, FinestraAttenzione)
{
    ChiudiFormAttenzione();
    EXPECT_FALSE(FormAttenzioneAperta());
    ApriFormAttenzione(QStringLiteral("uno"));
    ApriFormAttenzione(QStringLiteral("due"));
    EXPECT_EQ(TestoFormAttenzione(), QStringLiteral("uno"));
    AggiornaFormAttenzione(QStringLiteral("tre"));
    EXPECT_EQ(TestoFormAttenzione(), QStringLiteral("tre"));
    ChiudiFormAttenzione();
    EXPECT_FALSE(FormAttenzioneAperta());
    ChiudiFormAttenzione();
}

class DbUtilitaDichiarazione : public TProvaMaskForm {
protected:
    static bool sql(const QString &Testo) { return TArchivioMaschere::sql(Testo); }
    static QString stato(const QString &Chiave)
    {
        return SQLGetValoreCampo(tabella(IdResFrontespizio), QStringLiteral("key1"), Chiave, QStringLiteral("statosq"), QString(), false)
            .toString();
    }
    // Makes the update of one cover-page row fail, as a server that refuses half-way through.
    bool bloccaRiga(const QString &Chiave)
    {
        QSqlQuery q(UniDB->Connessione());
        const QString t = tabella(IdResFrontespizio);
        if (BackendDiTest() == TBackend::SQLite)
            return q.exec(QStringLiteral("create trigger blocca before update on %1 when new.key1 = '%2' "
                                         "begin select raise(abort, 'bloccato'); end")
                              .arg(t, Chiave));
        return q.exec(QStringLiteral("create function blocca() returns trigger as $$ begin if new.key1 = '%1' then "
                                     "raise exception 'bloccato'; end if; return new; end $$ language plpgsql")
                          .arg(Chiave)) &&
               q.exec(QStringLiteral("create trigger blocca before update on %1 for each row execute function blocca()").arg(t));
    }
};

// Every cover-page row is aged in one transaction: a row the server refuses leaves all of them as
// they were, so the rerun after the fault ages each row once.
TEST_F(DbUtilitaDichiarazione, StatoAnnoPrecedenteTuttoONiente)
{
    const QString vuoto(100, u'V');
    const auto riga = [&](const QString &Chiave, const QString &Stato) {
        return sql(QStringLiteral("insert into %1 (key1, statosq) values (\"%2\", \"%3\")").arg(tabella(IdResFrontespizio), Chiave, Stato));
    };
    const QString a = QStringLiteral("CCOVR") + vuoto.mid(5), b = QStringLiteral("RVVVC") + vuoto.mid(5);
    ASSERT_TRUE(riga(QStringLiteral("AAAAAAAAAAA"), a));
    ASSERT_TRUE(riga(QStringLiteral("CCCCCCCCCCC"), a));
    ASSERT_TRUE(riga(QStringLiteral("BBBBBBBBBBB"), b));
    ASSERT_TRUE(bloccaRiga(QStringLiteral("BBBBBBBBBBB")));
    EXPECT_FALSE(ImpostaStatoAnnoPrecedente(IdResFrontespizio, {}));
    EXPECT_EQ(stato(QStringLiteral("AAAAAAAAAAA")), a);
    EXPECT_EQ(stato(QStringLiteral("CCCCCCCCCCC")), a);
    EXPECT_EQ(stato(QStringLiteral("BBBBBBBBBBB")), b);
    EXPECT_FALSE(host.Mostrati.isEmpty());

    QSqlQuery(UniDB->Connessione()).exec(QStringLiteral("drop trigger blocca") +
                                          (BackendDiTest() == TBackend::SQLite ? QString() : QStringLiteral(" on ") + tabella(IdResFrontespizio)));
    host.Mostrati.clear();
    EXPECT_TRUE(ImpostaStatoAnnoPrecedente(IdResFrontespizio, {4}));
    EXPECT_EQ(stato(QStringLiteral("AAAAAAAAAAA")).left(5), QStringLiteral("OOVVO"));
    EXPECT_EQ(stato(QStringLiteral("BBBBBBBBBBB")).left(5), QStringLiteral("OVVVO"));
    // other tables are not aged
    EXPECT_TRUE(ImpostaStatoAnnoPrecedente(22, {}));
    EXPECT_EQ(stato(QStringLiteral("CCCCCCCCCCC")).left(5), QStringLiteral("OOVVO"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The rebuilding marks a compiled section of every declaration.
TEST_F(DbUtilitaDichiarazione, RicostruzioneStati)
{
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1) values (\"%2\")").arg(tabella(IdResFrontespizio), Dichiarante)));
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1, testo) values (\"%2\", \"X\")").arg(tabella(IdResProva), Dichiarante)));
    RicostuisciStatusCompletoByIdFile(IdResProva);
    EXPECT_EQ(stato(Dichiarante).at(IdResProva - 1), u'C');
    ASSERT_TRUE(sql(QStringLiteral("update %1 set statosq = \"\"").arg(tabella(IdResFrontespizio))));
    RicostuisciStatusCompleto();
    EXPECT_EQ(stato(Dichiarante).at(IdResProva - 1), u'C');
    EXPECT_FALSE(FormAttenzioneAperta());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The print date goes on the cover page only for a definitive print of a verified declaration.
TEST_F(DbUtilitaDichiarazione, MemorizzaTarga)
{
    const auto key98 = [] {
        return SQLGetValoreCampo(tabella(IdResFrontespizio), QStringLiteral("key1"), Dichiarante, QStringLiteral("key98"), QString(), false)
            .toString();
    };
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1) values (\"%2\")").arg(tabella(IdResFrontespizio), Dichiarante)));
    PrgConf.Definitiva.Valore = true;
    MemorizzaTarga(Dichiarante, false, QStringLiteral("01/06/2025"));
    EXPECT_TRUE(key98().isEmpty());
    ASSERT_TRUE(sql(QStringLiteral("update %1 set key20 = \"X\"").arg(tabella(IdResFrontespizio))));
    PrgConf.Definitiva.Valore = false;
    MemorizzaTarga(Dichiarante, false, QStringLiteral("01/06/2025"));
    EXPECT_TRUE(key98().isEmpty());
    PrgConf.Definitiva.Valore = true;
    MemorizzaTarga(Dichiarante, false, QStringLiteral("01/06/2025"));
    PrgConf.Definitiva.Valore = false;
    EXPECT_EQ(key98(), QStringLiteral("01/06/2025"));
}

TEST_F(DbUtilitaDichiarazione, ElaboratoDa)
{
    // the active intermediary's names, as its table gave them: no registry card is asked for
    QString riga;
    CodiceIntermediarioAttivo = QStringLiteral("VRDLGU70B02F205V");
    CognomeIntermediarioAttivo = QStringLiteral("Verdi");
    NomeIntermediarioAttivo = QStringLiteral("Luigi");
    GetElaboratoDa(true, riga);
    EXPECT_EQ(riga, QStringLiteral("Elaborato da: VERDI LUIGI"));
    GetElaboratoDa(false, riga);
    EXPECT_EQ(riga, QStringLiteral("VERDI LUIGI"));
    NomeIntermediarioAttivo.clear();
    GetElaboratoDa(false, riga);
    EXPECT_EQ(riga, QStringLiteral("VERDI"));
    CodiceIntermediarioAttivo.clear();
    GetElaboratoDa(true, riga);
    EXPECT_TRUE(riga.isEmpty());
    CognomeIntermediarioAttivo.clear();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Last year's other data reach this year's empty table column by column; a row a column cannot take
// is said and left out; any other table number only shows and closes the "Attenzione" window.
TEST_F(DbUtilitaDichiarazione, RiportoAltriDati)
{
    InstallaServiziScambio();
    ASSERT_TRUE(sql(QStringLiteral("create table %1 (key1 varchar(16), cod_att_ varchar(8), per_add_saldo varchar(10), vecchia varchar(5))")
                        .arg(TabellaAltriDatiPrecedente)));
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 values (\"01234567897\", \"692000\", \"0,8\", \"x\")").arg(TabellaAltriDatiPrecedente)));
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 values (\"99999999999\", \"11\", \"non numero\", \"y\")").arg(TabellaAltriDatiPrecedente)));
    TrascoAnagraficaAltro(4);
    EXPECT_EQ(GetNumeroRecord(tabella(500)), 0);
    EXPECT_FALSE(FormAttenzioneAperta());
    TrascoAnagraficaAltro(500);
    EXPECT_FALSE(FormAttenzioneAperta());
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, cod_att_ from %1").arg(tabella(500))), QStringList{QStringLiteral("01234567897|692000")});
    EXPECT_DOUBLE_EQ(SQLGetValoreCampo(tabella(500), QStringLiteral("key1"), QStringLiteral("01234567897"), QStringLiteral("per_add_saldo"))
                         .toDouble(),
                     0.8);
    EXPECT_TRUE(mostrato(QStringLiteral("Questo record non verrà importato"))) << host.Testi().join(u'|').toStdString();
    // a table that already has rows is left as it is
    host.Mostrati.clear();
    ASSERT_TRUE(sql(QStringLiteral("update %1 set per_add_saldo = \"0,5\"").arg(TabellaAltriDatiPrecedente)));
    TrascoAnagraficaAltro(98);
    EXPECT_EQ(GetNumeroRecord(tabella(500)), 1);
    ServiziScambio() = TServiziScambio();
}

// While another workstation holds the cover-page table, the ageing waits, and given up writes nothing.
TEST_F(DbUtilitaDichiarazione, StatoAnnoPrecedenteConAltraPostazione)
{
    const TDBParams &p = archivio.archivio.Parametri();
    ASSERT_TRUE(InitLocks(p.Database));
    const auto fine = qScopeGuard([] {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    });
    const QString stato = QStringLiteral("CCOVR") + QString(95, u'V');
    ASSERT_TRUE(sql(QStringLiteral("insert into %1 (key1, statosq) values (\"%2\", \"%3\")").arg(tabella(IdResFrontespizio), Dichiarante, stato)));
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    ASSERT_EQ(altraPostazione.StartLockTabella(tabella(IdResFrontespizio), QStringLiteral("Riporto"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up waiting
    });
    EXPECT_FALSE(ImpostaStatoAnnoPrecedente(IdResFrontespizio, {}));
    EXPECT_GT(attese, 0);
    EXPECT_EQ(this->stato(Dichiarante), stato);
    altraPostazione.EndLockTabella(tabella(IdResFrontespizio), 1000);
    host.Mostrati.clear();
    EXPECT_TRUE(ImpostaStatoAnnoPrecedente(IdResFrontespizio, {}));
    EXPECT_EQ(this->stato(Dichiarante).left(5), QStringLiteral("OOVVO"));
}

// The activity-code picker, in its window with the ISTAT codes: a code typed with or without its
// dots and "Cerca" leave the code first in the list, and Enter takes it; the window says which
// classification it lists.
TEST_F(DbUtilitaDichiarazione, CodiceAtecoCercatoConOSenzaPunti)
{
    ASSERT_TRUE(InitLocks(archivio.archivio.Parametri().Database));
    const auto fine = qScopeGuard([] {
        ImpostaFinestraDBGrid({});
        FreeLocks();
    });
    const TEsitoCaricamentoRiferimento caricamento = CaricaTabelleRiferimento(CartellaDatiRiferimento(), {TabellaAtecoNuovi});
    ASSERT_EQ(caricamento.Caricate + caricamento.Aggiornate, QStringList{TabellaAtecoNuovi}) << caricamento.NonDisponibili.join(u' ').toStdString();
    InstallaFinestraDBGrid();
    for (const char *digitato : {"4690", "46.90", "46.90.00"}) {
        SCOPED_TRACE(digitato);
        QString titolo;
        bool rimastaAperta = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, LimiteAttesaMs));
            auto *finestra = qobject_cast<TDBGridFormQt *>(QApplication::activeModalWidget());
            ASSERT_NE(finestra, nullptr);
            titolo = finestra->windowTitle();
            QTest::keyClicks(finestra->EditTesto(), QLatin1String(digitato));
            QTest::mouseClick(finestra->findChild<QPushButton *>(QStringLiteral("ButtonCerca")), Qt::LeftButton);
            QTest::keyClick(finestra->TableView(), Qt::Key_Return);
            rimastaAperta = finestra->isVisible();
            if (rimastaAperta)
                finestra->reject();
        });
        QString codice, descrizione;
        EXPECT_TRUE(SelezionaCodiceAteco(TabellaAtecoNuovi, codice, descrizione));
        EXPECT_FALSE(rimastaAperta);
        EXPECT_EQ(codice, QStringLiteral("46.90.00"));
        EXPECT_EQ(descrizione, QStringLiteral("Commercio all'ingrosso non specializzato"));
        EXPECT_TRUE(titolo.contains(QStringLiteral(" - Codici ATECO 2025 - "))) << titolo.toStdString();
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
