/*
 * Runs tables of rows through the functions that compute and check the Italian codice fiscale and
 * partita IVA, comparing return values, output strings and the exact message text. Computing
 * functions write the code into a string passed by reference; checking functions either show a
 * message or return the outcome as a TEsitoControllo. The message host is not passed to the
 * functions under test, so it must exist before the call whose messages are examined. Expected
 * codes written with 15 characters get their last letter from CarattereControllo, which has its
 * own test against fixed letters.
 */
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/valori/datetesto.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

QString crea(const char *cognome, const char *nome, const char *sesso, const char *data, const char *comune,
             bool parziale = false)
{
    // The old text makes a refusal visible: a refused computation has to clear the output, so a
    // row expecting an empty result fails if the call returns early and leaves "vecchio" in place.
    QString codice = QStringLiteral("vecchio");
    CreaCodiceFiscale(QString::fromUtf8(cognome), QString::fromUtf8(nome), QString::fromUtf8(sesso),
                      QString::fromUtf8(data), QString::fromUtf8(comune), parziale, codice);
    return codice;
}

QString ultimoMessaggio(const TMessaggiScriptati &host)
{
    // last() may not be called on an empty list, hence the test first. Returning an empty string
    // for silence lets the tables write "" where no message is expected and use one comparison for
    // both outcomes.
    return host.Mostrati.isEmpty() ? QString() : host.Mostrati.last().Contenuto;
}

} // namespace

TEST(CodiceFiscale, LettereDiCognomeENome)
{
    // Both functions take consonants first, then vowels, then pad with X: "AB" gives B, A, X and
    // "OBA" gives B, O, A. They part ways when a first name has four or more consonants, where the
    // first, third and fourth are used. GIANFRANCO has G N F R N C, so it gives GNF as a surname
    // but GFR as a name; PIETRO has three and gives PTR for both.
    struct Caso { const char *lettere, *cognome, *nome; } casi[] = {
        {"ROSSI", "RSS", "RSS"},   {"AI", "AIX", "AIX"},        {"AB", "BAX", "BAX"},     {"BA", "BAX", "BAX"},
        {"BC", "BCX", "BCX"},      {"A", "AXX", "AXX"},         {"B", "BXX", "BXX"},      {"AIE", "AIE", "AIE"},
        {"OBA", "BOA", "BOA"},     {"ABBE", "BBA", "BBA"},      {"MARIO", "MRA", "MRA"},  {"GIANFRANCO", "GNF", "GFR"},
        {"PIETRO", "PTR", "PTR"},  {"", "XXX", "XXX"}};
    for (const auto &c : casi) {
        EXPECT_EQ(LettereCognome(QString::fromUtf8(c.lettere)), QString::fromUtf8(c.cognome)) << c.lettere;
        EXPECT_EQ(LettereNome(QString::fromUtf8(c.lettere)), QString::fromUtf8(c.nome)) << c.lettere;
    }
}

