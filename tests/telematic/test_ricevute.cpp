// Receipt files: the first record's outcome, supply code and sending date and time, the
// declarations of the further records, the send-status rows of a folder and the two windows.
#include "foundation/core/messaggi/eccezioni.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/lettura/ricevute.h"
#include "telematic/core/lettura/statoinvii.h"
#include "telematic/ui/forminvii.h"

#include "ricevutediprova.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Joins the cells of a row with '|', so one comparison checks the text, the order and the number
// of columns. An empty cell still leaves its separator.
QString testo(const QTreeWidgetItem *voce)
{
    QStringList celle;
    for (int i = 0; i < voce->columnCount(); ++i)
        celle << voce->text(i);
    return celle.join(u'|');
}

// One declaration per outcome: R reads as accepted, Q as rejected, and X has no wording, so the
// readers must hand the letter back as it is. The '&' in the second name must also come through
// unchanged.
const QList<TDichiarazioneDiProva> TreDichiarazioni{{'R', "RSSMRA80A01H501U", "ROSSI MARIO"},
                                                    {'Q', "01234567897", "ROSSI & BIANCHI S.N.C."},
                                                    {'X', "BNCLCU70B02F205V", "BIANCHI LUCA"}};

} // namespace

TEST(Ricevute, EsitoDataOraEFornituraDelPrimoRecord)
{
    QTemporaryDir dir;
    // P and Z have a wording; K stands for an outcome without one, which is returned as the bare
    // letter rather than refused or left empty.
    struct {
        char esito;
        const char *atteso;
    } casi[] = {{'P', "ACCOLTO"}, {'Z', "RESPINTO"}, {'K', "K"}};
    for (const auto &c : casi) {
        const QString nome = dir.filePath(QStringLiteral("r.rel"));
        // EDIZIONE_ANNO is a string literal, so the compiler joins it to "0312" into year, month,
        // day. With "1547" it must come back as 12/03/, the year, then -15:47.
        ASSERT_TRUE(ScriviRicevuta(nome, c.esito, EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547"));
        QString dataOra, esito;
        LeggiEsitoRicevuta(nome, dataOra, esito);
        EXPECT_EQ(esito, QLatin1String(c.atteso));
        EXPECT_EQ(dataOra, QStringLiteral("12/03/" EDIZIONE_ANNO "-15:47"));
        EXPECT_EQ(LeggiCodiceFornituraRicevuta(nome), QStringLiteral(EDIZIONE_FORNITURA));
        EXPECT_EQ(LeggiAnnoRicevuta(nome), QStringLiteral(EDIZIONE_ANNO));
    }
    // Each case rewrote the same r.rel, so the header is read from the receipt with outcome K: an
    // unknown outcome does not stop LeggiTestataRicevuta.
    const TTestataRicevuta t = LeggiTestataRicevuta(dir.filePath(QStringLiteral("r.rel")));
    EXPECT_EQ(t.Protocollo, QStringLiteral("25031212345678901"));
    EXPECT_EQ(t.DataRicevuta, QStringLiteral(EDIZIONE_ANNO "0313"));
    EXPECT_EQ(t.NomeFile, QStringLiteral(EDIZIONE_FORNITURA "_0001.tel"));
}

TEST(Ricevute, UnaRicevutaPiuCortaDiUnRecordNonSiLeggeAMeta)
{
    // 2100 bytes pass the old 2002-byte guard, but the first record is not whole
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("corta.rel"));
    // The last argument is the number of bytes cut from the end: one record of 2502 less 402
    // leaves 2100.
    ASSERT_TRUE(ScriviRicevuta(nome, 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547", {}, 402));
    QString dataOra, esito;
    LeggiEsitoRicevuta(nome, dataOra, esito);
    EXPECT_TRUE(dataOra.isEmpty());
    EXPECT_TRUE(esito.isEmpty());
    EXPECT_TRUE(LeggiCodiceFornituraRicevuta(nome).isEmpty());
    EXPECT_TRUE(LeggiDichiarazioniRicevuta(nome).isEmpty());
    // The header reader has no empty result to give for a missing file: it throws, and the caller
    // must catch EEccezione.
    EXPECT_THROW(LeggiTestataRicevuta(dir.filePath(QStringLiteral("manca.rel"))), EEccezione);
}

// The first record describes the whole file and yields no row, so four records give three rows, in
// file order.
TEST(Ricevute, OgniRecordSuccessivoEUnaDichiarazione)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("r.rel"));
    ASSERT_TRUE(ScriviRicevuta(nome, 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547", TreDichiarazioni));
    TMessaggiScriptati host;
    const QList<TRigaDettaglioRicevuta> righe = LeggiDettaglioRicevuta(nome);
    // The size is asserted, not just expected, because the loop below indexes the rows.
    ASSERT_EQ(righe.size(), 3);
    const QString attese[] = {"RSSMRA80A01H501U|ROSSI MARIO|DICHIARAZIONE ACCOLTA",
                              "01234567897|ROSSI & BIANCHI S.N.C.|DICHIARAZIONE RESPINTA", "BNCLCU70B02F205V|BIANCHI LUCA|X"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(righe[i].CodiceFiscale + u'|' + righe[i].Nominativo + u'|' + righe[i].Stato, attese[i]);
    const QList<TDichiarazioneRicevuta> dichiarazioni = LeggiDichiarazioniRicevuta(nome);
    // Numbers in the file start from 1, so index 1 carries 000002. In these receipts a
    // declaration's protocol shares its first 14 digits with the file's and ends in 101, 102, 103.
    EXPECT_EQ(dichiarazioni[1].ProgressivoInvio, QStringLiteral("000002"));
    EXPECT_EQ(dichiarazioni[2].Protocollo, QStringLiteral("25031212345678103"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // Unlike LeggiTestataRicevuta, the detail reader turns a missing file into an empty list and
    // one message. Mostrati was empty until here, so the single message belongs to this call.
    EXPECT_TRUE(LeggiDettaglioRicevuta(dir.filePath(QStringLiteral("manca.rel"))).isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Dettaglio ricevute")));
}

// A damaged receipt is refused whole with one message: no row of garbage, no blank rows.
TEST(Ricevute, UnaRicevutaDanneggiataERifiutata)
{
    QTemporaryDir dir;
    const QString parziale = dir.filePath(QStringLiteral("parziale.rel"));
    // Header plus four declarations make 5 x 2502 = 12510 bytes; cutting 100 leaves the 12410
    // named in the expected message.
    ASSERT_TRUE(ScriviRicevuta(parziale, 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547",
                               TreDichiarazioni + QList<TDichiarazioneDiProva>{{'R', "PARZIALE", "X"}}, 100));
    const QString binaria = dir.filePath(QStringLiteral("binaria.rel"));
    const QString bianca = dir.filePath(QStringLiteral("bianca.rel"));
    const QString senzaCodice = dir.filePath(QStringLiteral("senzacodice.rel"));
    // Only the second record is wrong here, with no tax code; the first stays sound, which matters
    // for the send-status list further down.
    ASSERT_TRUE(ScriviRicevuta(senzaCodice, 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547", {{'R', "", "ROSSI MARIO"}}));
    {
        // Exactly three records long, so the length check passes and the content has to be what
        // refuses the file.
        QByteArray dati(3 * LunghezzaRecordRicevuta, '\0');
        // A fixed pattern rather than random bytes, so the message can be foreseen: byte 0 is 0 *
        // 7919 % 256 = 0, the control character reported in record 1.
        for (qsizetype i = 0; i < dati.size(); ++i)
            dati[i] = char((i * 7919) % 256);
        QFile f(binaria);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
        QFile g(bianca);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // 400 whole records, well past the limit of bad records at which the check gives up.
        g.write(QByteArray(400 * LunghezzaRecordRicevuta, ' '));
    }
    // Records and bytes are counted from 1: record 2 starts at 2502 + 1 = 2503. A wrong length is
    // reported without any record number.
    struct {
        QString File, Dettaglio;
    } casi[] = {
        {parziale, QStringLiteral("Lunghezza del file non multipla di 2502: 12410 byte")},
        {binaria, QStringLiteral("Primo record errato: 1 (dal byte 1 del file)\r\nRecord 1: carattere di controllo (codice 0)")},
        {bianca, QStringLiteral("Primo record errato: 1 (dal byte 1 del file)\r\nRecord 1: protocollo (posizioni 1-17) non valido")},
        {senzaCodice, QStringLiteral("Primo record errato: 2 (dal byte 2503 del file)\r\nRecord 2: codice fiscale (posizioni 39-54) mancante")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.File.toStdString());
        // A new host for each file, so the count of one message is per receipt and not a running
        // total.
        TMessaggiScriptati host;
        EXPECT_TRUE(LeggiDettaglioRicevuta(c.File).isEmpty());
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("La ricevuta non è valida e non viene letta.\r\nFile: ") +
                                                         c.File + QStringLiteral("\r\n") + c.Dettaglio))
            << host.Mostrati[0].Contenuto.toStdString();
    }
    // the blank receipt stops after a hundred bad records
    const TEsitoControlloFornitura esito = ControllaFileRicevuta(bianca);
    // Fermato tells a check cut short from a finished one: 100 is where it stopped, not the number
    // of bad records among the 400.
    EXPECT_TRUE(esito.Fermato);
    EXPECT_EQ(esito.RecordErrati, 100);

    // the send-status list names the damaged receipts and lists the sound one
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("buona.rel")), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547", TreDichiarazioni));
    TMessaggiScriptati host;
    // The list checks the length and the first record but not the declarations. So
    // senzacodice.rel, which LeggiDettaglioRicevuta refuses, still gets a row, while parziale.rel
    // is left out for its length.
    const QList<TRigaStatoInvii> righe = LeggiStatoInvii(dir.path() + u'/');
    ASSERT_EQ(righe.size(), 2);  // the sound one and the one whose first record is sound
    EXPECT_EQ(righe[0].NomeFile, QStringLiteral("BUONA.REL"));
    EXPECT_EQ(righe[1].NomeFile, QStringLiteral("SENZACODICE.REL"));
    ASSERT_EQ(host.Mostrati.size(), 1);
    // Three damaged files share one message, sorted by name, each with its own reason.
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("Ricevute non valide, non elencate:\r\n"
                             "bianca.rel: Record 1: protocollo (posizioni 1-17) non valido\r\n"
                             "binaria.rel: Record 1: carattere di controllo (codice 0) in posizione 1\r\n"
                             "parziale.rel: Lunghezza del file non multipla di 2502: 12410 byte"));
}

TEST(Ricevute, StatoInviiDellaCartellaDelleRicevute)
{
    TMessaggiScriptati host;
    // With no folder name the result is empty and silent; the check on host at the end of the test
    // covers this call too.
    EXPECT_TRUE(LeggiStatoInvii(QString()).isEmpty());

    QTemporaryDir dir;
    // Written b before a, to show that the rows are sorted by name. The extension matches in
    // either case, altro.txt is passed over, and a foreign supply code is listed like the others.
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("b_invio.REL")), 'Z', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0401", "0905"));
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("a_invio.rel")), 'P', FornituraEstranea(), EDIZIONE_ANNO "0312", "1547",
                               TreDichiarazioni));
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("altro.txt")), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547"));
    const QList<TRigaStatoInvii> righe = LeggiStatoInvii(dir.path() + u'/');
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[0].NomeFile + u'|' + righe[0].Esito + u'|' + righe[0].CodiceFornitura + u'|' + righe[0].DataOra,
              QStringLiteral("A_INVIO.REL|ACCOLTO|") + QString::fromLatin1(FornituraEstranea()) + QStringLiteral("|12/03/" EDIZIONE_ANNO "-15:47"));
    EXPECT_EQ(righe[1].NomeFile + u'|' + righe[1].Esito + u'|' + righe[1].CodiceFornitura + u'|' + righe[1].DataOra,
              QStringLiteral("B_INVIO.REL|RESPINTO|" EDIZIONE_FORNITURA "|01/04/" EDIZIONE_ANNO "-09:05"));
    // Percorso keeps the name as it is on disk, while NomeFile is in upper case for display; on a
    // case-sensitive file system only Percorso can open the file.
    EXPECT_EQ(righe[0].Percorso, dir.filePath(QStringLiteral("a_invio.rel")));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(Ricevute, FinestreStatoInviiEDettaglio)
{
    TMessaggiScriptati host;
    QTemporaryDir dir;
    ASSERT_TRUE(ScriviRicevuta(dir.filePath(QStringLiteral("a_invio.rel")), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1547",
                               TreDichiarazioni));
    QString aperta;
    TFinestreTelematico f;
    // Takes the place of the real detail window and only records the path, so the double click can
    // be checked without opening anything.
    f.FormDettaglioRicevute = [&](const QString &nome) { aperta = nome; };
    ImpostaFinestreTelematico(f);

    TFormInvii form(dir.path() + u'/');
    form.show();
    // Lets the events queued by show() run before the list is read.
    QApplication::processEvents();
    QTreeWidget *lista = form.ListView();
    EXPECT_EQ(testo(lista->headerItem()), QStringLiteral("Nome file|Stato del file|Cod. fornitura|Data/Ora Invio"));
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    EXPECT_EQ(testo(lista->topLevelItem(0)), QStringLiteral("A_INVIO.REL|ACCOLTO|" EDIZIONE_FORNITURA "|12/03/" EDIZIONE_ANNO "-15:47"));
    // the receipt is opened by its own name, not by the upper-case caption
    emit lista->itemDoubleClicked(lista->topLevelItem(0), 0);
    EXPECT_EQ(aperta, dir.filePath(QStringLiteral("a_invio.rel")));
    // The registered function holds a reference to the local aperta, so it must not stay
    // registered after this test.
    ImpostaFinestreTelematico({});

    // Opened with the path the double click delivered, so the two windows are tested as the user
    // goes through them.
    TFormDettaglioRicevute dettaglio(aperta);
    dettaglio.show();
    QApplication::processEvents();
    ASSERT_EQ(dettaglio.ListView()->topLevelItemCount(), 3);
    EXPECT_EQ(testo(dettaglio.ListView()->topLevelItem(1)),
              QStringLiteral("01234567897|ROSSI & BIANCHI S.N.C.|DICHIARAZIONE RESPINTA"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // The braces are needed: with round brackets this line would declare a function taking a
    // function, not a window.
    TFormInvii vuota{QString()};
    vuota.show();
    QApplication::processEvents();
    EXPECT_EQ(vuota.ListView()->topLevelItemCount(), 0);
}
