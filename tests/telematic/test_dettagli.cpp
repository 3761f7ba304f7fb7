/*
 * Checks how the supply-file writer turns a section's fields into detail slots and packs them into
 * C records. Scrividettaglio, ScrividettaglioSTR and ScriviCampo convert a value and leave it
 * among the writer's pending lines, which the format and refusal tests read directly. The packing
 * tests go further: after the hand-written A and B records, ScrivoGenerico turns the pending lines
 * into records and Dealloca finishes the file, which is then read back by position. The refusal
 * tests repeat their calls with the STAMPA target, where a value that stops the file is kept.
 */
#include "aiutitelematico.h"

// Every format code of the maps with its edge cases: the slot text (code and value) it gives,
// nothing when the field is left out, or the stop of the run (Rifiuto) for a value the Agency
// refuses: a character that is not text, a value its format does not take.
TEST(DettagliTelematico, CodiciDiFormato)
{
    TAmbienteTelematico ambiente;
    // One writer serves all the cases, so its pending lines and its Riga have to be set afresh at
    // every turn of the loop. Nothing is packed here: the test looks at the pending lines and
    // never calls ScrivoGenerico or Dealloca.
    TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, TELEMATICO);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    const QString c = QStringLiteral("RF001001");
    // A full slot is 24 characters, eight of code and sixteen of value. This builds the expected
    // text of a value set against the right edge: "1235" comes after twelve blanks. Values set
    // against the left edge follow the code at once and have no trailing blanks while they are
    // pending.
    const auto destra = [&c](const QString &v) { return c + QString(16 - v.size(), u' ') + v; };
    // Marks a refusal in the same member that holds the expected slots. It cannot be mistaken for
    // one, because every slot text in the table begins with the code RF001001.
    const QString Rifiuto = QStringLiteral("rifiuto");
    // Atteso has three readings: no value means that no line is written, Rifiuto means that the
    // call throws, and any other text is the exact pending slot.
    struct Caso {
        QString Formato, Valore, Riga;
        std::optional<QString> Atteso;
    };
    // A dot is read by the format: in NU "1.234.567,5" it groups thousands and the result is
    // 1234568, while in VP "33.333" it is the decimal mark and two places stay, 33,33. The
    // fixed-width codes differ on a value that is too long: N3 refuses "12345", N1 gives the last
    // digit of "123".
    const QList<Caso> casi = {
        {QStringLiteral("NU"), QStringLiteral("0"), {}, std::nullopt},
        {QStringLiteral("NU"), QString(), {}, std::nullopt},
        {QStringLiteral("NU"), QStringLiteral("0,000"), {}, std::nullopt},
        {QStringLiteral("AN"), QStringLiteral("0"), {}, std::nullopt},
        {QStringLiteral("FZ"), QStringLiteral("0"), {}, destra(QStringLiteral("0"))},
        {QStringLiteral("O"), QStringLiteral("0"), {}, destra(QStringLiteral("0000"))},
        {QStringLiteral("O"), QString(), {}, destra(QStringLiteral("0000"))},
        {QStringLiteral("FZ"), QString(), {}, destra(QStringLiteral("0"))},
        // whole-euro fields round their decimals, halves away from zero
        {QStringLiteral(" NU "), QStringLiteral("1234,56"), {}, destra(QStringLiteral("1235"))},
        {QStringLiteral("NU"), QStringLiteral("1234,50"), {}, destra(QStringLiteral("1235"))},
        {QStringLiteral("NU"), QStringLiteral("12,49"), {}, destra(QStringLiteral("12"))},
        {QStringLiteral("NU"), QStringLiteral("-0,5"), {}, destra(QStringLiteral("-1"))},
        // an amount that rounds to nothing is left out like a zero; O keeps its zero
        {QStringLiteral("NU"), QStringLiteral("-0,4"), {}, std::nullopt},
        {QStringLiteral("NP"), QStringLiteral("0,49"), {}, std::nullopt},
        {QStringLiteral("O"), QStringLiteral("0,49"), {}, destra(QStringLiteral("0000"))},
        {QStringLiteral("FZ"), QStringLiteral("0,49"), {}, destra(QStringLiteral("0"))},
        // blanks are no value; a control character (a bad paste) stops the run
        {QStringLiteral("AN"), QStringLiteral("   "), {}, std::nullopt},
        {QStringLiteral("AN"), QStringLiteral("\t\r\n\u0085"), {}, Rifiuto},
        {QStringLiteral("AN"), QStringLiteral("SOC\tIETA"), {}, Rifiuto},
        {QStringLiteral("CB"), QStringLiteral("\t"), {}, Rifiuto},
        {QStringLiteral("O"), QStringLiteral("\r\n"), {}, Rifiuto},
        {QStringLiteral("NU"), QStringLiteral("1.234.567,5"), {}, destra(QStringLiteral("1234568"))},
        {QStringLiteral("NU"), QStringLiteral("1234"), {}, destra(QStringLiteral("1234"))},
        {QStringLiteral("NP"), QStringLiteral("12,9"), {}, destra(QStringLiteral("13"))},
        {QStringLiteral("NP"), QStringLiteral("99,499999"), {}, destra(QStringLiteral("99"))},
        {QStringLiteral("FZ"), QStringLiteral("0,5"), {}, destra(QStringLiteral("1"))},
        {QStringLiteral("NU"), QStringLiteral("A,5"), {}, Rifiuto},
        {QStringLiteral("D"), QStringLiteral("05/03/2025"), {}, destra(QStringLiteral("05032025"))},
        {QStringLiteral("DT"), QStringLiteral("05/03/2025"), {}, destra(QStringLiteral("05032025"))},
        {QStringLiteral("D6"), QStringLiteral("05/03/2025"), {}, destra(QStringLiteral("032025"))},
        {QStringLiteral("D4"), QStringLiteral("05/03/2025"), {}, destra(QStringLiteral("0503"))},
        {QStringLiteral("CB"), QStringLiteral("S"), {}, destra(QStringLiteral("1"))},
        {QStringLiteral("$"), QStringLiteral("7.000"), {}, destra(QStringLiteral("7"))},
        {QStringLiteral("PC"), QStringLiteral("12,50"), {}, destra(QStringLiteral("12,50"))},
        {QStringLiteral("PC"), QStringLiteral("UL"), {}, Rifiuto},
        {QStringLiteral("PC"), QStringLiteral("100,5"), {}, Rifiuto},
        {QStringLiteral("D"), QStringLiteral("31/02/2025"), {}, Rifiuto},
        {QStringLiteral("VP"), QStringLiteral("33.333"), {}, destra(QStringLiteral("33,33"))},
        {QStringLiteral("VN"), QStringLiteral("50"), {}, destra(QStringLiteral("50,00"))},
        {QStringLiteral("NV"), QStringLiteral("50"), {}, destra(QStringLiteral("50,00"))},
        {QStringLiteral("QU"), QStringLiteral("50"), {}, destra(QStringLiteral("50,00"))},
        {QStringLiteral("Q"), QStringLiteral("50"), {}, c + QStringLiteral("50,00")},
        {QStringLiteral("P"), QStringLiteral("06-1234567"), {}, c + QStringLiteral("06")},
        {QStringLiteral("L"), QStringLiteral("06-1234567"), {}, c + QStringLiteral("1234567")},
        {QStringLiteral("N2"), QStringLiteral("7"), {}, destra(QStringLiteral("07"))},
        {QStringLiteral("N3"), QStringLiteral("7"), {}, destra(QStringLiteral("007"))},
        {QStringLiteral("N5"), QStringLiteral("7"), {}, destra(QStringLiteral("00007"))},
        {QStringLiteral("N6"), QStringLiteral("7"), {}, destra(QStringLiteral("000007"))},
        {QStringLiteral("N10"), QStringLiteral("7"), {}, destra(QStringLiteral("0000000007"))},
        {QStringLiteral("N11"), QStringLiteral("123"), {}, destra(QStringLiteral("00000000123"))},
        {QStringLiteral("N3"), QStringLiteral("12345"), {}, Rifiuto},
        {QStringLiteral("N1"), QStringLiteral("123"), {}, destra(QStringLiteral("3"))},
        {QStringLiteral("N4"), QStringLiteral("12"), {}, destra(QStringLiteral("0012"))},
        {QStringLiteral("N7"), QStringLiteral("7"), {}, destra(QStringLiteral("0000007"))},
        {QStringLiteral("N"), QStringLiteral("12"), {}, destra(QStringLiteral("12"))},
        {QStringLiteral("DA"), QStringLiteral("2024"), {}, destra(QStringLiteral("2024"))},
        {QStringLiteral("DA"), QStringLiteral("12"), {}, Rifiuto},
        // text in capitals, as the Agency wants it
        {QStringLiteral("AN"), QStringLiteral("Abc"), {}, c + QStringLiteral("ABC")},
        {QStringLiteral("PN"), QStringLiteral("rm"), {}, c + QStringLiteral("RM")},
        {QStringLiteral("CF"), QStringLiteral(" rssmra80a01h501u"), {}, c + QStringLiteral("RSSMRA80A01H501U")},
        {QStringLiteral("CN"), QStringLiteral("01234567897 "), {}, c + QStringLiteral("01234567897")},
        {QString(), QStringLiteral("Abc"), {}, c + QStringLiteral("ABC")},
        // The parameters of C and UG come from the rest of the map line.
        {QStringLiteral("C"), QStringLiteral("qualcosa"), QStringLiteral("X|SX|"), c + QStringLiteral("X")},
        {QStringLiteral("C"), QStringLiteral("qualcosa"), QStringLiteral("X|DX|"), destra(QStringLiteral("X"))},
        {QStringLiteral("C"), QString(), QStringLiteral("X|SX|"), std::nullopt},
        {QStringLiteral("UG"), QStringLiteral("S"), QStringLiteral("S|1|DX|"), destra(QStringLiteral("1"))},
        {QStringLiteral("UG"), QStringLiteral("S"), QStringLiteral("S|1|SX|"), c + QStringLiteral("1")},
        {QStringLiteral("UG"), QStringLiteral("N"), QStringLiteral("S|1|DX|"), std::nullopt},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE((k.Formato + QStringLiteral(" '") + k.Valore + QLatin1Char('\'')).toStdString());
        // Without this the lines of the previous case would still be pending, and the counts below
        // would not be about this case alone.
        t.PuliscoFileTemporaneo();
        // Has to be set before the call, since C and UG take their parameters from it. For the
        // other formats it is set to empty, so that no parameters stay behind from an earlier
        // case.
        t.Riga = k.Riga;
        // An optional without a value is unequal to any string, so the cases that expect no line
        // go on to the check further down.
        if (k.Atteso == Rifiuto) {
            EXPECT_THROW(t.Scrividettaglio(QStringLiteral("1"), c, k.Valore, k.Formato, false), EValoreNonValido);
            // The exception alone is not enough: a line left pending by a refused value would
            // still be packed by a later ScrivoGenerico.
            EXPECT_TRUE(t.RighePendenti().empty());
            continue;
        }
        t.Scrividettaglio(QStringLiteral("1"), c, k.Valore, k.Formato, false);
        if (!k.Atteso) {
            EXPECT_TRUE(t.RighePendenti().empty());
            continue;
        }
        // Stops the test here when the count is wrong, because the two checks that follow read
        // element 0.
        ASSERT_EQ(t.RighePendenti().size(), 1u);
        EXPECT_EQ(t.RighePendenti()[0].Modulo, QStringLiteral("1"));
        EXPECT_EQ(t.RighePendenti()[0].Campo, *k.Atteso);
    }
}