TEST(CodiceFiscale, Calcolo)
{
    // In a full computation a bad field empties the result; with parziale set, unusable fields are
    // left out and the rest is joined, so "01/01/19" drops the whole date and leaves RSSMRAH501. A
    // woman's day is raised by 40: 05/05/2005 becomes 05E45. With parziale and no sex the day is
    // raised too, so 05/01/1980 gives 80A45. Case and outer spaces in the input do not matter, as
    // " bianchi " shows.
    struct Caso { const char *cognome, *nome, *sesso, *data, *comune; bool parziale; const char *atteso; } casi[] = {
        {"Rossi", "Mario", "M", "01/01/1980", "H501", false, "RSSMRA80A01H501U"},
        {" bianchi ", "laura", "f", "05/05/2005", "f205", false, "BNCLRA05E45F205O"},
        {"Verdi", "Giuseppe", "M", "10/12/1985", "Z404", false, "VRDGPP85T10Z404L"},
        {"De Luca", "Anna Maria", "F", "29/02/2024", "H501", false, "DLCNMR24B69H501"},  // letter below
        {"D'Angelo", "Mario", "M", "01/01/1980", "H501", false, ""},   // not only letters
        {"Rossi", "Mario", "X", "01/01/1980", "H501", false, ""},      // no sex
        {"Rossi", "Mario", "M", "29/02/2025", "H501", false, ""},      // no such day
        {"Rossi", "Mario", "M", "1/1/1980", "H501", false, ""},        // not dd/mm/yyyy
        {"Rossi", "Mario", "M", "01/01/1980", "501", false, ""},       // municipality code
        {"Rossi", "Mario", "M", "01/01/1980", "HX01", false, ""},
        {"Rossi", "Mario", "M", "01/01/1980", "H5011", false, ""},     // 16 characters, no check letter
        {"Rossi", "", "M", "01/01/1980", "H501", true, "RSS80A01H501"},
        {"Rossi", "Mario", "", "05/01/1980", "", true, "RSSMRA80A45"},
        {"Rossi", "Mario", "M", "01/01/19", "H501", true, "RSSMRAH501"},
        {"", "", "", "", "", true, ""}};
    for (const auto &c : casi) {
        QString atteso = QString::fromUtf8(c.atteso);
        // A full code has 16 characters and the partial results in the table are shorter than 15,
        // so this length singles out the row whose check letter is left to be computed.
        if (atteso.size() == 15)
            atteso += CarattereControllo(atteso);
        EXPECT_EQ(crea(c.cognome, c.nome, c.sesso, c.data, c.comune, c.parziale), atteso) << c.cognome << " " << c.data;
    }
}

TEST(CodiceFiscale, CarattereDiControllo)
{
    // Odd positions, counted from 1, go through the official conversion table and even ones count
    // as plain values (A=0, digits as themselves). Here the odd ones give 8+12+8+19+1+0+13+0=61
    // and the even ones 18+12+0+0+0+7+0=37. The sum 98 leaves 20 modulo 26, which is U.
    EXPECT_EQ(CarattereControllo(QStringLiteral("RSSMRA80A01H501")), QLatin1Char('U'));
    // A homocode letter changes the check letter because it is weighed as a letter, not as the
    // digit it replaces. M in position 15 counts 18 where 1 counted 0, so 98 becomes 116,
    // remainder 12, M. With L in position 14 as well, 11 more gives 127, remainder 23, X.
    EXPECT_EQ(CarattereControllo(QStringLiteral("RSSMRA80A01H50M")), QLatin1Char('M'));
    EXPECT_EQ(CarattereControllo(QStringLiteral("RSSMRA80A01H5LM")), QLatin1Char('X'));
    // A lowercase letter has no value in the computation: the result is a null character, which
    // callers can tell from a real check letter.
    EXPECT_TRUE(CarattereControllo(QStringLiteral("RSSMRA80A01H5l1")).isNull());
}

