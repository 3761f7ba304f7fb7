#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/riferimento/comunicf.h"
#include "support/testsupport.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

QList<TComuneCF> comuniAttesi()
{
    // the region in the Agency's numbering: Veneto 21, Sardegna 15, Lombardia 10, Lazio 08, Piemonte 13
    auto c = [](const char *codice, const char *prov, const char *nome, const char *regione = "") {
        return TComuneCF{QString::fromUtf8(codice), QString::fromUtf8(prov), QString(), QString::fromUtf8(nome),
                         QString::fromUtf8(regione)};
    };
    return {c("A001", "PD", "ABANO TERME", "21"), c("B001", "CA", "BORGO PERDUTO"), c("E972", "CA", "MARRUBIU", "15"),
            c("F205", "MI", "MILANO", "10"),      c("H501", "RM", "ROMA", "08"),    c("Z221", "EE", "HONG KONG"),
            c("Z350", "EE", "TANGANICA"),         c("Z404", "EE", "STATI UNITI D'AMERICA"),
            c("Z999", "TO", "CASA \"VECCHIA\", ALTA", "13")};
}

} // namespace

TEST(ComuniCF, LetturaDeiDatiDiRiferimento)
{
    QList<TComuneCF> comuni;
    QString errore;
    ASSERT_TRUE(LeggiComuniCF(PercorsoDatiTest(QStringLiteral("riferimento")), QString(), comuni, errore)) << errore.toStdString();
    EXPECT_EQ(comuni, comuniAttesi());
}

// Trentino-Alto Adige is two regions for the Agency, told apart by the province.
TEST(ComuniCF, CodiceRegioneAgenzia)
{
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("04"), QStringLiteral("BZ")), QStringLiteral("03"));
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("04"), QStringLiteral("TN")), QStringLiteral("18"));
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("13"), QStringLiteral("AQ")), QStringLiteral("01"));
    EXPECT_EQ(CodiceRegioneAgenzia(QStringLiteral("20"), QStringLiteral("CA")), QStringLiteral("15"));
    EXPECT_TRUE(CodiceRegioneAgenzia(QStringLiteral("21"), QString()).isEmpty());
    EXPECT_TRUE(CodiceRegioneAgenzia(QString(), QString()).isEmpty());
}

