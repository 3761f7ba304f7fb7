// The carry-over of last year's tables when this year's are created or imported: nothing without
// last year's definitions, never over rows already there, the question for the AC detail, and the
// period dates of the cover page moved by one year.

#include "archiviodichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "serviziregistrati.h"

#include "app/core/edizione/riportoannoprecedente.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "exchange/core/trascofiles.h"
#include "foundation/core/formati/inifile.h"

#include <QFile>

namespace {

TEST(RiportoAnnoPrecedente, DatePeriodoSpostateDiUnAnno)
{
    struct Caso {
        QDate prima, dopo;
    };
    // the dates of the closed edition's year and of the year before move on; the others stay
    const int p = AnnoEdizionePrecedente;
    QList<Caso> casi = {
        {{p, 6, 30}, {p + 1, 6, 30}},
        {{p - 1, 1, 1}, {p, 1, 1}},
        {{p - 1, 12, 31}, {p, 12, 31}},
        {{p - 2, 12, 31}, {p - 2, 12, 31}},
        {{p + 1, 1, 1}, {p + 1, 1, 1}},
        {{2019, 1, 1}, {2019, 1, 1}},
        {{}, {}},
    };
    // 29 February moved into a year without it: the last day of February
    for (const int anno : {p - 1, p})
        if (QDate::isLeapYear(anno))
            casi.append({{anno, 2, 29}, {anno + 1, 2, 28}});
    for (const auto &c : casi)
        EXPECT_EQ(DataPeriodoRiportata(c.prima), c.dopo) << c.prima.toString().toStdString();
}

class DbRiportoAnnoPrecedente : public TProvaConSessione {
protected:
    void SetUp() override
    {
        TProvaConSessione::SetUp();
        ServiziScambio().TrascoFiles = TrascoFiles;
        // this year's cover page starts empty, as right after its creation
        ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("delete from ") + GetNomeTabellaRes(3)));
    }

    // Last year's definitions of the cover page, RF and the AC detail, as last year's program left
    // them in the file store, with their tables.
    void definizioniAnnoPrecedente()
    {
        QByteArray inf;
        for (const auto &[idRes, res] : {std::pair{3, "kqw-" EDIZIONE_ANNO "-fr.res"}, std::pair{4, "kqw-" EDIZIONE_ANNO "-rf.res"},
                                         std::pair{96, "kqw-" EDIZIONE_ANNO "-ac-fornitori.res"}}) {
            QFile f(PercorsoDatiTest(QStringLiteral("../../data/")) + QString::fromLatin1(res));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray testo = f.readAll().replace("kqw_" EDIZIONE_ANNO "_", "kqw_" EDIZIONE_ANNO_PRECEDENTE "_");
            const QString nome = QString::fromLatin1(res).replace(QStringLiteral(EDIZIONE_ANNO), QStringLiteral(EDIZIONE_ANNO_PRECEDENTE));
            ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(nome), nome, testo, QStringLiteral("20240101000000")));
            ASSERT_TRUE(CreaTabellaDaFileRes(nome));
            inf += "[" + QByteArray::number(idRes) + "]\r\nFileRes=" + nome.toLatin1() + "\r\n";
        }
        ASSERT_TRUE(AggiornaFileTabella(QStringLiteral("tbl_file_inf"), QStringLiteral("kqw-" EDIZIONE_ANNO_PRECEDENTE ".inf"), inf,
                                        QStringLiteral("20240101000000")));
    }
    static void sql(const QString &testo) { ASSERT_TRUE(TArchivioDichiaranti::Sql(testo)); }
    static QStringList righe(const QString &campi, const QString &tabella)
    {
        return RigheQuery(QStringLiteral("select %1 from %2 order by key1").arg(campi, tabella));
    }
    int evento(quint32 msg, int idRes)
    {
        THandleEventParams p;
        return EdizioneHandleEvent(msg, idRes, 0, p);
    }
    TServiziRegistrati servizi;
};

