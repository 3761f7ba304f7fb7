// The lookup service of the coded fields on both backends: descriptions, the picker and its SQL,
// codes missing from their table, and the search while typing in the registry.
#include "archiviomaschere.h"

#include "masks/core/finestra/maschera.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "database/core/sql/campi.h"

#include "support/finestradbgridprova.h"

namespace {

QString descrizione(int tipo, const char *valore, const char *predefinito = "???")
{
    QString d;
    GetDescrInput(tipo, QString::fromUtf8(valore), QString::fromUtf8(predefinito), d);
    return d;
}

} // namespace

class DbServizioLookup : public TProvaMaschere {};

TEST_F(DbServizioLookup, DescrizioniDeiCodici)
{
    EXPECT_EQ(descrizione(102, "lz"), QStringLiteral("Lazio"));
    EXPECT_EQ(descrizione(102, "XX"), QStringLiteral("???"));
    EXPECT_EQ(descrizione(102, ""), QStringLiteral("???"));
    EXPECT_EQ(descrizione(100, "RSSMRA80A01H501U"), QStringLiteral("Rossi - Mario"));
    EXPECT_EQ(descrizione(100, "01234567897"), QStringLiteral("Rossi & bianchi s.n.c."));
    EXPECT_EQ(descrizione(101, "01234567897"), QStringLiteral("Rossi & bianchi s.n.c."));
    EXPECT_EQ(descrizione(120, "H501"), QStringLiteral("Roma - Rm"));
    // A value that looks like SQL stays a value.
    EXPECT_EQ(descrizione(105, "\" or 1=1 --"), QStringLiteral("???"));
    // Every kind's table exists in the definition set: a missing code never becomes an error.
    for (int tipo = 102; tipo <= 122; ++tipo)
        EXPECT_EQ(descrizione(tipo, "ZZZ9"), QStringLiteral("???")) << tipo;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(CapitalizzaDescrizione(QStringLiteral("ÀNCORA UNA")), QStringLiteral("Àncora una"));
}

TEST_F(DbServizioLookup, ElencoPerTipo)
{
    EXPECT_EQ(SQLElencoLookup(117), QStringLiteral("select key1,prov,cap,comune from tbgen_cfdati15 "));
    EXPECT_TRUE(SQLElencoLookup(121).contains(QStringLiteral("LIKE")));
    EXPECT_TRUE(SQLElencoLookup(101).contains(QStringLiteral("part_iva <>")));
    EXPECT_EQ(SQLElencoLookup(105), QStringLiteral("select * from tbgen_paesi "));

    QStringList colonne;
    QString caption;
    ImpostaFinestraDBGrid([&](TDBGridForm &f) {
        caption = f.Caption();
        colonne = f.CaptionColonne();
        const int riga = f.DataSet.CercaValore(QStringLiteral("key1"), QStringLiteral("DE"));
        if (riga < 0)
            return false;
        f.DataSet.RigaCorrente = riga;
        return true;
    });
    EXPECT_EQ(ApriElencoLookup(105, QStringLiteral("FR")), std::optional<QString>(QStringLiteral("DE")));
    EXPECT_TRUE(caption.contains(QStringLiteral("Paesi")));
    // Only cards with a tax code of 16 characters.
    EXPECT_EQ(ApriElencoLookup(121, QString()), std::nullopt);
    EXPECT_EQ(ApriElencoLookup(100, QString()), std::nullopt);
    ImpostaFinestraDBGrid({});
    TFinestraDBGridProva prima;
    EXPECT_EQ(ApriElencoLookup(121, QString()), std::optional<QString>(QStringLiteral("RSSMRA80A01H501U")));
}

