// The field object without a screen: defaults by kind, value list and limits, typing and paste
// filters, the checks when a field is left and the tooltip.
#include "masks/core/finestra/maskobj.h"
#include "campoprova.h"
#include "masks/core/definizione/regoleinput.h"

#include "foundation/aiutitest.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// A control that records what the field asks of it.
class TVistaProva : public TVistaMaskObj {
public:
    // A refresh request does nothing here: the tests read the state from the field object itself,
    // so there is no drawn copy to keep in step.
    void Aggiorna(int) override {}
    bool HaFuoco() const override { return Fuoco; }
    // The assignment in the return is intended: the view takes the focus, answers true and counts
    // the request, so a test can tell that a refused exit pulled the user back.
    bool PrendiFuoco() override { ++Rifocalizzazioni; return Fuoco = true; }
    void ApriPopup() override { ++PopupAperti; }
    bool PopupAperto() const override { return Aperto; }
    bool DescrizioneTroncata() const override { return Troncata; }
    // The counter rises when the returned function is run, not when the focus is memorised. The
    // function holds a pointer to this view, so the view must still exist when the field calls it.
    std::function<void()> MemorizzaFuocoAttivo() override { return [this] { ++Ripristini; }; }
    void Selezione(int &Inizio, int &Lunghezza) const override { Inizio = SelInizio; Lunghezza = SelLunghezza; }
    bool Fuoco = false, Aperto = false, Troncata = false;
    // Nothing in the view resets these counters: a test that drives several exits through one view
    // reads the total.
    int Rifocalizzazioni = 0, PopupAperti = 0, Ripristini = 0, SelInizio = 0, SelLunghezza = 0;
};

// Splits on CR LF only, the line break of the messages; a text broken with a bare LF would stay in
// one piece and fail the comparison.
QStringList divisaInRighe(const QString &contenuto)
{
    return contenuto.split(QStringLiteral("\r\n"));
}

} // namespace