TEST(CodiceFiscale, VerificaBreve)
{
    // An empty code and one starting with # pass without a message, and an 11-digit value is
    // checked as a partita IVA. The rows with a bad month, day or homocode carry the check letter
    // that fits them, for example Q for month Z, so the refusal can come from the field itself and
    // not from the letter. Homocode letters stand for digits in the order LMNPQRSTUV, so ULALMHRLM
    // reads as 80A01H501.
    struct Caso { const char *codice, *cognome, *nome; bool valido; const char *messaggio; } casi[] = {
        {"", "", "", true, ""},
        {"#qualsiasi", "", "", true, ""},
        {"RSSMRA80A01H501U", "", "", true, ""},
        {"RSSMRA80A01H501U", "ROSSI", "MARIO", true, ""},
        {"RSSMRA80A01H501U", "Rossi", "Mario", true, ""},
        {"RSSMRA80A01H50MM", "ROSSI", "MARIO", true, ""},   // homocodes at every level
        {"RSSMRA80A01H5LMX", "", "", true, ""},
        {"RSSMRAULALMHRLMD", "", "", true, ""},
        {"RSSMRA80A01H501", "", "", false, "Controllo codice fiscale: lunghezza errata"},
        {"RSSMRA80A01H501UU", "", "", false, "Controllo codice fiscale: lunghezza errata"},
        {"RSSMRA8AA01H501U", "", "", false, "Codice fiscale errato: Omocodice non valido.\r\nCarattere: A"},
        {"RSSMRA80Z01H501Q", "", "", false, "Codice fiscale errato: Mese non valido."},
        {"RSSMRA80A32H501C", "", "", false, "Codice fiscale errato: Giorno non valido."},
        {"RSSMRA80A00H501V", "", "", false, "Codice fiscale errato: Giorno non valido."},
        {"RSSMRA80A01H501A", "", "", false, "Codice fiscale errato."},
        {"RSSMRA80A01H50MA", "", "", false, "Codice fiscale errato: Verificare Omocodice."},
        {"RSSMRA80A01H501U", "BIANCHI", "MARIO", false, "Controllo codice fiscale: cognome errato"},
        {"RSSMRA80A01H501U", "ROSSI", "LUIGI", false, "Controllo codice fiscale: nome errato"},
        {"rssmra80a01h501u", "", "", false, "Codice fiscale errato"},
        {"01234567897", "", "", true, ""},
        {"01234567890", "", "", false, "Partita IVA: errata"}};
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        EXPECT_EQ(VerificaCodiceFiscale(QString::fromUtf8(c.codice), QString::fromUtf8(c.cognome),
                                        QString::fromUtf8(c.nome), false), c.valido) << c.codice;
        EXPECT_EQ(ultimoMessaggio(host), QString::fromUtf8(c.messaggio)) << c.codice;
        // Rows starting with 0 are partite IVA, which have their own checks on the dialog title
        // further on. For a refused codice fiscale exactly one error dialog is expected; ASSERT
        // stops the test before Mostrati[0] is read if there is none.
        if (!c.valido && c.codice[0] != '0') {
            ASSERT_EQ(host.Mostrati.size(), 1);
            EXPECT_EQ(host.Mostrati[0].Titolo, QStringLiteral("Attenzione"));
            EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Errore);
        }
        // The last argument asks for silence: the verdict must stay the same while nothing is
        // shown. A fresh host is needed because the first one may already hold the message of the
        // previous call.
        TMessaggiScriptati silenzioso;
        EXPECT_EQ(VerificaCodiceFiscale(QString::fromUtf8(c.codice), QString::fromUtf8(c.cognome),
                                        QString::fromUtf8(c.nome), true), c.valido);
        EXPECT_TRUE(silenzioso.Mostrati.isEmpty()) << c.codice;
    }
}

TEST(CodiceFiscale, ControlloCompletoRiempieLaData)
{
    // With no date given, the check fills it in from the code, undoing the encoding: day 45 means
    // a woman born on the 5th, and homocode letters are turned back into digits, so H50M comes out
    // as H501. The two-digit year is written back with its century, 05 as 2005 and 80 as 1980.
    struct Caso { const char *codice, *data, *sesso, *comune; } casi[] = {
        {"BNCLRA05E45F205O", "05/05/2005", "F", "F205"},
        {"VRDGPP85T10Z404L", "10/12/1985", "M", "Z404"},
        {"RSSMRA80A01H50MM", "01/01/1980", "M", "H501"},
        {"RSSMRAULALMHRLMD", "01/01/1980", "M", "H501"},
        {"RSSMRA80A01H501UXYZ", "01/01/1980", "M", "H501"}};  // only 16 characters are read
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        QString data, sesso, comune;
        const QString codice = QString::fromUtf8(c.codice);
        EXPECT_TRUE(ControllaCodiceFiscale(codice, QString(), QString(), data, sesso, comune)) << c.codice;
        EXPECT_EQ(data, QString::fromUtf8(c.data)) << c.codice;
        EXPECT_EQ(sesso, QString::fromUtf8(c.sesso));
        EXPECT_EQ(comune, QString::fromUtf8(c.comune));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
    }
}