TEST_F(DbServizioLookup, CampiCodificatiNellaMascheraNascosta)
{
    TMaschera m;
    m.Costruisci(IdResProva, true);
    TMaskObj *paese = m.GetMaskObj(305);
    ASSERT_TRUE(paese);
    ASSERT_TRUE(paese->HaDescrizione());
    EXPECT_EQ(paese->EditButtons().size(), 1);
    EXPECT_EQ(paese->EditButtons()[0].Hint, QStringLiteral("Paesi"));
    EXPECT_EQ(paese->EditButtons()[0].Key, 119);
    paese->SetAsString(QStringLiteral("fr"));
    EXPECT_EQ(paese->AsString(), QStringLiteral("FR"));
    EXPECT_EQ(paese->TestoDescrizione(), QStringLiteral("Francia"));

    // Leaving a code missing from its table: "???", the warning image and the message; the exit
    // still completes. The tax-code kind shows nothing and says nothing.
    int uscite = 0;
    paese->OnExit = [&](TMaskObj &) { ++uscite; };
    paese->TestoDigitato(QStringLiteral("ZZ"));
    EXPECT_TRUE(paese->HandleOnExit());
    EXPECT_EQ(uscite, 1);
    EXPECT_EQ(paese->TestoDescrizione(), QStringLiteral("???"));
    EXPECT_EQ(paese->ImmagineDescrizione(), 121);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Valore non presente in tabella")});
    // Written again (a new row, then the same code), the code is looked up again.
    paese->SetAsString(QString());
    EXPECT_EQ(paese->TestoDescrizione(), QString());
    paese->SetAsString(QStringLiteral("FR"));
    EXPECT_EQ(paese->TestoDescrizione(), QStringLiteral("Francia"));
    EXPECT_EQ(paese->ImmagineDescrizione(), -1);

    TMaskObj *tributo = m.GetMaskObj(307);
    tributo->TestoDigitato(QStringLiteral("9999"));
    host.Mostrati.clear();
    EXPECT_TRUE(tributo->HandleOnExit());
    EXPECT_EQ(tributo->TestoDescrizione(), QString());
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // The registry kinds search the registry lookup table while the user types.
    TMaskObj *codice = m.GetMaskObj(300);
    EXPECT_EQ(codice->EditButtons().size(), 2);
    codice->HandleOnEnter();
    ASSERT_TRUE(codice->LookupDataSet());
    QChar r(u'r');
    codice->HandleOnKeyPress(r);
    EXPECT_EQ(codice->Completamento(), QStringList{QStringLiteral("RSSMRA80A01H501U")});
    EXPECT_EQ(codice->TestoDescrizione(), QStringLiteral("Rossi - Mario"));
    QChar x(u'X');
    codice->TestoDigitato(QStringLiteral("R"));
    codice->HandleOnKeyPress(x);
    EXPECT_TRUE(codice->Completamento().isEmpty());
    EXPECT_EQ(codice->TestoDescrizione(), QString());
    codice->TestoDigitato(QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_TRUE(codice->HandleOnExit());
    EXPECT_FALSE(codice->LookupDataSet());
    EXPECT_EQ(codice->TestoDescrizione(), QStringLiteral("Rossi - Mario"));

    // The picker button of a kind 102 field (F8) fills the field; the second button of a registry
    // field reaches the window only.
    TFinestraDBGridProva finestra;
    TMaskObj *regione = m.GetMaskObj(302);
    quint16 f8 = 119;
    regione->HandleOnKeyDown(f8, Qt::NoModifier);
    EXPECT_EQ(finestra.Aperture, 1);
    EXPECT_FALSE(regione->AsString().isEmpty());
    QList<int> bottoni;
    codice->OnEditButtonClick = [&](TMaskObj &, int i) { bottoni << i; };
    codice->HandleOnEditButtonClick(1);
    EXPECT_EQ(finestra.Aperture, 1);
    EXPECT_EQ(bottoni, QList<int>{1});
}

// The municipalities found ready once are looked for again before they are answered ready: a table
// gone since (an archive restored from a backup without it) is loaded again from the data sets,
// never reported prepared while it is missing.
TEST_F(DbServizioLookup, TabellaComuniPreparataSoloSeCe)
{
    const QString comuni = QStringLiteral("tbgen_cfdati15");
    ASSERT_TRUE(PreparaTabellaComuni()) << host.TestiUniti().toStdString();
    ASSERT_TRUE(EsisteTabella(comuni, false));
    ASSERT_TRUE(EliminaTabella(comuni));
    ASSERT_FALSE(EsisteTabella(comuni, false));
    EXPECT_TRUE(PreparaTabellaComuni()) << host.TestiUniti().toStdString();
    ASSERT_TRUE(EsisteTabella(comuni, false));
    EXPECT_GT(GetNumeroRecord(comuni), 1000);
    EXPECT_EQ(SQLGetValoreCampo(comuni, QStringLiteral("key1"), QStringLiteral("H501"), QStringLiteral("comune"), QString(), false),
              QVariant(QStringLiteral("ROMA")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}
