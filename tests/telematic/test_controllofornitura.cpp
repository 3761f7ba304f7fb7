/*
 * Writes a supply file with the program's own writer, reads it back as fixed 1900-byte records and
 * asks the checker, and then the merge, for a verdict on it. The fixture's declaration supplies
 * real data for the first test. The later tests start from a small valid file built by
 * fornituraBuona, which is damaged one place at a time or merged with a second file. The writer
 * must have written its generic part and been deallocated before a file is read. Global state such
 * as TelematicoCorrente, the termination action and the collected messages is shared with the code
 * under test, so the tests check or reset it.
 */
#include "archiviotelematico.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/globali.h"
#include "telematic/core/lettura/controllofornitura.h"
#include "telematic/core/lettura/uniscitelematico.h"
#include "fornituradiprova.h"

using DbControlloFornitura = TProvaTelematico;

// The supply file of the fixture declaration (cover page, RN and three partners through the field
// maps) keeps the record convention, and its detail fields are those of the maps.
TEST_F(DbControlloFornitura, FileDellaDichiarazioneDiProva)
{
    // The declaration must be in the tables first, because the update below changes its third
    // partner's row.
    DichiarazioneCompleta();
    // the third partner's share of the withholdings (col. 12); the income share has no column
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set p5 = 300 where key1 = \"%2\" and key2 = 3").arg(NomeTabellaDaIdRes(24), CfSocieta)));
    TAmbienteTelematico ambiente(CfSocieta);
    const QString ris = ambiente.Percorso(QStringLiteral("0503_0001_KQW.tel"));
    CodiceIntermediarioAttivo = CfIntermediario;
    {
        // The inner block ends the writer's life before the file is checked, so the checker reads
        // a finished file.
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        // The global points at an object on this stack frame. It must be null again once the block
        // ends, or it would dangle, and the check after the block verifies that.
        TelematicoCorrente = &t;
        ASSERT_TRUE(t.ScrivoRecordA(QStringLiteral(EDIZIONE_FORNITURA), LIGHT));
        ASSERT_TRUE(t.ScrivoRecordB(PrgConf.CurrDich));
        t.PuliscoFileTemporaneo();
        ASSERT_TRUE(t.Crea_Dettaglio(QStringLiteral("KQW-" EDIZIONE_ANNO "-rn"), NomeTabellaDaIdRes(22), QStringLiteral("1"), 0));
        // Crea_Dettaglio above takes the name of a map, while Crea_Dett_Elem takes the path of a
        // map file. The partners' map is therefore first copied out of the file store into the
        // temporary folder.
        const QString soci = PrgConf.Dirs.Temp + QStringLiteral("KQW-" EDIZIONE_ANNO "-ro2.DEF");
        ASSERT_TRUE(FileTabellaToFile(QStringLiteral("KQW-" EDIZIONE_ANNO "-ro2.DEF"), soci));
        ASSERT_TRUE(t.Crea_Dett_Elem(soci, NomeTabellaDaIdRes(24), 9, 10, 1));
        t.ScrivoGenerico();
        ASSERT_TRUE(t.Dealloca(true));
    }
    EXPECT_EQ(TelematicoCorrente, nullptr);
    const TEsitoControlloFornitura esito = ControllaFileFornitura(ris, CodiciDiProva(), QStringLiteral(EDIZIONE_FORNITURA));
    EXPECT_TRUE(esito.Valido()) << esito.Errori.join(u'\n').toStdString();
    EXPECT_EQ(esito.Dichiarazioni, 1);
    // One detail record holds the RN fields and the other the partners, although both belong to
    // module 1.
    EXPECT_EQ(esito.RecordDettaglio, 2);

    const QStringList r = RecordDelFile(ris);
    // The five records are A, B, two of type C and Z. The size is asserted because the code below
    // indexes the records directly.
    ASSERT_EQ(r.size(), 5);
    QStringList campi;
    // A detail record has 75 slots of 24 characters from position 90 to 1889, each an 8-character
    // code followed by a 16-character value. Slots are filled without gaps, so the first blank one
    // ends the record. Trimming removes only the outer blanks: a right-aligned number keeps those
    // between code and value, which is why the expected texts contain them.
    for (const QString &record : r.mid(2, 2))
        for (int k = 0; k < 75 && !Campo(record, 90 + 24 * k, 24).trimmed().isEmpty(); ++k)
            campi << Campo(record, 90 + 24 * k, 24).trimmed();
    EXPECT_TRUE(campi.contains(QStringLiteral("RN001001           15000")));
    // 1234,56 in a whole-euro field: rounded, not cut
    EXPECT_TRUE(campi.contains(QStringLiteral("RN017001            1235")));
    // the accounting kind and the flag of non-operating losses are the program's own, not filed
    EXPECT_FALSE(campi.join(u' ').contains(QStringLiteral("RN020")));
    // Partner lines start at 10, so the first partner's tax code is RO010001 and the third
    // partner's is RO012001.
    EXPECT_TRUE(campi.contains(QStringLiteral("RO010001") + CfFirmatario));
    EXPECT_TRUE(campi.contains(QStringLiteral("RO012001SCNGNN80A01F205M")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RO011008              30")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RO012012             300")));
    // The first partner's line must have no column 12, so the 300 cannot have slipped onto the
    // wrong line.
    EXPECT_FALSE(campi.join(u' ').contains(QStringLiteral("RO010012")));
    // RN in module "1" and the partners in module "001" are packed apart, both module 1.
    EXPECT_EQ(Campo(r[2], 18, 11), QStringLiteral("00000001001"));
    // The 11 characters from position 18 are the module on 8 digits, 00000001, followed by its
    // progressive on 3 digits, 001.
    EXPECT_EQ(Campo(r[3], 18, 11), QStringLiteral("00000001001"));
    // Generating a complete declaration must not show the user a single message.
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