TEST_F(DbRiportoAnnoPrecedente, SenzaDefinizioniDellAnnoPrecedenteNulla)
{
    // last year's definitions are shipped, but this office has no table of last year: nothing shown
    evento(MSG_AFTER_CREATE_FILE_DBF, 3);
    EXPECT_EQ(servizi.Prendi(), (QStringList{"TrascoAnagraficaAltro(3)", "StatoQuadro(3)", "StatoAnnoPrecedente(3,0)"}));
    // without the definitions in the file store, last year's table is not even looked for
    ASSERT_TRUE(CreaTabellaDaFileRes(QStringLiteral("kqw-" EDIZIONE_ANNO_PRECEDENTE "-fr.res")));
    sql(QStringLiteral("insert into kqw_" EDIZIONE_ANNO_PRECEDENTE "_fr (key1) values (\"%1\")").arg(CfSocieta));
    sql(QStringLiteral("delete from tbl_file_inf where key1 = 'kqw-" EDIZIONE_ANNO_PRECEDENTE ".inf'"));
    evento(MSG_AFTER_CREATE_FILE_DBF, 3);
    EXPECT_EQ(servizi.Prendi(), (QStringList{"TrascoAnagraficaAltro(3)", "StatoQuadro(3)", "StatoAnnoPrecedente(3,0)"}));
    EXPECT_EQ(GetNumeroRecord(GetNomeTabellaRes(3)), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Last year's archive as last year's edition left it (the shipped definitions "kqw-2024.inf"):
// every section with a map arrives in this year's table, marked for review.
TEST_F(DbRiportoAnnoPrecedente, OgniQuadroDallArchivioDellAnnoPrecedente)
{
    const int quadri[] = {3, 4, 5, 6, 17, 19, 20, 24, 92, 95, 96};
    const std::unique_ptr<TMemIniFile> inf = FileTabellaToMemIni(QStringLiteral("kqw-" EDIZIONE_ANNO_PRECEDENTE ".inf"));
    ASSERT_TRUE(inf);
    for (int idRes : quadri)
        ASSERT_TRUE(CreaTabellaDaFileRes(inf->ReadString(QString::number(idRes), QStringLiteral("FileRes")))) << idRes;
    for (int idRes : quadri) {
        const QString vecchia = GetNomeTabellaRes(idRes, 1, QStringLiteral("kqw-" EDIZIONE_ANNO_PRECEDENTE ".inf"));
        ASSERT_EQ(vecchia, GetNomeTabellaRes(idRes).replace(QStringLiteral(EDIZIONE_ANNO), QStringLiteral(EDIZIONE_ANNO_PRECEDENTE))) << idRes;
        const bool elementi = GetListaCampiTabella(vecchia).size() > 1 && GetListaCampiTabella(vecchia)[1].Nome == QLatin1String("key2");
        sql(QStringLiteral("insert into %1 (key1, %2newstatus, username) values (\"%3\", %4\"M\", \"lucia\")")
                .arg(vecchia, elementi ? QStringLiteral("key2, ") : QString(), CfSocieta2, elementi ? QStringLiteral("3, ") : QString()));
    }
    // RV already has this year's rows: it keeps them
    sql(QStringLiteral("insert into %1 (key1, newstatus) values (\"%2\", \"C\")").arg(GetNomeTabellaRes(17), CfSocieta));
    host.Rispondi(100);  // the AC detail too
    for (int idRes : quadri)
        evento(MSG_AFTER_CREATE_FILE_DBF, idRes);
    for (int idRes : quadri) {
        const QString nuova = GetNomeTabellaRes(idRes);
        EXPECT_EQ(righe(QStringLiteral("key1, newstatus, username"), nuova),
                  idRes == 17 ? QStringList{CfSocieta + "|C|"} : QStringList{CfSocieta2 + "|RM|lucia TRV-KQW"})
            << idRes;
    }
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Si vogliono riportare in questa versione anche\r\nl'eventuale dettaglio "
                                                       "del quadro AC?")});
}

