// The hostile suite: outside inputs of every kind through the program's own entry points, each case
// in a process of its own under a cap of memory and processor time (aiuto_ostile), the archive
// checksummed before and after. Each case is taken whole or refused whole with one message, within
// 5 s and 256 MB for an input up to 1 MB; a declarant another workstation holds is waited for and
// then left alone.

#include "exchange/core/esportadichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "exchange/core/ripresatelematico.h"

#include "database/core/backup/backupxml.h"
#include "database/core/sql/campi.h"

#include "database/core/definizioni/nometabellares.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"
#include "recordripresa.h"
#include "tabelleripresa.h"
#include "support/attese.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Declarants of the archive (partite IVA with their check digit).
const QString CCC = QStringLiteral("03333333338");

// Besides sizing the large inputs, this is the unit in which eseguiCasi scales the memory cap. The
// one-megabyte value relies on it too: its refusal must quote 1048576 characters.
constexpr qint64 MegaByte = 1024 * 1024;

// Resolver of table ids that SetUp installs for the whole process. Ids 1 and 500 are answered here
// because the fixture creates those two tables itself; other ids, and the Errore flag, go to
// TabellaRipresaProva.
QString tabella(int Id, bool Errore)
{
    switch (Id) {
    case 1: return QStringLiteral("dich_" EDIZIONE_ANNO);
    case 500: return QStringLiteral("tbl_au2");
    default: return TabellaRipresaProva(Id, Errore);
    }
}

// What impronta reads. A table that SetUp creates but this list omits could change without a
// refused case noticing, so the two must be kept in step.
const QStringList Tabelle = {QStringLiteral("tbl_au"),    QStringLiteral("tbl_au2"),   QStringLiteral("dich_" EDIZIONE_ANNO),
                             QStringLiteral("frontespizio"), QStringLiteral("quadro_rf"), QStringLiteral("quadro_rg"),
                             QStringLiteral("quadro_re"), QStringLiteral("quadro_rs"), QStringLiteral("altri")};

// Codice goes in unchecked, so a case can also pass something that is no fiscal code, such as
// "ABC". The two dates are written day, month, year: 01012025 to 31122025.
QByteArray recordB(const QString &Codice)
{
    return RecordRipresaProva('B', {{2, Codice.toLatin1()}, {151, "ALFA SNC"}, {709, "01012025"}, {717, "31122025"}});
}

QByteArray recordC(const QString &Codice)
{
    return RecordRipresaProva('C', {{2, Codice.toLatin1()}, {90, "RF001001"}, {98, "471100"}});
}

// What esegui learns of one run of the helper. The -1 values stand until a report line is parsed,
// so a negative Esito means the helper reported nothing. Ms and Kb come from the helper itself,
// while Parete is the time measured from outside and so includes the start of the process.
struct TEsitoProcesso {
    bool Finito = false;
    int Esito = -1;
    qint64 Ms = -1, Kb = -1, Parete = -1;
    QString Messaggi;
};