namespace {

// A supply file of one declarant written by the writer: a record B whose name holds control
// characters, detail fields of several formats (a tax code typed in small letters, a long text
// that continues), a second module.
QByteArray fornituraBuona(const TAmbienteTelematico &ambiente)
{
    // The result is five records: A, B, a C for module 1, a C for module 2 and Z. The damage cases
    // address them by those numbers, so adding a field or a module here shifts what they hit.
    const QString ris = ambiente.Percorso(QStringLiteral("buona.tel"));
    {
        TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        ScriviTestaDiProva(t);
        t.PulisciBuffer();
        // Positions count from 1: the type at 1, the tax code at 2-17, the module at 18-25 and its
        // progressive at 26-28.
        t.ScrivoBufferA(1, 1, QStringLiteral("B"));
        t.ScrivoBufferA(2, 16, QStringLiteral("01234567897"));
        t.ScrivoBufferN(18, 8, QStringLiteral("1"));
        t.ScrivoBufferN(26, 3, QStringLiteral("1"));
        // The required fields must be filled here, because later cases blank them one at a time
        // and expect the checker to miss exactly that field.
        ScriviObbligatoriBDiProva(t.BufRec);
        // The checker accepts only 0 or 1 in this box, so the "S" has to reach the file as a 1.
        // Position 1779 must hold the same value as position 90.
        t.ScrivoBufferC(90, QStringLiteral("S"));
        t.ScrivoBufferC(1779, QStringLiteral("S"));  // the same box of the cover page
        // The CR, LF, tab and U+0085 must each become one blank, so the text keeps its length. Ł
        // and ź have no Latin-1 code and are reduced to L and z, while ó stays as the byte F3.
        t.ScrivoBufferA(151, 60, QStringLiteral("Rossi\r\n& Bianchi\tS.n.c.\u0085 Łódź"));
        t.ScrivoBufferA(693, 8, QStringLiteral("15052025"));
        t.ScrivoRecordHd();
        t.PuliscoFileTemporaneo();
        // The fields of module 1 fill record 3 in the order of these calls: RN001001 at 90,
        // RN001002 at 114, RO010001 at 138 and RO010010 at 162. The damage cases rely on these
        // positions.
        t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001001"), QStringLiteral("5"), QStringLiteral("NU"), false);
        t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001002"), QStringLiteral("15000,50"), QStringLiteral("NU"), false);
        t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RO010001"), QStringLiteral("rssmra80a01h501u"), QStringLiteral("CF"), false);
        // The text has 23 characters and a slot holds 16. The first slot takes "AMMINISTRATORE D";
        // the next repeats the code and holds "+ELEGATO", where the plus sign marks a continuation
        // and leaves 15 characters for text.
        t.ScrividettaglioSTR(QStringLiteral("1"), QStringLiteral("RO010010"), QStringLiteral("AMMINISTRATORE DELEGATO"));
        // A change of module opens a new record C, so this single field makes record 4.
        t.Scrividettaglio(QStringLiteral("2"), QStringLiteral("RN001001"), QStringLiteral("7"), QStringLiteral("NU"), false);
        t.ScrivoGenerico();
        EXPECT_TRUE(t.Dealloca(true));
    }
    // The bytes are read only after the writer's block has closed.
    return LeggiFileProva(ris);
}

} // namespace