// The builder takes the input kind and, where given, the field's length. The checks cover what a
// field has before anyone touches it: limits, starting text, maximum length and value list.
TEST(MaskObj, ValoriPredefinitiPerTipo)
{
    double fmin = 0, fmax = 0;
    int imin = 0, imax = 0;
    // The limits come back through the two reference arguments, which are reused from one kind to
    // the next; a call that left them alone would show the numbers of the kind before.
    CampoSenzaVista(2)->GetFloatRange(fmin, fmax);
    EXPECT_EQ(fmin, 0);
    EXPECT_EQ(fmax, 9999999999.0);
    CampoSenzaVista(3)->GetFloatRange(fmin, fmax);
    EXPECT_EQ(fmin, -9999999999.0);
    CampoSenzaVista(6)->GetFloatRange(fmin, fmax);
    EXPECT_EQ(fmax, 100);
    CampoSenzaVista(9)->GetIntRange(imin, imax);
    EXPECT_EQ(imin, 0);
    EXPECT_EQ(imax, 99999);
    CampoSenzaVista(10)->GetIntRange(imin, imax);
    EXPECT_EQ(imin, -99999);
    CampoSenzaVista(15)->GetIntRange(imin, imax);
    EXPECT_EQ(imin, 1);
    EXPECT_EQ(imax, 12);
    // Date limits travel as floating-point numbers through the same accessor as amounts, so they
    // are turned back into text before being compared.
    CampoSenzaVista(7, 10)->GetFloatRange(fmin, fmax);
    EXPECT_EQ(NumeroAData(fmin), QStringLiteral("01/01/1900"));
    EXPECT_EQ(NumeroAData(fmax), QStringLiteral("31/12/2099"));

    // Kind 11 starts with today's date while kind 7 starts empty. Today is read again for the
    // comparison, so a run that crosses midnight between the two would fail.
    EXPECT_EQ(CampoSenzaVista(11, 10)->AsString(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(CampoSenzaVista(7, 10)->AsString(), QString());
    // The kind wins over the definition: 30 characters are asked for and kind 50 still stops at
    // 10.
    EXPECT_EQ(CampoSenzaVista(50, 30)->MaxLength(), 10);
    EXPECT_EQ(CampoSenzaVista(13)->MaxLength(), 1);
    EXPECT_EQ(CampoSenzaVista(15)->MaxLength(), 2);
    // List positions count from 1, and a month's value is two digits: item 1 is "01", which agrees
    // with the maximum length of 2 above.
    EXPECT_EQ(CampoSenzaVista(15)->GetCountComboBox(), 12);
    EXPECT_EQ(CampoSenzaVista(15)->GetValoreComboBox(1, {}), QStringLiteral("01"));
    EXPECT_EQ(CampoSenzaVista(14)->GetDescrizioneComboBox(2, {}), QStringLiteral("No"));
    EXPECT_TRUE(CampoSenzaVista(2)->Calcolatrice());
    EXPECT_FALSE(CampoSenzaVista(1)->Calcolatrice());

    // Definition states come back with every new row.
    TResInfoData d;
    // The definition is filled by hand because the flags and the hint are what is being checked,
    // and they must come back after a change.
    d.TipoInput = 1;
    d.IdMask = 5;
    d.LenCampo = 5;
    d.SolaLettura = true;
    d.Disabilitato = true;
    d.Hint = QStringLiteral("Suggerimento");
    TMaskObj f(d);
    f.CreateControl();
    EXPECT_TRUE(f.ReadOnly());
    EXPECT_FALSE(f.Enabled());
    EXPECT_EQ(f.Hint(), QStringLiteral("Suggerimento"));
    EXPECT_FALSE(f.Obbligatorio());
    // Both the flag and the text are moved away from their starting state first, otherwise the
    // call to AssignDefaultValues would have nothing to put back.
    f.SetReadOnly(false);
    f.SetAsString(QStringLiteral("ABC"));
    f.AssignDefaultValues();
    EXPECT_TRUE(f.ReadOnly());
    EXPECT_EQ(f.AsString(), QString());
}

TEST(MaskObj, ListaEIntervalli)
{
    // Position 0 lies before the first item, so the caller's fallback "x" comes back. Looking up a
    // value ignores case: "m" finds item 1, "M".
    auto sesso = CampoSenzaVista(13);
    EXPECT_EQ(sesso->GetValoreComboBox(0, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(sesso->IndexValoreComboBox(QStringLiteral("m")), 1);
    EXPECT_TRUE(sesso->EsisteValoreInComboBox(QStringLiteral("f")));
    // Kind 13 has two items, so position 3 does not exist: the write is dropped without an error
    // and the read returns its fallback.
    sesso->SetDescrizioneComboBox(3, QStringLiteral("ignorata"));
    EXPECT_EQ(sesso->GetDescrizioneComboBox(3, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(sesso->ComboBoxColonna[0], QStringLiteral("Codice"));
    // Kind 1 has no value list, and adding an item to it leaves the count at 0 instead of creating
    // one.
    auto testo = CampoSenzaVista(1);
    testo->AddItemComboBox(QStringLiteral("A"), QString());
    EXPECT_EQ(testo->GetCountComboBox(), 0);

    // Each numeric bound is judged alone: "abc" is no number, so the lower one keeps the default
    // -99999, while "500" replaces the upper one.
    auto intero = CampoSenzaVista(10);
    intero->SetStringRange(QStringLiteral("abc"), QStringLiteral("500"));
    int imin = 0, imax = 0;
    intero->GetIntRange(imin, imax);
    EXPECT_EQ(imin, -99999);
    EXPECT_EQ(imax, 500);
    // Bounds given as text use the decimal comma and are returned the same way. The unreadable
    // upper bound keeps the default of the kind.
    auto importo = CampoSenzaVista(3);
    importo->SetStringRange(QStringLiteral("-10,5"), QStringLiteral("x"));
    QString smin, smax;
    importo->GetStringRange(smin, smax);
    EXPECT_EQ(smin, QStringLiteral("-10,5"));
    EXPECT_EQ(smax, QStringLiteral("9999999999"));
    // For dates the pair is taken or refused whole: 32/12/2025 is not a day, so the valid
    // 01/01/2025 is dropped too and the lower limit stays 01/01/1900. The text form of the range
    // is then empty on both sides, although the numeric one still has its defaults.
    auto data = CampoSenzaVista(7, 10);
    data->SetStringRange(QStringLiteral("01/01/2025"), QStringLiteral("32/12/2025"));
    double fmin = 0, fmax = 0;
    data->GetFloatRange(fmin, fmax);
    EXPECT_EQ(NumeroAData(fmin), QStringLiteral("01/01/1900"));
    data->GetStringRange(smin, smax);
    EXPECT_TRUE(smin.isEmpty() && smax.isEmpty());
}

TEST(MaskObj, TastiFiltratiPerTipo)
{
    // Each row gives kind, key and expected answer. CarattereRifiutato marks a refused key, while
    // 0 marks one that was consumed, as Esc (27) is. The control codes 8 and 13 pass through kinds
    // that otherwise accept few characters.
    struct Caso { int tipo; char16_t tasto, atteso; } casi[] = {
        {7, u'a', CarattereRifiutato}, {7, u'/', u'/'},  {7, u'5', u'5'},   {7, 8, 8},   {11, u'-', CarattereRifiutato},
        {8, u'/', CarattereRifiutato}, {8, u'3', u'3'},  {19, 13, 13},      {20, u'x', CarattereRifiutato},
        {101, u'A', CarattereRifiutato}, {24, u',', CarattereRifiutato}, {25, u'5', u'5'}, {2, u',', u','},
        {1, u'a', u'a'}, {1, 27, 0}, {13, 27, 0},
    };
    // The key is printed as a number on failure because some rows use control codes that cannot be
    // read as characters.
    for (const Caso &c : casi)
        EXPECT_EQ(TastoFiltrato(c.tipo, QChar(c.tasto)).unicode(), c.atteso) << c.tipo << " " << int(c.tasto);
    // the point is the thousands point, the keypad's point the decimal comma
    EXPECT_EQ(TastoControlloNumerico(2, QLatin1Char('.')), QLatin1Char('.'));
    EXPECT_EQ(TastoControlloNumerico(2, QLatin1Char('.'), true), QLatin1Char(','));
    // Kind 24 refuses the comma, so the keypad's point is not turned into one and stays a point.
    EXPECT_EQ(TastoControlloNumerico(24, QLatin1Char('.'), true), QLatin1Char('.'));
    // Kind 6 turns even the main keyboard's point into a comma, unlike kind 2 above, and it also
    // accepts the percent sign.
    EXPECT_EQ(TastoControlloNumerico(6, QLatin1Char('.')), QLatin1Char(','));
    EXPECT_EQ(TastoControlloNumerico(2, QLatin1Char('a')).unicode(), CarattereRifiutato);
    EXPECT_EQ(TastoControlloNumerico(6, QLatin1Char('%')), QLatin1Char('%'));
    EXPECT_FALSE(IsRicercaDuranteDigitazione(101));
    EXPECT_TRUE(IsRicercaDuranteDigitazione(100));

    // Esc is consumed before the window hears of it; a refused key still reaches it.
    auto f = CampoSenzaVista(8);
    // The handler receives the key after the filter. The letter therefore arrives as
    // CarattereRifiutato and not as "a", and Esc leaves no entry, so exactly one value is
    // expected.
    QList<int> sentiti;
    f->OnKeyPress = [&](TMaskObj &, QChar &k) { sentiti << k.unicode(); };
    QChar esc(27), lettera(u'a');
    f->HandleOnKeyPress(esc);
    f->HandleOnKeyPress(lettera);
    EXPECT_EQ(sentiti, QList<int>{CarattereRifiutato});
}

TEST(MaskObj, PuliziaDelTestoIncollato)
{
    // The kinds clean a paste differently. Kinds 7 and 2 drop just the bad character ("1a2,5"
    // becomes "12,5"), kinds 8 and 101 discard the whole text ("12a4" becomes empty), kind 24 cuts
    // from the comma onwards, and kind 1 turns the text to capitals.
    struct Caso { int tipo; const char *incollato, *resta; bool notifica; } casi[] = {
        {7, "01/0a5/2024", "01/05/2024", true},
        {8, "12a4", "", true},
        {8, "1234", "1234", true},
        {101, "0123456789X", "", true},
        {24, "-1.234,5", "-1.234", true},
        {2, "1a2,5", "12,5", true},
        {1, "abc", "ABC", true},
        {8, "", "", false},
    };
    for (const Caso &c : casi) {
        auto f = CampoSenzaVista(c.tipo);
        int cambi = 0;
        // The starting text is written before OnChange is attached, so the counter sees the paste
        // alone. A paste raises one change however many characters are removed, and an empty one
        // raises none.
        f->SetAsString(QStringLiteral("9"));
        f->OnChange = [&](TMaskObj &) { ++cambi; };
        f->TestoDigitato(QString::fromUtf8(c.incollato));
        EXPECT_EQ(f->Testo(), QString::fromUtf8(c.resta)) << c.tipo << " " << c.incollato;
        EXPECT_EQ(cambi, c.notifica ? 1 : 0) << c.tipo << " " << c.incollato;
    }
}

TEST(MaskObj, UscitaConLimitiEFormati)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    // The setting is shared by the whole program and changes the outcome of an exit, so it is set
    // here: when it is off, a value beyond the limits is refused with no choice offered to the
    // user.
    PrgConf.Impostazioni.DisabilitaControlloLimiti = false;
    TVistaProva vista;
    auto f = CampoSenzaVista(2);
    f->ImpostaVista(&vista);
    f->SetFloatRange(0, 100);
    int uscite = 0;
    f->OnExit = [&](TMaskObj &) { ++uscite; };

    // Zero is the lower limit itself and passes without a message, so the message count below
    // starts from the next exit.
    f->SetAsFloat(0);
    EXPECT_TRUE(f->HandleOnExit());
    // 150 is above 100: the exit answers false, shows the limits and takes the focus back. OnExit
    // is not raised, which is why the count stays at 1 from the exit before.
    f->TestoDigitato(QStringLiteral("150"));
    EXPECT_FALSE(f->HandleOnExit());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(divisaInRighe(host.Mostrati[0].Contenuto),
              (QStringList{QStringLiteral("Valore fuori dai limiti."), QStringLiteral("Min: 0,00"), QStringLiteral("Max: 100,00")}));
    EXPECT_EQ(vista.Rifocalizzazioni, 1);
    EXPECT_EQ(uscite, 1);
    // The view is a local object that the field merely points to, so the link is undone while both
    // still exist.
    f->ImpostaVista(nullptr);

    // Each call uses a new field of length 10 and clears the recorded messages first, so the
    // returned text belongs to this exit alone; an empty text means that nothing was shown.
    const auto esci = [&](int tipo, const char *valore) {
        auto c = CampoSenzaVista(tipo, 10);
        c->TestoDigitato(QString::fromUtf8(valore));
        host.Mostrati.clear();
        const bool esito = c->HandleOnExit();
        return std::make_pair(esito, host.Testi().join(QLatin1Char('|')));
    };
    // Kind 19 is day and month with no year: 1805 is 18 May, and 29 February is refused because it
    // does not exist in every year.
    EXPECT_EQ(esci(19, "2902"), std::make_pair(false, QStringLiteral("Formato data non valido\r\nEsempio: 1805")));
    EXPECT_TRUE(esci(19, "1805").first);
    // Kind 20 is month and year: 132010 would be month 13, while 102010 is October 2010. An empty
    // field may be left.
    EXPECT_EQ(esci(20, "132010"), std::make_pair(false, QStringLiteral("Formato data non valido\r\nEs.: 102010")));
    EXPECT_TRUE(esci(20, "102010").first);
    EXPECT_TRUE(esci(20, "").first);
    // The list check does not treat an empty value as missing from the list, so the field can be
    // left blank.
    EXPECT_EQ(esci(13, "X"), std::make_pair(false, QStringLiteral("Valore non presente nella lista.")));
    EXPECT_TRUE(esci(13, "").first);
    EXPECT_TRUE(esci(13, "M").first);
    // Dates may be typed without slashes. This one has the right shape but 31 February is not a
    // day, so the format message appears; only its beginning is compared.
    const auto data = esci(7, "31022024");
    EXPECT_FALSE(data.first);
    EXPECT_TRUE(data.second.startsWith(QStringLiteral("Formato data non valido\r\nEs.: \r\n")));
    // 1 January 1850 is a real date, so it passes the format check and fails the limits after it,
    // with a different message.
    EXPECT_EQ(esci(7, "01011850"),
              std::make_pair(false, QStringLiteral("Data fuori dai limiti.\r\nMin: 01/01/1900\r\nMax: 31/12/2099")));
    // Kind 9 prints its limits as whole numbers, where kind 2 above writes them with two decimals.
    EXPECT_EQ(esci(9, "-5"), std::make_pair(false, QStringLiteral("Valore fuori dai limiti.\r\nMin: 0\r\nMax: 99999")));

    // The value typed is re-written when the field is left; a negative number turns red.
    auto importo = CampoSenzaVista(3);
    // Leaving rounds to two decimals and adds the thousands point: -1234,567 becomes -1.234,57.
    importo->TestoDigitato(QStringLiteral("-1234,567"));
    EXPECT_TRUE(importo->HandleOnExit());
    EXPECT_EQ(importo->Testo(), QStringLiteral("-1.234,57"));
    EXPECT_EQ(importo->FontColor(), ColoriCampo::Negativo);
    // Entering shows the plain number and raises no change.
    int cambi = 0;
    // The handler is attached after the first exit, so it would catch a change raised by mere
    // reformatting. Entering removes the thousands point but does not bring back the third
    // decimal, since the rounded value is the one held.
    importo->OnChange = [&](TMaskObj &) { ++cambi; };
    importo->HandleOnEnter();
    EXPECT_EQ(importo->Testo(), QStringLiteral("-1234,57"));
    EXPECT_EQ(importo->FontColor(), ColoreTestoFinestra);
    EXPECT_TRUE(importo->EtichettaAttiva());
    importo->HandleOnExit();
    EXPECT_EQ(cambi, 0);
    EXPECT_FALSE(importo->EtichettaAttiva());
}

// What Italian users type into amount fields: the field holds the exact decimal as soon as the
// text is typed, and leaving it rounds by kind and shows the Italian form, the value still exact.
TEST(MaskObj, ImportiDigitatiEsatti)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    PrgConf.Impostazioni.DisabilitaControlloLimiti = false;
    // Letto is the value expected right after typing, Mostrato and Tenuto are the text and the
    // value once the field is left.
    struct Caso {
        int Tipo;
        const char *Digitato, *Letto, *Mostrato, *Tenuto;
    };
    // Halves round away from zero: -0,125 gives -0,13, and in kind 5 -0,5 gives -1. Kinds 4 and 5
    // round to whole units but still show two decimals, kind 6 keeps up to six decimals and drops
    // the percent sign, and text that is no number counts as 0 and is shown empty.
    const Caso casi[] = {
        {2, "1.234,56", "1234.56", "1.234,56", "1234.56"},
        {3, "-0,5", "-0.5", "-0,50", "-0.5"},
        {2, "1234", "1234", "1.234,00", "1234"},
        {2, "", "0", "", "0"},
        {2, "abc", "0", "", "0"},
        {3, "0,125", "0.125", "0,13", "0.13"},
        {3, "-0,125", "-0.125", "-0,13", "-0.13"},
        {4, "1.234,50", "1234.5", "1.235,00", "1235"},
        {5, "-0,5", "-0.5", "-1,00", "-1"},
        {5, "12,49", "12.49", "12,00", "12"},
        {6, "33,3333333", "33.3333333", "33,333333", "33.333333"},
        {6, "12,5%", "12.5", "12,50", "12.5"},
        {24, "1.234", "1234", "1.234", "1234"},
        {26, "0,1", "0.1", "0,1", "0.1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.Tipo) + " " + c.Digitato);
        // The length of 30 leaves room for the longest expected text; a shorter field would cut it
        // and change the value, as the last check of this test shows.
        auto f = CampoSenzaVista(c.Tipo, 30);
        f->TestoDigitato(QString::fromUtf8(c.Digitato));
        // The expected values are written with a decimal point, not the comma of the screen. This
        // check must come before the exit, which may round the value: -0,5 in kind 5 is still -0.5
        // here.
        EXPECT_EQ(f->AsDecimale(), *TDecimale::LeggiTesto(QString::fromLatin1(c.Letto)));
        EXPECT_TRUE(f->HandleOnExit());
        EXPECT_EQ(f->Testo(), QString::fromUtf8(c.Mostrato));
        EXPECT_EQ(f->AsDecimale(), *TDecimale::LeggiTesto(QString::fromLatin1(c.Tenuto)));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // A written amount is held as given (digits no double holds included), the text follows it; a
    // text cut to the control's length is read back as it stands.
    auto importo = CampoSenzaVista(2, 30);
    const TDecimale esatto = *TDecimale::LeggiTesto(u"1234567890123456.78");
    importo->SetAsDecimale(esatto);
    EXPECT_EQ(importo->Testo(), QStringLiteral("1234567890123456,78"));
    EXPECT_EQ(importo->AsDecimale(), esatto);
    EXPECT_EQ(importo->AsInteger(), 0);  // beyond an integer
    // Five characters leave "1.234", where the point separates thousands, so the field then holds
    // 1234 and neither 1234.5 nor 1.234.
    auto corto = CampoSenzaVista(2, 5);
    corto->SetAsDecimale(*TDecimale::LeggiTesto(u"1234.5"));
    EXPECT_EQ(corto->Testo(), QStringLiteral("1.234"));
    EXPECT_EQ(corto->AsDecimale(), TDecimale(1234));
}

TEST(MaskObj, ContinuaConIlControlloDisabilitato)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    PrgConf.Impostazioni.DisabilitaControlloLimiti = true;
    TVistaProva vista;
    auto f = CampoSenzaVista(2);
    f->ImpostaVista(&vista);
    f->SetFloatRange(0, 100);
    int uscite = 0;
    f->OnExit = [&](TMaskObj &) { ++uscite; };
    f->TestoDigitato(QStringLiteral("150"));
    // The answer is queued before the exit, which asks its question and needs the reply at once.
    // With 100 the exit succeeds, OnExit is raised and 150 stays in the field although the limit
    // is 100.
    host.Rispondi(100);  // Continua
    EXPECT_TRUE(f->HandleOnExit());
    EXPECT_EQ(uscite, 1);
    EXPECT_DOUBLE_EQ(f->AsFloat(), 150);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Bottoni.size(), 2);
    EXPECT_EQ(host.Mostrati[0].Bottoni[0].caption, QStringLiteral("Continua"));
    EXPECT_EQ(host.Mostrati[0].Bottoni[1].caption, QStringLiteral("Correggi"));
    // The same value is still in the field, so the question comes again; this answer refuses the
    // exit and the count of OnExit does not move.
    host.Rispondi(101);  // Correggi
    EXPECT_FALSE(f->HandleOnExit());
    EXPECT_EQ(uscite, 1);

    // A list value kept with "Continua" sends the focus where the user was going.
    auto lista = CampoSenzaVista(23);
    lista->ImpostaVista(&vista);
    lista->AddItemComboBox(QStringLiteral("A"), QStringLiteral("Primo"));
    // "B" is not among the values of the list, whose one item is "A", so leaving the field raises
    // the question.
    lista->TestoDigitato(QStringLiteral("B"));
    host.Rispondi(100);
    EXPECT_TRUE(lista->HandleOnExit());
    // Both fields share this view and its counter is not reset, so 1 is the total for the whole
    // test, including the amount field's exit with "Continua".
    EXPECT_EQ(vista.Ripristini, 1);
    // The setting outlives the test, so it is put back for the tests that run afterwards.
    PrgConf.Impostazioni.DisabilitaControlloLimiti = false;
    lista->ImpostaVista(nullptr);
    f->ImpostaVista(nullptr);
}

TEST(MaskObj, TastiEBottoni)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TVistaProva vista;
    auto data = CampoSenzaVista(7, 10);
    data->ImpostaVista(&vista);
    // The key is passed by reference and comes back as 0 once the field has used it, here to open
    // the calendar.
    quint16 tasto = VK_F8;
    data->HandleOnKeyDown(tasto, Qt::NoModifier);
    EXPECT_EQ(tasto, 0);
    EXPECT_EQ(vista.PopupAperti, 1);
    data->ImpostaVista(nullptr);

    auto f = CampoSenzaVista(1);
    QList<int> premuti, tasti;
    f->OnEditButtonClick = [&](TMaskObj &, int i) { premuti << i; };
    f->OnKeyDown = [&](TMaskObj &, quint16 &k, Qt::KeyboardModifiers) { tasti << k; };
    // Adding a button answers its position, counted from 0, which is the number later passed to
    // OnEditButtonClick. The search by name below ignores case.
    EXPECT_EQ(f->AddEditButton(QStringLiteral("Primo"), -1, VK_F6, QStringLiteral("uno"), QString(), false), 0);
    EXPECT_EQ(f->AddEditButton(QStringLiteral("Secondo"), 3, VK_F7, QStringLiteral("due"), QString(), false), 1);
    EXPECT_EQ(f->IndexEditButton(QStringLiteral("DUE")), 1);
    // F7 is the shortcut of the second button: it raises the click and OnKeyDown does not hear it.
    // F4 belongs to no button and goes to OnKeyDown alone.
    tasto = VK_F7;
    f->HandleOnKeyDown(tasto, Qt::NoModifier);
    tasto = VK_F4;
    f->HandleOnKeyDown(tasto, Qt::NoModifier);
    EXPECT_EQ(premuti, QList<int>{1});
    EXPECT_EQ(tasti, QList<int>{VK_F4});
    // Position 5 does not exist and answers -1. Button 0 answers -1 as well, the image it was
    // created with, so the result alone does not tell failure from success; the image read
    // afterwards does.
    EXPECT_EQ(f->SetImageEditButton(5, 2), -1);
    EXPECT_EQ(f->SetImageEditButton(0, 2), -1);
    EXPECT_EQ(f->EditButtons()[0].ImageIndex, 2);

    // Read-only also disables the buttons. A click that arrives all the same is answered with a
    // message and does not reach the handler, so the list of clicks is unchanged.
    f->SetReadOnly(true);
    EXPECT_FALSE(f->EditButtons()[0].Enabled);
    f->HandleOnEditButtonClick(0);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Campo di sola lettura")});
    EXPECT_EQ(premuti, QList<int>{1});
    f->SetReadOnly(false);
    // Read-only is lifted first so that the disabled state alone decides which message is shown.
    f->SetEnabled(false);
    f->HandleOnEditButtonClick(0);
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Campo disabilitato"));
}

TEST(MaskObj, Suggerimenti)
{
    TVistaProva vista;
    // Gathers title and text of the tooltip in one pair; the answer of HandleShowHint is ignored
    // here and checked separately where it matters.
    const auto suggerimento = [](const TMaskObj &f) {
        TUserHint h;
        f.HandleShowHint(h);
        return std::make_pair(h.Caption, h.HintInfo);
    };
    auto data = CampoSenzaVista(7, 10);
    EXPECT_EQ(suggerimento(*data), std::make_pair(QString(), QStringLiteral("F8 Calendario")));
    data->ImpostaVista(&vista);
    vista.Aperto = true;
    // While the popup is open the field declines to show a tooltip, which it reports by answering
    // false.
    TUserHint nulla;
    EXPECT_FALSE(data->HandleShowHint(nulla));
    vista.Aperto = false;
    data->ImpostaVista(nullptr);

    auto sesso = CampoSenzaVista(13);
    // With a value chosen the tooltip describes that value; with none, as for the month below, it
    // lists the values under the F8 title.
    sesso->SetAsString(QStringLiteral("F"));
    EXPECT_EQ(suggerimento(*sesso), std::make_pair(QStringLiteral("Descrizione valore"), QStringLiteral("F: Femminile")));
    auto mese = CampoSenzaVista(15);
    const auto elenco = suggerimento(*mese);
    EXPECT_EQ(elenco.first, QStringLiteral("F8 Elenco valori"));
    EXPECT_EQ(elenco.second.split(QLatin1Char('\n')).size(), 12);
    auto lunga = CampoSenzaVista(23);
    // Twelve months are listed in full above, but fourteen items are too many: the list is
    // shortened and ends with "Altro..".
    for (int i = 1; i <= 14; ++i)
        lunga->AddItemComboBox(QString::number(i), QString());
    EXPECT_EQ(suggerimento(*lunga).second.split(QLatin1Char('\n')).last(), QStringLiteral("Altro.."));
    // With no items to list, the F8 hint moves from the title to the text and the title stays
    // empty.
    EXPECT_EQ(suggerimento(*CampoSenzaVista(23)), std::make_pair(QString(), QStringLiteral("F8 Elenco valori")));

    // The read-only notice takes the title, so the F8 line moves into the text, after a blank line
    // and before the values.
    auto sola = CampoSenzaVista(13);
    sola->SetReadOnly(true);
    EXPECT_EQ(suggerimento(*sola), std::make_pair(QStringLiteral("Informazione"),
                                                  QStringLiteral("Campo di sola lettura\n\nF8 Elenco valori\nM\nF")));
    auto obbligatorio = CampoSenzaVista(1);
    obbligatorio->SetObbligatorio(true);
    EXPECT_EQ(suggerimento(*obbligatorio), std::make_pair(QStringLiteral("Informazione"), QStringLiteral("Campo obbligatorio")));
    // The notice that the field is mandatory disappears as soon as there is a value, leaving title
    // and text both empty.
    obbligatorio->SetAsString(QStringLiteral("A"));
    EXPECT_EQ(suggerimento(*obbligatorio), std::make_pair(QString(), QString()));

    auto aiuto = CampoSenzaVista(1);
    aiuto->HelpCaption = QStringLiteral("Titolo");
    aiuto->HelpText = QStringLiteral("Due parole\r\naltre due");
    TUserHint h;
    aiuto->HandleShowHint(h);
    EXPECT_EQ(h.Caption, QStringLiteral("Titolo"));
    EXPECT_EQ(h.HideTimeout, 2500 + 2000);

    // A mandatory check box is marked, but its empty value is not a missing value for the tooltip
    // only: the save check (mask window) never reports it.
    auto spunta = CampoSenzaVista(12);
    spunta->SetObbligatorio(true);
    EXPECT_TRUE(spunta->Obbligatorio());
    TResInfoData d;
    d.TipoInput = 1;
    // This object is built directly with no IdMask set and 0 as its second argument, and gets no
    // control: the mandatory flag does not stick to it.
    TMaskObj inerte(d, 0);
    inerte.SetObbligatorio(true);
    EXPECT_FALSE(inerte.Obbligatorio());
}

TEST(MaskObj, StatoDelBottoneEVisibilita)
{
    TResInfoData d;
    d.TipoInput = 66;
    d.IdMask = 9;
    d.Caption = QStringLiteral("Calcola");
    d.ImageIndex = 12;
    d.ImageSize = 24;
    TMaskObj bottone(d);
    bottone.CreateControl();
    EXPECT_EQ(bottone.Caption(), QStringLiteral("Calcola"));
    EXPECT_EQ(bottone.ImageSize(), 24);
    // For a button read-only also means disabled, unlike the text field at the end of this test,
    // and both states can be read.
    bottone.SetReadOnly(true);
    EXPECT_FALSE(bottone.Enabled());
    EXPECT_TRUE(bottone.ReadOnly());
    EXPECT_EQ(bottone.AsString(), QString());

    auto testo = CampoSenzaVista(1);
    EXPECT_EQ(testo->Caption(), QString());
    EXPECT_EQ(testo->ImageIndex(), -1);
    testo->SetVisible(false);
    EXPECT_FALSE(testo->Visible());
    // A read-only field still takes the focus by Tab: only its state changes, not its enabling.
    testo->SetReadOnly(true);
    EXPECT_TRUE(testo->Enabled());
}

// A key or a pasted character the field does not take is never dropped without a word: the
// notice goes to the window (its status bar) and names the character; a read-only field says so.
TEST(MaskObj, TastoNonAccettatoSpiegato)
{
    // A null incollato selects the typed-key path, otherwise the text is pasted. The paste names
    // "A" in capitals because the text is converted before it is checked, while a typed "x" is
    // named as it was pressed.
    struct Caso {
        int tipo;
        bool solaLettura;
        const char *incollato;
        QChar tasto;
        const char *avviso;
    } casi[] = {
        {2, false, "12abc", QChar(), "Carattere non ammesso in un numero: \u00ABA\u00BB"},
        {2, false, nullptr, u'x', "Carattere non ammesso in un numero: \u00ABx\u00BB"},
        {8, false, nullptr, u'a', "Carattere non ammesso in questo campo: \u00ABa\u00BB"},
        {2, true, nullptr, u'5', "Campo di sola lettura"},
        {2, false, "12,50", QChar(), ""},
    };
    for (const Caso &c : casi) {
        auto f = CampoSenzaVista(c.tipo);
        // The read-only row uses "5", which a number accepts: the state of the field is reported
        // before the character is considered.
        f->SetReadOnly(c.solaLettura);
        QStringList avvisi;
        f->OnAvviso = [&](TMaskObj &, const QString &t) { avvisi << t; };
        if (c.incollato)
            f->TestoDigitato(QString::fromUtf8(c.incollato));
        else
            f->TastoNonAccettato(c.tasto);
        const QString atteso = QString::fromUtf8(c.avviso);
        // An empty expected notice means the input is accepted in full, so the loop moves on
        // before the check that wants exactly one notice.
        if (atteso.isEmpty()) {
            EXPECT_TRUE(avvisi.isEmpty()) << c.tipo << " " << avvisi.join(u'|').toStdString();
            continue;
        }
        // One notice covers the whole paste: "12abc" has three refused letters and still gives a
        // single entry.
        ASSERT_EQ(avvisi.size(), 1) << c.tipo << " " << (c.incollato ? c.incollato : "");
        // The table holds just the opening of each notice, so wording that follows the named
        // character does not affect the result.
        EXPECT_TRUE(avvisi[0].startsWith(atteso)) << avvisi[0].toStdString();
        EXPECT_EQ(f->UltimoAvviso(), avvisi[0]);
    }
}