class DbOstili : public ::testing::Test {
protected:
    // Builds an archive with one declarant, PivaSocietaProva. PivaAltraSocietaProva has no row in
    // it, so a case that takes that declarant must change the checksum, and a refused one must
    // leave no trace of it.
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.SelDich.IdRes = 1;
        PrgConf.SelDich.NomeCampoCognome = QStringLiteral("cognome");
        PrgConf.SelDich.NomeCampoNome = QStringLiteral("nome");
        // The resolver is process-wide state, which is why TearDown takes it out again.
        ImpostaRisolviNomeTabellaRes(tabella);
        // The widths matter to the cases: key1 holds 16 characters, against the codes of 40 that
        // must be refused, and cogn_rag_s holds 60, against a name of 61.
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_au"), {{"key1", tcText, 16}, {"cogn_rag_s", tcText, 60}, {"nome", tcText, 30},
                                                           {"part_iva", tcText, 11}, {"cfrapprleg", tcText, 16}, {"username", tcText, 50}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_au2"), {{"key1", tcText, 16}, {"nota", tcText, 30}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("dich_" EDIZIONE_ANNO), {{"key1", tcText, 20}, {"cognome", tcText, 60}, {"nome", tcText, 30}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("frontespizio"),
                                {{"key1", tcText, 16}, {"key3", tcText, 10}, {"denominazi", tcText, 60}, {"daperiodoi", tcDate, 0},
                                 {"aperiodoim", tcDate, 0}, {"codicefis2", tcText, 16}, {"username", tcText, 50}}));
        for (const char *t : {"quadro_rf", "quadro_rg", "quadro_re", "quadro_rs"})
            ASSERT_TRUE(CreaTabella(QString::fromLatin1(t), {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"testo", tcText, 40},
                                                             {"importo", tcFloat, 0}, {"data", tcDate, 0}, {"username", tcText, 50}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("altri"), {{"key1", tcText, 16}, {"cod_att_", tcText, 6}, {"cod_nat_gi", tcText, 2}}));
        // The inner arg puts the declarant's code into the values first; the outer one then fills
        // table, columns and values in a single pass, so text already inserted is not searched for
        // place markers again.
        for (const auto &[t, c, v] : {std::tuple{"tbl_au", "key1, cogn_rag_s", "'%1', 'ALFA SNC'"},
                                      std::tuple{"tbl_au2", "key1, nota", "'%1', 'NOTA'"},
                                      std::tuple{"dich_" EDIZIONE_ANNO, "key1, cognome, nome", "'%1', 'ALFA', ''"},
                                      std::tuple{"frontespizio", "key1, key3, denominazi", "'%1', '7', 'ALFA SNC'"},
                                      std::tuple{"quadro_rf", "key1, key2, testo, importo", "'%1', 1, 'RESTA', 5"}})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(QString::fromLatin1(t), QString::fromLatin1(c), QString::fromLatin1(v).arg(PivaSocietaProva))));
        // One definition file per quadro, with two lines each: for "rf" they are RF001001|3|| and
        // RF002001|4||. They lie in temp, whose path esegui hands to the helper.
        for (const char *q : {"rs", "re", "rg", "rf"})
            scrivi(temp.filePath(QStringLiteral("KQW-" EDIZIONE_ANNO "-") + QString::fromLatin1(q) + QStringLiteral(".DEF")),
                   QByteArray(q).toUpper() + "001001|3||\n" + QByteArray(q).toUpper() + "002001|4||\n");
    }
    void TearDown() override
    {
        // Undoes the process-wide settings made by SetUp, so that the next test in the same
        // process does not inherit them. FreeLocks answers the InitLocks that most tests call
        // themselves.
        ImpostaRisolviNomeTabellaRes({});
        PrgConf.SelDich.IdRes = 0;
        FreeLocks();
    }
    // Returns void because the fatal assertions of GoogleTest need it. A failure here leaves this
    // function alone: it is recorded, but the caller goes on.
    static void scrivi(const QString &Nome, const QByteArray &Dati)
    {
        QDir().mkpath(QFileInfo(Nome).absolutePath());
        QFile f(Nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(Dati), Dati.size());
    }
    // Every row of the archive's tables, in one checksum.
    static QByteArray impronta()
    {
        // The checksum depends on the order of the tables in the list and on the text of each row,
        // so it can be compared between two moments of the same test, which is how eseguiCasi uses
        // it.
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString &t : Tabelle) {
            QStringList righe = RigheQuery(QStringLiteral("select * from ") + t);
            // A select without "order by" promises no row order. Without the sort, the same
            // content read twice could give two checksums and a refused case would seem to have
            // changed the archive.
            righe.sort();
            // The table's name is hashed with its rows, so the same row moved from one table to
            // another still changes the result.
            h.addData((t + QLatin1Char('\n') + righe.join(QLatin1Char('\n'))).toUtf8());
        }
        return h.result();
    }
    TEsitoProcesso esegui(const QString &Tipo, const QString &Percorso, const QStringList &Argomenti = {})
    {
        // The helper opens the same archive as the test, so what it writes there shows in the
        // checksum taken afterwards.
        const TDBParams &p = archivio.Parametri();
        QProcess aiuto;
        QElapsedTimer parete;
        parete.start();
        // The helper's arguments go by position: kind of database, SQLite folder, database name,
        // type of case, input path, temporary folder, then whatever the case added. A new fixed
        // argument has to be placed on both sides alike.
        aiuto.start(ProgrammaAiuto(AIUTO_OSTILE), QStringList{archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                               p.CartellaSQLite, p.Database, Tipo, Percorso, temp.path()} +
                                                       Argomenti);
        TEsitoProcesso r;
        // True just when the helper ended within the limit, without a crash and with exit code 0.
        // A refusal of the input is therefore no failure of the process: it travels in the report
        // line instead.
        r.Finito = aiuto.waitForFinished(LimiteAttesaMs) && aiuto.exitStatus() == QProcess::NormalExit && aiuto.exitCode() == 0;
        r.Parete = parete.elapsed();
        // After a timeout the process is still running. It is killed and waited for, so that it no
        // longer works on the archive while the next checksum is taken and is not left running
        // when the QProcess is destroyed.
        if (aiuto.state() != QProcess::NotRunning) {
            aiuto.kill();
            aiuto.waitForFinished(LimiteAttesaMs);
        }
        r.Messaggi = QString::fromUtf8(aiuto.readAllStandardError());
        // The report may stand anywhere in the standard output. From "ESITO 1 MS 120 KB 45000"
        // come Esito 1, Ms 120 and Kb 45000; a helper stopped before printing it leaves the three
        // at -1.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("ESITO (\\d) MS (\\d+) KB (\\d+)")).match(QString::fromUtf8(aiuto.readAllStandardOutput()));
        if (m.hasMatch()) {
            r.Esito = m.captured(1).toInt();
            r.Ms = m.captured(2).toLongLong();
            r.Kb = m.captured(3).toLongLong();
        }
        return r;
    }
    // The stand-in of a service in a process of its own; its address.
    QString servizio(QProcess &Processo, const QString &Tipo)
    {
        // The process belongs to the caller, because the service has to outlive this call and go
        // on answering while the helper runs. The caller also stops it.
        Processo.start(ProgrammaAiuto(AIUTO_OSTILE), {QStringLiteral("servizio"), Tipo});
        if (!Processo.waitForReadyRead(LimiteAttesaMs))
            return {};
        // The first line printed by the service carries its port after six leading characters,
        // which mid(6) drops. An empty address tells the caller that nothing arrived within the
        // limit.
        const QByteArray riga = Processo.readLine().trimmed();
        return QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(riga.mid(6)) + QStringLiteral("/WS");
    }
    // Another workstation working on a declarant.
    std::unique_ptr<TLocks> altraPostazione(const QString &Codice)
    {
        const TDBParams &p = archivio.Parametri();
        // A lock manager with its own identity, user and workstation, on the same database, so its
        // lock counts as somebody else's. The caller must keep the returned object for as long as
        // the declarant has to stay held.
        auto altra = std::make_unique<TLocks>(p, p.Database, TIdentitaLock{QStringLiteral("luigi"), QStringLiteral("PC2"),
                                                                         QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
        EXPECT_TRUE(altra->ApriTabellaLocks());
        // StartLockKey must return 0, or the declarant would not be held and the case would test
        // nothing. These checks are EXPECT because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(altra->StartLockKey(Codice, QStringLiteral("Dichiarazione"), 1000), 0);
        return altra;
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    // temp holds the definition files and is the temporary folder given to the helper; lavoro
    // holds the inputs of the cases. Keeping them apart lets a test look in temp for files left
    // behind.
    QTemporaryDir temp, lavoro;
};

// One row of the tables below, filled by position: a new member belongs at the end with a default,
// or the existing rows would shift. Nome doubles as the name of the case's folder, so within a
// list it must be unique and free of slashes.
struct TCaso {
    const char *Nome;
    // Passed to the helper as it is. Two values also alter the checks in eseguiCasi: "contabilita"
    // skips the comparison of the outcome, and "cartella" does not require a change in the
    // archive.
    QString Tipo;
    // Writes the input into the folder given; its path (or the service's address) and the arguments.
    std::function<QString(const QString &Cartella, QStringList &Argomenti)> Prepara;
    bool Preso;             // taken whole (else refused whole: the archive as it was)
    const char *Messaggio;  // in the messages
    QString Tenuto = {};    // held by another workstation meanwhile
    const char *Servizio = nullptr;
    qint64 Byte = 0;        // the input's size, when above 1 MB: time and memory grow with it
};

// Truncates an existing file, so a second call with the same name replaces the content; the dump
// cases rely on this to put the originals back. The folder must already exist.
QString file(const QString &Cartella, const QString &Nome, const QByteArray &Dati)
{
    const QString n = Cartella + QLatin1Char('/') + Nome;
    QFile f(n);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(Dati);
    return n;
}

QByteArray cod(const QString &c) { return c.toLatin1(); }

QList<TCaso> casiScambio()
{
    // Turns the bytes of an input into the Prepara of a case. Dati is captured by value because
    // the list is returned and run after the local buffers of this function are gone.
    const auto ascii = [](const QByteArray &Dati) {
        return [Dati](const QString &c, QStringList &) { return file(c, QStringLiteral("dati.KQW"), Dati); };
    };
    // 60000 elements of 10 characters plus the digits of the number make about 889000 bytes. That
    // is under one megabyte, so the case keeps the ordinary memory cap.
    QByteArray elementi = "[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\n";
    for (int i = 1; i <= 60000; ++i)
        elementi += "[4]\nkey2=" + QByteArray::number(i) + "\n";
    // One million elements, twice the limit of 500000 that the message quotes. The text is nearly
    // 16 million bytes, hence the size given in the case, which raises the memory cap in
    // proportion.
    QByteArray milione = "[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\n";
    for (int i = 1; i <= 1000000; ++i)
        milione += "[4]\nkey2=" + QByteArray::number(i) + "\n";
    // Inputs containing NUL give their length (20 and 8 bytes), since a plain C string would end
    // at the first one. Some literals are split on purpose: "\0" "3" would otherwise read as one
    // octal escape, and "\xAE" "b" as one longer hexadecimal one. In the invalid UTF-8 case, C3
    // announces a second byte that "(" cannot be, which gives U+FFFD. The case of the held
    // declarant adds a free one after it, and neither may be taken.
    return {
        {"NUL nel codice", "ascii", ascii(QByteArray("[3]\nkey1=") + cod(PivaSocietaProva) + QByteArray("\0ALTRO\ndenominazi=X\n", 20)), false, "U+0000 (NUL)"},
        {"codice di 40 caratteri", "ascii", ascii("[3]\nkey1=" + QByteArray(40, 'A') + "\n"), false, "lunghezza errata"},
        {"secondo dichiarante non valido", "ascii", ascii("[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\n[3]\nkey1=" + QByteArray(40, 'A') + "\n"), false,
         "lunghezza errata"},
        {"key2 negativo", "ascii", ascii("[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\n[4]\nkey2=-5\n"), false, "non è un numero intero da 1"},
        {"elemento ripetuto", "ascii", ascii("[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\n[4]\nkey2=1\n[4]\nkey2=1\n"), false, "indicato due volte"},
        {"colonna ripetuta", "ascii", ascii("[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\ndenominazi=A\ndenominazi=B\n"), false, "indicata due volte"},
        {"riga dopo [3] non key1", "ascii", ascii("[3]\nk=" + cod(PivaAltraSocietaProva) + "\n"), false, "è attesa la riga \"key1=\""},
        {"vuoto", "ascii", ascii(""), false, "non contiene dichiaranti"},
        {"binario", "ascii", ascii(QByteArray::fromHex("7f454c4602010100000000000000000003003e00")), false, "U+007F (DEL)"},
        {"UTF-16 senza BOM", "ascii", ascii(QByteArray("[\0" "3\0]\0\n\0", 8)), false, "U+0000 (NUL)"},
        {"ESC", "ascii", ascii("[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\ndenominazi=a\x1b[2Jb\n"), false, "U+001B (ESC)"},
        {"inversione del testo", "ascii", ascii("\xEF\xBB\xBF[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\ndenominazi=a\xE2\x80\xAE" "b\n"), false, "U+202E"},
        {"UTF-8 non valido", "ascii", ascii("\xEF\xBB\xBF[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\ndenominazi=a\xC3(\n"), false, "U+FFFD"},
        {"valore di 1 MB", "ascii", ascii("[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\ndenominazi=" + QByteArray(MegaByte, 'x') + "\n"), false,
         "(1048576 caratteri)"},
        {"solo CR, preso", "ascii", ascii("[3]\rkey1=" + cod(PivaAltraSocietaProva) + "\rdenominazi=Beta\r[4]\rkey2=1\rimporto=1\r"), true, ""},
        {"60000 elementi, presi", "ascii", ascii(elementi), true, ""},
        {"un milione di elementi", "ascii", ascii(milione), false, "più di 500000 quadri", {}, nullptr, milione.size()},
        {"dichiarante in uso", "ascii", ascii("[3]\nkey1=" + cod(PivaSocietaProva) + "\ndenominazi=X\n[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\n"), false,
         "è in uso su un'altra postazione", PivaSocietaProva},
        {"scheda anagrafica errata", "scambio",
         [](const QString &c, QStringList &) {
             // The error is in the registry card: 61 characters for a column of 60. The
             // declaration beside it is well formed, and the path returned is that of the
             // declaration, so the card has to be found and checked from there for the refusal to
             // occur.
             file(c, QStringLiteral("dati.aun"), "[0]\nkey1=" + cod(PivaAltraSocietaProva) + "\ncogn_rag_s=" + QByteArray(61, 'x') + "\n");
             return file(c, QStringLiteral("dati.KQW"), "[3]\nkey1=" + cod(PivaAltraSocietaProva) + "\ndenominazi=Beta\n");
         },
         false, "lungo al massimo 60"},
    };
}

QList<TCaso> casiContabilita()
{
    // Writes several files and returns the folder, because this import works on a folder and not
    // on a single file.
    const auto cartella = [](const QList<QPair<const char *, QByteArray>> &File) {
        return [File](const QString &c, QStringList &) {
            for (const auto &[nome, dati] : File)
                file(c, QString::fromLatin1(nome), dati);
            return c;
        };
    };
    // Each case that holds no declarant has a refused file named a_x.KQW, the name
    // FileDellaContabilita looks for among the discarded ones. In the mixed case b_y.KQW is still
    // taken after a_x.KQW has been set aside, so the archive must change even though a file was
    // refused.
    return {
        {"record di spazi", "contabilita", cartella({{"a_x.KQW", QByteArray(LunghezzaRecordRipresa, ' ')}}), false,
         "non è un record della dichiarazione"},
        {"record di NUL", "contabilita", cartella({{"a_x.KQW", QByteArray(LunghezzaRecordRipresa, '\0')}}), false,
         "non è un record della dichiarazione"},
        {"C senza B", "contabilita", cartella({{"a_x.KQW", recordC(PivaAltraSocietaProva)}}), false, "non ha il frontespizio"},
        {"codice non fiscale", "contabilita", cartella({{"a_x.KQW", recordB(QStringLiteral("ABC")) + recordC(QStringLiteral("ABC"))}}),
         false, "non è un codice fiscale"},
        {"file scartato, il seguente preso", "contabilita",
         cartella({{"a_x.KQW", QByteArray(LunghezzaRecordRipresa, ' ')}, {"b_y.KQW", recordB(PivaAltraSocietaProva) + recordC(PivaAltraSocietaProva)}}), true,
         "spostato nella cartella \"scartati\""},
        {"dichiarante in uso", "contabilita", cartella({{"a_x.KQW", recordB(PivaSocietaProva) + recordC(PivaSocietaProva)}}), false,
         "è in uso su un'altra postazione", PivaSocietaProva},
    };
}

QList<TCaso> casiFile()
{
    // Each row has a single cell, in XFD, the last column of the xlsx format (16384). The file is
    // small, but a grid filled up to that column would need 3000 x 16384, over 49 million cells,
    // so the case shows whether memory follows the cells present or the area they span.
    QByteArray foglio;
    for (int r = 1; r <= 3000; ++r)
        foglio += "<row r='" + QByteArray::number(r) + "'><c r='XFD" + QByteArray::number(r) + "'><v>1</v></c></row>";
    const auto xlsx = [](const QByteArray &Foglio) {
        return [Foglio](const QString &c, QStringList &) {
            // the workbook written by Python's standard library from the sheet given
            const QString nome = c + QStringLiteral("/ostile.xlsx");
            QProcess p;
            // Needs python3 on the path of the machine running the tests. With "-c", sys.argv[1]
            // is the first argument after the script, here the name of the workbook.
            p.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys,zipfile\n"
                                    "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                                    "z.writestr('xl/workbook.xml',\"<workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' "
                                    "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'><sheets><sheet name='F' "
                                    "sheetId='1' r:id='rId1'/></sheets></workbook>\")\n"
                                    "z.writestr('xl/_rels/workbook.xml.rels',\"<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
                                    "<Relationship Id='rId1' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet' "
                                    "Target='worksheets/sheet1.xml'/></Relationships>\")\n"
                                    "z.writestr('xl/worksheets/sheet1.xml',\"<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>"
                                    "<sheetData>\"+sys.stdin.read()+\"</sheetData></worksheet>\")\n"),
                     nome});
            // The sheet goes through standard input, which has no length limit as a command line
            // does. Closing the channel is what lets sys.stdin.read() return; without it the
            // script would wait for more until the time limit.
            p.write(Foglio);
            p.closeWriteChannel();
            p.waitForFinished(LimiteAttesaMs);
            return nome;
        };
    };
    // 107 bytes: one field and one record, the header claiming 2^31 records
    QByteArray dbf(32, '\0');
    // dBase header, numbers with the low byte first. Bytes 4-7, 00 00 00 80, give 2147483648
    // records, one more than a signed 32-bit number can hold. Bytes 8-9 give a header of 65 bytes:
    // 32 of header, 32 for one field and 1 terminator. Bytes 10-11 give records of 11 bytes: the
    // deletion mark and 10 characters.
    dbf[0] = 0x03;
    dbf.replace(4, 4, QByteArray::fromHex("00000080"));
    dbf.replace(8, 2, QByteArray::fromHex("4100"));
    dbf.replace(10, 2, QByteArray::fromHex("0b00"));
    QByteArray campo(32, '\0');
    // The field descriptor: name from byte 0, type at byte 11, length at byte 16. The length of 10
    // must agree with the record length of 11 declared above, so that the number of records is the
    // one thing wrong.
    campo.replace(0, 4, "KEY1");
    campo[11] = 'C';
    campo[16] = 10;
    // After the two blocks of 32 come the 0x0D terminator, one record of 11 bytes whose leading
    // space marks it as not deleted, and 31 spaces: 32 + 32 + 1 + 11 + 31 = 107.
    dbf += campo + "\x0d" + " RSSMRA8001" + QByteArray(107 - 32 - 32 - 1 - 11, ' ');
    return {
        {"colonna XFD su 3000 righe, presa", "cartella", xlsx(foglio), true, ""},
        {"riga 2000000000", "cartella", xlsx("<row r='2000000000'><c><v>1</v></c></row>"), false, "numero di riga fuori dal foglio"},
        {"dBase di 107 byte con 2^31 record", "dbase", [dbf](const QString &c, QStringList &) { return file(c, QStringLiteral("x.dbf"), dbf); },
         false, "File dBase non valido: l'intestazione dichiara 2147483648 record"},
    };
}

