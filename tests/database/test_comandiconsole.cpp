// The console's commands on the whole archive: compaction with its sizes, the definitions list.
#include "database/core/manutenzione/comandiconsole.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/definizionidiprova.h"

#include <QLocale>

#include <gtest/gtest.h>

// "No" compacts nothing; "Si" compacts, keeps every row and reports the sizes before and after
// with the system's decimal separator, the size before being the one the question showed.
TEST(DbComandiConsole, CompattaDatabaseConLeDimensioni)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // Declared after host, so the archive is closed first at the end of the test, while the
    // scripted dialogs are still in place.
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("note"), tcText, 250);
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova_compatta"), campi));
    // Row i holds 240 copies of one letter, which fits the 250 of the column: row 7 is all 'h' and
    // row 27 all 'b', since 27 % 26 is 1. The 300 rows make about 72,000 characters, enough space
    // for the delete to free.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("prova_compatta"), {QStringLiteral("key1"), QStringLiteral("note")},
                                      {QStringLiteral("K%1").arg(i), QString(240, QChar(u'a' + i % 26))}));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova_compatta where key1 <> 'K7'")));
    // Measured after the delete and before the command, because both the question and the report
    // must show this same number.
    const double prima = DimensioneDatabaseMB();
    EXPECT_GT(prima, 0);

    // The answer is queued before the call, since the command asks its question while it runs.
    host.Rispondi(101);  // "No"
    EXPECT_FALSE(CompattaDatabase());
    ASSERT_EQ(host.Mostrati.size(), 1);
    const QString domanda = host.Testi().first();
    EXPECT_TRUE(domanda.startsWith(QStringLiteral("Attenzione: Procedere con la compressione del database ") +
                                   archivio.Parametri().Database + u'?'))
        << domanda.toStdString();
    EXPECT_TRUE(domanda.endsWith(QStringLiteral("Dimensioni attuali: ") + TestoDimensioneMB(prima) + QStringLiteral(" MB")))
        << domanda.toStdString();

    // The first question is dropped, so that the count below covers the second run alone: its
    // question and its report.
    host.Mostrati.clear();
    host.Rispondi(100);  // "Si"
    EXPECT_TRUE(CompattaDatabase());
    ASSERT_EQ(host.Mostrati.size(), 2) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
    const QStringList report = host.Testi().last().split(QStringLiteral("\r\n"));
    // Seven lines: five fixed ones, with blanks at positions 1 and 4, then the two sizes. The
    // check must stop the test here, because the positions below are read directly.
    ASSERT_EQ(report.size(), 7) << host.Testi().last().toStdString();
    EXPECT_EQ(report.mid(0, 5), (QStringList{QStringLiteral("Operazione completata"), QString(),
                                              QStringLiteral("Comando: Compressione del database"),
                                              QStringLiteral("Nome database: ") + archivio.Parametri().Database, QString()}));
    EXPECT_EQ(report[5], QStringLiteral("Dimensioni prima della compressione: ") + TestoDimensioneMB(prima) + QStringLiteral(" MB"));
    // Only the label is compared, as the size after compaction is not known beforehand.
    EXPECT_TRUE(report[6].startsWith(QStringLiteral("Dimensioni dopo la compressione: "))) << report[6].toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova_compatta")), QStringList{QStringLiteral("K7")});

    const QLocale virgola(QLocale::Italian, QLocale::Italy);
    // The default locale belongs to the whole process, so it is set to C again below; that also
    // gives the point expected in "0.00".
    QLocale::setDefault(virgola);
    EXPECT_EQ(TestoDimensioneMB(12.5), QStringLiteral("12,50"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TestoDimensioneMB(0), QStringLiteral("0.00"));
}

// One line per loaded definition in IdRes order, columns padded to 4, 30 and 30 characters.
TEST(DbComandiConsole, ElencoResUtilizzateInColonna)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni a;
    ASSERT_TRUE(a.Pronto);
    const QStringList righe = ElencoResUtilizzate();
    // Position 5 is a blank line, 6 the header and 7 the first definition, so fewer than eight
    // lines would leave nothing to check.
    ASSERT_GE(righe.size(), 8);
    EXPECT_EQ(righe[5], QString());
    EXPECT_EQ(righe[6], QStringLiteral("Id  Nome res                      Nome tabella                  Nome msk"));
    // Starting at -1 lets an id of 0 pass. The strict comparison refuses duplicates too, and text
    // that is not a number reads as 0, which fails after any valid id.
    int precedente = -1;
    bool tre = false;
    for (const QString &r : righe.mid(7)) {
        const int id = r.left(4).trimmed().toInt();
        EXPECT_GT(id, precedente) << r.toStdString();
        precedente = id;
        if (id == 3) {
            tre = true;
            EXPECT_EQ(r.mid(4, 30), QStringLiteral("prova-fr.res").leftJustified(30));
            EXPECT_EQ(r.mid(34, 30).trimmed(), GetNomeTabellaRes(3));
        }
    }
    // Without this flag the loop would pass even if definition 3 were missing from the list.
    EXPECT_TRUE(tre);
    EXPECT_TRUE(a.host.Mostrati.isEmpty()) << a.host.Testi().join(u'|').toStdString();
}
