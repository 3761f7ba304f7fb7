// The F24 archive on both backends: paid and blocked forms, the housekeeping that deletes a form
// and its references, the tax codes, the per-year tables and the plan and debt type read into the
// fields of a debt.

#include "f24/archiviof24prova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "f24/campif24.h"

#include "f24/core/rateazione.h"
#include "f24/core/selezionef24.h"

#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/tabelleriferimento.h"
#include "database/core/sql/tabelletemp.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "support/finestradbgridprova.h"

#include <QDate>

namespace {

// Begins with the whole of CfSocieta, so a routine that matched the key by its beginning instead
// of by equality would also touch these rows.
const QString CfAltra = CfSocieta + QStringLiteral("_1");

// Each row comes back as one string, its columns joined by '|' and empty ones left blank, so a
// whole result can be compared with a list.
QStringList righe(const QString &Sql)
{
    return RigheQuery(Sql);
}

} // namespace

using DbArchivioF24 = TProvaArchivioF24;

// Paid and blocked are independent answers: a payment mark or a protocol makes a form paid, while
// the historical mark or a date before the day asked about makes it blocked. PAGATO-IERI is both.
TEST_F(DbArchivioF24, ModelliPagatiEBloccati)
{
    const QDate oggi = QDate::currentDate();
    const QDate ieri = oggi.addDays(-1);
    // A null that still carries the date type, for the form without a date. Such a form is not
    // blocked.
    const QVariant senzaData{QMetaType(QMetaType::QDate)};
    struct {
        const char *Identif;
        const char *Pagata;
        const char *Protocollo;
        const char *Storico;
        QVariant Mese;
        bool Pagato;
        bool Bloccato;
    } const casi[] = {
        {"LIBERO", "", "", "", oggi, false, false},
        {"PAGATO", "X", "", "", oggi, true, false},
        {"INVIATO", "", "PROT-1", "", oggi, true, false},
        {"STORICO", "", "", "X", oggi, false, true},
        {"DI-IERI", "", "", "", ieri, false, true},
        {"PAGATO-IERI", "X", "", "", ieri, true, true},
        {"SENZA-DATA", "", "", "", senzaData, false, false},
    };
    // Numbered 1 to 7 in the order of the table, which the renumbering check below relies on.
    int key2 = 0;
    for (const auto &c : casi)
        Modello(CfSocieta, ++key2, QString::fromLatin1(c.Identif), c.Pagata, c.Protocollo, c.Storico, c.Mese);
    // the same ids of another declaration do not count
    Modello(CfAltra, 1, QStringLiteral("LIBERO"), "X", "", "X", ieri);
    for (const auto &c : casi) {
        const QString id = QString::fromLatin1(c.Identif);
        EXPECT_EQ(Check_F24byID_Pagato(CfSocieta, id), c.Pagato) << c.Identif;
        // The day is passed in, so the check uses the same day as the rows even if midnight passes
        // during the test.
        EXPECT_EQ(Check_F24byID_Bloccato(CfSocieta, id, oggi), c.Bloccato) << c.Identif;
    }
    // An empty id means that no form is referred to: it is neither paid nor blocked, and
    // EsisteF24_byID below answers true for it, so it is not taken for a dangling reference. A
    // non-empty id without a row is reported as missing.
    EXPECT_FALSE(Check_F24byID_Pagato(CfSocieta, QString()));
    EXPECT_FALSE(Check_F24byID_Bloccato(CfSocieta, QString()));
    EXPECT_FALSE(Check_F24byID_Bloccato(CfSocieta, QStringLiteral("MANCANTE")));
    EXPECT_TRUE(EsisteF24_byID(CfSocieta, QString()));
    EXPECT_FALSE(EsisteF24_byID(CfSocieta, QStringLiteral("MANCANTE")));

    // only a form neither paid, sent nor historical is deleted; the others are renumbered
    for (const auto &c : casi)
        ASSERT_TRUE(RimuovoF24_byID(CfSocieta, QString::fromLatin1(c.Identif))) << c.Identif;
    // Forms 1, 5 and 7 are gone, so 2, 3, 4 and 6 become 1, 2, 3 and 4. DI-IERI was blocked by its
    // date and is deleted all the same: the date does not protect a form from deletion, the
    // historical mark does.
    EXPECT_EQ(righe(QStringLiteral("select key2, identif from %1 where key1 = '%2' order by key2").arg(T(IdResModelliF24), CfSocieta)),
              QStringList({QStringLiteral("1|PAGATO"), QStringLiteral("2|INVIATO"), QStringLiteral("3|STORICO"), QStringLiteral("4|PAGATO-IERI")}));
    EXPECT_EQ(righe(QStringLiteral("select identif from %1 where key1 = '%2'").arg(T(IdResModelliF24), CfAltra)),
              QStringList({QStringLiteral("LIBERO")}));
    // Keeping a form is not a failure: the calls above returned true for the kept ones too, and
    // nothing was shown.
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Deleting a form also empties the debt columns that name it and deletes the credit uses tied to
// it, except the historical ones.
TEST_F(DbArchivioF24, EliminaF24ERiferimentiTieneStoriaEPagati)
{
    const QDate oggi = QDate::currentDate();
    Modello(CfSocieta, 1, QStringLiteral("F-A"), "", "", "", oggi);
    Modello(CfSocieta, 2, QStringLiteral("F-B"), "X", "", "", oggi);
    const QStringList colonneDebito = {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("id_f24_0"), QStringLiteral("id_f24_1"),
                                       QStringLiteral("id_f24_2"), QStringLiteral("id_f24_10")};
    // The debt names a form that does not exist, F-A in two columns and the paid F-B. The second
    // F-A sits in column 10, so the cleaning has to reach beyond the first columns.
    Riga(IdResDebitiF24, colonneDebito, {CfSocieta, 1, QStringLiteral("F-GONE"), QStringLiteral("F-A"), QStringLiteral("F-B"), QStringLiteral("F-A")});
    // The same form id under another declaration, which must keep its reference.
    Riga(IdResDebitiF24, colonneDebito, {CfAltra, 1, QString(), QStringLiteral("F-A"), QString(), QString()});
    const QStringList colonneUso = {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("id_unico"), QStringLiteral("id_f24"),
                                    QStringLiteral("storico")};
    // Four uses for four outcomes: U1 goes with its form F-A, U2 names F-A too but is historical,
    // U3 belongs to the paid form and U4 has no form.
    Riga(IdResUtilizziCreditiF24, colonneUso, {CfSocieta, 1, QStringLiteral("U1"), QStringLiteral("F-A"), QString()});
    Riga(IdResUtilizziCreditiF24, colonneUso, {CfSocieta, 2, QStringLiteral("U2"), QStringLiteral("F-A"), QStringLiteral("X")});
    Riga(IdResUtilizziCreditiF24, colonneUso, {CfSocieta, 3, QStringLiteral("U3"), QStringLiteral("F-B"), QString()});
    Riga(IdResUtilizziCreditiF24, colonneUso, {CfSocieta, 4, QStringLiteral("U4"), QString(), QString()});

    ASSERT_TRUE(EliminaF24ERiferimenti(CfSocieta, QStringLiteral("F-B")));  // paid: kept with its references
    ASSERT_TRUE(EliminaF24ERiferimenti(CfSocieta, QStringLiteral("F-A")));
    EXPECT_EQ(righe(QStringLiteral("select identif from %1 where key1 = '%2'").arg(T(IdResModelliF24), CfSocieta)), QStringList({QStringLiteral("F-B")}));
    // F-GONE is emptied together with both F-A references, because no form has that id, while F-B
    // stays. The row of the other declaration still names F-A although it has no such form either:
    // the cleaning is limited to one declaration.
    EXPECT_EQ(righe(QStringLiteral("select key1, id_f24_0, id_f24_1, id_f24_2, id_f24_10 from %1 order by key1").arg(T(IdResDebitiF24))),
              QStringList({CfSocieta + QStringLiteral("|||F-B|"), CfAltra + QStringLiteral("||F-A||")}));
    // With U1 gone the remaining uses 2, 3 and 4 are renumbered 1, 2 and 3.
    EXPECT_EQ(righe(QStringLiteral("select key2, id_unico from %1 where key1 = '%2' order by key2").arg(T(IdResUtilizziCreditiF24), CfSocieta)),
              QStringList({QStringLiteral("1|U2"), QStringLiteral("2|U3"), QStringLiteral("3|U4")}));

    // a credit's uses: the historical one stays
    ASSERT_TRUE(RimuovoUtilizzoCrediti_byID(CfSocieta, QStringLiteral("U2")));
    // U3 is deleted although its form is paid: here the historical mark alone decides. U4 then
    // moves from 3 to 2.
    ASSERT_TRUE(RimuovoUtilizzoCrediti_byID(CfSocieta, QStringLiteral("U3")));
    EXPECT_EQ(righe(QStringLiteral("select key2, id_unico from %1 where key1 = '%2' order by key2").arg(T(IdResUtilizziCreditiF24), CfSocieta)),
              QStringList({QStringLiteral("1|U2"), QStringLiteral("2|U4")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Get_CT_versamenti reads a code into a structure, while Tabella_CT_versamenti writes it into the
// fields of a debt or a credit and remembers in the selection object what the code requires.
TEST_F(DbArchivioF24, CodiciTributo)
{
    // The use "D" is refused as a credit and "E" is accepted, so of these three codes 6099 is the
    // one the picker can give back at the end.
    Tributo("1100", "1", "0000", "12", "D");
    Tributo("6099", "1", "0000", "0", "E");
    Tributo("9001", "1", "0000", "0", "D", "X", "E100");
    TCodiceTributoF24 codice;
    ASSERT_TRUE(Get_CT_versamenti(QStringLiteral("1100"), codice));
    EXPECT_EQ(codice.Sezione, QStringLiteral("1"));
    EXPECT_EQ(codice.Formato, QStringLiteral("0000"));
    EXPECT_EQ(codice.Minimo, TDecimale(12));
    // The quotes are part of the value looked for, so no row matches. The structure still held
    // code 1100 and must come back emptied, so a caller cannot go on with the previous code's
    // data.
    EXPECT_FALSE(Get_CT_versamenti(QStringLiteral("x' or '1'='1"), codice));
    EXPECT_TRUE(codice.Sezione.isEmpty());

    // The ids 148, 151 and 152 passed below are the fields that receive the code, the section and
    // the format. The first flag says whether the code is used as a credit, the last whether the
    // format is overwritten.
    TCampiF24 c;
    TSelezioneF24 sel;
    // a debit-only code as a credit: refused with the message, fields emptied
    c.Valori = {{148, QStringLiteral("old")}, {151, QStringLiteral("9")}};
    EXPECT_FALSE(sel.Tabella_CT_versamenti(c, QStringLiteral("1100"), true, 148, 151, 152, false));
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Il codice tributo indicato non può essere utilizzato a credito")}));
    EXPECT_EQ(c.GetMaskObjAsString(148), QString());
    EXPECT_EQ(c.GetMaskObjAsString(151), QString());
    // a debit: code, section, format (kept unless forced), minimum, body code, act requirement
    c.Valori[152] = QStringLiteral("NNRR");
    // The stored format is 0000, but the field already holds NNRR and the last flag is false, so
    // it is kept.
    ASSERT_TRUE(sel.Tabella_CT_versamenti(c, QStringLiteral("9001"), false, 148, 151, 152, false));
    EXPECT_EQ(c.GetMaskObjAsString(148), QStringLiteral("9001"));
    EXPECT_EQ(c.GetMaskObjAsString(152), QStringLiteral("NNRR"));
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoCodiceEnte), QStringLiteral("E100"));
    // The row of 9001 has an act code, hence the requirement. No office code is asked for.
    EXPECT_TRUE(sel.RichiedeCodiceAtto());
    EXPECT_FALSE(sel.RichiedeCodiceUfficio());
    // The last flag is now true, so 0000 replaces NNRR. The act requirement follows the latest
    // code read and is withdrawn, since 1100 has no act code.
    ASSERT_TRUE(sel.Tabella_CT_versamenti(c, QStringLiteral("1100"), false, 148, 151, 152, true));
    EXPECT_EQ(c.GetMaskObjAsString(152), QStringLiteral("0000"));
    EXPECT_EQ(c.GetMaskObjAsDecimale(IdDebitoMinimo), TDecimale(12));
    EXPECT_FALSE(sel.RichiedeCodiceAtto());
    // a typed code with quotes is a value like any other
    EXPECT_FALSE(sel.Tabella_CT_versamenti(c, QStringLiteral("1\" or \"1\"=\"1"), false, 148, 151, 152, false));
    // without a code, the picker of the codes usable as a credit
    TFinestraDBGridProva picker;
    // An empty code opens the picker, which the test double answers, and the chosen row goes
    // through the same filling of the fields.
    ASSERT_TRUE(sel.Tabella_CT_versamenti(c, QString(), true, 148, 151, 152, true));
    EXPECT_TRUE(picker.Caption.contains(QStringLiteral("Elento tributi a DEBITO"))) << picker.Caption.toStdString();
    EXPECT_EQ(c.GetMaskObjAsString(148), QStringLiteral("6099"));
    // Still the one message of the refused credit: the unknown code was turned down with false and
    // no message.
    EXPECT_EQ(host.Mostrati.size(), 1);
}

// The rows are loaded by the fixture's preparation and not by this test. The table names follow
// EDIZIONE_ANNO, but the expected dates and codes are written out and must be updated together
// with the yearly data.
TEST_F(DbArchivioF24, TabelleAnnualiCaricateUnaVolta)
{
    const QString piani = QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw");
    EXPECT_EQ(righe(QStringLiteral("select key1, numerorate, scadenza1, interessi7 from %1 order by key1").arg(piani)),
              QStringList({QStringLiteral("1|7|2025-06-30|1.83"), QStringLiteral("2|6|2025-07-30|0"), QStringLiteral("3|6|2025-07-21|0"),
                           QStringLiteral("4|5|2025-08-20|0")}));
    EXPECT_EQ(righe(QStringLiteral("select ct from tbgen_f24_" EDIZIONE_ANNO "_tdkqw where key1 = '39'")), QStringList({QStringLiteral("6494")}));
    // the same file is not loaded again: rows changed since stay
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set descrizion = \"cambiata\" where key1 = \"1\"").arg(piani)));
    // A second preparation, as at the next start. The changed description shows whether the rows
    // were loaded again.
    ASSERT_TRUE(PreparaArchivioF24());
    EXPECT_EQ(righe(QStringLiteral("select descrizion from %1 where key1 = '1'").arg(piani)), QStringList({QStringLiteral("cambiata")}));
}