QList<TCaso> casiServizi()
{
    // the service's address is set by the test; the call's time limit
    const auto attesa = [](const char *Ms) {
        // The empty path returned is not used: RisposteDeiServizi passes the address of the
        // service in its place.
        return [Ms](const QString &, QStringList &a) {
            a << QString::fromLatin1(Ms);
            return QString();
        };
    };
    // The 100 MB reply gets a minute, so that the size limit and not the clock ends it. The slow
    // reply has 2000 ms: with a byte every half second, a limit restarted at each byte would not
    // expire, so the limit has to cover the whole call.
    return {
        // the size cap stops it, whatever the time given
        {"risposta di 100 MB", "soap", attesa("60000"), false, "troppo grande", {}, "grande", 100 * MegaByte},
        {"un byte ogni mezzo secondo", "soap", attesa("2000"), false, "Tempo massimo: 2000 ms", {}, "goccia"},
        {"documento catastale annidato 100000 livelli", "rintraccio",
         [](const QString &, QStringList &a) {
             // This type takes a fiscal code as its argument, not a time limit.
             a << QStringLiteral("RSSMRA80A01H501U");
             return QString();
         },
         false, "annidato oltre 256 livelli", {}, "profonda"},
    };
}

QList<TCaso> casiConsole()
{
    // The codes reach the helper in the order given: first the declarant worked on, then, for a
    // copy or a rename, the new code.
    const auto codici = [](const QStringList &Codici) {
        return [Codici](const QString &, QStringList &a) {
            a << Codici;
            return QString();
        };
    };
    // The held declarant is the source in two cases and the destination in the copy. CCC has no
    // rows in the archive, so there the lock alone must stop the work, before anything is written
    // under the new code.
    return {
        {"elimina un dichiarante in uso", "elimina", codici({PivaSocietaProva}), false, "è in uso su un'altra postazione", PivaSocietaProva},
        {"duplica verso un dichiarante in uso", "duplica", codici({PivaSocietaProva, CCC}), false, "è in uso su un'altra postazione", CCC},
        {"rinomina un dichiarante in uso", "rinomina", codici({PivaSocietaProva, CCC}), false, "è in uso su un'altra postazione", PivaSocietaProva},
    };
}