// The checker accepts what the writer writes and finds each fault of the layout in an otherwise
// valid file, with the codes of the edition as the generation checks its file; the merge, whichever
// of its two files is damaged, gives the same verdict.
TEST_F(DbControlloFornitura, RiconosceIDifetti)
{
    TAmbienteTelematico ambiente;
    const QByteArray buona = fornituraBuona(ambiente);
    // The offsets used below hold only if the file is exactly five records long, 9500 bytes.
    ASSERT_EQ(buona.size(), 5 * 1900);
    const TCodiciMappe codici = CodiciFornituraKQW();
    const TEsitoControlloFornitura esito = ControllaFornitura(buona, codici, QStringLiteral(EDIZIONE_FORNITURA));
    // The undamaged file must pass first; otherwise an error found in a damaged copy would prove
    // nothing about the damage.
    ASSERT_TRUE(esito.Valido()) << esito.Errori.join(u'\n').toStdString();
    // Both record and position count from 1, so record 3, position 90 is byte 2 * 1900 + 89 =
    // 3889.
    const auto campo = [&buona](int record, int posizione, int lunghezza) {
        return buona.mid(qsizetype(record - 1) * 1900 + posizione - 1, lunghezza);
    };
    // controls became blanks, the code capitals, module 2 carries "002" at 26-28
    EXPECT_EQ(campo(2, 151, 29), QByteArray("Rossi  & Bianchi S.n.c.  L\xF3" "dz"));
    EXPECT_EQ(campo(3, 90 + 48, 24), QByteArray("RO010001RSSMRA80A01H501U"));
    EXPECT_EQ(campo(3, 90 + 72, 48), QByteArray("RO010010AMMINISTRATORE DRO010010+ELEGATO        "));
    EXPECT_EQ(campo(4, 18, 11), QByteArray("00000002002"));

    // Overwrites as many bytes as the text holds in a copy of the valid file. The length and the
    // other positions stay as they were, and the cases do not influence one another.
    const auto conCambio = [&buona](int record, int posizione, const QByteArray &testo) {
        QByteArray d = buona;
        d.replace(qsizetype(record - 1) * 1900 + posizione - 1, testo.size(), testo);
        return d;
    };
    // Errore is only a fragment of the expected message, because one damage can raise several
    // errors and the full texts also contain other details.
    struct Caso {
        QByteArray Dati;
        QString Errore;
    };
    // Record 3, the C of module 1, is kept apart so that one case can put it after the C of module
    // 2 and break the order.
    const QByteArray recordC = buona.mid(2 * 1900, 1900);
    // The cases cover the file's length, the record frame, the headers, the fields and the
    // relations between records. For example, 01234567898 differs from the valid 01234567897 only
    // in its check digit, and blanking the slot at 114 leaves RO010001 after an empty field. A
    // case with the same damaged position as another tests a different rule through a different
    // value.
    const QList<Caso> casi = {
        {buona.left(buona.size() - 1), QStringLiteral("Lunghezza del file non multipla di 1900")},
        {buona.left(4 * 1900), QStringLiteral("l'ultimo record non è di tipo Z")},
        {conCambio(2, 1898, "B"), QStringLiteral("non termina con A, CR, LF")},
        {conCambio(3, 200, "\r\n"), QStringLiteral("carattere di controllo (codice 13) in posizione 200")},
        {conCambio(3, 200, "\x85"), QStringLiteral("carattere di controllo (codice 133) in posizione 200")},
        {conCambio(3, 1, "W"), QStringLiteral("tipo di record sconosciuto")},
        {conCambio(1, 16, QByteArray(EDIZIONE_FORNITURA).chopped(2) + QByteArray(EDIZIONE_ANNO_PRECEDENTE).right(2)),
         QStringLiteral("codice fornitura diverso da " EDIZIONE_FORNITURA)},
        {conCambio(1, 1000, "X"), QStringLiteral("posizione 1000 non prevista dal tracciato")},
        {conCambio(1, 522, "0000000X"), QStringLiteral("posizioni 522-529: devono restare a zero")},
        {conCambio(1, 522, "        "), QStringLiteral("posizioni 522-529: devono restare a zero")},
        {conCambio(2, 1, "C"), QStringLiteral("non inizia con il record B")},
        {conCambio(3, 1, "B"), QStringLiteral("secondo record B per 01234567897")},
        {conCambio(2, 2, "01234567898"), QStringLiteral("posizioni 2-17: codice fiscale non valido: 01234567898")},
        {conCambio(3, 2, "00000000001"), QStringLiteral("codice fiscale non valido")},
        {conCambio(3, 18, "00000000"), QStringLiteral("numero di modulo non valido")},
        {conCambio(3, 26, "002"), QStringLiteral("progressivo del modulo 002 invece di 001")},
        {conCambio(3, 40, "X"), QStringLiteral("posizioni 29-53 non vuote")},
        {conCambio(3, 54, " MARIO"), QStringLiteral("posizioni 54-73: testo non allineato a sinistra")},
        {conCambio(3, 74, "PRDSFT80A01H501X"), QStringLiteral("posizioni 74-89: codice fiscale non valido")},
        {conCambio(2, 90, "2"), QStringLiteral("posizioni 90-90: casella diversa da 0 e 1")},
        {conCambio(2, 1779, "0"), QStringLiteral("posizioni 1779-1779: diverso dalla posizione 90")},
        {conCambio(2, 92, "1"), QStringLiteral("posizione 92 non prevista dal tracciato")},
        {conCambio(2, 151, " R"), QStringLiteral("posizioni 151-210: testo non allineato a sinistra")},
        {conCambio(2, 693, "31022025"), QStringLiteral("posizioni 693-700: data inesistente: 31022025")},
        {conCambio(2, 211, "0123456789X"), QStringLiteral("posizioni 211-221: numero non valido")},
        {conCambio(3, 90, "RN999001"), QStringLiteral("codice di campo sconosciuto: RN999001")},
        // the partners' lines are 10 to 18; the credit's description goes to the print only
        {conCambio(3, 138, "RO019001"), QStringLiteral("codice di campo sconosciuto: RO019001")},
        {conCambio(3, 90, "RU001000"), QStringLiteral("RU001000, campo della sola stampa")},
        {conCambio(3, 90, "rn001001"), QStringLiteral("codice di campo non valido: rn001001")},
        {conCambio(3, 114, "RN001001"), QStringLiteral("campo RN001001 ripetuto nello stesso modulo")},
        {conCambio(3, 114, QByteArray(24, ' ')), QStringLiteral("RO010001 dopo un campo vuoto")},
        {conCambio(3, 162, "RO011010"), QStringLiteral("continuazione di RO010010 senza il campo che continua")},
        {conCambio(3, 98, "5               "), QStringLiteral("RN001001, valore non allineato a destra")},
        {conCambio(3, 122, "        15000,50"), QStringLiteral("RN001002, valore non valido per il formato: 15000,50")},
        {conCambio(3, 146, "rssmra80a01h501u"), QStringLiteral("RO010001, valore non valido per il formato")},
        {conCambio(3, 146, " RSSMRA80A01H501"), QStringLiteral("RO010001, valore non allineato a sinistra")},
        {conCambio(3, 1890, "X"), QStringLiteral("posizioni 1890-1897 non vuote")},
        {conCambio(3, 90, QByteArray(24 * 4, ' ')), QStringLiteral("record di dettaglio senza campi")},
        {conCambio(5, 25, "000000007"), QStringLiteral("contatore dei record C: 000000007 invece di 000000002")},
        {conCambio(5, 2, "1"), QStringLiteral("posizioni 2-15 non a zero")},
        {conCambio(5, 70, "X"), QStringLiteral("posizioni 70-1897 non vuote")},
        {buona.left(2 * 1900) + buona.mid(3 * 1900, 1900) + recordC + buona.mid(4 * 1900),
         QStringLiteral("record fuori ordine (dichiarante, tipo, modulo)")},
        // the fields the Agency requires
        {conCambio(1, 21, "  "), QStringLiteral("posizioni 21-22: tipo del fornitore mancante")},
        {conCambio(1, 23, QByteArray(16, ' ')), QStringLiteral("posizioni 23-38: codice fiscale del fornitore mancante")},
        {conCambio(2, 151, QByteArray(60, ' ')), QStringLiteral("posizioni 151-210: denominazione mancante")},
        {conCambio(2, 725, "0"), QStringLiteral("posizioni 725-725: stato della società mancante")},
        {conCambio(2, 726, "00"), QStringLiteral("posizioni 726-727: natura giuridica mancante")},
        {conCambio(2, 1428, "0"), QStringLiteral("posizioni 1428-1428: firma della dichiarazione mancante")},
        {conCambio(2, 1430, QByteArray(16, ' ')), QStringLiteral("posizioni 1430-1445: codice fiscale del firmatario mancante")},
        {conCambio(2, 1446, "00"), QStringLiteral("posizioni 1446-1447: codice carica del firmatario mancante")},
        {conCambio(2, 1491, QByteArray(20, ' ')), QStringLiteral("posizioni 1491-1510: nome del firmatario mancante")},
        {conCambio(2, 1674, "VRDLGU70B02F205V"), QStringLiteral("posizioni 1693-1700: data dell'impegno mancante")},
        {conCambio(2, 1701, "1"), QStringLiteral("posizioni 1674-1689: codice fiscale dell'intermediario mancante")},
        // a record B holding only its header, a declaration without records C, modules with gaps
        {buona.left(1900) + buona.mid(1900, 89) + QByteArray(1808, ' ') + "A\r\n" + buona.mid(2 * 1900),
         QStringLiteral("denominazione mancante")},
        {buona.left(2 * 1900) + buona.mid(4 * 1900), QStringLiteral("la dichiarazione di 01234567897 non ha record C")},
        {conCambio(4, 18, "00000003003"), QStringLiteral("dopo il modulo 1 viene il modulo 3")},
        {conCambio(3, 18, "00000002002"), QStringLiteral("il primo modulo dei record C è il 2 invece dell'1")},
    };
    // the other file of the merge: the same declarant, with fields of its own
    const QString altro = ambiente.Percorso(QStringLiteral("altro.tel"));
    // This file is intact, so when a merge is refused the cause lies in the damaged one.
    ASSERT_TRUE(ScriviFornitura(altro, FornituraDiProva({RecordDiProva('B', QStringLiteral("01234567897"), 1),
                                                         RecordDiProva('C', QStringLiteral("01234567897"), 1,
                                                                       {{QStringLiteral("RN003001"), QStringLiteral("               1")}})})));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Errore.toStdString());
        const TEsitoControlloFornitura e = ControllaFornitura(c.Dati, codici, QStringLiteral(EDIZIONE_FORNITURA));
        // It is enough that one of the errors contains the fragment; further errors caused by the
        // same damage are accepted.
        EXPECT_TRUE(std::any_of(e.Errori.cbegin(), e.Errori.cend(), [&c](const QString &t) { return t.contains(c.Errore); }))
            << e.Errori.join(u'\n').toStdString();
        const QString rotta = ambiente.Percorso(QStringLiteral("rotta.tel"));
        const QString unita = ambiente.Percorso(QStringLiteral("unita.tel"));
        // The damaged file is passed first as the first argument and then as the second, so
        // neither input can escape the check.
        for (const bool primo : {true, false}) {
            ASSERT_TRUE(ScriviFileDiRecord(rotta, {c.Dati}));
            // A new collector for each merge keeps a message of the previous pass from satisfying
            // the check below.
            TMessaggiScriptati messaggi;
            EXPECT_FALSE(primo ? UnisciFileTelematiciInFile(rotta, altro, unita) : UnisciFileTelematiciInFile(altro, rotta, unita));
            // A refused merge must leave no output file, not even a partial one.
            EXPECT_FALSE(QFile::exists(unita));
            EXPECT_TRUE(messaggi.Testi().join(u'\n').contains(c.Errore)) << messaggi.Testi().join(u'\n').toStdString();
        }
    }
}

