/*
 * Builds the database that the mask tests run on and wraps it in a GoogleTest fixture. Prepara
 * opens the archive through ApriDaModello, adds the sample rows, then refreshes the registry
 * lookup, whose table name it checks in the global PrgConf. The fixture calls it before each test,
 * and the destructor undoes the global state, so one test's definitions and lookup name don't
 * reach the next.
 */
#pragma once
// An archive with the masks' fixture (tests/data/maschere: a mask with a field of every input kind,
// IdRes 40), the reference tables its lookups read with a few rows, two registry cards and the
// registry lookup table.

#include "database/core/sql/accessodati.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/definizionidiprova.h"
#include "support/archiviomodello.h"

#include <gtest/gtest.h>

inline constexpr int IdResProva = 40;

class TArchivioMaschere {
public:
    bool Prepara()
    {
        const auto tabelle = [] {
            return CaricaDefinizioniDiProva(QStringLiteral("../../data")) && CaricaDefinizioniDiProva(QStringLiteral("maschere")) &&
                   CreaResInfoList(QStringLiteral("maschere.inf")) && CreaTabelleDiPartenza(false);
        };
        if (!archivio.ApriDaModello(QStringLiteral("maschere"), {QStringLiteral("../../data"), QStringLiteral("maschere")}, tabelle,
                                    tabelle))
            return false;
        const QString au = GetNomeTabellaRes(0);
        // The && chain stops at the first statement that fails, so later rows are not tried.
        // tbgen_cfdati15 is created here, not just filled, so Prepara needs an archive that
        // doesn't hold it yet.
        bool ok = sql(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values "
                                     "(\"01234567897\", \"01234567897\", \"ROSSI & BIANCHI S.N.C.\", \"\")").arg(au)) &&
                  sql(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values "
                                     "(\"RSSMRA80A01H501U\", \"\", \"ROSSI\", \"MARIO\")").arg(au)) &&
                  sql(QStringLiteral("insert into tbgen_regioni (key1, regione) values (\"LZ\", \"LAZIO\")")) &&
                  sql(QStringLiteral("insert into tbgen_regioni (key1, regione) values (\"LO\", \"LOMBARDIA\")")) &&
                  sql(QStringLiteral("insert into tbgen_paesi (key1, descr) values (\"FR\", \"FRANCIA\")")) &&
                  sql(QStringLiteral("insert into tbgen_paesi (key1, descr) values (\"DE\", \"GERMANIA\")")) &&
                  sql(QStringLiteral("insert into tbgen_f24_codici_tributo (key1, descrizion) values (\"4001\", \"IRPEF SALDO\")")) &&
                  sql(QStringLiteral("create table tbgen_cfdati15 (key1 varchar(4), prov varchar(2), cap varchar(5), comune varchar(60))")) &&
                  sql(QStringLiteral("insert into tbgen_cfdati15 (key1, prov, cap, comune) values (\"H501\", \"RM\", \"\", \"ROMA\")"));
        AggiornaTabellaLookupAnagraficaUnica();
        // The destructor empties this name, so a non-empty one here comes from the refresh above
        // and not from an earlier archive.
        return ok && !PrgConf.LookupAU.NomeTabella.isEmpty();
    }
    // Runs before the members are destroyed, so the archive object still exists while the
    // definitions are freed.
    ~TArchivioMaschere()
    {
        FreeResInfoList();
        PrgConf.LookupAU.NomeTabella.clear();
    }
    static bool sql(const QString &testo) { return EseguiSQL(testo); }

    // Declared before archivio, so it is constructed first and destroyed last.
    TAvviata avviata;
    TArchivioModello archivio;
};

class TProvaMaschere : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        // A failed ASSERT returns only from this function; derived fixtures must test
        // HasFatalFailure() and IsSkipped() after calling it.
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        // Drops dialogs shown during preparation, so tests that count messages start from zero.
        host.Mostrati.clear();
    }
    TMessaggiScriptati host;
    TArchivioMaschere archivio;
};