// Runs each case in turn: prepare the input, take the checksum, run the helper through Esegui,
// compare. Esegui lets each test add what surrounds the run, such as a lock or a service. A failed
// ASSERT ends the loop and leaves the remaining cases unrun, while a failed EXPECT lets them go
// on.
void eseguiCasi(const QList<TCaso> &Casi, const std::function<TEsitoProcesso(const TCaso &, const QString &, const QStringList &)> &Esegui,
                const std::function<QByteArray()> &Impronta, QTemporaryDir &Lavoro)
{
    for (const TCaso &k : Casi) {
        SCOPED_TRACE(k.Nome);
        const QString cartella = Lavoro.filePath(QString::fromUtf8(k.Nome));
        QDir().mkpath(cartella);
        QStringList argomenti;
        const QString percorso = k.Prepara(cartella, argomenti);
        // Taken after Prepara, because a case may change the archive while preparing: the last
        // dump case deletes a registry row. In the opposite order that deletion would be blamed on
        // the helper.
        const QByteArray prima = Impronta();
        const TEsitoProcesso r = Esegui(k, percorso, argomenti);
        ASSERT_TRUE(r.Finito) << "processo interrotto o fuori tempo (" << r.Parete << " ms): " << r.Messaggi.left(2000).toStdString();
        ASSERT_GE(r.Esito, 0) << r.Messaggi.left(2000).toStdString();
        EXPECT_TRUE(r.Messaggi.contains(QString::fromUtf8(k.Messaggio))) << r.Messaggi.left(2000).toStdString();
        // A folder can hold one file refused and another taken, so for "contabilita" a single
        // outcome does not say what happened. There the message, the checksum and the files left
        // in the folders are compared instead.
        if (k.Tipo != QLatin1String("contabilita"))
            EXPECT_EQ(r.Esito == 1, k.Preso) << r.Messaggi.left(2000).toStdString();
        // The outcome alone is not enough: a refusal must leave the same checksum, and an input
        // reported as taken must change it. "cartella" is exempt from the second check.
        if (!k.Preso)
            EXPECT_EQ(Impronta(), prima) << "l'archivio è cambiato";
        else if (k.Tipo != QLatin1String("cartella"))
            EXPECT_NE(Impronta(), prima) << "niente è stato preso";
        // a refused value is cut before it reaches a message
        EXPECT_LT(r.Messaggi.size(), 20000);
        // the time is printed, not judged: the run's own deadline (LimiteAttesaMs) catches a hang
        const qint64 byte = qMax<qint64>(k.Byte, MegaByte);
        // Works out to one KB for every 4 bytes of input, with a floor of one megabyte: 262144 KB
        // up to that size, about 3.97 million KB for the million elements. The product comes
        // before the division because dividing first would drop the fraction of a megabyte.
        EXPECT_LE(r.Kb, 256 * 1024 * byte / MegaByte) << "memoria";
        std::printf("[ caso ] %-50s %6lld ms %7lld KB\n", k.Nome, static_cast<long long>(r.Ms), static_cast<long long>(r.Kb));
    }
}

