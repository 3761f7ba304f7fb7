#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/finestre/cambiadatabase.h"
#include "database/core/backup/copiaarchivi.h"
#include "database/core/connessione/infoserver.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/connessione/unidb.h"
#include "database/definizionidiprova.h"
#include "support/attese.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

int numeroRighe(const QString &tabella)
{
    return GetNumeroRecord(tabella);
}

const QString CambioEffettuato = QStringLiteral("Cambio database effettuato\r\nDatabase corrente: ");
const QString RichiestaNuovoNome = QStringLiteral("Inserire un nuovo nome di database da creare.");

// The main archive of the tests with its definitions, file store, a support table, the special
// tables and a declaration; the secondary archives made by a test are dropped at its end.
class DbCambiaDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulisciPrgConf();
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        m_archivio = std::make_unique<TArchivioConDefinizioni>();
        ASSERT_TRUE(m_archivio->Pronto) << m_archivio->host.TestiUniti().toStdString();
        PrgConf.DBParams = m_archivio->archivio.Parametri();
        Principale = PrgConf.DBParams.Database;
        Secondario = Principale + QStringLiteral("_b");
        ASSERT_TRUE(InitLocks(Principale));
        ASSERT_TRUE(CreaTabelleDiPartenza(false));
        ASSERT_TRUE(CreaTabellaVersioneApplicazione());
        ASSERT_TRUE(CreaTabellaImpostazioni());
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("descrizione"), tcText, 40);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbgen_prova"), campi));
        ASSERT_TRUE(CreaIndice(QStringLiteral("tbgen_prova")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbgen_prova (key1, descrizione, importo) values (\"A\", \"Àncora\", 12.5)")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbgen_prova (key1, descrizione, importo) values (\"B\", \"beta\", 1)")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbl_impostazioni_" EDIZIONE_ANNO " (key1, key2, identificativo, valore) values "
                                             "(\"globale\", 2025, \"GiorniBackup\", \"20\")")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1) values (\"RSSMRA80A01H501U\")")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_au (key1, cogn_rag_s) values (\"AAA\", \"Alfa\")")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_au (key1, cogn_rag_s) values (\"BBB\", \"Beta\")")));
        ImpostaCaptionMainForm([this] { return Caption; }, [this](const QString &c) { Caption = c; });
        Caption = QStringLiteral("Società di Persone");
        ASSERT_TRUE(Mostrati({}));
    }
    void TearDown() override
    {
        ImpostaCaptionMainForm({}, {});
        if (!m_archivio || !m_archivio->Pronto)
            return;
        TMessaggiScriptati host;
        if (!m_ruolo.isEmpty()) {
            ConnettiComeProprietario();
            TAltraPostazione(m_archivio->archivio.Parametri()).Esegui(QStringLiteral("drop owned by %1; drop role %1").arg(m_ruolo));
        }
        if (GetNomeDatabase().compare(Principale, Qt::CaseInsensitive) != 0) {
            FreeLocks();
            ConnettiDatabase(Principale);
        }
        FreeLocks();
        for (const QString &altro : Altri)
            if (EsisteDatabase(altro))
                EliminaDatabase(altro);
    }
    TMessaggiScriptati &Host() { return m_archivio->host; }
    // This program as an office workstation: on the server a login role with what the office's
    // set-up script grants the workstations on whatever the owner made (the data of the archives and
    // of the lock store, never their structure), granted again on what the owner made since; the
    // role is dropped at the end of the test. An embedded archive has no roles: there the
    // workstation's window (TFormPostazione) is told that its role changes data only.
    void ConnettiComePostazione()
    {
        if (!m_archivio->archivio.IsPostgres())
            return;
        const QString ruolo = QStringLiteral("postazione_") + QString::number(QCoreApplication::applicationPid());
        QString diritti = m_ruolo.isEmpty() ? QStringLiteral("create role %1 login password 'Postazione-segreta';").arg(ruolo) : QString();
        for (const QString &archivio : {Principale, Secondario, QStringLiteral("redditi_locks")})
            if (archivio == QLatin1String("redditi_locks") || EsisteDatabase(archivio))
                diritti += QStringLiteral("grant usage on schema %2 to %1; grant select, insert, update, delete on all tables in schema %2 "
                                          "to %1; grant usage, select on all sequences in schema %2 to %1;")
                               .arg(ruolo, archivio.toLower());
        ASSERT_TRUE(TAltraPostazione(m_archivio->archivio.Parametri()).Esegui(diritti));
        m_ruolo = ruolo;
        FreeLocks();
        FreeConnessioneSQLServer();
        TDBParams postazione = m_archivio->archivio.Parametri();
        postazione.LoginModificato = true;
        postazione.Authentication = QStringLiteral("auServer");
        postazione.Username = ruolo;
        postazione.Password = QStringLiteral("Postazione-segreta");
        ASSERT_TRUE(CreaConnessioneSQLServer(postazione) && ConnettiDatabase(Principale) && InitLocks(Principale))
            << Host().TestiUniti().toStdString();
        ASSERT_EQ(DirittiDatabase(), QStringLiteral("Il ruolo \"") + ruolo +
                                         QStringLiteral("\" di questa postazione modifica i dati (account del programma compresi) ma non "
                                                        "la struttura dell'archivio."));
    }
    void ConnettiComeProprietario()
    {
        if (m_ruolo.isEmpty())
            return;
        FreeLocks();
        FreeConnessioneSQLServer();
        ASSERT_TRUE(CreaConnessioneSQLServer(m_archivio->archivio.Parametri()) && ConnettiDatabase(Principale) && InitLocks(Principale));
    }
    // "Attiva" on the row of the archive.
    static bool Attiva(TCambiaDatabaseForm &form, const QString &nome)
    {
        for (int i = 0; i < form.Righe().size(); ++i)
            if (form.Righe()[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
                form.ImpostaRigaFocus(i);
        return form.Attiva();
    }
    // The messages shown since the last check are these texts, in order; they are forgotten once
    // checked. An error nobody expected is printed with its technical detail, which names its cause.
    ::testing::AssertionResult Mostrati(const QStringList &Attesi)
    {
        QStringList testi;
        for (const TRichiestaDialogo &r : Host().Mostrati)
            testi << (r.Icona == TIconaDialogo::Errore ? r.Contenuto + u'\n' + r.Dettagli : r.Contenuto);
        Host().Mostrati.clear();
        if (testi == Attesi)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "mostrati:\n" << testi.join(QStringLiteral("\n--\n")).toStdString() << "\nattesi:\n"
                                             << Attesi.join(QStringLiteral("\n--\n")).toStdString();
    }
    // Rows of a table of another archive, by making it current for a moment.
    int RigheIn(const QString &archivio, const QString &tabella)
    {
        const QString corrente = GetNomeDatabase();
        if (!ConnettiDatabase(archivio))
            return -1;
        const int n = EsisteTabella(tabella, false) ? numeroRighe(tabella) : -1;
        ConnettiDatabase(corrente);
        return n;
    }

    std::unique_ptr<TArchivioConDefinizioni> m_archivio;
    QString Principale, Secondario, Caption;
    QStringList Altri;
    QString m_ruolo;
};

// A form whose connection to one archive fails, as a server that refuses it.
class TFormConnessioneRifiutata : public TCambiaDatabaseForm {
public:
    QString Rifiutato;

protected:
    bool Connetti(const QString &NomeDatabase) override
    {
        if (NomeDatabase.compare(Rifiutato, Qt::CaseInsensitive) == 0)
            return false;
        return TCambiaDatabaseForm::Connetti(NomeDatabase);
    }
};

// The window on a workstation: on the server its role's rights decide; an embedded archive has no
// roles, so there it is told, as on an office workstation, that its role changes data only.
class TFormPostazione : public TCambiaDatabaseForm {
protected:
    std::optional<bool> StrutturaModificabile(const QString &NomeDatabase) override
    {
        if (BackendDiTest() == TBackend::PostgreSQL)
            return TCambiaDatabaseForm::StrutturaModificabile(NomeDatabase);
        return false;
    }
};

} // namespace