TEST(CodiceFiscale, ControlloCompletoMessaggi)
{
    // This check differs from the short one on the same input: an empty code is refused, though
    // without text, and a wrong check letter gets the message with the expected pattern, plus a
    // second line when the code contains homocode letters. Each date row differs from 01/01/1980
    // in one part, so the message must name that part.
    struct Caso { const char *codice, *cognome, *nome, *data; bool valido; const char *messaggio; } casi[] = {
        {"", "", "", "", false, ""},
        {"RSSMRA80A01H501", "", "", "", false, "Errore lunghezza (Codice fiscale / Partita Iva)"},
        {"RSSMRA80A01H501U", "ROSSI", "MARIO", "01/01/1980", true, ""},
        {"RSSMRA80A01H501U", "", "", "02/01/1980", false, "Controllo codice fiscale: giorno nascita errato"},
        {"RSSMRA80A01H501U", "", "", "01/02/1980", false, "Controllo codice fiscale: mese nascita errato"},
        {"RSSMRA80A01H501U", "", "", "01/01/1981", false, "Controllo codice fiscale: anno nascita errato"},
        {"RSSMRA80A01H501A", "", "", "", false,
         "Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)"},
        {"RSSMRA80A01H50MA", "", "", "", false,
         "Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)\r\nTrovato omocodice"},
        {"RSSMRA8AA01H501U", "", "", "", false, "Codice fiscale errato: Omocodice non valido.\r\nCarattere: A"},
        {"RSSMRA80A32H501C", "", "", "", false, "Codice fiscale errato: Giorno non valido."},
        {"RSSMRA80A01H501U", "BIANCHI", "", "", false, "Controllo codice fiscale: cognome errato"},
        {"RSSMRA80A01H501U", "ROSSI", "LUIGI", "", false, "Controllo codice fiscale: nome errato"},
        {"RSSMRA80A01H50-U", "", "", "", false, "Codice fiscale errato: Omocodice non valido.\r\nCarattere: -"},
        {"RSS+RA80A01H501U", "", "", "", false, "Verificare il formato del Codice Fiscale"},
        {"0123456789", "", "", "", false, "Errore lunghezza (Codice fiscale / Partita Iva)"},
        {"01234567890", "", "", "", false, "Partita IVA: errata"}};
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        // data goes in as well as out: a typed date is compared with the one in the code, while an
        // empty one asks for it to be filled.
        QString data = QString::fromUtf8(c.data), sesso, comune;
        EXPECT_EQ(ControllaCodiceFiscale(QString::fromUtf8(c.codice), QString::fromUtf8(c.cognome),
                                         QString::fromUtf8(c.nome), data, sesso, comune), c.valido) << c.codice;
        EXPECT_EQ(ultimoMessaggio(host), QString::fromUtf8(c.messaggio)) << c.codice;
        // A code can be wrong in several ways at once, but the user must not get a chain of
        // dialogs: the check stops at its first message.
        EXPECT_LE(host.Mostrati.size(), 1);
    }
}