TEST_F(DbOstili, FileDiScambio)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    QList<TCaso> casi = casiScambio();
    eseguiCasi(casi, [&](const TCaso &k, const QString &p, const QStringList &a) {
        // The lock object lives until the lambda returns, so it covers the whole run of the helper
        // and is gone before the next case. Whatever the lock writes does not touch the checksum,
        // which covers just the listed tables.
        std::unique_ptr<TLocks> altra = k.Tenuto.isEmpty() ? nullptr : altraPostazione(k.Tenuto);
        return esegui(k.Tipo, p, a);
    }, impronta, lavoro);
}

TEST_F(DbOstili, FileDellaContabilita)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    eseguiCasi(casiContabilita(), [&](const TCaso &k, const QString &p, const QStringList &a) {
        std::unique_ptr<TLocks> altra = k.Tenuto.isEmpty() ? nullptr : altraPostazione(k.Tenuto);
        // Read after the input has been written and before the helper runs, so it is the exact
        // list of files that a passing refusal must leave in place.
        const QStringList prima = QDir(p).entryList(QDir::Files);
        TEsitoProcesso r = esegui(k.Tipo, p, a);
        // a file refused for good waits aside with its reason; one refused for a passing reason stays
        const QStringList scartati = QDir(p + QStringLiteral("/scartati")).entryList(QDir::Files);
        // A held declarant may be free later, so its file must stay for another attempt. In the
        // other cases the folder must end up empty: a_x.KQW has moved to "scartati" with a .txt
        // beside it, and a file that was taken is gone as well.
        if (!k.Tenuto.isEmpty()) {
            EXPECT_EQ(QDir(p).entryList(QDir::Files), prima);
        } else {
            EXPECT_TRUE(scartati.contains(QStringLiteral("a_x.KQW")) && scartati.contains(QStringLiteral("a_x.KQW.txt")))
                << scartati.join(u' ').toStdString();
            EXPECT_TRUE(QDir(p).entryList(QDir::Files).isEmpty());
        }
        return r;
    }, impronta, lavoro);
}