// The record Z of a merged file counts B, C, P, Q and R: the checker knows it as well.
TEST_F(DbControlloFornitura, FileUnitoConIlSuoRecordZ)
{
    TAmbienteTelematico ambiente;
    const QString uno = ambiente.Percorso(QStringLiteral("uno.tel"));
    ASSERT_TRUE(ScriviFileDiRecord(uno, {fornituraBuona(ambiente)}));
    const QString due = ambiente.Percorso(QStringLiteral("due.tel"));
    ASSERT_TRUE(ScriviFornitura(due, FornituraDiProva({RecordDiProva('B', QStringLiteral("01234567897"), 1),
                                                       RecordDiProva('C', QStringLiteral("01234567897"), 1,
                                                                     {{QStringLiteral("RN002001"), QStringLiteral("               9")}})})));
    const QString unito = ambiente.Percorso(QStringLiteral("unito.tel"));
    ASSERT_TRUE(UnisciFileTelematiciInFile(uno, due, unito));
    const QStringList r = RecordDelFile(unito);  // checked
    // The two files share the declarant, so a single record B remains. With A, Z, the two C
    // records of the first file and the one of the second, that makes six.
    ASSERT_EQ(r.size(), 6);
    // Positions 16-69 hold five counters of nine digits, here 1 B, 3 C and zero for P, Q and R,
    // followed by nine blanks.
    EXPECT_EQ(Campo(r.constLast(), 16, 54), QStringLiteral("000000001000000003000000000000000000000000000") + QString(9, u' '));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
}

