#include "../print/aiutopdf.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "archiviotelematico.h"
#include "app/core/servizi/registroquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/formati/inifile.h"
#include "print/core/batchform.h"
#include "print/core/mappacampi.h"
#include "print/core/pdfdatelematico.h"
#include "print/core/prnpdfform.h"
#include "print/core/riempimentopdf.h"
#include "sections/core/campi/fr.h"
#include "telematic/core/modelli/stampamodelli.h"
#include "support/testsupport.h"

#include <QDir>

#include <tuple>

namespace {

// The box of a field on the template, wherever its map places it.
QList<QRectF> Riquadri(const QString &Template, const QString &Campo)
{
    QList<QRectF> r;
    const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(Template.toLower() + QStringLiteral(".ini"));
    if (!mappa)
        return r;
    for (const QString &sezione : mappa->ReadSections()) {
        const QString valore = mappa->ReadString(sezione, Campo);
        if (valore.isEmpty())
            continue;
        const TBoxCampo b = NormalizzaBoxCampo(LeggiBoxCampo(valore));
        r << QRectF(b.Left, b.Top, b.Width, b.Height).adjusted(-1, -1, 1, 1);
    }
    return r;
}

bool InUnRiquadro(const QList<TParolaPdf> &parole, const QString &testo, const QList<QRectF> &riquadri, int pagina = 0)
{
    for (const TParolaPdf &p : TrovaParola(parole, testo))
        if (pagina == 0 || p.Pagina == pagina)
            for (const QRectF &r : riquadri)
                if (r.contains(p.Box))
                    return true;
    return false;
}

} // namespace

// The selection string follows the print's fixed order, whatever the window's order of boxes.
TEST(SelezioneModelli, StringaNellOrdineDellaStampa)
{
    TFormSelezioneModelli form(true, {});
    EXPECT_EQ(form.Caption(), QStringLiteral("Selezione modelli CERVA società di persone"));
    struct TCaso {
        const char *Nome;
        std::function<void()> Azione;
        const char *Atteso;
    };
    const TCaso casi[] = {
        {"aperta", [] {}, "FR#RA#RB#RP#RN#RX#RV#RO#RE#RH#RL#RM#RT#RF#CP#RG#RD#RS#RQ#TR#DI#RU#**#"},
        {"seleziona tutti", [&] { form.SelezionaTutti(); },
         "FR#RA#RB#RP#RN#RX#RV#RO#RE#RH#RL#RM#RT#RW#RF#CP#RG#RD#RS#RQ#TR#DI#RU#IV#AC#**#"},
        {"deseleziona tutti", [&] { form.DeselezionaTutti(); }, ""},
        {"riepilogo e AC", [&] { form.Spunta(QStringLiteral("**"), true); form.Spunta(QStringLiteral("AC"), true); }, "AC#**#"},
        // a disabled or hidden box cannot be ticked by the user; RT and TR are sections as the others
        {"RT, FC e RJ", [&] { form.Spunta(QStringLiteral("RT"), true); form.Spunta(QStringLiteral("FC"), true);
                              form.Spunta(QStringLiteral("RJ"), true); }, "RT#AC#**#"},
        {"RW prima di RF", [&] { form.Spunta(QStringLiteral("RF"), true); form.Spunta(QStringLiteral("RW"), true);
                                 form.Spunta(QStringLiteral("FR"), true); }, "FR#RT#RW#RF#AC#**#"},
    };
    for (const TCaso &c : casi) {
        c.Azione();
        EXPECT_EQ(form.StringaSelezione(), QLatin1String(c.Atteso)) << c.Nome;
    }
    EXPECT_TRUE(ModelloSelezionato(QStringLiteral("FR#RA#"), QStringLiteral("RA")));
    EXPECT_FALSE(ModelloSelezionato(QStringLiteral("FR#RAX"), QStringLiteral("RA")));
}