// Activating a secondary archive copies the file store, the support and special tables of the
// main one and leaves its declarations alone; activating it again refreshes them.
TEST_F(DbCambiaDatabase, AttivaCopiaSistemaESupportoELasciaLeDichiarazioni)
{
    RICHIEDI_BACKEND();
    Altri << Secondario;
    TEventiRegistrati eventi;
    TCambiaDatabaseForm form;
    EXPECT_EQ(form.LabelDatabaseCorrente(), QStringLiteral("Database corrente: ") + Principale);
    ASSERT_TRUE(form.ApplicaDatabase(Secondario)) << Host().TestiUniti().toStdString();
    EXPECT_EQ(GetNomeDatabase(), Secondario);
    EXPECT_TRUE(Mostrati({CambioEffettuato + Secondario}));
    EXPECT_EQ(eventi.Di(MSG_INIT_PRG_DATABASE).size(), 1);
    EXPECT_EQ(form.LabelDatabaseCorrente(), QStringLiteral("Database corrente: ") + Secondario);
    EXPECT_EQ(Caption, QStringLiteral("Società di Persone [ Database selezionato: ") + Secondario + QStringLiteral(" ]"));
    const int riga = [&] {
        for (int i = 0; i < form.Righe().size(); ++i)
            if (form.Righe()[i].Stato == QStringLiteral("Attivo"))
                return i;
        return -1;
    }();
    ASSERT_GE(riga, 0);
    EXPECT_EQ(form.Righe()[riga].Nome.compare(Secondario, Qt::CaseInsensitive), 0);
    EXPECT_GT(numeroRighe(QStringLiteral("tbl_file_res")), 0);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descrizione, importo from tbgen_prova where key1 = \"a\"")),
              QStringList({QStringLiteral("A|Àncora|12.5")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select valore from tbl_impostazioni_" EDIZIONE_ANNO)), QStringList({QStringLiteral("20")}));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("tbl_app_version"), false));
    // The file store keeps one row per file, as its unique index says.
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into tbl_file_res (key1) select key1 from tbl_file_res"), {}, {}, false));
    // The declarations are the archive's own: created empty from their definitions.
    EXPECT_EQ(numeroRighe(QStringLiteral("prova_rf")), 0);
    EXPECT_EQ(numeroRighe(QStringLiteral("prova_au")), 0);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1) values (\"SECONDARIA\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update tbgen_prova set descrizione = \"cambiata\"")));

    // Again on the current secondary archive: the copies are refreshed, the declaration stays.
    ASSERT_TRUE(form.ApplicaDatabase(Secondario)) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Mostrati({CambioEffettuato + Secondario}));
    EXPECT_EQ(eventi.Di(MSG_INIT_PRG_DATABASE).size(), 2);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_rf")), QStringList({QStringLiteral("SECONDARIA")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select descrizione from tbgen_prova order by key1")),
              QStringList({QStringLiteral("Àncora"), QStringLiteral("beta")}));

    // Back to the main archive: its caption loses the mark, nothing was copied into it.
    ASSERT_TRUE(form.ApplicaDatabase(Principale)) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Mostrati({CambioEffettuato + Principale}));
    EXPECT_EQ(GetNomeDatabase(), Principale);
    EXPECT_EQ(Caption, QStringLiteral("Società di Persone"));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_rf")), QStringList({QStringLiteral("RSSMRA80A01H501U")}));
    // Already there: nothing happens and nothing is shown.
    EXPECT_TRUE(form.ApplicaDatabase(Principale));
    EXPECT_TRUE(Mostrati({}));
}