TEST(CodiceFiscale, PartitaIVA)
{
    // The eleventh digit is a Luhn check digit. For 0074311015 the odd places sum to 12 and the
    // doubled even places, less 9 when above 9, to 11; 23 needs 7 to reach 30. Both refused zero
    // serials satisfy that sum, so they need a rule of their own, and 00000010009 shows that a
    // serial of 1 is enough. The Arabic-Indic zero is a single QChar, so it passes the length test
    // and must fail as a digit. Its literal is split because a hex escape would swallow the digits
    // after it.
    struct Caso { const char *piva; bool valida; const char *messaggio; const char *titolo; } casi[] = {
        {"", true, "", ""},
        {"01234567897", true, "", ""},
        {"00743110157", true, "", ""},
        {"00743110158", false, "Partita IVA: errata", "Attenzione"},
        {"0074311015", false, "Errore lunghezza (Partita Iva = 11 caratteri)", "titolo programma"},
        {"0074311015X", false, "Partita IVA: errata", "Attenzione"},
        // eleven digits exactly: no letter read as 0, nothing after the eleventh ignored
        {"A0743110157", false, "Partita IVA: errata", "Attenzione"},
        {"RSSMRA80A02", false, "Partita IVA: errata", "Attenzione"},   // a codice fiscale cut to 11
        {"007431101571", false, "Errore lunghezza (Partita Iva = 11 caratteri)", "titolo programma"},
        {"00743110157 ", false, "Errore lunghezza (Partita Iva = 11 caratteri)", "titolo programma"},
        {"\xd9\xa0" "0743110157", false, "Partita IVA: errata", "Attenzione"},  // an Arabic-Indic zero
        // a serial of zeros is never given
        {"00000000000", false, "Partita IVA: errata", "Attenzione"},
        {"00000000018", false, "Partita IVA: errata", "Attenzione"},
        {"00000010009", true, "", ""}};
    // Length errors use the program title as dialog title, while a wrong number uses "Attenzione".
    // PrgConf is global, so the title is cleared after the loop to keep it from reaching other
    // tests.
    PrgConf.AppInfo.Titolo = QStringLiteral("titolo programma");
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        EXPECT_EQ(ControllaPartitaIVA(QString::fromUtf8(c.piva), false), c.valida) << c.piva;
        EXPECT_EQ(ultimoMessaggio(host), QString::fromUtf8(c.messaggio)) << c.piva;
        if (!c.valida) {
            EXPECT_EQ(host.Mostrati.last().Titolo, QString::fromUtf8(c.titolo)) << c.piva;
        }
        TMessaggiScriptati silenzioso;
        EXPECT_EQ(ControllaPartitaIVA(QString::fromUtf8(c.piva), true), c.valida);
        EXPECT_TRUE(silenzioso.Mostrati.isEmpty());
        // The variant that returns the outcome must agree with the one that shows it, in verdict
        // and in text.
        const TEsitoControllo esito = EsitoControllaPartitaIVA(QString::fromUtf8(c.piva));
        EXPECT_EQ(esito.Valido, c.valida);
        EXPECT_EQ(esito.Messaggio.join(QString()), QString::fromUtf8(c.messaggio));
    }
    PrgConf.AppInfo.Titolo.clear();
}

TEST(CodiceFiscale, FinestraSalvaSoloConCodiceCompletoEValido)
{
    QString codice;
    // With nothing typed there is no code to save, and the output stays empty.
    EXPECT_FALSE(ElaboraCodiceFiscale(QString(), QString(), QString(), QString(), QString(), codice));
    EXPECT_TRUE(codice.isEmpty());
    // The window accepts a surname with an apostrophe, which CreaCodiceFiscale refuses: the mark
    // is dropped and D'Angelo counts as DANGELO, giving DNG.
    EXPECT_TRUE(ElaboraCodiceFiscale(QStringLiteral("D'Angelo"), QStringLiteral("Mario"), QStringLiteral("M"),
                                     QStringLiteral("01/01/1980"), QStringLiteral("H501"), codice));
    EXPECT_EQ(codice, QStringLiteral("DNGMRA80A01H501") + CarattereControllo(QStringLiteral("DNGMRA80A01H501")));
    // Without a chosen sex the code would be a woman's: not saved.
    EXPECT_FALSE(ElaboraCodiceFiscale(QStringLiteral("Rossi"), QStringLiteral("Mario"), QString(),
                                      QStringLiteral("01/01/1980"), QStringLiteral("H501"), codice));
    // The string is still 16 characters long although the call returned false, so a caller has to
    // go by the return value and not by the length.
    EXPECT_EQ(codice.size(), 16);

    // Created after the calls above, so the list compared at the end holds just the messages of
    // the confirmations.
    TMessaggiScriptati host;
    const QString data = QStringLiteral("01/01/1980");
    EXPECT_FALSE(ConfermaCodiceFiscaleCreato(QString(), data));
    EXPECT_FALSE(ConfermaCodiceFiscaleCreato(QStringLiteral("RSSMRA80A01"), data));
    EXPECT_FALSE(ConfermaCodiceFiscaleCreato(QStringLiteral("RSSMRA80A01H501A"), data));
    EXPECT_TRUE(ConfermaCodiceFiscaleCreato(QStringLiteral("RSSMRA80A01H501U"), data));
    // the date typed is the birth date: the code of another day is refused
    EXPECT_FALSE(ConfermaCodiceFiscaleCreato(QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("02/01/1980")));
    // The texts are compared in call order. Five confirmations leave four messages, because the
    // accepted code adds none.
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Codice fiscale non creato"),
                                         QStringLiteral("Lunghezza codice fiscale non valida"),
                                         QStringLiteral("Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)"),
                                         QStringLiteral("Controllo codice fiscale: giorno nascita errato")}));
}

