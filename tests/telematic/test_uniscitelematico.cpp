// Merging of supply files: the merge command (declarants of the first file only, Q/R/S/T of the
// second dropped, the first file's record first on equal keys, a new record Z) and the ISA merge
// (records of the flagged declarants from the ISA program's transfer file, all types kept).
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/lettura/uniscitelematico.h"
#include "telematic/ui/uniscitelematicoform.h"

#include "archiviotelematico.h"
#include "fornituradiprova.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString X = QStringLiteral("RSSMRA80A01H501U");
const QString Y = QStringLiteral("BNCLCU70B02F205V");
const QString W = QStringLiteral("VRDGPP60C03L219T");  // not in the first file

QList<QPair<QString, QString>> campo(const QString &valore)
{
    return {{QStringLiteral("RF001001"), valore}};
}

// Each record of the result as type, declarant and the value of its first slot.
QStringList sommario(const QString &nome)
{
    QStringList r;
    for (const QString &rec : RecordDelFile(nome))
        r << (Campo(rec, 1, 1) + u'|' + Campo(rec, 2, 16).trimmed() + u'|' + Campo(rec, 98, 16).trimmed());
    return r;
}

// The first file: a supply file of two declarants; the second: records of one of them, of a
// declarant it lacks and of the ISA program.
class DbUnisciTelematico : public TProvaTelematico {
protected:
    void SetUp() override
    {
        TProvaTelematico::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        File1 = ambiente.Percorso(QStringLiteral("uno.tel"));
        File2 = ambiente.Percorso(QStringLiteral("due.tel"));
        Finale = ambiente.Percorso(QStringLiteral("finale.tel"));
        Primo = FornituraDiProva({RecordDiProva('B', Y, 1), RecordDiProva('C', Y, 1, campo(QStringLiteral("Y-UNO"))),
                                  RecordDiProva('B', X, 1), RecordDiProva('C', X, 1, campo(QStringLiteral("X-UNO")))});
        ASSERT_TRUE(ScriviFornitura(File1, Primo));
        ASSERT_TRUE(ScriviFornitura(
            File2, FornituraDiProva({RecordDiProva('B', Y, 1),
                                     RecordDiProva('C', Y, 1, {{QStringLiteral("RE001001"), QStringLiteral("Y-DUE")}}),
                                     RecordDiProva('D', Y, 2, campo(QStringLiteral("y-due"))),
                                     RecordDiProva('B', X, 1),
                                     RecordDiProva('C', X, 1, {{QStringLiteral("RG001001"), QStringLiteral("X-DUE")}}),
                                     RecordDiProva('Q', X, 1, campo(QStringLiteral("x-studi"))), RecordDiProva('B', W, 1),
                                     RecordDiProva('C', W, 1, campo(QStringLiteral("W-DUE")))})));
    }

    TAmbienteTelematico ambiente;
    QString File1, File2, Finale;
    QList<QByteArray> Primo;
};

const QStringList UnioneAttesa = {QStringLiteral("A|RS|"),
                                  QStringLiteral("B|") + Y + u'|',
                                  QStringLiteral("C|") + Y + QStringLiteral("|Y-UNO"),
                                  QStringLiteral("C|") + Y + QStringLiteral("|Y-DUE"),
                                  QStringLiteral("D|") + Y + QStringLiteral("|y-due"),
                                  QStringLiteral("B|") + X + u'|',
                                  QStringLiteral("C|") + X + QStringLiteral("|X-UNO"),
                                  QStringLiteral("C|") + X + QStringLiteral("|X-DUE"),
                                  QStringLiteral("Z|0000000000000000|")};

} // namespace