// The office: the owner adds an archive and activates it; a workstation, whose role changes data
// and never structure, activates it as the owner made it: its declarations are its own, the copies
// of the main archive's tables are refreshed, their rows only.
TEST_F(DbCambiaDatabase, PostazioneAttivaLArchivioCheIlProprietarioHaCreato)
{
    RICHIEDI_BACKEND();
    Altri << Secondario;
    {
        TCambiaDatabaseForm form;
        Host().Rispondi(100, false, Secondario);
        form.Aggiungi();
        ASSERT_TRUE(form.Attiva()) << Host().TestiUniti().toStdString();
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1) values (\"SECONDARIA\")")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update tbgen_prova set descrizione = \"vecchia\"")));
        ASSERT_TRUE(Attiva(form, Principale)) << Host().TestiUniti().toStdString();
    }
    EXPECT_TRUE(Mostrati({RichiestaNuovoNome, CambioEffettuato + Secondario, CambioEffettuato + Principale}));
    ConnettiComePostazione();
    TEventiRegistrati eventi;
    TFormPostazione form;
    ASSERT_TRUE(Attiva(form, Secondario)) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Mostrati({CambioEffettuato + Secondario}));
    EXPECT_EQ(GetNomeDatabase(), Secondario);
    EXPECT_EQ(form.LabelDatabaseCorrente(), QStringLiteral("Database corrente: ") + Secondario);
    EXPECT_EQ(eventi.Di(MSG_INIT_PRG_DATABASE).size(), 1);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_rf")), QStringList{QStringLiteral("SECONDARIA")});
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descrizione, importo from tbgen_prova order by key1")),
              (QStringList{QStringLiteral("A|Àncora|12.5"), QStringLiteral("B|beta|1")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select valore from tbl_impostazioni_" EDIZIONE_ANNO)), QStringList{QStringLiteral("20")});
    EXPECT_TRUE(EseguiSQL(QStringLiteral("insert into prova_au (key1, cogn_rag_s) values (\"CCC\", \"Postazione\")")));
    EXPECT_TRUE(Attiva(form, Principale)) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Mostrati({CambioEffettuato + Principale}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_rf")), QStringList{QStringLiteral("RSSMRA80A01H501U")});
}

// While an archive needs a change of structure (not yet created, a table of the definitions
// missing, the copy of a main archive's table whose columns changed) a workstation's "Attiva" says
// so, naming the archive and what the owner must do first, and changes nothing: the workstation
// stays on its archive, the other keeps its tables and rows.
TEST_F(DbCambiaDatabase, PostazioneRifiutataSenzaModificheSeLaStrutturaVaCambiata)
{
    RICHIEDI_BACKEND();
    const QString nuovo = Principale + QStringLiteral("_c");
    Altri << Secondario << nuovo;
    const QString proprietario = QStringLiteral("Il proprietario dell'archivio deve prima avviare il programma con il ruolo proprietario e ");
    const QString poi = QStringLiteral("; poi lo si potrà attivare da questa postazione.\r\nDatabase corrente: ") + Principale;
    const QString struttura = QStringLiteral(": la sua struttura (tabelle nuove o cambiate) va aggiornata, e il ruolo di questa postazione "
                                             "non può modificarla.\r\n") + proprietario + QStringLiteral("attivare il database ") + Secondario + poi;
    struct TCaso {
        const char *Nome;
        QString Archivio;
        std::function<bool()> Pianta;  // the owner's change after activating it
        QString Messaggio, Tabelle;
    };
    const QList<TCaso> casi = {
        {"mai creato", nuovo, nullptr,
         QStringLiteral("Impossibile attivare il database ") + nuovo + QStringLiteral(": non esiste ancora sul server, e il ruolo di questa "
                                                                                      "postazione non può crearlo.\r\n") +
             proprietario + QStringLiteral("creare il database ") + nuovo + QStringLiteral(" (\"Aggiungi\", poi \"Attiva\")") + poi,
         QString()},
        {"tabella mancante", Secondario,
         [&] { return ConnettiDatabase(Secondario) && EliminaTabella(QStringLiteral("prova_au")) && ConnettiDatabase(Principale); },
         QStringLiteral("Impossibile attivare il database ") + Secondario + struttura, QStringLiteral("prova_au")},
        {"copia con altre colonne", Secondario,
         [] {
             TListaCampiDef campi;
             AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
             AggiungiCampoListaCampi(campi, QStringLiteral("nota"), tcText, 40);
             return EliminaTabella(QStringLiteral("tbgen_prova")) && CreaTabella(QStringLiteral("tbgen_prova"), campi) &&
                    EseguiSQL(QStringLiteral("insert into tbgen_prova (key1, nota) values (\"C\", \"nuova\")"));
         },
         QStringLiteral("Impossibile attivare il database ") + Secondario + struttura, QStringLiteral("tbgen_prova")},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        ConnettiComeProprietario();
        if (c.Pianta) {
            TCambiaDatabaseForm form;
            ASSERT_TRUE(form.ApplicaDatabase(Secondario)) << Host().TestiUniti().toStdString();
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova_rf")));
            ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1) values (\"SECONDARIA\")")));
            ASSERT_TRUE(EseguiSQL(QStringLiteral("update tbl_impostazioni_" EDIZIONE_ANNO " set valore = \"21\"")));
            ASSERT_TRUE(form.ApplicaDatabase(Principale)) << Host().TestiUniti().toStdString();
            EXPECT_TRUE(Mostrati({CambioEffettuato + Secondario, CambioEffettuato + Principale}));
            ASSERT_TRUE(c.Pianta()) << Host().TestiUniti().toStdString();
        }
        // An archive never created is not asked for its tables: the answer would be an error.
        const std::optional<QStringList> tabelle = c.Pianta ? GetListaTabelle(c.Archivio, true) : std::nullopt;
        ConnettiComePostazione();
        EXPECT_TRUE(Mostrati({}));
        TEventiRegistrati eventi;
        TFormPostazione form;
        if (!c.Pianta) {
            Host().Rispondi(100, false, c.Archivio);
            form.Aggiungi();
            EXPECT_TRUE(Mostrati({RichiestaNuovoNome}));
            EXPECT_FALSE(form.Attiva());
        } else {
            EXPECT_FALSE(Attiva(form, c.Archivio));
        }
        ASSERT_EQ(Host().Mostrati.size(), 1) << Host().TestiUniti().toStdString();
        EXPECT_EQ(Host().Dettagli()[0].contains(QStringLiteral("Tabelle da creare o cambiare: ") + c.Tabelle), !c.Tabelle.isEmpty())
            << Host().Dettagli()[0].toStdString();
        EXPECT_TRUE(Mostrati({c.Messaggio}));
        EXPECT_TRUE(eventi.Eventi.isEmpty());
        EXPECT_EQ(GetNomeDatabase(), Principale);
        EXPECT_EQ(form.LabelDatabaseCorrente(), QStringLiteral("Database corrente: ") + Principale);
        EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_rf")), QStringList{QStringLiteral("RSSMRA80A01H501U")});
        if (c.Pianta) {
            EXPECT_EQ(GetListaTabelle(c.Archivio, true), tabelle);
            EXPECT_EQ(RigheIn(c.Archivio, QStringLiteral("prova_rf")), 1);
            ASSERT_TRUE(ConnettiDatabase(c.Archivio));
            EXPECT_EQ(RigheQuery(QStringLiteral("select valore from tbl_impostazioni_" EDIZIONE_ANNO)), QStringList{QStringLiteral("21")});
            ASSERT_TRUE(ConnettiDatabase(Principale));
        } else {
            EXPECT_FALSE(EsisteDatabase(c.Archivio));
            EXPECT_EQ(form.Righe()[form.RigaFocus()].Descrizione, QStringLiteral("Non ancora creato: lo crea \"Attiva\""));
        }
        EXPECT_TRUE(Mostrati({}));
    }
}