// The first slot takes 16 characters of the text; each further slot repeats the code and spends
// one character on "+", which leaves 15. The 40 characters therefore split into 16, 15 and 9, and
// the last slot is not padded.
TEST(DettagliTelematico, TestoLungoSuPiuRighe)
{
    TAmbienteTelematico ambiente;
    TScrittoreFornitura t(ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, TELEMATICO);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    const QString testo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789|;,.");
    ASSERT_EQ(testo.size(), 40);
    t.ScrividettaglioSTR(QStringLiteral("2"), QStringLiteral("RO001002"), testo);
    // A reference to the writer's own list, not a copy: the checks at the end of the test use it
    // again after the list has been emptied and refilled. With a copy they would still see the
    // first three lines.
    const auto &r = t.RighePendenti();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Campo, QStringLiteral("RO001002ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(r[1].Campo, QStringLiteral("RO001002+QRSTUVWXYZ01234"));
    EXPECT_EQ(r[2].Campo, QStringLiteral("RO001002+56789|;,."));
    for (const TRigaDettaglio &d : r)
        EXPECT_EQ(d.Modulo, QStringLiteral("2"));

    // a text begins at its first character that is not a blank; a control character anywhere in
    // it, a continuation too, stops the run
    t.PuliscoFileTemporaneo();
    // The three leading blanks take no room in the slot: the 20 characters split into 16 and 4, so
    // the second line is "+QRST".
    t.ScrividettaglioSTR(QStringLiteral("1"), QStringLiteral("RO001002"), QStringLiteral("   ") + testo.left(20));
    // The tab is character 31, the last one of the second slot (characters 17 to 31). The first
    // slot on its own would be valid, so this shows that the whole text is examined before any
    // part of it is kept.
    EXPECT_THROW(t.ScrividettaglioSTR(QStringLiteral("1"), QStringLiteral("RO001004"), testo.left(30) + QLatin1Char('\t')),
                 EValoreNonValido);
    EXPECT_THROW(t.ScrividettaglioSTR(QStringLiteral("1"), QStringLiteral("RO001004"), QString(40, u'\x07')), EValoreNonValido);
    // Still the two lines of RO001002: neither refused text has added a slot, and a refusal does
    // not remove what was pending before it.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Campo, QStringLiteral("RO001002ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(r[1].Campo, QStringLiteral("RO001002+QRST"));
}

namespace {

// The records of a run made of hand-written records A and B and packed detail lines, the fields
// numbered RX001001, RX002001 ... across the modules.
QStringList impacca(const QList<std::pair<QString, int>> &ModuliECampi, TargetTelematico Target = TELEMATICO)
{
    TAmbienteTelematico ambiente;
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    TScrittoreFornitura t(ris, QString(), true, Target);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    ScriviTestaDiProva(t);
    ScriviRecordBDiProva(t, QStringLiteral("01234567897"));
    // Counts on across the modules, so a field's code and value tell its place in the order of
    // writing: the 76th field is RX076001 with the value 76, whatever its module.
    int numero = 0;
    for (const auto &[modulo, campi] : ModuliECampi)
        for (int i = 1; i <= campi; ++i) {
            ++numero;
            t.Scrividettaglio(modulo, QStringLiteral("RX%1").arg(numero, 3, 10, QLatin1Char('0')) + QStringLiteral("001"),
                              QString::number(numero), QStringLiteral("NU"), false);
        }
    // Packs what is pending into C records, so it comes after the last field and before Dealloca.
    // The file is read back once Dealloca has finished it.
    t.ScrivoGenerico();
    EXPECT_TRUE(t.Dealloca(true));
    return RecordDelFile(ris);
}

} // namespace

// The slots start at position 90 and are 24 wide, so 75 of them end at 1889. In the list returned
// by impacca, elements 0 and 1 are the A and B records, the C records follow from element 2, and
// the last is Z.
TEST(DettagliTelematico, SettantacinqueCampiPerRecord)
{
    {
        const QStringList r = impacca({{QStringLiteral("1"), 75}});
        ASSERT_EQ(r.size(), 4);
        // Position 90 + 24 * 74 = 1866 is the 75th and last slot.
        EXPECT_EQ(Campo(r[2], 90 + 24 * 74, 24), QStringLiteral("RX075001              75"));
        // The eight positions after the last slot stay blank even when all the slots are taken.
        EXPECT_EQ(Campo(r[2], 1890, 8), QString(8, u' '));
    }
    const QStringList r = impacca({{QStringLiteral("1"), 76}});
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(Campo(r[2], 18, 11), QStringLiteral("00000001001"));
    // The record that takes the overflow repeats the module of the one before it: running out of
    // slots does not start a new module.
    EXPECT_EQ(Campo(r[3], 18, 11), QStringLiteral("00000001001"));
    EXPECT_EQ(Campo(r[3], 90, 24), QStringLiteral("RX076001              76"));
    EXPECT_EQ(Campo(r[3], 114, 24), QString(24, u' '));
    EXPECT_EQ(Campo(r[4], 1, 1), QStringLiteral("Z"));
    // The trailer counts the detail records: 76 fields needed two.
    EXPECT_EQ(Campo(r[4], 25, 9), QStringLiteral("000000002"));
}

// Lines of modules 1, 2, 1 make three records; the sort then brings module 1 together, keeping
// the order of writing.
TEST(DettagliTelematico, OgniCambioDiModuloChiudeUnRecord)
{
    // The numbering gives fields 1 and 2 to module 1, field 3 to module 2 and fields 4 to 6 to
    // module 1 again. The sort moves whole records and does not merge them: the five fields of
    // module 1 would fit in one record, yet they stay in two.
    const QStringList r = impacca({{QStringLiteral("1"), 2}, {QStringLiteral("2"), 1}, {QStringLiteral("1"), 3}});
    ASSERT_EQ(r.size(), 6);
    // Position 138 is the third slot (90 + 2 * 24), blank here because this record closed after
    // two fields.
    EXPECT_EQ(Campo(r[2], 18, 11) + Campo(r[2], 90, 8) + Campo(r[2], 138, 8), QStringLiteral("00000001001RX001001") + QString(8, u' '));
    EXPECT_EQ(Campo(r[3], 18, 11) + Campo(r[3], 90, 8) + Campo(r[3], 138, 8), QStringLiteral("00000001001RX004001RX006001"));
    EXPECT_EQ(Campo(r[4], 18, 11) + Campo(r[4], 90, 8), QStringLiteral("00000002002RX003001"));
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(Campo(r[i], 1, 17), QStringLiteral("C01234567897     "));
        // Two fields side by side, 20 and 16 characters wide, that end at position 89, just before
        // the first slot.
        EXPECT_EQ(Campo(r[i], 54, 36), QStringLiteral("MARIO               PRDSFT80A01H501N"));
    }
}

