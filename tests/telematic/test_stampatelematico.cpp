// The listing of a supply file: positional records under a ruler, detail records as header and
// slots, the work file deleted first, the PDF of the command.
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/file/operazionifile.h"
#include "telematic/core/lettura/stampatelematico.h"

#include "aiutitelematico.h"
#include "fornituradiprova.h"

#include <gtest/gtest.h>

namespace {

// The file chooser answers the file the test put there.
class TSceltaFileConCartella : public TInterfacciaFinestre {
public:
    TSceltaFileConCartella() { ImpostaInterfacciaFinestre(this); }
    ~TSceltaFileConCartella() override { ImpostaInterfacciaFinestre(nullptr); }
    QString ScegliFile(const QString &Titolo, const QString &, const QString &Cartella) override
    {
        Chiesto = Titolo + u'|' + Cartella;
        return Scelta;
    }
    QString Scelta, Chiesto;
};

QStringList righeListato()
{
    return QString::fromLatin1(LeggiFileProva(NomeTestoStampaTelematico())).split(QStringLiteral("\r\n"));
}

// The golden listing as the running edition prints it: the supply code of its record A (on the
// line of position 1, from character 16) names the file too; the edition's takes its place.
QByteArray ListatoDellEdizione(QByteArray Dati)
{
    const QByteArray rigaA = "\n    1|A" + QByteArray(14, ' ');
    const qsizetype i = Dati.indexOf(rigaA);
    if (i < 0)
        return Dati;
    const QByteArray codice = Dati.mid(i + rigaA.size(), 5);
    return Dati.replace(codice, EDIZIONE_FORNITURA);
}

} // namespace

TEST(StampaTelematico, TreRecordDannoSessantacinqueRigheEIlPdf)
{
    TAmbienteTelematico ambiente;
    TMessaggiScriptati host;
    PrgConf.Dirs.Documenti = ambiente.Percorso(QStringLiteral("Documenti/"));
    PrgConf.Dirs.Telematici = ambiente.Percorso(QStringLiteral("Telematici/"));
    QDir().mkpath(PrgConf.Dirs.Documenti);
    QDir().mkpath(PrgConf.Dirs.Telematici);
    PrgConf.Impostazioni.Utente.VisualizzatorePdf = QStringLiteral("true");
    const QString fornitura = PrgConf.Dirs.Telematici + QStringLiteral(EDIZIONE_FORNITURA ".tel");
    // a file of three records (a declaration without its sections): the listing shows any file
    ASSERT_TRUE(ScriviFileDiRecord(fornitura, FornituraDiProva({RecordDiProva('B', QStringLiteral("01234567897"), 1)})));
    // an earlier listing in the work file is not printed again after this one
    ASSERT_TRUE(AnsiStringToFile(NomeTestoStampaTelematico(), "vecchio listato\r\n"));

    TSceltaFileConCartella scelta;
    scelta.Scelta = fornitura;
    StampaFileTelematicoPDF();
    PrgConf.Impostazioni.Utente.VisualizzatorePdf.clear();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    EXPECT_EQ(scelta.Chiesto, QStringLiteral("Apri file telematico...|") + PrgConf.Dirs.Telematici);

    QStringList righe = righeListato();
    ASSERT_EQ(righe.takeLast(), QString());
    ASSERT_EQ(righe.size(), 65);
    // the golden text names the file without the test's folder, whose length (the temporary
    // folder's) would otherwise change the padding of the first line
    // however long the folder, the line ends with the file's name
    EXPECT_TRUE(righe[0].startsWith(QStringLiteral("Stampa del file: "))) << righe[0].toStdString();
    EXPECT_TRUE(righe[0].trimmed().endsWith(QStringLiteral("/" EDIZIONE_FORNITURA ".tel"))) << righe[0].toStdString();
    righe[0] = QStringLiteral("Stampa del file: " EDIZIONE_FORNITURA ".tel");
    const QString normalizzato = ambiente.Percorso(QStringLiteral("listato.txt"));
    ASSERT_TRUE(AnsiStringToFile(normalizzato, righe.join(QStringLiteral("\r\n")).toLatin1()));
    ConfrontaConGolden(normalizzato, QStringLiteral("listato_tre_record.txt"), ListatoDellEdizione);
    EXPECT_GT(GetDimensioneFile(NomePdfStampaTelematico()), 0);
    EXPECT_TRUE(NomePdfStampaTelematico().endsWith(QStringLiteral("Documenti/Telematico-mario.pdf")));
}