// "Copia anagrafica unica" brings the main registry over, each card replacing the one of the same code.
TEST_F(DbCambiaDatabase, CopiaAnagraficaSostituiscePerCodice)
{
    RICHIEDI_BACKEND();
    Altri << Secondario;
    TCambiaDatabaseForm form;
    ASSERT_TRUE(form.ApplicaDatabase(Secondario)) << Host().TestiUniti().toStdString();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_au (key1, cogn_rag_s) values (\"aaa\", \"Vecchia\")")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_au (key1, cogn_rag_s) values (\"CCC\", \"Solo qui\")")));
    form.CopiaAnagraficaUnica = true;
    ASSERT_TRUE(form.ApplicaDatabase(Secondario)) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Mostrati({CambioEffettuato + Secondario, CambioEffettuato + Secondario}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, cogn_rag_s from prova_au order by key1")),
              QStringList({QStringLiteral("AAA|Alfa"), QStringLiteral("BBB|Beta"), QStringLiteral("CCC|Solo qui")}));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("prova_au_altro"), false));
}

// "Duplica" copies every table of the focused archive with its rows.
TEST_F(DbCambiaDatabase, DuplicaCopiaOgniTabella)
{
    RICHIEDI_BACKEND();
    const QString copia = Principale + QStringLiteral("_dup");
    Altri << copia;
    TCambiaDatabaseForm form;
    ASSERT_GE(form.RigaFocus(), 0);
    const QString sorgente = form.Righe()[form.RigaFocus()].Nome;
    EXPECT_EQ(sorgente.compare(Principale, Qt::CaseInsensitive), 0);
    Host().Rispondi(100, false, copia);
    form.Duplica();
    EXPECT_EQ(Host().Testi().last(), QStringLiteral("Duplica del database ") + sorgente + QStringLiteral(" in ") + copia +
                                         QStringLiteral(" effettuato"))
        << Host().TestiUniti().toStdString();
    EXPECT_EQ(form.StatusOperazione(), QString());
    const QStringList tabelle = *GetListaTabelle(QString(), true);
    const std::optional<QStringList> copiate = GetListaTabelle(copia, true);
    ASSERT_TRUE(copiate);
    EXPECT_EQ(*copiate, tabelle);
    for (const QString &t : tabelle)
        EXPECT_EQ(RigheIn(copia, t), numeroRighe(t)) << t.toStdString();
    // A copy of the copy stands on its own: its columns keep working once its source is gone.
    const QString seconda = Principale + QStringLiteral("_dup2");
    Altri << seconda;
    for (int i = 0; i < form.Righe().size(); ++i)
        if (form.Righe()[i].Nome.compare(copia, Qt::CaseInsensitive) == 0)
            form.ImpostaRigaFocus(i);
    Host().Rispondi(100, false, seconda);
    form.Duplica();
    ASSERT_TRUE(EliminaDatabase(copia));
    ASSERT_TRUE(ConnettiDatabase(seconda));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_rf")), QStringList({QStringLiteral("RSSMRA80A01H501U")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select importo from tbgen_prova where key1 = \"a\"")), QStringList({QStringLiteral("12.5")}));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into tbl_file_res (key1) select upper(key1) from tbl_file_res"), {}, {}, false));
    ASSERT_TRUE(ConnettiDatabase(Principale));
}