TEST_F(DbOstili, CartelleEFileDBase)
{
    eseguiCasi(casiFile(), [&](const TCaso &k, const QString &p, const QStringList &a) { return esegui(k.Tipo, p, a); }, impronta, lavoro);
}

TEST_F(DbOstili, RisposteDeiServizi)
{
    // Each case starts its own service and stops it before the checks, so no reply can run on into
    // the next case. The path from Prepara is ignored in favour of the address.
    eseguiCasi(casiServizi(), [&](const TCaso &k, const QString &, const QStringList &a) {
        QProcess servizioProva;
        const QString indirizzo = servizio(servizioProva, QString::fromLatin1(k.Servizio));
        EXPECT_FALSE(indirizzo.isEmpty());
        TEsitoProcesso r = esegui(k.Tipo, indirizzo, a);
        servizioProva.kill();
        servizioProva.waitForFinished(LimiteAttesaMs);
        // a reply refused leaves no copy in the temporary folder
        EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("ri_*"), QStringLiteral("cri_*")}, QDir::Files).isEmpty());
        return r;
    }, impronta, lavoro);
}

TEST_F(DbOstili, StrumentiDellaConsole)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    eseguiCasi(casiConsole(), [&](const TCaso &k, const QString &p, const QStringList &a) {
        // Each console case names a held declarant, so the lock is taken without the test for an
        // empty code that the other suites need. A case added with no code would need that test
        // here too.
        std::unique_ptr<TLocks> altra = altraPostazione(k.Tenuto);
        return esegui(k.Tipo, p, a);
    }, impronta, lavoro);
}