// A module that fills its record to the last slot, then another module: two records, none empty
// between them (the file check refuses a detail record without fields).
TEST(DettagliTelematico, RecordPienoPrimaDiUnAltroModulo)
{
    // Two reasons to close a record meet here, the 75th slot and the change of module. Five
    // records in all (A, B, two C and Z) show that it is closed once.
    const QStringList r = impacca({{QStringLiteral("1"), 75}, {QStringLiteral("2"), 1}});
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(Campo(r[2], 18, 11) + Campo(r[2], 90 + 24 * 74, 8), QStringLiteral("00000001001RX075001"));
    EXPECT_EQ(Campo(r[3], 18, 11) + Campo(r[3], 90, 8), QStringLiteral("00000002002RX076001"));
    EXPECT_EQ(Campo(r[4], 1, 1), QStringLiteral("Z"));
}

// A "|" typed in a value stays in the value: the pending lines are values, not text to split.
TEST(DettagliTelematico, IlSeparatoreNelValoreNonTaglia)
{
    TAmbienteTelematico ambiente;
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    TScrittoreFornitura t(ris, QString(), true, TELEMATICO);
    t.ImpostaDichiarazione(PrgConf.CurrDich);
    ScriviTestaDiProva(t);
    ScriviRecordBDiProva(t, QStringLiteral("01234567897"));
    t.ScrividettaglioSTR(QStringLiteral("1"), QStringLiteral("RF001001"), QStringLiteral("A|B"));
    t.ScrivoGenerico();
    ASSERT_TRUE(t.Dealloca(true));
    // The slot in the file is padded to its 24 characters: eight of code, three of value, thirteen
    // blanks. Should the record be missing, value(2) gives an empty string where an index would be
    // out of range.
    EXPECT_EQ(Campo(RecordDelFile(ris).value(2), 90, 24), QStringLiteral("RF001001A|B") + QString(13, u' '));
}