// A switch whose connection fails falls back to the main archive and says so: the label, the
// caption, the "Attivo" mark and the message name the archive in use, not the one asked for.
TEST_F(DbCambiaDatabase, ConnessioneFallitaMostraLArchivioInUso)
{
    RICHIEDI_BACKEND();
    Altri << Secondario;
    TEventiRegistrati eventi;
    TFormConnessioneRifiutata form;
    form.Rifiutato = Secondario;
    EXPECT_FALSE(form.ApplicaDatabase(Secondario));
    EXPECT_EQ(GetNomeDatabase(), Principale);
    EXPECT_EQ(form.LabelDatabaseCorrente(), QStringLiteral("Database corrente: ") + Principale);
    EXPECT_EQ(Caption, QStringLiteral("Società di Persone"));
    for (const TRigaDatabase &r : form.Righe())
        EXPECT_EQ(r.Stato == QStringLiteral("Attivo"), r.Nome.compare(Principale, Qt::CaseInsensitive) == 0) << r.Nome.toStdString();
    EXPECT_TRUE(Mostrati({QStringLiteral("Impossibile attivare il database: ") + Secondario + QStringLiteral("\r\nDatabase corrente: ") +
                          Principale}));
    // The program works on: its locks and tables are those of the main archive.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_rf")), QStringList({QStringLiteral("RSSMRA80A01H501U")}));
    EXPECT_TRUE(StartLock(QStringLiteral("X"), ltKey, QStringLiteral("prova")));
    EXPECT_TRUE(EndLock(QStringLiteral("X"), ltKey));
}