// A map missing from the file store leaves the section out with the failure reported; a missing
// one-line map ends the program.
TEST_F(DbControlloFornitura, MappaMancante)
{
    TAmbienteTelematico ambiente(CfSocieta);
    TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, TELEMATICO);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    // No map of the store has this name. The call must return false and leave no pending line
    // behind, so the writer does not end up with half a section.
    EXPECT_FALSE(t.Crea_Dettaglio(QStringLiteral("KQW-" EDIZIONE_ANNO "-xx"), NomeTabellaDaIdRes(22), QStringLiteral("1"), 0));
    EXPECT_TRUE(t.RighePendenti().empty());
    const QString testi = host.Testi().join(u'|');
    EXPECT_TRUE(testi.contains(QStringLiteral("File KQW-" EDIZIONE_ANNO "-xx.DEF non trovato"))) << testi.toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("Impossibile aprire il file "))) << testi.toStdString();

    // The messages of the first failure are dropped so that the text at index 0 below belongs to
    // the second.
    host.Mostrati.clear();
    bool terminato = false;
    // The termination action is replaced by a flag, which lets the test observe the request to end
    // the program and carry on.
    ImpostaAzioneTerminazione([&] { terminato = true; });
    // Ending the program is both requested through the action and signalled to the caller by
    // EAbort, so no code after the failed call runs.
    EXPECT_THROW(t.Crea_Dett_Elem(ambiente.Percorso(QStringLiteral("manca.DEF")), NomeTabellaDaIdRes(24), 9, 10, 1), EAbort);
    EXPECT_TRUE(terminato);
    EXPECT_EQ(host.Testi().value(0), QStringLiteral("File di configurazione Telematico non trovato: ") +
                                         ambiente.Percorso(QStringLiteral("manca.DEF")));
    // The termination flag is global and would otherwise stay set for the tests that follow.
    ApplicazioneTerminata = false;
    // The action captures a local variable by reference, so it must be removed before this
    // function returns.
    ImpostaAzioneTerminazione({});
}