namespace {

// The code with its check letter computed, whatever its characters.
QString conControllo(const char *codice15)
{
    const QString c = QString::fromUtf8(codice15);
    return c + CarattereControllo(c);
}

} // namespace

TEST(CodiceFiscale, LetterePosizioniEDateCheEsistono)
{
    // A fitting check letter is added to every row, so a refusal must come from the day or from a
    // character in the wrong place. The day is judged after decoding: 69 is 29 for a woman, 70 is
    // 30, and 3M is 31, which February lacks. For misplaced characters the two checks word the
    // refusal differently, hence the two message columns.
    struct Caso { const char *codice15; bool valido; const char *breve, *completo; } casi[] = {
        {"RSSMRA80B29H501", true, "", ""},                  // 29 February of a leap year
        {"RSSMRA80B69H501", true, "", ""},                  // the same for a woman
        {"RSSMRA00B29H501", true, "", ""},                  // 2000 was a leap year
        {"RSSMRA80B2MH501", true, "", ""},                  // homocode letters where digits belong
        {"RSSMRA8LB29HML1", true, "", ""},
        {"RSSMRA80B30H501", false, "Codice fiscale errato: Giorno non valido.", "Codice fiscale errato: Giorno non valido."},
        {"RSSMRA80B70H501", false, "Codice fiscale errato: Giorno non valido.", "Codice fiscale errato: Giorno non valido."},
        {"RSSMRA81B29H501", false, "Codice fiscale errato: Giorno non valido.", "Codice fiscale errato: Giorno non valido."},
        {"RSSMRA80D31H501", false, "Codice fiscale errato: Giorno non valido.", "Codice fiscale errato: Giorno non valido."},
        {"RSSMRA80B3MH501", false, "Codice fiscale errato: Giorno non valido.", "Codice fiscale errato: Giorno non valido."},
        // positions 1-6 and 12 hold letters
        {"R5SMRA80A01H501", false, "Codice fiscale errato", "Verificare il formato del Codice Fiscale"},
        {"RSSMR080A01H501", false, "Codice fiscale errato", "Verificare il formato del Codice Fiscale"},
        {"RSSMRA80A011501", false, "Codice fiscale errato", "Verificare il formato del Codice Fiscale"},
        {"123456800011501", false, "Codice fiscale errato", "Verificare il formato del Codice Fiscale"}};
    for (const auto &c : casi) {
        const QString codice = conControllo(c.codice15);
        ASSERT_EQ(codice.size(), 16) << c.codice15;
        const TEsitoControllo breve = EsitoVerificaCodiceFiscale(codice, QString(), QString());
        EXPECT_EQ(breve.Valido, c.valido) << c.codice15;
        EXPECT_EQ(breve.Messaggio.join(QString()), QString::fromUtf8(c.breve)) << c.codice15;
        // the full check writes back only a date that exists
        QString data, sesso, comune;
        // data is empty for each row, so whatever it holds afterwards was written by this call; a
        // refused code must leave it empty.
        const TEsitoControllo completo = EsitoControllaCodiceFiscale(codice, QString(), QString(), data, sesso, comune);
        EXPECT_EQ(completo.Valido, c.valido) << c.codice15;
        EXPECT_EQ(completo.Messaggio.join(QString()), QString::fromUtf8(c.completo)) << c.codice15;
        if (c.valido)
            EXPECT_TRUE(IsDataValida(data)) << c.codice15 << " " << data.toStdString();
        else
            EXPECT_TRUE(data.isEmpty()) << c.codice15 << " " << data.toStdString();
    }
    // A given date that agrees with the code is accepted and comes back unchanged, 29 February
    // included.
    QString data = QStringLiteral("29/02/1980"), sesso, comune;
    EXPECT_TRUE(EsitoControllaCodiceFiscale(conControllo("RSSMRA80B29H501"), QString(), QString(), data, sesso, comune).Valido);
    EXPECT_EQ(data, QStringLiteral("29/02/1980"));
}