// With the STAMPA target the writer has no result name, and the B record and the detail lines end
// up in copies named after the codice fiscale, with the extensions .B and .C.
TEST(DettagliTelematico, InStampaNessunRecordMaLaCopia)
{
    TAmbienteTelematico ambiente;
    {
        // The inner block destroys the writer before the copies are opened, so what is read below
        // is what it leaves behind at its end.
        TScrittoreFornitura t(QString(), QString(), true, STAMPA);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        ScriviRecordBDiProva(t, QStringLiteral("01234567897"));
        t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001001"), QStringLiteral("5"), QStringLiteral("NU"), false);
        t.Scrividettaglio(QStringLiteral("2"), QStringLiteral("RN002001"), QStringLiteral("abc"), QString(), false);
        t.ScrivoGenerico();
        EXPECT_TRUE(t.Dealloca(true));
        EXPECT_TRUE(t.NomeRisultato().isEmpty());
    }
    QFile copia(ambiente.Percorso(QStringLiteral("01234567897.C")));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    // A line of the copy is the module, a bar, the slot text and a closing bar. The number keeps
    // the blanks that set it to the right, the text is in capitals and has no padding.
    EXPECT_EQ(copia.readAll(), QByteArray("1|RN001001               5|\n2|RN002001ABC|\n"));
    const QStringList b = RecordDelFile(ambiente.Percorso(QStringLiteral("01234567897.B")));
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(Campo(b[0], 1, 17), QStringLiteral("B01234567897     "));
    // QFileInfo gives size 0 for an absent file too, so this holds whether FIL.TEL was left empty
    // or never created.
    EXPECT_EQ(QFileInfo(ambiente.Percorso(QStringLiteral("FIL.TEL"))).size(), 0);
}