// The XML restore holds one row at a time: a backup with a 100 MB table comes back whole within
// the memory of a 1 MB input (it took 742 MB when the file was held whole).
TEST_F(DbOstili, RipristinoXMLDiUnaTabellaGrande)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    ASSERT_TRUE(CreaTabella(QStringLiteral("grande"), {{"key1", tcText, 16}, {"note", tcMemo, 0}}));
    {
        // The 100 inserts share one transaction, which has to be confirmed before the block closes
        // and the backup begins.
        TLivelloTransazione livello;
        // The letter depends on the row, so a row restored with the text of another would show.
        // Row 7 holds "h", the value compared at the end.
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into grande (key1, note) values (?, ?)"),
                                        {QString::number(i), QString(MegaByte, QLatin1Char('a' + i % 26))}));
        ASSERT_TRUE(livello.Consolida());
    }
    const QString cartella = lavoro.filePath(QStringLiteral("xml"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    ASSERT_TRUE(BackupDatabaseInXMLCartella(cartella)) << host.Testi().join(u'|').toStdString();
    // Removes one row after the backup, so that a restore doing nothing could not pass. The later
    // count of 100 also rules out rows added twice.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from grande where key1 = \"7\"")));
    const TEsitoProcesso r = esegui(QStringLiteral("ripristinoxml"), cartella);
    ASSERT_TRUE(r.Finito) << r.Messaggi.left(2000).toStdString();
    EXPECT_EQ(r.Esito, 1) << r.Messaggi.left(2000).toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("grande")), 100);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("grande"), QStringLiteral("key1"), QStringLiteral("7"), QStringLiteral("note")).toString(),
              QString(MegaByte, u'h'));
    // The cap does not grow with the data here, unlike in eseguiCasi: about 100 MB of text must
    // pass within 262144 KB.
    EXPECT_LE(r.Kb, 256 * 1024) << "memoria";
    std::printf("[ caso ] %-50s %6lld ms %7lld KB\n", "ripristino XML di 100 MB", static_cast<long long>(r.Ms),
                static_cast<long long>(r.Kb));
}