TEST(CodiceFiscale, NomiConAccentiContanoLeLettereDiBase)
{
    // Accented letters count as their base letter: Noè has one consonant, so N is followed by O
    // and E. Niccolò has N C C L, so the four-consonant rule gives NCL. Ł and ø have no Unicode
    // decomposition into a base letter and a mark, so stripping marks is not enough for them:
    // losing the Ł would turn LKS into KSZ.
    struct Caso { const char *cognome, *nome, *sesso, *data; const char *atteso15; } casi[] = {
        {"Noè", "André", "M", "01/01/1980", "NOENDR80A01H501"},
        {"Muñoz", "José", "M", "01/01/1980", "MNZJSO80A01H501"},
        {"Çelik", "Zoë", "F", "05/05/2005", "CLKZOE05E45H501"},
        {"D'Alì", "Niccolò", "M", "01/01/1980", "DLANCL80A01H501"},
        {"Łukasz", "Søren", "M", "01/01/1980", "LKSSRN80A01H501"}};
    for (const auto &c : casi) {
        const QString cognome = QString::fromUtf8(c.cognome), nome = QString::fromUtf8(c.nome);
        const QString atteso = conControllo(c.atteso15);
        // the window computes the genuine code and accepts it...
        QString codice;
        EXPECT_TRUE(ElaboraCodiceFiscale(cognome, nome, QString::fromUtf8(c.sesso), QString::fromUtf8(c.data),
                                         QStringLiteral("H501"), codice)) << c.cognome;
        EXPECT_EQ(codice, atteso) << c.cognome;
        // ...and so do the checks with the names as typed
        EXPECT_TRUE(EsitoVerificaCodiceFiscale(atteso, cognome, nome).Valido) << c.cognome;
        QString data, sesso, comune;
        EXPECT_TRUE(EsitoControllaCodiceFiscale(atteso, cognome, nome, data, sesso, comune).Valido) << c.cognome;
    }
    // the computation without the window takes the same letters; apostrophes still refuse
    EXPECT_EQ(crea("Noè", "André", "M", "01/01/1980", "H501"), conControllo("NOENDR80A01H501"));
    // The accent alone would be accepted here; it is the apostrophe that empties the result,
    // unlike in the window, which took the same name in the loop.
    EXPECT_EQ(crea("D'Alì", "Niccolò", "M", "01/01/1980", "H501"), QString());
}

TEST(CodiceFiscale, CalcoloCompletoOVuotoMaiUnFrammento)
{
    // Each row spoils one field of a good set. By the time "M4rio" is refused the surname part RSS
    // is already known, and it must not remain in the output. A blank field, skipped when parziale
    // is set, is a refusal here, and so is 31 April.
    struct Caso { const char *cognome, *nome, *sesso, *data, *comune; } casi[] = {
        {"Rossi", "M4rio", "M", "01/01/1980", "H501"},   // the name refused after the surname
        {"Rossi", "", "M", "01/01/1980", "H501"},
        {"Rossi", "Mario", "", "01/01/1980", "H501"},
        {"Rossi", "Mario", "M", "", "H501"},
        {"Rossi", "Mario", "M", "01/01/1980", ""},
        {"Rossi", "Mario", "M", "31/04/1980", "H501"}};
    for (const auto &c : casi)
        EXPECT_EQ(crea(c.cognome, c.nome, c.sesso, c.data, c.comune), QString()) << c.nome << " " << c.data;
}
