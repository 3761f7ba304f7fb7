#include "foundation/core/file/permessi.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/registri.h"
#include "foundation/core/configurazione/prgconf.h"
#include "aiutitest.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

int modo(const QString &percorso)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(percorso).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Restores the process's umask at the end of a test.
struct TMascheraCreazione {
    TMascheraCreazione() : vecchia(::umask(022)) {}
    ~TMascheraCreazione() { ::umask(vecchia); }
    mode_t vecchia;
};

} // namespace

TEST(Registri, LeRigheTengonoLaFormaNonIDati)
{
    struct Caso {
        const char *riga, *attesa;
    } casi[] = {
        {"SQL: select * from quadro_rf where key1 = 'RSSMRA80A01H501U' and key2 = 3",
         "SQL: select * from quadro_rf where key1 = ? and key2 = ?"},
        {"SQL: update tbl_impostazioni_" EDIZIONE_ANNO " set valore = 'l''altro', importo = -12.50 where id in (1, 2)",
         "SQL: update tbl_impostazioni_" EDIZIONE_ANNO " set valore = ?, importo = ? where id in (?, ?)"},
        {"SQL: insert into t values (\"ROSSI\", 'non chius", "SQL: insert into t values (?, ?"},
        {"Valore campi: RSSMRA80A01H501U, Rossi Mario, 1200", "Valore campi: <omesso>"},
        // the console's query box: a statement over several lines, after other lines
        {"SQL: select *\nfrom quadro_rf\nwhere denominazi = 'Rossi Mario S.n.c.'\n  and importo > 1234,56",
         "SQL: select * from quadro_rf where denominazi = ? and importo > ?"},
        {"Errore di esecuzione\nSQL: update quadro_rf\nset denominazi = 'Bianchi'", "Errore di esecuzione\nSQL: update quadro_rf set denominazi = ?"},
        {"Tabella: quadro_rf\nValori: Bianchi\nLuigi, 1200", "Tabella: quadro_rf\nValori: <omesso>"},
        {"Codice fiscale: RSSMRA80A01H501U", "Codice fiscale: <codice fiscale>"},
        {"Codice fiscale: 01234567890_2 (omocodia RSSMRA80A01H50MU)", "Codice fiscale: <codice fiscale>_2 (omocodia <codice fiscale>)"},
        // the server's words around the values of a refused row: the values go, whatever the language
        {"Key (key1)=(rssmra80a01h501u) already exists.", "Key (key1)=(?) already exists."},
        {"DETAIL:  Key (key1)=(ROSSI MARIO) already exists.", "DETAIL:  Key (key1)=(?) already exists."},
        {"DETTAGLI:  La chiave (key1, key2)=(ROSSI MARIO, 3) esiste già.", "DETTAGLI:  La chiave (key1, key2)=(?) esiste già."},
        {"DETAIL:  Failing row contains (ROSSI MARIO, 1234.56, null).", "DETAIL:  Failing row contains (?)."},
        {"Dettaglio tecnico: ERROR:  invalid input syntax for type numeric: \"1.234,56 euro\"",
         "Dettaglio tecnico: ERROR:  invalid input syntax for type numeric: ?"},
        {"LINE 1: ...into quadro_rf values ('Rossi Mario', 1234.56)", "LINE 1: ...into quadro_rf values (?)"},
        {"(codice: 23505)", "(codice: 23505)"},
        {"Nome tabella: quadro_rf", "Nome tabella: quadro_rf"},
        {"Data: 01/02/2026 10:11:12", "Data: 01/02/2026 10:11:12"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(RigaPerRegistro(QString::fromUtf8(c.riga)), QString::fromUtf8(c.attesa)) << c.riga;
}

// The exception log is written 0600 whatever the umask, keeps no codice fiscale nor SQL value, and
// starts again (the full one kept beside it) when it passes its size.
TEST(Registri, IlRegistroDelleEccezioniEPrivatoELimitato)
{
    TMascheraCreazione maschera;
    TAvviata avviata;
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog_KQW.txt"));
    try {
        throw EEccezione(QStringLiteral("duplicate key: RSSMRA80A01H501U"));
    } catch (...) {
        ViewEccezione(QStringLiteral("SalvaRiga"),
                      {QStringLiteral("Codice fiscale: RSSMRA80A01H501U"),
                       QStringLiteral("SQL: insert into quadro_rf (key1, importo) values ('RSSMRA80A01H501U', 1200)")});
    }
    EXPECT_EQ(host.Mostrati.size(), 1);
    QFile log(PrgConf.NomeFileLogEccezioni);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString testo = QString::fromLatin1(log.readAll());
    log.close();
    EXPECT_FALSE(testo.contains(QStringLiteral("RSSMRA80A01H501U"))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("1200"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("SQL: insert into quadro_rf (key1, importo) values (?, ?)"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("SalvaRiga")));
    EXPECT_EQ(modo(PrgConf.NomeFileLogEccezioni), 0600);
    PrgConf.NomeFileLogEccezioni.clear();

    const QString nome = cartella.filePath(QStringLiteral("limitato.txt"));
    const QByteArray riga(400, 'x');
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(AccodaARegistro(nome, riga, 1000));
    EXPECT_LE(QFileInfo(nome).size(), 1000);
    EXPECT_EQ(QFileInfo(nome + QStringLiteral(".1")).size(), 800);
    EXPECT_EQ(QDir(cartella.path()).entryList({QStringLiteral("limitato*")}).size(), 2);
    EXPECT_EQ(modo(nome), 0600);

    // A pipe in the log's place (the shared folder's) is not written, nor waited on.
    const QString pipe = cartella.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    EXPECT_FALSE(AccodaARegistro(pipe, riga, 1000));
}

namespace {

// A statement the server refused, with the server's own words as technical detail.
class ERifiutoDelServer : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString DettaglioTecnico() const override
    {
        return QStringLiteral("ERROR:  duplicate key value violates unique constraint \"quadro_rf_pkey\"\n"
                              "DETAIL:  Key (key1, denominazi)=(RSSMRA80A01H501U, ROSSI MARIO) already exists.\n"
                              "ERROR:  new row for relation \"quadro_rf\" violates check constraint \"importo\"\n"
                              "DETAIL:  Failing row contains (ROSSI MARIO, 98765.43, null).\n(codice: 23505)");
    }
};

} // namespace

// The server's detail reaches the exception log by its shape: the values it quotes (names,
// amounts) stay out, the words and the code stay.
TEST(Registri, IlDettaglioDelServerNelRegistroSenzaIDati)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog_KQW.txt"));
    try {
        throw ERifiutoDelServer(QStringLiteral("Il database non ha eseguito l'istruzione SQL."));
    } catch (...) {
        ViewEccezione(QStringLiteral("SalvaRiga"), {QStringLiteral("Nome tabella: quadro_rf")});
    }
    EXPECT_EQ(host.Mostrati.size(), 1);
    QFile log(PrgConf.NomeFileLogEccezioni);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString testo = QString::fromLatin1(log.readAll());
    log.close();
    PrgConf.NomeFileLogEccezioni.clear();
    for (const char *dato : {"ROSSI", "RSSMRA80A01H501U", "98765"})
        EXPECT_FALSE(testo.contains(QLatin1String(dato))) << dato << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("DETAIL:  Key (key1, denominazi)=(?) already exists."))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("DETAIL:  Failing row contains (?)."))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("(codice: 23505)"))) << testo.toStdString();
}