TEST_F(DbUnisciTelematico, IlComandoUnisceIDichiarantiDelPrimoFile)
{
    TFinestreTelematico f;
    int chiesta = 0;
    f.UnisciFiles = [&](QString &a, QString &b, QString &c) {
        ++chiesta;
        a = File1;
        b = File2;
        c = Finale;
        return true;
    };
    ImpostaFinestreTelematico(f);
    UnisciFileTelematici();
    ImpostaFinestreTelematico({});
    EXPECT_EQ(chiesta, 1);
    // the declarant of the second file that the first lacks is named
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'\n').toStdString();
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Il file finale è stato scritto. Dichiaranti del secondo file assenti "
                                                         "dal primo, i cui record non sono stati uniti:\r\n") + W);
    EXPECT_EQ(sommario(Finale).join(u'\n').toStdString(), UnioneAttesa.join(u'\n').toStdString());
    // record Z: zeros at 2-15, then the counts of B, C, P, Q and R (a file not written fails here)
    const QStringList unite = RecordDelFile(Finale);
    ASSERT_FALSE(unite.isEmpty());
    EXPECT_EQ(Campo(unite.constLast(), 1, 60),
              QStringLiteral("Z00000000000000000000002000000004000000000000000000000000000"));
    ConfrontaConGolden(Finale, QStringLiteral("unione.tel"));
    EXPECT_EQ(LeggiFileProva(File1), Primo.join());

    // the result may replace the first file: it is read to the end before being replaced
    host.Mostrati.clear();
    ASSERT_TRUE(UnisciFileTelematiciInFile(File1, File2, File1));
    EXPECT_EQ(LeggiFileProva(File1), LeggiFileProva(Finale));

    // cancelled window: nothing happens
    QFile::remove(Finale);
    f.UnisciFiles = [](QString &, QString &, QString &) { return false; };
    ImpostaFinestreTelematico(f);
    UnisciFileTelematici();
    ImpostaFinestreTelematico({});
    EXPECT_FALSE(QFile::exists(Finale));
}

// A damaged file is refused whole before a record is read, with one message naming it and its
// first bad record; nothing is written and an older result stays. A file of gigabytes damaged
// from its first record is refused after a hundred of them.
TEST_F(DbUnisciTelematico, UnFileDanneggiatoERifiutatoSenzaScrivereNulla)
{
    const QString giunte = ambiente.Percorso(QStringLiteral("giunte.tel"));  // line ends converted: 1901 bytes a record
    QList<QByteArray> record = Primo;
    for (QByteArray &r : record)
        r.insert(LunghezzaRecordTelematico - 2, '\r');
    ASSERT_TRUE(ScriviFileDiRecord(giunte, record));
    const QString coda = ambiente.Percorso(QStringLiteral("coda.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(coda, Primo, QByteArray(100, 'C')));
    const QString grande = ambiente.Percorso(QStringLiteral("grande.tel"));  // sparse: zeros, 2 GB of whole records
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(LunghezzaRecordTelematico) * 1130258));
    }
    struct {
        QString Secondo, Dettaglio;
    } casi[] = {
        {giunte, QStringLiteral("Lunghezza del file non multipla di 1900: 11406 byte, 6 record interi e 6 byte")},
        {coda, QStringLiteral("Lunghezza del file non multipla di 1900: 11500 byte, 6 record interi e 100 byte")},
        {grande, QStringLiteral("Primo record errato: 1 (dal byte 1 del file)\r\nRecord 1: non termina con A, CR, LF")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Secondo.toStdString());
        TMessaggiScriptati messaggi;
        ASSERT_TRUE(ScriviFileDiRecord(Finale, {}, "precedente"));
        EXPECT_FALSE(UnisciFileTelematiciInFile(File1, c.Secondo, Finale));
        ASSERT_EQ(messaggi.Mostrati.size(), 1) << messaggi.Testi().join(u'\n').toStdString();
        const QString testo = messaggi.Mostrati[0].Contenuto;
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Il file non è un file telematico valido e non viene elaborato.\r\nFile: ") +
                                     c.Secondo + QStringLiteral("\r\n") + c.Dettaglio))
            << testo.toStdString();
        EXPECT_EQ(LeggiFileProva(Finale), QByteArray("precedente"));
    }
}