// A copy that fails half way leaves the destination as it was: the rows it replaced come back.
TEST_F(DbCambiaDatabase, CopiaFallitaLasciaLaDestinazione)
{
    RICHIEDI_BACKEND();
    Altri << Secondario;
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("descrizione"), tcText, 40);
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbgen_chiavi"), campi));
    for (const char *k : {"A", "b", "B"})
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbgen_chiavi (key1, descrizione) values (\"%1\", \"nuova\")")
                                  .arg(QString::fromLatin1(k))));
    ASSERT_TRUE(CreaDatabase(Secondario));
    ASSERT_TRUE(ConnettiDatabase(Secondario));
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbgen_chiavi"), campi));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create unique index tbgen_chiavi_idx on tbgen_chiavi (key1)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbgen_chiavi (key1, descrizione) values (\"a\", \"vecchia\")")));
    ASSERT_TRUE(ConnettiDatabase(Principale));
    // "b" and "B" are one key for the destination's unique index.
    EXPECT_FALSE(CopiaTabellaDatabase(Principale, Secondario, QStringLiteral("tbgen_chiavi"), QStringLiteral("key1")));
    EXPECT_EQ(Host().Mostrati.size(), 1);  // the failure is reported
    ASSERT_TRUE(ConnettiDatabase(Secondario));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descrizione from tbgen_chiavi")), QStringList({QStringLiteral("a|vecchia")}));
    ASSERT_TRUE(ConnettiDatabase(Principale));
}