TEST(Registri, CartellaPrivataDelSoloUtente)
{
    TMascheraCreazione maschera;
    QTemporaryDir base;
    QString errore;
    const QString nuova = base.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(CreaCartellaPrivata(nuova, errore)) << errore.toStdString();
    EXPECT_EQ(modo(nuova), 0700);
    // an own folder open to others is closed again
    ::chmod(QFile::encodeName(nuova).constData(), 0755);
    ASSERT_TRUE(CreaCartellaPrivata(nuova, errore));
    EXPECT_EQ(modo(nuova), 0700);
    // a link (to a folder of another owner, or anywhere) and a folder of another owner are refused
    const QString collegamento = base.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), collegamento));
    EXPECT_FALSE(CreaCartellaPrivata(collegamento, errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("collegamento"))) << errore.toStdString();
    if (::getuid() != 0) {
        EXPECT_FALSE(CreaCartellaPrivata(QStringLiteral("/"), errore));
        EXPECT_TRUE(errore.startsWith(QStringLiteral("La cartella appartiene a un altro utente"))) << errore.toStdString();
    }

    // after the program's start every new file is 0600 and every new folder 0700
    ImpostaPermessiPrivati();
    QDir(base.path()).mkpath(QStringLiteral("c/d"));
    QFile f(base.filePath(QStringLiteral("c/d/f.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(modo(base.filePath(QStringLiteral("c"))), 0700);
    EXPECT_EQ(modo(f.fileName()), 0600);
    // RendiPrivato closes an older file and folder of the user
    ::chmod(QFile::encodeName(f.fileName()).constData(), 0644);
    RendiPrivato(f.fileName());
    EXPECT_EQ(modo(f.fileName()), 0600);
}