// The print table is the pages the sections register, in their order, with land and buildings
// after the cover page; each page has its box in the window and reaches the selection string.
TEST(SelezioneModelli, PagineRegistrateConLaLoroCasella)
{
    QStringList tabella, registrate;
    for (const TVoceStampaModelli &v : TabellaStampaModelli())
        tabella << QLatin1String(v.Codice);
    for (const TPaginaStampa &p : PagineStampa)
        registrate << QLatin1String(p.Codice);
    registrate.insert(1, QStringLiteral("RB"));
    registrate.insert(1, QStringLiteral("RA"));
    EXPECT_EQ(tabella, registrate);
    EXPECT_EQ(tabella.size(), QSet<QString>(tabella.cbegin(), tabella.cend()).size());
    TFormSelezioneModelli form(true, {});
    form.SelezionaTutti();
    for (const QString &codice : tabella)
        EXPECT_TRUE(ModelloSelezionato(form.StringaSelezione(), codice)) << codice.toStdString();
}

class DbStampaModelli : public TProvaTelematico {
protected:
    void SetUp() override
    {
        TProvaTelematico::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(documenti.isValid());
        PrgConf.Dirs.Documenti = documenti.path() + QLatin1Char('/');
        schedaAC = std::exchange(PrgConf.Impostazioni.Globale.DisabilitaSchedaAC, true);
        ImpostaFinestraPrnPDF([this](TPrnPDFForm &) { ++finestreStampa; });
    }
    void TearDown() override
    {
        ImpostaFinestraPrnPDF(nullptr);
        ImpostaFinestraBatch(nullptr);
        PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = schedaAC;
        TProvaTelematico::TearDown();
    }
    TAmbienteTelematico ambiente;
    QTemporaryDir documenti;
    bool schedaAC = false;
    int finestreStampa = 0;
};