// Deleting: the main and the current archive are refused; another one is dropped after "Si".
TEST_F(DbCambiaDatabase, EliminaSoloDopoConferma)
{
    RICHIEDI_BACKEND();
    Altri << Secondario;
    ASSERT_TRUE(CreaDatabase(Secondario));
    TCambiaDatabaseForm form;
    const auto focus = [&](const QString &nome) {
        for (int i = 0; i < form.Righe().size(); ++i)
            if (form.Righe()[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
                form.ImpostaRigaFocus(i);
    };
    focus(Principale);
    form.Elimina();
    EXPECT_EQ(Host().Testi().last(), QStringLiteral("Impossibile eliminare il database predefinito"));
    focus(Secondario);
    Host().Rispondi(101);
    form.Elimina();
    EXPECT_TRUE(EsisteDatabase(Secondario));
    Host().Rispondi(100);
    form.Elimina();
    EXPECT_FALSE(EsisteDatabase(Secondario)) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Host().Testi().last().startsWith(QStringLiteral("Attenzione tutti i dati contenuti nel database: ")));
}

// An archive another workstation works on is not deleted: the refusal names who works on it and
// the workstation goes on saving there. Removed under it all the same (by another program), the
// archive takes none of its saves: each is refused, saying why, never answered "salvato".
TEST_F(DbCambiaDatabase, EliminaRifiutatoMentreUnAltraPostazioneLoUsa)
{
    RICHIEDI_BACKEND();
    Altri << Secondario;
    ASSERT_TRUE(CreaDatabase(Secondario));
    ASSERT_TRUE(ConnettiDatabase(Secondario));
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("numero"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
    ASSERT_TRUE(ConnettiDatabase(Principale));
    QProcess altra;
    altra.start(ProgrammaAiuto(AIUTO_SALVATAGGI), {m_archivio->archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                     PrgConf.DBParams.CartellaSQLite, Secondario, QStringLiteral("D1"),
                                                     QStringLiteral("richiesta")});
    const auto fine = qScopeGuard([&] {
        altra.closeWriteChannel();
        if (!altra.waitForFinished(LimiteAttesaMs))
            altra.kill();
    });
    const auto riga = [&] {
        while (!altra.canReadLine())
            if (!altra.waitForReadyRead(LimiteAttesaMs))
                return QByteArray("nessuna risposta: ") + altra.readAllStandardError();
        return altra.readLine().trimmed();
    };
    const auto salva = [&] {
        altra.write("\n");
        return riga();
    };
    ASSERT_EQ(riga(), QByteArray("preso"));
    ASSERT_EQ(salva(), QByteArray("salvato"));

    TCambiaDatabaseForm form;
    for (int i = 0; i < form.Righe().size(); ++i)
        if (form.Righe()[i].Nome.compare(Secondario, Qt::CaseInsensitive) == 0)
            form.ImpostaRigaFocus(i);
    Host().Mostrati.clear();
    form.Elimina();
    ASSERT_EQ(Host().Mostrati.size(), 1) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Host().Testi()[0].startsWith(QStringLiteral("Impossibile eliminare il database ") + Secondario +
                                             QStringLiteral(": altre postazioni lo stanno usando.")))
        << Host().TestiUniti().toStdString();
    EXPECT_TRUE(Host().Testi()[0].contains(QStringLiteral("In uso da utente - PC-DUE: Dichiarante aperto"))) << Host().TestiUniti().toStdString();
    EXPECT_TRUE(EsisteDatabase(Secondario));
    EXPECT_EQ(salva(), QByteArray("salvato"));

    ASSERT_TRUE(EliminaDatabase(Secondario));
    EXPECT_EQ(salva(), QByteArray("rifiutato"));
    EXPECT_EQ(salva(), QByteArray("rifiutato"));
    altra.closeWriteChannel();
    ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
    const QByteArray detto = altra.readAllStandardError();
    EXPECT_TRUE(detto.contains("non esiste più")) << detto.toStdString();
}

namespace {

// The list and the names of the archives (the rules do not depend on the backend).
class CambiaDatabaseNomi : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulisciPrgConf();
        ASSERT_TRUE(m_archivio.Apri());
        PrgConf.DBParams = m_archivio.Parametri();
        // The test's archive is a secondary one: the main archive is elsewhere.
        PrgConf.DBParams.Database = QStringLiteral("Fiscali");
    }
    int Riga(const TCambiaDatabaseForm &form, const QString &nome) const
    {
        for (int i = 0; i < form.Righe().size(); ++i)
            if (form.Righe()[i].Nome == nome)
                return i;
        return -1;
    }
    TArchivioTest m_archivio;
};

} // namespace