TEST(StampaTelematico, RecordDiDettaglioEPosizionaliConCampi)
{
    TAmbienteTelematico ambiente;
    TMessaggiScriptati host;
    QList<QPair<QString, QString>> campi;
    for (int i = 1; i <= 75; ++i)
        campi.append({QStringLiteral("RF%1").arg(i, 3, 10, QLatin1Char('0')) + QStringLiteral("001"),
                      QStringLiteral("%1").arg(i, 16)});
    const QString fornitura = ambiente.Percorso(QStringLiteral("dettaglio.tel"));
    // any file of records is listed, supply file or not
    ASSERT_TRUE(ScriviFileDiRecord(fornitura, {RecordDiProva('C', QStringLiteral("01234567897"), 3, campi),
                                               RecordDiProva('S', QStringLiteral("01234567897"), 1, {campi[0]})}));
    ASSERT_TRUE(TStampaTEL(fornitura).Scritta());
    const QStringList righe = righeListato();
    ASSERT_EQ(righe.size(), 2 + 21 + 21 + 1);
    EXPECT_EQ(righe[1].trimmed(), QStringLiteral("Numero record rilevati: 2"));
    EXPECT_EQ(righe[2].trimmed(), QStringLiteral("Record di tipo = C"));
    // header: type, tax code, module
    EXPECT_TRUE(righe[3].startsWith(QStringLiteral("     |C01234567897     00000003"))) << righe[3].toStdString();
    // slots 1 to 4 in the first row, 69 to 72 in the 18th
    EXPECT_EQ(righe[4].mid(6, 24), QStringLiteral("RF001001") + QStringLiteral("%1").arg(1, 16));
    EXPECT_EQ(righe[4].mid(6 + 72, 24), QStringLiteral("RF004001") + QStringLiteral("%1").arg(4, 16));
    EXPECT_EQ(righe[21].mid(6 + 72, 8), QStringLiteral("RF072001"));
    // the last row: slots 73 to 75, the eight blanks of 1890-1897, "A" and the line end as blanks
    EXPECT_EQ(righe[22].mid(6, 8), QStringLiteral("RF073001"));
    EXPECT_EQ(righe[22].mid(6 + 48, 8), QStringLiteral("RF075001"));
    EXPECT_EQ(righe[22].mid(6 + 72, 11), QStringLiteral("        A  "));
    // record S carries slots but is listed under the ruler
    EXPECT_EQ(righe[23].trimmed(), QStringLiteral("Record di tipo = S"));
    EXPECT_TRUE(righe[24].startsWith(QStringLiteral("*****|----+----1")));
    EXPECT_TRUE(righe[25].startsWith(QStringLiteral("    1|S01234567897     00000001")));
    EXPECT_EQ(righe[43].mid(0, 6), QStringLiteral(" 1801|"));
    EXPECT_EQ(righe[43].mid(6 + 97, 3), QStringLiteral("A  "));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
}

TEST(StampaTelematico, FileMancanteONonConformeNonLasciaListato)
{
    TAmbienteTelematico ambiente;
    PrgConf.Dirs.Documenti = ambiente.Percorso(QString());
    const QString corta = ambiente.Percorso(QStringLiteral("corta.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(corta, {RecordDiProva('A')}, "X"));
    // whole records, one of which carries a line end in its middle
    const QString rotta = ambiente.Percorso(QStringLiteral("rotta.tel"));
    QList<QByteArray> record = FornituraDiProva({RecordDiProva('B', QStringLiteral("01234567897"), 1)});
    record[1].replace(500, 2, "\r\n");
    ASSERT_TRUE(ScriviFileDiRecord(rotta, record));
    struct {
        QString File, Messaggio;
    } casi[] = {{corta, QStringLiteral("Lunghezza Record non Conforme nel file!!\r\nFile: ") + corta},
                {rotta, QStringLiteral("Il file non è un file telematico valido e non viene elaborato.\r\nFile: ") + rotta +
                            QStringLiteral("\r\nPrimo record errato: 2 (dal byte 1901 del file)\r\n"
                                           "Record 2: carattere di controllo (codice 13) in posizione 501")},
                {ambiente.Percorso(QStringLiteral("manca.tel")), QStringLiteral("File da elaborare non trovato")}};
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        ASSERT_TRUE(AnsiStringToFile(NomeTestoStampaTelematico(), "vecchio listato\r\n"));
        EXPECT_FALSE(TStampaTEL(c.File).Scritta());
        ASSERT_EQ(host.Testi().size(), 1);
        EXPECT_TRUE(host.Testi()[0].startsWith(c.Messaggio)) << host.Testi()[0].toStdString();
        EXPECT_FALSE(QFile::exists(NomeTestoStampaTelematico()));
    }
    // the command converts nothing after a refused listing
    TMessaggiScriptati host;
    TSceltaFileConCartella scelta;
    scelta.Scelta = corta;
    StampaFileTelematicoPDF();
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Lunghezza Record non Conforme nel file!!")));
    EXPECT_FALSE(QFile::exists(NomePdfStampaTelematico()));
}