TEST_F(DbUnisciTelematico, SenzaFileOSenzaRecordNessunFileFinale)
{
    const QString vuoto = ambiente.Percorso(QStringLiteral("vuoto.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(vuoto, {}));
    const QString senzaTesta = ambiente.Percorso(QStringLiteral("senzatesta.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(senzaTesta, {RecordDiProva('B', X, 1), RecordDiProva('Z')}));
    const QString copia = ambiente.Percorso(QStringLiteral("copia.tel"));
    ASSERT_TRUE(QFile::copy(File1, copia));
    // Y's field RF001001 of module 1 is in both files
    const QString condiviso = ambiente.Percorso(QStringLiteral("condiviso.tel"));
    ASSERT_TRUE(ScriviFornitura(condiviso, FornituraDiProva({RecordDiProva('B', Y, 1), RecordDiProva('C', Y, 1, campo(QStringLiteral("Y-ALTRO")))})));
    struct {
        QString Primo, Secondo, Messaggio;
    } casi[] = {
        {ambiente.Percorso(QStringLiteral("manca.tel")), File2, QStringLiteral("Manca il file: manca.tel")},
        {File1, ambiente.Percorso(QStringLiteral("manca2.tel")), QStringLiteral("Manca il file: manca2.tel")},
        {vuoto, File2, QStringLiteral("Il file non è un file telematico valido e non viene elaborato.\r\nFile: ") + vuoto +
                           QStringLiteral("\r\nIl file non contiene record")},
        {senzaTesta, File2, QStringLiteral("Il file non è un file telematico valido e non viene elaborato.\r\nFile: ") +
                                senzaTesta + QStringLiteral("\r\nPrimo record errato: 1")},
        // a file merged with itself, or with a copy, would carry every field twice
        {File1, File1, QStringLiteral("Il secondo file è lo stesso del primo: l'unione non viene eseguita.")},
        {File1, copia, QStringLiteral("Il secondo file è lo stesso del primo: l'unione non viene eseguita.")},
        // so would two files that hold the same field of a declarant: the declarant is named
        {File1, condiviso,
         QStringLiteral("I due file contengono gli stessi campi per questi dichiaranti: l'unione li scriverebbe due volte e non "
                        "viene eseguita.\r\nFile d'origine: ") +
             File1 + QStringLiteral("\r\nFile da unire: ") + condiviso + QStringLiteral("\r\n") + Y},
    };
    for (const auto &c : casi) {
        TMessaggiScriptati messaggi;
        // an older result of that name stays as it was
        ASSERT_TRUE(ScriviFileDiRecord(Finale, {}, "precedente"));
        EXPECT_FALSE(UnisciFileTelematiciInFile(c.Primo, c.Secondo, Finale));
        ASSERT_EQ(messaggi.Mostrati.size(), 1) << c.Messaggio.toStdString();
        EXPECT_TRUE(messaggi.Mostrati[0].Contenuto.startsWith(c.Messaggio)) << messaggi.Testi()[0].toStdString();
        EXPECT_EQ(LeggiFileProva(Finale), QByteArray("precedente"));
    }
}

// The ISA merge: the supply file just written in the temporary folder and the transfer file of
// the ISA program.
class DbUnioneISA : public DbUnisciTelematico {
protected:
    void SetUp() override
    {
        DbUnisciTelematico::SetUp();
        PrgConf.Dirs.ISA = ambiente.Percorso(QStringLiteral("ISA/"));
        QDir().mkpath(PrgConf.Dirs.ISA);
        ASSERT_TRUE(QFile::copy(File1, PrgConf.Dirs.Temp + QStringLiteral("REDTMP")));
        ASSERT_TRUE(ScriviFileDiRecord(NomeFileTelematicoISA2025(),
                                    {RecordDiProva('Q', X, 1, campo(QStringLiteral("x-q"))),
                                     RecordDiProva('R', Y, 1, campo(QStringLiteral("y-r"))),
                                     RecordDiProva('S', X, 1, campo(QStringLiteral("x-s"))),
                                     RecordDiProva('R', X, 1, campo(QStringLiteral("x-r"))),
                                     RecordDiProva('T', X, 2, campo(QStringLiteral("x-t")))}));
    }
};

TEST_F(DbUnioneISA, IRecordDeiDichiarantiISAEntranoTutti)
{
    ASSERT_TRUE(UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, {X})) << host.Testi().join(u'\n').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    const QStringList attesa = {QStringLiteral("A|RS|"),
                                QStringLiteral("B|") + Y + u'|',
                                QStringLiteral("C|") + Y + QStringLiteral("|Y-UNO"),
                                QStringLiteral("B|") + X + u'|',
                                QStringLiteral("C|") + X + QStringLiteral("|X-UNO"),
                                QStringLiteral("Q|") + X + QStringLiteral("|x-q"),
                                QStringLiteral("R|") + X + QStringLiteral("|x-r"),
                                QStringLiteral("S|") + X + QStringLiteral("|x-s"),
                                QStringLiteral("T|") + X + QStringLiteral("|x-t"),
                                QStringLiteral("Z|0000000000000000|")};
    EXPECT_EQ(sommario(Finale).join(u'\n').toStdString(), attesa.join(u'\n').toStdString());
    // every sorted record carries its module at 26-28; Q and R are counted
    const QStringList record = RecordDelFile(Finale);
    EXPECT_EQ(Campo(record[8], 26, 3), QStringLiteral("002"));
    EXPECT_EQ(Campo(record.constLast(), 16, 45), QStringLiteral("000000002000000002000000000000000001000000001"));
    ConfrontaConGolden(Finale, QStringLiteral("unione_isa.tel"));

    // a declarant named twice (another case too) has its records once
    QFile::remove(Finale);
    ASSERT_TRUE(UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, {X, X.toLower()}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    ConfrontaConGolden(Finale, QStringLiteral("unione_isa.tel"));
}

TEST_F(DbUnioneISA, DichiarantiSenzaRecordISA)
{
    // one declarant without ISA records: the message for its code, the others merged
    ASSERT_TRUE(UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, {W, X}));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Il file ISA non è stato trovato")));
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Codice fiscale: ") + W));
    EXPECT_EQ(RecordDelFile(Finale).size(), 10);

    // none has any: both messages and no final file
    QFile::remove(Finale);
    host.Mostrati.clear();
    EXPECT_FALSE(UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, {W}));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[1].Contenuto.startsWith(QStringLiteral("Il file ISA non è stato trovato o elaborato")));
    EXPECT_FALSE(QFile::exists(Finale));

    // a transfer file ending in part of a record: told once, however many declarants, and no file
    QFile f(NomeFileTelematicoISA2025());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Q");
    f.close();
    host.Mostrati.clear();
    EXPECT_FALSE(UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, {X, Y}));
    ASSERT_EQ(host.Mostrati.size(), 4) << host.Testi().join(u'\n').toStdString();
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("GetFileTelematicoISA" EDIZIONE_ANNO)));
    EXPECT_TRUE(host.Mostrati[1].Contenuto.contains(QStringLiteral("Codice fiscale: ") + X));
    EXPECT_TRUE(host.Mostrati[2].Contenuto.contains(QStringLiteral("Codice fiscale: ") + Y));
    EXPECT_TRUE(host.Mostrati[3].Contenuto.startsWith(QStringLiteral("Il file ISA non è stato trovato o elaborato")));
    EXPECT_FALSE(QFile::exists(Finale));

    // the ISA program left no transfer file: only the second message
    QFile::remove(NomeFileTelematicoISA2025());
    host.Mostrati.clear();
    EXPECT_FALSE(UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, {X}));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Il file ISA non è stato trovato o elaborato")));
    EXPECT_FALSE(QFile::exists(Finale));
}