// Only the pages of a section that carry data are printed, and the pages of the document are
// numbered: RA runs over several pages; module 1 has values on its first and last page, module 2
// only on its last, module 3 on its first; a module without RA values (the fourth) prints nothing.
// Nothing selected makes no document.
TEST_F(DbStampaModelli, SoloLePagineConDati)
{
    const TPrgConfCurrDich d{CfSocieta, CfSocieta + QStringLiteral("_1"), {}, {}, 0, {}};
    EXPECT_TRUE(ScriviFileProva(ambiente.Percorso(d.CodFiscEsteso + QStringLiteral(".C")),
                                "1|RA001001             100|\n1|RA026001             111|\n2|RA026001             222|\n3|RA001001             300|\n"
                                "4|RB001001             400|\n"));
    struct TCaso {
        const char *Selezione;
        int Moduli, Pagine;
    };
    for (const TCaso c : {TCaso{"RA#", 3, 4}, TCaso{"", 0, 0}, TCaso{"RJ#FC#", 0, 0}}) {
        SCOPED_TRACE(c.Selezione);
        InizioPdfTotale();
        QString nome;
        FastInizializzaPdf(d.CodFiscEsteso, QStringLiteral("KQW"), d.CodFiscEsteso, QStringLiteral("2025"), false, 0, nome);
        QFile::remove(nome);
        EXPECT_EQ(StampaPagineDichiarazione(d, QLatin1String(c.Selezione), nome), c.Moduli);
        FastGeneraMostraPdf(nome, QString());
        DonePdfTotale(false);
        if (c.Pagine == 0) {
            EXPECT_FALSE(QFile::exists(nome));
            continue;
        }
        EXPECT_EQ(ControlloQpdf(nome), QString());
        // The template of RA runs over several pages: the first and the last hold the values above.
        ASSERT_GE(PaginePdf(PrgConf.Dirs.Temp + QStringLiteral("kqw-" EDIZIONE_ANNO "-ra.pdf")), 3);
        ASSERT_EQ(PaginePdf(nome), c.Pagine);
        const QList<TParolaPdf> parole = ParolePdf(nome);
        const QList<QRectF> primo = Riquadri(QStringLiteral("KQW-" EDIZIONE_ANNO "-ra"), QStringLiteral("RA001001"));
        const QList<QRectF> ultimo = Riquadri(QStringLiteral("KQW-" EDIZIONE_ANNO "-ra"), QStringLiteral("RA026001"));
        const QList<QRectF> modulo = Riquadri(QStringLiteral("KQW-" EDIZIONE_ANNO "-ra"), QStringLiteral("NMOD"));
        // page -> the module it belongs to and the value it shows
        const QList<std::tuple<int, QString, QList<QRectF>>> attese = {
            {1, QStringLiteral("100"), primo}, {1, QStringLiteral("111"), ultimo}, {2, QStringLiteral("222"), ultimo},
            {3, QStringLiteral("300"), primo}};
        for (int p = 1; p <= c.Pagine; ++p) {
            SCOPED_TRACE(p);
            const auto &[m, valore, riquadri] = attese[p - 1];
            EXPECT_TRUE(InUnRiquadro(parole, valore, riquadri, p));
            EXPECT_TRUE(InUnRiquadro(parole, QStringLiteral("0%1").arg(m), modulo, p));
            // the number of the page in the document at its foot, on the right
            QStringList piede;
            for (const TParolaPdf &w : parole)
                if (w.Pagina == p && w.Box.top() > 815 && w.Box.left() > 300)
                    piede << w.Testo;
            EXPECT_EQ(piede.join(u' '), QStringLiteral("Pagina %1 di %2").arg(p).arg(c.Pagine));
        }
        EXPECT_TRUE(TrovaParola(parole, QStringLiteral("400")).isEmpty());
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Three kinds of declaration printed and read as a client reads them: every value in the box of
// its code and every box of a long line (RF55) inside its page, RF34 with the form's wording, counts
// without decimals, codes with their leading zeros, the instalment summary only with instalments
// chosen (then first, with its note).
TEST_F(DbStampaModelli, TreDichiarazioniComeLeLeggeIlCliente)
{
    if (!EsisteTabella(QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw"), false))
        ASSERT_TRUE(CreaTabellaDaFileRes(QStringLiteral("f24-" EDIZIONE_ANNO "-rtkqw.res")));
    struct TValore {
        QString Codice, Valore, Stampato;  // the work file's value and what its box shows
    };
    QList<TValore> snc = {{"RF004001", "30420", "30.420"}, {"RF034001", "1500", "1.500"}, {"RF055055", "27378", "27.378"}};
    for (int n = 1; n <= 27; ++n) {
        snc << TValore{QStringLiteral("RF055%1").arg(2 * n - 1, 3, 10, QLatin1Char('0')), n == 1 ? "03" : "99",
                       n == 1 ? "03" : "99"};
        snc << TValore{QStringLiteral("RF055%1").arg(2 * n, 3, 10, QLatin1Char('0')), QString::number(1000 + n),
                       QStringLiteral("1.%1").arg(n, 3, 10, QLatin1Char('0'))};
    }
    struct TCaso {
        const char *Nome, *Selezione;
        QList<TValore> Valori;
        bool Rate;  // instalments chosen
    };
    const QList<TCaso> casi = {
        {"snc con il solo RF", "**#RF#", snc, false},
        {"sas con perdita, RS, RT, RU e RV", "**#RF#RS#RT#RU#RV#",
         {{"RF005001", "12000", "12.000"}, {"RS011001", "03", "03"}, {"RT001001", "500", "500"}, {"RU001001", "F9", "F9"},
          {"RU1000B1", "3", "3"}, {"RU101B16", "12", "12"}},
         true},
        {"società semplice con terreni e fabbricati", "**#RA#RB#",
         {{"RA001001", "100", "100"}, {"RB001001", "1000", "1.000"}, {"RB001002", "03", "03"}}, false},
    };
    int n = 0;
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        const TPrgConfCurrDich d{CfSocieta, CfSocieta + QStringLiteral("_%1").arg(++n), {}, {}, 0, {}};
        QByteArray file;
        for (const TValore &v : c.Valori)
            file += QStringLiteral("1|%1%2|\n").arg(v.Codice, v.Valore.rightJustified(16)).toLatin1();
        EXPECT_TRUE(ScriviFileProva(ambiente.Percorso(d.CodFiscEsteso + QStringLiteral(".C")), file));
        if (c.Rate)
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(38) + QStringLiteral(" (key1, flag, nrate) values (?, ?, ?)"),
                                        {d.CodFiscEsteso, QStringLiteral("1"), QStringLiteral("3")}));
        InizioPdfTotale();
        QString nome;
        FastInizializzaPdf(d.CodFiscEsteso, QStringLiteral("KQW"), d.CodFiscEsteso, QStringLiteral("2025"), false, 0, nome);
        StampaPagineDichiarazione(d, QLatin1String(c.Selezione), nome);
        FastGeneraMostraPdf(nome, QString());
        DonePdfTotale(false);
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        ASSERT_EQ(ControlloQpdf(nome), QString());
        const QList<TParolaPdf> parole = ParolePdf(nome);

        // the instalment summary: first and with its note when instalments were chosen, else none
        const QList<TParolaPdf> riepilogo = TrovaParola(parole, QStringLiteral("RIEPILOGO"));
        ASSERT_EQ(riepilogo.size(), c.Rate ? 1 : 0);
        if (c.Rate) {
            EXPECT_EQ(riepilogo[0].Pagina, 1);
            const QList<TParolaPdf> nota = TrovaParola(parole, QStringLiteral("approvato"));
            EXPECT_TRUE(std::any_of(nota.cbegin(), nota.cend(), [](const TParolaPdf &p) { return p.Pagina == 1; }));
        }

        QHash<QString, QString> template_;
        QHash<QString, int> formati;
        for (const TVoceStampaModelli &v : TabellaStampaModelli())
            for (const TFilpdf &voce : LeggiLayoutDPD(GetTestoFileTabella(QLatin1String(v.Layout) + QStringLiteral(".dpd")))) {
                template_.insert(voce.Nome, QLatin1String(v.Template));
                formati.insert(voce.Nome, voce.TipoCampo);
            }
        const QList<TParolaPdf> virgole = TrovaParola(parole, QStringLiteral(",00"));
        for (const TValore &v : c.Valori) {
            SCOPED_TRACE(v.Codice.toStdString());
            const QList<QRectF> riquadri = Riquadri(template_.value(v.Codice), v.Codice);
            ASSERT_FALSE(riquadri.isEmpty());
            // inside the printable part of the page, above the line at its foot
            for (const QRectF &r : riquadri)
                EXPECT_LE(r.bottom(), 810) << r.top();
            // the value in its box, on the page it is printed on
            QList<std::pair<int, QRectF>> posti;
            for (const TParolaPdf &w : TrovaParola(parole, v.Stampato))
                for (const QRectF &r : riquadri)
                    if (r.contains(w.Box))
                        posti << std::pair{w.Pagina, r};
            ASSERT_EQ(posti.size(), 1) << v.Stampato.toStdString();
            // a count or a code has no ",00" printed after its box
            const auto &[pagina, r] = posti[0];
            if (formati.value(v.Codice) != 8)
                for (const TParolaPdf &w : virgole)
                    EXPECT_FALSE(w.Pagina == pagina && QRectF(r.right(), r.top(), 24, r.height()).intersects(w.Box));
        }
        if (QLatin1String(c.Selezione).contains(QLatin1String("RF#")) && c.Valori[0].Codice == QLatin1String("RF004001")) {
            // RF34 worded as the form: the words on its line, right of its number
            const QList<TParolaPdf> rf34 = TrovaParola(parole, QStringLiteral("RF34"));
            ASSERT_EQ(rf34.size(), 1);
            QStringList riga;
            for (const TParolaPdf &w : parole)
                if (w.Pagina == rf34[0].Pagina && std::abs(w.Box.top() - rf34[0].Box.top()) < 3 && w.Box.left() > rf34[0].Box.right() &&
                    w.Box.left() < 212)
                    riga << w.Testo;
            EXPECT_EQ(riga.join(u' '), QStringLiteral("Altra variazione in diminuzione"));
        }
    }
}

// Every code of every layout is a code the writer files, and the stand-ins have a box for it.
TEST_F(DbStampaModelli, LayoutSuiCodiciDelTelematico)
{
    for (const TVoceStampaModelli &v : TabellaStampaModelli()) {
        SCOPED_TRACE(v.Codice);
        const QList<TFilpdf> voci = LeggiLayoutDPD(GetTestoFileTabella(QLatin1String(v.Layout) + QStringLiteral(".dpd")));
        ASSERT_FALSE(voci.isEmpty());
        const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(QString(QLatin1String(v.Template)).toLower() + QStringLiteral(".ini"));
        ASSERT_TRUE(mappa);
        QStringList caselle;
        for (const QString &s : mappa->ReadSections())
            caselle += mappa->ReadSection(s);
        for (const TFilpdf &voce : voci) {
            EXPECT_TRUE(caselle.contains(voce.NomeCampoPdf)) << voce.Nome.toStdString();
            if (voce.TipoRecord == 0)
                EXPECT_TRUE(CodiciDiProva().Conosce(voce.Nome)) << voce.Nome.toStdString();
        }
    }
    // The cover page's positions are those record B is written with.
    for (const TFilpdf &voce : LeggiLayoutDPD(GetTestoFileTabella(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina.dpd")))) {
        if (voce.TipoRecord != 1)
            continue;
        SCOPED_TRACE(voce.Nome.toStdString());
        const auto &t = TracciatoRecordB();
        const bool trovato = std::any_of(t.cbegin(), t.cend(), [&](const TCampoRecordB &c) {
            return c.Posizione == voce.PosStart && c.Lunghezza == voce.PosLen &&
                   (!c.NomeColonna || voce.Nome == QLatin1String(c.NomeColonna));
        });
        EXPECT_TRUE(trovato);
    }
}

// A complete declaration printed with every section: each value the writer filed lands in the
// box of its code; the further declaration gets its own document.
TEST_F(DbStampaModelli, DichiarazioneCompletaStampata)
{
    DichiarazioneCompleta();
    ASSERT_FALSE(HasFatalFailure());
    // What the supply file does not carry: a type-of-return box and the registered office.
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key9 = \"X\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set comune_sl = \"ROMA\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(0), CfSocieta)));
    // The signer's residence, from the signer's own registry card.
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set comune_r = \"PAVIA\" where key1 = (select codicefis2 from %2 where key1 = \"%3\")")
                        .arg(NomeTabellaDaIdRes(0), NomeTabellaDaIdRes(3), CfSocieta)));
    // A credit of RU, whose wording only the print copy carries.
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, key2, ru001001, ru001000, ru002001) values (\"%2\", 1, \"F9\", \"CREDITO DI PROVA\", 700)")
                        .arg(NomeTabellaDaIdRes(89), CfSocieta)));
    const bool data = std::exchange(PrgConf.Impostazioni.Globale.StampaDataSuPdf, true);
    // The plans of the instalment summary (made by the F24 archive's preparation).
    if (!EsisteTabella(QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw"), false))
        ASSERT_TRUE(CreaTabellaDaFileRes(QStringLiteral("f24-" EDIZIONE_ANNO "-rtkqw.res")));
    TFormSelezioneModelli form(false, {});
    form.SelezionaTutti();
    const TPrgConfCurrDich d{CfSocieta, CfSocieta, {}, {}, 0, {}};
    InizioPdfTotale();
    QString nome;
    {
        TScrittoreFornitura telematico(QStringLiteral("KQWPRM"), QString(), true, STAMPA);
        telematico.StringaElaborazione = form.StringaSelezione();
        EXPECT_EQ(GeneraStampaKQW2021(telematico, form.StringaSelezione(), d, false, false, &nome), 0);
        EXPECT_TRUE(telematico.Dealloca(false));
    }
    DonePdfTotale(false);
    PrgConf.Impostazioni.Globale.StampaDataSuPdf = data;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(ControlloQpdf(nome), QString());
    const QList<TParolaPdf> parole = ParolePdf(nome);

    // Every text inside its page; the print-date line whole on every page; no page claims a
    // conformity it does not have; no field is left to type over the values.
    const int pagine = PaginePdf(nome);
    ASSERT_GT(pagine, 5);
    for (const TParolaPdf &p : parole) {
        const QSizeF misura = MisuraPagina(nome, p.Pagina);
        EXPECT_TRUE(QRectF(QPointF(0, 0), misura).contains(p.Box)) << p.Testo.toStdString() << " p. " << p.Pagina;
    }
    const QList<TParolaPdf> date = TrovaParola(parole, QStringLiteral("data/ora"));
    ASSERT_EQ(date.size(), pagine);
    for (const TParolaPdf &p : date)
        EXPECT_NEAR(p.Box.left(), 13, 1) << p.Pagina;
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("Conforme")).isEmpty());
    EXPECT_TRUE(TrovaParola(parole, QStringLiteral("conforme")).isEmpty());
    EXPECT_EQ(NomiCampiPdf(nome), QStringList());
    // The copy kept on file carries every font it is drawn with: the templates' and the values'.
    EXPECT_EQ(CaratteriNonIncorporati(nome), QStringList());

    // Every detail line the writer left, formatted as its layout says, inside the box of its code.
    QFile c(ambiente.Percorso(CfSocieta + QStringLiteral(".C")));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    QHash<QString, TFilpdf> voci;
    QHash<QString, QString> template_;
    for (const TVoceStampaModelli &v : TabellaStampaModelli())
        for (const TFilpdf &voce : LeggiLayoutDPD(GetTestoFileTabella(QLatin1String(v.Layout) + QStringLiteral(".dpd"))))
            if (voce.TipoRecord == 0) {
                voci.insert(voce.Nome, voce);
                template_.insert(voce.Nome, QLatin1String(v.Template));
            }
    int verificati = 0;
    for (const QString &riga : QString::fromUtf8(c.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString modulo = riga.section(u'|', 0, 0), campo = riga.section(u'|', 1, 1), codice = campo.left(8);
        if (campo.mid(8).startsWith(u'+'))
            continue;
        SCOPED_TRACE(riga.toStdString());
        ASSERT_TRUE(voci.contains(codice));
        const QString valore = LeggiID(CfSocieta, QStringLiteral("C"), codice, modulo.toInt());
        const QList<TScritturaCampo> scritture = FormattaCampoDPD(voci.value(codice), valore);
        if (scritture.isEmpty())
            continue;  // zeros and empty dates print nothing
        const QString parola = scritture[0].Valore.section(u' ', 0, 0, QString::SectionSkipEmpty);
        EXPECT_TRUE(InUnRiquadro(parole, parola, Riquadri(template_.value(codice), codice))) << parola.toStdString();
        ++verificati;
    }
    EXPECT_GE(verificati, 10);
    // The cover page from record B, the cover page's own columns and the registry card.
    const QList<std::pair<QString, QString>> copertina = {
        {QStringLiteral("fr_135"), QStringLiteral("01234567897")},   {QStringLiteral("key5"), QStringLiteral("15/09/2025")},
        {QStringLiteral("fr_b1448"), QStringLiteral("01/02/2020")},  {QStringLiteral("fr_109"), QStringLiteral("X")},
        {QStringLiteral("fr_5121"), QStringLiteral("X")},            {QStringLiteral("au_email"), QStringLiteral("studio@esempio.it")},
        {QStringLiteral("fi_cogn_rag_s"), QStringLiteral("BIANCHI")}, {QStringLiteral("aa_cod_nat_gi"), QStringLiteral("5")},
        {QStringLiteral("key9"), QStringLiteral("X")},               {QStringLiteral("au_comune_sl"), QStringLiteral("ROMA")},
        {QStringLiteral("key4"), CfIntermediario},                  {QStringLiteral("fi_comune_r"), QStringLiteral("PAVIA")},
    };
    for (const auto &[casella, parola] : copertina)
        EXPECT_TRUE(InUnRiquadro(parole, parola, Riquadri(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina"), casella))) << casella.toStdString();
}

// Every field the cover page's mask shows has its box on the printed cover page, but the boxes of
// the supply file known only by their position in record B and the program's own working boxes.
TEST_F(DbStampaModelli, CopertinaConOgniCampoDellaMaschera)
{
    const std::unique_ptr<TMemIniFile> mappa = FileTabellaToMemIni(QStringLiteral("kqw-" EDIZIONE_ANNO "-copertina.ini"));
    ASSERT_TRUE(mappa);
    QStringList caselle;
    for (const QString &s : mappa->ReadSections())
        caselle += mappa->ReadSection(s);
    // hidden by the section's module
    QStringList nascosti = {QLatin1String(campi::fr::CampoNascosto.Nome), QLatin1String(campi::fr::SpuntaNascosta5110.Nome),
                            QLatin1String(campi::fr::SpuntaNascosta5125.Nome), QLatin1String(campi::fr::IntegrativaArt2.Nome),
                            QLatin1String(campi::fr::StatoQuadri.Nome)};
    // left out of the print (tools/modelli/copertina.txt, "fuori")
    nascosti += QStringLiteral("fr_b0091 fr_b0093 fr_b0104 fr_b0105 fr_b0106 fr_b0740 fr_b0745 fr_b0746 fr_b1022 fr_b1063 "
                               "fr_b1209 fr_b1213 fr_b1429 fr_701 fr_702 fr_703 fr_5116 fr_7131 fr_1112 fr_1114")
                    .split(u' ');
    TResInfo *res = GetResInfo(3, 0);
    ASSERT_TRUE(res);
    int campi = 0;
    for (int i = 1; i < res->SectionCount(); ++i) {
        const QString colonna = res->GetSection(i).toLower();
        if (colonna == QLatin1String("key1") || nascosti.contains(colonna) || ReadIntegerRes(3, colonna, QStringLiteral("TipoInput")) == 0
            || ReadIntegerRes(3, colonna, QStringLiteral("IdMask")) == 0)
            continue;
        ++campi;
        EXPECT_TRUE(caselle.contains(colonna, Qt::CaseInsensitive)) << colonna.toStdString();
    }
    EXPECT_GE(campi, 58);
}

// From the ribbon the batch window chooses the declarations; the print window opens only after OK.
// A further declaration is printed from its own records into a document of its own.
TEST_F(DbStampaModelli, BatchFinestraStampaSoloConOk)
{
    for (const TEsitoBatch esito : {TEsitoBatch::Annullata, TEsitoBatch::Ok}) {
        ImpostaFinestraBatch([esito](TBatchForm &f) {
            f.Apertura();
            f.SelDeselTutti(true);
            f.Elabora();
            if (esito == TEsitoBatch::Annullata)
                f.Esito = TEsitoBatch::Annullata;
        });
        for (const QString &f : QDir(PrgConf.Dirs.Documenti).entryList({QStringLiteral("*.PDF")}))
            QFile::remove(PrgConf.Dirs.Documenti + f);
        StampaModelliKQW(QStringLiteral("FR#RN#"), true, {});
        EXPECT_EQ(finestreStampa, esito == TEsitoBatch::Ok ? 1 : 0);
        const QStringList pdf = QDir(PrgConf.Dirs.Documenti).entryList({QStringLiteral("*.PDF")}, QDir::Files, QDir::Name);
        ASSERT_EQ(pdf.size(), 2) << pdf.join(u' ').toStdString();
        EXPECT_TRUE(pdf[0].startsWith(CfSocieta + QLatin1Char('-')));
        EXPECT_TRUE(pdf[1].startsWith(CfSocieta + QStringLiteral("_1-")));
        for (const QString &f : pdf)
            EXPECT_EQ(ControlloQpdf(PrgConf.Dirs.Documenti + f), QString()) << f.toStdString();
        // The further declaration's cover page carries the taxpayer's code, not its key.
        const QList<TParolaPdf> parole = ParolePdf(PrgConf.Dirs.Documenti + pdf[1]);
        EXPECT_FALSE(TrovaParola(parole, CfSocieta).isEmpty());
        EXPECT_TRUE(TrovaParola(parole, CfSocieta + QStringLiteral("_1")).isEmpty());
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