// A negative value for a field without sign stops the supply file where it is written, naming the
// section, the line and the column; an amount with sign is written, and the print shows the value.
TEST(DettagliTelematico, ValoreNegativoSenzaSegnoFermaIlFile)
{
    TAmbienteTelematico ambiente;
    struct Caso {
        const char *Formato;
        TargetTelematico Target;
        bool Ferma;
    };
    // NP appears twice on purpose: the same "-5" stops the supply file and passes in print. NU is
    // the format with sign, so it passes in the file as well.
    const Caso casi[] = {
        {"NP", TELEMATICO, true}, {"N2", TELEMATICO, true}, {"PC", TELEMATICO, true}, {"QU", TELEMATICO, true},
        {"N", TELEMATICO, true},  {"NU", TELEMATICO, false}, {"NP", STAMPA, false},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(std::string(k.Formato) + (k.Target == STAMPA ? " in stampa" : ""));
        TScrittoreFornitura t(k.Target == STAMPA ? QString() : ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, k.Target);
        t.ImpostaDichiarazione(PrgConf.CurrDich);
        t.PuliscoFileTemporaneo();
        // Each branch checks Ferma, so a missing exception fails as surely as an unexpected one.
        try {
            t.ScriviCampo(QStringLiteral("2"), QStringLiteral("RF004001"), QStringLiteral("-5"), QString::fromLatin1(k.Formato));
            EXPECT_FALSE(k.Ferma);
            ASSERT_EQ(t.RighePendenti().size(), 1u);
            EXPECT_TRUE(t.RighePendenti()[0].Campo.endsWith(QStringLiteral("-5")));
        } catch (const EValoreNegativo &e) {
            EXPECT_TRUE(k.Ferma);
            // the value as the field would have it (-5,00 for a quantity)
            EXPECT_TRUE(e.MessaggioUtente().startsWith(QStringLiteral("Quadro RF, rigo RF4, colonna 1 (modulo 2): il valore -5")))
                << e.MessaggioUtente().toStdString();
            EXPECT_TRUE(e.MessaggioUtente().contains(QStringLiteral("è negativo, ma il campo non ammette valori negativi")));
            EXPECT_TRUE(e.DettaglioTecnico().startsWith(QStringLiteral("Campo RF004001, formato ") + QLatin1String(k.Formato) +
                                                        QStringLiteral(", modulo 2, valore -5")));
            EXPECT_TRUE(t.RighePendenti().empty());
        }
    }
}