TEST_F(DbUnioneISA, SenzaDichiarantiISAIlFileECopiatoTaleEQuale)
{
    // even a trailing fragment is copied: the file is not read as records
    QFile f(PrgConf.Dirs.Temp + QStringLiteral("REDTMP"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("coda");
    f.close();
    ASSERT_TRUE(ScriviFileDiRecord(Finale, {}, "precedente"));
    ASSERT_TRUE(UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, {}));
    EXPECT_EQ(LeggiFileProva(Finale), Primo.join() + "coda");
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbUnioneISA, EstrazioneDelDichiarante)
{
    const QString estratto = ambiente.Percorso(QStringLiteral("estratto"));
    ASSERT_TRUE(GetFileTelematicoISA2025(X.toLower(), estratto));
    EXPECT_EQ(RecordDelFile(estratto).size(), 4);
    EXPECT_FALSE(GetFileTelematicoISA2025(W, estratto));
    EXPECT_FALSE(QFile::exists(estratto));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_FALSE(GetFileTelematicoISA2025(X, QString()));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Nome file telematico isa non assegnato.")));

    // a transfer file ending in part of a record is not read
    QFile f(NomeFileTelematicoISA2025());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Q");
    f.close();
    host.Mostrati.clear();
    EXPECT_FALSE(GetFileTelematicoISA2025(X, estratto));
    EXPECT_FALSE(QFile::exists(estratto));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("GetFileTelematicoISA" EDIZIONE_ANNO)));
}

TEST(UnisciTelematicoForm, OkSoloConITreFile)
{
    TAmbienteTelematico ambiente;
    PrgConf.Dirs.Telematici = ambiente.Percorso(QStringLiteral("Telematici/"));
    TaduniscifilesForm form;
    form.show();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.Campo(i)->text(), PrgConf.Dirs.Telematici);
    EXPECT_TRUE(form.ButtonOk()->isEnabled());
    form.Campo(1)->clear();
    EXPECT_FALSE(form.ButtonOk()->isEnabled());
    form.Campo(1)->setText(QStringLiteral("  "));
    EXPECT_FALSE(form.ButtonOk()->isEnabled());
    form.Campo(0)->setText(QStringLiteral("uno.tel"));
    form.Campo(1)->setText(QStringLiteral(" due.tel "));
    form.Campo(2)->setText(QStringLiteral("finale.tel"));
    EXPECT_TRUE(form.File1().isEmpty());  // stored only when confirmed
    form.ButtonOk()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.File1() + u'|' + form.File2() + u'|' + form.Finale(), QStringLiteral("uno.tel|due.tel|finale.tel"));
}