TEST_F(CambiaDatabaseNomi, RegoleDeiNomi)
{
    TMessaggiScriptati host;
    ASSERT_TRUE(CreaDatabase(QStringLiteral("ITANAGRAARC")));
    ASSERT_TRUE(CreaDatabase(QStringLiteral("ITdati")));
    ASSERT_TRUE(CreaDatabase(QStringLiteral("bilancioxbrl")));
    ASSERT_TRUE(CreaDatabase(QStringLiteral("Anno2024")));
    TCambiaDatabaseForm form;
    EXPECT_EQ(Riga(form, QStringLiteral("ITdati")), -1);
    EXPECT_EQ(Riga(form, QStringLiteral("bilancioxbrl")), -1);
    EXPECT_GE(Riga(form, QStringLiteral("Anno2024")), 0);
    EXPECT_EQ(form.Righe()[form.RigaFocus()].Stato, QStringLiteral("Attivo"));
    struct TCaso {
        QString Nome;
        QString Messaggio;
    };
    const QList<TCaso> casi = {
        {QStringLiteral("2025"), QStringLiteral("Il nome del database non può essere un numero: 2025")},
        {QStringLiteral("anno-2025"), QStringLiteral("Sono presenti caratteri non validi: anno-2025\r\nCaratteri ammessi: 0..9, a..z, A..Z")},
        {QStringLiteral("anno2024"), QStringLiteral("Database già presente")},
        {QStringLiteral("ITdati"), QStringLiteral("Database già presente.\r\nPer una lista completa dei database, eseguire il programma:\r\n"
                                                  "lo strumento di amministrazione del server di database")},
        {QString(64, u'a'), QStringLiteral("Nome database non valido: ") + QString(64, u'a')},
    };
    const auto n = form.Righe().size();
    for (const TCaso &c : casi) {
        host.Mostrati.clear();
        host.Rispondi(100, false, c.Nome);
        form.Aggiungi();
        EXPECT_EQ(host.Testi().value(1), c.Messaggio) << c.Nome.toStdString();
        EXPECT_EQ(form.Righe().size(), n) << c.Nome.toStdString();
    }
    EXPECT_EQ(form.RigaFocus(), Riga(form, QStringLiteral("Anno2024")));
    // Cancelled or empty: nothing.
    host.Rispondi(101, false, QStringLiteral("Nuovo"));
    form.Aggiungi();
    host.Rispondi(100, false, QStringLiteral("  "));
    form.Aggiungi();
    EXPECT_EQ(form.Righe().size(), n);
    // A good name is added to the list only, and the list says so; deleting it touches nothing on
    // the server.
    host.Rispondi(100, false, QStringLiteral("Anno_2025"));
    form.Aggiungi();
    ASSERT_EQ(form.Righe().size(), n + 1);
    EXPECT_TRUE(form.Righe().last().SoloElenco);
    EXPECT_EQ(form.Righe().last().Descrizione, QStringLiteral("Non ancora creato: lo crea \"Attiva\""));
    EXPECT_EQ(form.RigaFocus(), n);
    EXPECT_FALSE(EsisteDatabase(QStringLiteral("Anno_2025")));
    host.Mostrati.clear();
    form.Elimina();
    EXPECT_EQ(form.Righe().size(), n);
    EXPECT_TRUE(host.Mostrati.isEmpty());
    // The current archive is refused.
    form.ImpostaRigaFocus(Riga(form, m_archivio.Parametri().Database));
    form.Elimina();
    EXPECT_EQ(host.Testi().value(0), QStringLiteral("Impossibile eliminare un database in uso"));
}

TEST_F(CambiaDatabaseNomi, DuplicaSenzaRigaEDichiarazioneAperta)
{
    TMessaggiScriptati host;
    TCambiaDatabaseForm form;
    form.ImpostaRigaFocus(-1);
    form.Duplica();
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Nessun database selezionato")}));
    host.Mostrati.clear();
    EXPECT_FALSE(CambiaDatabase(QStringLiteral("RSSMRA80A01H501U")));
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Per effetture questa operazione, chiudere prima lo stato quadri")}));
}

TEST(CambiaDatabaseCaption, CaptionDellaFinestraPrincipale)
{
    PulisciPrgConf();
    PrgConf.DBParams.Database = QStringLiteral("Fiscali");
    EXPECT_EQ(TCambiaDatabaseForm::CaptionMainForm(QStringLiteral("Redditi SP"), QStringLiteral("Anno2024")),
              QStringLiteral("Redditi SP [ Database selezionato: Anno2024 ]"));
    EXPECT_EQ(TCambiaDatabaseForm::CaptionMainForm(QStringLiteral("Redditi SP [ Database selezionato: A ]"), QStringLiteral("B")),
              QStringLiteral("Redditi SP [ Database selezionato: B ]"));
    EXPECT_EQ(TCambiaDatabaseForm::CaptionMainForm(QStringLiteral("Redditi SP [ Database selezionato: A ]"), QStringLiteral("fiscali")),
              QStringLiteral("Redditi SP"));
    EXPECT_EQ(TCambiaDatabaseForm::CaptionMainForm(QStringLiteral(" Redditi SP "), QStringLiteral("Fiscali")),
              QStringLiteral(" Redditi SP "));
}