TEST(ComuniCF, CartellaMancante)
{
    QList<TComuneCF> comuni;
    QString errore;
    EXPECT_FALSE(LeggiComuniCF(PercorsoDatiTest(QStringLiteral("inesistente")), QString(), comuni, errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile leggere il file: ")));
    EXPECT_TRUE(comuni.isEmpty());
}

// Codes computed on real municipalities and foreign states of the data set pass both checks.
TEST(ComuniCF, CodiciCalcolatiSuComuniReali)
{
    QList<TComuneCF> comuni;
    QString errore;
    ASSERT_TRUE(LeggiComuniCF(CartellaDatiRiferimento(), comuni, errore)) << errore.toStdString();
    EXPECT_GT(comuni.size(), 9000);
    const QStringList campione{QStringLiteral("H501"), QStringLiteral("F205"), QStringLiteral("L219"),
                               QStringLiteral("A001"), QStringLiteral("I452"), QStringLiteral("Z404"),
                               QStringLiteral("Z112"), QStringLiteral("G273")};
    TMessaggiScriptati host;
    int trovati = 0;
    for (const TComuneCF &c : comuni) {
        if (!campione.contains(c.Codice))
            continue;
        ++trovati;
        EXPECT_TRUE(c.Cap.isEmpty());
        QString codice;
        CreaCodiceFiscale(QStringLiteral("Esposito"), QStringLiteral("Gianfranco"), QStringLiteral("F"),
                          QStringLiteral("09/11/1962"), c.Codice, false, codice);
        ASSERT_EQ(codice.size(), 16) << c.Codice.toStdString();
        EXPECT_TRUE(VerificaCodiceFiscale(codice, QStringLiteral("ESPOSITO"), QStringLiteral("GIANFRANCO"), false));
        QString data, sesso, comune;
        EXPECT_TRUE(ControllaCodiceFiscale(codice, QStringLiteral("ESPOSITO"), QStringLiteral("GIANFRANCO"), data,
                                           sesso, comune));
        EXPECT_EQ(data, QStringLiteral("09/11/1962"));
        EXPECT_EQ(sesso, QStringLiteral("F"));
        EXPECT_EQ(comune, c.Codice);
    }
    EXPECT_EQ(trovati, campione.size());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
}

// The municipalities the archive lacks come from the project's own changes: created by the 2024
// mergers, and the merged ones ceased the day before.
TEST(ComuniCF, VariazioniDelProgetto)
{
    QList<TComuneCF> comuni;
    QString errore;
    ASSERT_TRUE(LeggiComuniCF(CartellaDatiRiferimento(), comuni, errore)) << errore.toStdString();
    const auto cerca = [&](const char *codice) {
        for (const TComuneCF &c : comuni)
            if (c.Codice == QLatin1String(codice))
                return c;
        return TComuneCF{};
    };
    EXPECT_EQ(cerca("M435"), (TComuneCF{QStringLiteral("M435"), QStringLiteral("CO"), QString(), QStringLiteral("UGGIATE CON RONAGO"),
                                        QStringLiteral("10")}));
    EXPECT_EQ(cerca("M436").Comune, QStringLiteral("SOVIZZO"));
    EXPECT_EQ(cerca("M437").Provincia, QStringLiteral("BL"));
    EXPECT_EQ(cerca("M438").Comune, QStringLiteral("SANTA CATERINA D'ESTE"));
    // the old Sovizzo keeps its name and its region
    EXPECT_EQ(cerca("I879"), (TComuneCF{QStringLiteral("I879"), QStringLiteral("VI"), QString(), QStringLiteral("SOVIZZO"),
                                        QStringLiteral("21")}));
}

// A code is checked against the days its municipality was in force: born in Uggiate con Ronago
// after 1 January 2024 is valid, before it is refused; a merged municipality is refused after its
// last day. The short check knows only two year digits: it refuses when no century fits. Unknown
// codes and codes read without the data sets pass.
TEST(ComuniCF, LuogoDiNascitaInVigoreAllaData)
{
    TMessaggiScriptati host;
    struct TCaso {
        const char *Data, *Comune;
        bool Breve, ConData;  // the short check; the full one with the birth date given
    };
    const TCaso casi[] = {
        {"15/03/2024", "M435", true, true},   {"15/03/2023", "M435", false, false}, {"01/01/2024", "M435", true, true},
        {"31/12/2023", "H521", true, true},   {"01/01/2024", "H521", true, false},  {"22/01/2024", "M437", true, true},
        {"21/01/2024", "M436", false, false}, {"10/10/1990", "I879", true, true},   {"10/10/1990", "H501", true, true},
        {"10/10/1990", "Z404", true, true},   {"10/10/1990", "Y999", true, true},
    };
    for (const TCaso &k : casi) {
        const QString data = QString::fromLatin1(k.Data);
        QString codice;
        CreaCodiceFiscale(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("M"), data, QString::fromLatin1(k.Comune),
                          false, codice);
        ASSERT_EQ(codice.size(), 16) << k.Comune;
        EXPECT_EQ(EsitoVerificaCodiceFiscale(codice, QString(), QString()).Valido, k.Breve) << k.Data << " " << k.Comune;
        QString dataData = data, sesso, comune;
        EXPECT_EQ(EsitoControllaCodiceFiscale(codice, QString(), QString(), dataData, sesso, comune).Valido, k.ConData)
            << k.Data << " " << k.Comune;
    }
    // the message names the municipality and its first day
    QString codice;
    CreaCodiceFiscale(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("M"), QStringLiteral("15/03/2023"),
                      QStringLiteral("M435"), false, codice);
    EXPECT_FALSE(VerificaCodiceFiscale(codice, QString(), QString(), false));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Codice fiscale errato: Comune di nascita non esistente alla data di nascita.\r\n"
                                                       "Comune: UGGIATE CON RONAGO (CO), codice M435, istituito il 01/01/2024")});
    // a date read from the code may be of either century: "24" is 2024
    QString data, sesso, comune;
    CreaCodiceFiscale(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("M"), QStringLiteral("15/03/2024"),
                      QStringLiteral("M435"), false, codice);
    EXPECT_TRUE(EsitoControllaCodiceFiscale(codice, QString(), QString(), data, sesso, comune).Valido);

    // without the data sets nothing is known: the code passes
    ImpostaCartellaDatiRiferimento(PercorsoDatiTest(QStringLiteral("inesistente")));
    CreaCodiceFiscale(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("M"), QStringLiteral("15/03/2023"),
                      QStringLiteral("M435"), false, codice);
    EXPECT_TRUE(EsitoVerificaCodiceFiscale(codice, QString(), QString()).Valido);
    ImpostaCartellaDatiRiferimento(QString());
}

// The codice fiscale window checks the code with the full birth date typed: born in Lucino (E721,
// ceased in 1928) on 21/05/2009 is refused, although its two year digits fit 1909; on 21/05/1909
// it is saved.
TEST(ComuniCF, LaFinestraControllaIlComuneAllaDataDigitata)
{
    TMessaggiScriptati host;
    QString codice;
    EXPECT_FALSE(ElaboraCodiceFiscale(QStringLiteral("Jolli"), QStringLiteral("Mara"), QStringLiteral("F"),
                                      QStringLiteral("21/05/2009"), QStringLiteral("E721"), codice));
    EXPECT_EQ(codice, QStringLiteral("JLLMRA09E61E721") + CarattereControllo(QStringLiteral("JLLMRA09E61E721")));
    // the short check alone lets it through
    EXPECT_TRUE(EsitoVerificaCodiceFiscale(codice, QString(), QString()).Valido);
    EXPECT_FALSE(ConfermaCodiceFiscaleCreato(codice, QStringLiteral("21/05/2009")));
    ASSERT_EQ(host.Testi().size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Codice fiscale errato: Comune di nascita non esistente alla data di nascita.")))
        << host.Testi()[0].toStdString();
    EXPECT_TRUE(ElaboraCodiceFiscale(QStringLiteral("Jolli"), QStringLiteral("Mara"), QStringLiteral("F"),
                                     QStringLiteral("21/05/1909"), QStringLiteral("E721"), codice));
    EXPECT_TRUE(ConfermaCodiceFiscaleCreato(codice, QStringLiteral("21/05/1909")));
    EXPECT_EQ(host.Mostrati.size(), 1);
}

// Without the table the list comes from the data sets.
TEST(ComuniCF, ElencoSenzaTabellaDaiDati)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("elenco_comuni"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    ImpostaCartellaDatiRiferimento(PercorsoDatiTest(QStringLiteral("riferimento")));
    QList<TComuneCF> comuni;
    QString errore;
    EXPECT_TRUE(ElencoComuniCF(db, comuni, errore)) << errore.toStdString();
    ImpostaCartellaDatiRiferimento(QString());
    EXPECT_TRUE(comuni.contains(comuniAttesi().at(3)));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("elenco_comuni"));
}