// A dump changed by hand: a row given twice, a registry card that is no codice fiscale, a
// declarant held elsewhere.
TEST_F(DbOstili, DumpDiDichiaranti)
{
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    const QString dump = lavoro.filePath(QStringLiteral("dump"));
    QDir().mkpath(dump);
    {
        // The block ends the exporter's life before the files it wrote are opened for reading.
        TEsportaDichiaranti e(dump);
        ASSERT_EQ(e.Esporta({PivaSocietaProva}), TEsitoScambio::Completata);
    }
    const QString rf = dump + QStringLiteral("/" EDIZIONE_ANNO "KQW@quadro_rf.xml"), au = dump + QStringLiteral("/" EDIZIONE_ANNO "KQW@tbl_au.xml");
    QFile frf(rf), fau(au);
    ASSERT_TRUE(frf.open(QIODevice::ReadOnly) && fau.open(QIODevice::ReadOnly));
    // The originals are kept in memory because the cases all work in the same dump folder and each
    // one starts again from them.
    const QByteArray testoRf = frf.readAll(), testoAu = fau.readAll();
    // Returns the first row element of the text, from "<z:row" up to and including "/>"; the + 2
    // counts those two closing characters. It expects the text to contain a row.
    const auto riga = [](const QByteArray &t) {
        const qsizetype da = t.indexOf("<z:row");
        return t.mid(da, t.indexOf("/>", da) + 2 - da);
    };
    // Builds a Prepara that first writes both original files and then the altered one over its
    // original, so a change made by the previous case does not linger. The case's own folder is
    // not used: the path returned is that of the shared dump. Everything is captured by value
    // because the function runs after this call has ended.
    const auto cambia = [&](const QString &Nome, QByteArray Testo) {
        return [Nome, Testo, dump, rf, au, testoRf, testoAu](const QString &, QStringList &a) {
            file(QFileInfo(rf).path(), QFileInfo(rf).fileName(), testoRf);
            file(QFileInfo(au).path(), QFileInfo(au).fileName(), testoAu);
            file(QFileInfo(Nome).path(), QFileInfo(Nome).fileName(), Testo);
            a << PivaSocietaProva;
            return dump;
        };
    };
    // The first two cases keep the original row and add to it, a copy of itself or a card with a
    // code of 10 letters, so the valid part of the dump must be refused along with the rest.
    const QList<TCaso> casi = {
        {"riga ripetuta", "dump", cambia(rf, QByteArray(testoRf).replace(riga(testoRf), riga(testoRf) + "\n" + riga(testoRf))), false,
         "è ripetuto"},
        {"scheda anagrafica non fiscale", "dump",
         cambia(au, QByteArray(testoAu).replace(riga(testoAu), riga(testoAu) + "\n<z:row key1='ABCDEFGHIJ'/>")), false,
         "non è un codice fiscale"},
        // not in the registry: imported without asking, so its lock is what stops it
        {"dichiarante in uso", "dump",
         [&](const QString &c, QStringList &a) {
             // This deletion lasts for the rest of the test, so the case has to stay last: one
             // added after it would start without the registry row. The dump itself is restored
             // unchanged.
             EseguiSQL(QStringLiteral("delete from tbl_au where key1 = '%1'").arg(PivaSocietaProva));
             return cambia(rf, testoRf)(c, a);
         },
         false, "è in uso su un'altra postazione", PivaSocietaProva},
    };
    eseguiCasi(casi, [&](const TCaso &k, const QString &p, const QStringList &a) {
        std::unique_ptr<TLocks> altra = k.Tenuto.isEmpty() ? nullptr : altraPostazione(k.Tenuto);
        return esegui(k.Tipo, p, a);
    }, impronta, lavoro);
}

} // namespace