TEST_F(DbRiportoAnnoPrecedente, FrontespizioConLeDateDelNuovoPeriodo)
{
    definizioniAnnoPrecedente();
    // last year's periods: one across the closed edition's tax year and the year before, one of that year
    const QString prima = QString::number(AnnoEdizionePrecedente - 1);
    sql(QStringLiteral("insert into kqw_" EDIZIONE_ANNO_PRECEDENTE "_fr (key1, denominazi, daperiodoi, aperiodoim, key20, key21, key22, newstatus, username) "
                       "values (\"%1\", \"Rossi & Bianchi S.n.c.\", \"01/07/%2\", \"30/06/" EDIZIONE_ANNO_PRECEDENTE "\", \"X\", "
                       "\"02/05/" EDIZIONE_ANNO_PRECEDENTE " 10:00\", \"lucia\", \"M\", \"lucia\")")
            .arg(CfSocieta, prima));
    sql(QStringLiteral("insert into kqw_" EDIZIONE_ANNO_PRECEDENTE "_fr (key1, denominazi, daperiodoi, aperiodoim, newstatus) values (\"%1\", \"Studio "
                       "Verdi S.a.s.\", \"01/01/%2\", \"31/12/%2\", \"R\")")
            .arg(CfSocieta2, prima));
    sql(QStringLiteral("insert into kqw_" EDIZIONE_ANNO_PRECEDENTE "_fr (key1, denominazi, daperiodoi) values (\"%1\", \"Vecchia\", \"01/01/2020\")")
            .arg(CfPersona));
    evento(MSG_AFTER_CREATE_FILE_DBF, 3);
    EXPECT_EQ(servizi.Prendi(), (QStringList{"TrascoAnagraficaAltro(3)", "ApriAttenzione", "StatoQuadro(50)", "StatoQuadro(51)",
                                             "StatoQuadro(73)", "StatoQuadro(83)", "StatoQuadro(92)", "StatoQuadro(95)",
                                             "StatoQuadro(96)", "ChiudiAttenzione", "StatoQuadro(3)", "StatoAnnoPrecedente(3,0)"}));
    const QString fr = GetNomeTabellaRes(3);
    // the period moves by one year; the verified flag of last year is not carried
    const QStringList attese{
        CfSocieta + "|Rossi & Bianchi S.n.c.|" EDIZIONE_ANNO_PRECEDENTE "-07-01|" EDIZIONE_ANNO "-06-30||||RM|lucia TRV-KQW",
        CfSocieta2 + "|Studio Verdi S.a.s.|" EDIZIONE_ANNO_PRECEDENTE "-01-01|" EDIZIONE_ANNO_PRECEDENTE "-12-31||||R| TRV-KQW",
        CfPersona + "|Vecchia|2020-01-01|NULL||||R| TRV-KQW",
    };
    const QString campi = QStringLiteral("key1, denominazi, daperiodoi, aperiodoim, key20, key21, key22, newstatus, username");
    EXPECT_EQ(righe(campi, fr), attese);
    // an import into the table that now has rows carries nothing and moves no date again
    evento(MSG_IMPORTA_DA_TELEMATICO, 3);
    EXPECT_EQ(righe(campi, fr), attese);
    EXPECT_EQ(servizi.Prendi(), (QStringList{"TrascoAnagraficaAltro(3)", "ApriAttenzione", "ChiudiAttenzione", "StatoQuadro(3)",
                                             "StatoAnnoPrecedente(3,0)"}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbRiportoAnnoPrecedente, RigheEsistentiMaiSovrascritte)
{
    definizioniAnnoPrecedente();
    const QString rf = GetNomeTabellaRes(4);
    sql(QStringLiteral("insert into kqw_" EDIZIONE_ANNO_PRECEDENTE "_rf (key1, key2, newstatus) values (\"%1\", 1, \"\")").arg(CfSocieta2));
    sql(QStringLiteral("insert into %1 (key1, key2, newstatus) values (\"%2\", 1, \"C\")").arg(rf, CfSocieta));
    evento(MSG_AFTER_CREATE_FILE_DBF, 4);
    EXPECT_EQ(righe(QStringLiteral("key1, key2, newstatus"), rf), QStringList{CfSocieta + "|1|C"});
    // into the empty table the rows arrive marked for review
    sql(QStringLiteral("delete from ") + rf);
    evento(MSG_AFTER_CREATE_FILE_DBF, 4);
    EXPECT_EQ(righe(QStringLiteral("key1, key2, newstatus"), rf), QStringList{CfSocieta2 + "|1|R"});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbRiportoAnnoPrecedente, DettaglioACSoloSeConfermato)
{
    definizioniAnnoPrecedente();
    const QString ac = GetNomeTabellaRes(96);
    sql(QStringLiteral("insert into kqw_" EDIZIONE_ANNO_PRECEDENTE "_ac_fornitori (key1, key2, ac004001) values (\"%1\", 1, \"%2\")").arg(CfSocieta, CfSocieta2));
    host.Rispondi(101);  // No
    evento(MSG_AFTER_CREATE_FILE_DBF, 96);
    EXPECT_EQ(GetNumeroRecord(ac), 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Titolo, QStringLiteral("Riservato agli utenti dell'anno precedente"));
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("Si vogliono riportare in questa versione anche\r\nl'eventuale dettaglio del quadro AC?"));
    host.Rispondi(100);  // Si
    evento(MSG_AFTER_CREATE_FILE_DBF, 96);
    EXPECT_EQ(righe(QStringLiteral("key1, ac004001"), ac), QStringList{CfSocieta + "|" + CfSocieta2});
    EXPECT_EQ(host.Mostrati.size(), 2);
}

} // namespace