// A newer file of the per-year rows replaces them ("{anno}" naming the edition's table); a damaged one is told and
// leaves them as they were.
TEST_F(DbArchivioF24, TabelleAnnualiNuovaVersioneODanneggiata)
{
    const QString piani = QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw");
    const QString nome = NomeFileTabelleAnnualiF24;
    // Stores a text as the per-year file with the given time stamp. The later call uses a stamp
    // one second higher, so its text counts as newer.
    const auto memorizza = [&](const QByteArray &Testo, const char *Data) {
        ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(nome), nome, Testo, QString::fromLatin1(Data)));
    };
    // Each section header gives the table and, after the slash, the row's key1. Dates are written
    // day first and stored as real dates.
    const QByteArray piano = "[tbgen_f24_{anno}_rtkqw/1]\r\ndescrizion=Nuovo piano\r\nscadenza1=16/06/2025\r\nnumerorate=1\r\n";
    // The first section is good and the second has a day that does not exist. Together they show
    // that one bad row refuses the whole file.
    memorizza(piano + "[tbgen_f24_" EDIZIONE_ANNO "_rtkqw/2]\r\nscadenza1=31/02/2025\r\n", "20260101000000");
    EXPECT_FALSE(CaricaTabelleAnnualiF24());
    // An ASSERT and not an EXPECT, because the next line reads the first message.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("31/02/2025"))) << host.Mostrati[0].Dettagli.toStdString();
    // Emptied so that the check at the end speaks of the good file alone.
    host.Mostrati.clear();
    // The four old rows are still there, so the good section was not applied on its own.
    EXPECT_EQ(righe(QStringLiteral("select key1 from %1 order by key1").arg(piani)),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));

    memorizza(piano, "20260101000001");
    EXPECT_TRUE(CaricaTabelleAnnualiF24());
    // No condition on the key: plans 2, 3 and 4 are gone, because the new file replaces the rows
    // of the table and does not merge with them.
    EXPECT_EQ(righe(QStringLiteral("select key1, descrizion, scadenza1, numerorate from %1").arg(piani)),
              QStringList({QStringLiteral("1|Nuovo piano|2025-06-16|1")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// DeterminaNomiF24 has to come first, since it works out from the fields which tables the two
// readers use. LeggiTipoDebito then fills the tax codes and LeggiPianoRate the due dates and
// rates.
TEST_F(DbArchivioF24, PianoETipoDiDebitoNeiCampi)
{
    // The debt type supplies just the code 1100. Section and format are looked up in the tax
    // codes, so this row must exist.
    Tributo("1100", "1", "0000", "0", "D");
    TCampiF24 c;
    // Fields 1442 and 1446 start with a marker, to tell a reader that empties them from one that
    // leaves them alone.
    c.Valori = {{IdDebitoProvenienza, 2},          {IdDebitoAnno, AnnoEdizione}, {IdDebitoTipo, 14},
                {IdDebitoPiano, QStringLiteral("1")}, {1442, QStringLiteral("x")}, {1446, QStringLiteral("x")}};
    TSelezioneF24 sel;
    ASSERT_TRUE(sel.DeterminaNomiF24(c));
    LeggiTipoDebito(c, sel);
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoCodiceTributo), QStringLiteral("1100"));
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoTributoInteressi), QStringLiteral("1668"));
    EXPECT_EQ(c.GetMaskObjAsDecimale(IdDebitoPercDovuta), TDecimale(100));
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoSezione), QStringLiteral("1"));
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoFormato), QStringLiteral("0000"));
    LeggiPianoRate(c, sel);
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoScadenza1), QStringLiteral("30/06/2025"));
    // Field 144 receives scadenza9 in the 2023 case below. Plan 1 has seven instalments this year,
    // so here it stays empty.
    EXPECT_EQ(c.GetMaskObjAsString(144), QString());
    // DaTesto takes a decimal comma here and a point in the other tests.
    EXPECT_EQ(c.GetMaskObjAsDecimale(118), TDecimale::DaTesto(QStringLiteral("0,18")));
    EXPECT_EQ(c.GetMaskObjAsInteger(IdDebitoMaxRate), 7);
    EXPECT_EQ(c.GetMaskObjAsString(1442), QString());  // ten instalments after 2023

    // a debt of 2023 reads nine instalments of its year's plan
    ASSERT_TRUE(CopiaTabella(QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw"), QStringLiteral("tbgen_f24_2023_rtkqw")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update tbgen_f24_2023_rtkqw set scadenza9 = \"2023/12/18\", scadenza10 = \"2023/12/28\"")));
    c.Valori[IdDebitoAnno] = 2023;
    c.Valori[1442] = QStringLiteral("x");
    c.Valori[1446] = QStringLiteral("x");
    // The year has changed, so the table names must be worked out again, or the reader would go on
    // using this year's plan.
    ASSERT_TRUE(sel.DeterminaNomiF24(c));
    LeggiPianoRate(c, sel);
    // The ninth due date arrives, turned from year first to day first. The two markers below
    // survive although scadenza10 is filled: for 2023 the reader does not touch those fields.
    EXPECT_EQ(c.GetMaskObjAsString(144), QStringLiteral("18/12/2023"));
    EXPECT_EQ(c.GetMaskObjAsString(1442), QStringLiteral("x"));
    EXPECT_EQ(c.GetMaskObjAsString(1446), QStringLiteral("x"));

    // an unknown plan or debt type empties its code
    c.Valori[IdDebitoAnno] = AnnoEdizione;
    // Back to this year's tables, which have neither plan 99 nor debt type 98.
    ASSERT_TRUE(sel.DeterminaNomiF24(c));
    c.Valori[IdDebitoPiano] = QStringLiteral("99");
    c.Valori[IdDebitoTipo] = 98;
    LeggiPianoRate(c, sel);
    LeggiTipoDebito(c, sel);
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoPiano), QString());
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoTipo), QString());
    // Emptying an unknown code is silent: the user sees the empty field and no message.
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Works on the published tax codes and not on rows written by the test, so it checks that the data
// files agree with each other as well as with the code.
TEST_F(DbArchivioF24, CodiciTributoDalleTabellePubblicate)
{
    // Loads just the tax code table from the reference folder. The check that follows compares the
    // list of loaded tables exactly.
    const TEsitoCaricamentoRiferimento esito = CaricaTabelleRiferimento(CartellaDatiRiferimento(), {T(IdResCodiciTributoF24)});
    ASSERT_EQ(esito.Caricate, QStringList{T(IdResCodiciTributoF24)}) << host.Testi().join(u'|').toStdString();
    // every tax code of the per-year debt types is one the archive knows
    for (const char *tabella : {"tbgen_f24_" EDIZIONE_ANNO "_tdkqw", "tbgen_f24_" EDIZIONE_ANNO "_tdced", "tbgen_f24_" EDIZIONE_ANNO "_tdinps"})
        EXPECT_EQ(righe(QStringLiteral("select t.key1, t.ct from %1 t where coalesce(t.ct, '') <> '' and not exists "
                                       "(select 1 from %2 c where c.key1 = t.ct)")
                            .arg(QString::fromLatin1(tabella), T(IdResCodiciTributoF24))),
                  QStringList())
            << tabella;

    // a debt type of this return, of INPS and a local tax: section and format from the codes
    struct {
        int Provenienza;
        int Tipo;
        const char *Tributo;
        const char *Sezione;
        // The format the published table gives to the code. It may be empty, as it is for AF.
        const char *Formato;
    } const casi[] = {
        {2, 14, "1100", "1", "NNRR"},
        {2, 15, "1715", "1", "0000"},  // RX2: RT section V, in one payment
        {7, 1, "AF", "2", ""},
        {90, 3, "1841", "1", "0000"},
    };
    // Fields and selection object are new for each case, so a value left by the previous case
    // cannot make the next one pass.
    for (const auto &caso : casi) {
        TCampiF24 c;
        c.Valori = {{IdDebitoProvenienza, caso.Provenienza}, {IdDebitoAnno, AnnoEdizione}, {IdDebitoTipo, caso.Tipo}};
        TSelezioneF24 sel;
        ASSERT_TRUE(sel.DeterminaNomiF24(c));
        LeggiTipoDebito(c, sel);
        // Compared as std::string, which compares the characters with the literal and prints them
        // when they differ.
        EXPECT_EQ(c.GetMaskObjAsString(IdDebitoCodiceTributo).toStdString(), caso.Tributo) << caso.Provenienza;
        EXPECT_EQ(c.GetMaskObjAsString(IdDebitoSezione).toStdString(), caso.Sezione) << caso.Provenienza;
        EXPECT_EQ(c.GetMaskObjAsString(IdDebitoFormato).toStdString(), caso.Formato) << caso.Provenienza;
    }
    // an IMU code, which the published table lacks, can be taken as a credit
    TCampiF24 c;
    TSelezioneF24 sel;
    // The fields start empty, so section 4 must come from this call. Success without a message
    // shows that the absent row is not treated as an unknown code.
    ASSERT_TRUE(sel.Tabella_CT_versamenti(c, QStringLiteral("3918"), true, 148, 151, 152, false));
    EXPECT_EQ(c.GetMaskObjAsString(151), QStringLiteral("4"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