// A value the Agency refuses stops the supply file where it is written, naming section, line,
// column and module like a negative value; the print shows it as it is.
TEST(DettagliTelematico, ValoreNonValidoFermaIlFile)
{
    TAmbienteTelematico ambiente;
    struct Caso {
        const char *Codice, *Formato;
        QString Valore, Messaggio;
    };
    // The position in the second message counts from 1: in "SOC", tab, "IETA" the tab is the
    // fourth character.
    const Caso casi[] = {
        {"CP001004", "PC", QStringLiteral("UL"), QStringLiteral("Quadro CP, rigo CP1, colonna 4 (modulo 2): valore non valido per il formato: UL")},
        {"RO001002", "AN", QStringLiteral("SOC\tIETA"),
         QStringLiteral("Quadro RO, rigo RO1, colonna 2 (modulo 2): il valore contiene un carattere che non è testo, U+0009 (TAB) alla "
                        "posizione 4")},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.Codice);
        // The same value goes through both targets, each with a new writer, so that nothing but
        // the target can explain the different outcome.
        for (const TargetTelematico target : {TELEMATICO, STAMPA}) {
            TScrittoreFornitura t(target == STAMPA ? QString() : ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, target);
            t.ImpostaDichiarazione(PrgConf.CurrDich);
            t.PuliscoFileTemporaneo();
            try {
                t.ScriviCampo(QStringLiteral("2"), QString::fromLatin1(k.Codice), k.Valore, QString::fromLatin1(k.Formato));
                // Reached when nothing was thrown, which is right for the print alone; the handler
                // below makes the opposite check.
                EXPECT_EQ(target, STAMPA);
                EXPECT_EQ(t.RighePendenti().size(), 1u);
            } catch (const EValoreNonValido &e) {
                EXPECT_EQ(target, TELEMATICO);
                EXPECT_TRUE(e.MessaggioUtente().startsWith(k.Messaggio)) << e.MessaggioUtente().toStdString();
                EXPECT_TRUE(e.MessaggioUtente().endsWith(QStringLiteral("Il file telematico non viene creato: correggere il valore e "
                                                                        "generarlo di nuovo.")));
                // The technical detail names the raw code and the format, where the message to the
                // user speaks of section, line and column.
                EXPECT_TRUE(e.DettaglioTecnico().startsWith(QStringLiteral("Campo ") + QLatin1String(k.Codice) + QStringLiteral(", formato ") +
                                                            QLatin1String(k.Formato)));
                EXPECT_TRUE(t.RighePendenti().empty());
            }
        }
    }
}
